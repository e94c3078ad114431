// Trimmed surfaces under matrices that are no similarity. A turning base stretched becomes a
// spline of other parameters, so the trim loops must follow it: the trimmed region's boundary
// after the stretch lies on the boundary before it mapped by the matrix, span by span, and covers
// all of it. Where the loops cannot follow, the matrix is refused with a reason and the surface
// keeps its region.

#include "interface/registry_fixture.h"
#include "support/curve_property_support.h"
#include "support/hard_surfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace ts = tolvane::test_support;
using ts::Vec3;

namespace {

using Matrix = ts::AffineMatrix;
using ts::mapPoint;

// Unequal scales along the axes of a random rotation, moved by a random shift.
Matrix randomStretch(ts::HardInputRandom& random, double& largestScale)
{
    const Vec3 a = random.unitVector();
    const double t = random.uniform(-M_PI, M_PI), c = std::cos(t), s = std::sin(t), k = 1 - c;
    const std::array<double, 9> r = {c + a[0] * a[0] * k,        a[0] * a[1] * k - a[2] * s, a[0] * a[2] * k + a[1] * s,
                                     a[1] * a[0] * k + a[2] * s, c + a[1] * a[1] * k,        a[1] * a[2] * k - a[0] * s,
                                     a[2] * a[0] * k - a[1] * s, a[2] * a[1] * k + a[0] * s, c + a[2] * a[2] * k};
    const std::array<double, 3> scale = {random.uniform(1.5, 3.0), random.uniform(0.3, 0.8), 1.0};
    largestScale = scale[0];
    Matrix m{};
    // R^T · diag(scale) · R: stretched along the rotated axes.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int q = 0; q < 3; ++q)
                m[4 * i + j] += r[3 * q + i] * scale[q] * r[3 * q + j];
    const Vec3 shift = ts::vectorOfLength(random, random.uniform(0, 5));
    m[3] = shift[0];
    m[7] = shift[1];
    m[11] = shift[2];
    m[15] = 1;
    return m;
}

Vec3 pointOf(int handle, double u, double v)
{
    const HostPoint3D p = evaluate_surface_at_parameter(handle, u, v);
    return {p.x, p.y, p.z};
}

struct Loop {
    std::vector<std::array<double, 2>> uv;
};

std::vector<Loop> loopsOf(int trimmed, double chord)
{
    int loops = 0;
    EXPECT_EQ(get_trimmed_surface_info(trimmed, nullptr, &loops, nullptr, nullptr, nullptr), 0);
    std::vector<Loop> result;
    for (int k = 0; k < loops; ++k) {
        int count = 0;
        int outer = 0;
        std::vector<double> uv(2 * 20000);
        EXPECT_EQ(get_trimmed_surface_loop(trimmed, k, chord, uv.data(), 20000, &count, &outer), 0);
        Loop loop;
        for (int i = 0; i < count; ++i)
            loop.uv.push_back({uv[2 * i], uv[2 * i + 1]});
        result.push_back(loop);
    }
    return result;
}

// The loop's image on the surface: every polygon edge of the parameter plane split into pieces
// of at most 1 / `density` of the domain's width in each direction, so the 3-D polyline follows
// the surface between the loop's own points.
std::vector<Vec3> boundaryInSpace(int surface, const Loop& loop, const std::array<double, 2>& width, double density,
                                  const Matrix* m)
{
    std::vector<Vec3> points;
    for (std::size_t i = 0; i < loop.uv.size(); ++i) {
        const auto& a = loop.uv[i];
        const auto& b = loop.uv[(i + 1) % loop.uv.size()];
        const int split = 1 + static_cast<int>(
                                  density * std::max(std::abs(b[0] - a[0]) / width[0], std::abs(b[1] - a[1]) / width[1]));
        for (int s = 0; s < split; ++s) {
            const double f = static_cast<double>(s) / split;
            const Vec3 p = pointOf(surface, a[0] + f * (b[0] - a[0]), a[1] + f * (b[1] - a[1]));
            points.push_back(m ? mapPoint(*m, p) : p);
        }
    }
    return points;
}

double distanceToPolyline(const Vec3& p, const std::vector<Vec3>& line)
{
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < line.size(); ++i) {
        const Vec3& a = line[i];
        const Vec3 ab = ts::sub(line[(i + 1) % line.size()], a);
        const double len2 = ts::dot(ab, ab);
        const double f = len2 > 0 ? std::clamp(ts::dot(ts::sub(p, a), ab) / len2, 0.0, 1.0) : 0.0;
        best = std::min(best, ts::norm(ts::sub(p, ts::add(a, ts::scale(ab, f)))));
    }
    return best;
}

