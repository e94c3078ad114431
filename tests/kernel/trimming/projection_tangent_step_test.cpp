// The tangent-continuity step of the curve projection is an identity: running it changes neither
// the samples it is handed nor the projected curve.

#include "curves/line_curve.h"
#include "surfaces/sphere_surface.h"
#include "trimming/projection/projection_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using orn::foundation::Point3D;
using orn::geometry::LineCurve;
using orn::geometry::SphereSurface;
using orn::projection::UnifiedProjectionEngine;
using orn::projection::UnifiedProjectionParams;

// The step is checked twice: called directly on one set of samples, then switched on by its flag
// in the full projection. Both parts compare with exact equality, so a change in the last bit of a
// coordinate fails the test.
TEST(ProjectionTangentStep, LeavesLandingAndMissingSamplesAndTheProjectedCurveAsTheyAre)
{
    // A line reaching past the sphere in both directions, so that some samples miss it.
    const auto sphere = std::make_shared<SphereSurface>(Point3D(0, 0, 0), 1.0);
    // Projected straight down, a sample lands when x² + y² is at most 1: the ends, at x = ±1.6,
    // miss, and the middle, at (0, 0.25), lands.
    const LineCurve line(Point3D(-1.6, 0.2, 3), Point3D(1.6, 0.3, 3));
    UnifiedProjectionParams params;
    params.direction = orn::foundation::Vector3D(0, 0, -1);
    params.projection_type = orn::projection::ProjectionType::CUSTOM_VECTOR;
    params.result_type = orn::projection::ResultType::CURVE_3D;
    const auto samples = UnifiedProjectionEngine::sample_and_project_curve(line, *sphere, params, 40);
    ASSERT_EQ(samples.size(), 40u);
    const auto stepped = UnifiedProjectionEngine::apply_tangent_continuity(samples, line, *sphere);
    ASSERT_EQ(stepped.size(), samples.size());
    bool landed = false, missed = false;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        landed = landed || samples[i].valid;
        missed = missed || !samples[i].valid;
        EXPECT_EQ(stepped[i].valid, samples[i].valid) << i;
        EXPECT_EQ(stepped[i].parameter, samples[i].parameter) << i;
        EXPECT_EQ(stepped[i].surface_point.distanceTo(samples[i].surface_point), 0.0) << i;
        EXPECT_EQ(stepped[i].uvs.u, samples[i].uvs.u) << i;
        EXPECT_EQ(stepped[i].uvs.v, samples[i].uvs.v) << i;
    }
    // Without samples of both kinds, the loop above would leave the landing or the missing case
    // unchecked and still pass.
    EXPECT_TRUE(landed && missed);

    // The whole pipeline, over a line that lands everywhere.
    const LineCurve inner(Point3D(-0.6, 0.2, 3), Point3D(0.6, 0.3, 3));
    const UnifiedProjectionEngine::Target target{sphere, 7};
    // This run has to come before the flag is set, because both runs share params and should
    // differ in that flag alone.
    const auto plain = UnifiedProjectionEngine::project_single_curve(inner, target, params);
    params.tangent_continuity = true;
    const auto flagged = UnifiedProjectionEngine::project_single_curve(inner, target, params);
    ASSERT_TRUE(plain.success) << plain.error_message;
    ASSERT_FALSE(plain.curves_3d.empty());
    ASSERT_EQ(flagged.success, plain.success);
    ASSERT_EQ(flagged.curves_3d.size(), plain.curves_3d.size());
    for (std::size_t k = 0; k < plain.curves_3d.size(); ++k)
        for (const double t : {0.0, 0.2, 0.5, 0.8, 1.0}) {
            const auto& a = *plain.curves_3d[k];
            const auto& b = *flagged.curves_3d[k];
            const auto range = a.getParameterInterval();
            // t is scaled to the plain curve's interval and the same ta goes to both curves, so a
            // changed parameterisation fails as well as a changed shape.
            const double ta = range.start + t * (range.end - range.start);
            EXPECT_EQ(b.evaluate(ta).distanceTo(a.evaluate(ta)), 0.0) << k << ", " << t;
        }
}

} // namespace
