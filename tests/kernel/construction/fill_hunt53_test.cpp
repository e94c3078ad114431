// Fills, plates and HRBF sheets over sheets whose curvature grows by two to four orders of
// magnitude across the region drawn: the exponential sheet z = e^{kx}/k² (k from 3 to 8, its bend
// e^{kx} running from e^{-k} to about k), Scherk's z = ln(cos y / cos x) out towards its pole at
// x = π/2, and the catenary cylinder z = a cosh(x/a) out to three times a. Loops of 3 to 8 sides,
// some a long near-line beside a tight arc, one a clothoid (its plan's curvature linear in its
// length), filled by fans, corner quads and the RBF patch; four-sided frames over plan rectangles,
// their sides splines of spans 1:100 apart or polylines, made as plain Coons plates; and HRBF
// clouds of 10² to 10³ points spread evenly or crowding where the sheet bends, with a disc of
// points missing, or over a box 1:50. At unit size and at 1e-4 and 1e5 a thousand sizes out.
//
// The truth is the sheet's closed form: a fill is judged over every cell for its distance from the
// sheet, its facing, turned cells, spill outside the loop and the area covered once, and along
// every side; each of these sheets is a sum of a height along x and one along y, which the Coons
// patch of a plan rectangle's sides reproduces, so a plain plate may stand off the sheet only by
// twice what its sides do. An HRBF sheet is judged at every cell of its net, its mesh at every
// vertex. A refusal is judged by the figure it names.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/curved_sheets.h"
#include "support/fill_measures.h"
#include "support/hard_fitting.h"
#include "support/hard_input_random.h"
#include "support/hrbf_sheet_measures.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::PlacedScene;
using tolvane::test_support::Placement;
using tolvane::test_support::Sheet;
using tolvane::test_support::SideKind;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

constexpr double kPi = std::numbers::pi;

enum class Family { exponential, scherk, catenary };

// The unit sheet of a family (its parameter `k`: the exponential's rate, the catenary's a), its
// bend the most either principal curvature reaches where x is at most `reachX` (the exponential's
// z'' = e^{kx} bounds it; Scherk's and the catenary's are largest at x = 0).
Sheet familySheet(Family family, double k, double reachX)
{
    switch (family) {
    case Family::exponential:
        return tolvane::test_support::heightSheet([k](double x, double) { return std::exp(k * x) / (k * k); },
                                                  [k](double x, double) { return Vec2(std::exp(k * x) / k, 0.0); },
                                                  std::exp(k * reachX));
    case Family::scherk:
        return tolvane::test_support::heightSheet(
            [](double x, double y) { return std::log(std::cos(y) / std::cos(x)); },
            [](double x, double y) { return Vec2(std::tan(x), -std::tan(y)); }, 1.0);
    case Family::catenary:
        return tolvane::test_support::heightSheet([k](double x, double) { return k * std::cosh(x / k); },
                                                  [k](double x, double) { return Vec2(std::sinh(x / k), 0.0); }, 1.0 / k);
    }
    return {};
}

double heightOf(Family family, double k, double x, double y)
{
    switch (family) {
    case Family::exponential:
        return std::exp(k * x) / (k * k);
    case Family::scherk:
        return std::log(std::cos(y) / std::cos(x));
    case Family::catenary:
        return k * std::cosh(x / k);
    }
    return 0.0;
}

const PlacedScene kScenes[] = {tolvane::test_support::kUnitScene, tolvane::test_support::kSmallFarScene,
                               tolvane::test_support::kLargeFarScene};
const Vec3 kToward = Vec3(0.6, -0.5, 0.62).normalized();

// ---------------------------------------------------------------------------------------------
// N-sided loops

enum class Outline {
    polygon,   // `sides` corners round `middle`, half widths `reach`
    dee,       // a long straight run along y = -w, an arc of 120 degrees through (x1, ±w) at its end, back along y = w
    twoArcs,   // a strip 0.2 w wide along y = -0.9 w, its ends such arcs of a tenth the size
    clothoid,  // an Euler spiral from `middle` along x, its curvature growing linearly to 1/reach.y(), closed by two runs
};

struct LoopCase {
    const char* name;
    Family family;
    double k;
    Outline outline;
    int sides;
    Vec2 middle;
    Vec2 reach;
    int scene;  // of kScenes
    bool rbf = false;
};

void PrintTo(const LoopCase& c, std::ostream* out) { *out << c.name; }

// A loop drawn: its curves, and its outline in the sheet's parameters, dense along every arc.
struct DrawnLoop {
    std::vector<int> curves;
    std::vector<Vec2> outline;
    double halfWidth = 0.0;  // the least, in the parameters
};

// The Euler spiral of length `length` from the origin along x whose curvature grows linearly from
// 0 to `end`, by Simpson's rule over 400 steps.
std::vector<Vec2> eulerSpiral(double length, double end, int steps)
{
    std::vector<Vec2> points{Vec2::Zero()};
    const double h = length / steps;
    const auto heading = [&](double s) { return 0.5 * end * s * s / length; };
    for (int i = 0; i < steps; ++i) {
        const double a = i * h, m = a + 0.5 * h, b = a + h;
        const Vec2 step = h / 6 *
                          (Vec2(std::cos(heading(a)), std::sin(heading(a))) + 4 * Vec2(std::cos(heading(m)), std::sin(heading(m))) +
                           Vec2(std::cos(heading(b)), std::sin(heading(b))));
        points.push_back(points.back() + step);
    }
    return points;
}

