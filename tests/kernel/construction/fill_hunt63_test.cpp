// The loop check, the N-sided fills and the plates over two classes no other hunt draws. Loops
// shaped as a C, a band round three quarters and more of a ring whose two tips come within 2 to
// 50 tolerances of each other without touching, or within a fifth to 0.8 of one: tips cut along
// the ring's radii (their inner corners facing across the gap) or along two parallel lines (their
// faces the gap apart over all their length), the arcs each one side or cut into three. And loops
// whose sides are scans: each side the degree-1 spline through 50 to 600 points of a circle or a
// square moved in the plane by noise of 0.1 to 1 tolerance, the sides sharing their corner points
// or each given its own, a fraction of the tolerance to about twice it from the next; and scans
// whose head dwells at one place, giving 200 points a fifth of a tolerance apart, each noisy by a
// tolerance, so that the side runs back and forth over itself. At unit size and at 1e-4 and 1e5 a
// thousand sizes out.
//
// The truth of a C is its closed form: its gap, its outline and area, and that no point inside
// sees all of it (fans from any centre turn over along the inner arc). The truth of a scan is its
// own points, the control polygon of a degree-1 side: the gaps between the sides' ends, where the
// polygon crosses itself (brute force), its area and outline, and, seen from the kernel's centre,
// whether any step of a side runs back. A fill is judged over every cell of its patches (facing,
// area covered once, plane, outline), a plate (plain, or faired at G2) besides by the sides it
// must meet; a refusal by whether its reason is true of the drawn loop.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/hard_input_random.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::PlacedScene;
using tolvane::test_support::Placement;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

constexpr double kPi = std::numbers::pi;
const PlacedScene kScenes[] = {tolvane::test_support::kUnitScene, tolvane::test_support::kSmallFarScene,
                               tolvane::test_support::kLargeFarScene};

// A loop drawn in its own plane coordinates, counter-clockwise, and its truth there.
struct DrawnLoop {
    std::vector<int> curves;
    std::vector<Vec2> outline;  // dense, or the exact control polygon of degree-1 sides
};

double signedTurn(const Vec2& a, const Vec2& b) { return std::atan2(a.x() * b.y() - a.y() * b.x(), a.dot(b)); }

// The farthest any step of the points runs back about the centre, as an arc at the step's reach:
// a fan from there turns over exactly where this is above what rounding moves the points by.
double farthestRunBack(const std::vector<Vec2>& points, const Vec2& centre)
{
    double back = 0.0;
    for (std::size_t k = 1; k < points.size(); ++k) {
        const Vec2 a = points[k - 1] - centre, b = points[k] - centre;
        back = std::max(back, -signedTurn(a, b) * std::min(a.norm(), b.norm()));
    }
    return back;
}

// The kernel's centre of a loop, in the loop's own coordinates.
Vec2 kernelCentre(std::vector<int> curves, const Placement& place)
{
    double centre[3] = {};
    EXPECT_EQ(calculate_nsided_centroid(curves.data(), static_cast<int>(curves.size()), centre), 0)
        << tolvane_test::lastError();
    return place.local(Vec3(centre[0], centre[1], centre[2]));
}

// The point a refusal names after "at (", in the loop's own coordinates.
Vec2 namedPoint(const std::string& reason, const Placement& place)
{
    Vec3 w = Vec3::Constant(std::nan(""));
    const auto at = reason.find("at (");
    if (at != std::string::npos)
        std::sscanf(reason.c_str() + at, "at (%lf, %lf, %lf)", &w.x(), &w.y(), &w.z());
    return place.local(w);
}

// Whether the corner at the start of curve k turns clockwise (against the loop) by more than
// `slack` rad, read from the curves' end chords 1e-6 of their parameters long.
bool reflexAt(const std::vector<int>& curves, const Placement& place, int k, double slack)
{
    const int n = static_cast<int>(curves.size());
    const int before = curves[static_cast<std::size_t>((k + n - 1) % n)], after = curves[static_cast<std::size_t>(k)];
    const Vec2 in = tolvane::test_support::curvePoint(before, place, 1.0) -
                    tolvane::test_support::curvePoint(before, place, 1.0 - 1e-6);
    const Vec2 out = tolvane::test_support::curvePoint(after, place, 1e-6) -
                     tolvane::test_support::curvePoint(after, place, 0.0);
    return signedTurn(in, out) < -slack;
}

