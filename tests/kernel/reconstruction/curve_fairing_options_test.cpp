// Curve fairing options: each weight moves the faired polygon in its own direction, the end and
// constraint flags hold exactly the points they name, and the batch, metric, description and
// timing functions answer for the runs they describe.

#include "interface/registry_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kPoints = 16;

// The options the tests vary, handed on by fair(). A test changes single fields of a default set,
// so two runs differ in those fields alone.
struct FairingOptions {
    int algorithm = 0;
    double fairness_weight = 1.0;
    double length_preservation = 0.8;
    int boundary_condition = 0;
    int preserve_endpoints = 1;
    double laplacian_weight = 0.3;
    double auxiliary_weight = 0.5;
    int remove_inflections = 1;
};

using Polygon = std::vector<Eigen::Vector3d>;

// The sum of squared differences of the given order along the polygon, computed here on its own.
double differenceEnergy(const Polygon& points, int order)
{
    Polygon current = points;
    // Each pass leaves one vector fewer: 0, 1, 4, 9 along a line gives 1, 3, 5, then 2, 2, so
    // order 2 sums to 8 and order 3 to 0. Order 1 measures stretching, 2 bending and 3 the change
    // of bending.
    for (int k = 0; k < order; ++k) {
        Polygon next;
        for (std::size_t i = 0; i + 1 < current.size(); ++i)
            next.push_back(current[i + 1] - current[i]);
        current = next;
    }
    double sum = 0.0;
    for (const auto& d : current)
        sum += d.squaredNorm();
    return sum;
}

// Shared helpers: wavyCurve() makes the source, fair() runs the fairing on it and polygon() reads
// control points back from either, so the tests compare source and result point by point.
class CurveFairingOptionsTest : public tolvane_test::RegistryTest {
protected:
    // A wavy planar curve with noise: bends, inflections and room for every term to work.
    int wavyCurve()
    {
        // The fixed seed draws the same noise on every run, so the thresholds below meet the same
        // curve each time.
        std::mt19937 random(5);
        std::uniform_real_distribution<double> noise(-0.25, 0.25);
        std::vector<double> points;
        for (int i = 0; i < kPoints; ++i)
            points.insert(points.end(), {double(i), std::sin(0.9 * i) + noise(random), 0.0});
        std::vector<double> knots(4, 0.0);
        // Twelve inner knots, 1/13 to 12/13, between four repeated at each end make 20, the 16 + 3
        // + 1 a cubic on 16 points needs. The repeated ends make the curve start and finish on its
        // first and last control points.
        for (int k = 1; k < kPoints - 3; ++k)
            knots.push_back(double(k) / (kPoints - 3));
        knots.insert(knots.end(), 4, 1.0);
        return create_curve_bspline(points.data(), kPoints, knots.data(), int(knots.size()), 3);
    }

    // The arguments not taken from the options are the same for every run, among them the 0.5 that
    // the deviation is later checked against.
    static int fair(int source, const FairingOptions& o)
    {
        return fair_curve_advanced(source, o.algorithm, 1.0, o.fairness_weight, o.length_preservation, 3000,
                                   o.boundary_condition, 1e-12, 0.5, o.preserve_endpoints, 0, o.laplacian_weight,
                                   o.auxiliary_weight, o.remove_inflections);
    }

    static Polygon polygon(int handle)
    {
        // The buffer holds three doubles to a point, while the capacity passed is counted in
        // points. Should the call fail, the expectations report it and the polygon still has
        // kPoints entries, so callers can index it.
        std::vector<double> values(3 * kPoints);
        int count = 0;
        EXPECT_EQ(get_curve_control_points_ex(handle, values.data(), &count, kPoints), 0);
        EXPECT_EQ(count, kPoints);
        Polygon points;
        for (int i = 0; i < kPoints; ++i)
            points.emplace_back(values[3 * i], values[3 * i + 1], values[3 * i + 2]);
        return points;
    }
};

