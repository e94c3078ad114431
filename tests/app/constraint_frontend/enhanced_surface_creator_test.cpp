/*
 * Checks how constrained surfaces are built from boundary curves: the refusals before any kernel
 * call, the base patch, and the constraint step that joins it to its neighbours. The fixture
 * supplies four curves that close into a loop and a flat neighbour along one of them. Whether the
 * loaded kernel has the Coons function decides which tests run: one covers its absence, while two
 * others need it and skip without it. Outcomes are read from the returned record and from captured
 * log lines, and the last test works with no kernel at all.
 */
#include "constraint_system/boundary_fixtures.h"

#include "constraint_system/frontend/enhanced_surface_creator.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace boundary_fixtures;
using constraint_system::frontend::CreatedSurface;
using constraint_system::frontend::EnhancedSurfaceCreator;

// The order of the two conditions matters: library() is dereferenced only once is_loaded() has
// held.
bool kernel_has(std::string_view name) { return kernel().is_loaded() && kernel().library()->has(name); }

Eigen::Vector3d curve_point(int curve, double t)
{
    // Starts uninitialised; the kernel call writes the three coordinates straight into the vector
    // through their addresses.
    Eigen::Vector3d p;
    api().evaluate_curve_position(curve, t, &p.x(), &p.y(), &p.z());
    return p;
}

// Four boundary curves in the plane z = 0 around [0, 1]^2, the side x = 1 bulging upwards, so
// that a patch through them meets a flat neighbour over x in [-1, 0] with a crease along x = 0.
class CoonsBoundary : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!kernel().is_kernel_ready()) {
            GTEST_SKIP() << "the kernel library did not load";
        }
        // Four points as x, y, z triples. The outer two have z = 0 and sit on the corners (1, 0,
        // 0) and (1, 1, 0), so the loop stays closed; the inner two rise to z = 0.6 and make the
        // bulge.
        const double bulge[] = {1.0, 0.0, 0.0, 1.0, 1.0 / 3.0, 0.6, 1.0, 2.0 / 3.0, 0.6, 1.0, 1.0, 0.0};
        // The kernel's order: the edges v = 0 and v = 1 (running in u), then u = 0 and u = 1.
        curves = {api().create_curve_line(0.0, 0.0, 0.0, 1.0, 0.0, 0.0),
                  api().create_curve_line(0.0, 1.0, 0.0, 1.0, 1.0, 0.0),
                  api().create_curve_line(0.0, 0.0, 0.0, 0.0, 1.0, 0.0),
                  api().create_curve_bspline_clamped(bulge, 4, 3)};
        for (const int curve : curves) {
            ASSERT_GT(curve, 0);
        }
        // Its side at x = 0 coincides with the third curve, so a patch through the curves shares
        // exactly that side with it.
        neighbor = make_surface(flat_net({-1.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}));
        ASSERT_GT(neighbor, 0);
    }

    std::vector<int> curves;
    int neighbor = 0;
};

TEST_F(CoonsBoundary, CountAndUnknownCurvesAreRefusedBeforeTheKernel)
{
    EnhancedSurfaceCreator creator(&kernel());
    // Taken before the refused calls, so the comparison at the end shows that none of them left a
    // surface behind.
    const int surfaces = api().get_surfaces_count();
    LogCapture log;
    EXPECT_FALSE(creator.create_constrained_coons_patch({curves[0], curves[1], curves[2]}));
    EXPECT_TRUE(log.has(LogLevel::error, "Error creating constrained Coons patch: Coons patch requires exactly 4 "
                                         "boundary curves, got 3"));
    // Four curves pass the count check, so this call gets as far as the check that each curve
    // exists and fails on the last one.
    EXPECT_FALSE(creator.create_constrained_coons_patch({curves[0], curves[1], curves[2], 999999}));
    EXPECT_TRUE(log.has(LogLevel::error, "Boundary curve 999999 does not exist"));
    EXPECT_FALSE(creator.create_constrained_nsided_patch({curves[0], curves[1]}));
    EXPECT_TRUE(log.has(LogLevel::error, "N-sided patch requires at least 3 boundary curves, got 2"));
    // The first direction has its two curves and only the second falls short, so one valid
    // direction is not enough.
    EXPECT_FALSE(creator.create_constrained_gordon_surface({curves[0], curves[2]}, {curves[3]}));
    EXPECT_TRUE(log.has(LogLevel::error, "Gordon surface requires at least 2 curves in each direction"));
    EXPECT_FALSE(log.has(LogLevel::info, "Creating base")) << "no kernel creation was tried";
    EXPECT_EQ(api().get_surfaces_count(), surfaces);
}

TEST_F(CoonsBoundary, AMissingKernelFunctionIsReportedPlainly)
{
    // The reverse of the skip in the two tests below: this path can be reached only with a kernel
    // that lacks the function.
    if (kernel_has("create_coons_patch_surface")) {
        GTEST_SKIP() << "the kernel makes Coons patches";
    }
    EnhancedSurfaceCreator creator(&kernel());
    LogCapture log;
    const CreatedSurface created = creator.create_constrained_coons_patch(curves, {neighbor});
    EXPECT_EQ(created.handle, 0);
    EXPECT_EQ(created.continuity_reached, "G0");
    // Two errors are expected from one call: the inner step names the missing function, and the
    // outer method then reports that the base patch failed.
    EXPECT_TRUE(log.has(LogLevel::error, "Coons patch creation function not available in tolvane"));
    EXPECT_TRUE(log.has(LogLevel::error, "Error creating constrained Coons patch: Failed to create base Coons patch"));
}

