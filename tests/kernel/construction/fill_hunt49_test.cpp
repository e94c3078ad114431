// Three classes no other hunt draws. HRBF height sheets from clouds that cover only part of their
// box: an L (one quadrant left empty), a triangle (half the box), a ring's three-quarter sector (its
// middle and one quadrant empty), and a cloud whose density jumps 100 : 1 across a line, on a
// gentle quadric and a wave, at unit size and at 1e-4 and 1e5 a thousand sizes out. Planar loops
// whose sides are G1 but not G2 inside themselves: each side a quarter circle and the line tangent
// to it as one rational quadratic joined at a double knot (arc first, or line first), filled by
// fans, corner quads and the RBF patch, at unit size and 1e-4 and 1e5 far out, one side run
// backwards; and the rounded square of four such sides as a plate's frame, its corners straight
// through, at tolerances of 1e-4 and 1e-6 of its size, beside the circle of four arcs. And loops
// and plates on a helicoid, whose rulings are straight and whose other parameter lines are
// helices, so that the plain Coons patch of a frame of two rulings run evenly and two helices is
// the helicoid itself.
//
// The truth is each sheet's closed form: the height sheet's own height, the helicoid's nearest
// point by Gauss-Newton steps on its parameters, the loop's outline and area from its arcs and
// lines. Every made result is judged over every cell: distance, facing, turned cells, spill
// outside the loop, the area covered once; the HRBF sheets where the cloud is and, apart, in the
// part of the box it leaves empty; every refusal by the figure it names.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/central_slopes.h"
#include "support/curved_sheets.h"
#include "support/fill_measures.h"
#include "support/hrbf_sheet_measures.h"
#include "support/placed_curves.h"
#include "support/placed_sheets.h"
#include "support/refusal_figure.h"
#include "support/scan_sheet_judging.h"
#include "support/surface_grid.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HrbfSheet;
using tolvane::test_support::measureOnSheet;
using tolvane::test_support::Placement;
using tolvane::test_support::Sheet;
using tolvane::test_support::SheetMeasure;
using tolvane::test_support::sheetSide;
using tolvane::test_support::SideKind;
using tolvane::test_support::UnitHeight;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

constexpr double kPi = std::numbers::pi;

// --- HRBF clouds over part of their box -----------------------------------------------------

double quadric(double u, double v) { return 0.15 * (u * u - 0.5 * v * v) + 0.1 * u; }
double wave(double u, double v) { return 0.2 * std::sin(2.0 * u) * std::cos(1.5 * v) + 0.1 * v; }

enum class Domain { lShape, triangle, ringSector, densityJump };

// The plan points of a domain in unit coordinates, every one of them inside [-1, 1]² and the
// domain's box that square (but for the density jump, whose box is [-0.1, 1] x [-0.5, 0.5]), with
// the plan spacing the cloud keeps where it lies.
struct Plan {
    std::vector<std::array<double, 2>> at;
    std::array<double, 4> box;
    double spacing;
};

Plan planOf(Domain domain)
{
    Plan plan{{}, {-1, 1, -1, 1}, 0.1};
    const auto grid = [&](double u0, double u1, double v0, double v1, double step, const auto& keep) {
        for (double v = v0; v <= v1 + 1e-9; v += step)
            for (double u = u0; u <= u1 + 1e-9; u += step)
                if (keep(u, v))
                    plan.at.push_back({u, v});
    };
    switch (domain) {
    case Domain::lShape:
        // The quadrant u, v > 0 left empty, its rim at u = 0 and v = 0 kept.
        grid(-1, 1, -1, 1, 0.1, [](double u, double v) { return u <= 1e-9 || v <= 1e-9; });
        break;
    case Domain::triangle:
        grid(-1, 1, -1, 1, 0.1, [](double u, double v) { return u + v <= 1e-9; });
        break;
    case Domain::ringSector:
        // Radii 0.6 to 1 from angle -90 to 180 degrees, about 0.1 apart along each circle.
        for (int i = 0; i <= 4; ++i) {
            const double r = 0.6 + 0.1 * i;
            const int steps = static_cast<int>(std::ceil(1.5 * kPi * r / 0.1));
            for (int k = 0; k <= steps; ++k) {
                const double t = -0.5 * kPi + 1.5 * kPi * k / steps;
                plan.at.push_back({r * std::cos(t), r * std::sin(t)});
            }
        }
        break;
    case Domain::densityJump:
        // 0.02 apart over u in [-0.1, 0], 0.2 apart over [0.2, 1]: a hundred times as many points
        // to the area on one side of the band between them as on the other.
        plan.box = {-0.1, 1, -0.5, 0.5};
        plan.spacing = 0.2;
        grid(-0.1, 0, -0.5, 0.5, 0.02, [](double, double) { return true; });
        grid(0.2, 1, -0.5, 0.5, 0.2, [](double, double) { return true; });
        break;
    }
    return plan;
}

struct CloudCase {
    const char* name;
    Domain domain;
    UnitHeight unit;
    double size = 1.0;
    double out = 0.0;  // in sizes
};

void PrintTo(const CloudCase& c, std::ostream* out) { *out << c.name; }

