/*
 * Builds blend surfaces through the handle-based kernel calls and judges them by geometry sampled
 * from the results. Two cylinders are joined first, and position, tangent direction and curvature
 * are compared where the blend meets them; pairs of planes whose boundaries face the same way are
 * then blended in both orders and compared point by point. The last two tests cover the curves and
 * file that debug output adds, and the error code for bad arguments. A creation call returns a
 * positive handle on success, so handles are asserted before being turned into geometry pointers.
 */
#include "construction/loft_surface.h"
#include "foundation/debug_output.h"
#include "interface/bad_input_support.h"
#include "support/hard_blends.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

using orn::geometry::LoftSurface;
using orn::geometry::Surface;
using orn::geometry::SurfaceEvaluation;

class G2Blend : public tolvane_test::RegistryTest {
protected:
    // Position, unit tangent and curvature of the surface's cross curve in u (the curve the
    // boundary u = const crosses) at (u, v).
    struct CrossCurve {
        Eigen::Vector3d point;
        Eigen::Vector3d tangent;
        // Unsigned, being a ratio of norms, so it cannot tell which way the curve bends.
        double curvature;
    };
    // The first derivative in u must not vanish at the point, since both the tangent and the
    // curvature divide by its length.
    static CrossCurve crossInU(const Surface& s, double u, double v)
    {
        const SurfaceEvaluation e = s.evaluateDerivatives(u, v, 2);
        const Eigen::Vector3d d1 = e.du.asVector();
        const Eigen::Vector3d d2 = e.duu.asVector();
        // This quotient does not depend on how fast the curve is run: a circle of radius 1.5 at
        // angular speed w gives 2.25w³ / 3.375w³ = 1/1.5. The blend and the cylinder can therefore
        // be compared although their parameters differ.
        return {e.point.asVector(), d1.normalized(), d1.cross(d2).norm() / std::pow(d1.norm(), 3)};
    }
};

TEST_F(G2Blend, BridgesTwoCylindersWithMatchingCurvature)
{
    const int first = create_surface_cylinder(0, 0, 0, 1.0, 0, 0, 1, 2.0);
    const int second = create_surface_cylinder(4, 1, 0, 1.5, 0, 0, 1, 2.0);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    // Counted after both cylinders exist, so the difference below comes from the blend call alone.
    const int curvesBefore = get_curve_count();
    // Boundary 2 of each: the generator at u = u-min; the cross curves are the circles.
    const int blend = create_g2_blend_surface(first, 2, second, 2, 6, 2.0, 2);
    ASSERT_GT(blend, 0) << tolvane_test::lastError();
    EXPECT_EQ(get_curve_count(), curvesBefore + 6) << "bridge curves only: no markers without debug output";

    const auto* loft = orn_internal::getSurfaceAs<LoftSurface>(blend);
    ASSERT_NE(loft, nullptr);
    const auto* c1 = orn_internal::getSurfaceAs<Surface>(first);
    const auto* c2 = orn_internal::getSurfaceAs<Surface>(second);
    double worstPosition = 0.0;
    double worstAngle = 0.0;
    double worstCurvature = 0.0;
    for (int k = 0; k < loft->getProfileCurveCount(); ++k) {
        const double v = loft->getCurveParameter(k);
        // The blend's u = 0 end belongs to the first cylinder and u = 1 to the second; the third
        // entry is the radius given at creation, so the expected curvatures are 1 and 1/1.5 =
        // 0.667.
        for (const auto& [end, cylinder, radius] :
             {std::tuple{0.0, c1, 1.0}, std::tuple{1.0, c2, 1.5}}) {
            const CrossCurve bridge = crossInU(*loft, end, v);
            // The blend's parameters mean nothing on the cylinder, so its end point is projected
            // there first; the distance to that foot is the position error.
            const auto [cu, cv] = cylinder->getClosestParameter(orn::foundation::Point3D(bridge.point));
            const CrossCurve circle = crossInU(*cylinder, cu, cv);
            worstPosition = std::max(worstPosition, (bridge.point - circle.point).norm());
            // The cross product of unit tangents is the sine of their angle and vanishes for
            // opposite directions too. That is needed here: both boundaries lie at u-min, but the
            // blend leaves one surface and enters the other.
            worstAngle = std::max(worstAngle, bridge.tangent.cross(circle.tangent).norm());
            worstCurvature = std::max(worstCurvature, std::abs(bridge.curvature - 1.0 / radius));
        }
    }
    EXPECT_LT(worstPosition, 1e-6);
    EXPECT_LT(worstAngle, 1e-6);
    EXPECT_LT(worstCurvature, 1e-6);

    // The tangent-scale variant with scale 0.2 builds the same surface.
    const int same = create_g2_blend_surface_with_tangent_scale(first, 2, second, 2, 6, 2.0, 2, 0.0, 0.2);
    ASSERT_GT(same, 0);
    const auto* other = orn_internal::getSurfaceAs<Surface>(same);
    // Steps of 0.25 are exact in binary, so both loops do reach 1.0 and compare 25 points, edges
    // included.
    for (double u = 0.0; u <= 1.0; u += 0.25) {
        for (double v = 0.0; v <= 1.0; v += 0.25) {
            EXPECT_LT(loft->evaluate(u, v).distanceTo(other->evaluate(u, v)), 1e-12);
        }
    }
}

