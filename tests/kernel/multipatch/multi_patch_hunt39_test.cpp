// G2 multi-patch surfaces over grids of quads whose straight lines are split at nodes where two
// curves meet in one line: several times and unevenly (1:10, 1e-3 from a node), in 3 × 3 and 2 × 3
// grids, only some of the lines split, both ways split, neighbouring lines split at different
// places, and lines bent off straight by 1e-6 to 1e-3 at their split nodes or bowed as much along
// their length. On ruled surfaces: z = k x y for k of 0.1 to 3, a hyperboloid of one sheet along
// one family of its lines or both, a cylinder's and a cone's rulings, a helicoid's lines. Drawn the
// other way, at 1e-4 and 1e5 far out as at 1 and 1e3 far out. Each judged beside the same grid with
// its lines whole and by the closed-form surface over every cell and across every seam.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::SplitFaces;

constexpr int kGrid = 8;

// Each carried from (s, t) of [−1, 1]² so that both s and t run along straight lines of it, or
// (where only one family is named) t along its lines and s across them.
enum class Sheet {
    Hypar,             // z = k x y, its two families of lines
    HyperboloidOne,    // its lines along t, circles along s
    HyperboloidBoth,   // one family of its lines along s, the other along t
    Cylinder,          // rulings along t
    Cone,              // rulings along t
    ConeNearApex,      // rulings along t, from 0.15 to 0.55 of the apex
    ConeFarOut,        // rulings along t, from 3.8 to 4.2 of the apex
    Helicoid,          // lines along t, helices along s
};

struct RulingCase {
    const char* name;
    Sheet sheet;
    int nx;  // cells along s
    int ny;  // cells along t
    // The splits of the edges of the rows (along s), listed edge by edge, row after row, and cycled
    // over them: one list splits every edge alike; an empty list leaves an edge whole.
    std::vector<std::vector<double>> row_splits;
    // The same for the columns (along t), column after column.
    std::vector<std::vector<double>> column_splits;
    double bend = 0.0;  // off straight at the split nodes (see SplitSide)
    // Every line along t bowed across by this (1 − t²) in s before it is carried onto the surface,
    // whole or split alike: curves nearly, not quite, its lines.
    double bow = 0.0;
    double k = 1.0;     // z = k x y
    std::uint64_t seed = 139000;
    double scale = 1.0;
    bool far = false;
    bool other_way = false;
};

void PrintTo(const RulingCase& c, std::ostream* out) { *out << c.name; }

const std::vector<double> kWhole{};
const std::vector<double> kHalf{0.5};
const std::vector<double> kThirds{0.3, 0.7};
const std::vector<double> kUneven{0.1, 0.25, 0.6};
const std::vector<double> kTenToOne{1.0 / 11};
const std::vector<double> kOneToTen{10.0 / 11};
const std::vector<double> kThousandth{1e-3};
const std::vector<double> kThousandthBoth{1e-3, 1 - 1e-3};

CarriedSurface surfaceOf(const RulingCase& c)
{
    switch (c.sheet) {
    case Sheet::Hypar: {
        tolvane::test_support::QuarticSheet hypar;
        hypar.b = 0.5 * c.k;
        return tolvane::test_support::quarticSheet(hypar);
    }
    case Sheet::HyperboloidOne:
    case Sheet::HyperboloidBoth:
        return tolvane::test_support::hyperboloid();
    case Sheet::Cylinder:
        return tolvane::test_support::unitCylinder();
    case Sheet::Cone:
    case Sheet::ConeNearApex:
    case Sheet::ConeFarOut:
        return tolvane::test_support::cone(1.0);
    case Sheet::Helicoid:
        return tolvane::test_support::helicoid(0.5);
    }
    return {};
}

