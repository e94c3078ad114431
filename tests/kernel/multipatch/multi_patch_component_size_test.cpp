// A piece of a network that shares no node with the rest is judged at its own size, at its nodes as
// along its seams: a grid across the tangent join of an S-bend, whose normal curvature jumps there,
// is made or refused alike, naming the same figure, alone and beside another piece far larger or
// far smaller than it on the same sheet.
// The sheet: two cylinders along y, of radii r below (x < 0) and 2 r above (x > 0), tangent along
// the ruling x = z = 0 and bending opposite ways, so that the curvature across the join jumps by
// 1.5 / r. Every curve is exact on it: rulings are lines, the sides across them circle arcs.

#include "interface/registry_fixture.h"
#include "interface/multipatch/multipatch_registry.h"
#include "multipatch/multi_patch_surface.h"
#include "multipatch/network_fixtures.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct SBend {
    double r = 1.0;

    // The centre of the circle the profile follows at `x` (in the plane y = 0) and its radius.
    Eigen::Vector2d centre(double x) const { return x < 0 ? Eigen::Vector2d(0, -r) : Eigen::Vector2d(0, 2 * r); }
    double radius(double x) const { return x < 0 ? r : 2 * r; }
    double z(double x) const
    {
        const double s = std::sqrt(radius(x) * radius(x) - x * x);
        return x < 0 ? s - r : 2 * r - s;
    }
    Eigen::Vector3d at(double x, double y) const { return {x, y, z(x)}; }
    // Distance and normal of a point near the sheet, off the circle of its own side of the join.
    double off(const Eigen::Vector3d& p) const
    {
        return std::abs((Eigen::Vector2d(p.x(), p.z()) - centre(p.x())).norm() - radius(p.x()));
    }
    Eigen::Vector3d normal(const Eigen::Vector3d& p) const
    {
        const Eigen::Vector2d d = (Eigen::Vector2d(p.x(), p.z()) - centre(p.x())).normalized();
        return {d.x(), 0.0, d.y()};
    }
};

// A grid of 2 × 2 cells of side `half` centred at (x, y) of the sheet's plan.
struct Grid {
    double x = 0.0;
    double y = 0.0;
    double half = 0.0;
};

// Every grid's cell sides, numbered from node 1 on; a side along x at a join's grid line is two
// arcs meeting at the node on the join.
tolvane_test::NetworkArrays draw(const SBend& sheet, const std::vector<Grid>& grids)
{
    tolvane_test::NetworkArrays arrays;
    int first = 1;
    for (const Grid& g : grids) {
        const auto x = [&](int i) { return g.x + (i - 1) * g.half; };
        const auto y = [&](int j) { return g.y + (j - 1) * g.half; };
        const auto node = [&](int i, int j) { return first + 3 * j + i; };
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (i < 2) {
                    const Eigen::Vector3d a = sheet.at(x(i), y(j)), b = sheet.at(x(i + 1), y(j));
                    const Eigen::Vector2d c = sheet.centre(0.5 * (x(i) + x(i + 1)));
                    arrays.add(create_curve_arc_from_points(c.x(), y(j), c.y(), a.x(), a.y(), a.z(), b.x(), b.y(),
                                                            b.z(), 0, 1, 0),
                               a, b, node(i, j), node(i + 1, j));
                }
                if (j < 2) {
                    const Eigen::Vector3d a = sheet.at(x(i), y(j)), b = sheet.at(x(i), y(j + 1));
                    arrays.add(create_curve_line(a.x(), a.y(), a.z(), b.x(), b.y(), b.z()), a, b, node(i, j),
                               node(i, j + 1));
                }
            }
        first += 9;
    }
    return arrays;
}

// The diagonal of the box round points sampled along a grid's sides: its size.
double sampledSize(const SBend& sheet, const Grid& g)
{
    Eigen::AlignedBox3d box;
    constexpr int kSamples = 64;
    for (int k = 0; k <= kSamples; ++k) {
        const double t = -1.0 + 2.0 * k / kSamples;
        for (const double s : {-1.0, 0.0, 1.0}) {
            box.extend(sheet.at(g.x + t * g.half, g.y + s * g.half));
            box.extend(sheet.at(g.x + s * g.half, g.y + t * g.half));
        }
    }
    return box.diagonal().norm();
}

// The figure a node's curvature refusal names: the jump times the size of the node's piece.
double namedJump(const std::string& reason)
{
    const std::string words = "jumps by ";
    const std::size_t at = reason.find(words);
    return at == std::string::npos ? std::nan("") : std::stod(reason.substr(at + words.size()));
}

// How far a made surface's patches leave the sheet, each sample at the size of the grid it lies
// over, and the most their normals turn from the sheet's, over `cells` × `cells` of every patch.
struct SheetMiss {
    double off = 0.0;
    double normal = 0.0;
};

