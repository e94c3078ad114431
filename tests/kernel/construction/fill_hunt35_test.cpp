// Fills of the unit square whose bottom (or bottom and top) is a straight side drawn so that
// running it by length meets its corner cases: an inner knot a hair (1e-12 to 1e-6) off the
// side's middle by length with its legs at speeds apart by 3; a side coming to rest a hair off its
// middle; several spans of 1e-10 to 1e-14 of the side beside ordinary ones; rational sides of
// weights 1e-3 to 1e3 at such knots; knots spanning 1e-9 about 1e4 or 1e-6 about 1e8 under legs of
// unequal speed. Each is placed at sizes 1e-4, 1 and 1e5, near and far out. The hole is convex and
// flat, so its own plane is a sound fill: the fans and the corner quads must each cover the square
// once (area by the shoelace), face its way over every cell, stay inside it and pass through every
// side (the nearest point of the patches to points along it), or refuse naming a true figure.
// A side that truly turns back over such a span, by far less than the square's size, is refused.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/node_fill_measure.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using tolvane::test_support::Placement;
using tolvane::test_support::PlacedScene;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

// A straight side drawn as a spline: its control points' shares of the way from its start to its
// end, their weights, its knots and degree.
struct SideRun {
    const char* name;
    std::vector<double> shares;
    std::vector<double> weights;
    std::vector<double> knots;
    int degree;
};

const PlacedScene kScenes[] = {
    {"unit", 1.0, 0.0}, {"1e-4 1e3 out", 1e-4, 1e3}, {"1e5", 1e5, 0.0}, {"unit 1e6 out", 1.0, 1e6}};

const Vec2 kCorners[] = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};

int drawnSide(const Placement& place, const SideRun& run, const Vec2& from, const Vec2& to)
{
    std::vector<Vec3> control;
    for (const double s : run.shares) {
        const Vec2 p = from + s * (to - from);
        control.emplace_back(p.x(), p.y(), 0.0);
    }
    return tolvane::test_support::placedNurbs3(place, control, run.weights, run.knots, run.degree);
}

// The patches' edges as polylines of 1000 segments each, in the square's own coordinates: every
// side is straight, so a chord along an edge lying on one lies on it too, however unevenly the
// edge runs.
std::vector<std::pair<Vec2, Vec2>> patchEdges(const Placement& place, const std::vector<int>& patches)
{
    constexpr int kSegments = 1000;
    std::vector<std::pair<Vec2, Vec2>> edges;
    for (const auto* s : tolvane::test_support::patchSurfaces(patches)) {
        const auto d = s->getParameterDomain();
        const auto at = [&](double u, double v) { return place.local(s->evaluate(u, v).asVector()); };
        for (int i = 0; i < kSegments; ++i) {
            const double a = static_cast<double>(i) / kSegments, b = static_cast<double>(i + 1) / kSegments;
            const double ua = d.uMin + a * d.uLength(), ub = d.uMin + b * d.uLength();
            const double va = d.vMin + a * d.vLength(), vb = d.vMin + b * d.vLength();
            edges.emplace_back(at(ua, d.vMin), at(ub, d.vMin));
            edges.emplace_back(at(ua, d.vMax), at(ub, d.vMax));
            edges.emplace_back(at(d.uMin, va), at(d.uMin, vb));
            edges.emplace_back(at(d.uMax, va), at(d.uMax, vb));
        }
    }
    return edges;
}

double distanceToSegment(const Vec2& p, const Vec2& a, const Vec2& b)
{
    const Vec2 ab = b - a;
    const double t = ab.squaredNorm() > 0 ? std::clamp((p - a).dot(ab) / ab.squaredNorm(), 0.0, 1.0) : 0.0;
    return (p - (a + t * ab)).norm();
}

// The farthest a point of the square's outline (200 even along each side) lies from every edge
// of the patches: a fill keeping its sides runs its edges along all of them.
double farthestSideGap(const Placement& place, const std::vector<int>& patches)
{
    const auto edges = patchEdges(place, patches);
    double gap = 0.0;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= 200; ++i) {
            const Vec2 p = kCorners[k] + (kCorners[(k + 1) % 4] - kCorners[k]) * (i / 200.0);
            double nearest = std::numeric_limits<double>::infinity();
            for (const auto& [a, b] : edges)
                nearest = std::min(nearest, distanceToSegment(p, a, b));
            gap = std::max(gap, nearest);
        }
    return gap;
}