// The farthest any point of `made` lies from `truth`, both closed polylines.
double farthestFrom(const std::vector<Vec3>& made, const std::vector<Vec3>& truth)
{
    double worst = 0.0;
    for (const Vec3& p : made)
        worst = std::max(worst, distanceToPolyline(p, truth));
    return worst;
}

enum class Trim { Window, Polygon };

// Pieces of a loop edge per width of the domain in either direction: a whole turn in 400 pieces
// keeps the chords of its image within a sixth of the allowance below.
constexpr double kSplit = 400;

// A window or a convex pentagon well inside the base's domain.
int makeTrim(int base, Trim trim, ts::HardInputRandom& random)
{
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    EXPECT_EQ(get_surface_parameter_domain(base, &u0, &u1, &v0, &v1), 0);
    const double du = u1 - u0, dv = v1 - v0;
    if (trim == Trim::Window) {
        const double a = random.uniform(0.05, 0.4), b = random.uniform(0.6, 0.95);
        const double c = random.uniform(0.05, 0.4), d = random.uniform(0.6, 0.95);
        return create_rectangular_trimmed_surface(base, u0 + a * du, u0 + b * du, v0 + c * dv, v0 + d * dv, 1, 1,
                                                  nullptr);
    }
    std::vector<double> uv;
    const double cu = random.uniform(0.4, 0.6), cv = random.uniform(0.4, 0.6);
    const double turn = random.uniform(0, 2 * M_PI);
    for (int i = 0; i < 5; ++i) {
        const double t = turn + 2 * M_PI * i / 5;
        uv.push_back(u0 + du * (cu + 0.3 * std::cos(t)));
        uv.push_back(v0 + dv * (cv + 0.3 * std::sin(t)));
    }
    const int sizes[] = {5};
    return create_polygon_trimmed_surface(base, 1, sizes, uv.data(), nullptr);
}

// A pipe of radius up to a fifth of its path's size along a line, a quarter-to-half-turn arc or
// a planar cubic: the first two stretch to exact rational forms, the last to a held spline.
ts::HardSurface pipe(ts::HardInputRandom& random, int path)
{
    ts::HardSurface s;
    const double size = random.logUniform(1e-2, 1e2);
    const Vec3 c = random.chance(0.5) ? ts::vectorOfLength(random, random.logUniform(1, 1e5)) : Vec3{0, 0, 0};
    const Vec3 n = random.unitVector();
    int curve = 0;
    if (path == 0) {
        const Vec3 e = ts::add(c, ts::scale(n, size));
        curve = create_curve_line(c[0], c[1], c[2], e[0], e[1], e[2]);
        s.description = "pipe along a line";
    } else if (path == 1) {
        curve = create_arc(c[0], c[1], c[2], size, n[0], n[1], n[2], 0.0, random.uniform(0.5 * M_PI, M_PI));
        s.description = "pipe along an arc";
    } else {
        const double points[] = {c[0],        c[1],        c[2],       c[0] + size, c[1], c[2],
                                 c[0] + size, c[1] + size, c[2],       c[0] + 2 * size, c[1] + size, c[2]};
        curve = create_curve_bspline_clamped(points, 4, 3);
        s.description = "pipe along a cubic";
    }
    s.size = size;
    s.farthest = ts::norm(c) + 2 * size;
    s.handle = curve > 0 ? create_surface_pipe_radius(curve, size * random.uniform(0.05, 0.2), 0.0, 0) : curve;
    return s;
}

