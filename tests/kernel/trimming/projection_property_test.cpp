// Closest-point projections of lines onto spheres, the lines passing near, over or far from a
// pole (where one parameter of the sphere collapses): every preview point and every point of the
// projected curve lies on the true projection c + R (p - c) / |p - c| of the line, judged here in
// closed form, and the projection is made at every tolerance.

#include "interface/registry_fixture.h"
#include "support/curve_property_support.h"
#include "support/hard_curves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace ts = tolvane::test_support;
using ts::Vec3;

namespace {

struct PoleCase {
    Vec3 centre;
    double radius;
    Vec3 start, end; // the line
};

Vec3 projected(const PoleCase& c, const Vec3& p) { return ts::add(c.centre, ts::scale(ts::unit(ts::sub(p, c.centre)), c.radius)); }

Vec3 truthAt(const PoleCase& c, double s) { return projected(c, ts::add(c.start, ts::scale(ts::sub(c.end, c.start), s))); }

// Distance from q to the true projection.
double offProjection(const PoleCase& c, const Vec3& q)
{
    return ts::SampledCurve([&](double s) { return truthAt(c, s); }, 2000).distance(q);
}

std::vector<PoleCase> poleCases(std::uint64_t seed, int count)
{
    ts::HardInputRandom random(seed);
    std::vector<PoleCase> cases;
    for (int k = 0; k < count; ++k) {
        PoleCase c;
        c.centre = ts::scale(random.unitVector(), random.chance(0.3) ? 100.0 : random.uniform(0.0, 2.0));
        c.radius = random.logUniform(0.1, 10.0);
        const double pole = random.chance(0.5) ? 1.0 : -1.0;
        const double height = c.radius * random.uniform(0.05, 1.0);
        // Off the pole's axis by nothing, a little or much; horizontal or slightly tilted.
        const double miss = random.chance(0.2) ? 0.0 : c.radius * random.logUniform(1e-4, 0.5);
        const double heading = random.uniform(0.0, 2.0 * M_PI);
        const Vec3 along{std::cos(heading), std::sin(heading), random.uniform(-0.2, 0.2)};
        const Vec3 aside{-std::sin(heading), std::cos(heading), 0.0};
        const Vec3 over = ts::add(c.centre, ts::add(Vec3{0, 0, pole * (c.radius + height)}, ts::scale(aside, miss)));
        const double half = c.radius * random.uniform(0.3, 2.0);
        c.start = ts::sub(over, ts::scale(along, half * random.uniform(0.3, 1.0)));
        c.end = ts::add(over, ts::scale(along, half));
        cases.push_back(c);
    }
    return cases;
}

class ProjectionProperties : public tolvane_test::RegistryTest {};

} // namespace

TEST_F(ProjectionProperties, PreviewPointsLieOnTheTrueProjectionNearThePoles)
{
    int index = 0;
    for (const PoleCase& c : poleCases(7608, 200)) {
        SCOPED_TRACE(testing::Message() << "case " << index++ << ", radius " << c.radius);
        int sphere = create_surface_sphere(c.centre[0], c.centre[1], c.centre[2], c.radius);
        int line = create_curve_line(c.start[0], c.start[1], c.start[2], c.end[0], c.end[1], c.end[2]);
        ASSERT_GT(sphere, 0);
        ASSERT_GT(line, 0);
        std::array<double, 64> x{}, y{}, z{};
        int count = 0;
        ASSERT_EQ(generate_projection_preview(&line, 1, &sphere, 1, "closest_point", 0, 0, 0, 20, x.data(), y.data(),
                                              z.data(), &count, 64),
                  1)
            << ts::lastErrorText();
        EXPECT_GE(count, 5);
        double worst = 0.0;
        for (int k = 0; k < count; ++k)
            worst = std::max(worst, offProjection(c, {x[k], y[k], z[k]}));
        EXPECT_LT(worst, 1e-6 * c.radius) << "a preview point off the true projection";
        clear_all_curves();
        cleanup_all_surfaces();
    }
}

TEST_F(ProjectionProperties, ProjectedCurvesFollowTheTrueProjectionAtEveryTolerance)
{
    int index = 0;
    ts::HardInputRandom random(7609);
    for (const PoleCase& c : poleCases(7610, 60)) {
        const double tolerance = std::array<double, 3>{1e-2, 1e-3, 1e-4}[random.integer(0, 2)] * c.radius;
        SCOPED_TRACE(testing::Message() << "case " << index++ << ", radius " << c.radius << ", tolerance " << tolerance);
        int sphere = create_surface_sphere(c.centre[0], c.centre[1], c.centre[2], c.radius);
        int line = create_curve_line(c.start[0], c.start[1], c.start[2], c.end[0], c.end[1], c.end[2]);
        int curves[4] = {};
        int count = 0;
        char error[512] = {};
        const int status = project_geometry_unified(&line, 1, &sphere, 1, "closest_point", 0, 0, 0, "3d_curve",
                                                    "loose", tolerance, 0, 0, "nearest", 0, nullptr, nullptr, curves,
                                                    &count, error, sizeof error);
        EXPECT_EQ(status, 1) << error;
        EXPECT_EQ(count, status == 1 ? 1 : 0);
        if (status != 1 || count != 1) {
            clear_all_curves();
            cleanup_all_surfaces();
            continue;
        }
        double worst = 0.0;
        for (const Vec3& p : ts::kernelSamples(curves[0], 200))
            worst = std::max(worst, offProjection(c, p));
        EXPECT_LT(worst, tolerance);
        const auto ends = ts::kernelSamples(curves[0], 1);
        const double first = std::min(ts::norm(ts::sub(ends[0], truthAt(c, 0))), ts::norm(ts::sub(ends[1], truthAt(c, 0))));
        const double last = std::min(ts::norm(ts::sub(ends[0], truthAt(c, 1))), ts::norm(ts::sub(ends[1], truthAt(c, 1))));
        EXPECT_LT(std::max(first, last), tolerance) << "the projection does not reach the ends of the line's image";
        clear_all_curves();
        cleanup_all_surfaces();
    }
}
