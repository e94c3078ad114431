// Fills over inputs no other hunt draws. Corner quads over loops of 9 to 12 sides drawn on a torus
// (its outer side, its saddle-shaped inner side, its top), on a catenoid and round a monkey
// saddle's flat point, each side the sheet's image of a straight run in the sheet's parameters: a
// cubic B-spline, the same run at speeds 1:1000 (knots crowded at one end) or a degree-1 B-spline;
// the loop checked as closed, and with one side reversed refused for the gap it truly leaves.
// Plates whose four sides are of mixed kinds: on a sphere a small-circle arc, a great-circle arc
// as a rational conic, a degree-7 Bezier and a great-circle arc; on the saddle z = x^2 - y^2 two
// rulings (a line and the same line as a degree-7 Bezier) and two parabolas (a rational conic run
// unevenly and a plain quadratic); listed in loop order, in the reverse order and with one side
// reversed. HRBF clouds on a sheet with a hole in the middle, along a spiral, of 2 to 5 points, all
// on one line, clustered at 1e-6 spacing besides an even grid, and with given normals flipped over
// half the cloud. Every made result is judged over every cell against the closed form (distance,
// normal, turned cells, spill outside the region drawn, the region's area covered once); every
// refusal against what is true of the input.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/curved_sheets.h"
#include "support/fill_measures.h"
#include "support/hrbf_sheet_measures.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"
#include "support/surface_grid.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::heightSheet;
using tolvane::test_support::measureOnSheet;
using tolvane::test_support::parameterPolygon;
using tolvane::test_support::Placement;
using tolvane::test_support::Sheet;
using tolvane::test_support::SheetMeasure;
using tolvane::test_support::sheetSide;
using tolvane::test_support::SideKind;
using tolvane::test_support::torus;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

constexpr double kPi = std::numbers::pi;

// The catenoid rho = cosh z, a round z and b = z.
Sheet catenoid()
{
    return {[](const Vec2& p) { return Vec3(std::cosh(p.y()) * std::cos(p.x()), std::cosh(p.y()) * std::sin(p.x()), p.y()); },
            [](const Vec3& p) { return Vec2(std::atan2(p.y(), p.x()), p.z()); },
            [](const Vec3& p) { return std::abs(std::hypot(p.x(), p.y()) - std::cosh(p.z())) / std::cosh(p.z()); },
            [](const Vec3& p) {
                const double rho = std::hypot(p.x(), p.y());
                return Vec3(p.x() / rho, p.y() / rho, -std::sinh(p.z())).normalized();
            },
            1.0};
}

Sheet monkeySaddle()
{
    return heightSheet([](double x, double y) { return x * x * x - 3 * x * y * y; },
                       [](double x, double y) { return Vec2(3 * x * x - 3 * y * y, -6 * x * y); }, 3.6);
}

Sheet parabolicSaddle()
{
    return heightSheet([](double x, double y) { return x * x - y * y; },
                       [](double x, double y) { return Vec2(2 * x, -2 * y); }, 2.0);
}

Sheet unitSphere()
{
    return {[](const Vec2& p) {
                return Vec3(std::cos(p.y()) * std::cos(p.x()), std::cos(p.y()) * std::sin(p.x()), std::sin(p.y()));
            },
            [](const Vec3& p) { return Vec2(std::atan2(p.y(), p.x()), std::asin(std::clamp(p.z() / p.norm(), -1.0, 1.0))); },
            [](const Vec3& p) { return std::abs(p.norm() - 1.0); }, [](const Vec3& p) { return Vec3(p.normalized()); },
            1.0};
}

const Placement kWorld{};

// --- N-sided corner quads ---------------------------------------------------------------------

struct LoopCase {
    const char* name;
    Sheet (*sheet)();
    Vec2 middle;
    Vec2 reach;
    int sides;
    SideKind kind = SideKind::cubic;
};

void PrintTo(const LoopCase& c, std::ostream* out) { *out << c.name; }