// A refusal of a fill is true of the loop when the fans seen from its centre truly turn over where
// it says: along a curve that runs back about the centre, or at a corner that truly turns back.
void expectRefusalTrue(const std::string& reason, const DrawnLoop& loop, const Placement& place, const Vec2& centre,
                       double rounding)
{
    const std::vector<int>& curves = loop.curves;
    const double along = tolvane::test_support::figureAfter(reason, "back along curve ");
    const double corner = tolvane::test_support::figureAfter(reason, "reflex corner at the start of curve ");
    if (along >= 0) {
        const std::vector<Vec2> side =
            tolvane::test_support::drawnOutline({curves[static_cast<std::size_t>(along)]}, place, 4000);
        EXPECT_GT(farthestRunBack(side, centre), rounding) << reason << ", yet that curve never runs back";
    } else if (corner >= 0) {
        EXPECT_TRUE(reflexAt(curves, place, static_cast<int>(corner), 1e-9))
            << reason << ", yet that corner turns with the loop";
    } else if (reason.find("sampled normals face against the rest") != std::string::npos) {
        // A quad folds where it must: no fan from the centre sees the loop in turn.
        EXPECT_GT(farthestRunBack(loop.outline, centre), rounding)
            << reason << ", yet the centre sees the whole loop in turn";
    } else {
        ADD_FAILURE() << "refused for a reason no part of the loop shows: " << reason;
    }
}

// ---------------------------------------------------------------------------------------------
// A C whose tips nearly close.

// Ring radii: the loop's diameter is the outer one's, so its tolerance is 2e-6.
constexpr double kOuter = 1.0, kInner = 0.5, kTolerance = 2e-6 * kOuter;

enum class Tips { AlongRadii, Parallel };

struct CLoop {
    const char* name;
    Tips tips;
    double gap;  // in tolerances
    int pieces;  // sides per arc
};

void PrintTo(const CLoop& c, std::ostream* out) { *out << c.name; }

// The arc of radius r from angle a to b (either way round) cut into `pieces` sides.
void appendArcSides(std::vector<int>& curves, const Placement& place, double r, double a, double b, int pieces)
{
    // About the reversed normal the angle runs the other way from the same axis.
    const double sense = b > a ? 1 : -1;
    for (int k = 0; k < pieces; ++k) {
        const double from = a + (b - a) * k / pieces, to = a + (b - a) * (k + 1) / pieces;
        curves.push_back(tolvane::test_support::placedArc3(place, Vec3::Zero(), r, Vec3(0, 0, sense), Vec3::UnitX(),
                                                           sense * from, sense * to));
    }
}

// The C opening towards +x: the outer arc counter-clockwise from its upper tip round to its lower,
// the lower tip in, the inner arc back, the upper tip out.
DrawnLoop drawC(const CLoop& c, const Placement& place)
{
    const double g = c.gap * kTolerance;
    // Along radii the inner corners stand the gap apart; parallel tips are the lines y = ±g/2.
    const double outerTip = c.tips == Tips::AlongRadii ? std::asin(0.5 * g / kInner) : std::asin(0.5 * g / kOuter);
    const double innerTip = std::asin(0.5 * g / kInner);
    DrawnLoop loop;
    appendArcSides(loop.curves, place, kOuter, outerTip, 2 * kPi - outerTip, c.pieces);
    const auto at = [](double r, double t) { return Vec2(r * std::cos(t), r * std::sin(t)); };
    loop.curves.push_back(tolvane::test_support::placedLine(place, at(kOuter, -outerTip), at(kInner, -innerTip)));
    appendArcSides(loop.curves, place, kInner, 2 * kPi - innerTip, innerTip, c.pieces);
    loop.curves.push_back(tolvane::test_support::placedLine(place, at(kInner, innerTip), at(kOuter, outerTip)));
    tolvane::test_support::appendArc(loop.outline, Vec2::Zero(), kOuter, outerTip, 2 * kPi - outerTip);
    tolvane::test_support::appendArc(loop.outline, Vec2::Zero(), kInner, 2 * kPi - innerTip, innerTip);
    return loop;
}

