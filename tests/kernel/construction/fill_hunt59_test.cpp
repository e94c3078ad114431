// HRBF height clouds drawn where a net that misses its points, solved again with its spans split
// halfway between the sites of a row that share one, could swing between them: rows off their line
// by 3e-6 to 1e-4 of the box (either side of the 1e-5 within which they count as one row), columns
// and rows crowded at once, tight clusters of columns with the sheet bending between them, strips
// whose split spans come near or past the 400 an axis may take, heights under noise, scattered
// clusters and columns of scattered points, clouds turned off the axes, and steep sheets; at unit
// size and at 1e-4 and 1e5 a thousand sizes out.
//
// The truth is the sheet's closed form over every cell of the net, held at each place to what
// holds there: its height within the call's own 5e-3 of the widened diagonal, besides the sag
// r² |z''| / 2 over the reach r from that place to its nearest point (a flat interpolant through
// the points does that well), and three noises where there is noise; its normal within 5 degrees
// besides the slope r |z''| such an interpolant misses by, and where there is noise the slope twice the noise asks across
// the closest two places. A refusal must name a figure past the bound it names beside it.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/hard_fitting.h"
#include "support/hard_input_random.h"
#include "support/hrbf_sheet_measures.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"
#include "support/surface_grid.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using tolvane::test_support::PlacedScene;
using Vec2 = Eigen::Vector2d;

constexpr double kPi = std::numbers::pi;

enum class Shape {
    exponential,  // z = e^{8x} / 64, its bend growing 8000-fold from x = -1 to x = 0.26
    bothWays,     // z = (e^{6x} + e^{6y}) / 36, bending fast towards both high sides
    wave,         // z = 0.03 sin 9x cos 4y, bending between clusters of columns
    steep,        // z = 4x + 2y + e^{6x} / 36, slopes of 4.5 to 5.4
};

double heightOf(Shape shape, double x, double y)
{
    switch (shape) {
    case Shape::exponential:
        return std::exp(8 * x) / 64;
    case Shape::bothWays:
        return (std::exp(6 * x) + std::exp(6 * y)) / 36;
    case Shape::wave:
        return 0.03 * std::sin(9 * x) * std::cos(4 * y);
    case Shape::steep:
        return 4 * x + 2 * y + std::exp(6 * x) / 36;
    }
    return 0.0;
}

// The larger principal bend of the height's Hessian at (x, y), by central differences of the
// closed form.
double bendAt(Shape shape, double x, double y)
{
    const double h = 1e-4;
    const auto z = [&](double dx, double dy) { return heightOf(shape, x + dx, y + dy); };
    const double zxx = (z(h, 0) - 2 * z(0, 0) + z(-h, 0)) / (h * h);
    const double zyy = (z(0, h) - 2 * z(0, 0) + z(0, -h)) / (h * h);
    const double zxy = (z(h, h) - z(h, -h) - z(-h, h) + z(-h, -h)) / (4 * h * h);
    return std::abs(0.5 * (zxx + zyy)) + std::hypot(0.5 * (zxx - zyy), zxy);
}

enum class Spread {
    even,       // n evenly over the side
    clustered,  // clusters of `group`, `gap` of the side apart within one, their middles even
    graded,     // at 1 - (1 - t)², crowding to the high end, the last two 1 / (n - 1)² of the side apart
};

enum class Arrangement {
    grid,               // columns by the x spread, rows by the y spread
    scannedColumns,     // columns by the x spread, each with its own ny places drawn along y
    scatteredClusters,  // nx clusters of ny places, each drawn in a disc `gap` of the box's width across
};

struct CrowdCase {
    const char* name;
    Shape shape;
    Vec2 low, high;  // the unit box
    Arrangement arrangement;
    Spread alongX, alongY;
    int nx, ny;
    int group;
    double gap;
    double jitter = 0.0;  // each place moved by up to this share of the box's sides, either way
    double noise = 0.0;   // each height moved by up to this share of the size, either way
    double turn = 0.0;    // radians about the box's middle
    int scene = 0;
    std::uint64_t seed = 59;
};

void PrintTo(const CrowdCase& c, std::ostream* out) { *out << c.name; }

const PlacedScene kScenes[] = {tolvane::test_support::kUnitScene, tolvane::test_support::kSmallFarScene,
                               tolvane::test_support::kLargeFarScene};

