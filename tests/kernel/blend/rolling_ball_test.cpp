/*
 * Checks the rolling ball blend at two levels: first the C++ solvers and the orchestrator, then
 * the handle-based functions that store their results in a registry. Most shapes are chosen so
 * that the ball's centre line has a closed form, such as x = z = r in a square corner or a circle
 * round a cylinder. The blend tests sample the finished surface and measure points against the
 * ball that should touch there, so they depend on neither the control points nor the direction of
 * the parameters. The handle tests share one fixture with a floor and a wall, and several compare
 * the numbers of stored surfaces and curves before and after a call. Refusals are recognised by a
 * return code, by words in the message, and by counts or outputs left as they were.
 */
#include "blend/contact_point_solver.h"
#include "blend/rolling_ball_blend.h"
#include "blend/variable_spine_solver.h"
#include "interface/bad_input_support.h"
#include "interface/surface_api_support.h"
#include "surfaces/cylinder_surface.h"
#include "surfaces/plane_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::PlaneSurface;
using orn::geometry::blend::ContactConstraintSystem;
using orn::geometry::blend::ContactPointConfig;
using orn::geometry::blend::ContactPointSolver;
using orn::geometry::blend::RollingBallBlendConfig;
using orn::geometry::blend::RollingBallBlendOrchestrator;
using orn::geometry::blend::VariableSpineConfig;
using orn::geometry::blend::VariableSpineContactSolver;
using tolvane_test::lastError;

// Serves both as a bad argument and as the starting value of outputs that a refused call must
// leave alone. NaN differs from itself, so such outputs have to be tested with std::isnan and not
// with ==.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The floor z = 0 (normal +z) and the wall x = 0 (normal +x), both 4 × 4, meeting at 90° along y.
PlaneSurface floorPlane() { return PlaneSurface(Point3D(0, -2, 0), Vector3D(1, 0, 0), Vector3D(0, 1, 0), 4.0, 4.0); }
// The order of the two directions sets the normal: y × z = +x here, pointing into the corner.
// Swapping them would keep the same square but turn the normal away from the ball.
PlaneSurface wallPlane() { return PlaneSurface(Point3D(0, -2, 0), Vector3D(0, 1, 0), Vector3D(0, 0, 1), 4.0, 4.0); }

// Distance of p from the line x = r, z = r along y: the spine of a ball of radius r in the corner.
double distanceFromSpine(const Point3D& p, double r) { return std::hypot(p.x() - r, p.z() - r); }

// The two planes fix x and z of the centre at r, and the tangent +y holds the ball in the section
// of its starting point. From the start (0.9, 0.5, 0.6) with r = 0.7 the centre must therefore
// move to (0.7, 0.5, 0.7), with y unchanged.
TEST(ContactPoints, BallBetweenPerpendicularPlanesTouchesBothAtItsRadius)
{
    const PlaneSurface floor = floorPlane();
    const PlaneSurface wall = wallPlane();
    const double r = 0.7;
    ContactPointConfig config;
    // Ten times tighter than the 1e-9 allowed for the centre and the distances below, so that
    // those checks do not sit on the edge of the solver's own stopping rule.
    config.residual_tolerance = 1e-10;
    const auto [c1, c2] = ContactPointSolver::computeContactPoints(
        floor, wall, ContactConstraintSystem(r, Point3D(0.9, 0.5, 0.6), Vector3D(0, 1, 0)), config);
    ASSERT_TRUE(c1.converged);
    ASSERT_TRUE(c2.converged);
    EXPECT_NEAR(c1.center.distanceTo(Point3D(r, 0.5, r)), 0.0, 1e-9);
    EXPECT_NEAR(c1.position.z(), 0.0, 1e-12);
    EXPECT_NEAR(c2.position.x(), 0.0, 1e-12);
    EXPECT_NEAR(c1.center.distanceTo(c1.position), r, 1e-9);
    EXPECT_NEAR(c2.center.distanceTo(c2.position), r, 1e-9);
    EXPECT_LT(c1.distance_error, 1e-9);
}

// A refused request comes back as a record with converged false. The third call uses the good
// system with default settings, so each refusal can be laid to the one thing that was changed: the
// tangent or the step factor.
TEST(ContactPoints, InvalidBallOrSettingsGiveDefaultRecords)
{
    const PlaneSurface floor = floorPlane();
    const PlaneSurface wall = wallPlane();
    ContactPointConfig badStep;
    badStep.step_factor = 1.5;
    // A zero tangent names no section plane, so nothing would hold the ball in place along the
    // corner.
    const ContactConstraintSystem noTangent(1.0, Point3D(1, 0, 1), Vector3D(0, 0, 0));
    const ContactConstraintSystem good(1.0, Point3D(1, 0, 1), Vector3D(0, 1, 0));
    EXPECT_FALSE(ContactPointSolver::computeContactPoints(floor, wall, noTangent, {}).first.converged);
    EXPECT_FALSE(ContactPointSolver::computeContactPoints(floor, wall, good, badStep).first.converged);
    EXPECT_TRUE(ContactPointSolver::computeContactPoints(floor, wall, good, {}).first.converged);
}

// No tangent is given here, so the ball may slide along y and every centre on the line x = 1, z =
// 1 is a valid answer. That is why only the distance from that line is checked, and not a single
// point.
TEST(VariableSpine, FreeBallSettlesOnTheSpineAndMarchesAlongIt)
{
    const PlaneSurface floor = floorPlane();
    const PlaneSurface wall = wallPlane();
    VariableSpineConfig config;
    config.damping = 0.0;
    config.step_factor = 1.0;
    config.residual_tolerance = 1e-10;
    const Point3D hint(1.3, -0.5, 0.8);
    const auto result = VariableSpineContactSolver::solveVariableSpineContact(floor, wall, 1.0, &hint, config);
    ASSERT_TRUE(result.converged) << result.status;
    EXPECT_NEAR(distanceFromSpine(result.center, 1.0), 0.0, 1e-9);
    EXPECT_EQ(result.status, "Converged successfully");

    // The march starts from the same off-line hint, so its first ball has to settle on the line as
    // well, not just the later ones.
    const auto spine = VariableSpineContactSolver::generateConstraintBasedSpine(floor, wall, 1.0, hint, 5, config);
    ASSERT_EQ(spine.size(), 5u);
    for (std::size_t k = 0; k < spine.size(); ++k) {
        EXPECT_TRUE(spine[k].converged);
        EXPECT_NEAR(distanceFromSpine(spine[k].center, 1.0), 0.0, 1e-9);
        // At radius 1 neighbouring balls stand 0.1 apart, so the five cover 0.4 of the corner's
        // length of 4. The absolute value accepts either direction of travel. The first ball has
        // no predecessor, and k is unsigned, so k - 1 would wrap round at 0.
        if (k > 0) {
            EXPECT_NEAR(std::abs(spine[k].center.y() - spine[k - 1].center.y()), 0.1, 1e-6);
        }
    }
    // The radius 1e-12 is positive and still refused, so the lower limit lies above zero. The
    // status is compared as a whole string, which makes its wording part of what callers can rely
    // on.
    EXPECT_EQ(VariableSpineContactSolver::solveVariableSpineContact(floor, wall, 1e-12, &hint, config).status,
              "Invalid inputs");
}