// Each option, raised, lowers the measure it acts on (everything else at fair_curve's values).
TEST_F(CurveFairingOptionsTest, EachWeightActsInItsDirection)
{
    const int source = wavyCurve();
    ASSERT_GT(source, 0);
    const auto bending = [](int h) { return differenceEnergy(polygon(h), 2); };
    const auto deviation = [](int h) {
        double value = -1;
        EXPECT_EQ(get_fairing_deviation(h, &value), 0);
        return value;
    };
    const auto lengthChange = [](int h) {
        double value = -1;
        // Figures not wanted are passed as null. This call answers 1 for success, where
        // get_fairing_deviation answers 0.
        EXPECT_EQ(get_curve_fairing_result_info(h, nullptr, nullptr, nullptr, nullptr, nullptr, &value), 1);
        return value;
    };
    struct Case {
        std::string name;
        std::function<void(FairingOptions&)> low;
        std::function<void(FairingOptions&)> high;
        std::function<double(int)> measure; // falls from low to high
    };
    // The measures differ because each weight acts on another quantity; a measure shared by all
    // rows could rise under one weight while that weight does its work.
    const std::vector<Case> cases = {
        {"fairness_weight", [](auto& o) { o.fairness_weight = 0.2; }, [](auto& o) { o.fairness_weight = 5.0; },
         bending},
        {"length_preservation", [](auto& o) { o.length_preservation = 0.0; },
         [](auto& o) { o.length_preservation = 5.0; }, lengthChange},
        {"laplacian_weight", [](auto& o) { o.laplacian_weight = 0.0; }, [](auto& o) { o.laplacian_weight = 5.0; },
         [](int h) {
             // The membrane energy above its least value, that of the evenly split chord.
             const Polygon points = polygon(h);
             // Fifteen differences adding up to the chord have their least sum of squares when
             // equal: a chord of 15 gives 225 / 15 = 15. That floor does not fall with the weight,
             // and left in it would hide the drop asked for below.
             return differenceEnergy(points, 1) - (points.back() - points.front()).squaredNorm() / (kPoints - 1);
         }},
        {"auxiliary_weight", [](auto& o) { o.auxiliary_weight = 0.0; }, [](auto& o) { o.auxiliary_weight = 5.0; },
         deviation},
        {"remove_inflections", [](auto& o) { o.remove_inflections = 0; }, [](auto& o) { o.remove_inflections = 1; },
         [](int h) { return differenceEnergy(polygon(h), 3); }},
    };
    const double sourceBending = differenceEnergy(polygon(source), 2);
    for (const Case& c : cases) {
        FairingOptions low;
        FairingOptions high;
        c.low(low);
        c.high(high);
        const int lowHandle = fair(source, low);
        const int highHandle = fair(source, high);
        ASSERT_GT(lowHandle, 0) << c.name << tolvane_test::lastError();
        ASSERT_GT(highHandle, 0) << c.name << tolvane_test::lastError();
        // A tenth is asked for, so that a weight which is ignored, giving equal measures, fails
        // here.
        EXPECT_LT(c.measure(highHandle), 0.9 * c.measure(lowHandle)) << c.name;
        EXPECT_LT(bending(highHandle), sourceBending) << c.name; // still a fairing
        EXPECT_LE(deviation(highHandle), 0.5 + 1e-9) << c.name;
    }
}

TEST_F(CurveFairingOptionsTest, PreserveEndpointsKeepsTheEndsExactly)
{
    const int source = wavyCurve();
    const Polygon before = polygon(source);
    FairingOptions natural;
    natural.boundary_condition = 1;
    natural.preserve_endpoints = 0;
    const Polygon free = polygon(fair(source, natural));
    // With the flag off the ends must really move, or the equalities below would hold whatever the
    // flag did. The two shifts are added, so one end moving is enough.
    EXPECT_GT((free.front() - before.front()).norm() + (free.back() - before.back()).norm(), 1e-3);
    natural.preserve_endpoints = 1;
    const Polygon kept = polygon(fair(source, natural));
    // Compared without a tolerance: an end solved for again and off by a rounding would fail.
    EXPECT_EQ(kept.front(), before.front());
    EXPECT_EQ(kept.back(), before.back());
}

