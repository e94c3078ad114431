// Networks refined locally, as a designer draws them: a coarse face beside faces split finer, so
// that the coarse face's side runs straight on through nodes where its neighbours' curves end
// (T-nodes of three curves, the two in line both the coarse face's): beside a block split 1:2,
// 1:3 and 1:4, its nodes at the middle or at 0.1 and 0.9 of the coarse side; a 3 × 3 grid whose
// middle face alone is split 2 × 2 (four T-nodes facing out) and whose corner face is split 4 × 4;
// and a refined band across a tangent join (a plane into a cylinder, a pipe elbow) with its
// T-nodes on the join and just off it. On a sphere, a saddle, a torus (outer and inner side) and a
// hyperboloid, at 1e-4, 1 and 1e5 and far out, the shared curves drawn the coarse face's way, the
// fine faces' way or each piece its own way, and the whole network drawn the other way round.
// A coarse face with T-nodes on its side is one face of as many sides as it has nodes round it, so
// the made surface must hold each drawn face with its own count of sides and meet every drawn node;
// and within 1e-3 of the size and 1e-2 rad of the sheet's closed form over every cell, each patch
// whole, covering the drawn faces' area to 1 %; refused only where faces end on a join, naming
// the curvature's jump at a node there within 2 % of the closed form's. Not yet: a T-node near a
// corner of the coarse side on a torus or a sphere (a tenth of the side from it, or at places drawn
// at random), and some T-nodes just past a join (see below).

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/patch_tears.h"
#include "multipatch/split_in_line.h"
#include "multipatch/tangent_profiles.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"

#include <gtest/gtest.h>

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using tolvane_test::GridPlace;

constexpr std::uint64_t kSeed = 1610001;
constexpr int kGrid = 10;
constexpr double kPi = std::numbers::pi;

// A rectangle of the layout's cells cut into faces at the fractions `across` of its width and `up`
// of its height.
struct Block {
    Eigen::Vector2d low;
    Eigen::Vector2d high;
    std::vector<double> across;
    std::vector<double> up;
};

// Which way the curves two faces share are drawn: each by the first face listing it, so listing the
// blocks as given draws a shared side the way of the block before; Interleaved lists the faces
// alternately from the front and the back, so that the pieces of one coarse side run both ways.
enum class Listing { AsGiven, Interleaved };

struct Layout {
    std::vector<Block> blocks;
    Listing listing = Listing::AsGiven;
};

std::vector<double> evenly(int parts)
{
    std::vector<double> at;
    for (int k = 1; k < parts; ++k)
        at.push_back(static_cast<double>(k) / parts);
    return at;
}

// The unit coarse cell beside the block [1, 1 + width] × [0, 1] cut `columns` across and at `up`
// along the shared side x = 1; listed fine first where `fine_first`.
Layout besideFine(int columns, std::vector<double> up, bool fine_first = false, double width = 1.0)
{
    const Block coarse{{0.0, 0.0}, {1.0, 1.0}, {}, {}};
    const Block fine{{1.0, 0.0}, {1.0 + width, 1.0}, evenly(columns), std::move(up)};
    return fine_first ? Layout{{fine, coarse}} : Layout{{coarse, fine}};
}

// A 3 × 3 grid of unit cells whose middle cell is cut `middle` × `middle` and whose corner cell at
// the origin `corner` × `corner`.
Layout nineCut(int middle, int corner, Listing listing = Listing::AsGiven)
{
    Layout layout{{}, listing};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const int cut = i == 1 && j == 1 ? middle : i == 0 && j == 0 ? corner : 1;
            layout.blocks.push_back({{double(i), double(j)}, {i + 1.0, j + 1.0}, evenly(cut), evenly(cut)});
        }
    return layout;
}

