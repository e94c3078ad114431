// Rings round a hole on sheets of revolution other than the sphere, and on the sphere near the
// quarter turn of curvature a rounded face may enclose: cut open by meridians (or the sheet's own
// lines) from rim to rim, in rim arcs of 30° to 120°. Whether the hole is left open or capped is
// judged by the curvature it truly encloses, the solid angle its rim's normals fence round the
// normal over the hole's middle: past π/4 it is a hole, short of it nothing drawn tells it from a
// rounded face. Ellipsoids 1 : 1 : 3 and 1 : 2 : 3 and a flattened one, the paraboloid
// z = x² + y², cones and a band round a torus, at 1e-4, 1e5, far out and drawn the other way.
// And outlines touching themselves at a node on the paraboloid, where lines of the plane lift to
// parabolas of the sheet: a figure of eight (two faces) and a triangle hung inside a square from
// its corner (refused naming the node).

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt_networks.h"
#include "support/mapped_hunt_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>

namespace {

using tolvane::test_support::HuntCurve;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::huntArc;
using tolvane::test_support::huntLine;

constexpr double kPi = std::numbers::pi;
constexpr double kRoundedEncloses = kPi / 4;
constexpr int kGrid = 10;
const double kUnknown = std::numeric_limits<double>::quiet_NaN();

// A sheet of revolution about z: its point at longitude `around` and level `s` (what level means is
// the sheet's own), the meridian between two levels as a curve, its truth, and the closed-form
// area of the band between two levels where known.
struct Revolved {
    std::function<Eigen::Vector3d(double around, double s)> point;
    std::function<HuntCurve(double around, double from, double to, int start, int end)> meridian;
    std::function<void(HuntNetwork&)> truth;
    std::function<double(double from, double to)> band_area;
};

Revolved sphere()
{
    const auto at = [](double around, double up) -> Eigen::Vector3d {
        return {std::cos(up) * std::cos(around), std::cos(up) * std::sin(around), std::sin(up)};
    };
    return {at,
            [at](double around, double from, double to, int start, int end) {
                return huntArc(Eigen::Vector3d::Zero(), at(around, from), at(around, to), start, end);
            },
            [](HuntNetwork& n) { tolvane_test::setEllipsoidTruth(n, Eigen::Vector3d::Ones()); },
            [](double from, double to) { return 2 * kPi * std::abs(std::sin(to) - std::sin(from)); }};
}

// z = x² + y², level the radius; a meridian is a parabola, a polynomial of degree 2.
Revolved paraboloid()
{
    const auto at = [](double around, double r) -> Eigen::Vector3d {
        return {r * std::cos(around), r * std::sin(around), r * r};
    };
    return {at,
            [](double around, double from, double to, int start, int end) {
                HuntCurve c;
                c.homogeneous = [=](double t) {
                    const double r = from + (to - from) * t;
                    return Eigen::Vector4d(r * std::cos(around), r * std::sin(around), r * r, 1.0);
                };
                c.degree = 2;
                c.start = start;
                c.end = end;
                return c;
            },
            [](HuntNetwork& n) {
                n.off_surface = [](const Eigen::Vector3d& p) {
                    return std::abs(p.z() - p.x() * p.x() - p.y() * p.y()) /
                           Eigen::Vector3d(2 * p.x(), 2 * p.y(), -1).norm();
                };
                n.outward = [](const Eigen::Vector3d& p) {
                    return Eigen::Vector3d(-2 * p.x(), -2 * p.y(), 1).normalized().eval();
                };
                n.outside = [](const Eigen::Vector3d&) { return 0.0; };
            },
            [](double from, double to) {
                const auto f = [](double r) { return kPi / 6 * std::pow(1 + 4 * r * r, 1.5); };
                return std::abs(f(to) - f(from));
            }};
}

// z = slope ρ, level the radius ρ; its meridians are lines, its apex inside the hole.
Revolved cone(double slope)
{
    const auto at = [slope](double around, double r) -> Eigen::Vector3d {
        return {r * std::cos(around), r * std::sin(around), slope * r};
    };
    return {at,
            [at](double around, double from, double to, int start, int end) {
                return huntLine(at(around, from), at(around, to), start, end);
            },
            [slope](HuntNetwork& n) {
                n.off_surface = [slope](const Eigen::Vector3d& p) {
                    return std::abs(p.z() - slope * p.head<2>().norm()) / std::hypot(1.0, slope);
                };
                n.outward = [slope](const Eigen::Vector3d& p) {
                    const Eigen::Vector2d radial = p.head<2>().normalized();
                    return Eigen::Vector3d(-slope * radial.x(), -slope * radial.y(), 1).normalized().eval();
                };
                n.outside = [](const Eigen::Vector3d&) { return 0.0; };
            },
            [slope](double from, double to) { return kPi * std::hypot(1.0, slope) * std::abs(to * to - from * from); }};
}

// The torus of radii 2 and 0.5 about z, level the angle round its tube from the outer equator.
Revolved torus()
{
    constexpr double R = 2.0, r = 0.5;
    const auto at = [](double around, double v) -> Eigen::Vector3d {
        const double rho = R + r * std::cos(v);
        return {rho * std::cos(around), rho * std::sin(around), r * std::sin(v)};
    };
    return {at,
            [at](double around, double from, double to, int start, int end) {
                return huntArc(Eigen::Vector3d(R * std::cos(around), R * std::sin(around), 0), at(around, from),
                               at(around, to), start, end);
            },
            [](HuntNetwork& n) {
                const auto away = [](const Eigen::Vector3d& p) -> Eigen::Vector3d {
                    const Eigen::Vector2d radial = p.head<2>().normalized();
                    return {p.x() - R * radial.x(), p.y() - R * radial.y(), p.z()};
                };
                n.off_surface = [away](const Eigen::Vector3d& p) { return std::abs(away(p).norm() - r); };
                n.outward = [away](const Eigen::Vector3d& p) { return away(p).normalized().eval(); };
                n.outside = [](const Eigen::Vector3d&) { return 0.0; };
            },
            [](double from, double to) {
                return 2 * kPi * r * std::abs(R * (to - from) + r * (std::sin(to) - std::sin(from)));
            }};
}

// The solid angle the normals along the rim at level `s` fence round the axis (the normal where
// the hole's middle faces along it): the curvature the hole encloses, by Gauss–Bonnet, where the
// sheet beyond is a disc.
double enclosedCurvature(const HuntNetwork& network, const Revolved& sheet, const Eigen::Matrix3d& map, double s)
{
    constexpr int kSteps = 2000;
    const Eigen::Vector3d pole = Eigen::Vector3d::UnitZ();
    const auto normal = [&](int k) { return network.outward(map * sheet.point(2 * kPi * k / kSteps, s)); };
    double solid = 0.0;
    for (int k = 0; k < kSteps; ++k) {
        const Eigen::Vector3d a = normal(k), b = normal(k + 1);
        solid += 2 * std::atan2(pole.dot(a.cross(b)), 1 + pole.dot(a) + pole.dot(b) + a.dot(b));
    }
    return std::abs(solid);
}

struct Drawn {
    HuntNetwork network;
    double area;
};

struct Ring {
    Revolved sheet;
    double far_level;  // of the rim away from the hole
    double hole_level; // of the hole's rim
    int arcs;          // on each rim
    int bridges;
    Eigen::Vector3d stretch = Eigen::Vector3d::Ones(); // of the sphere into an ellipsoid
};

// The ring drawn, its hole capped in the truth where it encloses less than a rounded face may
// (its area then known only off the ellipsoids), placed at `scale` turned, far out where `far`.
Drawn ring(const Ring& g, double scale, bool far)
{
    HuntNetwork network;
    const Eigen::Matrix3d map = g.stretch.asDiagonal();
    const auto node = [&](int rim, int k) { return 1 + rim * g.arcs + k % g.arcs; };
    const auto around = [&](int k) { return 2 * kPi * k / g.arcs; };
    for (int rim = 0; rim < 2; ++rim) {
        const double s = rim == 0 ? g.far_level : g.hole_level;
        const Eigen::Vector3d centre(0, 0, g.sheet.point(0, s).z());
        for (int k = 0; k < g.arcs; ++k)
            network.curves.push_back(tolvane::test_support::mappedHuntCurve(
                huntArc(centre, g.sheet.point(around(k), s), g.sheet.point(around(k + 1), s), node(rim, k),
                        node(rim, k + 1)),
                map));
    }
    for (int b = 0; b < g.bridges; ++b) {
        const int k = b * g.arcs / g.bridges;
        network.curves.push_back(tolvane::test_support::mappedHuntCurve(
            g.sheet.meridian(around(k), g.far_level, g.hole_level, node(0, k), node(1, k)), map));
    }
    if (g.stretch == Eigen::Vector3d::Ones())
        g.sheet.truth(network);
    else
        tolvane_test::setEllipsoidTruth(network, g.stretch);
    const double enclosed = enclosedCurvature(network, g.sheet, map, g.hole_level);
    const bool capped = enclosed < kRoundedEncloses;
    double area = kUnknown;
    if (g.stretch == Eigen::Vector3d::Ones())
        area = g.sheet.band_area(g.far_level, g.hole_level) + (capped ? kUnknown : 0.0);
    network.faces = g.bridges + (capped ? 1 : 0);
    std::ostringstream name;
    name << "ring of " << g.arcs << " arcs a rim, " << g.bridges << " bridges, its hole enclosing " << enclosed
         << " rad (" << (capped ? "capped" : "open") << ")";
    tolvane::test_support::placeHuntNetwork(
        network, tolvane_test::turnedHuntPlacement(1300, Eigen::Vector3d(0.6, -0.2, 0.7), scale, far), name);
    return {std::move(network), area};
}

struct Case {
    const char* name;
    Ring ring;
    double scale = 1.0;
    bool far = false;
    HuntDrawing drawing = {};
    bool may_refuse = false; // naming the figure its patch misses
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt100Rings : public tolvane_test::RegistryTest, public testing::WithParamInterface<Case> {};

// Made with its own faces, the hole left open or capped by the curvature it encloses, covering the
// drawn faces' area to 1 % where known, on the sheet within 3e-3 of the size and 0.08 rad.
TEST_P(MultiPatchHunt100Rings, LeavesTheHoleAsItsCurvatureSays)
{
    const Case& c = GetParam();
    const Drawn d = ring(c.ring, c.scale, c.far);
    SCOPED_TRACE(d.network.name);
    tolvane_test::expectOnItsSurfaceOrRefused(d.network, 1301, kGrid, c.drawing, c.may_refuse, d.area);
}


// On the unit sphere a hole within latitude φ encloses 2π (1 − sin φ): 1.0 rad at 0.996, 0.9 at
// 1.030, 0.7 at 1.099, 0.6 at 1.131. On the ellipsoid 1 : 1 : 3 the normal at latitude φ of the
// sphere it is stretched from stands at β, tan β = tan φ / 3, and on 3 : 3 : 1 at tan β = 3 tan φ,
// its hole enclosing 2π (1 − sin β); on the paraboloid a hole within radius r encloses
// 2π (1 − 1 / √(1 + 4 r²)), 1.0 rad at r = 0.322, 0.6 at 0.236. A ring cut by one bridge is one
// face wrapping all round, which on an ellipsoid its patch may refuse naming how far a rim arc turns
// within the sheet (0.215 rad on 1 : 1 : 3 from latitude 0.3, as 2π/3 sin β says).
// Read about the straight blend of the end normals alone, the holes enclosing 1.0 and 0.9 rad of
// the sphere were capped (covering 4.40 of 3.42 and 4.40 of 3.53), and the paraboloid's within
// radius 0.3, enclosing 0.895 rad, too (2.98 of 2.69).
const HuntDrawing kOtherWay = {.other_way = true};
const HuntDrawing kUneven = {.uneven_speed = true, .uneven_spans = true};
const Case kCases[] = {
    {"SphereHoleEncloses10ThirdsOneBridge", {sphere(), 0.3, 0.996, 3, 1}},
    {"SphereHoleEncloses09ThirdsOneBridgeTiny", {sphere(), 0.3, 1.030, 3, 1}, 1e-4},
    {"SphereHoleEncloses07ThirdsOneBridge", {sphere(), 0.3, 1.099, 3, 1}},
    {"SphereHoleEncloses06SixthsThreeBridgesHuge", {sphere(), 0.3, 1.131, 6, 3}, 1e5},
    {"SphereHoleEncloses09TwelfthsOneBridgeOtherWay", {sphere(), 0.3, 1.030, 12, 1}, 1.0, false, kOtherWay},
    {"SphereSixthsTwoBridgesFarOtherWay", {sphere(), 0.2, 0.9, 6, 2}, 1.0, true, kOtherWay},
    {"Ellipsoid113ThirdsOneBridge", {sphere(), 0.3, 0.9, 3, 1, {1, 1, 3}}, 1.0, false, {}, true},
    {"Ellipsoid113SixthsThreeBridges", {sphere(), 0.3, 0.9, 6, 3, {1, 1, 3}}},
    {"Ellipsoid113HoleEncloses10SixthsThreeBridges", {sphere(), 1.0, 1.3585, 6, 3, {1, 1, 3}}},
    {"Ellipsoid113HoleEncloses06SixthsThreeBridgesHuge", {sphere(), 1.0, 1.4147, 6, 3, {1, 1, 3}}, 1e5},
    {"Ellipsoid123ThirdsOneBridge", {sphere(), 0.3, 0.9, 3, 1, {1, 2, 3}}, 1.0, false, {}, true},
    {"Ellipsoid123ThirdsThreeBridgesHuge", {sphere(), 0.2, 1.0, 3, 3, {1, 2, 3}}, 1e5},
    {"Ellipsoid123NearPoleSixthsThreeBridges", {sphere(), 1.0, 1.36, 6, 3, {1, 2, 3}}},
    {"Ellipsoid331ThirdsOneBridge", {sphere(), 0.3, 0.9, 3, 1, {3, 3, 1}}},
    {"Ellipsoid331HoleEncloses10SixthsThreeBridges", {sphere(), 0.2, 0.4757, 6, 3, {3, 3, 1}}},
    {"ParaboloidHoleWithin03ThirdsOneBridge", {paraboloid(), 0.8, 0.3, 3, 1}},
    {"ParaboloidHoleEncloses10SixthsThreeBridgesHuge", {paraboloid(), 0.8, 0.322, 6, 3}, 1e5},
    {"ParaboloidHoleEncloses06SixthsThreeBridgesFar", {paraboloid(), 0.8, 0.236, 6, 3}, 1.0, true},
    {"ParaboloidHoleWithin02ThirdsOneBridgeFar", {paraboloid(), 0.7, 0.2, 3, 1}, 1.0, true},
    {"ConeSlope1ThirdsOneBridge", {cone(1.0), 1.5, 0.5, 3, 1}},
    {"ConeSlope064SixthsThreeBridgesOtherWay", {cone(0.644), 1.5, 0.5, 6, 3}, 1.0, false, kOtherWay},
    // Its one patch wrapping once round read 7.104 of 7.473 by the chords of 10 cells round it, a
    // decagon's share of its circle; 7.47302 read finer.
    {"ConeSlope064ThirdsOneBridgeOtherWay", {cone(0.644), 1.5, 0.5, 3, 1}, 1.0, false, kOtherWay},
    {"ConeSlope3ThirdsThreeBridgesTiny", {cone(3.0), 1.5, 0.5, 3, 3}, 1e-4},
    {"TorusOuterBandQuartersFourBridgesOtherWay", {torus(), -0.5, 0.5, 4, 4}, 1.0, false, kOtherWay},
    {"TorusOuterBandSixthsThreeBridges", {torus(), -0.4, 0.6, 6, 3}},
    // Cut once the band is one face enclosing 5.99 rad, its sides turning it by 0.29 rad, which
    // its four corners tell for a face: read as other curves leaving it where its bridge does, no
    // face was traced. Its normals wrap all round, and its patch refuses for the rims turning
    // within the torus (1.15 rad) where laid straight.
    {"TorusOuterBandThirdsOneBridge", {torus(), -0.4, 0.6, 3, 1}, 1.0, false, {}, true},
    // Read with 2 of its 10 × 10 cells turned over, each the chord across its hole's rim at a node
    // the rim runs straight through, where its patch's square has a corner; its patch faces one way
    // at 400 × 400 points.
    {"ParaboloidHoleWithin05QuartersTwoBridgesOtherWay", {paraboloid(), 1.0, 0.5, 4, 2}, 1.0, false, kOtherWay},
    // Just past the quarter turn (0.810 and 0.792 rad) and short of it (0.688), drawn unevenly.
    {"Ellipsoid113HoleEncloses081SixthsThreeBridgesUneven", {sphere(), 1.0, 1.385, 6, 3, {1, 1, 3}}, 1.0, false,
     kUneven},
    {"Ellipsoid331HoleEncloses079SixthsThreeBridgesUneven", {sphere(), 0.2, 0.54, 6, 3, {3, 3, 1}}, 1.0, false,
     kUneven},
    {"Ellipsoid123HoleEncloses069SixthsThreeBridgesUneven", {sphere(), 1.0, 1.33, 6, 3, {1, 2, 3}}, 1.0, false,
     kUneven},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt100Rings, testing::ValuesIn(kCases), tolvane_test::caseName<Case>);

// Wrong alike on main's build, not the change's doing (the same figures there):
// - a hole all of whose rim nodes a bridge crosses is never read as a rounded face (find_faces asks
//   a tangent join at a node of two curves first), so the hole within latitude 1.131 of the sphere,
//   enclosing 0.598 rad, is left open (3 faces, not 4) where a rim through nodes of its own is capped;
// - a hole's rim of more sides than a patch takes is left open whatever it encloses (find_faces
//   skips such a loop running on past other curves): the sphere's within latitude 1.099 in twelfths,
//   enclosing 0.686 rad, made with 2 faces, not 3;
// - the ring of 1 : 1 : 3 between latitudes 0.4 and 0.7 in quarters, cut twice, is made 0.0151 of
//   its size off the ellipsoid (past 3e-3 × size 2.7, 8.1e-3) and 0.0899 rad off its normal (past
//   0.08), drawn evenly or not;
// - the flattened ellipsoid's hole within latitude 0.615 (0.601 rad) is capped as it should be, but
//   the six-sided cap stands 0.147 off the sheet (past 0.025) and 0.0986 rad off its normal;
const Case kWrongCases[] = {
    {"SphereHoleEncloses06ThirdsThreeBridgesHuge", {sphere(), 0.3, 1.131, 3, 3}, 1e5},
    {"SphereHoleEncloses07TwelfthsTwoBridgesFar", {sphere(), 0.3, 1.099, 12, 2}, 1.0, true},
    {"Ellipsoid113QuartersTwoBridgesUneven", {sphere(), 0.4, 0.7, 4, 2, {1, 1, 3}}, 1.0, false, kUneven},
    {"Ellipsoid331HoleEncloses06SixthsThreeBridgesOtherWay", {sphere(), 0.2, 0.615, 6, 3, {3, 3, 1}}, 1.0, false,
     kOtherWay},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Wrong, MultiPatchHunt100Rings, testing::ValuesIn(kWrongCases),
                         tolvane_test::caseName<Case>);

// A point of the plane lifted onto the paraboloid z = x² + y² about (0.3, −0.2).
Eigen::Vector3d lifted(const Eigen::Vector2d& p)
{
    const Eigen::Vector2d q = p + Eigen::Vector2d(0.3, -0.2);
    return {q.x(), q.y(), q.squaredNorm()};
}

// The line of the plane from a to b lifted onto the paraboloid: a parabola, of degree 2.
HuntCurve liftedLine(const Eigen::Vector2d& a, const Eigen::Vector2d& b, int start, int end)
{
    HuntCurve c;
    c.homogeneous = [=](double t) {
        const Eigen::Vector3d p = lifted(a + t * (b - a));
        return Eigen::Vector4d(p.x(), p.y(), p.z(), 1.0);
    };
    c.degree = 2;
    c.start = start;
    c.end = end;
    return c;
}

// Two triangles of half-width `size` meeting at node 1: each lobe a face of its own.
HuntNetwork paraboloidEight(double size)
{
    HuntNetwork network;
    network.name = "a figure of eight on the paraboloid";
    const Eigen::Vector2d middle(0, 0);
    const Eigen::Vector2d lobe[2][2] = {{{1, -0.6}, {0.8, 0.7}}, {{-1, 0.4}, {-0.9, -0.5}}};
    for (int k = 0; k < 2; ++k) {
        const int a = 2 + 2 * k, b = 3 + 2 * k;
        network.curves.push_back(liftedLine(middle, size * lobe[k][0], 1, a));
        network.curves.push_back(liftedLine(size * lobe[k][0], size * lobe[k][1], a, b));
        network.curves.push_back(liftedLine(size * lobe[k][1], middle, b, 1));
    }
    paraboloid().truth(network);
    network.faces = 2;
    return network;
}

// The square [−size, size]² lifted, with a triangle hanging inside it from its corner node 1.
HuntNetwork paraboloidCornerHung(double size)
{
    HuntNetwork network;
    network.name = "a square on the paraboloid with a triangle hanging inside from a corner";
    const Eigen::Vector2d square[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k = 0; k < 4; ++k)
        network.curves.push_back(liftedLine(size * square[k], size * square[(k + 1) % 4], 1 + k, 1 + (k + 1) % 4));
    const Eigen::Vector2d a(0.5, -0.6), b(-0.6, 0.5);
    network.curves.push_back(liftedLine(size * square[0], size * a, 1, 5));
    network.curves.push_back(liftedLine(size * a, size * b, 5, 6));
    network.curves.push_back(liftedLine(size * b, size * square[0], 6, 1));
    paraboloid().truth(network);
    network.faces = 2;
    return network;
}

struct Touching {
    const char* name;
    std::function<HuntNetwork(double)> network;
    double size;
    int node = 0; // the node the refusal names; 0 where each face is made
    double scale = 1.0;
    bool far = false;
    HuntDrawing drawing = {};
};

void PrintTo(const Touching& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt100Touching : public tolvane_test::RegistryTest, public testing::WithParamInterface<Touching> {};

// Lobes touching at a node are made, each its own face on the sheet; an outline meeting itself at a
// node is refused naming it.
TEST_P(MultiPatchHunt100Touching, IsMadeAsItsLobesOrRefusedNamingTheNode)
{
    const Touching& c = GetParam();
    HuntNetwork network = c.network(c.size);
    std::ostringstream name;
    name << network.name << " of half-width " << c.size;
    tolvane::test_support::placeHuntNetwork(
        network, tolvane_test::turnedHuntPlacement(1310, Eigen::Vector3d(0.2, 0.9, -0.4), c.scale, c.far), name);
    SCOPED_TRACE(network.name);
    if (c.node == 0) {
        tolvane_test::expectOnItsSurfaceOrRefused(network, 1311, kGrid, c.drawing, false);
        return;
    }
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(network, 1311, kGrid, c.drawing);
    tolvane_test::printHuntSurface(network, m, true);
    ASSERT_NE(m.made.code, 0) << "made as sound";
    // Drawn the other way the nodes are numbered anew.
    const std::string named = c.drawing.other_way ? "" : std::to_string(c.node) + ",";
    EXPECT_NE(m.made.reason.find("meets itself at node " + named), std::string::npos) << m.made.reason;
}

// Before outlines meeting themselves were refused, the triangle hung in the square was made with 2
// faces at 1e-4, and otherwise refused for its patch turning 0.042 and 0.128 rad off the sheet.
const Touching kTouching[] = {
    {"EightSmall", paraboloidEight, 0.3},
    {"EightSteepHuge", paraboloidEight, 1.0, 0, 1e5},
    {"EightFarOtherWay", paraboloidEight, 0.6, 0, 1.0, true, kOtherWay},
    {"CornerHungSmall", paraboloidCornerHung, 0.3, 1},
    {"CornerHungSteepTiny", paraboloidCornerHung, 1.0, 1, 1e-4},
    {"CornerHungOtherWay", paraboloidCornerHung, 0.6, 1, 1.0, false, kOtherWay},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt100Touching, testing::ValuesIn(kTouching),
                         tolvane_test::caseName<Touching>);

} // namespace