HrbfSheet cloudOf(const CloudCase& c, const Plan& plan)
{
    HrbfSheet sheet;
    const double shift = c.out * c.size;
    for (const auto& [u, v] : plan.at)
        sheet.points.insert(sheet.points.end(), {shift + c.size * u, shift + c.size * v, shift + c.size * c.unit(u, v)});
    const auto& [u0, u1, v0, v1] = plan.box;
    const double low[2] = {u0, v0}, high[2] = {u1, v1};
    const auto [nu, nv] = plan.at.front();
    tolvane::test_support::placeUnitSheet(sheet, c.unit, shift, c.size, 0.0, low, high, nu, nv);
    return sheet;
}

// How far, in unit coordinates, a plan point lies from the nearest point of the cloud.
double fromTheCloud(const Plan& plan, double u, double v)
{
    double nearest = std::numeric_limits<double>::infinity();
    for (const auto& [a, b] : plan.at)
        nearest = std::min(nearest, std::hypot(a - u, b - v));
    return nearest;
}

// Over the surface's net (five points across every knot span, and 81 evenly besides) where it
// stands over the box, in sizes: the most it stands off the sheet along the sheet's normal where
// the cloud lies (within its spacing of a point); where the box is empty, the most it stands off
// past the allowance given for the distance from the cloud, and there its lowest and highest;
// and the share of the box the net reaches over.
struct CloudVerdict {
    double held = 0.0;
    double beyond = -std::numeric_limits<double>::infinity();
    double emptyOff = 0.0;
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -std::numeric_limits<double>::infinity();
    double reach = 0.0;
};

std::vector<double> withEven(std::vector<double> at, double low, double high)
{
    for (int k = 0; k <= 80; ++k)
        at.push_back(low + (high - low) * k / 80.0);
    return at;
}

CloudVerdict judgedOverThePlan(const orn::geometry::BSplineSurface& surface, const CloudCase& c, const Plan& plan,
                               const std::function<double(double)>& emptyAllowance)
{
    CloudVerdict verdict;
    const auto uk = surface.getUKnotVector(), vk = surface.getVKnotVector();
    const double shift = c.out * c.size;
    const auto& [b0, b1, b2, b3] = plan.box;
    double u0 = 1e300, u1 = -1e300, v0 = 1e300, v1 = -1e300;
    for (const double a : withEven(tolvane::test_support::cellParameters(uk), uk.front(), uk.back()))
        for (const double b : withEven(tolvane::test_support::cellParameters(vk), vk.front(), vk.back())) {
            const auto p = surface.evaluate(a, b);
            const double u = (p.x() - shift) / c.size, v = (p.y() - shift) / c.size, z = (p.z() - shift) / c.size;
            u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
            if (u < b0 || u > b1 || v < b2 || v > b3)
                continue;
            const auto [hu, hv] = tolvane::test_support::centralSlopes(c.unit, u, v);
            const double off = std::abs(z - c.unit(u, v)) / std::hypot(1.0, hu, hv);
            const double away = fromTheCloud(plan, u, v);
            if (away <= plan.spacing) {
                verdict.held = std::max(verdict.held, off);
                continue;
            }
            verdict.beyond = std::max(verdict.beyond, off - emptyAllowance(away));
            verdict.emptyOff = std::max(verdict.emptyOff, off);
            verdict.lowest = std::min(verdict.lowest, z), verdict.highest = std::max(verdict.highest, z);
        }
    verdict.reach = std::max(0.0, std::min(u1, b1) - std::max(u0, b0)) * std::max(0.0, std::min(v1, b3) - std::max(v0, b2)) /
                    ((b1 - b0) * (b3 - b2));
    return verdict;
}

class FillHunt49PartialClouds : public tolvane_test::RegistryTest, public testing::WithParamInterface<CloudCase> {};

// Where the cloud lies the surface keeps to the sheet within the kernel's 5e-3 of the box's extent
// besides the sag of the sheet's bend over the spacing. Over the empty part of the box, which the
// surface claims as a height sheet too, it may continue the sheet no worse than the sheet's own
// tangent plane at the cloud's edge does: by that allowance, half the sheet's largest bend over
// the box times the square of the distance from the cloud, besides. Or it is refused naming the
// figure it missed.
TEST_P(FillHunt49PartialClouds, KeepsToTheSheetWhereDrawnAndContinuesItWhereEmpty)
{
    const CloudCase& c = GetParam();
    const Plan plan = planOf(c.domain);
    ASSERT_LE(plan.at.size(), 1000u);
    const HrbfSheet sheet = cloudOf(c, plan);
    const int surface = tolvane::test_support::createHrbf(sheet);
    const auto* spline = orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(surface);
    if (spline == nullptr) {
        const std::string reason = tolvane_test::lastError();
        EXPECT_TRUE(tolvane::test_support::namesAFigure(reason)) << reason;
        ADD_FAILURE() << plan.at.size() << " points exactly on a height sheet refused: " << reason;
        return;
    }
    double drawnBend = 0.0, boxBend = 0.0;
    for (const auto& [u, v] : plan.at)
        drawnBend = std::max(drawnBend, tolvane::test_support::largestBend(c.unit, u, v));
    const auto& [b0, b1, b2, b3] = plan.box;
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j)
            boxBend = std::max(boxBend, tolvane::test_support::largestBend(c.unit, b0 + (b1 - b0) * i / 20.0,
                                                                           b2 + (b3 - b2) * j / 20.0));
    const double extent = std::max(b1 - b0, b3 - b2);
    const double gap = std::sqrt(2.0) * plan.spacing;
    const double rounding = 1e-12 * tolvane::test_support::farthestCoordinate(sheet) / c.size;
    const double heldAllowance = 5e-3 * extent + drawnBend * gap * gap / 8.0 + rounding;
    const CloudVerdict v = judgedOverThePlan(*spline, c, plan, [&](double away) {
        return heldAllowance + 0.5 * boxBend * away * away;
    });
    EXPECT_LE(v.held, heldAllowance) << "off the sheet where the cloud lies";
    EXPECT_LE(v.beyond, 0.0) << "off the sheet's continuation over the empty part of the box, up to " << v.emptyOff
                             << " (heights " << v.lowest << " to " << v.highest << ")";
    EXPECT_GT(v.reach, 0.999) << "the net leaves part of the points' box";
}

