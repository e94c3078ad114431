/*
 * Builds nets of arcs on the unit sphere, stretches them onto an ellipsoid and judges the surface
 * made from them. The net builders give edges whose shared node numbers, counted from 1, say which
 * arcs meet. onEllipsoid turns these edges into curves and hands them on to get their face count,
 * their closed-form truth and their placement, one name stream growing along the way. The stretch
 * comes before the placement, since the axes are those of the sphere's own frame.
 * expectRoundTheEllipsoidOrRefused runs that whole path and then checks either the surface or the
 * reason for its refusal.
 */
#include "multipatch/sphere_nets.h"

#include "multipatch/hunt_made.h"
#include "support/hard_hunt36.h"
#include "support/hard_hunt49.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <utility>

namespace tolvane_test {

namespace {

constexpr double kPi = std::numbers::pi;

} // namespace

Eigen::Vector3d onSphere(double around, double up)
{
    return {std::cos(up) * std::cos(around), std::cos(up) * std::sin(around), std::sin(up)};
}

tolvane::test_support::HuntCurve stretchedArc(const Eigen::Vector3d& a, const Eigen::Vector3d& b,
                                              const Eigen::Vector3d& axes, int start, int end,
                                              const Eigen::Vector3d& centre)
{
    tolvane::test_support::HuntCurve arc = tolvane::test_support::huntArc(centre, a, b, start, end);
    // The point is the first three coordinates over the fourth, so stretching those three and
    // leaving the weight alone multiplies the point itself by the axes. `round` is a copy of the
    // unstretched function: the lambda takes its place in `arc` and would otherwise call itself.
    const auto round = arc.homogeneous;
    arc.homogeneous = [round, axes](double t) {
        Eigen::Vector4d h = round(t);
        h.head<3>() = h.head<3>().cwiseProduct(axes);
        return h;
    };
    return arc;
}

tolvane::test_support::HuntNetwork placedOnEllipsoid(tolvane::test_support::HuntNetwork network, int faces,
                                                     const Eigen::Vector3d& axes,
                                                     const tolvane::test_support::HuntPlacement& placed,
                                                     std::ostringstream& name)
{
    network.faces = faces;
    setEllipsoidTruth(network, axes);
    tolvane::test_support::placeHuntNetwork(network, placed, name);
    return network;
}

SphereNet bipyramid(int sides)
{
    SphereNet net{"bipyramid of " + std::to_string(sides) + " sides", {}, 2 * sides};
    const Eigen::Vector3d north(0.0, 0.0, 1.0), south(0.0, 0.0, -1.0);
    for (int k = 0; k < sides; ++k) {
        const Eigen::Vector3d at = onSphere(2 * kPi * k / sides, 0.0);
        const Eigen::Vector3d next = onSphere(2 * kPi * (k + 1) / sides, 0.0);
        // Nodes 1 and 2 are the poles and the equator starts at 3. The modulo closes the ring:
        // with 4 sides, k = 3 joins node 6 to node 3. At least 3 sides are needed, as 2 nodes
        // would stand opposite each other, where no single great arc is fixed.
        const int node = k + 3, next_node = (k + 1) % sides + 3;
        net.edges.push_back({at, next, Eigen::Vector3d::Zero(), node, next_node});
        net.edges.push_back({north, at, Eigen::Vector3d::Zero(), 1, node});
        net.edges.push_back({at, south, Eigen::Vector3d::Zero(), node, 2});
    }
    return net;
}

SphereNet tetrahedron()
{
    SphereNet net{"tetrahedron", {}, 4};
    const Eigen::Vector3d corners[] = {Eigen::Vector3d(1, 1, 1).normalized(), Eigen::Vector3d(1, -1, -1).normalized(),
                                       Eigen::Vector3d(-1, 1, -1).normalized(), Eigen::Vector3d(-1, -1, 1).normalized()};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            net.edges.push_back({corners[i], corners[j], Eigen::Vector3d::Zero(), i + 1, j + 1});
    return net;
}

SphereNet prism(int sides, double up)
{
    SphereNet net{"prism of " + std::to_string(sides) + " rims at " + std::to_string(up), {}, sides + 2};
    const auto corner = [&](int rim, int k) { return onSphere(2 * kPi * k / sides, rim == 0 ? up : -up); };
    // Rim 0 takes nodes 1 to `sides`, rim 1 the next `sides`: with 5 sides, node(1, 5) is 5 + 0 +
    // 1 = 6, the same as node(1, 0). corner() needs no modulo, its longitude coming round by
    // itself.
    const auto node = [&](int rim, int k) { return rim * sides + k % sides + 1; };
    for (int k = 0; k < sides; ++k) {
        for (int rim = 0; rim < 2; ++rim)
            net.edges.push_back({corner(rim, k), corner(rim, k + 1), Eigen::Vector3d::Zero(), node(rim, k), node(rim, k + 1)});
        net.edges.push_back({corner(0, k), corner(1, k), Eigen::Vector3d::Zero(), node(0, k), node(1, k)});
    }
    return net;
}

SphereNet prismBand(double up)
{
    SphereNet net{"triangular prism's band to latitude " + std::to_string(up), {}, 3, up};
    for (int k = 0; k < 3; ++k) {
        const double around = 2 * kPi * k / 3, next = 2 * kPi * (k + 1) / 3;
        for (int rim = 0; rim < 2; ++rim) {
            const double at = rim == 0 ? up : -up;
            // The centre lies on the axis at the rim's own height, so the arc keeps to its
            // latitude, where a great arc would bulge towards the pole. This is why the area can
            // be taken between ±`up` exactly.
            net.edges.push_back({onSphere(around, at), onSphere(next, at), Eigen::Vector3d(0.0, 0.0, std::sin(at)),
                                 3 * rim + k + 1, 3 * rim + (k + 1) % 3 + 1});
        }
        net.edges.push_back({onSphere(around, up), onSphere(around, -up), Eigen::Vector3d::Zero(), k + 1, k + 4});
    }
    return net;
}

tolvane::test_support::HuntNetwork onEllipsoid(const SphereNet& net, const Eigen::Vector3d& axes,
                                               const tolvane::test_support::HuntPlacement& placed)
{
    tolvane::test_support::HuntNetwork network;
    std::ostringstream name;
    name << net.name << " on the ellipsoid of axes " << axes.transpose();
    for (const SphereEdge& e : net.edges)
        network.curves.push_back(stretchedArc(e.a, e.b, axes, e.start, e.end, e.centre));
    return placedOnEllipsoid(std::move(network), net.faces, axes, placed, name);
}

double ellipsoidArea(const Eigen::Vector3d& axes, double up_to)
{
    tolvane::test_support::GridFaces whole;
    whole.cells = {{-kPi, -up_to, kPi, up_to}};
    return tolvane::test_support::cellsArea(
        tolvane::test_support::ellipsoidSheet(axes.x(), axes.y(), axes.z(), Eigen::Vector2d::Zero(), 1.0).surface,
        whole);
}

void expectRoundTheEllipsoidOrRefused(const SphereNet& net, const Eigen::Vector3d& axes, GridPlace place,
                                      const tolvane::test_support::HuntDrawing& drawing, std::uint64_t seed, int grid,
                                      bool made)
{
    const tolvane::test_support::HuntNetwork n = onEllipsoid(net, axes, gridPlacement(place, seed, {-0.5, 0.4, 0.8}));
    SCOPED_TRACE(n.name.substr(0, 300));
    const HuntMade m = makeHuntSurface(n, seed + 1, grid, drawing, tolvane::test_support::SeamDifferences::Extrapolated);
    printHuntSurface(n, m, true);
    // A refusal is judged by its reason alone, and the return keeps the checks below from reading
    // measures of a surface that was not made.
    if (m.made.code != 0) {
        std::printf("refused: %s\n", m.made.reason.c_str());
        EXPECT_FALSE(made) << "refused: " << m.made.reason;
        EXPECT_TRUE(tolvane::test_support::namesAFigure(m.made.reason)) << m.made.reason;
        return;
    }
    // A loop on a closed surface bounds two regions, and a patch filling the wrong one still lies
    // on the ellipsoid; the area tells them apart. For the unit sphere, 12.57, the sum may stray
    // by 0.126.
    const double area = tolvane::test_support::madeArea(m.measure, grid), truth = ellipsoidArea(axes, net.up_to);
    std::printf("area %.6g of %.6g\n", area, truth);
    EXPECT_NEAR(area, truth, 1e-2 * truth) << "the patches cover another area than the drawn faces'";
    expectOnTheSurface(n, m, 3e-3, 0.08 + 1e3 * rounding(n));
}

} // namespace tolvane_test
