// Faces over quadric sheets whose sides stand very unequal in length: trapezia, wedges, pentagons
// and hexagons with one side 1:10 to 1:1000 of the others on a sphere, an oblate spheroid, a
// cylinder, a saddle and a cone near its apex; a short side bowed out, or across the spheroid's
// strong bend at its rim; sides split into 3 to 8 pieces of unequal lengths, in line or turning
// just short of or past a fifth of a radian at a short piece; frustums of 5 to 12 quads with rims
// 1:20 to 1:180 and open bands of short rungs round a cylinder. At 1e-4, 1 and 1e5, far out,
// drawn the other way. Every curve lies on its sheet, a G1 surface through them all, so each must
// be made: judged over every cell against the sheet's closed form, its faces and the area drawn.

#include "interface/registry_fixture.h"
#include "multipatch/close_sided_shapes.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt38.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using ts::CarriedSurface;
using tolvane_test::GridPlace;

constexpr std::uint64_t kSeed = 1300001;
const Eigen::Vector3d kOut{0.3, -0.6, 0.75};

CarriedSurface sphere() { return ts::spheroid(1.0); }
CarriedSurface oblate() { return ts::spheroid(0.3); }
CarriedSurface saddle()
{
    return tolvane_test::heightSurface(
        "z = 0.6 (x² − y²)", [](double x, double y) { return 0.6 * (x * x - y * y); },
        [](double x, double y) { return Eigen::Vector2d(1.2 * x, -1.2 * y); });
}

using FaceCase = tolvane_test::LoneFaceCase;

class MultiPatchHunt130 : public tolvane_test::RegistryTest, public testing::WithParamInterface<FaceCase> {};

// Made as the one face drawn, on the sheet within 3e-3 of the size and 0.08 rad of its normal over
// every cell, nothing turned, covering the sheet's area over the face (fanned from its first node)
// to 1 %: the sheet itself is such a surface, so a refusal is a fault.
TEST_P(MultiPatchHunt130, IsMadeOnTheSheet)
{
    const FaceCase& c = GetParam();
    const CarriedSurface sheet = c.sheet();
    std::vector<int> face;
    tolvane_test::Fan fan{c.nodes, {}};
    for (int i = 0; i < static_cast<int>(c.nodes.size()); ++i) {
        face.push_back(i);
        if (i >= 2)
            fan.faces.push_back({0, i - 1, i});
    }
    const ts::HuntNetwork network =
        ts::carriedFaces(sheet, c.nodes, {face}, tolvane_test::gridPlacement(c.place, kSeed, kOut), c.bows);
    SCOPED_TRACE(network.name.substr(0, 300));
    tolvane_test::expectTheirOwnFacesOnly(network, kSeed + 1, c.other_way,
                                          [&] { return tolvane_test::fanArea(sheet, fan); });
}

// A trapezium on [−0.5, 0.5] below at `low`, its top at `high` `top` wide.
std::vector<Eigen::Vector2d> trapezium(double low, double high, double top)
{
    return {{-0.5, low}, {0.5, low}, {top / 2, high}, {-top / 2, high}};
}

// The regular polygon of `sides` on the circle of 0.45, its first side bent as `bends` says.
std::vector<Eigen::Vector2d> bent(int sides, const std::vector<ts::SideBend>& bends)
{
    std::vector<Eigen::Vector2d> nodes = ts::bentPolygon(sides, bends);
    for (Eigen::Vector2d& node : nodes)
        node *= 0.45;
    return nodes;
}