// Where the cloud lies every surface keeps within 4.2e-3 of the size of its sheet. Over the
// empty part of the box none is bounded by its cloud's heights: over the triangle's empty half the
// wave's surface rises to 0.47 where the highest point drawn is at 0.087, 0.35 off the sheet, as
// the slope at the cloud's edge carried on 1.4 across the empty corner would (within the
// continuation's allowance there, 1.2); nothing in the result says where the cloud ends.

INSTANTIATE_TEST_SUITE_P(
    PartOfTheBox, FillHunt49PartialClouds,
    testing::Values(CloudCase{"LQuadric", Domain::lShape, quadric}, CloudCase{"LWaveLargeFar", Domain::lShape, wave, 1e5, 1e3},
                    CloudCase{"TriangleWave", Domain::triangle, wave},
                    CloudCase{"TriangleQuadricSmallFar", Domain::triangle, quadric, 1e-4, 1e3},
                    CloudCase{"RingSectorWave", Domain::ringSector, wave},
                    CloudCase{"DensityJumpQuadric", Domain::densityJump, quadric},
                    CloudCase{"DensityJumpWaveLargeFar", Domain::densityJump, wave, 1e5, 1e3}),
    [](const testing::TestParamInfo<CloudCase>& drawn) { return std::string(drawn.param.name); });

// --- Planar loops of sides G1 but not G2 -----------------------------------------------------

// A quarter circle about `centre` of `radius` from angle a, counter-clockwise, and the line on from
// its end along its tangent for `length`, or (lineFirst) the line running into the arc's start
// along its tangent: one rational quadratic whose double knot at 1/2 joins arc and line, its
// tangent continuous there and its curvature jumping from 1 / radius to 0.
struct G1Side {
    Vec2 centre;
    double radius;
    double a;
    double length;
    bool lineFirst;
};

int g1Side(const Placement& place, const G1Side& s)
{
    const Vec2 start = s.centre + s.radius * Vec2(std::cos(s.a), std::sin(s.a));
    const Vec2 end = s.centre + s.radius * Vec2(std::cos(s.a + 0.5 * kPi), std::sin(s.a + 0.5 * kPi));
    const Vec2 corner = s.centre + s.radius * Vec2(std::cos(s.a) - std::sin(s.a), std::sin(s.a) + std::cos(s.a));
    const auto lift = [](const Vec2& p) { return Vec3(p.x(), p.y(), 0.0); };
    const double w = std::sqrt(0.5);
    std::vector<Vec3> control;
    std::vector<double> weights;
    if (s.lineFirst) {
        const Vec2 into = (corner - start).normalized();
        control = {lift(start - s.length * into), lift(start - 0.5 * s.length * into), lift(start), lift(corner), lift(end)};
        weights = {1, 1, 1, w, 1};
    } else {
        const Vec2 on = (end - corner).normalized();
        control = {lift(start), lift(corner), lift(end), lift(end + 0.5 * s.length * on), lift(end + s.length * on)};
        weights = {1, w, 1, 1, 1};
    }
    return tolvane::test_support::placedNurbs3(place, control, weights, {0, 0, 0, 0.5, 0.5, 1, 1, 1}, 2);
}

// The outline of such a side from its closed forms, every 1e-3 along the arc and the line.
void appendG1Side(std::vector<Vec2>& outline, const G1Side& s)
{
    const Vec2 start = s.centre + s.radius * Vec2(std::cos(s.a), std::sin(s.a));
    const Vec2 end = s.centre + s.radius * Vec2(std::cos(s.a + 0.5 * kPi), std::sin(s.a + 0.5 * kPi));
    const Vec2 into(-std::sin(s.a), std::cos(s.a)), on(-std::sin(s.a + 0.5 * kPi), std::cos(s.a + 0.5 * kPi));
    const int steps = static_cast<int>(std::ceil(s.length / 1e-3));
    if (s.lineFirst)
        for (int k = 0; k < steps; ++k)
            outline.push_back(start - s.length * (1.0 - static_cast<double>(k) / steps) * into);
    tolvane::test_support::appendArc(outline, s.centre, s.radius, s.a, s.a + 0.5 * kPi);
    if (!s.lineFirst)
        for (int k = 0; k < steps; ++k)
            outline.push_back(end + s.length * static_cast<double>(k) / steps * on);
}

enum class Shape { roundedSquare, dee, circle };

