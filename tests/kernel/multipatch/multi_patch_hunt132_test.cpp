// Faces over closed-form sheets that narrow far below their width elsewhere, so that a side's
// strip crosses the face to the side facing it long before it is far in: trapezia and wedges on a
// sphere, a saddle, a torus (outside and in its hole) and a cylinder, narrow along its rulings and
// across them, 1:100 to 1:500; pentagons and hexagons narrowing to a short side; waists,
// two sides bowed in until they come within 1:15 to 1:100 of the ends' width; L-shapes of thin
// arms and thin crescents; their sides split in line or turning by 0.05 to 0.3 rad, an octagon's too; fans of quads
// toward a point of the parameters on a torus, a saddle and a cylinder, and rows of quads toward
// a sphere's pole, read across their seams. At 1e-4, 1 and 1e5, far out, drawn the other way.
// Every curve lies on its sheet, a G1 surface through them all, so each must be made: judged over
// every cell against the sheet's closed form, its faces and the area drawn.

#include "interface/registry_fixture.h"
#include "multipatch/close_sided_shapes.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt38.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <numbers>
#include <ostream>
#include <utility>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using ts::CarriedSurface;
using tolvane_test::GridPlace;

constexpr double kPi = std::numbers::pi;
constexpr std::uint64_t kSeed = 1320001;
const Eigen::Vector3d kOut{-0.5, 0.7, 0.45};

CarriedSurface sphere() { return ts::spheroid(1.0); }
CarriedSurface torus() { return ts::torus(1.0, 0.4); }
CarriedSurface saddle()
{
    return tolvane_test::heightSurface(
        "z = 0.6 (x² − y²)", [](double x, double y) { return 0.6 * (x * x - y * y); },
        [](double x, double y) { return Eigen::Vector2d(1.2 * x, -1.2 * y); });
}