// Fractions of a side, by the spread.
std::vector<double> fractions(Spread spread, int n, int group, double gap)
{
    std::vector<double> at;
    if (spread == Spread::clustered) {
        const int clusters = n / group;
        for (int k = 0; k < clusters; ++k)
            for (int j = 0; j < group; ++j)
                at.push_back((k + 0.5) / clusters + (j - 0.5 * (group - 1)) * gap);
        return at;
    }
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / (n - 1);
        at.push_back(spread == Spread::graded ? 1 - (1 - t) * (1 - t) : t);
    }
    return at;
}

std::vector<Vec2> unitPlaces(const CrowdCase& c, tolvane::test_support::HardInputRandom& random)
{
    const Vec2 side = c.high - c.low;
    std::vector<Vec2> places;
    if (c.arrangement == Arrangement::scatteredClusters) {
        for (int k = 0; k < c.nx; ++k) {
            const Vec2 middle(random.uniform(0.05, 0.95), random.uniform(0.05, 0.95));
            for (int j = 0; j < c.ny; ++j) {
                const double r = 0.5 * c.gap * std::sqrt(random.uniform(0.0, 1.0)), a = random.uniform(0.0, 2 * kPi);
                places.push_back(middle + r * Vec2(std::cos(a), std::sin(a)));
            }
        }
    } else {
        for (const double x : fractions(c.alongX, c.nx, c.group, c.gap)) {
            const std::vector<double> ys = c.arrangement == Arrangement::grid ? fractions(c.alongY, c.ny, c.group, c.gap)
                                                                               : std::vector<double>();
            for (int j = 0; j < c.ny; ++j)
                places.emplace_back(x, c.arrangement == Arrangement::grid ? ys[static_cast<std::size_t>(j)]
                                                                          : random.uniform(0.0, 1.0));
        }
    }
    for (Vec2& p : places) {
        p += c.jitter * Vec2(random.uniform(-1.0, 1.0), random.uniform(-1.0, 1.0));
        p = c.low + p.cwiseProduct(side);
    }
    return places;
}

// A cloud, and what the truth allows it over a grid across its box (in the world's units, and
// radians): each node's allowance holds anywhere within half a grid step of it.
struct Cloud {
    tolvane::test_support::HrbfSheet sheet;
    int steps = 120;
    std::vector<double> offAllowed, turnAllowed;  // (steps + 1)² each, x fastest

    std::size_t nodeNear(double x, double y) const
    {
        const auto at = [&](double c, double low, double high) {
            return static_cast<std::size_t>(std::clamp(std::lround((c - low) / (high - low) * steps), 0L, static_cast<long>(steps)));
        };
        return at(y, sheet.box[2], sheet.box[3]) * static_cast<std::size_t>(steps + 1) + at(x, sheet.box[0], sheet.box[1]);
    }
};

