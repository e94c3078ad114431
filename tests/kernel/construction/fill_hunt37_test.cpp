// HRBF height surfaces and meshes over scanned clouds no other hunt draws: a cliff 0.3 tanh(k s)
// rising across the cloud (k 4 to 32, along x or turned), sampled evenly, densified on its rise or
// along crossing scan lines only; clouds whose density falls tenfold across them (columns spaced
// in a geometric run, a scatter thinning along the diagonal, a dense middle thinning to the rim);
// clouds with a straight strip left unsampled right across them (0.2 to 1 of the size wide, the
// cloud spanning twice its size; along an axis or turned, two strips crossing into four islands,
// the given normal on an island); short waves of 6 and 8 points a wavelength; a given normal of
// weight 1e-3 to 1e3, 0 or -1, or standing beyond the points' box; and a thousand records, made,
// and one more, refused in either form; the meshes of some of them, sampled along z and by
// marching cubes.
// At sizes 1e-4, 1 and 1e5, the small and large a thousand sizes out. Each surface made is judged
// against the closed-form sheet at five points across every cell of its net and 121 evenly across
// the points' box: along the sheet's normal (to first order) it may stand off it by 1e-3 of the
// size, three noises and the sheet's sagitta over the widest empty disc between the points, and
// its normal (by differences of its own points) may turn from the sheet's by 0.05 rad and the
// sheet's bend across that disc; a fault is confirmed by the true distance, the nearest of the
// sheet's points. Each mesh is judged by its vertices against the sheet and its triangles' facing.
// Each refusal must name a figure the cloud has.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/central_slopes.h"
#include "support/hard_fitting.h"
#include "support/hard_input_random.h"
#include "support/hrbf_sheet_measures.h"
#include "support/refusal_figure.h"
#include "support/scan_sheet_judging.h"
#include "support/surface_grid.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HrbfSheet;
using UnitPoints = std::vector<std::array<double, 2>>;

// Over [-1, 1]²: the cliff 0.3 tanh(k s), s across it (turned by `turn` from x, 0.1 past the
// middle), on a slope of 0.1 along y; the wave 0.2 sin 2u cos 1.5v + 0.1v; short waves
// 0.05 sin(k u) sin(k v).
enum class Sheet { cliff, wave, shortWave };

enum class Layout {
    grid,        // side x side, jittered by a quarter spacing
    cliffDense,  // the grid and side x side/2 more over the cliff's rise (|k s| < 1.5)
    lines,       // two families of side lines of 4 side points each, along x and along y, nothing between
    graded,      // side columns spaced in a geometric run tenfold from x = -1 to 1, side rows even
    thinning,    // a scatter of side² points whose density falls tenfold along the diagonal
    rimward,     // a scatter of side² points, ten times as dense at the middle as at the rim
    strip,       // the grid less a strip `gap` wide across it, turned by `gapTurn` from x
    twoStrips,   // the grid less two such strips crossing at right angles
};

struct HuntCase {
    const char* name;
    Sheet sheet = Sheet::wave;
    double k = 8.0;          // the cliff's steepness or the short waves' wave number
    double turn = 0.0;       // of the cliff's rise from x, radians
    Layout layout = Layout::grid;
    int side = 24;
    int rows = 0;            // of the grid, when not `side`
    double gap = 0.0;        // of the unsampled strip, unit
    double gapTurn = 0.0;
    double normalAt[2] = {0.37, -0.41};  // where the one given normal stands (unit)
    double weight = 1.0;
    double noise = 1e-5;     // the most a height strays, of the size
    double size = 1.0;
    bool farOut = false;     // a thousand sizes out
    bool records = false;    // given as one array of point-normal records
    int sampling = 1;        // of the zero set, for the meshes
    std::uint64_t seed = 1;
};

double unitHeight(const HuntCase& c, double u, double v)
{
    switch (c.sheet) {
    case Sheet::cliff:
        return 0.3 * std::tanh(c.k * (u * std::cos(c.turn) + v * std::sin(c.turn) - 0.1)) + 0.1 * v;
    case Sheet::wave:
        return 0.2 * std::sin(2.0 * u) * std::cos(1.5 * v) + 0.1 * v;
    case Sheet::shortWave:
        return 0.05 * std::sin(c.k * u) * std::sin(c.k * v);
    }
    return 0.0;
}

// The sheet's largest bend anywhere: 0.3 k² 4 / (3 √3) for the cliff (tanh'' at its most), the
// wave's two bends added, k² times the short waves' height for them.
double largestBend(const HuntCase& c)
{
    switch (c.sheet) {
    case Sheet::cliff:
        return 0.3 * c.k * c.k * 4.0 / (3.0 * std::sqrt(3.0));
    case Sheet::wave:
        return 0.2 * 4.0 + 0.2 * 2.25;
    case Sheet::shortWave:
        return 0.05 * 2.0 * c.k * c.k;
    }
    return 0.0;
}