class FillHunt44Loops : public tolvane_test::RegistryTest, public testing::WithParamInterface<LoopCase> {
protected:
    std::vector<int> drawLoop(const Sheet& sheet, const std::vector<Vec2>& corners, int reversed = -1)
    {
        std::vector<int> curves;
        const int n = static_cast<int>(corners.size());
        for (int k = 0; k < n; ++k) {
            const Vec2& p = corners[k];
            const Vec2& q = corners[(k + 1) % n];
            curves.push_back(k == reversed ? sheetSide(sheet, q, p, GetParam().kind) : sheetSide(sheet, p, q, GetParam().kind));
        }
        return curves;
    }
};

// The loop closes; its corner quads keep to the sheet within twice the sag of the straight spokes
// to the centre (the sheet's bend times the loop's reach squared, over four), every cell facing the
// sheet's way within 60 degrees, none spilling outside the loop, the loop's area covered once.
TEST_P(FillHunt44Loops, CornerQuadsFollowTheSheetAndCoverTheLoopOnce)
{
    const LoopCase& c = GetParam();
    const Sheet sheet = c.sheet();
    const std::vector<Vec2> corners = parameterPolygon(c.middle, c.reach, c.sides);
    std::vector<int> curves = drawLoop(sheet, corners);
    int valid = -1;
    double gap = -1.0;
    ASSERT_EQ(validate_nsided_boundary_loop(curves.data(), c.sides, 1e-6, &valid, &gap), 0);
    EXPECT_EQ(valid, 1);
    EXPECT_LE(gap, 1e-12);

    const auto made = tolvane::test_support::fillPatches(curves, true);
    ASSERT_EQ(made.code, 0) << made.reason;
    ASSERT_EQ(made.patches.size(), static_cast<std::size_t>(c.sides));
    double reach = 0.0;
    const Vec3 middle = sheet.at(c.middle);
    for (const Vec2& p : corners)
        reach = std::max(reach, (sheet.at(p) - middle).norm());
    const SheetMeasure m = measureOnSheet(sheet, made.patches, tolvane::test_support::outsideOf(corners));
    const double area = tolvane::test_support::shoelace(corners);
    EXPECT_LE(m.off, 0.25 * sheet.bend * reach * reach) << "the quads leave the sheet";
    EXPECT_EQ(m.turned, 0) << "cells turned against the sheet";
    EXPECT_GT(m.leastFacing, 0.5) << "a cell's normal strays from the sheet's";
    EXPECT_LE(m.outside, 0.02 * c.reach.minCoeff()) << "the quads spill outside the loop";
    EXPECT_NEAR(m.area, area, 0.02 * area) << "the loop is not covered once";
}

// One side run backwards leaves the loop open at both its ends by the side's own chord: the check
// says so with that gap, and the fill refuses, storing nothing.
TEST_P(FillHunt44Loops, OneSideReversedIsOpenByItsChord)
{
    const LoopCase& c = GetParam();
    const Sheet sheet = c.sheet();
    const std::vector<Vec2> corners = parameterPolygon(c.middle, c.reach, c.sides);
    std::vector<int> curves = drawLoop(sheet, corners, 2);
    const double chord = (sheet.at(corners[2]) - sheet.at(corners[3])).norm();
    int valid = -1;
    double gap = -1.0;
    validate_nsided_boundary_loop(curves.data(), c.sides, 1e-6, &valid, &gap);
    EXPECT_EQ(valid, 0);
    EXPECT_NEAR(gap, chord, 1e-9 * chord);
    const auto made = tolvane::test_support::fillPatches(curves, true);
    ASSERT_NE(made.code, 0) << "the open loop was filled";
    EXPECT_NE(made.reason.find("curve 1 ends "), std::string::npos) << made.reason;
    EXPECT_NEAR(tolvane::test_support::figureAfter(made.reason, "curve 1 ends "), chord, 5e-3 * chord) << made.reason;
}

class FillHunt44RbfLoops : public FillHunt44Loops {};

