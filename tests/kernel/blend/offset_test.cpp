/*
 * Checks offset surfaces against closed forms: a torus, sphere or cylinder offset by d keeps its
 * ring, centre or axis, and its radius changes by d. One test calls OffsetSurfaceGenerator
 * directly; the others go through integer handles, where a stored surface has a handle above zero
 * and a refused call gives a negative code. Fitted offsets of curved bases may err by what
 * fitTolerance gives for the base and distance, while the procedural, directional and variable
 * offsets are held to small fixed bounds. Where the expected point is computed from the base, base
 * and offset are evaluated at the same parameters.
 */
#include "blend/offset_surface_generator.h"
#include "interface/bad_input_support.h"
#include "interface/surface_api_support.h"
#include "surfaces/sphere_surface.h"
#include "surfaces/torus_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::SphereSurface;
using orn::geometry::TorusSurface;
using orn::geometry::blend::OffsetSurfaceGenerator;
using tolvane_test::BadInputCase;
using tolvane_test::lastError;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The offset of a torus by d is the torus of minor radius r + d: the fitted offset keeps its
// distance from the ring within the promised tolerance everywhere, also between the samples a
// coarse check would look at.
TEST(OffsetSurface, TorusOffsetsHoldTheirToleranceEverywhere)
{
    struct Case {
        double major;
        double minor;
        double distance;
    };
    // The expected minor radii are 0.7, 0.2 and 1.5, so the cases cover growing and shrinking
    // tubes.
    for (const Case c : {Case{2.0, 0.5, 0.2}, Case{2.0, 0.5, -0.3}, Case{3.0, 1.0, 0.5}}) {
        const TorusSurface torus(Point3D(0, 0, 0), Vector3D(0, 0, 1), c.major, c.minor);
        const auto offset = OffsetSurfaceGenerator::createOffsetSurface(torus, c.distance, 20);
        ASSERT_TRUE(offset) << c.distance;
        const double tolerance = OffsetSurfaceGenerator::fitTolerance(torus, c.distance);
        const auto d = offset->getParameterDomain();
        double largest = 0.0;
        // 301 shares no factor with the resolution of 20, so apart from the ends of the domain no
        // probe falls on a twentieth of it.
        for (int i = 0; i <= 301; ++i) {
            for (int j = 0; j <= 301; ++j) {
                const Point3D p = offset->evaluate(d.uMin + d.uLength() * i / 301.0, d.vMin + d.vLength() * j / 301.0);
                // The inner hypot is the distance from the z axis; less the major radius, and
                // joined with z, it gives the distance to the ring. For major radius 2, the point
                // (2.2, 0, 0) lies 0.2 from the ring, which is what 0.5 - 0.3 asks for.
                const double fromRing = std::hypot(std::hypot(p.x(), p.y()) - c.major, p.z());
                largest = std::max(largest, std::abs(fromRing - std::abs(c.minor + c.distance)));
            }
        }
        EXPECT_LE(largest, tolerance) << c.major << " " << c.minor << " " << c.distance;
    }
}

class OffsetApi : public tolvane_test::RegistryTest {
protected:
    // A bicubic patch over [0, 3] × [0, 3] with a bump.
    static int bicubicPatch()
    {
        // Sixteen control points of three coordinates each, with j running fastest: point (2, 1)
        // starts at 3 * (2 * 4 + 1) = 27.
        double points[48];
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                double* p = points + 3 * (i * 4 + j);
                p[0] = i;
                p[1] = j;
                // Only the four inner control points are raised, so the patch's edges stay at z =
                // 0. The surface itself stays below them: its middle reaches 0.8 * 0.75 * 0.75 =
                // 0.45.
                p[2] = (i == 1 || i == 2) && (j == 1 || j == 2) ? 0.8 : 0.0;
            }
        }
        return create_surface_bspline_clamped(points, 4, 4, 3, 3);
    }

    static Point3D point(int surface, double u, double v)
    {
        const HostPoint3D p = evaluate_surface_at_parameter(surface, u, v);
        return Point3D(p.x, p.y, p.z);
    }
};

// Each point is judged by its distance from the centre alone, 2.5 or 1.3, so the test does not
// depend on where a given u and v land on the sphere.
TEST_F(OffsetApi, ProceduralOffsetOfASphereIsTheLargerSphere)
{
    const int sphere = create_surface_sphere(1, 2, 3, 2.0);
    for (const double d : {0.5, -0.7}) {
        const int offset = create_procedural_offset_surface(sphere, d);
        ASSERT_GT(offset, 0) << lastError();
        for (const double u : {0.0, 1.0, 3.0, 6.0}) {
            for (const double v : {-1.2, 0.0, 0.4, 1.5})
                EXPECT_NEAR(point(offset, u, v).distanceTo(Point3D(1, 2, 3)), 2.0 + d, 1e-7);
        }
    }
}