// The layout carried into a sheet's parameters, a cell's (x, y) at origin + (x cell.x, y cell.y):
// nodes, faces each listed counter-clockwise by every node on its rim, and the faces' rectangles.
ts::GridFaces carriedLayout(const Layout& layout, const Eigen::Vector2d& origin, const Eigen::Vector2d& cell)
{
    std::vector<Eigen::Vector4d> rectangles;
    for (const Block& b : layout.blocks) {
        std::vector<double> xs{0.0}, ys{0.0};
        xs.insert(xs.end(), b.across.begin(), b.across.end());
        ys.insert(ys.end(), b.up.begin(), b.up.end());
        xs.push_back(1.0);
        ys.push_back(1.0);
        const Eigen::Vector2d size = b.high - b.low;
        for (std::size_t j = 0; j + 1 < ys.size(); ++j)
            for (std::size_t i = 0; i + 1 < xs.size(); ++i)
                rectangles.emplace_back(b.low.x() + xs[i] * size.x(), b.low.y() + ys[j] * size.y(),
                                        b.low.x() + xs[i + 1] * size.x(), b.low.y() + ys[j + 1] * size.y());
    }
    if (layout.listing == Listing::Interleaved) {
        std::vector<Eigen::Vector4d> alternate;
        for (std::size_t front = 0, back = rectangles.size(); front < back;) {
            alternate.push_back(rectangles[front++]);
            if (front < back)
                alternate.push_back(rectangles[--back]);
        }
        rectangles = alternate;
    }
    std::vector<Eigen::Vector2d> corners;
    const auto same = [](const Eigen::Vector2d& a, const Eigen::Vector2d& b) { return (a - b).norm() < 1e-12; };
    for (const Eigen::Vector4d& r : rectangles)
        for (const Eigen::Vector2d& q : {Eigen::Vector2d(r[0], r[1]), Eigen::Vector2d(r[2], r[1]),
                                        Eigen::Vector2d(r[2], r[3]), Eigen::Vector2d(r[0], r[3])})
            if (std::none_of(corners.begin(), corners.end(), [&](const Eigen::Vector2d& c) { return same(c, q); }))
                corners.push_back(q);
    ts::GridFaces drawn;
    for (const Eigen::Vector4d& r : rectangles) {
        // Round the rim from the low corner: each node by how far round it lies, the rim's length 4.
        const auto round = [&](const Eigen::Vector2d& q) {
            const double x = (q.x() - r[0]) / (r[2] - r[0]), y = (q.y() - r[1]) / (r[3] - r[1]);
            constexpr double e = 1e-12;
            if (std::abs(y) < e && x > -e && x < 1 + e)
                return x;
            if (std::abs(x - 1) < e && y > -e && y < 1 + e)
                return 1 + y;
            if (std::abs(y - 1) < e && x > -e && x < 1 + e)
                return 3 - x;
            if (std::abs(x) < e && y > -e && y < 1 + e)
                return 4 - y;
            return -1.0;
        };
        std::vector<std::pair<double, int>> rim;
        for (std::size_t k = 0; k < corners.size(); ++k)
            if (const double at = round(corners[k]); at >= 0.0 && at < 4 - 1e-9)
                rim.emplace_back(at, static_cast<int>(k));
        std::sort(rim.begin(), rim.end());
        std::vector<int> face;
        for (const auto& [at, node] : rim)
            face.push_back(node);
        drawn.faces.push_back(face);
        drawn.cells.emplace_back(origin.x() + r[0] * cell.x(), origin.y() + r[1] * cell.y(),
                                 origin.x() + r[2] * cell.x(), origin.y() + r[3] * cell.y());
    }
    for (const Eigen::Vector2d& q : corners)
        drawn.nodes.push_back(origin + q.cwiseProduct(cell));
    return drawn;
}

struct RefinedCase {
    std::string name;
    std::function<tolvane_test::BlendSheet()> sheet;
    Eigen::Vector2d origin;  // where the layout's (0, 0) lies in the sheet's parameters
    Eigen::Vector2d cell;    // a layout cell's extent there
    Layout layout;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
    // Where some face ends on a join of the sheet, the jump of the curvature across it at the
    // sheet's second parameter: no one second form meets both sheets' at a node there, so a
    // refusal naming that jump is as sound as a surface.
    std::function<double(double)> jump_at_the_join = {};
};

