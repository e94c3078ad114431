// HRBF height surfaces over clouds whose close pairs are loud and quiet in the mixes that the height
// fit's grading order (loud pairs, ten times the median pair's noise, graded before quiet ones) and
// its swing check (held to the root mean square noise of every pair) have not met: more loud pairs
// than the knots grade, noise rising gradually across the cloud, loud pairs along the rim, in a
// corner or bunched in one cell, every pair loud but one quiet band, noise just either side of ten
// times the median, loud pairs on steep sheets, at sizes 1e-4 to 1e5 and far out. Each surface made
// is judged at five points across every cell of its net against the closed-form sheet, by the
// noise of the pairs near each point: it may stand off the sheet by what the clean fit of the same
// points leaves, and three of those noises besides. Each refusal must name its figure.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/hard_construction_hunt8.h"
#include "support/hard_input_random.h"
#include "support/hrbf_sheet_measures.h"
#include "support/refusal_figure.h"
#include "support/surface_grid.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using orn::geometry::BSplineSurface;
using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HrbfSheet;
using tolvane::test_support::namesAFigure;

// Where a group of pairs stands over the sheet's own box [-1, 1]².
enum class Where {
    diagonal,   // evenly along the diagonal, each in its own row and column
    rows,       // in three shared rows (y = -0.5, 0.1, 0.6), at drawn columns
    topRow,     // in one row (y = 0.6), at drawn columns
    lowerHalf,  // drawn over y < 0
    scattered,  // drawn over the box
    rim,        // just inside the bottom side, spread along it
    corner,     // drawn in the top right corner, within a tenth of the size
    oneCell,    // drawn within 0.02 of (0.3, -0.2), less than a cell of the fit's net
};

// How a group's noise runs: the same for every pair, or rising from `quiet` at x = -1 to `loud` at
// x = 1 geometrically.
enum class Noise { even, rising };

struct PairGroup {
    Where where;
    int pairs;
    Noise noise;
    double loud, quiet;  // of the size; an even group's noise is `loud`
};

struct LoudCase {
    const char* name;
    double tilt;  // the wave 0.1 sin(1.5x) cos(1.2y) + 0.05xy tilted to this slope along (0.6, 0.8)
    PairGroup first, second;
    double size;
    bool farOut;
    std::uint64_t seed;
};

// A drawn pair: its first point and its partner (own units), and its noise (of the size): the two
// are off the sheet by + and - the noise, so that the pair climbs twice it over its parting.
struct NoisyPair {
    std::array<double, 2> a, b;
    double noise;
};

struct LoudCloud {
    std::string name;
    HrbfSheet clean, sheet;
    std::vector<NoisyPair> pairs;
    double cell;  // an even cell of the fit's net, model units
};

std::array<double, 2> placeOf(Where where, int k, int count, HardInputRandom& random)
{
    switch (where) {
    case Where::diagonal: {
        const double t = -0.95 + 1.9 * (k + 0.5) / count;
        return {t, t};
    }
    case Where::rows: {
        const double x = random.uniform(-0.95, 0.95);
        return {x, std::array<double, 3>{-0.5, 0.1, 0.6}[static_cast<std::size_t>(k % 3)]};
    }
    case Where::topRow:
        return {random.uniform(-0.95, 0.95), 0.6};
    case Where::lowerHalf: {
        const double x = random.uniform(-0.95, 0.95);
        return {x, random.uniform(-0.95, -0.05)};
    }
    case Where::scattered: {
        const double x = random.uniform(-0.95, 0.95);
        return {x, random.uniform(-0.95, 0.95)};
    }
    case Where::rim:
        return {-0.97 + 1.94 * (k + 0.5) / count, -1.0};
    case Where::corner: {
        const double x = random.uniform(0.8, 0.995);
        return {x, random.uniform(0.8, 0.995)};
    }
    case Where::oneCell: {
        const double x = random.uniform(0.28, 0.32);
        return {x, random.uniform(-0.22, -0.18)};
    }
    }
    return {0.0, 0.0};
}

// The group's pairs: each partner a drawn 4e-4 to 4e-3 off its first point, toward a drawn
// direction (into the box along the rim).
void drawPairs(const PairGroup& group, HardInputRandom& random, std::vector<NoisyPair>& pairs)
{
    for (int k = 0; k < group.pairs; ++k) {
        const auto a = placeOf(group.where, k, group.pairs, random);
        const double distance = random.logUniform(4e-4, 4e-3);
        const double angle = group.where == Where::rim ? random.uniform(0.2, 2.9) : random.uniform(0.0, 6.283185307179586);
        const std::array<double, 2> b = {std::clamp(a[0] + distance * std::cos(angle), -1.0, 1.0),
                                         std::clamp(a[1] + distance * std::sin(angle), -1.0, 1.0)};
        const double rise = 0.25 * (a[0] + b[0] + 2.0);
        const double noise = group.noise == Noise::even ? group.loud : group.quiet * std::pow(group.loud / group.quiet, rise);
        pairs.push_back({a, b, noise});
    }
}

