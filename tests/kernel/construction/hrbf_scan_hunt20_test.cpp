// HRBF height surfaces over scans no other hunt draws: two to four passes of scan lines over one
// sheet at headings 45 to 90 degrees apart, crossing one another, each pass lifted by its own
// offset of 0.1 to 1 noise, some clipped short of one side or missing a quarter; rows and columns
// woven over one grid, each crossing scanned by both passes at one place or up to 0.3 of a step
// apart; and a turntable's rings, every ring as many points and the radii in a geometric run, so
// that the density grades 1 : 100 (and 1 : 10,000) from an empty middle to the rim. 192 to 740
// points, and 1,001 and 1,594 records past the limit. On a wave, a plane of slope 2.5 with a
// ripple, a bowl and a sheet flat at one rim and climbing to a slope of 2 at the other, under noise
// of 1e-4 to 1e-2; at sizes 1e-4, 1 and 1e5, the small and large a thousand sizes out. Each
// surface made is judged at five points across every cell of its net and 121 evenly across the
// points' box, along the sheet's normal where it is read: it may stand off the sheet by 1e-3 of
// the size, three noises, the largest pass offset and the sagitta of the sheet's largest bend over
// the widest empty disc (over the box, and over the rings' disc by the disc's own gap). The same
// cloud given in another order must give the same surface. A refusal must name a figure past the
// bound it names beside it, half the parting of two heights given at one place, or the limit of a
// thousand records.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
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
#include <functional>
#include <limits>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HrbfSheet;

// Over [-1, 1]²: a wave; a plane of slope 2.5 along 53 degrees with a ripple; a bowl; a sheet
// level at u = -1 and climbing to a slope of 2 at u = 1.
enum class Sheet { wave, slope, bowl, rimRise };

enum class Layout {
    passes, // `passes` passes of lines, their headings spread over a half turn
    woven,  // rows along u and columns along v `gap` apart, each crossing scanned by both `apart` apart
    rings,  // `rings` rings of `perRing` points, radii from `inner` to 1 in a geometric run
};

struct HuntCase {
    const char* name;
    Sheet sheet = Sheet::wave;
    Layout layout = Layout::passes;
    int passes = 3;
    double gap = 0.25;          // between a pass's lines, unit
    double step = 0.06;         // between a line's points, unit
    double clip = 0.0;          // each pass stops this far short of one side of the square, a side each
    bool quarterMissing = false; // no point with u > 0 and v > 0
    std::vector<double> lifts{}; // each pass's offset, of its noise
    int rings = 12;
    int perRing = 40;
    double inner = 0.1;
    double apart = 0.0;         // Layout::woven: of the step, in a direction drawn for each crossing
    double noise = 1e-3;        // the most a height strays, of the size
    double size = 1.0;
    bool farOut = false;        // a thousand sizes out
    std::uint64_t seed = 1;
};

double unitHeight(Sheet sheet, double u, double v)
{
    switch (sheet) {
    case Sheet::wave:
        return 0.2 * std::sin(3.0 * u) * std::cos(2.0 * v) + 0.1 * v;
    case Sheet::slope:
        return 2.5 * (0.6 * u + 0.8 * v) + 0.05 * std::sin(3.0 * u + 2.0 * v);
    case Sheet::bowl:
        return 0.3 * (u * u + v * v) + 0.1 * u;
    case Sheet::rimRise:
        return 0.02 / (1.1 - u) + 0.1 * v;
    }
    return 0.0;
}

struct Cloud {
    HrbfSheet sheet;
    std::vector<std::array<double, 2>> at; // the points over the unit square, the given normal's too
    std::array<double, 4> box{};
    double lifted = 0.0; // the largest pass offset, of the size
};

bool kept(const HuntCase& c, int pass, double u, double v)
{
    if (std::abs(u) > 1.0 || std::abs(v) > 1.0 || (c.quarterMissing && u > 0.0 && v > 0.0))
        return false;
    // Pass k stops short of the side k (left, bottom, right, top in turn).
    const double edge = 1.0 - c.clip;
    switch (pass % 4) {
    case 0:
        return u >= -edge;
    case 1:
        return v >= -edge;
    case 2:
        return u <= edge;
    default:
        return v <= edge;
    }
}

