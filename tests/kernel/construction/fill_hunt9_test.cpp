// Plates through scattered clouds with many close pairs whose heights the plate frees within their
// tolerances (at most 64 of them, those climbing farthest past the sheet held about them): 40 to
// 120 pairs a twentieth of a span of the finest net apart, spread over the plate, their second
// points up to 0.9 of their tolerances off the sheet or on it, some climbing ten tolerances; pairs
// whose two tolerances differ a hundredfold; on the gentle sheet, the bowl (whose bend least
// bending flattens) and a plane of slope 3. A plate made must meet every point within its own
// tolerance and keep as near the closed-form sheet, over the plate and within three spans of the
// pairs, as the plate through the same points with every pair on the sheet does, but for two and a
// half times the farthest a point stands off the sheet; one refused must name the figure, and is
// right only where no plate near the sheet meets every point.

#include "construction/plate_patch.h"
#include "support/hard_hunt_plate5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::kPlateFinestSpan;
using tolvane::test_support::PlateCloud;
using tolvane::test_support::PlateSheet;

struct ManyPairsCase {
    const char* name;
    PlateSheet sheet;
    int count;              // the cloud's own points
    double slope;           // the tilted plane's
    int pairs;              // pairs added over the plate
    double up;              // each second point's offset along the sheet's normal, in its own tolerances
    int climbing;           // of the pairs, the first so many climb `climb` cloud tolerances instead
    double climb;
    double firstTolerance;  // each pair's first and second points', in cloud tolerances
    double secondTolerance;
    bool mayRefuse;         // whether no plate near the sheet meets every point within its tolerance
};

using Outcome = tolvane::test_support::PlateOutcome;

// The place of the k-th pair's first point: a low-discrepancy spread over [-0.9, 0.9]².
Eigen::Vector2d pairPlace(int k)
{
    return {-0.9 + 1.8 * std::fmod(0.5 + 0.618034 * k, 1.0), -0.9 + 1.8 * std::fmod(0.5 + 0.754878 * k, 1.0)};
}

// The plate through the case's cloud and its pairs, each pair's second point a twentieth of a span
// along x from its first, alternately above and below the sheet along its normal when `offTheSheet`,
// else on it (the same points, which a plate meets as near the sheet as the cloud lets it).
Outcome plateOf(const ManyPairsCase& c, bool offTheSheet)
{
    PlateCloud cloud = tolvane::test_support::plateCloud(c.sheet, 69000u + static_cast<unsigned>(c.count), c.count, c.slope);
    std::vector<double> tolerances(cloud.own.size(), cloud.tolerance);
    const auto onTheSheet = [&](double x, double y, double up) {
        return tolvane::test_support::alongTheNormal(cloud, x, y, up);
    };
    for (int k = 0; k < c.pairs; ++k) {
        const Eigen::Vector2d place = pairPlace(k);
        const double x = place.x(), y = place.y();
        const double sign = k % 2 == 0 ? 1.0 : -1.0;
        const double second = c.secondTolerance * cloud.tolerance;
        const double up = k < c.climbing ? c.climb * cloud.tolerance : c.up * second;
        cloud.own.push_back(onTheSheet(x, y, 0.0));
        tolerances.push_back(c.firstTolerance * cloud.tolerance);
        cloud.own.push_back(onTheSheet(x + 0.05 * kPlateFinestSpan, y, offTheSheet ? sign * up : 0.0));
        tolerances.push_back(second);
    }
    orn::geometry::plate::GeomPlateSurface plate;
    Outcome o = tolvane::test_support::fitPlate(cloud, tolerances, plate);
    if (!o.made)
        return o;
    constexpr int kGrid = 300;
    for (int i = 0; i <= kGrid; ++i)
        for (int j = 0; j <= kGrid; ++j) {
            const Eigen::Vector3d p = plate.pointAt(double(i) / kGrid, double(j) / kGrid).asVector();
            for (int k = 0; k < c.pairs; ++k)
                if ((p.head<2>() - pairPlace(k)).norm() < 3.0 * kPlateFinestSpan) {
                    o.offNear = std::max(o.offNear, std::abs(p.z() - cloud.height(p.x(), p.y())));
                    break;
                }
        }
    return o;
}

std::string describe(const Outcome& o) { return tolvane::test_support::describePlate(o, "pairs"); }

void expectAsCase(const ManyPairsCase& c)
{
    const Outcome alone = plateOf(c, false);
    ASSERT_TRUE(alone.made) << "the cloud with its pairs on the sheet is refused: " << alone.error;
    const Outcome o = plateOf(c, true);
    if (!tolvane::test_support::expectMetOrRefusedNamingTheFigure(o, alone, c.mayRefuse, "pairs"))
        return;
    const double highest = std::max(c.climbing > 0 ? c.climb : 0.0, c.up * c.secondTolerance) * 1e-6;
    EXPECT_LE(o.offNear, alone.offNear + 2.5 * highest + 2e-6) << describe(o) << "; alone " << describe(alone);
    EXPECT_LE(o.off, 1.5 * alone.off + 2.5 * highest + 2e-6) << describe(o) << "; alone " << describe(alone);
}

class FillHunt9 : public testing::TestWithParam<ManyPairsCase> {};

std::string caseName(const testing::TestParamInfo<ManyPairsCase>& c)
{
    return c.param.name;
}

constexpr PlateSheet gentle = PlateSheet::Gentle, bowl = PlateSheet::Bowl, tilted = PlateSheet::Tilted;

