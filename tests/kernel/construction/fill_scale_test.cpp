// The same loop scaled and moved far out is filled with the same surface scaled and moved: the RBF
// N-sided patch over saddle-shaped polygons of 3 to 8 sides, and over a square hole in a saddle met
// at G1 and G2 by the Hermite field, at sizes 1e-4, 1 and 1e5, a thousand sizes out, compared point
// by point in the loop's own units; a Coons patch of a frame far below unit size has normals; and
// a Coons frame's check and a plate's G2 verdict are the unit frame's at every size and place.

#include "construction/placed_saddle.h"
#include "construction/coons_patch.h"
#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/placed_curves.h"
#include "surfaces/surface.h"

#include "interface/construction/tolvane_nsided.h"
#include "interface/construction/tolvane_patches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::Placement;
using Vec3 = Eigen::Vector3d;

constexpr double kPi = std::numbers::pi;

// The loop `size` large, turned by the seed, `out` of its sizes from the origin.
Placement placed(double size, double out, std::uint64_t seed)
{
    const double far = out * size;
    return tolvane::test_support::turnedPlacement(seed, Vec3(far, -0.7 * far, 0.4 * far), size);
}

// The n-gon of circumradius 1 whose corners rise and fall as a saddle, z = 0.3 cos 2t: no plane.
std::vector<int> saddlePolygon(const Placement& place, int n)
{
    const auto corner = [&](int k) {
        const double t = 2.0 * kPi * k / n + 0.3;
        return world3(place, Vec3(std::cos(t), std::sin(t), 0.3 * std::cos(2.0 * t)));
    };
    std::vector<int> sides;
    for (int k = 0; k < n; ++k) {
        const Vec3 p = corner(k), q = corner(k + 1);
        sides.push_back(create_curve_line(p.x(), p.y(), p.z(), q.x(), q.y(), q.z()));
        EXPECT_GT(sides.back(), 0) << tolvane_test::lastError();
    }
    return sides;
}

// The RBF patch over the loop, 0 when refused.
int rbfPatch(const Placement& place, const std::vector<int>& sides)
{
    const int n = static_cast<int>(sides.size());
    const std::vector<double> handles(sides.begin(), sides.end());
    const std::vector<int> forwards(sides.size(), 1), continuity(sides.size(), 0);
    const double size = 2.0 * place.scale;
    int u = 0, v = 0;
    EXPECT_EQ(calculate_optimal_spans_rbf(handles.data(), n, 1e-4 * size, &u, &v), 0);
    int surface = 0;
    NSidedQualityMetrics metrics{};
    char error[512] = {};
    const int code = create_nsided_patch_rbf(handles.data(), n, forwards.data(), continuity.data(), nullptr, u, v, 0.5, 0, 0, 0,
                                             1e-4 * size, 0, 0, 1e-6 * size, &surface, &metrics, error, sizeof error);
    EXPECT_EQ(code, 0) << error;
    return code == 0 ? surface : 0;
}

// How far the points of a 24 x 24 grid of one patch's domain over the disc inside the loop lie
// from the other patch, in the loops' own units (each patch spans its own box about the loop and
// chooses its own parameters, so points are matched by distance).
double apart(const Placement& place, int patch, const Placement& unitPlace, int unitPatch, double inside)
{
    const auto* s = tolvane::test_support::patchSurfaces({patch})[0];
    const auto* unit = tolvane::test_support::patchSurfaces({unitPatch})[0];
    const auto d = s->getParameterDomain();
    double most = 0.0;
    for (int i = 0; i <= 24; ++i)
        for (int k = 0; k <= 24; ++k) {
            const Vec3 q = local3(place, s->evaluate(d.uMin + d.uLength() * i / 24, d.vMin + d.vLength() * k / 24).asVector());
            if (q.head<2>().norm() > inside)
                continue;
            most = std::max(most, tolvane::test_support::nearestOn(*unit, world3(unitPlace, q), 10).distance / unitPlace.scale);
        }
    return most;
}