void PrintTo(const RefinedCase& c, std::ostream* os) { *os << c.name; }

// The made surface holds the drawn faces: as many, each count of sides as often as drawn (a coarse
// face with T-nodes one face of more sides), every drawn node a corner of some face.
void expectTheDrawnFaces(const ts::GridFaces& drawn, const tolvane::g2_system::MultiPatchSurface& surface)
{
    std::multiset<int> drawn_sides, made_sides;
    for (const std::vector<int>& face : drawn.faces)
        drawn_sides.insert(static_cast<int>(face.size()));
    std::set<int> corners;
    for (int f = 0; f < surface.num_faces(); ++f) {
        made_sides.insert(surface.face(f).num_sides());
        corners.insert(surface.face(f).corner_nodes.begin(), surface.face(f).corner_nodes.end());
    }
    EXPECT_EQ(made_sides, drawn_sides) << "the faces made are not the faces drawn";
    EXPECT_EQ(corners.size(), drawn.nodes.size()) << "a drawn node is no face's corner";
    std::printf("  %d faces in %d patches\n", surface.num_faces(), surface.num_patches());
}

class MultiPatchHunt161 : public tolvane_test::RegistryTest, public testing::WithParamInterface<RefinedCase> {};

TEST_P(MultiPatchHunt161, HeldAsDrawnOnTheSheetOrRefusedNamingTheJoin)
{
    const RefinedCase& c = GetParam();
    const tolvane_test::BlendSheet blend = c.sheet();
    const ts::GridFaces drawn = carriedLayout(c.layout, c.origin, c.cell);
    ts::HuntNetwork network = ts::carriedFaces(blend.surface, drawn.nodes, drawn.faces,
                                               tolvane_test::gridPlacement(c.place, kSeed, {0.3, 0.8, -0.5}));
    tolvane_test::breakAtTheJoins(network, drawn, blend.joins);
    SCOPED_TRACE(network.name.substr(0, 300));
    ts::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(
        network, kSeed + 1, kGrid, drawing, ts::SeamDifferences::Extrapolated, true, true, ts::MadeArea::Read);
    tolvane_test::printHuntSurface(network, m, true);
    if (m.made.code != 0) {
        ASSERT_TRUE(c.jump_at_the_join) << "refused faces the sheet passes through: " << m.made.reason;
        std::smatch named;
        ASSERT_TRUE(std::regex_search(m.made.reason, named, std::regex(R"(jumps by ([-+.e0-9]+) times)")))
            << "refused for a reason other than the curvature's jump at the join: " << m.made.reason;
        // The refusal reads the jump times the diagonal of the box round the curves as placed.
        Eigen::AlignedBox3d box;
        for (const ts::HuntCurve& curve : network.curves)
            for (int k = 0; k <= 128; ++k)
                box.extend(Eigen::Vector3d((network.world(curve.at(k / 128.0)) - network.origin) / network.scale));
        std::vector<double> jumps;
        for (const Eigen::Vector2d& q : drawn.nodes)
            if (std::any_of(blend.joins.begin(), blend.joins.end(), [&](double j) { return std::abs(q.x() - j) < 1e-12; }))
                jumps.push_back(c.jump_at_the_join(q.y()) * box.diagonal().norm());
        const double figure = std::stod(named[1].str());
        EXPECT_TRUE(std::any_of(jumps.begin(), jumps.end(), [&](double j) { return std::abs(figure - j) <= 0.02 * j; }))
            << "the jump named is no node's on the join: " << m.made.reason;
        return;
    }
    const auto surface = orn_internal::findMultiPatchSurface(m.made.surface);
    ASSERT_TRUE(surface);
    expectTheDrawnFaces(drawn, *surface);
    const double area = ts::madeArea(m.measure, kGrid), truth = ts::cellsArea(blend.surface, drawn);
    EXPECT_NEAR(area, truth, 1e-2 * truth) << "the patches cover another area than the drawn faces'";
    tolvane_test::expectOnTheSurface(network, m, 1e-3, 1e-2);
    EXPECT_LE(tolvane_test::widestTear(*surface, network.scale).jump, tolvane_test::kWholeMap) << "a patch tears";
    EXPECT_EQ(delete_g2_multi_patch_surface(m.made.surface), 0);
}