// Whether a drawn side is the straight segment from `from` to `to`, running one way: 20001 points
// even in its parameter, each within `bound` of the segment, none behind the one before.
void expectStraightAndOneWay(int side, const Placement& place, const Vec2& from, const Vec2& to, double bound)
{
    const Vec2 along = (to - from).normalized();
    double last = -bound;
    for (int k = 0; k <= 20000; ++k) {
        const Vec2 p = tolvane::test_support::curvePoint(side, place, k / 20000.0) - from;
        ASSERT_LE(std::abs(p.x() * along.y() - p.y() * along.x()), bound) << "side leaves its line at " << k;
        ASSERT_GE(p.dot(along), last - bound) << "side turns back at " << k;
        last = std::max(last, p.dot(along));
    }
}

void expectSquareFilledSoundly(const SideRun& run, const PlacedScene& scene, bool topToo, std::uint64_t seed)
{
    SCOPED_TRACE(std::string(run.name) + ", " + scene.name + (topToo ? ", bottom and top" : ", bottom"));
    const Placement place = tolvane::test_support::scenePlacement(scene, seed, Vec3(0.7, -0.6, 0.5));
    std::vector<int> sides;
    for (int k = 0; k < 4; ++k) {
        const Vec2& from = kCorners[k];
        const Vec2& to = kCorners[(k + 1) % 4];
        sides.push_back(k == 0 || (topToo && k == 2) ? drawnSide(place, run, from, to)
                                                       : tolvane::test_support::placedLine(place, from, to));
    }
    const std::vector<Vec2> outline(std::begin(kCorners), std::end(kCorners));
    const double bound = 1e-6 + tolvane::test_support::farRounding(place);
    expectStraightAndOneWay(sides[0], place, kCorners[0], kCorners[1], bound);
    for (const bool quads : {false, true}) {
        SCOPED_TRACE(quads ? "corner quads" : "fans");
        const auto made = tolvane::test_support::fillPatches(sides, quads);
        if (made.code != 0) {
            // The square is convex and flat: its plane spans it once, so no refusal is warranted.
            ADD_FAILURE() << "a convex flat square refused: " << made.reason;
            EXPECT_TRUE(tolvane::test_support::namesAFigure(made.reason)) << made.reason;
            EXPECT_EQ(made.reason.find("Invalid"), std::string::npos) << made.reason;
            continue;
        }
        const auto m = tolvane::test_support::measureNodes(place, tolvane::test_support::outsideOf(outline), made.patches);
        EXPECT_GT(m.least_facing, 0.0) << "a cell turns over";
        EXPECT_NEAR(m.area, 1.0, 1e-3) << "the patches overlap or leave gaps";
        EXPECT_LE(m.off, bound) << "the fill leaves the square's plane";
        EXPECT_LE(m.outside, 1e-5 + bound) << "the fill leaves the square";
        EXPECT_LE(farthestSideGap(place, made.patches), 1e-5 + bound) << "the fill leaves a side";
    }
}

class FillHunt35 : public tolvane_test::RegistryTest, public testing::WithParamInterface<SideRun> {};

TEST_P(FillHunt35, ASquareWithASideRunUnevenlyIsFilledSoundly)
{
    std::uint64_t seed = 35000;
    for (const PlacedScene& scene : kScenes)
        for (const bool topToo : {false, true})
            expectSquareFilledSoundly(GetParam(), scene, topToo, ++seed);
}

std::string caseName(const testing::TestParamInfo<SideRun>& drawn) { return drawn.param.name; }

void PrintTo(const SideRun& run, std::ostream* out) { *out << run.name; }

// Two legs of degree 1 meeting a hair off the middle by length, at a quarter of the parameter.
SideRun kinkedOffMiddle(const char* name, double off)
{
    return {name, {0, 0.5 + off, 1}, {1, 1, 1}, {0, 0, 0.25, 1, 1}, 1};
}

// A quadratic coming to rest a hair off its middle (a doubled control point at its knot).
SideRun restingOffMiddle(const char* name, double off)
{
    return {name, {0, 0.5 + off, 0.5 + off, 1}, {1, 1, 1, 1}, {0, 0, 0, 0.3, 1, 1, 1}, 2};
}

// The kinked side's knots moved `span` about `lo`.
SideRun kinkedFarOut(const char* name, double lo, double span, double off)
{
    return {name, {0, 0.5 + off, 1}, {1, 1, 1}, {lo, lo, lo + 0.25 * span, lo + span, lo + span}, 1};
}

INSTANTIATE_TEST_SUITE_P(
    KnotsNearTheMiddle, FillHunt35,
    testing::Values(kinkedOffMiddle("kink_1e_12_past_the_middle", 1e-12), kinkedOffMiddle("kink_1e_9_past_the_middle", 1e-9),
                    kinkedOffMiddle("kink_1e_6_before_the_middle", -1e-6),
                    restingOffMiddle("rest_1e_12_past_the_middle", 1e-12), restingOffMiddle("rest_1e_8_before_the_middle", -1e-8),
                    restingOffMiddle("rest_1e_6_past_the_middle", 1e-6)),
    caseName);

