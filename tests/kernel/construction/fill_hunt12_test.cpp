// The loop checks and the N-sided fills over loops whose sides meet, or nearly meet, where the
// checks' polylines do not show it: a cubic side that crosses itself in a small kink beside its
// cusp, the kink split by a polyline point or held between two; a notch whose tip rests on the
// opposite side (a T touch) or stops 1e-7 to 1e-3 short of it, that side straight and drawn as a
// Bezier of degree 7 or a circular arc whose lowest point lies between two polyline points, in
// loops of 5 to 8 sides; a side that runs back along its neighbour (a straight side, or an arc
// doubling back on the arc before it). And sound loops that must stay valid: thin lenses of two
// arcs 1:1000 to 1:10000 with corners far under a degree, and channels between one wavy spline of
// 200 control points and itself moved up by 1e-4 to 1e-2. And corners read along a side whose
// first derivative all but vanishes, pointing across the corner's turn or with it. Each is judged
// by its closed form: where the kink crosses itself, the notch's gap, the lens's area, the
// channel's least width, which way each corner turns over any length a tolerance can see.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/kinked_cubic.h"
#include "support/placed_curves.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::drawnOutline;
using tolvane::test_support::FillOutcome;
using tolvane::test_support::filled;
using tolvane::test_support::loopValid;
using tolvane::test_support::outsideOf;
using tolvane::test_support::Placement;
using tolvane::test_support::placedArc;
using tolvane::test_support::placedBezier;
using tolvane::test_support::polygonLines;
using tolvane::test_support::rbfChecked;
using tolvane::test_support::shoelace;
using tolvane::test_support::turnedPlacement;
using tolvane::test_support::worldPoints;

class FillHunt12 : public tolvane_test::RegistryTest {};

constexpr double kDegree = std::numbers::pi / 180.0;

Placement placed(std::uint64_t seed, double scale, double far)
{
    return turnedPlacement(seed, far * Eigen::Vector3d(-2.0, 1.0, 3.0), scale);
}

// The loop check's verdict at a tolerance in the loop's units.
int validAt(const std::vector<int>& curves, const Placement& place, double tolerance)
{
    return loopValid(curves, tolerance * place.scale);
}

// ---------------------------------------------------------------------------------------------
// The kinked cubic of kinked_cubic.h.
struct Kink {
    double d = 0.0;
    // The share of the cubic kept, from its start: 1 keeps the tip at t = 1/2, a polyline point;
    // 64 / 65 moves it to 32.5 / 64, midway between two.
    double kept = 1.0;

    std::vector<Eigen::Vector2d> control() const
    {
        return tolvane::test_support::kinkedCubicControl(d, kept);
    }
    double s1() const { return tolvane::test_support::kinkedCubicCrossing(d); }
    Eigen::Vector2d crossing() const { return {0.0, 3.0 * (0.25 - s1() * s1())}; }
    double height() const { return 3.0 * s1() * s1(); }
};

struct KinkCase {
    const char* name;
    double d;
    double kept;
    double scale;
    double far;
};

class KinkedSides : public FillHunt12, public ::testing::WithParamInterface<KinkCase> {};

