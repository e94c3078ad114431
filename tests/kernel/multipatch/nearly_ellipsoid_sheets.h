#pragma once

// Sheets that stay near an ellipsoid without being one, reached from the unit sphere along the rays
// from its centre, and the nets of prisms whose arcs are carried onto them: closed ones may be
// refused naming the figure they miss, bands with skew rims keep their holes.

#include "multipatch/sphere_nets.h"
#include "support/hard_hunt_networks.h"

#include <Eigen/Core>

#include <cstdint>
#include <functional>
#include <sstream>

namespace tolvane_test {

// Where a point of the unit sphere lands on the sheet.
using Sheet = std::function<Eigen::Vector3d(const Eigen::Vector3d&)>;

struct SheetDrawing {
    const char* name;
    Sheet sheet;
    Eigen::Vector3d axes; // of the ellipsoid the sheet stays near, judged against
};

// The arc from a to b of the unit sphere's circle about `centre` (a great arc where it is the
// sphere's centre) carried onto the sheet point by point, drawn as a quintic through them: a
// rational quadratic would be a conic, in a plane whatever the sheet.
tolvane::test_support::HuntCurve sheetArc(const Sheet& sheet, const Eigen::Vector3d& a, const Eigen::Vector3d& b,
                                          int start, int end, const Eigen::Vector3d& centre = Eigen::Vector3d::Zero());

// The ellipsoid swollen along the rays from its centre by `bump` of its size times a dimple
// centred on `at` (of angular width 0.5) or, where `ripple`, a ripple of two crests round the
// axis and two up it: its central sections stay in their planes.
SheetDrawing swollen(const char* name, const Eigen::Vector3d& axes, double bump, bool ripple,
                     const Eigen::Vector3d& at = onSphere(0.3, 0.2));

// |x / a|^power + |y / b|^power + |z / c|^power = 1, reached along the rays from its centre.
SheetDrawing superellipsoid(const char* name, const Eigen::Vector3d& axes, double power);

// The ellipsoid with its points pushed up its axis by `bump` of its size times a ripple of three
// crests round it: its central sections leave their planes.
SheetDrawing pushedUp(const char* name, const Eigen::Vector3d& axes, double bump);

// `network` with `faces` faces, judged by the ellipsoid the sheet stays near and placed as `placed`
// says, `name` telling how and on what.
tolvane::test_support::HuntNetwork placedOnSheet(tolvane::test_support::HuntNetwork network, int faces,
                                                 const SheetDrawing& drawing,
                                                 const tolvane::test_support::HuntPlacement& placed,
                                                 std::ostringstream& name);

// The prism of `sides` sides to latitudes ±`up`, every other corner `zig` nearer the equator: its
// net, caps and all, where `zig` is 0; otherwise the band of its side quads with skew rims, holes.
tolvane::test_support::HuntNetwork sheetPrism(int sides, double up, double zig, const SheetDrawing& drawing,
                                              const tolvane::test_support::HuntPlacement& placed);

enum class SheetPlace { Unit, TinyFar, Huge, HugeFar };

// At 1, at 1e-4 moved 1e3 of its size out along `out`, at 1e5, and at 1e5 moved 1e3 of its size
// out, turned by `seed`.
tolvane::test_support::HuntPlacement sheetPlacement(SheetPlace place, std::uint64_t seed,
                                                    const Eigen::Vector3d& out = {-0.5, 0.3, 0.8});

} // namespace tolvane_test
