// Queries over generated curves: the bounding box of every kind (curves on surfaces among them)
// holds every point of its curve, and an arc through two points around a centre is made for any
// radius and any angle short of a straight line, with both points on it at their radius.

#include "registry_fixture.h"
#include "support/curve_property_support.h"
#include "support/hard_curves.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ts = tolvane::test_support;
using ts::Vec3;

namespace {

class CurveQueryProperties : public tolvane_test::RegistryTest {};

// How far the points lie outside the box, relative to nothing: 0 when all are inside.
double outside(const std::vector<Vec3>& points, const Vec3& low, const Vec3& high)
{
    // Starting from 0 keeps the result from going negative: a point inside gives only negative
    // differences. It is the largest overshoot along one axis, not a distance: for a low x of 0, a
    // point at x = -0.2 and y inside gives 0.2.
    double worst = 0.0;
    for (const Vec3& p : points)
        for (int k = 0; k < 3; ++k)
            worst = std::max({worst, low[k] - p[k], p[k] - high[k]});
    return worst;
}

} // namespace

TEST_F(CurveQueryProperties, TheBoxOfEveryCurveHoldsIt)
{
    for (const ts::CurveCase& c : ts::hardCurves(7616, 240)) {
        SCOPED_TRACE(c.label);
        const int curve = ts::makeCurve(c);
        ASSERT_GT(curve, 0) << ts::lastErrorText();
        Vec3 low{}, high{};
        ASSERT_EQ(get_curve_bounding_box(curve, low.data(), high.data()), 0) << ts::lastErrorText();
        std::vector<Vec3> points;
        for (int i = 0; i <= 3000; ++i)
            points.push_back(ts::pointAt(c, i / 3000.0));
        // The slack grows with the curve's reach but never falls below 1e-13: a reach of 500
        // allows 5e-11, a reach of 0.01 still 1e-13.
        EXPECT_LE(outside(points, low, high), 1e-13 * std::max(1.0, ts::reach(c)));
        clear_all_curves();
    }
    // Iso curves bound to spheres, tori and cylinders placed at random: their boxes hold them too.
    ts::HardInputRandom random(7617);
    for (int k = 0; k < 120; ++k) {
        const Vec3 centre = ts::vectorOfLength(random, random.uniform(0, 50));
        const Vec3 axis = random.unitVector();
        const double r = random.logUniform(0.01, 10);
        // The three kinds take turns, 40 of each. Only the torus draws a further random number
        // here, so changing the order of kinds or adding a draw changes every later case of this
        // seed.
        const int surface = k % 3 == 0   ? create_surface_sphere(centre[0], centre[1], centre[2], r)
                            : k % 3 == 1 ? create_surface_torus(centre[0], centre[1], centre[2], axis[0], axis[1],
                                                                axis[2], 2 * r, r * random.uniform(0.1, 0.9))
                                         : create_surface_cylinder(centre[0], centre[1], centre[2], r, axis[0], axis[1],
                                                                   axis[2], 3 * r);
        ASSERT_GT(surface, 0);
        const double p = random.uniform(0.0, 1.0);
        const int curve = random.chance(0.5) ? create_cos_iso_curve_u(surface, p) : create_cos_iso_curve_v(surface, p);
        SCOPED_TRACE(testing::Message() << "iso curve " << k << " at " << p);
        ASSERT_GT(curve, 0) << ts::lastErrorText();
        Vec3 low{}, high{};
        ASSERT_EQ(get_curve_bounding_box(curve, low.data(), high.data()), 0) << ts::lastErrorText();
        // The centre's distance plus 4r bounds how far the surface gets from the origin: the torus
        // reaches at most 2.9r from its centre, the cylinder about 3.16r.
        EXPECT_LE(outside(ts::kernelSamples(curve, 20000), low, high), 1e-13 * std::max(1.0, ts::norm(centre) + 4 * r));
        clear_all_curves();
        cleanup_all_surfaces();
    }
}

TEST_F(CurveQueryProperties, ArcsFromPointsAreMadeAtEveryRadius)
{
    ts::HardInputRandom random(7618);
    for (int k = 0; k < 300; ++k) {
        const double radius = random.logUniform(1e-6, 1e6);
        const auto shift = random.farShift();
        // Small arcs stay nearer the origin, where coordinates still resolve them. Radius 1 scales
        // the shift by 0.001002; from a radius of about 5e5 the factor is capped at 1.
        const Vec3 centre = ts::scale(Vec3{shift[0], shift[1], shift[2]}, std::min(1.0, 1e3 * radius / 5e8 + 1e-3));
        const Vec3 normal = random.unitVector();
        // x, y and normal form a right-handed frame, so a growing angle turns counterclockwise
        // about the normal passed to the kernel.
        const Vec3 x = ts::unit(ts::cross(normal, random.unitVector()));
        const Vec3 y = ts::cross(normal, x);
        // Of the 300 cases, 15 have coinciding points (k = 0, 20, ...) and 15 opposite ones (k =
        // 10, 30, ...). The rest keep 1e-3 rad away from both.
        const double span = k % 10 == 0 ? (k % 20 == 0 ? 0.0 : M_PI) : random.uniform(1e-3, M_PI - 1e-3);
        const double start = random.uniform(-M_PI, M_PI);
        const auto at = [&](double a) {
            return ts::add(centre, ts::add(ts::scale(x, radius * std::cos(a)), ts::scale(y, radius * std::sin(a))));
        };
        const Vec3 p1 = at(start), p2 = at(start + span);
        SCOPED_TRACE(testing::Message() << "radius " << radius << ", span " << span << ", centre " << ts::norm(centre));
        const int arc = create_curve_arc_from_points(centre[0], centre[1], centre[2], p1[0], p1[1], p1[2], p2[0], p2[1],
                                                     p2[2], normal[0], normal[1], normal[2]);
        // Exact comparison holds because span still carries the very value assigned above, and the
        // random range excludes both.
        if (span == 0.0 || span == M_PI) {
            EXPECT_LE(arc, 0) << "points in line with the centre fix no arc";
            continue;
        }
        // The second term covers coordinates rounded far from the origin: at radius 1e-6 the first
        // allows only 1e-15, while a centre 1e3 away adds 1e-11.
        const double rounding = 1e-9 * radius + 1e-14 * ts::norm(centre);
        ASSERT_GT(arc, 0) << ts::lastErrorText();
        // The order matters: an arc running from p2 to p1 fails here.
        const auto ends = ts::kernelSamples(arc, 1);
        EXPECT_LT(ts::norm(ts::sub(ends[0], p1)), rounding);
        EXPECT_LT(ts::norm(ts::sub(ends[1], p2)), rounding);
        // Matching ends alone would let a curve leave the circle between them.
        for (const Vec3& p : ts::kernelSamples(arc, 50))
            EXPECT_LT(std::abs(ts::norm(ts::sub(p, centre)) - radius), rounding);
        clear_all_curves();
    }
}
