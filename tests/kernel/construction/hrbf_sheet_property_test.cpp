// HRBF height surfaces over generated sheets of 100 to 10,000 points, judged by the closed-form
// sheet each came from: the surface meets every point and stays on the sheet between them over a
// dense grid of the points' box, at every size from 1e-4 to 1e5 with the same relative accuracy;
// clouds beyond the solver's limit are refused, naming it.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/hard_fitting.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HrbfSheet;

class HrbfSheets : public tolvane_test::RegistryTest {};

struct SheetFit {
    double on_points = 0.0;  // the largest distance of a fit point from the surface
    double off_sheet = 0.0;  // the largest height error over the grid within the points' box
    double off_normal = 0.0; // the same across the sheet (to first order in the error)
};

// The surface's distance from each fit point (its closest point), and the height error against
// the closed form at 151 × 151 parameters, of those that fall between the points.
SheetFit measured(const HrbfSheet& sheet, int surface)
{
    SheetFit fit;
    for (int k = 0; k < sheet.count(); ++k) {
        const double* p = sheet.points.data() + 3 * k;
        double x = 0, y = 0, z = 0, u = 0, v = 0;
        EXPECT_EQ(project_point_to_surface_unified(p[0], p[1], p[2], surface, "closest_point", 0, 0, 0,
                                                  1e-12 * sheet.size, &x, &y, &z, &u, &v),
                  1);
        fit.on_points = std::max(fit.on_points, std::hypot(x - p[0], y - p[1], z - p[2]));
    }
    constexpr int kGrid = 150;
    const double spacing = sheet.size / std::sqrt(static_cast<double>(sheet.count()));
    for (int i = 0; i <= kGrid; ++i)
        for (int j = 0; j <= kGrid; ++j) {
            const HostPoint3D q = evaluate_surface_at_parameter(surface, double(i) / kGrid, double(j) / kGrid);
            if (q.x < sheet.box[0] || q.x > sheet.box[1] || q.y < sheet.box[2] || q.y > sheet.box[3])
                continue;
            // Between points: within half their mean spacing of one (a scattered cloud leaves
            // gaps, over which any fit only guesses).
            double nearest = std::numeric_limits<double>::infinity();
            for (int k = 0; k < sheet.count(); ++k)
                nearest = std::min(nearest, std::hypot(q.x - sheet.points[3 * k], q.y - sheet.points[3 * k + 1]));
            if (nearest > spacing)
                continue;
            const double error = std::abs(q.z - sheet.height(q.x, q.y));
            fit.off_sheet = std::max(fit.off_sheet, error);
            const double h = 1e-6 * sheet.size;
            const double hx = (sheet.height(q.x + h, q.y) - sheet.height(q.x - h, q.y)) / (2 * h);
            const double hy = (sheet.height(q.x, q.y + h) - sheet.height(q.x, q.y - h)) / (2 * h);
            fit.off_normal = std::max(fit.off_normal, error / std::sqrt(1 + hx * hx + hy * hy));
        }
    return fit;
}

// What the coordinates' rounding allows beside the fit's own error, for a sheet far out.
double rounding(const HrbfSheet& sheet)
{
    return 1e-12 * std::max({std::abs(sheet.shift[0]), std::abs(sheet.shift[1]), std::abs(sheet.shift[2])});
}

// By rays along z unless another sampling method is asked.
int create(const HrbfSheet& sheet, int method = 1)
{
    return create_hrbf_surface_from_points_and_normals(sheet.points.data(), sheet.count(), sheet.constraint.data(), 1,
                                                       method);
}

// The sheet's surface is made, meets every point to a millionth of the sheet's size and keeps to
// the sheet between them to the given share of it.
void expectMadeOnItsSheet(const HrbfSheet& sheet, double share, int method = 1)
{
    const int surface = create(sheet, method);
    ASSERT_GT(surface, 0) << tolvane_test::lastError();
    const SheetFit fit = measured(sheet, surface);
    EXPECT_LE(fit.on_points, 1e-6 * sheet.size + rounding(sheet));
    EXPECT_LE(fit.off_sheet, share * sheet.size + rounding(sheet));
}

