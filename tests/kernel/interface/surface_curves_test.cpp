// Curves taken from surfaces through the flat interface: iso curves are the surface's own curves
// (exact on spline surfaces), plane sections lie on both the plane and the surface, in order.

#include "curves/curve.h"
#include "surface_test_support.h"

#include <cmath>

namespace tolvane_test {
namespace {

// Takes curves from surfaces by integer handle and compares points on them with closed forms. A
// test builds a surface, asks for curves and receives positive handles, or a negative code when
// the request is refused. The sampling helper resolves a handle to its curve and evaluates at
// fractions of that curve's own interval, so the checks need not know its range. Counts read
// before and after a refusal show that no curve was left behind.
class SurfaceCurves : public RegistryTest {};

// Throws on a missing curve because it must return a reference, and GoogleTest's ASSERT macros
// only work in functions returning void.
const orn::geometry::Curve& curveOf(int handle)
{
    const auto* curve = orn_internal::getCurveAs<orn::geometry::Curve>(handle);
    if (curve == nullptr)
        throw std::runtime_error("no curve under handle " + std::to_string(handle));
    return *curve;
}

// s is a fraction of the interval and is not clamped: on an interval [0, 3], s = 0.4 evaluates at
// 1.2.
std::array<double, 3> curvePoint(int handle, double s)
{
    const auto& curve = curveOf(handle);
    const auto interval = curve.getParameterInterval();
    const auto p = curve.evaluate(interval.start + s * interval.length());
    return {p.x(), p.y(), p.z()};
}

TEST_F(SurfaceCurves, IsoCurvesOfSplineSurfacesAreExact)
{
    const int handle = createSaddle(6, 5, 3, 2, {0.2, 0.7});
    const int isoU = create_iso_curve_u(handle, 0.3);
    const int isoV = create_iso_curve_v(handle, 0.8);
    ASSERT_GT(isoU, 0);
    ASSERT_GT(isoV, 0);
    for (double t : {0.0, 0.15, 0.5, 0.9, 1.0}) {
        expectNear3(curvePoint(isoU, t), saddle(0.3, t), 1e-12);
        expectNear3(curvePoint(isoV, t), saddle(t, 0.8), 1e-12);
    }
    EXPECT_EQ(create_iso_curve_u(handle, 1.0001), -1);
    EXPECT_EQ(create_iso_curve_v(99999, 0.5), -8);
}

TEST_F(SurfaceCurves, IsoParameterIsAFractionOfTheRealDomain)
{
    const int plane = create_surface_plane(0, 0, 0, 2, 0, 0, 0, 3, 0); // domain [0, 2] × [0, 3]
    const int iso = create_iso_curve_u(plane, 0.5);
    ASSERT_GT(iso, 0);
    // Half of [0, 2] is u = 1, so x stays 1 while y runs over [0, 3]; 0.5 taken as a raw parameter
    // would give x = 0.5.
    for (double t : {0.0, 0.4, 1.0})
        expectNear3(curvePoint(iso, t), {1.0, 3.0 * t, 0.0}, 1e-9);
    const int sphere = create_surface_sphere(0, 0, 0, 1);
    const int count = get_curve_count();
    EXPECT_EQ(create_iso_curve_v(sphere, 0.0), -8) << "the iso line at a pole is a point";
    EXPECT_EQ(get_curve_count(), count);
}

TEST_F(SurfaceCurves, BoundaryCurvesInOrder)
{
    const int handle = createSaddle(4, 4, 3, 3);
    int handles[4] = {};
    EXPECT_EQ(extract_boundary_curves(handle, 0, handles, 3), -1);
    ASSERT_EQ(extract_boundary_curves(handle, 0, handles, 4), 4);
    for (double t : {0.0, 0.5, 1.0}) {
        // The order is u = 0, u = 1, v = 0, v = 1, each curve running with its rising free
        // parameter.
        expectNear3(curvePoint(handles[0], t), saddle(0, t), 1e-12);
        expectNear3(curvePoint(handles[1], t), saddle(1, t), 1e-12);
        expectNear3(curvePoint(handles[2], t), saddle(t, 0), 1e-12);
        expectNear3(curvePoint(handles[3], t), saddle(t, 1), 1e-12);
    }
    // Selector 4 picks the last edge of that order alone and writes it to the first slot, so a
    // capacity of 1 is enough.
    ASSERT_EQ(extract_boundary_curves(handle, 4, handles, 1), 1);
    expectNear3(curvePoint(handles[0], 0.25), saddle(0.25, 1), 1e-12);
    EXPECT_EQ(extract_boundary_curves(handle, 5, handles, 4), -1);
}

TEST_F(SurfaceCurves, PlaneSectionIsTracedInOrderOnBothShapes)
{
    const int handle = createSaddle(5, 5, 3, 3);
    const double origin[3] = {0, 0, 0.25}, normal[3] = {0, 0, 2};
    const int section = create_section_curve_single(handle, origin, normal, 1e-7);
    ASSERT_GT(section, 0) << lastErrorText();
    // In order: x runs one way along the whole curve (a zig-zag would turn back).
    const double direction = curvePoint(section, 1.0)[0] - curvePoint(section, 0.0)[0];
    double previousX = curvePoint(section, 0.0)[0];
    for (int k = 1; k <= 40; ++k) {
        const auto p = curvePoint(section, k / 40.0);
        EXPECT_NEAR(p[2], 0.25, 1e-5);
        EXPECT_NEAR(p[0] * p[1], 0.25, 1e-4) << "on the saddle z = x·y";
        // A positive product means the step goes the same way as the whole curve: traced from x =
        // 1 to 0.25, direction is -0.75 and each step must be negative too. A repeated x fails as
        // well.
        EXPECT_GT((p[0] - previousX) * direction, 0.0);
        previousX = p[0];
    }
    // Ends on the boundary: (0.25, 1) and (1, 0.25), in one order or the other.
    const auto start = curvePoint(section, 0.0), end = curvePoint(section, 1.0);
    EXPECT_NEAR(std::min(start[0], end[0]), 0.25, 1e-6);
    EXPECT_NEAR(std::max(start[0], end[0]), 1.0, 1e-6);

    const int sphere = create_surface_sphere(0, 0, 0, 2);
    const double up[3] = {0, 0, 1}, centre[3] = {0, 0, 0.5};
    const int circle = create_section_curve_single(sphere, centre, up, 0.0);
    ASSERT_GT(circle, 0) << lastErrorText();
    for (int k = 0; k <= 20; ++k) {
        const auto p = curvePoint(circle, k / 20.0);
        EXPECT_NEAR(p[2], 0.5, 1e-5);
        EXPECT_NEAR(std::hypot(p[0], p[1]), std::sqrt(4 - 0.25), 1e-4);
    }
}

TEST_F(SurfaceCurves, SectionFailuresAreReported)
{
    const int handle = createSaddle(4, 4, 3, 3);
    const double far[3] = {0, 0, 5}, up[3] = {0, 0, 1}, zero[3] = {0, 0, 0};
    const int count = get_curve_count();
    // Saddle heights stay within [0, 1], so z = 5 misses it: -2 marks a valid plane without a
    // section, -1 unusable arguments.
    EXPECT_EQ(create_section_curve_single(handle, far, up, 1e-6), -2);
    EXPECT_NE(lastErrorText().find("No intersection found"), std::string::npos);
    EXPECT_EQ(create_section_curve_single(handle, far, zero, 1e-6), -1);
    EXPECT_EQ(create_section_curve_single(handle, nullptr, up, 1e-6), -1);
    EXPECT_EQ(get_curve_count(), count);

    const double origin[3] = {0, 0, 0}, offsets[5] = {0.1, 0.2, 0.3, 0.4, 0.5};
    int handles[2] = {};
    // A short output array limits the result here instead of refusing it: five offsets with room
    // for two give two curves.
    EXPECT_EQ(create_section_curves_multiple(handle, origin, up, 1e-6, offsets, 5, handles, 2), 2);
    EXPECT_GT(handles[1], handles[0]);
}

} // namespace
} // namespace tolvane_test
