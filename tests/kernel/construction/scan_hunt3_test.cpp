// HRBF height surfaces and N-sided fills over inputs their other tests do not draw: clouds on a
// patch of a cylinder or a sphere whose axis is tilted at random (a height sheet over the x-y plane,
// but no graph of x and y alone in any closed form), with noise of 1e-4 to 1e-2 of their size, a
// hole in the sampling, a cluster, every point given twice or a tolerance apart; clouds past the
// limit of records, up to 10,000 points; and fill loops whose one gap is 0.9 or 1.1 of the
// tolerance they are checked to. Each surface is judged against its closed form over every cell
// of its net where the points lie beneath, each refusal for naming why, with nothing stored.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/hard_input_random.h"
#include "support/surface_grid.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using orn::foundation::Point3D;
using orn::geometry::BSplineSurface;
using tolvane::test_support::cellParameters;
using tolvane::test_support::HardInputRandom;

constexpr double kPi = std::numbers::pi;

class ScanHunt3 : public tolvane_test::RegistryTest {};

// A patch of a cylinder (about an axis square to the patch's middle normal) or of a sphere, of
// radius `size`, its middle normal tilted from z by up to 40°, spanning up to ±0.6 rad round it
// (and, on the cylinder, 1.5 to 3 radii along the axis): every normal points up, so it is a height
// sheet over the x-y plane.
struct TiltedPatch {
    bool sphere = false;
    double size = 1.0;
    double half_angle = 0.5;
    double half_length = 1.0;  // along the cylinder's axis, in radii
    Eigen::Vector3d centre;    // of the sphere, or a point of the cylinder's axis
    Eigen::Vector3d up;        // the middle normal
    Eigen::Vector3d along;     // the cylinder's axis (square to up)
    Eigen::Vector3d side;      // along × up

    // The point at patch coordinates (a, b) in [-1, 1]², `lift` (of the size) off the surface.
    Eigen::Vector3d at(double a, double b, double lift) const
    {
        const double r = size * (1 + lift);
        if (sphere) {
            const double p = a * half_angle, q = b * half_angle;
            return centre + r * (std::cos(p) * std::cos(q) * up + std::sin(p) * std::cos(q) * side + std::sin(q) * along);
        }
        const double t = a * half_angle;
        return centre + r * (std::cos(t) * up + std::sin(t) * side) + size * half_length * b * along;
    }
    Eigen::Vector3d normal(double a, double b) const { return (at(a, b, 1.0) - at(a, b, 0.0)).normalized(); }
    // A point's distance from the surface, and its patch coordinates.
    double off(const Eigen::Vector3d& p) const
    {
        const Eigen::Vector3d q = p - centre;
        return sphere ? std::abs(q.norm() - size) : std::abs((q - q.dot(along) * along).norm() - size);
    }
    Eigen::Vector2d coordinates(const Eigen::Vector3d& p) const
    {
        const Eigen::Vector3d q = p - centre;
        const double across = std::atan2(q.dot(side), q.dot(up)) / half_angle;
        return {across, sphere ? std::asin(q.normalized().dot(along)) / half_angle : q.dot(along) / (size * half_length)};
    }
};

TiltedPatch tiltedPatch(HardInputRandom& random, bool sphere)
{
    TiltedPatch patch;
    patch.sphere = sphere;
    patch.size = random.logUniform(1e-3, 1e3);
    patch.half_angle = random.uniform(0.3, 0.6);
    patch.half_length = random.uniform(0.75, 1.5);
    const double tilt = random.uniform(0.0, 40.0) * kPi / 180, turn = random.uniform(0.0, 2 * kPi);
    patch.up = Eigen::Vector3d(std::sin(tilt) * std::cos(turn), std::sin(tilt) * std::sin(turn), std::cos(tilt));
    const Eigen::Vector3d any = std::abs(patch.up.x()) < 0.9 ? Eigen::Vector3d::UnitX() : Eigen::Vector3d::UnitY();
    const double spin = random.uniform(0.0, 2 * kPi);
    const Eigen::Vector3d first = patch.up.cross(any).normalized(), second = patch.up.cross(first);
    patch.along = std::cos(spin) * first + std::sin(spin) * second;
    patch.side = patch.along.cross(patch.up);
    // Braces draw the coordinates in the order written whatever the compiler (the arguments of a
    // call in parentheses are drawn in the compiler's own order, giving each its own cloud).
    patch.centre = patch.size * Eigen::Vector3d{random.uniform(-5, 5), random.uniform(-5, 5), random.uniform(-5, 5)};
    return patch;
}

// How the cloud is sampled over the patch.
enum class Sampling { Scattered, Holed, Clustered, GivenTwice, ATolerancePart };

