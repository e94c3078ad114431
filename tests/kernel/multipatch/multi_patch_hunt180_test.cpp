// A coarse face's side split at T-nodes into 4 to 8 pieces, pieces 1e-4, 1e-3 and 1e-2 of the
// side at one end, both ends or in the middle; two neighbouring sides of one coarse face split,
// short pieces at their shared corner or at their far ends; the side bent at one of its nodes so
// that the coarse face's corner there turns 177° or 183° (its reach along no longer naught), the
// bent node beside a short piece or near the side's end; and coarse faces of 3, 5 and 6 sides
// with a split side. On a sphere, a saddle, a torus and a cylinder, at 1e-4, 1 and 1e5, near the
// origin and 1e3 sizes out, drawn either way. The patch of a split face picks the piece carrying a
// point by the point's foot on the side: these cases test that choice where the reach along is
// wide against a piece or not naught. Judged by the sheet's closed form over every cell, every
// seam closed, no patch torn, no cell turned over.

#include "interface/registry_fixture.h"
#include "interface/multipatch/multipatch_registry.h"
#include "interface/tolvane.h"
#include "multipatch/hunt_made.h"
#include "multipatch/patch_tears.h"
#include "multipatch/refined_layouts.h"
#include "multipatch/split_in_line.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt38.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <numbers>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using tolvane_test::BlendSheet;
using tolvane_test::RefinedCase;
using Place = tolvane_test::GridPlace;

// The sheets, each where the layout's origin lies in its parameters and what a layout cell spans
// there; the cases drawn on one copy it and lay their faces.
using Sheet = RefinedCase;
const std::vector<Sheet> kSheets{{"Sphere", tolvane_test::sphereSheet, {-0.4, -0.3}, {0.4, 0.5}, {}},
                                 {"Saddle", tolvane_test::saddleSheet, {-0.4, -0.3}, {0.4, 0.5}, {}},
                                 {"Torus", tolvane_test::torusSheet, {-0.5, -0.4}, {0.4, 0.4}, {}},
                                 {"Cylinder", tolvane_test::cylinderSheet, {-0.4, -0.3}, {0.4, 0.5}, {}}};

const std::vector<std::pair<std::string, Place>> kPlaces{{"Unit", Place::Unit},
                                                         {"Tiny", Place::Tiny},
                                                         {"Huge", Place::Huge},
                                                         {"TinyFar", Place::TinyFar},
                                                         {"HugeFar", Place::HugeFar}};

// A drawing of the layout's cells, named, at each place of every sheet, the way round alternating
// from one drawing and place to the next so that each drawing is met both ways.
template <typename Case>
std::vector<Case> everywhere(const std::vector<std::string>& names,
                             const std::function<Case(const Sheet&, std::size_t, const std::string&, Place, bool)>& laid)
{
    std::vector<Case> cases;
    for (const Sheet& s : kSheets)
        for (std::size_t k = 0; k < names.size(); ++k)
            for (std::size_t p = 0; p < kPlaces.size(); ++p) {
                const bool other_way = (k + p) % 2 == 1;
                cases.push_back(laid(s, k, s.name + names[k] + kPlaces[p].first + (other_way ? "OtherWay" : ""),
                                     kPlaces[p].second, other_way));
            }
    return cases;
}

