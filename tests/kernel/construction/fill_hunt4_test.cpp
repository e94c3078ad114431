// N-sided fills, their loop checks, RBF patches and plates over planar loops the other generators
// do not draw (support/hard_hunt_fill4.h): a corner lifted a hair off the plane, spikes of 0.1 to
// 1 degree, straight sides running 1:1e3 to 1:1e4 in speed, loops of size 1e-4 a billion of their
// sizes out, and lenses of two or four arcs. Each is judged by its own outline: the plane, the
// area once, the outline kept and one way of facing over every cell. And RBF patches over a loop
// far from planar, started at another curve or drawn the other way, against each other.

#include "construction/plate_patch.h"
#include "curves/curve.h"
#include "curves/line_curve.h"
#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/hard_hunt_fill4.h"
#include "support/hard_input_random.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using orn::foundation::Point3D;
using tolvane::test_support::Fill4Loop;
using tolvane::test_support::Fill4Shape;
using tolvane::test_support::FillMeasure;
using tolvane::test_support::FillOutcome;
using tolvane::test_support::HardInputRandom;
using tolvane::test_support::Placement;

constexpr std::array kEveryShape = {Fill4Shape::LiftedCorner, Fill4Shape::SharpTip, Fill4Shape::UnevenSpeed,
                                    Fill4Shape::TinyFarOut, Fill4Shape::Lens};

class FillHunt4 : public tolvane_test::RegistryTest {};

// The loops of one class, drawn from consecutive seeds.
std::vector<Fill4Loop> loopsOf(Fill4Shape shape, std::uint64_t seed, int count)
{
    std::vector<Fill4Loop> loops;
    for (int k = 0; k < count; ++k) {
        HardInputRandom random(seed + static_cast<std::uint64_t>(k));
        loops.push_back(tolvane::test_support::hardFill4Loop(random, shape));
    }
    return loops;
}

// A fill made over the loop keeps within its lift of the plane and of the outline, faces the
// loop's way in every cell and covers the outline's area once (to `areaShare` of it: the midpoint
// rule's error over `cells` a patch, which sides of uneven speed need many of).
void expectTiledOnce(const Fill4Loop& loop, const FillMeasure& m, double areaShare)
{
    const double way = loop.clockwise ? -1.0 : 1.0;
    const double near = loop.lift + 1e-9 + loop.rounding();
    EXPECT_GT(way * m.least_facing, 0.0) << "a patch turns over";
    EXPECT_GT(way * m.most_facing, 0.0) << "a patch turns over";
    EXPECT_LE(m.off, near) << "the fill leaves the plane";
    EXPECT_LE(m.outside, near + loop.chord_gap) << "the fill leaves the outline";
    EXPECT_NEAR(m.area, loop.area(), areaShare * loop.area()) << "the fill overlaps or leaves gaps";
}

struct FillClass {
    Fill4Shape shape;
    std::uint64_t seed;
    bool mustMake;  // convex loops of lines, which the fans and corner quads from the centre tile
    int cells;
    double areaShare;
};

// Fans and corner quads over a class's loops: those that must be made are, the others may be
// refused naming why; every fill made tiles its outline once.
void expectFillsTileOnce(const FillClass& drawn)
{
    for (const Fill4Loop& loop : loopsOf(drawn.shape, drawn.seed, 8))
        for (const bool quads : {false, true}) {
            SCOPED_TRACE(loop.name + (quads ? ", quads" : ", fans"));
            const FillOutcome outcome = tolvane::test_support::filled(
                loop.curve_ids, loop.place, tolvane::test_support::outsideOf(loop.outline), quads, drawn.cells);
            if (outcome.code != 0) {
                EXPECT_FALSE(drawn.mustMake) << "refused: " << outcome.reason;
                EXPECT_FALSE(outcome.reason.empty());
                continue;
            }
            expectTiledOnce(loop, outcome.measure, drawn.areaShare);
        }
}

// A convex polygon with one corner 1e-7 to 1e-3 of its size off its plane: both fills are made,
// within the lift of the plane and the outline, and cover the polygon once.
TEST_F(FillHunt4, LoopsWithACornerLiftedAHairOffTheirPlaneTileOnce)
{
    expectFillsTileOnce({Fill4Shape::LiftedCorner, 41000u, true, 40, 1e-6});
}

// Triangles and kites with a tip of 0.1 to 1 degree are refused naming why or tiled once.
TEST_F(FillHunt4, SpikesOfUnderADegreeAreRefusedOrTiledOnce)
{
    expectFillsTileOnce({Fill4Shape::SharpTip, 41100u, false, 40, 1e-6});
}

