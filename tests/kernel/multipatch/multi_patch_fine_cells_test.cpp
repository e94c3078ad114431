// G2 multi-patch surfaces made over the project's own generated networks and over grids of enabled
// hunt tables, judged twice against the closed form every curve lies on: over the 10 × 10 cells
// of every patch the hunts read, and over 64 × 64 cells with twenty more rows and columns within
// 5 % of every side, where the ribbons meet the interior blend. A ripple a twentieth of a patch
// wide hides between the coarse cells: on the cone z = y² / x in four rows the coarse cells read
// 0.0319 rad, the fine ones 0.203 a hundredth of the width inside the far rim.

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/multi_patch_surface.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt_networks.h"
#include "support/hard_input_random.h"
#include "support/hard_networks.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using tolvane_test::GridCase;
using tolvane_test::GridPlace;
using tolvane_test::Made;
using tolvane_test::scaledCone;
using tolvane_test::spanned;

// What a made surface is judged against, in model units: how far a point lies off the sheet, the
// sheet's unit normal there (either way), and the point in the sheet's own coordinates (to say
// where a figure is read).
struct SheetTruth {
    std::function<double(const Eigen::Vector3d&)> off;
    std::function<Eigen::Vector3d(const Eigen::Vector3d&)> normal;
    std::function<Eigen::Vector3d(const Eigen::Vector3d&)> own;
};

SheetTruth huntTruth(const ts::HuntNetwork& network)
{
    return {[network](const Eigen::Vector3d& p) { return network.scale * network.off_surface(network.local(p)); },
            [network](const Eigen::Vector3d& p) {
                const Eigen::Vector3d n = network.outward(network.local(p));
                return Eigen::Vector3d(n.x() * network.e1 + n.y() * network.e2 + n.z() * network.axis);
            },
            [network](const Eigen::Vector3d& p) { return network.local(p); }};
}

// A plane, sphere or cylinder network of the property test's generator (its own `outward` is the
// plane's normal on a sphere, so the sphere's is taken from its centre).
SheetTruth networkCaseTruth(const ts::NetworkCase& network)
{
    return {[network](const Eigen::Vector3d& p) { return network.offSurface(p); },
            [network](const Eigen::Vector3d& p) {
                if (network.on_sphere)
                    return Eigen::Vector3d((p - network.origin).normalized());
                return network.outward(p);
            },
            [network](const Eigen::Vector3d& p) { return Eigen::Vector3d((p - network.origin) / network.scale); }};
}

// The worst of a figure over the samples, and where: the patch, its face, the (u, v) of its
// parameter square and the point in the sheet's own coordinates.
struct Worst {
    double value = 0.0;
    int patch = -1;
    int face = -1;
    double u = 0.0, v = 0.0;
    Eigen::Vector3d own = Eigen::Vector3d::Zero();

    void take(double figure, int patch_id, int face_id, double at_u, double at_v, const Eigen::Vector3d& at)
    {
        if (figure > value)
            *this = {figure, patch_id, face_id, at_u, at_v, at};
    }
    // With the side of the square nearest the sample and its share of the width away.
    std::string where() const
    {
        const double to[] = {v, 1 - u, 1 - v, u};
        const char* side[] = {"v = 0", "u = 1", "v = 1", "u = 0"};
        const auto nearest = std::min_element(std::begin(to), std::end(to)) - std::begin(to);
        char text[200];
        std::snprintf(text, sizeof text,
                      "face %d patch %d (u, v) = (%.4f, %.4f), %.2g of the width from %s, at (%.4g, %.4g, %.4g)", face,
                      patch, u, v, to[nearest], side[nearest], own.x(), own.y(), own.z());
        return text;
    }
};

// Over every patch at the parameters `at` both ways: the most it stands off the sheet (a share of
// the size, the diagonal of the samples' box), and the most its normal leaves the sheet's inside
// the square and along its sides (the corners left out, where a side may collapse), as the hunts'
// measure reads them at its grid's points.
struct CellFigures {
    Worst off;
    Worst normal;
    Worst side_normal;
};

