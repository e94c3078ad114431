// The loop check over sides that cross themselves, or nearly do, inside one step of its polyline,
// drawn as curves nobody drew them as before: the kinked cubic of the self-crossing tests made a
// B-spline of many uneven spans or a NURBS with weights 1e-3 to 1e3 (the same point set, so the
// same closed form), its kink at a knot, at a side's end beside a corner, drawn the other way;
// two kinks on one side; a side hooking across its neighbour beside their corner; the cubic moved
// as a directional offset or read as a curve on an extruded surface, which the check reads by
// their tangents; a round little loop, far wider than the tolerance, held in a short piece of a
// B-spline between two knots inside one step, its crossing at or beside a knot; the kink lifted out
// of the plane so that its arms pass just within or a few tolerances outside the tolerance.
// Truth is the closed form where there is one, and a brute-force search for crossings over a dense
// outline of the loop in its own plane. And how long the check takes over a loop of twenty sides
// of fifty spans each, and over one whose side stands still for a span.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/kinked_cubic.h"
#include "support/placed_curves.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::drawnOutline;
using tolvane::test_support::kinkedCubicControl;
using tolvane::test_support::kinkedCubicCrossing;
using tolvane::test_support::loopValid;
using tolvane::test_support::Placement;
using tolvane::test_support::placedBezier;
using tolvane::test_support::placedLine;
using tolvane::test_support::turnedPlacement;
using tolvane::test_support::worldPoints;

class FillHunt13 : public tolvane_test::RegistryTest {};

constexpr double kTolerance = 1e-6;

Placement placed(std::uint64_t seed, double scale, double far)
{
    return turnedPlacement(seed, far * Eigen::Vector3d(-2.0, 1.0, 3.0), scale);
}


double cross2(const Eigen::Vector2d& a, const Eigen::Vector2d& b) { return a.x() * b.y() - a.y() * b.x(); }

// Whether two segments of a closed polyline that are not neighbours cross: the brute force that
// judges every loop here, read over a dense outline.
bool outlineCrossesItself(const std::vector<Eigen::Vector2d>& outline)
{
    const std::size_t n = outline.size();
    // Where a curve stands still its points differ by rounding, whose steps cross at random.
    const auto still = [&](std::size_t i) { return (outline[(i + 1) % n] - outline[i]).norm() < 1e-12; };
    for (std::size_t i = 0; i < n; ++i) {
        const Eigen::Vector2d a = outline[i], b = outline[(i + 1) % n];
        for (std::size_t j = i + 2; j < n; ++j) {
            if ((i == 0 && j == n - 1) || still(i) || still(j))
                continue;
            const Eigen::Vector2d c = outline[j], e = outline[(j + 1) % n];
            if (std::max(a.x(), b.x()) < std::min(c.x(), e.x()) || std::max(c.x(), e.x()) < std::min(a.x(), b.x()) ||
                std::max(a.y(), b.y()) < std::min(c.y(), e.y()) || std::max(c.y(), e.y()) < std::min(a.y(), b.y()))
                continue;
            const double s1 = cross2(b - a, c - a), s2 = cross2(b - a, e - a);
            const double s3 = cross2(e - c, a - c), s4 = cross2(e - c, b - c);
            if (s1 * s2 < 0.0 && s3 * s4 < 0.0)
                return true;
        }
    }
    return false;
}

// The loop's outline in its own plane: `perCurve` points along each curve, one at a line's start.
std::vector<Eigen::Vector2d> denseOutline(const std::vector<int>& curves, const Placement& place, int perCurve)
{
    std::vector<Eigen::Vector2d> outline;
    for (const int curve : curves) {
        const std::vector<Eigen::Vector2d> along = drawnOutline({curve}, place, get_curve_type(curve) == 1 ? 1 : perCurve);
        outline.insert(outline.end(), along.begin(), along.end());
    }
    return outline;
}

// A rational cubic Bezier with weights 1, λ, λ², λ³ is the polynomial one run at another pace
// (s = λ t / (1 - t + λ t)), so it keeps its closed form; knots inserted at `knots` (fractions
// of t) leave it a NURBS of many spans that is still the same curve.
struct Nurbs {
    std::vector<Eigen::Vector2d> points;
    std::vector<double> weights;
    std::vector<double> knots;
};

double paceOf(double s, double lambda) { return s / (lambda * (1.0 - s) + s); }

Nurbs nurbsOf(const std::vector<Eigen::Vector2d>& bezier, double lambda, std::vector<double> inserted)
{
    const int p = 3;
    std::vector<Eigen::Vector3d> homogeneous;
    for (int i = 0; i <= p; ++i) {
        const double w = std::pow(lambda, i);
        homogeneous.push_back({w * bezier[i].x(), w * bezier[i].y(), w});
    }
    std::vector<double> knots{0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0};
    std::sort(inserted.begin(), inserted.end());
    for (const double u : inserted) {
        int k = p;
        while (knots[k + 1] <= u)
            ++k;
        std::vector<Eigen::Vector3d> next;
        for (int i = 0; i <= static_cast<int>(homogeneous.size()); ++i) {
            if (i <= k - p)
                next.push_back(homogeneous[i]);
            else if (i <= k) {
                const double a = (u - knots[i]) / (knots[i + p] - knots[i]);
                next.push_back((1.0 - a) * homogeneous[i - 1] + a * homogeneous[i]);
            } else
                next.push_back(homogeneous[i - 1]);
        }
        homogeneous = next;
        knots.insert(knots.begin() + k + 1, u);
    }
    Nurbs made;
    for (const Eigen::Vector3d& h : homogeneous) {
        made.points.push_back({h.x() / h.z(), h.y() / h.z()});
        made.weights.push_back(h.z());
    }
    made.knots = knots;
    return made;
}

int placedNurbs(const Placement& place, const Nurbs& nurbs)
{
    const std::vector<double> points = worldPoints(place, nurbs.points);
    return create_curve_nurbs(points.data(), static_cast<int>(nurbs.points.size()), nurbs.weights.data(),
                              nurbs.knots.data(), static_cast<int>(nurbs.knots.size()), 3);
}

