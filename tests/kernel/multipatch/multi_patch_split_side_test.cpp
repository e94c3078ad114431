// The ribbons of a side split at a node where its curves run on in line: read on into each other,
// their strips leave the node as the whole side's strip leaves the point where it was split.

#include "curves/bspline_curve.h"
#include "curves/curve.h"
#include "multipatch/ribbon.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tolvane::g2_system::Ribbon;

// A wave in the plane z = 0, which a flat ribbon's strip (normal +z, no curvature across) crosses
// along the cross direction averaged over the curve's arc lengths h either side.
std::shared_ptr<const orn::geometry::Curve> wave()
{
    std::vector<orn::foundation::Point3D> controls;
    for (int k = 0; k < 15; ++k) {
        const double x = k / 14.0;
        controls.emplace_back(x, 0.04 * std::sin(2 * std::numbers::pi * 3 * x), 0.0);
    }
    return std::make_shared<const orn::geometry::BSplineCurve>(orn::geometry::BSplineCurve::createClamped(controls, 3));
}

Ribbon flatRibbon(const std::shared_ptr<const orn::geometry::Curve>& curve, double from, double to)
{
    return {curve, from, to, Eigen::Vector3d::UnitZ(), Eigen::Vector3d::UnitZ(), 0.0, 0.0};
}

// How far apart the whole wave's arc-length table and its halves' place one arc length, here
// within 2.1e-9.
constexpr double kArcTableReading = 1e-8;

struct SplitCase {
    const char* name;
    double at;      // where the wave is split, as a fraction of its parameter span
    double across;  // the arc length across, below either half's length
};

class MultiPatchSplitSide : public testing::TestWithParam<SplitCase> {};

// Each half, told the other runs on beyond the node, leaves it at the point where the other does
// (to 1.1e-16) and where the whole wave's strip leaves the point it was split at (to its arc
// tables' reading), either way along the side, and so does each run the other way. Averaged over their own run-on past the node, the
// halves parted by 0.016 and 0.024 split at 0.37 and 0.71 of the way, and stood off the whole's
// strip by 3.9e-3 to 0.049.
TEST_P(MultiPatchSplitSide, HalvesLeaveTheNodeAsTheWholeSide)
{
    const SplitCase c = GetParam();
    const auto curve = wave();
    const auto span = curve->getParameterInterval();
    const double node = span.start + c.at * (span.end - span.start);
    const std::shared_ptr<const orn::geometry::Curve> first(curve->trim(span.start, node));
    const std::shared_ptr<const orn::geometry::Curve> second(curve->trim(node, span.end));
    ASSERT_TRUE(first && second);
    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "forward" : "backward");
        const Ribbon whole = forward ? flatRibbon(curve, span.start, span.end) : flatRibbon(curve, span.end, span.start);
        Ribbon arriving = forward ? flatRibbon(first, span.start, node) : flatRibbon(second, span.end, node);
        Ribbon leaving = forward ? flatRibbon(second, node, span.end) : flatRibbon(first, node, span.start);
        arriving.runs_on_into(leaving, true);
        leaving.runs_on_into(arriving, false);
        const double split = arriving.length() / whole.length();
        const Ribbon back = arriving.reversed();
        for (const double h : {c.across, -c.across}) {
            const Eigen::Vector3d truth = whole.evaluate(split, h);
            const Eigen::Vector3d from_arriving = arriving.evaluate(1.0, h);
            EXPECT_LE((from_arriving - leaving.evaluate(0.0, h)).norm(), 1e-14) << "h " << h;
            EXPECT_LE((from_arriving - truth).norm(), kArcTableReading) << "h " << h;
            EXPECT_LE((back.evaluate(0.0, -h) - from_arriving).norm(), 1e-14) << "h " << h;
        }
    }
}

const SplitCase kSplitCases[] = {
    {"Half", 0.5, 0.1},
    {"ThirdWide", 0.37, 0.3},
    {"TwoThirds", 0.71, 0.2},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchSplitSide, testing::ValuesIn(kSplitCases),
                         [](const testing::TestParamInfo<SplitCase>& split) { return std::string(split.param.name); });

} // namespace