CellFigures figuresAt(int surface, const SheetTruth& truth, const std::vector<double>& at)
{
    CellFigures figures;
    const auto s = orn_internal::findMultiPatchSurface(surface);
    EXPECT_NE(s, nullptr);
    if (s == nullptr)
        return figures;
    Eigen::Vector3d low = Eigen::Vector3d::Constant(1e300), high = -low;
    for (int face = 0; face < s->num_faces(); ++face) {
        const auto [first, count] = s->face_patches(face);
        for (int patch_id = first; patch_id < first + count; ++patch_id)
            for (const double u : at)
                for (const double v : at) {
                    const auto& patch = s->patch(patch_id);
                    const Eigen::Vector3d p = patch.evaluate(u, v);
                    const Eigen::Vector3d own = truth.own(p);
                    low = low.cwiseMin(p);
                    high = high.cwiseMax(p);
                    figures.off.take(truth.off(p), patch_id, face, u, v, own);
                    const bool on_u = u == 0.0 || u == 1.0, on_v = v == 0.0 || v == 1.0;
                    if (on_u && on_v)
                        continue;
                    const double c = std::abs(patch.evaluate_normal(u, v).normalized().dot(truth.normal(p)));
                    (on_u || on_v ? figures.side_normal : figures.normal)
                        .take(std::acos(std::min(1.0, c)), patch_id, face, u, v, own);
                }
    }
    figures.off.value /= (high - low).norm();
    return figures;
}
std::vector<double> evenParameters(int cells)
{
    std::vector<double> at;
    for (int i = 0; i <= cells; ++i)
        at.push_back(double(i) / cells);
    return at;
}

// 64 × 64 cells, with 20 more rows within 5 % of either side.
std::vector<double> fineParameters()
{
    std::vector<double> at = evenParameters(64);
    for (int k = 1; k <= 20; ++k)
        for (const double t : {0.0025 * k, 1 - 0.0025 * k})
            at.push_back(t);
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end(), [](double a, double b) { return std::abs(a - b) < 1e-12; }), at.end());
    return at;
}

void print(const char* label, const CellFigures& f)
{
    std::printf("  %s: %.3g of the size off at %s\n    normal %.3g rad at %s\n    along the sides %.3g rad at %s\n",
                label, f.off.value, f.off.where().c_str(), f.normal.value, f.normal.where().c_str(),
                f.side_normal.value, f.side_normal.where().c_str());
}

struct MadeOnSheet {
    Made made;
    SheetTruth truth;
};

MadeOnSheet madeOver(const ts::HuntNetwork& network, std::uint64_t draw_seed, const ts::HuntDrawing& drawing)
{
    ts::HardInputRandom random(draw_seed);
    return {tolvane_test::made(ts::drawHuntNetwork(network, random, drawing)), huntTruth(network)};
}

// A network of the hunt generator's shape, drawn with the generator that drew it, as the hunt of
// those shapes draws them.
std::function<MadeOnSheet()> huntShape(ts::HuntShape shape, std::uint64_t seed, bool uneven)
{
    return [=] {
        ts::HardInputRandom random(seed);
        const ts::HuntNetwork network = ts::hardHuntNetwork(random, shape);
        return MadeOnSheet{tolvane_test::made(ts::drawHuntNetwork(network, random, {uneven, uneven, false})),
                           huntTruth(network)};
    };
}

std::function<MadeOnSheet()> propertyNetwork(ts::NetworkShape shape, std::uint64_t seed)
{
    return [=] {
        ts::HardInputRandom random(seed);
        const ts::NetworkCase network = ts::hardNetwork(random, shape);
        return MadeOnSheet{tolvane_test::made(network), networkCaseTruth(network)};
    };
}