Cloud cloudOf(const CrowdCase& c)
{
    tolvane::test_support::HardInputRandom random(c.seed);
    const std::vector<Vec2> places = unitPlaces(c, random);
    const PlacedScene scene = kScenes[c.scene];
    const double s = scene.scale, o = scene.out * scene.scale;
    const Vec2 middle = 0.5 * (c.low + c.high);
    const double cs = std::cos(c.turn), sn = std::sin(c.turn);
    // The world's x-y of a unit place, turned about the box's middle, and back.
    const auto toWorld = [=](const Vec2& p) {
        const Vec2 d = p - middle;
        return Vec2(o + s * (middle.x() + cs * d.x() - sn * d.y()), o + s * (middle.y() + sn * d.x() + cs * d.y()));
    };
    const auto toUnit = [=](double x, double y) {
        const Vec2 d = Vec2((x - o) / s, (y - o) / s) - middle;
        return Vec2(middle.x() + cs * d.x() + sn * d.y(), middle.y() - sn * d.x() + cs * d.y());
    };
    Cloud cloud;
    auto& sheet = cloud.sheet;
    sheet.family = c.name;
    sheet.size = s;
    sheet.noise = c.noise * s;
    sheet.height = [shape = c.shape, toUnit, s, o](double x, double y) {
        const Vec2 p = toUnit(x, y);
        return o + s * heightOf(shape, p.x(), p.y());
    };
    sheet.box = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                 std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const Vec2& p : places) {
        const Vec2 w = toWorld(p);
        const double z = heightOf(c.shape, p.x(), p.y()) + c.noise * random.uniform(-1.0, 1.0);
        sheet.points.insert(sheet.points.end(), {w.x(), w.y(), o + s * z});
        sheet.box = {std::min(sheet.box[0], w.x()), std::max(sheet.box[1], w.x()), std::min(sheet.box[2], w.y()),
                     std::max(sheet.box[3], w.y())};
    }
    // The sheet's own normal at the box's middle, by the closed form's slopes there.
    const double h = 1e-6;
    const double hx = (heightOf(c.shape, middle.x() + h, middle.y()) - heightOf(c.shape, middle.x() - h, middle.y())) / (2 * h);
    const double hy = (heightOf(c.shape, middle.x(), middle.y() + h) - heightOf(c.shape, middle.x(), middle.y() - h)) / (2 * h);
    const Eigen::Vector3d n = Eigen::Vector3d(-(cs * hx - sn * hy), -(sn * hx + cs * hy), 1.0).normalized();
    const Vec2 w = toWorld(middle);
    sheet.constraint = {w.x(), w.y(), o + s * heightOf(c.shape, middle.x(), middle.y()), n.x(), n.y(), n.z(), 1.0};

    double closest = std::numeric_limits<double>::infinity();
    if (c.noise > 0.0)
        for (std::size_t a = 0; a < places.size(); ++a)
            for (std::size_t b = a + 1; b < places.size(); ++b)
                closest = std::min(closest, (places[a] - places[b]).norm());
    const double base = 5e-3 * tolvane::test_support::widenedDiagonal(sheet) +
                        64 * 1e-16 * tolvane::test_support::farthestCoordinate(sheet) + 3 * c.noise * s;
    const double noiseSlope = c.noise > 0.0 ? 2 * c.noise / closest : 0.0;
    // At each node the reach to the nearest place, and the sag and slope a flat interpolant misses
    // by over it under the most bend at either end of the reach.
    const int steps = cloud.steps;
    const double halfStep = 0.5 * std::hypot((sheet.box[1] - sheet.box[0]) / s, (sheet.box[3] - sheet.box[2]) / s) / steps;
    for (int j = 0; j <= steps; ++j)
        for (int i = 0; i <= steps; ++i) {
            const Vec2 q = toUnit(sheet.box[0] + (sheet.box[1] - sheet.box[0]) * i / steps,
                                  sheet.box[2] + (sheet.box[3] - sheet.box[2]) * j / steps);
            std::size_t nearest = 0;
            for (std::size_t k = 1; k < places.size(); ++k)
                if ((places[k] - q).squaredNorm() < (places[nearest] - q).squaredNorm())
                    nearest = k;
            const double r = (places[nearest] - q).norm() + 2 * halfStep;
            const double bend = std::max(bendAt(c.shape, q.x(), q.y()), bendAt(c.shape, places[nearest].x(), places[nearest].y()));
            cloud.offAllowed.push_back(base + s * 0.5 * r * r * bend);
            cloud.turnAllowed.push_back(5 * kPi / 180 + std::atan(r * bend + noiseSlope));
        }
    return cloud;
}

// The worst of the surface's height error and normal turn from the sheet over every cell of its
// net, each as a share of what the truth allows where it is found, and the figures there.
struct Stray {
    double offShare = 0.0, off = 0.0, offAllowed = 0.0;
    Vec2 offAt = Vec2::Zero();
    double turnShare = 0.0, turn = 0.0, turnAllowed = 0.0;
    Vec2 turnAt = Vec2::Zero();
};

Stray strayOverEveryCell(const orn::geometry::BSplineSurface& surface, const Cloud& cloud)
{
    const auto& sheet = cloud.sheet;
    Stray worst;
    const double step = 1e-6 * sheet.size;
    for (const double u : tolvane::test_support::cellParameters(surface.getUKnotVector()))
        for (const double v : tolvane::test_support::cellParameters(surface.getVKnotVector())) {
            const auto e = surface.evaluateDerivatives(u, v, 1);
            const double x = e.point.x(), y = e.point.y();
            const std::size_t node = cloud.nodeNear(x, y);
            const double off = std::abs(e.point.z() - sheet.height(x, y));
            const double hx = (sheet.height(x + step, y) - sheet.height(x - step, y)) / (2 * step);
            const double hy = (sheet.height(x, y + step) - sheet.height(x, y - step)) / (2 * step);
            const Eigen::Vector3d n(-hx, -hy, 1.0), m = e.du.asVector().cross(e.dv.asVector());
            const double turn = std::atan2(m.cross(n).norm(), std::abs(m.dot(n)));
            if (off / cloud.offAllowed[node] > worst.offShare)
                std::tie(worst.offShare, worst.off, worst.offAllowed, worst.offAt) =
                    std::tuple(off / cloud.offAllowed[node], off, cloud.offAllowed[node], Vec2(x, y));
            if (turn / cloud.turnAllowed[node] > worst.turnShare)
                std::tie(worst.turnShare, worst.turn, worst.turnAllowed, worst.turnAt) =
                    std::tuple(turn / cloud.turnAllowed[node], turn, cloud.turnAllowed[node], Vec2(x, y));
        }
    return worst;
}

