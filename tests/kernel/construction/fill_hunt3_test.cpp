// N-sided fills, their loop checks and Coons patches over loops the generators do not draw, each
// judged by its own truth (the polygon's plane, area and outline, the gap built into it): loops of
// 12 to 30 sides drawn either way round, started at another curve, mirrored, scaled and placed far
// out; loops opened at a corner by a few tolerances either side of the tolerance; a loop passing a
// few tolerances from its own corner; and a crescent closing in a cusp of 0 degrees.

#include "construction/plate_patch.h"
#include "curves/curve.h"
#include "curves/line_curve.h"
#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/hard_input_random.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::anyTurn;
using tolvane::test_support::FillMeasure;
using tolvane::test_support::FillOutcome;
using tolvane::test_support::filled;
using tolvane::test_support::HardInputRandom;
using tolvane::test_support::Outside;
using tolvane::test_support::outsideOf;
using tolvane::test_support::Placement;
using tolvane::test_support::polygonLines;
using tolvane::test_support::RbfCheck;
using tolvane::test_support::rbfChecked;
using tolvane::test_support::shoelace;

class FillHunt3 : public tolvane_test::RegistryTest {};

// Convex polygons of 12, 18 and 30 sides (corners on the unit circle at uneven angles), each filled
// as drawn, clockwise, started at another curve mirrored and scaled by 1e-3, and placed 1e5 out: every
// fill is made (the centre sees the whole outline), keeps to the plane and the outline, faces the
// loop's way in every cell and covers the polygon's area once, the same in every variant.
TEST_F(FillHunt3, LoopsOfManySidesTileOnceWhateverTheOrderStartAndPlace)
{
    for (const std::uint64_t seed : {31000u, 31001u, 31003u}) {
        HardInputRandom random(seed);
        const int sides = 12 + static_cast<int>(seed - 31000u) * 6;
        std::vector<double> angles;
        for (int k = 0; k < sides; ++k)
            angles.push_back(2 * std::numbers::pi * (k + random.uniform(-0.3, 0.3)) / sides);
        std::vector<Eigen::Vector2d> polygon;
        for (const double a : angles)
            polygon.emplace_back(std::cos(a), std::sin(a));
        const double area = shoelace(polygon);
        const Eigen::Matrix3d turn = anyTurn(random);
        struct Variant {
            const char* name;
            bool clockwise;
            int start;
            Placement place;
        };
        const std::vector<Variant> variants = {
            {"as drawn", false, 0, {Eigen::Vector3d::Zero(), turn, 1.0, false}},
            {"clockwise", true, 0, {Eigen::Vector3d::Zero(), turn, 1.0, false}},
            {"started at curve 5, mirrored, scaled 1e-3", false, 5, {Eigen::Vector3d::Zero(), turn, 1e-3, true}},
            {"placed 1e5 out", false, 0, {Eigen::Vector3d(1e5, -2e5, 3e4), turn, 1.0, false}},
        };
        for (const Variant& variant : variants) {
            std::vector<Eigen::Vector2d> drawn = polygon;
            if (variant.clockwise)
                std::reverse(drawn.begin(), drawn.end());
            std::rotate(drawn.begin(), drawn.begin() + variant.start, drawn.end());
            const std::vector<int> curves = polygonLines(drawn, variant.place);
            const double way = (variant.clockwise ? -1.0 : 1.0);
            const double rounding = 1e-12 * (1.0 + variant.place.origin.norm() / variant.place.scale);
            for (const bool quads : {false, true}) {
                SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(sides) + " sides, " +
                             variant.name + (quads ? ", quads" : ", fans"));
                const FillOutcome outcome = filled(curves, variant.place, outsideOf(polygon), quads, 24);
                ASSERT_EQ(outcome.code, 0) << outcome.reason;
                const FillMeasure& m = outcome.measure;
                EXPECT_GT(way * m.least_facing, 0.0) << "a patch turns over";
                EXPECT_GT(way * m.most_facing, 0.0) << "a patch turns over";
                EXPECT_LE(m.off, 1e-9 + rounding) << "the fill leaves the plane";
                EXPECT_LE(m.outside, 1e-9 + rounding) << "the fill leaves the outline";
                EXPECT_NEAR(m.area, area, 1e-6 * area) << "the fill overlaps or leaves gaps";
            }
        }
    }
}