const FaceCase kShortSides[] = {
    {"SphereTrapezium1To100", sphere, trapezium(-0.3, 0.4, 0.01)},
    {"SphereTrapezium1To1000OtherWay", sphere, trapezium(-0.3, 0.4, 0.001), {}, GridPlace::Unit, true},
    {"SphereTrapezium1To10HugeFar", sphere, trapezium(-0.3, 0.4, 0.1), {}, GridPlace::HugeFar},
    {"SaddleWedge1To10", saddle, {{-0.05, -0.5}, {0.05, -0.5}, {0.0, 0.5}}},
    {"SaddleWedge1To50Tiny", saddle, {{-0.01, -0.5}, {0.01, -0.5}, {0.0, 0.5}}, {}, GridPlace::Tiny},
    {"SaddleTrapezium1To200", saddle, trapezium(-0.4, 0.4, 0.005)},
    {"CylinderTrapezium1To100TinyFar", ts::unitCylinder, {{0.0, -0.4}, {1.0, -0.4}, {0.505, 0.4}, {0.495, 0.4}}, {},
     GridPlace::TinyFar},
    {"SphereSliverAlongLatitude1To100", sphere, {{-0.5, 0.3}, {0.5, 0.3}, {0.5, 0.31}, {-0.5, 0.31}}},
    {"ConeQuad1To27", [] { return ts::cone(1.0); }, {{0.0, 0.03}, {1.0, 0.03}, {1.0, 0.6}, {0.0, 0.6}}},
    {"Cone06Quad1To11", [] { return ts::cone(0.6); }, {{0.3, 0.05}, {1.5, 0.05}, {1.5, 0.6}, {0.3, 0.6}}},
    {"ConeQuad1To10TinyFar", [] { return ts::cone(1.0); }, {{0.0, 0.08}, {1.0, 0.08}, {1.0, 0.6}, {0.0, 0.6}}, {},
     GridPlace::TinyFar},
    {"SpherePentagon1To60", sphere, {{0.0, -0.45}, {0.43, -0.14}, {0.005, 0.4}, {-0.005, 0.4}, {-0.43, -0.14}}},
    {"OblateHexagon1To100TinyFar", oblate,
     {{-0.3, -0.4}, {0.3, -0.4}, {0.5, 0.0}, {0.0025, 0.4}, {-0.0025, 0.4}, {-0.5, 0.0}}, {}, GridPlace::TinyFar},
};
INSTANTIATE_TEST_SUITE_P(ShortSides, MultiPatchHunt130, testing::ValuesIn(kShortSides),
                         tolvane_test::caseName<FaceCase>);

// A lone quad of a cone between two rulings and two rims, its inner arc 1:28 to 1:140 of the
// rulings: the face narrows toward the inner rim far below its width in the middle, and there the
// rulings' strips cross it whole. Their heights over the cone, kept while faded only by the way to
// the face's centre, stood the patch 7e-5 off the cone there and turned its normal 0.0156 to
// 0.0174 rad from it, and the quad was refused.
const FaceCase kApexQuads[] = {
    {"ConeQuad1To140", [] { return ts::cone(1.0); }, {{0.0, 0.005}, {1.0, 0.005}, {1.0, 0.5}, {0.0, 0.5}}},
    {"Cone06Quad1To28HugeOtherWay", [] { return ts::cone(0.6); },
     {{0.3, 0.02}, {1.5, 0.02}, {1.5, 0.6}, {0.3, 0.6}}, {}, GridPlace::Huge, true},
    {"ConeQuad1To70", [] { return ts::cone(1.0); }, {{0.0, 0.01}, {1.0, 0.01}, {1.0, 0.5}, {0.0, 0.5}}},
    {"Cone06Quad1To28", [] { return ts::cone(0.6); }, {{0.3, 0.02}, {1.5, 0.02}, {1.5, 0.6}, {0.3, 0.6}}},
};
INSTANTIATE_TEST_SUITE_P(ApexQuads, MultiPatchHunt130, testing::ValuesIn(kApexQuads),
                         tolvane_test::caseName<FaceCase>);

// The short side's strip bends as the others' do not: bowed out by 0.4 of its chord, or standing
// across the oblate spheroid's rim, where its bending across is 11 times the sphere's.
const FaceCase kShortBends[] = {
    {"SphereTrapezium1To100ShortBowed", sphere, trapezium(-0.3, 0.4, 0.01), {{2, 3, -0.4}}},
    {"SaddleTrapezium1To50ShortBowedOtherWay", saddle, trapezium(-0.4, 0.4, 0.02), {{2, 3, -0.4}}, GridPlace::Unit,
     true},
    {"OblateShortAcrossRim", oblate, {{0.0, -0.005}, {0.8, -0.4}, {0.8, 0.4}, {0.0, 0.005}}},
    {"OblateShortAcrossRimHugeFar", oblate, {{0.0, -0.02}, {0.8, -0.4}, {0.8, 0.4}, {0.0, 0.02}}, {},
     GridPlace::HugeFar},
};
INSTANTIATE_TEST_SUITE_P(ShortBends, MultiPatchHunt130, testing::ValuesIn(kShortBends),
                         tolvane_test::caseName<FaceCase>);