class TrimmedSurfaceStretch : public tolvane_test::RegistryTest {};

} // namespace

TEST_F(TrimmedSurfaceStretch, BoundaryFollowsTheMatrixOnEveryTurningKind)
{
    for (const std::uint64_t seed : {811u, 812u, 813u}) {
        ts::HardSurfaces surfaces(seed);
        ts::HardInputRandom& random = surfaces.random();
        // Each maker with whether a window on it has an exact stretched image.
        const auto kind = [&](ts::SurfaceKind k) { return [&surfaces, k] { return surfaces.make(k); }; };
        const auto pipeAlong = [&](int path) { return [&random, path] { return pipe(random, path); }; };
        const std::vector<std::pair<std::function<ts::HardSurface()>, bool>> makers = {
            {kind(ts::SurfaceKind::Sphere), true},      {kind(ts::SurfaceKind::Cylinder), true},
            {kind(ts::SurfaceKind::Cone), true},        {kind(ts::SurfaceKind::Torus), true},
            {kind(ts::SurfaceKind::Revolution), false}, {kind(ts::SurfaceKind::Extrusion), false},
            {kind(ts::SurfaceKind::Offset), false},     {pipeAlong(0), false},
            {pipeAlong(1), false},                      {pipeAlong(2), false}};
        for (const auto& [make, elementary] : makers) {
            for (const Trim trim : {Trim::Window, Trim::Polygon}) {
                for (int route = 0; route < 2; ++route) {
                    const ts::HardSurface base = make();
                    SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << base.description
                                                    << (trim == Trim::Window ? ", window" : ", pentagon")
                                                    << (route == 0 ? ", pending matrix" : ", transform_surface"));
                    ASSERT_GT(base.handle, 0);
                    const int trimmed = makeTrim(base.handle, trim, random);
                    ASSERT_GT(trimmed, 0) << ts::lastErrorText();
                    double largestScale = 1.0;
                    const Matrix m = randomStretch(random, largestScale);

                    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
                    ASSERT_EQ(get_surface_parameter_domain(base.handle, &u0, &u1, &v0, &v1), 0);
                    const std::array<double, 2> width = {u1 - u0, v1 - v0};
                    const double chord = 1e-4 * std::hypot(width[0], width[1]);
                    std::vector<std::vector<Vec3>> truth;
                    for (const Loop& loop : loopsOf(trimmed, chord))
                        truth.push_back(boundaryInSpace(trimmed, loop, width, kSplit, &m));

                    // A window on an elementary surface is the window of that surface's exact
                    // piece, whose image keeps its parameters; loops of other shapes have no exact
                    // image in the stretched parameters and may be refused, with a reason.
                    const bool exactWindow = trim == Trim::Window && elementary;
                    const auto expectReasonedRefusal = [&] {
                        const std::string text = ts::lastErrorText();
                        EXPECT_FALSE(text.empty());
                        EXPECT_FALSE(exactWindow && text.find("other parameters") != std::string::npos)
                            << "a window with an exact image refused: " << text;
                    };
                    int result = trimmed;
                    if (route == 0) {
                        const std::vector<Loop> before = loopsOf(trimmed, chord);
                        ASSERT_EQ(set_surface_matrix(trimmed, m.data()), 1);
                        if (apply_surface_matrix(trimmed) != 1) {
                            expectReasonedRefusal();
                            ASSERT_EQ(reset_surface_matrix(trimmed), 1);
                            const std::vector<Loop> kept = loopsOf(trimmed, chord);
                            ASSERT_EQ(kept.size(), before.size());
                            for (std::size_t k = 0; k < kept.size(); ++k)
                                EXPECT_EQ(kept[k].uv, before[k].uv) << "a refused matrix moved loop " << k;
                            continue;
                        }
                    } else {
                        result = transform_surface(trimmed, m.data());
                        if (result <= 0) {
                            expectReasonedRefusal();
                            continue;
                        }
                    }
                    const std::vector<Loop> after = loopsOf(result, chord);
                    ASSERT_EQ(after.size(), truth.size());
                    const double tolerance = base.positionTolerance(2e-4) * largestScale;
                    for (std::size_t k = 0; k < after.size(); ++k) {
                        const std::vector<Vec3> made = boundaryInSpace(result, after[k], width, kSplit, nullptr);
                        EXPECT_LT(farthestFrom(made, truth[k]), tolerance) << "loop " << k << " off the mapped boundary";
                        EXPECT_LT(farthestFrom(truth[k], made), tolerance) << "loop " << k << " misses part of it";
                    }
                }
                cleanup_all_surfaces();
                clear_all_curves();
            }
        }
    }
}