void jitteredGrid(int nu, int nv, double u0, double u1, double v0, double v1, HardInputRandom& random,
                  UnitPoints& at)
{
    const double du = (u1 - u0) / (nu - 1), dv = (v1 - v0) / (nv - 1);
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j)
            at.push_back({std::clamp(u0 + i * du + 0.25 * du * random.uniform(-1, 1), u0, u1),
                          std::clamp(v0 + j * dv + 0.25 * dv * random.uniform(-1, 1), v0, v1)});
}

// A scatter of n points kept with the chance density(u, v) (at most 1).
template <typename Density>
void thinnedScatter(int n, HardInputRandom& random, const Density& density, UnitPoints& at)
{
    while (static_cast<int>(at.size()) < n) {
        const double u = random.uniform(-1, 1), v = random.uniform(-1, 1);
        if (random.chance(density(u, v)))
            at.push_back({u, v});
    }
}

// How far (u, v) lies from the line through the middle turned by `turn` from x.
double acrossLine(double u, double v, double turn) { return std::abs(-u * std::sin(turn) + v * std::cos(turn)); }

UnitPoints layoutOf(const HuntCase& c, HardInputRandom& random)
{
    UnitPoints at;
    const int n = c.side;
    switch (c.layout) {
    case Layout::grid:
        jitteredGrid(n, c.rows > 0 ? c.rows : n, -1, 1, -1, 1, random, at);
        break;
    case Layout::cliffDense: {
        jitteredGrid(n, n, -1, 1, -1, 1, random, at);
        // The rise along x only: the densified band is a strip about s = 0.
        const double half = 1.5 / c.k;
        jitteredGrid(n / 2, n, 0.1 - half, 0.1 + half, -1, 1, random, at);
        break;
    }
    case Layout::lines:
        for (int line = 0; line < n; ++line) {
            const double across = -1.0 + 2.0 * line / (n - 1);
            for (int k = 0; k < 4 * n; ++k) {
                const double along = -1.0 + 2.0 * k / (4 * n - 1);
                at.push_back({along, across});
                if (line > 0 && line < n - 1)
                    at.push_back({across, along});
            }
        }
        break;
    case Layout::graded: {
        // Spacings h r^i, r^(n-2) = 10, summing to 2.
        const double r = std::pow(10.0, 1.0 / (n - 2));
        const double h = 2.0 * (r - 1.0) / (std::pow(r, n - 1) - 1.0);
        double u = -1.0;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j)
                at.push_back({std::min(u, 1.0), -1.0 + 2.0 * j / (n - 1)});
            u += h * std::pow(r, i);
        }
        break;
    }
    case Layout::thinning:
        thinnedScatter(n * n, random, [](double u, double v) { return 1.0 - 0.9 * (u + v + 2.0) / 4.0; }, at);
        break;
    case Layout::rimward:
        thinnedScatter(n * n, random, [](double u, double v) { return 1.0 - 0.9 * std::max(std::abs(u), std::abs(v)); },
                       at);
        break;
    case Layout::strip:
    case Layout::twoStrips: {
        UnitPoints all;
        jitteredGrid(n, n, -1, 1, -1, 1, random, all);
        for (const auto& p : all) {
            const bool inStrip = acrossLine(p[0], p[1], c.gapTurn) < c.gap / 2 ||
                                 (c.layout == Layout::twoStrips &&
                                  acrossLine(p[0], p[1], c.gapTurn + std::numbers::pi / 2) < c.gap / 2);
            if (!inStrip)
                at.push_back(p);
        }
        break;
    }
    }
    return at;
}

struct Cloud {
    HrbfSheet sheet;
    UnitPoints at;
    std::array<double, 4> box{};  // unit
    double o = 0.0;                // the shift
};

Cloud cloudOf(const HuntCase& c)
{
    HardInputRandom random(c.seed);
    Cloud cloud;
    cloud.at = layoutOf(c, random);
    cloud.o = c.farOut ? 1e3 * c.size : 0.0;
    const double s = c.size;
    double low[2] = {1.0, 1.0}, high[2] = {-1.0, -1.0};
    for (const auto& [u, v] : cloud.at) {
        const double z = unitHeight(c, u, v) + random.uniform(-c.noise, c.noise);
        cloud.sheet.points.insert(cloud.sheet.points.end(), {cloud.o + s * u, cloud.o + s * v, cloud.o + s * z});
        low[0] = std::min(low[0], u), low[1] = std::min(low[1], v);
        high[0] = std::max(high[0], u), high[1] = std::max(high[1], v);
    }
    const auto height = [c](double u, double v) { return unitHeight(c, u, v); };
    tolvane::test_support::placeUnitSheet(cloud.sheet, height, cloud.o, s, c.noise, low, high, c.normalAt[0],
                                          c.normalAt[1]);
    cloud.sheet.constraint[6] = c.weight;
    cloud.box = {low[0], high[0], low[1], high[1]};
    return cloud;
}

