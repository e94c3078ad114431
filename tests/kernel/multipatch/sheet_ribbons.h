#pragma once

// The ribbons a caller who knows the sheet a network lies on gives for it: the sheet's own normals
// and curvatures across every curve at the curves' ends, as the caller's ribbons carry them, and
// where asked the twists there too.

#include "support/hard_hunt20.h"
#include "support/hard_hunt_networks.h"

#include "curves/curve.h"
#include "multipatch/multi_patch_surface.h"

#include <cstdint>
#include <vector>

namespace tolvane_test {

// The sheet's own ribbon along a curve, its normals turned about the curve's tangent by `tilt` at
// both ends: the normal from the closed form's gradient, the curvature across from its Hessian
// (by central differences of the gradient), both read in the network's own coordinates; where
// `twists`, the twist II(t, n × t) from the same Hessian, taken as measured.
tolvane::g2_system::CurveRibbon sheetRibbon(const tolvane::test_support::HuntNetwork& network,
                                            const tolvane::test_support::CarriedSurface& truth,
                                            const orn::geometry::Curve& curve, double tilt, bool twists = false);

// The line of the sheet's normal at a point of the network near the sheet (in the network's own
// coordinates), from the closed form's gradient there.
Eigen::Vector3d sheetNormal(const tolvane::test_support::HuntNetwork& network,
                            const tolvane::test_support::CarriedSurface& truth, const Eigen::Vector3d& point);

// The curves of a made surface's network, and the sheet's own ribbons of each turned by `tilt`
// (with their twists where `twists`).
struct SheetRibbons {
    tolvane::g2_system::CurveMap curves;
    tolvane::g2_system::CurveRibbons ribbons;
};
SheetRibbons sheetRibbons(const tolvane::test_support::HuntNetwork& network,
                          const tolvane::test_support::CarriedSurface& truth,
                          const tolvane::g2_system::MultiPatchSurface& made, double tilt, bool twists = false);

// Networks drawn on a sheet for its own ribbons to be given over: a face of `sides` corners on a
// circle of `radius` about `centre` inside a ring of quads; the same alone on an ellipse of radii
// `rx`, `ry`; and `cells` × `cells` quads of `step` about the origin.
tolvane::test_support::HuntNetwork ringOnSheet(const tolvane::test_support::CarriedSurface& truth,
                                               const tolvane::test_support::HuntPlacement& placed,
                                               const Eigen::Vector2d& centre, int sides, double radius);
tolvane::test_support::HuntNetwork loneOnSheet(const tolvane::test_support::CarriedSurface& truth,
                                               const tolvane::test_support::HuntPlacement& placed, int sides,
                                               double rx, double ry);
tolvane::test_support::HuntNetwork gridOnSheet(const tolvane::test_support::CarriedSurface& truth,
                                               const tolvane::test_support::HuntPlacement& placed, int cells,
                                               double step);

// The network made with its own estimates, then made again given the sheet's own ribbons turned by
// `tilt` (drawn with `seed`): untilted, on the sheet within 3e-3 of the size and 5e-3 rad of its
// normal over every cell; tilted, its sides turned off the sheet by 0.7 to 1.2 times the tilt at
// their most and its patches nowhere by 2.5 times it, so the caller's normals are what counts.
// The network is drawn as `drawing` says.
void expectFollowingTheCallersNormals(const tolvane::test_support::HuntNetwork& network,
                                      const tolvane::test_support::CarriedSurface& truth, std::uint64_t seed,
                                      double tilt, const tolvane::test_support::HuntDrawing& drawing = {});

// Points of every patch on a 9 × 9 grid of its parameter square, to compare two surfaces by.
std::vector<Eigen::Vector3d> patchSamples(const tolvane::g2_system::MultiPatchSurface& surface);

} // namespace tolvane_test