// With r = 1 the ball's centre runs along x = z = 1, and the blend goes from the floor contact (1,
// y, 0) to the wall contact (0, y, 1). Halfway round the arc both x and z are 1 - 1/√2, about
// 0.293.
TEST(RollingBallBlend, BlendBetweenPerpendicularPlanesIsAQuarterCylinder)
{
    const PlaneSurface floor = floorPlane();
    const PlaneSurface wall = wallPlane();
    const double r = 1.0;
    RollingBallBlendConfig config;
    config.curve_resolution = 12;
    auto result = RollingBallBlendOrchestrator::createRollingBallBlend(floor, wall, r, config);
    ASSERT_TRUE(result.success) << result.message;
    // This must stop the test on failure, because the surface is dereferenced below.
    ASSERT_TRUE(result.blend_surface);
    EXPECT_LT(result.radius_deviation, 1e-4 * r);
    EXPECT_NEAR(result.achieved_radius, r, 1e-4 * r);
    EXPECT_LT(result.g1_continuity_error, RollingBallBlendOrchestrator::kG1Tolerance);
    // The streamed part is evaluated only when the check fails, that is when the list has an
    // entry, so front() is not called on an empty list.
    EXPECT_TRUE(result.warnings.empty()) << result.warnings.front();

    const auto& blend = *result.blend_surface;
    const auto d = blend.getParameterDomain();
    for (int i = 0; i <= 8; ++i) {
        for (int j = 0; j <= 8; ++j) {
            const Point3D p = blend.evaluate(d.uMin + d.uLength() * i / 8.0, d.vMin + d.vLength() * j / 8.0);
            EXPECT_NEAR(distanceFromSpine(p, r), r, 1e-4 * r);
            // The distance check alone would also pass the far side of the cylinder: (1.707, y,
            // 1.707) is 1 away from the centre line too. These two bounds leave only the quarter
            // that faces the corner.
            EXPECT_LE(p.x(), r + 1e-9); // the arc facing the corner
            EXPECT_LE(p.z(), r + 1e-9);
        }
        // The two contact curves lie on the floor and on the wall.
        const double v = d.vMin + d.vLength() * i / 8.0;
        // Which end of u lies on the floor is left open, so each edge point is measured against
        // both planes and the smaller distance has to vanish. The loop index i is used here as a
        // position along v.
        const Point3D start = blend.evaluate(d.uMin, v);
        const Point3D end = blend.evaluate(d.uMax, v);
        EXPECT_NEAR(std::min(std::abs(start.z()), std::abs(start.x())), 0.0, 1e-6);
        EXPECT_NEAR(std::min(std::abs(end.z()), std::abs(end.x())), 0.0, 1e-6);
    }
}

TEST(RollingBallBlend, BlendBetweenOverlappingCylindersTouchesBothAlongItsEdges)
{
    // Axes 1.5 apart, radius 1: the ball of radius 0.3 rolls in the groove where they meet.
    const orn::geometry::CylinderSurface first(Point3D(0, 0, 0), Vector3D(0, 0, 1), 1.0, 4.0);
    const orn::geometry::CylinderSurface second(Point3D(1.5, 0, 0), Vector3D(0, 0, 1), 1.0, 4.0);
    // The circles of radius 1 cross at (0.75, ±0.661). A ball of radius 0.3 that touches both from
    // outside has its centre 1.3 from either axis, which puts it at (0.75, ±1.062), since 1.3² -
    // 0.75² = 1.1275.
    const double r = 0.3;
    RollingBallBlendConfig config;
    config.curve_resolution = 15;
    auto result = RollingBallBlendOrchestrator::createRollingBallBlend(first, second, r, config);
    ASSERT_TRUE(result.success) << result.message;
    EXPECT_LT(result.radius_deviation, 1e-4 * r);
    EXPECT_LT(result.g1_continuity_error, RollingBallBlendOrchestrator::kG1Tolerance);
    const auto& blend = *result.blend_surface;
    const auto d = blend.getParameterDomain();
    for (int k = 0; k <= 6; ++k) {
        const double v = d.vMin + d.vLength() * k / 6.0;
        // Only the two edges are measured against the cylinders, because between them the surface
        // follows the ball and leaves both. As with the planes, an edge may belong to either
        // cylinder, so the smaller of the two gaps counts.
        for (const double u : {d.uMin, d.uMax}) {
            const Point3D p = blend.evaluate(u, v);
            const double toFirst = std::hypot(p.x(), p.y());
            const double toSecond = std::hypot(p.x() - 1.5, p.y());
            EXPECT_NEAR(std::min(std::abs(toFirst - 1.0), std::abs(toSecond - 1.0)), 0.0, 1e-6);
        }
    }
}

// Wedges of opening 30° to 150° between a floor and a wall hinged on the y axis, each plane with
// either normal: the ball of radius 0.2 fits between them on the bisector, and the blend is the
// arc of that ball facing the hinge.
TEST(RollingBallBlend, WedgesOfAnyOpeningAndNormalOrientationAreBlended)
{
    const double r = 0.2;
    for (const double degrees : {30.0, 60.0, 90.0, 120.0, 150.0}) {
        const double alpha = degrees * std::numbers::pi / 180.0;
        const Vector3D along(0, 1, 0);
        const Vector3D across(1, 0, 0);
        // The unit direction of the wall, turned by alpha from the floor. At 90° it is +z and the
        // wedge becomes the square corner of the earlier tests.
        const Vector3D up(std::cos(alpha), 0, std::sin(alpha));
        const Point3D hinge(0, -1, 0);
        const Eigen::Vector3d bisector(std::cos(alpha / 2), 0, std::sin(alpha / 2));
        // A point on the bisector at distance t from the hinge is t·sin(alpha/2) away from both
        // planes, so t = r / sin(alpha/2). For 30° this is 0.2 / 0.2588 = 0.773, and the contacts
        // lie 0.746 from the hinge, well inside the 2 × 2 planes.
        const Eigen::Vector3d centre = r / std::sin(alpha / 2) * bisector;
        // Bit 0 flips the floor's normal and bit 1 the wall's, by swapping the two directions
        // while the square stays where it is. With 0 both normals point into the wedge, with 3
        // both point out of it, and the same blend is expected in all four cases.
        for (int flips = 0; flips < 4; ++flips) {
            const PlaneSurface floor = flips & 1 ? PlaneSurface(hinge, along, across, 2.0, 2.0)
                                                 : PlaneSurface(hinge, across, along, 2.0, 2.0);
            const PlaneSurface wall = flips & 2 ? PlaneSurface(hinge, up, along, 2.0, 2.0)
                                                : PlaneSurface(hinge, along, up, 2.0, 2.0);
            RollingBallBlendConfig config;
            config.curve_resolution = 8;
            const auto result = RollingBallBlendOrchestrator::createRollingBallBlend(floor, wall, r, config);
            ASSERT_TRUE(result.success) << degrees << " " << flips << " " << result.message;
            const auto& blend = *result.blend_surface;
            const auto d = blend.getParameterDomain();
            for (int i = 0; i <= 10; ++i) {
                for (int j = 0; j <= 10; ++j) {
                    const Eigen::Vector3d p =
                        blend.evaluate(d.uMin + d.uLength() * i / 10.0, d.vMin + d.vLength() * j / 10.0).asVector();
                    // The y part is dropped because the ball's centre runs parallel to the hinge,
                    // so only the distance within the section matters.
                    const Eigen::Vector3d fromSpine(p.x() - centre.x(), 0.0, p.z() - centre.z());
                    EXPECT_NEAR(fromSpine.norm(), r, 1e-6 * r) << degrees << " " << flips;
                    // A negative product with the bisector means the point lies on the hinge's
                    // side of the centre. This separates the wanted arc from the opposite one,
                    // which has the same distance r.
                    EXPECT_LE(fromSpine.dot(bisector), 1e-9) << degrees << " " << flips;
                }
            }
        }
    }
}

