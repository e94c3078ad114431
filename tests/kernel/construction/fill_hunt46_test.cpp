// Fills over loops on sheets whose Gaussian curvature changes sign inside the loop: a torus across
// its top circle (its outer, dome-shaped side meeting its inner, saddle-shaped one), and the wave
// z = sin x cos y across the lines x = ±y where it turns from dome to saddle, once off its flat
// point and once round it. Each loop is filled by fans, corner quads, the RBF patch and (four
// sided) the plate at every continuity, its sides drawn plainly, at speeds 1:1000 along one side,
// with a knot given twice inside one side (the very same curve) and with one side run backwards;
// the torus's piece besides by the dialog's RBF patch over its own edges as curves on it. HRBF
// clouds: a dense patch inside a sparse grid, scan lines dense along x and far apart in y, a
// noisy grid with and without one point off by twenty times its noise, a ridge that is C1 but not
// C2, and clouds of 1000 to 10,000 points of a smooth sheet past the limit the kernel states.
//
// Every made result is judged over every cell against the sheet's closed form (distance, normal,
// turned cells, spill outside the region drawn, the region's area covered once), fills of the same
// curve drawn two ways against each other by their nearest points, meshes by every vertex, every
// triangle's middle and every cloud point's distance to the nearest triangle; every refusal by
// what is true of the input.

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
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::farthestSideFrom;
using tolvane::test_support::measureOnSheet;
using tolvane::test_support::Sheet;
using tolvane::test_support::SheetMeasure;
using tolvane::test_support::sheetSide;
using tolvane::test_support::SideKind;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

constexpr double kPi = std::numbers::pi;

// z = sin x cos y: its Hessian's eigenvalues are -sin(x ± y), so it bends at most 1 and its
// Gaussian curvature, sin²x cos²y − cos²x sin²y over the slopes' term, changes sign on x = ±y.
Sheet wave()
{
    return tolvane::test_support::heightSheet([](double x, double y) { return std::sin(x) * std::cos(y); },
                                              [](double x, double y) {
                                                  return Vec2(std::cos(x) * std::cos(y), -std::sin(x) * std::sin(y));
                                              },
                                              1.0);
}

// The farthest of 6 x 6 points of every surface of `from` from the nearest surface of `to`.
double farthestFrom(const std::vector<int>& from, const std::vector<int>& to)
{
    const auto near = tolvane::test_support::patchSurfaces(to);
    double farthest = 0.0;
    for (const auto* s : tolvane::test_support::patchSurfaces(from)) {
        const auto [u0, u1] = s->get_u_range();
        const auto [v0, v1] = s->get_v_range();
        for (int i = 0; i <= 5; ++i)
            for (int j = 0; j <= 5; ++j) {
                const Vec3 p = s->evaluate(u0 + (u1 - u0) * i / 5.0, v0 + (v1 - v0) * j / 5.0).asVector();
                double nearest = std::numeric_limits<double>::infinity();
                for (const auto* t : near)
                    nearest = std::min(nearest, tolvane::test_support::nearestOn(*t, p, 12).distance);
                farthest = std::max(farthest, nearest);
            }
    }
    return farthest;
}

// --- Loops across the line where the sheet turns from dome to saddle ---------------------------

// How one side of the loop (the first) is drawn: as the others, at speeds 1:1000, with a knot twice
// inside it, or run backwards (and said so where the fill takes directions).
enum class Drawing { plain, crowded, knotted, reversed, respaced };

struct LoopCase {
    const char* name;
    Sheet (*sheet)();
    Vec2 middle;
    Vec2 reach;
    int sides;
    Drawing drawing = Drawing::plain;
};

void PrintTo(const LoopCase& c, std::ostream* out) { *out << c.name; }

std::vector<int> drawnLoop(const Sheet& sheet, const std::vector<Vec2>& corners, Drawing drawing)
{
    const SideKind first = drawing == Drawing::crowded    ? SideKind::crowded
                           : drawing == Drawing::knotted  ? SideKind::knotted
                           : drawing == Drawing::respaced ? SideKind::respaced
                                                          : SideKind::cubic;
    return tolvane::test_support::sheetLoop(sheet, corners, first, SideKind::cubic, drawing == Drawing::reversed);
}

// The loop's reach in the world: its corners' farthest from the sheet's point at its middle.
double worldReach(const Sheet& sheet, const LoopCase& c, const std::vector<Vec2>& corners)
{
    double reach = 0.0;
    for (const Vec2& p : corners)
        reach = std::max(reach, (sheet.at(p) - sheet.at(c.middle)).norm());
    return reach;
}

// The case's loop drawn on its sheet, and its reach in the world.
struct DrawnLoop {
    Sheet sheet;
    std::vector<Vec2> corners;
    std::vector<int> curves;
    double reach = 0.0;
};