// A grid of an enabled hunt table, placed and drawn with that hunt's seeds.
struct HuntSeeds {
    std::uint64_t place;
    Eigen::Vector3d out;
    std::uint64_t draw;
};
const HuntSeeds kHunt124{1240001, {-0.5, 0.4, 0.7}, 1240002};
const HuntSeeds kHunt145{1450001, {-0.5, 0.4, 0.7}, 1450002};
const HuntSeeds kHunt118{1180001, {0.3, -0.6, 0.7}, 1180002};
const HuntSeeds kHunt134{1340001, {0.6, -0.3, 0.5}, 1340002};
const HuntSeeds kHunt134Fans{1340003, {0.6, -0.3, 0.5}, 1340004};
const HuntSeeds kHunt130{1300001, {0.3, -0.6, 0.75}, 1300003};

std::function<MadeOnSheet()> huntGrid(const GridCase& grid, const HuntSeeds& seeds)
{
    return [=] {
        ts::HuntDrawing drawing;
        drawing.other_way = grid.other_way;
        const ts::HuntPlacement placed = tolvane_test::gridPlacement(grid.place, seeds.place, seeds.out);
        return madeOver(tolvane_test::gridNetwork(grid, placed), seeds.draw, drawing);
    };
}

std::function<MadeOnSheet()> huntFan(std::function<ts::CarriedSurface()> sheet, tolvane_test::GridOrFan fan,
                                     GridPlace place, bool other_way)
{
    return [=] {
        ts::HuntDrawing drawing;
        drawing.other_way = other_way;
        const HuntSeeds& seeds = kHunt134Fans;
        return madeOver(
            tolvane_test::carriedGridOrFan(sheet(), fan, tolvane_test::gridPlacement(place, seeds.place, seeds.out))
                .network,
            seeds.draw, drawing);
    };
}

// Draw `k` of hunt 124's generated cones z = c y² / x (c from 0.3 to 1.5, 1 × 2 or 1 × 4 quads
// from 1/12 to 1/7 of the way out, the outer rows at 0.6 to 0.9 of the near end's x), replayed
// from its generator.
std::function<MadeOnSheet()> generatedCone(int k)
{
    return [=] {
        ts::HardInputRandom random(1240003);
        for (int drawn = 0;; ++drawn) {
            const double c = random.logUniform(0.3, 1.5);
            const double near = 1.0 / random.uniform(7.0, 12.0);
            const double h = near * random.uniform(0.6, 0.9);
            const int rows = random.chance(0.5) ? 2 : 4;
            const GridPlace place = random.chance(0.5) ? GridPlace::Unit : GridPlace::HugeFar;
            const bool other_way = random.chance(0.5);
            if (drawn < k)
                continue;
            const GridCase cone{
                "generated cone", [c] { return scaledCone(c); }, {spanned({near, -h}, {1.0, h}, 1, rows)}, place,
                other_way};
            return huntGrid(cone, {kHunt124.place + std::uint64_t(k), kHunt124.out, 1240004 + std::uint64_t(k)})();
        }
    };
}

// A case: what is made, and the bounds it is held to over every cell (of the size; rad).
struct FineCase {
    std::string name;
    std::function<MadeOnSheet()> make;
    double off;
    double normal;
};

// Named in a failure by its name alone.
void PrintTo(const FineCase& c, std::ostream* os)
{
    *os << c.name;
}

class MultiPatchFineCells : public tolvane_test::RegistryTest, public testing::WithParamInterface<FineCase> {};