// The sides of each shape, counter-clockwise. The rounded square: [-1, 1]² with corners of radius
// 0.4, each side its corner's arc and the straight run to the next. The dee: the rectangle
// [-1, 0] x [-1, 1] and the half disc of radius 1 right of it, as a side running along the bottom
// into the lower quarter, the upper quarter running on along the top, and the straight left side.
std::vector<G1Side> g1Sides(Shape shape)
{
    if (shape == Shape::roundedSquare) {
        std::vector<G1Side> sides;
        for (int k = 0; k < 4; ++k) {
            const double a = -0.5 * kPi + 0.5 * kPi * k;
            const Vec2 centre = 0.6 * Vec2(std::cos(a + 0.25 * kPi), std::sin(a + 0.25 * kPi)) * std::sqrt(2.0);
            sides.push_back({centre, 0.4, a, 1.2, false});
        }
        return sides;
    }
    return {{{0, 0}, 1.0, -0.5 * kPi, 1.0, true}, {{0, 0}, 1.0, 0.0, 1.0, false}};
}

struct G1Loop {
    std::vector<int> curves;
    std::vector<Vec2> outline;
};

G1Loop g1Loop(Shape shape, const Placement& place)
{
    G1Loop loop;
    if (shape == Shape::circle) {
        // The unit circle as four quarter arcs, G2 everywhere: what the rounded square is without
        // its lines.
        for (int k = 0; k < 4; ++k) {
            loop.curves.push_back(tolvane::test_support::placedArc(place, {0, 0}, 1.0, 0.5 * kPi * k, 0.5 * kPi * (k + 1)));
            tolvane::test_support::appendArc(loop.outline, {0, 0}, 1.0, 0.5 * kPi * k, 0.5 * kPi * (k + 1));
        }
        return loop;
    }
    for (const G1Side& s : g1Sides(shape)) {
        loop.curves.push_back(g1Side(place, s));
        appendG1Side(loop.outline, s);
    }
    if (shape == Shape::dee) {
        loop.curves.push_back(tolvane::test_support::placedLine(place, {-1, 1}, {-1, -1}));
        for (int k = 0; k < 2000; ++k)
            loop.outline.push_back({-1.0, 1.0 - k * 1e-3});
    }
    return loop;
}

// The closed forms' areas: the square less its corners' squares outside their quarter discs, and
// the rectangle with its half disc.
double g1Area(Shape shape)
{
    switch (shape) {
    case Shape::roundedSquare:
        return 4.0 - 0.16 * (4.0 - kPi);
    case Shape::dee:
        return 2.0 + 0.5 * kPi;
    case Shape::circle:
        break;
    }
    return kPi;
}

// The chord of the loop's first side in the world: the gap it leaves at both its ends run backwards.
double firstSideChord(const G1Loop& loop, const Placement& place)
{
    return place.scale * (tolvane::test_support::curvePoint(loop.curves[0], place, 0.0) -
                          tolvane::test_support::curvePoint(loop.curves[0], place, 1.0))
                             .norm();
}

// The loop's plane as a sheet, its own coordinates its parameters, for measures of patches that
// span a box about the loop.
Sheet planeOf(const Placement& place)
{
    return {[place](const Vec2& p) { return place.world(p); }, [place](const Vec3& w) { return place.local(w); },
            [place](const Vec3& w) { return std::abs(place.height(w)); },
            [place](const Vec3&) { return place.normal(); }, 0.0};
}

struct G1Case {
    const char* name;
    Shape shape;
    tolvane::test_support::PlacedScene scene;
    bool reversed = false;  // the first side run backwards
};

void PrintTo(const G1Case& c, std::ostream* out) { *out << c.name; }

class FillHunt49G1Sides : public tolvane_test::RegistryTest, public testing::WithParamInterface<G1Case> {
protected:
    Placement place() const
    {
        return tolvane::test_support::scenePlacement(GetParam().scene, 49, Vec3(1.0, -0.4, 0.7).normalized());
    }
};

// Fans and corner quads: made, facing the loop's way, covering its area once to 1e-3, on its plane
// and inside its outline; the side's jump in curvature at its double knot is no corner. One side
// run backwards opens the loop by its chord at both ends: refused naming that gap.
TEST_P(FillHunt49G1Sides, FansAndCornerQuadsCoverTheLoopOnce)
{
    const G1Case& c = GetParam();
    const Placement place = this->place();
    G1Loop loop = g1Loop(c.shape, place);
    if (c.reversed)
        loop.curves[0] = reverse_curve(loop.curves[0]);
    const auto outside = tolvane::test_support::outsideOf(loop.outline);
    for (const bool quads : {false, true}) {
        SCOPED_TRACE(quads ? "corner quads" : "fans");
        const auto made = tolvane::test_support::filled(loop.curves, place, outside, quads, 24);
        if (c.reversed) {
            tolvane::test_support::expectRefusedOpenByTheChord(made, firstSideChord(loop, place));
            continue;
        }
        ASSERT_EQ(made.code, 0) << made.reason;
        tolvane::test_support::expectFlatRegionFilledOnce(made.measure, g1Area(c.shape), place);
    }
}