class FillHunt46Loops : public tolvane_test::RegistryTest, public testing::WithParamInterface<LoopCase> {
protected:
    DrawnLoop drawn() const
    {
        const LoopCase& c = GetParam();
        DrawnLoop d{c.sheet(), tolvane::test_support::parameterPolygon(c.middle, c.reach, c.sides), {}, 0.0};
        d.curves = drawnLoop(d.sheet, d.corners, c.drawing);
        d.reach = worldReach(d.sheet, c, d.corners);
        return d;
    }
};

Vec3 kernelCentre(std::vector<int> curves)
{
    Vec3 centre = Vec3::Zero();
    EXPECT_EQ(calculate_nsided_centroid(curves.data(), static_cast<int>(curves.size()), centre.data()), 0)
        << tolvane_test::lastError();
    return centre;
}

// The knotted side is the plain side's very curve (else the comparison below proves nothing).
void expectKnottedSideIsThePlainOne(const Sheet& sheet, const std::vector<Vec2>& corners)
{
    const int plain = sheetSide(sheet, corners[0], corners[1], SideKind::cubic);
    const int knotted = sheetSide(sheet, corners[0], corners[1], SideKind::knotted);
    for (int k = 0; k <= 100; ++k)
        ASSERT_LE((tolvane::test_support::curveAt(plain, k / 100.0) - tolvane::test_support::curveAt(knotted, k / 100.0)).norm(),
                  1e-13);
}

// How far a point stands from the curve: the nearest of 2000 even samples, narrowed by thirds.
double distanceFromCurve(int curve, const Vec3& point)
{
    const auto away = [&](double t) { return (tolvane::test_support::curveAt(curve, t) - point).norm(); };
    constexpr int kSamples = 2000;
    int nearest = 0;
    for (int k = 1; k <= kSamples; ++k)
        if (away(static_cast<double>(k) / kSamples) < away(static_cast<double>(nearest) / kSamples))
            nearest = k;
    double low = std::max(0.0, (nearest - 1.0) / kSamples), high = std::min(1.0, (nearest + 1.0) / kSamples);
    for (int step = 0; step < 80; ++step) {
        const double a = low + (high - low) / 3.0, b = high - (high - low) / 3.0;
        (away(a) < away(b) ? high : low) = away(a) < away(b) ? b : a;
    }
    return away(0.5 * (low + high));
}

// The respaced side runs over the plain side's very points (it is no other curve).
void expectRespacedSideIsThePlainOne(const Sheet& sheet, const std::vector<Vec2>& corners)
{
    const int plain = sheetSide(sheet, corners[0], corners[1], SideKind::cubic);
    const int respaced = sheetSide(sheet, corners[0], corners[1], SideKind::respaced);
    for (int k = 0; k <= 40; ++k)
        ASSERT_LE(distanceFromCurve(plain, tolvane::test_support::curveAt(respaced, k / 40.0)), 1e-11);
    const double step = 1e-5;
    const double late = (tolvane::test_support::curveAt(respaced, 1.0) - tolvane::test_support::curveAt(respaced, 1.0 - step)).norm();
    const double early = (tolvane::test_support::curveAt(respaced, step) - tolvane::test_support::curveAt(respaced, 0.0)).norm();
    ASSERT_GT(early, 100.0 * late) << "the respaced side runs evenly";
}

// The same loop run the other way round: its sides in reverse order, each run backwards.
std::vector<int> backwards(std::vector<int> curves)
{
    std::reverse(curves.begin(), curves.end());
    for (int& curve : curves)
        curve = reverse_curve(curve);
    return curves;
}

// Fans and corner quads each: made, through every side within 1e-6 of the loop's reach, on the
// sheet within twice the sag of straight spokes to the centre (the sheet's bend times the reach
// squared, over four), every cell facing the sheet's way within 60 degrees, none spilling outside
// the loop, its area covered once; the same surface as the plain loop's where the side drawn
// otherwise is the same curve. One side run backwards opens the loop by that side's chord at both
// its ends: refused, naming that gap.
TEST_P(FillHunt46Loops, FansAndCornerQuadsFollowTheSheetAcrossItsTurn)
{
    const LoopCase& c = GetParam();
    const auto [sheet, corners, curves, reach] = drawn();
    if (c.drawing == Drawing::knotted)
        expectKnottedSideIsThePlainOne(sheet, corners);
    for (const bool quads : {false, true}) {
        SCOPED_TRACE(quads ? "corner quads" : "fans");
        const auto made = tolvane::test_support::fillPatches(curves, quads);
        if (c.drawing == Drawing::reversed) {
            tolvane::test_support::expectRefusedOpenByTheChord(made, (sheet.at(corners[0]) - sheet.at(corners[1])).norm());
            continue;
        }
        ASSERT_EQ(made.code, 0) << made.reason;
        tolvane::test_support::expectFillOnSheet(sheet, curves, corners, made.patches, reach, c.reach.minCoeff());
        if (c.drawing == Drawing::knotted) {
            // About one centre: where the kernel puts its own is judged apart.
            const std::vector<int> plainCurves = drawnLoop(sheet, corners, Drawing::plain);
            const Vec3 centre = kernelCentre(plainCurves);
            const auto plain = tolvane::test_support::fillPatchesAbout(plainCurves, centre, quads);
            const auto knotted = tolvane::test_support::fillPatchesAbout(curves, centre, quads);
            ASSERT_EQ(plain.code, 0) << plain.reason;
            ASSERT_EQ(knotted.code, 0) << knotted.reason;
            EXPECT_LE(farthestFrom(knotted.patches, plain.patches), 1e-6 * reach) << "the same loop filled otherwise";
        }
    }
}