// A 12 x 12 grid of the sheet with the case's two groups of pairs, placed at the case's size and
// shift, with the sheet's normal at a place of no point.
LoudCloud loudCloud(const LoudCase& c)
{
    HardInputRandom random(c.seed);
    LoudCloud cloud;
    drawPairs(c.first, random, cloud.pairs);
    drawPairs(c.second, random, cloud.pairs);
    const double t = c.tilt;
    const auto own = [t](double x, double y) {
        return std::array<double, 3>{0.1 * std::sin(1.5 * x) * std::cos(1.2 * y) + 0.05 * x * y + t * (0.6 * x + 0.8 * y),
                                     0.15 * std::cos(1.5 * x) * std::cos(1.2 * y) + 0.05 * y + 0.6 * t,
                                     -0.12 * std::sin(1.5 * x) * std::sin(1.2 * y) + 0.05 * x + 0.8 * t};
    };
    const double s = c.size;
    const std::array<double, 3> shift = c.farOut ? std::array<double, 3>{1e3 * s, -7e2 * s, 4e2 * s}
                                                 : std::array<double, 3>{0.0, 0.0, 0.0};
    constexpr int columns = 12;
    for (HrbfSheet* sheet : {&cloud.clean, &cloud.sheet}) {
        sheet->family = c.tilt == 0.0 ? "wave" : "tilted wave";
        sheet->size = s;
        sheet->shift = shift;
        sheet->height = [own, s, shift](double x, double y) {
            return shift[2] + s * own((x - shift[0]) / s, (y - shift[1]) / s)[0];
        };
        sheet->box = {shift[0] - s, shift[0] + s, shift[1] - s, shift[1] + s};
        const auto add = [&](double x, double y, double off) {
            sheet->points.insert(sheet->points.end(),
                                 {shift[0] + s * x, shift[1] + s * y, shift[2] + s * (own(x, y)[0] + off)});
        };
        for (int i = 0; i < columns; ++i)
            for (int j = 0; j < columns; ++j)
                add(-1.0 + 2.0 * j / (columns - 1), -1.0 + 2.0 * i / (columns - 1), 0.0);
        const bool noisy = sheet == &cloud.sheet;
        for (const NoisyPair& pair : cloud.pairs) {
            add(pair.a[0], pair.a[1], noisy ? pair.noise : 0.0);
            add(pair.b[0], pair.b[1], noisy ? -pair.noise : 0.0);
        }
        constexpr double x = 0.137, y = -0.219;
        const auto [h, hx, hy] = own(x, y);
        const double length = std::sqrt(hx * hx + hy * hy + 1.0);
        sheet->constraint = {shift[0] + s * x, shift[1] + s * y, shift[2] + s * h, -hx / length, -hy / length,
                             1.0 / length, 1.0};
    }
    double loudest = 0.0;
    for (const NoisyPair& pair : cloud.pairs)
        loudest = std::max(loudest, pair.noise);
    cloud.sheet.noise = loudest * s;
    cloud.cell = 2.0 * s / tolvane::test_support::fitCells(cloud.sheet.count() + 1);
    std::ostringstream name;
    name.precision(3);
    name << c.name << ": " << cloud.sheet.family << ", size " << s << (c.farOut ? " far out" : "") << ", seed "
         << c.seed << ", " << cloud.sheet.count() << " points";
    cloud.name = name.str();
    return cloud;
}

// The noise a fit may follow at (x, y), model units: the loudest of the pairs within four even cells
// of the fit's net (a cubic's reach, and a cell on), or the quietest pair's where none is so near.
double noiseNear(const LoudCloud& cloud, double x, double y)
{
    const double s = cloud.sheet.size;
    double quietest = std::numeric_limits<double>::infinity(), near = 0.0;
    for (const NoisyPair& pair : cloud.pairs) {
        quietest = std::min(quietest, pair.noise);
        const double px = cloud.sheet.shift[0] + s * pair.a[0], py = cloud.sheet.shift[1] + s * pair.a[1];
        if (std::max(std::abs(px - x), std::abs(py - y)) <= 4.0 * cloud.cell)
            near = std::max(near, pair.noise);
    }
    return s * std::max(near, quietest);
}

// How far the surface stands off the sheet beyond `clean`, in the noises near each point, at its
// worst over five points across every cell of its net within the points' box; and where.
struct LocalMiss {
    double noises = 0.0, off = 0.0, noise = 0.0, x = 0.0, y = 0.0;
};

