/*
 * Drives the calls that carry trimmed surfaces, their loops and their B-spline forms between the
 * binding and the kernel. The tests build trimmed surfaces on the fixture's plane from a circle in
 * its parameters, read the loops back and compare them with what went in. Others place points on
 * the plane, look up a trimmed surface's base before and after that base is deleted, and
 * approximate a sphere and a circle. Failures come back as negative codes or empty optionals, and
 * the last test fixes those values for a binding without a library.
 */
#include "binding_test_support.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

class StepExchangeReads : public PlaneOfTheKernel {
protected:
    // `count` points counter-clockwise on the circle of radius 0.4 about (1, 0.5).
    static std::vector<ParameterPoint> circle(int count)
    {
        std::vector<ParameterPoint> points;
        // k stops short of count, so the first point isn't repeated: circle(4) gives the angles 0,
        // pi/2, pi and 3pi/2. A caller that needs a closed list appends the first point itself.
        // The circle spans 0.6 to 1.4 in u and 0.1 to 0.9 in v, which keeps it inside the plane's
        // 2 by 1 domain.
        for (int k = 0; k < count; ++k) {
            const double angle = 2.0 * pi * k / count;
            points.push_back({1.0 + 0.4 * std::cos(angle), 0.5 + 0.4 * std::sin(angle)});
        }
        return points;
    }
};

// Loops are read whole whatever their length: a first read too small for them is repeated with
// the room the kernel names.
TEST_F(StepExchangeReads, TrimLoopPolygonsOfAnyLengthReadBackWhole)
{
    // 1024 and 1025 are neighbours so that a read that is one point short at that size shows up,
    // and 5000 needs several times that room.
    for (const int count : {3, 1024, 1025, 5000}) {
        const int trimmed = binding->create_polygon_trimmed_surface(plane, {circle(count)});
        ASSERT_GT(trimmed, 0) << count;
        const TrimLoopPolygon loop = binding->trimmed_surface_loop(trimmed, 0, 1e-3);
        ASSERT_EQ(loop.code, 0) << count;
        EXPECT_TRUE(loop.outer);
        ASSERT_EQ(loop.uv.size(), static_cast<std::size_t>(count));
        // This holds for a point anywhere on the circle, so it catches damaged coordinates but not
        // a changed order.
        for (const ParameterPoint& p : loop.uv) {
            EXPECT_NEAR(std::hypot(p[0] - 1.0, p[1] - 0.5), 0.4, 1e-12) << count;
        }
        EXPECT_EQ(binding->trimmed_surface_loop_count(trimmed), 1);
        const KernelCodeValue curves = binding->trimmed_surface_loop_curve_count(trimmed, 0);
        EXPECT_EQ(curves.code, 0);
        EXPECT_EQ(curves.value, 0) << "a polygon loop has no curves";
        // Loops count from 0 and there is one, so index 1 is the first that doesn't exist.
        EXPECT_EQ(binding->trimmed_surface_loop(trimmed, 1, 1e-3).code, -3);
    }
}

