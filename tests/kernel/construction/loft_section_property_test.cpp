// Lofts through stacks of coaxial circles, drawn from a seeded source with sections that run the
// other way or start elsewhere round the loop, from a few to a thousand of them and far from the
// origin: the loft is a piece of the cylinder the circles span, whatever way each circle was
// given, and holds every circle at its place along the axis.

#include "construction/loft_surface.h"
#include "curves/bspline_curve.h"
#include "foundation/spline_core.h"

#include "support/hard_constructions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orn::geometry {
namespace {

using tolvane::test_support::CircleStack;
using tolvane::test_support::HardInputRandom;
using tolvane::test_support::hardCircleStack;
namespace spline = foundation::spline;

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

// A closed cubic loop r(θ) = R (1 + 0.3 sin 3θ) about the z axis at height z, on clamped knots.
BSplineCurve wobblyLoop(double radius, double z)
{
    std::vector<Point3D> points;
    constexpr int kCorners = 12;
    for (int i = 0; i <= kCorners; ++i) {
        const double angle = 2.0 * std::numbers::pi * (i % kCorners) / kCorners;
        const double r = radius * (1.0 + 0.3 * std::sin(3.0 * angle));
        points.emplace_back(r * std::cos(angle), r * std::sin(angle), z);
    }
    return BSplineCurve(points, spline::clampedUniformKnots(3, kCorners + 1), 3);
}

// The same loop started at t: its piece from t to the end, then the piece up to t moved on by
// the domain's length.
std::unique_ptr<Curve> startedAt(const BSplineCurve& loop, double t)
{
    const auto [before, after] = loop.split(t);
    const auto* first = dynamic_cast<const BSplineCurve*>(after.get());
    const auto* second = dynamic_cast<const BSplineCurve*>(before.get());
    std::vector<Point3D> points = first->getControlPoints();
    const std::vector<Point3D> rest = second->getControlPoints();
    points.insert(points.end(), rest.begin() + 1, rest.end());
    std::vector<double> knots = first->getKnotVector();
    knots.pop_back();
    const std::vector<double> tail = second->getKnotVector();
    for (std::size_t k = 4; k < tail.size(); ++k) {
        knots.push_back(tail[k] + 1.0);
    }
    return std::make_unique<BSplineCurve>(points, knots, 3);
}

// Distance in the xy plane from p to the loop: the nearest of dense samples, settled by golden
// sections.
double offLoop(const BSplineCurve& loop, const Eigen::Vector3d& p)
{
    const auto distance = [&](double t) {
        const Eigen::Vector3d q = loop.evaluate(t).asVector();
        return std::hypot(q.x() - p.x(), q.y() - p.y());
    };
    constexpr int kSamples = 1024;
    int best = 0;
    for (int k = 1; k <= kSamples; ++k) {
        if (distance(static_cast<double>(k) / kSamples) < distance(static_cast<double>(best) / kSamples)) {
            best = k;
        }
    }
    double low = std::max(0.0, (best - 1.0) / kSamples);
    double high = std::min(1.0, (best + 1.0) / kSamples);
    for (int step = 0; step < 100; ++step) {
        const double a = low + (high - low) / 3.0;
        const double b = high - (high - low) / 3.0;
        (distance(a) < distance(b) ? high : low) = distance(a) < distance(b) ? b : a;
    }
    return distance(0.5 * (low + high));
}

// Copies of one closed spline loop up the z axis, some reversed and some started elsewhere round
// the loop: joined as point sets they sweep the loop's prism; joined by parameter they cut across.
TEST(LoftThroughClosedSplines, ReversedOrRestartedCopiesSweepTheirPrism)
{
    HardInputRandom random(9406);
    const double radius = 2.0;
    const BSplineCurve base = wobblyLoop(radius, 0.0);
    for (const LoftMethod method : {LoftMethod::Smooth, LoftMethod::Linear}) {
        std::vector<std::unique_ptr<Curve>> sections;
        constexpr int kSections = 7;
        for (int k = 0; k < kSections; ++k) {
            const BSplineCurve copy = wobblyLoop(radius, k);
            std::unique_ptr<Curve> section = k == 0 ? copy.clone() : startedAt(copy, random.uniform(0.05, 0.95));
            sections.push_back(k % 2 == 1 ? section->reverse() : std::move(section));
        }
        const LoftSurface loft(std::move(sections), LoftContinuity::G2, method, false, 0.0, 1.0);
        const ParameterDomain d = loft.getParameterDomain();
        double worst = 0.0;
        for (int i = 0; i <= 64; ++i) {
            for (int j = 0; j <= 4 * (kSections - 1); ++j) {
                const Eigen::Vector3d p =
                    loft.evaluate(d.uMin + d.uLength() * i / 64.0, static_cast<double>(j) / (4 * (kSections - 1)))
                        .asVector();
                worst = std::max(worst, offLoop(base, p));
            }
        }
        EXPECT_LE(worst, 1e-9 * radius) << static_cast<int>(method);
    }
}

} // namespace
} // namespace orn::geometry
