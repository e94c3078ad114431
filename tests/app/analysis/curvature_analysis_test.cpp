// Curvature analysis of real kernel geometry against closed forms, and its bad input.
#include "viewport/viewport_test_support.h"

#include "analysis/curvature_comb_manager.h"
#include "analysis/curvature_computation.h"

#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkRenderer.h>

#include <dlfcn.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double pi = std::numbers::pi;

// The exact sphere, which the application's binding table does not list: taken from the loaded
// kernel library by name.
int kernel_sphere(double x, double y, double z, double radius)
{
    // Looked up once, at the first call, and kept for the whole run. The library stays open
    // because the function pointer is used until the end.
    static const auto create = [] {
        void* library = dlopen(test_kernel().library()->path().c_str(), RTLD_NOW);
        // The cast checks nothing: the parameter list written here has to match the exported
        // function exactly.
        return reinterpret_cast<int (*)(double, double, double, double)>(dlsym(library, "create_surface_sphere"));
    }();
    return create(x, y, z, radius);
}

class CurvatureAnalysisTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_KERNEL(); }

    // gtest builds a new fixture for each test, so no engine state passes from one test to the
    // next.
    CurvatureComputationEngine engine{&test_kernel()};

    // A full circle of radius r about the origin in the xy-plane as an exact rational quadratic.
    static int rational_circle(double r)
    {
        // The weight cos 45 degrees = 0.7071 turns a quadratic with a square corner as its middle
        // control point into an exact quarter circle.
        const double w = std::sqrt(0.5);
        // On-circle points alternate with the corners of the surrounding square, and the ninth
        // repeats the first to close the curve.
        const double points[] = {r, 0, 0, r, r, 0, 0, r, 0, -r, r, 0, -r, 0, 0, -r, -r, 0, 0, -r, 0, r, -r, 0, r, 0, 0};
        const double weights[] = {1, w, 1, w, 1, w, 1, w, 1};
        // Nine points of degree 2 need 9 + 2 + 1 = 12 knots. Each doubled inner knot separates two
        // quarter arcs.
        const double knots[] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
        return kernel_api().create_curve_nurbs(points, 9, weights, knots, 12, 2);
    }

    // The curvature values of a result, in point order.
    static std::vector<double> curvatures(const CurvatureAnalysisResult& result)
    {
        std::vector<double> values;
        for (const auto& point : result.points) {
            values.push_back(point.curvature);
        }
        return values;
    }
};

TEST_F(CurvatureAnalysisTest, RationalCircleHasCurvatureOneOverRadiusEverywhere)
{
    // The radii lie on either side of 1, so a curvature mistaken for a radius would show: the
    // expected curvatures are 4 and 1/3.
    for (const double r : {0.25, 3.0}) {
        const auto result = engine.analyze_curve_curvature(rational_circle(r), 100, SamplingMethod::UNIFORM_PARAMETER,
                                                           2.0);
        ASSERT_FALSE(result->failed()) << result->error;
        ASSERT_EQ(result->sample_count, 100);
        for (const auto& point : result->points) {
            // Only the size is compared; the sign depends on the side the curve normal is taken
            // to.
            EXPECT_NEAR(std::abs(point.curvature), 1.0 / r, 1e-9);
            EXPECT_NEAR(std::abs(point.radius), r, 1e-9);
            // The gain is the square of a quarter of the box diagonal 2√2 r: teeth of half the radius at
            // scale 1, alike at every radius.
            EXPECT_NEAR(result->comb_gain, r * r / 2.0, 1e-3 * r * r);
            // Needle length is scale times curvature times gain. For r = 3 that is 2 * 1/3 * 4.5 =
            // 3 and for r = 0.25 it is 2 * 4 * 0.03125 = 0.25, so at scale 2 a needle is as long
            // as the radius.
            EXPECT_NEAR(point.comb_vector.norm(), 2.0 / r * result->comb_gain, 1e-9);
            // Needles stand outside the circle.
            EXPECT_GT((point.position + point.comb_vector).norm(), r);
        }
        // A constant curvature never changes sign, and rounding noise between samples must not be
        // taken for a change.
        EXPECT_TRUE(result->inflection_points.empty());
        EXPECT_NEAR(result->statistics->range, 0.0, 1e-9);
    }
}

