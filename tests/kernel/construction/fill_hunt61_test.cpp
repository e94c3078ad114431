// HRBF height clouds drawn where the refit's rows and breaks could go astray: the rows that are
// chained point by point within 1e-5 across, and the breaks that are dropped when nearer one
// another than a quarter of the gap they part. Rows drifting 0.9e-5 of the box across at every
// column (one chain wandering 5e-4 over its length), true rows 1e-5 to 3e-5 apart with their
// columns standing off each other's, and pairs of columns 1e-4 to 1e-3 apart among sparse ones,
// every other row's pair moved along by 0.2 to 0.3 of its gap so that the rows ask breaks just
// inside or just past the quarter; over e^{8x}/64 and a tanh cliff, the pairs where they bend
// fastest; at unit size and at 1e-4 and 1e5 a thousand sizes out.
//
// The truth is the sheet's closed form over every cell of the net. The height must keep within
// the call's own 5e-3 of the widened diagonal besides the sag r² |z''|max / 2 of a flat
// interpolant over the farthest any place of the box lies from its nearest point, the normal
// within 5 degrees besides the slope r |z''|max it misses by. A refusal must name a figure past
// the bound it names beside it.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/hard_fitting.h"
#include "support/hrbf_sheet_measures.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::PlacedScene;
using Vec2 = Eigen::Vector2d;

enum class Shape {
    exponential,  // z = e^{8x} / 64 over x in [-1, 0.26], its bend growing 8000-fold along x
    cliff,        // z = 0.05 tanh(30 (x - 0.5)), a cliff 0.07 wide across the middle
};

double heightOf(Shape shape, double x)
{
    return shape == Shape::exponential ? std::exp(8 * x) / 64 : 0.05 * std::tanh(30 * (x - 0.5));
}

// The unit box's x range and where along its side the sheet bends fastest.
struct Reach {
    double low, high, bendsAt;
};

Reach reachOf(Shape shape)
{
    return shape == Shape::exponential ? Reach{-1.0, 0.26, 0.97} : Reach{0.0, 1.0, 0.5};
}

// The most |z''| anywhere over the box, from the closed form's second derivative.
double mostBend(Shape shape)
{
    return shape == Shape::exponential ? std::exp(8 * 0.26) : 0.05 * 900 * 4 / (3 * std::sqrt(3.0));
}

enum class Layout {
    driftingRows,  // every row's place at column i moved `a` of the box across, i times over
    pairedRows,    // rows in pairs `a` apart, the second's columns moved `b` along
    pairedColumns, // even columns and `pairs` pairs of columns `a` apart where the sheet bends, every other row's moved `b`·a
};

struct ChainCase {
    const char* name;
    Shape shape;
    Layout layout;
    int nx, ny;
    double a, b = 0.0;
    int pairs = 0;
    int scene = 0;
};

void PrintTo(const ChainCase& c, std::ostream* out) { *out << c.name; }

const PlacedScene kScenes[] = {tolvane::test_support::kUnitScene, tolvane::test_support::kSmallFarScene,
                               tolvane::test_support::kLargeFarScene};

// Places as fractions of the box's sides.
std::vector<Vec2> fractions(const ChainCase& c)
{
    std::vector<Vec2> at;
    const auto even = [](int k, int n) { return static_cast<double>(k) / (n - 1); };
    if (c.layout == Layout::driftingRows) {
        for (int j = 0; j < c.ny; ++j)
            for (int i = 0; i < c.nx; ++i)
                at.emplace_back(even(i, c.nx), 0.9 * even(j, c.ny) + i * c.a);
    } else if (c.layout == Layout::pairedRows) {
        for (int j = 0; j < c.ny; ++j)
            for (int i = 0; i < c.nx; ++i) {
                at.emplace_back(even(i, c.nx), even(j, c.ny) * (1 - c.a));
                at.emplace_back(std::min(1.0, even(i, c.nx) + c.b), even(j, c.ny) * (1 - c.a) + c.a);
            }
    } else {
        std::vector<double> columns;
        for (int i = 0; i < c.nx; ++i)
            columns.push_back(even(i, c.nx));
        const double bendsAt = (reachOf(c.shape).bendsAt - reachOf(c.shape).low) / (reachOf(c.shape).high - reachOf(c.shape).low);
        for (int k = 0; k < c.pairs; ++k) {
            const double middle = bendsAt + (k - 0.5 * (c.pairs - 1)) * 0.5 / c.nx;
            columns.push_back(middle - 0.5 * c.a);
            columns.push_back(middle + 0.5 * c.a);
        }
        for (int j = 0; j < c.ny; ++j)
            for (const double x : columns) {
                const bool paired = std::none_of(columns.begin(), columns.begin() + c.nx, [&](double e) { return e == x; });
                at.emplace_back(x + (paired && j % 2 == 1 ? c.b * c.a : 0.0), even(j, c.ny));
            }
    }
    return at;
}

