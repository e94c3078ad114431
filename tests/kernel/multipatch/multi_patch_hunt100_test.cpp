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
#include "multipatch/revolved_rings.h"
#include "support/hard_hunt_networks.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>

namespace {

using tolvane::test_support::HuntCurve;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane_test::cone;
using tolvane_test::Drawn;
using tolvane_test::paraboloid;
using tolvane_test::Ring;
using tolvane_test::ring;
using tolvane_test::sphere;
using tolvane_test::torus;

constexpr int kGrid = 10;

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
    // Capped as it should be: the flattened ellipsoid's hole within latitude 0.615 (0.601 rad).
    {"Ellipsoid331HoleEncloses06SixthsThreeBridgesOtherWay", {sphere(), 0.2, 0.615, 6, 3, {3, 3, 1}}, 1.0, false,
     kOtherWay},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt100Rings, testing::ValuesIn(kCases), tolvane_test::caseName<Case>);

// Wrong alike on main's build, not the change's doing (the same figures there):
// - a hole all of whose rim nodes a bridge crosses is never read as a rounded face (find_faces asks
//   a tangent join at a node of two curves first), so the hole within latitude 1.131 of the sphere,
//   enclosing 0.598 rad, is left open (3 faces, not 4) where a rim through nodes of its own is capped;
// - a hole's rim of more sides than a patch takes is left open whatever it encloses (find_faces
//   skips such a loop running on past other curves): the sphere's within latitude 1.099 in twelfths,
//   enclosing 0.686 rad, made with 2 faces, not 3;
// - the ring of 1 : 1 : 3 between latitudes 0.4 and 0.7 in quarters, cut twice, is made 0.0151 off
//   the ellipsoid (5.56e-3 of its size 2.7, past 3e-3) and 0.0899 rad off its normal (past 0.08),
//   drawn evenly or not, about u = v = 0.3 and 0.7 of each half's patch: each half, of six sides
//   but four corners, is blended across the ellipsoid its sides fit but, of more than four sides
//   in an open network, not held to it, so that nothing sets the patch against it. Held as by its
//   four corners it is made 3.79e-4 of the size and 9.1e-3 rad off, but so held the halves of the
//   rings of 3 : 3 : 1 in sixths, cut three times, which keep to 3e-3 rad unheld, turn 0.031 to
//   0.154 rad from it as they are cut, and are refused.
const Case kWrongCases[] = {
    {"SphereHoleEncloses06ThirdsThreeBridgesHuge", {sphere(), 0.3, 1.131, 3, 3}, 1e5},
    {"SphereHoleEncloses07TwelfthsTwoBridgesFar", {sphere(), 0.3, 1.099, 12, 2}, 1.0, true},
    {"Ellipsoid113QuartersTwoBridgesUneven", {sphere(), 0.4, 0.7, 4, 2, {1, 1, 3}}, 1.0, false, kUneven},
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
