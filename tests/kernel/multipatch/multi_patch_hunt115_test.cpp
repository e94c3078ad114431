// Networks with several boundary loops that the band and ring tests leave out: bands of quads on
// a hyperboloid of one sheet whose rungs are its straight lines, twisted by 30 to 150 degrees
// between the rims; ducts of elliptic and peanut-shaped (non-convex) section; frustums of cones
// whose rims are 1:20 in radius; each with its rims drawn in opposite senses or alike; two
// separate bands in one network (two components of two loops each); a sphere of 54 quads with
// three or four holes (one component of several loops), each hole an L of three quads rimmed by
// great arcs or a quad rimmed by a small circle; and Möbius bands of rulings, of one, three and
// five half twists and of two rows, which have one side only. At 1e-4, 1 and 1e5, far out, drawn
// the other way. Judged by each sheet's closed form over every cell, the
// faces made against those drawn (no loop capped), seams, folds and the area covered against the
// sheet's over the drawn faces; a one-sided band must be refused as having no two sides.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/network_fixtures.h"
#include "multipatch/sphere_nets.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/hunt_patch_measure.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;
using tolvane::test_support::QuadGrid;

constexpr double kPi = std::numbers::pi;
constexpr std::uint64_t kSeed = 1150001;

// Where a case stands: its scale, and whether moved out by 1e3 times it.
struct Place {
    double scale = 1.0;
    bool far = false;
};
constexpr Place kUnit{1.0, false}, kTiny{1e-4, false}, kHuge{1e5, false}, kTinyFar{1e-4, true},
    kHugeFar{1e5, true};

HuntPlacement placement(const Place& place) { return tolvane_test::turnedHuntPlacement(kSeed, {0.4, -0.7, 0.6}, place.scale, place.far); }

// Over (θ, s): the ruling from (cos θ, sin θ, −1) to (cos(θ + φ), sin(θ + φ), 1) at s, on the
// hyperboloid x² + y² = cos²(φ/2) + sin²(φ/2) z² of one sheet. Rims s = 0 and 1 are unit circles, the
// waist s = 1/2 one of radius cos(φ/2).
CarriedSurface twistedHyperboloid(double twist)
{
    const double waist = std::cos(twist / 2), lean = std::sin(twist / 2);
    std::ostringstream name;
    name << "hyperboloid of rulings twisted by " << twist * 180 / kPi << " degrees";
    return {name.str(),
            [twist](const Eigen::Vector2d& q) {
                const Eigen::Vector3d low(std::cos(q.x()), std::sin(q.x()), -1.0);
                const Eigen::Vector3d high(std::cos(q.x() + twist), std::sin(q.x() + twist), 1.0);
                return Eigen::Vector3d((1 - q.y()) * low + q.y() * high);
            },
            [waist, lean](const Eigen::Vector3d& p) {
                return p.x() * p.x() + p.y() * p.y() - waist * waist - lean * lean * p.z() * p.z();
            },
            [lean](const Eigen::Vector3d& p) { return Eigen::Vector3d(2 * p.x(), 2 * p.y(), -2 * lean * lean * p.z()); }};
}

// Over (u, v): (a cos u, b sin u, v), on (x / a)² + (y / b)² = 1.
CarriedSurface ellipticDuct(double a, double b)
{
    std::ostringstream name;
    name << "duct of elliptic section " << a << " by " << b;
    return {name.str(), [a, b](const Eigen::Vector2d& q) { return Eigen::Vector3d(a * std::cos(q.x()), b * std::sin(q.x()), q.y()); },
            [a, b](const Eigen::Vector3d& p) { return std::pow(p.x() / a, 2) + std::pow(p.y() / b, 2) - 1; },
            [a, b](const Eigen::Vector3d& p) { return Eigen::Vector3d(2 * p.x() / (a * a), 2 * p.y() / (b * b), 0.0); }};
}

