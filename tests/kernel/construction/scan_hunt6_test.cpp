// HRBF height surfaces over clouds laid out against the height fit's rules for close pairs (knots
// graded threefold about each pair, one graded run for the pairs of a band of rows or columns, a
// budget of 120 spans along each axis): twenty to sixty pairs in shared bands or in bands one to
// four cells apart, pairs along the diagonal and in every row, clusters of three to five points,
// partners beside the box's corners and edges, a partner a tenth of the size off the sheet, and
// scattered clouds of 100 to 10,000 points of a wave, a quadric and a saddle of slope 5, with noise
// of 1e-4 and 1e-3 of the size, at sizes 1e-4 to 1e5 and far out. Each surface made is judged over
// every cell of its net against the closed-form sheet: it may stand off it by what the fit of the
// same points without noise leaves, and three noises besides.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/hard_construction_hunt8.h"
#include "support/hrbf_sheet_measures.h"
#include "support/refusal_figure.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using orn::geometry::BSplineSurface;
using tolvane::test_support::HrbfSheet;
using tolvane::test_support::huntCloud;
using tolvane::test_support::HuntCloudCase;
using tolvane::test_support::HuntSheet;
using tolvane::test_support::namesAFigure;
using tolvane::test_support::offTheSheet;
using tolvane::test_support::PairLayout;

class ScanHunt6 : public tolvane_test::RegistryTest, public testing::WithParamInterface<HuntCloudCase> {};

// Made, within three noises of the sheet beyond what the fit of the same points without noise
// leaves.
void expectWithinTheNoise(const HuntCloudCase& drawn)
{
    const auto cloud = huntCloud(drawn);
    SCOPED_TRACE(cloud.name);
    const double clean = offTheSheet(cloud.clean);
    ASSERT_GE(clean, 0.0) << "the clean cloud is refused: " << tolvane_test::lastError();
    const double off = offTheSheet(cloud.sheet);
    ASSERT_GE(off, 0.0) << "refused: " << tolvane_test::lastError();
    const double rounding = 1e-11 * tolvane::test_support::farthestCoordinate(cloud.sheet);
    const double noise = cloud.sheet.noise;
    EXPECT_LE(off, clean + 3.0 * noise + rounding) << "the fit stands " << (off - clean) / noise
                                                   << " noises off the sheet beyond the clean fit's "
                                                   << clean / cloud.sheet.size << " of the size";
}

std::string caseName(const testing::TestParamInfo<HuntCloudCase>& drawn)
{
    return drawn.param.name;
}

constexpr HuntSheet wave = HuntSheet::wave, quadric = HuntSheet::quadric, saddle = HuntSheet::saddle;

// Twenty and forty pairs in three shared bands of rows, twenty in bands three cells apart and
// twelve four apart, ten along the diagonal, one in each of twelve rows, five and
// ten clusters of three to five points, partners beside the corners and side middles, at sizes
// 1e-4 to 1e5 and far out; and scattered clouds of 100 and 300 points, noise 1e-4 and 1e-3 of the
// size: every one is made within three noises of its clean fit (measured: at most 1.3 noises
// beyond it).
class ScanHunt6Refined : public ScanHunt6 {};