// The RBF patch over the loop, held to its sides within 1e-3 of the loop's reach: where it lies
// inside the loop it keeps to the sheet as the corner quads must, facing one way, its cells there
// covering the loop's area but for its rim; or it is refused for a miss past that tolerance.
TEST_P(FillHunt44RbfLoops, RbfPatchFollowsTheSheetInsideTheLoop)
{
    const LoopCase& c = GetParam();
    const Sheet sheet = c.sheet();
    const std::vector<Vec2> corners = parameterPolygon(c.middle, c.reach, c.sides);
    const std::vector<int> curves = drawLoop(sheet, corners);
    double reach = 0.0;
    const Vec3 middle = sheet.at(c.middle);
    for (const Vec2& p : corners)
        reach = std::max(reach, (sheet.at(p) - middle).norm());
    const double tolerance = 1e-3 * reach;
    const auto patch = tolvane::test_support::rbfPatchOf(curves, tolerance, 1e-6);
    if (patch.code != 0) {
        EXPECT_EQ(patch.code, TOLVANE_NSIDED_FIT_FAILED) << patch.error;
        EXPECT_GT(tolvane::test_support::figureAfter(patch.error, "misses its boundary samples by "), tolerance)
            << patch.error;
        return;
    }
    SheetMeasure m = measureOnSheet(sheet, {patch.surface}, tolvane::test_support::outsideOf(corners), true);
    if (m.leastFacing < 0.0)
        m = measureOnSheet(tolvane::test_support::flipped(sheet), {patch.surface},
                           tolvane::test_support::outsideOf(corners), true);
    const double area = tolvane::test_support::shoelace(corners);
    EXPECT_LE(m.off, 0.25 * sheet.bend * reach * reach) << "the patch leaves the sheet";
    EXPECT_EQ(m.turned, 0) << "cells turned against the sheet";
    EXPECT_GT(m.leastFacing, 0.5) << "a cell's normal strays from the sheet's";
    EXPECT_GT(std::abs(m.area), 0.8 * area) << "the patch leaves the loop uncovered";
    // The rim's cells whose middles lie inside reach past the loop by up to half a cell: 1.5 % of
    // its area at 24 cells across the patch's box.
    EXPECT_LE(std::abs(m.area), 1.05 * area) << "the patch covers the loop more than once";
}

std::string loopName(const testing::TestParamInfo<LoopCase>& drawn) { return drawn.param.name; }

INSTANTIATE_TEST_SUITE_P(
    OnCurvedSheets, FillHunt44Loops,
    testing::Values(LoopCase{"TorusOuter10", torus, {0.0, 0.0}, {0.5, 0.6}, 10},
                    LoopCase{"TorusInnerSaddle9", torus, {0.0, kPi}, {0.4, 0.5}, 9},
                    LoopCase{"TorusTop12", torus, {0.0, 0.5 * kPi}, {0.5, 0.6}, 12},
                    LoopCase{"Catenoid11", catenoid, {0.0, 0.0}, {0.6, 0.5}, 11},
                    LoopCase{"MonkeySaddle12", monkeySaddle, {0.0, 0.0}, {0.6, 0.6}, 12},
                    LoopCase{"TorusInnerCrowded9", torus, {0.0, kPi}, {0.4, 0.5}, 9, SideKind::crowded},
                    LoopCase{"CatenoidCrowded12", catenoid, {0.0, 0.0}, {0.6, 0.5}, 12, SideKind::crowded},
                    LoopCase{"TorusOuterPolyline10", torus, {0.0, 0.0}, {0.5, 0.6}, 10, SideKind::polyline},
                    LoopCase{"MonkeySaddlePolyline11", monkeySaddle, {0.0, 0.0}, {0.6, 0.6}, 11, SideKind::polyline}),
    loopName);

INSTANTIATE_TEST_SUITE_P(
    OnCurvedSheets, FillHunt44RbfLoops,
    testing::Values(LoopCase{"TorusInnerSaddle9", torus, {0.0, kPi}, {0.4, 0.5}, 9},
                    LoopCase{"TorusTop12", torus, {0.0, 0.5 * kPi}, {0.5, 0.6}, 12},
                    LoopCase{"CatenoidCrowded12", catenoid, {0.0, 0.0}, {0.6, 0.5}, 12, SideKind::crowded},
                    LoopCase{"MonkeySaddlePolyline11", monkeySaddle, {0.0, 0.0}, {0.6, 0.6}, 11, SideKind::polyline}),
    loopName);