// The sheet's unit normal at (u, v).
std::array<double, 3> sheetNormal(const HuntCase& c, double u, double v)
{
    const auto [hu, hv] = tolvane::test_support::centralSlopes([&](double a, double b) { return unitHeight(c, a, b); },
                                                              u, v);
    const double length = std::hypot(hu, hv, 1.0);
    return {-hu / length, -hv / length, 1.0 / length};
}

// The true distance of a unit point from the sheet: the nearest of its points on a grid of 1e-3
// over a square of half-width `reach` about the point's own x and y, then a finer one about it.
double trueDistance(const HuntCase& c, const std::array<double, 3>& p, double reach)
{
    double best = std::abs(p[2] - unitHeight(c, p[0], p[1]));
    double cu = p[0], cv = p[1];
    for (double step = reach / 50.0; step > 1e-7; step /= 25.0) {
        const double u0 = cu, v0 = cv;
        for (int i = -50; i <= 50; ++i)
            for (int j = -50; j <= 50; ++j) {
                const double u = u0 + i * step, v = v0 + j * step;
                const double d = std::hypot(p[0] - u, p[1] - v, p[2] - unitHeight(c, u, v));
                if (d < best)
                    best = d, cu = u, cv = v;
            }
        reach = step;
    }
    return best;
}

struct Judged {
    bool made = false;
    std::string reason;
    double gap = 0.0;         // the widest empty disc, unit
    double off = 0.0;         // along the sheet's normal, of the size
    double trueOff = 0.0;     // the true distance at the place `off` is read
    double turned = 0.0;      // the normal's most, radians
    double offAllowed = 0.0;
    double turnAllowed = 0.0;
    std::array<double, 2> worstAt{};
    std::array<double, 2> turnedAt{};
};

// The surface over its points' box: at five points across every cell of its net and 121 evenly,
// its height error along the sheet's normal and the angle of its normal, by differences of its
// own points 1e-6 of its domain apart, from the sheet's.
void judgeSurface(const orn::geometry::BSplineSurface& surface, const HuntCase& c, const Cloud& cloud, Judged& j)
{
    const auto uk = surface.getUKnotVector(), vk = surface.getVKnotVector();
    auto us = tolvane::test_support::cellParameters(uk), vs = tolvane::test_support::cellParameters(vk);
    for (int k = 0; k <= 120; ++k) {
        us.push_back(uk.front() + (uk.back() - uk.front()) * k / 120.0);
        vs.push_back(vk.front() + (vk.back() - vk.front()) * k / 120.0);
    }
    const double s = c.size, du = 1e-6 * (uk.back() - uk.front()), dv = 1e-6 * (vk.back() - vk.front());
    const auto unit = [&](const orn::foundation::Point3D& p) {
        return std::array<double, 3>{(p.x() - cloud.o) / s, (p.y() - cloud.o) / s, (p.z() - cloud.o) / s};
    };
    std::array<double, 3> worstPoint{};
    for (const double a : us)
        for (const double b : vs) {
            const auto p = unit(surface.evaluate(a, b));
            if (p[0] < cloud.box[0] || p[0] > cloud.box[1] || p[1] < cloud.box[2] || p[1] > cloud.box[3])
                continue;
            const auto n = sheetNormal(c, p[0], p[1]);
            const double off = std::abs(p[2] - unitHeight(c, p[0], p[1])) * n[2];
            if (off > j.off)
                j.off = off, worstPoint = p, j.worstAt = {p[0], p[1]};
            const double a0 = std::max(a - du, uk.front()), a1 = std::min(a + du, uk.back());
            const double b0 = std::max(b - dv, vk.front()), b1 = std::min(b + dv, vk.back());
            const auto pu0 = unit(surface.evaluate(a0, b)), pu1 = unit(surface.evaluate(a1, b));
            const auto pv0 = unit(surface.evaluate(a, b0)), pv1 = unit(surface.evaluate(a, b1));
            const std::array<double, 3> tu{pu1[0] - pu0[0], pu1[1] - pu0[1], pu1[2] - pu0[2]};
            const std::array<double, 3> tv{pv1[0] - pv0[0], pv1[1] - pv0[1], pv1[2] - pv0[2]};
            const std::array<double, 3> m{tu[1] * tv[2] - tu[2] * tv[1], tu[2] * tv[0] - tu[0] * tv[2],
                                          tu[0] * tv[1] - tu[1] * tv[0]};
            const double cosine = std::abs(m[0] * n[0] + m[1] * n[1] + m[2] * n[2]) / std::hypot(m[0], m[1], m[2]);
            if (std::acos(std::min(1.0, cosine)) > j.turned)
                j.turned = std::acos(std::min(1.0, cosine)), j.turnedAt = {p[0], p[1]};
        }
    j.trueOff = trueDistance(c, worstPoint, std::max(j.off, 1e-6) * 4.0);
}