// Over saddle polygons of 3 to 8 sides, the greatest distance, in the loop's units, of the patch
// at `size` a thousand sizes out from the patch of the unit loop at the origin.
void expectTheUnitPatchScaled(double size)
{
    for (int n = 3; n <= 8; ++n) {
        SCOPED_TRACE("n " + std::to_string(n) + " size " + std::to_string(size));
        const std::uint64_t seed = 18000 + n;
        const Placement unitPlace = placed(1.0, 0.0, seed), place = placed(size, 1e3, seed);
        const int unit = rbfPatch(unitPlace, saddlePolygon(unitPlace, n));
        const int patch = rbfPatch(place, saddlePolygon(place, n));
        ASSERT_GT(unit, 0);
        ASSERT_GT(patch, 0);
        const double off = apart(place, patch, unitPlace, unit, 0.9 * std::cos(kPi / n));
        EXPECT_LE(off, 1e-8) << "the patch stands off the unit loop's by " << off << " of the size";
    }
}

// The square |x|, |y| <= 0.5 cut from the saddle, as the edges of its four neighbours, each running
// along the loop anticlockwise; the third starts `gap` short of the corner (0.5, 0.5).
std::vector<int> saddleHole(const Placement& place, double gap = 0.0)
{
    std::vector<int> edges = {create_cos_iso_curve_v(tolvane_test::placedSaddlePiece(place, 0.3, -0.5, 0.5, -1.0, -0.5), 1.0),
                              create_cos_iso_curve_u(tolvane_test::placedSaddlePiece(place, 0.3, 0.5, 1.0, -0.5, 0.5), 0.0),
                              create_cos_iso_curve_v(tolvane_test::placedSaddlePiece(place, 0.3, 0.5 - gap, -0.5, 0.5, 1.0), 0.0),
                              create_cos_iso_curve_u(tolvane_test::placedSaddlePiece(place, 0.3, -1.0, -0.5, 0.5, -0.5), 1.0)};
    for (const int edge : edges)
        EXPECT_GT(edge, 0) << tolvane_test::lastError();
    return edges;
}

// The Hermite patch over the hole, held to its neighbours at `continuity` at three stations for
// each of `samples` along each (0: as the tolerance's share of the hole's size asks), 0 when
// refused.
int hermitePatch(const Placement& place, int continuity, int samples)
{
    std::vector<int> edges = saddleHole(place);
    const int patch = create_rbf_nsided_patch_with_cos_settings(nullptr, 0, edges.data(), 4, 1e-3 * place.scale,
                                                                continuity, 0.5, samples, 1, 1);
    EXPECT_GT(patch, 0) << tolvane_test::lastError();
    return std::max(patch, 0);
}

class FillScale : public tolvane_test::RegistryTest {};

// To a few parts in 1e10 of the size. While the neighbours' normals were normalised against a floor
// of 1e-4 on |du x dv|, below a size of about 1e-2 every one came out zero, the Hermite field was
// held to no gradient, and the patch of the hole at 1e-4 (and at 1e-2) stood 5.2e-7 of the size off
// the unit one's, at G1 and G2 alike.
// Left to the tolerance (samples 0), the stations followed it in model units: the hole at 1e-4
// was held at 60 along each edge and the one at 1e5 at 30 where the unit one was held at 45, and
// they stood 2.6e-8 (G1) and 8.7e-7 (G2) of the size off it.
TEST_F(FillScale, HermitePatchesOfAHoleScaledAndMovedAreThePatchScaledAndMoved)
{
    for (const auto& [continuity, samples] : {std::pair{1, 15}, std::pair{2, 15}, std::pair{1, 0}, std::pair{2, 0}}) {
        const Placement unitPlace = placed(1.0, 0.0, 18100);
        const int unit = hermitePatch(unitPlace, continuity, samples);
        ASSERT_GT(unit, 0);
        for (const double size : {1.0, 1e-4, 1e5}) {
            SCOPED_TRACE("G" + std::to_string(continuity) + " samples " + std::to_string(samples) + " size " +
                         std::to_string(size));
            const Placement place = placed(size, 1e3, 18100);
            const int patch = hermitePatch(place, continuity, samples);
            ASSERT_GT(patch, 0);
            const double off = apart(place, patch, unitPlace, unit, 0.45);
            EXPECT_LE(off, 1e-8) << "the patch stands off the unit hole's by " << off << " of the size";
        }
    }
}