// The fills' own centre of a loop is where the loop is, not how its sides are written: the same
// curves give the same centre, to the fill's tolerance of 1e-6 of the loop's reach.
class FillHunt46Centres : public FillHunt46Loops {};

TEST_P(FillHunt46Centres, TheSameCurvesGiveTheSameCentre)
{
    const LoopCase& c = GetParam();
    const Sheet sheet = c.sheet();
    const std::vector<Vec2> corners = tolvane::test_support::parameterPolygon(c.middle, c.reach, c.sides);
    expectKnottedSideIsThePlainOne(sheet, corners);
    expectRespacedSideIsThePlainOne(sheet, corners);
    const std::vector<int> plainLoop = drawnLoop(sheet, corners, Drawing::plain);
    const Vec3 plain = kernelCentre(plainLoop);
    const double allowed = 1e-6 * worldReach(sheet, c, corners);
    EXPECT_LE((kernelCentre(drawnLoop(sheet, corners, Drawing::knotted)) - plain).norm(), allowed)
        << "the centre moves with the knots of a side";
    EXPECT_LE((kernelCentre(drawnLoop(sheet, corners, Drawing::respaced)) - plain).norm(), allowed)
        << "the centre moves with the speed of a side";
    EXPECT_LE((kernelCentre(backwards(plainLoop)) - plain).norm(), allowed)
        << "the centre moves with the loop's direction";
}

// The RBF patch, held to its sides within 1e-3 of the reach: inside the loop on the sheet as the
// fans must be, facing one way, covering the loop but for its rim; or refused for a miss past that
// tolerance. A side run backwards and said so, or a side's knot given twice, is the same loop: the
// same patch as the plain loop's within the rounding of its solve.
TEST_P(FillHunt46Loops, RbfPatchFollowsTheSheetAcrossItsTurn)
{
    const LoopCase& c = GetParam();
    const auto [sheet, corners, curves, reach] = drawn();
    const double tolerance = 1e-3 * reach;
    const std::vector<double> handles(curves.begin(), curves.end());
    std::vector<int> along(curves.size(), 1);
    along[0] = c.drawing == Drawing::reversed ? 0 : 1;
    int surface = 0;
    char error[512] = {};
    const int code = create_nsided_patch_rbf(handles.data(), c.sides, along.data(), nullptr, nullptr, 8, 8, 0.5, 0, 0.0,
                                             0, tolerance, 0.0, 0.0, 1e-6, &surface, nullptr, error, sizeof error);
    if (code != 0) {
        EXPECT_EQ(code, TOLVANE_NSIDED_FIT_FAILED) << error;
        EXPECT_GT(tolvane::test_support::figureAfter(error, "misses its boundary constraints by "), tolerance) << error;
        return;
    }
    tolvane::test_support::expectSpanningPatchOnSheet(sheet, surface, corners, reach);
    if (c.drawing == Drawing::knotted || c.drawing == Drawing::reversed) {
        const auto plain = tolvane::test_support::rbfPatchOf(drawnLoop(sheet, corners, Drawing::plain), tolerance, 1e-6);
        ASSERT_EQ(plain.code, 0) << plain.error;
        EXPECT_LE(farthestFrom({surface}, {plain.surface}), 1e-6 * reach) << "the same loop filled otherwise";
    }
}

std::string loopName(const testing::TestParamInfo<LoopCase>& drawn) { return drawn.param.name; }

// The RBF patch of the wave's loop with one side crowded is refused, missing its samples by
// 8.0e-4 against the tolerance 5.8e-4, where the plain loop's is made: the samples, even in each
// side's parameter, leave the crowded side's fast end sparse.
//
// The torus's loop runs over b from 0.72 to 1.92 about its top circle b = pi/2, the wave's over
// x and y in 0.05 to 0.95 across x = y, and round its flat point over both lines.
const LoopCase kTorusTop{"TorusAcrossItsTopCircle", tolvane::test_support::torus, {0.0, 0.5 * kPi - 0.25}, {0.5, 0.6}, 9};
const LoopCase kWaveLine{"WaveAcrossTheLineXisY", wave, {0.5, 0.5}, {0.45, 0.45}, 7};
const LoopCase kWaveFlat{"WaveRoundItsFlatPoint", wave, {0.0, 0.0}, {0.7, 0.7}, 8};

