// Two classes of frame no other hunt draws. Four-sided frames one side of which is short at the
// tolerance's scale (1.001 to 5 tolerances long) at a corner of 5 to 175 degrees: a side that parts
// from its neighbour at its corner's angle and stands clear of it by more than the tolerance at
// its far end bounds a region, which the plain and faired plates and the Coons patch must cover;
// a spike folded back along its neighbour (at 0 or 1 degree) runs along it and must be refused
// naming the two; a side within the tolerance of its neighbour over all its length, or creeping
// along it before it turns away, may be refused, naming the two. And loops seen from a centre of
// the caller's nearly edge-on (a side 1e-13 to 1e-6 of its reach wide), or through a long stretch
// running straight at the centre, which then creeps backwards (at once, or a few roundings a step).
// Each at 1e-4, 1 and 1e5 a thousand sizes out (the plates), or at the unit scene and 1e5 and 1e7
// sizes out (the fans).
//
// The truth is the drawn points: distances to the neighbour side by brute force along straight
// runs, the shoelace area of the outline, the triangle a side's farthest point makes with the
// centre. Made surfaces are judged over every cell of a grid: facing, area, plane, outline, and
// distance from each side by brute force.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/node_fill_measure.h"
#include "support/placed_curves.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::Placement;
using tolvane::test_support::PlacedScene;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

double cross2(const Vec2& a, const Vec2& b) { return a.x() * b.y() - a.y() * b.x(); }

double segmentDistance(const Vec2& p, const Vec2& a, const Vec2& b)
{
    const Vec2 ab = b - a;
    const double t = ab.squaredNorm() > 0 ? std::clamp((p - a).dot(ab) / ab.squaredNorm(), 0.0, 1.0) : 0.0;
    return (p - a - t * ab).norm();
}

// A degree-1 run through points in the loop's own coordinates (knots spread evenly).
int placedRun(const Placement& place, const std::vector<Vec2>& points)
{
    const std::size_t m = points.size();
    std::vector<double> knots{0.0, 0.0};
    for (std::size_t k = 1; k + 1 < m; ++k)
        knots.push_back(static_cast<double>(k) / static_cast<double>(m - 1));
    knots.insert(knots.end(), {1.0, 1.0});
    std::vector<Vec3> control;
    for (const Vec2& p : points)
        control.emplace_back(p.x(), p.y(), 0.0);
    return tolvane::test_support::placedNurbs3(place, control, std::vector<double>(m, 1.0), knots, 1);
}

// ---------------------------------------------------------------------------------------------
// Short sides at corners.

// What must become of a frame: made, refused as running along, or either (refused naming the two).
enum class Owed { Made, RunsAlong, Either };

// The frame (0,0) → (1,0) → short side → (0,1) → (0,0). The short side leaves (1,0) at `angle`
// degrees from the way back along the bottom, `length` tolerances long, straight; or, where
// `creep` is set, first `creep` tolerances back along the bottom at 0.5 tolerances' height, then
// straight up for `length` tolerances.
struct ShortSide {
    const char* name;
    double angle;
    double length;
    double creep;
    Owed owed;
};

void PrintTo(const ShortSide& drawn, std::ostream* out) { *out << drawn.name; }

std::vector<Vec2> shortSidePoints(const ShortSide& s, double tol)
{
    const Vec2 b(1, 0);
    if (s.creep > 0) {
        const Vec2 p = b + tol * Vec2(-s.creep, 0.5);
        return {b, p, p + tol * Vec2(0, s.length)};
    }
    const double a = s.angle * std::numbers::pi / 180.0;
    return {b, b + s.length * tol * Vec2(-std::cos(a), std::sin(a))};
}

// The farthest the short side stands from the bottom, by 2001 points along its runs.
double farthestFromTheBottom(const std::vector<Vec2>& side)
{
    double far = 0.0;
    for (std::size_t i = 0; i + 1 < side.size(); ++i)
        for (int k = 0; k <= 2000; ++k) {
            const Vec2 p = side[i] + (side[i + 1] - side[i]) * (k / 2000.0);
            far = std::max(far, segmentDistance(p, Vec2(0, 0), Vec2(1, 0)));
        }
    return far;
}

