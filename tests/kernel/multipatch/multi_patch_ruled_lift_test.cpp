// Ribbons along a straight line whose ends bend across it by different amounts, as a cone's
// generator does, scale their sections about the apex: a section's point moves within the
// section's plane as it runs along the line, so the strip's own normal is no longer the section's.
// Judged by differences: the normal handed out with each strip point must be square to the strip
// both along the line and across it. And grids whose rulings so scale their sections, on a cone
// away from its apex and elliptic, and across a helicoid's rulings, at 1, 1e-4, 1e5 and far out,
// turned, made lifted: judged against the sheet's closed form, their seams meeting at the corners.

#include "curves/bspline_curve.h"
#include "interface/registry_fixture.h"
#include "multipatch/corner_seams.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/ribbon.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/hard_hunt_networks.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A generator of the cone of half-angle `half_angle` about z, from `near` to `far` of the apex; the
// curvature across it at distance d, along the normal towards the axis, is cos α / (d sin α).
struct GeneratorCase {
    const char* name;
    double half_angle;
    double near;
    double far;
    double reach;  // how far across the strip is read, either side
};

void PrintTo(const GeneratorCase& c, std::ostream* out) { *out << c.name; }

class RuledLiftRibbon : public testing::TestWithParam<GeneratorCase> {};

tolvane::g2_system::Ribbon generatorRibbon(const GeneratorCase& c, bool reversed)
{
    const Eigen::Vector3d way(std::sin(c.half_angle), 0.0, std::cos(c.half_angle));
    const Eigen::Vector3d a = c.near * way, b = c.far * way, m = 0.5 * (a + b);
    const std::vector<orn::foundation::Point3D> controls{{a.x(), a.y(), a.z()}, {m.x(), m.y(), m.z()}, {b.x(), b.y(), b.z()}};
    const auto curve =
        std::make_shared<const orn::geometry::BSplineCurve>(orn::geometry::BSplineCurve::createClamped(controls, 2));
    const auto interval = curve->getParameterInterval();
    const Eigen::Vector3d inward(-std::cos(c.half_angle), 0.0, std::sin(c.half_angle));
    const auto kappa = [&](double d) { return std::cos(c.half_angle) / (d * std::sin(c.half_angle)); };
    if (reversed)
        return {curve, interval.end, interval.start, inward, inward, kappa(c.far), kappa(c.near)};
    return {curve, interval.start, interval.end, inward, inward, kappa(c.near), kappa(c.far)};
}

// The largest sine of the angle between the strip point's normal and the strip's tangents read by
// central differences, over a grid of points along the line and across it.
double leastSquareness(const tolvane::g2_system::Ribbon& ribbon, double reach)
{
    constexpr double kStep = 1e-5;
    double worst = 0.0;
    for (int i = 0; i <= 10; ++i)
        for (int j = -4; j <= 4; ++j) {
            if (j == 0)
                continue;
            const double s = 0.05 + 0.09 * i, h = reach * j / 4.0;
            const Eigen::Vector3d normal = ribbon.evaluate_with_normal(s, h).normal;
            const Eigen::Vector3d along = ribbon.evaluate(s + kStep, h) - ribbon.evaluate(s - kStep, h);
            const Eigen::Vector3d across = ribbon.evaluate(s, h + kStep) - ribbon.evaluate(s, h - kStep);
            worst = std::max({worst, std::abs(normal.dot(along.normalized())), std::abs(normal.dot(across.normalized()))});
        }
    return worst;
}

// Before the strips' normals took in the sections' motion, they stood off square to their strips
// by sines of 0.245 (ConeNearTheApex), 0.122, 0.046 and 4.9e-3 (ConeFarFromTheApex).
TEST_P(RuledLiftRibbon, NormalIsTheStripsOwn)
{
    const GeneratorCase& c = GetParam();
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "run back" : "run forth");
        EXPECT_LE(leastSquareness(generatorRibbon(c, reversed), c.reach), 1e-7);
    }
}

const GeneratorCase kGenerators[] = {
    {"ConeNearTheApex", std::atan(1.0), 0.5, 1.5, 0.4},
    {"ConeSteep", 0.3, 1.0, 2.0, 0.3},
    {"ConeFlat", 1.2, 2.0, 3.0, 1.0},
    {"ConeFarFromTheApex", std::atan(1.0), 10.0, 11.0, 1.0},
};
INSTANTIATE_TEST_SUITE_P(Generators, RuledLiftRibbon, testing::ValuesIn(kGenerators),
                         [](const testing::TestParamInfo<GeneratorCase>& info) { return std::string(info.param.name); });

struct RuledGrid {
    const char* name;
    std::function<tolvane::test_support::CarriedSurface()> sheet;
    tolvane::test_support::QuadGrid grid;
    tolvane_test::GridPlace place;
};

class RuledLiftGrids : public tolvane_test::RegistryTest, public testing::WithParamInterface<RuledGrid> {};

TEST_P(RuledLiftGrids, OnTheSheetAndMeetingAtTheCorners)
{
    const RuledGrid& c = GetParam();
    const tolvane::test_support::GridFaces drawn = tolvane::test_support::gridFaces({c.grid});
    const tolvane::test_support::HuntNetwork network = tolvane::test_support::carriedFaces(
        c.sheet(), drawn.nodes, drawn.faces, tolvane_test::gridPlacement(c.place, 970000, {0.3, 0.8, -0.5}), {},
        drawn.period);
    SCOPED_TRACE(network.name.substr(0, 300));
    tolvane_test::expectOnItsSurfaceOrRefused(network, 970001, 10, {}, false,
                                              tolvane::test_support::cellsArea(c.sheet(), drawn));
    tolvane::test_support::HardInputRandom random(970001);
    const tolvane_test::Made m = tolvane_test::made(tolvane::test_support::drawHuntNetwork(network, random, {}));
    ASSERT_EQ(m.code, 0) << m.reason;
    tolvane_test::expectSeamsMeetAtCorners(m.surface);
    EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
}

const RuledGrid kRuledGrids[] = {
    {"ConeAwayFromTheApex", [] { return tolvane::test_support::cone(0.8); },
     tolvane_test::centredGrid({0.6, 1.5}, {0.4, 0.4}, 3, 2), tolvane_test::GridPlace::Unit},
    {"ConeSteepTiny", [] { return tolvane::test_support::cone(2.0); },
     tolvane_test::centredGrid({0.6, 1.5}, {0.3, 0.3}, 3, 2), tolvane_test::GridPlace::Tiny},
    {"ConeHuge", [] { return tolvane::test_support::cone(0.8); },
     tolvane_test::centredGrid({0.6, 2.0}, {0.4, 0.5}, 3, 2), tolvane_test::GridPlace::Huge},
    {"ConeFar", [] { return tolvane::test_support::cone(0.8); },
     tolvane_test::centredGrid({0.6, 1.5}, {0.4, 0.4}, 3, 2), tolvane_test::GridPlace::TinyFar},
    {"HelicoidAcrossTheRulings", [] { return tolvane::test_support::helicoid(0.5); },
     tolvane_test::centredGrid({0.5, 1.0}, {0.3, 0.3}, 3, 2), tolvane_test::GridPlace::Unit},
    {"HelicoidHuge", [] { return tolvane::test_support::helicoid(0.5); },
     tolvane_test::centredGrid({0.5, 1.0}, {0.3, 0.3}, 3, 2), tolvane_test::GridPlace::Huge},
};
INSTANTIATE_TEST_SUITE_P(Sheets, RuledLiftGrids, testing::ValuesIn(kRuledGrids), tolvane_test::caseName<RuledGrid>);

} // namespace