class FillHunt63NearlyClosedC : public tolvane_test::RegistryTest, public testing::WithParamInterface<CLoop> {};

TEST_P(FillHunt63NearlyClosedC, LoopCheckSeesTheGapAndFillsCoverTheCOnce)
{
    const CLoop& c = GetParam();
    std::uint64_t seed = 63100;
    for (const PlacedScene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        const Placement place = tolvane::test_support::scenePlacement(scene, ++seed, Vec3(0.3, -0.8, 0.5));
        const DrawnLoop loop = drawC(c, place);
        const double area = tolvane::test_support::shoelace(loop.outline);
        const auto outside = tolvane::test_support::outsideOf(loop.outline);
        const double tolerance = tolvane::test_support::fillTolerance(loop.curves);
        EXPECT_NEAR(tolerance, kTolerance * place.scale, 1e-3 * tolerance) << "the loop's size is its outer diameter";
        EXPECT_EQ(tolvane::test_support::loopValid(loop.curves, tolerance), 1) << "the tips stand apart";
        EXPECT_EQ(tolvane::test_support::loopValid(loop.curves, 2 * c.gap * tolerance), 0)
            << "the tips meet at a tolerance twice their gap";

        const Vec2 centre = kernelCentre(loop.curves, place);
        EXPECT_EQ(tolvane::test_support::outsidePolygon(loop.outline, centre), 0.0) << "the centre lies outside the C";
        for (const bool quads : {false, true}) {
            SCOPED_TRACE(quads ? "quad-dominant" : "fans");
            const auto made = tolvane::test_support::filled(loop.curves, place, outside, quads, 48);
            if (made.code == 0)
                tolvane::test_support::expectFlatRegionFilledOnce(made.measure, area, place);
            else
                expectRefusalTrue(made.reason, loop, place, centre, tolvane::test_support::farRounding(place));
            // The Coons patch of the four sides is the ring's own polar map: a sound fill exists.
            if (quads && loop.curves.size() == 4) {
                EXPECT_EQ(made.code, 0) << made.reason;
            }
        }
        if (loop.curves.size() != 4)
            continue;
        for (const bool fair : {false, true}) {
            SCOPED_TRACE(fair ? "plate faired at G2" : "plain plate");
            const int plate = tolvane::test_support::plateOf(loop.curves, tolerance, fair ? 2 : 0, fair);
            ASSERT_GT(plate, 0) << "a C's Coons patch does not fold, yet: " << tolvane::test_support::plateError();
            const auto* surface = tolvane::test_support::patchSurfaces({plate})[0];
            EXPECT_LE(tolvane::test_support::farthestOffTheSides(*surface, loop.curves),
                      tolerance * (1 + 1e-6) + tolvane::test_support::farRounding(place) * place.scale)
                << "a side is missed";
            tolvane::test_support::expectFlatRegionFilledOnce(
                tolvane::test_support::measureFill(place, outside, {plate}, 120), area, place);
        }
    }
}

const CLoop kCLoops[] = {
    {"RadialTips2Tolerances", Tips::AlongRadii, 2, 1},
    {"RadialTips50Tolerances", Tips::AlongRadii, 50, 1},
    {"ParallelTips2Tolerances", Tips::Parallel, 2, 1},
    {"ParallelTips10Tolerances", Tips::Parallel, 10, 1},
    {"RadialTips5TolerancesArcsInThirds", Tips::AlongRadii, 5, 3},
    {"ParallelTips20TolerancesArcsInThirds", Tips::Parallel, 20, 3},
};