DrawnLoop drawLoop(const Sheet& sheet, const LoopCase& c)
{
    DrawnLoop loop;
    if (c.outline == Outline::polygon) {
        loop.outline = tolvane::test_support::parameterPolygon(c.middle, c.reach, c.sides);
        loop.curves = tolvane::test_support::sheetLoop(sheet, loop.outline, SideKind::cubic, SideKind::cubic, false);
        loop.halfWidth = c.reach.minCoeff();
        return loop;
    }
    const auto line = [&](const Vec2& p, const Vec2& q) {
        loop.curves.push_back(tolvane::test_support::sheetSide(sheet, p, q, SideKind::cubic));
        loop.outline.push_back(p);
    };
    const auto appendArcOf = [&](const Vec2& centre, double r, double from, double to) {
        loop.curves.push_back(tolvane::test_support::sheetPath(
            sheet, [=](double t) { return Vec2(centre + r * Vec2(std::cos(from + t * (to - from)), std::sin(from + t * (to - from)))); },
            SideKind::cubic));
        tolvane::test_support::appendArc(loop.outline, centre, r, from, to);
    };
    // The arc of 120 degrees from `from` to `to` (2r apart, the loop turning to the left), bulging
    // out on the right: it meets the runs beside it at corners turning 30 degrees.
    const auto arc = [&](const Vec2& from, const Vec2& to) {
        const double r = (to - from).norm() / std::sqrt(3.0);
        const Vec2 along = (to - from).normalized(), left(-along.y(), along.x());
        const Vec2 centre = 0.5 * (from + to) + 0.5 * r * left;
        const double a = std::atan2((from - centre).y(), (from - centre).x());
        appendArcOf(centre, r, a, a + 2 * kPi / 3);
    };
    const double w = c.reach.y(), x0 = c.middle.x() - c.reach.x(), x1 = c.middle.x() + c.reach.x(), y = c.middle.y();
    if (c.outline == Outline::dee) {
        line({x0, y - w}, {x1, y - w});
        arc({x1, y - w}, {x1, y + w});
        line({x1, y + w}, {x0, y + w});
        line({x0, y + w}, {x0, y - w});
        loop.halfWidth = w;
        return loop;
    }
    if (c.outline == Outline::twoArcs) {
        // A near-line up the sheet into its bend and back, the arcs of a tenth the width between.
        line({x0, y - w}, {x1, y - w});
        arc({x1, y - w}, {x1, y - 0.8 * w});
        line({x1, y - 0.8 * w}, {x0, y - 0.8 * w});
        arc({x0, y - 0.8 * w}, {x0, y - w});
        loop.halfWidth = 0.1 * w;
        return loop;
    }
    // The clothoid's plan, its points stretched so its chord along x spans the loop's width.
    const std::vector<Vec2> spiral = eulerSpiral(2 * c.reach.x(), 1.0 / c.reach.y(), 400);
    const Vec2 start(x0, y - 0.5 * c.reach.y());
    loop.curves.push_back(tolvane::test_support::sheetPath(
        sheet,
        [spiral, start](double t) {
            const double at = t * (static_cast<double>(spiral.size()) - 1);
            const auto i = std::min(static_cast<std::size_t>(at), spiral.size() - 2);
            return Vec2(start + spiral[i] + (at - static_cast<double>(i)) * (spiral[i + 1] - spiral[i]));
        },
        SideKind::cubic));
    for (std::size_t i = 0; i + 1 < spiral.size(); ++i)
        loop.outline.push_back(start + spiral[i]);
    const Vec2 end = start + spiral.back(), top(x0, end.y());
    line(end, top);
    line(top, start);
    loop.halfWidth = 0.25 * std::abs(end.y() - start.y());
    return loop;
}

class FillHunt53Loops : public tolvane_test::RegistryTest, public testing::WithParamInterface<LoopCase> {
  protected:
    Sheet sheet() const
    {
        const LoopCase& c = GetParam();
        const double reachX = c.middle.x() + c.reach.x() + (c.outline == Outline::dee ? c.reach.y() : 0.0);
        return tolvane::test_support::placedSheet(familySheet(c.family, c.k, reachX), place());
    }
    Placement place() const { return tolvane::test_support::scenePlacement(kScenes[GetParam().scene], 5353, kToward); }
};

// The cosine a fill's cells must face the sheet's normal by: within 60 degrees, as over a mildly
// bent sheet, and half the widest angle between the sheet's normals round the loop besides (a fill
// facing the loop's mean way stands that far from the normals at its ends; the sides hold its
// points, not its tangent planes), to 90 at most.
double leastFacing(const Sheet& sheet, const std::vector<Vec2>& outline)
{
    double spread = 0.0;
    const std::size_t step = std::max<std::size_t>(1, outline.size() / 200);
    for (std::size_t i = 0; i < outline.size(); i += step)
        for (std::size_t j = i + step; j < outline.size(); j += step) {
            const Vec3 a = sheet.normal(sheet.at(outline[i])), b = sheet.normal(sheet.at(outline[j]));
            spread = std::max(spread, std::atan2(a.cross(b).norm(), a.dot(b)));
        }
    return std::cos(std::min(kPi / 3 + 0.5 * spread, 0.5 * kPi));
}

