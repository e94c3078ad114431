// Surface-surface intersection over generated pairs: a surface of every kind with a closed-form
// distance (planes, spheres, cylinders, cones, tori, revolutions, offsets, placed far out and
// sized from a hundredth to a thousand) and a plane or a sphere through a point of it. Every
// point of every returned curve lies on both surfaces by their closed forms, and every point of
// the true intersection, found by the sign changes of the second surface's signed distance over
// a dense grid of the first's own parameters, lies on a returned curve.

#include "interface/registry_fixture.h"
#include "support/curve_property_support.h"
#include "support/hard_surfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace ts = tolvane::test_support;
using ts::Vec3;

namespace {

Vec3 surfacePoint(int handle, double u, double v)
{
    const HostPoint3D p = evaluate_surface_at_parameter(handle, u, v);
    return {p.x, p.y, p.z};
}

// The second surface: its handle and signed distance.
struct Cutter {
    int handle = 0;
    std::function<double(const Vec3&)> signedDistance;
    const char* name = "";
};

Cutter cutterThrough(const Vec3& at, double size, ts::HardInputRandom& random)
{
    Cutter c;
    if (random.chance(0.5)) {
        const Vec3 n = random.unitVector();
        const Vec3 a = ts::unit(ts::cross(random.unitVector(), n));
        const Vec3 b = ts::cross(n, a);
        // A square plane patch wide enough to cut the whole surface, centred on the point.
        const double half = 4 * size;
        const Vec3 corner = ts::sub(at, ts::add(ts::scale(a, half), ts::scale(b, half)));
        c.handle = create_surface_plane(corner[0], corner[1], corner[2], 2 * half * a[0], 2 * half * a[1],
                                        2 * half * a[2], 2 * half * b[0], 2 * half * b[1], 2 * half * b[2]);
        const Vec3 unitNormal = ts::unit(ts::cross(a, b));
        c.signedDistance = [at, unitNormal](const Vec3& p) { return ts::dot(ts::sub(p, at), unitNormal); };
        c.name = "plane";
    } else {
        const double r = size * random.uniform(0.15, 0.6);
        const Vec3 centre = ts::add(at, ts::vectorOfLength(random, r * random.uniform(0.0, 0.8)));
        c.handle = create_surface_sphere(centre[0], centre[1], centre[2], r);
        c.signedDistance = [centre, r](const Vec3& p) { return ts::norm(ts::sub(p, centre)) - r; };
        c.name = "sphere";
    }
    return c;
}

// A narrow surface, a plane crossing it over its short parameter range, and the crossing's true
// segments, in closed form.
struct Sliver {
    const char* name = "";
    int handle = 0;
    int cutter = 0;
    std::function<double(const Vec3&)> offSurface;
    std::function<double(const Vec3&)> offCutter;
    std::vector<std::array<Vec3, 2>> segments;
    double reach = 0; // farthest coordinate of the pair
};

// A cutting plane patch through `at` normal to n, `half` wide each way.
int planePatch(const Vec3& at, const Vec3& n, double half)
{
    const Vec3 a = ts::unit(ts::cross(n, std::abs(n[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0}));
    const Vec3 b = ts::cross(n, a);
    const Vec3 corner = ts::sub(at, ts::add(ts::scale(a, half), ts::scale(b, half)));
    return create_surface_plane(corner[0], corner[1], corner[2], 2 * half * a[0], 2 * half * a[1], 2 * half * a[2],
                                2 * half * b[0], 2 * half * b[1], 2 * half * b[2]);
}

// A strip of a plane, up to ten thousand times longer than wide, crossed by a plane at any slant
// to it, the crossing running up to 70° off square to the strip's length: one segment between its
// long edges.
Sliver crossedStrip(ts::HardInputRandom& random)
{
    Sliver s;
    s.name = "strip";
    const Vec3 o = random.farShift();
    const double length = random.logUniform(2.0, 2e3);
    const double width = length * random.logUniform(1e-4, 1e-2);
    const Vec3 along = random.unitVector();
    const Vec3 across = ts::unit(ts::cross(random.unitVector(), along));
    const Vec3 normal = ts::cross(along, across);
    const Vec3 u = ts::scale(along, length), v = ts::scale(across, width);
    s.handle = create_surface_plane(o[0], o[1], o[2], u[0], u[1], u[2], v[0], v[1], v[2]);
    const Vec3 at = ts::add(o, ts::add(ts::scale(u, random.uniform(0.2, 0.8)), ts::scale(v, 0.5)));
    const double turn = random.uniform(-1.2, 1.2), slant = random.uniform(-1.3, 1.3);
    const Vec3 d = ts::add(ts::scale(across, std::cos(turn)), ts::scale(along, std::sin(turn)));
    const Vec3 n = ts::unit(ts::cross(d, ts::add(ts::scale(normal, std::cos(slant)),
                                                 ts::scale(ts::cross(normal, d), std::sin(slant)))));
    s.cutter = planePatch(at, n, length);
    s.offSurface = [o, normal](const Vec3& p) { return std::abs(ts::dot(ts::sub(p, o), normal)); };
    s.offCutter = [at, n](const Vec3& p) { return std::abs(ts::dot(ts::sub(p, at), n)); };
    const Vec3 half = ts::scale(d, 0.5 * width / std::cos(turn));
    s.segments.push_back({ts::sub(at, half), ts::add(at, half)});
    s.reach = ts::norm(o) + length;
    return s;
}

// A band of a cylinder, up to a thousand times shorter than its radius, cut by a plane through its
// axis: two segments along the axis, on opposite sides.
Sliver cutBand(ts::HardInputRandom& random)
{
    Sliver s;
    s.name = "band";
    const Vec3 base = random.farShift();
    const Vec3 axis = random.unitVector();
    const double r = random.logUniform(0.2, 2e3);
    const double h = r * random.logUniform(1e-3, 1e-1);
    s.handle = create_surface_cylinder(base[0], base[1], base[2], r, axis[0], axis[1], axis[2], h);
    const Vec3 n = ts::unit(ts::cross(axis, random.unitVector()));
    s.cutter = planePatch(ts::add(base, ts::scale(axis, 0.5 * h)), n, 2 * (r + h));
    s.offSurface = [base, axis, r, h](const Vec3& p) {
        const Vec3 q = ts::sub(p, base);
        const double along = ts::dot(q, axis);
        return std::hypot(ts::norm(ts::sub(q, ts::scale(axis, along))) - r, std::max({0.0, -along, along - h}));
    };
    s.offCutter = [base, n](const Vec3& p) { return std::abs(ts::dot(ts::sub(p, base), n)); };
    const Vec3 radial = ts::unit(ts::cross(n, axis));
    for (const double side : {-1.0, 1.0}) {
        const Vec3 foot = ts::add(base, ts::scale(radial, side * r));
        s.segments.push_back({foot, ts::add(foot, ts::scale(axis, h))});
    }
    s.reach = ts::norm(base) + r + h;
    return s;
}

class SurfaceIntersectionProperties : public tolvane_test::RegistryTest {
protected:
    // Every pair drawn whose first surface is larger than smallestSize and no larger than
    // largestSize is judged.
    static void judgeIntersections(double smallestSize, double largestSize);
};

} // namespace

void SurfaceIntersectionProperties::judgeIntersections(double smallestSize, double largestSize)
{
    using ts::SurfaceKind;
    constexpr int kCells = 120;
    for (const SurfaceKind kind : {SurfaceKind::Plane, SurfaceKind::Sphere, SurfaceKind::Cylinder, SurfaceKind::Cone,
                                   SurfaceKind::Torus, SurfaceKind::Revolution, SurfaceKind::Offset})
        for (const std::uint64_t seed : {7641u, 7642u, 7643u}) {
            ts::HardSurfaces draws(seed + 10 * static_cast<std::uint64_t>(kind));
            for (int k = 0; k < 3; ++k) {
                const ts::HardSurface s = draws.make(kind);
                ASSERT_GT(s.handle, 0) << ts::lastErrorText();
                if (s.size <= smallestSize || s.size > largestSize) {
                    resetRegistries();
                    continue;
                }
                double d[4];
                ASSERT_EQ(get_surface_parameter_domain(s.handle, &d[0], &d[1], &d[2], &d[3]), 0);
                const auto at = [&](double a, double b) { return surfacePoint(s.handle, d[0] + a * (d[1] - d[0]), d[2] + b * (d[3] - d[2])); };
                const double b = draws.random().uniform(0.2, 0.8);
                const double a = draws.random().uniform(0.2, 0.8);
                const Cutter cutter = cutterThrough(at(a, b), s.size, draws.random());
                ASSERT_GT(cutter.handle, 0) << ts::lastErrorText();
                // Intersections are traced to no finer than 1e-10 of how far out the pair reaches;
                // a surface small beside that is left out.
                const double floor = 2e-10 * (s.farthest + 8 * s.size);
                if (floor > 1e-2 * s.size) {
                    resetRegistries();
                    continue;
                }
                const double tolerance = std::min(1.0, std::max(std::array<double, 2>{1e-3, 1e-4}[k % 2] * s.size, floor));
                SCOPED_TRACE(testing::Message() << s.description << " cut by a " << cutter.name << ", tolerance " << tolerance);
                int curves[32] = {};
                const int made = compute_surface_intersection_curves(s.handle, cutter.handle, tolerance, 2, curves, 32);

                // The true intersection: sign changes over the first surface's grid, bisected.
                std::vector<Vec3> truth;
                const auto side = [&](double a, double b) { return cutter.signedDistance(at(a, b)); };
                for (int i = 0; i <= kCells; ++i)
                    for (int j = 0; j <= kCells; ++j)
                        for (const auto [di, dj] : {std::pair{1, 0}, std::pair{0, 1}}) {
                            if (i + di > kCells || j + dj > kCells)
                                continue;
                            double a0 = double(i) / kCells, b0 = double(j) / kCells;
                            double a1 = double(i + di) / kCells, b1 = double(j + dj) / kCells;
                            const bool below = side(a0, b0) < 0;
                            if (below == (side(a1, b1) < 0))
                                continue;
                            for (int step = 0; step < 50; ++step) {
                                const double am = 0.5 * (a0 + a1), bm = 0.5 * (b0 + b1);
                                if ((side(am, bm) < 0) == below) {
                                    a0 = am;
                                    b0 = bm;
                                } else {
                                    a1 = am;
                                    b1 = bm;
                                }
                            }
                            truth.push_back(at(0.5 * (a0 + a1), 0.5 * (b0 + b1)));
                        }
                if (truth.empty()) {
                    EXPECT_EQ(made, 0) << "curves where the surfaces do not meet";
                    resetRegistries();
                    continue;
                }
                EXPECT_GT(made, 0) << ts::lastErrorText();
                if (made <= 0) {
                    resetRegistries();
                    continue;
                }
                const double rounding = 64e-16 * (s.farthest + 8 * s.size);
                std::vector<std::vector<Vec3>> lines;
                for (int c = 0; c < made; ++c) {
                    lines.push_back(ts::kernelSamples(curves[c], 1000));
                    double offFirst = 0, offSecond = 0;
                    for (const Vec3& p : lines.back()) {
                        offFirst = std::max(offFirst, s.distance(p));
                        offSecond = std::max(offSecond, std::abs(cutter.signedDistance(p)));
                    }
                    EXPECT_LE(offFirst, tolerance + rounding) << "curve " << c << " off the first surface";
                    EXPECT_LE(offSecond, tolerance + rounding) << "curve " << c << " off the second surface";
                }
                double uncovered = 0;
                for (const Vec3& q : truth) {
                    double nearest = std::numeric_limits<double>::infinity();
                    for (const auto& line : lines)
                        nearest = std::min(nearest, ts::distanceToPolyline(q, line));
                    uncovered = std::max(uncovered, nearest);
                }
                EXPECT_LE(uncovered, 2 * tolerance + 1e-3 * s.size + rounding)
                    << "a point of the intersection on no returned curve";
                resetRegistries();
            }
        }
}

TEST_F(SurfaceIntersectionProperties, EveryCurveLiesOnBothSurfacesAndCoversTheIntersection) { judgeIntersections(0.0, 10.0); }

// Surfaces some tens of units across and more, far out, and slivers among them: points there are
// held only to rounding at their coordinates, and branches crossing a short parameter range are
// found from seeds beside it.
TEST_F(SurfaceIntersectionProperties, LargeSurfacesToo) { judgeIntersections(10.0, std::numeric_limits<double>::infinity()); }

// A plane crossing a sliver (a strip of a plane, a band of a cylinder) over its short range, near
// the origin and far out, at tolerances from a thousandth of the crossing's length to several
// times it: every crossing segment is one returned curve, on both surfaces, ending within the
// tolerance of the segment's ends; a branch shorter than the tolerance is no reason to report that
// the surfaces do not meet.
TEST_F(SurfaceIntersectionProperties, SliversCrossedOverTheirShortRangeAreReturned)
{
    for (const std::uint64_t seed : {7661u, 7662u, 7663u}) {
        ts::HardInputRandom random(seed);
        for (int k = 0; k < 12; ++k) {
            const Sliver s = k % 2 == 0 ? crossedStrip(random) : cutBand(random);
            ASSERT_GT(s.handle, 0) << ts::lastErrorText();
            ASSERT_GT(s.cutter, 0) << ts::lastErrorText();
            const double crossing = ts::norm(ts::sub(s.segments[0][1], s.segments[0][0]));
            const double tolerance =
                std::max(std::array<double, 3>{1e-3, 0.3, 3.0}[k % 3] * crossing, 2e-10 * (s.reach + crossing));
            SCOPED_TRACE(testing::Message() << "seed " << seed << " case " << k << ": " << s.name << " reaching "
                                            << s.reach << ", crossing " << crossing << " long, tolerance " << tolerance);
            int curves[8] = {};
            const int made = compute_surface_intersection_curves(s.handle, s.cutter, tolerance, 2, curves, 8);
            ASSERT_EQ(made, static_cast<int>(s.segments.size())) << ts::lastErrorText();
            const double allowed = tolerance + 64e-16 * s.reach;
            std::vector<bool> matched(s.segments.size(), false);
            for (int c = 0; c < made; ++c) {
                const std::vector<Vec3> samples = ts::kernelSamples(curves[c], 200);
                double offSurface = 0, offCutter = 0;
                for (const Vec3& p : samples) {
                    offSurface = std::max(offSurface, s.offSurface(p));
                    offCutter = std::max(offCutter, s.offCutter(p));
                }
                EXPECT_LE(offSurface, allowed) << "curve " << c << " off the sliver";
                EXPECT_LE(offCutter, allowed) << "curve " << c << " off the cutting plane";
                for (std::size_t g = 0; g < s.segments.size(); ++g) {
                    const auto& [a, b] = s.segments[g];
                    const double direct = std::max(ts::norm(ts::sub(samples.front(), a)), ts::norm(ts::sub(samples.back(), b)));
                    const double turned = std::max(ts::norm(ts::sub(samples.front(), b)), ts::norm(ts::sub(samples.back(), a)));
                    if (std::min(direct, turned) <= allowed)
                        matched[g] = true;
                }
            }
            for (std::size_t g = 0; g < s.segments.size(); ++g)
                EXPECT_TRUE(matched[g]) << "no curve runs between the ends of crossing segment " << g;
            resetRegistries();
        }
    }
}
