/*
 * Turns a layout of unevenly cut blocks into faces with T-nodes, carries them onto a curved sheet
 * and checks the surface made from them. The builders fill blocks with cut fractions;
 * carriedLayout flattens these to rectangles and shares their corners as nodes. The check at the
 * end draws the faces as curves and has a surface made, then either compares a refusal's figure
 * with the closed-form jump or measures the surface and deletes it.
 */
#include "multipatch/refined_layouts.h"

#include "interface/multipatch/multipatch_registry.h"
#include "interface/tolvane.h"
#include "multipatch/hunt_made.h"
#include "multipatch/patch_tears.h"
#include "multipatch/split_in_line.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt38.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <regex>
#include <set>

namespace tolvane_test {

namespace ts = tolvane::test_support;

// Both ends are left out, as carriedLayout adds 0 and 1 itself: 4 gives 0.25, 0.5 and 0.75, and 1
// gives an empty list, an uncut block.
std::vector<double> evenly(int parts)
{
    std::vector<double> at;
    for (int k = 1; k < parts; ++k)
        at.push_back(static_cast<double>(k) / parts);
    return at;
}

Layout besideFine(int columns, std::vector<double> up, bool fine_first, double width)
{
    // The coarse cell has no cuts of its own; the nodes of `up` join its side x = 1 when
    // carriedLayout collects its rim, so `up` = {0.5} makes it a face of five sides.
    const Block coarse{{0.0, 0.0}, {1.0, 1.0}, {}, {}};
    const Block fine{{1.0, 0.0}, {1.0 + width, 1.0}, evenly(columns), std::move(up)};
    return fine_first ? Layout{{fine, coarse}} : Layout{{coarse, fine}};
}

Layout nineCut(int middle, int corner, Listing listing)
{
    Layout layout{{}, listing};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // The middle cell and the one at the origin take their own counts, the other seven
            // stay whole: nineCut(2, 1) gives 4 + 8 = 12 faces.
            const int cut = i == 1 && j == 1 ? middle : i == 0 && j == 0 ? corner : 1;
            layout.blocks.push_back({{double(i), double(j)}, {i + 1.0, j + 1.0}, evenly(cut), evenly(cut)});
        }
    return layout;
}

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
    // Five rectangles 0 to 4 come out as 0, 4, 1, 3, 2. The second test of front against back
    // keeps the middle one of an odd count from being listed twice.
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
    // Corners are matched in layout units, before the cell's extent is applied, so the tolerance
    // does not depend on the sheet. A corner's place in `corners` is the node index the faces use,
    // and `drawn.nodes` is filled in that same order.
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
            // The rim runs along the bottom as x, the right as 1 + y, the top as 3 − x and the
            // left as 4 − y: a node halfway up the right side lies at 1.5. One off the rim gets −1
            // and is dropped.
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
        // Sorting by rim position puts T-nodes between the corners they lie between, whatever
        // order they were found in.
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

void PrintTo(const RefinedCase& c, std::ostream* os) { *os << c.name; }

BlendSheet sphereSheet() { return {ts::spheroid(1.0), {}}; }
BlendSheet torusSheet() { return {ts::torus(2.0, 0.7), {}}; }
BlendSheet saddleSheet() { return {hyperbolicParaboloid(), {}}; }
BlendSheet cylinderSheet() { return {ts::unitCylinder(), {}}; }

BlendSheet planeIntoCylinder()
{
    return extruded("plane into a cylinder",
                                  TangentProfile({0.0, 0.0}, 0.0).then(1.0, 0.0).then(std::numbers::pi / 2, 1.0));
}

double planeEdgeJump(double) { return 1.0; }

namespace {

// The made surface holds the drawn faces: as many, each count of sides as often as drawn (a coarse
// face with T-nodes one face of more sides), every drawn node a corner of some face.
void expectTheDrawnFaces(const ts::GridFaces& drawn, const tolvane::g2_system::MultiPatchSurface& surface)
{
    // Multisets leave the order of the faces out of the comparison but keep how often each count
    // of sides occurs.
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

} // namespace

void expectHeldAsDrawnOrRefusedNamingTheJoin(const RefinedCase& c, std::uint64_t seed, int grid)
{
    const BlendSheet blend = c.sheet();
    ts::GridFaces drawn = carriedLayout(c.layout, c.origin, c.cell);
    // This has to come before the curves are laid. It changes `drawn` itself, so the later checks
    // of faces, nodes and area compare with the redrawn layout.
    if (c.redrawn)
        c.redrawn(drawn);
    ts::HuntNetwork network = ts::carriedFaces(blend.surface, drawn.nodes, drawn.faces,
                                               gridPlacement(c.place, seed, {0.3, 0.8, -0.5}));
    breakAtTheJoins(network, drawn, blend.joins);
    SCOPED_TRACE(network.name.substr(0, 300));
    ts::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    const HuntMade m = makeHuntSurface(
        network, seed + 1, grid, drawing, ts::SeamDifferences::Extrapolated, true, true, ts::MadeArea::Read);
    printHuntSurface(network, m, true);
    // A nonzero code is a refusal, accepted only for a case that gives a closed-form jump, and
    // only if the message carries a figure to compare.
    if (m.made.code != 0) {
        ASSERT_TRUE(c.jump_at_the_join) << "refused faces the sheet passes through: " << m.made.reason;
        std::smatch named;
        ASSERT_TRUE(std::regex_search(m.made.reason, named, std::regex(R"(jumps by ([-+.e0-9]+) times)")))
            << "refused for a reason other than the curvature's jump at the join: " << m.made.reason;
        // The refusal reads the jump times the diagonal of the box round the curves as placed.
        Eigen::AlignedBox3d box;
        // Each curve is sampled at 129 points, ends included; origin and scale are taken off again
        // before the box is measured.
        for (const ts::HuntCurve& curve : network.curves)
            for (int k = 0; k <= 128; ++k)
                box.extend(Eigen::Vector3d((network.world(curve.at(k / 128.0)) - network.origin) / network.scale));
        // Only nodes whose first parameter lies on a join count. With none there the list stays
        // empty and the check below fails, as any_of over nothing is false.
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
    const double area = ts::madeArea(m.measure, grid), truth = ts::cellsArea(blend.surface, drawn);
    EXPECT_NEAR(area, truth, 1e-2 * truth) << "the patches cover another area than the drawn faces'";
    expectOnTheSurface(network, m, 1e-3, 1e-2);
    EXPECT_LE(widestTear(*surface, network.scale).jump, kWholeMap) << "a patch tears";
    // Deletion comes last because the checks above still read the surface; a failed EXPECT does
    // not leave the function, so it is reached after one too.
    EXPECT_EQ(delete_g2_multi_patch_surface(m.made.surface), 0);
}

} // namespace tolvane_test
