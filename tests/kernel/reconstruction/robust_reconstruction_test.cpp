// The robust reconstruction over generated noisy grids with gross outliers (smooth height fields,
// a per cent of the points lifted far off): every lifted point is left out, no other, and the
// surface lands within a few times the noise of the true one, judged against the height field.

#include "interface/registry_fixture.h"
#include "support/hard_fitting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::NoisyGrid;

class RobustReconstructionTest : public tolvane_test::RegistryTest {};

// Largest height of the surface above or below the true field, over a grid of its parameters
// kept off its outer rim (where a fit of noisy points is least held), and, where asked, only over
// the points' footprint (the unit square: a tilted field leaves corners of the parameter square
// without points).
double largestHeightError(int surface, const NoisyGrid& grid, bool footprintOnly = false)
{
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    EXPECT_EQ(get_surface_parameter_ranges(surface, &u0, &u1, &v0, &v1), 1);
    double worst = 0.0;
    for (int i = 0; i <= 40; ++i) {
        for (int j = 0; j <= 40; ++j) {
            const double u = u0 + (u1 - u0) * (0.05 + 0.9 * i / 40.0);
            const double v = v0 + (v1 - v0) * (0.05 + 0.9 * j / 40.0);
            const HostPoint3D p = evaluate_surface_at_parameter(surface, u, v);
            if (footprintOnly && (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0))
                continue;
            worst = std::max(worst, std::abs(p.z - grid.height(p.x, p.y)));
        }
    }
    return worst;
}

// The robust fit of the grid: the surface and the number of points it left out.
struct RobustRun {
    int surface = 0;
    int outliers = -1;
};

RobustRun robustFit(const NoisyGrid& grid)
{
    RobustRun run;
    const int reconstructor = create_zevovid_ozidur4_reconstructor(1, 4, 12, 12, 1e-3, 0.0);
    EXPECT_GT(reconstructor, 0) << tolvane_test::lastError();
    double quality = 0, error = 0, constraintError = 0;
    std::vector<double> points = grid.points;
    EXPECT_EQ(zevovid_ozidur4_reconstruct_constrained(reconstructor, points.data(), grid.count(), 0, &run.surface,
                                                      &quality, &error, &constraintError),
              1)
        << tolvane_test::lastError();
    double seconds = 0, memory = 0;
    int gridU = 0, gridV = 0;
    EXPECT_EQ(zevovid_ozidur4_get_metrics(reconstructor, &seconds, &memory, &gridU, &gridV, &run.outliers), 1);
    delete_zevovid_ozidur4_reconstructor(reconstructor);
    return run;
}

// The same call on the same points with and without a per cent of them lifted by 5: the lifted
// ones, and no others, are left out, and the surface lands within a few times the noise of where
// the clean points put it.
TEST_F(RobustReconstructionTest, EveryGrossOutlierIsLeftOutAndTheSurfaceFollowsTheTrueOne)
{
    HardInputRandom random(7910);
    for (int c = 0; c < 6; ++c) {
        const int side = random.integer(50, 70);
        const int outliers = side * side / 100;
        const double lift = 5.0;
        const NoisyGrid grid = tolvane::test_support::noisyGridWithOutliers(random, side, side, 1e-3, outliers, lift);
        NoisyGrid clean = grid;
        for (const int k : grid.outliers)
            clean.points[3 * static_cast<std::size_t>(k) + 2] -= lift;
        SCOPED_TRACE(::testing::Message() << "case " << c << ": " << grid.family << ", " << side << " x " << side
                                          << " points, " << outliers << " lifted");
        const RobustRun cleanRun = robustFit(clean);
        const RobustRun spoiledRun = robustFit(grid);
        ASSERT_GT(cleanRun.surface, 0);
        ASSERT_GT(spoiledRun.surface, 0);
        EXPECT_EQ(cleanRun.outliers, 0);
        EXPECT_EQ(spoiledRun.outliers, outliers);
        EXPECT_LT(largestHeightError(spoiledRun.surface, grid), largestHeightError(cleanRun.surface, grid) + 3 * grid.noise);
    }
}

