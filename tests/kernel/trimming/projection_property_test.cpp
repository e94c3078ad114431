// Closest-point projections of lines onto spheres, the lines passing near, over or far from a
// pole (where one parameter of the sphere collapses): every preview point and every point of the
// projected curve lies on the true projection c + R (p - c) / |p - c| of the line, judged here in
// closed form, and the projection is made at every tolerance. Curves running across the seam of
// every kind of closed surface project onto it whole, judged by the surface's distance alone.

#include "interface/registry_fixture.h"
#include "support/curve_property_support.h"
#include "support/hard_curves.h"
#include "support/hard_surfaces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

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
        c.centre = ts::vectorOfLength(random, random.chance(0.3) ? 100.0 : random.uniform(0.0, 2.0));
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

Vec3 surfacePoint(int handle, double u, double v)
{
    const HostPoint3D p = evaluate_surface_at_parameter(handle, u, v);
    return {p.x, p.y, p.z};
}

// The least of gap over the curve: at even samples of its parameter, refined between the
// neighbours of the least one.
double leastOver(int curve, const std::function<double(const Vec3&)>& gap)
{
    constexpr int kSamples = 200;
    const auto [t0, t1] = ts::kernelRange(curve);
    const auto at = [&](double t) { return gap(ts::kernelPoint(curve, t)); };
    int best = 0;
    double least = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= kSamples; ++i)
        if (const double g = at(t0 + (t1 - t0) * i / kSamples); g < least) {
            least = g;
            best = i;
        }
    const double a = t0 + (t1 - t0) * std::max(best - 1, 0) / kSamples;
    const double b = t0 + (t1 - t0) * std::min(best + 1, kSamples) / kSamples;
    return std::min(least, ts::minimumOn(at, a, b, 60).second);
}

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