LoopCase drawnAs(LoopCase c, const char* name, Drawing drawing)
{
    c.name = name;
    c.drawing = drawing;
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    AcrossTheTurn, FillHunt46Loops,
    testing::Values(kTorusTop, kWaveLine, kWaveFlat, drawnAs(kTorusTop, "TorusOneSideCrowded", Drawing::crowded),
                    drawnAs(kWaveLine, "WaveOneSideCrowded", Drawing::crowded),
                    drawnAs(kTorusTop, "TorusOneSideKnotTwice", Drawing::knotted),
                    drawnAs(kWaveFlat, "WaveFlatOneSideKnotTwice", Drawing::knotted),
                    drawnAs(kTorusTop, "TorusOneSideReversed", Drawing::reversed),
                    drawnAs(kWaveLine, "WaveOneSideReversed", Drawing::reversed)),
    loopName);

INSTANTIATE_TEST_SUITE_P(AcrossTheTurn, FillHunt46Centres, testing::Values(kTorusTop, kWaveLine, kWaveFlat), loopName);

// --- Plates of four sides across the turn -------------------------------------------------------

struct PlateCase {
    const char* name;
    Sheet (*sheet)();
    Vec2 low, high;  // the frame's corners in the sheet's parameters
    Drawing drawing;
    int order;
    bool fair;
};

void PrintTo(const PlateCase& c, std::ostream* out) { *out << c.name; }

class FillHunt46Plates : public tolvane_test::RegistryTest, public testing::WithParamInterface<PlateCase> {};

std::vector<Vec2> frameCorners(const PlateCase& c)
{
    return {c.low, {c.high.x(), c.low.y()}, c.high, {c.low.x(), c.high.y()}};
}

// The four sides in loop order; the first drawn as the case says (run backwards by reverse_curve,
// which the plate takes in any orientation).
std::vector<int> frameSides(const PlateCase& c, Drawing drawing)
{
    const Sheet sheet = c.sheet();
    const auto corners = frameCorners(c);
    std::vector<int> sides;
    for (int k = 0; k < 4; ++k) {
        const SideKind kind = k == 0 && drawing == Drawing::crowded   ? SideKind::crowded
                              : k == 0 && drawing == Drawing::knotted ? SideKind::knotted
                                                                      : SideKind::cubic;
        sides.push_back(sheetSide(sheet, corners[k], corners[(k + 1) % 4], kind));
    }
    if (drawing == Drawing::reversed)
        sides[0] = reverse_curve(sides[0]);
    return sides;
}

int plateOf(const PlateCase& c, Drawing drawing)
{
    return tolvane::test_support::plateOf(frameSides(c, drawing), 1e-6, c.order, c.fair);
}

// Made: through every side within 1e-5 of its diagonal, on the sheet within the sag of the frame's
// half diagonal as the fills are, its normal within 25 degrees of the sheet's, none turned, nothing
// outside the frame, the frame's parameter area covered once. A side with a knot given twice or run
// backwards is the same side: the same plate as the plain frame's.
TEST_P(FillHunt46Plates, PlateFollowsTheSheetAcrossItsTurn)
{
    const PlateCase& c = GetParam();
    const Sheet sheet = c.sheet();
    const std::vector<int> sides = frameSides(c, c.drawing);
    ASSERT_GT(sides[0], 0) << tolvane_test::lastError();
    const int plate = plateOf(c, c.drawing);
    ASSERT_GT(plate, 0) << tolvane::test_support::plateError();
    const auto* s = orn_internal::getSurfaceAs<orn::geometry::Surface>(plate);
    ASSERT_NE(s, nullptr);
    const double diagonal = (sheet.at(c.low) - sheet.at(c.high)).norm();
    EXPECT_LE(tolvane::test_support::farthestOffTheSides(*s, sides), 1e-5 * diagonal) << "a side is not met";
    const auto region = frameCorners(c);
    const auto outside = tolvane::test_support::outsideOf(region);
    SheetMeasure m = measureOnSheet(sheet, {plate}, outside);
    if (m.turned > 0 && m.leastFacing < 0.0)
        m = measureOnSheet(tolvane::test_support::flipped(sheet), {plate}, outside);
    const double area = std::abs(tolvane::test_support::shoelace(region));
    EXPECT_LE(m.off, 0.25 * sheet.bend * 0.25 * diagonal * diagonal) << "the plate leaves the sheet";
    EXPECT_EQ(m.turned, 0) << "cells turned against the sheet";
    EXPECT_GT(m.leastFacing, std::cos(25.0 * kPi / 180)) << "the plate's normal strays from the sheet's";
    EXPECT_LE(m.outside, 1e-3) << "the plate spills outside the frame";
    EXPECT_NEAR(std::abs(m.area), area, 1e-3 * area) << "the frame is not covered once";
    if (c.drawing == Drawing::knotted || c.drawing == Drawing::reversed) {
        const int plain = plateOf(c, Drawing::plain);
        ASSERT_GT(plain, 0) << tolvane::test_support::plateError();
        EXPECT_LE(farthestFrom({plate}, {plain}), 1e-6 * diagonal) << "the same frame made otherwise";
    }
}