// Faces over the sheet's parameters, each its nodes counter-clockwise (one face of every node in
// turn where none are listed), their sides straight there or bowed as `bows` says.
struct NarrowCase {
    const char* name;
    std::function<CarriedSurface()> sheet;
    std::vector<Eigen::Vector2d> nodes;
    std::vector<std::vector<int>> faces = {};
    std::vector<ts::SideBow> bows = {};
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

void PrintTo(const NarrowCase& c, std::ostream* out) { *out << c.name; }

std::vector<std::vector<int>> facesOf(const NarrowCase& c)
{
    if (!c.faces.empty())
        return c.faces;
    std::vector<int> face;
    for (int i = 0; i < static_cast<int>(c.nodes.size()); ++i)
        face.push_back(i);
    return {face};
}

// The sheet's area over the faces drawn, bowed sides and all, by Green's theorem: the area element
// g integrated up from the face's lowest second parameter v₀ to v as G (Gauss–Legendre of 8
// points), and −G du summed round the face, each side cut into 256 pieces read at their middles.
// A face need be neither convex nor star-shaped for it.
double drawnArea(const CarriedSurface& sheet, const NarrowCase& c)
{
    constexpr int kPieces = 256;
    double area = 0.0;
    for (const std::vector<int>& face : facesOf(c)) {
        std::vector<Eigen::Vector2d> rim;
        for (std::size_t k = 0; k < face.size(); ++k) {
            const int i = face[k], j = face[(k + 1) % face.size()];
            const Eigen::Vector2d a = c.nodes[static_cast<std::size_t>(i)], b = c.nodes[static_cast<std::size_t>(j)];
            double bow = 0.0;
            for (const ts::SideBow& s : c.bows)
                bow += s.from == i && s.to == j ? s.bow : s.from == j && s.to == i ? -s.bow : 0.0;
            const Eigen::Vector2d left(a.y() - b.y(), b.x() - a.x());
            for (int p = 0; p < kPieces; ++p) {
                const double t = static_cast<double>(p) / kPieces;
                rim.push_back(a + t * (b - a) + bow * std::sin(kPi * t) * left);
            }
        }
        double low = rim.front().y();
        for (const Eigen::Vector2d& q : rim)
            low = std::min(low, q.y());
        for (std::size_t k = 0; k < rim.size(); ++k) {
            const Eigen::Vector2d from = rim[k], to = rim[(k + 1) % rim.size()], middle = (from + to) / 2;
            double up = 0.0;
            for (std::size_t n = 0; n < ts::kGaussLegendre8Nodes.size(); ++n) {
                const double v = low + (middle.y() - low) * (1 + ts::kGaussLegendre8Nodes[n]) / 2;
                up += ts::kGaussLegendre8Weights[n] * ts::areaElement(sheet, {middle.x(), v});
            }
            area -= up * (middle.y() - low) / 2 * (to.x() - from.x());
        }
    }
    return area;
}

// The case's faces carried onto its sheet and placed as it says, judged by `judge` (one of those of
// hunt_made.h taking the seed, the way round and the area drawn).
template <typename Judge> void judgeOnTheSheet(const NarrowCase& c, Judge judge)
{
    const CarriedSurface sheet = c.sheet();
    const ts::HuntNetwork network = ts::carriedFaces(sheet, c.nodes, facesOf(c),
                                                     tolvane_test::gridPlacement(c.place, kSeed, kOut), c.bows);
    SCOPED_TRACE(network.name.substr(0, 300));
    judge(network, kSeed + 1, c.other_way, [&] { return drawnArea(sheet, c); });
}

class MultiPatchHunt132 : public tolvane_test::RegistryTest, public testing::WithParamInterface<NarrowCase> {};

// Made with the faces drawn and no other, on the sheet within 3e-3 of the size and 0.08 rad of its
// normal over every cell, nothing turned, seams closed and the form across them kept, covering the
// sheet's area over the faces to 1 %: the sheet itself is such a surface, so a refusal is a fault.
TEST_P(MultiPatchHunt132, IsMadeOnTheSheet) { judgeOnTheSheet(GetParam(), tolvane_test::expectTheirOwnFacesOnly); }

// A trapezium on [−w/2, w/2] below at `low`, its top at `high` `top` wide.
std::vector<Eigen::Vector2d> trapezium(double low, double high, double top, double w = 1.0)
{
    return {{-w / 2, low}, {w / 2, low}, {top / 2, high}, {-top / 2, high}};
}

// The waist of tolvane_test::waistFace, drawn as the case says.
NarrowCase waist(const char* name, std::function<CarriedSurface()> sheet, Eigen::Vector2d centre, double w, double h,
                 double bow, GridPlace place = GridPlace::Unit, bool other_way = false)
{
    tolvane_test::BowedFace face = tolvane_test::waistFace(centre, w, h, bow);
    return {name, std::move(sheet), std::move(face.nodes), {}, std::move(face.bows), place, other_way};
}

// An L of two arms `arm` wide and `length` long from the corner (−length/2, −length/2).
std::vector<Eigen::Vector2d> ell(double length, double arm) { return tolvane_test::ellNodes({0.0, 0.0}, length, arm); }

// The crescent of tolvane_test::crescentFace from (−1/2, 0) to (1/2, 0), drawn as the case says.
NarrowCase crescent(const char* name, std::function<CarriedSurface()> sheet, double ends, double outer, double inner,
                    GridPlace place = GridPlace::Unit, bool other_way = false)
{
    tolvane_test::BowedFace face = tolvane_test::crescentFace({0.0, 0.0}, ends, outer, inner);
    return {name, std::move(sheet), std::move(face.nodes), {}, std::move(face.bows), place, other_way};
}

// The nodes with the side from node `from` to the next bent as `bends` says.
std::vector<Eigen::Vector2d> bentAt(std::vector<Eigen::Vector2d> nodes, std::size_t from,
                                    const std::vector<ts::SideBend>& bends)
{
    const std::vector<Eigen::Vector2d> between = ts::bentSideNodes(nodes[from], nodes[(from + 1) % nodes.size()], bends);
    nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(from + 1), between.begin(), between.end());
    return nodes;
}

