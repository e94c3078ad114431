// Fills of the unit square whose bottom (or bottom and top) is a straight side drawn so that
// running it by length meets its corner cases: an inner knot a hair (1e-12 to 1e-6) off the
// side's middle by length with its legs at speeds apart by 3; a side coming to rest a hair off its
// middle; several spans of 1e-10 to 1e-14 of the side beside ordinary ones; rational sides of
// weights 1e-3 to 1e3 at such knots; knots spanning 1e-9 about 1e4 or 1e-6 about 1e8 under legs of
// unequal speed. Each is placed at sizes 1e-4, 1 and 1e5, near and far out. The hole is convex and
// flat, so its own plane is a sound fill: the fans and the corner quads must each cover the square
// once (area by the shoelace), face its way over every cell, stay inside it and pass through every
// side (the nearest point of the patches to points along it), or refuse naming a true figure.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/node_fill_measure.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// Straight sides (within 1e-6 of their line and never turning back over 20001 points) with spans
// of 1e-10 and 1e-14 of their parameter, of 1e-12 each side of the middle, or weights 1e3 and
// 1e-3 at a span of 1e-10: the corner quads fill every loop soundly, but the fans refuse 23 of
// the 24 (all but the rational bottom alone a million sizes out) as "The fans would not tile the
// hole once: the fan of curve 0 (or 2) turns over: seen from the centre the loop turns back along
// curve 0 (2), which bends inward".
// The square is convex and its sides straight: nothing bends inward. The same controls over
// ordinary spans are filled by the fans. The fan's check passes a step of the sampled side only
// where it turns by more than 1e-12 of its ends' distances from the centre or stays exactly in
// place; a step within a span of 1e-14 of the side moves less than that and reads as turning back.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_TinySpansReadAsBendingInward, FillHunt35,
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

} // namespace