std::string plateName(const testing::TestParamInfo<PlateCase>& drawn) { return drawn.param.name; }

// The torus's frame over b from 1.07 to 1.97 about its top circle; the wave's over x in 0.1 to 0.9
// and y in 0 to 0.8, which x = y crosses corner to corner.
const Vec2 kTorusLow{-0.4, 0.5 * kPi - 0.5}, kTorusHigh{0.4, 0.5 * kPi + 0.4};
const Vec2 kWaveLow{0.1, 0.0}, kWaveHigh{0.9, 0.8};

INSTANTIATE_TEST_SUITE_P(
    AcrossTheTurn, FillHunt46Plates,
    testing::Values(PlateCase{"TorusCoons", tolvane::test_support::torus, kTorusLow, kTorusHigh, Drawing::plain, 0, false},
                    PlateCase{"TorusCrowdedG2", tolvane::test_support::torus, kTorusLow, kTorusHigh, Drawing::crowded, 2, true},
                    PlateCase{"TorusKnotTwiceCoons", tolvane::test_support::torus, kTorusLow, kTorusHigh, Drawing::knotted, 0, false},
                    PlateCase{"TorusReversedCoons", tolvane::test_support::torus, kTorusLow, kTorusHigh, Drawing::reversed, 0, false},
                    PlateCase{"WaveCoons", wave, kWaveLow, kWaveHigh, Drawing::plain, 0, false},
                    PlateCase{"WaveG2", wave, kWaveLow, kWaveHigh, Drawing::plain, 2, true},
                    PlateCase{"WaveCrowdedCoons", wave, kWaveLow, kWaveHigh, Drawing::crowded, 0, false},
                    PlateCase{"WaveReversedG1", wave, kWaveLow, kWaveHigh, Drawing::reversed, 1, true},
                    PlateCase{"WaveKnotTwiceCoons", wave, kWaveLow, kWaveHigh, Drawing::knotted, 0, false}),
    plateName);

// Faired at G1 and G2 across the torus's top circle, the thin-plate energy of the net's parameters
// has its minimum in a crease: keeping the Coons patch's normals along the sides, the net's |S_v|
// falls from 0.48 at a side to 0.074 a third of the way across, and its normal turns 40 degrees
// over 0.016 (a bend near 99 on a 48-cell grid, where the Coons patch bends 3.2 at most), 0.037
// off the sheet and 43 degrees from its normal. Such a plate must give way to one held closer to
// the Coons patch, which keeps within 6e-4 and 1 degree, or be refused; never pass as made.
INSTANTIATE_TEST_SUITE_P(
    FairedAcrossTheTorusTop, FillHunt46Plates,
    testing::Values(PlateCase{"TorusG1", tolvane::test_support::torus, kTorusLow, kTorusHigh, Drawing::plain, 1, true},
                    PlateCase{"TorusG2", tolvane::test_support::torus, kTorusLow, kTorusHigh, Drawing::plain, 2, true},
                    PlateCase{"TorusKnotTwiceG1", tolvane::test_support::torus, kTorusLow, kTorusHigh, Drawing::knotted, 1, true}),
    plateName);

// --- The RBF patch over curves on the torus ---------------------------------------------------

// The torus's piece over a in [-0.4, 0.4] and b in [pi/2 - 0.5, pi/2 + 0.4] as a rational
// biquadratic: the tube's arc of b swept round the arc of a, each a rational quadratic whose middle
// point lies where its ends' tangents meet, weighted by the cosine of half its angle.
int torusPiece()
{
    const auto arc = [](double t0, double t1) {
        const double m = 0.5 * (t0 + t1), h = 0.5 * (t1 - t0);
        return std::array<Vec3, 3>{Vec3(std::cos(t0), std::sin(t0), 1.0),
                                   Vec3(std::cos(m) / std::cos(h), std::sin(m) / std::cos(h), std::cos(h)),
                                   Vec3(std::cos(t1), std::sin(t1), 1.0)};
    };
    const auto round = arc(kTorusLow.x(), kTorusHigh.x()), tube = arc(kTorusLow.y(), kTorusHigh.y());
    std::vector<double> points, weights;
    for (const Vec3& c : round)
        for (const Vec3& t : tube) {
            const double rho = 1.0 + 0.4 * t.x();
            points.insert(points.end(), {rho * c.x(), rho * c.y(), 0.4 * t.y()});
            weights.push_back(c.z() * t.z());
        }
    const double knots[] = {0, 0, 0, 1, 1, 1};
    const int piece = create_surface_nurbs(points.data(), 3, 3, weights.data(), knots, 6, knots, 6, 2, 2);
    EXPECT_GT(piece, 0) << tolvane_test::lastError();
    return piece;
}

class FillHunt46CurvesOnTheTorus : public tolvane_test::RegistryTest, public testing::WithParamInterface<int> {};