// A convex polygon of size 1e-4 placed 1e5 out: both fills are made and cover it once, to the
// rounding of its coordinates.
TEST_F(FillHunt4, LoopsABillionOfTheirSizesOutTileOnce)
{
    expectFillsTileOnce({Fill4Shape::TinyFarOut, 41300u, true, 40, 1e-6});
}

// Lenses of two arcs (which no fill about a centre takes: it needs three sides) or four, with tips
// of 10 to 120 degrees, are refused naming why or tiled once.
TEST_F(FillHunt4, LensesOfArcsAreRefusedOrTiledOnce)
{
    expectFillsTileOnce({Fill4Shape::Lens, 41400u, false, 60, 1e-4});
}

// The unit square whose bottom side is a straight cubic spline over six even control points.
std::vector<int> squareWithASplineSide(int bottom)
{
    return {bottom, create_curve_line(1, 0, 0, 1, 1, 0), create_curve_line(1, 1, 0, 0, 1, 0),
            create_curve_line(0, 1, 0, 0, 0, 0)};
}

int straightSpline(bool forward)
{
    std::vector<double> points;
    for (int k = 0; k < 6; ++k)
        points.insert(points.end(), {forward ? k / 5.0 : 1.0 - k / 5.0, 0.0, 0.0});
    return create_curve_bspline_clamped(points.data(), 6, 3);
}

// The unit square whose bottom is a straight cubic spline of six even control points, as drawn and
// reversed once to three times: every fill is made and covers the square once. Reversed twice,
// its knots come back a rounding off theirs, so a span's middle falls an ulp beside the even
// fraction 0.5: the polyline must read it once, and a step of 0 carries no turn.
TEST_F(FillHunt4, ASideReversedTwiceIsTheSameSideToEveryFill)
{
    for (int times = 0; times < 4; ++times) {
        int bottom = straightSpline(times % 2 == 0);
        for (int k = 0; k < times; ++k)
            bottom = reverse_curve(bottom);
        for (const bool quads : {false, true}) {
            SCOPED_TRACE(std::to_string(times) + " times reversed" + (quads ? ", quads" : ", fans"));
            const FillOutcome outcome = tolvane::test_support::filled(
                squareWithASplineSide(bottom), Placement{},
                tolvane::test_support::outsideOf({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), quads, 200);
            ASSERT_EQ(outcome.code, 0) << outcome.reason;
            EXPECT_GT(outcome.measure.least_facing, 0.0);
            EXPECT_NEAR(outcome.measure.area, 1.0, 1e-4);
        }
    }
}

// Convex polygons of three to six straight sides whose speed runs 1:1e3 to 1:1e4 along them (every
// other side fast at its start) are made by every fill and tiled once: the corner quads split the
// sides at the middle of their length (their parameter's lies within a thousandth of the slow
// end), and where a four-sided loop's one Coons patch, blending opposite sides whose speeds run
// opposite ways, folds, the corner quads take its place.
TEST_F(FillHunt4, ConvexLoopsOfUnevenSpeedAreMadeByEveryFill)
{
    expectFillsTileOnce({Fill4Shape::UnevenSpeed, 41200u, true, 200, 1e-4});
}

// Both loop checks call every loop of every class closed and valid at a tolerance of 1e-6 of its
// size (past its coordinates' rounding): none of them meets itself, and none is open (a lens of
// two arcs is no N-sided hole to the fills' check, which takes three curves or more).
TEST_F(FillHunt4, EveryLoopOfEveryClassIsClosedAndValid)
{
    for (const Fill4Shape shape : kEveryShape)
        for (const Fill4Loop& loop : loopsOf(shape, 41500u, 6)) {
            SCOPED_TRACE(loop.name);
            std::vector<int> curves = loop.curve_ids;
            const double tolerance = 1e-6 * loop.place.scale + 10 * loop.rounding() * loop.place.scale;
            int valid = -1;
            double gap = -1.0;
            const int code =
                validate_nsided_boundary_loop(curves.data(), static_cast<int>(curves.size()), tolerance, &valid, &gap);
            const tolvane::test_support::RbfCheck checked = tolvane::test_support::rbfChecked(curves, tolerance);
            if (curves.size() < 3) {
                EXPECT_NE(code, 0) << "a loop of two curves is no N-sided hole";
                EXPECT_EQ(checked.valid, 0) << "a loop of two curves is no N-sided hole";
                continue;
            }
            ASSERT_EQ(code, 0) << tolvane_test::lastError();
            EXPECT_EQ(valid, 1) << "gap " << gap;
            EXPECT_LE(gap, tolerance);
            EXPECT_EQ(checked.valid, 1) << checked.issues;
            EXPECT_EQ(checked.intersections, 0) << checked.issues;
        }
}

// Whether a model point's place in the loop's plane lies inside its outline, by at least `margin`.
bool wellInside(const Fill4Loop& loop, const Eigen::Vector3d& p, double margin)
{
    const Eigen::Vector2d q = loop.place.local(p);
    if (tolvane::test_support::outsidePolygon(loop.outline, q) > 0.0)
        return false;
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < loop.outline.size(); ++k) {
        const Eigen::Vector2d a = loop.outline[k], b = loop.outline[(k + 1) % loop.outline.size()];
        const double t = std::clamp((q - a).dot(b - a) / (b - a).squaredNorm(), 0.0, 1.0);
        nearest = std::min(nearest, (a + t * (b - a) - q).norm());
    }
    return nearest >= margin;
}

