// HRBF height surfaces against the swing check beside close pairs left on even cells and the
// normals estimated from stencils that fix both slopes: many clean pairs (whose swing is allowed
// only 1e-4 of the size), pairs of noise differing a hundredfold from pair to pair, pairs along the
// cloud's rim (where the swing is read over half the cells), pairs on steep sheets, pairs sharing
// three rows (where the fit swings between them, not through them); and the normals of curved
// sheets sampled in clusters with gaps, along scan lines at angles, at the cloud's corners and with
// bends sharp against the spacing. Each surface made is judged against the closed-form sheet over
// every cell; each refusal by whether a sheet within the noise exists (it does for every cloud
// here) and by naming its figure.

#include "construction/normal_estimator.h"
#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/hard_construction_hunt8.h"
#include "support/hard_hunt_scan7.h"
#include "support/hard_input_random.h"
#include "support/hrbf_sheet_measures.h"
#include "support/refusal_figure.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using orn::geometry::BSplineSurface;
using tolvane::test_support::HrbfSheet;
using tolvane::test_support::huntCloud;
using tolvane::test_support::HuntCloud;
using tolvane::test_support::HuntCloudCase;
using tolvane::test_support::HuntSheet;
using tolvane::test_support::namesAFigure;
using tolvane::test_support::offTheSheet;
using tolvane::test_support::PairLayout;
using tolvane::test_support::Scan7Case;
using tolvane::test_support::Scan7Layout;
using tolvane::test_support::Scan7Sheet;

std::string huntName(const testing::TestParamInfo<HuntCloudCase>& drawn)
{
    return drawn.param.name;
}

constexpr HuntSheet wave = HuntSheet::wave, quadric = HuntSheet::quadric, saddle = HuntSheet::saddle;

// A clean cloud's close pairs part from the zero set's climb only by the sheet's third derivative,
// so the swing allowed beside them is 1e-4 of the size: made within 1e-3 of the size of the sheet.
void expectCleanOnTheSheet(const HuntCloud& cloud)
{
    SCOPED_TRACE(cloud.name);
    const double clean = offTheSheet(cloud.clean);
    ASSERT_GE(clean, 0.0) << "refused: " << tolvane_test::lastError();
    EXPECT_LE(clean, 1e-3 * cloud.clean.size) << clean / cloud.clean.size << " of the size off";
}

// Clean clouds with pairs in more bands than the knots grade (twenty and forty along the diagonal,
// forty a cell apart, one in each of twenty rows, fifteen clusters), sixty sharing three rows, at
// sizes 1 and 1e-4 far out: each made within 1e-3 of the size (none is refused by the swing check,
// whose bound for them is 1e-4 of the size).
class ScanHunt8CleanPairs : public tolvane_test::RegistryTest, public testing::WithParamInterface<HuntCloudCase> {};