// Made, and within its bounds over the hunts' 10 × 10 cells and again over the fine cells and the
// bands beside every side: what the coarse cells read must hold between them too.
TEST_P(MultiPatchFineCells, KeepToTheSheetBetweenTheCoarseCells)
{
    const FineCase& c = GetParam();
    const MadeOnSheet m = c.make();
    ASSERT_EQ(m.made.code, 0) << m.made.reason;
    const CellFigures coarse = figuresAt(m.made.surface, m.truth, evenParameters(10));
    const CellFigures fine = figuresAt(m.made.surface, m.truth, fineParameters());
    std::printf("%s\n", c.name.c_str());
    print("10 x 10 cells", coarse);
    print("fine cells", fine);
    EXPECT_LE(coarse.off.value, c.off) << "off the sheet over the coarse cells at " << coarse.off.where();
    EXPECT_LE(coarse.normal.value, c.normal) << "normal off over the coarse cells at " << coarse.normal.where();
    EXPECT_LE(fine.off.value, c.off) << "off the sheet between the coarse cells at " << fine.off.where();
    EXPECT_LE(fine.normal.value, c.normal) << "normal off between the coarse cells at " << fine.normal.where();
    EXPECT_EQ(delete_g2_multi_patch_surface(m.made.surface), 0);
}

using ts::HuntShape;
using ts::NetworkShape;

// The hunt generator's exact shapes, as given and drawn unevenly, and the property test's bands
// round cylinders and faces on spheres, at 1e-3 of the size and 1e-2 rad. (The generator's wavy
// sheets and vases, approximated, stand 2e-3 to 1.7e-2 of the size and 0.042 to 0.42 rad off,
// alike over both grids to within 8 %; a hundred patches each take a minute to read finely.)
const FineCase kGenerated[] = {
    {"PoleCapTwoRows", huntShape(HuntShape::PoleCap, 7700, false), 1e-3, 1e-2},
    {"PoleCapEightMeridians", huntShape(HuntShape::PoleCap, 7703, false), 1e-3, 1e-2},
    {"FlatFanFar", huntShape(HuntShape::FlatFan, 7712, false), 1e-3, 1e-2},
    {"FlatFanUneven", huntShape(HuntShape::FlatFan, 7713, true), 1e-3, 1e-2},
    {"BrickBandThreeRows", huntShape(HuntShape::BrickBand, 7722, false), 1e-3, 1e-2},
    {"SplitRimBandUneven", huntShape(HuntShape::SplitRimBand, 7732, true), 1e-3, 1e-2},
    {"PlainBandFar", huntShape(HuntShape::PlainBand, 7740, false), 1e-3, 1e-2},
    {"PlainBandUneven", huntShape(HuntShape::PlainBand, 7743, true), 1e-3, 1e-2},
    {"SteepBandRisingThree", propertyNetwork(NetworkShape::SteepBand, 7800 + 7 * 34), 1e-3, 1e-2},
    {"WavyBand", propertyNetwork(NetworkShape::WavyBand, 7800 + 7 * 31 + 1), 1e-3, 1e-2},
    {"FlatEllipticBandAspectNine", propertyNetwork(NetworkShape::FlatEllipticBand, 7800 + 7 * 42 + 1), 1e-3, 1e-2},
    {"ConvexOnASphere", propertyNetwork(NetworkShape::Convex, 7800 + 7 * 3), 1e-3, 1e-2},
    {"LOnASphere", propertyNetwork(NetworkShape::L, 7800 + 7 * 0 + 1), 1e-3, 1e-2},
};
INSTANTIATE_TEST_SUITE_P(Generated, MultiPatchFineCells, testing::ValuesIn(kGenerated),
                         tolvane_test::caseName<FineCase>);