struct Cloud {
    tolvane::test_support::HrbfSheet sheet;
    double offAllowed = 0.0, turnAllowed = 0.0;
};

Cloud cloudOf(const ChainCase& c)
{
    const Reach reach = reachOf(c.shape);
    const PlacedScene scene = kScenes[c.scene];
    const double s = scene.scale, o = scene.out * scene.scale, width = reach.high - reach.low;
    const std::vector<Vec2> places = fractions(c);
    Cloud cloud;
    auto& sheet = cloud.sheet;
    sheet.family = c.name;
    sheet.size = s;
    sheet.height = [shape = c.shape, s, o](double x, double) { return o + s * heightOf(shape, (x - o) / s); };
    for (const Vec2& p : places) {
        const double x = reach.low + width * p.x(), y = p.y() - 0.5;
        sheet.points.insert(sheet.points.end(), {o + s * x, o + s * y, o + s * heightOf(c.shape, x)});
    }
    const double middle = 0.5 * (reach.low + reach.high), h = 1e-6;
    const double slope = (heightOf(c.shape, middle + h) - heightOf(c.shape, middle - h)) / (2 * h);
    const double lowY = std::ranges::min(places, {}, [](const Vec2& p) { return p.y(); }).y() - 0.5;
    const double highY = std::ranges::max(places, {}, [](const Vec2& p) { return p.y(); }).y() - 0.5;
    tolvane::test_support::placeUnitCloud(sheet, o, s, {reach.low, lowY}, {reach.high, highY}, 0.0, 0.0, 0.0);
    const double length = std::hypot(slope, 1.0);
    sheet.constraint = {o + s * middle, o, o + s * heightOf(c.shape, middle), -slope / length, 0.0, 1.0 / length, 1.0};
    // The farthest any place of the box lies from its nearest point, by brute force over a grid
    // finer than the sparsest spacing, widened by the grid's own step.
    const int steps = 100;
    double reachToPoint = 0.0;
    for (int j = 0; j <= steps; ++j)
        for (int i = 0; i <= steps; ++i) {
            const Vec2 q(reach.low + width * i / steps, lowY + (highY - lowY) * j / steps);
            double nearest = std::numeric_limits<double>::infinity();
            for (const Vec2& p : places)
                nearest = std::min(nearest, (Vec2(reach.low + width * p.x(), p.y() - 0.5) - q).norm());
            reachToPoint = std::max(reachToPoint, nearest);
        }
    reachToPoint += std::hypot(width, highY - lowY) / steps;
    const double bend = mostBend(c.shape);
    cloud.offAllowed = 5e-3 * tolvane::test_support::widenedDiagonal(sheet) +
                       64 * 1e-16 * tolvane::test_support::farthestCoordinate(sheet) + s * 0.5 * reachToPoint * reachToPoint * bend;
    cloud.turnAllowed = 5 * std::numbers::pi / 180 + std::atan(reachToPoint * bend);
    return cloud;
}

class FillHunt61Made : public tolvane_test::RegistryTest, public testing::WithParamInterface<ChainCase> {};

// Made, and over every cell of its net the surface keeps to the sheet's height and normal.
TEST_P(FillHunt61Made, SurfaceKeepsToTheSheetOverEveryCell)
{
    const Cloud cloud = cloudOf(GetParam());
    const auto& sheet = cloud.sheet;
    ASSERT_LE(sheet.count(), 1000);
    const int surface = tolvane::test_support::createHrbf(sheet);
    ASSERT_GT(surface, 0) << "refused: " << tolvane_test::lastError();
    const auto* spline = orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(surface);
    ASSERT_NE(spline, nullptr);
    const double off = tolvane::test_support::heightErrorOverEveryCell(*spline, sheet);
    const double turn = tolvane::test_support::normalAngleOverEveryCell(*spline, sheet);
    RecordProperty("off", testing::PrintToString(off / sheet.size));
    RecordProperty("turn", testing::PrintToString(turn));
    RecordProperty("uKnots", static_cast<int>(spline->getUKnotVector().size()));
    EXPECT_LE(off, cloud.offAllowed) << "the surface leaves the sheet by " << off / sheet.size << " of the size, "
                                     << cloud.offAllowed / sheet.size << " allowed";
    EXPECT_LE(turn, cloud.turnAllowed) << "the surface's normal turns " << turn << " rad from the sheet's, "
                                       << cloud.turnAllowed << " allowed";
}

class FillHunt61Refused : public tolvane_test::RegistryTest, public testing::WithParamInterface<ChainCase> {};

