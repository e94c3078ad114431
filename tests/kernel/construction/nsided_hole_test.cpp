#include "interface/bad_input_support.h"
#include "surfaces/surface.h"
#include "curves/curve.h"
#include "support/fill_measures.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using orn::geometry::Curve;
using orn::geometry::Surface;

class NSidedHole : public tolvane_test::RegistryTest {
protected:
    // A quadratic side from a to b, bulging up by `lift` in the middle.
    static int side(const Eigen::Vector3d& a, const Eigen::Vector3d& b, double lift)
    {
        const Eigen::Vector3d m = 0.5 * (a + b) + Eigen::Vector3d(0, 0, 2 * lift);
        const double points[] = {a.x(), a.y(), a.z(), m.x(), m.y(), m.z(), b.x(), b.y(), b.z()};
        return create_curve_bspline_clamped(points, 3, 2);
    }
    // A regular polygon of n sides in loop order.
    static std::vector<int> polygon(int n, double lift)
    {
        std::vector<int> curves;
        for (int k = 0; k < n; ++k) {
            const double a = 2 * std::numbers::pi * k / n;
            const double b = 2 * std::numbers::pi * (k + 1) / n;
            curves.push_back(side({std::cos(a), std::sin(a), 0}, {std::cos(b), std::sin(b), 0}, lift));
        }
        return curves;
    }
    static std::vector<int> square(double lift)
    {
        return {side({0, 0, 0}, {1, 0, 0}, lift), side({1, 0, 0}, {1, 1, 0}, lift), side({1, 1, 0}, {0, 1, 0}, lift),
                side({0, 1, 0}, {0, 0, 0}, lift)};
    }
    static double distanceToCurve(int handle, const orn::foundation::Point3D& p)
    {
        const auto* c = orn_internal::getCurveAs<Curve>(handle);
        return c->evaluate(c->getClosestParameter(p)).distanceTo(p);
    }
    // The largest distance of the patch's edge (0 v = 0, 1 u = max, 2 v = 1, 3 u = 0) from the curve.
    static double edgeDistance(int patch, int edge, int curve)
    {
        const auto* s = orn_internal::getSurfaceAs<Surface>(patch);
        const auto d = s->getParameterDomain();
        double worst = 0.0;
        for (int k = 0; k <= 20; ++k) {
            const double t = k / 20.0;
            const double u = edge == 1 ? d.uMax : edge == 3 ? d.uMin : d.uMin + t * d.uLength();
            const double v = edge == 0 ? d.vMin : edge == 2 ? d.vMax : d.vMin + t * d.vLength();
            worst = std::max(worst, distanceToCurve(curve, s->evaluate(u, v)));
        }
        return worst;
    }
};

TEST_F(NSidedHole, AnalysesTheLoopAndItsCentre)
{
    const auto loop = square(0.0);
    int strategy = 0;
    double quality = 0;
    for (const auto& [n, expected, figure] : {std::tuple{3, 1, 0.9}, {4, 2, 0.95}, {6, 1, 0.8}, {7, 3, 0.7}}) {
        std::vector<int> handles(n, loop[0]);
        ASSERT_EQ(analyze_nsided_hole_geometry(handles.data(), n, &strategy, &quality), 0);
        EXPECT_EQ(strategy, expected);
        EXPECT_EQ(quality, figure);
    }
    std::vector<int> handles = loop;
    double centre[3] = {};
    ASSERT_EQ(calculate_nsided_centroid(handles.data(), 4, centre), 0);
    EXPECT_NEAR(centre[0], 0.5, 1e-15);
    EXPECT_NEAR(centre[1], 0.5, 1e-15);
    double initial[3] = {0, 0, 1};
    double optimised[3] = {};
    ASSERT_EQ(optimize_center_point_energy(handles.data(), 4, initial, 5, optimised), 0);
    EXPECT_NEAR(optimised[0], 0.15, 1e-15);
    EXPECT_NEAR(optimised[2], 0.7, 1e-15);

    int valid = -1;
    double gap = -1;
    ASSERT_EQ(validate_nsided_boundary_loop(handles.data(), 4, 1e-9, &valid, &gap), 0);
    EXPECT_EQ(valid, 1);
    EXPECT_LT(gap, 1e-15);
    handles[2] = side({1, 1.01, 0}, {0, 1, 0}, 0.0);
    ASSERT_EQ(validate_nsided_boundary_loop(handles.data(), 4, 0.001, &valid, &gap), 0);
    EXPECT_EQ(valid, 0);
    EXPECT_NEAR(gap, 0.01, 1e-12);
    ASSERT_EQ(validate_nsided_boundary_loop(handles.data(), 4, 0.02, &valid, &gap), 0);
    EXPECT_EQ(valid, 1);
}

