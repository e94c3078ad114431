// HRBF height surfaces and the normals estimated at their points over steep sheets as scanners
// leave them: planes, quadrics, waves and a rounded ridge tilted to slopes of 3 to 20, on grids and
// along scan lines dense along and sparse across (1:5 to 1:50), one family or two crossing, with
// holes, ragged ends, close pairs and noise, at sizes 1e-4 to 1e5 and far out, with several normals
// given, some of them turned over. Each surface made is judged against the closed-form sheet along
// its normal over every cell inside the points' box near a point; each refusal by whether a sheet
// within the noise exists (it does for every cloud here).

#include "construction/normal_estimator.h"
#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/hard_hunt_scan7.h"
#include "support/hrbf_sheet_measures.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using orn::geometry::BSplineSurface;
using tolvane::test_support::HrbfSheet;
using tolvane::test_support::Scan7Case;
using tolvane::test_support::Scan7Cloud;
using tolvane::test_support::scan7Cloud;
using tolvane::test_support::Scan7Layout;
using tolvane::test_support::Scan7Sheet;

// How far the surface made from the sheet's points stands off the cloud's sheet, or -1 where it is
// refused.
double offTheSheet(const Scan7Cloud& cloud, const HrbfSheet& sheet)
{
    const int surface = tolvane::test_support::createHrbf(sheet);
    const auto* spline = orn_internal::getSurfaceAs<BSplineSurface>(surface);
    EXPECT_EQ(surface > 0, spline != nullptr);
    return spline == nullptr ? -1.0 : tolvane::test_support::normalErrorNearThePoints(*spline, cloud);
}

std::string caseName(const testing::TestParamInfo<Scan7Case>& drawn)
{
    return drawn.param.name;
}

constexpr Scan7Sheet plane = Scan7Sheet::plane, quadric = Scan7Sheet::quadric, wave = Scan7Sheet::wave,
                     ridge = Scan7Sheet::ridge;
constexpr Scan7Layout grid = Scan7Layout::grid, lines = Scan7Layout::lines, crossing = Scan7Layout::crossing;

// Every normal estimated at the clean cloud's points within the bound of the sheet's (in radians).
void expectNormalsWithin(const Scan7Case& drawn, double bound)
{
    const Scan7Cloud cloud = scan7Cloud(drawn);
    SCOPED_TRACE(cloud.name);
    const HrbfSheet& sheet = cloud.clean;
    std::vector<orn::foundation::Point3D> points;
    for (int i = 0; i < sheet.count(); ++i)
        points.emplace_back(sheet.points[3 * i], sheet.points[3 * i + 1], sheet.points[3 * i + 2]);
    const auto normals = orn::geometry::NormalEstimator::EstimateNormals(points, 8);
    ASSERT_EQ(normals.size(), points.size());
    double worst = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto [hx, hy] = cloud.slope(points[i].x(), points[i].y());
        const Eigen::Vector3d truth = Eigen::Vector3d(-hx, -hy, 1.0).normalized();
        const Eigen::Vector3d n = normals[i].asVector();
        worst = std::max(worst, std::atan2(n.cross(truth).norm(), std::abs(n.dot(truth))));
    }
    EXPECT_LE(worst, bound);
}

// A quadratic height reproduces a plane whatever frame it is fitted in and whichever points it is
// fitted through: on steep planes every estimated normal is the plane's, to rounding, where the
// nearest neighbours line up in one column or along one scan line as much as where they spread
// (measured: at most 8.3e-16 rad).
class ScanHunt7PlaneNormals : public testing::TestWithParam<Scan7Case> {};