double worldReach(const Sheet& sheet, const std::vector<Vec2>& outline, const Vec2& middle)
{
    double reach = 0.0;
    for (const Vec2& p : outline)
        reach = std::max(reach, (sheet.at(p) - sheet.at(middle)).norm());
    return reach;
}

// Fans and corner quads through every side, on the sheet within twice the sag of straight spokes,
// every cell facing its way within leastFacing's angle, none spilling outside the loop by 2% of its least
// half width, its area covered once to 2%; or the RBF patch where it lies inside the loop keeping
// to the sheet alike and covering the loop but for its rim, or refused naming a miss past its
// tolerance of 1e-3 of the loop's reach.
TEST_P(FillHunt53Loops, FillKeepsToTheSheetWhereItsBendGrowsAcrossTheLoop)
{
    const LoopCase& c = GetParam();
    const Sheet s = sheet();
    const DrawnLoop loop = drawLoop(s, c);
    const double reach = worldReach(s, loop.outline, c.middle);
    if (c.rbf) {
        const double tolerance = 1e-3 * reach;
        const auto patch = tolvane::test_support::rbfPatchOf(loop.curves, tolerance, 1e-6 * reach);
        if (patch.code != 0) {
            EXPECT_EQ(patch.code, TOLVANE_NSIDED_FIT_FAILED) << patch.error;
            EXPECT_GT(tolvane::test_support::figureAfter(patch.error, "misses its boundary samples by "), tolerance)
                << patch.error;
            return;
        }
        tolvane::test_support::expectSpanningPatchOnSheet(s, patch.surface, loop.outline, reach, leastFacing(s, loop.outline));
        return;
    }
    for (const bool quads : {false, true}) {
        SCOPED_TRACE(quads ? "corner quads" : "fans");
        const auto made = tolvane::test_support::fillPatches(loop.curves, quads);
        ASSERT_EQ(made.code, 0) << made.reason;
        tolvane::test_support::expectFillOnSheet(s, loop.curves, loop.outline, made.patches, reach, loop.halfWidth,
                                                 leastFacing(s, loop.outline));
    }
}

const auto kName = [](const auto& drawn) { return std::string(drawn.param.name); };

// Polygons of 3 to 8 sides over the exponential sheet from x = -1, where it bends by e^{-k}, to
// where its slope reaches 1 and its bend about k / 3: 21 (k = 3) to 8000 (k = 8) times as much.
INSTANTIATE_TEST_SUITE_P(
    ExponentialPolygons, FillHunt53Loops,
    testing::Values(LoopCase{"K8Hexagon", Family::exponential, 8, Outline::polygon, 6, {-0.37, 0.0}, {0.63, 0.4}, 0},
                    LoopCase{"K8OctagonTiny", Family::exponential, 8, Outline::polygon, 8, {-0.37, 0.0}, {0.63, 0.5}, 1},
                    LoopCase{"K5TriangleHuge", Family::exponential, 5, Outline::polygon, 3, {-0.34, 0.1}, {0.66, 0.6}, 2},
                    LoopCase{"K3Pentagon", Family::exponential, 3, Outline::polygon, 5, {-0.32, 0.0}, {0.68, 0.5}, 0},
                    LoopCase{"K8HexagonRbf", Family::exponential, 8, Outline::polygon, 6, {-0.37, 0.0}, {0.63, 0.4}, 0, true},
                    LoopCase{"K5SquareRbfHuge", Family::exponential, 5, Outline::polygon, 4, {-0.34, 0.0}, {0.66, 0.5}, 2,
                             true}),
    kName);

// Sides of very different lengths and curvatures: a near-line running up the sheet into its bend
// beside a tight half circle there, and a clothoid.
INSTANTIATE_TEST_SUITE_P(
    UnevenSides, FillHunt53Loops,
    testing::Values(LoopCase{"K8Dee", Family::exponential, 8, Outline::dee, 4, {-0.4, 0.0}, {0.6, 0.08}, 0},
                    LoopCase{"K8DeeHuge", Family::exponential, 8, Outline::dee, 4, {-0.4, 0.0}, {0.6, 0.08}, 2},
                    LoopCase{"K8Clothoid", Family::exponential, 8, Outline::clothoid, 3, {-0.4, 0.0}, {0.6, 0.5}, 0},
                    LoopCase{"K8DeeRbf", Family::exponential, 8, Outline::dee, 4, {-0.4, 0.0}, {0.6, 0.08}, 0, true}),
    kName);