// The RBF patch held to its sides within 1e-3 of the size: on the loop's plane within that, facing
// one way, covering the loop but for its rim; or refused naming a miss past the tolerance. With
// one side run backwards (and not said so) refused, naming the gap it leaves: that side's chord.
TEST_P(FillHunt49G1Sides, RbfPatchKeepsToThePlaneInsideTheLoop)
{
    const G1Case& c = GetParam();
    const Placement place = this->place();
    G1Loop loop = g1Loop(c.shape, place);
    if (c.reversed)
        loop.curves[0] = reverse_curve(loop.curves[0]);
    const double tolerance = 1e-3 * place.scale;
    const auto patch = tolvane::test_support::rbfPatchOf(loop.curves, tolerance, 1e-6 * place.scale);
    if (c.reversed) {
        const double chord = firstSideChord(loop, place);
        ASSERT_NE(patch.code, 0) << "the open loop was filled";
        EXPECT_NEAR(tolvane::test_support::figureAfter(patch.error, "Boundary gap ("), chord, 5e-3 * chord) << patch.error;
        return;
    }
    if (patch.code != 0) {
        EXPECT_GT(tolvane::test_support::figureAfter(patch.error, "misses its boundary constraints by "), tolerance)
            << patch.error;
        return;
    }
    const auto outside = tolvane::test_support::outsideOf(loop.outline);
    Sheet plane = planeOf(place);
    SheetMeasure m = measureOnSheet(plane, {patch.surface}, outside, true);
    if (m.leastFacing < 0.0)
        m = measureOnSheet(tolvane::test_support::flipped(plane), {patch.surface}, outside, true);
    const double area = g1Area(c.shape);
    EXPECT_LE(m.off, tolerance + tolvane::test_support::farRounding(place) * place.scale) << "the patch leaves the plane";
    EXPECT_EQ(m.turned, 0) << "cells turned against the plane";
    EXPECT_GT(m.leastFacing, 0.99) << "a cell's normal strays from the plane's";
    EXPECT_GT(std::abs(m.area), 0.8 * area) << "the patch leaves the loop uncovered";
    EXPECT_LE(std::abs(m.area), 1.05 * area) << "the patch covers the loop more than once";
}

const auto kG1Name = [](const testing::TestParamInfo<G1Case>& drawn) { return std::string(drawn.param.name); };

INSTANTIATE_TEST_SUITE_P(
    ArcIntoLine, FillHunt49G1Sides,
    testing::Values(G1Case{"RoundedSquare", Shape::roundedSquare, tolvane::test_support::kUnitScene},
                    G1Case{"RoundedSquareLargeFar", Shape::roundedSquare, tolvane::test_support::kLargeFarScene},
                    G1Case{"Dee", Shape::dee, tolvane::test_support::kUnitScene},
                    G1Case{"DeeSmallFar", Shape::dee, tolvane::test_support::kSmallFarScene}),
    kG1Name);

INSTANTIATE_TEST_SUITE_P(
    OneSideBackwards, FillHunt49G1Sides,
    testing::Values(G1Case{"RoundedSquareReversed", Shape::roundedSquare, tolvane::test_support::kUnitScene, true},
                    G1Case{"DeeReversedLargeFar", Shape::dee, tolvane::test_support::kLargeFarScene, true}),
    kG1Name);

struct G1Frame {
    const char* name;
    tolvane::test_support::PlacedScene scene;
    int order;
    bool fair;
    double tolerance;       // of the size
    bool reversed = false;  // the second side run backwards, which the plate takes
    Shape shape = Shape::roundedSquare;
};

void PrintTo(const G1Frame& c, std::ostream* out) { *out << c.name; }

class FillHunt49G1Plates : public tolvane_test::RegistryTest, public testing::WithParamInterface<G1Frame> {
protected:
    Placement place() const
    {
        return tolvane::test_support::scenePlacement(GetParam().scene, 4949, Vec3(-0.3, 0.8, 0.5).normalized());
    }
    G1Loop frame(const Placement& place) const
    {
        G1Loop loop = g1Loop(GetParam().shape, place);
        if (GetParam().reversed)
            loop.curves[1] = reverse_curve(loop.curves[1]);
        return loop;
    }
};

// The rounded square as a plate's frame: its four sides meet straight through (180 degrees) at
// every corner, where each line runs on into the next arc and the curvature jumps, and inside
// every side at its double knot; and, to set beside it, the circle of four quarter arcs, which
// meets itself straight through with no jump. Made at the case's tolerance: through its sides within it, on
// the plane within 1e-6 of the size (besides the placement's rounding), every cell facing one way,
// none outside the outline, its area covered once to 1e-3.
TEST_P(FillHunt49G1Plates, PlateIsTheRegionOnce)
{
    const G1Frame& c = GetParam();
    const Placement place = this->place();
    const G1Loop loop = frame(place);
    const double rounding = place.scale * tolvane::test_support::farRounding(place);
    const int plate = tolvane::test_support::plateOf(loop.curves, c.tolerance * place.scale, c.order, c.fair);
    ASSERT_GT(plate, 0) << tolvane::test_support::plateError();
    const auto* s = orn_internal::getSurfaceAs<orn::geometry::Surface>(plate);
    ASSERT_NE(s, nullptr);
    EXPECT_LE(tolvane::test_support::farthestOffTheRim(*s, loop.curves), c.tolerance * place.scale + rounding) << "a side is not met";
    const auto outside = tolvane::test_support::outsideOf(loop.outline);
    const Sheet plane = planeOf(place);
    SheetMeasure m = measureOnSheet(plane, {plate}, outside);
    if (m.leastFacing < 0.0)
        m = measureOnSheet(tolvane::test_support::flipped(plane), {plate}, outside);
    const double area = g1Area(c.shape);
    EXPECT_LE(m.off, 1e-6 * place.scale + rounding) << "the plate leaves the plane";
    EXPECT_EQ(m.turned, 0) << "cells turned against the plane";
    EXPECT_GT(m.leastFacing, 0.9999) << "a cell's normal strays from the plane's";
    EXPECT_LE(m.outside, c.tolerance + 1e-5) << "the plate spills outside the outline";
    EXPECT_NEAR(std::abs(m.area), area, 1e-3 * area) << "the region is not covered once";
}