// A square of lines opened at one corner by 0.5, 0.9, 1.1, 2 and 3 tolerances (at sizes 1e-3, 1 and
// 1e3, placed anywhere): both loop checks call it closed exactly below the tolerance and report the
// gap built in, and the Coons patch of its four sides is made below and refused above.
TEST_F(FillHunt3, GapsAroundTheToleranceCloseBelowAndAreRefusedAbove)
{
    HardInputRandom random(31100u);
    for (const double scale : {1e-3, 1.0, 1e3}) {
        const auto shift = random.lastFirst<2>(-10, 10);
        const Placement place{Eigen::Vector3d(shift[0], shift[1], 0) * scale, anyTurn(random), scale, false};
        const double tolerance = 1e-4 * scale;
        for (const double share : {0.5, 0.9, 1.1, 2.0, 3.0}) {
            SCOPED_TRACE("size " + std::to_string(scale) + ", gap of " + std::to_string(share) + " tolerances");
            const double gap = share * tolerance / scale;
            // The loop's third curve starts `gap` above the second's end, at (1, 1).
            const std::vector<Eigen::Vector2d> ends = {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1 + gap}, {0, 1}, {0, 1}, {0, 0}};
            std::vector<int> loop;
            for (int k = 0; k < 4; ++k) {
                const Eigen::Vector3d a = place.world(ends[2 * k]), b = place.world(ends[2 * k + 1]);
                loop.push_back(create_curve_line(a.x(), a.y(), a.z(), b.x(), b.y(), b.z()));
            }
            const bool closes = share < 1.0;
            int valid = -1;
            double max_gap = -1.0;
            ASSERT_EQ(validate_nsided_boundary_loop(loop.data(), 4, tolerance, &valid, &max_gap), 0);
            EXPECT_EQ(valid, closes ? 1 : 0);
            EXPECT_NEAR(max_gap, gap * scale, 1e-9 * scale);

            const RbfCheck checked = rbfChecked(loop, tolerance);
            EXPECT_EQ(checked.valid, closes ? 1 : 0) << checked.issues;
            EXPECT_EQ(checked.closed, closes ? 1 : 0) << checked.issues;
            EXPECT_NEAR(checked.gap, gap * scale, 1e-9 * scale);

            // The Coons patch's order: v = 0, v = 1 (both along u), u = 0, u = 1 (both along v).
            const Eigen::Vector3d c00 = place.world({0, 0}), c10 = place.world({1, 0});
            const Eigen::Vector3d c01 = place.world({0, 1}), c11 = place.world({1, 1}), c11g = place.world({1, 1 + gap});
            std::vector<int> sides = {create_curve_line(c00.x(), c00.y(), c00.z(), c10.x(), c10.y(), c10.z()),
                                      create_curve_line(c01.x(), c01.y(), c01.z(), c11g.x(), c11g.y(), c11g.z()),
                                      create_curve_line(c00.x(), c00.y(), c00.z(), c01.x(), c01.y(), c01.z()),
                                      create_curve_line(c10.x(), c10.y(), c10.z(), c11.x(), c11.y(), c11.z())};
            const int before = get_surfaces_count();
            const int patch = create_coons_patch_surface(sides.data(), tolerance, 0, 4);
            if (closes) {
                EXPECT_GT(patch, 0) << tolvane_test::lastError();
            } else {
                EXPECT_LE(patch, 0);
                EXPECT_FALSE(tolvane_test::lastError().empty());
                EXPECT_EQ(get_surfaces_count(), before);
            }
        }
    }
}

// The loop of eight lines round two unit squares meeting at a corner, its second pass `opening`
// from its first (in a loop of size 2).
std::vector<Eigen::Vector2d> twoSquares(double opening)
{
    const double d = opening / std::sqrt(2.0);
    return {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1 - d, 1 + d}, {0, 1}};
}

// The two squares' loop touching itself (opening 0), within the tolerance of 2e-6 (3e-7) or open
// by 1.5 to 5e4 tolerances: both loop checks and the fills' centre call it meeting itself exactly
// up to the tolerance (the RBF check reading a touch at its own tolerance, as the loop check does,
// not only where the loop touches exactly); a fill made above keeps to the plane and the
// outline, faces the loop's way in every cell and covers the area once (the fans about the neck
// do; the corner quads there span no area, or turn back at the reflex corner, and are refused
// saying so).
TEST_F(FillHunt3, ALoopPassingItsOwnCornerIsRefusedOrTiledOnce)
{
    const double tolerance = 1e-6 * 2.0;
    for (const double opening : {0.0, 3e-7, 3e-6, 5e-6, 1e-3, 0.1}) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        const std::vector<Eigen::Vector2d> polygon = twoSquares(opening);
        const Placement place;
        std::vector<int> curves = polygonLines(polygon, place);
        const bool touches = opening <= tolerance;
        int valid = -1;
        double max_gap = -1.0;
        ASSERT_EQ(validate_nsided_boundary_loop(curves.data(), 8, tolerance, &valid, &max_gap), 0);
        EXPECT_EQ(valid, touches ? 0 : 1) << "validate_nsided_boundary_loop";
        const RbfCheck checked = rbfChecked(curves, tolerance);
        EXPECT_EQ(checked.intersections, touches ? 1 : 0) << "validate_nsided_boundary_rbf: " << checked.issues;
        EXPECT_EQ(checked.valid, touches ? 0 : 1) << "validate_nsided_boundary_rbf: " << checked.issues;
        for (const bool quads : {false, true}) {
            SCOPED_TRACE(quads ? "quads" : "fans");
            const FillOutcome outcome = filled(curves, place, outsideOf(polygon), quads, 60);
            if (touches) {
                EXPECT_NE(outcome.code, 0) << "a loop meeting itself is filled";
            } else if (!quads) {
                EXPECT_EQ(outcome.code, 0) << outcome.reason;
            }
            if (outcome.code != 0) {
                EXPECT_FALSE(outcome.reason.empty());
                continue;
            }
            const FillMeasure& m = outcome.measure;
            EXPECT_GT(m.least_facing, 0.0) << "a patch turns over";
            EXPECT_LE(m.off, 1e-12);
            EXPECT_LE(m.outside, 1e-9) << "the fill leaves the outline";
            EXPECT_NEAR(m.area, shoelace(polygon), 1e-6) << "the fill overlaps or leaves gaps";
        }
    }
}