struct Cloud {
    std::vector<double> points;
    std::vector<double> constraint;  // one normal, exact, at the patch's middle
    std::vector<Eigen::Vector2d> where;
    double noise = 0.0;  // of the size
    Eigen::Vector2d hole = {2, 2};
    double hole_radius = 0.0;
};

Cloud cloudOn(const TiltedPatch& patch, HardInputRandom& random, int n, double noise, Sampling sampling)
{
    Cloud cloud;
    cloud.noise = noise;
    if (sampling == Sampling::Holed) {
        cloud.hole = {random.uniform(-0.4, 0.4), random.uniform(-0.4, 0.4)};
        cloud.hole_radius = random.uniform(0.2, 0.4);
    }
    const Eigen::Vector2d cluster{random.uniform(-0.6, 0.6), random.uniform(-0.6, 0.6)};
    const int distinct = sampling == Sampling::GivenTwice || sampling == Sampling::ATolerancePart ? n / 2 : n;
    while (static_cast<int>(cloud.where.size()) < distinct) {
        Eigen::Vector2d ab{random.uniform(-1, 1), random.uniform(-1, 1)};
        if (sampling == Sampling::Clustered && cloud.where.size() % 2 == 0)
            ab = (cluster + 0.1 * ab).cwiseMax(-1).cwiseMin(1);
        if ((ab - cloud.hole).norm() < cloud.hole_radius)
            continue;
        cloud.where.push_back(ab);
    }
    for (const Eigen::Vector2d& ab : cloud.where) {
        const Eigen::Vector3d p = patch.at(ab.x(), ab.y(), noise * random.uniform(-1, 1));
        cloud.points.insert(cloud.points.end(), {p.x(), p.y(), p.z()});
        if (sampling == Sampling::GivenTwice || sampling == Sampling::ATolerancePart) {
            const double apart = sampling == Sampling::GivenTwice ? 0.0 : 1e-9 * patch.size;
            cloud.points.insert(cloud.points.end(), {p.x() + apart, p.y(), p.z()});
        }
    }
    const Eigen::Vector3d c = patch.at(0, 0, 0), m = patch.normal(0, 0);
    cloud.constraint = {c.x(), c.y(), c.z(), m.x(), m.y(), m.z(), 1.0};
    return cloud;
}

// The farthest the surface stands from the patch over every cell of its net, where it lies over
// the sampled part of the patch: inside the patch by 3 % of its span, and within one of
// the points' mean spacings of a point seen along z (the sheet over the rest of their box follows
// no data), in units of the size.
double offThePatch(const BSplineSurface& surface, const TiltedPatch& patch, const Cloud& cloud)
{
    const int n = static_cast<int>(cloud.points.size() / 3);
    double low_x = 1e300, high_x = -1e300, low_y = 1e300, high_y = -1e300;
    for (int i = 0; i < n; ++i) {
        low_x = std::min(low_x, cloud.points[3 * i]);
        high_x = std::max(high_x, cloud.points[3 * i]);
        low_y = std::min(low_y, cloud.points[3 * i + 1]);
        high_y = std::max(high_y, cloud.points[3 * i + 1]);
    }
    const double reach = std::sqrt((high_x - low_x) * (high_y - low_y) / n);
    double worst = 0.0;
    for (const double u : cellParameters(surface.getUKnotVector()))
        for (const double v : cellParameters(surface.getVKnotVector())) {
            const Point3D p = surface.evaluate(u, v);
            const Eigen::Vector3d q(p.x(), p.y(), p.z());
            bool over = false;
            if (patch.coordinates(q).cwiseAbs().maxCoeff() <= 0.97)
                for (int i = 0; i < n && !over; ++i)
                    over = std::hypot(p.x() - cloud.points[3 * i], p.y() - cloud.points[3 * i + 1]) < reach;
            if (over)
                worst = std::max(worst, patch.off(q) / patch.size);
        }
    return worst;
}

struct ScanCase {
    const char* name;
    bool sphere;
    int points;
    double noise;
    Sampling sampling;
    std::vector<std::uint64_t> seeds;
};