// Refused at the case's tolerance, the miss it names is the plate's own: made at twice that
// figure, the plate stands off its sides by no more than it and by more than half of it.
class FillHunt49G1PlateRefusals : public FillHunt49G1Plates {};

TEST_P(FillHunt49G1PlateRefusals, NameTheMissTheMadePlateHas)
{
    const G1Frame& c = GetParam();
    const Placement place = this->place();
    const G1Loop loop = frame(place);
    if (tolvane::test_support::plateOf(loop.curves, c.tolerance * place.scale, c.order, c.fair) > 0)
        return;
    const std::string reason = tolvane::test_support::plateError();
    const double named = tolvane::test_support::figureAfter(reason, "misses its boundary by ");
    ASSERT_GT(named, c.tolerance * place.scale) << reason;
    const int plate = tolvane::test_support::plateOf(loop.curves, 2.0 * named, c.order, c.fair);
    ASSERT_GT(plate, 0) << tolvane::test_support::plateError();
    const auto* s = orn_internal::getSurfaceAs<orn::geometry::Surface>(plate);
    ASSERT_NE(s, nullptr);
    const double miss = tolvane::test_support::farthestOffTheRim(*s, loop.curves);
    EXPECT_LE(miss, 1.01 * named) << reason;
    EXPECT_GT(miss, 0.5 * named) << reason;
}

const auto kFrameName = [](const testing::TestParamInfo<G1Frame>& drawn) { return std::string(drawn.param.name); };

INSTANTIATE_TEST_SUITE_P(
    StraightThroughEveryCorner, FillHunt49G1Plates,
    testing::Values(G1Frame{"CoonsTenThousandth", tolvane::test_support::kUnitScene, 0, false, 1e-4},
                    G1Frame{"G1TenThousandthSmallFar", tolvane::test_support::kSmallFarScene, 1, true, 1e-4},
                    G1Frame{"G2TenThousandthLargeFar", tolvane::test_support::kLargeFarScene, 2, true, 1e-4},
                    G1Frame{"CoonsTenThousandthReversedLargeFar", tolvane::test_support::kLargeFarScene, 0, false, 1e-4, true},
                    G1Frame{"CircleOfArcsCoonsMillionth", tolvane::test_support::kUnitScene, 0, false, 1e-6, false, Shape::circle},
                    G1Frame{"CircleOfArcsG2MillionthLargeFar", tolvane::test_support::kLargeFarScene, 2, true, 1e-6, false,
                            Shape::circle}),
    kFrameName);

// At a millionth of the size under every kind, scene and direction: a net with a knot where each
// side's curvature jumps takes its arc and its line exactly, so the same measures hold.
INSTANTIATE_TEST_SUITE_P(
    StraightThroughEveryCornerAtAMillionth, FillHunt49G1Plates,
    testing::Values(G1Frame{"Coons", tolvane::test_support::kUnitScene, 0, false, 1e-6},
                    G1Frame{"G2LargeFar", tolvane::test_support::kLargeFarScene, 2, true, 1e-6},
                    G1Frame{"G2OneSideReversed", tolvane::test_support::kUnitScene, 2, true, 1e-6, true}),
    kFrameName);

// Were they refused at a millionth again, each refusal must name the plate's true miss.
INSTANTIATE_TEST_SUITE_P(
    AtAMillionth, FillHunt49G1PlateRefusals,
    testing::Values(G1Frame{"Coons", tolvane::test_support::kUnitScene, 0, false, 1e-6},
                    G1Frame{"G2LargeFar", tolvane::test_support::kLargeFarScene, 2, true, 1e-6}),
    kFrameName);

// --- Loops and plates on a helicoid ----------------------------------------------------------

// The helicoid (a cos b, a sin b, c b) of pitch c = 0.4 over a > 0. Its principal curvatures are
// ±c / (a² + c²), at most 1 / c. A world point's parameters are its foot on the sheet: from its
// angle on the turn its height is nearest, Gauss-Newton steps on |S(a, b) − p|².
constexpr double kPitch = 0.4;

Vec3 helicoidAt(const Vec2& p) { return {p.x() * std::cos(p.y()), p.x() * std::sin(p.y()), kPitch * p.y()}; }