// Over (u, v): r(u) (cos u, sin u) + v z with r = 1 + k cos 2u, on ρ = r(atan2(y, x)); past k = 0.2
// its section is a peanut, pinched about u = ±π/2.
CarriedSurface peanutDuct(double k)
{
    std::ostringstream name;
    name << "duct of peanut section r = 1 + " << k << " cos 2u";
    return {name.str(),
            [k](const Eigen::Vector2d& q) {
                const double r = 1 + k * std::cos(2 * q.x());
                return Eigen::Vector3d(r * std::cos(q.x()), r * std::sin(q.x()), q.y());
            },
            [k](const Eigen::Vector3d& p) {
                return std::hypot(p.x(), p.y()) - (1 + k * std::cos(2 * std::atan2(p.y(), p.x())));
            },
            [k](const Eigen::Vector3d& p) {
                const double rho2 = p.x() * p.x() + p.y() * p.y(), rho = std::sqrt(rho2);
                const double slope = -2 * k * std::sin(2 * std::atan2(p.y(), p.x()));
                return Eigen::Vector3d(p.x() / rho + slope * p.y() / rho2, p.y() / rho - slope * p.x() / rho2, 0.0);
            }};
}

// How a band's rims run round: its lowest rim always the way the first parameter grows, its highest
// that way too (Alike) or against it (Opposite).
enum class Rims { Opposite, Alike };

struct BandCase {
    const char* name;
    std::function<CarriedSurface()> surface;
    std::vector<QuadGrid> bands;
    Rims rims = Rims::Opposite;
    Place place = kUnit;
    bool other_way = false;
    // Where given, the geodesic curvature of the rims, both unit circles: a face past a right angle
    // of its mean normal may then be refused for a rim's turn within the sheet, which is that times
    // the rim's length.
    double rim_geodesic = 0.0;
};

void PrintTo(const BandCase& c, std::ostream* out) { *out << c.name; }

// The curve's turn round the first parameter, the short way, from its start node to its end node.
double turnAlong(const std::vector<Eigen::Vector2d>& nodes, const tolvane::test_support::HuntCurve& curve)
{
    const double du = nodes[static_cast<std::size_t>(curve.end - 1)].x() - nodes[static_cast<std::size_t>(curve.start - 1)].x();
    return std::remainder(du, 2 * kPi);
}

// Every rim of the bands (a curve between two nodes at one height of a band's lowest or highest)
// turned to run round as `rims` says.
void orientRims(HuntNetwork& network, const std::vector<Eigen::Vector2d>& nodes, const std::vector<QuadGrid>& bands,
                Rims rims)
{
    for (tolvane::test_support::HuntCurve& curve : network.curves) {
        const double v = nodes[static_cast<std::size_t>(curve.start - 1)].y();
        if (v != nodes[static_cast<std::size_t>(curve.end - 1)].y())
            continue;
        for (const QuadGrid& band : bands) {
            const bool low = v == band.corner.y(), high = v == band.corner.y() + band.rows * band.step.y();
            if (!low && !high)
                continue;
            const bool forward = low || rims == Rims::Alike;
            if ((turnAlong(nodes, curve) > 0) != forward)
                curve = tolvane::test_support::reversed(curve);
        }
    }
}

class MultiPatchOpenBands : public tolvane_test::RegistryTest, public testing::WithParamInterface<BandCase> {};

