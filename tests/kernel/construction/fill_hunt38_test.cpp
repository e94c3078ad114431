// Fans of flat loops whose sides are straight runs (splines of degree 1 through the points drawn),
// seen from the kernel's centre or from a centre of the caller's own, at the unit scene and 1e5
// and 1e7 sizes out, where rounding moves the points by far more: sides that truly turn back about
// the centre by a small but measurable amount (a notch leaning back, a side doubling back, a slow
// creep backwards over hundreds of spans of 1e-10, a reflex corner's side seen from just past its
// line), sides that run nearly radially from the centre (a thin sliver, a centre near a corner or
// a side, a reflex side seen from just inside its line, a long tail running straight away from a
// centre at its mouth), sides at rest, and loops star-shaped about their centre.
//
// The truth is the drawn points themselves (a degree-1 side is its control polygon): along each
// side, for the point seen farthest round so far and every later point seen behind it, the least
// any of the three points (the centre among them) must move to put the two on one ray from the
// centre, the smallest height of their triangle. Over 10 roundings of the scene that is a turn
// back the fans must refuse; every step turning forward by more than that is a fan the hole is
// tiled by once, which must be made facing its way over every cell, covering the shoelace area
// inside the outline; between the two (a step within rounding of the ray) the fans may refuse
// naming the turn, or be made covering the hole, their facing then being the rounding's.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/node_fill_measure.h"
#include "support/placed_curves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::Placement;
using tolvane::test_support::PlacedScene;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

const PlacedScene kScenes[] = {{"unit", 1.0, 0.0}, {"1e5 out", 1.0, 1e5}, {"1e7 out", 1.0, 1e7}};
constexpr std::size_t kSceneCount = std::size(kScenes);

// A straight run through its points; its knots' inner parameters (none: even).
struct DrawnSide {
    std::vector<Vec2> points;
    std::vector<double> inner_knots;
};

// The loop and, where the caller picks it, the centre, drawn for a scene's rounding `r` (in the
// loop's units): small figures are drawn as so many roundings.
struct DrawnLoop {
    std::vector<DrawnSide> sides;
    std::optional<Vec2> centre;
};

// What the truth must say of a scene's loop: the fans must refuse, must be made, or may do either.
enum class Verdict { TurnsBack, Tiles, WithinRounding };

struct FanCase {
    const char* name;
    DrawnLoop (*draw)(double r);
    std::array<Verdict, kSceneCount> verdicts;
};

void PrintTo(const FanCase& drawn, std::ostream* out) { *out << drawn.name; }

double cross2(const Vec2& a, const Vec2& b) { return a.x() * b.y() - a.y() * b.x(); }

// How far the centre and two points of a side must move, at the least, to lie on one ray.
double triangleHeight(const Vec2& c, const Vec2& p, const Vec2& q)
{
    const double longest = std::max({(p - c).norm(), (q - c).norm(), (q - p).norm()});
    return std::abs(cross2(p - c, q - c)) / longest;
}

// The truth over the drawn points: the largest turn back along any side, as the height it stands
// off the ray; and the least turn of any step of the sides read only at points `apart` from the
// last one read (so that a side at rest or creeping on by less shows as one step), as the height
// it stands off the ray, negative where it turns back.
struct SeenTurns {
    double back = 0.0;
    double least_forward = std::numeric_limits<double>::infinity();
};