// Into the surface's parameters. The hyperboloid's point (θ, t) lies on the line of the first
// family at θ and on the line of the other family at θ + 2 atan t, so lines of both families
// cross at (a, tan((b − a) / 2)) for a, b the two lines' angles.
Eigen::Vector2d onSheet(Sheet sheet, double bow, const Eigen::Vector2d& straight)
{
    const Eigen::Vector2d q(straight.x() + bow * (1 - straight.y() * straight.y()), straight.y());
    switch (sheet) {
    case Sheet::Hypar:
        return 0.3 * q;
    case Sheet::HyperboloidBoth:
        return {0.4 * q.x(), std::tan(0.2 * (q.y() - q.x()))};
    case Sheet::Cone:
        return {0.25 * q.x(), 1.0 + 0.2 * q.y()};
    case Sheet::ConeNearApex:
        return {0.25 * q.x(), 0.35 + 0.2 * q.y()};
    case Sheet::ConeFarOut:
        return {0.25 * q.x(), 4.0 + 0.2 * q.y()};
    case Sheet::Helicoid:
        return {0.4 * q.x(), 0.6 + 0.3 * q.y()};
    default:
        return 0.4 * q;
    }
}

// The case's grid, its lines split as it says, or whole.
HuntNetwork network(const RulingCase& c, bool split)
{
    SplitFaces f;
    const Sheet sheet = c.sheet;
    const double bow = c.bow;
    f.map = [sheet, bow](const Eigen::Vector2d& q) { return onSheet(sheet, bow, q); };
    f.name = c.name;
    const auto splitsOf = [split](const std::vector<std::vector<double>>& lists, int edge) {
        return split && !lists.empty() ? lists[static_cast<std::size_t>(edge) % lists.size()] : kWhole;
    };
    const double bend = split ? c.bend : 0.0;
    const auto at = [&c](int i, int j) { return j * (c.nx + 1) + i; };
    for (int j = 0; j <= c.ny; ++j)
        for (int i = 0; i <= c.nx; ++i)
            f.corners.emplace_back(-1.0 + 2.0 * i / c.nx, -1.0 + 2.0 * j / c.ny);
    for (int j = 0; j <= c.ny; ++j)
        for (int i = 0; i < c.nx; ++i)
            f.sides.push_back({at(i, j), at(i + 1, j), splitsOf(c.row_splits, j * c.nx + i), bend});
    for (int i = 0; i <= c.nx; ++i)
        for (int j = 0; j < c.ny; ++j)
            f.sides.push_back({at(i, j), at(i, j + 1), splitsOf(c.column_splits, i * c.ny + j), bend});
    f.faces = c.nx * c.ny;
    return tolvane::test_support::carriedSplitFaces(
        surfaceOf(c), f, tolvane_test::turnedHuntPlacement(c.seed, Eigen::Vector3d(0.6, -0.3, 0.7), c.scale, c.far));
}

class MultiPatchHunt39SplitRulings : public tolvane_test::RegistryTest, public testing::WithParamInterface<RulingCase> {};

// Bent by no more than 1e-3 at the split nodes, the lines are still judged beside the whole: the
// bend turns the surface by about as much, far inside the 5e-3 rad the judgement allows.
TEST_P(MultiPatchHunt39SplitRulings, AreMadeAsWhole)
{
    const RulingCase& c = GetParam();
    tolvane_test::expectSplitAsWhole(network(c, false), network(c, true), c.seed + 999, kGrid, c.other_way, false,
                                     c.bend > 1e-3);
}