// A cylinder of radius 1 standing on a plane, whole or a piece of 1.5π or 1.75π round its axis:
// the fillet of radius 0.2 round its foot is the quarter of the torus with tube centre circle of
// radius 1.2 at height 0.2 that faces the corner, all the way round the cylinder.
TEST(RollingBallBlend, FootOfACylinderIsFilletedByATorusQuarter)
{
    const orn::geometry::CylinderSurface whole(Point3D(0, 0, 0), Vector3D(0, 0, 1), 1.0, 2.0);
    const PlaneSurface ground(Point3D(-3, -3, 0), Vector3D(1, 0, 0), Vector3D(0, 1, 0), 6.0, 6.0);
    const double r = 0.2;
    for (const double sweep : {2.0, 1.5, 1.75}) {
        // The first parameter is the angle round the axis and the second the height, so the piece
        // starts at angle 0 and keeps the full height of 2. A sweep of 2.0 keeps the whole turn.
        const auto cylinder = whole.trim(0.0, 0.0, sweep * std::numbers::pi, 2.0);
        ASSERT_TRUE(cylinder);
        RollingBallBlendConfig config;
        config.curve_resolution = 40;
        const auto result = RollingBallBlendOrchestrator::createRollingBallBlend(*cylinder, ground, r, config);
        ASSERT_TRUE(result.success) << sweep << " " << result.message;
        const auto& blend = *result.blend_surface;
        const auto d = blend.getParameterDomain();
        // The signed angle through which the middle of the arc travels round the axis. It shows
        // that the blend covers the full sweep once: a fillet that stopped early would still pass
        // the distance checks, but turn by less.
        double turned = 0.0;
        double previous = 0.0;
        for (int j = 0; j <= 200; ++j) {
            for (int i = 0; i <= 10; ++i) {
                const Point3D p = blend.evaluate(d.uMin + d.uLength() * i / 10.0, d.vMin + d.vLength() * j / 200.0);
                const double rho = std::hypot(p.x(), p.y());
                // In the half plane through the axis the tube's section is a circle about (1.2,
                // 0.2), where 1.2 is the cylinder's radius plus r. The two bounds that follow keep
                // the quarter between the cylinder and the ground.
                EXPECT_NEAR(std::hypot(rho - 1.2, p.z() - 0.2), r, 1e-6 * r) << sweep << " " << i << " " << j;
                EXPECT_LE(rho, 1.2 + 1e-6 * r) << sweep;
                EXPECT_LE(p.z(), 0.2 + 1e-6 * r) << sweep;
                if (i == 5) {
                    const double angle = std::atan2(p.y(), p.x());
                    // atan2 jumps by 2π where it crosses the negative x axis. The remainder brings
                    // each difference back to the nearest value round 0, which is unambiguous
                    // because one of the 200 steps turns by only about 0.03.
                    if (j > 0)
                        turned += std::remainder(angle - previous, 2.0 * std::numbers::pi);
                    previous = angle;
                }
            }
        }
        // The spine, the offsets' intersection, reaches the ends within the tracing's tolerance;
        // round the whole cylinder the blend closes.
        EXPECT_NEAR(std::abs(turned), sweep * std::numbers::pi, sweep == 2.0 ? 1e-9 : 1e-5) << sweep;
        // Only the whole cylinder has a blend whose two ends meet; the trimmed pieces end at
        // separate sections. The exact comparison holds because sweep is taken unchanged from the
        // list above.
        if (sweep == 2.0) {
            for (const double u : {d.uMin, 0.5 * (d.uMin + d.uMax), d.uMax})
                EXPECT_LT(blend.evaluate(u, d.vMin).distanceTo(blend.evaluate(u, d.vMax)), 1e-12);
        }
    }
}

// The section-point fit round a cylinder's foot misses the ball by far more than the tolerance:
// the validated blend is refused and says by how much, instead of succeeding with warnings.
TEST(RollingBallBlend, AFitThatMissesTheBallIsRefused)
{
    const orn::geometry::CylinderSurface cylinder(Point3D(0, 0, 0), Vector3D(0, 0, 1), 1.0, 2.0);
    const PlaneSurface ground(Point3D(-3, -3, 0), Vector3D(1, 0, 0), Vector3D(0, 1, 0), 6.0, 6.0);
    RollingBallBlendConfig config;
    config.curve_resolution = 40;
    // This is the setting that matters: with the default method the same cylinder, ground, radius
    // and curve resolution give an accepted blend in the torus test.
    config.canal_method = 0;
    const auto result = RollingBallBlendOrchestrator::createRollingBallBlend(cylinder, ground, 0.2, config);
    EXPECT_FALSE(result.success);
    // A refusal must not hand over the surface that failed the measurement, or a caller that looks
    // at the pointer alone would go on to use it.
    EXPECT_FALSE(result.blend_surface);
    // The section-point fit either cannot be made at all, or is made and measured off the ball.
    const bool not_made = result.message.find("Could not construct canal surface") != std::string::npos;
    // The figures exist only if a surface was made and measured. In that case the deviation has to
    // reach the tolerance, which is relative to the radius and so is multiplied by 0.2.
    if (!not_made) {
        EXPECT_GE(result.radius_deviation, RollingBallBlendOrchestrator::kRadiusTolerance * 0.2);
        EXPECT_NE(result.message.find("strays"), std::string::npos) << result.message;
    }
}

TEST(RollingBallBlend, ConfigurationAndInputFailuresAreReported)
{
    const PlaneSurface floor = floorPlane();
    const PlaneSurface wall = wallPlane();
    RollingBallBlendConfig bad;
    bad.offset_resolution = 201;
    auto result = RollingBallBlendOrchestrator::createRollingBallBlend(floor, wall, 1.0, bad);
    EXPECT_EQ(result.message, "Invalid configuration parameters");
    // The settings are refused before any time is recorded. A caller can therefore tell this case
    // from a blend that was attempted and failed only by the message, not by the time.
    EXPECT_EQ(result.computation_time_ms, 0);
    result = RollingBallBlendOrchestrator::createRollingBallBlend(floor, wall, -1.0, {});
    EXPECT_EQ(result.message, "Invalid radius");
    EXPECT_FALSE(result.success);
}

// Base of the tests that go through handles. The floor and wall are created anew by each test that
// asks for them, in the same position as the two planes used above, so the closed forms carry
// over.
class RollingBallApi : public tolvane_test::RegistryTest {
protected:
    // The two direction vectors carry the lengths of the sides, 4 each, unlike the unit directions
    // and separate sizes that PlaneSurface takes. Their order again sets the normal.
    static int floorHandle() { return create_surface_plane(0, -2, 0, 4, 0, 0, 0, 4, 0); }
    static int wallHandle() { return create_surface_plane(0, -2, 0, 0, 4, 0, 0, 0, 4); }
};

TEST_F(RollingBallApi, BlendIsStoredWithItsIntermediatesOnRequest)
{
    const int floor = floorHandle();
    const int wall = wallHandle();
    const int before = get_surfaces_count();
    // After the radius come the resolutions of the offsets, the intersection, the curve and the
    // cross section. The flag before the last decides about intermediates: 1 stores the blend
    // alone, 0 keeps the working geometry too.
    const int blend = create_rolling_ball_blend(floor, wall, 0.5, 10, 20, 10, 12, 1, 1);
    ASSERT_GT(blend, 0) << lastError();
    EXPECT_EQ(get_surfaces_count(), before + 1);
    const HostPoint3D p = evaluate_surface_at_parameter(blend, 0.5, 0.5);
    EXPECT_NEAR(std::hypot(p.x - 0.5, p.z - 0.5), 0.5, 1e-4 * 0.5);

    const int curves = get_curve_count();
    const int kept = create_rolling_ball_blend(floor, wall, 0.5, 10, 20, 10, 12, 0, 1);
    ASSERT_GT(kept, 0) << lastError();
    // Counted from before the first blend: one surface from that call, then three from this one,
    // namely the blend and two intermediates. The one additional curve is kept as well.
    EXPECT_EQ(get_surfaces_count(), before + 4);
    EXPECT_EQ(get_curve_count(), curves + 1);
}

TEST_F(RollingBallApi, ManualDirectionsUseTheGeometricMeanRadius)
{
    const int floor = floorHandle();
    const int wall = wallHandle();
    // Equal distances of 0.5 have the geometric mean √(0.5 · 0.5) = 0.5, the radius that the same
    // two planes accept in the test above.
    const int blend = create_rolling_ball_blend_manual_directions(floor, wall, 0.5, 0.5, 10, 20, 10, 12, 1, 1);
    ASSERT_GT(blend, 0) << lastError();
}

