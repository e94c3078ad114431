// Faces whose strips take the lifted blend now that strips scaled about an apex hand out their own
// normals: grids across a cone's rulings near and far from the apex, on conoids and the hyperboloid
// (ruled, their lines' ends bending across by different amounts), on tori, catenoids, ellipsoids,
// sine and cubic sheets (curves whose cross curvature is graded along them), thin grids, and fans
// of three to eight triangles onto a node, at 1, 1e-4, 1e5 and far out, turned, drawn either way.
// Judged against the sheet's closed form over every cell, their seams meeting at the corners.

#include "curves/bspline_curve.h"
#include "interface/registry_fixture.h"
#include "multipatch/corner_seams.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/ribbon.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt28.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt41.h"
#include "support/hard_hunt42.h"
#include "support/hard_hunt49.h"
#include "support/hard_hunt_networks.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane_test::centredGrid;
using tolvane_test::GridPlace;

// A generator of the cone of half-angle π/4 about the z axis through `apex`, from `near` to `far` of
// it, times `scale`: the curvature across at distance d is 1 / d, towards the axis.
struct ScaledGenerator {
    const char* name;
    double near;
    double far;
    double scale;
    Eigen::Vector3d apex;
};

void PrintTo(const ScaledGenerator& c, std::ostream* out) { *out << c.name; }

tolvane::g2_system::Ribbon scaledGenerator(const ScaledGenerator& c)
{
    const Eigen::Vector3d way = Eigen::Vector3d(1.0, 0.0, 1.0).normalized();
    const Eigen::Vector3d a = c.apex + c.scale * c.near * way, b = c.apex + c.scale * c.far * way, m = 0.5 * (a + b);
    const std::vector<orn::foundation::Point3D> controls{{a.x(), a.y(), a.z()}, {m.x(), m.y(), m.z()}, {b.x(), b.y(), b.z()}};
    const auto curve =
        std::make_shared<const orn::geometry::BSplineCurve>(orn::geometry::BSplineCurve::createClamped(controls, 2));
    const auto interval = curve->getParameterInterval();
    const Eigen::Vector3d inward = Eigen::Vector3d(-1.0, 0.0, 1.0).normalized();
    return {curve, interval.start, interval.end, inward, inward, 1.0 / (c.scale * c.near), 1.0 / (c.scale * c.far)};
}

class ScaledGenerators : public testing::TestWithParam<ScaledGenerator> {};

// At the ends and past them, where a patch's sides overrun a corner, as well as within, and at
// 1e-4 and 1e5 and far out: the normal handed out square to the strip both ways, read by one-sided
// differences of second order that stay on the side of s they start from.
TEST_P(ScaledGenerators, NormalSquareToTheStripAtAndPastTheEnds)
{
    const ScaledGenerator& c = GetParam();
    const tolvane::g2_system::Ribbon ribbon = scaledGenerator(c);
    constexpr double kStep = 1e-5;
    double worst = 0.0;
    for (const double s : {-0.2, 0.0, 1e-3, 0.5, 0.999, 1.0, 1.2})
        for (const double share : {-0.3, -0.1, 0.1, 0.3}) {
            const double h = share * c.scale * (c.far - c.near);
            const double way = s >= 1.0 ? -1.0 : 1.0;
            const Eigen::Vector3d normal = ribbon.evaluate_with_normal(s, h).normal;
            const auto ahead = [&](double ds, double dh) { return ribbon.evaluate(s + ds, h + dh); };
            const auto slope = [&](double ds, double dh) {
                return Eigen::Vector3d(4.0 * ahead(ds, dh) - ahead(2.0 * ds, 2.0 * dh) - 3.0 * ahead(0.0, 0.0));
            };
            const Eigen::Vector3d along = way * slope(way * kStep, 0.0);
            const Eigen::Vector3d across = slope(0.0, kStep * c.scale);
            worst = std::max({worst, std::abs(normal.dot(along.normalized())), std::abs(normal.dot(across.normalized()))});
        }
    EXPECT_LE(worst, 1e-7);
}