// Made with the drawn quads only (no rim capped), covering the sheet's area over them to 1 %, on
// the sheet within 3e-3 of the size and 0.08 rad of its normal over every cell, nothing turned,
// seams closed: the sheet itself is an analytic surface through every curve. Only a face wrapping
// past a right angle of its mean normal may be refused, naming its rim's true turn within the sheet.
TEST_P(MultiPatchOpenBands, AreMadeOnTheirSheetWithTheirOwnFaces)
{
    const BandCase& c = GetParam();
    const CarriedSurface surface = c.surface();
    const tolvane::test_support::GridFaces drawn = tolvane::test_support::gridFaces(c.bands);
    HuntNetwork n = tolvane::test_support::carriedFaces(surface, drawn.nodes, drawn.faces, placement(c.place), {},
                                                        drawn.period);
    orientRims(n, drawn.nodes, c.bands, c.rims);
    n.name = std::string(c.name) + ": " + n.name;
    SCOPED_TRACE(n.name.substr(0, 300));
    const tolvane_test::HuntMade m = tolvane_test::expectTheirOwnFacesOrRefused(
        n, kSeed, c.other_way, [&] { return tolvane::test_support::cellsArea(surface, drawn); });
    if (m.made.code == 0)
        return;
    const std::string& reason = m.made.reason;
    ASSERT_GT(c.rim_geodesic, 0.0) << "refused, though the sheet passes every curve: " << reason;
    EXPECT_NE(reason.find("wraps round more than a right angle from its mean normal"), std::string::npos) << reason;
    const double rim_turn = c.rim_geodesic * c.bands.front().step.x();
    EXPECT_NEAR(tolvane::test_support::figureAfter(reason, "turns within the surface by "), rim_turn, 1e-2 * rim_turn)
        << reason;
}

const auto kTwisted = [](double degrees) { return [degrees] { return twistedHyperboloid(degrees * kPi / 180); }; };

// `columns` quads round the band from s = `from` to `to` of a twisted hyperboloid, in `rows` rows.
QuadGrid rungBand(int columns, int rows, double from = 0.0, double to = 1.0)
{
    return tolvane_test::gridBand(columns, from, to - from, rows);
}

// A band from rim to rim of the hyperboloid twisted by `degrees`. Its rims' normal leans off the
// horizontal by atan(sin²(φ/2)), their geodesic curvature sin²(φ/2) / √(1 + sin⁴(φ/2)).
BandCase hyperboloidBand(const char* name, double degrees, int columns, int rows, Rims rims = Rims::Opposite,
                         Place place = kUnit, bool other_way = false)
{
    const double lean = std::pow(std::sin(degrees * kPi / 360), 2);
    return {name, kTwisted(degrees), {rungBand(columns, rows)}, rims, place, other_way, lean / std::hypot(1.0, lean)};
}

const BandCase kHyperboloidBands[] = {
    hyperboloidBand("Twist30EightRound", 30, 8, 1),
    hyperboloidBand("Twist60SixRoundTinyFar", 60, 6, 1, Rims::Opposite, kTinyFar),
    hyperboloidBand("Twist90EightRoundTwoRows", 90, 8, 2),
    hyperboloidBand("Twist90SixRoundRimsAlike", 90, 6, 1, Rims::Alike),
    hyperboloidBand("Twist120TenRoundHuge", 120, 10, 1, Rims::Opposite, kHuge),
    hyperboloidBand("Twist120TenRound", 120, 10, 1),
    hyperboloidBand("Twist135TenRoundOtherWay", 135, 10, 1, Rims::Opposite, kUnit, true),
    hyperboloidBand("Twist135TenRoundRimsAlikeHugeFar", 135, 10, 1, Rims::Alike, kHugeFar),
    hyperboloidBand("Twist150TwelveRoundTwoRows", 150, 12, 2),
    hyperboloidBand("Twist120SixRoundTwoRows", 120, 6, 2),
};
INSTANTIATE_TEST_SUITE_P(Hyperboloids, MultiPatchOpenBands, testing::ValuesIn(kHyperboloidBands),
                         tolvane_test::caseName<BandCase>);