INSTANTIATE_TEST_SUITE_P(TipsAFewTolerancesApart, FillHunt63NearlyClosedC, testing::ValuesIn(kCLoops),
                         [](const auto& drawn) { return std::string(drawn.param.name); });

// Tips closer than the tolerance: the loop meets itself there, and every fill must say so.
class FillHunt63TouchingC : public tolvane_test::RegistryTest, public testing::WithParamInterface<CLoop> {};

TEST_P(FillHunt63TouchingC, RefusedAsMeetingItselfAtTheTips)
{
    const CLoop& c = GetParam();
    std::uint64_t seed = 63150;
    for (const PlacedScene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        const Placement place = tolvane::test_support::scenePlacement(scene, ++seed, Vec3(0.3, -0.8, 0.5));
        const DrawnLoop loop = drawC(c, place);
        const double tolerance = tolvane::test_support::fillTolerance(loop.curves);
        EXPECT_EQ(tolvane::test_support::loopValid(loop.curves, tolerance), 0) << "the tips are within the tolerance";
        EXPECT_EQ(tolvane::test_support::loopValid(loop.curves, 0.5 * c.gap * tolerance), 1)
            << "the tips stand apart at half their gap";
        for (const bool quads : {false, true}) {
            SCOPED_TRACE(quads ? "quad-dominant" : "fans");
            const auto made = tolvane::test_support::fillPatches(loop.curves, quads);
            ASSERT_NE(made.code, 0) << "the C was filled though its tips touch";
            EXPECT_NE(made.reason.find("meets itself"), std::string::npos) << made.reason;
            // Named to twelve figures, within the tolerance far out too.
            const double named = 5 * kTolerance + 1e-11 * (place.origin.norm() / place.scale + 1);
            const Vec2 p = namedPoint(made.reason, place);
            EXPECT_LE(std::abs(p.y()), named) << made.reason << ": not at the tips";
            EXPECT_TRUE(p.x() > kInner - named && p.x() < kOuter + named) << made.reason << ": not at the tips";
        }
    }
}

const CLoop kTouchingCLoops[] = {
    {"RadialTipsAFifthOfATolerance", Tips::AlongRadii, 0.2, 1},
    {"ParallelTips0p8OfATolerance", Tips::Parallel, 0.8, 1},
    {"RadialTipsHalfAToleranceArcsInThirds", Tips::AlongRadii, 0.5, 3},
};

INSTANTIATE_TEST_SUITE_P(TipsWithinTheTolerance, FillHunt63TouchingC, testing::ValuesIn(kTouchingCLoops),
                         [](const auto& drawn) { return std::string(drawn.param.name); });

// ---------------------------------------------------------------------------------------------
// Sides scanned with noise.

enum class Outline { Circle, Square };

struct ScannedLoop {
    const char* name;
    Outline outline;
    int sides;
    int points;         // per side
    double noise;       // in tolerances
    bool ownCorners;    // each side's ends scanned on their own, not shared with the next side's
    bool dwells;        // the first side's scan dwells at a place along it
};

void PrintTo(const ScannedLoop& s, std::ostream* out) { *out << s.name; }