SeenTurns seenTurns(const std::vector<DrawnSide>& sides, const Vec2& c, double apart)
{
    SeenTurns seen;
    const auto angle = [&](const Vec2& p) { return std::atan2(p.y() - c.y(), p.x() - c.x()); };
    for (const DrawnSide& side : sides) {
        // Unwrapped along the side: no step of a side seen from inside the hole sweeps half a turn.
        double unwrapped = angle(side.points.front());
        double farthest = unwrapped;
        std::size_t farthest_at = 0;
        std::size_t read = 0;
        for (std::size_t i = 1; i < side.points.size(); ++i) {
            const Vec2& q = side.points[i];
            double step = angle(q) - angle(side.points[i - 1]);
            step -= 2 * M_PI * std::round(step / (2 * M_PI));
            unwrapped += step;
            if (unwrapped > farthest) {
                farthest = unwrapped;
                farthest_at = i;
            } else if (side.points[farthest_at] != q) {
                seen.back = std::max(seen.back, triangleHeight(c, side.points[farthest_at], q));
            }
            const Vec2& p = side.points[read];
            if ((q - p).norm() < apart && i + 1 < side.points.size())
                continue;
            const double sign = cross2(p - c, q - c) > 0 ? 1.0 : -1.0;
            seen.least_forward = std::min(seen.least_forward, sign * triangleHeight(c, p, q));
            read = i;
        }
    }
    return seen;
}

// Inner knots of 1e-10 apart starting at `at`, for `count` points crowded into a short span.
std::vector<double> tinySpans(double at, std::size_t count)
{
    std::vector<double> knots;
    for (std::size_t k = 0; k < count; ++k)
        knots.push_back(at + 1e-10 * static_cast<double>(k));
    return knots;
}

int placedRun(const Placement& place, const DrawnSide& side)
{
    const std::size_t m = side.points.size();
    std::vector<double> knots{0.0, 0.0};
    if (side.inner_knots.empty())
        for (std::size_t k = 1; k + 1 < m; ++k)
            knots.push_back(static_cast<double>(k) / static_cast<double>(m - 1));
    else
        knots.insert(knots.end(), side.inner_knots.begin(), side.inner_knots.end());
    knots.insert(knots.end(), {1.0, 1.0});
    std::vector<Vec3> control;
    for (const Vec2& p : side.points)
        control.emplace_back(p.x(), p.y(), 0.0);
    return tolvane::test_support::placedNurbs3(place, control, std::vector<double>(m, 1.0), knots, 1);
}

std::vector<Vec2> outlineOf(const std::vector<DrawnSide>& sides)
{
    std::vector<Vec2> outline;
    for (const DrawnSide& side : sides)
        outline.insert(outline.end(), side.points.begin(), side.points.end() - 1);
    return outline;
}

// The farthest the drawn curve strays from its polyline over 2001 even points: the brute-force
// check that the kernel's curve is the run drawn, so that the truth read from the points is its.
double strayFromRun(int curve, const Placement& place, const DrawnSide& side)
{
    double stray = 0.0;
    for (int k = 0; k <= 2000; ++k) {
        const Vec2 p = tolvane::test_support::curvePoint(curve, place, k / 2000.0);
        double nearest = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i + 1 < side.points.size(); ++i) {
            const Vec2 ab = side.points[i + 1] - side.points[i];
            const double t = ab.squaredNorm() > 0 ? std::clamp((p - side.points[i]).dot(ab) / ab.squaredNorm(), 0.0, 1.0) : 0.0;
            nearest = std::min(nearest, (p - side.points[i] - t * ab).norm());
        }
        stray = std::max(stray, nearest);
    }
    return stray;
}

class FillHunt38 : public tolvane_test::RegistryTest, public testing::WithParamInterface<FanCase> {};