// --- Plates of sides of mixed kinds -----------------------------------------------------------

// The Bezier of degree n through n + 1 even points of a curve over [0, 1]: exact for a polynomial
// curve of degree n or less, the ends the curve's own.
int bezierThrough(const std::function<Vec3(double)>& curve, int n)
{
    Eigen::MatrixXd bernstein(n + 1, n + 1), through(n + 1, 3);
    for (int r = 0; r <= n; ++r) {
        const double t = static_cast<double>(r) / n;
        for (int k = 0; k <= n; ++k)
            bernstein(r, k) = std::tgamma(n + 1.0) / (std::tgamma(k + 1.0) * std::tgamma(n - k + 1.0)) *
                              std::pow(t, k) * std::pow(1 - t, n - k);
        through.row(r) = curve(t).transpose();
    }
    const Eigen::MatrixXd control = bernstein.partialPivLu().solve(through);
    std::vector<Vec3> points;
    for (int r = 0; r <= n; ++r)
        points.push_back(control.row(r).transpose());
    points.front() = curve(0.0), points.back() = curve(1.0);
    std::vector<double> knots(n + 1, 0.0);
    knots.insert(knots.end(), n + 1, 1.0);
    return tolvane::test_support::placedNurbs3(kWorld, points, std::vector<double>(n + 1, 1.0), knots, n);
}

// The rational quadratic from p0 to p2 about the corner p1 at the weights given.
int rationalQuadratic(const Vec3& p0, const Vec3& p1, const Vec3& p2, const std::vector<double>& weights)
{
    return tolvane::test_support::placedNurbs3(kWorld, {p0, p1, p2}, weights, {0, 0, 0, 1, 1, 1}, 2);
}

Vec3 onSphere(double longitude, double latitude) { return unitSphere().at(Vec2(longitude, latitude)); }

// The frame between longitudes 0 and 60 degrees and latitudes 20 and 50, in loop order from
// (0, 20): the parallel at 20 as an arc, the meridian at 60 as a rational conic, the parallel at 50
// as a degree-7 Bezier (run back), the meridian at 0 as an arc (run back).
std::vector<int> sphereFrame()
{
    const double east = kPi / 3, south = kPi / 9, north = 5 * kPi / 18;
    const int bottom = tolvane::test_support::placedArc3(kWorld, Vec3(0, 0, std::sin(south)), std::cos(south),
                                                         Vec3::UnitZ(), Vec3::UnitX(), 0.0, east);
    // A great-circle arc of angle 2h as a rational quadratic: its middle control point where the
    // ends' tangents meet, weighted cos h.
    const double h = 0.5 * (north - south);
    const Vec3 p0 = onSphere(east, south), p2 = onSphere(east, north);
    const Vec3 corner = (p0 + p2).normalized() / std::cos(h);
    const int meridian = rationalQuadratic(p0, corner, p2, {1.0, std::cos(h), 1.0});
    const int top = bezierThrough([&](double t) { return onSphere(east * (1 - t), north); }, 7);
    const int west = tolvane::test_support::placedArc3(kWorld, Vec3::Zero(), 1.0, Vec3(0, 1, 0), Vec3::UnitX(),
                                                        -north, -south);
    return {bottom, meridian, top, west};
}

// The frame on z = x^2 - y^2 with corners (0, 0), (1, -1), (2, -1), (2, 2): along x + y = 0 a line,
// along y = -1 the parabola z = x^2 - 1 as a rational conic at weights 1, 3, 9 (the same parabola
// run unevenly), along x = 2 the parabola z = 4 - y^2 as a plain quadratic, along x = y the line z = 0
// as a degree-7 Bezier.
std::vector<int> saddleFrame()
{
    const Sheet s = parabolicSaddle();
    const auto at = [&](double x, double y) { return s.at(Vec2(x, y)); };
    const int line = tolvane::test_support::placedLine3(kWorld, at(0, 0), at(1, -1));
    // Weights (1, w, w^2) move a conic's points along it without moving it: the middle control
    // point is scaled back to keep the curve.
    const double w = 3.0;
    const Vec3 middleY = at(1.5, -1) + Vec3(0, 0, -0.25);
    const int conic = rationalQuadratic(at(1, -1), middleY, at(2, -1), {1.0, w, w * w});
    const Vec3 middleX = at(2, 0.5) + Vec3(0, 0, 2.25);
    const int parabola = rationalQuadratic(at(2, -1), middleX, at(2, 2), {1.0, 1.0, 1.0});
    const int ruling = bezierThrough([&](double t) { return at(2 - 2 * t, 2 - 2 * t); }, 7);
    return {line, conic, parabola, ruling};
}

