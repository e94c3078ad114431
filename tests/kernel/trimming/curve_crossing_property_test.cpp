// Curve-curve intersection over generated pairs that cross close together, nearly touch, or cross
// many times, far from the origin and over odd domains: every crossing of the truth is reported,
// and every reported point lies on both curves. The truth of graph pairs is the sign changes of
// y1(x) - y2(x) along a dense sampling; that of circles their closed form.

#include "interface/registry_fixture.h"
#include "support/hard_crossings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::CirclePair;
using tolvane::test_support::GraphPair;
using tolvane::test_support::GraphSpline;
using tolvane::test_support::HardCrossings;
using tolvane::test_support::Point;

constexpr double kTolerance = 1e-6;

struct Meeting {
    Point point;
    double firstParameter;
    double secondParameter;
};

double distance(const Point& a, const Point& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

Point curvePoint(int curve, double t)
{
    Point p{};
    evaluate_curve_position(curve, t, &p[0], &p[1], &p[2]);
    return p;
}

// Through both exported functions, which must agree.
std::vector<Meeting> meetings(int first, int second)
{
    std::vector<double> records(7 * 512, 0.0);
    int count = 0;
    EXPECT_EQ(compute_curve_intersections(first, second, 0, kTolerance, 1e-9, 100, 1, 10, records.data(), &count, 512), 0);
    std::vector<double> plain(5 * 512, 0.0);
    EXPECT_EQ(get_curve_intersections_c(first, second, plain.data(), 512, 0), count);
    std::vector<Meeting> found;
    for (int k = 0; k < std::min(count, 512); ++k) {
        const double* r = &records[7 * static_cast<std::size_t>(k)];
        found.push_back({{r[0], r[1], r[2]}, r[3], r[4]});
    }
    return found;
}

// Every reported meeting is a point of both curves at the parameters given.
void expectOnBothCurves(int first, int second, const std::vector<Meeting>& found, double scale)
{
    for (const Meeting& m : found) {
        const double slack = kTolerance + 1e-15 * scale;
        EXPECT_LE(distance(curvePoint(first, m.firstParameter), curvePoint(second, m.secondParameter)), slack);
        EXPECT_LE(distance(curvePoint(first, m.firstParameter), m.point), slack);
    }
}

double nearestMeeting(const std::vector<Meeting>& found, const Point& point)
{
    double nearest = INFINITY;
    for (const Meeting& m : found)
        nearest = std::min(nearest, distance(m.point, point));
    return nearest;
}

// The points' own rounding far from the origin, grown by the evaluation of the curves: along a
// crossing of angle θ it leaves the crossing's place uncertain by this over sin θ.
double roundingAt(double scale) { return 1024.0 * std::numeric_limits<double>::epsilon() * scale; }

double scaleOf(const Point& origin) { return std::max({1.0, std::abs(origin[0]), std::abs(origin[1]), std::abs(origin[2])}); }

// y1(x) - y2(x) of two stored graphs.
double gap(const GraphPair& pair, int first, int second, double x)
{
    const Point a = pair.placement.local(curvePoint(first, pair.first.parameterAt(x)));
    const Point b = pair.placement.local(curvePoint(second, pair.second.parameterAt(x)));
    return a[1] - b[1];
}

struct SignChange {
    Point point;
    // |d(y1 - y2)/dx|, about the sine of the crossing's angle.
    double slope;
};

// The crossings of two graphs over [0, length]: where y1 - y2 changes sign between dense samples,
// found to rounding by bisection, as placed points.
std::vector<SignChange> signChanges(const GraphPair& pair, int first, int second)
{
    const auto gap = [&](double x) { return ::gap(pair, first, second, x); };
    constexpr int kSamples = 8000;
    const double length = pair.first.length;
    std::vector<SignChange> crossings;
    double x0 = 0.0;
    double g0 = gap(x0);
    for (int k = 1; k <= kSamples; ++k) {
        const double x1 = length * k / kSamples;
        const double g1 = gap(x1);
        if ((g0 < 0.0) != (g1 < 0.0)) {
            double low = x0;
            double high = x1;
            for (int step = 0; step < 60; ++step) {
                const double middle = 0.5 * (low + high);
                ((gap(middle) < 0.0) == (g0 < 0.0) ? low : high) = middle;
            }
            const double x = 0.5 * (low + high);
            constexpr double kStep = 1e-4;
            crossings.push_back({curvePoint(first, pair.first.parameterAt(x)),
                                 std::abs(gap(x + kStep) - gap(x - kStep)) / (2.0 * kStep)});
        }
        x0 = x1;
        g0 = g1;
    }
    return crossings;
}

class CurveCrossingPropertyTest : public tolvane_test::RegistryTest {};

TEST_F(CurveCrossingPropertyTest, EverySignChangeOfTwoGraphsIsACrossingFound)
{
    HardCrossings generate(8301);
    for (int c = 0; c < 120; ++c) {
        const GraphPair pair = generate.graphPair();
        SCOPED_TRACE("case " + std::to_string(c) + ": " + pair.kind + " at " + std::to_string(scaleOf(pair.placement.origin)));
        const int first = pair.first.store(pair.placement);
        const int second = pair.second.store(pair.placement);
        ASSERT_GT(first, 0);
        ASSERT_GT(second, 0);
        const std::vector<SignChange> truth = signChanges(pair, first, second);
        const std::vector<Meeting> found = meetings(first, second);
        const double scale = scaleOf(pair.placement.origin);
        expectOnBothCurves(first, second, found, scale);
        // Crossings lie at least 1e-2 apart: each has its own meeting, within rounding of it. Where
        // the curves come within tolerance without crossing there is a meeting too; but between
        // two meetings the curves part by more than the tolerance.
        EXPECT_GE(found.size(), truth.size());
            const double rounding = roundingAt(scale);
        for (const SignChange& crossing : truth)
            EXPECT_LE(nearestMeeting(found, crossing.point), 1e-5 + rounding / crossing.slope);
        for (std::size_t k = 1; k < found.size(); ++k) {
            const double middle = 0.5 * (pair.placement.local(found[k - 1].point)[0] + pair.placement.local(found[k].point)[0]);
            EXPECT_GT(std::abs(gap(pair, first, second, middle)), kTolerance - rounding) << middle;
        }
        clear_all_curves();
    }
}

// Far from the origin each crossing of two graphs is reported once: every meeting lies on both
// curves within the tolerance and the data's own resolution there (a few units in the last place
// of the placement, not a thousand), and around each crossing, out to a quarter of the way to its
// nearest neighbour, there is exactly one meeting, so a crossing reported two or three times fails.
TEST_F(CurveCrossingPropertyTest, CrossingsFarFromTheOriginAreReportedOnce)
{
    int far = 0;
    for (const std::uint64_t seed : {8303u, 8304u, 8305u}) {
        HardCrossings generate(seed);
        for (int c = 0; c < 80; ++c) {
            const GraphPair pair = generate.graphPair();
            const double scale = scaleOf(pair.placement.origin);
            if (scale < 1e4)
                continue;
            ++far;
            SCOPED_TRACE("seed " + std::to_string(seed) + " case " + std::to_string(c) + ": " + pair.kind + " at " +
                         std::to_string(scale));
            const int first = pair.first.store(pair.placement);
            const int second = pair.second.store(pair.placement);
            ASSERT_GT(first, 0);
            ASSERT_GT(second, 0);
            const std::vector<Meeting> found = meetings(first, second);
            const double resolution = 8.0 * std::numeric_limits<double>::epsilon() * scale;
            for (const Meeting& m : found)
                EXPECT_LE(distance(curvePoint(first, m.firstParameter), curvePoint(second, m.secondParameter)),
                          kTolerance + resolution);
            const std::vector<SignChange> crossings = signChanges(pair, first, second);
            for (const SignChange& crossing : crossings) {
                // Near-tangent crossings may share one meeting with a neighbour: the curves need
                // not part by the tolerance between them.
                if (crossing.slope < 1e-2)
                    continue;
                double reach = 0.25 * pair.first.length;
                for (const SignChange& other : crossings)
                    if (&other != &crossing)
                        reach = std::min(reach, 0.25 * distance(other.point, crossing.point));
                const auto around = std::count_if(found.begin(), found.end(), [&](const Meeting& m) {
                    return distance(m.point, crossing.point) <= reach;
                });
                EXPECT_EQ(around, 1) << "slope " << crossing.slope << ", reach " << reach;
            }
            clear_all_curves();
        }
    }
    EXPECT_GT(far, 0) << "no case was placed far from the origin";
}

TEST_F(CurveCrossingPropertyTest, CirclesCrossingCloseTogetherMeetTwice)
{
    HardCrossings generate(8302);
    for (int c = 0; c < 200; ++c) {
        const CirclePair pair = generate.closeCircles();
        SCOPED_TRACE("case " + std::to_string(c) + (pair.rational ? ": rational" : ": analytic") + " at " +
                     std::to_string(scaleOf(pair.placement.origin)));
        const int first = pair.storeFirst();
        const int second = pair.storeSecond();
        ASSERT_GT(first, 0);
        ASSERT_GT(second, 0);
        const std::vector<Meeting> found = meetings(first, second);
        const double scale = scaleOf(pair.placement.origin);
        expectOnBothCurves(first, second, found, scale);
        ASSERT_EQ(found.size(), 2u);
        for (const auto& [x, y] : pair.crossings()) {
            // The crossing's angle is the angle between the radii to it.
            const double r1x = x - pair.firstCentre[0], r1y = y - pair.firstCentre[1];
            const double r2x = x - pair.secondCentre[0], r2y = y - pair.secondCentre[1];
            const double sine = std::abs(r1x * r2y - r1y * r2x) / (std::hypot(r1x, r1y) * std::hypot(r2x, r2y));
            EXPECT_LE(nearestMeeting(found, pair.placement.place({x, y, 0.0})), 1e-5 + roundingAt(scale) / sine);
        }
        clear_all_curves();
    }
}

} // namespace