// The records form of the cloud: its normal first, then its fit points (the zero normal, weight 0.5).
int fromRecords(const HrbfSheet& sheet)
{
    std::vector<double> records(sheet.constraint);
    for (int i = 0; i < sheet.count(); ++i)
        records.insert(records.end(), {sheet.points[3 * i], sheet.points[3 * i + 1], sheet.points[3 * i + 2], 0.0,
                                       0.0, 0.0, 0.5});
    return create_rbf_surface_with_point_normal_constraints(records.data(), static_cast<int>(records.size() / 7));
}

Judged judged(const HuntCase& c)
{
    const Cloud cloud = cloudOf(c);
    Judged j;
    j.gap = tolvane::test_support::widestGap(cloud.at, cloud.box, 60);
    const double bend = largestBend(c);
    j.offAllowed = 1e-3 + 3.0 * c.noise + bend * j.gap * j.gap / 8.0;
    j.turnAllowed = 0.05 + std::atan(bend * j.gap);
    const int surface = c.records ? fromRecords(cloud.sheet) : tolvane::test_support::createHrbf(cloud.sheet);
    const auto* spline = orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(surface);
    j.made = spline != nullptr;
    j.reason = std::to_string(cloud.sheet.count()) + " points, widest gap " + std::to_string(j.gap) + ": " +
               (j.made ? "made" : tolvane_test::lastError());
    if (j.made)
        judgeSurface(*spline, c, cloud, j);
    return j;
}

void PrintTo(const HuntCase& c, std::ostream* out) { *out << c.name; }

std::string caseName(const testing::TestParamInfo<HuntCase>& drawn) { return drawn.param.name; }

class FillHunt37 : public tolvane_test::RegistryTest, public testing::WithParamInterface<HuntCase> {};

// A cloud drawn on a sheet is made, standing on it and facing as it does within the allowance.
void expectMadeOnTheSheet(const Judged& j)
{
    ASSERT_TRUE(j.made) << j.reason;
    EXPECT_LE(j.off, j.offAllowed) << j.reason << ": " << j.off << " of the size off the sheet at (" << j.worstAt[0]
                                   << ", " << j.worstAt[1] << "), truly " << j.trueOff << ", " << j.offAllowed
                                   << " allowed";
    EXPECT_LE(j.turned, j.turnAllowed) << j.reason << ": the normal turned " << j.turned << " rad from the sheet's at ("
                                       << j.turnedAt[0] << ", " << j.turnedAt[1] << "), " << j.turnAllowed
                                       << " allowed";
}

// A cloud the fit may not follow is made on the sheet, or refused saying `words`, with nothing
// stored; whether it was refused.
bool expectMadeOrRefusedSaying(const Judged& j, const std::string& words)
{
    if (j.made) {
        expectMadeOnTheSheet(j);
        return false;
    }
    EXPECT_NE(j.reason.find(words), std::string::npos) << j.reason;
    EXPECT_TRUE(g_surfaces.empty());
    return true;
}

class FillHunt37Made : public FillHunt37 {};

// Made (off the sheet along its normal, of the size, against what is allowed; the normal's most
// turn, rad, against what is allowed): cliffs k 4 1.5e-3 / 1.1e-2, 0.041 / 0.55; k 8 7.0e-3 /
// 4.0e-2, 0.24 / 1.2, turned 3.5e-3, 0.15, alike at 1e-4 and 1e5 far out; k 32 densified on its
// rise 1.1e-2 / 0.82, 1.2 / 1.6 (the rise stands at 84 degrees); k 8 along crossing lines only
// 9.8e-3 / 0.11, the wave so 4.8e-4 / 9.9e-3; density falling tenfold: 196, 400 and 900 points in
// graded columns 5.7e-3 / 2.5e-2, 1.8e-3 / 1.3e-2 and 5.4e-4 / 5.2e-3, turned 0.025 / 0.25, the 900
// on a cliff k 4 2.1e-3 / 1.3e-2, 0.063 / 0.59 (the 900 were once refused as the net missed their
// points by 8.14e-6 where 3.43e-7 is allowed, their implicit surface sound), a scatter thinning
// along the diagonal 9.0e-3 / 4.4e-2, one thinning to the rim 8.7e-3 / 2.1e-2; strips 0.2 to 1 wide
// 3.8e-4 to 1.3e-2, turned and crossing 1.0e-3 to 1.6e-2, up the cliff 7.9e-3, against 1.4e-2 to
// 0.2, the normal on an island alike; short waves of 8 and 6 points a wavelength 6.0e-3 / 2.3e-2
// and 1.3e-2 / 4.0e-2; the given normal of weight 1e-3 and 10, or 0.2 to 2 beyond the box, 3.3e-4
// to 5.2e-4 against 4.4e-3; a thousand records (999 fit points) 1.6e-4 against 3.1e-3.
TEST_P(FillHunt37Made, StandOnTheSheetBetweenThePoints) { expectMadeOnTheSheet(judged(GetParam())); }

constexpr double kQuarter = std::numbers::pi / 4, kRight = std::numbers::pi / 2;
constexpr double kWave = 2.0 * std::numbers::pi * 23.0;  // over 24 points a side, kWave / k points a wave