// The bilinearly blended Coons patch of four sides in loop order, each read forward from the corner
// it starts at, over (s, t) in [0, 1]²: the plain plate's own formula, computed here from the
// sides' points.
Vec3 coonsPoint(const std::vector<int>& sides, double s, double t)
{
    using tolvane::test_support::curveAt;
    const Vec3 p0 = curveAt(sides[0], 0.0), p1 = curveAt(sides[1], 0.0), p2 = curveAt(sides[2], 0.0),
               p3 = curveAt(sides[3], 0.0);
    const Vec3 bottom = curveAt(sides[0], s), top = curveAt(sides[2], 1.0 - s);
    const Vec3 left = curveAt(sides[3], 1.0 - t), right = curveAt(sides[1], t);
    return (1 - t) * bottom + t * top + (1 - s) * left + s * right -
           ((1 - s) * (1 - t) * p0 + s * (1 - t) * p1 + s * t * p2 + (1 - s) * t * p3);
}

// How far the Coons patch of the sides strays from the sheet over 40 x 40 points, and how far the
// plate stands from it at most (each point of it to the plate's nearest).
struct CoonsTruth {
    double offTheSheet = 0.0;
    double fromThePlate = 0.0;
};

CoonsTruth coonsTruth(const std::vector<int>& sides, const Sheet& sheet, const orn::geometry::Surface& plate)
{
    CoonsTruth truth;
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j) {
            const Vec3 p = coonsPoint(sides, i / 40.0, j / 40.0);
            truth.offTheSheet = std::max(truth.offTheSheet, sheet.distance(p));
            truth.fromThePlate =
                std::max(truth.fromThePlate, tolvane::test_support::nearestOn(plate, p, 24).distance);
        }
    return truth;
}

struct PlateCase {
    const char* name;
    bool sphere;
    int listing; // 0 loop order, 1 reverse order, 2 the third side reversed
    int order;
    bool fair;
};

void PrintTo(const PlateCase& c, std::ostream* out) { *out << c.name; }

class FillHunt44Plates : public tolvane_test::RegistryTest, public testing::WithParamInterface<PlateCase> {};

int reversedCurve(int curve)
{
    const int copy = reverse_curve(curve);
    EXPECT_GT(copy, 0) << tolvane_test::lastError();
    return copy;
}