// Made as whole, no cell turned, seams closed (split, rad off; whole in brackets):
// - z = x y, 3 × 3 quads whose rows are cut at 0.1, 0.25 and 0.6, 1.5e-4 (4.9e-7), form jumping
//   1.6e-2; rows in three and columns in two, 8.8e-5; 2 × 3 quads whose columns are cut at 0.1,
//   0.25 and 0.6, 2.1e-4 (1.4e-6); only some rows cut, 6.2e-5; neighbouring rows and columns cut at
//   different places, 7.1e-5;
// - z = 0.1 x y, 2.2e-6 (0); z = 3 x y, 4.5e-3 (3.2e-4) and 2.6e-4 of the size off, 3 × 3 with
//   rows cut unevenly, 3.8e-3 (4.5e-4), form jumping 3.8e-2;
// - z = x y, 2 × 3 quads with rows cut unevenly and every other column in two, drawn the other way,
//   at 1e-4 and at 1e5 far out, 3.4e-4 (1.4e-6), form jumping 2.2e-2;
// - the hyperboloid's lines along one family cut in three, 6.7e-4 (5.9e-7); 3 × 3 quads between
//   lines of both families cut at different places, 2.2e-4 (7.4e-4); 2 × 3 so, drawn the other way at
//   1e-4 far out, 3.2e-4 (1.6e-3);
// - a cylinder's rulings cut in three on every other column, at 1e5 far out, 5.5e-5 (1.5e-8); a
//   cone's 3 × 3, rulings cut at different places, 3.1e-5 (1.3e-6); a helicoid's lines cut
//   unevenly, 3.2e-4 (4.2e-5), so drawn the other way at 1e3 far out alike;
// - a cylinder's rulings bowed off straight by 1e-4 of their length and every other one cut in
//   three, 3.1e-3 (3.1e-6) and 2e-5 of the size off: its faces of five sides fit the cylinder to
//   1.8e-8 of their size, and while a quadric was taken only to 1e-9 they fell back to a fitted
//   height and stood 0.108 rad and 1.3e-3 of the size off;
// - the hyperboloid's 3 × 3 quads, lines cut unevenly and every other circle edge in two, 7.9e-4
//   (7.0e-8), form jumping 1.0e-3; 2 × 3 quads between lines of both families cut in three and
//   1:10, 3.8e-4 (1.6e-3), form jumping 7.2e-3; a helicoid's 3 × 3 quads with lines cut at
//   different places on neighbouring lines, 2.2e-4 (2.4e-5), form jumping 5.2e-4;
// - z = x y, 2 × 3 quads whose columns are bowed off straight by 1e-6 or 1e-3 of their length and cut at
//   0.1, 0.25 and 0.6, 8.8e-4 (1.3e-4), form jumping 1.3e-3.
// While a corner read the twist along a line from a third node that merely split the line, all but
// the quads with only some rows cut (4.8e-3) and those of the cylinder and the cone stood 0.66 to
// 1.51 rad and 1.7e-2 to 6.7e-2 of the size off; the helicoid's drawn the other way at 1e3 far out
// was refused ("leaves its boundary by 0.00156"), the hyperboloid's 3 × 3 quads too (normal
// curvatures 0.0416 apart), the 2 × 3 quads of both families stood 1.1 rad off with the form
// jumping 179 times the size, the helicoid's 3 × 3 0.953 rad, jumping 0.732. Those three, and the
// quads bowed by 1e-3, read form jumps of 1.07, 0.608, 0.472 and 5.90 times the size while their
// seams' jets were read through the patches' squares at and beside the nodes splitting their
// sides, where the squares' maps bend (see hunt_patch_measure.cpp).
// These hold now as well: the hyperboloid's lines bowed by 1e-5 and cut in three (2.3e-7 rad);
// z = x y, 2 × 3 quads whose lines are bent off straight at their split nodes by 1e-6 and 1e-4
// (3.3e-6); and a cone's 2 × 3 quads whose rulings are cut at 0.1, 0.25 and 0.6 (4e-3).
const RulingCase kCases[] = {
    {"HyparGrid3x3RowsUneven", Sheet::Hypar, 3, 3, {kUneven}, {}},
    {"HyparGrid3x3BothThirds", Sheet::Hypar, 3, 3, {kThirds}, {kHalf}},
    {"HyparGrid2x3ColumnsUneven", Sheet::Hypar, 2, 3, {}, {kUneven}},
    {"HyparGrid3x3SomeRows", Sheet::Hypar, 3, 3, {kWhole, kHalf, kWhole, kWhole, kWhole, kThirds}, {}},
    {"HyparGrid3x3Staggered", Sheet::Hypar, 3, 3, {kHalf, kTenToOne, kOneToTen, kThirds}, {kHalf, kWhole}},
    {"HyparGrid2x3Slight", Sheet::Hypar, 2, 3, {kHalf}, {kThirds}, 0.0, 0.0, 0.1},
    {"HyparGrid2x3Steep", Sheet::Hypar, 2, 3, {kHalf}, {kThirds}, 0.0, 0.0, 3.0},
    {"HyparGrid3x3SteepUneven", Sheet::Hypar, 3, 3, {kUneven}, {}, 0.0, 0.0, 3.0},
    {"HyparGrid2x3OtherWay", Sheet::Hypar, 2, 3, {kUneven}, {kWhole, kHalf}, 0.0, 0.0, 1.0, 139001, 1.0, false, true},
    {"HyparGrid2x3Tiny", Sheet::Hypar, 2, 3, {kUneven}, {kWhole, kHalf}, 0.0, 0.0, 1.0, 139002, 1e-4, true},
    {"HyparGrid2x3Far1e5", Sheet::Hypar, 2, 3, {kUneven}, {kWhole, kHalf}, 0.0, 0.0, 1.0, 139004, 1e5, true},
    {"HyperboloidGrid2x3LinesThirds", Sheet::HyperboloidOne, 2, 3, {}, {kThirds}},
    {"HyperboloidGrid3x3BothStaggered", Sheet::HyperboloidBoth, 3, 3, {kHalf, kWhole, kTenToOne}, {kOneToTen, kHalf}},
    {"HyperboloidGrid2x3BothOtherWayTiny", Sheet::HyperboloidBoth, 2, 3, {kThirds}, {kHalf}, 0.0, 0.0, 1.0, 139005, 1e-4,
     true, true},
    {"CylinderGrid2x3Far1e5", Sheet::Cylinder, 2, 3, {}, {kThirds, kWhole}, 0.0, 0.0, 1.0, 139006, 1e5, true},
    {"CylinderGrid2x3BowedRulings", Sheet::Cylinder, 2, 3, {}, {kThirds, kWhole}, 0.0, 1e-4},
    {"ConeGrid3x3Staggered", Sheet::Cone, 3, 3, {kHalf}, {kTenToOne, kThirds, kWhole}},
    {"HelicoidGrid2x3LinesUneven", Sheet::Helicoid, 2, 3, {}, {kUneven}},
    {"HelicoidGrid2x3OtherWayFar1e3", Sheet::Helicoid, 2, 3, {}, {kUneven}, 0.0, 0.0, 1.0, 139007, 1.0, true, true},
    {"HyperboloidGrid3x3LinesUneven", Sheet::HyperboloidOne, 3, 3, {kWhole, kHalf}, {kUneven}},
    {"HyperboloidGrid2x3BothFamilies", Sheet::HyperboloidBoth, 2, 3, {kThirds}, {kTenToOne}},
    {"HelicoidGrid3x3LinesStaggered", Sheet::Helicoid, 3, 3, {kHalf}, {kThirds, kOneToTen}},
    {"HyparGrid2x3BowedThousandth", Sheet::Hypar, 2, 3, {}, {kUneven}, 0.0, 1e-3},
    {"HyparGrid2x3BowedMillionth", Sheet::Hypar, 2, 3, {}, {kUneven}, 0.0, 1e-6},
    {"HyperboloidGrid2x3BowedLines", Sheet::HyperboloidOne, 2, 3, {}, {kThirds}, 0.0, 1e-5},
    {"HyparGrid2x3BentMillionth", Sheet::Hypar, 2, 3, {kThirds}, {kHalf}, 1e-6},
    {"HyparGrid2x3BentTenThousandth", Sheet::Hypar, 2, 3, {kThirds}, {kHalf}, 1e-4},
    {"ConeGrid2x3RulingsUneven", Sheet::Cone, 2, 3, {}, {kUneven}},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt39SplitRulings, testing::ValuesIn(kCases), tolvane_test::caseName<RulingCase>);

