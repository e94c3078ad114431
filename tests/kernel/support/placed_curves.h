#pragma once

// The curves of a planar loop drawn where a placement puts its plane, from points in the loop's
// own coordinates, and read back there: a curve's point at a share of its interval and the loop's
// dense outline, as a fill's truth is measured against.

#include "support/fill_measures.h"
#include "support/hard_input_random.h"

#include "interface/tolvane.h"

#include <Eigen/Core>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvane::test_support {

// A placement `origin` out, turned any way the random numbers of `seed` pick, at `scale`.
Placement turnedPlacement(std::uint64_t seed, const Eigen::Vector3d& origin, double scale);

// A loop's size and how far out it stands; each hunt picks the way out its own.
struct PlacedScene {
    const char* name;
    double scale;
    double out; // in sizes
};

// The plate hunts' scenes: unit size at the origin, and 1e-4 and 1e5 a thousand sizes out.
inline constexpr PlacedScene kUnitScene{"unit", 1.0, 0.0};
inline constexpr PlacedScene kSmallFarScene{"1e-4 far", 1e-4, 1e3};
inline constexpr PlacedScene kLargeFarScene{"1e5 far", 1e5, 1e3};
inline constexpr std::array<PlacedScene, 3> kPlateScenes{kUnitScene, kSmallFarScene, kLargeFarScene};

// A name fit to end a test's: every character but letters and digits turned to '_'.
std::string identifier(std::string name);

// The scene's placement, turned by `seed`, its origin `out` sizes along `toward`.
Placement scenePlacement(const PlacedScene& scene, std::uint64_t seed, const Eigen::Vector3d& toward);

// What a far-out place leaves of a point's coordinates, in the loop's own units.
double farRounding(const Placement& place);

// A point in the loop's own space (z off its plane) in the world, and a world point back there.
Eigen::Vector3d world3(const Placement& place, const Eigen::Vector3d& q);
Eigen::Vector3d local3(const Placement& place, const Eigen::Vector3d& w);

int placedLine3(const Placement& place, const Eigen::Vector3d& from, const Eigen::Vector3d& to);
// The arc about `centre` (the loop's own space) of `radius`, counter-clockwise about `normal` from
// angle `from` to `to`, counted from `axis`.
int placedArc3(const Placement& place, const Eigen::Vector3d& centre, double radius, const Eigen::Vector3d& normal,
               const Eigen::Vector3d& axis, double from, double to);
int placedNurbs3(const Placement& place, const std::vector<Eigen::Vector3d>& control,
                 const std::vector<double>& weights, const std::vector<double>& knots, int degree);

// The points in the world, as the flat interface takes control points: x, y, z after another.
std::vector<double> worldPoints(const Placement& place, const std::vector<Eigen::Vector2d>& points);

int placedLine(const Placement& place, const Eigen::Vector2d& from, const Eigen::Vector2d& to);
// The arc about `centre` of `radius` (in the loop's units) from angle `from` to `to`, counted from
// the loop's x axis.
int placedArc(const Placement& place, const Eigen::Vector2d& centre, double radius, double from, double to);
int placedBezier(const Placement& place, const std::vector<Eigen::Vector2d>& control);
// The square [-1, 1]²'s bottom side as a degree-9 spline over [0, interval], straight but for a
// span 1e-3 of its interval spiking `height` into the square and back eight times, on the side
// again at the points its polyline and its stretches are read at.
int hiddenSpikeSide(const Placement& place, double height, double interval = 1.0);

// Both loop checks (validate_nsided_boundary_loop and the RBF patch's) expected to find the loop
// meeting itself at `contact` exactly where the truth (`truth`, told in the failure) does, and to
// find it closed; the RBF check's findings and reasons, for the caller to read further and free.
struct LoopChecksFound {
    NSidedValidationResult told{};
    std::string reasons;
};
LoopChecksFound expectLoopChecksFind(std::vector<int> curves, double contact, bool meets, const std::string& truth);

// A curve's point at a share of its interval, in the world and in the loop's own coordinates.
Eigen::Vector3d curveAt(int curve, double share);
// The Coons patch of four sides in loop order at (x, y) in [0, 1]², each side read at its own
// parameter's share: the sides across from one another blended linearly, less the corners'
// bilinear patch.
Eigen::Vector3d coonsOf(const std::vector<int>& sides, double x, double y);
Eigen::Vector2d curvePoint(int curve, const Placement& place, double share);
// The loop as drawn, `perCurve` points along each curve from its start, in the loop's own coordinates.
std::vector<Eigen::Vector2d> drawnOutline(const std::vector<int>& curves, const Placement& place, int perCurve);

// Points every 1e-3 radian along the arc of radius r about c (the loop's own coordinates) from
// angle a to b, leaving out the point at b, for an outline drawn from closed forms.
void appendArc(std::vector<Eigen::Vector2d>& outline, const Eigen::Vector2d& c, double r, double a, double b);

}  // namespace tolvane::test_support