// Grids and fans of enabled hunt tables (124, 145, 118, 134, 130) and hunt 124's generated cones,
// at those hunts' bounds, 3e-3 of the size and 0.08 rad. Held to 1e-2 rad as the shapes above are,
// some would pass over the coarse cells and fail between them only (normals at 10 × 10 and fine
// cells): z = y² / x 1:7 0.00384 and 0.0123 (1 % inside the far rim), the cone from x = 0.36
// 0.00977 and 0.0115, the generated cones c = 1 0.00537 and 0.0158, c = 0.32 0.00183 and 0.0195,
// c = 0.455 in four rows 0.00371 and 0.015 (2.5 % inside the near rim), the frustum 1:180 in five
// 0.00303 and 0.0176 (4.7 % inside its small rim); the flat cone c = 0.3 reads 0.0356 and 0.0533.
const FineCase kHuntGrids[] = {
    {"ConeOneToSeven",
     huntGrid({"", [] { return scaledCone(1.0); }, {spanned({1.0 / 7, -0.1}, {1.0, 0.1}, 1, 2)}}, kHunt124), 3e-3,
     0.08},
    {"FlatConeOneToTen",
     huntGrid({"", [] { return scaledCone(0.3); }, {spanned({0.1, -0.15}, {1.0, 0.15}, 1, 2)}}, kHunt124), 3e-3, 0.08},
    {"EllipticConeNarrow",
     huntGrid({"", [] { return tolvane_test::generalCone(1.0, 0.5, 0.0); }, {spanned({0.2, 0.1}, {0.5, 1.0}, 2, 1)}},
              kHunt124),
     3e-3, 0.08},
    {"ConeApexBeyondHalfNarrow",
     huntGrid({"", [] { return scaledCone(1.0); }, {spanned({0.36, -0.02}, {1.0, 0.02}, 1, 2)}}, kHunt145), 3e-3,
     0.08},
    {"SquaredFoldOneToHundredFifty",
     huntGrid({"", tolvane_test::squaredFold, {spanned({0.008, -0.2}, {1.2, 0.2}, 1, 2)}}, kHunt118), 3e-3, 0.08},
    {"EllipticConeOneToTen",
     huntGrid({"", [] { return tolvane_test::generalCone(1.0, 0.5, 0.0); }, {spanned({0.2, 0.15}, {1.4, 1.5}, 3, 1)}},
              kHunt118),
     3e-3, 0.08},
    {"ObliqueConeOneToTwentyOtherWay",
     huntGrid({"", [] { return tolvane_test::generalCone(1.0, 1.0, 0.6); }, {spanned({-0.6, 0.075}, {0.6, 1.5}, 3, 2)},
               GridPlace::Unit, true},
              kHunt118),
     3e-3, 0.08},
    {"PlueckerConoidRulingsTiny",
     huntGrid({"", [] { return ts::plueckerConoid(0.4); }, {spanned({0.6, 0.05}, {0.65, 1.0}, 2, 1)}, GridPlace::Tiny},
              kHunt134),
     3e-3, 0.08},
    {"ConeOneToFive",
     huntGrid({"", [] { return scaledCone(1.0); }, {spanned({0.2, -0.08}, {1.0, 0.08}, 1, 2)}}, kHunt134), 3e-3, 0.08},
    {"FrustumFiveRoundOneToHundredEighty",
     huntGrid({"", [] { return ts::cone(1.0); }, {tolvane_test::gridBand(5, 1.0 / 180, 1 - 1.0 / 180)}}, kHunt130),
     3e-3, 0.08},
    {"SaddleEightSpokesHugeFarOtherWay",
     huntFan(tolvane_test::hyperbolicParaboloid, {{0.2, 0.1}, {0.3, 0.3}, 0, 8, 0.0}, GridPlace::HugeFar, true), 3e-3,
     0.08},
    {"HyperboloidFourRulingSpokesTiny",
     huntFan(ts::hyperboloid, {{0.0, 0.0}, {0.4, 0.4}, 0, 4, 0.0}, GridPlace::Tiny, false), 3e-3, 0.08},
    {"GeneratedConeTwoRows", generatedCone(0), 3e-3, 0.08},
    {"GeneratedFlatConeHugeFar", generatedCone(4), 3e-3, 0.08},
    {"GeneratedConeFourRows", generatedCone(7), 3e-3, 0.08},
};
INSTANTIATE_TEST_SUITE_P(HuntGrids, MultiPatchFineCells, testing::ValuesIn(kHuntGrids),
                         tolvane_test::caseName<FineCase>);

