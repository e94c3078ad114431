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

INSTANTIATE_TEST_SUITE_P(Hunt180ManyPieces, MultiPatchHunt180, testing::ValuesIn(manyPieces()),
                         tolvane_test::caseName<RefinedCase>);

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
    {"FiveAndSixPieces", {0.01, 0.25, 0.5, 0.75}, {0.2, 0.4, 0.6, 0.8, 0.99}},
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

INSTANTIATE_TEST_SUITE_P(Hunt180NeighbouringSides, MultiPatchHunt180, testing::ValuesIn(neighbouringSides()),
                         tolvane_test::caseName<RefinedCase>);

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

INSTANTIATE_TEST_SUITE_P(Hunt180BentSides, MultiPatchHunt180, testing::ValuesIn(bentSides()),
                         tolvane_test::caseName<RefinedCase>);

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

INSTANTIATE_TEST_SUITE_P(Hunt180Polygons, MultiPatchHunt180Drawn, testing::ValuesIn(polygons()), drawnName);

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

INSTANTIATE_TEST_SUITE_P(Hunt180Farthest, MultiPatchHunt180Drawn, testing::ValuesIn(farthest()), drawnName);

} // namespace