tolvane_test::BlendSheet sphere() { return {ts::spheroid(1.0), {}}; }
tolvane_test::BlendSheet torus() { return {ts::torus(2.0, 0.7), {}}; }
tolvane_test::BlendSheet saddle() { return {tolvane_test::hyperbolicParaboloid(), {}}; }
tolvane_test::BlendSheet hyperboloid() { return {ts::hyperboloid(), {}}; }

// The plane y = 0 for x < 1, rolling at x = 1 into the cylinder of radius 1 along z.
tolvane_test::BlendSheet planeIntoCylinder()
{
    return tolvane_test::extruded("plane into a cylinder",
                                  tolvane_test::TangentProfile({0.0, 0.0}, 0.0).then(1.0, 0.0).then(kPi / 2, 1.0));
}

// A pipe of radius 0.5 along a line 0.8 long bending round a quarter circle of radius 1.5.
tolvane_test::BlendSheet pipeElbow()
{
    return tolvane_test::tube("pipe elbow",
                              tolvane_test::TangentProfile({0.0, 0.0}, 0.0).then(0.8, 0.0).then(0.75 * kPi, 1 / 1.5), 0.5);
}

// Across the plane's edge the curvature along the profile jumps from 0 to the cylinder's 1.
double planeEdgeJump(double) { return 1.0; }

// Across the elbow's joins the curvature along the tube's axis jumps from the straight pipe's 0 to
// the bend's cos v / (1.5 − 0.5 cos v), v round the tube from the side facing the bend's centre.
double elbowJump(double v) { return std::abs(std::cos(v)) / (1.5 - 0.5 * std::cos(v)); }

const Eigen::Vector2d kSphereAt{0.1, -0.4}, kSphereCell{0.4, 0.4};
const Eigen::Vector2d kTorusOuterAt{-0.5, -0.4}, kTorusInnerAt{-0.3, kPi - 0.4}, kTorusCell{0.4, 0.4};
const Eigen::Vector2d kSaddleAt{-0.5, -0.4}, kSaddleCell{0.45, 0.4};
const Eigen::Vector2d kHyperboloidAt{-0.4, -0.5}, kHyperboloidCell{0.5, 0.5};
// The plane's edge is at 1, the elbow's straight pipe ends at 0.8; the coarse cells end at x = 1
// of the layout, so on a join where they start 0.4 short of it.
const Eigen::Vector2d kPlaneCell{0.4, 0.8}, kElbowCell{0.4, 0.6};
const Eigen::Vector2d kElbowInnerAt{0.4, -0.6}, kElbowOuterAt{0.4, kPi - 0.3};
const Eigen::Vector2d kJustPast{0.05, 0.0};