// A frame 1e-7 across, near the origin and a thousand sizes out: |du x dv| is some 1e-14 there,
// and while a normal was only normalised above 1e-12 the patch's came out 1e-14 long.
TEST_F(FillScale, CoonsPatchesOfATinyFrameHaveNormals)
{
    for (const double out : {0.0, 1e3}) {
        SCOPED_TRACE("out " + std::to_string(out));
        const Placement place = placed(1e-7, out, 18200);
        const auto line = [&](const Vec3& a, const Vec3& b) {
            const Vec3 p = world3(place, a), q = world3(place, b);
            return create_curve_line(p.x(), p.y(), p.z(), q.x(), q.y(), q.z());
        };
        int sides[4] = {line({0, 0, 0}, {1, 0, 0}), line({0, 1, 0}, {1, 1, 0}), line({0, 0, 0}, {0, 1, 0}),
                        line({1, 0, 0}, {1, 1, 0})};
        const int patch = create_coons_patch_surface(sides, 1e-6 * place.scale, 0, 4);
        ASSERT_GT(patch, 0) << tolvane_test::lastError();
        const auto* coons = orn_internal::getSurfaceAs<orn::geometry::CoonsPatch>(patch);
        ASSERT_NE(coons, nullptr);
        const Vec3 up = place.turn * Vec3::UnitZ();
        for (const double u : {0.0, 0.37, 1.0})
            for (const double v : {0.0, 0.61, 1.0}) {
                const Vec3 n = coons->evaluateDerivatives(u, v, 1).normal.asVector();
                EXPECT_NEAR(std::abs(n.dot(up)), 1.0, 1e-9) << "at (" << u << ", " << v << ") the normal is " << n.transpose();
            }
    }
}

// A hole in the saddle whose edges on its neighbours leave a gap of 2e-4 of its size at a corner
// closes at every size and place. While the gap such a loop closes over was capped at 10 in the
// world, the hole of 1e5 was refused as open.
TEST_F(FillScale, LoopsOfCurvesOnSurfacesCloseOverAGapAtEverySize)
{
    for (const double size : {1.0, 1e-4, 1e5})
        for (const double out : {0.0, 1e3}) {
            SCOPED_TRACE("size " + std::to_string(size) + " out " + std::to_string(out));
            const Placement place = placed(size, out, 18500);
            const std::vector<int> edges = saddleHole(place, 2e-4);
            const std::vector<double> handles(edges.begin(), edges.end());
            NSidedValidationResult result{};
            EXPECT_EQ(validate_nsided_boundary_rbf(handles.data(), 4, nullptr, 1e-6 * size, &result, nullptr, nullptr,
                                                   nullptr, 0),
                      0);
            EXPECT_EQ(result.is_closed, 1);
            EXPECT_NEAR(result.max_gap / size, 2e-4, 1e-5);
            free_nsided_validation_results(&result);
        }
}

// The unit square's sides placed, with the corner at (1, 1) of the right side moved `gap` of the
// size along the square's normal, in the Coons order (bottom, top, left, right).
std::array<int, 4> gappedSquare(const Placement& place, double gap)
{
    const auto line = [&](const Vec3& a, const Vec3& b) {
        const Vec3 p = world3(place, a), q = world3(place, b);
        return create_curve_line(p.x(), p.y(), p.z(), q.x(), q.y(), q.z());
    };
    return {line({0, 0, 0}, {1, 0, 0}), line({0, 1, 0}, {1, 1, 0}), line({0, 0, 0}, {0, 1, 0}),
            line({1, 0, 0}, {1, 1, gap})};
}

// Left to itself (tolerance 0) the check holds a frame's corners to a millionth of its size: a
// corner open by half of that closes the frame at every size and place, one open by twice that
// does not. Held to 1e-6 in the world, the frame of 1e-4 closed with a corner open 2e-10 and
// the frame of 1e5 was refused one open 0.05.
TEST_F(FillScale, CoonsFramesAreCheckedToAShareOfTheirSize)
{
    for (const double size : {1.0, 1e-4, 1e5})
        for (const double out : {0.0, 1e3})
            for (const auto& [gap, closes] : {std::pair{0.5e-6, true}, std::pair{2e-6, false}}) {
                SCOPED_TRACE("size " + std::to_string(size) + " out " + std::to_string(out) + " gap " + std::to_string(gap));
                std::array<int, 4> frame = gappedSquare(placed(size, out, 18300), gap);
                char report[256] = {};
                EXPECT_EQ(validate_coons_patch_curves(frame.data(), 0.0, report, sizeof report), closes ? 0 : -8) << report;
            }
}

