// The loop checks and the N-sided fills over loops with a side that crosses itself in a kink too
// small for the checks' polyline to show, drawn anywhere along a polyline step, and over loops
// with a side that folds back into a narrow hairpin without crossing. The side is the cubic from
// (-1, 0) over (1 + d, 1) and (-1 - d, 1) to (1, 0), cut short and mapped by a random linear map
// of the plane (which keeps a crossing a crossing and a hairpin apart), closed by three lines; the
// loop placed at sizes from 1e-4 to 1e5, near the origin or far from it. At t = 1/2 + s the cubic
// is (-3 d s / 2 + (8 + 6 d) s³, 3 (1/4 - s²)): for d > 0 it crosses itself at s = ±s1,
// s1² = 3 d / (16 + 12 d), in a kink 3 s1² high, and for d < 0 it never meets itself.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/hard_input_random.h"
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
using tolvane::test_support::HardInputRandom;
using tolvane::test_support::loopValid;
using tolvane::test_support::outsideOf;
using tolvane::test_support::Placement;
using tolvane::test_support::placedBezier;
using tolvane::test_support::polygonLines;
using tolvane::test_support::rbfChecked;
using tolvane::test_support::turnedPlacement;

class LoopSelfCrossing : public tolvane_test::RegistryTest {};

constexpr double kTolerance = 1e-6;
constexpr int kCases = 24;

// A kinked or folded side and the loop it closes, in the loop's own units.
struct DrawnSide {
    double d = 0.0;
    // The share of the cubic kept from its start; below 1 it moves the tip off the polyline point
    // at the middle of the parameter.
    double kept = 1.0;
    Eigen::Matrix2d map = Eigen::Matrix2d::Identity();

    double s1() const { return tolvane::test_support::kinkedCubicCrossing(d); }
    // How far the kink's tip stands from where the cubic crosses itself, after the map.
    double kinkHeight() const { return (map * Eigen::Vector2d(0.0, 3.0 * s1() * s1())).norm(); }

    std::vector<Eigen::Vector2d> control() const
    {
        std::vector<Eigen::Vector2d> points = tolvane::test_support::kinkedCubicControl(d, kept);
        for (Eigen::Vector2d& p : points)
            p = map * p;
        return points;
    }
    // The loop: the side, then lines from its end over the box's top back to its start.
    std::vector<Eigen::Vector2d> closingCorners() const
    {
        return {control().back(), map * Eigen::Vector2d(1.0, 2.0), map * Eigen::Vector2d(-1.0, 2.0),
                map * Eigen::Vector2d(-1.0, 0.0)};
    }
};

// A map of the plane stretching by 1/2 to 2 along axes turned any way, keeping its turn.
Eigen::Matrix2d anyStretch(HardInputRandom& random)
{
    const Eigen::Matrix2d before = Eigen::Rotation2Dd(random.uniform(0.0, std::numbers::pi)).toRotationMatrix();
    const Eigen::Matrix2d after = Eigen::Rotation2Dd(random.uniform(0.0, 2.0 * std::numbers::pi)).toRotationMatrix();
    const double stretch_y = random.logUniform(0.5, 2.0);
    const Eigen::Vector2d stretch(random.logUniform(0.5, 2.0), stretch_y);
    return after * stretch.asDiagonal() * before;
}

Placement anyPlacement(HardInputRandom& random, std::uint64_t seed)
{
    const double scale = random.logUniform(1e-4, 1e5);
    // Out to 1e5 from the origin, and no farther than ten thousand sizes, where the tolerance
    // still stands well over the rounding of the coordinates.
    const double far = random.chance(0.5) ? std::min(1e5, random.logUniform(1.0, 1e4) * scale) : 0.0;
    return turnedPlacement(seed, far * Eigen::Vector3d(-2.0, 1.0, 3.0), scale);
}

std::vector<int> drawnLoop(const DrawnSide& side, const Placement& place)
{
    std::vector<int> curves{placedBezier(place, side.control())};
    for (const int line : polygonLines(side.closingCorners(), place))
        curves.push_back(line);
    // polygonLines closes its polygon: the line from the start back to the side's end is not ours.
    curves.pop_back();
    return curves;
}