// WRONG SUCCESS. A strip 0.06 wide and 1.2 long up the exponential sheet, closed by arcs of
// 0.035: the fans are made, but a cell faces 82.5 degrees from the sheet's normal (cosine 0.131)
// past the 79.8 allowed at k = 6, alike at unit size, at 1e-4 and at 1e5 a thousand sizes out;
// 0.153 against 0.191 at k = 3, 0.126 against 0.155 at k = 8. Not the centre's plane: the loop is
// seen along the normal of the area it spans, tilted 6 degrees from level. Each fan is a cone, its
// tangent plane the same all along a spoke, holding the side's tangent and the spoke: the long
// side runs in the plane y = const, climbing to a slope of 0.75 at its high end, while the centre
// stands 0.03 across from that plane, so the cone along the spokes to the high end stands almost
// in it. No centre on the loop's plane mends that. Against the loop's normal with the side's
// tangent taken out, the same cones face 0.127 where 0.23 would be allowed, but fans over slivers
// of a sphere that keep to it face as little as 0.015 by that measure, so it cannot tell a fan on
// edge from a sound one. The corner quads over the same loops keep to the sheet.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_StripOnEdge, FillHunt53Loops,
    testing::Values(LoopCase{"K6TwoArcsTiny", Family::exponential, 6, Outline::twoArcs, 4, {-0.35, 0.0}, {0.6, 0.3}, 1},
                    LoopCase{"K6TwoArcs", Family::exponential, 6, Outline::twoArcs, 4, {-0.35, 0.0}, {0.6, 0.3}, 0},
                    LoopCase{"K6TwoArcsHuge", Family::exponential, 6, Outline::twoArcs, 4, {-0.35, 0.0}, {0.6, 0.3}, 2},
                    LoopCase{"K3TwoArcsTiny", Family::exponential, 3, Outline::twoArcs, 4, {-0.32, 0.0}, {0.6, 0.3}, 1},
                    LoopCase{"K8TwoArcsTiny", Family::exponential, 8, Outline::twoArcs, 4, {-0.37, 0.0}, {0.6, 0.3}, 1}),
    kName);

// The RBF patch over the same strip, at 1e-4 and at unit size.
INSTANTIATE_TEST_SUITE_P(
    StripRbf, FillHunt53Loops,
    testing::Values(LoopCase{"K6TwoArcsTinyRbf", Family::exponential, 6, Outline::twoArcs, 4, {-0.35, 0.0}, {0.6, 0.3}, 1, true},
                    LoopCase{"K6TwoArcsRbf", Family::exponential, 6, Outline::twoArcs, 4, {-0.35, 0.0}, {0.6, 0.3}, 0, true}),
    kName);

// Scherk's sheet out towards its pole, where its Gaussian curvature falls as cos² x (to 1/200 of its
// own at x = 1.5, its slope 14 there); the catenary cylinder of a = 0.3 out to x = 3a, its bend
// falling to 1/100.
INSTANTIATE_TEST_SUITE_P(
    ScherkAndCatenary, FillHunt53Loops,
    testing::Values(LoopCase{"ScherkPentagon", Family::scherk, 0, Outline::polygon, 5, {0.85, 0.0}, {0.65, 0.3}, 0},
                    LoopCase{"ScherkDeeTiny", Family::scherk, 0, Outline::dee, 4, {0.75, 0.0}, {0.7, 0.1}, 1},
                    LoopCase{"CatenaryHeptagonHuge", Family::catenary, 0.3, Outline::polygon, 7, {0.45, 0.0}, {0.45, 0.4}, 2},
                    LoopCase{"ScherkPentagonRbf", Family::scherk, 0, Outline::polygon, 5, {0.85, 0.0}, {0.65, 0.3}, 0, true}),
    kName);

// ---------------------------------------------------------------------------------------------
// Plates over plan rectangles

enum class SideForm {
    uneven,    // cubic, 20 interior knots whose spans alternate 1:100
    polyline,  // degree 1 through 24 of the sheet's points: kinks all along, none G1
};

struct PlateCase {
    const char* name;
    Family family;
    double k;
    Vec2 low, high;  // the plan rectangle
    SideForm form;
    int order;
    int scene;
};

void PrintTo(const PlateCase& c, std::ostream* out) { *out << c.name; }

// The side from p to q in the plan, its controls on the sheet at its Greville abscissae: its plan
// runs affinely with its parameter (linear precision), and only its height strays from the sheet.
int frameSide(const Sheet& sheet, const Vec2& p, const Vec2& q, SideForm form)
{
    const int degree = form == SideForm::polyline ? 1 : 3;
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), 0.0);
    if (form == SideForm::uneven) {
        // 21 spans alternating 1 and 100 long.
        double at = 0.0;
        std::vector<double> ends;
        for (int i = 0; i < 21; ++i)
            ends.push_back(at += i % 2 == 0 ? 1.0 : 100.0);
        for (std::size_t i = 0; i + 1 < ends.size(); ++i)
            knots.push_back(ends[i] / ends.back());
    } else {
        for (int i = 1; i < 23; ++i)
            knots.push_back(i / 23.0);
    }
    knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), 1.0);
    std::vector<Vec3> control;
    for (std::size_t i = 0; i + static_cast<std::size_t>(degree) + 1 < knots.size(); ++i) {
        double greville = 0.0;
        for (int j = 1; j <= degree; ++j)
            greville += knots[i + static_cast<std::size_t>(j)] / degree;
        control.push_back(sheet.at(p + greville * (q - p)));
    }
    return tolvane::test_support::placedNurbs3(Placement{}, control, std::vector<double>(control.size(), 1.0), knots, degree);
}

class FillHunt53Plates : public tolvane_test::RegistryTest, public testing::WithParamInterface<PlateCase> {};