// Made whatever the listing: on the sheet within 1.5 % of the frame's diagonal (its Coons patch's
// sag between sides bending across the sheet) over every cell, its normal within 25 degrees of the
// sheet's, none turned, nothing outside the frame, the frame's parameter area covered once.
TEST_P(FillHunt44Plates, PlateFollowsTheSheetWhateverTheSidesKinds)
{
    const PlateCase& c = GetParam();
    std::vector<int> sides = c.sphere ? sphereFrame() : saddleFrame();
    if (c.listing == 1)
        std::reverse(sides.begin(), sides.end());
    if (c.listing == 2)
        sides[2] = reversedCurve(sides[2]);
    const Sheet sheet = c.sphere ? unitSphere() : parabolicSaddle();
    const std::vector<Vec2> region =
        c.sphere ? std::vector<Vec2>{{0, kPi / 9}, {kPi / 3, kPi / 9}, {kPi / 3, 5 * kPi / 18}, {0, 5 * kPi / 18}}
                 : std::vector<Vec2>{{0, 0}, {1, -1}, {2, -1}, {2, 2}};
    // Every side on the sheet: exactly but for the degree-7 Bezier through the small circle, which
    // strays 1.1e-9 from it.
    for (const int side : sides)
        for (int k = 0; k <= 100; ++k)
            ASSERT_LE(sheet.distance(tolvane::test_support::curveAt(side, k / 100.0)), 1e-8) << "a side is off the sheet";
    const int plate = tolvane::test_support::plateOf(sides, 1e-6, c.order, c.fair);
    ASSERT_GT(plate, 0) << tolvane::test_support::plateError();
    const auto* s = orn_internal::getSurfaceAs<orn::geometry::Surface>(plate);
    ASSERT_NE(s, nullptr);
    const double diagonal = s->getBoundingBox().diagonal().magnitude();
    EXPECT_LE(tolvane::test_support::farthestOffTheSides(*s, sides), 1e-5 * diagonal) << "a side is not met";
    SheetMeasure m = measureOnSheet(sheet, {plate}, tolvane::test_support::outsideOf(region));
    const double area = std::abs(tolvane::test_support::shoelace(region));
    // The plate's own u x v may face either way round the frame.
    if (m.turned > 0 && m.leastFacing < 0.0)
        m = measureOnSheet(tolvane::test_support::flipped(sheet), {plate}, tolvane::test_support::outsideOf(region));
    // The Coons patch of the same sides, in loop order from the first corner, is the plain plate and
    // bounds how far a faired one may stray.
    const std::vector<int> inLoopOrder = c.sphere ? sphereFrame() : saddleFrame();
    const CoonsTruth coons = coonsTruth(inLoopOrder, sheet, *s);
    if (!c.fair)
        EXPECT_LE(coons.fromThePlate, 1e-6 * diagonal) << "the plain plate is not the sides' Coons patch";
    EXPECT_LE(m.off, std::max(0.015 * diagonal, 1.1 * coons.offTheSheet)) << "the plate leaves the sheet";
    EXPECT_EQ(m.turned, 0) << "cells turned against the sheet";
    EXPECT_GT(m.leastFacing, std::cos(25.0 * kPi / 180)) << "the plate's normal strays from the sheet's";
    EXPECT_LE(m.outside, 1e-3) << "the plate spills outside the frame";
    EXPECT_NEAR(std::abs(m.area), area, 1e-3 * area) << "the frame is not covered once";
}

std::string plateName(const testing::TestParamInfo<PlateCase>& drawn) { return drawn.param.name; }

INSTANTIATE_TEST_SUITE_P(
    MixedSides, FillHunt44Plates,
    testing::Values(PlateCase{"SphereCoons", true, 0, 0, false}, PlateCase{"SphereG1", true, 0, 1, true},
                    PlateCase{"SphereReverseOrderG1", true, 1, 1, true},
                    PlateCase{"SphereOneReversedG2", true, 2, 2, true}, PlateCase{"SaddleCoons", false, 0, 0, false},
                    PlateCase{"SaddleG1", false, 0, 1, true}, PlateCase{"SaddleReverseOrderG2", false, 1, 2, true},
                    PlateCase{"SaddleOneReversedCoons", false, 2, 0, false}),
    plateName);

// --- HRBF clouds ------------------------------------------------------------------------------

double wave(double x, double y) { return 0.2 * std::sin(1.5 * x) * std::cos(y) + 0.1 * x * y; }
Vec2 waveSlopes(double x, double y)
{
    return {0.3 * std::cos(1.5 * x) * std::cos(y) + 0.1 * y, -0.2 * std::sin(1.5 * x) * std::sin(y) + 0.1 * x};
}
double tilted(double x, double y) { return 0.3 * x + 0.2 * y; }
Vec2 tiltedSlopes(double, double) { return {0.3, 0.2}; }

enum class Cloud { holed, spiral, few, line, cluster, halfFlipped };

struct CloudCase {
    const char* name;
    Cloud cloud;
    int count = 0;            // points of a few, on a line or along the spiral
    double allowed = 0.0;     // off the sheet, where made
    const char* refusal = nullptr;
};

void PrintTo(const CloudCase& c, std::ostream* out) { *out << c.name; }

struct DrawnCloud {
    std::vector<Vec2> at;
    double (*height)(double, double) = wave;
    Vec2 (*slopes)(double, double) = waveSlopes;
    std::function<bool(const Vec2&)> judged = [](const Vec2& p) { return p.lpNorm<Eigen::Infinity>() <= 1.0; };
};