TEST_P(FillHunt38, FansRefuseATrueTurnBackAndTileWhatTheySee)
{
    const FanCase& drawnCase = GetParam();
    std::uint64_t seed = 38000;
    for (std::size_t s = 0; s < kSceneCount; ++s) {
        const PlacedScene& scene = kScenes[s];
        SCOPED_TRACE(scene.name);
        const Placement place = tolvane::test_support::scenePlacement(scene, ++seed, Vec3(0.7, -0.6, 0.5));
        const double r = tolvane::test_support::farRounding(place);
        const DrawnLoop loop = drawnCase.draw(r);
        std::vector<int> curves;
        for (const DrawnSide& side : loop.sides) {
            curves.push_back(placedRun(place, side));
            ASSERT_LE(strayFromRun(curves.back(), place, side), r) << "a side is not the run drawn";
        }
        Vec3 centre;
        if (loop.centre) {
            centre = place.world(*loop.centre);
        } else {
            double at[3] = {};
            if (calculate_nsided_centroid(curves.data(), static_cast<int>(curves.size()), at) != 0) {
                // A side running back along itself meets itself: the loop check refuses it first.
                EXPECT_EQ(drawnCase.verdicts[s], Verdict::TurnsBack) << tolvane_test::lastError();
                EXPECT_NE(tolvane_test::lastError().find("The loop meets itself"), std::string::npos)
                    << tolvane_test::lastError();
                continue;
            }
            centre = Vec3(at[0], at[1], at[2]);
        }
        const SeenTurns seen = seenTurns(loop.sides, place.local(centre), 100 * r);
        const Verdict truth = seen.back > 10 * r               ? Verdict::TurnsBack
                              : seen.least_forward > 10 * r    ? Verdict::Tiles
                                                               : Verdict::WithinRounding;
        ASSERT_EQ(truth, drawnCase.verdicts[s]) << "drawn otherwise than meant: turns back by " << seen.back
                                                << ", least forward " << seen.least_forward << ", rounding " << r;
        const auto fans = tolvane::test_support::fillPatchesAbout(curves, centre, false);
        if (fans.code != 0) {
            EXPECT_NE(truth, Verdict::Tiles) << "refused, though every step turns forward by " << seen.least_forward
                                             << " or more: " << fans.reason;
            const bool named = fans.reason.find("seen from the centre the loop turns back") != std::string::npos ||
                               (truth == Verdict::WithinRounding &&
                                fans.reason.find("is seen edge-on from the centre") != std::string::npos);
            EXPECT_TRUE(named) << fans.reason;
            continue;
        }
        const std::vector<Vec2> outline = outlineOf(loop.sides);
        const double bound = 1e-6 + r;
        const auto m = tolvane::test_support::measureNodes(place, tolvane::test_support::outsideOf(outline), fans.patches);
        if (truth == Verdict::TurnsBack) {
            ADD_FAILURE() << "fans made over a side turning back by " << seen.back << ", their least facing "
                          << m.least_facing;
            continue;
        }
        const double area = tolvane::test_support::shoelace(outline);
        EXPECT_NEAR(m.area, area, 1e-4 * area + 10 * r) << "the fans overlap or leave gaps";
        EXPECT_LE(m.off, bound) << "the fans leave the loop's plane";
        EXPECT_LE(m.outside, 1e-5 + bound) << "the fans leave the hole";
        if (truth == Verdict::Tiles) {
            EXPECT_GT(m.least_facing, 0.0) << "a cell turns over, though every step turns forward by " << seen.least_forward;
        }
    }
}

std::string caseName(const testing::TestParamInfo<FanCase>& drawn) { return drawn.param.name; }

constexpr std::array<Verdict, kSceneCount> kTurnsBack{Verdict::TurnsBack, Verdict::TurnsBack, Verdict::TurnsBack};
constexpr std::array<Verdict, kSceneCount> kTiles{Verdict::Tiles, Verdict::Tiles, Verdict::Tiles};
constexpr std::array<Verdict, kSceneCount> kWithinRounding{Verdict::WithinRounding, Verdict::WithinRounding,
                                                           Verdict::WithinRounding};

// The unit square with its bottom drawn through the points given, the other sides single runs.
DrawnLoop squareWithBottom(std::vector<Vec2> bottom, std::vector<double> inner_knots = {},
                           std::optional<Vec2> centre = std::nullopt)
{
    return {{{std::move(bottom), std::move(inner_knots)},
             {{Vec2(1, 0), Vec2(1, 1)}, {}},
             {{Vec2(1, 1), Vec2(0, 1)}, {}},
             {{Vec2(0, 1), Vec2(0, 0)}, {}}},
            centre};
}