INSTANTIATE_TEST_SUITE_P(
    Hunt161Beside, MultiPatchHunt161,
    testing::Values(
        RefinedCase{"Sphere1To2", sphere, kSphereAt, kSphereCell, besideFine(2, {0.5})},
        RefinedCase{"Sphere1To2FineFirstTinyFar", sphere, kSphereAt, kSphereCell, besideFine(2, {0.5}, true),
                    GridPlace::TinyFar},
        RefinedCase{"Sphere1To3UnevenOtherWay", sphere, kSphereAt, kSphereCell, besideFine(3, {0.1, 0.9}),
                    GridPlace::Unit, true},
        RefinedCase{"Saddle1To2AtATenth", saddle, kSaddleAt, kSaddleCell, besideFine(2, {0.1})},
        RefinedCase{"Saddle1To3FineFirstHugeFar", saddle, kSaddleAt, kSaddleCell, besideFine(3, evenly(3), true),
                    GridPlace::HugeFar},
        RefinedCase{"Saddle1To4Uneven", saddle, kSaddleAt, kSaddleCell, besideFine(4, {0.1, 0.5, 0.9})},
        RefinedCase{"TorusOuter1To2", torus, kTorusOuterAt, kTorusCell, besideFine(2, {0.5})},
        RefinedCase{"TorusOuter1To3FineFirstOtherWay", torus, kTorusOuterAt, kTorusCell,
                    besideFine(3, evenly(3), true), GridPlace::Unit, true},
        RefinedCase{"TorusOuter1To4TinyFar", torus, kTorusOuterAt, kTorusCell, besideFine(4, evenly(4)),
                    GridPlace::TinyFar},
        RefinedCase{"TorusInner1To2", torus, kTorusInnerAt, kTorusCell, besideFine(2, {0.5})},
        RefinedCase{"TorusInner1To3", torus, kTorusInnerAt, kTorusCell, besideFine(3, evenly(3))},
        RefinedCase{"TorusInner1To4FineFirstHuge", torus, kTorusInnerAt, kTorusCell, besideFine(4, evenly(4), true),
                    GridPlace::Huge},
        RefinedCase{"Hyperboloid1To2", hyperboloid, kHyperboloidAt, kHyperboloidCell, besideFine(2, {0.5})},
        RefinedCase{"Hyperboloid1To2AtATenth", hyperboloid, kHyperboloidAt, kHyperboloidCell, besideFine(2, {0.1})},
        RefinedCase{"Hyperboloid1To3UnevenTiny", hyperboloid, kHyperboloidAt, kHyperboloidCell,
                    besideFine(3, {0.1, 0.9}), GridPlace::Tiny},
        RefinedCase{"Hyperboloid1To3FineFirstOtherWay", hyperboloid, kHyperboloidAt, kHyperboloidCell,
                    besideFine(3, evenly(3), true), GridPlace::Unit, true},
        // The same blocks with no T-node (the fine block cut across only), which the disabled
        // cases below are read against.
        RefinedCase{"TorusOuterNoTNodeOtherWay", torus, kTorusOuterAt, kTorusCell, besideFine(3, {}, true),
                    GridPlace::Unit, true},
        RefinedCase{"TorusInnerNoTNode", torus, kTorusInnerAt, kTorusCell, besideFine(3, {})}),
    tolvane_test::caseName<RefinedCase>);

// A T-node a tenth of the coarse side from its corner, where the torus bends (the hyperboloid and
// the saddle, above, are made so): refused for normal curvatures parting along the short piece of
// the coarse side, at 0.0625 or 0.938 of its length (beside the T-node), by more than the seams'
// 0.02 times the size: TorusOuter1To2AtATenth 0.0254, TorusOuter1To2AtNineTenths 0.0302,
// TorusInner1To2AtATenth 0.0397, TorusInner1To2AtNineTenths 0.0432, TorusInner1To3Uneven 0.0306,
// Sphere1To2AtATenth 0.0201 (on the torus's outside the coarse face's curvature across the short
// piece, 0.352 there, reads 0.012 off at 0.94 of it, where the fine face's keeps within 1e-5); and
// with T-nodes at both 0.1 and 0.9 on the torus's outside its patch folds (at 51 of 625 samples;
// the T-nodes are no reflex corners, turning by 1e-12) and is cut into three patches (10 faces in
// 12 patches; 4 in 6 with the fine block one column wide) and made 1.75e-3 of the size and 0.0537
// rad off as sound (1.17e-3 along the sides); without the T-nodes 5.1e-7 and 1.8e-5 rad. The coarse
// side is a meridian of the torus, or a great circle of the sphere, turning within the surface by
// none, but seen along the face's mean normal its pieces' chords turn at the T-node by 6e-3 to
// 0.031 rad, under the domain's least turn, so the domain's corner there is held to that least turn
// and the long piece's strip, run on past the node, weighs in beside the short piece. Run straight
// on through such a node (a corner straight where the pieces turn within the surface by under a
// quarter of that seen turn), these are made within 1.1e-5 of the size and 1.06e-3 rad, and,
// blended across a fitted height only where a face has five runs of sides, within 9e-5 rad, as
// without the T-nodes; but so the split rows of a torus aslant, pipes, catenoids, vases, a flat
// cone's 17-gon and a sphere's grid resting at its nodes far out, made before, were made up to 0.48
// rad off or with the form jumping 0.145 across a seam, so neither is taken.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Hunt161BesideAtATenth, MultiPatchHunt161,
    testing::Values(
        RefinedCase{"TorusOuter1To2AtATenth", torus, kTorusOuterAt, kTorusCell, besideFine(2, {0.1})},
        RefinedCase{"TorusOuter1To2AtNineTenths", torus, kTorusOuterAt, kTorusCell, besideFine(2, {0.9})},
        RefinedCase{"TorusInner1To2AtATenth", torus, kTorusInnerAt, kTorusCell, besideFine(2, {0.1})},
        RefinedCase{"TorusInner1To2AtNineTenths", torus, kTorusInnerAt, kTorusCell, besideFine(2, {0.9})},
        RefinedCase{"TorusInner1To3Uneven", torus, kTorusInnerAt, kTorusCell, besideFine(3, {0.1, 0.9})},
        RefinedCase{"Sphere1To2AtATenth", sphere, kSphereAt, kSphereCell, besideFine(2, {0.1})},
        RefinedCase{"TorusOuter1To3Uneven", torus, kTorusOuterAt, kTorusCell, besideFine(3, {0.1, 0.9})},
        RefinedCase{"TorusOuter1To3UnevenFineFirstOtherWay", torus, kTorusOuterAt, kTorusCell,
                    besideFine(3, {0.1, 0.9}, true), GridPlace::Unit, true},
        RefinedCase{"TorusOuterOneColumnUneven", torus, kTorusOuterAt, kTorusCell, besideFine(1, {0.1, 0.9}, true)}),
    tolvane_test::caseName<RefinedCase>);