TEST_P(ScanHunt6Refined, IsMadeWithinTheNoiseOfTheSheet)
{
    expectWithinTheNoise(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt6Refined,
    testing::Values(HuntCloudCase{"SharedBands20", wave, 12, 0, PairLayout::sharedBands, 20, 0, 1e-4, 1.0, false, 61001},
                    HuntCloudCase{"SharedBands40", quadric, 12, 0, PairLayout::sharedBands, 40, 0, 1e-4, 1.0, false, 61034},
                    HuntCloudCase{"SharedBandsSmall", wave, 12, 0, PairLayout::sharedBands, 20, 0, 1e-4, 1e-4, false, 61019},
                    HuntCloudCase{"SharedBandsLarge", quadric, 12, 0, PairLayout::sharedBands, 20, 0, 1e-4, 1e5, false, 61020},
                    HuntCloudCase{"BandsThreeCellsApart", wave, 12, 0, PairLayout::bandsApart, 20, 3.0, 1e-4, 1.0, false, 61003},
                    HuntCloudCase{"BandsFourCellsApart", saddle, 12, 0, PairLayout::bandsApart, 12, 4.0, 1e-4, 1.0, false, 61035},
                    HuntCloudCase{"Diagonal10", wave, 12, 0, PairLayout::diagonal, 10, 0, 1e-4, 1.0, false, 61036},
                    HuntCloudCase{"EveryRow12", wave, 12, 0, PairLayout::everyRow, 0, 0, 1e-4, 1.0, false, 61009},
                    HuntCloudCase{"Clusters5", wave, 12, 0, PairLayout::clusters, 5, 0, 1e-4, 1.0, false, 61015},
                    HuntCloudCase{"Clusters10", wave, 12, 0, PairLayout::clusters, 10, 0, 1e-4, 1.0, false, 61038},
                    HuntCloudCase{"ClustersSmallFarOut", wave, 12, 0, PairLayout::clusters, 5, 0, 1e-4, 1e-4, true, 61032},
                    HuntCloudCase{"Edges", wave, 12, 0, PairLayout::edges, 0, 0, 1e-4, 1.0, false, 61017},
                    HuntCloudCase{"EdgesSaddle", saddle, 12, 0, PairLayout::edges, 0, 0, 1e-4, 1.0, false, 61018},
                    HuntCloudCase{"EdgesLarge", quadric, 12, 0, PairLayout::edges, 0, 0, 1e-4, 1e5, true, 61033},
                    HuntCloudCase{"Scattered100", wave, 0, 100, PairLayout::none, 0, 0, 1e-4, 1.0, false, 61023},
                    HuntCloudCase{"Scattered300Quadric", quadric, 0, 300, PairLayout::none, 0, 0, 1e-4, 1.0, false, 61024},
                    HuntCloudCase{"Scattered300Noisy", wave, 0, 300, PairLayout::none, 0, 0, 1e-3, 10.0, true, 61031}),
    caseName);

// One to three points a tenth of the size off the sheet, beside a grid point within 2e-4 to 2e-3
// of the size (a cliff, which a height sheet meets only by standing far off its neighbours), at
// sizes 1 and 1e5 far out: refused, naming how far the surface strays from the implicit one.
class ScanHunt6Cliffs : public ScanHunt6 {};

TEST_P(ScanHunt6Cliffs, IsRefusedNamingTheFigure)
{
    const auto cloud = huntCloud(GetParam());
    SCOPED_TRACE(cloud.name);
    const double off = offTheSheet(cloud.sheet);
    ASSERT_LT(off, 0.0) << "made, " << off / cloud.sheet.size << " of the size off the sheet";
    EXPECT_TRUE(namesAFigure(tolvane_test::lastError())) << tolvane_test::lastError();
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt6Cliffs,
    testing::Values(HuntCloudCase{"FarPartner", wave, 12, 0, PairLayout::farPartner, 1, 0, 1e-4, 1.0, false, 61012},
                    HuntCloudCase{"FarPartners", quadric, 12, 0, PairLayout::farPartner, 3, 0, 1e-4, 1.0, false, 61013},
                    HuntCloudCase{"FarPartnerLarge", wave, 12, 0, PairLayout::farPartner, 1, 0, 1e-4, 1e5, true, 61014}),
    caseName);

// Pairs in more bands of rows or columns than the span budget grades: fourteen to forty pairs
// along the diagonal (each its own row and column), forty one cell apart, thirty two cells apart,
// one in each of twenty rows, fifteen clusters of three to five, noise 1e-4 of the size. Each
// pair's graded run spends some seven or eight spans an axis, so the budget of 120 holds about
// eleven distinct bands over the 30 to 40 even cells; `axisKnots` grades the nearest pairs that
// fit and leaves the others on even cells, where the cubic swings through the two noisy heights a
// few thousandths apart. That swing is measured beside every pair left so, against ten times the
// cloud's noise: each of these is refused, naming it (it swings 0.00085 against 0.00073 allowed,
// every row of twenty, to 0.0080 against 0.00093, forty a cell apart), where it was made 7.9 to 75
// noises off the sheet beyond its clean fit. Sixty pairs along the diagonal stay refused for
// straying from the implicit surface by 0.0308.
class ScanHunt6Unrefined : public ScanHunt6 {};

TEST_P(ScanHunt6Unrefined, IsMadeWithinTheNoiseOrRefusedNamingTheFigure)
{
    const auto cloud = huntCloud(GetParam());
    SCOPED_TRACE(cloud.name);
    const double off = offTheSheet(cloud.sheet);
    if (off < 0.0) {
        EXPECT_TRUE(namesAFigure(tolvane_test::lastError())) << tolvane_test::lastError();
        return;
    }
    expectWithinTheNoise(GetParam());
}

// Still missing: these are refused, not made. A net that grades every pair's cell needs some 300
// spans an axis on the forty, beyond what a tensor-product solve bears in time.
TEST_P(ScanHunt6Unrefined, DISABLED_IsMadeWithinTheNoiseOfTheSheet)
{
    expectWithinTheNoise(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt6Unrefined,
    testing::Values(HuntCloudCase{"Diagonal14", quadric, 12, 0, PairLayout::diagonal, 14, 0, 1e-4, 1.0, false, 61037},
                    HuntCloudCase{"Diagonal20", wave, 12, 0, PairLayout::diagonal, 20, 0, 1e-4, 1.0, false, 61006},
                    HuntCloudCase{"DiagonalFarOut", wave, 12, 0, PairLayout::diagonal, 20, 0, 1e-4, 1.0, true, 61021},
                    HuntCloudCase{"Diagonal40", quadric, 12, 0, PairLayout::diagonal, 40, 0, 1e-4, 1.0, false, 61007},
                    HuntCloudCase{"Diagonal60", wave, 12, 0, PairLayout::diagonal, 60, 0, 1e-4, 1.0, false, 61008},
                    HuntCloudCase{"BandsACellApart", wave, 12, 0, PairLayout::bandsApart, 40, 1.0, 1e-4, 1.0, false, 61005},
                    HuntCloudCase{"BandsTwoCellsApart", quadric, 12, 0, PairLayout::bandsApart, 30, 2.0, 1e-4, 1.0, false, 61004},
                    HuntCloudCase{"EveryRow20", quadric, 20, 0, PairLayout::everyRow, 0, 0, 1e-4, 1.0, false, 61010},
                    HuntCloudCase{"Clusters15", quadric, 12, 0, PairLayout::clusters, 15, 0, 1e-4, 1.0, false, 61016}),
    caseName);

// WRONG SUCCESS. Sixty pairs in three shared rows (sixty columns), noise 1e-4 of the size: made,
// standing 17.4 noises off the sheet beyond its clean fit (2.0e-3 against 2.8e-4 of the size).
// Eight of its 61 pairs are graded; beside the others the surface keeps within 5.2e-4 of the
// implicit surface over the even cells on either side (1.8 of the 2.9e-4 the swing check allows),
// so the figure between them is not the swing through a pair. Twenty and forty pairs in shared
// bands are made within the noise.
class ScanHunt6SharedUnrefined : public ScanHunt6 {};

TEST_P(ScanHunt6SharedUnrefined, DISABLED_IsMadeWithinTheNoiseOfTheSheet)
{
    expectWithinTheNoise(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Clouds, ScanHunt6SharedUnrefined,
                         testing::Values(HuntCloudCase{"SharedBands60", wave, 12, 0, PairLayout::sharedBands, 60, 0,
                                                       1e-4, 1.0, false, 61002}),
                         caseName);

// WRONG REFUSAL. Clouds of 3,000 and 10,000 points of a wave and a quadric, which a sheet meets
// within the noise, are refused, "At most 1000 fit points and normal constraints together": the
// interpolator's own limit (`kMaxHrbfPoints`), a dense solve of one row per point and its gradient.
class ScanHunt6Crowded : public ScanHunt6 {};

TEST_P(ScanHunt6Crowded, DISABLED_IsMadeWithinTheNoiseOfTheSheet)
{
    expectWithinTheNoise(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt6Crowded,
    testing::Values(HuntCloudCase{"Scattered3000", wave, 0, 3000, PairLayout::none, 0, 0, 1e-4, 1.0, false, 61028},
                    HuntCloudCase{"Scattered10000", quadric, 0, 10000, PairLayout::none, 0, 0, 1e-4, 1.0, false, 61029}),
    caseName);

// Within 1e-3 of the size of the sheet, for a cloud without noise, as the surface keeps to the
// wave on a grid (2.4e-4 to 4.4e-4).
void expectOnTheSheet(const HuntCloudCase& drawn)
{
    const auto cloud = huntCloud(drawn);
    SCOPED_TRACE(cloud.name);
    const double clean = offTheSheet(cloud.clean);
    ASSERT_GE(clean, 0.0) << "refused: " << tolvane_test::lastError();
    EXPECT_LE(clean, 1e-3 * cloud.clean.size);
}

// The quadric 0.3x² + 0.2xy - 0.25y² on a grid with thirty pairs two cells apart, without noise:
// within 1e-3 of the size of the sheet (measured 6.7e-4). Two points of its edge row, whose
// nearest neighbours line up along the row, took the normal of their plane, 0.052 and 0.094 rad
// off, and the surface stood 3.0e-3 off beside them.
class ScanHunt6CleanHeld : public ScanHunt6 {};

TEST_P(ScanHunt6CleanHeld, KeepsToTheSheetWithoutNoise)
{
    expectOnTheSheet(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Clouds, ScanHunt6CleanHeld,
                         testing::Values(HuntCloudCase{"BandsTwoCellsApart", quadric, 12, 0, PairLayout::bandsApart,
                                                       30, 2.0, 0.0, 1.0, false, 61004}),
                         caseName);

// WRONG SUCCESS. Clouds without noise, whose sheet the surface should keep to within 1e-3 of the
// size: a 12 x 12 grid of the saddle 2.5xy (slope to 3.5) with partners by its corners stands
// 7.6e-3 of the size off, and with twelve pairs four cells apart 9.2e-3; scattered, 100 points of
// the wave 1.7e-3, 300 of the quadric 4.4e-3 and 300 of the saddle 2.4e-2. The implicit surface
// itself stands off: the zero-set samples of the same cloud (`create_hrbf_mesh_from_samples`,
// method 1) lie 7.9e-3 and 2.0e-2 off the sheet inside the box for the saddle grid and the
// scattered saddle, where the height fit follows them (the normals at the points are estimated
// from eight neighbours, which on a curved sheet tilt by its bend); at the scattered quadric's
// corner, 0.16 from the nearest point and beyond the zero-set samples (1.5e-3 off), the height
// fit runs on to 4.4e-3.
class ScanHunt6Clean : public ScanHunt6 {};

TEST_P(ScanHunt6Clean, DISABLED_KeepsToTheSheetWithoutNoise)
{
    expectOnTheSheet(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt6Clean,
    testing::Values(HuntCloudCase{"EdgesSaddle", saddle, 12, 0, PairLayout::edges, 0, 0, 0.0, 1.0, false, 61018},
                    HuntCloudCase{"BandsFourCellsApart", saddle, 12, 0, PairLayout::bandsApart, 12, 4.0, 0.0, 1.0, false, 61035},
                    HuntCloudCase{"Scattered100", wave, 0, 100, PairLayout::none, 0, 0, 0.0, 1.0, false, 61023},
                    HuntCloudCase{"Scattered300Quadric", quadric, 0, 300, PairLayout::none, 0, 0, 0.0, 1.0, false, 61024},
                    HuntCloudCase{"Scattered300Saddle", saddle, 0, 300, PairLayout::none, 0, 0, 0.0, 1.0, false, 61030}),
    caseName);

} // namespace
