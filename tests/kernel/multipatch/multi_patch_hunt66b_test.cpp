// Many-sided faces in rings of quads whose outline runs on in line through a corner, cut so that a
// cut ends on a side, judged by whether each patch's map from its square runs on without a jump;
// and the ribbons of a side split into three curves in line, judged against the whole side's
// strip. (Lone faces so split: multi_patch_hunt66_test.cpp.)

#include "curves/bspline_curve.h"
#include "curves/curve.h"
#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/multi_patch_surface.h"
#include "multipatch/patch_tears.h"
#include "multipatch/ribbon.h"
#include "multipatch/ringed_faces.h"
#include "multipatch/split_in_line.h"
#include "multipatch/tilted_sheets.h"
#include "support/hard_hunt34.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cmath>
#include <memory>
#include <numbers>
#include <ostream>
#include <utility>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane_test::caseName;
using tolvane_test::kTiltedBowl;
using tolvane_test::kTiltedSaddle;
using Sheet = tolvane_test::SplitSheet;

constexpr double kPi = std::numbers::pi;

const HuntDrawing kOtherWay{.other_way = true};
const HuntDrawing kUnevenSpeed{.uneven_speed = true};

// ---- Many-sided faces in rings of quads, cut across the sheet

struct RingCase {
    const char* name;
    Sheet sheet;
    std::vector<Eigen::Vector2d> outline;  // in the sheet's parameters about its origin
    HuntDrawing drawing = {};
    double scale = 1.0;
    bool far = false;
};

void PrintTo(const RingCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt66Rings : public tolvane_test::RegistryTest, public testing::WithParamInterface<RingCase> {};

// The outline's corners round an ellipse of radii `rx`, `ry`, with a corner put in line (at the
// fraction `at`) on each side listed in `split`, so that the face's side runs on through it.
std::vector<Eigen::Vector2d> roundWithNodes(int sides, double rx, double ry, const std::vector<std::pair<int, double>>& split)
{
    const std::vector<Eigen::Vector2d> round = tolvane::test_support::ringCorners({.sides = sides, .rx = rx, .ry = ry});
    std::vector<Eigen::Vector2d> out;
    for (int k = 0; k < sides; ++k) {
        const Eigen::Vector2d a = round[static_cast<std::size_t>(k)];
        const Eigen::Vector2d b = round[static_cast<std::size_t>((k + 1) % sides)];
        out.push_back(a);
        for (const auto& [side, at] : split)
            if (side == k)
                out.push_back(a + at * (b - a));
    }
    return out;
}

// Made, and each patch of the many-sided face or its pieces runs on from its square without a jump.
TEST_P(MultiPatchHunt66Rings, AreMadeOfWholePieces)
{
    const RingCase& c = GetParam();
    const CarriedSurface truth = c.sheet.surface();
    const HuntNetwork network = tolvane_test::ringedFace(
        truth, truth, {0.0, 0.0}, 1.0, c.outline,
        tolvane_test::turnedHuntPlacement(660500, Eigen::Vector3d(0.45, -0.55, 0.7), c.scale, c.far));
    EXPECT_LE(tolvane_test::madeTear(network, 660999, c.drawing).jump, tolvane_test::kWholeMap) << "a patch tears";
}

const RingCase kRingCases[] = {
    {"BowlEightNodeOnSecondSide", kTiltedBowl, roundWithNodes(8, 0.6, 0.8, {{1, 0.4}})},
    {"BowlNineWideNodeOnSecondSide", kTiltedBowl, roundWithNodes(9, 0.7, 1.0, {{1, 0.45}})},
    {"SaddleEightNodesOtherWay", kTiltedSaddle, roundWithNodes(8, 0.6, 0.6, {{1, 0.3}, {5, 0.7}}), kOtherWay},
    {"BowlEightNodeUnevenSpeedFar", kTiltedBowl, roundWithNodes(8, 0.6, 0.8, {{3, 0.4}}), kUnevenSpeed, 1e3, true},
};
// Whole to 1.1e-13 of the unit. On main the bowl's faces tore by 0.0253 and 0.0249 of the unit
// where a piece's run of two sides in line (a side split where a cut ends on it) passed from the
// one strip to the other. Of 102 such faces (a node at 0.3 to 0.7 of the way along each side of
// the eight and the nine), main tore 49 by those figures; here one tears (below, 0.0304 on main),
// four are refused naming normal curvatures 0.023 to 0.034 apart along a seam (the seams'
// tolerance 0.02), as on main, and the rest are whole to 3.3e-13. Not run here, to keep the file short: ten
// sides 0.6 by 0.8 with a node at 0.1 of its first side, 0.0196 on main; the steep bowl z = 1.5 x
// + 1.2 y + 2 x² + 0.4 x y + 1.5 y² with eight sides and a node at 0.1 of the first or 0.05 of the
// fourth side, 2.7e-3 and 3.8e-3 on main; the bowl's eight and nine with nodes halfway. Eight sides
// drawn at uneven speed at 1e3 sizes out, once refused as its patch turned 0.0743 rad off the
// quadric, is whole to 7.1e-13 and within 5.1e-6 of the size and 3.7e-4 rad of the bowl.
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt66Rings, testing::ValuesIn(kRingCases), caseName<RingCase>);