TEST_F(OffsetApi, FittedOffsetFollowsTheExactOffsetWithinItsTolerance)
{
    const int patch = bicubicPatch();
    const int sphere = create_surface_sphere(0, 0, 0, 2.0);
    for (const int base : {patch, sphere}) {
        for (const double d : {0.3, -0.3}) {
            const int offset = create_offset_surface(base, d, 10);
            ASSERT_GT(offset, 0) << lastError();
            // The stored base supplies the expected points, so one loop serves the patch, which
            // has no simple closed form for its offset, as well as the sphere.
            const auto* surface = orn_internal::findSurface(base);
            const double tolerance = OffsetSurfaceGenerator::fitTolerance(*surface, d);
            const auto domain = surface->getParameterDomain();
            for (int i = 0; i <= 6; ++i) {
                for (int j = 0; j <= 6; ++j) {
                    const double u = domain.uMin + domain.uLength() * i / 6.0;
                    const double v = domain.vMin + domain.vLength() * j / 6.0;
                    const Point3D exact = surface->evaluate(u, v) + surface->getNormal(u, v) * d;
                    // The comparison is point by point at equal u and v, which is stricter than
                    // distance from the base: an offset of the right shape whose parameters had
                    // slid along it would fail too.
                    EXPECT_LT(point(offset, u, v).distanceTo(exact), tolerance);
                }
            }
        }
    }
    // The sphere's fitted offset is the sphere of radius R + d within that tolerance.
    const int grown = create_offset_surface(sphere, 0.5, 10);
    ASSERT_GT(grown, 0);
    EXPECT_NEAR(point(grown, 1.0, 0.3).distanceTo(Point3D(0, 0, 0)), 2.5,
                OffsetSurfaceGenerator::fitTolerance(SphereSurface(Point3D(), 2.0), 0.5));
}

// A cylinder of a millimetre is offset inward as the same cylinder scaled up is: the fit's tangent
// angle does not shrink with the model's size, as its distance does.
TEST_F(OffsetApi, SmallCylindersAreOffsetLikeLargeOnes)
{
    for (const double radius : {1e-3, 1e-2, 1.0}) {
        // The last argument scales with the radius as well, so the three cylinders differ in size
        // and not in proportion.
        const int cylinder = create_surface_cylinder(0, 0, 0, radius, 0, 0, 1, 3 * radius);
        for (const double share : {0.1, 0.5, 0.7}) {
            SCOPED_TRACE(testing::Message() << "radius " << radius << ", offset " << -share * radius);
            const int offset = create_offset_surface(cylinder, -share * radius, 10);
            ASSERT_GT(offset, 0) << lastError();
            const double tolerance =
                OffsetSurfaceGenerator::fitTolerance(*orn_internal::findSurface(cylinder), share * radius);
            // The probes span the offset's own parameter ranges, so nothing is assumed about how
            // they relate to the cylinder's.
            double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
            get_surface_parameter_ranges(offset, &u0, &u1, &v0, &v1);
            for (int i = 0; i <= 24; ++i) {
                for (int j = 0; j <= 24; ++j) {
                    const Point3D p = point(offset, u0 + (u1 - u0) * i / 24.0, v0 + (v1 - v0) * j / 24.0);
                    // Only the distance from the z axis is judged, not the height. At radius 1e-3
                    // and share 0.7 the wall must stand at 3e-4.
                    EXPECT_NEAR(std::hypot(p.x(), p.y()), (1.0 - share) * radius, tolerance);
                }
            }
        }
    }
}

TEST_F(OffsetApi, VariableOffsetMovesEachRowByItsInterpolatedDistance)
{
    const int plane = create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0);
    const double parameters[] = {0.0, 1.0};
    const double distances[] = {1.0, 3.0};
    // Direction 0 makes the distance vary along u, and the final -1 sends the offset to the side
    // opposite the plane's normal, here below z = 0.
    const int offset = create_variable_offset_surface(plane, 2, parameters, distances, 0, 0, 5, -1.0);
    ASSERT_GT(offset, 0) << lastError();
    const auto domain = orn_internal::findSurface(plane)->getParameterDomain();
    for (const double s : {0.0, 0.5, 1.0}) {
        const double u = domain.uMin + s * domain.uLength();
        // The distance runs linearly from 1 to 3, so halfway along u it is 2 and the expected z is
        // -2. The value of v plays no part, and 0.3 is just one place to look.
        EXPECT_NEAR(point(offset, u, domain.vMin + 0.3 * domain.vLength()).z(), -(1.0 + 2.0 * s), 1e-5);
    }
}

