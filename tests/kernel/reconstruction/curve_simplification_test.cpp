// Curve simplification: a curve with removable knots loses them within the tolerance, the record
// holds the measured deviation, and the trial gives the same counts without storing anything.

#include "curves/bspline_curve.h"
#include "curves/curve_utilities.h"
#include "curves/nurbs_curve.h"
#include "interface/registry_fixture.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

class CurveSimplificationTest : public tolvane_test::RegistryTest {
protected:
    // A cubic parabola arc with three redundant interior knots (inserted into a Bézier segment).
    int redundantCubic()
    {
        const double knots[] = {0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1};
        std::vector<double> points;
        // Control points of t -> (t, t², 0) on these knots by Greville abscissae and the
        // quadratic's exact cubic coefficients: P_i = (g_i, (sum of pair products) / 3, 0).
        for (int i = 0; i < 7; ++i) {
            const double a = knots[i + 1];
            const double b = knots[i + 2];
            const double c = knots[i + 3];
            points.insert(points.end(), {(a + b + c) / 3.0, (a * b + b * c + a * c) / 3.0, 0.0});
        }
        return create_curve_bspline(points.data(), 7, knots, 11, 3);
    }
};

TEST_F(CurveSimplificationTest, RemovesRedundantKnotsAndRecordsTheMeasuredDeviation)
{
    const int source = redundantCubic();
    ASSERT_GT(source, 0) << tolvane_test::lastError();
    int cp = 0, kn = 0, ep = 0, ek = 0;
    double reduction = 0;
    const int before = get_curve_count();
    ASSERT_EQ(get_curve_simplification_info(source, 1e-6, &cp, &kn, &ep, &ek, &reduction), 0);
    EXPECT_EQ(get_curve_count(), before);
    EXPECT_EQ(cp, 7);
    EXPECT_LT(ep, cp);
    EXPECT_GT(reduction, 0.0);
    const int simplified = simplify_curve(source, 1e-6, 0, 1);
    ASSERT_GT(simplified, 0) << tolvane_test::lastError();
    double deviation = 1;
    int controls = 0;
    ASSERT_EQ(get_curve_rebuild_info(simplified, &deviation, &controls, nullptr), 0);
    EXPECT_EQ(controls, ep);
    EXPECT_LT(deviation, 1e-6);
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(evaluate_curve_position(simplified, 0.5, &x, &y, &z), 0);
    EXPECT_NEAR(y, x * x, 1e-6);
}

TEST_F(CurveSimplificationTest, RefusesWhatItCannotSimplify)
{
    const int line = create_curve_line(0, 0, 0, 1, 1, 1);
    ASSERT_GT(line, 0);
    EXPECT_EQ(simplify_curve(line, 1e-3, 0, 1), -3);
    EXPECT_EQ(simplify_curve(4242, 1e-3, 0, 1), -1);
    EXPECT_EQ(simplify_curve(redundantCubic(), 0.0, 0, 1), -1);
    EXPECT_EQ(get_curve_simplification_info(line, 1e-3, nullptr, nullptr, nullptr, nullptr, nullptr), -2);
    EXPECT_FALSE(tolvane_test::lastError().empty());
}

