// Analytic primitives, swept and ruled surfaces, the exact rational sphere, conversions and
// arithmetic through the flat interface, each checked against its closed form.

#include "curves/curve.h"
#include "surface_test_support.h"

#include <cmath>
#include <numbers>

namespace tolvane_test {
namespace {

// Builds surfaces and curves through integer handles and compares sampled points, reported
// parameters and return codes with closed-form geometry. The helpers form one path: domainOf reads
// a handle's parameter rectangle, expectOnShape spreads a grid over it, and pointAt evaluates the
// points handed to a residual that is zero on the shape. Handles from earlier create calls feed
// the sweeps, conversions, approximations and arithmetic tested further down. Refusals are checked
// by their negative codes, and in places by the error text, which is read straight after the call
// it belongs to.
class SurfacePrimitives : public RegistryTest {};

double distance3(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

std::array<double, 4> domainOf(int handle)
{
    // The order is u start, u end, v start, v end; the sampling loops index d[0], d[1] for u and
    // d[2], d[3] for v.
    std::array<double, 4> d{};
    get_surface_parameter_domain(handle, &d[0], &d[1], &d[2], &d[3]);
    return d;
}

// Every point of a grid over the domain satisfies the predicate's closed form within tolerance.
template <typename Residual>
void expectOnShape(int handle, Residual&& residual, double tolerance)
{
    const auto d = domainOf(handle);
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; j <= 6; ++j) {
            // Both ends of each range are sampled, so seams, poles and borders are tested as well.
            // On a range from 0 to 3 the seven values are 0, 0.5, 1 and so on up to 3.
            const double u = d[0] + (d[1] - d[0]) * i / 6.0, v = d[2] + (d[3] - d[2]) * j / 6.0;
            EXPECT_NEAR(residual(pointAt(handle, u, v)), 0.0, tolerance) << "at " << u << ", " << v;
        }
}

TEST_F(SurfacePrimitives, PlaneKeepsItsRectangle)
{
    // The second side (1, 3, 0) is not square to the first, (2, 0, 0). The plane keeps that side's
    // length, sqrt(1 + 9) = sqrt(10), but turns it square to the first, so v comes back as (0,
    // sqrt(10), 0).
    const int plane = create_surface_plane(1, 2, 3, 2, 0, 0, 1, 3, 0);
    ASSERT_GT(plane, 0);
    double origin[3], normal[3], u[3], v[3];
    ASSERT_EQ(get_plane_surface_parameters(plane, origin, normal, u, v), 0);
    expectNear3({u[0], u[1], u[2]}, {2, 0, 0}, 1e-12);
    expectNear3({v[0], v[1], v[2]}, {0, std::sqrt(10.0), 0}, 1e-12);
    expectNear3({normal[0], normal[1], normal[2]}, {0, 0, 1}, 1e-12);
    // Parameters are measured in lengths, not from 0 to 1: u = 2 and v = sqrt(10) reach the far
    // corner, (1 + 2, 2 + sqrt(10), 3).
    expectNear3(pointAt(plane, 2, std::sqrt(10.0)), {3, 2 + std::sqrt(10.0), 3}, 1e-12);
    EXPECT_EQ(create_surface_plane(0, 0, 0, 1, 0, 0, 2, 0, 0), -1) << "parallel sides span nothing";
    // The handle is valid but of another kind, which has its own code, -7. The message ends with
    // the handle number, so the expected text is built from it.
    EXPECT_EQ(get_revolve_surface_parameters(plane, nullptr, origin, normal, u), -7);
    EXPECT_EQ(lastErrorText(), "Surface is not a RevolveSurface: " + std::to_string(plane));
}

TEST_F(SurfacePrimitives, RoundPrimitivesLieOnTheirClosedForms)
{
    const int sphere = create_surface_sphere(1, -2, 0.5, 3);
    expectOnShape(sphere, [](auto p) { return distance3(p, {1, -2, 0.5}) - 3; }, 1e-12);
    double centre[3], radius = 0;
    ASSERT_EQ(get_sphere_surface_parameters(sphere, centre, &radius), 0);
    expectNear3({centre[0], centre[1], centre[2]}, {1, -2, 0.5}, 1e-12);
    EXPECT_NEAR(radius, 3, 1e-12);

    // Here the radius comes before the axis, while the cone and torus below take the axis first.
    // The axis is given three units long and is reported as a unit vector; the height stays 5 and
    // is not scaled by it.
    const int cylinder = create_surface_cylinder(0, 0, 1, 2, 0, 0, 3, 5);
    expectOnShape(cylinder, [](auto p) { return std::hypot(p[0], p[1]) - 2; }, 1e-12);
    double base[3], axis[3], r = 0, h = 0;
    ASSERT_EQ(get_cylinder_surface_parameters(cylinder, base, axis, &r, &h), 0);
    expectNear3({base[0], base[1], base[2]}, {0, 0, 1}, 1e-12);
    expectNear3({axis[0], axis[1], axis[2]}, {0, 0, 1}, 1e-12);
    EXPECT_NEAR(r, 2, 1e-12);
    EXPECT_NEAR(h, 5, 1e-12);
    EXPECT_EQ(get_sphere_surface_parameters(cylinder, centre, &radius), -7);

    // Cone: apex at the origin, radius grows linearly to 2 at height 4.
    const int cone = create_surface_cone(0, 0, 0, 0, 0, 1, 2, 4);
    // At height z the cone's radius is 2 · z / 4 = z / 2, so the residual is zero at the apex,
    // where both terms vanish, and at the rim, where 2 - 4 / 2 = 0.
    expectOnShape(cone, [](auto p) { return std::hypot(p[0], p[1]) - p[2] / 2; }, 1e-12);
    const int torus = create_surface_torus(0, 0, 0, 0, 0, 1, 3, 1);
    // The inner hypot is the distance from the axis; less 3 it is the offset from the tube's
    // centre circle. The outer one adds the height, and less 1 gives the distance from the tube.
    // For (4, 0, 0): 4 - 3 = 1, then 1 - 1 = 0.
    expectOnShape(torus, [](auto p) { return std::hypot(std::hypot(p[0], p[1]) - 3, p[2]) - 1; }, 1e-12);

    // Taken before the four attempts below, of which just the last may succeed. The final count +
    // 1 therefore also shows that the three refusals left no surface behind.
    const int count = get_surfaces_count();
    EXPECT_EQ(create_surface_sphere(0, 0, 0, 0), -1);
    // Radius and height are both negative, and the text asserted next names the radius, so that is
    // the complaint a caller sees first.
    EXPECT_EQ(create_surface_cone(0, 0, 0, 0, 0, 1, -1, -1), -1);
    EXPECT_EQ(lastErrorText(), "Cone base radius must be positive");
    // An axis need not be exactly zero to be refused: a length of 0.00005 is already too short to
    // give a direction.
    EXPECT_EQ(create_surface_torus(0, 0, 0, 0, 0, 0.00005, 3, 1), -1);
    EXPECT_GT(create_surface_torus(0, 0, 0, 0, 0, 1, 1, 1), 0) << "self-intersecting tori are allowed";
    EXPECT_EQ(get_surfaces_count(), count + 1);
}

TEST_F(SurfacePrimitives, AreaIsIntegratedToTheTolerance)
{
    // The expected areas are 4πr² = 16π for radius 2, 2πrh = 20π for the cylinder's side without
    // caps, and 2 · 3 = 6 for the plane. The curved ones are checked ten times looser than the
    // tolerance asked for.
    EXPECT_NEAR(get_surface_area(create_surface_sphere(0, 0, 0, 2), 1e-8), 16 * std::numbers::pi, 1e-7);
    EXPECT_NEAR(get_surface_area(create_surface_cylinder(0, 0, 0, 2, 0, 0, 1, 5), 1e-8), 20 * std::numbers::pi, 1e-7);
    EXPECT_NEAR(get_surface_area(create_surface_plane(0, 0, 0, 2, 0, 0, 0, 3, 0), 1e-8), 6.0, 1e-12);
    // A bad handle yields 0.0 and not a negative code, so only the error text tells it apart from
    // a surface without area.
    EXPECT_EQ(get_surface_area(99999, 1e-6), 0.0);
    EXPECT_EQ(lastErrorText(), "Invalid surface handle");
}

TEST_F(SurfacePrimitives, CubeFacesPointOutwards)
{
    int faces[6] = {};
    // Success is 1 here, unlike the getters in these tests that return 0. The six handles are
    // consecutive, so faces[0] + k finds face k.
    ASSERT_EQ(create_cube(0, 0, 0, 2, faces), 1);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(faces[k], faces[0] + k);
        double point[3], normal[3];
        ASSERT_EQ(get_surface_normal_at_center(faces[k], point, normal), 0);
        // With side 2, a face centre lies one unit from the cube's centre along a single axis, so
        // its absolute coordinates add up to 1. The dot product below then fixes the direction:
        // centre (0, 0, 1) with normal (0, 0, 1) gives 1, while an inward normal would give -1.
        EXPECT_NEAR(std::abs(point[0]) + std::abs(point[1]) + std::abs(point[2]), 1.0, 1e-12);
        EXPECT_NEAR(point[0] * normal[0] + point[1] * normal[1] + point[2] * normal[2], 1.0, 1e-12);
    }
    expectNear3(pointAt(faces[0], 0, 0), {-1, -1, 1}, 1e-12);
    expectNear3(pointAt(faces[0], 2, 2), {1, 1, 1}, 1e-12);
    EXPECT_EQ(create_cube(0, 0, 0, 2, nullptr), -1);
}

TEST_F(SurfacePrimitives, ExtrusionAndRevolutionFollowTheirProfile)
{
    // A segment parallel to z at distance 1 from it. That makes its extrusion a flat strip and its
    // revolution about z a cylinder of radius 1.
    const int line = create_curve_line(1, 0, 0, 1, 0, 2);
    ASSERT_GT(line, 0) << lastErrorText();
    const int extrusion = create_surface_extrude(line, 0, 2, 0, 3);
    ASSERT_GT(extrusion, 0) << lastErrorText();
    // The direction (0, 2, 0) only points; the distance 3 sets the length. Halfway along, y is 0.5
    // · 3 = 1.5, where an unnormalised direction would give 3.
    expectNear3(pointAt(extrusion, 0.5, 0.5), {1, 1.5, 1}, 1e-12);
    EXPECT_EQ(create_surface_extrude(99999, 0, 0, 1, -1), -3) << "the curve is checked first";

    const int revolution = create_surface_revolve_full(line, 0, 0, 0, 0, 0, 1);
    ASSERT_GT(revolution, 0) << lastErrorText();
    expectOnShape(revolution, [](auto p) { return std::hypot(p[0], p[1]) - 1; }, 1e-12);
    int profile = 0;
    double point[3], axis[3], degrees = 0;
    ASSERT_EQ(get_revolve_surface_parameters(revolution, &profile, point, axis, &degrees), 0);
    EXPECT_EQ(profile, line);
    EXPECT_NEAR(degrees, 360.0, 1e-12);
    // Start and end are both 1, so the profile would not turn at all, and an empty sweep is
    // refused.
    EXPECT_EQ(create_surface_revolve(line, 0, 0, 0, 0, 0, 1, 1, 1), -1);

    // A partial revolution keeps where it starts as well as how far it turns.
    const double start = std::numbers::pi / 6, end = std::numbers::pi / 2;
    // Angles go in as radians and get_revolve_surface_angles returns them as radians, whereas
    // get_revolve_surface_parameters reports the turn in degrees. The exact comparisons below
    // require the two angles to come back unchanged, without a round trip through degrees.
    const int partial = create_surface_revolve(line, 0, 0, 0, 0, 0, 1, start, end);
    ASSERT_GT(partial, 0) << lastErrorText();
    double a0 = 0, a1 = 0;
    ASSERT_EQ(get_revolve_surface_angles(partial, &a0, &a1), 0);
    EXPECT_EQ(a0, start);
    EXPECT_EQ(a1, end);
    // Parameter (0, 0) is the line's first point, (1, 0, 0), turned by the start angle of 30
    // degrees: about (0.866, 0.5, 0). A surface that ignored its start would give (1, 0, 0).
    expectNear3(pointAt(partial, 0.0, 0.0), {std::cos(start), std::sin(start), 0}, 1e-12);
    // Both outputs may be null, and the call still succeeds. The next two checks separate a
    // surface of another kind, -7, from an unknown handle, -3.
    EXPECT_EQ(get_revolve_surface_angles(partial, nullptr, nullptr), 0);
    EXPECT_EQ(get_revolve_surface_angles(extrusion, &a0, &a1), -7);
    EXPECT_EQ(get_revolve_surface_angles(99999, &a0, &a1), -3);
}

// The keep-normal flag is only recorded: on a bent path both pipes turn their section with the
// path, so at the path's end it faces the end tangent (y), keeps its radius about the end point,
// and the two surfaces agree everywhere.
TEST_F(SurfacePrimitives, PipeSectionTurnsWithThePathWhateverTheKeepNormalFlag)
{
    // A quadratic with one span: it leaves (0, 0, 0) along x and arrives at (2, 2, 0) along y, so
    // the section has to turn by a quarter on the way.
    const double bend[] = {0, 0, 0, 2, 0, 0, 2, 2, 0};
    const double knots[] = {0, 0, 0, 1, 1, 1};
    const int path = create_curve_bspline(bend, 3, knots, 6, 2);
    ASSERT_GT(path, 0) << lastErrorText();
    const int kept = create_surface_pipe_radius(path, 0.3, 0.0, 1);
    const int turning = create_surface_pipe_radius(path, 0.3, 0.0, 0);
    ASSERT_GT(kept, 0) << lastErrorText();
    ASSERT_GT(turning, 0) << lastErrorText();
    const auto d = domainOf(kept);
    double spreadX = 0.0;
    double spreadY = 0.0;
    for (int k = 0; k < 8; ++k) {
        // v is held at its end, which is the path's end, while u goes round the section. Stopping
        // at k = 7 avoids counting the closing point twice.
        const auto p = pointAt(kept, d[0] + (d[1] - d[0]) * k / 8.0, d[3]);
        EXPECT_NEAR(std::hypot(p[0] - 2.0, p[1] - 2.0, p[2]), 0.3, 1e-9);
        spreadX = std::max(spreadX, std::abs(p[0] - 2.0));
        spreadY = std::max(spreadY, std::abs(p[1] - 2.0));
    }
    // A section square to the y tangent has no extent in y and its full radius in x. One that kept
    // its starting plane, square to x, would show the opposite: no spread in x and up to 0.3 in y.
    EXPECT_LT(spreadY, 1e-9);
    EXPECT_NEAR(spreadX, 0.3, 1e-3);
    for (int i = 0; i <= 16; ++i)
        for (int j = 0; j <= 16; ++j) {
            const double u = d[0] + (d[1] - d[0]) * i / 16.0, v = d[2] + (d[3] - d[2]) * j / 16.0;
            // The points are compared exactly, without a tolerance, so the flag may not change
            // even the last digit of the computation.
            EXPECT_EQ(pointAt(kept, u, v), pointAt(turning, u, v)) << u << ", " << v;
        }
}

TEST_F(SurfacePrimitives, RuledSweepAndPipeRecords)
{
    const int a = create_curve_line(0, 0, 0, 1, 0, 0);
    const int b = create_curve_line(0, 1, 1, 1, 1, 1);
    const int ruled = create_ruled_surface(a, b, 0.0, 1, 0);
    ASSERT_GT(ruled, 0) << lastErrorText();
    expectNear3(pointAt(ruled, 0.5, 0.5), {0.5, 0.5, 0.5}, 1e-12);
    // The outputs start at -1, a value the asserted flags never take, so a getter that left one
    // untouched would be noticed.
    double twist = -1;
    int uniform = -1, reverse = -1, first = 0, second = 0;
    ASSERT_EQ(get_ruled_parameters(ruled, &twist, &uniform, &reverse), 0);
    EXPECT_EQ(uniform, 1);
    EXPECT_EQ(reverse, 0);
    ASSERT_EQ(get_ruled_curves(ruled, &first, &second), 0);
    // The getter succeeds, yet the first curve is reported as -1 and not as the handle a; the
    // record cannot be used to find the source curve again.
    EXPECT_EQ(first, -1);
    // Both lines run along x, and the second is the first shifted by (0, 1, 1), so the whole
    // surface lies in the plane y = z.
    EXPECT_EQ(is_ruled_surface_flat(ruled), 1);

    const int path = create_curve_line(0, 0, 0, 0, 0, 4);
    const int pipe = create_surface_pipe_radius(path, 0.5, 0.0, 1);
    ASSERT_GT(pipe, 0) << lastErrorText();
    double radius = 0, smallest = 0, largest = 0;
    int circular = 0, closed = 0;
    ASSERT_EQ(get_pipe_surface_properties(pipe, &radius, &smallest, &largest, &circular, &closed), 0);
    EXPECT_EQ(radius, 0.5);
    EXPECT_EQ(circular, 1);
    EXPECT_NEAR(smallest, 0.5, 1e-9);
    expectOnShape(pipe, [](auto p) { return std::hypot(p[0], p[1]) - 0.5; }, 1e-9);
    EXPECT_EQ(get_sweep_curves(pipe, &first, &second), -1) << "a pipe keeps no sweep record";
    // On a pipe the sweep parameters are answered although the sweep curves are refused. This call
    // writes into radius, smallest and circular again, so the pipe checks on them must come
    // earlier.
    EXPECT_EQ(get_sweep_parameters(pipe, &twist, &radius, &smallest, &circular), 0);

    double gap = -1;
    EXPECT_EQ(validate_pipe_surface_profile(create_curve_circle(0, 0, 0, 1, 0, 0, 1), &gap), 1);
    EXPECT_LT(gap, 1e-6);
    // The gap is the distance between the profile's two ends. It is written for an open profile
    // too: the line from x = 0 to x = 2 returns 0 with a gap of 2.
    EXPECT_EQ(validate_pipe_surface_profile(create_curve_line(0, 0, 0, 2, 0, 0), &gap), 0);
    EXPECT_NEAR(gap, 2.0, 1e-12);
    EXPECT_EQ(create_sweep_surface(a, path, 0.0, 0.0, 0.0, 1, 1), -1);
}

TEST_F(SurfacePrimitives, RationalSphereIsExactAndMeasured)
{
    // The 20 by 20 points and degrees 4 asked for are not what is built. The net has 9 by 5
    // points, as quadratic quarter arcs need: four round the sphere give 2 · 4 + 1, two from pole
    // to pole give 2 · 2 + 1.
    const int sphere = create_sphere_nurbs_surface(2.0, 1, 0, 0, 20, 20, 4, 4);
    ASSERT_GT(sphere, 0) << lastErrorText();
    EXPECT_EQ(is_surface_rational(sphere), 1);
    EXPECT_EQ(get_surface_u_control_points_count(sphere), 9);
    EXPECT_EQ(get_surface_v_control_points_count(sphere), 5);
    expectOnShape(sphere, [](auto p) { return distance3(p, {1, 0, 0}) - 2; }, 1e-12);
    double maximum = -1, rms = -1;
    int valid = -1;
    ASSERT_EQ(get_sphere_nurbs_quality_metrics(sphere, &maximum, &rms, &valid), 0);
    EXPECT_LT(maximum, 1e-12);
    EXPECT_LE(rms, maximum);
    EXPECT_EQ(valid, 1);
    // An edited net is measured as it is.
    ASSERT_EQ(is_surface_rational(sphere), 1);
    const int analytic = create_surface_sphere(0, 0, 0, 1);
    ASSERT_EQ(get_sphere_nurbs_quality_metrics(analytic, &maximum, &rms, &valid), 0);
    EXPECT_LT(maximum, 1e-12);
    EXPECT_EQ(get_sphere_nurbs_quality_metrics(createSaddle(4, 4, 3, 3), &maximum, &rms, &valid), -2);
    EXPECT_EQ(get_sphere_nurbs_quality_metrics(sphere, &maximum, nullptr, &valid), -3);
    // Counts and degrees are still checked although the net does not follow them: 6 points in u
    // are refused with -2, while 9 pass on to the degree check, where 1 gives -3.
    EXPECT_EQ(create_sphere_nurbs_surface(2.0, 0, 0, 0, 6, 5, 2, 2), -2);
    EXPECT_EQ(create_sphere_nurbs_surface(2.0, 0, 0, 0, 9, 5, 1, 2), -3);
    EXPECT_EQ(create_sphere_nurbs_surface(0.0, 0, 0, 0, 9, 5, 2, 2), -1);

    // The rational sphere's iso curves are exact circles.
    const int meridian = create_iso_curve_u(sphere, 0.3);
    ASSERT_GT(meridian, 0);
    const auto* curve = orn_internal::getCurveAs<orn::geometry::Curve>(meridian);
    const auto interval = curve->getParameterInterval();
    for (int k = 0; k <= 10; ++k) {
        const auto p = curve->evaluate(interval.start + interval.length() * k / 10);
        // A meridian is a great circle, so its centre and radius are those of the sphere itself.
        EXPECT_NEAR(p.distanceTo(orn::foundation::Point3D(1, 0, 0)), 2.0, 1e-12);
    }
}

TEST_F(SurfacePrimitives, ConversionAndTranspositionKeepTheShape)
{
    const int handle = createSaddle(5, 4, 3, 2, {0.4});
    const int transposed = transpose_bspline_surface(handle);
    ASSERT_GT(transposed, 0);
    // Degrees (3, 2) and point counts (5, 4) change places. The parameters do too, which is why
    // the transposed surface is evaluated at (v, u) and compared with saddle(u, v).
    EXPECT_EQ(get_surface_u_degree(transposed), 2);
    EXPECT_EQ(get_surface_u_control_points_count(transposed), 4);
    for (double u : {0.0, 0.3, 1.0})
        for (double v : {0.2, 0.8})
            expectNear3(pointAt(transposed, v, u), saddle(u, v), 1e-12);
    const int twice = transpose_bspline_surface(transposed);
    for (double u : {0.1, 0.7})
        expectNear3(pointAt(twice, u, 0.4), saddle(u, 0.4), 1e-12);

    // A surface that is already a B-spline is refused here, while convert_surface_to_nurbs accepts
    // it and returns a usable handle. Callers must expect the two conversions to differ.
    EXPECT_EQ(convert_surface_to_bspline(handle), -6);
    const int copy = convert_surface_to_nurbs(handle);
    expectNear3(pointAt(copy, 0.3, 0.6), saddle(0.3, 0.6), 1e-12);
    const int rational = create_sphere_nurbs_surface_default(1, 0, 0, 0);
    const int rationalCopy = convert_surface_to_nurbs(rational);
    EXPECT_EQ(is_surface_rational(rationalCopy), 1) << "weights kept";
    const int plane = create_surface_plane(0, 0, 0, 2, 0, 0, 0, 1, 0);
    const int planeForm = convert_surface_to_nurbs(plane);
    ASSERT_GT(planeForm, 0) << lastErrorText();
    expectOnShape(planeForm, [](auto p) { return p[2]; }, 1e-9);

    const int a = create_curve_line(0, 0, 0, 1, 0, 0);
    const int b = create_curve_line(0, 1, 1, 1, 1, 1);
    const int ruled = create_ruled_surface(a, b, 0.0, 1, 0);
    const int ruledForm = convert_surface_to_bspline(ruled);
    ASSERT_GT(ruledForm, 0) << lastErrorText();
    expectNear3(pointAt(ruledForm, 0.5, 0.5), pointAt(ruled, 0.5, 0.5), 1e-12);
}

TEST_F(SurfacePrimitives, ApproximationStaysWithinItsToleranceAndSaysByHowMuch)
{
    // The sphere's B-spline form lies on the sphere between the measured grid lines too.
    const int sphere = create_surface_sphere(1, -2, 0.5, 3);
    double deviation = -1;
    const int form = approximate_surface_as_bspline(sphere, 1e-6, &deviation);
    ASSERT_GT(form, 0) << lastErrorText();
    EXPECT_GE(deviation, 0.0);
    EXPECT_LE(deviation, 1e-6);
    // The form is polynomial, without weights, so it can only come close to a sphere; this is why
    // a deviation is reported at all.
    EXPECT_EQ(is_surface_rational(form), 0);
    const auto d = domainOf(form);
    for (int i = 0; i <= 37; ++i)
        for (int j = 0; j <= 37; ++j) {
            // 37 is prime, so the inner samples i / 37 miss those of any grid whose step count is
            // not a multiple of 37. The error is thus tested away from the usual evenly spaced
            // places.
            const auto p = pointAt(form, d[0] + (d[1] - d[0]) * i / 37.0, d[2] + (d[3] - d[2]) * j / 37.0);
            EXPECT_LE(std::abs(distance3(p, {1, -2, 0.5}) - 3), 1e-6) << i << ", " << j;
        }

    const int saddleSurface = createSaddle(5, 4, 3, 2, {0.4});
    const int copy = approximate_surface_as_bspline(saddleSurface, 1e-9, &deviation);
    ASSERT_GT(copy, 0);
    EXPECT_EQ(deviation, 0.0) << "a B-spline is its own form";
    expectNear3(pointAt(copy, 0.3, 0.6), saddle(0.3, 0.6), 1e-15);

    const int holed = create_trimmed_surface_with_circular_hole(saddleSurface, 0.5, 0.5, 0.2, nullptr);
    ASSERT_GT(holed, 0) << lastErrorText();
    // A plain B-spline has no place for a hole. Dropping the trim would return a different shape,
    // so the call refuses and names the trim loops.
    EXPECT_EQ(approximate_surface_as_bspline(holed, 1e-6, &deviation), -6);
    EXPECT_NE(lastErrorText().find("trim loops"), std::string::npos) << lastErrorText();
    EXPECT_EQ(approximate_surface_as_bspline(sphere, 0.0, &deviation), -1);
    // NaN compares false with every number, so a bare test for tolerance <= 0 would let it
    // through. It must be refused like zero, a null output or an unknown handle, all with -1.
    EXPECT_EQ(approximate_surface_as_bspline(sphere, std::nan(""), &deviation), -1);
    EXPECT_EQ(approximate_surface_as_bspline(sphere, 1e-6, nullptr), -1);
    EXPECT_EQ(approximate_surface_as_bspline(987654, 1e-6, &deviation), -1);

    // A circle's cubic form stays on the circle between the measured samples too.
    const int circle = create_curve_circle(1, 2, 3, 1.5, 0, 0, 1);
    const int circleForm = approximate_curve_as_bspline(circle, 1e-6, &deviation);
    ASSERT_GT(circleForm, 0) << lastErrorText();
    EXPECT_LE(deviation, 1e-6);
    double t0 = 0, t1 = 0;
    // This call reports success as 1, while evaluate_curve_position in the loop below reports it
    // as 0.
    ASSERT_EQ(get_curve_parameter_range(circleForm, &t0, &t1), 1);
    for (int k = 0; k <= 3001; ++k) {
        double p[3];
        ASSERT_EQ(evaluate_curve_position(circleForm, t0 + (t1 - t0) * k / 3001.0, &p[0], &p[1], &p[2]), 0);
        EXPECT_LE(std::abs(std::hypot(p[0] - 1, p[1] - 2) - 1.5), 1e-6) << k;
        EXPECT_NEAR(p[2], 3, 1e-6);
    }
    EXPECT_EQ(approximate_curve_as_bspline(sphere, 1e-6, &deviation), -1) << "a surface is no curve";
    EXPECT_EQ(approximate_curve_as_bspline(circle, -1.0, &deviation), -1);

    // Closer than doubles hold a circle this large no form keeps: the refusal names the tolerance
    // and the deviation the closest form reached, which lies between it and the rounding's scale.
    const int large = create_curve_circle(0, 0, 0, 1000, 0, 0, 1);
    EXPECT_EQ(approximate_curve_as_bspline(large, 1e-14, &deviation), -6);
    const std::string reason = lastErrorText();
    EXPECT_NE(reason.find("within the tolerance 1e-14"), std::string::npos) << reason;
    const auto by = reason.find("deviates from it by ");
    // This must stop the test before the next line: npos + 20 wraps round to 19, and substr would
    // then read from an unrelated place. The 20 is the length of the searched phrase with its last
    // space, and stod ends at the first character after the number.
    ASSERT_NE(by, std::string::npos) << reason;
    const double reached = std::stod(reason.substr(by + 20));
    EXPECT_GT(reached, 1e-14) << reason;
    EXPECT_LT(reached, 1e-9) << reason;
}

TEST_F(SurfacePrimitives, ArithmeticCombinesMatchingNets)
{
    const int s1 = createSaddle(4, 4, 3, 3);
    const int s2 = createSaddle(5, 4, 3, 2, {0.5}); // other degree and knots: elevated and refined
    const int sum = surface_arithmetic_operation(s1, s2, 0, 0);
    ASSERT_GT(sum, 0) << lastErrorText();
    const int difference = surface_arithmetic_operation(s1, s2, 0, 1);
    // Operation 2 is the one that uses the third handle; the calls above pass 0 for it. As all
    // three operands have the same shape, the result must be the saddle itself.
    const int both = surface_arithmetic_operation(s1, s2, s2, 2);
    for (double u : {0.0, 0.3, 1.0})
        for (double v : {0.25, 0.9}) {
            const auto p = saddle(u, v);
            expectNear3(pointAt(sum, u, v), {2 * p[0], 2 * p[1], 2 * p[2]}, 1e-12);
            expectNear3(pointAt(difference, u, v), {0, 0, 0}, 1e-12);
            expectNear3(pointAt(both, u, v), p, 1e-12);
        }
    const int count = get_surfaces_count();
    EXPECT_EQ(surface_arithmetic_operation(99999, s2, 0, 0), -1);
    EXPECT_EQ(surface_arithmetic_operation(s1, 99999, 0, 0), -2);
    EXPECT_EQ(surface_arithmetic_operation(s1, s2, 99999, 2), -3);
    // The third handle is as bad as in the line above, but the unknown operation 5 is what gets
    // reported, with a code of its own.
    EXPECT_EQ(surface_arithmetic_operation(s1, s2, 99999, 5), -30);
    EXPECT_EQ(get_surfaces_count(), count);
}

} // namespace
} // namespace tolvane_test