TEST_F(OffsetApi, DirectionalOffsetTranslatesTheBase)
{
    const int patch = bicubicPatch();
    // The direction has length 2, yet the expected shift is 3 and not 6: only its heading counts,
    // and the distance sets how far the base moves.
    const int moved = create_directional_offset_surface(patch, 3.0, 0, 0, 2);
    ASSERT_GT(moved, 0) << lastError();
    EXPECT_NEAR(point(moved, 0.4, 0.6).distanceTo(point(patch, 0.4, 0.6) + orn::foundation::Vector3D(0, 0, 3)), 0.0,
                1e-12);
}

TEST_F(OffsetApi, BadInputIsRefusedAndStoresNothing)
{
    const int patch = bicubicPatch();
    // A valid handle of the wrong kind, which must be refused just as an unknown number is.
    const int curve = create_curve_line(0, 0, 0, 1, 1, 1);
    const double params[] = {0.0, 1.0};
    const double distances[] = {1.0, 2.0};
    // Both values lie within 0 to 1, so only their order can be the reason for refusal.
    const double decreasing[] = {0.6, 0.2};
    // Distances must not be negative even when the scale is -1; the side is chosen by the scale's
    // sign alone.
    const double negative[] = {1.0, -2.0};
    // Barely above 1, so a range check with a slack of 1e-6 would let it through and fail the
    // test.
    const double outside[] = {0.0, 1.0000001};
    // Each row holds a label, a call and the code expected from it. The code for a handle that is
    // no surface depends on the function: -3 from the fitted and variable offsets, -9 from the
    // procedural and directional ones. A zero direction gives -1, while one of length 1e-6 gives
    // -4, so the two refusals must stay distinct.
    tolvane_test::expectAllRejected({
        {"unknown surface", [&] { return create_offset_surface(99999, 1.0, 10); }, -3},
        {"curve handle", [&] { return create_offset_surface(curve, 1.0, 10); }, -3},
        {"distance 0", [&] { return create_offset_surface(patch, 0.0, 10); }, -1},
        {"distance NaN", [&] { return create_offset_surface(patch, kNaN, 10); }, -1},
        {"resolution 2", [&] { return create_offset_surface(patch, 1.0, 2); }, -1},
        {"resolution 101", [&] { return create_offset_surface(patch, 1.0, 101); }, -1},
        {"one control", [&] { return create_variable_offset_surface(patch, 1, params, distances, 0, 0, 5, 1.0); }, -1},
        {"null parameters",
         [&] { return create_variable_offset_surface(patch, 2, nullptr, distances, 0, 0, 5, 1.0); }, -1},
        {"interpolation 4", [&] { return create_variable_offset_surface(patch, 2, params, distances, 4, 0, 5, 1.0); },
         -1},
        {"direction 2", [&] { return create_variable_offset_surface(patch, 2, params, distances, 0, 2, 5, 1.0); }, -1},
        {"scale NaN", [&] { return create_variable_offset_surface(patch, 2, params, distances, 0, 0, 5, kNaN); }, -1},
        {"variable unknown surface",
         [&] { return create_variable_offset_surface(curve, 2, params, distances, 0, 0, 5, 1.0); }, -3},
        {"parameter above 1",
         [&] { return create_variable_offset_surface(patch, 2, outside, distances, 0, 0, 5, 1.0); }, -1},
        {"negative distance",
         [&] { return create_variable_offset_surface(patch, 2, params, negative, 0, 0, 5, -1.0); }, -1},
        {"parameters decreasing",
         [&] { return create_variable_offset_surface(patch, 2, decreasing, distances, 0, 0, 5, 1.0); }, -1},
        {"procedural distance 0", [&] { return create_procedural_offset_surface(patch, 0.0); }, -1},
        {"procedural unknown", [&] { return create_procedural_offset_surface(curve, 1.0); }, -9},
        {"directional zero direction", [&] { return create_directional_offset_surface(patch, 1.0, 0, 0, 0); }, -1},
        {"directional tiny direction", [&] { return create_directional_offset_surface(patch, 1.0, 0, 0, 1e-6); }, -4},
        {"directional unknown", [&] { return create_directional_offset_surface(77, 1.0, 0, 0, 1); }, -9},
    });
}

} // namespace