TEST_F(CurveFairingOptionsTest, BoundaryFlagsHoldEachEndOnItsOwn)
{
    const int source = wavyCurve();
    const Polygon before = polygon(source);
    // Only the start is held; the far end and the start's own neighbour must both move, so the
    // flag holds one point and no more.
    const int startOnly = fair_curve_boundary_preserving(source, 1, 0, 0, 0, 0, 1.0);
    ASSERT_GT(startOnly, 0) << tolvane_test::lastError();
    Polygon after = polygon(startOnly);
    EXPECT_EQ(after.front(), before.front());
    EXPECT_GT((after.back() - before.back()).norm(), 0.0);
    EXPECT_GT((after[1] - before[1]).norm(), 0.0);

    // A clamped curve's end tangent runs along its last two control points, so holding it keeps
    // both of them, while the start is free.
    const int endTangent = fair_curve_boundary_preserving(source, 0, 0, 0, 1, 3, 1.0);
    ASSERT_GT(endTangent, 0) << tolvane_test::lastError();
    after = polygon(endTangent);
    EXPECT_EQ(after[kPoints - 1], before[kPoints - 1]);
    EXPECT_EQ(after[kPoints - 2], before[kPoints - 2]);
    EXPECT_GT((after.front() - before.front()).norm(), 0.0);

    // The sixth argument was taken as 0 and 3 above; 4 is refused with -4, and a handle that names
    // no curve with -1.
    EXPECT_EQ(fair_curve_boundary_preserving(source, 1, 1, 0, 0, 4, 1.0), -4);
    EXPECT_EQ(fair_curve_boundary_preserving(9999, 1, 1, 0, 0, 0, 1.0), -1);
}

TEST_F(CurveFairingOptionsTest, ConstrainedPointsStayAndBadConstraintsAreRefused)
{
    const int source = wavyCurve();
    const Polygon before = polygon(source);
    const int held[] = {5, 9};
    const int faired = fair_curve_constrained(source, held, 2, 1.0, 200);
    ASSERT_GT(faired, 0) << tolvane_test::lastError();
    const Polygon after = polygon(faired);
    // The two ends are held as well, though the list names only 5 and 9.
    for (const int i : {0, 5, 9, kPoints - 1})
        EXPECT_EQ(after[std::size_t(i)], before[std::size_t(i)]) << i;
    // A neighbour of a held point moves and the bending falls, so the points did not stay merely
    // because nothing was done.
    EXPECT_GT((after[4] - before[4]).norm(), 0.0);
    EXPECT_LT(differenceEnergy(after, 2), differenceEnergy(before, 2));

    // One past the last index, 15.
    const int outside[] = {kPoints};
    // Counted after the successful run, so that curve is included and any curve left behind by a
    // refused call would show.
    const int curves = get_curves_count();
    EXPECT_EQ(fair_curve_constrained(source, outside, 1, 1.0, 200), -4);
    EXPECT_EQ(fair_curve_constrained(source, nullptr, 1, 1.0, 200), -4);
    EXPECT_EQ(fair_curve_constrained(9999, held, 2, 1.0, 200), -1);
    EXPECT_EQ(get_curves_count(), curves);
}

TEST_F(CurveFairingOptionsTest, BatchFairsWhatItCanAndSaysWhyNotForTheRest)
{
    const int source = wavyCurve();
    const int circle = create_curve_circle(0, 0, 0, 1, 0, 0, 1);
    ASSERT_GT(circle, 0);
    // One curve that can be faired, one handle that names nothing and one circle, which exists but
    // is turned down with a code of its own. The good one is faired regardless, and the return
    // value counts it alone.
    const int handles[] = {source, 9999, circle};
    int out[] = {0, 0, 0};
    EXPECT_EQ(fair_curves_batch(handles, 3, 0, 1.0, 100, out), 1);
    EXPECT_GT(out[0], 0);
    EXPECT_EQ(out[1], -1);
    EXPECT_EQ(out[2], -2);
    EXPECT_LT(differenceEnergy(polygon(out[0]), 2), differenceEnergy(polygon(source), 2));
    // Missing arrays or a count of nought give 0, the number of curves faired.
    EXPECT_EQ(fair_curves_batch(nullptr, 3, 0, 1.0, 100, out), 0);
    EXPECT_EQ(fair_curves_batch(handles, 3, 0, 1.0, 100, nullptr), 0);
    EXPECT_EQ(fair_curves_batch(handles, 0, 0, 1.0, 100, out), 0);
}