double longerSide(const tolvane::test_support::HrbfSheet& sheet)
{
    return std::max(sheet.box[1] - sheet.box[0], sheet.box[3] - sheet.box[2]);
}

class FillHunt59Made : public tolvane_test::RegistryTest, public testing::WithParamInterface<CrowdCase> {};

// Made, and over every cell of its net the surface keeps to the sheet's height and normal within
// what the truth allows.
TEST_P(FillHunt59Made, SurfaceKeepsToTheSheetOverEveryCell)
{
    const Cloud cloud = cloudOf(GetParam());
    const auto& sheet = cloud.sheet;
    ASSERT_LE(sheet.count(), 1000);
    const double longer = longerSide(sheet);
    RecordProperty("points", sheet.count());
    const int surface = tolvane::test_support::createHrbf(sheet);
    ASSERT_GT(surface, 0) << "refused: " << tolvane_test::lastError();
    const auto* spline = orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(surface);
    ASSERT_NE(spline, nullptr);
    const Stray stray = strayOverEveryCell(*spline, cloud);
    RecordProperty("off", testing::PrintToString(stray.off / longer));
    RecordProperty("turn", testing::PrintToString(stray.turn));
    EXPECT_LE(stray.offShare, 1.0) << "the surface leaves the sheet by " << stray.off / longer << " of the box, "
                                   << stray.offAllowed / longer << " allowed there, at (" << stray.offAt.x() << ", "
                                   << stray.offAt.y() << ")";
    EXPECT_LE(stray.turnShare, 1.0) << "the surface's normal turns " << stray.turn << " rad from the sheet's, "
                                    << stray.turnAllowed << " allowed there, at (" << stray.turnAt.x() << ", "
                                    << stray.turnAt.y() << ")";
}

class FillHunt59Refused : public tolvane_test::RegistryTest, public testing::WithParamInterface<CrowdCase> {};

// Refused, naming a figure past the bound it names: the net missing its points, straying from the
// implicit surface or swinging or turning from it.
TEST_P(FillHunt59Refused, RefusalNamesAFigurePastItsBound)
{
    const Cloud cloud = cloudOf(GetParam());
    ASSERT_LE(cloud.sheet.count(), 1000);
    const int surface = tolvane::test_support::createHrbf(cloud.sheet);
    ASSERT_EQ(surface, 0) << "made";
    const std::string error = tolvane_test::lastError();
    const auto miss = tolvane::test_support::hrbfFitMiss(error);
    ASSERT_GE(miss.figure, 0.0) << "the refusal names no figure missed: " << error;
    EXPECT_GT(miss.figure, miss.bound) << error;
}

const auto kName = [](const auto& drawn) { return std::string(drawn.param.name); };

using A = Arrangement;
using S = Spread;
const Vec2 kExpLow{-1.0, -0.5}, kExpHigh{0.26, 0.5};