INSTANTIATE_TEST_SUITE_P(
    Clouds, FillHunt37Made,
    testing::Values(
        HuntCase{.name = "Cliff4", .sheet = Sheet::cliff, .k = 4},
        HuntCase{.name = "Cliff8", .sheet = Sheet::cliff, .k = 8},
        HuntCase{.name = "Cliff8Turned", .sheet = Sheet::cliff, .k = 8, .turn = 0.5},
        HuntCase{.name = "Cliff8SmallFar", .sheet = Sheet::cliff, .k = 8, .size = 1e-4, .farOut = true},
        HuntCase{.name = "Cliff8LargeFarNoisy", .sheet = Sheet::cliff, .k = 8, .noise = 1e-3, .size = 1e5,
                 .farOut = true},
        HuntCase{.name = "Cliff32DenseOnTheRise", .sheet = Sheet::cliff, .k = 32, .layout = Layout::cliffDense,
                 .side = 20},
        HuntCase{.name = "Cliff8CrossingLines", .sheet = Sheet::cliff, .k = 8, .layout = Layout::lines, .side = 9},
        HuntCase{.name = "WaveCrossingLines", .layout = Layout::lines, .side = 9},
        HuntCase{.name = "GradedColumns20", .layout = Layout::graded, .side = 20},
        HuntCase{.name = "GradedColumns14", .layout = Layout::graded, .side = 14},
        HuntCase{.name = "GradedColumns30", .layout = Layout::graded, .side = 30},
        HuntCase{.name = "GradedColumns30Cliff", .sheet = Sheet::cliff, .k = 4, .layout = Layout::graded, .side = 30},
        HuntCase{.name = "ThinningAlongTheDiagonal", .layout = Layout::thinning, .side = 26},
        HuntCase{.name = "ThinningToTheRimLargeFar", .layout = Layout::rimward, .side = 26, .size = 1e5,
                 .farOut = true},
        HuntCase{.name = "StripTenth", .layout = Layout::strip, .gap = 0.2},
        HuntCase{.name = "StripQuarter", .layout = Layout::strip, .gap = 0.5},
        HuntCase{.name = "StripHalf", .layout = Layout::strip, .gap = 1.0},
        HuntCase{.name = "StripHalfSmallFar", .layout = Layout::strip, .gap = 1.0, .size = 1e-4, .farOut = true},
        HuntCase{.name = "StripQuarterDiagonal", .layout = Layout::strip, .gap = 0.5, .gapTurn = kQuarter},
        HuntCase{.name = "StripQuarterAlongY", .layout = Layout::strip, .gap = 0.5, .gapTurn = kRight},
        HuntCase{.name = "TwoStripsCrossing", .layout = Layout::twoStrips, .gap = 0.5},
        HuntCase{.name = "TwoStripsCrossingDiagonal", .layout = Layout::twoStrips, .gap = 0.5, .gapTurn = kQuarter},
        HuntCase{.name = "StripUpTheCliff", .sheet = Sheet::cliff, .k = 4, .layout = Layout::strip, .gap = 0.5,
                 .gapTurn = kRight},
        HuntCase{.name = "NormalOnAnIsland", .layout = Layout::twoStrips, .gap = 0.5, .normalAt = {-0.7, 0.8}},
        HuntCase{.name = "ShortWave8PointsAWave", .sheet = Sheet::shortWave, .k = kWave / 16},
        HuntCase{.name = "ShortWave6PointsAWave", .sheet = Sheet::shortWave, .k = kWave / 12},
        HuntCase{.name = "WeightThousandth", .weight = 1e-3},
        HuntCase{.name = "WeightTen", .weight = 10},
        HuntCase{.name = "NormalBeyondTheBox", .normalAt = {1.2, 0.3}},
        HuntCase{.name = "NormalBeyondTheCorner", .normalAt = {1.5, 1.5}},
        HuntCase{.name = "NormalFarBeyondTheBox", .normalAt = {3.0, 0.0}},
        HuntCase{.name = "ThousandRecords", .side = 37, .rows = 27, .records = true}),
    caseName);

class FillHunt37Faults : public FillHunt37 {};

