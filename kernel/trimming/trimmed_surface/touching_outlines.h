#pragma once

// Loop polygons that stay apart where their loops only touch. Each loop's polygon follows its
// curves to a chord tolerance, but where two loops run closer than that, as a hole touching its
// outer loop from inside does on either side of their touching point, a chord of one sags across
// the other and the polygons cross though the loops do not. The chords that cross another
// outline's (or run through one of its points) are split on their curves, the longer of each
// pair, until none does: the polygons then meet only at the points they share.

#include "foundation/point.h"

#include <vector>

namespace orn::geometry {
class ParametricCurve2D;
}

namespace orn::geometry::trimmed_surface {

// A closed polygon and, for each chord from point k to point k + 1 (the last to the first), the
// curve it follows; null where the chord follows none and cannot be split.
struct TracedOutline {
    std::vector<foundation::Point2D> points;
    std::vector<const ParametricCurve2D*> chordCurves;
};

// Points nearer than `weld` are one point. Gives up after a fixed number of rounds of splits,
// leaving any chords still crossing to the triangulation to report.
void separateTouchingOutlines(std::vector<TracedOutline>& outlines, double weld);

} // namespace orn::geometry::trimmed_surface