// The loop from `side`, running from `from` to `to` in the loop's units, back over the corners
// (the lines between them placed too); `reversed` walks it the other way round.
std::vector<int> closedBy(int side, const Placement& place, const Eigen::Vector2d& to,
                          const std::vector<Eigen::Vector2d>& corners, const Eigen::Vector2d& from)
{
    std::vector<int> curves{side};
    std::vector<Eigen::Vector2d> path{to};
    path.insert(path.end(), corners.begin(), corners.end());
    path.push_back(from);
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
        curves.push_back(placedLine(place, path[i], path[i + 1]));
    return curves;
}

// ---------------------------------------------------------------------------------------------
struct SplineKinkCase {
    const char* name;
    double d;
    double kept;
    // The weights' ratio from one control point to the next (1: a polynomial curve).
    double lambda;
    int spans;
    // Where a knot goes besides the uneven ones: 0 none, 1 at the kink's tip, 2 where it crosses.
    int knotAt;
    bool reversed;
    double scale;
    double far;
};

class KinkedSplineSides : public FillHunt13, public ::testing::WithParamInterface<SplineKinkCase> {};

// The kinked cubic as a NURBS of uneven spans, closed by three lines: invalid exactly where the
// cubic crosses itself (the brute force agreeing with the closed form), valid as a hairpin.
TEST_P(KinkedSplineSides, AreInvalidExactlyWhereTheCubicCrossesItself)
{
    const SplineKinkCase c = GetParam();
    const Placement place = placed(13300 + c.spans, c.scale, c.far);
    std::vector<Eigen::Vector2d> control = kinkedCubicControl(c.d, c.kept);
    if (c.reversed)
        std::reverse(control.begin(), control.end());
    std::vector<double> knots;
    for (int j = 1; j < c.spans; ++j)
        knots.push_back(std::pow(static_cast<double>(j) / c.spans, 1.7));
    const double tip = c.reversed ? 1.0 - 0.5 / c.kept : 0.5 / c.kept;
    const double crossing = c.reversed ? 1.0 - (0.5 + kinkedCubicCrossing(c.d)) / c.kept : (0.5 + kinkedCubicCrossing(c.d)) / c.kept;
    if (c.knotAt > 0)
        knots.push_back(paceOf(c.knotAt == 1 ? tip : crossing, c.lambda));
    const int side = placedNurbs(place, nurbsOf(control, c.lambda, knots));
    ASSERT_GT(side, 0) << tolvane_test::lastError();
    const std::vector<int> curves = closedBy(side, place, control.back(), {{control.back().x(), 2.0}, {control.front().x(), 2.0}},
                                             control.front());
    for (const int curve : curves)
        ASSERT_GT(curve, 0) << tolvane_test::lastError();
    const bool crosses = c.d > 0.0;
    ASSERT_EQ(outlineCrossesItself(denseOutline(curves, place, 6000)), crosses);
    if (crosses) {
        ASSERT_GT(3.0 * kinkedCubicCrossing(c.d) * kinkedCubicCrossing(c.d), 10.0 * kTolerance);
    }
    EXPECT_EQ(loopValid(curves, kTolerance * place.scale), crosses ? 0 : 1);
}

// Kinks with d = 1e-4 (5.6e-5 high, s1 = 4.3e-3) cut so that they fall inside one step of the
// 64-step polyline, or at a side's end next to a corner (kept just past 1/2 + s1), on 1 to 60
// spans whose knots bunch towards the start, weights 1e-3 to 1e3.
INSTANTIATE_TEST_SUITE_P(
    Kinks, KinkedSplineSides,
    ::testing::Values(
        SplineKinkCase{"bspline_40_spans", 1e-4, 64.0 / 65.0, 1.0, 40, 0, false, 1.0, 0.0},
        SplineKinkCase{"bspline_60_spans_reversed_far", 1e-4, 64.0 / 65.0, 1.0, 60, 0, true, 1.0, 1e4},
        SplineKinkCase{"bspline_knot_at_tip_size_1e5", 1e-4, 64.0 / 65.0, 1.0, 7, 1, false, 1e5, 1e5},
        SplineKinkCase{"bspline_knot_at_crossing", 1e-4, 64.0 / 65.0, 1.0, 9, 2, false, 1.0, 0.0},
        SplineKinkCase{"nurbs_weights_to_1e3", 1e-4, 64.0 / 65.0, 10.0, 1, 0, false, 1.0, 0.0},
        SplineKinkCase{"nurbs_weights_to_1em3_reversed", 1e-4, 64.0 / 65.0, 0.1, 1, 0, true, 1e-4, 0.0},
        SplineKinkCase{"nurbs_weights_to_1e3_30_spans_far", 1e-4, 64.0 / 65.0, 10.0, 30, 0, false, 1e3, 1e5},
        SplineKinkCase{"nurbs_weights_to_1em3_knot_at_tip", 1e-4, 64.0 / 65.0, 0.1, 12, 1, false, 1.0, 0.0},
        SplineKinkCase{"nurbs_weights_to_1e3_knot_at_crossing_reversed", 1e-4, 64.0 / 65.0, 10.0, 5, 2, true, 1.0,
                       1e3},
        SplineKinkCase{"at_the_end_beside_a_corner", 1e-4, 0.5 + 4.33e-3 + 2e-3, 1.0, 1, 0, false, 1.0, 0.0},
        SplineKinkCase{"at_the_start_beside_a_corner_nurbs", 1e-4, 0.5 + 4.33e-3 + 2e-3, 10.0, 20, 0, true, 1.0, 1e4},
        SplineKinkCase{"hairpin_40_spans", -1e-5, 64.0 / 65.0, 1.0, 40, 0, false, 1.0, 0.0},
        SplineKinkCase{"hairpin_nurbs_1e3_reversed_far", -1e-6, 64.0 / 65.0, 10.0, 25, 1, true, 1e5, 1e5},
        SplineKinkCase{"hairpin_nurbs_1em3_at_the_end", -1e-4, 0.5 + 2e-3, 0.1, 10, 0, false, 1e-4, 0.0}),
    [](const ::testing::TestParamInfo<SplineKinkCase>& drawn) { return std::string(drawn.param.name); });