// The piece's four edges as curves on it, in loop order: the patch the dialog makes of them at G1
// or G2 (15 stations a curve, tolerance 1e-3) holds the loop within the tolerance and the
// torus's tangent plane along it within 1e-2 rad, and inside keeps to the torus as the RBF patch of
// plain curves must, facing one way, covering the frame but for its rim.
TEST_P(FillHunt46CurvesOnTheTorus, PatchHoldsTheTorusTangentPlaneAlongTheLoop)
{
    const int piece = torusPiece();
    ASSERT_GT(piece, 0);
    const Sheet sheet = tolvane::test_support::torus();
    // The piece is the torus: its net's own points lie on it.
    const auto* net = orn_internal::getSurfaceAs<orn::geometry::Surface>(piece);
    ASSERT_NE(net, nullptr);
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 10; ++j)
            ASSERT_LE(sheet.distance(net->evaluate(i / 10.0, j / 10.0).asVector()), 1e-12);
    std::vector<int> edges = {create_cos_iso_curve_v(piece, 0.0), create_cos_iso_curve_u(piece, 1.0),
                              reverse_curve(create_cos_iso_curve_v(piece, 1.0)), reverse_curve(create_cos_iso_curve_u(piece, 0.0))};
    for (const int edge : edges)
        ASSERT_GT(edge, 0) << tolvane_test::lastError();
    const double tolerance = 1e-3;
    const int patch = create_rbf_nsided_patch_with_cos_settings(nullptr, 0, edges.data(), 4, tolerance, GetParam(), 0.5,
                                                                15, 1, 1);
    ASSERT_GT(patch, 0) << tolvane_test::lastError();
    const auto* s = orn_internal::getSurfaceAs<orn::geometry::Surface>(patch);
    ASSERT_NE(s, nullptr);
    double gap = 0.0, turn = 0.0;
    for (const int edge : edges)
        for (int k = 1; k < 40; ++k) {
            const Vec3 p = tolvane::test_support::curveAt(edge, k / 40.0);
            const auto near = tolvane::test_support::nearestOn(*s, p, 24);
            gap = std::max(gap, near.distance);
            const auto e = s->evaluateDerivatives(near.u, near.v, 1);
            const Vec3 n = e.du.asVector().cross(e.dv.asVector()).normalized();
            turn = std::max(turn, std::acos(std::min(1.0, std::abs(n.dot(sheet.normal(p))))));
        }
    EXPECT_LE(gap, tolerance) << "the patch misses the loop";
    EXPECT_LE(turn, 1e-2) << "the patch's normal turns from the torus's along the loop";
    const auto region = frameCorners(PlateCase{"", tolvane::test_support::torus, kTorusLow, kTorusHigh, Drawing::plain, 0, false});
    const auto outside = tolvane::test_support::outsideOf(region);
    SheetMeasure m = measureOnSheet(sheet, {patch}, outside, true);
    if (m.leastFacing < 0.0)
        m = measureOnSheet(tolvane::test_support::flipped(sheet), {patch}, outside, true);
    const double area = std::abs(tolvane::test_support::shoelace(region));
    const double diagonal = (sheet.at(kTorusLow) - sheet.at(kTorusHigh)).norm();
    EXPECT_LE(m.off, 0.25 * sheet.bend * 0.25 * diagonal * diagonal) << "the patch leaves the torus";
    EXPECT_EQ(m.turned, 0) << "cells turned against the torus";
    EXPECT_GT(m.leastFacing, 0.5) << "a cell's normal strays from the torus's";
    EXPECT_GT(std::abs(m.area), 0.8 * area) << "the patch leaves the frame uncovered";
    EXPECT_LE(std::abs(m.area), 1.05 * area) << "the patch covers the frame more than once";
}

INSTANTIATE_TEST_SUITE_P(AcrossTheTurn, FillHunt46CurvesOnTheTorus, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& c) { return "G" + std::to_string(c.param); });

// --- HRBF clouds --------------------------------------------------------------------------------

using tolvane::test_support::HrbfSheet;
using Plan = std::vector<Vec2>;

double swell(double x, double y) { return 0.3 * std::sin(1.2 * x) * std::cos(0.9 * y); }

// A grid of nx x ny points over [x0, x1] x [y0, y1].
Plan gridPlan(int nx, int ny, double x0, double x1, double y0, double y1)
{
    Plan plan;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            plan.emplace_back(x0 + (x1 - x0) * i / (nx - 1), ny > 1 ? y0 + (y1 - y0) * j / (ny - 1) : y0);
    return plan;
}

