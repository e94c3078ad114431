/*
 * Builds prisms' curve networks on sheets that depart from an ellipsoid. A drawing pairs a
 * function on the unit sphere with the axes of its ellipsoid, and the prism's corners and arcs are
 * laid out on that sphere. The function is applied only when a curve is evaluated, so arcs sharing
 * a corner carry it to the same place up to rounding. The axes go on separately with the finished
 * network.
 */
#include "multipatch/nearly_ellipsoid_sheets.h"

#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace tolvane_test {

using tolvane::test_support::HuntCurve;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;

HuntCurve sheetArc(const Sheet& sheet, const Eigen::Vector3d& a, const Eigen::Vector3d& b, int start, int end,
                   const Eigen::Vector3d& centre)
{
    HuntCurve arc = tolvane::test_support::huntArc(centre, a, b, start, end);
    arc.degree = 5;
    const auto round = arc.homogeneous;
    // Captures copies of the circle's own function and of the sheet, so the curve outlives both
    // arguments. The weight is divided out to reach the sphere's point and multiplied back in,
    // since the sheet is not linear.
    arc.homogeneous = [round, sheet](double t) {
        Eigen::Vector4d h = round(t);
        h.head<3>() = h.w() * sheet(h.head<3>() / h.w());
        return h;
    };
    return arc;
}

SheetDrawing swollen(const char* name, const Eigen::Vector3d& axes, double bump, bool ripple, const Eigen::Vector3d& at)
{
    const double size = axes.maxCoeff();
    Sheet sheet = [axes, bump, ripple, at, size](const Eigen::Vector3d& u) {
        // The ripple vanishes at the poles, where the azimuth is undefined, and on the equator.
        const double wave = ripple ? std::cos(2 * std::atan2(u.y(), u.x())) * std::sin(2 * std::asin(u.z()))
                                   : std::exp(-(u - at).squaredNorm() / 0.25);
        const Eigen::Vector3d p = axes.cwiseProduct(u);
        // eval() makes a plain vector; the deduced return type would otherwise be an expression
        // referring to the local p.
        return (p + bump * size * wave * p.normalized()).eval();
    };
    return {name, sheet, axes};
}

SheetDrawing superellipsoid(const char* name, const Eigen::Vector3d& axes, double power)
{
    Sheet sheet = [axes, power](const Eigen::Vector3d& u) {
        // Dividing by this norm puts u on the unit surface of that power: for power 4, (0.6, 0.8,
        // 0) has norm 0.857 and lands on (0.700, 0.934, 0) before the axes stretch it.
        const double norm = std::pow(std::pow(std::abs(u.x()), power) + std::pow(std::abs(u.y()), power) +
                                         std::pow(std::abs(u.z()), power),
                                     1.0 / power);
        return axes.cwiseProduct(u / norm).eval();
    };
    return {name, sheet, axes};
}

SheetDrawing pushedUp(const char* name, const Eigen::Vector3d& axes, double bump)
{
    const double size = axes.maxCoeff();
    Sheet sheet = [axes, bump, size](const Eigen::Vector3d& u) {
        Eigen::Vector3d p = axes.cwiseProduct(u);
        // The last factor fades the push to nothing at the poles, so they stay single points.
        p.z() += bump * size * std::sin(3 * std::atan2(u.y(), u.x())) * (1 - u.z() * u.z());
        return p;
    };
    return {name, sheet, axes};
}

HuntNetwork placedOnSheet(HuntNetwork network, int faces, const SheetDrawing& drawing, const HuntPlacement& placed,
                          std::ostringstream& name)
{
    name << " on " << drawing.name;
    return placedOnEllipsoid(std::move(network), faces, drawing.axes, placed, name);
}

HuntNetwork sheetPrism(int sides, double up, double zig, const SheetDrawing& drawing, const HuntPlacement& placed)
{
    HuntNetwork network;
    std::ostringstream name;
    name << (zig == 0.0 ? "net" : "band") << " of the prism of " << sides << " sides to latitude " << up
         << " zigzagging by " << zig;
    const auto corner = [&](int rim, int k) {
        // Wrapping k before taking its parity closes the rim: with 5 sides, k = 5 must match
        // corner 0, not count as odd. Corners 4 and 0 then both stand at full height.
        const double at = up - zig * (k % sides % 2);
        return onSphere(2 * std::numbers::pi * k / sides, rim == 0 ? at : -at);
    };
    // Numbered from 1, rim after rim: with 6 sides, 1 to 6 and then 7 to 12, k = 6 coming back to
    // the first.
    const auto node = [sides](int rim, int k) { return rim * sides + k % sides + 1; };
    for (int k = 0; k < sides; ++k) {
        for (int rim = 0; rim < 2; ++rim)
            network.curves.push_back(
                sheetArc(drawing.sheet, corner(rim, k), corner(rim, k + 1), node(rim, k), node(rim, k + 1)));
        network.curves.push_back(sheetArc(drawing.sheet, corner(0, k), corner(1, k), node(0, k), node(1, k)));
    }
    return placedOnSheet(std::move(network), zig == 0.0 ? sides + 2 : sides, drawing, placed, name);
}

HuntPlacement sheetPlacement(SheetPlace place, std::uint64_t seed, const Eigen::Vector3d& out)
{
    switch (place) {
    case SheetPlace::TinyFar:
        return gridPlacement(GridPlace::TinyFar, seed, out);
    case SheetPlace::Huge:
        return gridPlacement(GridPlace::Huge, seed, out);
    case SheetPlace::HugeFar:
        return turnedHuntPlacement(seed, out, 1e5, true);
    case SheetPlace::Unit:
        break;
    }
    return gridPlacement(GridPlace::Unit, seed, out);
}

} // namespace tolvane_test