// A loop held as one closed polyline B-spline of `count` control points comes back as that
// B-spline, beyond the first read's room too, and its image in space keeps within the tolerance.
TEST_F(StepExchangeReads, TrimLoopCurvesReadBackExactlyBeyondTheFirstReadsRoom)
{
    for (const int count : {5, 64, 65, 300}) {
        ParameterSpline polyline;
        // count - 1 distinct points and the first one again make count control points, and the
        // equal ends close the loop.
        polyline.points = circle(count - 1);
        polyline.points.push_back(polyline.points.front());
        polyline.knots = {0.0, 0.0};
        // Degree 1 needs count + 2 knots: two zeros, count - 2 inner knots and two ones. For count
        // = 5 the inner knots are 0.25, 0.5 and 0.75, seven knots in all.
        for (int k = 1; k + 1 < count; ++k) {
            polyline.knots.push_back(static_cast<double>(k) / (count - 1));
        }
        polyline.knots.insert(polyline.knots.end(), {1.0, 1.0});
        const int trimmed = binding->create_spline_trimmed_surface(plane, {{polyline}});
        ASSERT_GT(trimmed, 0) << count << ": " << binding->last_kernel_error();
        const KernelCodeValue curves = binding->trimmed_surface_loop_curve_count(trimmed, 0);
        ASSERT_EQ(curves.code, 0);
        ASSERT_EQ(curves.value, 1);
        const TrimLoopCurve read = binding->trimmed_surface_loop_curve(trimmed, 0, 0);
        ASSERT_EQ(read.code, 0) << count;
        EXPECT_EQ(read.curve.degree, 1);
        EXPECT_EQ(read.curve.knots, polyline.knots);
        EXPECT_EQ(read.curve.points, polyline.points);
        // The polyline was sent without weights being set, and it reads back with a weight of 1
        // for each control point.
        EXPECT_EQ(read.curve.weights, std::vector<double>(static_cast<std::size_t>(count), 1.0));
        EXPECT_FALSE(read.backwards);
        const MeasuredForm image = binding->fit_trimmed_surface_loop_curve_in_space(trimmed, 0, 0, 1e-6);
        ASSERT_GT(image.result, 0) << count << ": " << binding->last_kernel_error();
        EXPECT_LE(image.deviation, 1e-6);
        EXPECT_EQ(binding->trimmed_surface_loop_curve(trimmed, 0, 1).code, -3);
    }
}

// Each point's foot on the plane is its (x, y), at its height's distance, in the points' order.
TEST_F(StepExchangeReads, NearestParametersFollowThePointsOrder)
{
    // The heights lie above, below, on and barely off the plane. Distances carry no sign, so the
    // point at -0.5 must give 0.5.
    const PointList points{{0.5, 0.25, 1.0}, {1.5, 0.75, -0.5}, {2.0, 0.0, 0.0}, {0.1, 0.9, 1e-9}};
    const auto placed = binding->nearest_surface_parameters(plane, points);
    ASSERT_TRUE(placed);
    ASSERT_EQ(placed->uv.size(), points.size());
    ASSERT_EQ(placed->distances.size(), points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        EXPECT_NEAR(placed->uv[k][0], points[k].x(), 1e-12) << k;
        EXPECT_NEAR(placed->uv[k][1], points[k].y(), 1e-12) << k;
        EXPECT_NEAR(placed->distances[k], std::abs(points[k].z()), 1e-12) << k;
    }
    // An empty list gives an empty result, just as an unknown surface does, so a caller can't tell
    // the two apart by the optional.
    EXPECT_FALSE(binding->nearest_surface_parameters(plane, {}));
    EXPECT_FALSE(binding->nearest_surface_parameters(999999, points));
}

// The base of a trimmed surface, also once its own entity is deleted: then it is held under a
// handle of its own, which evaluates as the base did.
TEST_F(StepExchangeReads, TrimmedSurfaceBasesAreFoundAndHeld)
{
    const int trimmed = binding->create_polygon_trimmed_surface(plane, {circle(8)});
    ASSERT_GT(trimmed, 0);
    const struct {
        int handle;
        int code;
    } lookups[] = {{trimmed, 0}, {plane, -8}, {999999, -2}};
    // A plane that exists but isn't trimmed answers -8, while a handle that names nothing answers
    // -2.
    for (const auto& lookup : lookups) {
        const KernelCodeValue found = binding->trimmed_surface_base_lookup(lookup.handle);
        EXPECT_EQ(found.code, lookup.code) << lookup.handle;
        if (found.code == 0) {
            EXPECT_EQ(found.value, plane);
        }
    }
    const auto before = binding->surface_point(plane, 1.5, 0.25);
    ASSERT_TRUE(before);
    ASSERT_TRUE(binding->delete_surface(plane));
    // The trimmed surface outlives its base's entity, but there is no longer a handle to report,
    // hence -5 instead of 0.
    EXPECT_EQ(binding->trimmed_surface_base_lookup(trimmed).code, -5);
    const int held = binding->hold_trimmed_surface_base(trimmed);
    ASSERT_GT(held, 0);
    const auto domain = binding->surface_domain(held);
    ASSERT_TRUE(domain);
    // The extents are compared, not the ends; the point at (1.5, 0.25) then ties the parameters
    // themselves to the old base.
    EXPECT_DOUBLE_EQ(domain->u_max - domain->u_min, 2.0);
    EXPECT_DOUBLE_EQ(domain->v_max - domain->v_min, 1.0);
    const auto after = binding->surface_point(held, 1.5, 0.25);
    ASSERT_TRUE(after);
    // Equality is exact because the held base must evaluate to the same numbers, not merely to
    // close ones.
    EXPECT_EQ(*after, *before);
    // The held base has a handle of its own, which the test has to give back; afterwards it no
    // longer answers.
    binding->discard_surface(held);
    EXPECT_FALSE(binding->surface_domain(held));
}