DrawnCloud drawnCloud(const CloudCase& c)
{
    DrawnCloud d;
    switch (c.cloud) {
    case Cloud::holed:
    case Cloud::halfFlipped:
        for (int i = 0; i < 17; ++i)
            for (int j = 0; j < 17; ++j) {
                const Vec2 p(-1.0 + i / 8.0, -1.0 + j / 8.0);
                if (c.cloud == Cloud::halfFlipped || p.norm() >= 0.45)
                    d.at.push_back(p);
            }
        break;
    case Cloud::spiral:
        // Four turns out to radius 1: judged within the disc it sweeps.
        for (int k = 1; k <= c.count; ++k) {
            const double s = static_cast<double>(k) / c.count, t = 8 * kPi * s;
            d.at.emplace_back(s * std::cos(t), s * std::sin(t));
        }
        d.judged = [](const Vec2& p) { return p.norm() <= 0.9; };
        break;
    case Cloud::few:
        for (int k = 0; k < c.count; ++k)
            d.at.emplace_back(std::cos(2 * kPi * k / c.count + 0.3), std::sin(2 * kPi * k / c.count + 0.3));
        d.height = tilted, d.slopes = tiltedSlopes;
        // Judged inside the polygon the points span, not beyond it.
        d.judged = [outside = tolvane::test_support::outsideOf(d.at)](const Vec2& p) { return outside(p) <= 0.0; };
        break;
    case Cloud::line:
        for (int k = 0; k < c.count; ++k)
            d.at.emplace_back(-1.0 + 2.0 * k / (c.count - 1), -0.5 + 1.0 * k / (c.count - 1));
        d.height = tilted, d.slopes = tiltedSlopes;
        break;
    case Cloud::cluster:
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j)
                d.at.emplace_back(-1.0 + 2.0 * i / 9, -1.0 + 2.0 * j / 9);
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                d.at.emplace_back(0.3 + 1e-6 * i, 0.3 + 1e-6 * j);
        break;
    }
    return d;
}

tolvane::test_support::HrbfSheet sheetOfCloud(const CloudCase& c, const DrawnCloud& d)
{
    tolvane::test_support::HrbfSheet sheet;
    sheet.family = c.name;
    for (const Vec2& p : d.at)
        sheet.points.insert(sheet.points.end(), {p.x(), p.y(), d.height(p.x(), p.y())});
    const Vec2 g = d.slopes(0.0, 0.0);
    tolvane::test_support::placeUnitCloud(sheet, 0.0, 1.0, {-1.0, -1.0}, {1.0, 1.0}, d.height(0.0, 0.0), g.x(), g.y());
    sheet.height = d.height;
    if (c.cloud == Cloud::halfFlipped)
        // The true normal given at every fit point, but flipped over x > 0.
        for (const Vec2& p : d.at) {
            const Vec2 s = d.slopes(p.x(), p.y());
            const Vec3 n = Vec3(-s.x(), -s.y(), 1.0).normalized() * (p.x() > 0.0 ? -1.0 : 1.0);
            sheet.constraint.insert(sheet.constraint.end(), {p.x(), p.y(), d.height(p.x(), p.y()), n.x(), n.y(), n.z(), 1.0});
        }
    return sheet;
}

// Over five points across every cell of the net and 41 evenly, where the cloud is judged: the most
// the surface stands off the sheet (along its normal) and its normal's angle from the sheet's.
struct CloudJudged {
    double off = 0.0;
    double turned = 0.0;
    Vec2 offAt = Vec2::Zero();
};