// Made: its rim through every side within the tolerance, every cell facing the sheet's way within
// 60 degrees and none turned, none spilling outside the rectangle by 1e-3 of its width, covering it
// once to 1e-3; and off the sheet by no more than twice the farthest any side strays from the
// sheet's point at its own share of the plan (the Coons patch of the sheet's own sides is the
// sheet) and the tolerance. A refusal fails: the sheet itself is a sound plate of every frame here.
TEST_P(FillHunt53Plates, PlainPlateIsTheSheetToWithinItsSides)
{
    const PlateCase& c = GetParam();
    const Placement place = tolvane::test_support::scenePlacement(kScenes[c.scene], 5354, kToward);
    const Sheet sheet = tolvane::test_support::placedSheet(familySheet(c.family, c.k, c.high.x()), place);
    const std::vector<Vec2> corners{c.low, {c.high.x(), c.low.y()}, c.high, {c.low.x(), c.high.y()}};
    std::vector<int> sides;
    double strays = 0.0;
    for (std::size_t i = 0; i < 4; ++i) {
        const Vec2 p = corners[i], q = corners[(i + 1) % 4];
        sides.push_back(frameSide(sheet, p, q, c.form));
        for (int j = 0; j <= 400; ++j)
            strays = std::max(strays, (tolvane::test_support::curveAt(sides.back(), j / 400.0) - sheet.at(p + j / 400.0 * (q - p))).norm());
    }
    const double size = (sheet.at(c.high) - sheet.at(c.low)).norm();
    const double tolerance = 1e-6 * size;
    const double rounding = tolvane::test_support::farRounding(place) * place.scale;
    const int plate = tolvane::test_support::plateOf(sides, tolerance, c.order, false);
    RecordProperty("sidesStray", testing::PrintToString(strays / size));
    if (plate <= 0) {
        const std::string error = tolvane::test_support::plateError();
        ADD_FAILURE() << "refused: " << error;
        return;
    }
    const auto* surface = orn_internal::getSurfaceAs<orn::geometry::Surface>(plate);
    ASSERT_NE(surface, nullptr);
    EXPECT_LE(tolvane::test_support::farthestOffTheRim(*surface, sides), tolerance + rounding) << "a side is not met";
    auto m = tolvane::test_support::measureOnSheet(sheet, {plate}, tolvane::test_support::outsideOf(corners));
    if (m.leastFacing < 0.0)
        m = tolvane::test_support::measureOnSheet(tolvane::test_support::flipped(sheet), {plate},
                                                   tolvane::test_support::outsideOf(corners));
    const double area = tolvane::test_support::shoelace(corners);
    RecordProperty("off", testing::PrintToString(m.off / size));
    EXPECT_LE(m.off, 2 * strays + tolerance + rounding) << "the plate leaves the sheet past its sides' stray of " << strays;
    EXPECT_EQ(m.turned, 0) << "cells turned against the sheet";
    EXPECT_GT(m.leastFacing, 0.5) << "a cell's normal strays from the sheet's";
    EXPECT_LE(m.outside, 1e-3 * (c.high - c.low).minCoeff()) << "the plate spills outside the rectangle";
    EXPECT_NEAR(std::abs(m.area), area, 1e-3 * area) << "the rectangle is not covered once";
}

// Spans 1:100 apart along every side, and polylines whose every inner point is a kink, at C0, G1
// and G2.
INSTANTIATE_TEST_SUITE_P(
    UnevenAndKinkedSides, FillHunt53Plates,
    testing::Values(PlateCase{"K8UnevenG0", Family::exponential, 8, {-1.0, -0.4}, {0.26, 0.4}, SideForm::uneven, 0, 0},
                    PlateCase{"K8UnevenG1Huge", Family::exponential, 8, {-1.0, -0.4}, {0.26, 0.4}, SideForm::uneven, 1, 2},
                    PlateCase{"K5UnevenG2Tiny", Family::exponential, 5, {-1.0, -0.5}, {0.32, 0.5}, SideForm::uneven, 2, 1},
                    PlateCase{"ScherkUnevenG1", Family::scherk, 0, {0.2, -0.3}, {1.5, 0.3}, SideForm::uneven, 1, 0},
                    PlateCase{"CatenaryUnevenG0Huge", Family::catenary, 0.3, {0.0, -0.4}, {0.9, 0.4}, SideForm::uneven, 0, 2},
                    PlateCase{"K8PolylineG0", Family::exponential, 8, {-1.0, -0.4}, {0.26, 0.4}, SideForm::polyline, 0, 0},
                    PlateCase{"K8PolylineG1", Family::exponential, 8, {-1.0, -0.4}, {0.26, 0.4}, SideForm::polyline, 1, 0},
                    PlateCase{"ScherkPolylineG2Tiny", Family::scherk, 0, {0.2, -0.3}, {1.5, 0.3}, SideForm::polyline, 2, 1}),
    kName);

// ---------------------------------------------------------------------------------------------
// HRBF clouds

enum class Spread {
    even,     // an n x m grid
    crowded,  // the grid's columns crowded where the sheet bends: spaced as 1 / sqrt(bend)
    holed,    // the even grid less the points within `hole` of the box's middle
};

struct CloudCase {
    const char* name;
    Family family;
    double k;
    Vec2 low, high;  // the unit box
    int nx, ny;
    Spread spread;
    double hole;  // a holed cloud's radius, in unit coordinates
    int scene;
    bool alongY = false;  // x and y swapped, sheet and points: the rows run along x, the columns crowd along y
};