// T-nodes drawn at random along the coarse side, one (1:2) or two (1:3) at least 0.04 of the side
// from either corner and from each other, on the torus's outer and inner side and on the sphere,
// each listing and drawing way taken at random. Not yet: 6 of the 12, as the cases at a tenth
// above: TorusOuterRandom2 (at 0.127), TorusInnerRandom0 (0.07), ...1 (0.33 and further), ...2
// (0.85) and SphereRandom0 (0.94) refused for normal curvatures parting along the short piece by
// 0.0203 to 0.0586 times the size, and TorusOuterRandom3 (0.24 and 0.89) made 0.0583 rad off as
// sound; the other six keep within 6.9e-4 rad.
std::vector<RefinedCase> randomTNodes()
{
    struct Sheet {
        const char* name;
        tolvane_test::BlendSheet (*sheet)();
        Eigen::Vector2d at;
        Eigen::Vector2d cell;
    };
    const Sheet sheets[] = {{"TorusOuter", torus, kTorusOuterAt, kTorusCell},
                            {"TorusInner", torus, kTorusInnerAt, kTorusCell},
                            {"Sphere", sphere, kSphereAt, kSphereCell}};
    std::mt19937_64 random(kSeed + 2);
    std::uniform_real_distribution<double> along(0.04, 0.96);
    std::bernoulli_distribution coin(0.5);
    std::vector<RefinedCase> cases;
    for (const Sheet& sheet : sheets)
        for (int draw = 0; draw < 4; ++draw) {
            std::vector<double> up{along(random)};
            if (draw % 2 == 1) {
                do
                    up = {along(random), along(random)};
                while (std::abs(up[0] - up[1]) < 0.04);
                std::sort(up.begin(), up.end());
            }
            const bool fine_first = coin(random), other_way = coin(random);
            cases.push_back({std::string(sheet.name) + "Random" + std::to_string(draw), sheet.sheet, sheet.at,
                             sheet.cell, besideFine(static_cast<int>(up.size()) + 1, up, fine_first), GridPlace::Unit,
                             other_way});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(DISABLED_Hunt161RandomTNodes, MultiPatchHunt161, testing::ValuesIn(randomTNodes()),
                         tolvane_test::caseName<RefinedCase>);

INSTANTIATE_TEST_SUITE_P(
    Hunt161NineCells, MultiPatchHunt161,
    testing::Values(
        RefinedCase{"SphereMiddleSplit", sphere, {-0.4, -0.5}, {0.3, 0.3}, nineCut(2, 1)},
        RefinedCase{"SphereCornerSplit4x4Interleaved", sphere, {-0.4, -0.5}, {0.3, 0.3},
                    nineCut(1, 4, Listing::Interleaved)},
        RefinedCase{"SphereBothHugeFarOtherWay", sphere, {-0.4, -0.5}, {0.3, 0.3}, nineCut(2, 4),
                    GridPlace::HugeFar, true},
        RefinedCase{"SaddleMiddleSplitInterleavedTiny", saddle, {-0.6, -0.6}, {0.4, 0.4},
                    nineCut(2, 1, Listing::Interleaved), GridPlace::Tiny},
        RefinedCase{"TorusOuterMiddleSplitOtherWay", torus, {-0.45, -0.45}, {0.3, 0.3}, nineCut(2, 1),
                    GridPlace::Unit, true},
        RefinedCase{"TorusInnerBothTinyFar", torus, {-0.45, kPi - 0.45}, {0.3, 0.3}, nineCut(2, 4),
                    GridPlace::TinyFar},
        RefinedCase{"HyperboloidMiddleSplitInterleavedHuge", hyperboloid, {-0.6, -0.6}, {0.4, 0.4},
                    nineCut(2, 1, Listing::Interleaved), GridPlace::Huge}),
    tolvane_test::caseName<RefinedCase>);

INSTANTIATE_TEST_SUITE_P(
    Hunt161AcrossAJoin, MultiPatchHunt161,
    testing::Values(
        RefinedCase{"PlaneIntoCylinderOnTheJoin", planeIntoCylinder, {0.6, -0.4}, kPlaneCell, besideFine(2, {0.5}),
                    GridPlace::Unit, false, planeEdgeJump},
        RefinedCase{"PlaneIntoCylinderOnTheJoinFineFirstHugeFar", planeIntoCylinder, {0.6, -0.4}, kPlaneCell,
                    besideFine(3, {0.1, 0.9}, true), GridPlace::HugeFar, false, planeEdgeJump},
        RefinedCase{"PlaneIntoCylinderJustBefore", planeIntoCylinder, Eigen::Vector2d(0.6, -0.4) - kJustPast,
                    kPlaneCell, besideFine(2, {0.5})},
        RefinedCase{"PlaneIntoCylinderFarPast", planeIntoCylinder, {0.8, -0.4}, kPlaneCell, besideFine(2, {0.5})},
        RefinedCase{"PlaneIntoCylinderJustPastNoTNodeOtherWay", planeIntoCylinder,
                    Eigen::Vector2d(0.6, -0.4) + kJustPast, kPlaneCell, besideFine(3, {}), GridPlace::Unit, true},
        RefinedCase{"ElbowInnerOnTheJoin", pipeElbow, kElbowInnerAt, kElbowCell, besideFine(2, {0.5}),
                    GridPlace::Unit, false, elbowJump},
        RefinedCase{"ElbowInnerOnTheJoinTinyFarOtherWay", pipeElbow, kElbowInnerAt, kElbowCell,
                    besideFine(2, {0.1}), GridPlace::TinyFar, true, elbowJump},
        RefinedCase{"ElbowOuterOnTheJoinFineFirst", pipeElbow, kElbowOuterAt, kElbowCell, besideFine(2, {0.5}, true),
                    GridPlace::Unit, false, elbowJump},
        RefinedCase{"ElbowInnerJustBefore", pipeElbow, kElbowInnerAt - kJustPast, kElbowCell, besideFine(3, evenly(3))},
        RefinedCase{"ElbowOuterJustBefore", pipeElbow, kElbowOuterAt - kJustPast, kElbowCell, besideFine(2, {0.5})},
        RefinedCase{"ElbowOuterJustPast", pipeElbow, kElbowOuterAt + kJustPast, kElbowCell, besideFine(2, {0.5})},
        RefinedCase{"ElbowOuterJustPastNoTNode", pipeElbow, kElbowOuterAt + kJustPast, kElbowCell,
                    besideFine(2, {})}),
    tolvane_test::caseName<RefinedCase>);

// The coarse face crossing the join, its side with the T-nodes 0.05 past it, on the cylinder: the
// side's sections at a T-node, on the coarse face's side, where no curve crosses, kept bending as
// the cylinder across the join (0.031 off the whole side's at 0.3 across), and the face was made
// off the sheet as sound, PlaneIntoCylinderJustPast1To2 4.18e-3 of the size and 0.0501 rad,
// ...1To3UnevenOtherWay 4.2e-3 and 0.0498, ...AtATenth 2.95e-3 and 0.0342; bent there as the curves
// crossing the side's true ends say, as the whole side's are, within 3.5e-5 and 3.9e-3 rad, as the
// face with no T-node on that side (2.3e-5 and 4.0e-3 rad).
INSTANTIATE_TEST_SUITE_P(
    Hunt161JustPastAJoin, MultiPatchHunt161,
    testing::Values(
        RefinedCase{"PlaneIntoCylinderJustPast1To2", planeIntoCylinder, Eigen::Vector2d(0.6, -0.4) + kJustPast,
                    kPlaneCell, besideFine(2, {0.5})},
        RefinedCase{"PlaneIntoCylinderJustPast1To3UnevenOtherWay", planeIntoCylinder,
                    Eigen::Vector2d(0.6, -0.4) + kJustPast, kPlaneCell, besideFine(3, {0.1, 0.9}), GridPlace::Unit,
                    true},
        RefinedCase{"PlaneIntoCylinderJustPastAtATenth", planeIntoCylinder, Eigen::Vector2d(0.6, -0.4) + kJustPast,
                    kPlaneCell, besideFine(2, {0.1})}),
    tolvane_test::caseName<RefinedCase>);

// Still off as sound past a join, where the face with no T-node keeps within 4.0e-3 rad on the
// plane and 1.1e-3 on the elbow's outside, and T-nodes 0.05 before the join or 0.2 past it keep
// within 3.4e-3 and 3.9e-3 rad:
// - PlaneIntoCylinderJustPast1To4FineFirstTiny 4.9e-4 of the size, 0.0141 rad, at 1e-4 with its
//   coarse face of seven sides blended across a fitted height;
// - ElbowOuterJustPast1To3Uneven 8.6e-4, 0.0334 rad (0.0161 along the sides, 12 patches for 10
//   faces, the form jumping 0.0166 across a seam); at 1:2 at the middle it keeps 8.9e-3 rad. Its
//   side is a circle round the tube, whose sections at a T-node are not read from the side's true
//   ends (only a line's are);
// - on the bend's inside, ElbowInnerJustPastFineFirstHuge 3.79e-3 and 0.0366 rad, where with no
//   T-node (ElbowInnerJustPastNoTNode) it stands 2.49e-3 and 0.0244 off too: the faces centred on
//   the inside of the bend that still stand off, with the T-nodes half as far again.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Hunt161AcrossAJoin, MultiPatchHunt161,
    testing::Values(
        RefinedCase{"PlaneIntoCylinderJustPast1To4FineFirstTiny", planeIntoCylinder,
                    Eigen::Vector2d(0.6, -0.4) + kJustPast, kPlaneCell, besideFine(4, evenly(4), true), GridPlace::Tiny},
        RefinedCase{"ElbowOuterJustPast1To3Uneven", pipeElbow, kElbowOuterAt + kJustPast, kElbowCell,
                    besideFine(3, {0.1, 0.9})},
        RefinedCase{"ElbowInnerJustPastFineFirstHuge", pipeElbow, kElbowInnerAt + kJustPast, kElbowCell,
                    besideFine(2, {0.5}, true), GridPlace::Huge},
        RefinedCase{"ElbowInnerJustPastNoTNode", pipeElbow, kElbowInnerAt + kJustPast, kElbowCell,
                    besideFine(1, {})}),
    tolvane_test::caseName<RefinedCase>);

} // namespace
