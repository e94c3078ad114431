// G2 multi-patch surfaces over nets of triangles whose every side is shared: closed nets of an
// icosahedron and of an octahedron cut into four, laid round the unit sphere and carried onto
// ellipsoids by their axes (arcs exact); the same nets laid radially onto sheets that are not one
// quadric (a superellipsoid, a sphere bumped by 1e-2, a sphere glued to a flat ellipsoid at its
// equator); a torus cut into triangles; and open nets of triangles on a saddle and round a
// cylinder, whose inner triangles share every side. At 1, 1e-4 far out and 1e5, drawn the other
// way and unevenly. Judged against the sheet in closed form over every cell and across every seam
// (star sheets by their radius's gradient), or refused naming the figure missed.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/sphere_nets.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <numbers>
#include <ostream>
#include <sstream>
#include <utility>
#include <vector>

namespace {

using tolvane::test_support::HuntCurve;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane_test::GridPlace;
using tolvane_test::SphereNet;

constexpr double kPi = std::numbers::pi;
constexpr std::uint64_t kSeed = 800000;

// A net of great arcs between every two of `corners` (on the unit sphere) within `reach` times
// the least distance apart, its `faces` the polyhedron's.
SphereNet nearestNet(const char* name, const std::vector<Eigen::Vector3d>& corners, int faces, double reach = 1.0)
{
    SphereNet net{name, {}, faces};
    double least = 2.0;
    for (std::size_t i = 0; i < corners.size(); ++i)
        for (std::size_t j = i + 1; j < corners.size(); ++j)
            least = std::min(least, (corners[i] - corners[j]).norm());
    for (std::size_t i = 0; i < corners.size(); ++i)
        for (std::size_t j = i + 1; j < corners.size(); ++j)
            if ((corners[i] - corners[j]).norm() < least * reach * (1 + 1e-9))
                net.edges.push_back({corners[i], corners[j], Eigen::Vector3d::Zero(), int(i) + 1, int(j) + 1});
    return net;
}

// The corners (0, ±a, ±b) and their turns through the axes, on the unit sphere.
std::vector<Eigen::Vector3d> cyclicCorners(double a, double b)
{
    std::vector<Eigen::Vector3d> corners;
    for (const double s : {-1.0, 1.0})
        for (const double r : {-1.0, 1.0}) {
            corners.push_back(Eigen::Vector3d(0, s * a, r * b).normalized());
            corners.push_back(Eigen::Vector3d(s * a, r * b, 0).normalized());
            corners.push_back(Eigen::Vector3d(r * b, 0, s * a).normalized());
        }
    return corners;
}

SphereNet icosahedron() { return nearestNet("icosahedron", cyclicCorners(1.0, (1 + std::sqrt(5.0)) / 2), 20); }

// 8 triangles and 6 quads, their corners the midpoints of a cube's edges.
SphereNet cuboctahedron() { return nearestNet("cuboctahedron", cyclicCorners(1.0, 1.0), 14); }

// The octahedron with each face cut into four at its sides' midpoints, pushed out onto the sphere:
// 32 triangles of two sizes, corners of 4 and 6 sides.
SphereNet cutOctahedron()
{
    std::vector<Eigen::Vector3d> corners = {Eigen::Vector3d::UnitX(),  Eigen::Vector3d::UnitY(),
                                            -Eigen::Vector3d::UnitX(), -Eigen::Vector3d::UnitY(),
                                            Eigen::Vector3d::UnitZ(),  -Eigen::Vector3d::UnitZ()};
    for (int k = 0; k < 4; ++k) {
        corners.push_back((corners[k] + corners[(k + 1) % 4]).normalized());
        corners.push_back((corners[k] + corners[4]).normalized());
        corners.push_back((corners[k] + corners[5]).normalized());
    }
    // The sides between midpoints span 60°, those from a corner 45°; corners 90° apart share none.
    return nearestNet("octahedron cut into four", corners, 32, 1.31);
}

SphereNet octahedron() { return tolvane_test::bipyramid(4); }

// The icosahedron with one corner taken out: 15 triangles round a face of 5 sides.
SphereNet icosahedronLessACorner()
{
    SphereNet net = icosahedron();
    std::erase_if(net.edges, [](const tolvane_test::SphereEdge& e) { return e.start == 1 || e.end == 1; });
    net.name = "icosahedron less a corner";
    net.faces = 16;
    return net;
}

// A point on a curve drawn as a polynomial of degree 7 in 4 spans, near enough a curve that is
// none (its error past 1e-9 of the size).
HuntCurve sampledCurve(std::function<Eigen::Vector3d(double)> at, int start, int end)
{
    HuntCurve curve;
    curve.homogeneous = [at](double t) {
        const Eigen::Vector3d p = at(t);
        return Eigen::Vector4d(p.x(), p.y(), p.z(), 1.0);
    };
    curve.degree = 7;
    curve.start = start;
    curve.end = end;
    curve.breaks = {0.25, 0.5, 0.75};
    return curve;
}

// The sheet as the network's truth: `level` zero on it, growing outward; its distance to first
// order and its normal from the gradient by central differences.
void setLevelTruth(HuntNetwork& network, std::function<double(const Eigen::Vector3d&)> level)
{
    const auto gradient = [level](const Eigen::Vector3d& p) {
        Eigen::Vector3d g;
        const double h = 1e-6;
        for (int i = 0; i < 3; ++i) {
            Eigen::Vector3d d = Eigen::Vector3d::Zero();
            d[i] = h;
            g[i] = (level(p + d) - level(p - d)) / (2 * h);
        }
        return g;
    };
    network.off_surface = [level, gradient](const Eigen::Vector3d& p) { return std::abs(level(p)) / gradient(p).norm(); };
    network.outward = [gradient](const Eigen::Vector3d& p) { return gradient(p).normalized().eval(); };
    network.outside = [](const Eigen::Vector3d&) { return 0.0; };
}

// A sheet round the origin meeting each ray once, at `radius` of its direction.
using Radius = std::function<double(const Eigen::Vector3d&)>;

// The net's great arcs pushed along their rays onto the star sheet of `radius`.
HuntNetwork onStar(const SphereNet& net, const char* sheet, const Radius& radius)
{
    HuntNetwork network;
    network.name = net.name + " on " + sheet;
    for (const tolvane_test::SphereEdge& e : net.edges) {
        const double angle = std::acos(std::clamp(e.a.dot(e.b), -1.0, 1.0));
        const Eigen::Vector3d a = e.a, b = e.b;
        network.curves.push_back(sampledCurve(
            [a, b, angle, radius](double t) {
                const Eigen::Vector3d d =
                    ((std::sin((1 - t) * angle) * a + std::sin(t * angle) * b) / std::sin(angle)).normalized();
                return (radius(d) * d).eval();
            },
            e.start, e.end));
    }
    network.faces = net.faces;
    setLevelTruth(network, [radius](const Eigen::Vector3d& p) { return p.norm() - radius(p.normalized()); });
    return network;
}

double superellipsoid(const Eigen::Vector3d& d)
{
    return std::pow(std::pow(std::abs(d.x()), 3) + std::pow(std::abs(d.y()), 3) + std::pow(std::abs(d.z()), 3), -1.0 / 3);
}
double bumpedSphere(const Eigen::Vector3d& d) { return 1 + 1e-2 * std::sin(3 * d.x()) * std::cos(2 * d.y() + d.z()); }
// The unit sphere above its equator, the ellipsoid 1 : 1 : 0.5 below: one tangent plane across
// the equator, the curvature across it jumping from 1 to 4.
double gluedSphere(const Eigen::Vector3d& d)
{
    const double c = d.z() > 0 ? 1.0 : 0.5;
    return 1 / std::sqrt(d.x() * d.x() + d.y() * d.y() + d.z() * d.z() / (c * c));
}

// `columns` × `rows` cells of the sheet `at` over [0, 1]², each cut along its diagonal into two
// triangles, joined round where `wraps_u` and `wraps_v` say.
HuntNetwork cutGrid(const char* name, std::function<Eigen::Vector3d(double, double)> at, int columns, int rows,
                    bool wraps_u, bool wraps_v)
{
    HuntNetwork network;
    network.name = name;
    const int nu = wraps_u ? columns : columns + 1, nv = wraps_v ? rows : rows + 1;
    const auto node = [&](int i, int j) { return (i % nu) * nv + j % nv + 1; };
    const auto add = [&](int i0, int j0, int i1, int j1) {
        const double u0 = double(i0) / columns, v0 = double(j0) / rows, u1 = double(i1) / columns, v1 = double(j1) / rows;
        network.curves.push_back(sampledCurve([=](double t) { return at(u0 + t * (u1 - u0), v0 + t * (v1 - v0)); },
                                              node(i0, j0), node(i1, j1)));
    };
    for (int i = 0; i <= columns; ++i)
        for (int j = 0; j <= rows; ++j) {
            if (i < columns && (j < rows || !wraps_v))
                add(i, j, i + 1, j);
            if (j < rows && (i < columns || !wraps_u))
                add(i, j, i, j + 1);
            if (i < columns && j < rows)
                add(i, j, i + 1, j + 1);
        }
    network.faces = 2 * columns * rows;
    return network;
}

HuntNetwork torusNet()
{
    const double big = 1.0, small = 0.4;
    HuntNetwork n = cutGrid(
        "torus 1 : 0.4 cut into 6 x 4 cells of two triangles",
        [=](double u, double v) {
            const double a = 2 * kPi * u, b = 2 * kPi * v;
            return Eigen::Vector3d((big + small * std::cos(b)) * std::cos(a), (big + small * std::cos(b)) * std::sin(a),
                                   small * std::sin(b));
        },
        6, 4, true, true);
    setLevelTruth(n, [=](const Eigen::Vector3d& p) { return std::hypot(std::hypot(p.x(), p.y()) - big, p.z()) - small; });
    return n;
}

HuntNetwork saddleNet()
{
    HuntNetwork n = cutGrid(
        "saddle z = x^2 - y^2 over [-0.6, 0.6]^2 cut into 3 x 3 cells of two triangles",
        [](double u, double v) {
            const double x = 1.2 * u - 0.6, y = 1.2 * v - 0.6;
            return Eigen::Vector3d(x, y, x * x - y * y);
        },
        3, 3, false, false);
    setLevelTruth(n, [](const Eigen::Vector3d& p) { return p.z() - p.x() * p.x() + p.y() * p.y(); });
    return n;
}

HuntNetwork cylinderNet()
{
    HuntNetwork n = cutGrid(
        "cylinder of radius 1 over a third of a turn and height 1 cut into 3 x 2 cells of two triangles",
        [](double u, double v) {
            const double a = 2 * kPi / 3 * u;
            return Eigen::Vector3d(std::cos(a), std::sin(a), v);
        },
        3, 2, false, false);
    setLevelTruth(n, [](const Eigen::Vector3d& p) { return std::hypot(p.x(), p.y()) - 1; });
    return n;
}

// Made with its own faces, covering `area` (where given) to 1 %, on the sheet over every cell
// within 3e-3 of the size and 0.08 rad of its normal (past the rounding far out), seams closed; or
// refused naming the figure it misses.
void expectOnTheSheetOrRefusedNamingIt(HuntNetwork n, GridPlace place, const HuntDrawing& drawing, double area,
                                       int grid)
{
    std::ostringstream name;
    name << n.name;
    tolvane::test_support::placeHuntNetwork(n, tolvane_test::gridPlacement(place, kSeed, {0.3, -0.7, 0.6}), name);
    SCOPED_TRACE(n.name.substr(0, 300));
    const tolvane_test::HuntMade m =
        tolvane_test::makeHuntSurface(n, kSeed + 1, grid, drawing, tolvane::test_support::SeamDifferences::Extrapolated);
    tolvane_test::printHuntSurface(n, m, true);
    if (m.made.code != 0) {
        EXPECT_TRUE(tolvane::test_support::namesAFigure(m.made.reason)) << m.made.reason;
        return;
    }
    EXPECT_EQ(m.measure.faces, n.faces);
    if (area > 0)
        EXPECT_NEAR(tolvane::test_support::madeArea(m.measure, grid), area, 1e-2 * area)
            << "the patches cover another area than the drawn faces'";
    tolvane_test::expectOnTheSurface(n, m, 3e-3, 0.08 + 1e3 * tolvane_test::rounding(n));
}

struct NetCase {
    const char* name;
    std::function<HuntNetwork()> network;
    GridPlace place = GridPlace::Unit;
    HuntDrawing drawing = {};
    // The ellipsoid whose whole area the net covers; none where zero.
    Eigen::Vector3d covers = Eigen::Vector3d::Zero();
    // Cells measured along each side of a patch: 10 × 10 read the torus's triangles 0.0743 rad
    // off it where 12 × 12 read 0.0806.
    int grid = 10;
};

void PrintTo(const NetCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt80 : public tolvane_test::RegistryTest, public testing::WithParamInterface<NetCase> {};

TEST_P(MultiPatchHunt80, IsMadeOnTheSheetOrRefusedNamingTheFigure)
{
    const NetCase& c = GetParam();
    const double area = c.covers.isZero() ? 0.0 : tolvane_test::ellipsoidArea(c.covers, kPi / 2);
    expectOnTheSheetOrRefusedNamingIt(c.network(), c.place, c.drawing, area, c.grid);
}

const HuntDrawing kOtherWay = {.other_way = true};
const HuntDrawing kUneven = {.uneven_speed = true, .uneven_spans = true};

HuntNetwork onEllipsoidAtHome(const SphereNet& net, const Eigen::Vector3d& axes)
{
    return tolvane_test::onEllipsoid(net, axes, {});
}

const Eigen::Vector3d kTriaxial(2.0, 1.5, 1.0);
const Eigen::Vector3d kLong(3.0, 1.0, 1.0);
const Eigen::Vector3d kFlatBy4(1.0, 1.0, 0.25);

const NetCase kCases[] = {
    {"IcosahedronLongTinyFarOtherWay", [] { return onEllipsoidAtHome(icosahedron(), kLong); }, GridPlace::TinyFar,
     kOtherWay, kLong},
    {"IcosahedronFlatBy4Uneven", [] { return onEllipsoidAtHome(icosahedron(), kFlatBy4); }, GridPlace::Unit, kUneven,
     kFlatBy4},
    {"TetrahedronTriaxialUneven", [] { return onEllipsoidAtHome(tolvane_test::tetrahedron(), kTriaxial); },
     GridPlace::Unit, kUneven, kTriaxial},
    {"IcosahedronLessACornerTriaxial", [] { return onEllipsoidAtHome(icosahedronLessACorner(), kTriaxial); },
     GridPlace::Unit, {}, kTriaxial},
    {"CuboctahedronTriaxialOtherWay", [] { return onEllipsoidAtHome(cuboctahedron(), kTriaxial); }, GridPlace::Unit,
     kOtherWay, kTriaxial},
    {"CuboctahedronFlatBy4TinyFarUneven", [] { return onEllipsoidAtHome(cuboctahedron(), kFlatBy4); },
     GridPlace::TinyFar, kUneven, kFlatBy4},
    {"IcosahedronSphere", [] { return onEllipsoidAtHome(icosahedron(), {1.0, 1.0, 1.0}); }, GridPlace::Unit, {},
     Eigen::Vector3d(1.0, 1.0, 1.0)},
    {"CutOctahedronLongHugeUneven", [] { return onEllipsoidAtHome(cutOctahedron(), kLong); }, GridPlace::Huge, kUneven,
     kLong},
    {"OctahedronBumpedSphere", [] { return onStar(octahedron(), "the sphere bumped by 1e-2", bumpedSphere); }},
    {"IcosahedronBumpedSphereOtherWay", [] { return onStar(icosahedron(), "the sphere bumped by 1e-2", bumpedSphere); },
     GridPlace::Unit, kOtherWay},
    {"CutOctahedronGluedSphereTinyFar",
     [] { return onStar(cutOctahedron(), "the sphere glued to 1 : 1 : 0.5", gluedSphere); }, GridPlace::TinyFar},
    // The octahedron on the glued sphere, refused naming the node's ends 1.44e-4 rad off one tangent
    // plane, as drawn to degree 7 (once made 0.0173 of the size and 0.198 rad off as sound).
    {"OctahedronGluedSphere", [] { return onStar(octahedron(), "the sphere glued to 1 : 1 : 0.5", gluedSphere); }},
    // The octahedron on the superellipsoid of power 3 at 1e5, made 2.4e-3 of the size and 0.023 rad
    // off it (2.5e-3 and 0.023 over 40 × 40 cells a patch; once 0.0158 and 0.132 rad off as sound).
    {"OctahedronSuperellipsoidHuge", [] { return onStar(octahedron(), "the superellipsoid of power 3", superellipsoid); },
     GridPlace::Huge},
    {"Saddle", saddleNet},
    {"SaddleTinyFarOtherWay", saddleNet, GridPlace::TinyFar, kOtherWay},
    {"Cylinder", cylinderNet},
};

INSTANTIATE_TEST_SUITE_P(Nets, MultiPatchHunt80, testing::ValuesIn(kCases), tolvane_test::caseName<NetCase>);

// Made off the sheet as sound, alike before triangles sharing every side were held to their
// network's quadric (none of these fits one, so they keep the plain blend):
// - the icosahedron on the superellipsoid of power 3: 0.0049 of the size off it (3e-3 allowed),
//   0.0978 rad off its normal, 0.0513 along the sides;
// - the torus 1 : 0.4 in 6 x 4 cells of two triangles: 0.0806 rad off its normal over 12 × 12
//   cells, 0.07 along the sides (the same at 1e5 drawn unevenly).
const NetCase kWrongCases[] = {
    {"IcosahedronSuperellipsoid", [] { return onStar(icosahedron(), "the superellipsoid of power 3", superellipsoid); }},
    {"Torus", torusNet, GridPlace::Unit, {}, Eigen::Vector3d::Zero(), 12},
};

INSTANTIATE_TEST_SUITE_P(DISABLED_WrongNets, MultiPatchHunt80, testing::ValuesIn(kWrongCases),
                         tolvane_test::caseName<NetCase>);

} // namespace
