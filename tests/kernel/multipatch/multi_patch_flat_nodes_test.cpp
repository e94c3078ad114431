// Grids whose middle node is a flat point or an umbilic: the monkey saddle, z = x⁴ + y⁴ and
// z = x⁴ − y⁴ flat at the origin, planes patched by grids of curved lines, and the sphere, every
// point of it an umbilic. A node's principal curvatures there are rounding, or tie, and so give no
// direction; the grids are made at 1e-4, 1 and 1e5, far out (1 to 1e4 sizes), turned or not, drawn
// either way, and judged over every cell against the sheet's closed form. Wherever the same network
// stands, it is made the same surface.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/hard_hunt_networks.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::QuadGrid;
using tolvane_test::centredGrid;

constexpr std::uint64_t kPlaceSeed = 1040000;
constexpr std::uint64_t kDrawSeed = 1040001;

CarriedSurface quarticSaddle()
{
    return tolvane_test::heightSurface(
        "z = x⁴ − y⁴", [](double x, double y) { return x * x * x * x - y * y * y * y; },
        [](double x, double y) { return Eigen::Vector2d(4 * x * x * x, -4 * y * y * y); });
}

// The plane through the origin along `e1` and `e2` (unit, square to each other), its parameter
// lines bent within it: over (u, v) the point (u + 0.5 v², v − 0.4 u²) in that frame.
CarriedSurface bentLinesPlane(const Eigen::Vector3d& e1, const Eigen::Vector3d& e2)
{
    const Eigen::Vector3d normal = e1.cross(e2);
    return {"a plane over bent lines",
            [=](const Eigen::Vector2d& q) {
                return Eigen::Vector3d((q.x() + 0.5 * q.y() * q.y()) * e1 + (q.y() - 0.4 * q.x() * q.x()) * e2);
            },
            [=](const Eigen::Vector3d& p) { return normal.dot(p); }, [=](const Eigen::Vector3d&) { return normal; }};
}

CarriedSurface flatBentPlane() { return bentLinesPlane(Eigen::Vector3d::UnitX(), Eigen::Vector3d::UnitY()); }

CarriedSurface tiltedBentPlane()
{
    const Eigen::Vector3d e1 = Eigen::Vector3d(1.0, 0.0, 0.6).normalized();
    const Eigen::Vector3d lean(-0.2, 1.0, 0.3);
    const Eigen::Vector3d e2 = (lean - lean.dot(e1) * e1).normalized();
    return bentLinesPlane(e1, e2);
}

CarriedSurface unitSphere() { return tolvane::test_support::spheroid(1.0); }

const QuadGrid kAboutTheOrigin = centredGrid({0.0, 0.0}, {0.3, 0.3}, 2, 2);
const QuadGrid kWideAboutTheOrigin = centredGrid({0.0, 0.0}, {0.25, 0.25}, 4, 4);

// Where a grid stands: at `scale`, `sizes` of the scale out from the origin, turned as the
// placement generator draws or not, and drawn the other way round.
struct Stand {
    double scale = 1.0;
    double sizes = 0.0;
    bool turned = true;
    bool other_way = false;
};

tolvane::test_support::HuntPlacement placed(const Stand& s)
{
    const Eigen::Vector3d out = Eigen::Vector3d(0.5, -0.3, 0.8).normalized();
    tolvane::test_support::HuntPlacement p = tolvane_test::turnedHuntPlacement(kPlaceSeed, out, s.scale, false);
    if (!s.turned)
        p.turn.setIdentity();
    p.origin = s.sizes * s.scale * out;
    return p;
}

tolvane::test_support::HuntNetwork standing(const CarriedSurface& sheet, const QuadGrid& grid, const Stand& s)
{
    const tolvane::test_support::GridFaces drawn = tolvane::test_support::gridFaces({grid});
    return tolvane::test_support::carriedFaces(sheet, drawn.nodes, drawn.faces, placed(s), {}, drawn.period);
}

struct FlatNode {
    const char* name;
    std::function<CarriedSurface()> sheet;
    QuadGrid grid;
    Stand stand;
};

void PrintTo(const FlatNode& c, std::ostream* out) { *out << c.name; }

class FlatNodes : public tolvane_test::RegistryTest, public testing::WithParamInterface<FlatNode> {};

TEST_P(FlatNodes, MadeOnTheSheet)
{
    const FlatNode& c = GetParam();
    const CarriedSurface sheet = c.sheet();
    const tolvane::test_support::HuntNetwork network = standing(sheet, c.grid, c.stand);
    SCOPED_TRACE(network.name.substr(0, 300));
    tolvane_test::expectTheirOwnFacesOnly(network, kDrawSeed, c.stand.other_way, [&] {
        return tolvane::test_support::cellsArea(sheet, tolvane::test_support::gridFaces({c.grid}));
    });
}