// A side in 3 to 8 pieces of unequal lengths, in line or turning at a short piece by 0.19 or 0.21
// rad, either side of the least turn the domain takes.
const FaceCase kSplitSides[] = {
    {"SaddleQuadSideInFourInLine", saddle, bent(4, {{0.03, 0.0}, {0.3, 0.0}, {0.9, 0.0}})},
    {"SphereQuadSideInEightInLine", sphere,
     bent(4, {{0.02, 0.0}, {0.05, 0.0}, {0.1, 0.0}, {0.3, 0.0}, {0.5, 0.0}, {0.7, 0.0}, {0.98, 0.0}})},
    {"SaddleQuadShortPieceTurns019", saddle, bent(4, {{0.04, 0.19}, {0.6, 0.0}})},
    {"SaddleQuadShortPieceTurns021", saddle, bent(4, {{0.04, 0.21}, {0.6, 0.0}})},
    {"SphereQuadShortPiecesTurn019Back021OtherWay", sphere, bent(4, {{0.03, 0.19}, {0.97, 0.21}}), {},
     GridPlace::Unit, true},
    {"CylinderPentagonShortPieceTurns021Tiny", ts::unitCylinder, bent(5, {{0.05, 0.21}, {0.1, 0.0}}), {},
     GridPlace::Tiny},
    {"OblateHexagonShortPieceTurns019HugeFar", oblate, bent(6, {{0.96, 0.19}}), {}, GridPlace::HugeFar},
    {"SphereTrapeziumShortTopInThree", sphere,
     {{-0.5, -0.3}, {0.5, -0.3}, {0.01, 0.4}, {0.006, 0.4}, {-0.009, 0.4}, {-0.01, 0.4}}},
};
INSTANTIATE_TEST_SUITE_P(SplitSides, MultiPatchHunt130, testing::ValuesIn(kSplitSides),
                         tolvane_test::caseName<FaceCase>);

// Frustums of cones from a small rim to radius 1 in one or two rows, and bands round the unit
// cylinder whose rungs are 1:80 to 1:100 of their rims' arcs.
const tolvane_test::GridCase kBands[] = {
    {"Cone1FiveRound1To180", [] { return ts::cone(1.0); }, {tolvane_test::gridBand(5, 1.0 / 180, 1 - 1.0 / 180)}},
    {"Cone1TwelveRound1To50", [] { return ts::cone(1.0); }, {tolvane_test::gridBand(12, 0.02, 0.98)}},
    {"Cone05SevenRound1To120HugeFar", [] { return ts::cone(0.5); },
     {tolvane_test::gridBand(7, 1.0 / 120, 1 - 1.0 / 120)}, GridPlace::HugeFar},
    {"Cone3NineRound1To20TinyOtherWay", [] { return ts::cone(3.0); }, {tolvane_test::gridBand(9, 0.05, 0.95)},
     GridPlace::Tiny, true},
    {"Cone1TenRound1To180TinyFar", [] { return ts::cone(1.0); },
     {tolvane_test::gridBand(10, 1.0 / 180, 1 - 1.0 / 180)}, GridPlace::TinyFar},
    {"Cone2EightRound1To150OtherWay", [] { return ts::cone(2.0); },
     {tolvane_test::gridBand(8, 1.0 / 150, 1 - 1.0 / 150)}, GridPlace::Unit, true},
    {"Cone1SixRound1To100TwoRows", [] { return ts::cone(1.0); }, {tolvane_test::gridBand(6, 0.01, 0.99, 2)}},
    {"CylinderEightRoundRungs1To80", ts::unitCylinder, {tolvane_test::gridBand(8, 0.0, 0.01)}},
    {"CylinderTwelveRoundRungs1To100HugeFarOtherWay", ts::unitCylinder, {tolvane_test::gridBand(12, 0.0, 0.005)},
     GridPlace::HugeFar, true},
};

class MultiPatchHunt130Bands : public tolvane_test::RegistryTest,
                               public testing::WithParamInterface<tolvane_test::GridCase> {};

TEST_P(MultiPatchHunt130Bands, AreMadeWithTheirOwnFaces)
{
    const tolvane_test::GridCase& c = GetParam();
    tolvane_test::expectGridsMadeWithTheirOwnFaces(c, tolvane_test::gridPlacement(c.place, kSeed, kOut), kSeed + 2);
}

INSTANTIATE_TEST_SUITE_P(Bands, MultiPatchHunt130Bands, testing::ValuesIn(kBands),
                         tolvane_test::caseName<tolvane_test::GridCase>);

} // namespace