// How much further off the cone's normal (rad) its grid may stand with its rulings split than
// whole: the nodes splitting a ruling take the curvature across it that the whole ruling's ribbon
// carries there, which runs as the inverse of the distance from the apex.
constexpr double kConeSplitBeyondWhole = 1e-5;

class MultiPatchHunt39ConeRulings : public MultiPatchHunt39SplitRulings {};

// Whole within 1.5e-8 rad of the cone. Split, they stood 3.2e-4 and 4.6e-4 rad off near the apex,
// 7.7e-7 and 6.9e-7 far out, while the split nodes took the ends' curvatures across blended
// linearly; now within 6.8e-7. The rulings cut at 0.1, 0.25 and 0.6 from 0.8 to 1.2 of the apex
// and from 3.8 to 4.2, once 4.0e-3 and 3.0e-3 rad off, now keep to it as whole (to 3.7e-12 of the
// size, the normal to rounding).
TEST_P(MultiPatchHunt39ConeRulings, AreMadeAsWhole)
{
    const RulingCase& c = GetParam();
    tolvane_test::expectSplitAsWhole(network(c, false), network(c, true), c.seed + 999, kGrid, c.other_way, false,
                                     false, kConeSplitBeyondWhole);
}

const RulingCase kConeCases[] = {
    {"NearApexGrid2x3Half", Sheet::ConeNearApex, 2, 3, {}, {kHalf}},
    {"NearApexGrid2x3Uneven", Sheet::ConeNearApex, 2, 3, {}, {kUneven}},
    {"NearApexGrid2x3ThirdsOtherWayHuge", Sheet::ConeNearApex, 2, 3, {}, {kThirds}, 0.0, 0.0, 1.0, 139009, 1e5, false,
     true},
    {"FarOutGrid3x3ThirdsTiny", Sheet::ConeFarOut, 3, 3, {}, {kThirds}, 0.0, 0.0, 1.0, 139008, 1e-4, true},
    {"MidGrid2x3Uneven", Sheet::Cone, 2, 3, {}, {kUneven}},
    {"FarOutGrid2x3Uneven", Sheet::ConeFarOut, 2, 3, {}, {kUneven}},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt39ConeRulings, testing::ValuesIn(kConeCases),
                         tolvane_test::caseName<RulingCase>);