Vec2 helicoidFoot(const Vec3& p)
{
    const double angle = std::atan2(p.y(), p.x());
    Vec2 ab(std::hypot(p.x(), p.y()), angle + 2 * kPi * std::round((p.z() / kPitch - angle) / (2 * kPi)));
    for (int step = 0; step < 30; ++step) {
        Eigen::Matrix<double, 3, 2> j;
        j.col(0) = Vec3(std::cos(ab.y()), std::sin(ab.y()), 0.0);
        j.col(1) = Vec3(-ab.x() * std::sin(ab.y()), ab.x() * std::cos(ab.y()), kPitch);
        ab -= (j.transpose() * j).ldlt().solve(j.transpose() * (helicoidAt(ab) - p));
    }
    return ab;
}

// The helicoid scaled by `size` about the origin and moved to `shift`.
Sheet helicoid(double size = 1.0, const Vec3& shift = Vec3::Zero())
{
    const auto unit = [size, shift](const Vec3& w) { return Vec3((w - shift) / size); };
    return {[size, shift](const Vec2& p) { return Vec3(shift + size * helicoidAt(p)); },
            [unit](const Vec3& w) { return helicoidFoot(unit(w)); },
            [unit, size](const Vec3& w) { return size * (helicoidAt(helicoidFoot(unit(w))) - unit(w)).norm(); },
            [unit](const Vec3& w) {
                const Vec2 ab = helicoidFoot(unit(w));
                return Vec3(kPitch * std::sin(ab.y()), -kPitch * std::cos(ab.y()), ab.x()).normalized();
            },
            1.0 / (kPitch * size)};
}

enum class Drawing { plain, crowded, polyline, reversed };

struct HelicoidLoop {
    const char* name;
    Vec2 middle;
    Vec2 reach;
    int sides;
    Drawing drawing = Drawing::plain;
    double size = 1.0;
    double out = 0.0;  // in sizes, along (1, 1, 1)
};

void PrintTo(const HelicoidLoop& c, std::ostream* out) { *out << c.name; }

std::vector<int> helicoidLoop(const Sheet& sheet, const std::vector<Vec2>& corners, Drawing drawing)
{
    const SideKind others = drawing == Drawing::polyline ? SideKind::polyline : SideKind::cubic;
    return tolvane::test_support::sheetLoop(sheet, corners, drawing == Drawing::crowded ? SideKind::crowded : others, others,
                                            drawing == Drawing::reversed);
}

class FillHunt49Helicoid : public tolvane_test::RegistryTest, public testing::WithParamInterface<HelicoidLoop> {};

// Fans and corner quads: through every side within 1e-6 of the loop's reach, on the helicoid
// within the sag of straight spokes (its bend times the reach squared, over four), every cell
// facing its way within 60 degrees, none outside the loop, its parameter area covered once. One
// side run backwards opens the loop by its chord: refused naming it. The RBF patch, held within
// 1e-3 of the reach, the same inside the loop or refused for a miss past that.
TEST_P(FillHunt49Helicoid, FillsFollowTheSheetInsideTheLoop)
{
    const HelicoidLoop& c = GetParam();
    const Sheet sheet = helicoid(c.size, Vec3::Constant(c.out * c.size));
    const auto corners = tolvane::test_support::parameterPolygon(c.middle, c.reach, c.sides);
    const auto curves = helicoidLoop(sheet, corners, c.drawing);
    double reach = 0.0;
    for (const Vec2& p : corners)
        reach = std::max(reach, (sheet.at(p) - sheet.at(c.middle)).norm());
    for (const bool quads : {false, true}) {
        SCOPED_TRACE(quads ? "corner quads" : "fans");
        const auto made = tolvane::test_support::fillPatches(curves, quads);
        if (c.drawing == Drawing::reversed) {
            tolvane::test_support::expectRefusedOpenByTheChord(made, (sheet.at(corners[0]) - sheet.at(corners[1])).norm());
            continue;
        }
        ASSERT_EQ(made.code, 0) << made.reason;
        tolvane::test_support::expectFillOnSheet(sheet, curves, corners, made.patches, reach, c.reach.minCoeff());
    }
    if (c.drawing == Drawing::reversed)
        return;
    const double tolerance = 1e-3 * reach;
    const auto patch = tolvane::test_support::rbfPatchOf(curves, tolerance, 1e-6 * c.size);
    if (patch.code != 0) {
        EXPECT_GT(tolvane::test_support::figureAfter(patch.error, "misses its boundary constraints by "), tolerance)
            << patch.error;
        return;
    }
    SCOPED_TRACE("the RBF patch");
    tolvane::test_support::expectSpanningPatchOnSheet(sheet, patch.surface, corners, reach);
}

// Loops over a from 0.5 to 1.3 and b through ±0.9 (a turn of a hundred degrees round the axis),
// at unit size and at 1e-4 and 1e5 a thousand sizes out, and one reaching in to a = 0.25, where
// the sheet bends 2.4.
const HelicoidLoop kHelicoidLoop{"SixSided", {0.9, 0.0}, {0.4, 0.9}, 6};

INSTANTIATE_TEST_SUITE_P(
    OnAHelicoid, FillHunt49Helicoid,
    testing::Values(kHelicoidLoop, HelicoidLoop{"NineSidedNearTheAxis", {0.6, 0.3}, {0.35, 1.0}, 9},
                    HelicoidLoop{"SevenSidedPolylines", {0.9, 0.0}, {0.4, 0.9}, 7, Drawing::polyline},
                    HelicoidLoop{"SixSidedSmallFar", {0.9, 0.0}, {0.4, 0.9}, 6, Drawing::plain, 1e-4, 1e3},
                    HelicoidLoop{"SixSidedOneCrowdedLargeFar", {0.9, 0.0}, {0.4, 0.9}, 6, Drawing::crowded, 1e5, 1e3},
                    HelicoidLoop{"SixSidedOneReversedLargeFar", {0.9, 0.0}, {0.4, 0.9}, 6, Drawing::reversed, 1e5, 1e3}),
    [](const testing::TestParamInfo<HelicoidLoop>& drawn) { return std::string(drawn.param.name); });