// Refused, naming a figure past the bound it names.
TEST_P(FillHunt61Refused, RefusalNamesAFigurePastItsBound)
{
    const Cloud cloud = cloudOf(GetParam());
    ASSERT_LE(cloud.sheet.count(), 1000);
    ASSERT_EQ(tolvane::test_support::createHrbf(cloud.sheet), 0) << "made";
    const std::string error = tolvane_test::lastError();
    const auto miss = tolvane::test_support::hrbfFitMiss(error);
    ASSERT_GE(miss.figure, 0.0) << "the refusal names no figure missed: " << error;
    EXPECT_GT(miss.figure, miss.bound) << error;
}

const auto kName = [](const auto& drawn) { return std::string(drawn.param.name); };

using L = Layout;
using Sh = Shape;

// Made within the truth, as before the rows were chained and the breaks merged (the same on
// 0ec19ace). Rows drifting 0.9e-5 a column, one chain each, at unit size and 1e-4 and 1e5 far out,
// over the exponential and the cliff; true rows 1e-5 to 3e-5 apart, the second's columns 0.3 of a
// column step or 1e-4 along from the first's.
INSTANTIATE_TEST_SUITE_P(
    Chains, FillHunt61Made,
    testing::Values(
        ChainCase{"Drift09e5", Sh::exponential, L::driftingRows, 60, 12, 0.9e-5},
        ChainCase{"Drift09e5Tiny", Sh::exponential, L::driftingRows, 60, 12, 0.9e-5, 0, 0, 1},
        ChainCase{"Drift09e5Huge", Sh::exponential, L::driftingRows, 60, 12, 0.9e-5, 0, 0, 2},
        ChainCase{"DriftCliff", Sh::cliff, L::driftingRows, 60, 12, 0.9e-5},
        ChainCase{"PairedRows1e5", Sh::exponential, L::pairedRows, 30, 8, 1e-5, 0.3 / 29},
        ChainCase{"PairedRows2e5", Sh::exponential, L::pairedRows, 30, 8, 2e-5, 0.3 / 29},
        ChainCase{"PairedRows3e5", Sh::exponential, L::pairedRows, 30, 8, 3e-5, 0.3 / 29},
        ChainCase{"PairedRows1e5Near", Sh::exponential, L::pairedRows, 30, 8, 1e-5, 1e-4},
        ChainCase{"PairedRows1e5Huge", Sh::exponential, L::pairedRows, 30, 8, 1e-5, 0.3 / 29, 0, 2}),
    kName);

// Refused, naming a figure of the fit past its bound, as on 0ec19ace. Four pairs of columns 1e-4
// or 1e-3 apart where e^{8x}/64 bends most, among 16 even columns, every other row's pair moved
// 0.2 or 0.3 of its gap along: at unit size the net strays 12.6 to 24.2 from the
// implicit surface where 0.353 to 0.356 is allowed (0.00252 for 3.53e-5 at 1e-4, 2.48e6 for
// 3.53e4 at 1e5).
INSTANTIATE_TEST_SUITE_P(
    PairedColumnsRefused, FillHunt61Refused,
    testing::Values(
        ChainCase{"PairedColumns1e4", Sh::exponential, L::pairedColumns, 16, 12, 1e-4, 0.2, 4},
        ChainCase{"PairedColumns1e4Past", Sh::exponential, L::pairedColumns, 16, 12, 1e-4, 0.3, 4},
        ChainCase{"PairedColumns1e3", Sh::exponential, L::pairedColumns, 16, 12, 1e-3, 0.2, 4},
        ChainCase{"PairedColumns1e3Past", Sh::exponential, L::pairedColumns, 16, 12, 1e-3, 0.3, 4},
        ChainCase{"PairedColumns1e4Tiny", Sh::exponential, L::pairedColumns, 16, 12, 1e-4, 0.3, 4, 1},
        ChainCase{"PairedColumns1e4Huge", Sh::exponential, L::pairedColumns, 16, 12, 1e-4, 0.3, 4, 2}),
    kName);

// UNTRUE REFUSAL, as on 0ec19ace (before the refit is reached). The tanh cliff, of slope at most
// 1.5, is a height sheet, yet it is refused as points that do not lie on one: the normal
// estimated at a fit point from its neighbours has z 0 to 1.04e-4 (at most 1e-3 allowed), for
// the pairs of columns 1e-4 or 1e-3 apart on the cliff and for rows paired 1e-5 apart, their
// second's columns half a step along, there.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_CliffTakenForAWall, FillHunt61Made,
    testing::Values(
        ChainCase{"PairedRowsCliff1e5", Sh::cliff, L::pairedRows, 30, 8, 1e-5, 0.5 / 29},
        ChainCase{"CliffColumns1e4", Sh::cliff, L::pairedColumns, 16, 12, 1e-4, 0.2, 4},
        ChainCase{"CliffColumns1e4Past", Sh::cliff, L::pairedColumns, 16, 12, 1e-4, 0.3, 4},
        ChainCase{"CliffColumns1e3Past", Sh::cliff, L::pairedColumns, 16, 12, 1e-3, 0.3, 4}),
    kName);

}  // namespace