// The cases not yet made as the sheet is, by name: kept apart in tables of their own.
const std::set<std::string> kNotYet{
    "SphereFourPiecesEachHugeFarOtherWay", "SphereFourPiecesEachHugeOtherWay", "SphereFourPiecesEachTiny",
    "SphereFourPiecesEachTinyFar", "SphereFourPiecesEachTinyFarthestOtherWay", "SphereFourPiecesEachUnitOtherWay",
    "CylinderFiveShortEnd1e_3TinyFarthestOtherWay", "CylinderFiveShortEnds1e_4HugeFar",
    "CylinderFiveShortEnds1e_4TinyFarOtherWay", "CylinderFiveShortEnds1e_4UnitFarthest",
    "CylinderFourShortStart1e_4HugeFar", "CylinderFourShortStart1e_4UnitFarthest",
    "CylinderHexagonShortEnds1e_3TinyFarthest", "CylinderHexagonShortEnds1e_3UnitFarthestOtherWay",
    "CylinderHexagonShortStart1e_4HugeFarOtherWay", "CylinderHexagonShortStart1e_4TinyFarthestOtherWay",
    "CylinderHexagonShortStart1e_4UnitFarthest", "CylinderPentagonShortEnd1e_3TinyFarthest",
    "CylinderPentagonShortEnd1e_3UnitFarthestOtherWay", "CylinderSevenShortMiddle1e_3UnitFarthest",
    "CylinderShortAtTheFarEnds1e_4HugeFar", "CylinderShortAtTheFarEnds1e_4TinyFarOtherWay",
    "CylinderShortAtTheFarEnds1e_4TinyOtherWay", "CylinderShortAtTheFarEnds1e_4UnitFarthest",
    "CylinderShortAtTheirCorner1e_3Tiny", "CylinderShortAtTheirCorner1e_3TinyFarthestOtherWay",
    "CylinderTriangleShortStart1e_4TinyFarthestOtherWay", "CylinderTriangleShortStart1e_4UnitFarthest",
    "CylinderTurned177BeforeShort1e_3Huge", "CylinderTurned177BeforeShort1e_3HugeFar",
    "CylinderTurned177BeforeShort1e_3TinyFarOtherWay", "CylinderTurned177BeforeShort1e_3TinyOtherWay",
    "CylinderTurned177BeforeShort1e_3Unit", "CylinderTurned177BeforeShort1e_3UnitFarthest",
    "CylinderTurned177NearTheStart1e_2Huge", "CylinderTurned177NearTheStart1e_2HugeFar",
    "CylinderTurned177NearTheStart1e_2TinyFarOtherWay", "CylinderTurned177NearTheStart1e_2TinyOtherWay",
    "CylinderTurned177NearTheStart1e_2Unit", "CylinderTurned177NearTheStart1e_2UnitFarthest",
    "CylinderTurned183BeforeShort1e_3HugeFarOtherWay", "CylinderTurned183BeforeShort1e_3HugeOtherWay",
    "CylinderTurned183BeforeShort1e_3Tiny", "CylinderTurned183BeforeShort1e_3TinyFar",
    "CylinderTurned183BeforeShort1e_3TinyFarthestOtherWay", "CylinderTurned183BeforeShort1e_3UnitOtherWay",
    "SaddleEightShortEverywhere1e_2TinyFarthestOtherWay", "SaddleFiveShortEnd1e_3TinyFarthestOtherWay",
    "SaddleFiveShortEnds1e_4Huge", "SaddleFiveShortEnds1e_4HugeFar", "SaddleFiveShortEnds1e_4TinyFarOtherWay",
    "SaddleFiveShortEnds1e_4TinyOtherWay", "SaddleFiveShortEnds1e_4Unit", "SaddleFiveShortEnds1e_4UnitFarthest",
    "SaddleFourShortStart1e_4Huge", "SaddleFourShortStart1e_4HugeFar", "SaddleFourShortStart1e_4TinyFarOtherWay",
    "SaddleFourShortStart1e_4TinyOtherWay", "SaddleFourShortStart1e_4Unit", "SaddleFourShortStart1e_4UnitFarthest",
    "SaddleHexagonShortEnds1e_3TinyFarthest", "SaddleHexagonShortEnds1e_3UnitFarthestOtherWay",
    "SaddleHexagonShortStart1e_4HugeFarOtherWay", "SaddleHexagonShortStart1e_4HugeOtherWay",
    "SaddleHexagonShortStart1e_4Tiny", "SaddleHexagonShortStart1e_4TinyFar",
    "SaddleHexagonShortStart1e_4TinyFarthestOtherWay", "SaddleHexagonShortStart1e_4UnitFarthest",
    "SaddleHexagonShortStart1e_4UnitOtherWay", "SaddlePentagonShortEnd1e_3TinyFarthest",
    "SaddlePentagonShortEnd1e_3UnitFarthestOtherWay", "SaddlePentagonShortMiddle1e_2TinyFarthestOtherWay",
    "SaddlePentagonShortMiddle1e_2UnitFarthest", "SaddleSevenShortMiddle1e_3UnitFarthest",
    "SaddleShortAtTheFarEnds1e_4Huge", "SaddleShortAtTheFarEnds1e_4HugeFar",
    "SaddleShortAtTheFarEnds1e_4TinyFarOtherWay", "SaddleShortAtTheFarEnds1e_4TinyOtherWay",
    "SaddleShortAtTheFarEnds1e_4Unit", "SaddleShortAtTheFarEnds1e_4UnitFarthest",
    "SaddleShortAtTheirCorner1e_3TinyFarthestOtherWay", "SaddleTriangleShortStart1e_4HugeFarOtherWay",
    "SaddleTriangleShortStart1e_4HugeOtherWay", "SaddleTriangleShortStart1e_4Tiny",
    "SaddleTriangleShortStart1e_4TinyFar", "SaddleTriangleShortStart1e_4TinyFarthestOtherWay",
    "SaddleTriangleShortStart1e_4UnitFarthest", "SaddleTriangleShortStart1e_4UnitOtherWay",
    "SaddleTurned177AmidShortEnds1e_2Huge", "SaddleTurned177AmidShortEnds1e_2HugeFar",
    "SaddleTurned177AmidShortEnds1e_2TinyFarOtherWay", "SaddleTurned177AmidShortEnds1e_2TinyOtherWay",
    "SaddleTurned177AmidShortEnds1e_2Unit", "SaddleTurned177AmidShortEnds1e_2UnitFarthest",
    "SaddleTurned177BeforeShort1e_3HugeFar", "SaddleTurned177BeforeShort1e_3TinyFarOtherWay",
    "SaddleTurned177BeforeShort1e_3UnitFarthest", "SaddleTurned183AmidShortEnds1e_2HugeFarOtherWay",
    "SaddleTurned183AmidShortEnds1e_2HugeOtherWay", "SaddleTurned183AmidShortEnds1e_2Tiny",
    "SaddleTurned183AmidShortEnds1e_2TinyFar", "SaddleTurned183AmidShortEnds1e_2TinyFarthestOtherWay",
    "SaddleTurned183AmidShortEnds1e_2UnitOtherWay", "SaddleTurned183BeforeShort1e_3HugeFarOtherWay",
    "SaddleTurned183BeforeShort1e_3HugeOtherWay", "SaddleTurned183BeforeShort1e_3Tiny",
    "SaddleTurned183BeforeShort1e_3TinyFar", "SaddleTurned183BeforeShort1e_3TinyFarthestOtherWay",
    "SaddleTurned183BeforeShort1e_3UnitOtherWay", "SphereEightShortEverywhere1e_2TinyFarthestOtherWay",
    "SphereFiveShortEnd1e_3TinyFarthestOtherWay", "SphereFiveShortEnds1e_4Huge", "SphereFiveShortEnds1e_4HugeFar",
    "SphereFiveShortEnds1e_4TinyFarOtherWay", "SphereFiveShortEnds1e_4TinyOtherWay", "SphereFiveShortEnds1e_4Unit",
    "SphereFiveShortEnds1e_4UnitFarthest", "SphereFourShortStart1e_4Huge", "SphereFourShortStart1e_4HugeFar",
    "SphereFourShortStart1e_4TinyFarOtherWay", "SphereFourShortStart1e_4TinyOtherWay",
    "SphereFourShortStart1e_4Unit", "SphereFourShortStart1e_4UnitFarthest", "SphereHexagonShortEnds1e_3TinyFarthest",
    "SphereHexagonShortEnds1e_3UnitFarthestOtherWay", "SphereHexagonShortStart1e_4HugeFarOtherWay",
    "SphereHexagonShortStart1e_4HugeOtherWay", "SphereHexagonShortStart1e_4Tiny",
    "SphereHexagonShortStart1e_4TinyFar", "SphereHexagonShortStart1e_4TinyFarthestOtherWay",
    "SphereHexagonShortStart1e_4UnitFarthest", "SphereHexagonShortStart1e_4UnitOtherWay",
    "SpherePentagonShortEnd1e_3TinyFarthest", "SpherePentagonShortEnd1e_3UnitFarthestOtherWay",
    "SpherePentagonShortMiddle1e_2TinyFarthestOtherWay", "SpherePentagonShortMiddle1e_2UnitFarthest",
    "SphereSevenShortMiddle1e_3UnitFarthest", "SphereShortAtTheFarEnds1e_4Huge",
    "SphereShortAtTheFarEnds1e_4HugeFar", "SphereShortAtTheFarEnds1e_4TinyFarOtherWay",
    "SphereShortAtTheFarEnds1e_4TinyOtherWay", "SphereShortAtTheFarEnds1e_4Unit",
    "SphereShortAtTheFarEnds1e_4UnitFarthest", "SphereShortAtTheirCorner1e_2Huge",
    "SphereShortAtTheirCorner1e_2HugeFar", "SphereShortAtTheirCorner1e_2TinyFarOtherWay",
    "SphereShortAtTheirCorner1e_2TinyOtherWay", "SphereShortAtTheirCorner1e_2Unit",
    "SphereShortAtTheirCorner1e_2UnitFarthest", "SphereShortAtTheirCorner1e_3TinyFarthestOtherWay",
    "SphereTriangleShortStart1e_4TinyFarthestOtherWay", "SphereTriangleShortStart1e_4UnitFarthest",
    "SphereTurned177BeforeShort1e_3Huge", "SphereTurned177BeforeShort1e_3HugeFar",
    "SphereTurned177BeforeShort1e_3TinyFarOtherWay", "SphereTurned177BeforeShort1e_3TinyOtherWay",
    "SphereTurned177BeforeShort1e_3Unit", "SphereTurned177BeforeShort1e_3UnitFarthest",
    "SphereTurned177NearTheStart1e_2Huge", "SphereTurned177NearTheStart1e_2HugeFar",
    "SphereTurned177NearTheStart1e_2TinyFarOtherWay", "SphereTurned177NearTheStart1e_2TinyOtherWay",
    "SphereTurned177NearTheStart1e_2Unit", "SphereTurned177NearTheStart1e_2UnitFarthest",
    "SphereTurned183BeforeShort1e_3TinyFarthestOtherWay", "TorusEightShortEverywhere1e_2TinyFarthestOtherWay",
    "TorusFiveShortEnd1e_3HugeFarOtherWay", "TorusFiveShortEnd1e_3HugeOtherWay", "TorusFiveShortEnd1e_3Tiny",
    "TorusFiveShortEnd1e_3TinyFar", "TorusFiveShortEnd1e_3TinyFarthestOtherWay", "TorusFiveShortEnd1e_3UnitOtherWay",
    "TorusFiveShortEnds1e_4Huge", "TorusFiveShortEnds1e_4HugeFar", "TorusFiveShortEnds1e_4TinyFarOtherWay",
    "TorusFiveShortEnds1e_4TinyOtherWay", "TorusFiveShortEnds1e_4Unit", "TorusFiveShortEnds1e_4UnitFarthest",
    "TorusFourShortStart1e_4Huge", "TorusFourShortStart1e_4HugeFar", "TorusFourShortStart1e_4TinyFarOtherWay",
    "TorusFourShortStart1e_4TinyOtherWay", "TorusFourShortStart1e_4Unit", "TorusFourShortStart1e_4UnitFarthest",
    "TorusHexagonShortEnds1e_3Huge", "TorusHexagonShortEnds1e_3HugeFar", "TorusHexagonShortEnds1e_3TinyFarOtherWay",
    "TorusHexagonShortEnds1e_3TinyFarthest", "TorusHexagonShortEnds1e_3TinyOtherWay",
    "TorusHexagonShortEnds1e_3Unit", "TorusHexagonShortEnds1e_3UnitFarthestOtherWay",
    "TorusHexagonShortStart1e_4HugeFarOtherWay", "TorusHexagonShortStart1e_4HugeOtherWay",
    "TorusHexagonShortStart1e_4Tiny", "TorusHexagonShortStart1e_4TinyFar",
    "TorusHexagonShortStart1e_4TinyFarthestOtherWay", "TorusHexagonShortStart1e_4UnitFarthest",
    "TorusHexagonShortStart1e_4UnitOtherWay", "TorusPentagonShortEnd1e_3Huge", "TorusPentagonShortEnd1e_3HugeFar",
    "TorusPentagonShortEnd1e_3TinyFarOtherWay", "TorusPentagonShortEnd1e_3TinyFarthest",
    "TorusPentagonShortEnd1e_3TinyOtherWay", "TorusPentagonShortEnd1e_3Unit",
    "TorusPentagonShortEnd1e_3UnitFarthestOtherWay", "TorusSevenShortMiddle1e_3Huge",
    "TorusSevenShortMiddle1e_3HugeFar", "TorusSevenShortMiddle1e_3TinyFarOtherWay",
    "TorusSevenShortMiddle1e_3TinyOtherWay", "TorusSevenShortMiddle1e_3Unit",
    "TorusSevenShortMiddle1e_3UnitFarthest", "TorusShortAtTheFarEnds1e_4Huge", "TorusShortAtTheFarEnds1e_4HugeFar",
    "TorusShortAtTheFarEnds1e_4TinyFarOtherWay", "TorusShortAtTheFarEnds1e_4TinyOtherWay",
    "TorusShortAtTheFarEnds1e_4Unit", "TorusShortAtTheFarEnds1e_4UnitFarthest",
    "TorusShortAtTheirCorner1e_3HugeFarOtherWay", "TorusShortAtTheirCorner1e_3HugeOtherWay",
    "TorusShortAtTheirCorner1e_3Tiny", "TorusShortAtTheirCorner1e_3TinyFar",
    "TorusShortAtTheirCorner1e_3TinyFarthestOtherWay", "TorusShortAtTheirCorner1e_3UnitOtherWay",
    "TorusTriangleShortEnds1e_2UnitFarthestOtherWay", "TorusTriangleShortStart1e_4HugeFarOtherWay",
    "TorusTriangleShortStart1e_4HugeOtherWay", "TorusTriangleShortStart1e_4Tiny",
    "TorusTriangleShortStart1e_4TinyFar", "TorusTriangleShortStart1e_4TinyFarthestOtherWay",
    "TorusTriangleShortStart1e_4UnitFarthest", "TorusTriangleShortStart1e_4UnitOtherWay",
    "TorusTurned177AmidShortEnds1e_2Huge", "TorusTurned177AmidShortEnds1e_2HugeFar",
    "TorusTurned177AmidShortEnds1e_2TinyFarOtherWay", "TorusTurned177AmidShortEnds1e_2TinyOtherWay",
    "TorusTurned177AmidShortEnds1e_2Unit", "TorusTurned177AmidShortEnds1e_2UnitFarthest",
    "TorusTurned177BeforeShort1e_3HugeFar", "TorusTurned177BeforeShort1e_3UnitFarthest",
    "TorusTurned177NearTheStart1e_2Huge", "TorusTurned177NearTheStart1e_2HugeFar",
    "TorusTurned177NearTheStart1e_2TinyFarOtherWay", "TorusTurned177NearTheStart1e_2TinyOtherWay",
    "TorusTurned177NearTheStart1e_2Unit", "TorusTurned177NearTheStart1e_2UnitFarthest",
    "TorusTurned183BeforeShort1e_3TinyFar", "TorusTurned183BeforeShort1e_3TinyFarthestOtherWay",
    "TorusTurned183NearTheEnd1e_2HugeFarOtherWay", "TorusTurned183NearTheEnd1e_2HugeOtherWay",
    "TorusTurned183NearTheEnd1e_2Tiny", "TorusTurned183NearTheEnd1e_2TinyFar",
    "TorusTurned183NearTheEnd1e_2UnitOtherWay"};