// Between its points the surface stays within a hundredth of the sheet's size of it at every
// density up to the limit, on a grid or scattered, near the origin or a thousand sizes out; it
// meets every point to a millionth of that size.
TEST_F(HrbfSheets, EverySheetStaysOnItsSheetBetweenItsPoints)
{
    for (const auto& [n, seeds] : {std::pair{100, 2}, std::pair{250, 1}, std::pair{520, 1}}) {
        HardInputRandom random(static_cast<std::uint64_t>(6100 + n));
        for (int k = 0; k < seeds; ++k) {
            const HrbfSheet sheet = tolvane::test_support::hrbfSheet(random, n - 1);
            SCOPED_TRACE(testing::Message() << n << " points, draw " << k << ": " << sheet.family << " size "
                                            << sheet.size << " shift " << sheet.shift[0]);
            expectMadeOnItsSheet(sheet, 1e-2);
        }
    }
}

// A sheet scaled is fitted scaled: its height error relative to its size is the same at 1e-4 as
// at 1 and 1e5.
TEST_F(HrbfSheets, AccuracyIsTheSameAtEverySize)
{
    for (const std::uint64_t seed : {6201u, 6203u}) {
        double at_unit = -1.0;
        for (double size : {1.0, 1e-4, 1e5}) {
            const HrbfSheet sheet = tolvane::test_support::hrbfSheet(seed, 100, size, {0, 0, 0});
            SCOPED_TRACE(testing::Message() << "seed " << seed << " " << sheet.family << " size " << size);
            const int surface = create(sheet);
            ASSERT_GT(surface, 0) << tolvane_test::lastError();
            const double relative = measured(sheet, surface).off_sheet / size;
            if (at_unit < 0.0)
                at_unit = relative;
            EXPECT_NEAR(relative, at_unit, 0.05 * at_unit + 1e-9);
        }
    }
}

// Sampled by rays from the data's centre (method 0) or by marching cubes (method 2) the sheet is
// made alike at sizes from 1e-4 to 1e5, at the origin or a thousand sizes out: rays from the origin
// out to 10 in steps of 0.1 met no cloud a thousand sizes out, and stepped across one of size
// 1e-4 at once, leaving samples off its zero set that pulled the surface off its points.
TEST_F(HrbfSheets, EverySamplingMethodMakesTheSheetAtEverySizeAndPlace)
{
    for (const int method : {0, 2})
        for (const double size : {1e-4, 1.0, 30.0, 1e5})
            for (const double out : {0.0, 1e3}) {
                const HrbfSheet sheet =
                    tolvane::test_support::hrbfSheet(6601, 150, size, {out * size, -out * size, 0.3 * out * size});
                SCOPED_TRACE(testing::Message() << "method " << method << ", " << sheet.family << " size " << size
                                                << " shift " << sheet.shift[0]);
                expectMadeOnItsSheet(sheet, 1e-2, method);
            }
}

// A sheet scanned along a few lines, dense along them: the nearest neighbours of a point are of
// its own line, which bends with the sheet, so they span a plane standing across the sheet and
// fix no normal of it. The normals are read across the lines instead, and the surface is made,
// meets every point and keeps to the sheet within a mean spacing of its lines to 2e-2 of its size
// (a grid's to 1e-2: that spacing reaches further off a line than the line's own spacing, where
// only the implicit surface's guess holds it). A line denser than the net has columns is not drawn:
// its points outnumber the net's freedom along it, and the surface misses them by a little more
// than its tolerance and is refused, naming both.
TEST_F(HrbfSheets, ScanLinesGiveTheSheetTheyCross)
{
    HardInputRandom random(6600);
    for (const auto& [rows, per_row] : {std::pair{3, 20}, std::pair{5, 24}, std::pair{3, 20}, std::pair{4, 22}, std::pair{3, 20}}) {
        const HrbfSheet sheet = tolvane::test_support::hrbfScanRows(random, rows, per_row);
        SCOPED_TRACE(testing::Message() << rows << " lines of " << per_row << ": " << sheet.family << " size "
                                        << sheet.size << " shift " << sheet.shift[0]);
        expectMadeOnItsSheet(sheet, 2e-2);
    }
}