// The outline's point at a share of side k: the unit circle's arcs, or the square [-1, 1]².
Vec2 outlinePoint(const ScannedLoop& s, int k, double share)
{
    if (s.outline == Outline::Circle) {
        const double t = 2 * kPi * (k + share) / s.sides;
        return {std::cos(t), std::sin(t)};
    }
    const Vec2 corners[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    return (1 - share) * corners[k] + share * corners[(k + 1) % 4];
}

double loopSize(const ScannedLoop& s) { return s.outline == Outline::Circle ? 2.0 : 2 * std::sqrt(2.0); }

Vec2 noiseInDisc(tolvane::test_support::HardInputRandom& random, double radius)
{
    const double t = random.uniform(0, 2 * kPi), r = radius * std::sqrt(random.uniform(0, 1));
    return {r * std::cos(t), r * std::sin(t)};
}

// Each side's scanned points; the first side's dwell, 200 points a fifth of a tolerance apart
// from its share 0.4, sits among its points in scan order.
std::vector<std::vector<Vec2>> scan(const ScannedLoop& s, tolvane::test_support::HardInputRandom& random)
{
    const double tol = 1e-6 * loopSize(s), noise = s.noise * tol;
    std::vector<std::vector<Vec2>> sides(static_cast<std::size_t>(s.sides));
    for (int k = 0; k < s.sides; ++k) {
        auto& side = sides[static_cast<std::size_t>(k)];
        for (int i = 0; i < s.points; ++i) {
            const double share = static_cast<double>(i) / (s.points - 1);
            side.push_back(outlinePoint(s, k, share) + noiseInDisc(random, noise));
            if (s.dwells && k == 0 && i == static_cast<int>(0.4 * (s.points - 1))) {
                const Vec2 along = (outlinePoint(s, 0, 1.0) - outlinePoint(s, 0, 0.0)).normalized();
                for (int d = 1; d <= 200; ++d)
                    side.push_back(outlinePoint(s, 0, share) + d * 0.2 * tol * along + noiseInDisc(random, tol));
            }
        }
    }
    if (!s.ownCorners)
        for (int k = 0; k < s.sides; ++k)
            sides[static_cast<std::size_t>(k)].back() = sides[static_cast<std::size_t>((k + 1) % s.sides)].front();
    return sides;
}

int scannedSide(const Placement& place, const std::vector<Vec2>& points)
{
    const std::vector<double> world = tolvane::test_support::worldPoints(place, points);
    const int curve = create_curve_bspline_clamped(world.data(), static_cast<int>(points.size()), 1);
    EXPECT_GT(curve, 0) << tolvane_test::lastError();
    return curve;
}

// Where two segments of the closed polygon, not neighbours along it, cross: brute force.
std::vector<Vec2> selfCrossings(const std::vector<Vec2>& polygon)
{
    const auto cross = [](const Vec2& a, const Vec2& b) { return a.x() * b.y() - a.y() * b.x(); };
    const std::size_t n = polygon.size();
    std::vector<Vec2> crossings;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue;
            const Vec2 &a = polygon[i], &b = polygon[(i + 1) % n], &c = polygon[j], &d = polygon[(j + 1) % n];
            const double abc = cross(b - a, c - a), abd = cross(b - a, d - a);
            const double cda = cross(d - c, a - c), cdb = cross(d - c, b - c);
            if (abc * abd < 0 && cda * cdb < 0)
                crossings.push_back(a + (b - a) * (cda / (cda - cdb)));
        }
    return crossings;
}

double nearestOf(const std::vector<Vec2>& points, const Vec2& p)
{
    double nearest = std::numeric_limits<double>::infinity();
    for (const Vec2& q : points)
        nearest = std::min(nearest, (q - p).norm());
    return nearest;
}

class FillHunt63ScannedSides : public tolvane_test::RegistryTest, public testing::WithParamInterface<ScannedLoop> {};