// ---------------------------------------------------------------------------------------------
// The kinked cubic's stretch over t from `from` to `to`, by its blossom: for d = 1/2 its loop is
// round, 0.15 wide and 0.2 high (s1 = 0.26), for d = -1/2 a round U-turn.
std::vector<Eigen::Vector2d> kinkStretch(double d, double from, double to)
{
    const std::vector<Eigen::Vector2d> whole = kinkedCubicControl(d, 1.0);
    const auto blossom = [&](double u1, double u2, double u3) {
        std::vector<Eigen::Vector2d> level = whole;
        for (const double u : {u1, u2, u3}) {
            for (std::size_t i = 0; i + 1 < level.size(); ++i)
                level[i] = (1.0 - u) * level[i] + u * level[i + 1];
            level.pop_back();
        }
        return level.front();
    };
    return {blossom(from, from, from), blossom(from, from, to), blossom(from, to, to), blossom(to, to, to)};
}

// A side from (-1, 0) to (1, 0) of three cubic pieces joined at triple knots k1 and k2, both
// inside the step of the 64-step polyline from 32 / 64 to 33 / 64: the middle piece the kinked
// cubic's stretch over t from `from` to `to`, shrunk by `size` and moved to (0, 1/2), the outer
// ones straight to it. With the stretch starting where the cubic crosses itself (from = 1/2 - s1)
// the crossing lies at the knot; the middle of the piece, another polyline point, stays past the
// loop. The stretch that holds the whole loop (d = 1/2, from ≤ 1/2 - s1, 1/2 + s1 ≤ to) crosses
// itself in a loop of 1.5e-4 by 2e-4 (size 1e-3), far wider than the tolerance; one that starts
// inside the loop is crossed by the straight piece that leads to it, as the brute force finds; a
// U-turn (d = -1/2) never meets itself. Invalid exactly where the brute force finds a crossing.
struct LittleLoopCase {
    const char* name;
    double d;
    double from;
    double to;
    double k1;
    double k2;
    double size;
    double scale;
    double far;
};

class LittleLoops : public FillHunt13, public ::testing::WithParamInterface<LittleLoopCase> {};

// The side from (-1, 0) to (1, 0) whose middle is the kinked cubic's stretches between the
// parameters `cuts` (each from the one before's end), shrunk by `size` and moved to (0, 1/2), with
// straight pieces leading to it and on from it, all joined at triple knots: the cuts' own at
// `knots`, one for each. Drawn from (1, 0) back to (-1, 0) when `reversed`.
int knottedSide(const Placement& place, double d, const std::vector<double>& cuts, const std::vector<double>& knots,
                double size, bool reversed)
{
    std::vector<Eigen::Vector2d> middle;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const std::vector<Eigen::Vector2d> piece = kinkStretch(d, cuts[i], cuts[i + 1]);
        middle.insert(middle.end(), piece.begin() + (i == 0 ? 0 : 1), piece.end());
    }
    for (Eigen::Vector2d& p : middle)
        p = Eigen::Vector2d(0.0, 0.5) + size * p;
    const Eigen::Vector2d start(-1.0, 0.0), end(1.0, 0.0);
    std::vector<Eigen::Vector2d> control{start, start + (middle.front() - start) / 3.0,
                                         start + 2.0 * (middle.front() - start) / 3.0};
    control.insert(control.end(), middle.begin(), middle.end());
    control.insert(control.end(), {middle.back() + (end - middle.back()) / 3.0,
                                   middle.back() + 2.0 * (end - middle.back()) / 3.0, end});
    std::vector<double> knotVector{0.0, 0.0, 0.0, 0.0};
    for (const double knot : knots)
        knotVector.insert(knotVector.end(), 3, knot);
    knotVector.insert(knotVector.end(), 4, 1.0);
    if (reversed) {
        std::reverse(control.begin(), control.end());
        std::reverse(knotVector.begin(), knotVector.end());
        for (double& knot : knotVector)
            knot = 1.0 - knot;
    }
    const std::vector<double> points = worldPoints(place, control);
    return create_curve_bspline(points.data(), static_cast<int>(control.size()), knotVector.data(),
                                static_cast<int>(knotVector.size()), 3);
}

// The loop closed from the knotted side's end over the box's top back to its start.
std::vector<int> knottedLoop(int side, const Placement& place, bool reversed)
{
    const Eigen::Vector2d start(-1.0, 0.0), end(1.0, 0.0), left(-1.0, 2.0), right(1.0, 2.0);
    return reversed ? closedBy(side, place, start, {left, right}, end) : closedBy(side, place, end, {right, left}, start);
}