void PrintTo(const CloudCase& c, std::ostream* out) { *out << c.name; }

// The cloud placed at shift + size (x, y, height) along every axis alike (the HRBF sheet is a
// height over the world's x-y plane, so it is not turned), its one normal constraint at the box's
// middle.
// The sheet's |z_xx| and |z_yy| at (x, y); each grows with |x| and |y| over the boxes drawn here.
Vec2 heightBends(Family family, double k, double x, double y)
{
    switch (family) {
    case Family::exponential:
        return {std::exp(k * x), 0.0};
    case Family::scherk:
        return {1 / std::pow(std::cos(x), 2), 1 / std::pow(std::cos(y), 2)};
    case Family::catenary:
        return {std::cosh(x / k) / k, 0.0};
    }
    return {0.0, 0.0};
}

// A cloud, and how far the linear interpolant of its points may stray from the sheet (in the
// world's units): a chord's sag h² |z''| / 8 across each spacing along x and along y, with the most
// bend over it, and over a hole the sag r² |z''| / 2 of its radius; and its slopes, by h |z''| / 2.
struct Cloud {
    tolvane::test_support::HrbfSheet sheet;
    double sag = 0.0;
    double slopeSlack = 0.0;
};

Cloud cloudOf(const CloudCase& c)
{
    const PlacedScene scene = kScenes[c.scene];
    const double s = scene.scale, o = scene.out * scene.scale;
    tolvane::test_support::HrbfSheet sheet;
    sheet.family = c.name;
    sheet.size = s;
    sheet.height = [family = c.family, k = c.k, s, o](double x, double y) {
        return o + s * heightOf(family, k, (x - o) / s, (y - o) / s);
    };
    sheet.box = {o + s * c.low.x(), o + s * c.high.x(), o + s * c.low.y(), o + s * c.high.y()};
    const Vec2 middle = 0.5 * (c.low + c.high);
    const auto bendAt = [&c](double x) {
        return c.family == Family::exponential ? std::exp(c.k * x)
               : c.family == Family::catenary  ? 1.0 / (c.k * std::pow(std::cosh(x / c.k), 2))
                                               : std::cos(x);
    };
    // The columns' x, spaced as 1 / sqrt(bend) where crowded (a chord's sag then alike across).
    std::vector<double> columns{c.low.x()};
    if (c.spread == Spread::crowded) {
        std::vector<double> step;
        const int fine = 20 * c.nx;
        double total = 0.0;
        for (int i = 0; i < fine; ++i) {
            const double x = c.low.x() + (c.high.x() - c.low.x()) * (i + 0.5) / fine;
            total += std::sqrt(bendAt(x));
            step.push_back(total);
        }
        for (int j = 1; j < c.nx; ++j) {
            const double want = total * j / (c.nx - 1);
            const auto at = std::lower_bound(step.begin(), step.end(), want * (1 - 1e-12)) - step.begin();
            columns.push_back(c.low.x() + (c.high.x() - c.low.x()) * (static_cast<double>(at) + 1) / fine);
        }
    } else {
        for (int j = 1; j < c.nx; ++j)
            columns.push_back(c.low.x() + (c.high.x() - c.low.x()) * j / (c.nx - 1));
    }
    for (const double x : columns)
        for (int j = 0; j < c.ny; ++j) {
            const double y = c.low.y() + (c.high.y() - c.low.y()) * j / (c.ny - 1);
            if (c.spread == Spread::holed && (Vec2(x, y) - middle).norm() < c.hole)
                continue;
            sheet.points.insert(sheet.points.end(), {o + s * x, o + s * y, o + s * heightOf(c.family, c.k, x, y)});
        }
    const double step = 1e-6;
    const double hx = (heightOf(c.family, c.k, middle.x() + step, middle.y()) - heightOf(c.family, c.k, middle.x() - step, middle.y())) / (2 * step);
    const double hy = (heightOf(c.family, c.k, middle.x(), middle.y() + step) - heightOf(c.family, c.k, middle.x(), middle.y() - step)) / (2 * step);
    const Vec3 n = Vec3(-hx, -hy, 1.0).normalized();
    sheet.constraint = {o + s * middle.x(), o + s * middle.y(), o + s * heightOf(c.family, c.k, middle.x(), middle.y()),
                        n.x(), n.y(), n.z(), 1.0};
    if (c.alongY) {
        for (std::size_t k = 0; k < sheet.points.size(); k += 3)
            std::swap(sheet.points[k], sheet.points[k + 1]);
        sheet.box = {sheet.box[2], sheet.box[3], sheet.box[0], sheet.box[1]};
        std::swap(sheet.constraint[0], sheet.constraint[1]);
        std::swap(sheet.constraint[3], sheet.constraint[4]);
        sheet.height = [across = sheet.height](double x, double y) { return across(y, x); };
    }
    const double edgeY = std::max(std::abs(c.low.y()), std::abs(c.high.y()));
    double alongX = 0.0, slopeX = 0.0;
    for (std::size_t i = 0; i + 1 < columns.size(); ++i) {
        const double h = columns[i + 1] - columns[i];
        const double bend = std::max(heightBends(c.family, c.k, columns[i + 1], edgeY).x(),
                                     heightBends(c.family, c.k, columns[i], edgeY).x());
        alongX = std::max(alongX, h * h / 8 * bend);
        slopeX = std::max(slopeX, h / 2 * bend);
    }
    const double dy = (c.high.y() - c.low.y()) / (c.ny - 1);
    const double bendY = heightBends(c.family, c.k, c.high.x(), edgeY).y();
    const Vec2 holeBend = heightBends(c.family, c.k, middle.x() + c.hole, middle.y() + c.hole);
    const double hole = c.spread == Spread::holed ? 0.5 * c.hole * c.hole * holeBend.maxCoeff() : 0.0;
    return {sheet, s * (alongX + dy * dy / 8 * bendY + hole), std::hypot(slopeX, dy / 2 * bendY)};
}