// Made as whole, once left out of the run to keep it short and now run, 1.3 to 5.2 s: z = x y,
// 3 × 3 quads whose rows are cut 1:10, 3.8e-5 rad (whole 4.9e-7; 3.7 s); its lines bent by 1e-3
// at the split nodes, 4.3e-3 (whole 1.4e-6; 3.5 s); 2 × 3 quads cut unevenly at 1e3 far out, 3.4e-4 as at 1 (2.2 s); its columns bowed off
// straight by 1e-4 of their length and cut at 0.1, 0.25 and 0.6, 4.0e-3 (whole 3.7e-7; 5.2 s); a
// cylinder's 3 × 3 quads whose rulings are so cut, as whole (1.5e-8; 2.19e-2 once, where 2e-2 is
// allowed).
const RulingCase kMoreCases[] = {
    {"HyparGrid3x3RowsTenToOne", Sheet::Hypar, 3, 3, {kTenToOne}, {}},
    {"HyparGrid2x3BentThousandth", Sheet::Hypar, 2, 3, {kThirds}, {kHalf}, 1e-3},
    {"HyparGrid2x3Far1e3", Sheet::Hypar, 2, 3, {kUneven}, {kWhole, kHalf}, 0.0, 0.0, 1.0, 139003, 1.0, true},
    {"HyparGrid2x3BowedTenThousandth", Sheet::Hypar, 2, 3, {}, {kUneven}, 0.0, 1e-4},
    {"CylinderGrid3x3RulingsUneven", Sheet::Cylinder, 3, 3, {}, {kUneven}},
};
INSTANTIATE_TEST_SUITE_P(HoldingToo, MultiPatchHunt39SplitRulings, testing::ValuesIn(kMoreCases),
                         tolvane_test::caseName<RulingCase>);

// Not yet (split, with the whole in brackets; each whole within 1.5e-3 rad):
// - z = x y, 2 × 3 quads whose rows are cut 1e-3 from a node: refused, the patches beside the short
//   piece meeting with normal curvatures 0.0528 apart where 0.02 is allowed; rows cut 1e-3 from both
//   ends, columns 1:10 the other way, refused at 0.646 (and 9.4 s); a cylinder's rulings so cut,
//   refused at 0.032.
// The bowed lines stood as far off, and the rows and rulings cut 1e-3
// from a node were refused alike ("normals 0.00523 apart", "leaves its boundary by 0.00738", 0.032),
// before corners read the twist past split nodes.
const RulingCase kFaults[] = {
    {"HyparGrid2x3RowsThousandth", Sheet::Hypar, 2, 3, {kThousandth}, {}},
    {"HyparGrid2x3BothThousandth", Sheet::Hypar, 2, 3, {kThousandthBoth}, {kOneToTen}},
    {"CylinderGrid2x3RulingsThousandth", Sheet::Cylinder, 2, 3, {kHalf}, {kThousandthBoth}},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt39SplitRulings, testing::ValuesIn(kFaults),
                         tolvane_test::caseName<RulingCase>);

} // namespace