// A 2 x 1 rectangle with a slit from its top edge to 0.1 above its bottom, the slit's two sides
// running side by side 0.5 to 5 tolerances (of 2e-6) apart over 0.9: at or below the tolerance the
// loop check calls it meeting itself and both fills are refused; above, the loop is valid and a
// fill made keeps to the plane and the outline, faces the loop's way in every cell and covers the
// area once.
TEST_F(FillHunt3, ALoopWhoseSidesRunAFewTolerancesApartIsRefusedOrTiledOnce)
{
    const double tolerance = 1e-6 * 2.0;
    for (const double share : {0.5, 1.0, 2.0, 3.0, 5.0}) {
        SCOPED_TRACE("slit " + std::to_string(share) + " tolerances wide");
        const double h = 0.5 * share * tolerance;
        const std::vector<Eigen::Vector2d> polygon = {{0, 0},       {2, 0},         {2, 1},         {1 + h, 1},
                                                      {1 + h, 0.1}, {1 - h, 0.1}, {1 - h, 1}, {0, 1}};
        std::vector<int> curves = polygonLines(polygon, Placement{});
        const bool touches = share <= 1.0;
        int valid = -1;
        double max_gap = -1.0;
        ASSERT_EQ(validate_nsided_boundary_loop(curves.data(), 8, tolerance, &valid, &max_gap), 0);
        EXPECT_EQ(valid, touches ? 0 : 1);
        for (const bool quads : {false, true}) {
            SCOPED_TRACE(quads ? "quads" : "fans");
            const FillOutcome outcome = filled(curves, Placement{}, outsideOf(polygon), quads, 60);
            if (touches) {
                EXPECT_NE(outcome.code, 0) << "a loop meeting itself is filled";
            }
            if (outcome.code != 0) {
                EXPECT_FALSE(outcome.reason.empty());
                continue;
            }
            const FillMeasure& m = outcome.measure;
            EXPECT_GT(m.least_facing, 0.0) << "a patch turns over";
            EXPECT_LE(m.off, 1e-12);
            EXPECT_LE(m.outside, 1e-9) << "the fill leaves the outline";
            EXPECT_NEAR(m.area, shoelace(polygon), 1e-6) << "the fill overlaps or leaves gaps";
        }
    }
}