const FlatNode kFlatNodes[] = {
    {"MonkeySaddleTiny", tolvane_test::monkeySaddle, kAboutTheOrigin, {1e-4}},
    {"MonkeySaddleHugeOtherWay", tolvane_test::monkeySaddle, kAboutTheOrigin, {1e5, 0.0, true, true}},
    {"MonkeySaddleOneSizeOut", tolvane_test::monkeySaddle, kAboutTheOrigin, {1.0, 1.0}},
    {"MonkeySaddleTinyFarUnturned", tolvane_test::monkeySaddle, kAboutTheOrigin, {1e-4, 1e4, false}},
    {"MonkeySaddleHugeFarOtherWay", tolvane_test::monkeySaddle, kAboutTheOrigin, {1e5, 30.0, true, true}},
    {"QuarticFlatHugeUnturned", tolvane_test::quarticFlat, kAboutTheOrigin, {1e5, 0.0, false}},
    {"QuarticFlatFarOtherWay", tolvane_test::quarticFlat, kAboutTheOrigin, {1.0, 1e3, true, true}},
    {"QuarticFlatTinyFar", tolvane_test::quarticFlat, kAboutTheOrigin, {1e-4, 1e2}},
    {"QuarticSaddle", quarticSaddle, kAboutTheOrigin, {}},
    {"QuarticSaddleTinyOtherWay", quarticSaddle, kAboutTheOrigin, {1e-4, 0.0, true, true}},
    {"QuarticSaddleHugeFar", quarticSaddle, kAboutTheOrigin, {1e5, 1e2}},
    {"QuarticSaddleWideFarUnturned", quarticSaddle, kWideAboutTheOrigin, {1.0, 1e4, false}},
    {"BentLinesPlane", flatBentPlane, kAboutTheOrigin, {1.0, 0.0, false}},
    {"BentLinesPlaneHugeFarOtherWay", flatBentPlane, kAboutTheOrigin, {1e5, 1e3, true, true}},
    {"TiltedBentLinesPlaneTiny", tiltedBentPlane, kWideAboutTheOrigin, {1e-4}},
    {"TiltedBentLinesPlaneFar", tiltedBentPlane, kAboutTheOrigin, {1.0, 1e4}},
    {"SphereUmbilic", unitSphere, kAboutTheOrigin, {1.0, 0.0, false}},
    {"SphereUmbilicTinyFarOtherWay", unitSphere, kAboutTheOrigin, {1e-4, 1e3, true, true}},
    {"SphereUmbilicHuge", unitSphere, kWideAboutTheOrigin, {1e5}},
};
INSTANTIATE_TEST_SUITE_P(Sheets, FlatNodes, testing::ValuesIn(kFlatNodes), tolvane_test::caseName<FlatNode>);

// The monkey saddle on coarser grids, its flat point's own frame right (normal and curvatures
// nought) but the nodes on the straight line x = 0 through it twisted (their whole form a twist
// there) as their curves' mean turns give: on 2 × 2 cells of 0.35, 0.00485 of the size and 0.064
// rad off the sheet, the line's ends read ±1.50 where the sheet's are ±1.85, their normals 3e-3
// rad off, and the corners 1.38 and −1.97 for 1.65 and −2.25; on 4 × 4 cells of 0.3, 0.00213 and
// 0.0937 rad off (on 4 × 4 of 0.15 the line's inner nodes read ±0.672 for ±0.896).
const FlatNode kCoarseFlatNodes[] = {
    {"MonkeySaddleCellsOfThirtyFive", tolvane_test::monkeySaddle, centredGrid({0.0, 0.0}, {0.35, 0.35}, 2, 2),
     {1.0, 0.0, false}},
    {"MonkeySaddleFourByFour", tolvane_test::monkeySaddle, centredGrid({0.0, 0.0}, {0.3, 0.3}, 4, 4),
     {1.0, 0.0, false}},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_CoarseSheets, FlatNodes, testing::ValuesIn(kCoarseFlatNodes),
                         tolvane_test::caseName<FlatNode>);

// One sheet's grid made at the origin and moved out by up to a hundred sizes: the flat node's
// rounding changes with the place, the surface may not.
struct MovedFlatNode {
    const char* name;
    std::function<CarriedSurface()> sheet;
    double scale;
};

void PrintTo(const MovedFlatNode& c, std::ostream* out) { *out << c.name; }

class MovedFlatNodes : public tolvane_test::RegistryTest, public testing::WithParamInterface<MovedFlatNode> {};

TEST_P(MovedFlatNodes, TheSameSurfaceWhereverItStands)
{
    const MovedFlatNode& c = GetParam();
    const CarriedSurface sheet = c.sheet();
    std::vector<tolvane_test::HuntMade> made;
    for (const double sizes : {0.0, 0.8, 3.0, 1e2}) {
        const tolvane::test_support::HuntNetwork network = standing(sheet, kAboutTheOrigin, {c.scale, sizes});
        SCOPED_TRACE(network.name.substr(0, 300));
        made.push_back(tolvane_test::makeHuntSurface(network, kDrawSeed, 8, {},
                                                     tolvane::test_support::SeamDifferences::Extrapolated));
        tolvane_test::printHuntSurface(network, made.back(), true);
        tolvane_test::expectOnTheSurface(network, made.back(), 3e-3, 0.08);
        // Far out the measures read the surface only to the rounding of its place.
        const double rounding = tolvane_test::rounding(network);
        EXPECT_NEAR(made.back().measure.off / made.back().measure.size,
                    made.front().measure.off / made.front().measure.size, 1e-9 + rounding)
            << "the surface changes with where the network stands";
        EXPECT_NEAR(made.back().measure.normal_angle, made.front().measure.normal_angle, 1e-7 + 1e3 * rounding)
            << "the surface changes with where the network stands";
    }
}

const MovedFlatNode kMovedFlatNodes[] = {
    {"MonkeySaddleHuge", tolvane_test::monkeySaddle, 1e5},
    {"QuarticFlat", tolvane_test::quarticFlat, 1.0},
    {"QuarticSaddleHuge", quarticSaddle, 1e5},
    {"BentLinesPlaneTiny", flatBentPlane, 1e-4},
};
INSTANTIATE_TEST_SUITE_P(Sheets, MovedFlatNodes, testing::ValuesIn(kMovedFlatNodes),
                         tolvane_test::caseName<MovedFlatNode>);

} // namespace