// Dense clouds up to the limit of 1000 points, where the net has more cells a side than the
// sampler has rays: a grid or scattered, at every size and far from the origin or at it.
struct DenseCloud {
    const char* name;
    int points; // fit points, the normal constraint besides
    tolvane::test_support::CloudLayout layout;
    const char* family; // the sheet drawn
    double size;
    double shiftInSizes;
};

void PrintTo(const DenseCloud& cloud, std::ostream* out) { *out << cloud.name; }

class DenseHrbfSheets : public HrbfSheets, public testing::WithParamInterface<DenseCloud> {};

// The first sheet from the seed on that is of the layout and family asked.
HrbfSheet denseSheet(const DenseCloud& cloud, std::uint64_t seed)
{
    const auto drawn = [&](std::uint64_t s, int n) {
        const double shift = cloud.shiftInSizes * cloud.size;
        return tolvane::test_support::hrbfSheet(s, n, cloud.size, {shift, -shift, shift / 2});
    };
    for (;; ++seed) {
        const HrbfSheet probe = drawn(seed, 4);
        if (probe.layout == cloud.layout && probe.family == cloud.family)
            return drawn(seed, cloud.points);
    }
}

// Between its points the surface keeps to the sheet as closely as a sparser cloud's does, a
// thousandth of its size, where a net bending between its rays stood off it by more than its
// whole height; it meets every point to a millionth of that size.
TEST_P(DenseHrbfSheets, StayOnTheirSheetBetweenTheirPoints)
{
    const DenseCloud& cloud = GetParam();
    const HrbfSheet sheet = denseSheet(cloud, 6500u + static_cast<std::uint64_t>(cloud.points));
    SCOPED_TRACE(testing::Message() << cloud.name << ": " << sheet.family << " size " << sheet.size << " shift "
                                    << sheet.shift[0]);
    expectMadeOnItsSheet(sheet, 1e-3);
}

using tolvane::test_support::CloudLayout;
INSTANTIATE_TEST_SUITE_P(
    WithinTheLimit, DenseHrbfSheets,
    testing::Values(DenseCloud{"WaveGridOf625", 625, CloudLayout::grid, "wave", 1.0, 0.0},
                    DenseCloud{"ScatteredWaveOf784", 784, CloudLayout::scattered, "wave", 1e-4, 0.0},
                    DenseCloud{"QuadricGridOf999FarOut", 999, CloudLayout::grid, "quadric", 1e5, 300.0},
                    DenseCloud{"ScatteredWaveOf999", 999, CloudLayout::scattered, "wave", 2e-3, 0.0}),
    [](const testing::TestParamInfo<DenseCloud>& row) { return std::string(row.param.name); });

// A sheet tilted steeply, up to 83 degrees, its one normal given at a corner of the cloud, where
// the net's tangency rows weigh most against its samples: the surface is made and stays on the
// sheet between its points, to the same share of its height range as a level sheet.
TEST_F(HrbfSheets, SteepSheetsWithTheirNormalAtACornerStayOnTheSheet)
{
    for (const auto& [seed, tilt] : {std::pair{6401u, 1.0}, std::pair{6402u, 3.0}, std::pair{6405u, 8.0}}) {
        HardInputRandom random(seed);
        {
            const double slope = tilt;
            tolvane::test_support::HrbfSheet sheet = tolvane::test_support::hrbfSheet(random, 399);
            // The steepest on a grid, whose nearest neighbours in space run along one column.
            if (slope > 5.0) {
                ASSERT_EQ(sheet.layout, tolvane::test_support::CloudLayout::grid);
            }
            const auto level = sheet.height;
            const double x0 = sheet.shift[0];
            sheet.height = [=](double x, double y) { return level(x, y) + slope * (x - x0); };
            for (int k = 0; k < sheet.count(); ++k)
                sheet.points[3 * k + 2] = sheet.height(sheet.points[3 * k], sheet.points[3 * k + 1]);
            // The normal at the corner of least x and y, by central differences of the closed form.
            const double cx = sheet.box[0], cy = sheet.box[2], h = 1e-6 * sheet.size;
            const double hx = (sheet.height(cx + h, cy) - sheet.height(cx - h, cy)) / (2 * h);
            const double hy = (sheet.height(cx, cy + h) - sheet.height(cx, cy - h)) / (2 * h);
            const double length = std::sqrt(hx * hx + hy * hy + 1);
            sheet.constraint = {cx, cy, sheet.height(cx, cy), -hx / length, -hy / length, 1 / length, 1.0};
            SCOPED_TRACE(testing::Message() << "seed " << seed << " slope " << slope << ": " << sheet.family
                                            << " size " << sheet.size << " shift " << sheet.shift[0]);
            const int surface = create(sheet);
            ASSERT_GT(surface, 0) << tolvane_test::lastError();
            EXPECT_LE(measured(sheet, surface).off_sheet, 3e-3 * (1 + slope) * sheet.size + rounding(sheet));
        }
    }
}