TEST_P(ScanHunt7PlaneNormals, AreThePlanesNormal)
{
    expectNormalsWithin(GetParam(), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt7PlaneNormals,
    testing::Values(Scan7Case{"Grid3", plane, 3, grid, 0.1, 1, 0, false, false, 0, 0, 1, 0, 1.0, false, 71001},
                    Scan7Case{"Grid20", plane, 20, grid, 0.1, 1, 0, false, false, 0, 0, 1, 0, 1.0, false, 71002},
                    Scan7Case{"GridHoledRagged", plane, 12, grid, 0.1, 1, 0, true, true, 4, 0, 1, 0, 1.0, false, 71040},
                    Scan7Case{"Lines5", plane, 8, lines, 0.15, 5, 0, false, false, 0, 0, 1, 0, 1.0, false, 71041},
                    Scan7Case{"Lines50", plane, 20, lines, 0.5, 50, 0, false, false, 0, 0, 1, 0, 1.0, false, 71018},
                    Scan7Case{"Crossing30Ragged", plane, 10, crossing, 0.3, 10, 0.52, true, true, 0, 0, 1, 0, 1.0,
                              false, 71042},
                    Scan7Case{"LinesSmallFarOut", plane, 15, lines, 0.25, 20, 0, false, false, 0, 0, 1, 0, 1e-4, true,
                              71043},
                    Scan7Case{"LinesLargeFarOut", plane, 5, lines, 0.25, 20, 0, false, false, 0, 0, 1, 0, 1e5, true,
                              71044}),
    caseName);

// Where the nearest points lie in two rows at a rim, or along a point's own scan line with the
// lines beside it within 20 degrees of it, the quadratic normal is taken only from a stencil that
// fixes both slopes and every bend, so that no bend left out is taken up by the slopes: on curved
// steep sheets every estimated normal keeps within 8e-3 rad of the sheet's (measured: 4.0e-4 on
// lines of the quadric of slope 10, 7.0e-3 on the grid of the wave of slope 5, 2.0e-3 and 1.0e-3
// on denser lines of the quadric, 3.9e-3 on lines 1:50 of the wave of slope 10, where 1.9e-2,
// 4.2e-2, 2.4e-2, 2.1e-2 and 0.89 rad were reached at the rim with the nearest's quadratic kept
// at a singular ratio of 1e-3 and a bend left out).
class ScanHunt7RimNormals : public testing::TestWithParam<Scan7Case> {};

TEST_P(ScanHunt7RimNormals, KeepToTheSheetsNormal)
{
    expectNormalsWithin(GetParam(), 8e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt7RimNormals,
    testing::Values(
        Scan7Case{"Lines10", quadric, 10, lines, 0.35, 10, 0, false, false, 0, 0, 1, 0, 1.0, false, 71051},
        Scan7Case{"GridWave5", wave, 5, grid, 0.1, 1, 0, false, false, 0, 0, 1, 0, 1.0, false, 71004},
        Scan7Case{"DenseLines10", quadric, 10, lines, 0.25, 10, 0, false, false, 0, 0, 1, 0, 1.0, false, 71016},
        Scan7Case{"Lines10Of500", quadric, 10, lines, 0.28, 10, 0, false, false, 0, 0, 1, 0, 1.0, false, 71061},
        Scan7Case{"Lines50Wave", wave, 10, lines, 0.5, 50, 0, false, false, 0, 0, 1, 0, 1.0, false, 71019}),
    caseName);

// Made within 1e-3 of the size of the sheet without noise, and with it within three noises of
// that clean fit.
void expectWithinTheNoise(const Scan7Case& drawn)
{
    const Scan7Cloud cloud = scan7Cloud(drawn);
    SCOPED_TRACE(cloud.name);
    const double clean = offTheSheet(cloud, cloud.clean);
    ASSERT_GE(clean, 0.0) << "the clean cloud is refused: " << tolvane_test::lastError();
    EXPECT_LE(clean, 1e-3 * cloud.clean.size) << "the clean fit stands " << clean / cloud.clean.size
                                              << " of the size off the sheet";
    const double off = offTheSheet(cloud, cloud.sheet);
    ASSERT_GE(off, 0.0) << "refused: " << tolvane_test::lastError();
    const double noise = cloud.sheet.noise;
    const double rounding = 1e-11 * tolvane::test_support::farthestCoordinate(cloud.sheet);
    EXPECT_LE(off, clean + 3.0 * noise + rounding) << "the fit stands " << (off - clean) / noise
                                                   << " noises off the sheet beyond the clean fit";
}

// Grids of planes, quadrics and waves of slope 3 to 20 (their nearest neighbours in one column),
// with six close pairs, with two holes and a ragged rim, of 100 and 441 points, noise 1e-4 and
// 1e-3 of the size, at sizes 1e-4 and 1e5 far out; three normals given, all turned over: each is
// made within 1e-3 of the size without noise (measured: at most 7.9e-4) and within the noise of
// that with it (at most 1.5 noises beyond).
class ScanHunt7Held : public tolvane_test::RegistryTest, public testing::WithParamInterface<Scan7Case> {};

TEST_P(ScanHunt7Held, IsMadeWithinTheNoiseOfTheSheet)
{
    expectWithinTheNoise(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt7Held,
    testing::Values(
        Scan7Case{"GridPlane3", plane, 3, grid, 0.1, 1, 0, false, false, 0, 1e-4, 1, 0, 1.0, false, 71001},
        Scan7Case{"GridPlane20", plane, 20, grid, 0.1, 1, 0, false, false, 0, 1e-4, 1, 0, 1.0, false, 71002},
        Scan7Case{"GridQuadric10", quadric, 10, grid, 0.1, 1, 0, false, false, 0, 1e-4, 1, 0, 1.0, false, 71003},
        Scan7Case{"GridWave20", wave, 20, grid, 0.1, 1, 0, false, false, 0, 1e-4, 1, 0, 1.0, false, 71005},
        Scan7Case{"GridQuadric8Noisy", quadric, 8, grid, 0.1, 1, 0, false, false, 0, 1e-3, 1, 0, 1.0, false, 71006},
        Scan7Case{"GridWave10Pairs", wave, 10, grid, 0.1, 1, 0, false, false, 6, 1e-4, 1, 0, 1.0, false, 71007},
        Scan7Case{"GridWave10HoledRagged", wave, 10, grid, 0.1, 1, 0, true, true, 0, 1e-4, 1, 0, 1.0, false, 71008},
        Scan7Case{"GridSmallFarOut", wave, 10, grid, 0.1, 1, 0, false, false, 0, 1e-4, 1, 0, 1e-4, true, 71011},
        Scan7Case{"GridLargeFarOut", quadric, 10, grid, 0.1, 1, 0, false, false, 0, 1e-4, 1, 0, 1e5, true, 71012},
        Scan7Case{"Grid100", quadric, 10, grid, 0.222, 1, 0, false, false, 0, 1e-4, 1, 0, 1.0, false, 71014},
        Scan7Case{"GivenAllTurned", wave, 8, grid, 0.1, 1, 0, false, false, 0, 1e-4, 3, 3, 1.0, false, 71029}),
    caseName);

// At a rim where the 16 nearest lie in two rows and on the outer of scan lines 0.35 apart, the
// normals now come from stencils that fix both slopes: the lines 1:10 of the quadric of slope 10
// and the 21 x 21 grid of the wave of slope 5 are made within 1e-3 of the size without noise
// (were 4.3e-3 and 1.5e-3 off) and within the noise of that with it; so are the dense lines of the
// wave of slope 8 at size 1e-4 far out (were 1.49e-3 off).
INSTANTIATE_TEST_SUITE_P(
    Rims, ScanHunt7Held,
    testing::Values(
        Scan7Case{"DenseLinesSmallFarOut", wave, 8, lines, 0.25, 10, 0, false, false, 0, 1e-4, 1, 0, 1e-4, true, 71024},
        Scan7Case{"Lines10", quadric, 10, lines, 0.35, 10, 0, false, false, 0, 1e-4, 1, 0, 1.0, false, 71051},
        Scan7Case{"GridWave5", wave, 5, grid, 0.1, 1, 0, false, false, 0, 1e-4, 1, 0, 1.0, false, 71004}),
    caseName);

// WRONG SUCCESS. Clouds without noise made farther than 1e-3 of the size off the sheet: scan lines
// of 221 to 390 points, 0.3 to 0.45 of the size apart (1:5 to 1:20), stand 1.27e-3 (wave of slope
// 5), 1.36e-3 (wave of slope 3) and 1.13e-3 off (two families crossing at 30 degrees); of 500
// points 0.2 to 0.4 apart, 1.14e-3 (wave of slope 5), 2.40e-3 (quadric of slope 10), 1.15e-3 (1:20
// at size 1e-4 far out) and 2.86e-3 (1:5 at 1e5 far out); of 639 to 690 points, 1.80e-3 (quadric
// of slope 10), 1.26e-3 (the same with five close pairs), 1.42e-3 (crossing at 60 degrees, ragged
// and holed) and 2.27e-3 (four normals given); each
// worst at or near the rim. The normals estimated at the points no longer explain all of it: with
// the quadratic taken only from stencils that fix both slopes and every bend, the worst normal is
// off 7e-4 rad (close pairs), 1.8e-3 to 2.5e-3 (1e5 far out, 1e-4 far out 1:20, four normals),
// 4.2e-3 to 8.3e-3 (the waves of slope 3 to 8, 1:5 to 1:20) and 1.3e-2 and 2.0e-2 rad (crossing at
// 60 and 30 degrees, where the two families' points at the rim fix the bend across only loosely),
// where before 2.4e-2 to 4.2e-2 rad were reached with a bend left out. The fits fell by up to half
// (from 2.6e-3 to 4.3e-3), but those of four normals and 1e5 far out stand 2.27e-3 and 2.86e-3 off
// with normals within 2.5e-3 and 1.8e-3 rad, so that the rest is in the implicit surface or the
// height fit between the lines at the rim (not located further). Denser
// lines hold: 891 points 1:5 (1.0e-4), and two families crossing at right angles, of 898 points
// (6.4e-4) and of some 650 0.35 apart. With noise of 1e-4 each cloud here stands within the noise
// of its clean fit.
class ScanHunt7Wrong : public tolvane_test::RegistryTest, public testing::WithParamInterface<Scan7Case> {};

TEST_P(ScanHunt7Wrong, DISABLED_IsMadeWithinTheNoiseOfTheSheet)
{
    expectWithinTheNoise(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Rims, ScanHunt7Wrong,
    testing::Values(
        Scan7Case{"Lines5", wave, 5, lines, 0.3, 5, 0, false, false, 0, 1e-4, 1, 0, 1.0, false, 71050},
        Scan7Case{"Lines20", wave, 3, lines, 0.45, 20, 0, false, false, 0, 1e-4, 1, 0, 1.0, false, 71052},
        Scan7Case{"Crossing30", wave, 5, crossing, 0.4, 5, 0.52, false, false, 0, 1e-4, 1, 0, 1.0, false, 71053},
        Scan7Case{"DenseLines10", quadric, 10, lines, 0.25, 10, 0, false, false, 0, 1e-4, 1, 0, 1.0, false, 71016},
        Scan7Case{"DenseLinesPairs", quadric, 8, lines, 0.25, 10, 0, false, false, 5, 1e-4, 1, 0, 1.0, false, 71023},
        Scan7Case{"Crossing60HoledRagged", wave, 8, crossing, 0.3, 10, 1.05, true, true, 0, 1e-4, 1, 0, 1.0, false,
                  71028},
        Scan7Case{"GivenFour", quadric, 8, lines, 0.25, 10, 0, false, false, 0, 1e-4, 4, 0, 1.0, false, 71031},
        Scan7Case{"Lines5Of500", wave, 5, lines, 0.2, 5, 0, false, false, 0, 1e-4, 1, 0, 1.0, false, 71060},
        Scan7Case{"Lines10Of500", quadric, 10, lines, 0.28, 10, 0, false, false, 0, 1e-4, 1, 0, 1.0, false, 71061},
        Scan7Case{"Lines20SmallFarOut", wave, 8, lines, 0.4, 20, 0, false, false, 0, 1e-4, 1, 0, 1e-4, true, 71064},
        Scan7Case{"Lines5LargeFarOut", quadric, 8, lines, 0.2, 5, 0, false, false, 0, 1e-4, 1, 0, 1e5, true, 71065}),
    caseName);

// WRONG RESULTS over a fold: ridges whose slope changes sign across a crest rounded over the size
// (flanks of slope 3 to 8, bend over the crest 3 to 8 over the size). A 21 x 21 grid of the ridge
// of slope 3 is made 1.15e-3 of the size off; of slope 8 it is refused, "The HRBF surface strays
// 0.721 from the implicit surface between its points, more than 0.0362"; scan lines 1:10 a quarter
// of the size apart over the ridge of slope 5 are made 3.8e-2 off (2.3e-2 with the bend left out
// of the quadratic; neither stencil follows the crest). The normals estimated about the
// crest miss the sheet's by up to 8.2e-2 rad (slope 3, median 1.0e-2), 0.37 rad (slope 8; a tenth
// of the points beyond 0.16) and 0.78 rad (the lines, beyond 0.22 at a tenth), the worst at the
// rim, on the grids from the quadratic through the 16 nearest (its least singular value 5e-2 of its
// largest): across the crest the sheet's normal turns by up to 0.7 rad (slope 8) from one grid
// point to the next, more than a quadratic through two or three rows follows, so the refusal of
// slope 8 may stand for a fold this sparse; the lines of slope 5, 0.25 apart across a crest that
// turns the normal 0.9 rad from one to the next, are made 23 times the bound off rather than
// refused.
INSTANTIATE_TEST_SUITE_P(
    Folds, ScanHunt7Wrong,
    testing::Values(Scan7Case{"GridRidge3", ridge, 3, grid, 0.1, 1, 0, false, false, 0, 1e-4, 1, 0, 1.0, false, 71009},
                    Scan7Case{"GridRidge8", ridge, 8, grid, 0.1, 1, 0, false, false, 0, 1e-4, 1, 0, 1.0, false, 71010},
                    Scan7Case{"LinesRidge", ridge, 5, lines, 0.25, 10, 0, false, false, 0, 1e-4, 1, 0, 1.0, false,
                              71020}),
    caseName);

// WRONG REFUSALS and a swing in the noise, along lines dense along and sparse across. Five lines
// 1:50 half the size apart over a wave of slope 10 (811 points): at a point of the outer line by
// the square's corner, (-0.753, 0.636), the lines beside it lie within 20 degrees of its own line's
// direction, in the sectors its own line fills, so that the spread stencil of the 8 nearest takes
// sixteen points on one curve; the stencil is now widened until its quadratic fixes all six
// columns, and the clean cloud's normals keep within 3.9e-3 rad of the sheet's (were 0.89 rad off,
// with the square along dropped and the slope across fixed only by the line's bend). The clean
// cloud is made 1.9e-3 of the size off (it was refused); with noise of 1e-4 it is still refused,
// "the normal estimated at fit point 87 from its neighbours lies in the x-y plane" (not located
// further). The same lines over a plane of slope 20 are made without noise (2.8e-6 of the
// size), but with noise of 1e-4 refused, "misses its constraints: points by 5.18e-05 (at most
// 4.56e-06)": points 0.01 apart along a line, 3.5 to a net cell, whose heights differ by the noise;
// and lines 1:20 of a wave of slope 3 (896 points, 0.015 apart along), made 8.8e-4 off without
// noise, stand 59 noises beyond that with it, and lines 1:10 of a wave of slope 8 with two holes
// and ragged ends (420 points, 0.028 apart along), within 1e-3 without noise, 19.8 noises beyond
// it, as the net swings through the noisy heights along each line (not located further; the close-
// pair knots are the height fit's rule for such points).
INSTANTIATE_TEST_SUITE_P(
    DenseAlong, ScanHunt7Wrong,
    testing::Values(
        Scan7Case{"Lines50Wave", wave, 10, lines, 0.5, 50, 0, false, false, 0, 1e-4, 1, 0, 1.0, false, 71019},
        Scan7Case{"Lines50Plane", plane, 20, lines, 0.5, 50, 0, false, false, 0, 1e-4, 1, 0, 1.0, false, 71018},
        Scan7Case{"Lines20", wave, 3, lines, 0.3, 20, 0, false, false, 0, 1e-4, 1, 0, 1.0, false, 71017},
        Scan7Case{"Lines10HoledRagged", wave, 8, lines, 0.28, 10, 0, true, true, 0, 1e-4, 1, 0, 1.0, false, 71062}),
    caseName);

// One of three given normals turned over: no sheet faces both ways, and the refusal says so.
class ScanHunt7Turned : public tolvane_test::RegistryTest {};

TEST_F(ScanHunt7Turned, OneGivenNormalTurnedOverIsRefusedNamingIt)
{
    const Scan7Cloud cloud =
        scan7Cloud({"GivenOneTurned", wave, 8, grid, 0.1, 1, 0, false, false, 0, 1e-4, 3, 1, 1.0, false, 71030});
    EXPECT_LT(offTheSheet(cloud, cloud.sheet), 0.0);
    EXPECT_NE(tolvane_test::lastError().find("given normals point both up and down"), std::string::npos)
        << tolvane_test::lastError();
}

} // namespace