TEST_F(NSidedHole, EveryPatchIsStoredAndFollowsTheHolesCurves)
{
    auto pentagon = polygon(5, 0.1);
    double centre[3] = {0, 0, 0.3};
    int patches[6] = {};
    int count = 0;
    ASSERT_EQ(create_nsided_triangular_patches(pentagon.data(), 5, centre, 2, patches, &count), 0) << tolvane_test::lastError();
    ASSERT_EQ(count, 5);
    for (int k = 0; k < 5; ++k) {
        ASSERT_NE(orn_internal::getSurfaceAs<Surface>(patches[k]), nullptr);
        EXPECT_LT(edgeDistance(patches[k], 0, pentagon[k]), 1e-9);
        const auto top = evaluate_surface_at_parameter(patches[k], 0.5, 1.0);
        EXPECT_NEAR(top.z, 0.3, 1e-12); // the fan closes at the centre
    }

    // 5 curves: a quad at each corner, its edge v = 0 the first half of the curve starting there.
    const int before = get_surfaces_count();
    ASSERT_EQ(create_nsided_quad_dominant_patches(pentagon.data(), 5, centre, 2, patches, &count), 0);
    ASSERT_EQ(count, 5);
    EXPECT_EQ(get_surfaces_count(), before + 5);
    for (int k = 0; k < 5; ++k) {
        EXPECT_LT(edgeDistance(patches[k], 0, pentagon[k]), 1e-9);
        EXPECT_LT(edgeDistance(patches[k], 3, pentagon[(k + 4) % 5]), 1e-9);
    }

    // 4 curves: the loop's Coons patch, whose four edges are the four curves.
    auto loop = square(0.2);
    ASSERT_EQ(create_nsided_quad_dominant_patches(loop.data(), 4, centre, 2, patches, &count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_LT(edgeDistance(patches[0], 0, loop[0]), 1e-9);
    EXPECT_LT(edgeDistance(patches[0], 1, loop[1]), 1e-9);
    EXPECT_LT(edgeDistance(patches[0], 2, loop[2]), 1e-9);
    EXPECT_LT(edgeDistance(patches[0], 3, loop[3]), 1e-9);

}

// Regular polygons of straight sides about the origin: the quads, planar and bilinear, must cover
// the polygon exactly once. Checked by dense sampling (every inside point on some quad, every quad
// point inside) and by their areas, which sum to the polygon's N sin(2π / N) / 2 only without
// overlaps or folds (the Jacobian of a planar bilinear quad is linear, so the midpoint rule is exact).
TEST_F(NSidedHole, QuadDominantPatchesTileTheHoleOnce)
{
    for (int n : {3, 5, 6, 7, 8}) {
        SCOPED_TRACE(n);
        auto loop = polygon(n, 0.0);
        double centre[3] = {0.05, -0.03, 0.0};
        int patches[8] = {};
        int count = 0;
        ASSERT_EQ(create_nsided_quad_dominant_patches(loop.data(), n, centre, 0, patches, &count), 0)
            << tolvane_test::lastError();
        ASSERT_EQ(count, n);
        std::vector<const Surface*> quads;
        double area = 0.0;
        constexpr int kCells = 40;
        for (int k = 0; k < count; ++k) {
            quads.push_back(orn_internal::getSurfaceAs<Surface>(patches[k]));
            ASSERT_NE(quads.back(), nullptr);
            const auto d = quads.back()->getParameterDomain();
            for (int i = 0; i < kCells; ++i) {
                for (int j = 0; j < kCells; ++j) {
                    const auto e = quads.back()->evaluateDerivatives(d.uMin + d.uLength() * (i + 0.5) / kCells,
                                                                     d.vMin + d.vLength() * (j + 0.5) / kCells, 1);
                    area += e.du.cross(e.dv).magnitude() * d.uLength() * d.vLength() / (kCells * kCells);
                    // Inside the polygon: within the apothem cos(π / n) along every side's outward normal.
                    for (int side = 0; side < n; ++side) {
                        const double a = 2 * std::numbers::pi * (side + 0.5) / n;
                        EXPECT_LE(e.point.x() * std::cos(a) + e.point.y() * std::sin(a), std::cos(std::numbers::pi / n) + 1e-12);
                    }
                    EXPECT_NEAR(e.point.z(), 0.0, 1e-12);
                }
            }
        }
        EXPECT_NEAR(area, 0.5 * n * std::sin(2 * std::numbers::pi / n), 1e-9);
        double worst = 0.0;
        for (double x = -0.97; x <= 1.0; x += 0.13) {
            for (double y = -0.97; y <= 1.0; y += 0.13) {
                bool inside = true;
                for (int side = 0; side < n; ++side) {
                    const double a = 2 * std::numbers::pi * (side + 0.5) / n;
                    inside = inside && x * std::cos(a) + y * std::sin(a) < std::cos(std::numbers::pi / n);
                }
                if (!inside)
                    continue;
                const orn::foundation::Point3D p(x, y, 0.0);
                double nearest = std::numeric_limits<double>::infinity();
                for (const Surface* q : quads) {
                    const auto [u, v] = q->getClosestParameter(p);
                    nearest = std::min(nearest, q->evaluate(u, v).distanceTo(p));
                }
                worst = std::max(worst, nearest);
            }
        }
        EXPECT_LT(worst, 1e-9);
    }
    // A centre outside the hole would fold the quads: refused, nothing stored.
    auto pentagon = polygon(5, 0.0);
    double outside[3] = {2.0, 0.0, 0.0};
    int patches[8] = {};
    int count = -7;
    const int before = get_surfaces_count();
    EXPECT_EQ(create_nsided_quad_dominant_patches(pentagon.data(), 5, outside, 0, patches, &count), -4);
    EXPECT_NE(tolvane_test::lastError().find("folds"), std::string::npos) << tolvane_test::lastError();
    EXPECT_EQ(get_surfaces_count(), before);
    EXPECT_EQ(count, -7);
}

// Straight-sided outlines that turn back at a reflex corner: the kernel's centre lies inside
// them, the fans refuse a U (no point inside sees its whole loop) naming a reflex corner, and the
// corner quads about the L's own area centre refuse naming its reflex corner, not the centre.
TEST_F(NSidedHole, NonConvexHolesAreRefusedNamingTheirReflexCorner)
{
    const auto outline = [&](const std::vector<Eigen::Vector3d>& corners) {
        std::vector<int> curves;
        for (std::size_t k = 0; k < corners.size(); ++k)
            curves.push_back(side(corners[k], corners[(k + 1) % corners.size()], 0.0));
        return curves;
    };
    struct Case {
        const char* name;
        std::vector<Eigen::Vector3d> corners;
        bool fans_made;
        const char* quad_reason;
    };
    const std::vector<Case> cases = {
        {"U", {{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {2, 2, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, false,
         "reflex corner at the start of curve"},
        {"L", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, true,
         "reflex corner at the start of curve 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto loop = outline(c.corners);
        const int n = static_cast<int>(loop.size());
        double centre[3] = {};
        ASSERT_EQ(calculate_nsided_centroid(loop.data(), n, centre), 0);
        // Inside: the U's area centre (1.5, 0.9) lies in its slot; the L's is (5/6, 5/6).
        const bool in_slot = centre[0] > 1 && centre[0] < 2 && centre[1] > 1;
        EXPECT_FALSE(in_slot) << centre[0] << ", " << centre[1];
        EXPECT_GT(centre[1], 0.0);
        EXPECT_NEAR(centre[2], 0.0, 1e-12);
        int patches[8] = {};
        int count = -7;
        const int before = get_surfaces_count();
        const int fans = create_nsided_triangular_patches(loop.data(), n, centre, 0, patches, &count);
        if (c.fans_made) {
            EXPECT_EQ(fans, 0) << tolvane_test::lastError();
        } else {
            EXPECT_EQ(fans, -4);
            EXPECT_NE(tolvane_test::lastError().find("reflex corner at the start of curve"), std::string::npos)
                << tolvane_test::lastError();
            EXPECT_EQ(get_surfaces_count(), before);
        }
        const int after_fans = get_surfaces_count();
        count = -7;
        EXPECT_EQ(create_nsided_quad_dominant_patches(loop.data(), n, centre, 0, patches, &count), -4);
        EXPECT_NE(tolvane_test::lastError().find(c.quad_reason), std::string::npos) << tolvane_test::lastError();
        EXPECT_EQ(tolvane_test::lastError().find("centre lies outside"), std::string::npos);
        EXPECT_EQ(get_surfaces_count(), after_fans);
        EXPECT_EQ(count, -7);
    }
    // A pentagon left open names its gap, not four curves.
    auto pentagon = polygon(5, 0.0);
    pentagon[2] = side({std::cos(4 * std::numbers::pi / 5), std::sin(4 * std::numbers::pi / 5), 0},
                       {std::cos(6 * std::numbers::pi / 5), std::sin(6 * std::numbers::pi / 5) + 0.01, 0}, 0.0);
    double centre[3] = {0, 0, 0};
    int patches[8] = {};
    int count = 0;
    EXPECT_EQ(create_nsided_quad_dominant_patches(pentagon.data(), 5, centre, 0, patches, &count), -4);
    EXPECT_NE(tolvane_test::lastError().find("The curves do not close into a loop: curve 2 ends 0.01"),
              std::string::npos)
        << tolvane_test::lastError();
}

TEST_F(NSidedHole, ContinuityIsMeasuredBetweenNeighbours)
{
    const int a = create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0);
    const int b = create_surface_plane(1, 0, 0, 1, 0, 0, 0, 1, 0);
    const int far = create_surface_plane(5, 5, 5, 1, 0, 0, 0, 0, 1);
    int neighbours[] = {a, b};
    int apart[] = {a, far};
    int achieved = -1;
    ASSERT_EQ(enforce_g2_continuity(neighbours, 2, 1e-6, &achieved), 0);
    EXPECT_EQ(achieved, 1);
    ASSERT_EQ(enforce_g2_continuity(apart, 2, 1e-6, &achieved), 0);
    EXPECT_EQ(achieved, 0);
}

TEST_F(NSidedHole, RejectsBadInputAndLeavesNothingBehind)
{
    auto loop = square(0.0);
    std::vector<int> open = loop;
    open[2] = side({1, 1.5, 0}, {0, 1.5, 0}, 0.0);
    std::vector<int> unknown = {loop[0], loop[1], 29999};
    double centre[3] = {0.5, 0.5, 0};
    double nanCentre[3] = {std::nan(""), 0, 0};
    int patches[8] = {};
    int count = -7;
    int strategy = 0;
    double quality = 0;
    int valid = 0;
    double gap = 0;
    int surfaces[] = {create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0), 49999};
    tolvane_test::expectAllRejected({
        {"two curves", [&] { return analyze_nsided_hole_geometry(loop.data(), 2, &strategy, &quality); }, -1},
        {"null strategy", [&] { return analyze_nsided_hole_geometry(loop.data(), 4, nullptr, &quality); }, -1},
        {"null centroid", [&] { return calculate_nsided_centroid(loop.data(), 4, nullptr); }, -1},
        {"unknown curve", [&] { return calculate_nsided_centroid(unknown.data(), 3, centre); }, -3},
        {"tolerance 0", [&] { return validate_nsided_boundary_loop(loop.data(), 4, 0.0, &valid, &gap); }, -1},
        {"zero iterations",
         [&] { return optimize_center_point_energy(loop.data(), 4, centre, 0, centre); }, -1},
        {"NaN centre", [&] { return create_nsided_triangular_patches(loop.data(), 4, nanCentre, 0, patches, &count); },
         -1},
        {"unknown fan curve",
         [&] { return create_nsided_triangular_patches(unknown.data(), 3, centre, 0, patches, &count); }, -3},
        {"open loop", [&] { return create_nsided_quad_dominant_patches(open.data(), 4, centre, 0, patches, &count); },
         -4},
        {"null count", [&] { return create_nsided_quad_dominant_patches(loop.data(), 4, centre, 0, patches, nullptr); },
         -1},
        {"one patch", [&] { return enforce_g2_continuity(surfaces, 1, 1e-6, &valid); }, -1},
        {"unknown patch", [&] { return enforce_g2_continuity(surfaces, 2, 1e-6, &valid); }, -1},
    });
    EXPECT_EQ(count, -7);
}

// The unit square with its last side stopping `gap` millionths of the loop's diameter short of
// the first side's start, lying square to the axes or turned an eighth of a turn about z. The turn
// leaves the loop what it is (though it widens its axis box by the square root of 2), so the
// corner quads join it below a millionth of its diameter, covering the square once, and refuse it
// beyond, naming the gap, however it is turned.
struct OpenCorner {
    const char* name;
    double gap;  // in millionths of the diameter
    double turn; // about z, in radians
};

void PrintTo(const OpenCorner& c, std::ostream* out) { *out << c.name; }

class NSidedOpenCorner : public tolvane_test::RegistryTest, public testing::WithParamInterface<OpenCorner> {};

TEST_P(NSidedOpenCorner, CornerQuadsHoldTheLoopToItsDiameterHoweverItIsTurned)
{
    const OpenCorner& c = GetParam();
    tolvane::test_support::Placement place;
    place.turn = Eigen::AngleAxisd(c.turn, Eigen::Vector3d::UnitZ()).toRotationMatrix();
    const std::vector<Eigen::Vector2d> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Eigen::Vector2d shortOfTheStart(-c.gap * 1e-6 * std::sqrt(2.0), 0.0);
    std::vector<int> curves;
    for (std::size_t k = 0; k < 4; ++k) {
        const Eigen::Vector3d a = place.world(square[k]), b = place.world(k == 3 ? shortOfTheStart : square[k + 1]);
        curves.push_back(create_curve_line(a.x(), a.y(), a.z(), b.x(), b.y(), b.z()));
    }
    const auto outcome =
        tolvane::test_support::filled(curves, place, tolvane::test_support::outsideOf(square), true, 40);
    if (c.gap > 1.0) {
        EXPECT_NE(outcome.code, 0) << "a gap of " << c.gap << " millionths of the diameter joined";
        EXPECT_NE(outcome.reason.find("do not close into a loop"), std::string::npos) << outcome.reason;
        return;
    }
    ASSERT_EQ(outcome.code, 0) << outcome.reason;
    tolvane::test_support::expectFlatRegionFilledOnce(outcome.measure, 1.0, place);
}

const OpenCorner kOpenCorners[] = {
    {"JoinedSquareToTheAxes", 0.8, 0.0},
    {"JoinedTurned", 0.8, 0.25 * std::numbers::pi},
    {"OpenSquareToTheAxes", 1.2, 0.0},
    {"OpenTurned", 1.2, 0.25 * std::numbers::pi},
};

INSTANTIATE_TEST_SUITE_P(GapsAtOneCorner, NSidedOpenCorner, testing::ValuesIn(kOpenCorners),
                         [](const auto& drawn) { return std::string(drawn.param.name); });

} // namespace