// Cones z = c y² / x at 1:10 to 1:12 beside the ruling y = 0, within the hunts' bounds over
// 10 × 10 cells and, until the long sides read their curvature across off the ends', past them
// between: a ripple 1 to 5 % of the width inside the far rim x = 1. The long sides' strips took
// their curvature across off the side's own bend times the cotangent squared of its angle to the
// rulings, some 600 where the sides run within 0.04 rad of them, and the drawn sides bend 0.06 off
// the cone's 3.2e-3 within 5 % of their far ends: the curvature across ran to +19 where the
// cone's is −2. Read off the ends' curvatures across scaled about the apex, as far as the sides
// lean along the rulings, normals at 10 × 10 and fine cells (rad), before and after: z = y² / x
// 1:10 in four rows (hunt 124) 0.0319 and 0.203, now 0.0373 and 0.0384; 1:12 in two rows 0.0656
// and 0.227, now 0.0454 and 0.0515; 1:10 in two rows drawn the other way at 1e5 far out 0.0397
// and 0.127, now 0.040 and 0.0459; six rows (hunt 145) 0.0623 and 0.179, now 0.0631 and 0.0702;
// hunt 124's generated cones c = 1.17 at 1:11.5 in two rows at 1e5 far out 0.0497 and 0.224, now
// 0.0286 and 0.0315, c = 0.608 at 1:11.4 in four rows 0.0603 and 0.114, now 0.0605 and 0.0651,
// and the generator's draw 14 (four rows at 1:10.2) 0.0586 and 0.383, now within 0.0733.
const FineCase kHiddenBetweenCells[] = {
    {"ConeOneToTenFourRows",
     huntGrid({"", [] { return scaledCone(1.0); }, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 4)}}, kHunt124), 3e-3, 0.08},
    {"ConeOneToTwelve",
     huntGrid({"", [] { return scaledCone(1.0); }, {spanned({1.0 / 12, -0.07}, {1.0, 0.07}, 1, 2)}}, kHunt124), 3e-3,
     0.08},
    {"ConeOneToTenOtherWayHugeFar",
     huntGrid({"", [] { return scaledCone(1.0); }, {spanned({0.1, -0.08}, {1.0, 0.08}, 1, 2)}, GridPlace::HugeFar,
               true},
              kHunt124),
     3e-3, 0.08},
    {"ConeSixRows",
     huntGrid({"", [] { return scaledCone(1.0); }, {spanned({0.1, -0.09}, {1.0, 0.09}, 1, 6)}}, kHunt145), 3e-3, 0.08},
    {"GeneratedConeTwoRowsHugeFar", generatedCone(1), 3e-3, 0.08},
    {"GeneratedConeFourRowsOneToEleven", generatedCone(6), 3e-3, 0.08},
    {"GeneratedConeDraw14", generatedCone(14), 3e-3, 0.08},
};
INSTANTIATE_TEST_SUITE_P(ConesOnceHiddenBetweenCells, MultiPatchFineCells, testing::ValuesIn(kHiddenBetweenCells),
                         tolvane_test::caseName<FineCase>);

// More of the generator's cones than hunt 124 draws, past its own eight: rims along the rulings
// at 1:7 to 1:12, made and held to the hunts' bounds between the coarse cells as well (draw 14
// is among the ripples above).
std::vector<FineCase> generatedConeDraws(std::initializer_list<int> draws)
{
    std::vector<FineCase> cases;
    for (const int k : draws)
        cases.push_back({"GeneratedConeDraw" + std::to_string(k), generatedCone(k), 3e-3, 0.08});
    return cases;
}
INSTANTIATE_TEST_SUITE_P(FurtherGeneratedCones, MultiPatchFineCells,
                         testing::ValuesIn(generatedConeDraws({9, 11, 12, 13, 15})),
                         tolvane_test::caseName<FineCase>);

// Draws 8 and 10 are refused: a patch turns its normal 0.0153 and 0.0337 rad from the quadric its
// sides lie on, more than 0.01.
INSTANTIATE_TEST_SUITE_P(DISABLED_RefusedGeneratedCones, MultiPatchFineCells,
                         testing::ValuesIn(generatedConeDraws({8, 10})), tolvane_test::caseName<FineCase>);

} // namespace