LocalMiss worstLocalMiss(const BSplineSurface& surface, const LoudCloud& cloud, double clean)
{
    const HrbfSheet& sheet = cloud.sheet;
    LocalMiss worst;
    for (const double u : tolvane::test_support::cellParameters(surface.getUKnotVector()))
        for (const double v : tolvane::test_support::cellParameters(surface.getVKnotVector())) {
            const auto p = surface.evaluate(u, v);
            if (p.x() < sheet.box[0] || p.x() > sheet.box[1] || p.y() < sheet.box[2] || p.y() > sheet.box[3])
                continue;
            const double off = std::abs(p.z() - sheet.height(p.x(), p.y()));
            const double noise = noiseNear(cloud, p.x(), p.y());
            const double noises = (off - clean) / noise;
            if (noises > worst.noises)
                worst = {noises, off, noise, p.x(), p.y()};
        }
    return worst;
}

// Made within the clean fit's miss and three of the nearby pairs' noises of the sheet at every
// point of every cell, or refused naming the figure.
void expectWithinTheNoiseNearOrRefused(const LoudCase& c)
{
    const LoudCloud cloud = loudCloud(c);
    SCOPED_TRACE(cloud.name);
    const int cleanSurface = tolvane::test_support::createHrbf(cloud.clean);
    const auto* cleanSpline = orn_internal::getSurfaceAs<BSplineSurface>(cleanSurface);
    ASSERT_NE(cleanSpline, nullptr) << "the clean cloud is refused: " << tolvane_test::lastError();
    const double clean = tolvane::test_support::heightErrorOverEveryCell(*cleanSpline, cloud.clean);
    const int surface = tolvane::test_support::createHrbf(cloud.sheet);
    const auto* spline = orn_internal::getSurfaceAs<BSplineSurface>(surface);
    if (spline == nullptr) {
        EXPECT_TRUE(namesAFigure(tolvane_test::lastError())) << tolvane_test::lastError();
        return;
    }
    const LocalMiss miss = worstLocalMiss(*spline, cloud, clean);
    const double s = cloud.sheet.size;
    EXPECT_LE(miss.noises, 3.0) << "the fit stands " << miss.off / s << " of the size off the sheet at ("
                                << (miss.x - cloud.sheet.shift[0]) / s << ", " << (miss.y - cloud.sheet.shift[1]) / s
                                << ") of its own units, where the pairs near are " << miss.noise / s
                                << " of the size noisy and the clean fit stands " << clean / s << " off";
}

std::string loudName(const testing::TestParamInfo<LoudCase>& c)
{
    return c.param.name;
}

constexpr Where diagonal = Where::diagonal, rows = Where::rows, topRow = Where::topRow, lowerHalf = Where::lowerHalf,
                scattered = Where::scattered, rim = Where::rim, corner = Where::corner, oneCell = Where::oneCell;
constexpr Noise even = Noise::even, rising = Noise::rising;

// Clouds that are refused naming the figure or made within the noise near: more loud pairs (1e-3 of
// the size) than the knots grade among quiet ones (1e-5), along the diagonal, at sizes 1e-4 far out
// and 1e5; noise rising tenfold and a hundredfold across the cloud along the diagonal and drawn
// over it; loud pairs over the lower half with one quiet row (the median loud); loud pairs of 9e-4
// and 1.1e-3 among quiet ones of 1e-4, either side of ten times the median; the clouds of loud
// pairs in rows, on the rim, in the corner, in one cell and on slope 3 with those pairs as quiet as
// the rest (each refused by the swing check beside the quiet pairs left on even cells, "swings
// 0.00075 ... more than 0.000339" in the corner case); two loud pairs alone on the wave tilted to
// slope 3 (made 1.16 of their noises beyond the clean fit); a few loud pairs in one place among
// quiet ones the knots leave on even cells, along the bottom rim, in the top right corner (also at
// size 1e5 far out), in one cell, along the diagonal of the wave tilted to slope 3, which the swing
// check, held to the noise of the pairs on even cells nearest each, no longer lets through by the
// loud pairs' noise. Most are refused, most as straying 0.028 to 0.087 of the size from the
// implicit surface between the points. 24 loud pairs in three shared rows among 30 quiet ones, more
// loud than the knots grade, are among the eight nearest of nearly every quiet pair, so the swing
// check lets the net through by their noise; it is refused as turning 1.57 rad from the implicit
// surface's normal at (0.823, -0.501), which is true of the net: its normal there stands 1.58 rad
// from the sheet's, the implicit surface's within 2e-3 rad of it, and made it would stand 115 quiet
// noises (1.40e-3 of the size) off the sheet among the quiet pairs.
class ScanHunt10LoudPairs : public tolvane_test::RegistryTest, public testing::WithParamInterface<LoudCase> {};