// Clouds on a tilted patch, made into a surface that keeps to the patch, over every cell where
// it lies over the points (a hole's middle left out), within the 5e-3 of the points' extent it is held to against its
// implicit surface and three times the noise besides; or refused naming the figure it strays by.
void expectOnThePatch(const ScanCase& c)
{
    for (const std::uint64_t seed : c.seeds) {
        HardInputRandom random(seed);
        const TiltedPatch patch = tiltedPatch(random, c.sphere);
        const Cloud cloud = cloudOn(patch, random, c.points, c.noise, c.sampling);
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", size " << patch.size << ", up " << patch.up.transpose());
        const int before = get_surfaces_count();
        const int surface = create_hrbf_surface_from_points_and_normals(
            cloud.points.data(), static_cast<int>(cloud.points.size() / 3), cloud.constraint.data(), 1, 1);
        if (surface <= 0) {
            EXPECT_FALSE(tolvane_test::lastError().empty());
            EXPECT_EQ(get_surfaces_count(), before);
            continue;
        }
        // The points' extent: the diagonal of their box is at most that of the patch.
        const double extent = (patch.at(1, 1, 0) - patch.at(-1, -1, 0)).norm() / patch.size;
        const auto* spline = orn_internal::getSurfaceAs<BSplineSurface>(surface);
        ASSERT_NE(spline, nullptr);
        const double off = offThePatch(*spline, patch, cloud);
        EXPECT_LE(off, 5e-3 * extent + 3 * c.noise) << "the surface stands off the patch";
    }
}

class ScanHunt3Tilted : public ScanHunt3, public testing::WithParamInterface<ScanCase> {};

