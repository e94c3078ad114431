// Plane sections over generated surfaces and planes: spheres, cylinders and tori placed and
// turned at random and cut anywhere (through the axis, along a seam, across, at a slant), wavy
// bicubic graphs cut across their waves at every tolerance, and bicubic domes with a narrow bump
// cut just below the bump's top, where the loop is far smaller than any sampling grid. Every point of every returned
// branch lies on the plane and on the surface (closed forms), and every point of the true section
// found by dense sampling of our own parameterisation lies on some returned branch.

#include "registry_fixture.h"
#include "support/curve_property_support.h"
#include "support/hard_curves.h"
#include "support/hard_surfaces.h"
#include "surface_test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace ts = tolvane::test_support;
using ts::Vec3;

namespace {

constexpr double kPi = std::numbers::pi;

struct SurfaceCase {
    std::string label;
    std::function<int()> make;
    std::function<Vec3(double, double)> point; // our own parameterisation over [0, 1]²
    std::function<double(const Vec3&)> offSurface;
    double size = 1.0;
};

Vec3 perpendicular(const Vec3& axis)
{
    const Vec3 helper = std::abs(axis[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    return ts::unit(ts::cross(axis, helper));
}

SurfaceCase sphereCase(const Vec3& c, double r)
{
    return {"sphere of radius " + std::to_string(r),
            [=] { return create_surface_sphere(c[0], c[1], c[2], r); },
            [=](double u, double v) {
                const double phi = 2 * kPi * u, theta = kPi * (v - 0.5);
                return ts::add(c, Vec3{r * std::cos(theta) * std::cos(phi), r * std::cos(theta) * std::sin(phi),
                                       r * std::sin(theta)});
            },
            [=](const Vec3& p) { return std::abs(ts::norm(ts::sub(p, c)) - r); }, 2 * r};
}

SurfaceCase cylinderCase(const Vec3& base, double r, const Vec3& axis, double h)
{
    const Vec3 x = perpendicular(axis), y = ts::cross(axis, x);
    return {"cylinder of radius " + std::to_string(r) + ", height " + std::to_string(h),
            [=] { return create_surface_cylinder(base[0], base[1], base[2], r, axis[0], axis[1], axis[2], h); },
            [=](double u, double v) {
                const double phi = 2 * kPi * u;
                return ts::add(base, ts::add(ts::add(ts::scale(x, r * std::cos(phi)), ts::scale(y, r * std::sin(phi))),
                                             ts::scale(axis, h * v)));
            },
            [=](const Vec3& p) {
                const Vec3 q = ts::sub(p, base);
                const double along = ts::dot(q, axis);
                const double radial = ts::norm(ts::sub(q, ts::scale(axis, along)));
                const double beyond = std::max({0.0, -along, along - h});
                return std::hypot(radial - r, beyond);
            },
            std::hypot(2 * r, h)};
}

SurfaceCase torusCase(const Vec3& c, const Vec3& axis, double R, double r)
{
    const Vec3 x = perpendicular(axis), y = ts::cross(axis, x);
    return {"torus " + std::to_string(R) + " / " + std::to_string(r),
            [=] { return create_surface_torus(c[0], c[1], c[2], axis[0], axis[1], axis[2], R, r); },
            [=](double u, double v) {
                const double phi = 2 * kPi * u, theta = 2 * kPi * v;
                const double rho = R + r * std::cos(theta);
                return ts::add(c, ts::add(ts::add(ts::scale(x, rho * std::cos(phi)), ts::scale(y, rho * std::sin(phi))),
                                          ts::scale(axis, r * std::sin(theta))));
            },
            [=](const Vec3& p) {
                const Vec3 q = ts::sub(p, c);
                const double along = ts::dot(q, axis);
                const double radial = ts::norm(ts::sub(q, ts::scale(axis, along)));
                return std::abs(std::hypot(radial - R, along) - r);
            },
            2 * (R + r)};
}

// z = g(x) over the unit square, g the cubic spline whose control values at the Greville
// abscissae are amplitude · sin(2πkx): x = u and y = v exactly, so g is the truth.
SurfaceCase wavyCase(int k, double amplitude)
{
    const int nu = 8 * k + 3, nv = 4, degree = 3;
    const auto U = tolvane_test::clampedKnots(nu, degree);
    const auto V = tolvane_test::clampedKnots(nv, degree);
    ts::CurveCase profile;
    profile.kind = ts::CurveKind::BSpline;
    profile.degree = degree;
    profile.knots = U;
    for (double gx : tolvane_test::greville(U, degree))
        profile.points.push_back({gx, 0.0, amplitude * std::sin(2 * kPi * k * gx)});
    std::vector<double> grid;
    for (const Vec3& p : profile.points)
        for (double gy : tolvane_test::greville(V, degree))
            grid.insert(grid.end(), {p[0], gy, p[2]});
    const auto height = [profile](double x) { return ts::pointAt(profile, std::clamp(x, 0.0, 1.0))[2]; };
    return {"wavy bicubic, k = " + std::to_string(k),
            [=] {
                return create_bspline_surface(grid.data(), nu, nv, degree, degree, U.data(), static_cast<int>(U.size()),
                                              V.data(), static_cast<int>(V.size()));
            },
            [=](double u, double v) { return Vec3{u, v, height(u)}; },
            [=](const Vec3& p) {
                // The graph does not depend on y: the distance is that to the profile in x, z,
                // searched near x (the distance is at most |z - g(x)|) and refined.
                const double vertical = std::abs(p[2] - height(p[0]));
                const auto gap = [&](double x) { return std::hypot(x - p[0], height(x) - p[2]); };
                double best = vertical, at = p[0];
                constexpr int kSteps = 64;
                for (int i = 0; i <= kSteps; ++i) {
                    const double x = p[0] + vertical * (2.0 * i / kSteps - 1.0);
                    if (gap(x) < best) {
                        best = gap(x);
                        at = x;
                    }
                }
                const double step = 2.0 * vertical / kSteps;
                best = std::min(best, ts::minimumOn(gap, at - step, at + step, 60).second);
                const double outside = std::max({0.0, -p[1], p[1] - 1.0, -p[0], p[0] - 1.0});
                return best + outside;
            },
            1.5};
}

// Points of the true section: sign changes of the plane distance along the edges of a dense grid
// of our own parameterisation, each bisected onto the plane.
std::vector<Vec3> trueSection(const SurfaceCase& s, const Vec3& origin, const Vec3& normal, int cells)
{
    const auto d = [&](double u, double v) { return ts::dot(ts::sub(s.point(u, v), origin), normal); };
    std::vector<Vec3> points;
    const auto bisect = [&](double u0, double v0, double u1, double v1) {
        double a = 0, b = 1;
        const double da = d(u0, v0);
        for (int i = 0; i < 50; ++i) {
            const double m = 0.5 * (a + b);
            ((d(u0 + m * (u1 - u0), v0 + m * (v1 - v0)) < 0) == (da < 0) ? a : b) = m;
        }
        const double m = 0.5 * (a + b);
        points.push_back(s.point(u0 + m * (u1 - u0), v0 + m * (v1 - v0)));
    };
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j <= cells; ++j) {
            const double u = double(i) / cells, v = double(j) / cells;
            const double here = d(u, v);
            if (i < cells && (here < 0) != (d(u + 1.0 / cells, v) < 0))
                bisect(u, v, u + 1.0 / cells, v);
            if (j < cells && (here < 0) != (d(u, v + 1.0 / cells) < 0))
                bisect(u, v, u, v + 1.0 / cells);
        }
    return points;
}

struct Cut {
    Vec3 origin;
    Vec3 normal;
    double tolerance;
};

// Cuts the surface, judges every branch and the cover of the true section; the branch count.
int judgeSection(const SurfaceCase& s, const Cut& cut, int cells)
{
    const int surface = s.make();
    EXPECT_GT(surface, 0) << ts::lastErrorText();
    if (surface <= 0)
        return 0;
    const std::vector<Vec3> truth = trueSection(s, cut.origin, cut.normal, cells);
    const double offsets[1] = {0.0};
    int curves[16] = {};
    const int made = create_section_curves_multiple(surface, cut.origin.data(), cut.normal.data(), cut.tolerance,
                                                    offsets, 1, curves, 16);
    if (truth.empty()) {
        EXPECT_LE(made, 0) << "a section where the plane misses the surface";
        return 0;
    }
    EXPECT_GT(made, 0) << ts::lastErrorText();
    if (made <= 0)
        return 0;
    std::vector<std::vector<Vec3>> lines;
    for (int k = 0; k < made; ++k) {
        lines.push_back(ts::kernelSamples(curves[k], 400));
        double offPlane = 0, offSurface = 0;
        for (const Vec3& p : lines.back()) {
            offPlane = std::max(offPlane, std::abs(ts::dot(ts::sub(p, cut.origin), cut.normal)));
            offSurface = std::max(offSurface, s.offSurface(p));
        }
        const double rounding = 1e-12 * std::max(1.0, ts::norm(cut.origin) + s.size);
        EXPECT_LE(offPlane, cut.tolerance + rounding) << "branch " << k;
        EXPECT_LE(offSurface, cut.tolerance + rounding) << "branch " << k;
    }
    double uncovered = 0.0;
    for (std::size_t k = 0; k < truth.size(); k += 3) {
        double nearest = std::numeric_limits<double>::infinity();
        for (const auto& line : lines)
            nearest = std::min(nearest, ts::distanceToPolyline(truth[k], line));
        uncovered = std::max(uncovered, nearest);
    }
    EXPECT_LE(uncovered, 0.01 * s.size) << "a part of the section lies on no returned branch";
    // One curve holds one branch; several are refused with their count.
    const int single = create_section_curve_single(surface, cut.origin.data(), cut.normal.data(), cut.tolerance);
    if (made == 1) {
        EXPECT_GT(single, 0) << ts::lastErrorText();
    } else {
        EXPECT_LT(single, 0);
        EXPECT_NE(ts::lastErrorText().find(std::to_string(made) + " separate branches"), std::string::npos)
            << ts::lastErrorText();
    }
    return made;
}

class SectionProperties : public tolvane_test::RegistryTest {};

} // namespace

TEST_F(SectionProperties, EveryBranchOfAPrimitiveIsReturnedOnPlaneAndSurface)
{
    ts::HardInputRandom random(7603);
    int several = 0;
    for (int index = 0; index < 150; ++index) {
        const Vec3 centre = ts::vectorOfLength(random, random.chance(0.3) ? 100.0 : random.uniform(0, 3));
        const Vec3 axis = random.chance(0.4) ? Vec3{0, 0, 1} : random.unitVector();
        const double size = random.logUniform(0.1, 10.0);
        SurfaceCase s;
        switch (index % 3) {
        case 0:
            s = sphereCase(centre, size);
            break;
        case 1:
            s = cylinderCase(centre, size, axis, size * random.uniform(0.5, 4.0));
            break;
        default:
            s = torusCase(centre, axis, size, size * random.uniform(0.1, 0.7));
            break;
        }
        // Through the centre (seams, axes), along or across the axis, or anywhere near.
        Cut cut;
        const int kind = random.integer(0, 4);
        cut.origin = kind <= 1 ? centre : ts::add(centre, ts::vectorOfLength(random, size * random.uniform(0, 0.9)));
        cut.normal = kind == 0 || kind == 2 ? axis : (kind == 1 ? perpendicular(axis) : random.unitVector());
        if (index % 3 == 1 && kind <= 1)
            cut.origin = ts::add(cut.origin, ts::scale(axis, size)); // inside the cylinder's height
        cut.tolerance = std::array<double, 4>{1e-2, 1e-3, 1e-4, 1e-6}[random.integer(0, 3)] * size;
        SCOPED_TRACE(testing::Message() << "case " << index << ": " << s.label << ", cut kind " << kind
                                        << ", tolerance " << cut.tolerance);
        several += judgeSection(s, cut, 100) > 1 ? 1 : 0;
        clear_all_curves();
        cleanup_all_surfaces();
    }
    EXPECT_GT(several, 15) << "sections of several branches among the cases";
}

namespace {

// A bicubic dome z = h (1 - 2 r²) over the unit square of a frame, with one control point raised
// into a narrow bump away from the top; the net's Greville abscissae make it the graph of its own
// evaluation over (x, y) = the fractions of its domain.
struct BumpedDome {
    ts::TestNet net;
    Vec3 origin, e1, e2, e3;
    double size = 1.0;
    double height = 0.3;
    Vec3 bumpAt;      // the bump's top, (x, y, z) in the frame
    double domeTop = 0; // the dome's own top, z in the frame