// The kinked cubic closed by three lines into a loop about two across: it crosses itself (a kink
// 3 s1² high, from 1.9e-2 down to 5.6e-5, all over the tolerance of 1e-6), so the loop check calls
// it invalid at 1e-6 and the fills refuse it as meeting itself; the same cubic that does not cross
// (d < 0), or meets itself only in the cusp at its tip (d = 0), is valid. Before the checks
// searched neighbouring segments, a kink split by the polyline point at its tip (d from 1e-3
// down) passed them, and the corner quads were refused as folding about their centre.
TEST_P(KinkedSides, AreInvalidExactlyWhereTheCubicCrossesItself)
{
    const KinkCase c = GetParam();
    const Kink kink{c.d, c.kept};
    const Placement place = placed(12100, c.scale, c.far);
    const std::vector<Eigen::Vector2d> control = kink.control();
    const Eigen::Vector2d end = control.back();
    std::vector<int> curves{placedBezier(place, control)};
    for (const int k : polygonLines({end, {1.0, 2.0}, {-1.0, 2.0}, {-1.0, 0.0}}, place))
        curves.push_back(k);
    // polygonLines closes its polygon: the line from (-1, 0) back to the cubic's end is not ours.
    curves.pop_back();
    for (const int curve : curves)
        ASSERT_GT(curve, 0) << tolvane_test::lastError();
    const bool crosses = c.d > 0.0;
    if (crosses) {
        ASSERT_GT(kink.height(), 10.0 * 1e-6);
        ASSERT_GT(0.5 + kink.s1(), 0.0);
        ASSERT_LT(0.5 + kink.s1(), c.kept) << "the kept cubic holds the whole kink";
    }
    EXPECT_EQ(validAt(curves, place, 1e-6), crosses ? 0 : 1) << "kink " << kink.height() << " high";
    if (!crosses)
        return;
    const FillOutcome outcome = filled(curves, place, outsideOf(drawnOutline(curves, place, 2000)), true, 40);
    EXPECT_NE(outcome.code, 0);
    EXPECT_NE(outcome.reason.find("The loop meets itself: curve 0 meets curve 0"), std::string::npos)
        << outcome.reason << " (crossing at " << kink.crossing().transpose() << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Kinks, KinkedSides,
    ::testing::Values(KinkCase{"crossing_1em2", 1e-2, 1.0, 1.0, 0.0}, KinkCase{"crossing_1em3", 1e-3, 1.0, 1.0, 0.0},
                      KinkCase{"crossing_1em4_size_1e5_far", 1e-4, 1.0, 1e5, 1e5},
                      KinkCase{"crossing_1em4_size_1em4", 1e-4, 1.0, 1e-4, 0.0},
                      KinkCase{"sound_1em3", -1e-3, 1.0, 1.0, 0.0},
                      KinkCase{"sound_1em4_far", -1e-4, 1.0, 1.0, 1e4},
                      KinkCase{"cusp_size_1e5", 0.0, 1.0, 1e5, 0.0},
                      KinkCase{"cusp_between_points_far", 0.0, 64.0 / 65.0, 1.0, 1e4},
                      KinkCase{"crossing_1em3_tip_between_points", 1e-3, 64.0 / 65.0, 1.0, 0.0}),
    [](const ::testing::TestParamInfo<KinkCase>& drawn) { return std::string(drawn.param.name); });

// A kink that the cubic crosses and leaves again within one step of the loop checks' polyline
// (d = 1e-4, s1 = 4.3e-3, its parameters 0.5034 and 0.5122 of the kept cubic, both inside the
// step from 32 / 64 to 33 / 64, 5.6e-5 high). Before a stretch was searched against itself, by
// halving it until each half runs one way, it was called valid at 1e-6 and filled by the corner
// quads.
INSTANTIATE_TEST_SUITE_P(
    KinksWithinAStep, KinkedSides,
    ::testing::Values(KinkCase{"crossing_1em4_within_a_step", 1e-4, 64.0 / 65.0, 1.0, 0.0},
                      KinkCase{"crossing_1em4_within_a_step_size_1e5_far", 1e-4, 64.0 / 65.0, 1e5, 1e5}),
    [](const ::testing::TestParamInfo<KinkCase>& drawn) { return std::string(drawn.param.name); });

// ---------------------------------------------------------------------------------------------
// A notch from the top of a box four by one (with `extra` more corners along its top) whose tip
// stops `gap` short of the bottom, or rests on it: the bottom straight, a Bezier of degree 7 along
// the same line (its control points bunched unevenly), or an arc of radius 4 below the box whose
// lowest point, 4 under its centre, lies between two polyline points with the tip above it.
enum class Bottom { Line, Degree7, Arc };

struct NotchCase {
    const char* name;
    Bottom bottom;
    int extra;
    double gap;
    double scale;
    double far;
};

class NotchTouches : public FillHunt12, public ::testing::WithParamInterface<NotchCase> {};