TEST_P(ScanHunt8CleanPairs, IsMadeOnTheSheet)
{
    expectCleanOnTheSheet(huntCloud(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt8CleanPairs,
    testing::Values(HuntCloudCase{"Diagonal20", wave, 12, 0, PairLayout::diagonal, 20, 0, 0.0, 1.0, false, 81001},
                    HuntCloudCase{"Diagonal40", quadric, 12, 0, PairLayout::diagonal, 40, 0, 0.0, 1.0, false, 81002},
                    HuntCloudCase{"BandsACellApart", wave, 12, 0, PairLayout::bandsApart, 40, 1.0, 0.0, 1.0, false, 81003},
                    HuntCloudCase{"EveryRow20", quadric, 20, 0, PairLayout::everyRow, 0, 0, 0.0, 1.0, false, 81004},
                    HuntCloudCase{"Clusters15", wave, 12, 0, PairLayout::clusters, 15, 0, 0.0, 1.0, false, 81005},
                    HuntCloudCase{"SharedBands60", wave, 12, 0, PairLayout::sharedBands, 60, 0, 0.0, 1.0, false, 81006},
                    HuntCloudCase{"Diagonal20Small", wave, 12, 0, PairLayout::diagonal, 20, 0, 0.0, 1e-4, true, 81007}),
    huntName);

// WRONG SUCCESS. Twenty clean pairs along the diagonal of the saddle 2.5xy (slope to 5) beside a
// 12 x 12 grid: made 9.0e-3 of the size off the sheet. The clean saddle grid with partners by its
// corners stands 7.6e-3 off already (scan hunt 6), from the normals estimated from eight
// neighbours, which tilt by the saddle's bend, and the implicit surface following them: the pairs
// add little, and the swing check (bound 1e-4 of the size beside the pairs left ungraded) passes.
class ScanHunt8CleanSteepPairs : public ScanHunt8CleanPairs {};

TEST_P(ScanHunt8CleanSteepPairs, DISABLED_IsMadeOnTheSheet)
{
    expectCleanOnTheSheet(huntCloud(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Clouds, ScanHunt8CleanSteepPairs,
                         testing::Values(HuntCloudCase{"SaddleDiagonal20", saddle, 12, 0, PairLayout::diagonal, 20, 0,
                                                       0.0, 1.0, false, 81008}),
                         huntName);

// A pair's own noise: the pairs of a cloud drawn clean are given heights off the sheet by ±`noisy`
// of the size (the first `loud` pairs) or ±`quiet` (the rest), the two points of a pair opposite,
// so that each pair climbs 2 × its noise over its parting past the sheet.
struct MixedNoiseCase {
    HuntCloudCase drawn;
    int loud;
    double noisy, quiet;
};

// The cloud with its pairs' heights so set: the grid's points stay on the sheet.
HuntCloud mixedNoise(const MixedNoiseCase& mixed)
{
    HuntCloud cloud = huntCloud(mixed.drawn);
    const int gridPoints = mixed.drawn.columns * mixed.drawn.columns;
    const int pairPoints = cloud.sheet.count() - gridPoints;
    for (int k = 0; k < pairPoints; ++k) {
        const double noise = (k / 2 < mixed.loud ? mixed.noisy : mixed.quiet) * mixed.drawn.size;
        cloud.sheet.points[3 * (gridPoints + k) + 2] += k % 2 == 0 ? noise : -noise;
    }
    cloud.sheet.noise = std::max(mixed.noisy, mixed.quiet) * mixed.drawn.size;
    return cloud;
}

// Made within three of the loudest pairs' noises of the clean fit, or refused naming the figure.
void expectMixedWithinTheNoise(const MixedNoiseCase& mixed, bool mayRefuse)
{
    const HuntCloud cloud = mixedNoise(mixed);
    SCOPED_TRACE(cloud.name);
    const double clean = offTheSheet(cloud.clean);
    ASSERT_GE(clean, 0.0) << "the clean cloud is refused: " << tolvane_test::lastError();
    const double off = offTheSheet(cloud.sheet);
    if (off < 0.0) {
        EXPECT_TRUE(mayRefuse) << "refused: " << tolvane_test::lastError();
        EXPECT_TRUE(namesAFigure(tolvane_test::lastError())) << tolvane_test::lastError();
        return;
    }
    const double noise = cloud.sheet.noise;
    EXPECT_LE(off, clean + 3.0 * noise) << "the fit stands " << (off - clean) / noise
                                        << " noises off the sheet beyond the clean fit's " << clean;
}

std::string mixedName(const testing::TestParamInfo<MixedNoiseCase>& mixed)
{
    return mixed.param.drawn.name;
}

// Two and four loud pairs (1e-3 of the size) among quiet ones (1e-5), in ten and twenty bands along
// the diagonal; every pair loud but one; two loud pairs of 1e-4 among quiet ones of 1e-6 in bands
// two cells apart; three loud pairs among 37 quiet ones in three shared rows, more pairs than the
// knots grade: the loud pairs set the cloud's noise. Each is made within three noises of the clean
// fit (measured) or refused naming how far it strays (every loud but one: "strays 0.0526 from the
// implicit surface between its points, more than 0.017"). In shared rows the knots grade about the
// loud pairs first: left on even cells, they made the fit 4.1 loud noises beyond the clean fit.
class ScanHunt8MixedNoise : public tolvane_test::RegistryTest, public testing::WithParamInterface<MixedNoiseCase> {};

TEST_P(ScanHunt8MixedNoise, IsMadeWithinTheNoiseOrRefusedNamingTheFigure)
{
    expectMixedWithinTheNoise(GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt8MixedNoise,
    testing::Values(
        MixedNoiseCase{{"Diagonal10TwoLoud", wave, 12, 0, PairLayout::diagonal, 10, 0, 0.0, 1.0, false, 81011}, 2, 1e-3, 1e-5},
        MixedNoiseCase{{"Diagonal20FourLoud", quadric, 12, 0, PairLayout::diagonal, 20, 0, 0.0, 1.0, false, 81012}, 4, 1e-3, 1e-5},
        MixedNoiseCase{{"Diagonal20AllLoudButOne", wave, 12, 0, PairLayout::diagonal, 20, 0, 0.0, 1.0, false, 81013}, 19, 1e-3, 1e-5},
        MixedNoiseCase{{"BandsTwoApartTwoLoud", quadric, 12, 0, PairLayout::bandsApart, 30, 2.0, 0.0, 1.0, false, 81015}, 2, 1e-4, 1e-6},
        MixedNoiseCase{{"SharedBands40ThreeLoud", wave, 12, 0, PairLayout::sharedBands, 40, 0, 0.0, 1.0, false, 81014}, 3, 1e-3, 1e-5}),
    mixedName);

// Pairs along the cloud's rim: `pairs` partners beside the points of the bottom row of a grid, at
// columns spread over it, each ±`noise` of the size off the sheet, the grid on the sheet.
HuntCloud rimPairs(const HuntCloudCase& drawn, double noise)
{
    HuntCloud cloud = huntCloud(drawn);
    tolvane::test_support::HardInputRandom random(drawn.seed);
    const double s = drawn.size;
    for (int k = 0; k < drawn.pairs; ++k) {
        const double x = -0.97 + 1.94 * (k + 0.5) / drawn.pairs;
        const double parted = random.logUniform(4e-4, 4e-3);
        const double y = -1.0 + parted;
        for (HrbfSheet* sheet : {&cloud.clean, &cloud.sheet}) {
            const double off = sheet == &cloud.sheet ? (k % 2 == 0 ? noise : -noise) * s : 0.0;
            sheet->points.insert(sheet->points.end(), {s * x, s * y, sheet->height(s * x, s * y) + off});
        }
    }
    cloud.sheet.noise = noise * s;
    return cloud;
}

// Made within three noises of the clean fit, the clean fit within 1e-3 of the size, or refused
// naming the figure.
void expectRimPairsWithinTheNoise(const HuntCloudCase& drawn)
{
    const HuntCloud cloud = rimPairs(drawn, 1e-4);
    expectCleanOnTheSheet(cloud);
    const double clean = offTheSheet(cloud.clean);
    const double off = offTheSheet(cloud.sheet);
    if (off < 0.0) {
        EXPECT_TRUE(namesAFigure(tolvane_test::lastError())) << tolvane_test::lastError();
        return;
    }
    const double gridAlone = offTheSheet(huntCloud(drawn).clean);
    EXPECT_LE(off, clean + 3.0 * cloud.sheet.noise)
        << cloud.name << ": " << (off - clean) / cloud.sheet.noise << " noises beyond the clean fit, which stands "
        << clean / drawn.size << " of the size off (the grid alone " << gridAlone / drawn.size << ")";
}

// Twelve partners just inside the rim of a 12 x 12 grid of the wave, and twenty of the quadric, of
// noise 1e-4 of the size: made within three noises of the clean fit, the clean fit within 1e-3 of
// the size.
class ScanHunt8RimPairs : public tolvane_test::RegistryTest, public testing::WithParamInterface<HuntCloudCase> {};

TEST_P(ScanHunt8RimPairs, IsMadeWithinTheNoiseOrRefusedNamingTheFigure)
{
    expectRimPairsWithinTheNoise(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Clouds, ScanHunt8RimPairs,
                         testing::Values(HuntCloudCase{"Rim12", wave, 12, 0, PairLayout::none, 12, 0, 0.0, 1.0, false,
                                                       81021},
                                         HuntCloudCase{"Rim20", quadric, 12, 0, PairLayout::none, 20, 0, 0.0, 1.0, false,
                                                       81022}),
                         huntName);

// WRONG SUCCESS. Twenty partners along the rim, each in its own band of columns (the knots grade
// about eleven), of the wave at size 1e5: made 3.3 noises beyond its clean fit (5.97e-4 of the
// size off, 5.62e-4 allowed; the clean fit 2.62e-4, the grid alone 2.58e-4). Measured on a
// 201 x 201 grid of the net, the implicit surface's zero set and the fit apart: the fit strays
// 3.5e-4 of the size (3.5 noises) from the zero set just inside the rim, between the rim row and
// the partners, where the zero set keeps within 6e-5 of the sheet: the height fit's swing beside a
// pair left on even cells, within the ten noises the swing check allows.
class ScanHunt8RimPairsWrong : public ScanHunt8RimPairs {};

TEST_P(ScanHunt8RimPairsWrong, DISABLED_IsMadeWithinTheNoiseOrRefusedNamingTheFigure)
{
    expectRimPairsWithinTheNoise(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt8RimPairsWrong,
    testing::Values(HuntCloudCase{"Rim20Large", wave, 12, 0, PairLayout::none, 20, 0, 0.0, 1e5, false, 81023}),
    huntName);

// The largest angle between a normal estimated at the points (from the first judged on) and the
// sheet's own there.
double worstNormal(const std::vector<orn::foundation::Point3D>& points,
                   const std::function<std::array<double, 2>(double, double)>& slope, std::size_t firstJudged = 0)
{
    const auto normals = orn::geometry::NormalEstimator::EstimateNormals(points, 8);
    EXPECT_EQ(normals.size(), points.size());
    double worst = 0.0;
    for (std::size_t i = firstJudged; i < std::min(points.size(), normals.size()); ++i) {
        const auto [hx, hy] = slope(points[i].x(), points[i].y());
        const Eigen::Vector3d truth = Eigen::Vector3d(-hx, -hy, 1.0).normalized();
        const Eigen::Vector3d n = normals[i].asVector();
        worst = std::max(worst, std::atan2(n.cross(truth).norm(), std::abs(n.dot(truth))));
    }
    return worst;
}

std::vector<orn::foundation::Point3D> pointsOf(const HrbfSheet& sheet)
{
    std::vector<orn::foundation::Point3D> points;
    for (int i = 0; i < sheet.count(); ++i)
        points.emplace_back(sheet.points[3 * i], sheet.points[3 * i + 1], sheet.points[3 * i + 2]);
    return points;
}

std::string scanName(const testing::TestParamInfo<Scan7Case>& drawn)
{
    return drawn.param.name;
}

constexpr Scan7Sheet scanQuadric = Scan7Sheet::quadric, scanWave = Scan7Sheet::wave, scanRidge = Scan7Sheet::ridge;
constexpr Scan7Layout crossing = Scan7Layout::crossing;

// Every normal estimated from the clean points within 8e-3 rad of the sheet's, and the surface
// made within 1e-3 of the size along the sheet's normal near the points.
void expectNormalsAndSurfaceOnTheSheet(const Scan7Case& drawn)
{
    const auto cloud = tolvane::test_support::scan7Cloud(drawn);
    SCOPED_TRACE(cloud.name);
    EXPECT_LE(worstNormal(pointsOf(cloud.clean), cloud.slope), 8e-3);
    const int surface = tolvane::test_support::createHrbf(cloud.clean);
    const auto* spline = orn_internal::getSurfaceAs<BSplineSurface>(surface);
    ASSERT_NE(spline, nullptr) << "refused: " << tolvane_test::lastError();
    EXPECT_LE(tolvane::test_support::normalErrorNearThePoints(*spline, cloud), 1e-3 * cloud.clean.size);
}

// Two families of scan lines 1:8, 0.45 of the size apart, crossing at 45 degrees over the wave of
// slope 5: every normal within 8e-3 rad of the sheet's and the surface within 1e-3 of the size.
// (Lines 1:10 0.3 apart of the quadric of slope 5 crossing at 12 degrees hold too, but 900 points
// take ten seconds.)
class ScanHunt8Normals : public tolvane_test::RegistryTest, public testing::WithParamInterface<Scan7Case> {};

TEST_P(ScanHunt8Normals, KeepToTheSheetsNormal)
{
    expectNormalsAndSurfaceOnTheSheet(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Clouds, ScanHunt8Normals,
                         testing::Values(Scan7Case{"Crossing45", scanWave, 5, crossing, 0.45, 8, 0.785, false, false,
                                                   0, 0, 1, 0, 1.0, false, 81037}),
                         scanName);

// WRONG SUCCESSES, clean clouds made more than 1e-3 of the size off along the normal, of the
// class of clean scan lines of steep sheets (1.1e-3 to 2.9e-3): crossing lines 1:8 of the quadric
// 0.35 apart at 12 degrees (slope 5, 1.35e-3) and at 80 (slope 3, 2.49e-3), 0.45 apart (2.27e-3
// and 2.41e-3, the normals of the latter 1.55e-2 rad off, past the 8e-3 the rim and line stencils
// are said to keep), lines 1:10 0.4 apart at 80 degrees (slope 10, 2.36e-3), and lines 1:10 of the
// wave of slope 8 at 45 degrees, ragged and holed (1.84e-3, its normals within 8e-3). Lines 1:10
// over the ridge of slope 3 crossing at 34 degrees: normals 0.61 rad off about the crest, made
// 2.3e-2 of the size off rather than refused, as the single family over the ridge of slope 5 in
// scan hunt 7: the crest turns the normal by more between lines than a quadratic through them
// follows.
class ScanHunt8NormalsWrong : public ScanHunt8Normals {};

TEST_P(ScanHunt8NormalsWrong, DISABLED_KeepToTheSheetsNormal)
{
    expectNormalsAndSurfaceOnTheSheet(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt8NormalsWrong,
    testing::Values(
        Scan7Case{"Crossing12", scanQuadric, 5, crossing, 0.35, 8, 0.21, false, false, 0, 0, 1, 0, 1.0, false, 81031},
        Scan7Case{"Crossing80", scanQuadric, 3, crossing, 0.35, 8, 1.4, false, false, 0, 0, 1, 0, 1.0, false, 81038},
        Scan7Case{"Crossing12Sparse", scanQuadric, 5, crossing, 0.45, 8, 0.21, false, false, 0, 0, 1, 0, 1.0, false, 81031},
        Scan7Case{"Crossing80Sparse", scanQuadric, 3, crossing, 0.45, 8, 1.4, false, false, 0, 0, 1, 0, 1.0, false, 81038},
        Scan7Case{"Crossing80Steep", scanQuadric, 10, crossing, 0.4, 10, 1.4, false, false, 0, 0, 1, 0, 1.0, false, 81033},
        Scan7Case{"Crossing45Ragged", scanWave, 8, crossing, 0.3, 10, 0.785, true, true, 0, 0, 1, 0, 1.0, false, 81032},
        Scan7Case{"CrossingRidge", scanRidge, 3, crossing, 0.3, 10, 0.6, false, false, 0, 0, 1, 0, 1.0, false, 81034}),
    scanName);

// A clustered cloud of the wave 0.1 sin(ωx) cos(ωy) over [-1, 1]²: `clusters` tight clumps of
// `members` points (within `clump` of a centre), the clumps and the box's four corners, with wide
// gaps between, at bends ω from 1.5 to 6 (half a wave over three clumps).
struct ClusterCase {
    const char* name;
    double omega;
    int clusters, members;
    double clump;
    std::uint64_t seed;
};

HrbfSheet clusteredWave(const ClusterCase& c)
{
    tolvane::test_support::HardInputRandom random(c.seed);
    HrbfSheet sheet;
    const double w = c.omega;
    sheet.height = [w](double x, double y) { return 0.1 * std::sin(w * x) * std::cos(w * y); };
    sheet.box = {-1, 1, -1, 1};
    std::vector<std::array<double, 2>> at = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int k = 0; k < c.clusters; ++k) {
        const double cx = random.uniform(-0.9, 0.9);
        const double cy = random.uniform(-0.9, 0.9);
        for (int m = 0; m < c.members; ++m) {
            const double dx = random.uniform(-c.clump, c.clump);
            const double dy = random.uniform(-c.clump, c.clump);
            at.push_back({std::clamp(cx + dx, -1.0, 1.0), std::clamp(cy + dy, -1.0, 1.0)});
        }
    }
    for (const auto& [x, y] : at)
        sheet.points.insert(sheet.points.end(), {x, y, sheet.height(x, y)});
    constexpr double x = 0.137, y = -0.219;
    const double hx = 0.1 * w * std::cos(w * x) * std::cos(w * y), hy = -0.1 * w * std::sin(w * x) * std::sin(w * y);
    const double length = std::sqrt(hx * hx + hy * hy + 1.0);
    sheet.constraint = {x, y, sheet.height(x, y), -hx / length, -hy / length, 1.0 / length, 1.0};
    return sheet;
}

std::function<std::array<double, 2>(double, double)> waveSlope(double w)
{
    return [w](double x, double y) {
        return std::array<double, 2>{0.1 * w * std::cos(w * x) * std::cos(w * y), -0.1 * w * std::sin(w * x) * std::sin(w * y)};
    };
}

std::string clusterName(const testing::TestParamInfo<ClusterCase>& c)
{
    return c.param.name;
}

// The clustered cloud's points after the four lone corners.
constexpr std::size_t kFirstClustered = 4;

// Inside clusters of 8 within 0.03 to 0.04 of their centres, gaps of a third of the box between,
// on the waves of bend 1.5 and 2: every normal estimated within 8e-3 rad of the sheet's (were 0.25
// rad off, when the nearest 16 took half of the next cluster and their quadratic's slopes took up
// its miss of the far one; p's own cluster's quadratic is now taken where the far fit misses its
// points ten times beyond the own cluster's residuals).
class ScanHunt8ClusteredNormals : public testing::TestWithParam<ClusterCase> {};

TEST_P(ScanHunt8ClusteredNormals, KeepToTheSheetsNormalInsideTheClusters)
{
    const ClusterCase& c = GetParam();
    EXPECT_LE(worstNormal(pointsOf(clusteredWave(c)), waveSlope(c.omega), kFirstClustered), 8e-3);
}

INSTANTIATE_TEST_SUITE_P(Clouds, ScanHunt8ClusteredNormals,
                         testing::Values(ClusterCase{"Gentle8", 1.5, 12, 8, 0.03, 81041},
                                         ClusterCase{"Gentle8B", 1.5, 12, 8, 0.03, 81045},
                                         ClusterCase{"Gentle8C", 1.5, 12, 8, 0.03, 81046},
                                         ClusterCase{"Gentle8Wide", 2.0, 12, 8, 0.04, 81048}),
                         clusterName);

// WRONG RESULTS. Clusters of 10 to 20 points 0.02 to 0.05 across, gaps of a third of the box
// between, of the wave 0.1 sin(ωx) cos(ωy), clean: the normals estimated inside the clusters stand
// 1.9e-2 rad off the sheet's (ω = 1.5, 10 within 0.03, not located further), 0.076 (ω = 1.5, 20
// within 0.02, at a point by its cluster's rim whose 16 nearest are all of its own cluster and
// whose 8 nearest spread across barely past the hundredth that calls them spread), 1.0e-2 (ω = 3,
// clusters 0.1 across: the quadratic's own miss of the sheet's third order over its cluster) and
// 8.1e-2 (ω = 6, where clusters overlap and no gap parts them). The lone corners, a third of the
// box from the nearest cluster, stand 0.11 (ω = 1.5, clusters of 8), 0.16, 0.41 and 0.70 off: a
// quadratic through a point and a cluster that far follows the sheet no better, and no normal so
// estimated is refused.
class ScanHunt8ClusteredNormalsWrong : public testing::TestWithParam<ClusterCase> {};

TEST_P(ScanHunt8ClusteredNormalsWrong, DISABLED_KeepToTheSheetsNormal)
{
    const ClusterCase& c = GetParam();
    EXPECT_LE(worstNormal(pointsOf(clusteredWave(c)), waveSlope(c.omega)), 8e-3);
}

INSTANTIATE_TEST_SUITE_P(Clouds, ScanHunt8ClusteredNormalsWrong,
                         testing::Values(ClusterCase{"Gentle8", 1.5, 12, 8, 0.03, 81041},
                                         ClusterCase{"Gentle10", 1.5, 10, 10, 0.03, 81047},
                                         ClusterCase{"Gentle20Tight", 1.5, 10, 20, 0.02, 81042},
                                         ClusterCase{"Bent3", 3.0, 12, 12, 0.05, 81043},
                                         ClusterCase{"Bent6", 6.0, 16, 16, 0.05, 81044}),
                         clusterName);

} // namespace