CloudJudged judgeCloud(const orn::geometry::BSplineSurface& surface, const DrawnCloud& d)
{
    const auto uk = surface.getUKnotVector(), vk = surface.getVKnotVector();
    auto us = tolvane::test_support::cellParameters(uk), vs = tolvane::test_support::cellParameters(vk);
    for (int k = 0; k <= 40; ++k) {
        us.push_back(uk.front() + (uk.back() - uk.front()) * k / 40.0);
        vs.push_back(vk.front() + (vk.back() - vk.front()) * k / 40.0);
    }
    CloudJudged j;
    for (const double a : us)
        for (const double b : vs) {
            const auto e = surface.evaluateDerivatives(a, b, 1);
            const Vec3 p = e.point.asVector();
            if (!d.judged(p.head<2>()))
                continue;
            const Vec2 s = d.slopes(p.x(), p.y());
            const Vec3 n = Vec3(-s.x(), -s.y(), 1.0).normalized();
            const double off = std::abs(p.z() - d.height(p.x(), p.y())) * n.z();
            if (off > j.off)
                j.off = off, j.offAt = p.head<2>();
            const Vec3 m = e.du.asVector().cross(e.dv.asVector());
            j.turned = std::max(j.turned, std::atan2(m.cross(n).norm(), std::abs(m.dot(n))));
        }
    return j;
}

class FillHunt44Clouds : public tolvane_test::RegistryTest, public testing::WithParamInterface<CloudCase> {};

// Made: on the sheet within the case's allowance where judged, its normal within 0.2 rad of the
// sheet's. Refused: naming what the case owes, nothing stored.
TEST_P(FillHunt44Clouds, MadeOnTheSheetOrRefusedForWhatIsTrue)
{
    const CloudCase& c = GetParam();
    const DrawnCloud d = drawnCloud(c);
    const auto sheet = sheetOfCloud(c, d);
    const int handle = tolvane::test_support::createHrbf(sheet);
    const auto* spline = orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(handle);
    if (c.refusal != nullptr) {
        const std::string reason = tolvane_test::lastError();
        ASSERT_EQ(spline, nullptr) << "made; off the sheet by " << judgeCloud(*spline, d).off;
        EXPECT_NE(reason.find(c.refusal), std::string::npos) << reason;
        EXPECT_TRUE(g_surfaces.empty());
        return;
    }
    ASSERT_NE(spline, nullptr) << tolvane_test::lastError();
    const CloudJudged j = judgeCloud(*spline, d);
    EXPECT_LE(j.off, c.allowed) << "off the sheet at (" << j.offAt.x() << ", " << j.offAt.y() << ")";
    EXPECT_LE(j.turned, 0.2) << "the normal strays from the sheet's";
}

std::string cloudName(const testing::TestParamInfo<CloudCase>& drawn) { return drawn.param.name; }

// The sheet's bend (at most 0.55) over the hole's radius 0.45 squared, over two, allows 0.056 across
// the hole; elsewhere the points lie 1/8 apart (a sag of 1e-3).
INSTANTIATE_TEST_SUITE_P(
    Clouds, FillHunt44Clouds,
    testing::Values(CloudCase{"HoleInTheMiddle", Cloud::holed, 0, 0.056},
                    CloudCase{"Spiral300", Cloud::spiral, 300, 5e-3},
                    CloudCase{"Spiral120", Cloud::spiral, 120, 1e-2},
                    CloudCase{"ClusterAt1e6BesidesAGrid", Cloud::cluster, 0, 5e-3},
                    CloudCase{"FourPointsOnAPlane", Cloud::few, 4, 1e-3},
                    CloudCase{"FivePointsOnAPlane", Cloud::few, 5, 1e-3},
                    CloudCase{"TwoPoints", Cloud::few, 2, 0.0, "at least 3 fit points (got 2)"},
                    CloudCase{"TwentyOnALine", Cloud::line, 20, 0.0, "spread 0 across"},
                    CloudCase{"NormalsFlippedOverHalf", Cloud::halfFlipped, 0, 0.0, "given normals point both up and down"}),
    cloudName);

// Three points on the plane z = 0.3x + 0.2y, the plane's own normal given at the origin: each point
// has only the other two as neighbours, and their normals had been taken as +z, 0.347 rad from the
// plane's, so the surface bowed 0.046 off the plane inside their triangle. Four and five such
// points give the plane within 3e-9.
INSTANTIATE_TEST_SUITE_P(ThreePoints, FillHunt44Clouds,
                         testing::Values(CloudCase{"ThreePointsOnAPlane", Cloud::few, 3, 1e-3}), cloudName);

}  // namespace