// The radius laws through (0, 0.5), (0.4, 0.9), (1, 0.6), written out in closed form.
double expectedRadius(int law, double f)
{
    const double x[] = {0.0, 0.4, 1.0};
    const double y[] = {0.5, 0.9, 0.6};
    // The radius points split the edge into two spans, and f = 0.4 itself counts to the second.
    // There s is 0 and the laws that pass through the points give 0.9 from either side.
    const int k = f < x[1] ? 0 : 1;
    const double h = x[k + 1] - x[k];
    const double s = (f - x[k]) / h;
    switch (law) {
    case 1:
        // Eased steps with zero slope at each radius point. At f = 0.1, s is 0.25 and the weight
        // is 0.0625 · 2.5 = 0.15625, so the radius is 0.5625, where the linear law gives 0.6.
        return y[k] + (y[k + 1] - y[k]) * s * s * (3.0 - 2.0 * s);
    case 2: {
        // Natural spline: zero second derivative at both ends, m at the middle point.
        const double m = 6.0 * ((y[2] - y[1]) / 0.6 - (y[1] - y[0]) / 0.4) / (2.0 * (0.4 + 0.6));
        // Here m is 6 · (-0.5 - 1.0) / 2 = -4.5, and it belongs to the right end of the first span
        // and the left end of the second. At f = 0.2 the straight line gives 0.7 and the curvature
        // term adds 0.045, so the radius is 0.745.
        const double mk = k == 0 ? 0.0 : m;
        const double mk1 = k == 0 ? m : 0.0;
        return (1 - s) * y[k] + s * y[k + 1] + h * h / 6.0 * (((1 - s) * (1 - s) * (1 - s) - (1 - s)) * mk + (s * s * s - s) * mk1);
    }
    case 3: {
        // Quadratic Bézier: x(w) = 0.8 w + 0.2 w², solved for w.
        const double w = (-0.8 + std::sqrt(0.64 + 0.8 * f)) / 0.4;
        // The middle radius only pulls the curve towards it. At f = 0.4, w is about 0.449 and the
        // radius about 0.718, not 0.9; at f = 1, w is 1 and the radius is 0.6.
        return y[0] * (1 - w) * (1 - w) + 2.0 * y[1] * w * (1 - w) + y[2] * w * w;
    }
    // Law 0, straight lines between the points.
    default:
        return y[k] + s * (y[k + 1] - y[k]);
    }
}

TEST_F(RollingBallApi, VariableRadiusBlendHoldsTheBallOfEachLawAlongTheEdge)
{
    const int floor = floorHandle();
    const int wall = wallHandle();
    const double parameters[] = {0.0, 0.4, 1.0};
    const double radii[] = {0.5, 0.9, 0.6};
    for (int law = 0; law <= 3; ++law) {
        SCOPED_TRACE(law);
        const int surfaces = get_surfaces_count();
        const int blend = create_variable_rolling_ball_blend(floor, wall, 3, parameters, radii, law, 10, 20, 41, 12, 1, 1);
        ASSERT_GT(blend, 0) << lastError();
        EXPECT_EQ(get_surfaces_count(), surfaces + 1);
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        ASSERT_EQ(get_surface_parameter_ranges(blend, &u0, &u1, &v0, &v1), 1);
        // Maps fractions from 0 to 1 onto the surface's own ranges, so the code below need not
        // know them. Whether the edge runs along the first or the second parameter is then
        // measured from the change in y, which is 4 along the edge.
        const auto at = [&](double a, double b) {
            const HostPoint3D p = evaluate_surface_at_parameter(blend, u0 + a * (u1 - u0), v0 + b * (v1 - v0));
            return Point3D(p.x, p.y, p.z);
        };
        // The edge runs along y, read along n_floor x n_wall = +y: the fraction is (y + 2) / 4.
        const bool alongU = std::abs(at(1, 0.5).y() - at(0, 0.5).y()) > 1.0;
        double lowestX = 1e9;
        double lowestZ = 1e9;
        for (int i = 0; i <= 20; ++i) {
            for (int j = 0; j <= 20; ++j) {
                const Point3D p = at(i / 20.0, j / 20.0);
                // The expected radius is taken from the y of the sampled point itself. The check
                // therefore does not assume that equal steps of the parameter are equal steps
                // along the edge.
                const double r = expectedRadius(law, (p.y() + 2.0) / 4.0);
                EXPECT_NEAR(distanceFromSpine(p, r), r, 2e-3) << p.x() << " " << p.y() << " " << p.z();
                lowestX = std::min(lowestX, p.x());
                lowestZ = std::min(lowestZ, p.z());
            }
        }
        // The smallest x and z must be 0 from both sides: a larger value would mean that the arcs
        // stop short of a plane, a negative one that the surface cuts through it.
        EXPECT_NEAR(lowestX, 0.0, 1e-6);
        EXPECT_NEAR(lowestZ, 0.0, 1e-6);
        // The section through each radius point: the arc of that ball from plane to plane, tangent
        // to both (law 3 passes through its end points only).
        for (int k = 0; k < 3; ++k) {
            if (law == 3 && k == 1)
                continue;
            // The fraction turned back into a position on the edge: 0, 0.4 and 1 become y = -2,
            // -0.4 and 2.
            const double y = 4.0 * parameters[k] - 2.0;
            double low = 0.0;
            double high = 1.0;
            const auto yAt = [&](double a) { return alongU ? at(a, 0.5).y() : at(0.5, a).y(); };
            const bool increasing = yAt(1.0) > yAt(0.0);
            // Bisection for the parameter at which the surface reaches this y. It relies on y
            // changing in one direction along the edge, and the comparison with increasing makes
            // it work for either direction. Sixty halvings of the unit interval go down to the
            // limit of double precision.
            for (int step = 0; step < 60; ++step) {
                const double middle = 0.5 * (low + high);
                ((yAt(middle) < y) == increasing ? low : high) = middle;
            }
            const double a = 0.5 * (low + high);
            for (int j = 0; j <= 10; ++j) {
                const Point3D p = alongU ? at(a, j / 10.0) : at(j / 10.0, a);
                EXPECT_NEAR(p.y(), y, 1e-6);
                // Much stricter than the 2e-3 allowed over the whole surface, because at a radius
                // point the section has to be the arc of the given ball, while between the points
                // the surface only approximates the law.
                EXPECT_NEAR(distanceFromSpine(p, radii[k]), radii[k], 1e-5) << k << " " << j;
            }
            // The two ends of the arc, where the blend leaves the planes. Being on the plane is
            // not enough for a smooth join; the normals have to agree too, up to their sign.
            for (double across : {0.0, 1.0}) {
                const double uu = u0 + (alongU ? a : across) * (u1 - u0);
                const double vv = v0 + (alongU ? across : a) * (v1 - v0);
                const HostPoint3D p = evaluate_surface_at_parameter(blend, uu, vv);
                const HostPoint3D n = get_surface_normal_at_parameter(blend, uu, vv);
                // On the floor with normal ±z, or on the wall with normal ±x.
                const bool onFloor = std::abs(p.z) < 1e-6;
                EXPECT_TRUE(onFloor || std::abs(p.x) < 1e-6) << p.x << " " << p.z;
                EXPECT_GT(std::abs(onFloor ? n.z : n.x), 1.0 - 1e-6) << n.x << " " << n.y << " " << n.z;
                // A ball of radius r with centre (r, y, r) touches the floor at x = r and the wall
                // at z = r, so the free coordinate of each contact point is the radius itself.
                EXPECT_NEAR(onFloor ? p.x : p.z, radii[k], 1e-5);
            }
        }
    }
}