// An exact circle (nine-point rational form) has nothing to lose: the simplified curve keeps the
// circle, and the recorded deviation, measured with closest points across the seam, stays within
// the tolerance, near the origin and far from it.
TEST_F(CurveSimplificationTest, ClosedCirclesRecordTheirTrueDeviation)
{
    const double w = std::sqrt(0.5);
    const double weights[] = {1, w, 1, w, 1, w, 1, w, 1};
    const double knots[] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    const int corners[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
    for (double r : {1.0, 100.0}) {
        for (double shift : {0.0, 1e4}) {
            SCOPED_TRACE(::testing::Message() << "radius " << r << ", shift " << shift);
            std::vector<double> points;
            for (const auto& k : corners)
                points.insert(points.end(), {shift + r * k[0], shift + r * k[1], 0.0});
            const int circle = create_curve_nurbs(points.data(), 9, weights, knots, 12, 2);
            ASSERT_GT(circle, 0) << tolvane_test::lastError();
            const double tolerance = 1e-3 * r;
            const int simplified = simplify_curve(circle, tolerance, 0, 1);
            ASSERT_GT(simplified, 0) << tolvane_test::lastError();
            double deviation = 1e300;
            ASSERT_EQ(get_curve_rebuild_info(simplified, &deviation, nullptr, nullptr), 0);
            EXPECT_LE(deviation, tolerance);
            for (int k = 0; k <= 400; ++k) {
                double x = 0, y = 0, z = 0;
                ASSERT_EQ(evaluate_curve_position(simplified, k / 400.0, &x, &y, &z), 0);
                EXPECT_NEAR(std::hypot(x - shift, y - shift, z), r, tolerance);
            }
        }
    }
}

// A random cubic of 20 control points (a random size, far from the origin some of the time, on
// uneven knots over a random domain) and the same curve with `inserted` more knots: what a
// simplification must find again. Weights from 0.3 to 3 make it rational when asked.
struct RefinedCubic {
    std::unique_ptr<orn::geometry::SplineCurve> original;
    std::unique_ptr<orn::geometry::SplineCurve> refined;
    double size = 1.0;
    double shift = 0.0;
};

RefinedCubic refinedCubic(tolvane::test_support::HardInputRandom& random, int inserted, bool rational)
{
    RefinedCubic cubic;
    cubic.size = random.logUniform(0.1, 100.0);
    const auto shift = random.farShift();
    cubic.shift = std::max({std::abs(shift[0]), std::abs(shift[1]), std::abs(shift[2])});
    const auto [start, end] = random.domain();
    std::vector<double> knots(4, start);
    std::vector<double> inner;
    for (int k = 0; k < 16; ++k)
        inner.push_back(random.uniform(0.0, 1.0));
    std::sort(inner.begin(), inner.end());
    for (const double s : inner)
        knots.push_back(start + s * (end - start));
    knots.insert(knots.end(), 4, end);
    std::vector<orn::foundation::Point3D> points;
    std::vector<double> weights;
    for (int i = 0; i < 20; ++i) {
        const double s = i / 19.0;
        const double lift = random.uniform(-0.1, 0.1);
        const double phase = random.uniform(-0.2, 0.2);
        const double slip = random.uniform(-0.05, 0.05);
        points.emplace_back(shift[0] + cubic.size * (s + slip), shift[1] + cubic.size * 0.3 * std::sin(4.0 * s + phase),
                            shift[2] + cubic.size * lift);
        weights.push_back(rational ? random.logUniform(0.3, 3.0) : 1.0);
    }
    if (rational)
        cubic.original = std::make_unique<orn::geometry::NurbsCurve>(points, weights, knots, 3);
    else
        cubic.original = std::make_unique<orn::geometry::BSplineCurve>(points, knots, 3);
    std::vector<double> more;
    for (int k = 0; k < inserted; ++k)
        more.push_back(start + (end - start) * random.uniform(0.001, 0.999));
    std::sort(more.begin(), more.end());
    cubic.refined = cubic.original->refineKnots(more);
    return cubic;
}

int store(const orn::geometry::SplineCurve& curve, bool rational)
{
    std::vector<double> xyz;
    for (const auto& p : curve.getControlPoints())
        xyz.insert(xyz.end(), {p.x(), p.y(), p.z()});
    const auto knots = curve.getKnotVector();
    const int n = curve.getControlPointCount();
    if (!rational)
        return create_curve_bspline(xyz.data(), n, knots.data(), static_cast<int>(knots.size()), curve.getDegree());
    const auto weights = dynamic_cast<const orn::geometry::NurbsCurve&>(curve).getWeights();
    return create_curve_nurbs(xyz.data(), n, weights.data(), knots.data(), static_cast<int>(knots.size()), curve.getDegree());
}

// Thousands of redundant knots go again, the result stays of its source's kind (a B-spline whose
// control points read and whose degree rises), and it lies within the tolerance of the curve the
// knots were inserted into: with both refined onto the source's knots, no control point moved
// further, which bounds the distance over every span.
TEST_F(CurveSimplificationTest, ThousandsOfRedundantKnotsGoAndTheKindStays)
{
    for (const int inserted : {1000, 3000}) {
        for (const std::uint64_t seed : {1u, 2u}) {
            tolvane::test_support::HardInputRandom random(seed * 7919u + static_cast<std::uint64_t>(inserted));
            const RefinedCubic cubic = refinedCubic(random, inserted, false);
            SCOPED_TRACE(::testing::Message() << inserted << " knots inserted, seed " << seed << ", size " << cubic.size
                                              << ", shift " << cubic.shift);
            const int source = store(*cubic.refined, false);
            ASSERT_GT(source, 0) << tolvane_test::lastError();
            const double tolerance = 1e-6 * cubic.size + 1e-14 * cubic.shift;
            const int simplified = simplify_curve(source, tolerance, 0, 1);
            ASSERT_GT(simplified, 0) << tolvane_test::lastError();
            EXPECT_EQ(get_curve_type(simplified), 4);
            const auto* result = orn_internal::getCurveAs<orn::geometry::BSplineCurve>(simplified);
            ASSERT_NE(result, nullptr);
            // Nearly every inserted knot goes (a few between close neighbours stay, their removal
            // weighed as inexact by a hair).
            EXPECT_LT(result->getControlPointCount(), 40);
            std::vector<double> xyz(3 * static_cast<std::size_t>(result->getControlPointCount()));
            EXPECT_EQ(get_curve_control_points(simplified, xyz.data(), static_cast<int>(xyz.size())), result->getControlPointCount());
            int elevated = 0;
            EXPECT_EQ(elevate_curve_degree(simplified, 1, &elevated), 0) << tolvane_test::lastError();
            if (result->getDegree() != 3)
                continue;
            const auto sourceKnots = cubic.refined->getKnotVector();
            const auto kept = result->getKnotVector();
            std::vector<double> missing;
            std::set_difference(sourceKnots.begin(), sourceKnots.end(), kept.begin(), kept.end(), std::back_inserter(missing));
            const auto back = result->refineKnots(missing);
            ASSERT_EQ(back->getControlPointCount(), cubic.refined->getControlPointCount());
            const auto a = back->getControlPoints();
            const auto b = cubic.refined->getControlPoints();
            double moved = 0.0;
            for (std::size_t i = 0; i < a.size(); ++i)
                moved = std::max(moved, a[i].distanceTo(b[i]));
            EXPECT_LE(moved, tolerance + 1e-15 * cubic.shift);
        }
    }
}

// A rational source stays rational, and stays within the tolerance of its original.
TEST_F(CurveSimplificationTest, RationalSourcesStayRationalWithinTheTolerance)
{
    for (const std::uint64_t seed : {4u, 5u}) {
        tolvane::test_support::HardInputRandom random(seed);
        const RefinedCubic cubic = refinedCubic(random, 300, true);
        const int source = store(*cubic.refined, true);
        ASSERT_GT(source, 0) << tolvane_test::lastError();
        const double tolerance = 1e-6 * cubic.size;
        const int simplified = simplify_curve(source, tolerance, 0, 1);
        ASSERT_GT(simplified, 0) << tolvane_test::lastError();
        EXPECT_EQ(get_curve_type(simplified), 5);
        const auto* result = orn_internal::getCurveAs<orn::geometry::SplineCurve>(simplified);
        ASSERT_NE(result, nullptr);
        EXPECT_LT(result->getControlPointCount(), cubic.refined->getControlPointCount());
        const auto interval = cubic.original->getParameterInterval();
        for (int k = 0; k <= 20000; ++k) {
            const double t = interval.start + interval.length() * k / 20000.0;
            ASSERT_LE(result->evaluate(t).distanceTo(cubic.original->evaluate(t)), tolerance + 1e-12 * (cubic.size + cubic.shift));
        }
    }
}


// Inexact removals add up: a refined cubic whose control points are then shaken by a third of the
// tolerance can lose many knots but not all, and the simplified curve must stay within the
// tolerance of the shaken one over every knot span of it (sampled densely in each), polynomial
// and rational alike, near the origin and far from it. A polynomial result, refined onto the
// shaken curve's knots, moves no control point further than the tolerance either: that bounds
// the distance everywhere.
TEST_F(CurveSimplificationTest, InexactRemovalsAddUpWithinTheToleranceOverEverySpan)
{
    for (const bool rational : {false, true}) {
        for (const std::uint64_t seed : {11u, 12u, 13u}) {
            tolvane::test_support::HardInputRandom random(seed);
            const RefinedCubic cubic = refinedCubic(random, 1500, rational);
            const double tolerance = 1e-4 * cubic.size;
            std::vector<orn::foundation::Point3D> points = cubic.refined->getControlPoints();
            for (auto& q : points) {
                const auto d = random.unitVector();
                const double r = random.uniform(0.0, tolerance / 3.0);
                q = orn::foundation::Point3D(q.x() + r * d[0], q.y() + r * d[1], q.z() + r * d[2]);
            }
            const auto knots = cubic.refined->getKnotVector();
            std::unique_ptr<orn::geometry::SplineCurve> shaken;
            if (rational)
                shaken = std::make_unique<orn::geometry::NurbsCurve>(
                    points, dynamic_cast<const orn::geometry::NurbsCurve&>(*cubic.refined).getWeights(), knots, 3);
            else
                shaken = std::make_unique<orn::geometry::BSplineCurve>(points, knots, 3);
            SCOPED_TRACE(::testing::Message() << (rational ? "rational" : "polynomial") << ", seed " << seed
                                              << ", size " << cubic.size << ", shift " << cubic.shift);
            const auto simplified = orn::geometry::CurveUtils::simplifySplineCurve(*shaken, tolerance);
            ASSERT_NE(simplified, nullptr);
            EXPECT_EQ(simplified->getTypeIdentifier(), shaken->getTypeIdentifier());
            EXPECT_LT(simplified->getControlPointCount(), 0.9 * shaken->getControlPointCount());
            EXPECT_GT(simplified->getControlPointCount(), cubic.original->getControlPointCount());
            const double allowance = tolerance + 1e-13 * (cubic.size + cubic.shift);
            std::vector<double> breaks = knots;
            breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
            double worst = 0.0;
            for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
                for (int j = 0; j <= 16; ++j) {
                    const double t = breaks[k] + (breaks[k + 1] - breaks[k]) * j / 16.0;
                    worst = std::max(worst, simplified->evaluate(t).distanceTo(shaken->evaluate(t)));
                }
            }
            EXPECT_LE(worst, allowance);
            if (rational || simplified->getDegree() != 3)
                continue;
            const auto kept = simplified->getKnotVector();
            std::vector<double> missing;
            std::set_difference(knots.begin(), knots.end(), kept.begin(), kept.end(), std::back_inserter(missing));
            const auto back = simplified->refineKnots(missing);
            ASSERT_EQ(back->getControlPointCount(), shaken->getControlPointCount());
            const auto a = back->getControlPoints();
            double moved = 0.0;
            for (std::size_t i = 0; i < a.size(); ++i)
                moved = std::max(moved, a[i].distanceTo(points[i]));
            EXPECT_LE(moved, allowance);
        }
    }
}

} // namespace
