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

class PlaneSection : public tolvane_test::RegistryTest {};

constexpr double kPi = std::numbers::pi;

// Perimeter of the ellipse with semi-axes a and b by Simpson's rule on 20000 intervals.
double ellipsePerimeter(double a, double b)
{
    const int n = 20000;
    const auto speed = [&](double t) { return std::hypot(a * std::sin(t), b * std::cos(t)); };
    double sum = speed(0) + speed(2 * kPi);
    for (int k = 1; k < n; ++k)
        sum += (k % 2 ? 4.0 : 2.0) * speed(2 * kPi * k / n);
    return sum * (2 * kPi / n) / 3.0;
}

struct SectionCase {
    std::string name;
    std::function<int()> makeSurface;
    Eigen::Vector3d origin;
    Eigen::Vector3d normal;
    // Distance of a point from the surface, in closed form.
    std::function<double(const Eigen::Vector3d&)> offSurface;
    double length;
    bool closed = true;
};

} // namespace

TEST_F(PlaneSection, SectionsStayOnThePlaneAndTheSurface)
{
    const Eigen::Vector3d centre(1, -1, 2);
    const double slant = 35.0 * kPi / 180.0;
    const SectionCase cases[] = {
        {"sphere through its centre, normal (1, 1, 1)",
         [&] { return create_surface_sphere(centre.x(), centre.y(), centre.z(), 3.0); }, centre,
         Eigen::Vector3d(1, 1, 1).normalized(),
         [&](const Eigen::Vector3d& p) { return std::abs((p - centre).norm() - 3.0); }, 6 * kPi},
        {"cylinder cut at 35 degrees", [] { return create_surface_cylinder(0, 0, 0, 2.0, 0, 0, 1, 10.0); },
         Eigen::Vector3d(0, 0, 5), Eigen::Vector3d(0, std::sin(slant), std::cos(slant)),
         [](const Eigen::Vector3d& p) { return std::abs(std::hypot(p.x(), p.y()) - 2.0); },
         ellipsePerimeter(2.0 / std::cos(slant), 2.0)},
        {"torus cut across its axis", [] { return create_surface_torus(0, 0, 0, 0, 0, 1, 3.0, 1.0); },
         Eigen::Vector3d(0, 0, 0.5), Eigen::Vector3d(0, 0, 1),
         [](const Eigen::Vector3d& p) { return std::abs(std::hypot(std::hypot(p.x(), p.y()) - 3.0, p.z()) - 1.0); },
         2 * kPi * (3.0 + std::sqrt(0.75))},
        {"sphere through its equator, a row of sampling nodes on the plane",
         [&] { return create_surface_sphere(centre.x(), centre.y(), centre.z(), 3.0); }, centre,
         Eigen::Vector3d(0, 0, 1), [&](const Eigen::Vector3d& p) { return std::abs((p - centre).norm() - 3.0); },
         6 * kPi},
        {"saddle patch cut across, an open section",
         [] { return tolvane_test::createSaddle(6, 5, 3, 2, {0.2, 0.45}); }, Eigen::Vector3d(0.37, 0, 0),
         Eigen::Vector3d(1, 0, 0), [](const Eigen::Vector3d& p) { return std::abs(p.z() - p.x() * p.y()); },
         std::sqrt(1 + 0.37 * 0.37), false},
    };
    for (const SectionCase& c : cases) {
        for (double tolerance : {1e-4, 1e-7}) {
            SCOPED_TRACE(testing::Message() << c.name << ", tolerance " << tolerance);
            const int surface = c.makeSurface();
            ASSERT_GT(surface, 0);
            const int curve = create_section_curve_single(surface, c.origin.data(), c.normal.data(), tolerance);
            ASSERT_GT(curve, 0) << lastErrorText();
            const auto [t0, t1] = tolvane_test::parameterRange(curve);
            double offPlane = 0.0, offSurface = 0.0;
            for (int i = 0; i <= 4000; ++i) {
                const Eigen::Vector3d p = curvePoint(curve, t0 + (t1 - t0) * i / 4000.0);
                offPlane = std::max(offPlane, std::abs((p - c.origin).dot(c.normal)));
                offSurface = std::max(offSurface, c.offSurface(p));
            }
            EXPECT_LE(offPlane, tolerance);
            EXPECT_LE(offSurface, tolerance);
            double length = 0.0;
            ASSERT_EQ(get_total_length(curve, &length), 0);
            EXPECT_NEAR(length, c.length, std::max(20 * tolerance, 1e-6));
            if (c.closed) {
                EXPECT_LT((curvePoint(curve, t0) - curvePoint(curve, t1)).norm(), tolerance) << "closed";
            }
        }
    }
}