// The cases held (or, where `held` is false, not yet), by kNotYet.
template <typename Case>
std::vector<Case> keptWhere(std::vector<Case> cases, bool held)
{
    std::erase_if(cases, [&](const Case& c) { return kNotYet.contains(c.name) == held; });
    return cases;
}

class MultiPatchHunt180 : public tolvane_test::RegistryTest, public testing::WithParamInterface<RefinedCase> {};

// None of these sheets has a join: nothing is refused soundly, each judged over 8 × 8 cells of
// every face.
TEST_P(MultiPatchHunt180, HeldAsDrawnOnTheSheet)
{
    tolvane_test::expectHeldAsDrawnOrRefusedNamingTheJoin(GetParam(), 1800001, 8);
}

// The unit coarse cell beside a column half as wide cut at `up` along the shared side x = 1.
struct SplitSide {
    std::string name;
    std::vector<double> up;
};

const std::vector<SplitSide> kSplitSides{
    {"FourShortStart1e_4", {1e-4, 0.4, 0.7}},
    {"FiveShortEnd1e_3", {0.25, 0.5, 0.75, 0.999}},
    {"FiveShortEnds1e_4", {1e-4, 0.4, 0.7, 0.9999}},
    {"SixShortEnds1e_2", {0.01, 0.3, 0.5, 0.7, 0.99}},
    {"SevenShortMiddle1e_3", {0.2, 0.4, 0.5, 0.501, 0.7, 0.85}},
    {"EightShortEverywhere1e_2", {0.01, 0.2, 0.4, 0.5, 0.51, 0.8, 0.99}},
};