    double f(double x, double y) const
    {
        const double u = net.uKnots.front() + x * (net.uKnots.back() - net.uKnots.front());
        const double v = net.vKnots.front() + y * (net.vKnots.back() - net.vKnots.front());
        return net.evaluate(u, v)[2];
    }
    Vec3 world(double x, double y, double z) const
    {
        return ts::add(origin, ts::scale(ts::add(ts::add(ts::scale(e1, x), ts::scale(e2, y)), ts::scale(e3, z)), size));
    }
    Vec3 local(const Vec3& p) const
    {
        const Vec3 d = ts::sub(p, origin);
        return {ts::dot(d, e1) / size, ts::dot(d, e2) / size, ts::dot(d, e3) / size};
    }
    // The top of f near (x, y), by ever finer grids over a shrinking window.
    Vec3 topNear(double x, double y, double window) const
    {
        double best = -std::numeric_limits<double>::infinity();
        for (int round = 0; round < 8; ++round, window *= 0.15) {
            const double cx = x, cy = y;
            for (int i = -10; i <= 10; ++i)
                for (int j = -10; j <= 10; ++j) {
                    const double px = std::clamp(cx + window * i / 10, 0.0, 1.0);
                    const double py = std::clamp(cy + window * j / 10, 0.0, 1.0);
                    if (f(px, py) > best) {
                        best = f(px, py);
                        x = px;
                        y = py;
                    }
                }
        }
        return {x, y, best};
    }
};

BumpedDome bumpedDome(ts::HardInputRandom& random)
{
    BumpedDome d;
    const int n = random.integer(30, 44);
    const auto du = random.domain();
    const auto dv = random.domain();
    const auto knots = [n](const std::array<double, 2>& range) {
        std::vector<double> k = tolvane_test::clampedKnots(n, 3);
        for (double& t : k)
            t = range[0] + t * (range[1] - range[0]);
        return k;
    };
    d.net.uDegree = d.net.vDegree = 3;
    d.net.uKnots = knots(du);
    d.net.vKnots = knots(dv);
    const std::vector<double> g = tolvane_test::greville(tolvane_test::clampedKnots(n, 3), 3);
    const int bi = random.chance(0.5) ? random.integer(4, n / 2 - 6) : random.integer(n / 2 + 6, n - 5);
    const int bj = random.integer(4, n - 5);
    d.net.points.assign(n, std::vector<Vec3>(n));
    d.net.weights.assign(n, std::vector<double>(n, 1.0));
    const auto dome = [&](double x, double y) { return d.height * (1 - 2 * ((x - 0.5) * (x - 0.5) + (y - 0.5) * (y - 0.5))); };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            d.net.points[i][j] = {g[i], g[j], dome(g[i], g[j])};
    // Raised so that its top lies within 2 % of the dome's own height of the dome's top.
    d.net.points[bi][bj][2] += (d.height - dome(g[bi], g[bj])) * 2.25 + random.uniform(-0.02, 0.02) * d.height;
    d.bumpAt = d.topNear(g[bi], g[bj], 2.0 / n);
    d.domeTop = d.topNear(0.5, 0.5, 0.1)[2];
    d.e1 = random.unitVector();
    d.e2 = ts::unit(ts::cross(random.unitVector(), d.e1));
    d.e3 = ts::cross(d.e1, d.e2);
    d.size = random.logUniform(0.5, 50.0);
    d.origin = ts::vectorOfLength(random, random.chance(0.5) ? 0.0 : random.logUniform(1.0, 1e4));
    return d;
}

} // namespace

// A plane just below the bump's top cuts a loop round it a few thousandths of the dome across,
// holding no node of any grid the section might start from, beside the dome's own loop when the
// plane passes below the dome's top too. Every branch is returned, each on the plane and the
// surface; the bump's branch is one closed loop round its top that covers the true loop traced
// densely here; a single curve is refused for several branches.
TEST_F(SectionProperties, LoopsSmallerThanAnyGridAreReturned)
{
    for (const std::uint64_t seed : {7607u, 7611u, 7613u, 7615u, 7617u}) {
        ts::HardSurfaces draws(seed);
        for (int k = 0; k < 12; ++k) {
            const BumpedDome d = bumpedDome(draws.random());
            const double depth = std::array<double, 3>{4e-4, 4e-3, 1e-2}[k % 3] * d.height;
            const double tolerance = std::array<double, 2>{1e-6, 1e-5}[k % 2] * d.size;
            const double cutAt = d.bumpAt[2] - depth;
            SCOPED_TRACE(testing::Message() << "seed " << seed << " case " << k << ": bump at (" << d.bumpAt[0] << ", "
                                            << d.bumpAt[1] << ") cut " << depth << " below, dome top " << d.domeTop);
            const int surface = draws.storeNet(d.net, "bumped dome").handle;
            ASSERT_GT(surface, 0) << ts::lastErrorText();
            double m[16] = {};
            for (int r = 0; r < 3; ++r) {
                m[4 * r] = d.size * d.e1[r];
                m[4 * r + 1] = d.size * d.e2[r];
                m[4 * r + 2] = d.size * d.e3[r];
                m[4 * r + 3] = d.origin[r];
            }
            m[15] = 1;
            ASSERT_EQ(set_surface_matrix(surface, m), 1);
            ASSERT_EQ(apply_surface_matrix(surface), 1) << ts::lastErrorText();
            const Vec3 origin = d.world(0, 0, cutAt);
            const double offsets[1] = {0.0};
            int curves[8] = {};
            const int made = create_section_curves_multiple(surface, origin.data(), d.e3.data(), tolerance, offsets, 1,
                                                            curves, 8);
            const int expected = d.domeTop > cutAt ? 2 : 1;
            ASSERT_EQ(made, expected) << ts::lastErrorText();
            const double rounding = 64e-16 * (ts::norm(d.origin) + 2 * d.size);
            int roundTheBump = 0;
            for (int c = 0; c < made; ++c) {
                const std::vector<Vec3> samples = ts::kernelSamples(curves[c], 400);
                double offPlane = 0, offSurface = 0, turn = 0, farthest = 0;
                for (std::size_t q = 0; q < samples.size(); ++q) {
                    const Vec3 p = d.local(samples[q]);
                    offPlane = std::max(offPlane, std::abs(p[2] - cutAt) * d.size);
                    // The height gap over the slope's secant is the distance to first order.
                    const double h = 1e-6;
                    const double sx = (d.f(p[0] + h, p[1]) - d.f(p[0] - h, p[1])) / (2 * h);
                    const double sy = (d.f(p[0], p[1] + h) - d.f(p[0], p[1] - h)) / (2 * h);
                    offSurface = std::max(offSurface, std::abs(p[2] - d.f(p[0], p[1])) * d.size / std::sqrt(1 + sx * sx + sy * sy));
                    const Vec3 next = d.local(samples[(q + 1) % samples.size()]);
                    turn += std::remainder(std::atan2(next[1] - d.bumpAt[1], next[0] - d.bumpAt[0]) -
                                               std::atan2(p[1] - d.bumpAt[1], p[0] - d.bumpAt[0]),
                                           2 * kPi);
                    farthest = std::max(farthest, std::hypot(p[0] - d.bumpAt[0], p[1] - d.bumpAt[1]));
                }
                EXPECT_LE(offPlane, tolerance + rounding) << "branch " << c;
                EXPECT_LE(offSurface, tolerance + rounding) << "branch " << c;
                if (std::abs(std::abs(turn) - 2 * kPi) > 1e-3 || farthest > 0.05)
                    continue;
                ++roundTheBump;
                // The true loop, by sign changes over a dense grid of the bump's neighbourhood.
                constexpr int kCells = 200;
                const double reach = 0.05;
                double uncovered = 0;
                const auto gap = [&](double x, double y) { return d.f(x, y) - cutAt; };
                for (int i = 0; i <= kCells; ++i)
                    for (int j = 0; j < kCells; ++j) {
                        const double x = d.bumpAt[0] + reach * (2.0 * i / kCells - 1);
                        double y0 = d.bumpAt[1] + reach * (2.0 * j / kCells - 1), y1 = y0 + 2 * reach / kCells;
                        if ((gap(x, y0) < 0) == (gap(x, y1) < 0))
                            continue;
                        for (int b = 0; b < 50; ++b) {
                            const double ym = 0.5 * (y0 + y1);
                            ((gap(x, ym) < 0) == (gap(x, y0) < 0) ? y0 : y1) = ym;
                        }
                        std::vector<Vec3> local;
                        for (const Vec3& p : samples)
                            local.push_back(d.local(p));
                        uncovered = std::max(uncovered, ts::distanceToPolyline({x, y0, cutAt}, local) * d.size);
                    }
                EXPECT_LE(uncovered, 0.1 * farthest * d.size) << "a part of the loop round the bump is missing";
            }
            EXPECT_EQ(roundTheBump, 1) << "the bump's own loop";
            const int single = create_section_curve_single(surface, origin.data(), d.e3.data(), tolerance);
            if (made > 1)
                EXPECT_LT(single, 0) << "one curve for " << made << " branches";
            resetRegistries();
        }
    }
}

// A plane a hair inside a sphere's surface cuts a circle far smaller than any grid over the
// sphere's angles: it is returned, whole (turning once round the circle's centre), on the plane
// and on the sphere.
TEST_F(SectionProperties, CapsOfSpheresSmallerThanAnyGridAreReturned)
{
    ts::HardInputRandom random(7651);
    for (int k = 0; k < 24; ++k) {
        const Vec3 centre = ts::vectorOfLength(random, random.chance(0.5) ? 0.0 : random.logUniform(1.0, 1e4));
        const double r = random.logUniform(0.1, 100.0);
        // Away from the poles, where the sphere's angles close up.
        Vec3 n = random.unitVector();
        n[2] = std::clamp(n[2], -0.7, 0.7);
        n = ts::unit(n);
        const double depth = std::array<double, 3>{1e-5, 1e-4, 1e-3}[k % 3] * r;
        const double tolerance = 1e-3 * depth;
        const Vec3 at = ts::add(centre, ts::scale(n, r - depth));
        SCOPED_TRACE(testing::Message() << "sphere of radius " << r << " at " << ts::norm(centre) << ", cut " << depth
                                        << " inside (a circle of radius " << std::sqrt(depth * (2 * r - depth)) << "), normal " << n[0] << " " << n[1] << " " << n[2]);
        const int sphere = create_surface_sphere(centre[0], centre[1], centre[2], r);
        ASSERT_GT(sphere, 0);
        const double offsets[1] = {0.0};
        int curves[4] = {};
        ASSERT_EQ(create_section_curves_multiple(sphere, at.data(), n.data(), tolerance, offsets, 1, curves, 4), 1)
            << ts::lastErrorText();
        const Vec3 a = ts::unit(ts::cross(n, std::abs(n[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0}));
        const Vec3 b = ts::cross(n, a);
        double offPlane = 0, offSphere = 0, turn = 0;
        const std::vector<Vec3> samples = ts::kernelSamples(curves[0], 400);
        const double rounding = 64e-16 * (ts::norm(centre) + r);
        for (std::size_t q = 0; q < samples.size(); ++q) {
            const Vec3 d = ts::sub(samples[q], at);
            const Vec3 e = ts::sub(samples[(q + 1) % samples.size()], at);
            offPlane = std::max(offPlane, std::abs(ts::dot(d, n)));
            offSphere = std::max(offSphere, std::abs(ts::norm(ts::sub(samples[q], centre)) - r));
            turn += std::remainder(std::atan2(ts::dot(e, b), ts::dot(e, a)) - std::atan2(ts::dot(d, b), ts::dot(d, a)),
                                   2 * kPi);
        }
        EXPECT_LE(offPlane, tolerance + rounding);
        EXPECT_LE(offSphere, tolerance + rounding);
        EXPECT_NEAR(std::abs(turn), 2 * kPi, 1e-6) << "the whole circle";
        resetRegistries();
    }
}

TEST_F(SectionProperties, WavySurfacesCutAcrossTheirWavesAtEveryTolerance)
{
    ts::HardInputRandom random(7604);
    for (int k : {5, 10, 15, 20}) {
        const SurfaceCase s = wavyCase(k, 0.1);
        const double slant = random.uniform(-0.3, 0.3);
        const Cut base{{0.5, random.uniform(0.1, 0.9), 0}, {std::sin(slant), std::cos(slant), 0}, 0};
        for (double tolerance : {1e-2, 1e-3, 1e-4}) {
            SCOPED_TRACE(testing::Message() << s.label << ", slant " << slant << ", tolerance " << tolerance);
            Cut cut = base;
            cut.tolerance = tolerance;
            EXPECT_EQ(judgeSection(s, cut, 8 * k), 1);
            clear_all_curves();
            cleanup_all_surfaces();
        }
    }
}

// A wavy graph cut across its twenty waves at the least tolerance a section is fitted to needs
// some hundreds of thousands of nodes between which the interpolating cubic keeps within it,
// more than refining goes to: the fit stops at the most nodes it takes, refused with the count it
// reached and how far it still strays, which the nodes it has hold below a hundred-millionth of
// the wave's height (at the probes, what the cubic misses of the wave falls as the fourth power of
// the nodes' spacing).
TEST_F(SectionProperties, AFitThatReachesTheMostNodesStopsThereNamingTheDeviationReached)
{
    constexpr double kAmplitude = 0.1;
    const SurfaceCase s = wavyCase(20, kAmplitude);
    const int surface = s.make();
    ASSERT_GT(surface, 0) << ts::lastErrorText();
    const double origin[] = {0.5, 0.37, 0};
    const double normal[] = {std::sin(0.1), std::cos(0.1), 0};
    // The wave reaches x = 1: its least tolerance is 16 units in the last place of 1, and a
    // little more.
    const double tolerance = 1.5 * 16 * std::numeric_limits<double>::epsilon();
    const int curves = get_curve_count();
    EXPECT_EQ(create_section_curve_single(surface, origin, normal, tolerance), TOLVANE_ERROR_CURVE_NOT_MADE);
    EXPECT_EQ(get_curve_count(), curves);
    const std::string reason = ts::lastErrorText();
    const std::size_t with = reason.find("with ");
    const std::size_t strays = reason.find("still strays ");
    ASSERT_NE(with, std::string::npos) << reason;
    ASSERT_NE(strays, std::string::npos) << reason;
    const long nodes = std::strtol(reason.c_str() + with + 5, nullptr, 10);
    const double reached = std::strtod(reason.c_str() + strays + 13, nullptr);
    // Refining doubles the nodes at the most: the count stops within a doubling of the most.
    EXPECT_GT(nodes, 1L << 15) << reason;
    EXPECT_LE(nodes, 1L << 16) << reason;
    EXPECT_GT(reached, 0.5 * tolerance) << reason;
    EXPECT_LT(reached, 1e-8 * kAmplitude) << reason;
}