const NarrowCase kNarrowing[] = {
    {"TorusOutsideTrapezium1To100", torus, trapezium(-0.6, 0.6, 0.005, 0.5)},
    {"CylinderNarrowAlongRulings1To100", ts::unitCylinder, {{0.0, -0.5}, {0.8, -0.005}, {0.8, 0.005}, {0.0, 0.5}}},
    {"CylinderNarrowAcrossRulings1To300OtherWay", ts::unitCylinder, trapezium(0.0, 0.8, 1.0 / 300), {},
     {}, GridPlace::Unit, true},
    {"SphereWedge1To500Huge", sphere, trapezium(-0.3, 0.5, 0.0016, 0.8), {}, {}, GridPlace::Huge},
    {"TorusPentagon1To80", torus, {{0.0, -0.5}, {0.45, -0.15}, {0.005, 0.45}, {-0.005, 0.45}, {-0.45, -0.15}}},
    {"SaddleHexagon1To200HugeFar", saddle,
     {{-0.3, -0.45}, {0.3, -0.45}, {0.5, 0.0}, {0.002, 0.45}, {-0.002, 0.45}, {-0.5, 0.0}}, {}, {},
     GridPlace::HugeFar},
};
INSTANTIATE_TEST_SUITE_P(Narrowing, MultiPatchHunt132, testing::ValuesIn(kNarrowing),
                         tolvane_test::caseName<NarrowCase>);

// Narrow in the middle and wide at both ends, or thin all along: two facing sides near each other
// over a long way, where each side's strip reaches the other's.
const NarrowCase kWaistsAndArms[] = {
    waist("SphereWaist1To100HugeFar", sphere, {0.0, 0.0}, 1.0, 0.3, 0.1485, GridPlace::HugeFar),
    waist("SaddleWaist1To3OtherWay", saddle, {0.1, -0.1}, 1.0, 0.3, 0.1, GridPlace::Unit, true),
    {"CylinderWaistAlongRulings1To30", ts::unitCylinder, {{-0.15, -0.5}, {0.15, -0.5}, {0.15, 0.5}, {-0.15, 0.5}}, {},
     {{1, 2, 0.145}, {3, 0, 0.145}}},
    {"SphereEllArms1To20", sphere, ell(0.8, 0.04)},
    {"SaddleEllArms1To50HugeFar", saddle, ell(0.9, 0.018), {}, {}, GridPlace::HugeFar},
    crescent("SphereCrescentHorns1To500", sphere, 0.002, 0.3, 0.25),
    crescent("TorusCrescentEven1To50Tiny", torus, 0.02, 0.3, 0.3, GridPlace::Tiny),
};
INSTANTIATE_TEST_SUITE_P(WaistsAndArms, MultiPatchHunt132, testing::ValuesIn(kWaistsAndArms),
                         tolvane_test::caseName<NarrowCase>);

// Not yet: waists on the torus, the saddle and across the cylinder's rulings, 1 long and 0.3 across
// at the ends, bowed in to 1:5 to 1:100 of that (the sphere's to 1:100 are held to 7e-4 rad, the
// saddle's to 1:3 to 1e-5). Alike on main but where said.
// - TorusWaist1To15: refused, its sides' ribbons parting by 0.223 rad across the waist's 0.008.
//   Its sides fit no quadric near each of them that meets the corners' normals (all four leave
//   them by 0.0101 rad, past 5e-3) nor one height, so its ribbons keep the blends between its
//   corners, which stand 0.113 rad off the torus along the bowed sides; so made, its patch stood
//   0.204 rad off it as sound (bowed in to 1:5 only, 0.165).
// - TorusWaist1To50OtherWay: refused, its sides' ribbons parting by 0.234 rad across the 0.0024
//   between them (on main, the patches either side of the cut across the waist meeting with normal
//   curvatures 0.0339 apart, past 0.02).
// - SaddleWaist1To15, CylinderWaistAcrossRulings1To100: refused, the uncut patch folding at 100 and
//   104 of 625 samples and leaving its boundary by 0.0465 and 0.058, though the saddle (and the
//   cylinder) are a sound result.
// - SaddleWaist1To100TinyFar: refused, the patches across the cut's 0.003 meeting with normal
//   curvatures 0.125 apart (0.101 on main; 0.102 and 0.0722 at the unit scale), past 0.02.
// The cut through a waist (convex_split.cpp) and the strips blended across so short a cut from
// sides so close together look to be at fault, the fading by the width across (gregory_patch.cpp)
// barely moving them.
const NarrowCase kWaistFaults[] = {
    waist("TorusWaist1To15", torus, {0.0, 0.5}, 1.0, 0.3, 0.14),
    waist("TorusWaist1To50OtherWay", torus, {0.0, 0.5}, 1.0, 0.3, 0.147, GridPlace::Unit, true),
    waist("SaddleWaist1To15", saddle, {0.1, -0.1}, 1.0, 0.3, 0.14),
    waist("SaddleWaist1To100TinyFar", saddle, {0.1, -0.1}, 1.0, 0.3, 0.1485, GridPlace::TinyFar),
    waist("CylinderWaistAcrossRulings1To100", ts::unitCylinder, {0.0, 0.0}, 1.0, 0.3, 0.1485),
};
INSTANTIATE_TEST_SUITE_P(DISABLED_WaistFaults, MultiPatchHunt132, testing::ValuesIn(kWaistFaults),
                         tolvane_test::caseName<NarrowCase>);