// A kink drawn as a side: every other one small (d from 5e-5 to 2e-4, 2.8e-5 to 1.1e-4 of the
// loop high before the map) and cut so that it lies, crossing and tip, inside the step of the
// checks' 64-step polyline from 32 / 64 to 33 / 64, where the crossing's parameters (1/2 ± s1) /
// kept both fall; the others up to 5e-2 high (d to 1e-1), their tips anywhere near the middle.
DrawnSide anyKink(HardInputRandom& random, bool withinAStep)
{
    DrawnSide side{random.logUniform(withinAStep ? 5e-5 : 1e-4, withinAStep ? 2e-4 : 1e-1), 1.0, anyStretch(random)};
    side.kept = withinAStep ? random.uniform((0.5 + side.s1()) * 64.0 / 33.0, 1.0 - 2.0 * side.s1())
                            : random.uniform(0.95, 1.0);
    return side;
}

// The loop check calls each kink's loop invalid, the RBF check finds the side crossing itself, and
// both fills refuse it as meeting itself at the side. Before a stretch of the polyline was searched
// against itself, the kinks inside a step were called valid.
TEST_F(LoopSelfCrossing, KinksAnywhereAlongAStepAreRefusedByEveryCheckAndFill)
{
    HardInputRandom random(13100);
    for (int k = 0; k < kCases; ++k) {
        SCOPED_TRACE("case " + std::to_string(k));
        const DrawnSide side = anyKink(random, k % 2 == 0);
        const Placement place = anyPlacement(random, 13100 + k);
        ASSERT_GT(side.kinkHeight(), 10.0 * kTolerance);
        ASSERT_LT(0.5 + side.s1(), side.kept) << "the kept cubic holds the whole kink";
        const std::vector<int> curves = drawnLoop(side, place);
        for (const int curve : curves)
            ASSERT_GT(curve, 0) << tolvane_test::lastError();
        const std::string drawn = "d " + std::to_string(side.d) + ", kept " + std::to_string(side.kept) + ", size " +
                                  std::to_string(place.scale);
        EXPECT_EQ(loopValid(curves, kTolerance * place.scale), 0) << drawn;
        EXPECT_EQ(rbfChecked(curves, kTolerance * place.scale).intersections, 1) << drawn;
        for (const bool quads : {true, false}) {
            const FillOutcome outcome =
                filled(curves, place, outsideOf(drawnOutline(curves, place, 200)), quads, 4);
            EXPECT_NE(outcome.code, 0) << drawn;
            EXPECT_NE(outcome.reason.find("The loop meets itself: curve 0 meets curve 0"), std::string::npos)
                << outcome.reason << " (" << drawn << ")";
        }
    }
}

// Hairpins (d from -1e-1 down to -1e-6) whose two sides close in on each other towards the tip
// without meeting: the loop check and the RBF check call each valid.
TEST_F(LoopSelfCrossing, HairpinsThatFoldBackWithoutCrossingStayValid)
{
    HardInputRandom random(13200);
    for (int k = 0; k < kCases; ++k) {
        SCOPED_TRACE("case " + std::to_string(k));
        DrawnSide side{-random.logUniform(1e-6, 1e-1), random.uniform(0.95, 1.0), anyStretch(random)};
        const Placement place = anyPlacement(random, 13200 + k);
        const std::vector<int> curves = drawnLoop(side, place);
        for (const int curve : curves)
            ASSERT_GT(curve, 0) << tolvane_test::lastError();
        const std::string drawn = "d " + std::to_string(side.d) + ", kept " + std::to_string(side.kept) + ", size " +
                                  std::to_string(place.scale);
        EXPECT_EQ(loopValid(curves, kTolerance * place.scale), 1) << drawn;
        EXPECT_EQ(rbfChecked(curves, kTolerance * place.scale).intersections, 0) << drawn;
    }
}

} // namespace