// The loop is valid exactly where the tip stays farther from the bottom than the tolerance (at
// half and twice the gap), and a T touch is invalid at any tolerance; fills of a loop within the
// tolerance refuse it as meeting itself, naming the bottom. Before the checks measured the curves
// between their polylines' points, the tips 1e-6 and 1e-4 above the arc were called meeting it at
// half their gap: the chord under the arc's lowest point lies 1.4e-4 above it.
TEST_P(NotchTouches, AreValidExactlyWhereTheTipStaysApart)
{
    const NotchCase c = GetParam();
    const Placement place = placed(12200 + c.extra, c.scale, c.far);
    // The arc: centre (2, 4 - 4 + ...) so that its lowest point is (2, 0); it meets the box's
    // walls at x = 0 and 4 where they stand 4 - sqrt(12) above it.
    const double rise = c.bottom == Bottom::Arc ? 4.0 - std::sqrt(12.0) : 0.0;
    std::vector<Eigen::Vector2d> corners{{4.0, rise}, {4.0, 1.0}};
    for (int k = 1; k <= c.extra; ++k)
        corners.push_back({4.0 - 0.5 * k, 1.0 + 0.1 * k});
    corners.push_back({2.0, c.gap});
    corners.push_back({0.0, 1.0});
    corners.push_back({0.0, rise});
    std::vector<int> curves;
    if (c.bottom == Bottom::Line) {
        curves = polygonLines(corners, place);
        // The closing line runs along the bottom: move it first, so that curve 0 is the bottom.
        curves.insert(curves.begin(), curves.back());
        curves.pop_back();
    } else {
        curves = polygonLines(corners, place);
        curves.pop_back();
        int bottom = 0;
        if (c.bottom == Bottom::Degree7) {
            std::vector<Eigen::Vector2d> control;
            for (const double x : {0.0, 0.1, 0.15, 1.7, 2.9, 3.0, 3.95, 4.0})
                control.push_back({x, 0.0});
            bottom = placedBezier(place, control);
        } else {
            // 32.5 of 64 steps from its start: from 270 - 30 * 32.5 / 31.5 degrees to 270 + 30.
            const double to = 270.0 + 30.0;
            const double from = 270.0 - 30.0 * 32.5 / 31.5;
            // That runs past x = 0: the arc ends where it meets the left wall, so the wall starts lower.
            bottom = placedArc(place, {2.0, 4.0}, 4.0, from * kDegree, to * kDegree);
            double start = 0.0, end = 1.0;
            get_curve_parameter_range(bottom, &start, &end);
            Eigen::Vector3d left;
            evaluate_curve_position(bottom, start, &left.x(), &left.y(), &left.z());
            curves.back() = polygonLines({corners[corners.size() - 2], place.local(left)}, place)[0];
        }
        curves.insert(curves.begin(), bottom);
    }
    for (const int curve : curves)
        ASSERT_GT(curve, 0) << tolvane_test::lastError();
    ASSERT_EQ(static_cast<int>(curves.size()), 5 + c.extra);
    for (const double share : {0.5, 2.0}) {
        const double tolerance = c.gap > 0.0 ? share * c.gap : share * 1e-6;
        EXPECT_EQ(validAt(curves, place, tolerance), c.gap > 0.0 && share < 1.0 ? 1 : 0)
            << "at " << share << " times the gap " << c.gap;
    }
    if (c.gap > 1e-6 * std::hypot(4.0, 1.0 + 0.1 * c.extra))
        return;
    const FillOutcome outcome = filled(curves, place, outsideOf(drawnOutline(curves, place, 1000)), true, 40);
    EXPECT_NE(outcome.code, 0);
    EXPECT_NE(outcome.reason.find("The loop meets itself: curve 0 meets curve"), std::string::npos)
        << outcome.reason;
}

INSTANTIATE_TEST_SUITE_P(
    Notches, NotchTouches,
    ::testing::Values(NotchCase{"line_touch_5", Bottom::Line, 0, 0.0, 1.0, 0.0},
                      NotchCase{"line_1em7_8_size_1e5_far", Bottom::Line, 3, 1e-7, 1e5, 1e5},
                      NotchCase{"degree7_touch_6", Bottom::Degree7, 1, 0.0, 1.0, 0.0},
                      NotchCase{"degree7_1em5_7_size_1em4", Bottom::Degree7, 2, 1e-5, 1e-4, 0.0},
                      NotchCase{"degree7_1em3_8_far", Bottom::Degree7, 3, 1e-3, 1.0, 1e4},
                      NotchCase{"arc_touch_5", Bottom::Arc, 0, 0.0, 1.0, 0.0},
                      NotchCase{"arc_1em6_6_far", Bottom::Arc, 1, 1e-6, 1.0, 1e4},
                      NotchCase{"arc_1em4_7_size_1e5", Bottom::Arc, 2, 1e-4, 1e5, 0.0}),
    [](const ::testing::TestParamInfo<NotchCase>& drawn) { return std::string(drawn.param.name); });

// ---------------------------------------------------------------------------------------------
// A side that runs back along the one before it, from that one's end to its middle, then closes
// the loop by a straight line: a quarter circle and the arc back over its second half, or three
// lines whose third runs back over half the second. The loop overlaps itself along the stretch
// doubled back (a quarter circle's eighth, or a length of 1), so it is invalid at any tolerance
// and refused by the fills.
struct DoubleBackCase {
    const char* name;
    bool arcs;
    double scale;
    double far;
};

