#pragma once

// The sections of the two halves of a surface cut by a plane when each half is rebuilt as a loft
// through iso curves. The sections run across the cut: a row of evenly spaced iso lines, each
// crossed by the plane exactly once, split where the plane meets it (found on the surface itself);
// the pieces on the normal's side make the first half, the others the second, so both halves end
// on the cut. An iso line that closes on itself (along a periodic direction) may be crossed twice
// instead: its two stretches between the crossings, one running across the line's seam, are the
// pieces. A row of iso lines that runs round a periodic direction is refused: the loft orders its
// sections by position and cannot follow a ring. Iso lines of constant u are tried first, then of
// constant v.

#include "foundation/point.h"
#include "foundation/vector3d.h"

#include <string>
#include <vector>

namespace orn::geometry {
class Surface;
}

namespace orn::geometry::snip {

struct IsoPiece {
    double isoValue;
    double start; // along the iso line, start < end; end may pass the seam of a closed line
    double end;
};

struct IsoLoftSections {
    char direction = 'u'; // the constant parameter of the iso lines
    std::vector<IsoPiece> front; // where (S - point) · normal >= 0
    std::vector<IsoPiece> back;
    std::string failure; // empty when every iso line is crossed once
    double lineStart = 0.0;  // the iso lines' parameter range
    double lineLength = 0.0;
};

// isoCount: iso lines in the row, at least 2.
// The surface point at a fraction (0 to 1) of the piece, brought back across the seam of a closed line.
foundation::Point3D isoPoint(const Surface& surface, const IsoLoftSections& sections, const IsoPiece& piece,
                             double fraction);

IsoLoftSections isoLoftSections(const Surface& surface, const foundation::Point3D& point,
                                const foundation::Vector3D& unitNormal, int isoCount);

} // namespace orn::geometry::snip