struct HelicoidFrame {
    const char* name;
    Drawing drawing;
    int order;
    bool fair;
};

void PrintTo(const HelicoidFrame& c, std::ostream* out) { *out << c.name; }

class FillHunt49HelicoidPlates : public tolvane_test::RegistryTest, public testing::WithParamInterface<HelicoidFrame> {};

// The frame a in [0.5, 1.3], b in [-0.8, 0.8]: two rulings drawn as lines of degree 1 run evenly,
// and two helices. Blending the helices linearly across is the helicoid itself, and the rulings,
// run at the same even speed in a, add nothing to it: the plain Coons plate's points keep to the sheet as
// closely as its sides do (to half as much again; its cells' middles sag off by their chords), and is
// the Coons patch of its sides at every point to 1e-9 of the frame's diagonal, whatever their
// speeds (a crowded helix bends the patch off the sheet) and their direction (a side run
// backwards is the same side). A faired plate keeps its sides and stays within the sag of the
// frame's half diagonal. Every plate covers the frame once, facing the sheet's way, none turned.
TEST_P(FillHunt49HelicoidPlates, PlateFollowsTheHelicoid)
{
    const HelicoidFrame& c = GetParam();
    const Sheet sheet = helicoid();
    const std::vector<Vec2> corners{{0.5, -0.8}, {1.3, -0.8}, {1.3, 0.8}, {0.5, 0.8}};
    std::vector<int> sides;
    for (int k = 0; k < 4; ++k)
        sides.push_back(sheetSide(sheet, corners[k], corners[(k + 1) % 4],
                                  k % 2 == 0                                ? SideKind::polyline
                                  : k == 1 && c.drawing == Drawing::crowded ? SideKind::crowded
                                                                            : SideKind::cubic));
    std::vector<int> given = sides;
    if (c.drawing == Drawing::reversed)
        given[1] = reverse_curve(given[1]);
    double sidesOff = 0.0;
    for (const int side : sides)
        for (int k = 0; k <= 400; ++k)
            sidesOff = std::max(sidesOff, sheet.distance(tolvane::test_support::curveAt(side, k / 400.0)));
    const int plate = tolvane::test_support::plateOf(given, 1e-6, c.order, c.fair);
    ASSERT_GT(plate, 0) << tolvane::test_support::plateError();
    const auto* s = orn_internal::getSurfaceAs<orn::geometry::Surface>(plate);
    ASSERT_NE(s, nullptr);
    const double diagonal = (sheet.at(corners[0]) - sheet.at(corners[2])).norm();
    EXPECT_LE(tolvane::test_support::farthestOffTheSides(*s, given), 1e-5 * diagonal) << "a side is not met";
    const auto outside = tolvane::test_support::outsideOf(corners);
    SheetMeasure m = measureOnSheet(sheet, {plate}, outside);
    if (m.leastFacing < 0.0)
        m = measureOnSheet(tolvane::test_support::flipped(sheet), {plate}, outside);
    const double area = std::abs(tolvane::test_support::shoelace(corners));
    if (c.fair) {
        EXPECT_LE(m.off, 0.25 * sheet.bend * 0.25 * diagonal * diagonal) << "the plate leaves the sheet";
    } else {
        const auto [off, fromCoons] = tolvane::test_support::plateStray(*s, sides, sheet);
        EXPECT_LE(fromCoons, 1e-9 * diagonal) << "the plain plate is not the Coons patch of its sides";
        if (c.drawing != Drawing::crowded)
            EXPECT_LE(off, 1.5 * sidesOff) << "the Coons plate leaves the helicoid (its sides off by " << sidesOff << ")";
    }
    if (c.drawing != Drawing::crowded) {
        EXPECT_EQ(m.turned, 0) << "cells turned against the sheet";
        EXPECT_GT(m.leastFacing, std::cos(25.0 * kPi / 180)) << "the plate's normal strays from the sheet's";
    }
    EXPECT_LE(m.outside, 1e-3) << "the plate spills outside the frame";
    EXPECT_NEAR(std::abs(m.area), area, 1e-3 * area) << "the frame is not covered once";
}

INSTANTIATE_TEST_SUITE_P(
    RulingsAndHelices, FillHunt49HelicoidPlates,
    testing::Values(HelicoidFrame{"Coons", Drawing::plain, 0, false},
                    HelicoidFrame{"CoonsHelixCrowded", Drawing::crowded, 0, false},
                    HelicoidFrame{"CoonsHelixReversed", Drawing::reversed, 0, false},
                    HelicoidFrame{"FairedG1", Drawing::plain, 1, true},
                    HelicoidFrame{"FairedG2HelixCrowded", Drawing::crowded, 2, true}),
    [](const testing::TestParamInfo<HelicoidFrame>& drawn) { return std::string(drawn.param.name); });

}  // namespace