SheetMiss missSheet(const SBend& sheet, const std::vector<Grid>& grids, int surface, int cells)
{
    SheetMiss miss;
    const auto s = orn_internal::findMultiPatchSurface(surface);
    for (int id = 0; id < s->num_patches(); ++id)
        for (int i = 0; i <= cells; ++i)
            for (int j = 0; j <= cells; ++j) {
                const double u = double(i) / cells, v = double(j) / cells;
                const Eigen::Vector3d q = s->patch(id).evaluate(u, v);
                const auto over = std::min_element(grids.begin(), grids.end(), [&](const Grid& a, const Grid& b) {
                    return std::hypot(q.x() - a.x, q.y() - a.y) / a.half < std::hypot(q.x() - b.x, q.y() - b.y) / b.half;
                });
                miss.off = std::max(miss.off, sheet.off(q) / sampledSize(sheet, *over));
                const Eigen::Vector3d n = s->patch(id).evaluate_normal(u, v);
                miss.normal = std::max(miss.normal, std::acos(std::clamp(std::abs(n.dot(sheet.normal(q))), 0.0, 1.0)));
            }
    return miss;
}

struct PieceCase {
    const char* name;
    double half;        // the judged grid's, straddling the join
    double figure;      // its jump times its own size, near enough: r is chosen for it
    Grid other;         // on the upper sheet, sharing no node with it
};

std::ostream& operator<<(std::ostream& out, const PieceCase& c) { return out << c.name; }

class MultiPatchComponentSize : public tolvane_test::RegistryTest, public testing::WithParamInterface<PieceCase> {};

}  // namespace

// Below the seams' tolerance of 0.02 at its own size the grid across the join is made on the sheet,
// alone and beside the other piece; above it, refused at a node on the join naming the jump times
// its own size (1.5 / r times the diagonal of its sides' sampled box), never that times the whole
// network's (0.135 for 0.015, the network 9 times the small grid, when judged so).
TEST_P(MultiPatchComponentSize, AGridAcrossTheJoinIsJudgedAtItsOwnSize)
{
    const PieceCase& c = GetParam();
    const Grid judged{0.0, 0.0, c.half};
    SBend sheet;
    sheet.r = 1.5 * 2 * std::sqrt(2.0) * c.half / c.figure;
    const double jump = 1.5 / sheet.r * sampledSize(sheet, judged);
    const std::vector<std::vector<Grid>> drawings = {{judged}, {judged, c.other}};
    for (const std::vector<Grid>& grids : drawings) {
        const char* how = grids.size() == 1 ? "alone" : "beside";
        const tolvane_test::Made m = tolvane_test::made(draw(sheet, grids));
        std::printf("%s %s: jump %.4f, code %d, %s\n", c.name, how, jump, m.code, m.reason.substr(0, 300).c_str());
        if (jump < 0.02) {
            ASSERT_EQ(m.code, 0) << how << ": refused though the jump at its own size is " << jump << ": " << m.reason;
            const SheetMiss miss = missSheet(sheet, grids, m.surface, 12);
            std::printf("  off %.3g of its grid's size, normal %.3g rad\n", miss.off, miss.normal);
            EXPECT_LE(miss.off, 1e-4) << how;
            EXPECT_LE(miss.normal, 1e-3) << how;
            continue;
        }
        ASSERT_NE(m.code, 0) << how << ": made though the jump at its own size is " << jump;
        EXPECT_NE(m.reason.find("No G2 surface passes node"), std::string::npos) << how << ": " << m.reason;
        EXPECT_NE(m.reason.find("times the size of the network's piece"), std::string::npos) << how << ": " << m.reason;
        // Figures are printed to three places.
        EXPECT_NEAR(namedJump(m.reason), jump, 2e-2 * jump) << how << ": " << m.reason;
    }
}

// The small grid 0.3 wide beside one 1.2 wide; the big grid 1.2 wide beside one 3e-3 wide. Each
// other grid lies wholly above the join, on the cylinder of radius 2 r.
INSTANTIATE_TEST_SUITE_P(
    Pieces, MultiPatchComponentSize,
    testing::Values(PieceCase{"small below the limit", 0.15, 0.015, Grid{1.5, 0.0, 0.6}},
                    PieceCase{"small above the limit", 0.15, 0.025, Grid{1.5, 0.0, 0.6}},
                    PieceCase{"big below the limit", 0.6, 0.015, Grid{1.0, 0.3, 1.5e-3}},
                    PieceCase{"big above the limit", 0.6, 0.025, Grid{1.0, 0.3, 1.5e-3}}),
    [](const testing::TestParamInfo<PieceCase>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });
