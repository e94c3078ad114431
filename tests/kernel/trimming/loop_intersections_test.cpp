#include "curves/analytic_curves_2d.h"
#include "curves/bspline_curve_2d.h"
#include "surfaces/curve_on_surface.h"
#include "trimming/trimmed_surface/loop_intersections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace orn::geometry::trimmed_surface;
using orn::geometry::BSplineCurve2D;

using orn::geometry::CurveOnSurface;
using orn::geometry::LinearCurve2D;
using orn::geometry::ParametricCurve2D;

std::shared_ptr<CurveOnSurface> onPlane(std::shared_ptr<ParametricCurve2D> curve)
{
    return std::make_shared<CurveOnSurface>(std::move(curve), -1, nullptr);
}

std::shared_ptr<CurveOnSurface> circle(double cu, double cv, double r)
{
    return onPlane(std::make_shared<CircularCurve2D>(Point2D(cu, cv), r, 0.0, 2.0 * std::numbers::pi));
}

std::shared_ptr<CurveOnSurface> segment(double u0, double v0, double u1, double v1)
{
    return onPlane(std::make_shared<LinearCurve2D>(Point2D(u0, v0), Point2D(u1, v1)));
}

// A cubic Bezier segment (as a B-spline) with the given control points.
std::shared_ptr<CurveOnSurface> cubic(std::vector<Point2D> points)
{
    return onPlane(std::make_shared<BSplineCurve2D>(points, std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}, 3));
}

void expectPoints(const CurveIntersectionResult& result, std::vector<Point2D> expected)
{
    ASSERT_TRUE(result.success) << result.errorMessage;
    ASSERT_EQ(result.intersections.size(), expected.size());
    for (const Point2D& e : expected) {
        double nearest = 1e300;
        for (const auto& p : result.intersections)
            nearest = std::min(nearest, std::hypot(p.point.x() - e.x(), p.point.y() - e.y()));
        EXPECT_LT(nearest, 1e-9) << e.x() << ", " << e.y();
    }
}

TEST(LoopIntersectionsTest, CurvePairsCrossAtTheirKnownPointsAndNoneExtra)
{
    const CurveIntersectionOptions options;
    const double h = std::sqrt(0.3 * 0.3 - 0.2 * 0.2);
    // Circles of radius 0.3 whose centres lie 0.4 apart meet at (0.5, 0.5 +- h).
    expectPoints(AdvancedCurveIntersections::computeCurveIntersection(circle(0.3, 0.5, 0.3), circle(0.7, 0.5, 0.3), options),
                 {Point2D(0.5, 0.5 + h), Point2D(0.5, 0.5 - h)});
    // The line v = 0.6 crosses the circle at u = 0.5 +- sqrt(0.09 - 0.01).
    const double w = std::sqrt(0.08);
    expectPoints(AdvancedCurveIntersections::computeCurveIntersection(segment(0, 0.6, 1, 0.6), circle(0.5, 0.5, 0.3), options),
                 {Point2D(0.5 - w, 0.6), Point2D(0.5 + w, 0.6)});
    // (t, t^3) against the flat cubic (t, 1/8) and the falling cubic (t, 1 - t): t = 1/2 and the
    // real root of t^3 + t - 1.
    const auto rising = cubic({Point2D(0, 0), Point2D(1.0 / 3, 0), Point2D(2.0 / 3, 0), Point2D(1, 1)});
    expectPoints(AdvancedCurveIntersections::computeCurveIntersection(
                     rising, cubic({Point2D(0, 0.125), Point2D(1.0 / 3, 0.125), Point2D(2.0 / 3, 0.125), Point2D(1, 0.125)}),
                     options),
                 {Point2D(0.5, 0.125)});
    const double root = 0.6823278038280193;
    expectPoints(AdvancedCurveIntersections::computeCurveIntersection(
                     rising, cubic({Point2D(0, 1), Point2D(1.0 / 3, 2.0 / 3), Point2D(2.0 / 3, 1.0 / 3), Point2D(1, 0)}),
                     options),
                 {Point2D(root, 1 - root)});
    // Apart: no point, and no error.
    const auto apart = AdvancedCurveIntersections::computeCurveIntersection(circle(0.2, 0.2, 0.1), circle(0.8, 0.8, 0.1), options);
    EXPECT_TRUE(apart.success);
    EXPECT_EQ(apart.type, IntersectionType::NO_INTERSECTION);
    EXPECT_TRUE(apart.intersections.empty());
}

TEST(LoopIntersectionsTest, CrossingAngleDecidesTheKindOfPoint)
{
    const CurveIntersectionOptions options;
    const auto square = AdvancedCurveIntersections::computeCurveIntersection(segment(0, 0.5, 1, 0.5), segment(0.5, 0, 0.5, 1), options);
    ASSERT_EQ(square.intersections.size(), 1u);
    EXPECT_EQ(square.type, IntersectionType::CROSSING);
    EXPECT_NEAR(square.intersections[0].angle, std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(square.intersections[0].parameterOnFirst, 0.5, 1e-12);
    // A line touching a circle: tangent.
    const auto touching =
        AdvancedCurveIntersections::computeCurveIntersection(segment(0, 0.8, 1, 0.8), circle(0.5, 0.5, 0.3), options);
    ASSERT_TRUE(touching.success);
    EXPECT_FALSE(touching.intersections.empty());
    for (const auto& p : touching.intersections) {
        EXPECT_EQ(p.type, IntersectionType::TANGENT);
        EXPECT_NEAR(p.point.x(), 0.5, 1e-4);
    }
}

TEST(LoopIntersectionsTest, LoopsAndSelfCrossingPolygonsGiveTheirCrossings)
{
    const CurveIntersectionOptions options;
    TrimLoop square;
    square.points = {Point2D(0.1, 0.1), Point2D(0.6, 0.1), Point2D(0.6, 0.6), Point2D(0.1, 0.6)};
    TrimLoop disc;
    disc.curves = {circle(0.6, 0.6, 0.2)};
    // The circle crosses the square's right side at v = 0.4 and its top side at u = 0.4.
    const auto crossings = AdvancedCurveIntersections::computeLoopIntersection(square, disc, options);
    expectPoints(crossings, {Point2D(0.6, 0.4), Point2D(0.4, 0.6)});
    EXPECT_EQ(crossings.type, IntersectionType::CROSSING);

    TrimLoop bowTie;
    bowTie.points = {Point2D(0, 0), Point2D(1, 1), Point2D(1, 0), Point2D(0, 1)};
    const auto self = AdvancedCurveIntersections::detectSelfIntersection(bowTie, options);
    expectPoints(self, {Point2D(0.5, 0.5)});
    EXPECT_EQ(self.type, IntersectionType::SELF_INTERSECTION);
    EXPECT_TRUE(AdvancedCurveIntersections::detectSelfIntersection(square, options).intersections.empty());
}

TEST(LoopIntersectionsTest, CacheServesOnlyTheSameCurvesUnderTheSameOptions)
{
    auto& cache = IntersectionCache::library();
    const auto first = circle(0.3, 0.5, 0.3);
    const auto second = circle(0.7, 0.5, 0.3);
    CurveIntersectionOptions options;
    AdvancedCurveIntersections::computeCurveIntersection(first, second, options);
    const auto hits = cache.getCacheHits();
    const auto misses = cache.getCacheMisses();
    EXPECT_EQ(AdvancedCurveIntersections::computeCurveIntersection(first, second, options).intersections.size(), 2u);
    EXPECT_EQ(cache.getCacheHits(), hits + 1);
    AdvancedCurveIntersections::computeCurveIntersection(second, first, options);
    options.findAllIntersections = false;
    AdvancedCurveIntersections::computeCurveIntersection(first, second, options);
    EXPECT_EQ(cache.getCacheMisses(), misses + 2) << "the other order and other options are other questions";
}

TEST(LoopIntersectionsTest, BadInputFailsWithItsReason)
{
    CurveIntersectionOptions options;
    const auto bare = std::make_shared<CurveOnSurface>(nullptr, -1, nullptr);
    const auto noCurve = AdvancedCurveIntersections::computeCurveIntersection(bare, circle(0.5, 0.5, 0.1), options);
    EXPECT_FALSE(noCurve.success);
    EXPECT_EQ(noCurve.errorMessage, "Curve intersection failed: a curve without a parameter-plane curve");
    options.tolerance = std::nan("");
    const auto nan = AdvancedCurveIntersections::computeCurveIntersection(circle(0.5, 0.5, 0.1), circle(0.5, 0.6, 0.1), options);
    EXPECT_FALSE(nan.success);
    EXPECT_TRUE(nan.intersections.empty());
}

} // namespace