template <typename Drawing>
std::vector<std::string> namesOf(const std::vector<Drawing>& drawings)
{
    std::vector<std::string> names;
    for (const Drawing& d : drawings)
        names.push_back(d.name);
    return names;
}

std::vector<RefinedCase> manyPieces()
{
    return everywhere<RefinedCase>(namesOf(kSplitSides),
                                   [](const Sheet& s, std::size_t k, const std::string& name, Place place, bool other_way) {
                                       return RefinedCase{name, s.sheet, s.origin, s.cell,
                                                          tolvane_test::besideFine(1, kSplitSides[k].up, false, 0.5),
                                                          place, other_way};
                                   });
}

// Made within 1e-3 of the size and 1e-2 rad, seams closed, torn nowhere: every piece of 1e-2 and
// 1e-3 on the sphere, the saddle and the cylinder, 4 to 8 pieces.
// While the run passed to the next piece where the reach along carried the strip past a short
// first piece's end, the torus's coarse patch with pieces 1e-2 at both ends tore by 5.3e-7 of the
// size (six pieces) and 8.7e-8 (eight) at every place.
INSTANTIATE_TEST_SUITE_P(Hunt180ManyPieces, MultiPatchHunt180, testing::ValuesIn(keptWhere(manyPieces(), true)), tolvane_test::caseName<RefinedCase>);