// Loops closing in a cusp of 0 degrees: the region between y = a x² and y = b x² over [0, 1]
// (two quadratic arcs leaving the origin along the x axis, closed by the line x = 1), and the
// crescent between the unit circle and a circle inside it touching at (1, 0) (three arcs on each,
// a loop that passes the touching point twice, so it meets itself there and every fill and the
// loop check refuse it). The cusp's fills are refused naming why, or keep to the plane, stay
// inside the region, face the loop's way in every cell and cover (b - a) / 3 once, drawn either
// way round.
TEST_F(FillHunt3, LoopsClosingInACuspAreRefusedOrTiledOnce)
{
    const double third = 2 * std::numbers::pi / 3;
    for (const double r : {0.3, 0.5, 0.8}) {
        SCOPED_TRACE("crescent r " + std::to_string(r));
        std::vector<int> curves;
        const auto arc = [&](Eigen::Vector2d c, double radius, double from, double to) {
            const Eigen::Vector2d a = c + radius * Eigen::Vector2d(std::cos(from), std::sin(from));
            const Eigen::Vector2d b = c + radius * Eigen::Vector2d(std::cos(to), std::sin(to));
            return create_curve_arc_from_points(c.x(), c.y(), 0, a.x(), a.y(), 0, b.x(), b.y(), 0, 0, 0, 1);
        };
        for (int k = 0; k < 3; ++k)
            curves.push_back(arc({0, 0}, 1.0, k * third, (k + 1) * third));
        for (int k = 0; k < 3; ++k)
            curves.push_back(arc({1 - r, 0}, r, -k * third, -(k + 1) * third));
        int valid = -1;
        double max_gap = -1.0;
        ASSERT_EQ(validate_nsided_boundary_loop(curves.data(), 6, 1e-6, &valid, &max_gap), 0);
        EXPECT_EQ(valid, 0);
        for (const bool quads : {false, true}) {
            const FillOutcome outcome = filled(curves, Placement{}, outsideOf({}), quads, 8);
            EXPECT_NE(outcome.code, 0) << "a loop meeting itself is filled";
            EXPECT_FALSE(outcome.reason.empty());
        }
    }
    for (const auto& [a, b] : {std::pair{1.0, 2.0}, {0.5, 0.6}, {-1.0, 1.0}}) {
        std::vector<Eigen::Vector2d> outline;
        for (int k = 0; k <= 400; ++k)
            outline.emplace_back(k / 400.0, a * (k / 400.0) * (k / 400.0));
        for (int k = 400; k >= 1; --k)
            outline.emplace_back(k / 400.0, b * (k / 400.0) * (k / 400.0));
        const double area = (b - a) / 3;
        for (const bool clockwise : {false, true}) {
            const auto quadratic = [](Eigen::Vector2d p0, Eigen::Vector2d p1, Eigen::Vector2d p2) {
                const double points[] = {p0.x(), p0.y(), 0, p1.x(), p1.y(), 0, p2.x(), p2.y(), 0};
                return create_curve_bspline_clamped(points, 3, 2);
            };
            std::vector<int> curves;
            if (!clockwise) {
                curves = {quadratic({0, 0}, {0.5, 0}, {1, a}), create_curve_line(1, a, 0, 1, b, 0),
                          quadratic({1, b}, {0.5, 0}, {0, 0})};
            } else {
                curves = {quadratic({0, 0}, {0.5, 0}, {1, b}), create_curve_line(1, b, 0, 1, a, 0),
                          quadratic({1, a}, {0.5, 0}, {0, 0})};
            }
            int valid = -1;
            double max_gap = -1.0;
            ASSERT_EQ(validate_nsided_boundary_loop(curves.data(), 3, 1e-6, &valid, &max_gap), 0);
            EXPECT_LT(max_gap, 1e-12);
            for (const bool quads : {false, true}) {
                SCOPED_TRACE("cusp between " + std::to_string(a) + " x² and " + std::to_string(b) + " x²" +
                             (clockwise ? ", clockwise" : "") + (quads ? ", quads" : ", fans"));
                const FillOutcome outcome = filled(curves, Placement{}, outsideOf(outline), quads, 60);
                if (outcome.code != 0) {
                    EXPECT_FALSE(outcome.reason.empty());
                    continue;
                }
                const FillMeasure& m = outcome.measure;
                const double way = clockwise ? -1.0 : 1.0;
                EXPECT_GT(way * m.least_facing, 0.0) << "a patch turns over";
                EXPECT_GT(way * m.most_facing, 0.0) << "a patch turns over";
                EXPECT_LE(m.off, 1e-12);
                EXPECT_LE(m.outside, 1e-5) << "the fill leaves the region";
                EXPECT_NEAR(m.area, area, 1e-4 * area) << "the fill overlaps or leaves gaps";
            }
        }
    }
}