// Clouds beyond the limit of 1000 points are refused with the limit named, and store nothing.
TEST_F(HrbfSheets, CloudsBeyondTheLimitAreRefusedNamingIt)
{
    HardInputRandom random(6300);
    for (int n : {1001, 3000, 10000}) {
        const HrbfSheet sheet = tolvane::test_support::hrbfSheet(random, n);
        const int before = get_surfaces_count();
        EXPECT_EQ(create(sheet), 0);
        EXPECT_NE(tolvane_test::lastError().find("At most 1000 fit points and normal constraints together"),
                  std::string::npos)
            << tolvane_test::lastError();
        EXPECT_EQ(get_surfaces_count(), before);
    }
}

using tolvane::test_support::HrbfCloud;

struct HardCloud {
    const char* name;
    HrbfCloud kind;
    int cases; // the draws before this one are judged, from `first` on
    bool may_refuse; // noise may bend the implicit surface between points beyond the bound
    // Of the points' extent, across the sheet. A cap or saddle smooth to its rims is held closer
    // than the stated bound: its rim points' normals, estimated from neighbours on one side of
    // them as planes, tilted by up to 0.39 rad on a cylinder's cap and bent the implicit surface
    // off the shape by 7e-3 of the extent while the surface followed it within its bound.
    double bound = 5e-3;
    // A long sweep is judged a share a row, so that its shares run side by side.
    int first = 0;
};

void PrintTo(const HardCloud& cloud, std::ostream* out) { *out << cloud.name; }

class HardHrbfClouds : public HrbfSheets, public testing::WithParamInterface<HardCloud> {};

// The diagonal of the points' box, the extent the kernel's bound is stated in.
double extent(const HrbfSheet& sheet)
{
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (int k = 0; k < sheet.count(); ++k) {
        low = std::min(low, sheet.points[3 * k + 2]);
        high = std::max(high, sheet.points[3 * k + 2]);
    }
    return std::hypot(sheet.box[1] - sheet.box[0], sheet.box[3] - sheet.box[2], high - low);
}

// Clouds as they come from scanners and designers: clustered, noisy, with points given twice
// (exactly or a few tolerances apart), several normals, far out, steep up to slope 20, holed, dense
// beside sparse or near the limit, very noisy, half in a corner, strips of 1:100, lines a hundred
// times denser along than across, caps, steep saddles and fillets, tiny and far out. Each is made,
// meets its points (to their noise and their coordinates' rounding) and lies within the stated
// 5e-3 of the points' extent of the true sheet between them (or its row's closer bound), measured
// across the sheet; a noisy cloud may instead be refused naming the figure it missed, storing
// nothing. A strip's point whose nearest neighbours lined up once took the whole strip's plane,
// standing across it, for its normal, and the strip was refused as pointing up and down; clouds of
// size 1e-4 at 1e5 were refused for missing their points by three units of their last place.
TEST_P(HardHrbfClouds, AreMadeWithinTheirBoundOfTheSheetOrRefusedNamingTheFigure)
{
    HardInputRandom random(7000 + static_cast<std::uint64_t>(GetParam().kind));
    for (int k = 0; k < GetParam().cases; ++k) {
        const HrbfSheet sheet = tolvane::test_support::hrbfCloud(random, GetParam().kind);
        if (k < GetParam().first)
            continue;
        SCOPED_TRACE(testing::Message() << "case " << k << ": " << sheet.family);
        const int before = get_surfaces_count();
        const int surface = create_hrbf_surface_from_points_and_normals(sheet.points.data(), sheet.count(),
                                                                        sheet.constraint.data(),
                                                                        sheet.constraints(), 1);
        if (surface <= 0) {
            const std::string reason = tolvane_test::lastError();
            EXPECT_TRUE(GetParam().may_refuse) << reason;
            EXPECT_TRUE(reason.find("strays") != std::string::npos || reason.find("misses") != std::string::npos)
                << reason;
            EXPECT_EQ(get_surfaces_count(), before);
            continue;
        }
        const SheetFit fit = measured(sheet, surface);
        EXPECT_LE(fit.on_points, 1e-6 * sheet.size + sheet.noise + rounding(sheet));
        EXPECT_LE(fit.off_normal, GetParam().bound * extent(sheet) + sheet.noise + rounding(sheet));
    }
}