// Made within the truth. Columns crowding 1 : 100 to where the exponential sheet bends, 60 by
// 12, exact, their places off their rows by up to 3e-6 of the box, or turned 5e-6 rad (the far end
// of a row 6e-6 off its start): main refused them all, the net missing its points by 2.13e-7 to
// 2.15e-7 of the size (1.94e-7 allowed); split, their normals keep within 0.065 rad. Columns and
// rows both crowded, exact or off their lines by 1e-5; a strip 1 : 100 of clusters of three over
// the wave; clusters of five columns on a sheet of slope 5; scattered clusters (no rows to split).
INSTANTIATE_TEST_SUITE_P(
    CrowdedRows, FillHunt59Made,
    testing::Values(
        CrowdCase{"GradedExact", Shape::exponential, kExpLow, kExpHigh, A::grid, S::graded, S::even, 60, 12, 1, 0},
        CrowdCase{"GradedOff3e6", Shape::exponential, kExpLow, kExpHigh, A::grid, S::graded, S::even, 60, 12, 1, 0, 3e-6},
        CrowdCase{"GradedTurned5e6", Shape::exponential, kExpLow, kExpHigh, A::grid, S::graded, S::even, 60, 12, 1, 0, 0, 0, 5e-6},
        CrowdCase{"BothGradedHuge", Shape::bothWays, {-1, -1}, {0.3, 0.3}, A::grid, S::graded, S::graded, 30, 30, 1, 0, 0, 0, 0, 2},
        CrowdCase{"BothGradedOff1e5", Shape::bothWays, {-1, -1}, {0.3, 0.3}, A::grid, S::graded, S::graded, 30, 30, 1, 0, 1e-5},
        CrowdCase{"WaveStrip330", Shape::wave, {0, 0.5}, {1, 0.51}, A::grid, S::clustered, S::even, 330, 3, 3, 1e-3},
        CrowdCase{"SteepClustersHuge", Shape::steep, {-1, -0.5}, {0.3, 0.5}, A::grid, S::clustered, S::even, 40, 20, 5, 1e-3, 0, 0, 0, 2},
        CrowdCase{"ScatteredClusters", Shape::wave, {0, 0}, {1, 1}, A::scatteredClusters, S::even, S::even, 40, 12, 1, 0.02}),
    kName);

// Refused, naming a figure of the fit past its bound. 480 columns in clusters of four on a strip
// 1 : 100, by two rows: splitting them would take the axis past 400 spans, so the net is kept and
// missed its points by 2.3e-7 of the size (1.51e-7 allowed), as main. Clusters of five columns
// over the wave under noise of 1e-3 of the size: the net strays 0.0159 from the implicit surface,
// 0.008 allowed, as main.
INSTANTIATE_TEST_SUITE_P(
    CrowdedRowsRefused, FillHunt59Refused,
    testing::Values(
        CrowdCase{"StripClustered480", Shape::exponential, {-1, -0.006}, {0.26, 0.006}, A::grid, S::clustered, S::even, 480, 2, 4, 5e-4},
        CrowdCase{"WaveClustersNoise1e3", Shape::wave, {0, 0}, {1, 1}, A::grid, S::clustered, S::even, 40, 20, 5, 1e-3, 0, 1e-3}),
    kName);

// Made within the truth. The graded columns with each place off its row by up to 1e-5, 3e-5 or
// 1e-4 of the box, or turned 2e-5 rad, at unit size, 1e-4 and 1e5 far out: main refused them, the
// net missing its points by 2.05e-7 to 2.4e-7 of the size (1.94e-7 allowed). Split with a break
// for each row apart, their breaks fell 1e-5 apart where the rows' columns stood off one another
// (126 to 192 spans along x where the exact cloud takes 75), and the net kinked across the rows in
// those narrow spans, 0.29 to 0.88 rad off the sheet (0.14 to 0.2 allowed) or 1.57 rad off the
// implicit surface, refused; now the breaks that part the same two columns are one, the net takes
// 75 to 83 spans and turns within 0.045 rad of the implicit surface. Other draws of them, and
// columns and rows both graded with places off by 3e-5, are made as well.
INSTANTIATE_TEST_SUITE_P(
    RowsOffTheirLines, FillHunt59Made,
    testing::Values(
        CrowdCase{"GradedOff1e5", Shape::exponential, kExpLow, kExpHigh, A::grid, S::graded, S::even, 60, 12, 1, 0, 1e-5},
        CrowdCase{"GradedOff1e5Huge", Shape::exponential, kExpLow, kExpHigh, A::grid, S::graded, S::even, 60, 12, 1, 0, 1e-5, 0, 0, 2},
        CrowdCase{"GradedOff1e5Tiny", Shape::exponential, kExpLow, kExpHigh, A::grid, S::graded, S::even, 60, 12, 1, 0, 1e-5, 0, 0, 1},
        CrowdCase{"GradedOff1e5Redrawn", Shape::exponential, kExpLow, kExpHigh, A::grid, S::graded, S::even, 60, 12, 1, 0, 1e-5, 0, 0, 0, 60},
        CrowdCase{"GradedOff3e5", Shape::exponential, kExpLow, kExpHigh, A::grid, S::graded, S::even, 60, 12, 1, 0, 3e-5},
        CrowdCase{"GradedOff3e5Redrawn", Shape::exponential, kExpLow, kExpHigh, A::grid, S::graded, S::even, 60, 12, 1, 0, 3e-5, 0, 0, 0, 61},
        CrowdCase{"GradedOff1e4", Shape::exponential, kExpLow, kExpHigh, A::grid, S::graded, S::even, 60, 12, 1, 0, 1e-4},
        CrowdCase{"GradedOff1e4Redrawn", Shape::exponential, kExpLow, kExpHigh, A::grid, S::graded, S::even, 60, 12, 1, 0, 1e-4, 0, 0, 0, 62},
        CrowdCase{"BothGradedOff3e5", Shape::bothWays, {-1, -1}, {0.3, 0.3}, A::grid, S::graded, S::graded, 30, 30, 1, 0, 3e-5},
        CrowdCase{"GradedTurned2e5", Shape::exponential, kExpLow, kExpHigh, A::grid, S::graded, S::even, 60, 12, 1, 0, 0, 0, 2e-5}),
    kName);