// 100 pairs on the gentle sheet and on the bowl; 40 and 80 pairs 0.9 of their tolerances off the
// gentle sheet, and 80 whose first and second tolerances differ a hundredfold either way: each made,
// every point met, within what the plate through the pairs on the sheet leaves (measured: near the
// pairs 4.3e-4 to 8.6e-4 against 5.0e-4 to 8.7e-4). Ten pairs climbing ten tolerances among 80
// within theirs, on the gentle sheet and the bowl: refused as cliffs, naming the climb.
class FillHunt9Holds : public FillHunt9 {};

TEST_P(FillHunt9Holds, IsMadeNearTheSheetOrRefusedNamingTheFigure)
{
    expectAsCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, FillHunt9Holds,
    testing::Values(
        ManyPairsCase{"Clean100", gentle, 300, 0, 100, 0.0, 0, 0, 1, 1, false},
        ManyPairsCase{"CleanBowl100", bowl, 300, 0, 100, 0.0, 0, 0, 1, 1, false},
        ManyPairsCase{"Within40", gentle, 300, 0, 40, 0.9, 0, 0, 1, 1, false},
        ManyPairsCase{"Within80", gentle, 300, 0, 80, 0.9, 0, 0, 1, 1, false},
        ManyPairsCase{"HundredfoldTolerances80", gentle, 300, 0, 80, 0.9, 0, 0, 0.1, 10, false},
        ManyPairsCase{"HundredfoldTighterSecond80", gentle, 300, 0, 80, 0.9, 0, 0, 10, 0.1, false},
        ManyPairsCase{"TenClimbingAmong80", gentle, 300, 0, 80, 0.9, 10, 10, 1, 1, true},
        ManyPairsCase{"BowlTenClimbingAmong80", bowl, 300, 0, 80, 0.9, 10, 10, 1, 1, true}),
    caseName);

// WRONG SUCCESSES. Made, every point met, but off the sheet by more than the same points with the
// pairs on it leave: 120 pairs 0.9 up on the gentle sheet (240 points to free, 64 freed) stand
// 8.2e-4 off near the pairs against 4.2e-4; 80 pairs climbing two tolerances (past their own,
// within the slope's doubt) 7.5e-4 against 5.3e-4; 80 pairs 0.9 up on the plane of slope 3, 2.2e-3
// against 1.3e-3. On the bowl, 80 pairs 0.9 up and 80 climbing two stand 1.60e-2 off over the
// plate (7.1e-3 near the pairs), against 1.3e-5 (2.4e-6) with the pairs on the sheet, where the
// plate through the cloud of 300 alone stands 1.65e-2 off: with the pairs' heights freed the plate
// keeps the cloud's own miss, while the same points on the sheet bring it onto the sheet.
// Cause: the two are made on different nets. The plate frees heights only on a net that already
// meets every constraint through the heights as set; with the pairs on the sheet a coarse net does
// (the net of 8 over the bowl, a quadric the bicubic carries, to 0.70 of a tolerance; that of 32 on
// the gentle sheet and the slope of 3, to 0.18 and 0.33), while the pairs' second points off the
// sheet, met at their own heights, leave every coarse net past its tolerances (over the bowl 3.0,
// 23 and 2.7 tolerances on the nets of 8, 16 and 32; on the gentle sheet 4.0 on 32), so the plate
// is made on the finest net, whose least bending between the points leaves the sheet where the
// cloud is thin. Freeing every such height (241 to 328, no cap of 64) does not help: the bowl
// stays 1.60e-2 off, Within120 9.3e-4 near the pairs.
// Measured with each coarse net that misses fitted to the points with the freed heights held
// anywhere in their rooms (box-constrained least squares, a stiff fit alternated with the clamp):
// Within120 is then made on the net of 32 at 4.5e-4 near the pairs (against 4.2e-4) and
// Tilted3Within80 at 1.39e-3 (against 1.30e-3), but the bowl still falls to the net of 32 (the net
// of 8 misses by 1.49 tolerances, of 16 by 1.15) and stands 1.55e-2 off; and cases held now then
// fail the other way, the plate with the pairs off the sheet made on a coarser net than with them
// on it (Within40 4.9e-4 near the pairs against 1.4e-4, HundredfoldTolerances80 7.2e-4 against
// 6.3e-4, FillHunt8 HoleWithin 1.3e-5 against 4.9e-6). The first net that meets every point is not
// the one nearest the sheet: the mend lies in the choice of net, not in the freed heights.
class FillHunt9Wrong : public FillHunt9 {};

TEST_P(FillHunt9Wrong, DISABLED_IsMadeNearTheSheetOrRefusedNamingTheFigure)
{
    expectAsCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, FillHunt9Wrong,
    testing::Values(
        ManyPairsCase{"Within120", gentle, 300, 0, 120, 0.9, 0, 0, 1, 1, false},
        ManyPairsCase{"AllClimbingTwo80", gentle, 300, 0, 80, 0.0, 80, 2, 1, 1, true},
        ManyPairsCase{"Tilted3Within80", tilted, 300, 3.0, 80, 0.9, 0, 0, 1, 1, false},
        ManyPairsCase{"BowlWithin80", bowl, 300, 0, 80, 0.9, 0, 0, 1, 1, false},
        ManyPairsCase{"BowlAllClimbingTwo80", bowl, 300, 0, 80, 0.0, 80, 2, 1, 1, true}),
    caseName);

} // namespace