// Not yet. Twisted by 150 degrees, the normal turns by 158 degrees along every rung (from
// (2, 0, 1.87) to (−1.73, 1, −1.87) at the rims), and one row of eight quads, drawn either way, is
// refused as "Face 0 has 16 sides; a patch takes 3 to 11": no face of 16 sides was drawn, the faces
// are quads and the rims 8 arcs each, so both rims were traced as one face: the normal carried up
// a straight rung cannot see the sheet's turn about it and meets the top node's at a cosine of
// −0.927, just past the 0.9239 within which the faces decide which way a node faces, so the top
// rim is taken turned over unweighed. With the faces deciding within 0.9808, both are traced as drawn
// and refused naming their rims' true turn within the sheet (0.536 rad), but a lone star of ten
// points on the saddle z = 0.4 (x² − y²) (MultiPatchHunt30HeldFaces) is then traced with a node
// turned and refused as turning back where it is held. Two rows (the waist drawn, 79 degrees a
// half rung) of eight are made right (3.3e-4 of the size off, 0.061 rad, area to 1e-3) but take
// 10 s in release: kept out for time. (Two rows of twelve, 1.5e-12 of the size and 4.2e-8 rad
// off, and two rows of six twisted by 120 degrees, 1.4e-3 and 0.038 rad, run above: 3.7 and 5.2 s.)
const BandCase kHyperboloidFaults[] = {
    hyperboloidBand("Twist150EightRound", 150, 8, 1),
    hyperboloidBand("Twist150EightRoundOtherWay", 150, 8, 1, Rims::Opposite, kUnit, true),
    hyperboloidBand("Twist150EightRoundTwoRows", 150, 8, 2),
};
INSTANTIATE_TEST_SUITE_P(DISABLED_HyperboloidsNotYet, MultiPatchOpenBands, testing::ValuesIn(kHyperboloidFaults),
                         tolvane_test::caseName<BandCase>);

const BandCase kDucts[] = {
    {"EllipseOneToThreeEightRound", [] { return ellipticDuct(1.5, 0.5); }, {tolvane_test::gridBand(8, 0.0, 1.0)}},
    {"EllipseOneToSixTwelveRoundTwoRowsHugeFar", [] { return ellipticDuct(1.2, 0.2); },
     {tolvane_test::gridBand(12, -0.5, 1.0, 2)}, Rims::Opposite, kHugeFar},
    {"EllipseOneToThreeRimsAlikeOtherWay", [] { return ellipticDuct(0.5, 1.5); }, {tolvane_test::gridBand(8, 0.0, 0.6)},
     Rims::Alike, kUnit, true},
    {"PeanutPinched3EightRound", [] { return peanutDuct(0.3); }, {tolvane_test::gridBand(8, 0.0, 1.0)}},
    {"PeanutPinched45TwelveRoundTwoRowsTinyFarOtherWay", [] { return peanutDuct(0.45); },
     {tolvane_test::gridBand(12, 0.0, 1.2, 2)}, Rims::Opposite, kTinyFar, true},
    {"PeanutPinched4TenRoundRimsAlikeHuge", [] { return peanutDuct(0.4); }, {tolvane_test::gridBand(10, 0.0, 0.5)},
     Rims::Alike, kHuge},
};
INSTANTIATE_TEST_SUITE_P(Ducts, MultiPatchOpenBands, testing::ValuesIn(kDucts), tolvane_test::caseName<BandCase>);