TEST_F(CurvatureAnalysisTest, BezierParabolaFollowsItsClosedFormWithMaximumAtTheVertex)
{
    // x = 2t, y = 2t^2 - 2t: kappa(t) = 8 / (4 + (4t - 2)^2)^1.5, largest (1) at t = 0.5.
    const double points[] = {0, 0, 0, 1, -1, 0, 2, 0, 0};
    // 101 samples give steps of 0.01, which puts sample 50 exactly on the vertex at t = 0.5. With
    // 100 samples no sample would fall there.
    const auto result = engine.analyze_curve_curvature(kernel_api().create_curve_bezier(points, 3), 101);
    ASSERT_EQ(result->sample_count, 101);
    std::size_t largest = 0;
    for (std::size_t i = 0; i < result->points.size(); ++i) {
        const double t = result->points[i].parameter.u;
        EXPECT_NEAR(std::abs(result->points[i].curvature), 8.0 / std::pow(4.0 + (4 * t - 2) * (4 * t - 2), 1.5), 1e-12);
        // The strict comparison keeps the first of equal values, so a flat top would show up as an
        // index below 50.
        if (std::abs(result->points[i].curvature) > std::abs(result->points[largest].curvature)) {
            largest = i;
        }
    }
    EXPECT_EQ(largest, 50U);
    EXPECT_NEAR(std::abs(result->points[50].curvature), 1.0, 1e-12);
}

TEST_F(CurvatureAnalysisTest, PlanarSCurveHasExactlyOneInflectionAtItsClosedFormParameter)
{
    // y'' of this cubic vanishes at t = 0.5 while x'' = 0: the one inflection.
    const double points[] = {0, 0, 0, 1, 1, 0, 2, -1, 0, 3, 0, 0};
    // With 100 samples t = 0.5 falls between sample 49 (0.4949) and sample 50 (0.5051). The
    // inflection has to be found from the change of sign, as no sample has zero curvature.
    const auto result = engine.analyze_curve_curvature(kernel_api().create_curve_bezier(points, 4), 100);
    ASSERT_EQ(result->inflection_points.size(), 1U);
    // inflection_points holds indices into points, so the parameter found can only be that of a
    // nearby sample; one step is the tolerance.
    const double step = 1.0 / 99.0;
    EXPECT_NEAR(result->points[static_cast<std::size_t>(result->inflection_points[0])].parameter.u, 0.5, step);
}

TEST_F(CurvatureAnalysisTest, StraightBsplineHasZeroCurvatureAndZeroLengthNeedles)
{
    // The control points all lie on y = 2x but are unevenly spaced, so the speed varies along the
    // curve while the direction does not.
    const double points[] = {0, 0, 0, 1, 2, 0, 2, 4, 0, 5, 10, 0};
    const auto result = engine.analyze_curve_curvature(kernel_api().create_curve_bspline_clamped(points, 4, 3), 50);
    ASSERT_EQ(result->sample_count, 50);
    for (const auto& point : result->points) {
        // Compared without a tolerance: the needles must have no length at all, and the radius
        // must be infinite instead of some huge number.
        EXPECT_EQ(point.curvature, 0.0);
        EXPECT_EQ(point.comb_vector.norm(), 0.0);
        EXPECT_TRUE(std::isinf(point.radius));
    }
    EXPECT_TRUE(result->inflection_points.empty());
}

TEST_F(CurvatureAnalysisTest, SamplesSpanTheCurvesOwnDomain)
{
    // An arc from 30 to 120 degrees, parameterised by its angle.
    const int arc = kernel_api().create_curve_ellipse(0, 0, 0, 2, 2, 1, 0, 0, pi / 6, 2 * pi / 3);
    const auto result = engine.analyze_curve_curvature(arc, 10);
    ASSERT_EQ(result->sample_count, 10);
    // Sampling from 0 to 1 would miss both ends: the first parameter must be 0.5236 and the last
    // 2.0944.
    EXPECT_NEAR(result->points.front().parameter.u, pi / 6, 1e-15);
    EXPECT_DOUBLE_EQ(result->points.back().parameter.u, 2 * pi / 3);
    // At 120 degrees on a circle of radius 2 the point is (2 cos 120, 2 sin 120) = (-1, 1.732).
    EXPECT_NEAR((result->points.back().position - Eigen::Vector3d(-1.0, std::sqrt(3.0), 0)).norm(), 0.0, 1e-12);
    for (const double kappa : curvatures(*result)) {
        EXPECT_NEAR(std::abs(kappa), 0.5, 1e-9);
    }
}