// A constant law round the foot of a whole cylinder on a plane: the blend is the torus quarter and
// closes on itself, although the traced spine meets its start only within its tolerance.
TEST_F(RollingBallApi, VariableRadiusBlendRoundACylinderFootCloses)
{
    const int cylinder = create_surface_cylinder(0, 0, 0, 1.0, 0, 0, 1, 2.0);
    const int ground = create_surface_plane(-3, -3, 0, 6, 0, 0, 0, 6, 0);
    const double parameters[] = {0.0, 1.0};
    // Equal radii at both ends make the law constant. A closed spine needs this agreement, since
    // its first and last sections fall on the same place.
    const double radii[] = {0.2, 0.2};
    const int blend = create_variable_rolling_ball_blend(cylinder, ground, 2, parameters, radii, 0, 20, 20, 60, 12, 1, 1);
    ASSERT_GT(blend, 0) << lastError();
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    ASSERT_EQ(get_surface_parameter_ranges(blend, &u0, &u1, &v0, &v1), 1);
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 100; ++j) {
            const HostPoint3D p = evaluate_surface_at_parameter(blend, u0 + (u1 - u0) * i / 10.0, v0 + (v1 - v0) * j / 100.0);
            EXPECT_NEAR(std::hypot(std::hypot(p.x, p.y) - 1.2, p.z - 0.2), 0.2, 1e-4 * 0.2);
        }
    }
    // Across the seam: the ends of the blend along the loop are one and the same section.
    const bool alongU = [&] {
        // If the loop runs along the first parameter, these two points coincide. Otherwise they
        // are the two ends of one arc, at (rho, z) = (1, 0.2) and (1.2, 0), about 0.283 apart, so
        // the limit of 1e-9 tells the cases apart clearly.
        const HostPoint3D a = evaluate_surface_at_parameter(blend, u0, v0);
        const HostPoint3D b = evaluate_surface_at_parameter(blend, u1, v0);
        return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z) < 1e-9;
    }();
    for (int k = 0; k <= 4; ++k) {
        const double s = k / 4.0;
        const HostPoint3D a = alongU ? evaluate_surface_at_parameter(blend, u0, v0 + s * (v1 - v0))
                                     : evaluate_surface_at_parameter(blend, u0 + s * (u1 - u0), v0);
        const HostPoint3D b = alongU ? evaluate_surface_at_parameter(blend, u1, v0 + s * (v1 - v0))
                                     : evaluate_surface_at_parameter(blend, u0 + s * (u1 - u0), v1);
        // Five points across the arc are compared, because the two end sections could share their
        // contact points and still differ between them.
        EXPECT_LT(std::hypot(a.x - b.x, a.y - b.y, a.z - b.z), 1e-12);
    }
}

// Planes crossing along the y axis, 4 × 4 and centred on it, so a ball fits in each of the four
// quarters: the floor z = 0 (normal +z) and the wall x = 0 (normal +x). A ball on side s_floor of
// the floor and s_wall of the wall has its centre at (s_wall·r, y, s_floor·r); the edge is read
// along n_floor × n_wall = s_floor·s_wall·(+y), the normals pointing into the ball.
TEST_F(RollingBallApi, VariableRadiusBlendOnHandChosenSidesHoldsTheBallInThatQuarter)
{
    const int floor = create_surface_plane(-2, -2, 0, 4, 0, 0, 0, 4, 0);
    const int wall = create_surface_plane(0, -2, -2, 0, 4, 0, 0, 0, 4);
    const double parameters[] = {0.0, 1.0};
    const double radii[] = {0.4, 0.8};
    for (const auto& [floorSide, wallSide] : {std::pair(1, 1), std::pair(-1, 1), std::pair(1, -1), std::pair(-1, -1)}) {
        SCOPED_TRACE(std::to_string(floorSide) + " " + std::to_string(wallSide));
        const int blend = create_variable_rolling_ball_blend_with_sides(floor, wall, floorSide, wallSide, 2, parameters,
                                                                        radii, 0, 10, 20, 41, 12, 1, 1);
        ASSERT_GT(blend, 0) << lastError();
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        ASSERT_EQ(get_surface_parameter_ranges(blend, &u0, &u1, &v0, &v1), 1);
        double farthestFromFloor = 0.0;
        double farthestFromWall = 0.0;
        for (int i = 0; i <= 20; ++i) {
            for (int j = 0; j <= 20; ++j) {
                const HostPoint3D p = evaluate_surface_at_parameter(blend, u0 + i / 20.0 * (u1 - u0),
                                                                    v0 + j / 20.0 * (v1 - v0));
                // When exactly one side is negative the edge is read backwards. For floor -1 and
                // wall +1 the fraction is 0 at y = 2, where the radius is 0.4, and 1 at y = -2,
                // where it is 0.8 and the ball's centre is (0.8, -2, -0.8).
                const double along = floorSide * wallSide > 0 ? (p.y + 2.0) / 4.0 : (2.0 - p.y) / 4.0;
                const double r = radii[0] + along * (radii[1] - radii[0]);
                EXPECT_NEAR(std::hypot(p.x - wallSide * r, p.z - floorSide * r), r, 2e-3)
                    << p.x << " " << p.y << " " << p.z;
                // The blend lies in the chosen quarter, on the ball's side of each plane.
                EXPECT_GT(floorSide * p.z, -1e-6);
                EXPECT_GT(wallSide * p.x, -1e-6);
                // The side factors make these distances positive inside the chosen quarter. The
                // point farthest from the floor is the contact with the wall, at height r, so over
                // the whole edge the largest value is the largest radius, 0.8.
                farthestFromFloor = std::max(farthestFromFloor, floorSide * p.z);
                farthestFromWall = std::max(farthestFromWall, wallSide * p.x);
            }
        }
        // The arcs reach from plane to plane: out to the largest radius on each side.
        EXPECT_NEAR(farthestFromFloor, radii[1], 1e-5);
        EXPECT_NEAR(farthestFromWall, radii[1], 1e-5);
    }
    // The automatic choice takes both normals' sides where a ball fits on them.
    const int automatic = create_variable_rolling_ball_blend(floor, wall, 2, parameters, radii, 0, 10, 20, 41, 12, 1, 1);
    ASSERT_GT(automatic, 0) << lastError();
    const HostPoint3D middle = evaluate_surface_at_parameter(automatic, 0.5, 0.5);
    EXPECT_GT(middle.x, 0.0);
    EXPECT_GT(middle.z, 0.0);
}

// A linear law from 0.3 to 0.6 along the corner of the floor and the wall: each section lies in a
// plane y = const, on the circle of radius r(y) = 0.3 + 0.3 (y + 2) / 4 about (r(y), y, r(y)).
// Both the automatic and the hand-chosen sides are held to it, densely between the sections.
TEST_F(RollingBallApi, VariableRadiusBlendOfALinearLawKeepsToItsBalls)
{
    const int floor = floorHandle();
    const int wall = wallHandle();
    const double parameters[] = {0.0, 1.0};
    const double radii[] = {0.3, 0.6};
    // The curve resolution is 11 here instead of 41, and the samples are closer together. The
    // linear law still has to be met between the sections to 1e-6 of the radius.
    const int automatic = create_variable_rolling_ball_blend(floor, wall, 2, parameters, radii, 0, 10, 20, 11, 12, 1, 1);
    const int chosen =
        create_variable_rolling_ball_blend_with_sides(floor, wall, 1, 1, 2, parameters, radii, 0, 10, 20, 11, 12, 1, 1);
    for (const int blend : {automatic, chosen}) {
        ASSERT_GT(blend, 0) << lastError();
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        ASSERT_EQ(get_surface_parameter_ranges(blend, &u0, &u1, &v0, &v1), 1);
        double largest = 0.0;
        for (int i = 0; i <= 40; ++i) {
            for (int j = 0; j <= 200; ++j) {
                const HostPoint3D p = evaluate_surface_at_parameter(blend, u0 + (u1 - u0) * i / 40.0,
                                                                    v0 + (v1 - v0) * j / 200.0);
                const double r = 0.3 + 0.3 * (p.y + 2.0) / 4.0;
                // The error is divided by the local radius, so the thin end at 0.3 is held to the
                // same relative accuracy as the thick end at 0.6.
                largest = std::max(largest, std::abs(std::hypot(p.x - r, p.z - r) - r) / r);
            }
        }
        EXPECT_LT(largest, 1e-6);
    }
}