TEST_F(CurveFairingOptionsTest, QualityMetricsAreTheRunsMeasuredFigures)
{
    const int source = wavyCurve();
    const int faired = fair(source, FairingOptions{});
    ASSERT_GT(faired, 0);
    double deviation = -1, improvement = -1, lengthKept = -1, variation = -1;
    ASSERT_EQ(get_curve_fairing_quality_metrics(faired, &deviation, &improvement, &lengthKept, &variation), 1);
    double measuredDeviation = 0, ratio = 0, lengthChange = 0;
    ASSERT_EQ(get_fairing_deviation(faired, &measuredDeviation), 0);
    ASSERT_EQ(get_curve_fairing_result_info(faired, nullptr, nullptr, &ratio, nullptr, nullptr, &lengthChange), 1);
    // The first two figures are compared exactly, since both calls should report one and the same
    // figure of the run.
    EXPECT_EQ(deviation, measuredDeviation);
    EXPECT_EQ(improvement, ratio);
    EXPECT_DOUBLE_EQ(lengthKept, 1.0 - lengthChange);
    const double before = differenceEnergy(polygon(source), 3);
    // The relative fall of the third-difference energy, worked out again from the two polygons,
    // hence the tolerance: from 4 down to 1 it would be 0.75.
    EXPECT_NEAR(variation, (before - differenceEnergy(polygon(faired), 3)) / before, 1e-9);
    EXPECT_GT(variation, 0.0);
    // Asking for no figure still succeeds on a faired curve; the source, which no run produced,
    // has none to give.
    EXPECT_EQ(get_curve_fairing_quality_metrics(faired, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(get_curve_fairing_quality_metrics(source, &deviation, nullptr, nullptr, nullptr), 0);
}

TEST_F(CurveFairingOptionsTest, AlgorithmInfoFitsTheBuffers)
{
    // Room for four letters and the terminator, so the name is cut to "Lapl"; the filling shows
    // that the terminator is written.
    char name[5] = "xxxx";
    EXPECT_EQ(get_curve_fairing_algorithm_info(2, name, 5, nullptr, 0), 1);
    EXPECT_STREQ(name, "Lapl");
    char full[64] = {};
    char description[256] = {};
    EXPECT_EQ(get_curve_fairing_algorithm_info(0, full, 64, description, 256), 1);
    EXPECT_STREQ(full, "Energy Minimization");
    EXPECT_NE(std::strstr(description, "bending energy"), nullptr);
    // An index without an algorithm returns 0 and must leave the caller's text as it was.
    char untouched[4] = "abc";
    EXPECT_EQ(get_curve_fairing_algorithm_info(4, untouched, 4, nullptr, 0), 0);
    EXPECT_STREQ(untouched, "abc");
}

TEST_F(CurveFairingOptionsTest, BenchmarkMeasuresWithoutStoring)
{
    const int source = wavyCurve();
    const int curves = get_curves_count();
    // Filled with -1, which no timing can be, so a slot that was not written shows. The third time
    // is not asked for, and null in its place does not stop the others.
    double times[4] = {-1, -1, -1, -1};
    EXPECT_EQ(benchmark_curve_fairing_algorithms(source, &times[0], &times[1], nullptr, &times[3]), 1);
    EXPECT_GT(times[0], 0.0);
    EXPECT_GT(times[1], 0.0);
    EXPECT_EQ(times[2], -1.0);
    EXPECT_GT(times[3], 0.0);
    // The curves made while timing must not stay in the registry.
    EXPECT_EQ(get_curves_count(), curves);
    EXPECT_EQ(benchmark_curve_fairing_algorithms(9999, &times[0], nullptr, nullptr, nullptr), 0);
}

} // namespace