TEST_F(CurvatureAnalysisTest, SurfacesOfKnownCurvature)
{
    const double R = 2.0;
    // With R = 2 the sphere has K = 0.25 and |H| = 0.5. The cylinder bends in one direction only,
    // with principal curvatures 1/R and 0, so K = 0 and |H| = 0.25.
    const struct {
        const char* name;
        int handle;
        CurvatureType type;
        double expected;
    } cases[] = {
        {"sphere K", kernel_sphere(0, 0, 0, R), CurvatureType::SURFACE_GAUSSIAN, 1 / (R * R)},
        {"sphere |H|", kernel_sphere(1, 1, 1, R), CurvatureType::SURFACE_MEAN, 1 / R},
        {"sphere |k1|", kernel_sphere(0, 0, 0, R), CurvatureType::SURFACE_PRINCIPAL_MIN, 1 / R},
        {"cylinder K", kernel_api().create_surface_cylinder(0, 0, 0, R, 0, 0, 1, 5), CurvatureType::SURFACE_GAUSSIAN, 0},
        {"cylinder |H|", kernel_api().create_surface_cylinder(0, 0, 0, R, 0, 0, 1, 5), CurvatureType::SURFACE_MEAN,
         1 / (2 * R)},
        {"plane H", kernel_api().create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0), CurvatureType::SURFACE_MEAN, 0},
        {"plane k2", kernel_api().create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0), CurvatureType::SURFACE_PRINCIPAL_MAX,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = engine.analyze_surface_curvature(c.handle, c.type, 12, 9);
        ASSERT_FALSE(result->failed()) << result->error;
        // Each of the 108 grid points has to be accounted for, either as a sample or as skipped.
        EXPECT_EQ(result->sample_count + result->skipped_count, 12 * 9);
        // Without this the loop below could pass on a result with few points or none.
        EXPECT_GT(result->sample_count, 12 * 9 / 2);
        for (const auto& point : result->points) {
            // Mean and principal curvatures change sign with the direction of the normal, so only
            // their size is compared.
            EXPECT_NEAR(std::abs(point.curvature), c.expected, 1e-9);
            EXPECT_NEAR(point.normal.norm(), 1.0, 1e-12);
        }
    }
}

TEST_F(CurvatureAnalysisTest, CylinderNormalCurvatureIsOneOverRadiusAcrossAndZeroAlong)
{
    const int cylinder = kernel_api().create_surface_cylinder(0, 0, 0, 2.0, 0, 0, 1, 5);
    const auto along_u = engine.analyze_surface_curvature(cylinder, CurvatureType::SURFACE_U_DIRECTION, 6, 6);
    const auto along_v = engine.analyze_surface_curvature(cylinder, CurvatureType::SURFACE_V_DIRECTION, 6, 6);
    ASSERT_EQ(along_u->sample_count, 36);
    ASSERT_EQ(along_v->sample_count, 36);
    // One parameter runs around the axis (curvature 1/R), the other along it (0).
    const double u_value = std::abs(along_u->points[7].curvature);
    // Index 7 is the second point of the second row in a 6 by 6 grid, away from its edges. The
    // loop below then holds all 36 points to these two values.
    const double v_value = std::abs(along_v->points[7].curvature);
    // Taking the smaller and the larger value leaves open which parameter runs around the axis.
    EXPECT_NEAR(std::min(u_value, v_value), 0.0, 1e-9);
    EXPECT_NEAR(std::max(u_value, v_value), 0.5, 1e-9);
    for (std::size_t i = 0; i < 36; ++i) {
        EXPECT_NEAR(std::abs(along_u->points[i].curvature), u_value, 1e-9);
        EXPECT_NEAR(std::abs(along_v->points[i].curvature), v_value, 1e-9);
    }
}

TEST_F(CurvatureAnalysisTest, SphereSkipsAndCountsItsPolesWhereTheTangentsAreParallel)
{
    const int sphere = kernel_sphere(0, 0, 0, 1.0);
    // The result as a whole succeeds: points without a usable normal are left out and counted, not
    // treated as an error.
    const auto result = engine.analyze_surface_curvature(sphere, CurvatureType::SURFACE_GAUSSIAN, 7, 7);
    ASSERT_FALSE(result->failed());
    // Both rows of the poles: 7 + 7.
    EXPECT_EQ(result->skipped_count, 14);
    // 7 * 7 = 49 grid points less the 14 at the poles.
    EXPECT_EQ(result->sample_count, 35);
}