// The largest of a surface's distances from the loop's curves, each at `steps` even steps of its
// parameter.
double largestMiss(const Fill4Loop& loop, int steps, const std::function<double(const Point3D&)>& distance)
{
    double miss = 0.0;
    for (const int id : loop.curve_ids) {
        const auto* curve = orn_internal::getCurveAs<orn::geometry::Curve>(id);
        const auto range = curve->getParameterInterval();
        for (int k = 0; k <= steps; ++k)
            miss = std::max(miss, distance(curve->evaluate(range.start + range.length() * k / steps)));
    }
    return miss;
}

// Plates through every class's curves (a plate takes any number of them): made, or refused naming
// why with nothing built. A plate made meets its curves within their tolerance and, over every
// point of a 201 x 201 grid whose foot lies inside the outline, stays within the loop's lift of
// its plane (the plane itself bends least among the surfaces through a planar frame).
TEST_F(FillHunt4, PlatesThroughEveryClassKeepToThePlaneInsideTheLoop)
{
    using orn::geometry::plate::ContinuityOrder;
    using orn::geometry::plate::CurveConstraint;
    for (const Fill4Shape shape : kEveryShape)
        for (const Fill4Loop& loop : loopsOf(shape, 41600u, 4)) {
            SCOPED_TRACE(loop.name);
            orn::geometry::plate::GeomPlateSurface plate;
            for (const int id : loop.curve_ids) {
                CurveConstraint held(orn_internal::getCurveShared<orn::geometry::Curve>(id), ContinuityOrder::G0);
                held.tolerance = 1e-6 * loop.place.scale;
                plate.addCurveConstraint(held);
            }
            if (!plate.buildSurface()) {
                EXPECT_FALSE(plate.getError().empty());
                continue;
            }
            const double miss = largestMiss(loop, 200, [&](const Point3D& p) {
                const auto [u, v] = plate.parameterOf(p);
                return plate.pointAt(u, v).distanceTo(p);
            });
            EXPECT_LE(miss, 1e-6 * loop.place.scale * (1 + 1e-9) + loop.rounding() * loop.place.scale)
                << "the plate misses its curves";
            double off = 0.0;
            int inside = 0;
            for (int i = 0; i <= 200; ++i)
                for (int j = 0; j <= 200; ++j) {
                    const Eigen::Vector3d p = plate.pointAt(i / 200.0, j / 200.0).asVector();
                    if (!wellInside(loop, p, 1e-6))
                        continue;
                    ++inside;
                    off = std::max(off, std::abs(loop.place.height(p)));
                }
            EXPECT_GT(inside, 0);
            EXPECT_LE(off, loop.lift + 1e-6 + loop.rounding()) << "the plate leaves the plane inside its loop";
        }
}