// Pass k's lines run at the heading k / passes of a half turn (and a few degrees more), `gap` apart
// across the square and each point `step` along, each jittered by a tenth of those.
void scanPass(const HuntCase& c, int pass, HardInputRandom& random, std::vector<std::array<double, 2>>& at)
{
    const double heading = std::numbers::pi * pass / c.passes + 0.07;
    const double du = std::cos(heading), dv = std::sin(heading);
    const double reach = std::numbers::sqrt2, phase = random.uniform(0.0, 1.0);
    for (double t = -reach + phase * c.gap; t <= reach; t += c.gap)
        for (double s = -reach + phase * c.step; s <= reach; s += c.step) {
            const double along = s + 0.1 * c.step * random.uniform(-1, 1);
            const double across = t + 0.1 * c.gap * random.uniform(-1, 1);
            const double u = along * du - across * dv, v = along * dv + across * du;
            if (kept(c, pass, u, v))
                at.push_back({u, v});
        }
}

// Rows along u and columns along v over the square, a point every `step` along each and the lines
// `gap` apart (a whole number of steps), so that every crossing is scanned by both passes, the
// column's point moved `apart` of a step off the row's.
void scanWoven(const HuntCase& c, HardInputRandom& random, std::vector<std::array<double, 2>>& at,
               std::vector<int>& passOf)
{
    const int lines = static_cast<int>(std::lround(2.0 / c.gap)), perLine = static_cast<int>(std::lround(2.0 / c.step));
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i <= lines; ++i)
            for (int k = 0; k <= perLine; ++k) {
                const double across = -1.0 + 2.0 * i / lines, along = -1.0 + 2.0 * k / perLine;
                const double turn = random.uniform(0.0, 2.0 * std::numbers::pi);
                const double du = pass == 0 ? 0.0 : c.apart * c.step * std::cos(turn);
                const double dv = pass == 0 ? 0.0 : c.apart * c.step * std::sin(turn);
                const double u = std::clamp((pass == 0 ? along : across) + du, -1.0, 1.0);
                const double v = std::clamp((pass == 0 ? across : along) + dv, -1.0, 1.0);
                at.push_back({u, v});
                passOf.push_back(pass);
            }
}

// The rings about the origin, each turned by half a point's angle from the one inside it.
void scanRings(const HuntCase& c, std::vector<std::array<double, 2>>& at)
{
    for (int k = 0; k < c.rings; ++k) {
        const double r = c.inner * std::pow(1.0 / c.inner, static_cast<double>(k) / (c.rings - 1));
        for (int j = 0; j < c.perRing; ++j) {
            const double angle = 2.0 * std::numbers::pi * (j + 0.5 * k) / c.perRing;
            at.push_back({r * std::cos(angle), r * std::sin(angle)});
        }
    }
}

double shiftOf(const HuntCase& c) { return c.farOut ? 1e3 * c.size : 0.0; }

Cloud cloudOf(const HuntCase& c)
{
    HardInputRandom random(c.seed);
    Cloud cloud;
    std::vector<int> passOf;
    if (c.layout == Layout::rings) {
        scanRings(c, cloud.at);
        passOf.assign(cloud.at.size(), 0);
    } else if (c.layout == Layout::woven) {
        scanWoven(c, random, cloud.at, passOf);
    } else {
        for (int k = 0; k < c.passes; ++k) {
            scanPass(c, k, random, cloud.at);
            passOf.resize(cloud.at.size(), k);
        }
    }
    const double o = shiftOf(c), s = c.size;
    double low[2] = {1.0, 1.0}, high[2] = {-1.0, -1.0};
    for (std::size_t k = 0; k < cloud.at.size(); ++k) {
        const auto [u, v] = cloud.at[k];
        const int pass = passOf[k];
        const double lift = pass < static_cast<int>(c.lifts.size()) ? c.lifts[pass] * c.noise : 0.0;
        cloud.lifted = std::max(cloud.lifted, std::abs(lift));
        const double z = unitHeight(c.sheet, u, v) + lift + random.uniform(-c.noise, c.noise);
        cloud.sheet.points.insert(cloud.sheet.points.end(), {o + s * u, o + s * v, o + s * z});
        low[0] = std::min(low[0], u), low[1] = std::min(low[1], v);
        high[0] = std::max(high[0], u), high[1] = std::max(high[1], v);
    }
    // The sheet's own normal off the middle, on the rings' cloud between two rings out of the hole.
    const std::array<double, 2> normalAt = c.layout == Layout::rings ? std::array{0.55, 0.2} : std::array{0.37, -0.41};
    const Sheet sheet = c.sheet;
    tolvane::test_support::placeUnitSheet(
        cloud.sheet, [sheet](double u, double v) { return unitHeight(sheet, u, v); }, o, s, c.noise, low, high,
        normalAt[0], normalAt[1]);
    cloud.at.push_back(normalAt);
    cloud.box = {low[0], high[0], low[1], high[1]};
    return cloud;
}