// Not yet. Nine sides 0.7 by 1 on the tilted bowl with a node at 0.55 of the first side: a piece
// of six sides has a run of three in line (0.168, 0.148 and 0.297 of the unit long) and tears by
// 2.5e-4 of the unit (main 0.0304 at (0.364, 0.5) of its square; 7.4e-3 at (0.5, 0.41) while the
// first side's strip, reading on past the node into the middle side's curve, read that one's
// run-on past its end rather than the third side's curve; the rest is not traced). Refused, as on main with the same figures: the same face with
// a node at 0.02 of its third side, normal curvatures 0.493 apart along a seam with a quad, and
// with a node at 0.9 of the second side or 0.05 of the fourth, 0.086 and 0.127.
const RingCase kRingFaults[] = {
    {"BowlNineWideNodeAfterHalfway", kTiltedBowl, roundWithNodes(9, 0.7, 1.0, {{0, 0.55}})},
    {"BowlNineNodeNearCorner", kTiltedBowl, roundWithNodes(9, 0.7, 1.0, {{2, 0.02}})},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt66Rings, testing::ValuesIn(kRingFaults), caseName<RingCase>);

// ---- The ribbons of a side split into three curves in line

using tolvane::g2_system::Ribbon;

// A wave in the plane z = 0 (as the split-side test draws), over which a flat ribbon's strip
// leaves along the cross direction averaged over the curve's arc lengths h either side.
std::shared_ptr<const orn::geometry::Curve> wave()
{
    std::vector<orn::foundation::Point3D> controls;
    for (int k = 0; k < 15; ++k) {
        const double x = k / 14.0;
        controls.emplace_back(x, 0.04 * std::sin(2 * kPi * 3 * x), 0.0);
    }
    return std::make_shared<const orn::geometry::BSplineCurve>(orn::geometry::BSplineCurve::createClamped(controls, 3));
}

Ribbon flatRibbon(const std::shared_ptr<const orn::geometry::Curve>& curve, double from, double to)
{
    return {curve, from, to, Eigen::Vector3d::UnitZ(), Eigen::Vector3d::UnitZ(), 0.0, 0.0};
}

struct ThreeCase {
    const char* name;
    double first, second;  // the nodes, as fractions of the wave's parameter span
    double across;         // the arc length across
};

class MultiPatchHunt66ThreeCurves : public testing::TestWithParam<ThreeCase> {};

// How far the whole wave's arc-length table places a node off where its curves meet: read with no
// arc length across, within 2.3e-8 here.
constexpr double kArcTableReading = 5e-8;

// Each ribbon told of its neighbours as a patch tells them (past their ends from the far end
// back, before their starts from the first curve on), the strips of two curves leave their
// node at one point (to 1e-14), and where the whole wave's strip leaves the point it was split at.
TEST_P(MultiPatchHunt66ThreeCurves, LeaveTheNodesAsTheWholeSide)
{
    const ThreeCase c = GetParam();
    const auto curve = wave();
    const auto span = curve->getParameterInterval();
    const double a = span.start + c.first * (span.end - span.start);
    const double b = span.start + c.second * (span.end - span.start);
    const std::shared_ptr<const orn::geometry::Curve> one(curve->trim(span.start, a));
    const std::shared_ptr<const orn::geometry::Curve> two(curve->trim(a, b));
    const std::shared_ptr<const orn::geometry::Curve> three(curve->trim(b, span.end));
    ASSERT_TRUE(one && two && three);
    const Ribbon whole = flatRibbon(curve, span.start, span.end);
    Ribbon first = flatRibbon(one, span.start, a);
    Ribbon middle = flatRibbon(two, a, b);
    Ribbon last = flatRibbon(three, b, span.end);
    middle.runs_on_into(last, true);
    first.runs_on_into(middle, true);
    middle.runs_on_into(first, false);
    last.runs_on_into(middle, false);
    const double at_a = first.length() / whole.length();
    const double at_b = (first.length() + middle.length()) / whole.length();
    for (const double h : {c.across, -c.across}) {
        const Eigen::Vector3d from_first = first.evaluate(1.0, h);
        const Eigen::Vector3d from_last = last.evaluate(0.0, h);
        EXPECT_LE((from_first - middle.evaluate(0.0, h)).norm(), 1e-14) << "first node, h " << h;
        EXPECT_LE((from_last - middle.evaluate(1.0, h)).norm(), 1e-14) << "second node, h " << h;
        EXPECT_LE((from_first - whole.evaluate(at_a, h)).norm(), kArcTableReading) << "first node, h " << h;
        EXPECT_LE((from_last - whole.evaluate(at_b, h)).norm(), kArcTableReading) << "second node, h " << h;
    }
}

// Among them a middle curve shorter than the arc length across, past whose far end the first and
// last curves' windows reach: read on only into the middle curve and then its run-on, their strips
// left the nodes 0.0458 off the whole wave's strip and off the middle curve's; told of no
// neighbour (as on main) the first curve's strip stood 0.0377 off the whole's and the middle's
// 0.106.
const ThreeCase kThreeCases[] = {
    {"EvenThirds", 1.0 / 3, 2.0 / 3, 0.1},
    {"ShortMiddleNarrow", 0.45, 0.55, 0.05},
    {"ShortMiddleWide", 0.48, 0.52, 0.2},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt66ThreeCurves, testing::ValuesIn(kThreeCases),
                         caseName<ThreeCase>);

}  // namespace