// A law that steps from 0.2 to 0.8 within a ten-thousandth of the edge: no loft of ball arcs
// follows it, and the blend is refused with the figure by which it strays.
TEST_F(RollingBallApi, AVariableBlendThatStraysFromItsBallsIsRefused)
{
    const int floor = floorHandle();
    const int wall = wallHandle();
    // On the edge of length 4 the jump between 0.5 and 0.5001 takes 0.0004, while the radius grows
    // by 0.6. All the values are valid on their own, so the input checks pass and the measurement
    // of the finished blend has to find the misfit.
    const double parameters[] = {0.0, 0.5, 0.5001, 1.0};
    const double radii[] = {0.2, 0.2, 0.8, 0.8};
    const int surfaces = get_surfaces_count();
    EXPECT_EQ(create_variable_rolling_ball_blend(floor, wall, 4, parameters, radii, 0, 10, 20, 11, 12, 1, 1), -4);
    EXPECT_NE(lastError().find("strays"), std::string::npos) << lastError();
    // The strayed blend was built before it was measured, so the count shows that it was not
    // stored on the way.
    EXPECT_EQ(get_surfaces_count(), surfaces);
}

// The floor and wall of the corner meet only at their edges: no ball fits against both normals.
TEST_F(RollingBallApi, HandChosenSidesWhereNoBallFitsAreRefused)
{
    const int floor = floorHandle();
    const int wall = wallHandle();
    const double parameters[] = {0.0, 1.0};
    const double radii[] = {0.4, 0.8};
    const int surfaces = get_surfaces_count();
    // With both sides at -1 the centre would be at (-r, y, -r), but these planes extend only to x
    // ≥ 0 and z ≥ 0 and offer no contact there. The same sides succeed on the crossing planes
    // above, so it is the geometry that is refused, not the argument.
    EXPECT_EQ(create_variable_rolling_ball_blend_with_sides(floor, wall, -1, -1, 2, parameters, radii, 0, 10, 20, 41, 12, 1, 1), -4);
    EXPECT_NE(lastError().find("on the chosen sides"), std::string::npos) << lastError();
    EXPECT_EQ(get_surfaces_count(), surfaces);
}

TEST_F(RollingBallApi, ARadiusLawFallingBelowZeroIsRefused)
{
    // The natural spline through these overshoots below 0 between the last two points.
    const double parameters[] = {0.0, 0.3, 0.6, 1.0};
    // All four radii are positive, so checking the points alone would accept them. Halfway through
    // the last span, at 0.8, the straight line gives 0.125 but the spline's curvature takes away
    // about 0.394, which leaves about -0.27. The result is -1, a fault of the input, and not -4.
    const double radii[] = {0.1, 2.0, 0.2, 0.05};
    const int floor = floorHandle();
    const int wall = wallHandle();
    const int surfaces = get_surfaces_count();
    EXPECT_EQ(create_variable_rolling_ball_blend(floor, wall, 4, parameters, radii, 2, 10, 20, 41, 12, 1, 1), -1);
    EXPECT_NE(lastError().find("The radius law falls to"), std::string::npos) << lastError();
    EXPECT_EQ(get_surfaces_count(), surfaces);
}

TEST_F(RollingBallApi, ParallelPlanesFartherApartThanTheBallGiveNoBlend)
{
    const int floor = floorHandle();
    // The directions are given as y, then x, so the normal is -z and faces the floor. Only a ball
    // of radius 1.5 could touch both planes across the gap of 3.
    const int ceiling = create_surface_plane(0, -2, 3, 0, 4, 0, 4, 0, 0);
    const double parameters[] = {0.0, 1.0};
    // Even the larger radius spans only 2.4 of the gap. For radius 1 the centres would have to lie
    // at z = 1 for the floor and z = 2 for the ceiling, and these planes never meet.
    const double radii[] = {1.0, 1.2};
    // The intermediates flag is 0 in these calls, so the failing requests are also the ones that
    // ask for the working geometry to be kept. Each entry point has to report -4, since its input
    // is valid and only the geometry has no solution.
    tolvane_test::expectAllRejected({
        {"constant", [&] { return create_rolling_ball_blend(floor, ceiling, 1.0, 10, 20, 10, 12, 0, 1); }, -4},
        {"with method", [&] { return create_rolling_ball_blend_with_method(floor, ceiling, 1.0, 1, 0, 10, 20, 10, 12, 0, 1); }, -4},
        {"manual", [&] { return create_rolling_ball_blend_manual_directions(floor, ceiling, 1.0, 1.0, 10, 20, 10, 12, 0, 1); }, -4},
        {"variable",
         [&] { return create_variable_rolling_ball_blend(floor, ceiling, 2, parameters, radii, 0, 10, 20, 10, 12, 0, 1); },
         -4},
    });
    EXPECT_NE(lastError().find("No blend"), std::string::npos) << lastError();
}