// Lone faces on the torus whose ribbons, found on no sheet near their sides, keep the blends between
// their corners, two of their sides coming close: made on the sheet as IsMadeOnTheSheet judges, or
// refused naming the figure missed, never made off it as sound (a waist bowed in to 1:15 was made
// 0.204 rad off the torus, a trapezium narrowing to 1:200 in its hole 3.29e-3 of the size off).
class MultiPatchHunt132Blended : public MultiPatchHunt132 {};

TEST_P(MultiPatchHunt132Blended, IsMadeOnTheSheetOrRefusedNamingAFigure)
{
    judgeOnTheSheet(GetParam(), tolvane_test::expectTheirOwnFacesOrRefused);
}

const NarrowCase kBlendedNarrowing[] = {
    waist("TorusWaist1To15", torus, {0.0, 0.5}, 1.0, 0.3, 0.14),
    waist("TorusWaist1To5", torus, {0.0, 0.5}, 1.0, 0.3, 0.12),
    {"TorusHoleTrapezium1To200", torus, {{-0.4, kPi - 0.5}, {0.4, kPi - 0.5}, {0.002, kPi + 0.5}, {-0.002, kPi + 0.5}}},
};
INSTANTIATE_TEST_SUITE_P(BlendedNarrowing, MultiPatchHunt132Blended, testing::ValuesIn(kBlendedNarrowing),
                         tolvane_test::caseName<NarrowCase>);

// The narrowing faces' sides split into pieces in line, or turning at the nodes between them by
// 0.05 to 0.3 rad: pieces on one line count for nothing as facing each other, pieces turned a
// little count a little.
const NarrowCase kSplitNarrowing[] = {
    {"TorusTrapeziumLegTurns005", torus, bentAt(trapezium(-0.6, 0.6, 0.005, 0.5), 1, {{0.5, 0.05}})},
    {"SaddleWedgeLegsTurn03", saddle,
     bentAt(bentAt(trapezium(-0.4, 0.4, 0.004, 0.6), 3, {{0.4, 0.3}}), 1, {{0.6, 0.3}})},
    {"CylinderTrapeziumLongSideTurns01AndBackHuge", ts::unitCylinder,
     bentAt(trapezium(0.0, 0.8, 0.005), 0, {{0.3, 0.1}, {0.7, -0.1}}), {}, {}, GridPlace::Huge},
    {"SphereOctagonLegsInLineAndTurning015OtherWay", sphere,
     bentAt(bentAt({{-0.3, -0.45}, {0.3, -0.45}, {0.5, -0.1}, {0.25, 0.3}, {0.005, 0.45}, {-0.005, 0.45},
                    {-0.25, 0.3}, {-0.5, -0.1}},
                   6, {{0.5, 0.0}}),
            2, {{0.3, 0.15}, {0.6, 0.0}}),
     {}, {}, GridPlace::Unit, true},
};
INSTANTIATE_TEST_SUITE_P(SplitNarrowing, MultiPatchHunt132, testing::ValuesIn(kSplitNarrowing),
                         tolvane_test::caseName<NarrowCase>);

// Not yet: trapezia in the torus's hole (about v = π, where it bends as a saddle), 0.8 rad round
// at their base and 1.0 rad (0.4) high. The one narrowing to 1:200 is refused, its legs' ribbons
// parting by 0.0154 rad across the 0.029 between them near its top (on main made, 3.29e-3 of the
// size off the torus, past 3e-3, normal 0.039 rad, 0.030 along the sides). Not the narrowing: with
// its top 0.4 wide the trapezium is made 4.58e-3 off, the rectangle 8e-6. The sides' tangent
// planes, blended between the corners, lean off the torus's by 0.026 to 0.030 rad.
const NarrowCase kTorusHoleTrapezia[] = {
    {"TorusHoleTrapezium1To200", torus, {{-0.4, kPi - 0.5}, {0.4, kPi - 0.5}, {0.002, kPi + 0.5}, {-0.002, kPi + 0.5}}},
    {"TorusHoleTrapeziumTop1To2", torus, {{-0.4, kPi - 0.5}, {0.4, kPi - 0.5}, {0.2, kPi + 0.5}, {-0.2, kPi + 0.5}}},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_TorusHoleTrapezia, MultiPatchHunt132, testing::ValuesIn(kTorusHoleTrapezia),
                         tolvane_test::caseName<NarrowCase>);