TEST_P(LittleLoops, AreInvalidExactlyWhereTheStretchHoldsTheLoop)
{
    const LittleLoopCase c = GetParam();
    const Placement place = placed(13450, c.scale, c.far);
    const int side = knottedSide(place, c.d, {c.from, c.to}, {c.k1, c.k2}, c.size, false);
    ASSERT_GT(side, 0) << tolvane_test::lastError();
    const std::vector<int> curves = knottedLoop(side, place, false);
    const bool crosses = outlineCrossesItself(denseOutline(curves, place, 20000));
    if (c.d < 0.0) {
        ASSERT_FALSE(crosses);
    } else if (c.from <= 0.5 - kinkedCubicCrossing(c.d) && 0.5 + kinkedCubicCrossing(c.d) <= c.to) {
        ASSERT_TRUE(crosses);
    }
    EXPECT_EQ(loopValid(curves, kTolerance * place.scale), crosses ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Loops, LittleLoops,
    ::testing::Values(
        LittleLoopCase{"loop", 0.5, 0.2, 2.2, 32.1 / 64.0, 32.9 / 64.0, 1e-3, 1.0, 0.0},

        LittleLoopCase{"loop_crossing_at_the_knot", 0.5, 0.5 - 0.26111648393354675, 2.2, 32.2 / 64.0, 32.7 / 64.0, 1e-3,
                       1.0, 0.0},
        LittleLoopCase{"loop_crossing_just_past_the_knot", 0.5, 0.5 - 0.26111648393354675 - 1e-6, 2.2, 32.2 / 64.0,
                       32.7 / 64.0, 1e-3, 1.0, 0.0},
        LittleLoopCase{"loop_size_1e5_far", 0.5, 0.1, 1.9, 32.05 / 64.0, 32.95 / 64.0, 1e-3, 1e5, 1e5},
        LittleLoopCase{"loop_size_1em4", 0.5, 0.2, 2.2, 32.1 / 64.0, 32.9 / 64.0, 1e-2, 1e-4, 0.0},
        LittleLoopCase{"loop_late_in_the_piece_far", 0.5, -1.2, 0.8, 32.3 / 64.0, 32.6 / 64.0, 1e-3, 1.0, 1e4},
        LittleLoopCase{"loop_cut_open", 0.5, 0.3, 2.2, 32.1 / 64.0, 32.9 / 64.0, 1e-3, 1.0, 0.0},
        LittleLoopCase{"u_turn", -0.5, 0.2, 2.2, 32.1 / 64.0, 32.9 / 64.0, 1e-3, 1.0, 0.0},
        LittleLoopCase{"u_turn_size_1e5_far", -0.5, -1.2, 0.8, 32.3 / 64.0, 32.6 / 64.0, 1e-3, 1e5, 1e5}),
    [](const ::testing::TestParamInfo<LittleLoopCase>& drawn) { return std::string(drawn.param.name); });

// The piece starting 1e-5 or 3e-4 of t past the crossing, just inside the loop: the arm leaving
// the loop crosses the straight piece 2.2e-8 or 6.4e-7 from the knot k1, within the tolerance of
// 1e-6, and the loop of 1.5e-4 by 2e-4 strays 200 tolerances from there. The polyline holds no
// point between the two places but the knot, which stays within the tolerance of them; the loop
// shows only along the curve through the knot.
INSTANTIATE_TEST_SUITE_P(
    CrossingsWithinTheToleranceOfAKnot, LittleLoops,
    ::testing::Values(LittleLoopCase{"loop_starting_1em5_past_the_crossing", 0.5, 0.5 - 0.26111648393354675 + 1e-5,
                                     2.2, 32.2 / 64.0, 32.7 / 64.0, 1e-3, 1.0, 0.0},
                      LittleLoopCase{"loop_starting_3em4_past_the_crossing", 0.5, 0.5 - 0.26111648393354675 + 3e-4,
                                     2.2, 32.2 / 64.0, 32.7 / 64.0, 1e-3, 1.0, 0.0}),
    [](const ::testing::TestParamInfo<LittleLoopCase>& drawn) { return std::string(drawn.param.name); });

// Whether the side crosses itself, by brute force over `samples` points of it between parameters
// `from` and `to` and its two ends, in the loop's own plane.
bool sideCrossesItself(int side, const Placement& place, double from, double to, int samples)
{
    std::vector<Eigen::Vector2d> outline{tolvane::test_support::curvePoint(side, place, 0.0)};
    for (int k = 0; k <= samples; ++k)
        outline.push_back(tolvane::test_support::curvePoint(side, place, from + (to - from) * k / samples));
    outline.push_back(tolvane::test_support::curvePoint(side, place, 1.0));
    return outlineCrossesItself(outline);
}

// Generated loops and tips at knots inside one step of the polyline, at sizes 1e-4 to 1e5, near the
// origin or far from it, either way round: the round loop (d = 1/2) in a piece starting up to 3e-4
// of t past where it crosses itself, so that the straight piece leading to it crosses its arm
// within the tolerance of the knot; the same loop with a knot up to 3e-4 of t before or past its
// crossing; and, split at their tips by a knot, a cusp (d = 0) and a U-turn (d = -1/2), whose
// arms meet only at the knot or not at all. Invalid exactly where the brute force finds the side
// crossing itself, which it does for both loops and neither tip.
TEST_F(FillHunt13, LoopsAndTipsAtAKnotAreInvalidExactlyWhereTheSideCrossesItself)
{
    tolvane::test_support::HardInputRandom random(13470);
    const double s1 = kinkedCubicCrossing(0.5);
    for (int k = 0; k < 24; ++k) {
        SCOPED_TRACE("case " + std::to_string(k));
        const int kind = k % 4;
        const double past = random.logUniform(1e-6, 3e-4);
        std::vector<double> cuts;
        double d = 0.5;
        if (kind == 0) {
            cuts = {0.5 - s1 + past, 2.2};
        } else if (kind == 1) {
            cuts = {random.uniform(-0.2, 0.2), 0.5 - s1 + (random.chance(0.5) ? past : -past), 2.2};
        } else {
            d = kind == 2 ? 0.0 : -0.5;
            cuts = {random.uniform(-1.2, 0.2), 0.5, random.uniform(0.8, 2.2)};
        }
        std::vector<double> knots{random.uniform(32.05, 32.3) / 64.0};
        if (cuts.size() == 3)
            knots.push_back(random.uniform(32.4, 32.6) / 64.0);
        knots.push_back(random.uniform(32.7, 32.95) / 64.0);
        const bool reversed = random.chance(0.5);
        const double size = random.logUniform(1e-3, 1e-2);
        const double scale = random.logUniform(1e-4, 1e5);
        const double far = random.chance(0.5) ? std::min(1e5, random.logUniform(1.0, 1e4) * scale) : 0.0;
        const Placement place = placed(13470 + k, scale, far);
        const int side = knottedSide(place, d, cuts, knots, size, reversed);
        ASSERT_GT(side, 0) << tolvane_test::lastError();
        const double first = reversed ? 1.0 - knots.back() : knots.front();
        const double last = reversed ? 1.0 - knots.front() : knots.back();
        const bool crosses = sideCrossesItself(side, place, first, last, 4000);
        ASSERT_EQ(crosses, kind < 2);
        const std::string drawn = "d " + std::to_string(d) + ", from " + std::to_string(cuts.front()) + ", size " +
                                  std::to_string(scale) + (reversed ? ", reversed" : "");
        EXPECT_EQ(loopValid(knottedLoop(side, place, reversed), kTolerance * scale), crosses ? 0 : 1) << drawn;
    }
}

// ---------------------------------------------------------------------------------------------
// Two kinked cubics, the second moved to start where the first ends, made one cubic B-spline with
// a triple knot at 1/2 between them: each kink (d = 1e-4) inside one step of the polyline, or a
// hairpin (d < 0). Invalid when either crosses itself.
struct TwoKinkCase {
    const char* name;
    double first;
    double second;
    double scale;
    double far;
};

class TwoKinkedSides : public FillHunt13, public ::testing::WithParamInterface<TwoKinkCase> {};

TEST_P(TwoKinkedSides, AreInvalidWhenEitherKinkCrosses)
{
    const TwoKinkCase c = GetParam();
    const Placement place = placed(13400, c.scale, c.far);
    const std::vector<Eigen::Vector2d> one = kinkedCubicControl(c.first, 0.985);
    std::vector<Eigen::Vector2d> two = kinkedCubicControl(c.second, 0.97);
    const Eigen::Vector2d shift = one.back() - two.front();
    for (Eigen::Vector2d& p : two)
        p += shift;
    std::vector<Eigen::Vector2d> control = one;
    control.insert(control.end(), two.begin() + 1, two.end());
    const std::vector<double> knots{0.0, 0.0, 0.0, 0.0, 0.5, 0.5, 0.5, 1.0, 1.0, 1.0, 1.0};
    const std::vector<double> points = worldPoints(place, control);
    const int side = create_curve_bspline(points.data(), static_cast<int>(control.size()), knots.data(),
                                          static_cast<int>(knots.size()), 3);
    ASSERT_GT(side, 0) << tolvane_test::lastError();
    const std::vector<int> curves = closedBy(side, place, control.back(), {{control.back().x(), 2.0}, {-1.0, 2.0}},
                                             control.front());
    const bool crosses = c.first > 0.0 || c.second > 0.0;
    ASSERT_EQ(outlineCrossesItself(denseOutline(curves, place, 6000)), crosses);
    EXPECT_EQ(loopValid(curves, kTolerance * place.scale), crosses ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinks, TwoKinkedSides,
    ::testing::Values(TwoKinkCase{"both", 1e-4, 1e-4, 1.0, 0.0}, TwoKinkCase{"first_far", 1e-4, -1e-4, 1e2, 1e5},
                      TwoKinkCase{"second_size_1em4", -1e-4, 1e-4, 1e-4, 0.0},
                      TwoKinkCase{"neither", -1e-4, -1e-5, 1e5, 0.0}),
    [](const ::testing::TestParamInfo<TwoKinkCase>& drawn) { return std::string(drawn.param.name); });

// ---------------------------------------------------------------------------------------------
// A cubic from (0, 1) over (0, 1/2) and (h, -h) into the corner at the origin, where a straight
// side leaves along the x axis: near its end, at 1 - t = u, its y is 1.5 u² - 3 h u, so it dips
// under the axis and crosses the next side at u ≈ 2 h, x ≈ 6 h², inside the last step of both
// polylines for h = 4e-3 (1.5 h² = 2.4e-5 under the axis). The next side is a line, or a
// B-spline of 30 uneven spans along the axis; the loop is drawn either way round.
struct HookCase {
    const char* name;
    double h;
    bool splineNext;
    bool reversed;
    double scale;
    double far;
};

class HookedCorners : public FillHunt13, public ::testing::WithParamInterface<HookCase> {};

TEST_P(HookedCorners, AreInvalidWhereTheSideCrossesItsNeighbour)
{
    const HookCase c = GetParam();
    const Placement place = placed(13500, c.scale, c.far);
    std::vector<Eigen::Vector2d> hook{{0.0, 1.0}, {0.0, 0.5}, {c.h, -c.h}, {0.0, 0.0}};
    std::vector<Eigen::Vector2d> along;
    for (int k = 0; k <= 32; ++k)
        along.push_back({2.0 * std::pow(k / 32.0, 1.3), 0.0});
    std::vector<Eigen::Vector2d> box{{2.0, 0.0}, {2.0, 1.0}, {0.0, 1.0}};
    if (c.reversed) {
        std::reverse(hook.begin(), hook.end());
        std::reverse(along.begin(), along.end());
        std::reverse(box.begin(), box.end());
    }
    const int hookCurve = placedBezier(place, hook);
    int next = 0;
    if (c.splineNext) {
        const std::vector<double> points = worldPoints(place, along);
        next = create_curve_bspline_clamped(points.data(), static_cast<int>(along.size()), 3);
    } else {
        next = placedLine(place, along.front(), along.back());
    }
    std::vector<int> curves;
    if (c.reversed)
        curves = {next, hookCurve, placedLine(place, box[0], box[1]), placedLine(place, box[1], box[2])};
    else
        curves = {hookCurve, next, placedLine(place, box[0], box[1]), placedLine(place, box[1], box[2])};
    for (const int curve : curves)
        ASSERT_GT(curve, 0) << tolvane_test::lastError();
    ASSERT_TRUE(outlineCrossesItself(denseOutline(curves, place, 6000)));
    EXPECT_EQ(loopValid(curves, kTolerance * place.scale), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Hooks, HookedCorners,
    ::testing::Values(HookCase{"line", 4e-3, false, false, 1.0, 0.0}, HookCase{"line_reversed_far", 4e-3, false, true, 1.0, 1e4},
                      HookCase{"spline_size_1e5", 4e-3, true, false, 1e5, 0.0},
                      HookCase{"spline_reversed_size_1em4", 2e-3, true, true, 1e-4, 0.0}),
    [](const ::testing::TestParamInfo<HookCase>& drawn) { return std::string(drawn.param.name); });

// ---------------------------------------------------------------------------------------------
// The kinked cubic (d = 4e-5, 2.3e-5 high, s1 = 2.7e-3) kept to 0.98842, which brings its tip to
// 0.50586 of its parameter, midway between two of the five tangents the check reads over the
// step from 32 / 64 to 33 / 64; its tangent turns back only for |s| < s1 / √3, 1.6e-3, which
// lies between them. Drawn as the directional offset of the Bezier along the loop's x axis, or as
// the iso curve at the start of a surface extruded from it along the loop's normal: a curve with
// neither control points nor a closed form, read by its tangents. (The kink is only 6.3e-8 wide,
// so a hairpin lies within the tolerance of it too; it crosses, and the check says so.)
struct ReadByTangentsCase {
    const char* name;
    bool onSurface;
    double d;
    double scale;
    double far;
};

class KinksReadByTangents : public FillHunt13, public ::testing::WithParamInterface<ReadByTangentsCase> {};

int readByTangents(const ReadByTangentsCase& c, const Placement& place, const std::vector<Eigen::Vector2d>& control)
{
    const int base = placedBezier(place, control);
    if (!c.onSurface) {
        const Eigen::Vector3d along = place.turn.col(0);
        return create_curve_directional_offset(base, 0.5 * place.scale, along.x(), along.y(), along.z());
    }
    const Eigen::Vector3d up = place.normal();
    const int sheet = create_surface_extrude(base, up.x(), up.y(), up.z(), place.scale);
    if (sheet <= 0)
        return sheet;
    // The iso curve that runs along the profile: the one through its start and its middle.
    for (const bool inU : {true, false}) {
        const int iso = inU ? create_cos_iso_curve_u(sheet, 0.0) : create_cos_iso_curve_v(sheet, 0.0);
        if (iso <= 0)
            continue;
        const Eigen::Vector2d start = tolvane::test_support::curvePoint(iso, place, 0.0);
        const Eigen::Vector2d middle = tolvane::test_support::curvePoint(iso, place, 0.5);
        if ((start - control.front()).norm() < 1e-9 && (middle - tolvane::test_support::curvePoint(base, place, 0.5)).norm() < 1e-9)
            return iso;
    }
    return -1;
}

TEST_P(KinksReadByTangents, AreInvalidWhereTheCurveCrossesItself)
{
    const ReadByTangentsCase c = GetParam();
    const Placement place = placed(13600, c.scale, c.far);
    const std::vector<Eigen::Vector2d> control = kinkedCubicControl(c.d, 0.988417);
    const int side = readByTangents(c, place, control);
    ASSERT_GT(side, 0) << tolvane_test::lastError();
    const Eigen::Vector2d from = tolvane::test_support::curvePoint(side, place, 0.0);
    const Eigen::Vector2d to = tolvane::test_support::curvePoint(side, place, 1.0);
    const std::vector<int> curves = closedBy(side, place, to, {{to.x(), 2.0}, {from.x(), 2.0}}, from);
    for (const int curve : curves)
        ASSERT_GT(curve, 0) << tolvane_test::lastError();
    const bool crosses = c.d > 0.0;
    ASSERT_EQ(outlineCrossesItself(denseOutline(curves, place, 6000)), crosses);
    EXPECT_EQ(loopValid(curves, kTolerance * place.scale), crosses ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinks, KinksReadByTangents,
    ::testing::Values(ReadByTangentsCase{"offset", false, 4e-5, 1.0, 0.0},
                      ReadByTangentsCase{"offset_far", false, 4e-5, 1e2, 1e5},
                      ReadByTangentsCase{"on_surface", true, 4e-5, 1.0, 0.0},
                      ReadByTangentsCase{"on_surface_size_1em4", true, 4e-5, 1e-4, 0.0},
                      ReadByTangentsCase{"offset_hairpin", false, -4e-5, 1.0, 0.0},
                      ReadByTangentsCase{"on_surface_hairpin", true, -4e-5, 1.0, 1e3}),
    [](const ::testing::TestParamInfo<ReadByTangentsCase>& drawn) { return std::string(drawn.param.name); });

// ---------------------------------------------------------------------------------------------
// The kinked cubic (d = 1e-4, 5.6e-5 high, s1 = 4.3e-3) lifted off the loop's plane by z = G t
// along its kept parameter t, so that where it crossed itself its two arms now pass `gap` apart
// (G = gap kept / (2 s1)), the loop closed by lines back to the plane. Within the tolerance the
// curve meets itself there, and the little loop between stands 56 tolerances from that point, so
// it is invalid; a few tolerances apart it is sound. Kept whole (the tip at a polyline point) or
// to 64 / 65 (the kink inside one step).
struct LiftedKinkCase {
    const char* name;
    double kept;
    // How far apart the arms pass, in tolerances.
    double gap;
    double scale;
    double far;
};

class LiftedKinks : public FillHunt13, public ::testing::WithParamInterface<LiftedKinkCase> {};

// The loop of a lifted cubic with its kink's d, and how far apart (in the loop's units) its arms
// pass about the two parameters where the plane's kink crosses itself, by brute force. A hairpin
// or cusp (d ≤ 0) is lifted as the kink with d = 1e-4 would be. Drawn the other way round when
// `reversed`.
struct LiftedLoop {
    std::vector<int> curves;
    double least = 0.0;
};

LiftedLoop liftedKink(const Placement& place, double d, double kept, double gap, bool reversed)
{
    const double s1 = kinkedCubicCrossing(d > 0.0 ? d : 1e-4);
    const double lift = gap * kTolerance * kept / (2.0 * s1);
    std::vector<Eigen::Vector2d> control = kinkedCubicControl(d, kept);
    const auto world = [&](const Eigen::Vector2d& q, double z) {
        return Eigen::Vector3d(place.world(q) + place.scale * z * place.normal());
    };
    std::vector<Eigen::Vector3d> lifted;
    for (int i = 0; i < 4; ++i)
        lifted.push_back(world(control[i], lift * i / 3.0));
    const Eigen::Vector3d end = lifted.back(), start = lifted.front();
    const Eigen::Vector3d high = world({control.back().x(), 2.0}, lift), back = world({-1.0, 2.0}, 0.0);
    std::vector<std::pair<Eigen::Vector3d, Eigen::Vector3d>> lines{{end, high}, {high, back}, {back, start}};
    if (reversed) {
        std::reverse(lifted.begin(), lifted.end());
        std::reverse(lines.begin(), lines.end());
        for (auto& [p, q] : lines)
            std::swap(p, q);
    }
    std::vector<double> points;
    for (const Eigen::Vector3d& p : lifted)
        points.insert(points.end(), {p.x(), p.y(), p.z()});
    LiftedLoop loop{{create_curve_bezier(points.data(), 4)}};
    for (const auto& [p, q] : lines)
        loop.curves.push_back(create_curve_line(p.x(), p.y(), p.z(), q.x(), q.y(), q.z()));
    const auto at = [&](double t) {
        Eigen::Vector3d p;
        evaluate_curve_position(loop.curves.front(), reversed ? 1.0 - t : t, &p.x(), &p.y(), &p.z());
        return p;
    };
    loop.least = 1e300;
    for (int i = -200; i <= 200; ++i)
        for (int j = -200; j <= 200; ++j)
            loop.least = std::min(loop.least, (at((0.5 - s1) / kept + i * 1e-6) - at((0.5 + s1) / kept + j * 1e-6)).norm());
    loop.least /= place.scale;
    return loop;
}

TEST_P(LiftedKinks, AreInvalidExactlyWhereTheArmsPassWithinTheTolerance)
{
    const LiftedKinkCase c = GetParam();
    const Placement place = placed(13800, c.scale, c.far);
    const LiftedLoop loop = liftedKink(place, 1e-4, c.kept, c.gap, false);
    for (const int curve : loop.curves)
        ASSERT_GT(curve, 0) << tolvane_test::lastError();
    ASSERT_EQ(loop.least < kTolerance, c.gap < 1.0) << "arms " << loop.least << " apart";
    EXPECT_EQ(loopValid(loop.curves, kTolerance * place.scale), c.gap < 1.0 ? 0 : 1) << "arms " << loop.least << " apart";
}

INSTANTIATE_TEST_SUITE_P(
    Kinks, LiftedKinks,
    ::testing::Values(LiftedKinkCase{"half_a_tolerance_within_a_step", 64.0 / 65.0, 0.5, 1.0, 0.0},
                      LiftedKinkCase{"half_a_tolerance_split_at_its_tip_far", 1.0, 0.5, 1e2, 1e4},
                      LiftedKinkCase{"three_tolerances_within_a_step", 64.0 / 65.0, 3.0, 1.0, 0.0},
                      LiftedKinkCase{"three_tolerances_split_at_its_tip", 1.0, 3.0, 1e-4, 0.0}),
    [](const ::testing::TestParamInfo<LiftedKinkCase>& drawn) { return std::string(drawn.param.name); });

// The arms passing 0.87 of the tolerance apart (0.9 by design; the brute force measures
// 8.66e-7), the little loop between standing 5.6e-5 from the meeting, under a hundred times the
// gap. The kink is a sliver whose arms cross at 1.3 degrees, so beside its crossing they lie much
// as a hairpin's do beside its tip; but they pass each other across the gap, which no tip's arms
// do.
INSTANTIATE_TEST_SUITE_P(
    ArmsJustWithinTheTolerance, LiftedKinks,
    ::testing::Values(LiftedKinkCase{"nine_tenths_within_a_step", 64.0 / 65.0, 0.9, 1.0, 0.0},
                      LiftedKinkCase{"nine_tenths_split_at_its_tip", 1.0, 0.9, 1.0, 0.0}),
    [](const ::testing::TestParamInfo<LiftedKinkCase>& drawn) { return std::string(drawn.param.name); });

// Generated lifted kinks (d from 5e-5 to 2e-4), their arms passing 0.5 to 3 tolerances apart, and
// lifted hairpins (d from -1e-6 to -1e-4) and cusps (d = 0), whole, cut inside a step or anywhere
// near it, at sizes 1e-4 to 1e5, near the origin or far from it, either way round. A kink is
// invalid exactly where the brute force finds its arms within the tolerance (gaps it measures
// within 5 % of the tolerance are drawn again); a hairpin or cusp never meets itself.
TEST_F(FillHunt13, LiftedKinksAreInvalidExactlyWhereTheirArmsPassWithinTheTolerance)
{
    tolvane::test_support::HardInputRandom random(13810);
    for (int k = 0; k < 24; ++k) {
        SCOPED_TRACE("case " + std::to_string(k));
        const int kind = k % 4;
        const double d = kind < 2 ? random.logUniform(5e-5, 2e-4) : kind == 2 ? -random.logUniform(1e-6, 1e-4) : 0.0;
        const double kept = random.chance(0.5) ? (random.chance(0.5) ? 1.0 : 64.0 / 65.0) : random.uniform(0.97, 1.0);
        const bool reversed = random.chance(0.5);
        const double scale = random.logUniform(1e-4, 1e5);
        const double far = random.chance(0.5) ? std::min(1e5, random.logUniform(1.0, 1e4) * scale) : 0.0;
        const Placement place = placed(13810 + k, scale, far);
        LiftedLoop loop;
        double gap = 0.0;
        do {
            gap = kind == 0 ? random.logUniform(0.5, 1.0) : kind == 1 ? random.logUniform(1.0, 3.0) : random.logUniform(0.5, 3.0);
            loop = liftedKink(place, d, kept, gap, reversed);
        } while (d > 0.0 && std::abs(loop.least / kTolerance - 1.0) < 0.05);
        for (const int curve : loop.curves)
            ASSERT_GT(curve, 0) << tolvane_test::lastError();
        const bool meets = d > 0.0 && loop.least < kTolerance;
        const std::string drawn = "d " + std::to_string(d) + ", kept " + std::to_string(kept) + ", arms " +
                                  std::to_string(loop.least / kTolerance) + " tolerances apart, size " +
                                  std::to_string(scale) + (reversed ? ", reversed" : "");
        EXPECT_EQ(loopValid(loop.curves, kTolerance * scale), meets ? 0 : 1) << drawn;
    }
}

// ---------------------------------------------------------------------------------------------
// A slit up into the loop from its bottom side: one cubic B-spline from (-1, 0) to the slit's foot,
// straight up `depth` tolerances, round a half circle (two cubic quarter arcs, 2.7e-4 of their
// radius off the circle) `width` tolerances across, straight back down and on to (1, 0), its
// pieces joined at triple knots. Its walls stand `width` tolerances apart all along the slit, so
// it is sound three tolerances wide and meets itself half a tolerance wide.
struct SlitCase {
    const char* name;
    double width;
    double depth;
    double scale;
    double far;
};

class Slits : public FillHunt13, public ::testing::WithParamInterface<SlitCase> {};

TEST_P(Slits, AreValidExactlyWhereTheirWallsStayApart)
{
    const SlitCase c = GetParam();
    const Placement place = placed(13900, c.scale, c.far);
    const double r = 0.5 * c.width * kTolerance, top = c.depth * kTolerance, arc = 0.5522847498 * r;
    std::vector<Eigen::Vector2d> control{{-1.0, 0.0}};
    const auto straight = [&](const Eigen::Vector2d& to) {
        const Eigen::Vector2d from = control.back();
        control.insert(control.end(), {from + (to - from) / 3.0, from + 2.0 * (to - from) / 3.0, to});
    };
    straight({0.0, 0.0});
    straight({0.0, top});
    control.insert(control.end(), {{0.0, top + arc}, {r - arc, top + r}, {r, top + r}});
    control.insert(control.end(), {{r + arc, top + r}, {2.0 * r, top + arc}, {2.0 * r, top}});
    straight({2.0 * r, 0.0});
    straight({1.0, 0.0});
    const int pieces = static_cast<int>(control.size() - 1) / 3;
    std::vector<double> knots{0.0, 0.0, 0.0, 0.0};
    for (int j = 1; j < pieces; ++j)
        knots.insert(knots.end(), 3, static_cast<double>(j) / pieces);
    knots.insert(knots.end(), 4, 1.0);
    const std::vector<double> points = worldPoints(place, control);
    const int side = create_curve_bspline(points.data(), static_cast<int>(control.size()), knots.data(),
                                          static_cast<int>(knots.size()), 3);
    ASSERT_GT(side, 0) << tolvane_test::lastError();
    const std::vector<int> curves = closedBy(side, place, {1.0, 0.0}, {{1.0, 2.0}, {-1.0, 2.0}}, {-1.0, 0.0});
    ASSERT_FALSE(outlineCrossesItself(denseOutline(curves, place, 4000)));
    EXPECT_EQ(loopValid(curves, kTolerance * place.scale), c.width > 1.0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Slits, Slits,
    ::testing::Values(SlitCase{"three_wide", 3.0, 1000.0, 1.0, 0.0}, SlitCase{"three_wide_far", 3.0, 300.0, 1e2, 1e5},
                      SlitCase{"five_wide_size_1em4", 5.0, 3000.0, 1e-4, 0.0},
                      SlitCase{"half_wide", 0.5, 1000.0, 1.0, 0.0},
                      SlitCase{"half_wide_size_1e5", 0.5, 300.0, 1e5, 0.0}),
    [](const ::testing::TestParamInfo<SlitCase>& drawn) { return std::string(drawn.param.name); });

// ---------------------------------------------------------------------------------------------
// How long the check takes: twenty sides round a circle, each a clamped cubic B-spline of fifty
// spans waving across its chord (its polygon running one way), and the same loop with one side
// standing still over a span (four control points on one spot), whose stretches there have no
// chord to run along. Printed, not asserted; both loops are sound.
std::vector<int> wavyPolygon(const Placement& place, bool standsStill)
{
    std::vector<int> curves;
    const int sides = 20;
    for (int k = 0; k < sides; ++k) {
        const double a0 = 2.0 * std::numbers::pi * k / sides, a1 = 2.0 * std::numbers::pi * (k + 1) / sides;
        const Eigen::Vector2d p(std::cos(a0), std::sin(a0)), q(std::cos(a1), std::sin(a1));
        const Eigen::Vector2d across(-(q - p).y(), (q - p).x());
        std::vector<Eigen::Vector2d> control;
        for (int i = 0; i <= 52; ++i) {
            const double s = i / 52.0;
            const double wave = i == 0 || i == 52 ? 0.0 : 0.02 * std::sin(6.0 * std::numbers::pi * s);
            control.push_back(p + s * (q - p) + wave * across);
        }
        if (standsStill && k == 7)
            std::fill(control.begin() + 20, control.begin() + 24, control[20]);
        const std::vector<double> points = worldPoints(place, control);
        curves.push_back(create_curve_bspline_clamped(points.data(), static_cast<int>(control.size()), 3));
    }
    return curves;
}

// Twenty sides, each a chain of fifty cusped spikes (the cubic with d = 0, its arms meeting only
// at its tip) pointing out of the loop, one cubic B-spline of fifty pieces joined at triple knots:
// every stretch with a cusp in it never runs one way, so the self-search halves it all the way
// down there. The loop is sound.
std::vector<int> cuspedPolygon(const Placement& place)
{
    std::vector<int> curves;
    const int sides = 20, spikes = 50;
    const std::vector<Eigen::Vector2d> spike = kinkedCubicControl(0.0, 1.0);
    for (int k = 0; k < sides; ++k) {
        const double a0 = 2.0 * std::numbers::pi * k / sides, a1 = 2.0 * std::numbers::pi * (k + 1) / sides;
        const Eigen::Vector2d p(std::cos(a0), std::sin(a0)), q(std::cos(a1), std::sin(a1));
        const Eigen::Vector2d along = (q - p) / (2.0 * spikes), out(along.y(), -along.x());
        std::vector<Eigen::Vector2d> control{p};
        std::vector<double> knots{0.0, 0.0, 0.0, 0.0};
        for (int j = 0; j < spikes; ++j) {
            const Eigen::Vector2d base = p + (2.0 * j + 1.0) * along;
            for (int i = 1; i <= 3; ++i)
                control.push_back(base + spike[i].x() * along + spike[i].y() * out);
            const double knot = j + 1 < spikes ? static_cast<double>(j + 1) / spikes : 1.0;
            knots.insert(knots.end(), {knot, knot, knot});
        }
        knots.push_back(1.0);
        const std::vector<double> points = worldPoints(place, control);
        curves.push_back(create_curve_bspline(points.data(), static_cast<int>(control.size()), knots.data(),
                                              static_cast<int>(knots.size()), 3));
    }
    return curves;
}

TEST_F(FillHunt13, LoopOfTwentySidesOfFiftyCuspsIsCheckedQuickly)
{
    const Placement place = placed(13750, 1e3, 1e4);
    const std::vector<int> curves = cuspedPolygon(place);
    for (const int curve : curves)
        ASSERT_GT(curve, 0) << tolvane_test::lastError();
    ASSERT_FALSE(outlineCrossesItself(denseOutline(curves, place, 600)));
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(loopValid(curves, kTolerance * place.scale), 1);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("[ timing   ] a thousand cusps: loop check %.3f s\n", seconds);
}

TEST_F(FillHunt13, LoopOfTwentySidesOfFiftySpansIsCheckedQuickly)
{
    const Placement place = placed(13700, 10.0, 100.0);
    for (const bool standsStill : {false, true}) {
        const std::vector<int> curves = wavyPolygon(place, standsStill);
        for (const int curve : curves)
            ASSERT_GT(curve, 0) << tolvane_test::lastError();
        ASSERT_FALSE(outlineCrossesItself(denseOutline(curves, place, 400)));
        const auto begin = std::chrono::steady_clock::now();
        EXPECT_EQ(loopValid(curves, kTolerance * place.scale), 1);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        std::printf("[ timing   ] %s: loop check %.3f s\n", standsStill ? "a side standing still" : "wavy", seconds);
    }
}

} // namespace