// Not yet. Pieces 1e-4 of the side are refused on every sheet though the sheet is smooth: on the
// sphere the coarse patch and the short piece's fine patch 0.19 to 0.2 apart in normal curvature
// (times the size) past the seams' 0.02; on the saddle the short piece's fine patch folds (124 of
// 625 samples) and leaves its boundary by 0.73 of the piece's own size; on the torus the normal
// curvature through a node jumps by 0.087 to 2.51; on the cylinder the patches 291 to 488 apart in
// normal curvature. Reported sound but off the sheet on the torus with a piece 1e-3 of the side
// at the end or in the middle: 4.2e-3 to 6.1e-3 of the size off (past 1e-3 + rounding, 1.6e-3)
// and 0.06 rad, at every place; read as the coarse face's blend across the short piece
// (GregoryPatch::evaluate_domain_from_origin, kernel/multipatch/gregory_patch.cpp).
INSTANTIATE_TEST_SUITE_P(DISABLED_Hunt180ManyPiecesOff, MultiPatchHunt180, testing::ValuesIn(keptWhere(manyPieces(), false)), tolvane_test::caseName<RefinedCase>);

// The coarse unit cell with a column cut at `up` on its side x = 1 and a row cut at `across` on its
// side y = 1: two neighbouring sides of it split.
struct TwoSides {
    std::string name;
    std::vector<double> up;
    std::vector<double> across;
};

const std::vector<TwoSides> kTwoSides{
    {"ShortAtTheirCorner1e_2", {0.5, 0.99}, {0.5, 0.99}},
    {"ShortAtTheirCorner1e_3", {0.3, 0.999}, {0.999}},
    {"ShortAtTheFarEnds1e_4", {1e-4, 0.5}, {1e-4, 0.6}},
    {"FourPiecesEach", {0.01, 0.5, 0.75}, {0.2, 0.6, 0.99}},
};

std::vector<RefinedCase> neighbouringSides()
{
    return everywhere<RefinedCase>(namesOf(kTwoSides), [](const Sheet& s, std::size_t k, const std::string& name, Place place,
                                             bool other_way) {
        const TwoSides& t = kTwoSides[k];
        tolvane_test::Layout layout{{{{0.0, 0.0}, {1.0, 1.0}, {}, {}},
                                     {{1.0, 0.0}, {1.5, 1.0}, {}, t.up},
                                     {{0.0, 1.0}, {1.0, 1.5}, t.across, {}}}};
        return RefinedCase{name, s.sheet, s.origin, s.cell, std::move(layout), place, other_way};
    });
}