// Quads fanned toward `apex` of the parameters, between spokes from `from` to `to` rad (`spokes`
// quads round) and the circles of `radii` about it. Once round (`to` 2π past `from`) the spokes'
// inner ends bound a small face about the apex too: a rim enclosing so little curvature is capped
// as a face, nothing drawn telling it from one.
NarrowCase quadFan(const char* name, std::function<CarriedSurface()> sheet, Eigen::Vector2d apex, double from,
                   double to, int spokes, const std::vector<double>& radii, GridPlace place = GridPlace::Unit,
                   bool other_way = false)
{
    const bool round = std::abs(to - from - 2 * kPi) < 1e-12;
    const int lines = round ? spokes : spokes + 1, rings = static_cast<int>(radii.size());
    NarrowCase c{name, std::move(sheet), {}, {}, {}, place, other_way};
    for (int j = 0; j < lines; ++j) {
        const double angle = from + (to - from) * j / spokes;
        for (double r : radii)
            c.nodes.push_back(apex + r * Eigen::Vector2d(std::cos(angle), std::sin(angle)));
    }
    for (int j = 0; j < spokes; ++j) {
        const int next = (j + 1) % lines;
        for (int k = 0; k + 1 < rings; ++k)
            c.faces.push_back({j * rings + k, j * rings + k + 1, next * rings + k + 1, next * rings + k});
    }
    if (round) {
        c.faces.emplace_back();
        for (int j = 0; j < lines; ++j)
            c.faces.back().push_back(j * rings);
    }
    return c;
}

const NarrowCase kQuadFans[] = {
    quadFan("TorusFanOfThreeTwoRows1To100OtherWay", torus, {0.2, kPi}, -0.6, 1.2, 3, {0.005, 0.12, 0.45},
            GridPlace::Unit, true),
    quadFan("SaddleFanOnceRoundAboutAHexagon1To100", saddle, {0.0, 0.0}, 0.1, 0.1 + 2 * kPi, 6, {0.005, 0.5}),
    quadFan("SaddleFanOffCentreOnceRoundAboutAPentagon1To200HugeFar", saddle, {0.3, -0.2}, 0.0, 2 * kPi, 5, {0.002, 0.1, 0.4},
            GridPlace::HugeFar),
    quadFan("CylinderFanOfFiveTiny", ts::unitCylinder, {0.0, 0.0}, -1.0, 1.0, 5, {0.004, 0.6}, GridPlace::Tiny),
};
INSTANTIATE_TEST_SUITE_P(QuadFans, MultiPatchHunt132, testing::ValuesIn(kQuadFans),
                         tolvane_test::caseName<NarrowCase>);

// Rows of quads round a sphere's parallels up to a small one about its pole: each quad narrows
// toward the pole to 1:125 and 1:300 of its meridians.
const tolvane_test::GridCase kPoleRows[] = {
    {"SphereEightRoundToPole1To125", sphere, {tolvane_test::gridBand(8, 1.0, 0.565)}},
    {"SphereFiveRoundTwoRowsToPole1To300HugeFar", sphere, {tolvane_test::gridBand(5, 0.5, 1.0688, 2)},
     GridPlace::HugeFar},
};

class MultiPatchHunt132PoleRows : public tolvane_test::RegistryTest,
                                  public testing::WithParamInterface<tolvane_test::GridCase> {};

TEST_P(MultiPatchHunt132PoleRows, AreMadeWithTheirOwnFaces)
{
    const tolvane_test::GridCase& c = GetParam();
    tolvane_test::expectGridsMadeWithTheirOwnFaces(c, tolvane_test::gridPlacement(c.place, kSeed, kOut), kSeed + 2);
}

INSTANTIATE_TEST_SUITE_P(PoleRows, MultiPatchHunt132PoleRows, testing::ValuesIn(kPoleRows),
                         tolvane_test::caseName<tolvane_test::GridCase>);

} // namespace