// Faults (each cloud lies on its sheet, so a sound surface exists; on main alike):
// - Cliffs k 16 (turned 0 and 45 degrees) and 32 on 24 x 24 points are refused (truly, below):
//   every point lies on the cliff, whose normals keep a z component of 0.204 (k 16) and 0.104
//   (k 32), but the normals estimated from 8 neighbours across the rise (1.4 spacings wide at
//   k 16) are off by up to 0.41 and 0.83 rad: at k 16 one tips past the horizontal, to a z
//   component of -0.115 (turned 45 degrees, -0.0387); at k 32 the orientation's walk across the
//   rise turns the whole foot over, 316 of the 576 at -0.997. The mesh of the same k 16 cloud is
//   made 1.7e-2 off against 0.16 allowed, and at 28 x 28 the surface is made 1.2e-2 off against
//   0.10.
// - The given normal of weight 100 is made 1.88e-2 off the sheet (the nearest point of the sheet
//   as far) against 4.4e-3 allowed, its normal 0.49 rad off beside the given one (0.45, -0.24);
//   the implicit surface bulges there itself (its mesh, below). Weight 100 is refused "turns 1.53
//   rad from the implicit surface's normal at (0.438, -0.208)" and weight 1000 "strays 0.597 from
//   the implicit surface", which are true of the fit, not of the points: neither names the bulge.
TEST_P(FillHunt37Faults, StandOnTheSheetBetweenThePoints) { expectMadeOnTheSheet(judged(GetParam())); }

INSTANTIATE_TEST_SUITE_P(
    DISABLED_Clouds, FillHunt37Faults,
    testing::Values(
        HuntCase{.name = "Cliff16", .sheet = Sheet::cliff, .k = 16},
        HuntCase{.name = "Cliff16Diagonal", .sheet = Sheet::cliff, .k = 16, .turn = kQuarter},
        HuntCase{.name = "Cliff32", .sheet = Sheet::cliff, .k = 32},
        HuntCase{.name = "WeightHundred", .weight = 1e2},
        HuntCase{.name = "WeightThousand", .weight = 1e3}),
    caseName);

class FillHunt37Crossing : public FillHunt37 {};

// The implicit surface may miss its points where it bends hard, and a net held to one of them and
// to another beside it that it cannot bend between then dips across the zero set, too little in
// height to stray from it or from the sheet past what is allowed: such a surface is made on the
// sheet, or refused naming how far it turns from the implicit surface's normal, with nothing
// stored. The cliff k 16 on 20 x 20 points and 10 x 20 more over its rise, whose implicit surface
// misses the fit point at (0.0480, -0.4852) by 2.9e-3 of its height with a grid point 0.005
// beside it, was made with such a dip (along y = -0.4833 climbing to -0.25318 at x = 0.0480 and
// falling to -0.25440 by 0.0484, slope -3.1 where the sheet's is +2.6), its normal 1.5705 rad off
// the sheet's against 1.52 allowed; it is refused "turns 1.57 rad from the implicit surface's
// normal at (0.0485, -0.477)".
TEST_P(FillHunt37Crossing, MadeOnTheSheetOrRefusedNamingTheTurn)
{
    const Judged j = judged(GetParam());
    if (expectMadeOrRefusedSaying(j, "rad from the implicit surface's normal")) {
        EXPECT_GT(tolvane::test_support::figureAfter(j.reason, "surface turns "), 0.0) << j.reason;
    }
}

INSTANTIATE_TEST_SUITE_P(Clouds, FillHunt37Crossing,
                         testing::Values(HuntCase{.name = "Cliff16DenseOnTheRise", .sheet = Sheet::cliff, .k = 16,
                                                  .layout = Layout::cliffDense, .side = 20}),
                         caseName);

class FillHunt37Limit : public FillHunt37 {};

// Past a thousand records, in either form, the refusal names the limit.
TEST_P(FillHunt37Limit, RefusedNamingTheLimit)
{
    const Judged j = judged(GetParam());
    tolvane::test_support::expectRefusedNamingTheLimit({.made = j.made, .reason = j.reason});
}

INSTANTIATE_TEST_SUITE_P(Clouds, FillHunt37Limit,
                         testing::Values(HuntCase{.name = "ThousandPointsAndTheNormal", .side = 40, .rows = 25},
                                         HuntCase{.name = "ThousandAndOneRecords", .side = 40, .rows = 25,
                                                  .records = true}),
                         caseName);

// The mesh of the cloud's implicit surface: how far its vertices over the points' box stand off the
// sheet along its normal (of the size), and how many of its triangles face against the rest.
struct MeshJudged {
    bool made = false;
    std::string reason;
    double off = 0.0;
    double offAllowed = 0.0;
    int triangles = 0;
    int against = 0;
};

