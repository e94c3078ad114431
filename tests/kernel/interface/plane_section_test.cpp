// Plane sections of a sphere, a slanted cylinder and a torus against their closed forms: the
// section curve stays on the plane and on the surface to the tolerance asked, everywhere along it
// (not only at its nodes), and its length is that of the true section.

#include "curve_test_support.h"
#include "surface_test_support.h"

#include <Eigen/Core>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

using tolvane_test::curvePoint;
using tolvane_test::lastErrorText;

namespace {

// Inherits the registry reset before and after each test, so the surfaces and curves made here do
// not outlive the test that made them.
class PlaneSection : public tolvane_test::RegistryTest {};

constexpr double kPi = std::numbers::pi;

// Perimeter of the ellipse with semi-axes a and b by Simpson's rule on 20000 intervals.
double ellipsePerimeter(double a, double b)
{
    // Simpson's rule needs an even number of intervals, so any replacement for 20000 has to stay
    // even.
    const int n = 20000;
    // Length of the derivative of (a cos t, b sin t); integrating it over one full turn gives the
    // perimeter.
    const auto speed = [&](double t) { return std::hypot(a * std::sin(t), b * std::cos(t)); };
    double sum = speed(0) + speed(2 * kPi);
    // Inner nodes weigh 4 when odd and 2 when even, the two ends 1. With a = b = 1 the sum is 2 +
    // 4·10000 + 2·9999 = 60000, and the last line turns that into 2π.
    for (int k = 1; k < n; ++k)
        sum += (k % 2 ? 4.0 : 2.0) * speed(2 * kPi * k / n);
    return sum * (2 * kPi / n) / 3.0;
}

// One cut with everything needed to judge it: a factory for the surface, the plane, a distance
// function that does not depend on the kernel, and the expected length and shape of the section.
struct SectionCase {
    std::string name;
    std::function<int()> makeSurface;
    Eigen::Vector3d origin;
    // Must be a unit vector, because the loop below reads a plain dot product with it as the
    // distance from the plane.
    Eigen::Vector3d normal;
    // Distance of a point from the surface, in closed form.
    std::function<double(const Eigen::Vector3d&)> offSurface;
    double length; // of all branches together
    bool closed = true;
    // Also decides whether the single-curve call is expected to succeed or to refuse.
    int branches = 1;
};

} // namespace