TEST_F(CoonsBoundary, ThePatchLiesOnItsCurvesAndMeetsItsNeighbourSmoothly)
{
    if (!kernel_has("create_coons_patch_surface")) {
        GTEST_SKIP() << "the kernel does not make Coons patches yet";
    }
    EnhancedSurfaceCreator creator(&kernel());
    const CreatedSurface created = creator.create_constrained_coons_patch(curves, {neighbor}, "G1");
    ASSERT_GT(created.handle, 0);
    ASSERT_EQ(created.continuity_reached, "G1") << created.message;

    // Every side of the patch, sampled in its own parameter, runs along one of the four curves
    // (in either direction).
    const auto domain = kernel().get_surface_parameter_domain(created.handle);
    // Asserted, not just expected, because the lambda below dereferences the domain on every call.
    ASSERT_TRUE(domain);
    // Sides 0 and 1 hold u at its minimum and maximum while t runs along v; sides 2 and 3 hold v
    // and run along u. On a unit domain, side 2 at t = 0.25 is the point u = 0.25, v = 0.
    const auto side_point = [&](int side, double t) {
        const double along_u = domain->u_min + t * (domain->u_max - domain->u_min);
        const double along_v = domain->v_min + t * (domain->v_max - domain->v_min);
        const double u = side < 2 ? (side == 0 ? domain->u_min : domain->u_max) : along_u;
        const double v = side < 2 ? along_v : (side == 2 ? domain->v_min : domain->v_max);
        return *kernel().evaluate_surface_at_parameter(created.handle, u, v);
    };
    for (int side = 0; side < 4; ++side) {
        // For each side, worst is the largest gap to one curve in one direction, and best is the
        // smallest such worst over the eight combinations. A side passes only if a single curve
        // fits it at all eleven samples.
        double best = 1e300;
        for (const int curve : curves) {
            double t0 = 0.0;
            double t1 = 0.0;
            api().get_curve_parameter_range(curve, &t0, &t1);
            for (const bool reversed : {false, true}) {
                double worst = 0.0;
                for (int k = 0; k <= 10; ++k) {
                    const double t = k / 10.0;
                    // Maps the same fraction into the curve's own range, so the ranges need not
                    // agree. With t = 0.2 the reversed pass uses 0.8 of the way from t0 to t1.
                    // Points are compared at equal fractions, so the side must also run at the
                    // curve's pace.
                    const double s = t0 + (reversed ? 1.0 - t : t) * (t1 - t0);
                    worst = std::max(worst, (side_point(side, t) - curve_point(curve, s)).norm());
                }
                best = std::min(best, worst);
            }
        }
        EXPECT_LT(best, 1e-9) << "side " << side;
    }
    // Measures the finished surface in a separate call, so the result does not rest only on what
    // creation reported about itself.
    const Json continuity = creator.validate_surface_continuity(created.handle, {neighbor}, "G1");
    EXPECT_TRUE(continuity["passes_g1"].get<bool>()) << continuity.dump();
}

TEST_F(CoonsBoundary, AFailedConstraintStepReportsG0)
{
    if (!kernel_has("create_coons_patch_surface")) {
        GTEST_SKIP() << "the kernel does not make Coons patches yet";
    }
    EnhancedSurfaceCreator creator(&kernel());
    // A neighbour that shares no boundary: the constraint step finds nothing to meet.
    const int far_away = make_surface(flat_net({50.0, 50.0, 50.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}));
    const CreatedSurface created = creator.create_constrained_coons_patch(curves, {far_away}, "G2");
    // A failed constraint step does not undo the creation. The caller still gets a valid handle,
    // with G0 as the continuity reached and the reason in message.
    ASSERT_GT(created.handle, 0) << "the base patch stands";
    EXPECT_EQ(created.continuity_reached, "G0");
    EXPECT_FALSE(created.message.empty());
}

TEST(EnhancedSurfaceCreatorChecks, WithoutAKernelNothingIsMade)
{
    EnhancedSurfaceCreator creator(nullptr);
    LogCapture log;
    // The count is right, so the call reaches the existence check, which treats a curve it cannot
    // look up as an error and stops at the first one.
    EXPECT_FALSE(creator.create_constrained_coons_patch({1, 2, 3, 4}));
    EXPECT_TRUE(log.has(LogLevel::error, "Cannot verify existence of curve 1"));
    // Called directly because the public method already stops at the existence check and would not
    // get this far without a kernel.
    EXPECT_EQ(creator._create_base_coons_patch({1, 2, 3, 4}, 0.001, 3), 0);
    EXPECT_TRUE(log.has(LogLevel::error, "tolvane not available for surface creation"));
    EXPECT_FALSE(creator.apply_constraints_to_existing_surface(40000, "coons", {40001}));
    // Validation reports failure through an "error" key in its result, so callers must look for
    // that key before reading any measurement.
    EXPECT_TRUE(creator.validate_surface_continuity(40000, {40001}).contains("error"));
}

} // namespace