MeshJudged judgedMesh(const HuntCase& c)
{
    const Cloud cloud = cloudOf(c);
    MeshJudged j;
    double* vertices = nullptr;
    int* triangles = nullptr;
    int vertexCount = 0;
    j.made = create_hrbf_mesh_from_samples(cloud.sheet.points.data(), cloud.sheet.count(),
                                           cloud.sheet.constraint.data(), cloud.sheet.constraints(), c.sampling,
                                           &vertices, &vertexCount, &triangles, &j.triangles) == 1;
    j.reason = std::to_string(cloud.sheet.count()) + " points: " + (j.made ? "made" : tolvane_test::lastError());
    const double gap = tolvane::test_support::widestGap(cloud.at, cloud.box, 60);
    // Marching cubes cut the box's extent into 15 cells, whose chords fall short of the sheet's bend.
    const double cell = c.sampling == 2 ? std::hypot(cloud.box[1] - cloud.box[0], cloud.box[3] - cloud.box[2]) / 15.0 : 0.0;
    j.offAllowed = 1e-3 + 3.0 * c.noise + largestBend(c) * (gap * gap + cell * cell) / 8.0;
    const auto unit = [&](int v) {
        return std::array<double, 3>{(vertices[3 * v] - cloud.o) / c.size, (vertices[3 * v + 1] - cloud.o) / c.size,
                                     (vertices[3 * v + 2] - cloud.o) / c.size};
    };
    for (int v = 0; j.made && v < vertexCount; ++v) {
        const auto p = unit(v);
        if (p[0] < cloud.box[0] || p[0] > cloud.box[1] || p[1] < cloud.box[2] || p[1] > cloud.box[3])
            continue;
        j.off = std::max(j.off, std::abs(p[2] - unitHeight(c, p[0], p[1])) * sheetNormal(c, p[0], p[1])[2]);
    }
    int up = 0;
    for (int t = 0; j.made && t < j.triangles; ++t) {
        const auto a = unit(triangles[3 * t]), b = unit(triangles[3 * t + 1]), d = unit(triangles[3 * t + 2]);
        const double z = (b[0] - a[0]) * (d[1] - a[1]) - (b[1] - a[1]) * (d[0] - a[0]);
        up += z > 0.0 ? 1 : 0;
    }
    j.against = std::min(up, j.triangles - up);
    std::free(vertices);
    std::free(triangles);
    return j;
}

class FillHunt37Mesh : public FillHunt37 {};

// The mesh's vertices stand on the sheet within the allowance (with the marching cubes' cell's
// sagitta besides); the Delaunay mesh of the samples' parameters faces one way throughout. Made
// (off the sheet, of the size, against what is allowed): the cliff k 8 5.6e-3 / 4.1e-2, by
// marching cubes 4.3e-3 / 0.11; the strip half the size wide 1.3e-2 / 0.2, alike by marching
// cubes; the 900 points in graded columns 4.1e-4 / 5.2e-3 (the surface 5.4e-4) and the cliff k 16
// on 24 x 24 points 1.7e-2 / 0.16, which the surface refuses; no triangle turned.
void expectMeshOnTheSheet(const HuntCase& c)
{
    const MeshJudged j = judgedMesh(c);
    ASSERT_TRUE(j.made) << j.reason;
    EXPECT_LE(j.off, j.offAllowed) << j.reason << ": vertices " << j.off << " of the size off the sheet, "
                                   << j.offAllowed << " allowed";
    if (c.sampling == 1) {
        EXPECT_EQ(j.against, 0) << j.reason << ": of " << j.triangles << " triangles";
    }
}

