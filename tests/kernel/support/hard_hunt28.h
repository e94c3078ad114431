// Many-sided faces on closed-form surfaces shaped as nobody draws them by hand: a face of any
// corners (long and thin, one side far shorter than the rest, a corner nearly straight) inside a
// ring of triangles that gives every side its crossing curves; a wavy sheet z = a sin(k x) cos(l y);
// and how a made surface's many-sided patches keep the closed form's normal and normal curvatures
// over every cell.
#pragma once

#include "support/hard_hunt20.h"

#include <Eigen/Core>

#include <vector>

namespace tolvane::test_support {

// z = amplitude sin(kx x) cos(ky y).
CarriedSurface wavySheet(double amplitude, double kx, double ky);

// A face whose sides run straight between `corners` of the surface's parameters (listed round it,
// turning one way), inside a ring of quads out to nodes `rim` times the sides' mean length beyond
// each corner along the bisector of its turn in the parameters.
HuntNetwork carriedRing(const CarriedSurface& surface, const std::vector<Eigen::Vector2d>& corners, double rim,
                        const HuntPlacement& placed);

// Over the centres of grid × grid cells of every patch of at least `sides` sides of the surface
// `surface` names: the most its normal leaves the closed form's (rad), and the most its normal
// curvature in any direction of its tangent plane leaves the closed form's, in the network's own
// units (over its scale).
struct SheetMiss {
    int patches = 0;
    double normal = 0.0;
    double curvature = 0.0;
};
SheetMiss manySidedMiss(const HuntNetwork& network, const CarriedSurface& truth, int surface, int sides, int grid);

}  // namespace tolvane::test_support