class DoublingBack : public FillHunt12, public ::testing::WithParamInterface<DoubleBackCase> {};

TEST_P(DoublingBack, IsInvalidAndRefused)
{
    const DoubleBackCase c = GetParam();
    const Placement place = placed(12300, c.scale, c.far);
    std::vector<int> curves;
    if (c.arcs) {
        curves.push_back(placedArc(place, {0.0, 0.0}, 1.0, 0.0, 90.0 * kDegree));
        const double h = std::sqrt(0.5);
        const Eigen::Vector3d centre = place.world({0.0, 0.0}), from = place.world({0.0, 1.0}),
                              to = place.world({h, h}), n = place.normal();
        curves.push_back(create_curve_arc_from_points(centre.x(), centre.y(), centre.z(), from.x(), from.y(),
                                                      from.z(), to.x(), to.y(), to.z(), n.x(), n.y(), n.z()));
        curves.push_back(polygonLines({{h, h}, {1.0, 0.0}}, place)[0]);
    } else {
        curves = polygonLines({{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}, {2.0, 1.0}}, place);
    }
    for (const int curve : curves)
        ASSERT_GT(curve, 0) << tolvane_test::lastError();
    for (const double tolerance : {1e-15, 1e-9, 1e-6, 1e-3})
        EXPECT_EQ(validAt(curves, place, tolerance), 0) << "at " << tolerance;
    EXPECT_EQ(rbfChecked(curves, 1e-6 * c.scale).intersections, 1);
    const FillOutcome outcome = filled(curves, place, outsideOf(drawnOutline(curves, place, 1000)), true, 40);
    EXPECT_NE(outcome.code, 0);
    EXPECT_NE(outcome.reason.find("The loop meets itself"), std::string::npos) << outcome.reason;
}

INSTANTIATE_TEST_SUITE_P(
    DoubleBacks, DoublingBack,
    ::testing::Values(DoubleBackCase{"arcs", true, 1.0, 0.0}, DoubleBackCase{"arcs_size_1e5_far", true, 1e5, 1e5},
                      DoubleBackCase{"lines_size_1em4", false, 1e-4, 0.0}),
    [](const ::testing::TestParamInfo<DoubleBackCase>& drawn) { return std::string(drawn.param.name); });

// ---------------------------------------------------------------------------------------------
// A lens one long and `thickness` across: two arcs (the upper in two) of one circle's radius, each `thickness` / 2
// from its chord, meeting at corners of 2 thickness radians (0.11 degree at 1:1000). Its sides
// stay apart but near its tips, where the loop runs through the corner between them.
struct LensCase {
    const char* name;
    double thickness;
    double scale;
    double far;
};

class ThinLenses : public FillHunt12, public ::testing::WithParamInterface<LensCase> {};

// The lens is valid at 1e-6 of its length, where its sides come that near only within the last
// step of the polyline before each tip; its corner quads cover its closed-form area once, facing
// one way in every cell and keeping to the plane and the outline, or are refused for the frame of
// a quad at a tip, never as meeting itself.
TEST_P(ThinLenses, AreValidAndFilledOnce)
{
    const LensCase c = GetParam();
    const Placement place = placed(12400, c.scale, c.far);
    const double sag = 0.5 * c.thickness;
    const double radius = (0.25 + sag * sag) / (2.0 * sag);
    const double half = std::asin(0.5 / radius);
    // The upper arc in two, split 0.3 of the way along it.
    const double split = 90.0 * kDegree - half + 0.6 * half;
    const std::vector<int> curves{placedArc(place, {0.0, radius - sag}, radius, -90.0 * kDegree - half,
                                            -90.0 * kDegree + half),
                                  placedArc(place, {0.0, sag - radius}, radius, 90.0 * kDegree - half, split),
                                  placedArc(place, {0.0, sag - radius}, radius, split, 90.0 * kDegree + half)};
    for (const int curve : curves)
        ASSERT_GT(curve, 0) << tolvane_test::lastError();
    EXPECT_EQ(validAt(curves, place, 1e-6), 1);
    const double area = 2.0 * (radius * radius * half - 0.5 * (radius - sag));
    const std::vector<Eigen::Vector2d> drawn = drawnOutline(curves, place, 1000);
    const FillOutcome outcome = filled(curves, place, outsideOf(drawn), true, 100);
    if (outcome.code != 0) {
        EXPECT_NE(outcome.reason.find("The frame spans no area"), std::string::npos) << outcome.reason;
        return;
    }
    const auto& m = outcome.measure;
    EXPECT_GT(m.least_facing * m.most_facing, 0.0) << "a cell turns over";
    const double rounding = 1e-12 * (1.0 + c.far / c.scale);
    EXPECT_LE(m.off, 1e-9 + rounding) << "the fill leaves the plane";
    EXPECT_LE(m.outside, 1e-9 * c.thickness + rounding) << "the fill leaves the outline";
    EXPECT_NEAR(m.area, area, 1e-4 * area) << "the fill overlaps or leaves gaps (outline " << shoelace(drawn) << ")";
}