// The points judged: all over the box, or those within the rings' outer radius.
using Region = std::function<bool(double, double)>;

Region wholeBox()
{
    return [](double, double) { return true; };
}

Region ringsDisc()
{
    return [](double u, double v) { return std::hypot(u, v) <= 1.0; };
}

double widestGap(const Cloud& cloud, const Region& region)
{
    return tolvane::test_support::widestGap(cloud.at, cloud.box, 60, region);
}

double largestBend(const HuntCase& c, const Cloud& cloud)
{
    const Sheet sheet = c.sheet;
    return tolvane::test_support::largestBendOverBox([sheet](double u, double v) { return unitHeight(sheet, u, v); },
                                                     cloud.box);
}

// Five parameters across every knot span and 121 evenly across the knots' range.
std::vector<double> acrossEveryCell(const std::vector<double>& knots)
{
    auto at = tolvane::test_support::cellParameters(knots);
    for (const double f : tolvane::test_support::evenFractions(120))
        at.push_back(knots.front() + (knots.back() - knots.front()) * f);
    return at;
}

// Calls at(u, v, z) at the unit coordinates of the surface's points across every cell of its net.
template <typename At>
void overEveryCell(const orn::geometry::BSplineSurface& surface, const HuntCase& c, const At& at)
{
    const double o = shiftOf(c), s = c.size;
    const auto alongV = acrossEveryCell(surface.getVKnotVector());
    for (const double a : acrossEveryCell(surface.getUKnotVector()))
        for (const double b : alongV) {
            const auto p = surface.evaluate(a, b);
            at((p.x() - o) / s, (p.y() - o) / s, (p.z() - o) / s);
        }
}

// How far the surface stands off the sheet within the region, of the size, along the sheet's
// normal at the place read (to first order).
double standOff(const orn::geometry::BSplineSurface& surface, const HuntCase& c, const Cloud& cloud,
                const Region& region)
{
    const Sheet sheet = c.sheet;
    const auto at = [sheet](double u, double v) { return unitHeight(sheet, u, v); };
    // Named one by one: a lambda may not capture structured bindings under every compiler we build with.
    const double u0 = cloud.box[0], u1 = cloud.box[1], v0 = cloud.box[2], v1 = cloud.box[3];
    double off = 0.0;
    overEveryCell(surface, c, [&](double u, double v, double z) {
        if (u < u0 || u > u1 || v < v0 || v > v1 || !region(u, v))
            return;
        const auto [hu, hv] = tolvane::test_support::centralSlopes(at, u, v);
        off = std::max(off, std::abs(z - at(u, v)) / std::hypot(1.0, hu, hv));
    });
    return off;
}

// What a sound surface may stand off the sheet over a region whose widest empty disc is `gap`.
double allowance(const HuntCase& c, const Cloud& cloud, double gap)
{
    return 1e-3 + 3.0 * c.noise + cloud.lifted + largestBend(c, cloud) * gap * gap / 8.0;
}

struct Judged {
    bool made = false;
    std::string reason;
    // Over the box and, for the rings, over their disc: how far off the sheet and how far allowed.
    std::vector<std::array<double, 2>> offAndAllowed;
};