// Every tenth of 10^4 points lifted by 0.2 to 1 over a field of height about one: the plain
// strategy, which does not leave outliers out, either stores a surface within the data's reach
// over their footprint, or refuses, says so, and stores nothing.
TEST_F(RobustReconstructionTest, APlainFitOfManyOutliersStaysWithinTheDataOrIsRefused)
{
    HardInputRandom random(7911);
    const NoisyGrid grid = tolvane::test_support::noisyGridWithOutliers(random, 100, 100, 1e-4, 1000, random.uniform(0.2, 1.0));
    SCOPED_TRACE(grid.family);
    double low = 1e300;
    double high = -1e300;
    for (int k = 0; k < grid.count(); ++k) {
        low = std::min(low, grid.points[3 * static_cast<std::size_t>(k) + 2]);
        high = std::max(high, grid.points[3 * static_cast<std::size_t>(k) + 2]);
    }
    const int reconstructor = create_zevovid_ozidur4_reconstructor(1, 0, 12, 12, 1e-3, 0.0);
    ASSERT_GT(reconstructor, 0);
    int surface = 0;
    double quality = 0, error = 0, constraintError = 0;
    std::vector<double> points = grid.points;
    const int surfaces = get_surfaces_count();
    const int done = zevovid_ozidur4_reconstruct_constrained(reconstructor, points.data(), grid.count(), 0, &surface,
                                                             &quality, &error, &constraintError);
    delete_zevovid_ozidur4_reconstructor(reconstructor);
    if (done != 1) {
        EXPECT_NE(tolvane_test::lastError().find("leaves the data's reach"), std::string::npos) << tolvane_test::lastError();
        EXPECT_EQ(get_surfaces_count(), surfaces);
        return;
    }
    // Over the footprint the surface stays within the points' heights and one extent more.
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    ASSERT_EQ(get_surface_parameter_ranges(surface, &u0, &u1, &v0, &v1), 1);
    for (int i = 0; i <= 60; ++i) {
        for (int j = 0; j <= 60; ++j) {
            const HostPoint3D p = evaluate_surface_at_parameter(surface, u0 + (u1 - u0) * i / 60.0, v0 + (v1 - v0) * j / 60.0);
            if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0)
                continue;
            ASSERT_GE(p.z, low - (high - low) - 1.5);
            ASSERT_LE(p.z, high + (high - low) + 1.5);
        }
    }
}

} // namespace

namespace {

// Every tenth of 10^4 points lifted by 0.2 to 1 over fields of height about one, on a net whose own
// error over a wave exceeds the noise and the tolerance: the robust strategy leaves out the lifted
// points and few others, and over the footprint its surface lies as near the field as the fit of
// the clean points, within a few times the noise.
TEST_F(RobustReconstructionTest, ATenthOfThePointsLiftedIsLeftOutAndTheSurfaceStaysNearTheCleanFit)
{
    HardInputRandom random(7912);
    for (int c = 0; c < 3; ++c) {
        const double lift = random.uniform(0.2, 1.0);
        const NoisyGrid grid = tolvane::test_support::noisyGridWithOutliers(random, 100, 100, 1e-4, 1000, lift);
        NoisyGrid clean = grid;
        for (const int k : grid.outliers)
            clean.points[3 * static_cast<std::size_t>(k) + 2] -= lift;
        SCOPED_TRACE(::testing::Message() << "case " << c << ": " << grid.family << ", lift " << lift);
        const RobustRun cleanRun = robustFit(clean);
        const RobustRun spoiledRun = robustFit(grid);
        ASSERT_GT(cleanRun.surface, 0);
        ASSERT_GT(spoiledRun.surface, 0);
        const double cleanError = largestHeightError(cleanRun.surface, grid, true);
        const double spoiledError = largestHeightError(spoiledRun.surface, grid, true);
        EXPECT_LE(cleanRun.outliers, grid.count() / 100);
        EXPECT_GE(spoiledRun.outliers, 1000);
        EXPECT_LE(spoiledRun.outliers, 1000 + grid.count() / 100);
        EXPECT_LT(spoiledError, 2 * cleanError + 10 * grid.noise);
    }
}

} // namespace