TEST_F(RollingBallApi, BadInputIsRefusedAndStoresNothing)
{
    const int floor = floorHandle();
    const int wall = wallHandle();
    // A valid handle of the wrong kind: passed where a surface is expected it must be refused just
    // like an unknown one. The canal functions take it as their spine.
    const int curve = create_curve_line(0, 0, 0, 1, 0, 0);
    const double parameters[] = {0.0, 1.0};
    const double radii[] = {1.0, 2.0};
    const double decreasing[] = {0.5, 0.2};
    // The first radius is valid, so this reaches the limit only if every entry of the array is
    // checked, not just the first.
    const double tooLarge[] = {1.0, 1000.5};
    double out[9];
    double* o = out;
    // Most rows expect -1 for a bad value or null pointer, -3 for a handle that is unknown or of
    // the wrong kind, and -4 for a zero tangent. The spine functions differ: an unknown surface
    // gives -1, and a zero radius or count gives -2. The row with handles 99 and 98 also fixes an
    // order, as its bad resolution must be reported before the handles are looked up.
    tolvane_test::expectAllRejected({
        {"radius 0", [&] { return create_rolling_ball_blend(floor, wall, 0.0, 10, 20, 10, 12, 1, 1); }, -1},
        {"radius NaN", [&] { return create_rolling_ball_blend(floor, wall, kNaN, 10, 20, 10, 12, 1, 1); }, -1},
        {"offset resolution 2", [&] { return create_rolling_ball_blend(99, 98, 1.0, 2, 20, 10, 12, 1, 1); }, -1},
        {"intersection resolution 101", [&] { return create_rolling_ball_blend(floor, wall, 1.0, 10, 101, 10, 12, 1, 1); }, -1},
        {"curve handle", [&] { return create_rolling_ball_blend(curve, wall, 1.0, 10, 20, 10, 12, 1, 1); }, -3},
        {"unknown second", [&] { return create_rolling_ball_blend(floor, 12345, 1.0, 10, 20, 10, 12, 1, 1); }, -3},
        {"curve resolution 2", [&] { return create_rolling_ball_blend(floor, wall, 1.0, 10, 20, 2, 12, 1, 1); }, -1},
        {"cross section 101", [&] { return create_rolling_ball_blend(floor, wall, 1.0, 10, 20, 10, 101, 1, 1); }, -1},
        {"method curve resolution 1001", [&] { return create_rolling_ball_blend_with_method(floor, wall, 1.0, 1, 0, 10, 20, 1001, 12, 1, 1); }, -1},
        {"method offset resolution 201", [&] { return create_rolling_ball_blend_with_method(floor, wall, 1.0, 1, 0, 201, 20, 10, 12, 1, 1); }, -1},
        {"manual cross section 2", [&] { return create_rolling_ball_blend_manual_directions(floor, wall, 1.0, 1.0, 10, 20, 10, 2, 1, 1); }, -1},
        {"method 2", [&] { return create_rolling_ball_blend_with_method(floor, wall, 1.0, 2, 0, 10, 20, 10, 12, 1, 1); }, -1},
        {"manual zero distance", [&] { return create_rolling_ball_blend_manual_directions(floor, wall, 0.0, 1.0, 10, 20, 10, 12, 1, 1); }, -1},
        {"manual unknown", [&] { return create_rolling_ball_blend_manual_directions(floor, 777, 1.0, 1.0, 10, 20, 10, 12, 1, 1); }, -3},
        {"variable one point", [&] { return create_variable_rolling_ball_blend(floor, wall, 1, parameters, radii, 0, 10, 20, 10, 12, 1, 1); }, -1},
        {"variable null radii", [&] { return create_variable_rolling_ball_blend(floor, wall, 2, parameters, nullptr, 0, 10, 20, 10, 12, 1, 1); }, -1},
        {"variable decreasing", [&] { return create_variable_rolling_ball_blend(floor, wall, 2, decreasing, radii, 0, 10, 20, 10, 12, 1, 1); }, -1},
        {"variable radius 1000.5", [&] { return create_variable_rolling_ball_blend(floor, wall, 2, parameters, tooLarge, 0, 10, 20, 10, 12, 1, 1); }, -1},
        {"variable unknown", [&] { return create_variable_rolling_ball_blend(floor, curve, 2, parameters, radii, 0, 10, 20, 10, 12, 1, 1); }, -3},
        {"sides 0", [&] { return create_variable_rolling_ball_blend_with_sides(floor, wall, 0, 1, 2, parameters, radii, 0, 10, 20, 10, 12, 1, 1); }, -1},
        {"sides 2", [&] { return create_variable_rolling_ball_blend_with_sides(floor, wall, 1, 2, 2, parameters, radii, 0, 10, 20, 10, 12, 1, 1); }, -1},
        {"sides decreasing", [&] { return create_variable_rolling_ball_blend_with_sides(floor, wall, 1, 1, 2, decreasing, radii, 0, 10, 20, 10, 12, 1, 1); }, -1},
        {"sides unknown", [&] { return create_variable_rolling_ball_blend_with_sides(curve, wall, 1, 1, 2, parameters, radii, 0, 10, 20, 10, 12, 1, 1); }, -3},
        {"contact radius 1000.5", [&] { return compute_contact_points(floor, wall, 1000.5, 1, 0, 1, 0, 1, 0, o, o + 1, o + 2, o + 3, o + 4, o + 5, o + 6, o + 7, o + 8); }, -1},
        {"contact null output", [&] { return compute_contact_points(floor, wall, 1.0, 1, 0, 1, 0, 1, 0, nullptr, o + 1, o + 2, o + 3, o + 4, o + 5, o + 6, o + 7, o + 8); }, -1},
        {"contact unknown", [&] { return compute_contact_points(floor, curve, 1.0, 1, 0, 1, 0, 1, 0, o, o + 1, o + 2, o + 3, o + 4, o + 5, o + 6, o + 7, o + 8); }, -3},
        {"contact zero tangent", [&] { return compute_contact_points(floor, wall, 1.0, 1, 0, 1, 0, 0, 0, o, o + 1, o + 2, o + 3, o + 4, o + 5, o + 6, o + 7, o + 8); }, -4},
        {"variable contact t above 1", [&] { return compute_variable_contact_points(floor, wall, 2, parameters, radii, 0, 1.5, 1, 0, 1, 0, 1, 0, o, o + 1, o + 2, o + 3, o + 4, o + 5, o + 6, o + 7, o + 8, o); }, -1},
        {"spine contact unknown", [&] { return solve_variable_spine_contact(floor, 4242, 1.0, kNaN, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }, -1, false},
        {"spine radius 0", [&] { return generate_constraint_based_spine(floor, wall, 0.0, 1, 0, 1, 3, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr); }, -2, false},
        {"spine count 0", [&] { return generate_constraint_based_spine(floor, wall, 1.0, 1, 0, 1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr); }, -2, false},
        {"intersection tolerance 0", [&] { return compute_surface_intersection(floor, wall, 0.0); }, -1},
        {"intersection tolerance above 1", [&] { return compute_surface_intersection(floor, wall, 1.0000001); }, -1},
        {"intersection unknown", [&] { return compute_surface_intersection(curve, wall, 0.1); }, -3},
        {"canal radius 0", [&] { return create_canal_surface(curve, floor, wall, 0.0, 10, 10); }, -1},
        {"canal resolution 2", [&] { return create_canal_surface(curve, floor, wall, 1.0, 2, 10); }, -1},
        {"canal cross 101", [&] { return create_canal_surface(curve, floor, wall, 1.0, 10, 101); }, -1},
        {"canal unknown spine", [&] { return create_canal_surface(floor, floor, wall, 1.0, 10, 10); }, -3},
        {"canal unknown surface", [&] { return create_canal_surface(curve, floor, 9, 1.0, 10, 10); }, -3},
        {"variable canal null", [&] { return create_variable_canal_surface(curve, 0, 0, 2, nullptr, radii, 0, 10, 10); }, -1},
        {"variable canal decreasing", [&] { return create_variable_canal_surface(curve, 0, 0, 2, decreasing, radii, 0, 10, 10); }, -1},
        {"variable canal spine", [&] { return create_variable_canal_surface(floor, 0, 0, 2, parameters, radii, 0, 10, 10); }, -3},
    });
}

// Success is signalled differently by the functions used here: 0 from the contact points, the
// number of balls from the spine, and 1 from the comparison. A caller cannot test them all with
// one condition.
TEST_F(RollingBallApi, ContactAndSpineFunctionsReportTheBall)
{
    const int floor = floorHandle();
    const int wall = wallHandle();
    double c1[3];
    double c2[3];
    double m[3];
    ASSERT_EQ(compute_contact_points(floor, wall, 0.5, 0.6, 0.2, 0.4, 0, 1, 0, c1, c1 + 1, c1 + 2, c2, c2 + 1, c2 + 2,
                                     m, m + 1, m + 2),
              0)
        << lastError();
    EXPECT_NEAR(m[0], 0.5, 1e-6);
    EXPECT_NEAR(m[2], 0.5, 1e-6);
    EXPECT_NEAR(c1[2], 0.0, 1e-9);
    EXPECT_NEAR(c2[0], 0.0, 1e-9);

    const double parameters[] = {0.0, 1.0};
    const double radii[] = {2.0, 4.0};
    double radius = 0.0;
    // At t = 0.25 the linear law from 2 to 4 gives 2 + 0.25 · 2 = 2.5, and the starting centre is
    // already that ball's place in the corner. The point of the call is the last output, the
    // radius it used.
    compute_variable_contact_points(floor, wall, 2, parameters, radii, 0, 0.25, 2.5, 0, 2.5, 0, 1, 0, c1, c1 + 1,
                                    c1 + 2, c2, c2 + 1, c2 + 2, m, m + 1, m + 2, &radius);
    EXPECT_DOUBLE_EQ(radius, 2.5);

    double centers[9];
    int flags[3];
    // Outputs that are not wanted may be null here, while the centres array must hold three
    // numbers for each ball and the flags array one.
    EXPECT_EQ(generate_constraint_based_spine(floor, wall, 0.5, 0.7, 0.0, 0.6, 3, 1e-10, 0, centers, nullptr,
                                              nullptr, nullptr, flags),
              3);
    double ratio = 0.0;
    EXPECT_EQ(compare_contact_solver_accuracy(floor, wall, 0.5, 0.5, 0.0, 0.5, nullptr, nullptr, &ratio, nullptr,
                                              nullptr),
              1);
}

// A residual tolerance is a length the ball's gaps must fall below: a reachable one gives the ball
// of the closed form, centre (r, y, r) between the floor z = 0 and the wall x = 0, from starts off
// it; one that is infinite or not below a tenth of the radius would pass the unsolved start, and
// is refused with its figure, nothing written.
TEST_F(RollingBallApi, SpineToleranceJudgesConvergenceOrIsRefused)
{
    const int floor = floorHandle();
    const int wall = wallHandle();
    for (const unsigned seed : {10721u, 10722u, 10723u}) {
        // A fixed seed repeats the same case on every run with the same library, and the trace
        // names it when a check fails.
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> share(0.2, 0.8);
        const double r = 0.1 + share(random);
        // The start is off the line on both sides: x lies between 1.2 r and 1.8 r, z between 0.6 r
        // and 0.9 r. The values in braces are evaluated from left to right, so the order of the
        // random draws is fixed.
        const double hint[] = {r * (1.0 + share(random)), share(random) - 0.5, r * (1.0 - 0.5 * share(random))};
        for (const double tolerance : {1e-12, 1e-8, 1e-4 * r}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", r " << r << ", tolerance " << tolerance);
            double m[3] = {};
            double norm = -1.0;
            ASSERT_EQ(solve_variable_spine_contact(floor, wall, r, hint[0], hint[1], hint[2], tolerance, 0, nullptr,
                                                   nullptr, nullptr, nullptr, m, m + 1, m + 2, nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                   &norm, nullptr),
                      1)
                << lastError();
            // The wall alone fixes x and the floor alone fixes z, so a gap below the tolerance
            // puts each coordinate within that tolerance of r. The factor 2 leaves some room on
            // top.
            EXPECT_NEAR(m[0], r, 2.0 * tolerance);
            EXPECT_NEAR(m[2], r, 2.0 * tolerance);
            double centres[9] = {};
            int flags[3] = {};
            EXPECT_EQ(generate_constraint_based_spine(floor, wall, r, hint[0], hint[1], hint[2], 3, tolerance, 0,
                                                      centres, nullptr, nullptr, nullptr, flags),
                      3)
                << lastError();
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(centres[3 * k], r, 2.0 * tolerance) << "ball " << k;
                EXPECT_NEAR(centres[3 * k + 2], r, 2.0 * tolerance) << "ball " << k;
            }
        }
        // The last value is the limit itself, which is refused too: for r = 0.5 the tolerance has
        // to stay below 0.05.
        for (const double tolerance : {std::numeric_limits<double>::infinity(), 1e300, r, 0.1 * r}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", r " << r << ", tolerance " << tolerance);
            // The marker -7 cannot be a result, as the centre's coordinates would be positive or
            // near the hint, so a single changed value shows that a refused call has written to
            // its outputs.
            double m[3] = {-7.0, -7.0, -7.0};
            EXPECT_EQ(solve_variable_spine_contact(floor, wall, r, hint[0], hint[1], hint[2], tolerance, 0, nullptr,
                                                   nullptr, nullptr, nullptr, m, m + 1, m + 2, nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                   nullptr, nullptr),
                      -2);
            EXPECT_NE(lastError().find("cannot judge convergence"), std::string::npos) << lastError();
            EXPECT_EQ(m[0], -7.0) << "a refused request writes nothing";
            double centres[3] = {-7.0, -7.0, -7.0};
            EXPECT_EQ(generate_constraint_based_spine(floor, wall, r, hint[0], hint[1], hint[2], 1, tolerance, 0,
                                                      centres, nullptr, nullptr, nullptr, nullptr),
                      -2);
            EXPECT_NE(lastError().find("a tenth of the radius"), std::string::npos) << lastError();
            EXPECT_EQ(centres[0], -7.0);
        }
    }
}