// A Coons patch leaning off the ruling x = 1, z = 0 of the cylinder of radius 1 about the y axis,
// its side v = 0 held G1 (and G2) to a neighbour there: the cylinder with its axis either way (its
// normal and parameters running the other way), and for G1 the plane x = 1 tangent to it along
// the ruling, also either way round. Every neighbour with that tangent plane gives the same patch,
// whose normal along the side is the plane's and whose side stays; for G2 the cylinder either way
// gives the same patch, bending across the ruling by the cylinder's 1 / radius.
TEST_F(FillHunt3, CoonsNeighboursFacingEitherWayGiveOnePatch)
{
    const auto curve = [](std::vector<double> points, int degree) {
        return create_curve_bspline_clamped(points.data(), static_cast<int>(points.size() / 3), degree);
    };
    const std::vector<int> sides = {
        curve({1, 0, 0, 1, 0.4, 0, 1, 0.8, 0, 1, 1.2, 0, 1, 1.6, 0, 1, 2, 0}, 3),
        curve({1.5, 0, 0.8, 1.8, 0.4, 0.8, 2.2, 0.8, 0.8, 2.2, 1.2, 0.8, 1.8, 1.6, 0.8, 1.5, 2, 0.8}, 3),
        curve({1, 0, 0, 1, 0, 0.15, 0.9325, 0, 0.3, 1, 0, 0.45, 1.2, 0, 0.6, 1.35, 0, 0.72, 1.5, 0, 0.8}, 3),
        curve({1, 2, 0, 1, 2, 0.15, 0.9325, 2, 0.3, 1, 2, 0.45, 1.2, 2, 0.6, 1.35, 2, 0.72, 1.5, 2, 0.8}, 3)};
    const int cylinder = create_surface_cylinder(0, 0, 0, 1, 0, 1, 0, 2);
    const int backwards = create_surface_cylinder(0, 2, 0, 1, 0, -1, 0, 2);
    const int plane = create_surface_plane(1, 0, 0, 0, 1, 0, 0, 0, 1);
    const int turned = create_surface_plane(1, 0, 0, 0, 0, 1, 0, 1, 0);
    for (const int neighbour : {cylinder, backwards, plane, turned})
        ASSERT_GT(neighbour, 0);
    struct Held {
        int continuity;
        std::vector<int> neighbours;
    };
    for (const Held& held : {Held{1, {cylinder, backwards, plane, turned}}, Held{2, {cylinder, backwards}}}) {
        std::vector<const orn::geometry::Surface*> patches;
        for (const int neighbour : held.neighbours) {
            std::vector<int> loop = sides;
            const int patch = create_coons_patch_surface(loop.data(), 1e-6, held.continuity, 4);
            ASSERT_GT(patch, 0) << tolvane_test::lastError();
            ASSERT_EQ(enable_coons_patch_auto_constraint_extraction(patch, 0, neighbour, 1, held.continuity == 2 ? 1 : 0), 1);
            patches.push_back(orn_internal::getSurfaceAs<orn::geometry::Surface>(patch));
            ASSERT_NE(patches.back(), nullptr);
        }
        for (std::size_t k = 0; k < patches.size(); ++k) {
            SCOPED_TRACE("G" + std::to_string(held.continuity) + ", neighbour " + std::to_string(k));
            double apart = 0.0, side = 0.0, tilt = 0.0, bend = 0.0;
            for (int i = 0; i <= 20; ++i) {
                const double s = i / 20.0;
                const auto e = patches[k]->evaluateDerivatives(s, 0.0, 2);
                side = std::max(side, std::hypot(e.point.x() - 1.0, e.point.z()));
                tilt = std::max(tilt, 1.0 - std::abs(e.normal.x()));
                bend = std::max(bend, std::abs(e.dvv.dot(e.normal) / e.dv.dot(e.dv) + e.normal.x()));
                for (int j = 0; j <= 20; ++j)
                    apart = std::max(apart, patches[k]->evaluate(s, j / 20.0).distanceTo(patches[0]->evaluate(s, j / 20.0)));
            }
            EXPECT_LT(side, 1e-12) << "the side leaves the ruling";
            EXPECT_LT(tilt, 1e-12) << "the patch leaves the tangent plane along the side";
            if (held.continuity == 2) {
                EXPECT_LT(bend, 1e-9) << "the patch does not bend with the cylinder";
            }
            EXPECT_LT(apart, 1e-12) << "a neighbour facing the other way gives another patch";
        }
    }
}

// 1,000 scattered points of a tilted plane or of the sheet z = 0.1 sin(1.5 x) cos(1.2 y) + 0.05 x y
// over [-1, 1]², every 50th with a second `pairedAt` from it along the sheet, placed at the origin
// or 1e4 out; when asked, one more point 3 tolerances above the 500th over one place along z.
std::vector<orn::foundation::Point3D> thousandPoints(bool plane, const Eigen::Vector3d& shift, bool contradict,
                                                    double pairedAt = 1e-6)
{
    const auto height = [plane](double x, double y) {
        return plane ? 0.15 * x - 0.1 * y : 0.1 * std::sin(1.5 * x) * std::cos(1.2 * y) + 0.05 * x * y;
    };
    HardInputRandom random(31200u);
    std::vector<orn::foundation::Point3D> held;
    while (held.size() < 1000) {
        const double x = random.uniform(-1, 1), y = random.uniform(-1, 1);
        held.emplace_back(Eigen::Vector3d(x, y, height(x, y)) + shift);
        if (held.size() % 50 == 0)
            held.emplace_back(Eigen::Vector3d(x + pairedAt, y, height(x + pairedAt, y)) + shift);
    }
    if (contradict)
        held.emplace_back(held[500].x(), held[500].y(), held[500].z() + 3e-6);
    return held;
}

// The plate through those points alone, each held within 1e-6.
std::unique_ptr<orn::geometry::plate::GeomPlateSurface> plateThrough(const std::vector<orn::foundation::Point3D>& held)
{
    auto plate = std::make_unique<orn::geometry::plate::GeomPlateSurface>();
    for (const auto& p : held) {
        orn::geometry::plate::PointConstraint c(p);
        c.tolerance = 1e-6;
        plate->addPointConstraint(c);
    }
    return plate;
}