Plan joined(Plan a, const Plan& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The cloud of the sheet z = h(x, y) over the plan, heights off it by noise up to `noise` (drawn
// from a fixed seed) and the point `raised` lifted by `lift` besides; its box the plan's and its
// one normal constraint the sheet's own at the origin.
HrbfSheet cloudOf(double (*h)(double, double), const Plan& plan, double noise = 0.0, int raised = -1, double lift = 0.0)
{
    HrbfSheet sheet;
    sheet.height = h;
    sheet.noise = noise + lift;
    std::mt19937 random(46);
    std::uniform_real_distribution<double> off(-noise, noise);
    double low[2] = {1e300, 1e300}, high[2] = {-1e300, -1e300};
    for (std::size_t k = 0; k < plan.size(); ++k) {
        const Vec2& p = plan[k];
        const double z = h(p.x(), p.y()) + (noise > 0.0 ? off(random) : 0.0) + (static_cast<int>(k) == raised ? lift : 0.0);
        sheet.points.insert(sheet.points.end(), {p.x(), p.y(), z});
        low[0] = std::min(low[0], p.x()), low[1] = std::min(low[1], p.y());
        high[0] = std::max(high[0], p.x()), high[1] = std::max(high[1], p.y());
    }
    constexpr double e = 1e-6;
    tolvane::test_support::placeUnitCloud(sheet, 0.0, 1.0, low, high, h(0.0, 0.0), (h(e, 0.0) - h(-e, 0.0)) / (2 * e),
                                          (h(0.0, e) - h(0.0, -e)) / (2 * e));
    // A fit point at the origin holds the constraint's place: at its own noisy height, not a
    // second point beside it that no sheet passes through with it.
    for (int k = 0; k < sheet.count(); ++k)
        if (sheet.points[3 * k] == 0.0 && sheet.points[3 * k + 1] == 0.0)
            sheet.constraint[2] = sheet.points[3 * k + 2];
    return sheet;
}

struct CloudCase {
    const char* name;
    std::function<HrbfSheet()> draw;
    double height = 0.0;  // the height error allowed over every cell (and of the meshes)
    double turn = 0.0;    // the normal's angle from the sheet's allowed, rad
    const char* refusal = nullptr;  // what a refusal must say, where one is owed
};

void PrintTo(const CloudCase& c, std::ostream* out) { *out << c.name; }

class FillHunt46Clouds : public tolvane_test::RegistryTest, public testing::WithParamInterface<CloudCase> {};

// Made: within the case's height and angle of the sheet over every cell of the points' box. A
// refusal owed: the words the case names, nothing stored.
TEST_P(FillHunt46Clouds, SurfaceFollowsTheSheetOrIsRefusedTruly)
{
    const CloudCase& c = GetParam();
    const HrbfSheet sheet = c.draw();
    const int handle = tolvane::test_support::createHrbf(sheet);
    const auto* spline = orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(handle);
    if (c.refusal != nullptr) {
        ASSERT_EQ(spline, nullptr) << "made; off the sheet by " << tolvane::test_support::heightErrorOverEveryCell(*spline, sheet);
        EXPECT_NE(tolvane_test::lastError().find(c.refusal), std::string::npos) << tolvane_test::lastError();
        EXPECT_TRUE(g_surfaces.empty());
        return;
    }
    ASSERT_NE(spline, nullptr) << sheet.count() << " points refused: " << tolvane_test::lastError();
    EXPECT_LE(tolvane::test_support::heightErrorOverEveryCell(*spline, sheet), c.height) << "off the sheet";
    EXPECT_LE(tolvane::test_support::normalAngleOverEveryCell(*spline, sheet), c.turn) << "the normal strays";
}

// Every mesh made (rays along z and marching cubes): every vertex and triangle's middle over the
// points' box within the case's height of the sheet (along z), every cloud point within it of the
// nearest triangle (by brute force over all of them); a refusal owed says the case's words.
TEST_P(FillHunt46Clouds, MeshesFollowTheSheetOrAreRefusedTruly)
{
    const CloudCase& c = GetParam();
    const HrbfSheet sheet = c.draw();
    for (const int method : {1, 2}) {
        SCOPED_TRACE("method " + std::to_string(method));
        const auto mesh = tolvane::test_support::meshSampled(sheet, method);
        if (c.refusal != nullptr) {
            EXPECT_FALSE(mesh.made) << mesh.vertexCount() << " vertices handed out";
            EXPECT_NE(mesh.error.find(c.refusal), std::string::npos) << mesh.error;
            continue;
        }
        ASSERT_TRUE(mesh.made) << sheet.count() << " points refused: " << mesh.error;
        const auto vertex = [&](int k) { return Vec3(mesh.vertices[3 * k], mesh.vertices[3 * k + 1], mesh.vertices[3 * k + 2]); };
        const auto inBox = [&](const Vec3& p) {
            return p.x() >= sheet.box[0] && p.x() <= sheet.box[1] && p.y() >= sheet.box[2] && p.y() <= sheet.box[3];
        };
        const auto heightOff = [&](const Vec3& p) { return inBox(p) ? std::abs(p.z() - sheet.height(p.x(), p.y())) : 0.0; };
        double vertices = 0.0, middles = 0.0, bare = 0.0;
        for (int k = 0; k < mesh.vertexCount(); ++k)
            vertices = std::max(vertices, heightOff(vertex(k)));
        std::vector<std::array<Vec3, 3>> triangles;
        for (int t = 0; t < mesh.triangleCount(); ++t) {
            triangles.push_back({vertex(mesh.triangles[3 * t]), vertex(mesh.triangles[3 * t + 1]), vertex(mesh.triangles[3 * t + 2])});
            middles = std::max(middles, heightOff((triangles.back()[0] + triangles.back()[1] + triangles.back()[2]) / 3.0));
        }
        for (int k = 0; k < sheet.count(); ++k) {
            const Vec3 p(sheet.points[3 * k], sheet.points[3 * k + 1], sheet.points[3 * k + 2]);
            double nearest = std::numeric_limits<double>::infinity();
            for (const auto& t : triangles)
                nearest = std::min(nearest, tolvane::test_support::toTriangle(p, t[0], t[1], t[2]));
            bare = std::max(bare, nearest);
        }
        EXPECT_LE(vertices, c.height) << mesh.vertexCount() << " vertices, the farthest off the sheet";
        EXPECT_LE(middles, c.height) << mesh.triangleCount() << " triangles, the farthest middle off the sheet";
        EXPECT_LE(bare, c.height) << "a cloud point lies that far from every triangle";
    }
}

std::string cloudName(const testing::TestParamInfo<CloudCase>& drawn) { return drawn.param.name; }

// The swell bends at most 0.43: between points h apart an interpolant may sag half that times h²,
// 4.4e-3 across the sparse grid's spacing of 1/7.
INSTANTIATE_TEST_SUITE_P(
    Clouds, FillHunt46Clouds,
    testing::Values(
        // 196 points 0.015 apart inside the grid's 225 at 1/7 (400 of them took 2.2 s to fit).
        CloudCase{"DensePatchInsideASparseGrid",
                  [] { return cloudOf(swell, joined(gridPlan(15, 15, -1, 1, -1, 1), gridPlan(14, 14, 0.1, 0.3, 0.1, 0.3))); },
                  6e-3, 0.1},
        // Four rows 0.1 apart of 101 points 1e-3 apart: the eight nearest neighbours of a point all
        // lie on its row.
        CloudCase{"ScanLinesDenseAlongX",
                  [] {
                      Plan plan;
                      for (int row = 0; row < 4; ++row)
                          plan = joined(plan, gridPlan(101, 1, -0.05, 0.05, -0.15 + 0.1 * row, 0.0));
                      return cloudOf(swell, plan);
                  },
                  3e-3, 0.1},
        CloudCase{"NoisyGrid", [] { return cloudOf(swell, gridPlan(15, 15, -1, 1, -1, 1), 1e-3); }, 6e-3, 0.1},
        // The middle point lifted by 0.02, twenty times the noise: the surface passes through it
        // (0.021 off the sheet at most) and rises to it over a spacing (a slope of 0.28 at most).
        CloudCase{"OneOutlierTwentyTimesTheNoise", [] { return cloudOf(swell, gridPlan(15, 15, -1, 1, -1, 1), 1e-3, 112, 2e-2); },
                  0.022, 0.35},
        // With the one normal constraint, 1000 fit points are one past the limit of 1000 in all
        // (999 points, and 961 on a grid, are fitted within 2e-3 and 0.05 rad, in 5.4 to 6.7 s).
        CloudCase{"SmoothCloudOf1000", [] { return cloudOf(swell, gridPlan(40, 25, -1, 1, -1, 1)); }, 0.0, 0.0,
                  "At most 1000 fit points and normal constraints together"},
        CloudCase{"SmoothCloudOf2000", [] { return cloudOf(swell, gridPlan(50, 40, -1, 1, -1, 1)); }, 0.0, 0.0,
                  "At most 1000 fit points and normal constraints together"},
        CloudCase{"SmoothCloudOf10000", [] { return cloudOf(swell, gridPlan(100, 100, -1, 1, -1, 1)); }, 0.0, 0.0,
                  "At most 1000 fit points and normal constraints together"}),
    cloudName);

// z = 0.3 |x|^1.5: its slope 0.45 |x|^0.5 runs on across x = 0 but its bend does not. Across a
// spacing h its interpolant may stray as the sheet's own rise over the spacing, 0.3 h^1.5 (0.016
// over 1/7), and its normal as the slope there (0.17 rad).
double ridge(double x, double) { return 0.3 * std::pow(std::abs(x), 1.5); }

INSTANTIATE_TEST_SUITE_P(
    Ridges, FillHunt46Clouds,
    testing::Values(CloudCase{"RidgeOnAGridLine", [] { return cloudOf(ridge, gridPlan(15, 15, -1, 1, -1, 1)); }, 0.016, 0.17},
                    CloudCase{"RidgeBetweenGridLines", [] { return cloudOf(ridge, gridPlan(14, 15, -1, 1, -1, 1)); }, 0.016, 0.17}),
    cloudName);

}  // namespace