// The RBF patch over a loop's curves (every curve along it, G0, tolerances in the loop's size), or
// null when refused, which names why and stores nothing.
const orn::geometry::Surface* rbfPatch(const Fill4Loop& loop, const std::vector<int>& curves)
{
    const int sides = static_cast<int>(curves.size());
    const std::vector<double> handles(curves.begin(), curves.end());
    const std::vector<int> g0(static_cast<std::size_t>(sides), 0);
    const double size = loop.place.scale;
    int handle = -1;
    NSidedQualityMetrics metrics{};
    char error[512] = {};
    const int before = get_surfaces_count();
    const int code = create_nsided_patch_rbf(handles.data(), sides, nullptr, g0.data(), nullptr, 8, 8, 0.5, 50, 1e-6, 0,
                                             1e-4 * size, 0.5, 0.1, 1e-6 * size + 10 * loop.rounding() * size, &handle,
                                             &metrics, error, sizeof error);
    if (code != 0) {
        EXPECT_NE(error[0], '\0');
        EXPECT_EQ(get_surfaces_count(), before);
        return nullptr;
    }
    const auto* s = orn_internal::getSurfaceAs<orn::geometry::Surface>(handle);
    EXPECT_NE(s, nullptr);
    return s;
}

// A surface's points at an n x n grid over its parameter domain.
std::vector<Point3D> gridOver(const orn::geometry::Surface& s, int n)
{
    const auto d = s.getParameterDomain();
    std::vector<Point3D> points;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            points.push_back(s.evaluate(d.uMin + d.uLength() * i / n, d.vMin + d.vLength() * j / n));
    return points;
}

// RBF patches over every class's loops (every curve along it, G0, tolerances in the loop's size):
// made, or refused naming why with nothing stored. A patch made meets its loop within the
// position tolerance and, inside the outline, keeps within the loop's lift of its plane.
TEST_F(FillHunt4, RbfPatchesOverEveryClassKeepToThePlaneInsideTheLoop)
{
    for (const Fill4Shape shape : kEveryShape)
        for (const Fill4Loop& loop : loopsOf(shape, 41700u, 4)) {
            SCOPED_TRACE(loop.name);
            const auto* s = rbfPatch(loop, loop.curve_ids);
            if (s == nullptr)
                continue;
            double off = 0.0;
            for (const Point3D& p : gridOver(*s, 80))
                if (wellInside(loop, p.asVector(), 1e-6))
                    off = std::max(off, std::abs(loop.place.height(p.asVector())));
            EXPECT_LE(off, loop.lift + 1e-6 + loop.rounding()) << "the patch leaves the plane inside its loop";
            const double miss = largestMiss(loop, 40, [&](const Point3D& q) {
                const auto [cu, cv] = s->getClosestParameter(q);
                return s->evaluate(cu, cv).distanceTo(q);
            });
            EXPECT_LE(miss, 1e-4 * loop.place.scale) << "the patch misses its loop";
        }
}

// The RBF patch over a convex polygon with a corner lifted by 0.3 of its size (a loop far from
// planar), its curves started at another one, or listed the other way round each reversed: the
// same curves, so the same patch, every point of one within the rounding of its coordinates of
// the other (by brute force over a 21 x 21 grid of each).
TEST_F(FillHunt4, RbfPatchesAreOneSurfaceWhereverTheLoopStartsAndWhicheverWayItRuns)
{
    for (Fill4Loop loop : loopsOf(Fill4Shape::LiftedCorner, 41800u, 4)) {
        loop.curve_ids = tolvane::test_support::polygonCurves(loop.outline, loop.place, 0, 0.3);
        const auto* drawn = rbfPatch(loop, loop.curve_ids);
        ASSERT_NE(drawn, nullptr);
        const std::vector<Point3D> ours = gridOver(*drawn, 20);
        std::vector<int> started = loop.curve_ids;
        std::rotate(started.begin(), started.begin() + 1, started.end());
        std::vector<int> reversed;
        for (auto it = loop.curve_ids.rbegin(); it != loop.curve_ids.rend(); ++it)
            reversed.push_back(reverse_curve(*it));
        for (const auto& [name, curves] : {std::pair{"started at curve 1", started}, std::pair{"reversed", reversed}}) {
            SCOPED_TRACE(loop.name + ", " + name);
            const auto* other = rbfPatch(loop, curves);
            ASSERT_NE(other, nullptr);
            const std::vector<Point3D> theirs = gridOver(*other, 20);
            const auto farthest = [](const std::vector<Point3D>& points, const orn::geometry::Surface& s) {
                double worst = 0.0;
                for (const Point3D& p : points) {
                    const auto [u, v] = s.getClosestParameter(p);
                    worst = std::max(worst, s.evaluate(u, v).distanceTo(p));
                }
                return worst;
            };
            const double apart = std::max(farthest(ours, *other), farthest(theirs, *drawn));
            EXPECT_LE(apart, 1e-9 * loop.place.scale + loop.rounding() * loop.place.scale)
                << "the same curves give another patch";
        }
    }
}

} // namespace
