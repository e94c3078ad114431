// HRBF height surfaces over clouds the other scan generators do not draw
// (support/hard_hunt_scan4.h): a sheet stepped across a line by 3e-6 to 3e-3 of its size, two
// parallel sheets that far apart with the grid's points alternating between them, and a noisy
// sheet with one point ten times the noise off. Each surface made is judged over every cell of its
// net against the sheet midway between the points' two heights: it may part from it by half the
// gap, by the noise and lone point, and by what the same fit leaves on the clean sheet, no more.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/hard_hunt_scan4.h"
#include "support/hrbf_sheet_measures.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using orn::geometry::BSplineSurface;
using tolvane::test_support::Scan4Cloud;
using tolvane::test_support::Scan4Sheet;

class ScanHunt4 : public tolvane_test::RegistryTest {};


// The height error over every cell of the fit of a sheet's points, or -1 when refused.
double fitError(const tolvane::test_support::HrbfSheet& sheet)
{
    const int surface = tolvane::test_support::createHrbf(sheet);
    const auto* spline = orn_internal::getSurfaceAs<BSplineSurface>(surface);
    EXPECT_EQ(surface > 0, spline != nullptr);
    return spline != nullptr ? tolvane::test_support::heightErrorOverEveryCell(*spline, sheet) : -1.0;
}

// The clouds of a class drawn from its seeds, 225 points each (a 15 x 15 grid).
std::vector<Scan4Sheet> cloudsOf(Scan4Cloud kind, int count)
{
    std::vector<Scan4Sheet> clouds;
    for (int k = 0; k < count; ++k)
        clouds.push_back(
            tolvane::test_support::scan4Sheet(42000u + 10 * static_cast<std::uint64_t>(k) + static_cast<int>(kind),
                                              kind, 225));
    return clouds;
}

// Every fit is made, and stands off the sheet between the points' heights by no more than `share`
// of half their gap (or of the noise and the lone point's lift) beyond what the fit of the clean
// sheet leaves.
void expectWithinTheirSpread(Scan4Cloud kind, int count, double share)
{
    for (const Scan4Sheet& drawn : cloudsOf(kind, count)) {
        SCOPED_TRACE(drawn.name);
        const double clean = fitError(drawn.clean);
        const double error = fitError(drawn.sheet);
        ASSERT_GE(clean, 0.0) << "the clean sheet is refused: " << tolvane_test::lastError();
        ASSERT_GE(error, 0.0) << tolvane_test::lastError();
        const double spread = drawn.half_gap + drawn.peak;
        EXPECT_LE(error, clean + share * spread + 1e-12 * tolvane::test_support::farthestCoordinate(drawn.sheet))
            << "the fit stands " << (error - clean) / spread << " times the points' spread off them (the clean "
            << "sheet's fit " << clean / drawn.sheet.size << " of the size off it)";
    }
}

// A sheet with every height off by noise of 1e-4 of its size and one point ten times that far off:
// the fit passes the lone point and parts from the sheet by at most the point's lift beyond the
// clean fit's error (measured: 0.73 to 0.89 of noise and lift together).
TEST_F(ScanHunt4, ACloudWithOnePointTenTimesItsNoiseOffKeepsWithinThatPoint)
{
    expectWithinTheirSpread(Scan4Cloud::lonePeak, 5, 1.0);
}

// WRONG SUCCESS. Clouds on two sheets 3e-6 to 3e-3 of their size apart, split across a line (a
// step) or alternating point by point (a checkerboard of a 15 x 15 grid), are made, and the fit
// stands far outside the gap the points span. Of seeds 42000 on, against the sheet midway
// between: a stepped plane of size 22.8 with a step of 4.5e-4 of it is off by 3.0e-3 of its size
// (13 half gaps beyond the clean fit's 5.6e-7), a stepped plane of size 14.1, step 1.8e-3, by
// 5.1e-3 (5.8 half gaps); interleaved sheets of a quadric of size 2.47, 7.9e-4 apart, by 1.36e-2
// (34 half gaps, 17 times the gap the data spans, and 6.8e-3 of the box's extent), of a wave of
// size 0.076, 1.1e-4 apart, by 1.55e-3 (27 half gaps), and of a plane of size 69.7, 2.7e-5 apart,
// by 3.0 half gaps. The same grids on one sheet are fitted within 1.3e-4 of their size. The
// implicit function keeps to the data: the zero-set samples that create_hrbf_mesh_from_samples
// hands out (method 1, 2,482 to 2,500 over the box) lie within 3.9e-4, 2.6e-4 and 1.5e-4 of the
// size of the sheet between for the first interleaved quadric, the first stepped plane and the
// wave, about half their gap, while the surfaces stand 1.36e-2, 3.0e-3 and 1.55e-3 off. So the
// error enters in the height fit (fitHrbfHeightSurface) between the samples it fits, and the
// check that refuses a surface straying from the zero set by more than 5e-3 of the box's extent
// does not see it there (the quadric's surface strays by 6.8e-3). Measured inside: the check reads
// the stray right (every cell of these fits holds samples, and the height to the nearest zero along
// z at 8 steps a cell agrees with its |f| / |grad f| to 3 %): 0.063 for the stepped plane of size
// 22.8, 0.034 for the quadric, 6.5e-3 for the interleaved plane, but its bound, 5e-3 of the sample
// box's diagonal, is 0.40, 0.042 and 1.6 there. The zero set is one sheet over those places and the
// solve is exact (the normal equations' residual 4e-16 of their right side), yet the least-squares
// net misses its own zero-set samples there by 0.057, 0.054 (the stepped plane of size 14.1) and
// 0.029: through the points, weighed 1e5 above the samples (1e3 gives the same figures), the
// bicubic net of 34 cells, 2.2 cells between points, swings between the two sheets. A fit bounded
// by its data stays within about a gap of both sheets (3 half gaps beyond the clean fit are
// allowed here).
TEST_F(ScanHunt4, DISABLED_CloudsOnTwoSheetsAFewTolerancesApartStayWithinAGapOfThem)
{
    expectWithinTheirSpread(Scan4Cloud::stepped, 10, 3.0);
    expectWithinTheirSpread(Scan4Cloud::interleaved, 10, 3.0);
}

} // namespace