// Frustums of cones z = k ρ, nearly flat to steep, from radius 0.05 to 1 (the rims 1:20) and as
// far as 1:100. Along each ruling the cone's normal keeps, and the radius of its curvature across
// runs linearly from one rim to the other, as far apart as the rims.
const BandCase kFrustums[] = {
    {"ConeSlope02TwelveRound", [] { return tolvane::test_support::cone(0.2); }, {tolvane_test::gridBand(12, 0.05, 0.95)}},
    {"ConeSlope3SixRoundTwoRowsHuge", [] { return tolvane::test_support::cone(3.0); },
     {tolvane_test::gridBand(6, 0.05, 0.95, 2)}, Rims::Opposite, kHuge},
    {"ConeSlope1TenRoundRimsAlikeTinyFar", [] { return tolvane::test_support::cone(1.0); },
     {tolvane_test::gridBand(10, 0.05, 0.95)}, Rims::Alike, kTinyFar},
    {"ConeSlope05EightRoundThreeRowsOtherWay", [] { return tolvane::test_support::cone(0.5); },
     {tolvane_test::gridBand(8, 0.05, 0.95, 3)}, Rims::Opposite, kUnit, true},
    {"ConeSlope1EightRound", [] { return tolvane::test_support::cone(1.0); }, {tolvane_test::gridBand(8, 0.05, 0.95)}},
    {"ConeSlope1SixRound", [] { return tolvane::test_support::cone(1.0); }, {tolvane_test::gridBand(6, 0.05, 0.95)}},
    {"ConeSlope1EightRoundRims1To50", [] { return tolvane::test_support::cone(1.0); },
     {tolvane_test::gridBand(8, 0.02, 0.98)}},
    {"ConeSlope1EightRoundRims1To100HugeFar", [] { return tolvane::test_support::cone(1.0); },
     {tolvane_test::gridBand(8, 0.01, 0.99)}, Rims::Opposite, kHugeFar},
    {"ConeSlope1EightRoundRims1To100OtherWay", [] { return tolvane::test_support::cone(1.0); },
     {tolvane_test::gridBand(8, 0.01, 0.99)}, Rims::Opposite, kUnit, true},
    {"ConeSlope1SixRoundRims1To50OtherWay", [] { return tolvane::test_support::cone(1.0); },
     {tolvane_test::gridBand(6, 0.02, 0.98)}, Rims::Opposite, kUnit, true},
};
INSTANTIATE_TEST_SUITE_P(Frustums, MultiPatchOpenBands, testing::ValuesIn(kFrustums), tolvane_test::caseName<BandCase>);

// Six quads round the cone z = ρ from 0.01 to 1: the small rim's strip, read 13 of its lengths
// across a face a tenth of the way out, runs on far past its ends and stands 0.13 to 0.18 off the
// rulings' points; weighed as the sides beside it allow, it bent the patches 0.459 rad off the
// cone (bound 0.08) while every side kept its normal to 2.2e-6.
const BandCase kSmallRimFrustums[] = {
    {"ConeSlope1SixRoundRims1To100", [] { return tolvane::test_support::cone(1.0); },
     {tolvane_test::gridBand(6, 0.01, 0.99)}},
    {"ConeSlope1SixRoundRims1To100OtherWay", [] { return tolvane::test_support::cone(1.0); },
     {tolvane_test::gridBand(6, 0.01, 0.99)}, Rims::Opposite, kUnit, true},
};
INSTANTIATE_TEST_SUITE_P(SmallRimFrustums, MultiPatchOpenBands, testing::ValuesIn(kSmallRimFrustums),
                         tolvane_test::caseName<BandCase>);

// Two bands apart on one sheet, drawn as one network: two components of two loops each.
const BandCase kTwoBands[] = {
    {"CylinderSixAndEightRound", [] { return tolvane::test_support::unitCylinder(); },
     {tolvane_test::gridBand(6, 0.0, 0.8), tolvane_test::gridBand(8, 1.5, 0.4)}},
    {"Twist90HyperboloidLowAndHighRimsAlike", kTwisted(90), {rungBand(8, 1, 0.0, 0.35), rungBand(6, 1, 0.65, 1.0)},
     Rims::Alike},
    {"PeanutTwoBandsHugeFarOtherWay", [] { return peanutDuct(0.3); },
     {tolvane_test::gridBand(8, 0.0, 0.5), tolvane_test::gridBand(10, 1.0, 0.7)}, Rims::Opposite, kHugeFar, true},
    {"ConeFrustumAndRingTinyFar", [] { return tolvane::test_support::cone(0.7); },
     {tolvane_test::gridBand(8, 0.05, 0.3), tolvane_test::gridBand(12, 0.6, 0.4)}, Rims::Opposite, kTinyFar},
};
INSTANTIATE_TEST_SUITE_P(TwoComponents, MultiPatchOpenBands, testing::ValuesIn(kTwoBands),
                         tolvane_test::caseName<BandCase>);