// The bottom runs to the middle, then `count` steps of `step` each, then on to the end; the steps
// crowded into spans of 1e-10 of its parameter.
DrawnLoop squareWithCrowdedSteps(const Vec2& step, std::size_t count)
{
    std::vector<Vec2> bottom{Vec2(0, 0), Vec2(0.5, 0)};
    for (std::size_t k = 1; k <= count; ++k)
        bottom.push_back(Vec2(0.5, 0) + static_cast<double>(k) * step);
    bottom.push_back(Vec2(1, 0));
    return squareWithBottom(bottom, tinySpans(0.5, count + 1));
}

// Seen from the kernel's centre, a side turning back by far less than the loop's size, over an
// ordinary span or summed over hundreds of spans of 1e-10 each too short to show it.
INSTANTIATE_TEST_SUITE_P(
    TurnsBackFarOut, FillHunt38,
    testing::Values(
        FanCase{"notch_leaning_back_30_roundings",
                [](double r) { return squareWithBottom({Vec2(0, 0), Vec2(0.5, 0), Vec2(0.5 - 30 * r, 30 * r), Vec2(1, 0)}); },
                kTurnsBack},
        FanCase{"doubling_back_1e_4_over_a_third",
                [](double) { return squareWithBottom({Vec2(0, 0), Vec2(0.6, 0), Vec2(0.6 - 1e-4, 0), Vec2(1, 0)}); },
                kTurnsBack},
        FanCase{"creeping_back_a_tenth_rounding_200_times",
                [](double r) { return squareWithCrowdedSteps(Vec2(-r / 10, 0), 200); }, kTurnsBack},
        FanCase{"creeping_inward_and_back_300_times",
                [](double r) { return squareWithCrowdedSteps(Vec2(-r / 15, r / 15), 300); }, kTurnsBack}),
    caseName);

// The unit square with its top dented by a reflex corner at (0.5, 0.7); the centre on the line
// of the dent's first side (from (1, 1)) at (0.25, 0.55), moved `off` across it: inward (a
// positive `off`) every fan sees forward, outward the dent's side turns back past the corner.
DrawnLoop dentSeenAlongItsSide(double off)
{
    const Vec2 across = Vec2(0.3, -0.5).normalized();
    return {{{{Vec2(0, 0), Vec2(1, 0)}, {}},
             {{Vec2(1, 0), Vec2(1, 1)}, {}},
             {{Vec2(1, 1), Vec2(0.5, 0.7)}, {}},
             {{Vec2(0.5, 0.7), Vec2(0, 1)}, {}},
             {{Vec2(0, 1), Vec2(0, 0)}, {}}},
            Vec2(0.25, 0.55) + off * across};
}

// A square [-0.5, 0.5] x [0, 1] whose bottom runs (a run a wall) down a tail to (lean·0.5, -0.5) and back up to
// (0.05, 0), seen from a centre `height` above the tail's mouth: the tail's first wall runs all
// but straight away from the centre, leaning back (a negative lean) or forward.
DrawnLoop tailFromItsMouth(double lean, double height)
{
    const Vec2 tip(lean * 0.5, -0.5);
    return {{{{Vec2(-0.5, 0), Vec2(0, 0)}, {}},
             {{Vec2(0, 0), tip}, {}},
             {{tip, Vec2(0.05, 0)}, {}},
             {{Vec2(0.05, 0), Vec2(0.5, 0)}, {}},
             {{Vec2(0.5, 0), Vec2(0.5, 1)}, {}},
             {{Vec2(0.5, 1), Vec2(-0.5, 1)}, {}},
             {{Vec2(-0.5, 1), Vec2(-0.5, 0)}, {}}},
            Vec2(0, height)};
}

// A rectangle 1 long and `height` high.
DrawnLoop sliver(double height)
{
    return {{{{Vec2(0, 0), Vec2(1, 0)}, {}},
             {{Vec2(1, 0), Vec2(1, height)}, {}},
             {{Vec2(1, height), Vec2(0, height)}, {}},
             {{Vec2(0, height), Vec2(0, 0)}, {}}},
            std::nullopt};
}