class FillHunt53Clouds : public tolvane_test::RegistryTest, public testing::WithParamInterface<CloudCase> {};

// Made: the surface's height over every cell of its net across the box within 5e-3 of the box's
// widened diagonal of the sheet's, and the sag of the linear interpolant of the points besides
// (the least a smooth interpolant should do, over a hole too); its normal, away from a hole, within
// 5 degrees of the sheet's and the linear interpolant's slope error besides; the mesh along z
// through the sheet alike at every vertex. A refusal fails, the sheet being a sound result; a mesh
// refused for a bare point must name that point's own eighth-nearest reach.
TEST_P(FillHunt53Clouds, HrbfSheetFollowsTheBendAcrossTheCloud)
{
    const CloudCase& c = GetParam();
    const Cloud cloud = cloudOf(c);
    const auto& sheet = cloud.sheet;
    ASSERT_LE(sheet.count(), 1000);
    const double longer = std::max(sheet.box[1] - sheet.box[0], sheet.box[3] - sheet.box[2]);
    const double rounding = 64 * 1e-16 * tolvane::test_support::farthestCoordinate(sheet);
    const double allowed = 5e-3 * tolvane::test_support::widenedDiagonal(sheet) + cloud.sag + rounding;
    RecordProperty("allowed", testing::PrintToString(allowed / longer));
    const int surface = tolvane::test_support::createHrbf(sheet);
    RecordProperty("points", sheet.count());
    if (surface <= 0) {
        const std::string error = tolvane_test::lastError();
        ADD_FAILURE() << "refused: " << error;
        return;
    }
    const auto* spline = orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(surface);
    ASSERT_NE(spline, nullptr);
    const double off = tolvane::test_support::heightErrorOverEveryCell(*spline, sheet);
    const double angle = tolvane::test_support::normalAngleOverEveryCell(*spline, sheet);
    RecordProperty("off", testing::PrintToString(off / longer));
    RecordProperty("angle", testing::PrintToString(angle));
    EXPECT_LE(off, allowed) << "the surface leaves the sheet by " << off / longer << " of the box";
    if (c.spread != Spread::holed)
        EXPECT_LE(angle, 5 * kPi / 180 + std::atan(cloud.slopeSlack)) << "the surface's normal strays from the sheet's";
    const auto mesh = tolvane::test_support::meshAlongZ(sheet);
    if (!mesh.made) {
        // Refused for a bare point: the reach it names must be that point's.
        const std::string fit = "leaves fit point ", eighth = "half the distance ";
        ASSERT_NE(mesh.error.find(fit), std::string::npos) << mesh.error;
        const int bare = static_cast<int>(tolvane::test_support::figureAfter(mesh.error, fit));
        ASSERT_TRUE(bare >= 0 && bare < sheet.count()) << mesh.error;
        const double reach = tolvane::test_support::eighthNearest(sheet, bare);
        EXPECT_NEAR(tolvane::test_support::figureAfter(mesh.error, eighth), reach, 5e-3 * reach) << mesh.error;
        const double* p = &sheet.points[3 * static_cast<std::size_t>(bare)];
        const auto near = tolvane::test_support::nearestOn(*spline, Vec3(p[0], p[1], p[2]), 40);
        ADD_FAILURE() << "the mesh of a surface made is refused, the surface passing that point within "
                      << near.distance / longer << " of the box: " << mesh.error;
        return;
    }
    double meshOff = 0.0;
    for (int i = 0; i < mesh.vertexCount(); ++i) {
        const double* v = &mesh.vertices[3 * static_cast<std::size_t>(i)];
        if (v[0] >= sheet.box[0] && v[0] <= sheet.box[1] && v[1] >= sheet.box[2] && v[1] <= sheet.box[3])
            meshOff = std::max(meshOff, std::abs(v[2] - sheet.height(v[0], v[1])));
    }
    RecordProperty("meshOff", testing::PrintToString(meshOff / longer));
    EXPECT_LE(meshOff, allowed) << "a mesh vertex leaves the sheet";
}