const PlacedScene kFarFirstScenes[] = {tolvane::test_support::kSmallFarScene, tolvane::test_support::kUnitScene,
                                    tolvane::test_support::kLargeFarScene};

enum class Maker { Plain, Faired, Coons };
const char* nameOf(Maker m) { return m == Maker::Plain ? "plain plate" : m == Maker::Faired ? "faired plate" : "Coons"; }

// The frame drawn for a maker at a placement: its tolerance in the loop's units (the Coons patch
// holds 1e-6 of its frame's box diagonal, the plates the caller's 1e-3), the short side's points,
// the outline and the sides placed in loop order.
struct Frame {
    double tol = 1e-3;
    std::vector<Vec2> shortSide;
    std::vector<Vec2> outline;
    std::vector<int> sides;
};

Frame frameFor(const ShortSide& drawn, const Placement& place, Maker maker)
{
    Frame f;
    if (maker == Maker::Coons) {
        Vec3 low = Vec3::Constant(std::numeric_limits<double>::infinity()), high = -low;
        for (const Vec2& p : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1)}) {
            low = low.cwiseMin(place.world(p));
            high = high.cwiseMax(place.world(p));
        }
        f.tol = 1e-6 * (high - low).norm() / place.scale;
    }
    f.shortSide = shortSidePoints(drawn, f.tol);
    f.outline = {Vec2(0, 0), Vec2(1, 0)};
    f.outline.insert(f.outline.end(), f.shortSide.begin() + 1, f.shortSide.end());
    f.outline.push_back(Vec2(0, 1));
    f.sides = {tolvane::test_support::placedLine(place, Vec2(0, 0), Vec2(1, 0)), placedRun(place, f.shortSide),
               tolvane::test_support::placedLine(place, f.shortSide.back(), Vec2(0, 1)),
               tolvane::test_support::placedLine(place, Vec2(0, 1), Vec2(0, 0))};
    return f;
}

int plateFor(const Frame& f, const Placement& place, Maker maker)
{
    return maker == Maker::Coons ? create_g0_coons_patch(f.sides[0], f.sides[1], f.sides[2], f.sides[3])
                                 : tolvane::test_support::plateOf(f.sides, f.tol * place.scale, 0, maker == Maker::Faired);
}

// The farthest a point of the outline (401 a segment) lies from the surface's edges, read by brute
// force over 1601 points each: where the nearest-point measure may stall at a corner whose
// derivatives line up, the edges themselves show whether the surface holds its sides.
double outlineOffTheEdges(const orn::geometry::Surface& surface, const Placement& place, const std::vector<Vec2>& outline)
{
    const auto d = surface.getParameterDomain();
    std::vector<Vec2> edges;
    for (int k = 0; k <= 1600; ++k) {
        const double t = k / 1600.0;
        for (const auto& [u, v] : {std::pair{d.uMin + t * d.uLength(), d.vMin}, std::pair{d.uMin + t * d.uLength(), d.vMax},
                                   std::pair{d.uMin, d.vMin + t * d.vLength()}, std::pair{d.uMax, d.vMin + t * d.vLength()}})
            edges.push_back(place.local(surface.evaluate(u, v).asVector()));
    }
    double far = 0.0;
    for (std::size_t i = 0; i < outline.size(); ++i)
        for (int k = 0; k <= 400; ++k) {
            const Vec2 p = outline[i] + (outline[(i + 1) % outline.size()] - outline[i]) * (k / 400.0);
            double nearest = std::numeric_limits<double>::infinity();
            for (const Vec2& q : edges)
                nearest = std::min(nearest, (q - p).norm());
            far = std::max(far, nearest);
        }
    return far;
}

class FillHunt41Sides : public tolvane_test::RegistryTest {};

class FillHunt41ShortSides : public tolvane_test::RegistryTest, public testing::WithParamInterface<ShortSide> {};