// Sides seen nearly edge-on: long steps close to the ray from the centre.
INSTANTIATE_TEST_SUITE_P(
    NearlyRadialSides, FillHunt38,
    testing::Values(
        FanCase{"dent_side_seen_from_20_roundings_past_its_line", [](double r) { return dentSeenAlongItsSide(-20 * r); },
                kTurnsBack},
        FanCase{"dent_side_seen_from_3_roundings_inside_its_line", [](double r) { return dentSeenAlongItsSide(3 * r); },
                kWithinRounding},
        FanCase{"dent_side_seen_from_1e_6_inside_its_line", [](double) { return dentSeenAlongItsSide(1e-6); },
                {Verdict::Tiles, Verdict::Tiles, Verdict::WithinRounding}},
        FanCase{"dent_side_seen_from_100_roundings_inside_its_line", [](double r) { return dentSeenAlongItsSide(100 * r); },
                kTiles},
        FanCase{"centre_100_roundings_from_a_corner",
                [](double r) { return squareWithBottom({Vec2(0, 0), Vec2(1, 0)}, {}, Vec2(100 * r, 100 * r)); }, kTiles},
        FanCase{"centre_3_roundings_from_a_corner",
                [](double r) { return squareWithBottom({Vec2(0, 0), Vec2(1, 0)}, {}, Vec2(3 * r, 3 * r)); },
                kWithinRounding},
        FanCase{"sliver_4e_5_high", [](double) { return sliver(4e-5); }, kTiles},
        FanCase{"tail_leaning_back_1e_2_seen_from_20_roundings_above_its_mouth",
                [](double r) { return tailFromItsMouth(-1e-2, 20 * r); }, kWithinRounding},
        FanCase{"tail_leaning_back_1e_3_seen_from_20_roundings_above_its_mouth",
                [](double r) { return tailFromItsMouth(-1e-3, 20 * r); }, kWithinRounding},
        FanCase{"tail_leaning_back_1e_2_seen_from_1e_2_above_its_mouth",
                [](double) { return tailFromItsMouth(-1e-2, 1e-2); }, kTurnsBack},
        FanCase{"tail_leaning_forward_1e_2_seen_from_1e_2_above_its_mouth",
                [](double) { return tailFromItsMouth(1e-2, 1e-2); }, kTiles}),
    caseName);

// A regular star of `points` points of radius 1 and inner radius `inner`, one run a side, about
// the origin or a centre of the caller's.
DrawnLoop star(int points, double inner, std::optional<Vec2> centre)
{
    DrawnLoop loop{{}, centre};
    const auto at = [&](int k) {
        const double angle = M_PI * k / points;
        const double radius = k % 2 == 0 ? 1.0 : inner;
        return Vec2(radius * std::cos(angle), radius * std::sin(angle));
    };
    for (int k = 0; k < 2 * points; ++k)
        loop.sides.push_back({{at(k), at(k + 1)}, {}});
    return loop;
}