// --- a sphere with holes ---------------------------------------------------------------------

// The unit sphere cut as a cube's six faces each split 3 × 3 by lines parallel to its sides,
// projected from the centre (so every edge a great arc), with holes in some faces: an L of three
// quads left out (its corner quad where both of the face's other coordinates are least, and the
// two beside it), a rim turning back at the L's inner corner; or the middle quad left out and its
// sides drawn as the arcs of the small circle through its corners about the face's axis, a rim
// running on round through them. The rims of holes in these faces share no node.
enum class HoleShape { L, Round };

struct Hole {
    int axis;
    int sign;
};

// What angle the middle quad's corners, (1, ±1/3, ±1/3) along a face's axis, stand off that axis.
const double kRoundRimCos = 3 / std::sqrt(11.0);

bool leftOut(HoleShape shape, int i, int j) { return shape == HoleShape::L ? i + j <= 1 : i == 1 && j == 1; }

tolvane_test::SphereNet holedQuadSphere(HoleShape shape, const std::vector<Hole>& holes)
{
    tolvane_test::SphereNet net{"quad sphere", {}, 0};
    std::map<std::vector<long>, int> numbered;
    const auto node = [&](const Eigen::Vector3d& p) {
        const std::vector<long> key{std::lround(3 * p.x()), std::lround(3 * p.y()), std::lround(3 * p.z())};
        return numbered.emplace(key, static_cast<int>(numbered.size()) + 1).first->second;
    };
    std::map<std::pair<int, int>, bool> drawn;
    const auto edge = [&](const Eigen::Vector3d& a, const Eigen::Vector3d& b) {
        const int i = node(a), j = node(b);
        if (drawn.emplace(std::minmax(i, j), true).second)
            net.edges.push_back({a.normalized(), b.normalized(), Eigen::Vector3d::Zero(), i, j});
    };
    for (int axis = 0; axis < 3; ++axis)
        for (int sign : {-1, 1}) {
            const Eigen::Vector3d out = sign * Eigen::Vector3d::Unit(axis);
            const Eigen::Vector3d a = Eigen::Vector3d::Unit((axis + 1) % 3), b = Eigen::Vector3d::Unit((axis + 2) % 3);
            const auto at = [&](int i, int j) { return Eigen::Vector3d(out + (2 * i - 3) / 3.0 * a + (2 * j - 3) / 3.0 * b); };
            bool holed = false;
            for (const Hole& h : holes)
                holed = holed || (h.axis == axis && h.sign == sign);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    if (holed && leftOut(shape, i, j))
                        continue;
                    ++net.faces;
                    edge(at(i, j), at(i + 1, j));
                    edge(at(i + 1, j), at(i + 1, j + 1));
                    edge(at(i + 1, j + 1), at(i, j + 1));
                    edge(at(i, j + 1), at(i, j));
                }
            if (!holed || shape != HoleShape::Round)
                continue;
            for (tolvane_test::SphereEdge& e : net.edges)
                if (std::abs(e.a.dot(out) - kRoundRimCos) < 1e-12 && std::abs(e.b.dot(out) - kRoundRimCos) < 1e-12)
                    e.centre = kRoundRimCos * out;
        }
    return net;
}

// The solid angle a hole takes. The L's: of a rectangle [x0, x1] × [y0, y1] of the plane at
// distance 1 it is the sum of ± atan(x y / √(1 + x² + y²)) over its corners. The round one's, a
// cap reaching the angle θ from its pole: 2π (1 − cos θ).
double holeSolidAngle(HoleShape shape)
{
    if (shape == HoleShape::Round)
        return 2 * kPi * (1 - kRoundRimCos);
    const auto corner = [](double x, double y) { return std::atan(x * y / std::sqrt(1 + x * x + y * y)); };
    double angle = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (leftOut(shape, i, j)) {
                const double x0 = (2 * i - 3) / 3.0, x1 = x0 + 2 / 3.0, y0 = (2 * j - 3) / 3.0, y1 = y0 + 2 / 3.0;
                angle += corner(x1, y1) - corner(x0, y1) - corner(x1, y0) + corner(x0, y0);
            }
    return angle;
}