TEST_P(FillHunt63ScannedSides, ChecksAndFillsKeepToTheScannedPolygon)
{
    const ScannedLoop& s = GetParam();
    std::uint64_t seed = 63200;
    for (const PlacedScene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        tolvane::test_support::HardInputRandom random(++seed);
        const Placement place = tolvane::test_support::scenePlacement(scene, seed, Vec3(-0.6, 0.2, 0.75));
        const auto sides = scan(s, random);
        DrawnLoop loop;
        double gap = 0.0;
        for (std::size_t k = 0; k < sides.size(); ++k) {
            loop.curves.push_back(scannedSide(place, sides[k]));
            loop.outline.insert(loop.outline.end(), sides[k].begin(), sides[k].end());
            gap = std::max(gap, (sides[k].back() - sides[(k + 1) % sides.size()].front()).norm());
        }
        const double rounding = tolvane::test_support::farRounding(place);
        const double tolerance = 1e-6 * loopSize(s);
        const bool closes = gap <= tolerance;
        // A corner whose ends are scanned apart may cross its own sides within the gap: that
        // is the corner, not the loop meeting itself.
        std::vector<Vec2> crossings = selfCrossings(loop.outline);
        std::erase_if(crossings, [&](const Vec2& p) {
            return std::any_of(sides.begin(), sides.end(),
                               [&](const auto& side) { return (side.front() - p).norm() <= 2 * tolerance; });
        });
        EXPECT_EQ(crossings.empty(), !s.dwells) << "a dwelling scan crosses itself, a moving one does not";

        int valid = -1;
        double reported = -1.0;
        ASSERT_EQ(validate_nsided_boundary_loop(loop.curves.data(), static_cast<int>(loop.curves.size()),
                                                tolerance * place.scale, &valid, &reported),
                  0);
        EXPECT_NEAR(reported / place.scale, gap, 4 * rounding) << "the widest gap between the sides' ends";
        if (std::abs(gap - tolerance) > 1e-3 * tolerance) {
            EXPECT_EQ(valid, closes && crossings.empty() ? 1 : 0)
                << "gap " << gap / tolerance << " tolerances, " << crossings.size() << " crossings";
        }

        for (const bool quads : {false, true}) {
            SCOPED_TRACE(quads ? "quad-dominant" : "fans");
            if (!closes || !crossings.empty()) {
                const auto made = tolvane::test_support::fillPatches(loop.curves, quads);
                ASSERT_NE(made.code, 0) << "filled, yet the loop opens by " << gap / tolerance << " tolerances or crosses itself";
                if (closes) {
                    // The point is named to twelve figures, within the tolerance far out too.
                    const double named = 5 * tolerance + 1e-11 * (place.origin.norm() / place.scale + 1);
                    EXPECT_LE(nearestOf(crossings, namedPoint(made.reason, place)), named)
                        << made.reason << ": no crossing there";
                } else {
                    EXPECT_GT(tolvane::test_support::figureAfter(made.reason, " ends ") / place.scale, tolerance)
                        << made.reason;
                }
                continue;
            }
            const Vec2 centre = kernelCentre(loop.curves, place);
            const auto made = tolvane::test_support::filled(loop.curves, place, tolvane::test_support::outsideOf(loop.outline),
                                                            quads, 240);
            if (made.code == 0) {
                tolvane::test_support::expectFlatRegionFilledOnce(made.measure, tolvane::test_support::shoelace(loop.outline),
                                                                  place);
                continue;
            }
            expectRefusalTrue(made.reason, loop, place, centre, rounding);
            if (!quads) {
                EXPECT_GT(farthestRunBack(loop.outline, centre), 16 * rounding)
                    << "no step runs back about the centre, yet: " << made.reason;
            }
        }
    }
}

const ScannedLoop kScannedLoops[] = {
    {"Circle4Sides400PointsNoise0p1", Outline::Circle, 4, 400, 0.1, false, false},
    {"Circle6Sides600PointsNoise1", Outline::Circle, 6, 600, 1.0, false, false},
    {"Square4Sides400PointsNoise0p5", Outline::Square, 4, 400, 0.5, false, false},
    {"Circle4Sides50PointsNoise0p2OwnCorners", Outline::Circle, 4, 50, 0.2, true, false},
    {"Circle5Sides400PointsNoise1OwnCorners", Outline::Circle, 5, 400, 1.0, true, false},
    {"Square4Sides400PointsNoise0p5OwnCorners", Outline::Square, 4, 400, 0.5, true, false},
    {"Circle4Sides400PointsDwelling", Outline::Circle, 4, 400, 0.5, false, true},
    {"Square4Sides400PointsDwelling", Outline::Square, 4, 400, 0.5, false, true},
};

INSTANTIATE_TEST_SUITE_P(NoisyScans, FillHunt63ScannedSides, testing::ValuesIn(kScannedLoops),
                         [](const auto& drawn) { return std::string(drawn.param.name); });

}  // namespace
