// Lofts through stacks of coaxial circles, drawn from a seeded source with sections that run the
// other way or start elsewhere round the loop, from a few to a thousand of them and far from the
// origin: the loft is a piece of the cylinder the circles span, whatever way each circle was
// given, and holds every circle at its place along the axis.

#include "construction/loft_surface.h"

#include "support/hard_constructions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

namespace orn::geometry {
namespace {

using tolvane::test_support::CircleStack;
using tolvane::test_support::HardInputRandom;
using tolvane::test_support::hardCircleStack;

// Cells per section parameter along u, and probes across each cell: the dent of circles paired
// across their loop is largest midway between sections and between the form's knots.
constexpr int kCellsAlongU = 16;
constexpr double kProbes[] = {0.0, 0.25, 0.5, 0.75};

struct Worst {
    double offCylinder = 0.0;
    double offPlace = 0.0;
};

Worst measure(const LoftSurface& loft, const CircleStack& stack)
{
    const ParameterDomain d = loft.getParameterDomain();
    Worst worst;
    const int count = loft.getProfileCurveCount();
    for (int k = 0; k < count; ++k) {
        const double v0 = loft.getCurveParameter(k);
        const double v1 = k + 1 < count ? loft.getCurveParameter(k + 1) : v0;
        for (int i = 0; i < kCellsAlongU; ++i) {
            for (const double a : kProbes) {
                const double u = d.uMin + d.uLength() * (i + a) / kCellsAlongU;
                const Eigen::Vector3d onSection = loft.evaluate(u, v0).asVector();
                worst.offPlace = std::max(worst.offPlace, std::abs(stack.height(onSection) - stack.heights[k]));
                for (const double b : kProbes) {
                    const Eigen::Vector3d p = loft.evaluate(u, v0 + b * (v1 - v0)).asVector();
                    worst.offCylinder = std::max(worst.offCylinder, stack.offCylinder(p));
                }
            }
        }
    }
    return worst;
}

struct StackRow {
    const char* name;
    std::uint64_t seed;
    int fewest;
    int most;
    LoftMethod method;
};

void PrintTo(const StackRow& row, std::ostream* out) { *out << row.name; }

class LoftThroughCircleStacks : public ::testing::TestWithParam<StackRow> {};

TEST_P(LoftThroughCircleStacks, IsTheirCylinderWhateverWayEachCircleRuns)
{
    const StackRow row = GetParam();
    HardInputRandom random(row.seed);
    for (int draw = 0; draw < 6; ++draw) {
        const CircleStack stack = hardCircleStack(random, random.integer(row.fewest, row.most));
        const LoftSurface loft(stack.sections(), LoftContinuity::G2, row.method, false, 0.0, 1.0);
        const Worst worst = measure(loft, stack);
        EXPECT_LE(worst.offCylinder, stack.allowance()) << stack.description;
        EXPECT_LE(worst.offPlace, stack.allowance()) << stack.description;
    }
}

INSTANTIATE_TEST_SUITE_P(Stacks, LoftThroughCircleStacks,
                         ::testing::Values(StackRow{"FewSmooth", 9401, 2, 12, LoftMethod::Smooth},
                                           StackRow{"FewLinear", 9402, 2, 12, LoftMethod::Linear},
                                           StackRow{"FewVariant", 9403, 3, 8, LoftMethod::SmoothVariant},
                                           StackRow{"HundredsSmooth", 9404, 100, 1000, LoftMethod::Smooth},
                                           StackRow{"HundredsLinear", 9405, 100, 400, LoftMethod::Linear}),
                         [](const auto& info) { return std::string(info.param.name); });

// The closing case of the stacks: six circles of radius 2 of which one runs the other way, or
// whose starts turn by 50° from one to the next, span the cylinder; joined by parameter they cut
// across it by up to its whole radius.
TEST(LoftThroughCircleStacksAlone, ReversedOrTurnedCircleKeepsTheCylinder)
{
    for (const bool turned : {false, true}) {
        for (const LoftMethod method : {LoftMethod::Smooth, LoftMethod::Linear}) {
            CircleStack stack;
            stack.radius = 2.0;
            for (int k = 0; k < 6; ++k) {
                stack.heights.push_back(k);
                stack.starts.push_back(turned ? k * 50.0 * std::numbers::pi / 180.0 : 0.0);
                stack.reversed.push_back(!turned && k == 3);
            }
            const LoftSurface loft(stack.sections(), LoftContinuity::G2, method, false, 0.0, 1.0);
            EXPECT_LE(measure(loft, stack).offCylinder, 1e-12) << turned << static_cast<int>(method);
        }
    }
}

} // namespace
} // namespace orn::geometry
