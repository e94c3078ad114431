// Rings and bands round a hole cut open by one to four bridges on sheets and at placements the ring
// hunts leave out: a band round a cylinder (a duct with two rims), the inside of a torus, a zone of
// a sphere near its pole and round its equator, a paraboloid and cones, each cut once so that its
// one face runs along its bridge both ways, and the same with more bridges; rims of three and four
// arcs, drawn the other way and at uneven speed, tiny, huge and far out. Judged on the closed-form
// sheet over every cell; a face wrapping its normals round may be refused, naming the figure it
// misses, but every ring is traced as the faces drawn and no dome is laid over an open rim. And flat
// rings cut once whose corners turn them back far: round a star-shaped hole, and bowed squares.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/network_fixtures.h"
#include "multipatch/revolved_rings.h"
#include "support/hard_hunt_networks.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>

namespace {

using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane_test::cone;
using tolvane_test::paraboloid;
using tolvane_test::Revolved;
using tolvane_test::Ring;
using tolvane_test::sphere;
using tolvane_test::torus;

constexpr int kGrid = 10;
constexpr std::uint64_t kSeed = 10401;

// The unit cylinder about z, level the height; its meridians are lines and its rims never close
// over a hole, so no face caps either.
Revolved cylinder()
{
    const auto at = [](double around, double z) -> Eigen::Vector3d { return {std::cos(around), std::sin(around), z}; };
    return {at,
            [at](double around, double from, double to, int start, int end) {
                return tolvane::test_support::huntLine(at(around, from), at(around, to), start, end);
            },
            [](HuntNetwork& n) {
                n.off_surface = [](const Eigen::Vector3d& p) { return std::abs(p.head<2>().norm() - 1.0); };
                n.outward = [](const Eigen::Vector3d& p) {
                    return Eigen::Vector3d(p.x(), p.y(), 0.0).normalized().eval();
                };
                n.outside = [](const Eigen::Vector3d&) { return 0.0; };
            },
            [](double from, double to) { return 2 * std::numbers::pi * std::abs(to - from); }};
}

struct Case {
    const char* name;
    Ring ring;
    double scale = 1.0;
    bool far = false;
    HuntDrawing drawing = {};
    bool may_refuse = false; // naming the figure its patch misses
    bool split_bridge = false; // the last bridge drawn as two curves, running on through a node between
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The piece of `curve` over [from, to] of its parameters, from node `start` to node `end`.
tolvane::test_support::HuntCurve piece(const tolvane::test_support::HuntCurve& curve, double from, double to,
                                       int start, int end)
{
    tolvane::test_support::HuntCurve part = curve;
    part.homogeneous = [whole = curve.homogeneous, from, to](double t) { return whole(from + (to - from) * t); };
    part.breaks.clear();
    for (double b : curve.breaks)
        if (b > from && b < to)
            part.breaks.push_back((b - from) / (to - from));
    part.start = start;
    part.end = end;
    return part;
}

// The last curve, a bridge, split in two at a node of its own halfway along.
void splitLastBridge(HuntNetwork& network)
{
    int node = 0;
    for (const auto& curve : network.curves)
        node = std::max({node, curve.start, curve.end});
    const tolvane::test_support::HuntCurve bridge = network.curves.back();
    network.curves.back() = piece(bridge, 0.0, 0.5, bridge.start, node + 1);
    network.curves.push_back(piece(bridge, 0.5, 1.0, node + 1, bridge.end));
    network.name += ", its last bridge in two";
}

class MultiPatchHunt104 : public tolvane_test::RegistryTest, public testing::WithParamInterface<Case> {};

// Made with its own faces, covering the band drawn (and the hole's cap where the hole encloses
// little), on the sheet within 3e-3 of the size and 0.08 rad, no cell turned over; or, where it
// may, refused naming the figure missed, never for want of a face traced.
TEST_P(MultiPatchHunt104, IsTracedAndMadeOnTheSheetOrRefused)
{
    const Case& c = GetParam();
    tolvane_test::Drawn d = tolvane_test::ring(c.ring, c.scale, c.far);
    if (c.split_bridge)
        splitLastBridge(d.network);
    SCOPED_TRACE(d.network.name);
    tolvane_test::expectOnItsSurfaceOrRefused(d.network, kSeed, kGrid, c.drawing, c.may_refuse, d.area);
    tolvane::test_support::HardInputRandom random(kSeed);
    const tolvane_test::Made m = tolvane_test::made(tolvane::test_support::drawHuntNetwork(d.network, random, c.drawing));
    EXPECT_EQ(m.reason.find("cannot all be traced"), std::string::npos) << m.reason;
    if (m.code == 0)
        EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
}

const HuntDrawing kOtherWay = {.other_way = true};
const HuntDrawing kUneven = {.uneven_speed = true};
const HuntDrawing kUnevenSpans = {.uneven_spans = true};
constexpr double kPi = std::numbers::pi;

const Case kCases[] = {
    // A duct cut once: its one face wraps its normals all round the axis.
    {"CylinderThirdsOneBridge", {cylinder(), 0.0, 1.0, 3, 1}, 1.0, false, {}, true},
    {"CylinderQuartersOneBridgeHugeOtherWay", {cylinder(), 0.0, 0.5, 4, 1}, 1e5, false, kOtherWay, true},
    {"CylinderQuartersTwoBridgesTiny", {cylinder(), 0.0, 1.0, 4, 2}, 1e-4, false, {}, true},
    {"CylinderSixthsThreeBridgesFar", {cylinder(), -0.5, 0.5, 6, 3}, 1.0, true},
    {"CylinderEighthsFourBridgesUneven", {cylinder(), 0.0, 2.0, 8, 4}, 1.0, false, kUneven},
    // The inside of the torus, its curvature negative.
    {"TorusInnerBandThirdsOneBridge", {torus(), kPi - 0.6, kPi + 0.6, 3, 1}, 1.0, false, {}, true},
    {"TorusInnerBandQuartersOneBridgeFarOtherWay", {torus(), kPi - 0.5, kPi + 0.5, 4, 1}, 1.0, true, kOtherWay, true},
    {"TorusInnerBandEighthsFourBridgesHuge", {torus(), kPi - 0.5, kPi + 0.5, 8, 4}, 1e5, false, {}, true},
    // A zone of the sphere round its pole, the hole capped: one face round the cap it holds.
    {"SpherePolarZoneThirdsOneBridge", {sphere(), 0.9, 1.3, 3, 1}},
    {"SpherePolarZoneSixthsThreeBridgesHuge", {sphere(), 0.8, 1.2, 6, 3}, 1e5},
    // Round the equator cut once, its normals wrapping round.
    {"SphereEquatorZoneQuartersOneBridgeFar", {sphere(), -0.3, 0.3, 4, 1}, 1.0, true, {}, true},
    {"Ellipsoid112PolarZoneThirdsOneBridgeUneven", {sphere(), 0.9, 1.3, 3, 1, {1, 1, 2}}, 1.0, false, kUneven},
    // Round cones' holes cut once, and the paraboloid's cut four times.
    {"ConeSlope08QuartersOneBridgeTiny", {cone(0.8), 1.5, 0.6, 4, 1}, 1e-4},
    {"ConeSlope3QuartersOneBridgeOtherWay", {cone(3.0), 1.5, 0.5, 4, 1}, 1.0, false, kOtherWay, true},
    {"ParaboloidEighthsFourBridgesUnevenSpans", {paraboloid(), 1.0, 0.5, 8, 4}, 1.0, false, kUnevenSpans},
    // The bridge of a ring cut once drawn as two curves: the face runs along the chain both ways,
    // past its middle node twice.
    {"CylinderThirdsOneBridgeInTwo", {cylinder(), 0.0, 1.0, 3, 1}, 1.0, false, {}, true, true},
    {"ParaboloidThirdsOneBridgeInTwoOtherWay", {paraboloid(), 1.0, 0.4, 3, 1}, 1.0, false, kOtherWay, false, true},
    {"SpherePolarZoneThirdsOneBridgeInTwoHuge", {sphere(), 0.9, 1.3, 3, 1}, 1e5, false, {}, false, true},
    {"TorusOuterBandThirdsOneBridgeInTwoTiny", {torus(), -0.4, 0.6, 3, 1}, 1e-4, false, {}, true, true},
    {"TorusInnerBandThirdsOneBridgeInTwo", {torus(), kPi - 0.6, kPi + 0.6, 3, 1}, 1.0, false, {}, true, true},
    // Round the torus's outside cut once the face turns by −4.05 in thirds, its corners by 2π:
    // its corners tell the face where its turning does not.
    {"TorusOuterBandQuartersOneBridgeUnevenSpans", {torus(), -0.45, 0.55, 4, 1}, 1.0, false, kUnevenSpans, true},
    // Five arcs a rim cut once leave a face of twelve sides, more than one patch takes: split, or
    // refused naming the sides.
    {"ParaboloidFifthsOneBridge", {paraboloid(), 1.0, 0.5, 5, 1}, 1.0, false, {}, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt104, testing::ValuesIn(kCases), tolvane_test::caseName<Case>);

// On the plane z = 0, a square of side 2 whose sides bow out as arcs of `bow` rad each, round a
// square hole of side `hole` turned by 45°, cut once by a bridge from the outline's corner (1, 1)
// to the hole's corner on the diagonal. The one face runs along the bridge both ways; at its corners
// it turns by 2π less the bows' 4 `bow` in all, its sides by those bows; 2π in all, as every disc
// of the plane.
struct BowedRing {
    HuntNetwork network;
    double area;
};

void setPlaneTruth(HuntNetwork& network)
{
    network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(p.z()); };
    network.outward = [](const Eigen::Vector3d&) { return Eigen::Vector3d::UnitZ().eval(); };
    network.outside = [](const Eigen::Vector3d&) { return 0.0; };
}

BowedRing bowedSquareRing(double bow, double hole, double scale, bool far)
{
    using tolvane::test_support::huntArc;
    using tolvane::test_support::huntLine;
    HuntNetwork network;
    const double chord = 2.0, radius = chord / (2 * std::sin(bow / 2));
    for (int k = 0; k < 4; ++k) {
        const double a = kPi / 4 + k * kPi / 2, b = a + kPi / 2, middle = a + kPi / 4;
        const Eigen::Vector3d p(std::sqrt(2.0) * std::cos(a), std::sqrt(2.0) * std::sin(a), 0);
        const Eigen::Vector3d q(std::sqrt(2.0) * std::cos(b), std::sqrt(2.0) * std::sin(b), 0);
        const double inward = radius * std::cos(bow / 2) - 1.0; // the arc's centre past the chord
        const Eigen::Vector3d centre = -inward * Eigen::Vector3d(std::cos(middle), std::sin(middle), 0);
        network.curves.push_back(huntArc(centre, p, q, 1 + k, 1 + (k + 1) % 4));
        if (hole == 0.0)
            continue;
        const Eigen::Vector3d h(hole / std::sqrt(2.0) * std::cos(a), hole / std::sqrt(2.0) * std::sin(a), 0);
        const Eigen::Vector3d g(hole / std::sqrt(2.0) * std::cos(b), hole / std::sqrt(2.0) * std::sin(b), 0);
        network.curves.push_back(huntLine(h, g, 5 + k, 5 + (k + 1) % 4));
    }
    if (hole > 0.0)
        network.curves.push_back(huntLine(Eigen::Vector3d(1, 1, 0), Eigen::Vector3d(hole / 2, hole / 2, 0), 1, 5));
    setPlaneTruth(network);
    network.faces = hole > 0.0 ? 2 : 1; // the ring and its hole's cap
    std::ostringstream name;
    name << "square of sides bowed out by " << bow << " rad";
    if (hole > 0.0)
        name << " round a square hole of side " << hole << ", cut once";
    tolvane::test_support::placeHuntNetwork(
        network, tolvane_test::turnedHuntPlacement(1310, Eigen::Vector3d(-0.3, 0.8, 0.5), scale, far), name);
    return {std::move(network), 4.0 + 4 * radius * radius / 2 * (bow - std::sin(bow))};
}

// On the plane z = 0, a disc of radius 1.5 drawn as four quarter arcs round a hole shaped as a
// four-pointed star, its tips 0.6 from the centre on the diagonals and its sides arcs bowed into
// the hole by `bow` rad each, cut once by a bridge from the disc's rim to a tip. The ring's face
// turns back at the star's tips by 2π and the four bows, more than three quarters of a turn past
// the full turn its bridge turns it round; it turns by 2π in all, as every disc of the plane.
BowedRing diskRoundAStar(double bow, double scale, bool far)
{
    using tolvane::test_support::huntArc;
    using tolvane::test_support::huntLine;
    HuntNetwork network;
    constexpr double kRim = 1.5, kTip = 0.6;
    const auto on = [](double radius, double angle) {
        return Eigen::Vector3d(radius * std::cos(angle), radius * std::sin(angle), 0);
    };
    const double chord = kTip * std::sqrt(2.0), radius = chord / (2 * std::sin(bow / 2));
    for (int k = 0; k < 4; ++k) {
        const double a = kPi / 4 + k * kPi / 2, b = a + kPi / 2, middle = a + kPi / 4;
        network.curves.push_back(huntArc(Eigen::Vector3d::Zero(), on(kRim, a), on(kRim, b), 1 + k, 1 + (k + 1) % 4));
        const double beyond = kTip / std::sqrt(2.0) + radius * std::cos(bow / 2); // the bow's centre out
        network.curves.push_back(huntArc(on(beyond, middle), on(kTip, a), on(kTip, b), 5 + k, 5 + (k + 1) % 4));
    }
    network.curves.push_back(huntLine(on(kRim, kPi / 4), on(kTip, kPi / 4), 1, 5));
    setPlaneTruth(network);
    network.faces = 2; // the ring and the star's cap
    std::ostringstream name;
    name << "disc round a star bowed in by " << bow << " rad, cut once";
    tolvane::test_support::placeHuntNetwork(
        network, tolvane_test::turnedHuntPlacement(1320, Eigen::Vector3d(0.5, 0.4, -0.7), scale, far), name);
    return {std::move(network), kPi * kRim * kRim};
}

// The same on the unit sphere: the cap within 0.7 rad of its pole, drawn as four arcs of its rim
// round a star whose tips lie 0.3 rad from the pole on the diagonals, its sides small circles bowed
// towards the pole by `bow` rad each about their centres, cut once along a meridian from the rim
// to a tip.
BowedRing capRoundAStar(double bow, double scale, bool far)
{
    using tolvane::test_support::huntArc;
    HuntNetwork network;
    constexpr double kRim = 0.7, kTip = 0.3;
    const auto on = [](double colatitude, double angle) {
        return Eigen::Vector3d(std::sin(colatitude) * std::cos(angle), std::sin(colatitude) * std::sin(angle),
                               std::cos(colatitude));
    };
    const Eigen::Vector3d rim_centre(0, 0, std::cos(kRim));
    for (int k = 0; k < 4; ++k) {
        const double a = kPi / 4 + k * kPi / 2, b = a + kPi / 2;
        network.curves.push_back(huntArc(rim_centre, on(kRim, a), on(kRim, b), 1 + k, 1 + (k + 1) % 4));
        // The side's pole lies past the great circle through the tips, away from the sphere's pole:
        // sin h = sin ρ sin(bow / 2) and cos ρ = cos d cos h, half the tips' parting h, radius ρ.
        const Eigen::Vector3d p = on(kTip, a), q = on(kTip, b), m = (p + q).normalized();
        const Eigen::Vector3d away = (m.z() * m - Eigen::Vector3d::UnitZ()).normalized();
        const double h = std::acos(p.dot(m)), rho = std::asin(std::sin(h) / std::sin(bow / 2));
        const double d = std::acos(std::cos(rho) / std::cos(h));
        const Eigen::Vector3d pole = std::cos(d) * m + std::sin(d) * away;
        network.curves.push_back(huntArc(std::cos(rho) * pole, p, q, 5 + k, 5 + (k + 1) % 4));
    }
    network.curves.push_back(huntArc(Eigen::Vector3d::Zero(), on(kRim, kPi / 4), on(kTip, kPi / 4), 1, 5));
    tolvane_test::setEllipsoidTruth(network, Eigen::Vector3d::Ones());
    network.faces = 2; // the ring and the star's cap
    std::ostringstream name;
    name << "cap of the sphere round a star bowed in by " << bow << " rad, cut once";
    tolvane::test_support::placeHuntNetwork(
        network, tolvane_test::turnedHuntPlacement(1330, Eigen::Vector3d(-0.6, 0.2, 0.7), scale, far), name);
    return {std::move(network), 2 * kPi * (1 - std::cos(kRim))};
}

struct BowedCase {
    const char* name;
    double bow, hole, scale = 1.0; // a star's on the plane for a hole of side −1, on the sphere −2
    bool far = false;
    HuntDrawing drawing = {};
};

void PrintTo(const BowedCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt104Bowed : public tolvane_test::RegistryTest, public testing::WithParamInterface<BowedCase> {};

// Flat or little curved, so that nothing wraps: made on the sheet with the ring and the hole's cap,
// or refused naming a figure, never for want of a face traced.
TEST_P(MultiPatchHunt104Bowed, IsTracedAndMadeOnTheSheetOrRefused)
{
    const BowedCase& c = GetParam();
    const BowedRing d = c.hole == -2.0  ? capRoundAStar(c.bow, c.scale, c.far)
                        : c.hole < 0.0 ? diskRoundAStar(c.bow, c.scale, c.far)
                                       : bowedSquareRing(c.bow, c.hole, c.scale, c.far);
    SCOPED_TRACE(d.network.name);
    tolvane_test::expectOnItsSurfaceOrRefused(d.network, kSeed, kGrid, c.drawing, true, d.area);
    tolvane::test_support::HardInputRandom random(kSeed);
    const tolvane_test::Made m = tolvane_test::made(tolvane::test_support::drawHuntNetwork(d.network, random, c.drawing));
    EXPECT_EQ(m.reason.find("cannot all be traced"), std::string::npos) << m.reason;
    if (m.code == 0)
        EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
}

const BowedCase kBowed[] = {
    {"BowedOneRadian", 1.0, 0.6},
    {"Bowed1p25Radians", 1.25, 0.6},
    {"Bowed2RadiansNoHole", 2.0, 0.0},
    {"StarBowed1Radian", 1.0, -1.0},
    // The ring round a star bowed in by 1.3 rad turns by 2π in all and by −5.20 at its corners
    // (−6.00 bowed in by 1.5), the star's tips turning it back by more than its bridge turns it
    // round: read by its corners alone, as a loop no other curve leaves, it was no face either way
    // and refused, "the faces cannot all be traced". Read by its turning, it is made within 2e-16
    // of the size on the plane (7e-15 tiny, 1e-13 huge far), and within 4.2e-4 of the size and
    // 9.8e-3 rad on the sphere bowed in by 1.5, where it turns by 5.37 and −5.62 at its corners.
    {"StarBowed1p3Radians", 1.3, -1.0},
    {"StarBowed1p5RadiansTinyOtherWay", 1.5, -1.0, 1e-4, false, kOtherWay},
    {"StarBowed1p5RadiansHugeFar", 1.5, -1.0, 1e5, true},
    {"SphereStarBowed1Radian", 1.0, -2.0},
    {"SphereStarBowed1p5Radians", 1.5, -2.0},
    {"SphereStarBowed1p5RadiansFarOtherWay", 1.5, -2.0, 1.0, true, kOtherWay},
    // The bowed square's ring, its corners turning it back once its sides bow past π/2 (by −1.72
    // rad in all at 2 rad, −4.72 at 2.75, −5.32 at 2.9), turns back at the rims' own nodes and
    // round at the bridge's: read as zigzagging about a line of the sheet, it was dropped as a rim
    // before its turning of 2π was read, and refused. The bridge is its own curve, no band's, and
    // the ring is made within 3e-16 of the size (2e-14 huge far).
    {"BowedTwoRadiansOtherWay", 2.0, 0.6, 1.0, false, kOtherWay},
    {"Bowed2p75Radians", 2.75, 0.6},
    {"Bowed2p9RadiansHugeFar", 2.9, 0.6, 1e5, true},
    {"Bowed2p5RadiansTinyUneven", 2.5, 0.6, 1e-4, false, kUneven},
    // The lone bowed square at 2.75 rad turns by 2π in all and −4.717 at its corners, its outline
    // by −2π and 4.717: read by its corners past 3π/2, the outline failing as its sides turn it
    // back far past them, neither way was a face, "the faces cannot all be traced" (its four
    // sides). Its sides turning it round past its corners, it is made within 9e-17 of the size.
    {"Bowed2p75RadiansNoHole", 2.75, 0.0},
    {"Bowed2p9RadiansNoHoleHugeFarOtherWay", 2.9, 0.0, 1e5, true, kOtherWay},
    {"Bowed2p5RadiansNoHoleTinyUnevenSpans", 2.5, 0.0, 1e-4, false, kUnevenSpans},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt104Bowed, testing::ValuesIn(kBowed), tolvane_test::caseName<BowedCase>);

} // namespace