// WRONG SUCCESS, made so by splitting the spans (main refused each, the net missing its points by
// 1.92e-7 of the size where 1.5e-7 is allowed for the strip, and by the noise, 1.03e-5, for the
// noisy cloud). 340 columns in clusters of four on a strip 1 : 100 by two rows, split to 354
// spans: 0.696 rad (0.087 allowed) at the flat end's edge row, where only the zero set's 5e-3 of
// the extent holds the slope across a strip 0.012 wide; the even net already turns 0.43 rad from
// the implicit surface there, the split one 0.41, both under the kernel's 1.4, and its sister of
// 300 columns, which the even net meets, is made as wrongly below. The graded columns under noise
// of 1e-5 of the size: split, the net meets the noisy points and turns 0.308 rad where 0.214 is
// allowed (the noise's own slope between the closest places included), 0.30 rad from the implicit
// surface.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_SplitSwingsAcrossRows, FillHunt59Made,
    testing::Values(
        CrowdCase{"StripClustered340", Shape::exponential, {-1, -0.006}, {0.26, 0.006}, A::grid, S::clustered, S::even, 340, 2, 4, 5e-4},
        CrowdCase{"GradedNoise1e5", Shape::exponential, kExpLow, kExpHigh, A::grid, S::graded, S::even, 60, 12, 1, 0, 0, 1e-5}),
    kName);

// WRONG SUCCESS, main the same (no spans split, or split as main would not, and the same figures).
// Clusters of five columns 1e-3 apart over the wave, 20 rows: the normal turns 0.16 rad where 0.098
// is allowed, beside the points (0.131 at 1e-4 far out); clustered columns of places drawn along y
// each, 0.297 (0.093); 300 columns in clusters of four on a strip 1 : 100 by two rows, which the
// even net meets, 0.815 (0.087) at the flat end's edge row, as its split sister above; the graded
// columns under noise of 1e-4, 0.71 (0.594). The graded columns turned 0.3 rad: the surface stands
// 1.51 of the box off the sheet (0.0457 allowed there) and turns 1.55 rad, beyond the points in
// the box's empty corners, which the net is stored over though no point holds either surface there.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_NormalsOffAsMain, FillHunt59Made,
    testing::Values(
        CrowdCase{"WaveClusters5", Shape::wave, {0, 0}, {1, 1}, A::grid, S::clustered, S::even, 40, 20, 5, 1e-3},
        CrowdCase{"WaveClusters5Tiny", Shape::wave, {0, 0}, {1, 1}, A::grid, S::clustered, S::even, 40, 20, 5, 1e-3, 0, 0, 0, 1},
        CrowdCase{"ScannedColumns", Shape::wave, {0, 0}, {1, 1}, A::scannedColumns, S::clustered, S::even, 30, 25, 3, 2e-3},
        CrowdCase{"StripClustered300", Shape::exponential, {-1, -0.006}, {0.26, 0.006}, A::grid, S::clustered, S::even, 300, 2, 4, 5e-4},
        CrowdCase{"GradedNoise1e4", Shape::exponential, kExpLow, kExpHigh, A::grid, S::graded, S::even, 60, 12, 1, 0, 0, 1e-4},
        CrowdCase{"GradedTurned03", Shape::exponential, kExpLow, kExpHigh, A::grid, S::graded, S::even, 60, 12, 1, 0, 0, 0, 0.3}),
    kName);

}  // namespace