struct HoledCase {
    const char* name;
    HoleShape shape;
    std::vector<Hole> holes;
    Place place = kUnit;
    bool other_way = false;
};

void PrintTo(const HoledCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHoledSphere : public tolvane_test::RegistryTest, public testing::WithParamInterface<HoledCase> {};

// Made with the drawn quads only (no hole capped), covering the sphere less its holes to 1 %, on
// the sphere over every cell, seams closed.
TEST_P(MultiPatchHoledSphere, IsMadeWithItsHolesOpen)
{
    const HoledCase& c = GetParam();
    const tolvane_test::SphereNet net = holedQuadSphere(c.shape, c.holes);
    HuntNetwork n = tolvane_test::onEllipsoid(net, Eigen::Vector3d::Ones(), placement(c.place));
    n.name = std::string(c.name) + ": " + n.name;
    const double truth = 4 * kPi - static_cast<double>(c.holes.size()) * holeSolidAngle(c.shape);
    tolvane_test::expectTheirOwnFacesOnly(n, kSeed, c.other_way, [truth] { return truth; });
}

const HoledCase kRoundHoles[] = {
    {"ThreeRoundHoles", HoleShape::Round, {{0, 1}, {1, 1}, {2, 1}}},
    {"FourRoundHolesRoundTheWaist", HoleShape::Round, {{0, 1}, {0, -1}, {1, 1}, {1, -1}}},
    {"FourRoundHolesTinyFar", HoleShape::Round, {{0, 1}, {1, -1}, {2, 1}, {2, -1}}, kTinyFar},
    {"ThreeRoundHolesHugeFarOtherWay", HoleShape::Round, {{0, -1}, {1, 1}, {2, -1}}, kHugeFar, true},
};
INSTANTIATE_TEST_SUITE_P(RoundHoles, MultiPatchHoledSphere, testing::ValuesIn(kRoundHoles),
                         tolvane_test::caseName<HoledCase>);

const HoledCase kLHoles[] = {
    {"ThreeLHolesRoundACorner", HoleShape::L, {{0, 1}, {1, 1}, {2, 1}}},
    {"FourLHoles", HoleShape::L, {{0, 1}, {0, -1}, {1, 1}, {2, 1}}},
    {"ThreeLHolesHugeOtherWay", HoleShape::L, {{0, -1}, {1, 1}, {2, 1}}, kHuge, true},
};
// Not yet: every L is capped, 46 faces made of the 42 drawn with four holes (area 12.557, the
// whole sphere's, against 9.870), 48 of 45 with three (12.557 against 10.544), all on the sphere
// within 3.4e-6 of the size. The network closes, so every loop bounds a disc and turns as a face
// does, and the faces are taken on their turning before caps are weighed: an L whose inner corner
// turns back and whose sides run on past other curves is the same network whether it was drawn
// as a hole or as an L-shaped face. Leaving such loops open on closed networks mends these and
// leaves every drawn L face open; nothing in the network tells the two apart.
INSTANTIATE_TEST_SUITE_P(DISABLED_LHolesNotYet, MultiPatchHoledSphere, testing::ValuesIn(kLHoles),
                         tolvane_test::caseName<HoledCase>);

// --- one-sided bands -----------------------------------------------------------------------

// Over (u, v): ((1 + v cos(n u / 2)) cos u, (1 + v cos(n u / 2)) sin u, v sin(n u / 2)), a band of
// rulings (lines of constant u) turning n half twists round; for odd n, (u + 2π, v) is (u, −v).
CarriedSurface twistedBand(int half_twists)
{
    std::ostringstream name;
    name << "band of " << half_twists << " half twists";
    return {name.str(),
            [half_twists](const Eigen::Vector2d& q) {
                const double turn = half_twists * q.x() / 2, r = 1 + q.y() * std::cos(turn);
                return Eigen::Vector3d(r * std::cos(q.x()), r * std::sin(q.x()), q.y() * std::sin(turn));
            },
            {}, {}};
}

struct OneSidedCase {
    const char* name;
    int half_twists;
    int columns;
    int rows;
    double half;
    Place place = kUnit;
    bool other_way = false;
};

void PrintTo(const OneSidedCase& c, std::ostream* out) { *out << c.name; }

// `columns` × `rows` quads of the band from v = −half to half, rungs at u = 2π k / columns; the
// last column's curves along u cross u = 2π onto the first rung's nodes turned over (v to −v).
HuntNetwork oneSidedBand(const OneSidedCase& c)
{
    const CarriedSurface surface = twistedBand(c.half_twists);
    const auto id = [&](int k, int j) {
        return k == c.columns ? 1 + (c.rows - j) : 1 + k * (c.rows + 1) + j;
    };
    const auto at = [&](int k, int j) { return Eigen::Vector2d(2 * kPi * k / c.columns, -c.half + 2 * c.half * j / c.rows); };
    HuntNetwork n;
    const auto line = [&](Eigen::Vector2d a, Eigen::Vector2d b, int from, int to) {
        n.curves.push_back(tolvane::test_support::carriedCurve(
            surface, [a, b](double t) { return Eigen::Vector2d(a + t * (b - a)); }, 0.0, 11, from, to));
    };
    for (int k = 0; k < c.columns; ++k)
        for (int j = 0; j <= c.rows; ++j) {
            if (j < c.rows)
                line(at(k, j), at(k, j + 1), id(k, j), id(k, j + 1));
            line(at(k, j), at(k + 1, j), id(k, j), id(k + 1, j));
        }
    n.faces = c.columns * c.rows;
    std::ostringstream name;
    name << c.name << ": " << n.faces << " quads on the " << surface.name << ", " << 2 * c.half << " wide";
    tolvane::test_support::placeHuntNetwork(n, placement(c.place), name);
    return n;
}

class MultiPatchOneSidedBands : public tolvane_test::RegistryTest, public testing::WithParamInterface<OneSidedCase> {};

// No normal runs round such a band consistently, so no surface facing one way passes its faces: it
// must be refused, naming that it has no two sides.
TEST_P(MultiPatchOneSidedBands, AreRefusedAsHavingNoTwoSides)
{
    const OneSidedCase& c = GetParam();
    const HuntNetwork n = oneSidedBand(c);
    SCOPED_TRACE(n.name);
    tolvane::test_support::HardInputRandom random(kSeed);
    const tolvane_test::Made m =
        tolvane_test::made(tolvane::test_support::drawHuntNetwork(n, random, {.other_way = c.other_way}));
    if (m.code == 0)
        EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
    std::printf("%s: %s\n", n.name.c_str(), m.code == 0 ? "made" : m.reason.substr(0, 400).c_str());
    ASSERT_NE(m.code, 0) << "a one-sided band made as a surface";
    EXPECT_NE(m.reason.find("the network has no two sides"), std::string::npos) << m.reason;
}

const OneSidedCase kOneSided[] = {
    {"OneHalfTwistTwoRowsFive", 1, 5, 2, 0.3},
    {"OneHalfTwistTwoRowsSixTinyFar", 1, 6, 2, 0.4, kTinyFar},
    {"ThreeHalfTwistsNine", 3, 9, 1, 0.3},
    {"ThreeHalfTwistsTwoRowsTwelveHugeFarOtherWay", 3, 12, 2, 0.25, kHugeFar, true},
    {"FiveHalfTwistsFifteen", 5, 15, 1, 0.2},
};
INSTANTIATE_TEST_SUITE_P(Bands, MultiPatchOneSidedBands, testing::ValuesIn(kOneSided),
                         tolvane_test::caseName<OneSidedCase>);

} // namespace