INSTANTIATE_TEST_SUITE_P(Lenses, ThinLenses,
                         ::testing::Values(LensCase{"1_to_1000", 1e-3, 1.0, 0.0},
                                           LensCase{"1_to_1e4_size_1e5_far", 1e-4, 1e5, 1e5},
                                           LensCase{"1_to_3000_size_1em4_far", 1.0 / 3000.0, 1e-4, 1e2}),
                         [](const ::testing::TestParamInfo<LensCase>& drawn) { return std::string(drawn.param.name); });

// ---------------------------------------------------------------------------------------------
// A box two by two whose top, a cubic from (1, 2) over (0.5, 0) and (-0.5, 0) to (-1, 2),
// bends down past the middle, closed by a left side that leaves its corner downwards, drawn as a
// cubic whose first control point stands `lead` off its start (0 where its tangent vanishes),
// towards (1, -0.1): inward, against the corner's turn, over a length far below any tolerance.
// Seen from any centre the loop turns back along the top, and its corners all turn left
// (the left one by 166 degrees), so the fans are refused naming the top as bending inward.
class LeadingEnds : public FillHunt12, public ::testing::WithParamInterface<double> {};

TEST_P(LeadingEnds, LeaveTheCornerConvex)
{
    const double lead = GetParam();
    const Placement place = placed(12500, 1.0, 0.0);
    const Eigen::Vector2d start(-1.0, 2.0), end(-1.0, 0.0);
    const std::vector<int> lines = polygonLines({{-1.0, 0.0}, {1.0, 0.0}, {1.0, 2.0}}, place);
    const std::vector<int> curves{lines[0], lines[1],
                                  placedBezier(place, {{1.0, 2.0}, {0.5, 0.0}, {-0.5, 0.0}, start}),
                                  placedBezier(place, {start, start + lead * Eigen::Vector2d(1.0, -0.1),
                                                 {-1.0, 2.0 / 3.0}, end})};
    for (const int curve : curves)
        ASSERT_GT(curve, 0) << tolvane_test::lastError();
    EXPECT_EQ(validAt(curves, place, 1e-6), 1);
    const FillOutcome outcome = filled(curves, place, outsideOf(drawnOutline(curves, place, 1000)), false, 20);
    EXPECT_NE(outcome.code, 0);
    EXPECT_NE(outcome.reason.find("along curve 2, which bends inward"), std::string::npos) << outcome.reason;
}

INSTANTIATE_TEST_SUITE_P(Leads, LeadingEnds, ::testing::Values(0.0));

// Leads of 1e-12 and 1e-9: a first derivative of 3e-12 or 3e-9, where the curve's first
// polyline step runs 0.03 downwards. Read along that derivative whatever its length, the left
// corner read reflex and the fans were refused "at its reflex corner at the start of curve 3".
INSTANTIATE_TEST_SUITE_P(LeadsAgainstTheTurn, LeadingEnds, ::testing::Values(1e-12, 1e-9));

// ---------------------------------------------------------------------------------------------
// A channel one long: a clamped cubic spline of 200 control points waving 0.05 up and down 20
// times, the same spline `gap` higher run back, closed by two short lines. The sides are one
// curve moved straight up, so they stay apart by at least gap / sqrt(1 + m²), m the spline's
// steepest slope (measured over 20000 of its points), and meet nowhere.
struct ChannelCase {
    const char* name;
    double gap;
    double scale;
    double far;
};

class WavyChannels : public FillHunt12, public ::testing::WithParamInterface<ChannelCase> {};