// A matrix applied to the base's own handle moves the base in place, where every trimmed surface
// on it sees the move, or stores the base's image under the handle, where they keep the surface
// they were made on. Either way each trimmed surface's region is whole: its boundary is the one
// before, or that one mapped, never the old loops on a surface of other parameters.
TEST_F(TrimmedSurfaceStretch, ABaseMovedAloneLeavesItsTrimmedSurfacesAWholeRegion)
{
    const ts::SurfaceKind kinds[] = {ts::SurfaceKind::Sphere, ts::SurfaceKind::Cylinder, ts::SurfaceKind::Cone,
                                     ts::SurfaceKind::Torus};
    for (const std::uint64_t seed : {821u, 822u}) {
        ts::HardSurfaces surfaces(seed);
        ts::HardInputRandom& random = surfaces.random();
        for (const ts::SurfaceKind kind : kinds) {
            for (int matrix = 0; matrix < 3; ++matrix) {
                const ts::HardSurface base = surfaces.make(kind);
                ASSERT_GT(base.handle, 0);
                const int trimmed = makeTrim(base.handle, Trim::Polygon, random);
                ASSERT_GT(trimmed, 0) << ts::lastErrorText();
                // A rigid motion, a uniform scale, a stretch.
                double largestScale = 1.0;
                Matrix m = randomStretch(random, largestScale);
                if (matrix < 2) {
                    const double s = matrix == 0 ? 1.0 : random.uniform(1.5, 3.0);
                    m = {s, 0, 0, 1, 0, 0, -s, 2, 0, s, 0, -1, 0, 0, 0, 1}; // a quarter turn about x
                    largestScale = s;
                }
                SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << base.description << ", matrix "
                                                << matrix);
                double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
                ASSERT_EQ(get_surface_parameter_domain(base.handle, &u0, &u1, &v0, &v1), 0);
                const std::array<double, 2> width = {u1 - u0, v1 - v0};
                const double chord = 1e-4 * std::hypot(width[0], width[1]);
                const Loop loop = loopsOf(trimmed, chord).at(0);
                const std::vector<Vec3> before = boundaryInSpace(trimmed, loop, width, kSplit, nullptr);
                const std::vector<Vec3> mapped = boundaryInSpace(trimmed, loop, width, kSplit, &m);

                ASSERT_EQ(set_surface_matrix(base.handle, m.data()), 1);
                if (apply_surface_matrix(base.handle) != 1) {
                    // Only an image past the model's reach is refused here.
                    EXPECT_NE(ts::lastErrorText().find("model size"), std::string::npos) << ts::lastErrorText();
                    ASSERT_EQ(reset_surface_matrix(base.handle), 1);
                    continue;
                }
                const std::vector<Vec3> now = boundaryInSpace(trimmed, loopsOf(trimmed, chord).at(0), width, kSplit, nullptr);
                const double tolerance = base.positionTolerance(2e-4) * largestScale;
                const double offBefore = std::max(farthestFrom(now, before), farthestFrom(before, now));
                const double offMapped = std::max(farthestFrom(now, mapped), farthestFrom(mapped, now));
                EXPECT_LT(std::min(offBefore, offMapped), tolerance)
                    << "the region is neither where it was (" << offBefore << " off) nor mapped (" << offMapped
                    << " off)";
                if (matrix == 0)
                    EXPECT_LT(offMapped, tolerance) << "a rigid motion of the base in place is not followed";
            }
            cleanup_all_surfaces();
            clear_all_curves();
        }
    }
}