TEST_F(CurvatureAnalysisTest, BilinearSaddleHasTheClosedFormGaussianCurvature)
{
    // z = xy over [-1, 1]^2 as a degree-1 patch: K = -1 / (1 + x^2 + y^2)^2.
    const double net[] = {-1, -1, 1, -1, 1, -1, 1, -1, -1, 1, 1, 1};
    const int saddle = kernel_api().create_surface_bspline_clamped(net, 2, 2, 1, 1);
    ASSERT_GT(saddle, 0);
    // Nine samples across [-1, 1] are 0.25 apart, so the centre (0, 0) is one of them. The extreme
    // value -1 is reached there, while the corners have only -1/9.
    const auto result = engine.analyze_surface_curvature(saddle, CurvatureType::SURFACE_GAUSSIAN, 9, 9);
    ASSERT_EQ(result->sample_count, 81);
    for (const auto& point : result->points) {
        const double x = point.position.x();
        const double y = point.position.y();
        EXPECT_NEAR(point.position.z(), x * y, 1e-12);
        // The sign is compared as well, because Gaussian curvature is a product of two curvatures
        // and does not depend on the side of the normal.
        EXPECT_NEAR(point.curvature, -1.0 / std::pow(1 + x * x + y * y, 2), 1e-12);
    }
    EXPECT_NEAR(result->statistics->min, -1.0, 1e-12);
}

TEST_F(CurvatureAnalysisTest, BadInputGivesAnErrorResultAndNoActors)
{
    auto renderer = vtkSmartPointer<vtkRenderer>::New();
    CurvatureCombAnalysisManager manager(&test_kernel(), renderer);
    // Made and then deleted, so the number is one the kernel really gave out and not an invented
    // one.
    const int deleted = kernel_api().create_curve_line(0, 0, 0, 1, 0, 0);
    kernel_api().delete_curve(deleted);
    const int deleted_surface = kernel_sphere(0, 0, 0, 1);
    kernel_api().delete_surface(deleted_surface);
    const int line = kernel_api().create_curve_line(0, 0, 0, 1, 0, 0);
    // A live kernel object, but neither a curve nor a surface; it must be refused in both roles.
    const int point = kernel_api().create_point(1, 2, 3);
    const struct {
        const char* name;
        bool curve;
        int handle;
        int samples;
        const char* reason;
    } cases[] = {
        {"point entity as a curve", true, point, 20, "not found"},
        {"point entity as a surface", false, point, 5, "not in the kernel"},
        {"deleted curve", true, deleted, 20, "not found"},
        {"deleted surface", false, deleted_surface, 5, "not in the kernel"},
        {"zero curve samples", true, line, 0, "no samples"},
        {"zero surface samples", false, kernel_sphere(0, 0, 0, 1), 0, "no samples"},
    };
    // The cases share one manager and renderer, so an actor left behind by an earlier case would
    // fail the later ones too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = c.curve ? manager.analyze_and_visualize_curve(c.handle, c.samples)
                                    : manager.analyze_and_visualize_surface(c.handle, CurvatureType::SURFACE_MEAN,
                                                                            c.samples, c.samples);
        EXPECT_TRUE(result->failed());
        // Only a part of the message is compared, which leaves its wording free around the reason.
        EXPECT_NE(result->error.find(c.reason), std::string::npos) << result->error;
        EXPECT_TRUE(result->points.empty());
        EXPECT_FALSE(result->statistics.has_value());
        // Checked in both places: the renderer must show nothing and the manager must not keep an
        // entry for the handle.
        EXPECT_EQ(renderer->GetActors()->GetNumberOfItems(), 0);
        EXPECT_TRUE(manager.visualizer->comb_actors.empty());
    }
}

TEST_F(CurvatureAnalysisTest, WithoutTheKernelsCurvatureFunctionsNothingIsEstimated)
{
    // No curve was made for this number; the error has to name the absent library and not the
    // handle.
    const auto no_kernel = CurvatureComputationEngine(nullptr).analyze_curve_curvature(20000);
    EXPECT_EQ(no_kernel->error, "no kernel library is loaded");

    // This library loads and creates curves but lacks the curvature evaluation, so the analysis
    // gets as far as asking for it. The line has to come from the same library, since its handle
    // means nothing to another.
    SafeTolvane partial({PARTIAL_KERNEL_PATH});
    ASSERT_TRUE(partial.load_library());
    const int line = partial.library()->api().create_curve_line(0, 0, 0, 1, 0, 0);
    const auto result = CurvatureComputationEngine(&partial).analyze_curve_curvature(line);
    // An engine that fell back on differences between points would return samples here.
    EXPECT_TRUE(result->points.empty());
    EXPECT_EQ(result->error, "the kernel library offers no curve curvature evaluation");
}

} // namespace