TEST_P(ScanHunt3Tilted, CloudsOnATiltedPatchKeepToIt)
{
    expectOnThePatch(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt3Tilted,
    testing::Values(ScanCase{"CylinderScattered", false, 400, 1e-4, Sampling::Scattered, {60000u}},
                    ScanCase{"SphereScattered", true, 400, 1e-4, Sampling::Scattered, {60000u, 60001u}},
                    ScanCase{"CylinderNoisy", false, 400, 1e-2, Sampling::Scattered, {60000u, 60001u}},
                    ScanCase{"SphereNoisy", true, 400, 1e-3, Sampling::Scattered, {60000u, 60001u}},
                    ScanCase{"CylinderHoled", false, 400, 1e-4, Sampling::Holed, {60000u, 60001u}},
                    ScanCase{"SphereClustered", true, 400, 1e-4, Sampling::Clustered, {60000u, 60001u}},
                    ScanCase{"CylinderGivenTwice", false, 500, 1e-4, Sampling::GivenTwice, {60000u, 60001u}},
                    ScanCase{"SphereATolerancePart", true, 500, 1e-4, Sampling::ATolerancePart, {60000u, 60001u}}),
    [](const testing::TestParamInfo<ScanCase>& drawn) { return std::string(drawn.param.name); });

// 400 points scattered over a cylinder's patch of radius 87 (seed 60001, its middle normal 17° off
// z) keep to it within 5e-3 of the points' extent and three times the noise. The surface once stood
// 1.09e-2 of the radius off (9.6e-3 allowed), straying 0.945 from the implicit surface at 0.59 of
// the points' spacing from the nearest: two points 0.03 apart, where the net's cells are 3.7 wide,
// differ in height by the noise, and the even net, made to pass both, swung about them.
TEST_F(ScanHunt3, ACylinderCloudKeepsToItBetweenItsPoints)
{
    expectOnThePatch({"CylinderScattered", false, 400, 1e-4, Sampling::Scattered, {60001u}});
}

// Clouds of 1,001 to 10,000 points, past the limit of 1,000 records the dense Hermite system
// holds: refused naming the limit, before any fit, storing nothing.
TEST_F(ScanHunt3, CloudsPastTheLimitAreRefusedNamingIt)
{
    HardInputRandom random(61000);
    for (const int n : {1001, 2000, 10000}) {
        const TiltedPatch patch = tiltedPatch(random, n % 2 == 0);
        const Cloud cloud = cloudOn(patch, random, n, 1e-3, Sampling::Scattered);
        const int before = get_surfaces_count();
        EXPECT_EQ(create_hrbf_surface_from_points_and_normals(cloud.points.data(), n, cloud.constraint.data(), 1, 1), 0)
            << n;
        EXPECT_NE(tolvane_test::lastError().find("1000"), std::string::npos) << tolvane_test::lastError();
        EXPECT_EQ(get_surfaces_count(), before);
    }
}

// A square loop of four lines of side `size`, turned and moved at random, whose third line starts
// `gap` away from the second's end (across the loop's plane), the same for a seed whatever the
// gap; the loop's extent (the diagonal of its box) comes back too.
std::vector<int> squareLoopWithAGap(std::uint64_t seed, double size, double gap, double* extent)
{
    HardInputRandom random(seed);
    const Eigen::Matrix3d turn = Eigen::Quaterniond{random.uniform(-1, 1), random.uniform(-1, 1), random.uniform(-1, 1),
                                                    random.uniform(-1, 1)}
                                     .normalized()
                                     .toRotationMatrix();
    const Eigen::Vector3d shift = size * Eigen::Vector3d{random.uniform(-10, 10), random.uniform(-10, 10), random.uniform(-10, 10)};
    const auto at = [&](double x, double y, double z) { return Eigen::Vector3d(turn * (size * Eigen::Vector3d(x, y, z)) + shift); };
    const std::vector<std::pair<Eigen::Vector3d, Eigen::Vector3d>> sides{{at(0, 0, 0), at(1, 0, 0)},
                                                                        {at(1, 0, 0), at(1, 1, 0)},
                                                                        {at(1, 1, gap / size), at(0, 1, 0)},
                                                                        {at(0, 1, 0), at(0, 0, 0)}};
    std::vector<int> handles;
    Eigen::Vector3d low = Eigen::Vector3d::Constant(1e300), high = -low;
    for (const auto& [a, b] : sides) {
        handles.push_back(create_curve_line(a.x(), a.y(), a.z(), b.x(), b.y(), b.z()));
        low = low.cwiseMin(a).cwiseMin(b);
        high = high.cwiseMax(a).cwiseMax(b);
    }
    *extent = (high - low).norm();
    return handles;
}

// Fill loops with one gap of 0.9 and 1.1 of the tolerance each route checks them to: the boundary
// validation's own tolerance (the gap it reports is the gap drawn), the RBF patch's gap tolerance,
// and the fans' and corner quads' 1e-6 of the loop's diameter. Below it the loop is valid and the
// fills are made; above, it is invalid and every fill is refused, storing nothing.
TEST_F(ScanHunt3, FillLoopsAreClosedWithinTheirToleranceAndOpenPastIt)
{
    HardInputRandom random(62000);
    for (const double times : {0.9, 1.1})
        for (int k = 0; k < 3; ++k) {
            const double size = random.logUniform(1e-3, 1e3);
            SCOPED_TRACE(testing::Message() << times << " tolerances, size " << size);
            const double tolerance = 1e-3 * size;
            double extent = 0.0;
            const std::uint64_t seed = 62100u + static_cast<std::uint64_t>(k);
            std::vector<int> handles = squareLoopWithAGap(seed, size, times * tolerance, &extent);
            int valid = -1;
            double gap = -1.0;
            ASSERT_EQ(validate_nsided_boundary_loop(handles.data(), 4, tolerance, &valid, &gap), 0);
            EXPECT_EQ(valid, times < 1 ? 1 : 0);
            EXPECT_NEAR(gap, times * tolerance, 1e-9 * size);

            const std::vector<double> as_doubles(handles.begin(), handles.end());
            int patch = -1;
            char error[512] = {};
            const int before = get_surfaces_count();
            const int code = create_nsided_patch_rbf(as_doubles.data(), 4, nullptr, nullptr, nullptr, 8, 8, 0.5, 0, 0, 0,
                                                     tolerance, 0, 0, tolerance, &patch, nullptr, error, sizeof error);
            if (times < 1) {
                EXPECT_EQ(code, 0) << error;
            } else {
                EXPECT_EQ(code, -2) << "a loop open past its gap tolerance is filled: " << error;
                EXPECT_NE(std::string(error), "");
                EXPECT_EQ(get_surfaces_count(), before);
            }

            // The fans and corner quads hold the loop to 1e-6 of its diameter (the gap, across the
            // loop's plane, moves it by far less than that).
            double closed_extent = 0.0;
            const double fill_tolerance =
                tolvane::test_support::fillTolerance(squareLoopWithAGap(seed, size, 0.0, &closed_extent));
            std::vector<int> fine = squareLoopWithAGap(seed, size, times * fill_tolerance, &extent);
            for (const bool quads : {false, true}) {
                double centre[3] = {};
                const int centred = calculate_nsided_centroid(fine.data(), 4, centre);
                if (times > 1 && centred != 0)
                    continue; // refused already, as open
                ASSERT_EQ(centred, 0) << tolvane_test::lastError();
                std::vector<int> patches(4, 0);
                int count = -7;
                const int stored = get_surfaces_count();
                const int made = quads ? create_nsided_quad_dominant_patches(fine.data(), 4, centre, 0, patches.data(), &count)
                                       : create_nsided_triangular_patches(fine.data(), 4, centre, 0, patches.data(), &count);
                if (times < 1) {
                    EXPECT_EQ(made, 0) << (quads ? "quads: " : "fans: ") << tolvane_test::lastError();
                } else {
                    EXPECT_NE(made, 0) << (quads ? "quads" : "fans") << " fill a loop open past its tolerance";
                    EXPECT_EQ(get_surfaces_count(), stored);
                }
            }
        }
}

} // namespace