TEST_P(FillHunt41ShortSides, ShortSideAtItsCornerIsMadeOrRefusedAsTrue)
{
    const ShortSide& drawn = GetParam();
    std::uint64_t seed = 41000;
    for (const PlacedScene& scene : kFarFirstScenes)
        for (const Maker maker : {Maker::Plain, Maker::Faired, Maker::Coons}) {
            SCOPED_TRACE(std::string(scene.name) + " " + nameOf(maker));
            const Placement place = tolvane::test_support::scenePlacement(scene, ++seed, Vec3(0.6, -0.7, 0.4));
            const Frame frame = frameFor(drawn, place, maker);
            const double tol = frame.tol;
            const std::vector<Vec2>& shortSide = frame.shortSide;
            const std::vector<Vec2>& outline = frame.outline;
            const std::vector<int>& sides = frame.sides;
            const double standsOff = farthestFromTheBottom(shortSide);
            // The drawing is what the case says of it.
            if (drawn.owed == Owed::Made) {
                ASSERT_GT(standsOff, 1.001 * tol) << "drawn within the tolerance of the bottom";
            }
            if (drawn.owed == Owed::RunsAlong) {
                ASSERT_LT(standsOff, 0.1 * tol) << "drawn clear of the bottom";
            }
            const int plate = plateFor(frame, place, maker);
            if (plate <= 0) {
                const std::string why = tolvane::test_support::plateError();
                EXPECT_NE(drawn.owed, Owed::Made)
                    << "refused, though the short side stands " << standsOff / tol << " tolerances clear: " << why;
                EXPECT_NE(why.find("run along one another"), std::string::npos) << why;
                continue;
            }
            EXPECT_NE(drawn.owed, Owed::RunsAlong) << "made over a side folded back along its neighbour";
            const auto m = tolvane::test_support::measureFill(place, tolvane::test_support::outsideOf(outline), {plate}, 60);
            tolvane::test_support::expectFlatRegionFilledOnce(m, tolvane::test_support::shoelace(outline), place);
            const auto* surface = orn_internal::getSurfaceAs<orn::geometry::Surface>(plate);
            ASSERT_NE(surface, nullptr);
            EXPECT_LE(tolvane::test_support::farthestOffTheSides(*surface, sides), tol * place.scale)
                << "the surface leaves its sides";
            EXPECT_LE(outlineOffTheEdges(*surface, place, outline), 2e-3)
                << "the surface's edges leave the outline";
        }
}

std::string shortSideName(const testing::TestParamInfo<ShortSide>& drawn) { return drawn.param.name; }

// Sides that part at their corner's angle, inside the ball a square corner owns or a wider one.
INSTANTIATE_TEST_SUITE_P(
    PartingAtTheirAngle, FillHunt41ShortSides,
    testing::Values(ShortSide{"at_50_degrees_1_9_tolerances", 50, 1.9, 0, Owed::Made},
                    ShortSide{"at_60_degrees_1_5_tolerances", 60, 1.5, 0, Owed::Made},
                    ShortSide{"at_90_degrees_1_002_tolerances", 90, 1.002, 0, Owed::Made},
                    ShortSide{"at_90_degrees_1_9_tolerances", 90, 1.9, 0, Owed::Made},
                    ShortSide{"at_120_degrees_1_5_tolerances", 120, 1.5, 0, Owed::Made},
                    ShortSide{"at_175_degrees_1_5_tolerances", 175, 1.5, 0, Owed::Made},
                    ShortSide{"at_150_degrees_5_tolerances", 150, 5, 0, Owed::Made}),
    shortSideName);

// Not yet held: sides longer than a square corner's ball (2 tolerances) at a sharp corner, parting
// at its angle and standing clear of the bottom at their far end, are refused as running along it
// by every maker at every scene, though the region is sound (as it is made at 50 to 175 degrees):
// at 15 degrees 5 tolerances long (1.29 tolerances clear at its end) "sides 3 and 0 run along one
// another over [0, 0.766] of side 3", at 30 degrees 2.5 long (1.25 clear) over [0, 0.797]. Only a
// side no longer than 2 tolerances is owned by its corner; a longer one in a wider ball is not.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_PartingAtASharpAngle, FillHunt41ShortSides,
    testing::Values(ShortSide{"at_15_degrees_5_tolerances", 15, 5, 0, Owed::Made},
                    ShortSide{"at_30_degrees_2_5_tolerances", 30, 2.5, 0, Owed::Made}),
    shortSideName);

