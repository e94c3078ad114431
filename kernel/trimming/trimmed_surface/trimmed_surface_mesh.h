#pragma once

// The visible region of a trimmed surface as one triangulation of its parameter plane: the trim
// loops become constrained edges, so no triangle crosses a loop, and a triangle is kept when its
// centre lies in the material. One triangulation gives both the vertices and the triangles.

#include "foundation/point.h"

#include <array>
#include <string>
#include <vector>

namespace orn::geometry::trimmed_surface {

class TrimmedSurface;

// A closed polygon of the parameter plane standing for one trim loop, with the loop's roles.
struct RegionOutline {
    std::vector<foundation::Point2D> points;
    bool outerRole = true;
    bool innerRole = false;
};

// The loops as polygons that follow their curves to within chordTolerance. A surface whose loops
// carry no geometry at all shows its whole
// parameter domain, which is then the one outline.
std::vector<RegionOutline> regionOutlines(const TrimmedSurface& surface, double chordTolerance);

// Inside an outer-role outline and inside no inner-role one, by crossings of the horizontal
// through the point; the outlines' edges are kept in bands of v, so that each point meets only
// the edges of its own band.
class MaterialTest {
public:
    explicit MaterialTest(const std::vector<RegionOutline>& outlines);
    bool inMaterial(const foundation::Point2D& p) const;

private:
    struct Edge {
        foundation::Point2D a;
        foundation::Point2D b;
        int outline;
    };
    std::vector<Edge> edges;
    std::vector<std::vector<int>> bands; // edge indices per band of v
    std::vector<char> outerRole;
    std::vector<char> innerRole;
    double vLow = 0.0;
    double bandHeight = 1.0;
    mutable std::vector<char> parity; // scratch: crossings to the left, per outline
};

struct VisibleRegionMesh {
    std::vector<foundation::Point2D> parameters; // one per vertex
    std::vector<std::array<int, 3>> triangles;   // counter-clockwise in the parameter plane
    bool success = false;
    std::string error;
};

// The given triangles over a vertex list holding only the points they use, in order of first use.
VisibleRegionMesh compactMesh(const std::vector<foundation::Point2D>& points,
                              const std::vector<std::array<int, 3>>& triangles);

// The region over a uResolution × vResolution grid of the parameter domain (both at least 2):
// loop polygons refined to the grid spacing, and the grid points clear of the loops.
VisibleRegionMesh triangulateVisibleRegion(const TrimmedSurface& surface, int uResolution, int vResolution);

// Area of the visible region in the parameter plane. Throws std::runtime_error when the loops
// cannot be triangulated (loops that cross each other).
double visibleParameterArea(const TrimmedSurface& surface);

} // namespace orn::geometry::trimmed_surface