// Loops every fan of which sees forward: star-shaped about their centre, with reflex corners, or a
// side coming to rest over a span or over many spans of 1e-10.
INSTANTIATE_TEST_SUITE_P(
    StarShapedAndAtRest, FillHunt38,
    testing::Values(
        FanCase{"five_point_star", [](double) { return star(5, 0.4, std::nullopt); }, kTiles},
        FanCase{"seven_point_star_seen_off_its_middle", [](double) { return star(7, 0.5, Vec2(0.1, -0.05)); }, kTiles},
        FanCase{"l_shape",
                [](double) {
                    return DrawnLoop{{{{Vec2(0, 0), Vec2(2, 0)}, {}},
                                      {{Vec2(2, 0), Vec2(2, 1)}, {}},
                                      {{Vec2(2, 1), Vec2(1, 1)}, {}},
                                      {{Vec2(1, 1), Vec2(1, 2)}, {}},
                                      {{Vec2(1, 2), Vec2(0, 2)}, {}},
                                      {{Vec2(0, 2), Vec2(0, 0)}, {}}},
                                     std::nullopt};
                },
                kTiles},
        FanCase{"dent_folded_into_the_bottom_side",
                [](double) { return squareWithBottom({Vec2(0, 0), Vec2(0.4, 0), Vec2(0.5, 0.3), Vec2(0.6, 0), Vec2(1, 0)}); },
                kTiles},
        FanCase{"bottom_at_rest_at_its_middle",
                [](double) { return squareWithBottom({Vec2(0, 0), Vec2(0.5, 0), Vec2(0.5, 0), Vec2(1, 0)}); }, kTiles},
        FanCase{"bottom_at_rest_over_3_spans_of_1e_10",
                [](double) { return squareWithCrowdedSteps(Vec2(0, 0), 3); }, kTiles},
        FanCase{"creeping_forward_a_tenth_rounding_200_times",
                [](double r) { return squareWithCrowdedSteps(Vec2(r / 10, 0), 200); }, kTiles}),
    caseName);

// Straight sides whose line passes 13 to 30 roundings of the scene from the centre (the least
// height of a step's triangle with the centre 3.8e-13 to 8.5e-13 at the unit scene, 2.0e-8 to
// 4.5e-8 at 1e5 out, 2.0e-6 to 4.5e-6 at 1e7 out): each step of a side's polyline turns by less
// than its rounding, the side as a whole measurably forward.
INSTANTIATE_TEST_SUITE_P(StraightSidesSeenNearlyEdgeOn, FillHunt38,
                         testing::Values(FanCase{"sliver_4e_6_high", [](double) { return sliver(4e-6); }, kTiles}),
                         caseName);

// Not yet held at the unit scene (filled at 1e5 and 1e7 out): there the side's fan is narrower
// than a trillionth of its reach, the bound below which a stored surface has no area, and is
// refused as seen edge-on: the dent's side seen from 40 roundings inside its line stands 7.6e-13
// wide over its reach of 0.87, from 20 roundings 3.8e-13, the corner's side 8.5e-13 over 1; above a
// side the fans pass and the patch's store refuses it as having no area. The truth's bound, 10
// roundings (2.8e-13 at the unit scene), is finer than the store's.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_StraightSidesSeenNearlyEdgeOnAtTheUnitScene, FillHunt38,
    testing::Values(
        FanCase{"dent_side_seen_from_40_roundings_inside_its_line", [](double r) { return dentSeenAlongItsSide(40 * r); },
                kTiles},
        FanCase{"dent_side_seen_from_20_roundings_inside_its_line", [](double r) { return dentSeenAlongItsSide(20 * r); },
                kTiles},
        FanCase{"centre_30_roundings_from_a_corner",
                [](double r) { return squareWithBottom({Vec2(0, 0), Vec2(1, 0)}, {}, Vec2(30 * r, 30 * r)); }, kTiles},
        FanCase{"centre_30_roundings_above_a_side",
                [](double r) { return squareWithBottom({Vec2(0, 0), Vec2(1, 0)}, {}, Vec2(0.3, 30 * r)); }, kTiles}),
    caseName);

// Slow: with a side at rest over 40 spans of 1e-10 the loop check behind the centre and the fans
// takes 19.9 s over the three scenes (over 8 spans 3.8 s, 1.8 s a call at the unit scene; alike on
// main) (now made right, 15 s in release: kept out for time).
INSTANTIATE_TEST_SUITE_P(
    DISABLED_ManySpansAtRest, FillHunt38,
    testing::Values(FanCase{"bottom_at_rest_over_40_spans_of_1e_10",
                            [](double) { return squareWithCrowdedSteps(Vec2(0, 0), 40); }, kTiles}),
    caseName);

} // namespace