// Sides within the tolerance of the bottom: folded back along it, at a sharp angle all along, just
// past the tolerance square to it (within the thousandth left for rounding), or creeping along it.
INSTANTIATE_TEST_SUITE_P(
    AlongTheirNeighbour, FillHunt41ShortSides,
    testing::Values(ShortSide{"spike_folded_back_1_5_tolerances", 0, 1.5, 0, Owed::RunsAlong},
                    ShortSide{"spike_at_1_degree_1_5_tolerances", 1, 1.5, 0, Owed::RunsAlong},
                    ShortSide{"at_5_degrees_5_tolerances", 5, 5, 0, Owed::Either},
                    ShortSide{"at_90_degrees_1_001_tolerances", 90, 1.001, 0, Owed::Either},
                    ShortSide{"creeping_2_tolerances_then_up_2", 0, 2, 2, Owed::Either}),
    shortSideName);

// Not yet held: the refusal names the sides in the order the plate arranges them, not the
// caller's: the spike the caller gives as side 1 folded back along side 0 is refused as "sides 3
// and 0 run along one another over [0, 1] of side 3" (the caller's side 3 runs from (0, 1) to
// (0, 0), a whole unit clear of most of side 0), by the plain and faired plates and the Coons patch.
TEST_F(FillHunt41Sides, DISABLED_RefusalNamesTheCallersSides)
{
    const ShortSide spike{"spike_folded_back_1_5_tolerances", 0, 1.5, 0, Owed::RunsAlong};
    const Placement place = tolvane::test_support::scenePlacement(tolvane::test_support::kUnitScene, 41400, Vec3(0.6, -0.7, 0.4));
    for (const Maker maker : {Maker::Plain, Maker::Faired, Maker::Coons}) {
        SCOPED_TRACE(nameOf(maker));
        ASSERT_LE(plateFor(frameFor(spike, place, maker), place, maker), 0);
        const std::string why = tolvane::test_support::plateError();
        EXPECT_TRUE(why.find("sides 1 and 0 run along") != std::string::npos ||
                    why.find("sides 0 and 1 run along") != std::string::npos)
            << why;
    }
}

// ---------------------------------------------------------------------------------------------
// Fans seen nearly edge-on, and long stretches straight at the centre.

const PlacedScene kFanScenes[] = {{"unit", 1.0, 0.0}, {"1e5 out", 1.0, 1e5}, {"1e7 out", 1.0, 1e7}};
constexpr std::size_t kFanSceneCount = std::size(kFanScenes);

// What the fans owe a scene's loop: made, refused as seen edge-on, refused as turning back, or
// either (within rounding: refused naming either figure, or made covering the hole).
enum class Seen { Tiles, EdgeOn, TurnsBack, WithinRounding };

struct FanLoop {
    std::vector<std::vector<Vec2>> sides;
    Vec2 centre;
    int side = 0;     // the side the case is about
    double back = 0;  // how far it truly turns back, as the height off the ray
    bool straightAtCentre = false;  // it runs on a ray from the centre over a stretch
};

struct FanCase {
    const char* name;
    FanLoop (*draw)(double r);
    std::array<Seen, kFanSceneCount> owed;
};

void PrintTo(const FanCase& drawn, std::ostream* out) { *out << drawn.name; }

// The width of a side's fan over its reach: the farthest point's distance from the centre, and the
// farthest any point stands off the line through the centre and it.
struct Fan {
    double reach = 0;
    double width = 0;
};

Fan fanOf(const std::vector<Vec2>& side, const Vec2& c)
{
    Vec2 far = side.front();
    for (const Vec2& p : side)
        if ((p - c).norm() > (far - c).norm())
            far = p;
    Fan fan{(far - c).norm(), 0.0};
    for (const Vec2& p : side)
        fan.width = std::max(fan.width, std::abs(cross2(far - c, p - c)) / fan.reach);
    return fan;
}