// A G2 plate over a frame whose bottom waves out of the plane between two arcs: its second cross
// derivatives, over parameters running 0 to 1, part from the Coons patch's by 8.3e-3 of the
// frame's size at every size and place, and the quality's G2 verdict, which holds them to the
// curvature tolerance's share of that size, is the unit frame's: failed at the default 0.001,
// passed at 0.02. Held to the tolerance in the world, the frame of 1e-4 passed at both and the
// frame of 1e5 failed at both.
TEST_F(FillScale, PlateG2VerdictsFollowTheFramesSize)
{
    const auto plate = [&](const Placement& place) {
        const auto curve = [&](const std::vector<Vec3>& control, const std::vector<double>& weights) {
            std::vector<double> points, knots(control.size(), 0.0);
            for (const Vec3& q : control) {
                const Vec3 w = world3(place, q);
                points.insert(points.end(), {w.x(), w.y(), w.z()});
            }
            knots.resize(2 * control.size(), 1.0);
            const int n = static_cast<int>(control.size());
            return create_curve_nurbs(points.data(), n, weights.data(), knots.data(), 2 * n, n - 1);
        };
        const auto arc = [&](double x) {
            return curve({{x, 0, 0}, {x, 0.5, 0.5}, {x, 1, 0}}, {1.0, std::sqrt(0.5), 1.0});
        };
        const int bottom = curve({{0, 0, 0}, {0.33, 0, 0.4}, {0.67, 0, -0.4}, {1, 0, 0}}, {1, 1, 1, 1});
        const int top = curve({{0, 1, 0}, {1, 1, 0}}, {1, 1});
        const int made = create_g2_coons_patch(bottom, top, arc(0.0), arc(1.0));
        EXPECT_GT(made, 0) << tolvane_test::lastError();
        PlateQualityMetrics m{};
        EXPECT_EQ(analyze_surface_quality(made, &m), 1);
        return m;
    };
    for (const auto& [share, passes] : {std::pair{0.001, 0}, std::pair{0.02, 1}}) {
        initialize_plate_module();
        set_plate_tolerances(1e-6, share);
        const PlateQualityMetrics unit = plate(placed(1.0, 0.0, 18400));
        EXPECT_EQ(unit.g2_validation_passed, passes);
        for (const double size : {1e-4, 1e5})
            for (const double out : {0.0, 1e3}) {
                SCOPED_TRACE("share " + std::to_string(share) + " size " + std::to_string(size) + " out " +
                             std::to_string(out));
                const PlateQualityMetrics m = plate(placed(size, out, 18400));
                EXPECT_NEAR(m.max_curvature_error / size, unit.max_curvature_error, 1e-6 * unit.max_curvature_error);
                EXPECT_EQ(m.g2_validation_passed, passes);
            }
    }
    initialize_plate_module();
}

// To a few parts in 1e9 of the size: rounding. A stiffness in model units stood the patch of a loop
// of 1e-4 apart from the unit one's, and of a regular polygon the patch's box was turned as the
// rounding of the loop's place chose, standing it apart by up to 1.3e-2 of the size.
TEST_F(FillScale, RbfPatchesOfALoopScaledAndMovedAreThePatchScaledAndMoved)
{
    for (const double size : {1.0, 1e-4})
        expectTheUnitPatchScaled(size);
}

// While the samples per curve followed the position tolerance in model units (20 below 0.001, 10
// above 0.01), a tolerance of 2e-4 of the size took 20 at unit size and 10 at 1e5, and the patches
// at 1e5 stood 1.2e-3 to 3.0e-3 of the size off the unit one's (n = 5 to 8).
TEST_F(FillScale, RbfPatchesOfALargeLoopAreThePatchScaled)
{
    expectTheUnitPatchScaled(1e5);
}

} // namespace