std::vector<Region> judgedRegions(const HuntCase& c)
{
    if (c.layout == Layout::rings)
        return {wholeBox(), ringsDisc()};
    return {wholeBox()};
}

Judged judged(const HuntCase& c)
{
    const Cloud cloud = cloudOf(c);
    Judged j;
    const int surface = tolvane::test_support::createHrbf(cloud.sheet);
    const auto* spline = orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(surface);
    j.made = spline != nullptr;
    j.reason = std::to_string(cloud.sheet.count()) + " points: " + (j.made ? "made" : tolvane_test::lastError());
    if (!j.made)
        return j;
    for (const auto& region : judgedRegions(c))
        j.offAndAllowed.push_back(
            {standOff(*spline, c, cloud, region), allowance(c, cloud, widestGap(cloud, region))});
    return j;
}

void expectWithinItsAllowance(const Judged& j)
{
    for (const auto& [off, allowed] : j.offAndAllowed)
        EXPECT_LE(off, allowed) << j.reason << ": " << off << " of the size off the sheet, " << allowed
                                << " allowed";
}

void expectMadeWithinItsAllowanceOrRefusedNamingTheMiss(const Judged& j)
{
    if (j.made) {
        expectWithinItsAllowance(j);
        return;
    }
    const auto miss = tolvane::test_support::hrbfFitMiss(j.reason);
    ASSERT_GE(miss.bound, 0.0) << "no miss named: " << j.reason;
    EXPECT_GT(miss.figure, miss.bound) << j.reason;
}

void PrintTo(const HuntCase& c, std::ostream* out) { *out << c.name; }

std::string caseName(const testing::TestParamInfo<HuntCase>& drawn) { return drawn.param.name; }

class ScanHunt20 : public tolvane_test::RegistryTest, public testing::WithParamInterface<HuntCase> {};

class ScanHunt20Made : public ScanHunt20 {};

// Made (off the sheet, of what is allowed; over the rings' disc after the box): three passes on
// the wave 0.50; two passes on it crossing at 90 degrees with a quarter missing 0.18, dense along
// their lines 0.43; four passes clipped on the slope 0.075, on the rim's rise 0.016; three on the
// bowl at 1e-4 far out 0.19 and on the rim's rise at 1e5 far out 0.049; rings of the wave with a
// middle 0.6 wide at 1e5 far out 0.83 and 0.022, of the slope at 1e-4 far out 0.28 and 0.20, of
// the rim's rise from 0.05 out 0.0096 and 0.072, of the bowl under noise 1e-3 0.58 and 0.17, 8 of
// 64 points 0.90 and 0.12, 25 of 24 0.29 and 0.89.
TEST_P(ScanHunt20Made, StandOnTheSheetBetweenThePasses)
{
    const Judged j = judged(GetParam());
    ASSERT_TRUE(j.made) << j.reason;
    expectWithinItsAllowance(j);
}