// The figure after `label` in a refusal's words.
double figureAfter(const std::string& words, const std::string& label)
{
    const auto at = words.find(label);
    return at == std::string::npos ? std::nan("") : std::strtod(words.c_str() + at + label.size(), nullptr);
}

class FillHunt41Fans : public tolvane_test::RegistryTest, public testing::WithParamInterface<FanCase> {};

TEST_P(FillHunt41Fans, EdgeOnAndRadialSidesAreTiledOrRefusedAsTrue)
{
    const FanCase& drawn = GetParam();
    std::uint64_t seed = 41500;
    for (std::size_t s = 0; s < kFanSceneCount; ++s) {
        SCOPED_TRACE(kFanScenes[s].name);
        const Placement place = tolvane::test_support::scenePlacement(kFanScenes[s], ++seed, Vec3(0.7, -0.6, 0.5));
        const double r = tolvane::test_support::farRounding(place);
        const FanLoop loop = drawn.draw(r);
        std::vector<int> curves;
        std::vector<Vec2> outline;
        for (const auto& side : loop.sides) {
            curves.push_back(placedRun(place, side));
            outline.insert(outline.end(), side.begin(), side.end() - 1);
        }
        const Fan fan = fanOf(loop.sides[static_cast<std::size_t>(loop.side)], loop.centre);
        // The drawing is what the case owes at this scene, by its own figures.
        const Seen owed = drawn.owed[s];
        const Seen truth = loop.back > 10 * r                                      ? Seen::TurnsBack
                           : fan.width < std::max(1e-12 * fan.reach, 10 * r)       ? (fan.width > 10 * r ? Seen::EdgeOn
                                                                                                        : Seen::WithinRounding)
                           : loop.straightAtCentre || fan.width < 100 * r          ? Seen::WithinRounding
                                                                                   : Seen::Tiles;
        ASSERT_EQ(truth, owed) << "drawn otherwise than meant: width " << fan.width << " over " << fan.reach
                               << ", back " << loop.back << ", rounding " << r;
        const auto fans = tolvane::test_support::fillPatchesAbout(curves, place.world(loop.centre), false);
        if (fans.code != 0) {
            EXPECT_NE(owed, Seen::Tiles) << "refused, though its fan stands " << fan.width << " wide over "
                                         << fan.reach << ": " << fans.reason;
            const bool turnsBack = fans.reason.find("seen from the centre the loop turns back") != std::string::npos;
            const bool edgeOn = fans.reason.find("is seen edge-on from the centre") != std::string::npos;
            if (owed == Seen::TurnsBack)
                EXPECT_TRUE(turnsBack) << fans.reason;
            else if (owed == Seen::EdgeOn)
                EXPECT_TRUE(edgeOn) << fans.reason;
            else
                // Within rounding the centre may also be read as off the hole, or the fan's patch as
                // spanning no area.
                EXPECT_TRUE(turnsBack || edgeOn || fans.reason.find("the centre lies outside the hole") != std::string::npos ||
                            fans.reason.find("A patch could not be stored") != std::string::npos)
                    << fans.reason;
            if (edgeOn && fans.reason.find("curve " + std::to_string(loop.side)) != std::string::npos) {
                // The figures it names are the side's own, to the scene's rounding.
                EXPECT_NEAR(figureAfter(fans.reason, "it stands "), fan.width, 10 * r + 1e-3 * fan.width) << fans.reason;
                EXPECT_NEAR(figureAfter(fans.reason, "over its reach of "), fan.reach, 1e-4 * fan.reach) << fans.reason;
            }
            continue;
        }
        EXPECT_NE(owed, Seen::TurnsBack) << "fans made over a side turning back by " << loop.back;
        EXPECT_NE(owed, Seen::EdgeOn) << "fans made over a side " << fan.width << " wide over " << fan.reach;
        const auto m = tolvane::test_support::measureNodes(place, tolvane::test_support::outsideOf(outline), fans.patches);
        const double area = tolvane::test_support::shoelace(outline);
        EXPECT_NEAR(m.area, area, 1e-4 * area + 10 * r) << "the fans overlap or leave gaps";
        EXPECT_LE(m.off, 1e-6 + r) << "the fans leave the loop's plane";
        EXPECT_LE(m.outside, 1e-5 + r) << "the fans leave the hole";
        if (owed == Seen::Tiles) {
            EXPECT_GT(m.least_facing, 0.0) << "a cell turns over";
        }
    }
}