// Made within 1e-3 of the size and 1e-2 rad, seams closed, torn nowhere.
INSTANTIATE_TEST_SUITE_P(Hunt180NeighbouringSides, MultiPatchHunt180, testing::ValuesIn(keptWhere(neighbouringSides(), true)), tolvane_test::caseName<RefinedCase>);

// Not yet, refused though the sheet is smooth: on the sphere pieces 1e-2 at the two split sides'
// shared corner leave the coarse patch and the fine one 0.47 apart in normal curvature (times the
// size, past 0.02); on the torus pieces 1e-3 there, the coarse face's own patches 6.96 to 7.29
// apart along a cut across it; pieces 1e-4 at the far ends fold the coarse or fine patch (sphere,
// saddle) or jump the curvature through a node by 0.045 to 0.089 (torus); on the cylinder, pieces
// 1e-4 at the far ends 1e-4 far out the other way are made, reported sound, with a seam's normals
// 1.07e-4 rad apart, past 1e-4. On the sphere four pieces on each side, 1e-2 at their shared
// corner, refused at every place but unit size drawn as listed: the coarse patch and a fine one
// 0.025 to 0.03 apart in normal curvature, past 0.02.
INSTANTIATE_TEST_SUITE_P(DISABLED_Hunt180NeighbouringSidesOff, MultiPatchHunt180, testing::ValuesIn(keptWhere(neighbouringSides(), false)), tolvane_test::caseName<RefinedCase>);

// The side x = 1 cut at `up`, bent at its node `bent` by pushing every node on it across, out of the
// coarse face, by a tent peaking there, so that the coarse face's corner at that node turns by
// about `turn` degrees short of straight (past it where negative) in the sheet's parameters, the
// other nodes staying on the two straight halves.
struct BentSide {
    std::string name;
    std::vector<double> up;
    double bent;
    double turn;
};

const std::vector<BentSide> kBentSides{
    {"Turned177AmidShortEnds1e_2", {0.01, 0.5, 0.99}, 0.5, 3.0},
    {"Turned183AmidShortEnds1e_2", {0.01, 0.5, 0.99}, 0.5, -3.0},
    {"Turned177BeforeShort1e_3", {0.3, 0.5, 0.501}, 0.5, 3.0},
    {"Turned183BeforeShort1e_3", {0.3, 0.5, 0.501}, 0.5, -3.0},
    {"Turned177NearTheStart1e_2", {0.01, 0.5}, 0.01, 3.0},
    {"Turned183NearTheEnd1e_2", {0.5, 0.99}, 0.99, -3.0},
};

std::vector<RefinedCase> bentSides()
{
    return everywhere<RefinedCase>(namesOf(kBentSides), [](const Sheet& s, std::size_t k, const std::string& name, Place place,
                                             bool other_way) {
        const BentSide& b = kBentSides[k];
        RefinedCase c{name, s.sheet, s.origin, s.cell, tolvane_test::besideFine(1, b.up, false, 0.5), place, other_way};
        // The two halves' slopes across per unit along add to the turn's.
        const double push = std::tan(b.turn * std::numbers::pi / 180) * b.bent * (1 - b.bent) * s.cell.y();
        const double side = s.origin.x() + s.cell.x(), low = s.origin.y(), high = s.origin.y() + s.cell.y();
        const double peak = low + b.bent * s.cell.y();
        c.redrawn = [=](ts::GridFaces& drawn) {
            for (Eigen::Vector2d& q : drawn.nodes)
                if (std::abs(q.x() - side) < 1e-12 && q.y() > low + 1e-12 && q.y() < high - 1e-12)
                    q.x() += push * (q.y() < peak ? (q.y() - low) / (peak - low) : (high - q.y()) / (high - peak));
        };
        return c;
    });
}

// Made within 1e-3 of the size and 1e-2 rad, seams closed, torn nowhere.
INSTANTIATE_TEST_SUITE_P(Hunt180BentSides, MultiPatchHunt180, testing::ValuesIn(keptWhere(bentSides(), true)), tolvane_test::caseName<RefinedCase>);

// Not yet. Refused though the sheet is smooth, the coarse patch and a fine one 0.034 to 0.5 apart
// in normal curvature (times the size, past 0.02) beside the bent node (sphere, saddle, torus,
// cylinder; 17.8 on the cylinder with the bent node beside a piece 1e-3). Reported sound on the
// torus with the corner turned 177° between pieces 1e-2 at both ends: the form across a seam jumps
// by 0.193 times the size (past 5e-2), the normal 0.0112 rad off the sheet (past 1e-2) drawn the
// other way; beside a piece 1e-3, 1e5 far out, a seam's normals 6.8e-4 rad apart (past 1e-4).
// Where the corner's reach along is not naught the foot now picks the piece, but the reach still
// moves the strip (GregoryPatch::evaluate_domain_from_origin, side_strip).
INSTANTIATE_TEST_SUITE_P(DISABLED_Hunt180BentSidesOff, MultiPatchHunt180, testing::ValuesIn(keptWhere(bentSides(), false)), tolvane_test::caseName<RefinedCase>);