// How far the plate stands off the tilted plane through `shift` over a 401 x 401 grid of its
// parameters, in the plane's normal.
double offTiltedPlane(const orn::geometry::plate::GeomPlateSurface& plate, const Eigen::Vector3d& shift)
{
    const Eigen::Vector3d normal = Eigen::Vector3d(-0.15, 0.1, 1).normalized();
    double off = 0.0;
    for (int i = 0; i <= 400; ++i)
        for (int j = 0; j <= 400; ++j)
            off = std::max(off, std::abs((plate.pointAt(i / 400.0, j / 400.0).asVector() - shift).dot(normal)));
    return off;
}

// Plates through 1,000 points alone (no frame), of the plane and of the sheet, at the origin and
// 1e4 out, their pairs a tolerance apart or 1e-3 apart (climbing the sheet past the tolerances
// between them, as the points about them do): every point lies on the plate within its tolerance
// (measured here, at its foot), and the plate through the plane's points is the plane over every
// cell. The point 3 tolerances above another over one place is refused as contradicting, naming
// its height: on the plane the pair's slope over the plate's plane (5.5) is no wall's, but the
// points about them hold the plane's, and a plate meeting both stood 0.20 off the plane, its normal
// leaning 1.48 rad from the plane's beside them.
TEST_F(FillHunt3, PlatesThroughAThousandPointsMeetThemOrAreRefused)
{
    for (const bool plane : {true, false})
        for (const double far : {0.0, 1e4})
            for (const double pairedAt : {1e-6, 1e-3})
                for (const bool contradict : {false, true}) {
                    SCOPED_TRACE(std::string(plane ? "plane" : "sheet") + (far > 0 ? ", far out" : "") + ", paired at " +
                                 std::to_string(pairedAt) + (contradict ? ", contradicting" : ""));
                    const Eigen::Vector3d shift(far, -0.5 * far, 0.25 * far);
                    const auto held = thousandPoints(plane, shift, contradict, pairedAt);
                    const auto plate = plateThrough(held);
                    const bool built = plate->buildSurface();
                    if (contradict) {
                        if (built) {
                            ADD_FAILURE() << "made, standing " << (plane ? offTiltedPlane(*plate, shift) : 0.0)
                                          << " off the plane";
                            continue;
                        }
                        const std::string& error = plate->getError();
                        const auto at = error.find("The constraints contradict: two of them lie ");
                        ASSERT_NE(at, std::string::npos) << error;
                        EXPECT_NEAR(std::stod(error.substr(at + 44)), 3e-6, 1e-7) << error;
                        continue;
                    }
                    ASSERT_TRUE(built) << plate->getError();
                    double worst = 0.0;
                    for (const auto& p : held) {
                        const auto [u, v] = plate->parameterOf(p);
                        worst = std::max(worst, (plate->pointAt(u, v).asVector() - p.asVector()).norm());
                    }
                    EXPECT_LE(worst, 1e-6 + 1e-15 * far) << "a point is missed";
                    if (plane) {
                        EXPECT_LE(offTiltedPlane(*plate, shift), 1e-8 + 1e-15 * far)
                            << "the plate through a plane's points leaves the plane";
                    }
                }
}

// The RBF patch over a planar loop of 5, 12 and 20 lines (a convex polygon on a tilted plane):
// given as drawn, with every other curve reversed and its direction flag saying so, drawn
// clockwise, and started at another curve, it is made every time, lies on the plane over the
// loop's whole box and meets every line within the position tolerance.
TEST_F(FillHunt3, RbfPatchesOverPlanarLoopsAreThePlaneHoweverTheCurvesRun)
{
    for (const int sides : {5, 12, 20}) {
        HardInputRandom random(31300u + sides);
        std::vector<Eigen::Vector2d> polygon;
        for (int k = 0; k < sides; ++k) {
            const double a = 2 * std::numbers::pi * (k + random.uniform(-0.3, 0.3)) / sides;
            polygon.emplace_back(std::cos(a), std::sin(a));
        }
        const Placement place{Eigen::Vector3d(3, -2, 1), anyTurn(random), 1.0, false};
        struct Variant {
            const char* name;
            bool clockwise;
            int start;
            bool flip_every_other;
        };
        for (const Variant& variant : {Variant{"as drawn", false, 0, false}, Variant{"every other reversed", false, 0, true},
                                       Variant{"clockwise", true, 0, false}, Variant{"started at curve 3", false, 3, false}}) {
            SCOPED_TRACE(std::to_string(sides) + " sides, " + variant.name);
            std::vector<Eigen::Vector2d> drawn = polygon;
            if (variant.clockwise)
                std::reverse(drawn.begin(), drawn.end());
            std::rotate(drawn.begin(), drawn.begin() + variant.start, drawn.end());
            std::vector<double> handles;
            std::vector<int> directions;
            for (int k = 0; k < sides; ++k) {
                const bool flip = variant.flip_every_other && k % 2 == 1;
                const Eigen::Vector3d a = place.world(drawn[k]), b = place.world(drawn[(k + 1) % sides]);
                handles.push_back(flip ? create_curve_line(b.x(), b.y(), b.z(), a.x(), a.y(), a.z())
                                       : create_curve_line(a.x(), a.y(), a.z(), b.x(), b.y(), b.z()));
                directions.push_back(flip ? 0 : 1);
            }
            const std::vector<int> g0(static_cast<std::size_t>(sides), 0);
            int handle = -1;
            NSidedQualityMetrics metrics{};
            char error[512] = {};
            const int code = create_nsided_patch_rbf(handles.data(), sides, directions.data(), g0.data(), nullptr, 8, 8,
                                                     0.5, 50, 1e-6, 0, 1e-4, 0.5, 0.1, 1e-6, &handle, &metrics, error,
                                                     sizeof error);
            ASSERT_EQ(code, 0) << error;
            const auto* s = orn_internal::getSurfaceAs<orn::geometry::Surface>(handle);
            ASSERT_NE(s, nullptr);
            const auto d = s->getParameterDomain();
            double off = 0.0;
            for (int i = 0; i <= 40; ++i)
                for (int j = 0; j <= 40; ++j)
                    off = std::max(off, std::abs(place.height(
                                            s->evaluate(d.uMin + d.uLength() * i / 40, d.vMin + d.vLength() * j / 40).asVector())));
            EXPECT_LE(off, 1e-9) << "the patch leaves the loop's plane";
            double miss = 0.0;
            for (int k = 0; k < sides; ++k)
                for (int t = 0; t <= 20; ++t) {
                    const Eigen::Vector3d p = place.world(drawn[k] + (drawn[(k + 1) % sides] - drawn[k]) * (t / 20.0));
                    const orn::foundation::Point3D q(p.x(), p.y(), p.z());
                    { const auto [cu, cv] = s->getClosestParameter(q); miss = std::max(miss, s->evaluate(cu, cv).distanceTo(q)); }
                }
            EXPECT_LE(miss, 1e-4) << "the patch misses its loop";
            EXPECT_LE(metrics.max_deviation, 1e-4);
        }
    }
}