// Approximations answer the kernel's codes: -1 where the handle holds no object of the kind.
TEST_F(StepExchangeReads, ApproximationsKeepWithinTheToleranceOrAnswerTheKernelsCode)
{
    const int sphere = api().create_surface_sphere(0, 0, 0, 2.0);
    const int circle_curve = api().create_curve_circle(0, 0, 0, 1.5, 0, 0, 1);
    ASSERT_GT(sphere, 0);
    ASSERT_GT(circle_curve, 0);
    const MeasuredForm surface = binding->approximate_surface_as_bspline(sphere, 1e-3);
    ASSERT_GT(surface.result, 0) << binding->last_kernel_error();
    EXPECT_LE(surface.deviation, 1e-3);
    const MeasuredForm curve = binding->approximate_curve_as_bspline(circle_curve, 1e-6);
    ASSERT_GT(curve.result, 0) << binding->last_kernel_error();
    EXPECT_LE(curve.deviation, 1e-6);
    // The handles are swapped on purpose: both are live, but each is of the wrong kind for its
    // call.
    EXPECT_EQ(binding->approximate_surface_as_bspline(circle_curve, 1e-3).result, -1);
    EXPECT_EQ(binding->approximate_curve_as_bspline(sphere, 1e-3).result, -1);
}

TEST(StepExchangeWithoutKernel, EveryMethodGivesItsFailureValue)
{
    SafeTolvane binding({"/nonexistent/libtolvane.so"});
    EXPECT_FALSE(binding.exports_all({"evaluate_surface_at_parameter"}));
    EXPECT_FALSE(binding.surface_domain(30000));
    EXPECT_FALSE(binding.surface_point(30000, 0.5, 0.5));
    EXPECT_FALSE(binding.nearest_surface_parameters(30000, {Eigen::Vector3d::Zero()}));
    // The triangle is well formed, so the -1 comes from the missing library and not from a bad
    // polygon.
    EXPECT_EQ(binding.create_polygon_trimmed_surface(30000, {{{0, 0}, {1, 0}, {1, 1}}}), -1);
    EXPECT_EQ(binding.create_spline_trimmed_surface(30000, {}), -1);
    EXPECT_EQ(binding.approximate_surface_as_bspline(30000, 1e-3).result, -1);
    EXPECT_EQ(binding.approximate_curve_as_bspline(20000, 1e-3).result, -1);
    EXPECT_EQ(binding.trimmed_surface_base_lookup(30000).code, -1);
    EXPECT_EQ(binding.hold_trimmed_surface_base(30000), -1);
    EXPECT_FALSE(binding.trimmed_surface_loop_count(30000));
    EXPECT_EQ(binding.trimmed_surface_loop(30000, 0, 1e-3).code, -1);
    EXPECT_EQ(binding.trimmed_surface_loop_curve_count(30000, 0).code, -1);
    EXPECT_EQ(binding.trimmed_surface_loop_curve(30000, 0, 0).code, -1);
    EXPECT_EQ(binding.fit_trimmed_surface_loop_curve_in_space(30000, 0, 0, 1e-3).result, -1);
}

} // namespace
