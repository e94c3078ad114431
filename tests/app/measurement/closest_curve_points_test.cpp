// The closest pair of two curves, judged against closed forms and against brute force over dense
// samples: curves that cross report 0, never half a sample step.
#include "measurement/closest_curve_points.h"
#include "measurement/measurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace {

using measurement::closest_curve_points;
using measurement::closest_polyline_pair;
using measurement::closest_segment_parameters;
using measurement::CurveDistanceAnalyzer;
using measurement::EvaluatedCurve;
using measurement::Point3D;

constexpr double pi = 3.14159265358979323846;

using CurveFunction = std::function<Eigen::Vector3d(double)>;

EvaluatedCurve evaluated(const CurveFunction& f, double start, double end)
{
    return {[f](double t) { return std::optional<Eigen::Vector3d>(f(t)); }, start, end};
}

std::vector<Point3D> samples(const CurveFunction& f, double start, double end, int count)
{
    std::vector<Point3D> points;
    for (int i = 0; i < count; ++i) {
        points.push_back(Point3D::from_vector(f(start + (end - start) * i / (count - 1))));
    }
    return points;
}

// The smallest distance between dense samples of both curves: an upper bound of the truth within
// the sample spacing.
double brute_force_minimum(const CurveFunction& a, const CurveFunction& b, int count)
{
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < count; ++i) {
        const Eigen::Vector3d p = a(static_cast<double>(i) / (count - 1));
        for (int j = 0; j < count; ++j) {
            best = std::min(best, (p - b(static_cast<double>(j) / (count - 1))).norm());
        }
    }
    return best;
}

struct CurveCase {
    const char* name;
    CurveFunction a;
    CurveFunction b;
    double truth;
};

// Each curve is given over [0, 1].
std::vector<CurveCase> curve_cases()
{
    return {
        {"two 1,000-long lines crossing at their midpoints", [](double t) { return Eigen::Vector3d(1000 * t - 500, 0, 0); },
         [](double t) { return Eigen::Vector3d(0, 1000 * t - 500, 0); }, 0.0},
        {"a parabola and a shifted copy that cross",
         [](double t) { const double x = 2 * t - 1; return Eigen::Vector3d(x, x * x, 0); },
         [](double t) { const double x = 2 * t - 1; return Eigen::Vector3d(x, (x - 0.3) * (x - 0.3) - 0.05, 0); }, 0.0},
        {"skew lines", [](double t) { return Eigen::Vector3d(4 * t - 2, 0, 0); },
         [](double t) { return Eigen::Vector3d(0.3, 4 * t - 2.2, 1); }, 1.0},
        {"a circle and a line", [](double t) { return Eigen::Vector3d(std::cos(2 * pi * t), std::sin(2 * pi * t), 0); },
         [](double t) { return Eigen::Vector3d(6 * t - 3.1, 3, 0); }, 2.0},
        {"a circle and a line far from the origin",
         [](double t) { return Eigen::Vector3d(1e4 + std::cos(2 * pi * t), 1e4 + std::sin(2 * pi * t), 0); },
         [](double t) { return Eigen::Vector3d(1e4 + 6 * t - 3.1, 1e4 + 3, 0); }, 2.0},
    };
}

TEST(ClosestCurvePoints, CurvesFollowedDownToThemselvesMeetTheirClosedForms)
{
    for (const CurveCase& c : curve_cases()) {
        SCOPED_TRACE(c.name);
        const auto pair = closest_curve_points(evaluated(c.a, 0, 1), evaluated(c.b, 0, 1), 21);
        ASSERT_TRUE(pair);
        const double scale = std::max(1.0, c.a(0).cwiseAbs().maxCoeff());
        EXPECT_NEAR(pair->distance, c.truth, 1e-9 * scale);
        // The pair lies on the curves at its parameters, and its distance is theirs.
        EXPECT_LT((pair->point_a - c.a(pair->parameter_a)).norm(), 1e-12 * scale);
        EXPECT_LT((pair->point_b - c.b(pair->parameter_b)).norm(), 1e-12 * scale);
        EXPECT_NEAR((pair->point_a - pair->point_b).norm(), pair->distance, 1e-12 * scale);
    }
}