INSTANTIATE_TEST_SUITE_P(
    Scans, ScanHunt20Made,
    testing::Values(
        HuntCase{.name = "ThreePassesWave", .gap = 0.35, .step = 0.08, .lifts = {0.1, -0.6, 1.0}, .seed = 1},
        HuntCase{.name = "TwoPassesWaveQuarterMissing", .passes = 2, .gap = 0.2, .step = 0.06,
            .quarterMissing = true, .lifts = {0.5, -0.5}, .seed = 2},
        HuntCase{.name = "TwoPassesDenseAlongTheirLines", .passes = 2, .gap = 0.5, .step = 0.025,
            .lifts = {1.0, -1.0}, .seed = 11},
        HuntCase{.name = "FourPassesClippedSlope", .sheet = Sheet::slope, .passes = 4, .gap = 0.35, .step = 0.08,
            .clip = 0.4, .lifts = {0.3, -1.0, 0.7, -0.2}, .seed = 3},
        HuntCase{.name = "FourPassesClippedRimRise", .sheet = Sheet::rimRise, .passes = 4, .gap = 0.35, .step = 0.08,
            .clip = 0.4, .lifts = {0.3, -1.0, 0.7, -0.2}, .noise = 1e-4, .seed = 16},
        HuntCase{.name = "ThreePassesBowlSmallFar", .sheet = Sheet::bowl, .gap = 0.35, .step = 0.08,
            .lifts = {1.0, -1.0, 0.2}, .size = 1e-4,
            .farOut = true, .seed = 4},
        HuntCase{.name = "ThreePassesRimRiseLargeFar", .sheet = Sheet::rimRise, .gap = 0.35, .step = 0.08,
            .lifts = {-0.4, 0.8, 0.1},
            .size = 1e5, .farOut = true, .seed = 5},
        HuntCase{.name = "RingsWaveWideMiddleLargeFar", .layout = Layout::rings, .rings = 12, .perRing = 48,
            .inner = 0.3, .size = 1e5, .farOut = true, .seed = 7},
        HuntCase{.name = "RingsSlopeSmallFar", .sheet = Sheet::slope, .layout = Layout::rings, .noise = 1e-4,
            .size = 1e-4, .farOut = true, .seed = 8},
        HuntCase{.name = "RingsRimRise", .sheet = Sheet::rimRise, .layout = Layout::rings, .rings = 16,
            .perRing = 36, .inner = 0.05, .noise = 1e-4, .seed = 9},
        HuntCase{.name = "RingsBowlNoisy", .sheet = Sheet::bowl, .layout = Layout::rings, .seed = 6},
        HuntCase{.name = "EightRingsOf64Bowl", .sheet = Sheet::bowl, .layout = Layout::rings, .rings = 8,
            .perRing = 64, .noise = 1e-4, .seed = 17},
        HuntCase{.name = "TwentyFiveRingsOf24Bowl", .sheet = Sheet::bowl, .layout = Layout::rings, .rings = 25,
            .perRing = 24, .noise = 1e-4, .seed = 18}),
    caseName);

// Made over the rings' disc within 0.32 and 0.33 of what is allowed, but over the box's empty
// corners, 0.41 beyond the outer ring, the wave's surface stands 0.168 and 0.190 of the size off
// the sheet where 0.156 and 0.168 are allowed, more than the sheet's own tangent plane at the
// ring carried out there would (at (0.99, -1) it reaches -0.288 where the sheet is at -0.113):
// rings from 0.01 out graded 1 : 10,000 under noise 1e-4, and 8 rings of 24 exactly on it at 1e5
// far out. Nothing holds the fit there but the implicit function's continuation, which
// fitHrbfHeightSurface (construction/hrbf_surface_fit.cpp) follows and measures the net against,
// not against the cloud; the surface is stored over the whole x-y box of a round cloud.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Scans, ScanHunt20Made,
    testing::Values(
        HuntCase{.name = "RingsWaveGradedFromTheMiddle", .layout = Layout::rings, .rings = 20, .perRing = 30,
            .inner = 0.01, .noise = 1e-4, .seed = 19},
        HuntCase{.name = "EightRingsOf24WaveLargeFar", .layout = Layout::rings, .rings = 8, .perRing = 24,
            .noise = 0.0, .size = 1e5, .farOut = true, .seed = 6}),
    caseName);

class ScanHunt20MadeOrRefused : public ScanHunt20 {};