// Boundaries that face the same way, one plane above the other: the chord between paired
// samples runs nearly across both, so only the boundaries say which way each end goes. The blend
// leaves the first plane across its boundary and enters the second across its own, so it stays
// beyond the nearer edge and between the planes; given the other way round it is the same surface
// run from the other end.
TEST_F(G2Blend, HairpinsTurnRoundBeyondTheirEdgesInEitherOrder)
{
    // Intervals a side, so 25 x 25 = 625 points are probed on the blend of each pair.
    constexpr int kProbes = 24;
    for (const std::uint64_t seed : {9421u, 9422u, 9423u}) {
        tolvane::test_support::HardInputRandom random(seed);
        for (int draw = 0; draw < 8; ++draw) {
            const tolvane::test_support::HairpinPair pair = tolvane::test_support::hardHairpin(random);
            ASSERT_GT(pair.first, 0) << tolvane_test::lastError();
            ASSERT_GT(pair.second, 0) << tolvane_test::lastError();
            const int there = create_g2_blend_surface(pair.first, pair.firstBoundary, pair.second,
                                                      pair.secondBoundary, 12, pair.gap, 2);
            // Same samples, length and continuity as above, with just the two ends exchanged.
            const int back = create_g2_blend_surface(pair.second, pair.secondBoundary, pair.first,
                                                     pair.firstBoundary, 12, pair.gap, 2);
            ASSERT_GT(there, 0) << pair.description << ": " << tolvane_test::lastError();
            ASSERT_GT(back, 0) << pair.description << ": " << tolvane_test::lastError();
            const auto* blend = orn_internal::getSurfaceAs<Surface>(there);
            const auto* reversed = orn_internal::getSurfaceAs<Surface>(back);
            // The other order pairs the samples along the second boundary's own way.
            const bool acrossReversed =
                blend->evaluate(0.0, 0.0).distanceTo(reversed->evaluate(1.0, 0.0)) > 1e3 * pair.allowance();
            // The maxima start at zero, so a negative measure counts as no violation.
            double behind = 0.0;
            double outside = 0.0;
            double apart = 0.0;
            for (int i = 0; i <= kProbes; ++i) {
                for (int j = 0; j <= kProbes; ++j) {
                    const double u = static_cast<double>(i) / kProbes;
                    const double v = static_cast<double>(j) / kProbes;
                    const Eigen::Vector3d p = blend->evaluate(u, v).asVector();
                    behind = std::max(behind, pair.behindEdges(p));
                    outside = std::max(outside, pair.outsideSlab(p));
                    // Swapping the ends turns u into 1 - u, and v is flipped only when the corner
                    // test above found the samples paired the other way. The point (0.25, 0.75) is
                    // then compared with (0.75, 0.25), otherwise with (0.75, 0.75).
                    const Eigen::Vector3d q = reversed->evaluate(1.0 - u, acrossReversed ? 1.0 - v : v).asVector();
                    apart = std::max(apart, (p - q).norm());
                }
            }
            EXPECT_LE(behind, pair.allowance()) << pair.description;
            EXPECT_LE(outside, pair.allowance()) << pair.description;
            EXPECT_LE(apart, pair.allowance()) << pair.description;
        }
    }
}

TEST_F(G2Blend, DebugOutputAddsMarkersAndAFile)
{
    const int first = create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0);
    const int second = create_surface_plane(0, 2, 0, 1, 0, 0, 0, 1, 0);
    const auto folder = std::filesystem::temp_directory_path() / "tolvane_g2_blend_test";
    std::filesystem::create_directories(folder);
    const auto previous = std::filesystem::current_path();
    // The debug file is looked for in this folder, so the working directory moves here before the
    // blend is made.
    std::filesystem::current_path(folder);
    orn::foundation::setDebugOutputEnabled(true);
    const int curves = get_curve_count();
    const int blend = create_g2_blend_surface(first, 1, second, 0, 5, 1.0, 2);
    // The flag and the working directory are put back before the first assertion, because a failed
    // ASSERT returns from the test and would leave both changed for later tests.
    orn::foundation::setDebugOutputEnabled(false);
    std::filesystem::current_path(previous);
    ASSERT_GT(blend, 0) << tolvane_test::lastError();
    // Five bridge curves, one a sample, and 20 more curves that appear with debug output on.
    EXPECT_EQ(get_curve_count(), curves + 5 + 20);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files += entry.path().filename().string().rfind("g2_blend_debug_", 0) == 0 ? 1 : 0;
    EXPECT_GE(files, 1);
    // Possible on every platform only because the working directory has already moved out of the
    // folder.
    std::filesystem::remove_all(folder);
}

TEST_F(G2Blend, RefusesBeforeMakingAnything)
{
    const int first = create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0);
    const int second = create_surface_plane(0, 2, 0, 1, 0, 0, 0, 1, 0);
    const double nan = std::nan("");
    // A valid handle of the wrong kind, which must be refused as an unknown one is.
    const int curve = create_curve_line(0, 0, 0, 1, 1, 1);
    // Each row spoils one argument of a call that otherwise matches the one the debug output test
    // sees succeed, so the refusal can be put down to that argument.
    tolvane_test::expectAllRejected({
        {"one sample", [&] { return create_g2_blend_surface(first, 1, second, 0, 1, 1.0, 2); }, -4},
        {"continuity 3", [&] { return create_g2_blend_surface(first, 1, second, 0, 5, 1.0, 3); }, -4},
        {"unknown surface", [&] { return create_g2_blend_surface(first, 1, 49999, 0, 5, 1.0, 2); }, -4},
        {"a curve handle", [&] { return create_g2_blend_surface(curve, 1, second, 0, 5, 1.0, 2); }, -4},
        {"boundary 4", [&] { return create_g2_blend_surface(first, 4, second, 0, 5, 1.0, 2); }, -4},
        {"NaN length", [&] { return create_g2_blend_surface(first, 1, second, 0, 5, nan, 2); }, -4},
        {"zero tangent scale",
         [&] { return create_g2_blend_surface_with_tangent_scale(first, 1, second, 0, 5, 1.0, 2, 0.0, 0.0); }, -4},
    });
}

} // namespace