TEST(ClosestCurvePoints, SampledPolylinesThatCrossReportZero)
{
    CurveDistanceAnalyzer analyzer;
    for (const CurveCase& c : curve_cases()) {
        SCOPED_TRACE(c.name);
        // Twenty samples each: the crossing falls between samples of both curves.
        const auto result = analyzer.analyze_curve_distance(samples(c.a, 0, 1, 20), samples(c.b, 0, 1, 20), 0.01);
        const double scale = std::max(1.0, c.a(0).cwiseAbs().maxCoeff());
        if (c.truth == 0.0) {
            EXPECT_LT(result.min_distance, 1e-9 * scale);
        }
        // The polylines' minimum never exceeds what their densest samples show.
        EXPECT_LE(result.min_distance, brute_force_minimum(c.a, c.b, 20) + 1e-12 * scale);
        ASSERT_TRUE(result.closest_point_pair);
        const auto& [on_a, on_b] = *result.closest_point_pair;
        EXPECT_NEAR((on_a.to_array() - on_b.to_array()).norm(), result.min_distance, 1e-12 * scale);
    }
}

// Random segment pairs in several seeds, some nearly parallel, some far out: the exact pair is
// never farther than the closest of dense samples, and never closer than the distance of the
// segments' lines.
TEST(ClosestCurvePoints, SegmentPairsAreNeverBeatenByDenseSamples)
{
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        // Three coordinates, the last drawn first as GCC took them when they stood as one call's
        // arguments.
        const auto anyPoint = [&] {
            const double z = unit(random);
            const double y = unit(random);
            const double x = unit(random);
            return Eigen::Vector3d(x, y, z);
        };
        for (int k = 0; k < 60; ++k) {
            const double offset = seed == 4u ? 1e5 : 0.0;
            const Eigen::Vector3d shift = Eigen::Vector3d::Constant(offset);
            const Eigen::Vector3d p0 = shift + anyPoint();
            const Eigen::Vector3d p1 = shift + anyPoint();
            const Eigen::Vector3d q0 = shift + anyPoint();
            // Every third pair runs nearly parallel.
            const Eigen::Vector3d q1 = k % 3 == 0 ? Eigen::Vector3d(q0 + (p1 - p0) * (1.0 + 1e-9 * unit(random)))
                                                  : Eigen::Vector3d(shift + anyPoint());
            const auto [s, t] = closest_segment_parameters(p0, p1, q0, q1);
            ASSERT_GE(s, 0.0);
            ASSERT_LE(s, 1.0);
            ASSERT_GE(t, 0.0);
            ASSERT_LE(t, 1.0);
            const double exact = ((p0 + s * (p1 - p0)) - (q0 + t * (q1 - q0))).norm();
            double sampled = std::numeric_limits<double>::infinity();
            for (int i = 0; i <= 200; ++i) {
                for (int j = 0; j <= 200; ++j) {
                    sampled = std::min(sampled, ((p0 + i / 200.0 * (p1 - p0)) - (q0 + j / 200.0 * (q1 - q0))).norm());
                }
            }
            const double allowance = 1e-9 * (1.0 + offset);
            EXPECT_LE(exact, sampled + allowance) << "seed " << seed << " pair " << k;
            // Dense samples come within a step of the truth.
            EXPECT_GE(exact, sampled - 2.0 / 200.0 * ((p1 - p0).norm() + (q1 - q0).norm())) << seed << " " << k;
        }
    }
}

TEST(ClosestCurvePoints, EmptyAndSinglePointPolylines)
{
    EXPECT_FALSE(closest_polyline_pair({}, {Eigen::Vector3d::Zero()}));
    const auto point_to_line =
        closest_polyline_pair({Eigen::Vector3d(0.5, 2, 0)}, {Eigen::Vector3d(0, 0, 0), Eigen::Vector3d(1, 0, 0)});
    ASSERT_TRUE(point_to_line);
    EXPECT_DOUBLE_EQ(point_to_line->distance, 2.0);
    EXPECT_DOUBLE_EQ(point_to_line->position_b, 0.5);
    const auto curve_fails = closest_curve_points({[](double) { return std::optional<Eigen::Vector3d>(); }, 0, 1},
                                                  evaluated([](double t) { return Eigen::Vector3d(t, 0, 0); }, 0, 1));
    EXPECT_FALSE(curve_fails);
}

} // namespace