const ScaledGenerator kScaledGenerators[] = {
    {"NearTheApex", 0.3, 1.3, 1.0, Eigen::Vector3d::Zero()},
    {"NearTheApexTiny", 0.3, 1.3, 1e-4, Eigen::Vector3d::Zero()},
    {"FarFromTheApexHuge", 20.0, 21.0, 1e5, Eigen::Vector3d::Zero()},
    {"TinyFarOut", 0.5, 1.5, 1e-4, Eigen::Vector3d(-0.06, 0.02, 0.07)},
};
INSTANTIATE_TEST_SUITE_P(Generators, ScaledGenerators, testing::ValuesIn(kScaledGenerators),
                         [](const testing::TestParamInfo<ScaledGenerator>& info) { return std::string(info.param.name); });

CarriedSurface cubicSheet()
{
    tolvane::test_support::QuarticSheet sheet;
    sheet.a = 0.3;
    sheet.c = -0.5;
    sheet.cubic = 0.8;
    return tolvane::test_support::quarticSheet(sheet);
}

struct LiftedGrid {
    const char* name;
    std::function<CarriedSurface()> sheet;
    tolvane::test_support::QuadGrid grid;
    GridPlace place;
    bool other_way = false;
};

class LiftedGrids : public tolvane_test::RegistryTest, public testing::WithParamInterface<LiftedGrid> {};

TEST_P(LiftedGrids, OnTheSheetAndMeetingAtTheCorners)
{
    const LiftedGrid& c = GetParam();
    const CarriedSurface sheet = c.sheet();
    const tolvane::test_support::GridFaces drawn = tolvane::test_support::gridFaces({c.grid});
    const tolvane::test_support::HuntNetwork network = tolvane::test_support::carriedFaces(
        sheet, drawn.nodes, drawn.faces, tolvane_test::gridPlacement(c.place, 1020000, {-0.6, 0.2, 0.7}), {},
        drawn.period);
    SCOPED_TRACE(network.name.substr(0, 300));
    tolvane::test_support::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    tolvane_test::expectOnItsSurfaceOrRefused(network, 1020001, 8, drawing, false,
                                              tolvane::test_support::cellsArea(sheet, drawn));
    tolvane::test_support::HardInputRandom random(1020001);
    const tolvane_test::Made m = tolvane_test::made(tolvane::test_support::drawHuntNetwork(network, random, drawing));
    ASSERT_EQ(m.code, 0) << m.reason;
    tolvane_test::expectSeamsMeetAtCorners(m.surface);
    EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
}