// A cubic's controls running at speeds apart by 6.
const std::vector<double> kUnevenCubicShares{0, 0.05, 0.1, 0.3, 0.35, 0.5, 0.8, 0.95, 1};

// The same controls over ordinary spans, beside the tiny spans below, and a rational side whose
// weights of 1e-3 and 1e3 sit at two spans of 1e-12.
INSTANTIATE_TEST_SUITE_P(
    TinySpans, FillHunt35,
    testing::Values(
        SideRun{"cubic_uneven_over_ordinary_spans",
                kUnevenCubicShares,
                std::vector<double>(9, 1.0),
                {0, 0, 0, 0, 0.2, 0.4, 0.55, 0.7, 0.85, 1, 1, 1, 1},
                3},
        SideRun{"rational_weights_1e_3_1e3_at_spans_1e_12",
                {0, 0.2, 0.4, 0.6, 0.8, 1},
                {1, 1e-3, 1e3, 1e3, 1e-3, 1},
                {0, 0, 0, 0.3, 0.3 + 1e-12, 0.3 + 2e-12, 1, 1, 1},
                2}),
    caseName);

// Straight sides with spans of 1e-10 and 1e-14 of their parameter, of 1e-12 each side of the
// middle, or weights 1e3 and 1e-3 at a span of 1e-10: a step of a side within a span of 1e-14
// moves too little to show a turn seen from the centre, and reads as neither turning forward nor
// back.
INSTANTIATE_TEST_SUITE_P(
    ShorterSpans, FillHunt35,
    testing::Values(
        SideRun{"cubic_spans_1e_10_and_1e_14",
                kUnevenCubicShares,
                std::vector<double>(9, 1.0),
                {0, 0, 0, 0, 0.4, 0.4 + 1e-10, 0.4 + 2e-10, 0.7, 0.7 + 1e-14, 1, 1, 1, 1},
                3},
        SideRun{"cubic_spans_1e_12_at_the_middle",
                {0, 0.1, 0.2, 0.5, 0.52, 0.9, 1},
                std::vector<double>(7, 1.0),
                {0, 0, 0, 0, 0.5 - 1e-12, 0.5, 0.5 + 1e-12, 1, 1, 1, 1},
                3},
        SideRun{"rational_weights_1e3_1e_3_at_a_span_1e_10",
                {0, 0.2, 0.5, 0.8, 1},
                {1, 1e3, 1e-3, 1e3, 1},
                {0, 0, 0, 0.5, 0.5 + 1e-10, 1, 1, 1},
                2}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    ShortKnotsFarOut, FillHunt35,
    testing::Values(kinkedFarOut("kink_over_1e_9_at_1e4", 1e4, 1e-9, 0.0), kinkedFarOut("kink_over_1e_6_at_1e8", 1e8, 1e-6, 0.0),
                    kinkedFarOut("kink_1e_9_off_over_1e_9_at_1e4", 1e4, 1e-9, 1e-9),
                    SideRun{"rest_over_1e_9_at_1e4",
                            {0, 0.5, 0.5, 1},
                            {1, 1, 1, 1},
                            {1e4, 1e4, 1e4, 1e4 + 0.3e-9, 1e4 + 1e-9, 1e4 + 1e-9, 1e4 + 1e-9},
                            2}),
    caseName);

// A bottom side of degree 1 through the controls given (the square's own coordinates), one of its
// spans 1e-10 of its parameter, over which it truly turns back seen from the square's middle: it
// doubles back along itself by 1e-8 or 1e-6, or rises straight inward or leaning back, by 1e-6 to
// 1e-3. However short the span, the fans must not read such a turn as one too short to tell.
struct FoldedSide {
    const char* name;
    std::vector<Vec2> control;
    double at; // where the short span starts
    // Of the scenes, how many first it is drawn in: a fold of 1e-8 is lost in the rounding of
    // coordinates a million sizes out.
    std::size_t scenes;
};

void PrintTo(const FoldedSide& side, std::ostream* out) { *out << side.name; }

class FoldsOverShortSpans : public tolvane_test::RegistryTest, public testing::WithParamInterface<FoldedSide> {};

// The largest fall of the side's angle about the centre over 1001 points of its short span: the
// loop seen from there turns back by that much.
double largestTurnBack(int side, const Placement& place, const Vec2& centre, double at)
{
    double fall = 0.0;
    double most = -std::numeric_limits<double>::infinity();
    for (int k = 0; k <= 1000; ++k) {
        const Vec2 r = tolvane::test_support::curvePoint(side, place, at + 1e-10 * k / 1000.0) - centre;
        const double angle = std::atan2(r.y(), r.x());
        most = std::max(most, angle);
        fall = std::max(fall, most - angle);
    }
    return fall;
}

TEST_P(FoldsOverShortSpans, AreRefusedAsBendingInward)
{
    const FoldedSide& folded = GetParam();
    std::uint64_t seed = 35500;
    for (std::size_t s = 0; s < folded.scenes; ++s) {
        const PlacedScene& scene = kScenes[s];
        SCOPED_TRACE(scene.name);
        const Placement place = tolvane::test_support::scenePlacement(scene, ++seed, Vec3(0.7, -0.6, 0.5));
        std::vector<Vec3> control;
        for (const Vec2& p : folded.control)
            control.emplace_back(p.x(), p.y(), 0.0);
        std::vector<int> sides{tolvane::test_support::placedNurbs3(place, control, std::vector<double>(4, 1.0),
                                                                   {0, 0, folded.at, folded.at + 1e-10, 1, 1}, 1)};
        for (int k = 1; k < 4; ++k)
            sides.push_back(tolvane::test_support::placedLine(place, kCorners[k], kCorners[(k + 1) % 4]));
        double centre[3] = {};
        ASSERT_EQ(calculate_nsided_centroid(sides.data(), 4, centre), 0) << tolvane_test::lastError();
        const Vec2 seen = place.local(Vec3(centre[0], centre[1], centre[2]));
        EXPECT_GT(largestTurnBack(sides[0], place, seen, folded.at), 10 * tolvane::test_support::farRounding(place))
            << "the side does not turn back measurably";
        const auto fans = tolvane::test_support::fillPatches(sides, false);
        EXPECT_NE(fans.code, 0) << "fans made";
        EXPECT_NE(fans.reason.find("seen from the centre the loop turns back along curve 0, which bends inward"),
                  std::string::npos)
            << fans.reason;
        // The corner quads of a four-sided loop may be its Coons patch, which need not see the
        // side from the centre: they refuse naming the fold, or fill the hole soundly.
        const auto quads = tolvane::test_support::fillPatches(sides, true);
        if (quads.code != 0) {
            EXPECT_TRUE(quads.reason.find("along curve 0, which bends inward") != std::string::npos ||
                        quads.reason.find("folds over itself") != std::string::npos)
                << quads.reason;
            continue;
        }
        std::vector<Vec2> outline = folded.control;
        outline.pop_back();
        outline.insert(outline.end(), std::next(std::begin(kCorners)), std::end(kCorners));
        const double bound = 1e-6 + tolvane::test_support::farRounding(place);
        const auto m = tolvane::test_support::measureNodes(place, tolvane::test_support::outsideOf(outline), quads.patches);
        EXPECT_GT(m.least_facing, 0.0) << "a cell of the corner quads turns over";
        EXPECT_NEAR(m.area, tolvane::test_support::shoelace(outline), 1e-3) << "the corner quads overlap or leave gaps";
        EXPECT_LE(m.outside, 1e-5 + bound) << "the corner quads leave the hole";
    }
}

INSTANTIATE_TEST_SUITE_P(
    TrueFolds, FoldsOverShortSpans,
    testing::Values(FoldedSide{"doubles_back_1e_6_at_the_middle", {{0, 0}, {0.5, 0}, {0.5 - 1e-6, 0}, {1, 0}}, 0.5, 4},
                    FoldedSide{"doubles_back_1e_8_at_0_3", {{0, 0}, {0.3, 0}, {0.3 - 1e-8, 0}, {1, 0}}, 0.3, 3},
                    FoldedSide{"doubles_back_1e_6_at_0_7", {{0, 0}, {0.7, 0}, {0.7 - 1e-6, 0}, {1, 0}}, 0.7, 4},
                    FoldedSide{"rises_1e_6_at_0_3", {{0, 0}, {0.3, 0}, {0.3, 1e-6}, {1, 0}}, 0.3, 4},
                    FoldedSide{"rises_1e_3_at_0_3", {{0, 0}, {0.3, 0}, {0.3, 1e-3}, {1, 0}}, 0.3, 4},
                    FoldedSide{"leans_back_1e_4_at_0_7", {{0, 0}, {0.7, 0}, {0.7 - 1e-4, 1e-4}, {1, 0}}, 0.7, 4}),
    [](const testing::TestParamInfo<FoldedSide>& drawn) { return std::string(drawn.param.name); });

} // namespace