// A coarse face of 3, 5 or 6 sides, its side from (1, 0) to (1, 1) of the layout cut at `up` by a
// column half as wide beside it; `rim` lists its corners counter-clockwise from (1, 1) round to
// (1, 0).
struct Polygon {
    std::string name;
    std::vector<Eigen::Vector2d> rim;
    std::vector<double> up;
};

const std::vector<Polygon> kPolygons{
    {"TriangleShortEnds1e_2", {{1.0, 1.0}, {0.0, 0.0}, {1.0, 0.0}}, {0.01, 0.5, 0.99}},
    {"TriangleShortStart1e_4", {{1.0, 1.0}, {0.0, 0.0}, {1.0, 0.0}}, {1e-4, 0.5}},
    {"PentagonShortEnd1e_3", {{1.0, 1.0}, {0.5, 1.3}, {0.0, 1.0}, {0.0, 0.0}, {1.0, 0.0}}, {0.4, 0.7, 0.999}},
    {"PentagonShortMiddle1e_2", {{1.0, 1.0}, {0.5, 1.3}, {0.0, 1.0}, {0.0, 0.0}, {1.0, 0.0}}, {0.3, 0.5, 0.51}},
    {"HexagonShortEnds1e_3",
     {{1.0, 1.0}, {0.6, 1.35}, {0.0, 1.1}, {-0.3, 0.5}, {0.0, 0.0}, {1.0, 0.0}},
     {1e-3, 0.3, 0.6, 0.999}},
    {"HexagonShortStart1e_4", {{1.0, 1.0}, {0.6, 1.35}, {0.0, 1.1}, {-0.3, 0.5}, {0.0, 0.0}, {1.0, 0.0}}, {1e-4, 0.5}},
};

// Faces drawn on a sheet, placed at `scale` and `sizes_out` sizes from the origin.
struct DrawnCase {
    std::string name;
    std::function<BlendSheet()> sheet;
    std::function<ts::GridFaces()> drawn;
    double scale;
    double sizes_out;
    bool other_way;
};

void PrintTo(const DrawnCase& c, std::ostream* os) { *os << c.name; }

// The polygon's nodes and faces carried into the sheet's parameters: the coarse face listing every
// node on its rim, then the column's faces from the bottom up.
ts::GridFaces polygonFaces(const Sheet& sheet, const Polygon& polygon)
{
    const auto carried = [&](const Eigen::Vector2d& q) { return Eigen::Vector2d(sheet.origin + q.cwiseProduct(sheet.cell)); };
    ts::GridFaces drawn;
    std::vector<double> ys{0.0};
    ys.insert(ys.end(), polygon.up.begin(), polygon.up.end());
    ys.push_back(1.0);
    // Nodes 0 .. ys.size() - 1 up the side x = 1, then as many up the column's far side x = 1.5.
    for (const double x : {1.0, 1.5})
        for (const double y : ys)
            drawn.nodes.push_back(carried({x, y}));
    const int up_side = static_cast<int>(ys.size());
    std::vector<int> coarse{up_side - 1};
    for (std::size_t k = 1; k + 1 < polygon.rim.size(); ++k) {
        drawn.nodes.push_back(carried(polygon.rim[k]));
        coarse.push_back(static_cast<int>(drawn.nodes.size()) - 1);
    }
    for (int k = 0; k + 1 < up_side; ++k)
        coarse.push_back(k);
    drawn.faces.push_back(coarse);
    for (int k = 0; k + 1 < up_side; ++k)
        drawn.faces.push_back({k, up_side + k, up_side + k + 1, k + 1});
    return drawn;
}

class MultiPatchHunt180Drawn : public tolvane_test::RegistryTest, public testing::WithParamInterface<DrawnCase> {};

// Made with the drawn faces, within 1e-3 of the size and 1e-2 rad of the sheet over every cell,
// no cell turned over, every seam closed, no patch torn past 1e-9 of the size.
TEST_P(MultiPatchHunt180Drawn, MetAndOnTheSheet)
{
    const DrawnCase& c = GetParam();
    const BlendSheet blend = c.sheet();
    const ts::GridFaces drawn = c.drawn();
    const Eigen::Vector3d out(0.3, 0.8, -0.5);
    ts::HuntPlacement placed = tolvane_test::turnedHuntPlacement(1800002, out, c.scale, false);
    placed.origin = out.normalized() * c.sizes_out * c.scale;
    const ts::HuntNetwork network = ts::carriedFaces(blend.surface, drawn.nodes, drawn.faces, placed);
    SCOPED_TRACE(network.name.substr(0, 300));
    ts::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(network, 1800003, 8, drawing,
                                                                   ts::SeamDifferences::Extrapolated, true, true);
    tolvane_test::printHuntSurface(network, m, true);
    ASSERT_EQ(m.made.code, 0) << "refused faces the sheet passes through: " << m.made.reason;
    const auto surface = orn_internal::findMultiPatchSurface(m.made.surface);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->num_faces(), static_cast<int>(drawn.faces.size())) << "the faces made are not the faces drawn";
    tolvane_test::expectOnTheSurface(network, m, 1e-3, 1e-2);
    EXPECT_LE(tolvane_test::widestTear(*surface, network.scale).jump, tolvane_test::kWholeMap) << "a patch tears";
    EXPECT_EQ(delete_g2_multi_patch_surface(m.made.surface), 0);
}