// A curve near a closed surface that runs across its seam projects onto it as one curve: every
// point of it lies on the surface and is the nearest surface point of some point of the curve,
// and the nearest surface point of every point of the curve lies on it. A point q is the nearest
// surface point of p exactly when |p - q| equals p's distance from the surface, so the surface's
// distance in closed form is the whole truth. So it is for the curve on the surface, whose
// parameters must run on across the seam rather than jump back by a period.
TEST_F(ProjectionProperties, CurvesAcrossTheSeamOfEveryClosedKindProjectWhole)
{
    using ts::SurfaceKind;
    for (const SurfaceKind kind : {SurfaceKind::Sphere, SurfaceKind::Cylinder, SurfaceKind::Cone, SurfaceKind::Torus,
                                   SurfaceKind::Revolution, SurfaceKind::Offset})
        for (const std::uint64_t seed : {7631u, 7632u, 7633u}) {
            ts::HardSurfaces draws(seed + 10 * static_cast<std::uint64_t>(kind));
            for (int k = 0; k < 4; ++k) {
                const ts::HardSurface s = draws.make(kind);
                ASSERT_GT(s.handle, 0) << ts::lastErrorText();
                SCOPED_TRACE(s.description);
                double d[4];
                ASSERT_EQ(get_surface_parameter_domain(s.handle, &d[0], &d[1], &d[2], &d[3]), 0);
                const double rounding = 64e-16 * s.farthest;
                // The direction that closes on itself, if any: its seam is where the curve crosses.
                const auto closesAlongU = [&](bool alongU) {
                    for (const double f : {0.3, 0.6}) {
                        const Vec3 a = alongU ? surfacePoint(s.handle, d[0], d[2] + f * (d[3] - d[2]))
                                              : surfacePoint(s.handle, d[0] + f * (d[1] - d[0]), d[2]);
                        const Vec3 b = alongU ? surfacePoint(s.handle, d[1], d[2] + f * (d[3] - d[2]))
                                              : surfacePoint(s.handle, d[0] + f * (d[1] - d[0]), d[3]);
                        if (ts::norm(ts::sub(a, b)) > 1e-9 * s.size + rounding)
                            return false;
                    }
                    return true;
                };
                const bool alongU = closesAlongU(true);
                if (!alongU && !closesAlongU(false)) {
                    cleanup_all_surfaces();
                    continue; // a revolution through less than a turn has no seam
                }
                const double low = alongU ? d[0] : d[2], high = alongU ? d[1] : d[3];
                const double across = alongU ? d[2] + draws.random().uniform(0.3, 0.7) * (d[3] - d[2])
                                             : d[0] + draws.random().uniform(0.3, 0.7) * (d[1] - d[0]);
                const double reach = draws.random().uniform(0.05, 0.2) * (high - low);
                // Points lifted off the surface along its normal on both sides of the seam, by less
                // than keeps each one's nearest surface point the one it was lifted from.
                double lift = 0.02 * s.size * (draws.random().chance(0.5) ? 1 : -1);
                std::vector<double> points;
                for (int attempt = 0; attempt < 8; ++attempt, lift *= 0.3) {
                    points.clear();
                    bool unique = true;
                    for (int q = 0; q <= 8; ++q) {
                        double w = high - reach + 2 * reach * q / 8;
                        w = w > high ? w - (high - low) : w;
                        const double u = alongU ? w : across, v = alongU ? across : w;
                        const HostPoint3D n = get_surface_normal_at_parameter(s.handle, u, v);
                        const Vec3 p = ts::add(surfacePoint(s.handle, u, v), ts::scale(ts::unit({n.x, n.y, n.z}), lift));
                        unique = unique && std::abs(s.distance(p) - std::abs(lift)) <= 1e-9 * s.size + rounding;
                        points.insert(points.end(), p.begin(), p.end());
                    }
                    if (unique)
                        break;
                }
                const int curve = create_curve_bspline_clamped(points.data(), 9, 3);
                ASSERT_GT(curve, 0) << ts::lastErrorText();
                const double tolerance = std::array<double, 2>{1e-3, 1e-4}[k % 2] * s.size;
                // Every curve the projection hands back, the one on the surface (which follows the
                // parameters across the seam) as well as the one in space.
                const auto expectTheProjection = [&](int made) {
                    const std::vector<Vec3> projected = ts::kernelSamples(made, 100);
                    double offSurface = 0, notAFoot = 0, uncovered = 0;
                    for (const Vec3& q : projected) {
                        offSurface = std::max(offSurface, s.distance(q));
                        notAFoot = std::max(notAFoot, leastOver(curve, [&](const Vec3& p) {
                                                return ts::norm(ts::sub(p, q)) - s.distance(p);
                                            }));
                    }
                    for (const Vec3& p : ts::kernelSamples(curve, 100)) {
                        const double distance = s.distance(p);
                        uncovered = std::max(uncovered, leastOver(made, [&](const Vec3& q) {
                                                 return ts::norm(ts::sub(p, q)) - distance;
                                             }));
                    }
                    EXPECT_LE(offSurface, tolerance + rounding) << "a projected point off the surface";
                    EXPECT_LE(notAFoot, tolerance + rounding) << "a projected point that is no point's nearest";
                    EXPECT_LE(uncovered, tolerance + rounding) << "a point's nearest surface point missing";
                };
                // Every draw in space, and on the surface alone or with the curve in space by turns
                // (each at both tolerances).
                const char* onTheSurface = k / 2 == 0 ? "curve_on_surface" : "both";
                for (const std::string result : {"3d_curve", onTheSurface}) {
                    SCOPED_TRACE(result);
                    int onSurface[4] = {}, inSpace[4] = {};
                    int onSurfaceCount = 0, inSpaceCount = 0;
                    char error[512] = {};
                    int input = curve, onto = s.handle;
                    const int status = project_geometry_unified(
                        &input, 1, &onto, 1, "closest_point", 0, 0, 0, result.c_str(), "loose", tolerance, 0, 0,
                        "nearest", 0, onSurface, &onSurfaceCount, inSpace, &inSpaceCount, error, sizeof error);
                    EXPECT_EQ(status, 1) << error;
                    EXPECT_EQ(onSurfaceCount, status == 1 && result != "3d_curve" ? 1 : 0)
                        << "the curve across the seam projects as one";
                    EXPECT_EQ(inSpaceCount, status == 1 && result != "curve_on_surface" ? 1 : 0)
                        << "the curve across the seam projects as one";
                    if (onSurfaceCount == 1)
                        expectTheProjection(onSurface[0]);
                    if (inSpaceCount == 1)
                        expectTheProjection(inSpace[0]);
                }
                clear_all_curves();
                cleanup_all_surfaces();
            }
        }
}