const LiftedGrid kLiftedGrids[] = {
    {"ConeNearTheApexTinyOtherWay", [] { return tolvane::test_support::cone(0.5); },
     centredGrid({0.4, 0.45}, {0.5, 0.25}, 3, 2), GridPlace::Tiny, true},
    {"ConeFarFromTheApexHuge", [] { return tolvane::test_support::cone(1.5); },
     centredGrid({0.2, 8.0}, {0.08, 0.6}, 3, 2), GridPlace::Huge},
    {"ConeThinFar", [] { return tolvane::test_support::cone(0.8); }, centredGrid({0.6, 1.5}, {0.5, 0.05}, 3, 2),
     GridPlace::TinyFar},
    {"PlueckerConoid", [] { return tolvane::test_support::plueckerConoid(0.4); },
     centredGrid({0.4, 1.0}, {0.25, 0.3}, 3, 2), GridPlace::Unit},
    {"ConeReachingTowardsTheApex", [] { return tolvane::test_support::cone(1.0); },
     centredGrid({0.4, 0.2}, {0.6, 0.08}, 3, 2), GridPlace::Unit},
    {"PlueckerConoidHuge", [] { return tolvane::test_support::plueckerConoid(0.8); },
     centredGrid({0.4, 0.8}, {0.3, 0.4}, 3, 2), GridPlace::Huge},
    {"RightConoidOtherWay", [] { return tolvane::test_support::rightConoid(0.5); },
     centredGrid({0.3, 1.0}, {0.2, 0.3}, 3, 2), GridPlace::Unit, true},
    {"HyperboloidFar", tolvane::test_support::hyperboloid, centredGrid({0.5, 0.6}, {0.4, 0.4}, 3, 2),
     GridPlace::TinyFar},
    {"TorusInsideHuge", [] { return tolvane::test_support::torus(2.0, 0.7); }, centredGrid({0.3, 2.6}, {0.3, 0.3}, 3, 2),
     GridPlace::Huge},
    {"CatenoidNeck", [] { return tolvane::test_support::catenoid(0.8); }, centredGrid({0.4, 0.2}, {0.35, 0.3}, 3, 2),
     GridPlace::Unit},
    {"CatenoidTinyOtherWay", [] { return tolvane::test_support::catenoid(0.8); },
     centredGrid({0.4, 0.6}, {0.35, 0.3}, 3, 2), GridPlace::Tiny, true},
    {"Ellipsoid", [] { return tolvane::test_support::ellipsoid(2.0, 1.3, 0.7); },
     centredGrid({0.4, 0.3}, {0.3, 0.25}, 3, 2), GridPlace::Unit},
    {"SineSheet", [] { return tolvane::test_support::wavySheet(0.3, 2.0, 1.5); },
     centredGrid({0.4, 0.2}, {0.3, 0.3}, 3, 2), GridPlace::Unit},
    {"SineSheetHugeOtherWay", [] { return tolvane::test_support::wavySheet(0.3, 2.0, 1.5); },
     centredGrid({0.4, 0.2}, {0.3, 0.3}, 3, 2), GridPlace::Huge, true},
    {"CubicSheet", cubicSheet, centredGrid({0.2, -0.1}, {0.3, 0.3}, 3, 2), GridPlace::Unit},
    {"CubicSheetThinTiny", cubicSheet, centredGrid({0.2, -0.1}, {0.3, 0.03}, 3, 2), GridPlace::Tiny},
};
INSTANTIATE_TEST_SUITE_P(Sheets, LiftedGrids, testing::ValuesIn(kLiftedGrids), tolvane_test::caseName<LiftedGrid>);

struct LiftedFan {
    const char* name;
    std::function<CarriedSurface()> sheet;
    Eigen::Vector2d centre;
    double radius;
    int spokes;
    GridPlace place;
};

class LiftedFans : public tolvane_test::RegistryTest, public testing::WithParamInterface<LiftedFan> {};

TEST_P(LiftedFans, OnTheSheetWithTheirOwnFaces)
{
    const LiftedFan& c = GetParam();
    const CarriedSurface sheet = c.sheet();
    const tolvane_test::Fan fan = tolvane_test::fanAbout(c.centre, c.radius, c.spokes, 0.3);
    const auto network = tolvane::test_support::carriedFaces(sheet, fan.nodes, fan.faces,
                                                             tolvane_test::gridPlacement(c.place, 1020002, {0.4, -0.8, 0.3}));
    SCOPED_TRACE(network.name.substr(0, 300));
    tolvane_test::expectTheirOwnFacesOrRefused(network, 1020003, false, [&] { return tolvane_test::fanArea(sheet, fan); });
}

const LiftedFan kLiftedFans[] = {
    {"ConeThree", [] { return tolvane::test_support::cone(1.0); }, {0.5, 1.0}, 0.3, 3, GridPlace::Unit},
    {"ConeFiveHuge", [] { return tolvane::test_support::cone(1.0); }, {0.5, 1.0}, 0.3, 5, GridPlace::Huge},
    {"HyperboloidSix", tolvane::test_support::hyperboloid, {0.5, 0.5}, 0.35, 6, GridPlace::Unit},
    {"TorusSevenFar", [] { return tolvane::test_support::torus(2.0, 0.7); }, {0.3, 1.2}, 0.3, 7, GridPlace::TinyFar},
    {"MonkeySaddleEight", tolvane_test::monkeySaddle, {0.0, 0.0}, 0.3, 8, GridPlace::Unit},
    {"SineSheetFour", [] { return tolvane::test_support::wavySheet(0.3, 2.0, 1.5); }, {0.3, 0.2}, 0.35, 4,
     GridPlace::Tiny},
};
INSTANTIATE_TEST_SUITE_P(Sheets, LiftedFans, testing::ValuesIn(kLiftedFans), tolvane_test::caseName<LiftedFan>);

} // namespace