// Valid at half that least distance, and invalid at twice the gap, where the sides lie within
// the tolerance of each other all along.
TEST_P(WavyChannels, AreValidWhileTheirSidesStayApart)
{
    const ChannelCase c = GetParam();
    const Placement place = placed(12600, c.scale, c.far);
    constexpr int kControls = 200;
    std::vector<Eigen::Vector2d> wave;
    for (int k = 0; k < kControls; ++k) {
        const double x = static_cast<double>(k) / (kControls - 1);
        wave.push_back({x, 0.05 * std::sin(40.0 * std::numbers::pi * x)});
    }
    const auto spline = [&](const std::vector<Eigen::Vector2d>& control) {
        return create_curve_bspline_clamped(worldPoints(place, control).data(), static_cast<int>(control.size()), 3);
    };
    std::vector<Eigen::Vector2d> above;
    for (auto q = wave.rbegin(); q != wave.rend(); ++q)
        above.push_back(*q + Eigen::Vector2d(0.0, c.gap));
    const int below = spline(wave);
    const std::vector<int> curves{below, polygonLines({wave.back(), above.front()}, place)[0], spline(above),
                                  polygonLines({above.back(), wave.front()}, place)[0]};
    for (const int curve : curves)
        ASSERT_GT(curve, 0) << tolvane_test::lastError();
    const std::vector<Eigen::Vector2d> drawn = drawnOutline({below}, place, 20000);
    double steepest = 0.0;
    for (std::size_t k = 0; k + 1 < drawn.size(); ++k) {
        const Eigen::Vector2d step = drawn[k + 1] - drawn[k];
        steepest = std::max(steepest, std::abs(step.y() / step.x()));
    }
    const double apart = c.gap / std::sqrt(1.0 + steepest * steepest);
    EXPECT_EQ(validAt(curves, place, 0.5 * apart), 1) << "apart by " << apart;
    EXPECT_EQ(validAt(curves, place, 2.0 * c.gap), 0);
}

INSTANTIATE_TEST_SUITE_P(Channels, WavyChannels,
                         ::testing::Values(ChannelCase{"gap_1em2", 1e-2, 1.0, 0.0},
                                           ChannelCase{"gap_1em3_size_1e5_far", 1e-3, 1e5, 1e5},
                                           ChannelCase{"gap_1em4_size_1em4", 1e-4, 1e-4, 0.0}),
                         [](const ::testing::TestParamInfo<ChannelCase>& drawn) { return std::string(drawn.param.name); });

// The same box with a dent in its top instead, two sides meeting at (0, 1.8) in a reflex corner
// of 202.6 degrees, the second a cubic whose first control point stands `lead` off its start
// towards (-1, -0.5): with the turn, over a length far below any tolerance. The corner quad
// there opens past 180 degrees and folds, and the quads are refused naming that reflex corner.
class LeadingIntoADent : public FillHunt12, public ::testing::WithParamInterface<double> {};

TEST_P(LeadingIntoADent, LeavesTheCornerReflex)
{
    const double lead = GetParam();
    const Placement place = placed(12700, 1.0, 0.0);
    const Eigen::Vector2d dent(0.0, 1.8), top(-1.0, 2.0);
    const std::vector<int> lines = polygonLines({{-1.0, 0.0}, {1.0, 0.0}, {1.0, 2.0}, dent}, place);
    const std::vector<int> curves{lines[0], lines[1], lines[2],
                                  placedBezier(place, {dent, dent + lead * Eigen::Vector2d(-1.0, -0.5),
                                                 dent + (top - dent) * 2.0 / 3.0, top}),
                                  polygonLines({top, {-1.0, 0.0}}, place)[0]};
    for (const int curve : curves)
        ASSERT_GT(curve, 0) << tolvane_test::lastError();
    EXPECT_EQ(validAt(curves, place, 1e-6), 1);
    const FillOutcome outcome = filled(curves, place, outsideOf(drawnOutline(curves, place, 1000)), true, 20);
    EXPECT_NE(outcome.code, 0);
    EXPECT_NE(outcome.reason.find("the loop turns back at its reflex corner at the start of curve 3"), std::string::npos)
        << outcome.reason;
}

INSTANTIATE_TEST_SUITE_P(Dents, LeadingIntoADent, ::testing::Values(0.0));

// Leads of 1e-12 and 1e-9: a first derivative of 3.4e-12 or 3.4e-9 turned 15 degrees left of
// the arriving side, where the cubic's first polyline step turns 22.6 degrees right. Read along
// it, the dent read convex and the quads were refused as "the hole turns back about this centre".
INSTANTIATE_TEST_SUITE_P(DentsLeadingWithTheTurn, LeadingIntoADent, ::testing::Values(1e-12, 1e-9));

} // namespace