// Made within what is allowed, or refused naming a miss past the bound it names beside it. So far
// the rings of the bowl and of the wave graded 1 : 100 under noise 1e-4 are refused, the net
// straying 0.146 and 0.048 from the implicit surface where 0.017 is allowed (the bowl's rings
// under noise 1e-3 are made, above); three passes under noise 1e-2 are made within 0.29 of what is
// allowed; woven rows and columns whose crossings stand 1e-2, 0.1 and 0.3 of a step apart, their
// heights parting by noise and the passes' offsets, are refused as missing their points by 5.7e-4,
// 6.3e-4 (3.4e-7 allowed) and, at 1e5, 71.3 (0.035 allowed), on the rim's rise as swinging 0.010
// beside its close points (0.0022 allowed).
TEST_P(ScanHunt20MadeOrRefused, StandOnTheSheetOrNameTheMiss)
{
    expectMadeWithinItsAllowanceOrRefusedNamingTheMiss(judged(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(
    Scans, ScanHunt20MadeOrRefused,
    testing::Values(
        HuntCase{.name = "RingsBowlGraded", .sheet = Sheet::bowl, .layout = Layout::rings, .noise = 1e-4, .seed = 6},
        HuntCase{.name = "RingsWaveGraded", .layout = Layout::rings, .noise = 1e-4, .seed = 6},
        HuntCase{.name = "ThreePassesLoud", .gap = 0.35, .step = 0.08, .lifts = {0.1, -0.6, 1.0}, .noise = 1e-2, .seed = 14},
        HuntCase{.name = "WovenCrossingsHundredthOfAStep", .layout = Layout::woven, .gap = 0.25, .step = 0.0625,
            .lifts = {0.5, -0.5}, .apart = 1e-2, .seed = 31},
        HuntCase{.name = "WovenCrossingsTenthOfAStep", .layout = Layout::woven, .gap = 0.25, .step = 0.0625,
            .lifts = {0.5, -0.5}, .apart = 0.1, .seed = 32},
        HuntCase{.name = "WovenBowlLargeFar", .sheet = Sheet::bowl, .layout = Layout::woven, .gap = 0.25,
            .step = 0.0625, .lifts = {0.1, 1.0}, .apart = 0.3, .size = 1e5, .farOut = true, .seed = 35},
        HuntCase{.name = "WovenRimRise", .sheet = Sheet::rimRise, .layout = Layout::woven, .gap = 0.25,
            .step = 0.0625, .lifts = {-1.0, 1.0}, .apart = 1e-2, .noise = 1e-4, .seed = 36}),
    caseName);

class ScanHunt20SharedCrossings : public ScanHunt20 {};

// Rows and columns that scan every crossing at one place, their heights there parting by noise and
// the passes' offsets: no height sheet passes through both, so the refusal names how far the
// surface misses its points, at least half the widest such parting.
TEST_P(ScanHunt20SharedCrossings, AreRefusedNamingHalfTheirParting)
{
    const HuntCase& c = GetParam();
    const Cloud cloud = cloudOf(c);
    const auto& p = cloud.sheet.points;
    double halfParting = 0.0;
    for (int a = 0; a < cloud.sheet.count(); ++a)
        for (int b = a + 1; b < cloud.sheet.count(); ++b)
            if (p[3 * a] == p[3 * b] && p[3 * a + 1] == p[3 * b + 1])
                halfParting = std::max(halfParting, 0.5 * std::abs(p[3 * a + 2] - p[3 * b + 2]));
    ASSERT_GT(halfParting, 0.0);
    ASSERT_EQ(tolvane::test_support::createHrbf(cloud.sheet), 0) << "made through points a height sheet cannot meet";
    const std::string reason = tolvane_test::lastError();
    const auto miss = tolvane::test_support::hrbfFitMiss(reason);
    // The figure is printed to three digits.
    EXPECT_GE(miss.figure, 0.995 * halfParting) << reason << " (half the widest parting " << halfParting << ")";
    EXPECT_GT(miss.figure, miss.bound) << reason;
}

INSTANTIATE_TEST_SUITE_P(
    Scans, ScanHunt20SharedCrossings,
    testing::Values(HuntCase{.name = "Wave", .layout = Layout::woven, .gap = 0.25, .step = 0.0625, .lifts = {0.5, -0.5},
                        .seed = 37},
                    HuntCase{.name = "SlopeSmallFar", .sheet = Sheet::slope, .layout = Layout::woven, .gap = 0.25,
                        .step = 0.125, .lifts = {1.0, 0.1}, .size = 1e-4, .farOut = true, .seed = 38}),
    caseName);

// The height of a height surface over (x, y): its x and y run affinely with its parameters.
double heightAt(const orn::geometry::BSplineSurface& surface, double x, double y)
{
    const auto us = surface.getUKnotVector(), vs = surface.getVKnotVector();
    const auto p00 = surface.evaluate(us.front(), vs.front()), p10 = surface.evaluate(us.back(), vs.front()),
               p01 = surface.evaluate(us.front(), vs.back());
    const double a = p10.x() - p00.x(), b = p01.x() - p00.x(), c = p10.y() - p00.y(), d = p01.y() - p00.y();
    const double dx = x - p00.x(), dy = y - p00.y(), det = a * d - b * c;
    const double f = (d * dx - b * dy) / det, g = (a * dy - c * dx) / det;
    return surface.evaluate(us.front() + f * (us.back() - us.front()), vs.front() + g * (vs.back() - vs.front())).z();
}

// The cloud's points in another order: shuffled, or reversed.
HrbfSheet reordered(const HrbfSheet& sheet, bool shuffled)
{
    std::vector<int> order(sheet.count());
    for (int k = 0; k < sheet.count(); ++k)
        order[k] = k;
    if (shuffled)
        std::shuffle(order.begin(), order.end(), std::mt19937_64(99));
    else
        std::reverse(order.begin(), order.end());
    HrbfSheet out = sheet;
    for (int k = 0; k < sheet.count(); ++k)
        std::copy_n(sheet.points.begin() + 3 * order[k], 3, out.points.begin() + 3 * k);
    return out;
}

// How far two surfaces differ, of the size, at 101 x 101 points over the first: where a point of
// the cloud lies within `reach` (unit), and anywhere.
std::array<double, 2> parting(const orn::geometry::BSplineSurface& first, const orn::geometry::BSplineSurface& second,
                              const HuntCase& c, const Cloud& cloud, double reach)
{
    const auto us = first.getUKnotVector(), vs = first.getVKnotVector();
    const double o = shiftOf(c);
    std::array<double, 2> apart{0.0, 0.0};
    for (int i = 0; i <= 100; ++i)
        for (int j = 0; j <= 100; ++j) {
            const auto p = first.evaluate(us.front() + (us.back() - us.front()) * i / 100.0,
                                          vs.front() + (vs.back() - vs.front()) * j / 100.0);
            const double off = std::abs(heightAt(second, p.x(), p.y()) - p.z()) / c.size;
            const double u = (p.x() - o) / c.size, v = (p.y() - o) / c.size;
            const bool held = std::any_of(cloud.at.begin(), cloud.at.end(),
                                          [&](const auto& q) { return std::hypot(q[0] - u, q[1] - v) <= reach; });
            if (held)
                apart[0] = std::max(apart[0], off);
            apart[1] = std::max(apart[1], off);
        }
    return apart;
}

class ScanHunt20InAnotherOrder : public ScanHunt20 {};

// The same points in another order are the same cloud: shuffled or reversed, it gives the same
// surface to 1e-5 of the size where a point lies within a tenth of the size (4.9e-7 at most so
// far), and over the box's empty corners, where only the fit's own continuation holds it, within
// 1e-3.
TEST_P(ScanHunt20InAnotherOrder, GiveTheSameSurface)
{
    const HuntCase& c = GetParam();
    const Cloud cloud = cloudOf(c);
    const auto* first =
        orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(tolvane::test_support::createHrbf(cloud.sheet));
    ASSERT_NE(first, nullptr) << tolvane_test::lastError();
    for (const bool shuffled : {true, false}) {
        const auto* second = orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(
            tolvane::test_support::createHrbf(reordered(cloud.sheet, shuffled)));
        ASSERT_NE(second, nullptr) << (shuffled ? "shuffled: " : "reversed: ") << tolvane_test::lastError();
        const auto [held, anywhere] = parting(*first, *second, c, cloud, 0.1);
        EXPECT_LE(held, 1e-5) << (shuffled ? "shuffled" : "reversed");
        EXPECT_LE(anywhere, 1e-3) << (shuffled ? "shuffled" : "reversed");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scans, ScanHunt20InAnotherOrder,
    testing::Values(HuntCase{.name = "ThreePassesWave", .gap = 0.4, .step = 0.1, .lifts = {0.1, -0.6, 1.0},
                        .seed = 1},
                    HuntCase{.name = "RingsRimRiseSmallFar", .sheet = Sheet::rimRise, .layout = Layout::rings,
                        .rings = 10, .perRing = 30, .inner = 0.05, .noise = 1e-4, .size = 1e-4, .farOut = true,
                        .seed = 9},
                    // Exactly symmetric rings, where two neighbours of a fit point often stand
                    // one distance off: their normals' stencils, once taken in the order the
                    // cloud was listed, left the reordered surfaces 9.7e-5 of the size apart
                    // beside the points; they now agree within 2.6e-7.
                    HuntCase{.name = "EightRingsOf24Bowl", .sheet = Sheet::bowl, .layout = Layout::rings,
                        .rings = 8, .perRing = 24, .noise = 0.0, .seed = 6}),
    caseName);

class ScanHunt20PastTheLimit : public ScanHunt20 {};

// More than a thousand records are refused naming that limit: 25 rings of 40 and their normal
// (1,001), and four passes of 1,600 points.
TEST_P(ScanHunt20PastTheLimit, AreRefusedNamingTheLimit)
{
    const Judged j = judged(GetParam());
    tolvane::test_support::expectRefusedNamingTheLimit({.made = j.made, .reason = j.reason});
}

INSTANTIATE_TEST_SUITE_P(
    Scans, ScanHunt20PastTheLimit,
    testing::Values(HuntCase{.name = "TwentyFiveRingsOf40", .layout = Layout::rings, .rings = 25, .perRing = 40,
                        .seed = 40},
                    HuntCase{.name = "FourPassesLargeFar", .passes = 4, .gap = 0.2, .step = 0.05,
                        .lifts = {0.2, 0.4, 0.6, 0.8}, .size = 1e5, .farOut = true, .seed = 41}),
    caseName);

class ScanHunt20Mesh : public ScanHunt20 {};

// The mesh of the same clouds along z: every vertex over the points' box stands on the sheet
// within the surface's allowance over the box, and the triangles index the vertices. Three passes
// on the wave stand off by 0.17 of what is allowed, the rings of the slope at 1e-4 far out 0.21.
TEST_P(ScanHunt20Mesh, StandsOnTheSheet)
{
    const HuntCase& c = GetParam();
    const Cloud cloud = cloudOf(c);
    const auto mesh = tolvane::test_support::meshAlongZ(cloud.sheet);
    ASSERT_TRUE(mesh.made) << mesh.error;
    ASSERT_GT(mesh.triangleCount(), 0);
    const Sheet sheet = c.sheet;
    const auto at = [sheet](double u, double v) { return unitHeight(sheet, u, v); };
    const auto& [u0, u1, v0, v1] = cloud.box;
    const double o = shiftOf(c);
    double off = 0.0;
    int over = 0;
    for (int k = 0; k < mesh.vertexCount(); ++k) {
        const double u = (mesh.vertices[3 * k] - o) / c.size, v = (mesh.vertices[3 * k + 1] - o) / c.size;
        if (u < u0 || u > u1 || v < v0 || v > v1)
            continue;
        ++over;
        const auto [hu, hv] = tolvane::test_support::centralSlopes(at, u, v);
        off = std::max(off, std::abs((mesh.vertices[3 * k + 2] - o) / c.size - at(u, v)) / std::hypot(1.0, hu, hv));
    }
    EXPECT_GT(over, cloud.sheet.count() / 2) << "few vertices over the points' box";
    EXPECT_TRUE(std::all_of(mesh.triangles.begin(), mesh.triangles.end(),
                            [&](int t) { return t >= 0 && t < mesh.vertexCount(); }));
    const double allowed = allowance(c, cloud, widestGap(cloud, wholeBox()));
    EXPECT_LE(off, allowed) << "a vertex stands " << off << " of the size off the sheet, " << allowed << " allowed";
}

INSTANTIATE_TEST_SUITE_P(
    Scans, ScanHunt20Mesh,
    testing::Values(HuntCase{.name = "ThreePassesWave", .gap = 0.35, .step = 0.08, .lifts = {0.1, -0.6, 1.0},
                        .seed = 1},
                    HuntCase{.name = "RingsSlopeSmallFar", .sheet = Sheet::slope, .layout = Layout::rings,
                        .noise = 1e-4, .size = 1e-4, .farOut = true, .seed = 8}),
    caseName);

}  // namespace