std::string fanName(const testing::TestParamInfo<FanCase>& drawn) { return drawn.param.name; }

// The unit square seen from (0.5, height): the bottom's fan stands twice the height wide over its
// reach of 0.5.
FanLoop squareSeenFromAbove(double height)
{
    return {{{Vec2(0, 0), Vec2(1, 0)}, {Vec2(1, 0), Vec2(1, 1)}, {Vec2(1, 1), Vec2(0, 1)}, {Vec2(0, 1), Vec2(0, 0)}},
            Vec2(0.5, height)};
}

constexpr std::array<Seen, kFanSceneCount> kAll(Seen s) { return {s, s, s}; }

INSTANTIATE_TEST_SUITE_P(
    SidesSeenNearlyEdgeOn, FillHunt41Fans,
    testing::Values(FanCase{"bottom_1e_13_of_its_reach_wide", [](double) { return squareSeenFromAbove(2.5e-14); },
                            kAll(Seen::WithinRounding)},
                    FanCase{"bottom_8e_13_of_its_reach_wide", [](double) { return squareSeenFromAbove(2e-13); },
                            {Seen::EdgeOn, Seen::WithinRounding, Seen::WithinRounding}},
                    FanCase{"bottom_1e_11_of_its_reach_wide", [](double) { return squareSeenFromAbove(2.5e-12); },
                            {Seen::Tiles, Seen::WithinRounding, Seen::WithinRounding}},
                    FanCase{"bottom_1e_9_of_its_reach_wide", [](double) { return squareSeenFromAbove(2.5e-10); },
                            {Seen::Tiles, Seen::WithinRounding, Seen::WithinRounding}},
                    FanCase{"bottom_4e_6_of_its_reach_wide", [](double) { return squareSeenFromAbove(1e-6); },
                            {Seen::Tiles, Seen::Tiles, Seen::WithinRounding}}),
    fanName);

// The unit square seen from its middle, its bottom running in to (0.5, 0) and then straight up at
// the centre over `stretch` steps of 0.05, the last `creeping` of them each `back` to the left
// (back about the centre), then down to (0.7, 0) and on: the turn back summed is its height.
FanLoop radialSpike(int stretch, int creeping, double back)
{
    std::vector<Vec2> bottom{Vec2(0, 0), Vec2(0.5, 0)};
    for (int k = 1; k <= stretch; ++k) {
        const int crept = std::max(0, k - (stretch - creeping));
        bottom.push_back(Vec2(0.5 - crept * back, 0.3 * k / stretch));
    }
    bottom.insert(bottom.end(), {Vec2(0.7, 0), Vec2(1, 0)});
    FanLoop loop = squareSeenFromAbove(0.5);
    loop.sides[0] = bottom;
    // Seen from (0.5, 0.5) every point of the stretch lies on the ray through (0.5, 0) but for
    // its creep to the left, which is how far it stands off that ray.
    loop.back = creeping * back;
    loop.straightAtCentre = true;
    return loop;
}

INSTANTIATE_TEST_SUITE_P(
    LongStretchesAtTheCentre, FillHunt41Fans,
    testing::Values(FanCase{"straight_at_the_centre_then_back_200_roundings",
                            [](double r) { return radialSpike(6, 1, 200 * r); }, kAll(Seen::TurnsBack)},
                    FanCase{"straight_at_the_centre_creeping_back_3_roundings_40_times",
                            [](double r) { return radialSpike(60, 40, 3 * r); }, kAll(Seen::TurnsBack)},
                    FanCase{"straight_at_the_centre_over_60_steps", [](double) { return radialSpike(60, 0, 0); },
                            kAll(Seen::WithinRounding)}),
    fanName);

} // namespace