// A square whose bottom side is a wave of 117 spans (a clamped cubic over 120 control points,
// 20 waves of height 0.004 and slopes under 0.3, so the centre sees the whole of it), placed
// anywhere and drawn either way round: each fill made keeps to the plane and to the outline
// sampled off the wave (2,000 chords, 2.5e-6 from it), faces the loop's way in every cell and
// covers its area once (the midpoint rule over 120 cells a patch, six a wave, reads 2e-4 to 4e-4
// low: folds and spills are judged cell by cell).
TEST_F(FillHunt3, FillsOverASideOfManySpansTileTheOutlineOnce)
{
    HardInputRandom random(31400u);
    std::vector<double> wave;
    for (int k = 0; k < 120; ++k) {
        const double x = k / 119.0;
        wave.insert(wave.end(), {x, 0.002 * std::sin(40 * std::numbers::pi * x), 0.0});
    }
    const int side = create_curve_bspline_clamped(wave.data(), 120, 3);
    ASSERT_GT(side, 0);
    const auto* curve = orn_internal::getCurveAs<orn::geometry::Curve>(side);
    ASSERT_NE(curve, nullptr);
    const double t0 = curve->getParameterInterval().start, t1 = curve->getParameterInterval().end;
    std::vector<Eigen::Vector2d> outline;
    for (int k = 0; k < 2000; ++k) {
        const auto p = curve->evaluate(t0 + (t1 - t0) * k / 2000.0);
        outline.emplace_back(p.x(), p.y());
    }
    outline.emplace_back(1, 0);
    const std::vector<Eigen::Vector2d> below = outline;
    outline.emplace_back(1, 1);
    outline.emplace_back(0, 1);
    const double area = shoelace(outline);
    // Outside the square's other sides, or below the wave's chords at its x (a vertical gap, no
    // less than the distance).
    const Outside outside = [&below](const Eigen::Vector2d& p) {
        const auto after = std::lower_bound(below.begin(), below.end(), p.x(),
                                            [](const Eigen::Vector2d& q, double x) { return q.x() < x; });
        double under = 0.0;
        if (after != below.begin() && after != below.end()) {
            const Eigen::Vector2d& a = *(after - 1);
            const Eigen::Vector2d& b = *after;
            under = a.y() + (b.y() - a.y()) * (p.x() - a.x()) / (b.x() - a.x()) - p.y();
        }
        return std::max({0.0, -p.x(), p.x() - 1.0, p.y() - 1.0, under});
    };
    for (const bool clockwise : {false, true}) {
        const auto shift = random.lastFirst<2>(-100, 100);
        const Placement place{Eigen::Vector3d(shift[0], shift[1], 0), anyTurn(random), random.logUniform(1e-2, 1e2),
                              false};
        std::vector<double> placed;
        for (std::size_t k = 0; k < wave.size(); k += 3) {
            const Eigen::Vector3d w = place.world({wave[k], wave[k + 1]});
            placed.insert(placed.end(), {w.x(), w.y(), w.z()});
        }
        if (clockwise)
            for (std::size_t a = 0, b = placed.size() - 3; a < b; a += 3, b -= 3)
                for (int c = 0; c < 3; ++c)
                    std::swap(placed[a + c], placed[b + c]);
        const int bottom = create_curve_bspline_clamped(placed.data(), 120, 3);
        const auto line = [&](Eigen::Vector2d a, Eigen::Vector2d b) {
            const Eigen::Vector3d p = place.world(a), q = place.world(b);
            return create_curve_line(p.x(), p.y(), p.z(), q.x(), q.y(), q.z());
        };
        const std::vector<int> curves =
            clockwise ? std::vector<int>{line({0, 0}, {0, 1}), line({0, 1}, {1, 1}), line({1, 1}, {1, 0}), bottom}
                      : std::vector<int>{bottom, line({1, 0}, {1, 1}), line({1, 1}, {0, 1}), line({0, 1}, {0, 0})};
        for (const bool quads : {false, true}) {
            SCOPED_TRACE(std::string(clockwise ? "clockwise" : "as drawn") + (quads ? ", quads" : ", fans"));
            const FillOutcome outcome = filled(curves, place, outside, quads, 120);
            if (outcome.code != 0) {
                EXPECT_FALSE(outcome.reason.empty());
                continue;
            }
            const FillMeasure& m = outcome.measure;
            const double way = clockwise ? -1.0 : 1.0;
            const double rounding = 1e-12 * (1.0 + place.origin.norm() / place.scale);
            EXPECT_GT(way * m.least_facing, 0.0) << "a patch turns over";
            EXPECT_GT(way * m.most_facing, 0.0) << "a patch turns over";
            EXPECT_LE(m.off, 1e-9 + rounding) << "the fill leaves the plane";
            EXPECT_LE(m.outside, 5e-6) << "the fill leaves the outline";
            EXPECT_NEAR(m.area, area, 1e-3 * area) << "the fill overlaps or leaves gaps";
        }
    }
}