// Clouds of 10² to 10³ points over the exponential sheet to where its bend grows 8000-fold, over
// Scherk's towards its pole and the catenary: even, crowded where the sheet bends, holed, and over
// boxes 50 times as long as wide.
INSTANTIATE_TEST_SUITE_P(
    BendingClouds, FillHunt53Clouds,
    testing::Values(CloudCase{"K8Even", Family::exponential, 8, {-1.0, -0.5}, {0.26, 0.5}, 20, 20, Spread::even, 0, 0},
                    CloudCase{"K5CrowdedTiny", Family::exponential, 5, {-1.0, -0.5}, {0.32, 0.5}, 10, 10, Spread::crowded, 0, 1},
                    CloudCase{"K8Holed", Family::exponential, 8, {-1.0, -0.5}, {0.26, 0.5}, 25, 25, Spread::holed, 0.2, 0},
                    CloudCase{"ScherkEven", Family::scherk, 0, {0.2, -0.4}, {1.5, 0.4}, 24, 16, Spread::even, 0, 0},
                    CloudCase{"CatenaryHoledTiny", Family::catenary, 0.3, {0.0, -0.45}, {0.9, 0.45}, 20, 20, Spread::holed, 0.15, 1},
                    CloudCase{"ScherkThinAlongYHuge", Family::scherk, 0, {1.2, -0.5}, {1.22, 0.5}, 4, 150, Spread::even, 0, 2}),
    kName);

// Columns crowded where the exponential sheet bends (spaced 1:150 from its flat end to its steep
// one), and a strip 1:50 along x. Two columns 0.0105 apart lay in one span 0.0265 wide of the even
// 57-cell net, and more such along the bend, so that every row had more points there than the
// spline along it has basis functions: refused once, the net missing whole columns by 2.7e-7 of the
// size against 1.94e-7 allowed (crowded) and by 4.1e-7 against 1.5e-7 (the strip), alike at unit
// size and at 1e5.
INSTANTIATE_TEST_SUITE_P(
    CrowdedAndThin, FillHunt53Clouds,
    testing::Values(CloudCase{"K8Crowded", Family::exponential, 8, {-1.0, -0.5}, {0.26, 0.5}, 30, 30, Spread::crowded, 0, 0},
                    CloudCase{"K8CrowdedHuge", Family::exponential, 8, {-1.0, -0.5}, {0.26, 0.5}, 30, 30, Spread::crowded, 0, 2},
                    CloudCase{"K8ThinAlongX", Family::exponential, 8, {-1.0, -0.0126}, {0.26, 0.0126}, 100, 5, Spread::crowded, 0, 0},
                    CloudCase{"K8ThinAlongXHuge", Family::exponential, 8, {-1.0, -0.0126}, {0.26, 0.0126}, 100, 5, Spread::crowded, 0, 2}),
    kName);

// Clouds drawn over the exponential sheet z = e^{kx}/k² (k from 6 to 8, out to where its slope
// reaches 1): 50 to 100 columns crowded where it bends by 1 : 50 to 1 : 150, in 3 to 30 rows over
// boxes from 1 : 80 to square, at every size, half of them turned so that the columns crowd along y.
// Boxes thinner than 1 : 10 hold 3 to 5 rows. Where a point's eight nearest, which its normal is
// estimated from, lie in its own column but for one or two far off, the cloud is refused as no
// height sheet: 34 columns, those at the flat end 0.74 apart, beside 13 rows 2.5e-3 apart or 4 rows
// 1e-2 apart, the normal estimated at a point of the first column lying in the x-y plane or facing
// down.
std::vector<CloudCase> crowdedClouds(std::uint64_t seed)
{
    static const char* const kNames[] = {"Drawn0", "Drawn1", "Drawn2", "Drawn3", "Drawn4", "Drawn5"};
    tolvane::test_support::HardInputRandom random(seed);
    std::vector<CloudCase> cases;
    for (const char* name : kNames) {
        const double rate = random.uniform(6.0, 8.0);
        const double half = random.logUniform(0.008, 0.5);
        const int columns = random.integer(50, 100);
        const int rows = half < 0.063 ? random.integer(3, 5) : random.integer(5, std::min(30, 999 / columns));
        const int scene = random.integer(0, 2);
        const bool alongY = random.chance(0.5);
        cases.push_back(CloudCase{name, Family::exponential, rate, {-1.0, -half}, {std::log(rate) / rate, half}, columns,
                                  rows, Spread::crowded, 0, scene, alongY});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(CrowdedDrawn, FillHunt53Clouds, testing::ValuesIn(crowdedClouds(5353)), kName);

// MESH REFUSED BESIDE A SURFACE MADE. Scherk's sheet, its 24 columns spaced as the square root of
// its bend (sparsest, 0.12 apart, by the pole where it is steepest): the height surface is made
// within its bound, but the mesh of the same samples along z is refused, fit point 376 (x = 1.5,
// the last column) lying 0.261 of the size from every triangle, more than half its eighth-nearest
// reach 0.215 (that reach is its own, checked here), alike at unit size and at 1e5; yet the
// surface made passes within 1e-15 of the box of that very point. The even grid of rays over the
// ray box, wider than the points' box, steps past the last column (its last ray within stood 0.03
// short, 0.4 lower down the rise, its next found no sheet); rays set on the points' own sides make
// it, but leave a steeper rim's point under no triangle (FillHunt56's ScherkRight48).
INSTANTIATE_TEST_SUITE_P(
    DISABLED_SparseByThePoleMeshRefused, FillHunt53Clouds,
    testing::Values(CloudCase{"ScherkCrowded", Family::scherk, 0, {0.2, -0.4}, {1.5, 0.4}, 24, 16, Spread::crowded, 0, 0},
                    CloudCase{"ScherkCrowdedHuge", Family::scherk, 0, {0.2, -0.4}, {1.5, 0.4}, 24, 16, Spread::crowded, 0, 2}),
    kName);

}  // namespace