struct FarPlace {
    std::string name;
    double scale;
    double sizes_out;
};

// 1e5 is drawn no further than 1e3 sizes out: the model ends 1e9 from the origin.
const std::vector<FarPlace> kFarPlaces{{"Unit", 1.0, 0.0},     {"Tiny", 1e-4, 0.0},          {"Huge", 1e5, 0.0},
                                       {"TinyFar", 1e-4, 1e3}, {"HugeFar", 1e5, 1e3},        {"UnitFarthest", 1.0, 1e6},
                                       {"TinyFarthest", 1e-4, 1e6}};

// Each polygon on every sheet at every place, the way round alternating.
std::vector<DrawnCase> polygons()
{
    std::vector<DrawnCase> cases;
    for (const Sheet& s : kSheets)
        for (std::size_t k = 0; k < kPolygons.size(); ++k)
            for (std::size_t p = 0; p < kFarPlaces.size(); ++p) {
                const bool other_way = (k + p) % 2 == 1;
                const Polygon& polygon = kPolygons[k];
                cases.push_back({s.name + polygon.name + kFarPlaces[p].name + (other_way ? "OtherWay" : ""), s.sheet,
                                 [s, polygon] { return polygonFaces(s, polygon); }, kFarPlaces[p].scale,
                                 kFarPlaces[p].sizes_out, other_way});
            }
    return cases;
}

std::string drawnName(const testing::TestParamInfo<DrawnCase>& c) { return c.param.name; }

// Made within 1e-3 of the size and 1e-2 rad, seams closed, torn nowhere past 1e-9 of the size.
INSTANTIATE_TEST_SUITE_P(Hunt180Polygons, MultiPatchHunt180Drawn, testing::ValuesIn(keptWhere(polygons(), true)), drawnName);

// Not yet. Reported sound but off the sheet on the torus: the pentagon with a piece 1e-3 at its
// side's end 0.093 to 0.45 rad off the sheet's normal, the hexagon with pieces 1e-3 at both ends
// 0.043 to 0.72 rad; on the saddle the pentagon with a piece 1e-2 in the middle 1e6 sizes out tears
// by 8.3e-9 to 1.4e-8 of the size (past 1e-9), on the sphere there the form jumps 0.134 across a
// seam (past 5e-2). The rest refused though the sheet is smooth: pieces 1e-4 fold the fine patch or
// leave the coarse and fine patches apart in normal curvature past 0.02.
INSTANTIATE_TEST_SUITE_P(DISABLED_Hunt180PolygonsOff, MultiPatchHunt180Drawn, testing::ValuesIn(keptWhere(polygons(), false)), drawnName);

// The layouts drawn at unit size near the origin above, drawn again 1e6 sizes out, at 1 and 1e-4
// in turn.
std::vector<DrawnCase> farthest()
{
    std::vector<RefinedCase> laid = manyPieces();
    for (const std::vector<RefinedCase>& more : {neighbouringSides(), bentSides()})
        laid.insert(laid.end(), more.begin(), more.end());
    std::erase_if(laid, [](const RefinedCase& c) { return c.place != Place::Unit; });
    std::vector<DrawnCase> cases;
    for (std::size_t k = 0; k < laid.size(); ++k) {
        const RefinedCase& c = laid[k];
        const FarPlace& place = kFarPlaces[k % 2 == 0 ? 5 : 6];
        const std::string name = c.name.substr(0, c.name.find("Unit")) + place.name + (c.other_way ? "OtherWay" : "");
        cases.push_back({name, c.sheet,
                         [c] {
                             ts::GridFaces drawn = tolvane_test::carriedLayout(c.layout, c.origin, c.cell);
                             if (c.redrawn)
                                 c.redrawn(drawn);
                             return drawn;
                         },
                         place.scale, place.sizes_out, c.other_way});
    }
    return cases;
}

// Made 1e6 sizes out within 1e-3 of the size and 1e-2 rad, seams closed, torn nowhere.
INSTANTIATE_TEST_SUITE_P(Hunt180Farthest, MultiPatchHunt180Drawn, testing::ValuesIn(keptWhere(farthest(), true)), drawnName);

// Not yet: each fails 1e6 sizes out as near the origin (above), and besides, reported sound, eight
// pieces of 1e-2 at 1e-4: on the sphere the form jumps 0.193 across a seam, on the saddle a patch
// tears by 3.2e-8 of the size; on the torus at 1, the corner turned 177°, a seam's normals 1.6e-3
// rad apart.
INSTANTIATE_TEST_SUITE_P(DISABLED_Hunt180FarthestOff, MultiPatchHunt180Drawn, testing::ValuesIn(keptWhere(farthest(), false)), drawnName);

} // namespace