// The plate over the unit square of lines in z = 0 with one point held at (0.37, y, lift), its
// tolerance 1e-6; built or not.
std::unique_ptr<orn::geometry::plate::GeomPlateSurface> squarePlateWithAPoint(double y, double lift)
{
    using orn::foundation::Point3D;
    using namespace orn::geometry::plate;
    auto plate = std::make_unique<GeomPlateSurface>();
    const std::array<Point3D, 4> corners = {Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(1, 1, 0), Point3D(0, 1, 0)};
    for (std::size_t c = 0; c < 4; ++c)
        plate->addCurveConstraint(CurveConstraint(std::make_shared<orn::geometry::LineCurve>(corners[c], corners[(c + 1) % 4]),
                                                  ContinuityOrder::G0));
    PointConstraint held(Point3D(0.37, y, lift));
    held.tolerance = 1e-6;
    plate->addPointConstraint(held);
    plate->buildSurface();
    return plate;
}

// How far a plate stands off z = 0 over a 201 x 201 grid of its parameters.
double offFlat(const orn::geometry::plate::GeomPlateSurface& plate)
{
    double off = 0.0;
    for (int i = 0; i <= 200; ++i)
        for (int j = 0; j <= 200; ++j)
            off = std::max(off, std::abs(plate.pointAt(i / 200.0, j / 200.0).z()));
    return off;
}

// That plate with the point 0.5, 3 and 5 tolerances inside the side y = 0: in the frame's plane
// the plate is the plane over every cell; 1e-3 above it (the point rising 200 to 2,000 times its
// distance from the side held at 0, far less than a span of the finest net, 0.0164, from it: a
// step no net takes but as a cliff standing tens off the frame's plane), it is refused, naming
// the contradiction.
TEST_F(FillHunt3, APlatePointAFewTolerancesFromItsFrameIsMetFlatOrRefused)
{
    for (const double share : {0.5, 3.0, 5.0}) {
        SCOPED_TRACE(std::to_string(share) + " tolerances in");
        const auto flat = squarePlateWithAPoint(share * 1e-6, 0.0);
        ASSERT_TRUE(flat->isBuilt()) << flat->getError();
        EXPECT_LE(offFlat(*flat), 1e-9) << "the plate through its own plane's point leaves the plane";
    }
    for (const double share : {0.5, 3.0, 5.0}) {
        SCOPED_TRACE(std::to_string(share) + " tolerances in, lifted");
        const auto lifted = squarePlateWithAPoint(share * 1e-6, 1e-3);
        if (lifted->isBuilt()) {
            ADD_FAILURE() << "made as a cliff standing " << offFlat(*lifted) << " off the frame's plane";
        } else {
            EXPECT_NE(lifted->getError().find("contradict"), std::string::npos) << lifted->getError();
        }
    }
}

} // namespace