TEST_P(FillHunt37Mesh, StandsOnTheSheet) { expectMeshOnTheSheet(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Clouds, FillHunt37Mesh,
    testing::Values(HuntCase{.name = "Cliff8", .sheet = Sheet::cliff, .k = 8},
                    HuntCase{.name = "Cliff8MarchingCubes", .sheet = Sheet::cliff, .k = 8, .sampling = 2},
                    HuntCase{.name = "StripHalf", .layout = Layout::strip, .gap = 1.0},
                    HuntCase{.name = "StripHalfMarchingCubes", .layout = Layout::strip, .gap = 1.0, .sampling = 2},
                    HuntCase{.name = "GradedColumns30", .layout = Layout::graded, .side = 30},
                    HuntCase{.name = "Cliff16", .sheet = Sheet::cliff, .k = 16}),
    caseName);

class FillHunt37MeshFaults : public FillHunt37 {};

// Fault (on main alike): the given normal of weight 100 at (0.37, -0.41) bulges the implicit
// surface itself: its marching-cubes mesh is made with vertices 6.4e-2 of the size off the sheet
// against 9.9e-3 allowed (the cell's sagitta included), beside the given normal. It is refused
// now, no longer handed out: a triangle's middle stands 0.0857 off the bulging implicit surface,
// against 0.0343; the bulge itself is still to mend.
TEST_P(FillHunt37MeshFaults, StandsOnTheSheet) { expectMeshOnTheSheet(GetParam()); }

INSTANTIATE_TEST_SUITE_P(DISABLED_Clouds, FillHunt37MeshFaults,
                         testing::Values(HuntCase{.name = "WeightHundredMarchingCubes", .weight = 1e2, .sampling = 2}),
                         caseName);

class FillHunt37Weight : public FillHunt37 {};

// A given normal's weight of 0 or less is refused by surface and mesh alike, naming it, and
// nothing is stored: taken, a weight of -1 at (-0.6, 0.5) made a surface standing 6.4e-3 off the
// sheet beside it against 4.4e-3 allowed.
TEST_P(FillHunt37Weight, RefusedNamingTheWeight)
{
    const HuntCase& c = GetParam();
    std::ostringstream weight;
    weight << "weight " << c.weight;
    const Judged j = judged(c);
    ASSERT_FALSE(j.made) << j.reason;
    EXPECT_NE(j.reason.find(weight.str()), std::string::npos) << j.reason;
    EXPECT_TRUE(g_surfaces.empty());
    const MeshJudged mesh = judgedMesh(c);
    EXPECT_FALSE(mesh.made) << mesh.reason;
    EXPECT_NE(mesh.reason.find(weight.str()), std::string::npos) << mesh.reason;
}

INSTANTIATE_TEST_SUITE_P(Clouds, FillHunt37Weight,
                         testing::Values(HuntCase{.name = "MinusOne", .normalAt = {-0.6, 0.5}, .weight = -1},
                                         HuntCase{.name = "Zero", .weight = 0},
                                         HuntCase{.name = "MinusOneRecords", .normalAt = {-0.6, 0.5}, .weight = -1,
                                                  .records = true},
                                         HuntCase{.name = "TinyNegative", .weight = -1e-9}),
                         caseName);


class FillHunt37Steep : public FillHunt37 {};

// Over a rise too steep for the points' spacing across it, normals estimated from neighbours may
// face against the given one though every point lies on the sheet: such a cloud is made on the
// sheet, or refused saying how many estimated normals face down and that the points alone do not
// settle it, never that the points lie on no sheet (the cliffs' true normals keep a z component
// of 0.204 at k 16 and 0.104 at k 32). Refused: k 16 with one estimated normal of z -0.115 (turned
// 45 degrees, -0.0387), k 32 with the 316 on its foot turned over at -0.997.
TEST_P(FillHunt37Steep, MadeOrRefusedForWhatTheNormalsShow)
{
    const Judged j = judged(GetParam());
    if (expectMadeOrRefusedSaying(j, "fit points from their neighbours face down")) {
        EXPECT_EQ(j.reason.find("do not lie on"), std::string::npos) << j.reason;
    }
}

INSTANTIATE_TEST_SUITE_P(Clouds, FillHunt37Steep,
                         testing::Values(HuntCase{.name = "Cliff16", .sheet = Sheet::cliff, .k = 16},
                                         HuntCase{.name = "Cliff16Diagonal", .sheet = Sheet::cliff, .k = 16,
                                                  .turn = kQuarter},
                                         HuntCase{.name = "Cliff32", .sheet = Sheet::cliff, .k = 32}),
                         caseName);

// Clouds that truly lie on no height sheet, their one given normal facing up on top: a unit
// sphere's cap reaching 0.33 rad past its equator (its true normals there z -0.32) and a sheet
// folded back over itself round a half cylinder of radius 0.2 (its upper layer facing down).
struct Overhang {
    const char* name;
    std::vector<double> points;
    std::vector<double> normal;
};

Overhang capPastTheEquator()
{
    Overhang cloud{.name = "cap past the equator", .points = {0, 0, 1}, .normal = {0, 0, 1, 0, 0, 1, 1}};
    for (int i = 1; i <= 12; ++i)
        for (int k = 0; k < 24; ++k) {
            const double polar = 1.9 * i / 12.0, around = 2.0 * std::numbers::pi * k / 24.0;
            cloud.points.insert(cloud.points.end(), {std::sin(polar) * std::cos(around),
                                                     std::sin(polar) * std::sin(around), std::cos(polar)});
        }
    return cloud;
}

Overhang foldedSheet()
{
    Overhang cloud{.name = "folded sheet", .normal = {-0.5, 0, 0, 0, 0, 1, 1}};
    for (int j = 0; j < 12; ++j) {
        const double y = -1.0 + 2.0 * j / 11.0;
        for (int i = 0; i < 16; ++i)
            cloud.points.insert(cloud.points.end(), {-1.0 + 0.1 * i, y, 0.0});
        for (int i = 1; i < 7; ++i) {
            const double turn = -std::numbers::pi / 2 + std::numbers::pi * i / 7.0;
            cloud.points.insert(cloud.points.end(), {0.5 + 0.2 * std::cos(turn), y, 0.2 + 0.2 * std::sin(turn)});
        }
        for (int i = 0; i < 11; ++i)
            cloud.points.insert(cloud.points.end(), {0.5 - 0.1 * i, y, 0.4});
    }
    return cloud;
}

TEST_F(FillHunt37, OverhangsAreRefusedAsNoHeightSheet)
{
    for (const Overhang& cloud : {capPastTheEquator(), foldedSheet()}) {
        SCOPED_TRACE(cloud.name);
        EXPECT_EQ(create_hrbf_surface_from_points_and_normals(cloud.points.data(),
                                                              static_cast<int>(cloud.points.size() / 3),
                                                              cloud.normal.data(), 1, 1),
                  0);
        const std::string reason = tolvane_test::lastError();
        EXPECT_NE(reason.find("point both up and down"), std::string::npos) << reason;
        EXPECT_TRUE(tolvane::test_support::namesAFigure(reason)) << reason;
        EXPECT_TRUE(g_surfaces.empty());
    }
}

}  // namespace