TEST_P(ScanHunt10LoudPairs, IsMadeWithinTheNoiseNearOrRefusedNamingTheFigure)
{
    expectWithinTheNoiseNearOrRefused(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt10LoudPairs,
    testing::Values(
        LoudCase{"MoreLoudThanGraded", 0.0, {diagonal, 20, even, 1e-3, 0}, {scattered, 25, even, 1e-5, 0}, 1.0, false, 101001},
        LoudCase{"MoreLoudThanGradedSmall", 0.0, {diagonal, 20, even, 1e-3, 0}, {scattered, 25, even, 1e-5, 0}, 1e-4, true, 101001},
        LoudCase{"MoreLoudThanGradedLarge", 0.0, {diagonal, 20, even, 1e-3, 0}, {scattered, 25, even, 1e-5, 0}, 1e5, false, 101001},
        LoudCase{"RisingTenfold", 0.0, {diagonal, 30, rising, 1e-4, 1e-5}, {scattered, 0, even, 1e-5, 0}, 1.0, false, 101003},
        LoudCase{"RisingHundredfold", 0.0, {diagonal, 30, rising, 1e-3, 1e-5}, {scattered, 0, even, 1e-5, 0}, 1.0, false, 101004},
        LoudCase{"RisingHundredfoldSmall", 0.0, {diagonal, 30, rising, 1e-3, 1e-5}, {scattered, 0, even, 1e-5, 0}, 1e-4, true, 101004},
        LoudCase{"RisingScattered", 0.0, {scattered, 40, rising, 1e-3, 1e-5}, {scattered, 0, even, 1e-5, 0}, 1.0, false, 101005},
        LoudCase{"AllLoudButOneBand", 0.0, {lowerHalf, 30, even, 1e-3, 0}, {topRow, 8, even, 1e-5, 0}, 1.0, false, 101009},
        LoudCase{"JustBelowTenfold", 0.0, {diagonal, 15, even, 9e-4, 0}, {scattered, 25, even, 1e-4, 0}, 1.0, false, 101010},
        LoudCase{"JustAboveTenfold", 0.0, {diagonal, 15, even, 1.1e-3, 0}, {scattered, 25, even, 1e-4, 0}, 1.0, false, 101011},
        LoudCase{"QuietRows", 0.0, {rows, 24, even, 1e-5, 0}, {scattered, 30, even, 1e-5, 0}, 1.0, false, 101002},
        LoudCase{"QuietRim", 0.0, {rim, 4, even, 1e-5, 0}, {diagonal, 20, even, 1e-5, 0}, 1.0, false, 101006},
        LoudCase{"QuietCorner", 0.0, {corner, 4, even, 1e-5, 0}, {diagonal, 20, even, 1e-5, 0}, 1.0, false, 101007},
        LoudCase{"QuietInOneCell", 0.0, {oneCell, 5, even, 1e-5, 0}, {diagonal, 20, even, 1e-5, 0}, 1.0, false, 101008},
        LoudCase{"QuietSlope3", 3.0, {diagonal, 4, even, 1e-5, 0}, {scattered, 20, even, 1e-5, 0}, 1.0, false, 101012},
        LoudCase{"LoneLoudSlope3", 3.0, {diagonal, 2, even, 1e-3, 0}, {scattered, 0, even, 1e-5, 0}, 1.0, false, 101014},
        LoudCase{"LoudRim", 0.0, {rim, 4, even, 1e-3, 0}, {diagonal, 20, even, 1e-5, 0}, 1.0, false, 101006},
        LoudCase{"LoudCorner", 0.0, {corner, 4, even, 1e-3, 0}, {diagonal, 20, even, 1e-5, 0}, 1.0, false, 101007},
        LoudCase{"LoudCornerLarge", 0.0, {corner, 4, even, 1e-3, 0}, {diagonal, 20, even, 1e-5, 0}, 1e5, true, 101007},
        LoudCase{"LoudInOneCell", 0.0, {oneCell, 5, even, 1e-3, 0}, {diagonal, 20, even, 1e-5, 0}, 1.0, false, 101008},
        LoudCase{"LoudSlope3", 3.0, {diagonal, 4, even, 1e-3, 0}, {scattered, 20, even, 1e-5, 0}, 1.0, false, 101012},
        LoudCase{"LoudRows", 0.0, {rows, 24, even, 1e-3, 0}, {scattered, 30, even, 1e-5, 0}, 1.0, false, 101002}),
    loudName);

} // namespace