TEST_F(PlaneSection, SectionsStayOnThePlaneAndTheSurface)
{
    const Eigen::Vector3d centre(1, -1, 2);
    const double slant = 35.0 * kPi / 180.0;
    // Expected lengths come from elementary geometry. The torus cut at z = 0.5 gives circles of
    // radius 3 ± √0.75, whose radii add up to 6; at z = 0 the radii are 4 and 2, again 6. The
    // slanted cut of the cylinder is an ellipse with semi-axes 2 / cos 35° and 2, rising only 2
    // tan 35° ≈ 1.4 to either side of z = 5, so it stays clear of the ends.
    const SectionCase cases[] = {
        {"sphere through its centre, normal (1, 1, 1)",
         [&] { return create_surface_sphere(centre.x(), centre.y(), centre.z(), 3.0); }, centre,
         Eigen::Vector3d(1, 1, 1).normalized(),
         [&](const Eigen::Vector3d& p) { return std::abs((p - centre).norm() - 3.0); }, 6 * kPi},
        {"cylinder cut at 35 degrees", [] { return create_surface_cylinder(0, 0, 0, 2.0, 0, 0, 1, 10.0); },
         Eigen::Vector3d(0, 0, 5), Eigen::Vector3d(0, std::sin(slant), std::cos(slant)),
         [](const Eigen::Vector3d& p) { return std::abs(std::hypot(p.x(), p.y()) - 2.0); },
         ellipsePerimeter(2.0 / std::cos(slant), 2.0)},
        {"torus cut across its axis, two circles", [] { return create_surface_torus(0, 0, 0, 0, 0, 1, 3.0, 1.0); },
         Eigen::Vector3d(0, 0, 0.5), Eigen::Vector3d(0, 0, 1),
         [](const Eigen::Vector3d& p) { return std::abs(std::hypot(std::hypot(p.x(), p.y()) - 3.0, p.z()) - 1.0); },
         2 * kPi * 6.0, true, 2},
        {"torus cut through its outer equator, along the seam",
         [] { return create_surface_torus(0, 0, 0, 0, 0, 1, 3.0, 1.0); }, Eigen::Vector3d(0, 0, 0),
         Eigen::Vector3d(0, 0, 1),
         [](const Eigen::Vector3d& p) { return std::abs(std::hypot(std::hypot(p.x(), p.y()) - 3.0, p.z()) - 1.0); },
         2 * kPi * 6.0, true, 2},
        {"torus cut through its axis, two circles",
         [] { return create_surface_torus(0, 0, 0, 0, 0, 1, 3.0, 1.0); }, Eigen::Vector3d(0, 0, 0),
         Eigen::Vector3d(1, 0, 0),
         [](const Eigen::Vector3d& p) { return std::abs(std::hypot(std::hypot(p.x(), p.y()) - 3.0, p.z()) - 1.0); },
         2 * kPi * 2.0, true, 2},
        {"sphere through its equator, a row of sampling nodes on the plane",
         [&] { return create_surface_sphere(centre.x(), centre.y(), centre.z(), 3.0); }, centre,
         Eigen::Vector3d(0, 0, 1), [&](const Eigen::Vector3d& p) { return std::abs((p - centre).norm() - 3.0); },
         6 * kPi},
        {"cylinder cut along its axis, two lines", [] { return create_surface_cylinder(0, 0, 0, 2.0, 0, 0, 1, 10.0); },
         Eigen::Vector3d(0.5, 0, 5), Eigen::Vector3d(1, 0, 0),
         [](const Eigen::Vector3d& p) { return std::abs(std::hypot(p.x(), p.y()) - 2.0); }, 20.0, false, 2},
        {"saddle patch cut across, an open section",
         [] { return tolvane_test::createSaddle(6, 5, 3, 2, {0.2, 0.45}); }, Eigen::Vector3d(0.37, 0, 0),
         Eigen::Vector3d(1, 0, 0), [](const Eigen::Vector3d& p) { return std::abs(p.z() - p.x() * p.y()); },
         std::sqrt(1 + 0.37 * 0.37), false},
    };
    for (const SectionCase& c : cases) {
        // A loose and a tight tolerance, so that the result is shown to follow the value asked
        // for.
        for (double tolerance : {1e-4, 1e-7}) {
            SCOPED_TRACE(testing::Message() << c.name << ", tolerance " << tolerance);
            const int surface = c.makeSurface();
            // A failed ASSERT leaves the whole test, so the remaining cases are not run after it.
            ASSERT_GT(surface, 0);
            // Every branch of the section, each held to the plane and the surface; their lengths
            // add up to the true section's.
            const double offsets[1] = {0.0};
            // Room for eight handles, while no case expects more than two, so surplus branches
            // would show up in the count.
            int curves[8] = {};
            const int made = create_section_curves_multiple(surface, c.origin.data(), c.normal.data(), tolerance,
                                                            offsets, 1, curves, 8);
            ASSERT_GT(made, 0) << lastErrorText();
            ASSERT_EQ(made, c.branches);
            double length = 0.0;
            for (int k = 0; k < made; ++k) {
                const int curve = curves[k];
                // Sampling runs over the curve's own parameter range, whatever its limits are.
                const auto [t0, t1] = tolvane_test::parameterRange(curve);
                double offPlane = 0.0, offSurface = 0.0;
                // 4001 samples with both ends included, fine enough to land between the nodes of
                // the curve as well as near them.
                for (int i = 0; i <= 4000; ++i) {
                    const Eigen::Vector3d p = curvePoint(curve, t0 + (t1 - t0) * i / 4000.0);
                    // Signed distance along the unit normal, made absolute so that both sides of
                    // the plane count.
                    offPlane = std::max(offPlane, std::abs((p - c.origin).dot(c.normal)));
                    offSurface = std::max(offSurface, c.offSurface(p));
                }
                EXPECT_LE(offPlane, tolerance);
                EXPECT_LE(offSurface, tolerance);
                double branch = 0.0;
                // The return value is a status, 0 for success; the length comes back through the
                // pointer.
                ASSERT_EQ(get_total_length(curve, &branch), 0);
                length += branch;
                // For a closed section the first and last points have to meet; open ones such as
                // the two cylinder lines skip this.
                if (c.closed) {
                    EXPECT_LT((curvePoint(curve, t0) - curvePoint(curve, t1)).norm(), tolerance) << "closed";
                }
            }
            // The allowance grows with the number of branches, since each adds its own error: 2e-3
            // per branch at tolerance 1e-4 and 2e-6 at 1e-7, so two circles may be off by 4e-3 or
            // 4e-6 in total.
            EXPECT_NEAR(length, c.length, std::max(20 * tolerance, 1e-6) * made);
            // One curve cannot hold several branches: the single section says how many there are.
            const int single = create_section_curve_single(surface, c.origin.data(), c.normal.data(), tolerance);
            if (c.branches == 1) {
                EXPECT_GT(single, 0) << lastErrorText();
            } else {
                EXPECT_LT(single, 0);
                // The refusal has to carry the right count, for instance "2 separate branches" for
                // the torus cuts.
                EXPECT_NE(lastErrorText().find(std::to_string(c.branches) + " separate branches"), std::string::npos)
                    << lastErrorText();
            }
        }
    }
}