// A comparison of the solvers is a measurement: where no ball can stand (a radius past the
// largest ball, a centre past the model size) it is refused, and every error it reports is finite.
TEST_F(RollingBallApi, SolverComparisonsAreFiniteOrRefused)
{
    const int plane = create_surface_plane(-5, -5, 0, 10, 0, 0, 0, 10, 0);
    const int sphere = create_surface_sphere(0, 0, 3, 1.0);
    struct Request {
        const char* name;
        double radius;
        double centre;
        // An answered request has to report finite errors, not small ones. The sphere's lowest
        // point is 2 above the plane, so the ball of radius 0.5, only 1 across, cannot reach from
        // one to the other and still has to be measured.
        bool answered;
    };
    // The rows pair limits with values past them: 1000 is answered and 1001 refused. One number
    // serves as both x and z of the centre, with y = 0.
    const Request requests[] = {{"radius 1e300", 1e300, 0.5, false},     {"radius 1001", 1001.0, 0.5, false},
                                {"radius 0", 0.0, 0.5, false},           {"radius -1", -1.0, 0.5, false},
                                {"centre -1e300", 0.5, -1e300, false},   {"centre 2e9", 0.5, 2e9, false},
                                {"a ball between them", 0.5, 1.0, true}, {"the largest ball", 1000.0, 1.0, true}};
    for (const Request& request : requests) {
        SCOPED_TRACE(request.name);
        // The outputs start as NaN, so one that was never written fails the finite check of an
        // answered request, and a refused request must leave them as NaN.
        double contactError = kNaN, spineError = kNaN, ratio = kNaN;
        int contactIterations = -1, spineIterations = -1;
        const int result = compare_contact_solver_accuracy(plane, sphere, request.radius, request.centre, 0.0,
                                                           request.centre, &contactError, &spineError, &ratio,
                                                           &contactIterations, &spineIterations);
        if (!request.answered) {
            EXPECT_EQ(result, -2);
            EXPECT_FALSE(lastError().empty());
            EXPECT_TRUE(std::isnan(contactError) && std::isnan(spineError) && std::isnan(ratio));
            continue;
        }
        ASSERT_EQ(result, 1) << lastError();
        EXPECT_TRUE(std::isfinite(contactError) && std::isfinite(spineError) && std::isfinite(ratio))
            << contactError << " " << spineError << " " << ratio;
    }
}

TEST_F(RollingBallApi, IntersectionBranchesAreStoredAsCurves)
{
    const int sphere = create_surface_sphere(0, 0, 0, 2.0);
    const int plane = create_surface_plane(-5, -5, 1, 10, 0, 0, 0, 10, 0);
    const int curves = get_curve_count();
    // The plane z = 1 cuts the sphere of radius 2 in a single circle of radius √3, so exactly one
    // curve is added.
    const int first = compute_surface_intersection(sphere, plane, 1e-4);
    ASSERT_GT(first, 0) << lastError();
    EXPECT_EQ(get_curve_count(), curves + 1);
    // A patch whose height changes sign three times along u: three branches, three curves.
    const double heights[] = {-1.0, -1.0, 1.5, 1.5, -1.5, -1.5, 1.0, 1.0};
    double net[8 * 4 * 3];
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 4; ++j) {
            // The net is stored with the second index running fastest, three numbers to a point:
            // entry (i, j) starts at 3 · (4i + j), so (1, 2) starts at 18.
            double* p = net + 3 * (i * 4 + j);
            p[0] = 10.0 * i / 7.0;
            p[1] = 10.0 * j / 3.0;
            p[2] = heights[i] + 0.1 * j;
        }
    }
    const int wave = create_surface_bspline_clamped(net, 8, 4, 3, 3);
    ASSERT_GT(wave, 0) << lastError();
    // The level plane reaches past the patch, which covers 0 to 10 in x and y, so the branches end
    // at the borders of the patch and are not cut by the plane's edge.
    const int level = create_surface_plane(-1, -1, 0.1, 12, 0, 0, 0, 12, 0);
    const int before = get_curve_count();
    const int branch = compute_surface_intersection(wave, level, 1e-4);
    ASSERT_GT(branch, 0) << lastError();
    // One call returns a single handle but stores a curve for each branch, so a caller who wants
    // them all cannot rely on the returned handle alone.
    EXPECT_EQ(get_curve_count(), before + 3);
    // The plane z = 3 passes above the sphere's top at z = 2. Finding no intersection has its own
    // code, -2, distinct from the -1 and -3 given for bad input.
    const int far = create_surface_plane(-5, -5, 3, 10, 0, 0, 0, 10, 0);
    EXPECT_EQ(compute_surface_intersection(sphere, far, 1e-4), -2);
}

} // namespace