INSTANTIATE_TEST_SUITE_P(
    AsTheyCome, HardHrbfClouds,
    testing::Values(HardCloud{"Clustered", HrbfCloud::clustered, 3, false},
                    HardCloud{"Noisy", HrbfCloud::noisy, 3, true},
                    HardCloud{"PointsGivenTwice", HrbfCloud::duplicated, 3, false},
                    HardCloud{"SeveralNormals", HrbfCloud::manyNormals, 3, false},
                    HardCloud{"FarOut", HrbfCloud::farOut, 3, false}, HardCloud{"Steep", HrbfCloud::steep, 3, false},
                    HardCloud{"NearTheLimit", HrbfCloud::dense, 1, false},
                    HardCloud{"VerySteep", HrbfCloud::verySteep, 3, false},
                    HardCloud{"WithTwoHoles", HrbfCloud::holed, 3, false},
                    HardCloud{"DenseBesideSparse", HrbfCloud::uneven, 3, false},
                    HardCloud{"PointsGivenTwiceAFewTolerancesApart", HrbfCloud::nearlyDuplicated, 3, false},
                    HardCloud{"VeryNoisy", HrbfCloud::veryNoisy, 3, true},
                    HardCloud{"HalfInACorner", HrbfCloud::crowdedCorner, 3, false},
                    HardCloud{"ThinStrip", HrbfCloud::thinStrip, 3, false},
                    HardCloud{"ThinStripFrom3", HrbfCloud::thinStrip, 6, false, 5e-3, 3},
                    HardCloud{"ThinStripFrom6", HrbfCloud::thinStrip, 9, false, 5e-3, 6},
                    HardCloud{"ThinStripFrom9", HrbfCloud::thinStrip, 12, false, 5e-3, 9},
                    HardCloud{"DenseLines", HrbfCloud::denseLines, 3, false},
                    HardCloud{"CylinderCap", HrbfCloud::cylinderCap, 6, false, 3e-3},
                    HardCloud{"SphereCap", HrbfCloud::sphereCap, 6, false, 3e-3},
                    HardCloud{"SteepSaddle", HrbfCloud::steepSaddle, 6, false, 3e-3},
                    HardCloud{"Filleted", HrbfCloud::filleted, 6, false, 3e-3},
                    HardCloud{"TinyFarOut", HrbfCloud::tinyFarOut, 3, false}),
    [](const testing::TestParamInfo<HardCloud>& row) { return std::string(row.param.name); });

// A normal given twice a few tolerances apart, turned between the two by 2 to 30 degrees, asks for
// a bend no surface makes: the cloud is refused naming how far the normals are missed, and nothing
// is stored.
TEST_F(HrbfSheets, NormalsThatDisagreeAFewTolerancesApartAreRefusedNamingTheMiss)
{
    HardInputRandom random(7100);
    for (int k = 0; k < 4; ++k) {
        const HrbfSheet sheet = tolvane::test_support::hrbfCloud(random, HrbfCloud::disagreeingNormals);
        SCOPED_TRACE(sheet.family);
        const int before = get_surfaces_count();
        EXPECT_EQ(create_hrbf_surface_from_points_and_normals(sheet.points.data(), sheet.count(), sheet.constraint.data(),
                                                              sheet.constraints(), 1),
                  0);
        EXPECT_NE(tolvane_test::lastError().find("misses its constraints"), std::string::npos) << tolvane_test::lastError();
        EXPECT_NE(tolvane_test::lastError().find("normals by"), std::string::npos) << tolvane_test::lastError();
        EXPECT_EQ(get_surfaces_count(), before);
    }
}

} // namespace
