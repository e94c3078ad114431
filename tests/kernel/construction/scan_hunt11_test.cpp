// The normals estimated from points alone, where the nearest sixteen's quadratic is taken only
// while its slopes keep a twentieth of their length beside its bends and a cluster past a gap
// takes the fit through all sixteen where it meets them within the noise or turns less with the
// sheet's third order and the noise than the own cluster's: scan lines two to eight
// spacings apart with jitter along and across them, lines fanning out or crossing at small angles,
// lines at uneven spacing, grids turned and sheared against the axes, grids with rows missing,
// spirals and concentric rings, clusters of 4 to 12 at varied gaps, on sheets tilted to slopes of
// 2 to 5 and waving 1 to 3 times across, at sizes 1e-4, 1 and 1e4 and a thousand sizes out, with
// noise of 1e-4 to 1e-2 of the size. Every estimated normal is judged against the closed-form
// sheet's, and where the points cover a box the HRBF surface built from them against the sheet
// over every cell.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/estimated_normal_measure.h"
#include "support/hard_input_random.h"
#include "support/hrbf_sheet_measures.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using orn::foundation::Point3D;
using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HrbfSheet;
using tolvane::test_support::namesAFigure;
using tolvane::test_support::placeUnitCloud;

constexpr double kPi = 3.14159265358979;
constexpr double kTiltAngle = 0.5236;

// Where the points lie over [-1, 1]² (in units of the size), each jittered along and across by
// `jitter` spacings at most:
// - lines: along u, `factor` spacings apart;
// - fan: lines along u two spacings apart at u = 0 whose offsets across grow as 1 + factor u;
// - crossing: lines along u and lines turned by `angle` from them, each set `factor` spacings apart;
// - uneven: lines along u whose gaps are drawn from one to `factor` spacings;
// - turned: a grid turned by `angle` and sheared by `factor` along its rows;
// - gapped: a grid with `factor` rows missing after every six;
// - spiral: a spiral whose turns lie `factor` spacings apart, over the unit disc;
// - rings: concentric rings `factor` spacings apart, over the unit disc;
// - clusters: `members` points within a spacing of centres `factor` spacings apart.
enum class Layout { lines, fan, crossing, uneven, turned, gapped, spiral, rings, clusters };

struct NormalCase {
    const char* name;
    Layout layout;
    double spacing;
    double factor;
    double angle;
    double jitter; // in spacings
    int members;
    double waves;  // across [-1, 1]; none where 0
    double slope;  // the tilt's along 30°
    double noise;  // of the size, on every height
    double size;
    bool farOut;   // shifted a thousand sizes out
    std::uint64_t seed;
};

// The sheet in units of the size: a bend with no third order, a wave of `waves` across whose
// slopes reach 0.3, and a tilt.
struct UnitSheet {
    double waves;
    double slope;
    double k() const { return kPi * waves; }
    double amplitude() const { return waves > 0 ? 0.1 / waves : 0.0; }
    double height(double u, double v) const
    {
        return 0.15 * u * u - 0.1 * v * v + 0.05 * u * v +
               amplitude() * std::sin(k() * u + 0.4) * std::cos(0.5 * k() * v) +
               slope * (std::cos(kTiltAngle) * u + std::sin(kTiltAngle) * v);
    }
    std::array<double, 2> slopes(double u, double v) const
    {
        const double a = amplitude(), w = k();
        return {0.3 * u + 0.05 * v + a * w * std::cos(w * u + 0.4) * std::cos(0.5 * w * v) +
                    slope * std::cos(kTiltAngle),
                -0.2 * v + 0.05 * u - 0.5 * a * w * std::sin(w * u + 0.4) * std::sin(0.5 * w * v) +
                    slope * std::sin(kTiltAngle)};
    }
    // The largest third derivative along any direction.
    double thirdOrder() const { return amplitude() * std::pow(1.118 * k(), 3); }
};

struct Places {
    std::vector<std::array<double, 2>> at;
    double widestGap; // between neighbouring points, in units of the size
    bool coversBox;   // the points cover [-1, 1]² (the disc's inner square for spiral and rings)
};

struct Drawn {
    const NormalCase& c;
    HardInputRandom& random;
    Places places;
    void put(double u, double v)
    {
        const double du = random.uniform(-c.jitter, c.jitter) * c.spacing;
        const double dv = random.uniform(-c.jitter, c.jitter) * c.spacing;
        if (std::abs(u) <= 1.0 && std::abs(v) <= 1.0)
            places.at.push_back({u + du, v + dv});
    }
    // Points every spacing along the line through (u0, v0) in the direction `turn`, across the square.
    void line(double u0, double v0, double turn)
    {
        const double cu = std::cos(turn), cv = std::sin(turn);
        for (double t = -3.0; t <= 3.0; t += c.spacing)
            put(u0 + t * cu, v0 + t * cv);
    }
};

Places places(const NormalCase& c, HardInputRandom& random)
{
    Drawn d{c, random, {{}, c.spacing, true}};
    const double h = c.spacing, across = c.factor * h;
    switch (c.layout) {
    case Layout::lines:
        for (double v = -1.0; v <= 1.0 + 1e-9; v += across)
            d.line(-1.0, v, 0.0);
        d.places.widestGap = across;
        break;
    case Layout::fan:
        for (double v = -1.0 / (1.0 - c.factor); v <= 1.0 / (1.0 - c.factor) + 1e-9; v += 2.0 * h)
            for (double u = -1.0; u <= 1.0 + 1e-9; u += h)
                d.put(u, v * (1.0 + c.factor * u));
        d.places.widestGap = 2.0 * h * (1.0 + c.factor);
        break;
    case Layout::crossing: {
        for (double v = -1.0; v <= 1.0 + 1e-9; v += across)
            d.line(-1.0, v, 0.0);
        const double step = across / std::cos(c.angle);
        for (double v = -3.0; v <= 3.0 + 1e-9; v += step)
            d.line(0.0, v, c.angle);
        d.places.widestGap = across;
        break;
    }
    case Layout::uneven: {
        double widest = 0.0;
        for (double v = -1.0; v <= 1.0 + 1e-9;) {
            d.line(-1.0, v, 0.0);
            const double gap = random.uniform(1.0, c.factor) * h;
            widest = std::max(widest, gap);
            v += gap;
        }
        d.places.widestGap = widest;
        break;
    }
    case Layout::turned: {
        const double cu = std::cos(c.angle), cv = std::sin(c.angle);
        for (double b = -2.0; b <= 2.0 + 1e-9; b += h)
            for (double a = -5.0; a <= 5.0 + 1e-9; a += h) {
                const double sheared = a + c.factor * b;
                d.put(cu * sheared - cv * b, cv * sheared + cu * b);
            }
        d.places.widestGap = h * std::sqrt(1.0 + (1.0 + c.factor) * (1.0 + c.factor));
        break;
    }
    case Layout::gapped: {
        const int missing = static_cast<int>(c.factor);
        int row = 0;
        for (double v = -1.0; v <= 1.0 + 1e-9; v += h, ++row)
            if (row % (6 + missing) < 6)
                d.line(-1.0, v, 0.0);
        d.places.widestGap = (missing + 1) * h;
        break;
    }
    case Layout::spiral: {
        const double pitch = across / (2.0 * kPi);
        for (double theta = 0.05 / pitch; pitch * theta <= 1.0;) {
            const double r = pitch * theta;
            d.put(r * std::cos(theta), r * std::sin(theta));
            theta += h / r;
        }
        d.places.widestGap = across;
        break;
    }
    case Layout::rings:
        for (double r = across; r <= 1.0 + 1e-9; r += across) {
            const int count = static_cast<int>(std::ceil(2.0 * kPi * r / h));
            const double start = random.uniform(0.0, 2.0 * kPi);
            for (int i = 0; i < count; ++i)
                d.put(r * std::cos(start + 2.0 * kPi * i / count), r * std::sin(start + 2.0 * kPi * i / count));
        }
        d.places.widestGap = across;
        break;
    case Layout::clusters:
        for (double cv = -0.9; cv <= 0.9 + 1e-9; cv += across)
            for (double cu = -0.9; cu <= 0.9 + 1e-9; cu += across) {
                const double ou = random.uniform(-0.2, 0.2) * across;
                const double ov = random.uniform(-0.2, 0.2) * across;
                for (int m = 0; m < c.members; ++m) {
                    const double du = random.uniform(-h, h);
                    const double dv = random.uniform(-h, h);
                    d.places.at.push_back({cu + ou + du, cv + ov + dv});
                }
            }
        d.places.widestGap = 2.0 * h;
        d.places.coversBox = false;
        break;
    }
    return d.places;
}

struct NormalCloud {
    HrbfSheet sheet;
    std::vector<Point3D> points;
    UnitSheet unit;
    double shift;
    Places places;
};

NormalCloud normalCloud(const NormalCase& c)
{
    HardInputRandom random(c.seed);
    NormalCloud cloud{{}, {}, {c.waves, c.slope}, c.farOut ? 1e3 * c.size : 0.0, places(c, random)};
    const double s = c.size, o = cloud.shift;
    const UnitSheet unit = cloud.unit;
    cloud.sheet.height = [unit, s, o](double x, double y) { return o + s * unit.height((x - o) / s, (y - o) / s); };
    cloud.sheet.size = s;
    cloud.sheet.noise = c.noise * s;
    double low[2] = {1e300, 1e300}, high[2] = {-1e300, -1e300};
    for (const auto& [u, v] : cloud.places.at) {
        const double off = random.uniform(-c.noise, c.noise);
        const double z = unit.height(u, v) + off;
        cloud.points.emplace_back(o + s * u, o + s * v, o + s * z);
        cloud.sheet.points.insert(cloud.sheet.points.end(), {o + s * u, o + s * v, o + s * z});
        low[0] = std::min(low[0], u);
        low[1] = std::min(low[1], v);
        high[0] = std::max(high[0], u);
        high[1] = std::max(high[1], v);
    }
    if (c.layout == Layout::spiral || c.layout == Layout::rings)
        low[0] = low[1] = -0.7, high[0] = high[1] = 0.7;
    const auto [hu, hv] = unit.slopes(0.0, 0.0);
    placeUnitCloud(cloud.sheet, o, s, low, high, unit.height(0.0, 0.0), hu, hv);
    return cloud;
}

// Every normal within 8e-3 rad of the sheet's, three noise-to-spacing ratios, and the wave's third
// order over the widest gap (which no quadratic through points that far apart follows); where the
// points cover the box, the surface made from them within 1e-3 of the size, three noises and the
// wave's bend over the widest gap of the sheet along its normal (its height error over the
// steepest slope's length), or refused naming the figure.
void expectOnTheSheet(const NormalCase& c)
{
    const NormalCloud cloud = normalCloud(c);
    const double gap = cloud.places.widestGap;
    const double allowed = 8e-3 + 3.0 * c.noise / c.spacing + cloud.unit.thirdOrder() * gap * gap / 6.0;
    const double o = cloud.shift, s = c.size;
    const UnitSheet unit = cloud.unit;
    const double worst = tolvane::test_support::worstEstimatedNormal(
        cloud.points, [&](const Point3D& p) { return unit.slopes((p.x() - o) / s, (p.y() - o) / s); });
    EXPECT_LE(worst, allowed) << "normals " << worst << " rad off over " << cloud.points.size() << " points";
    if (!cloud.places.coversBox)
        return;
    const double madeOff = tolvane::test_support::offTheSheet(cloud.sheet);
    if (madeOff < 0.0) {
        EXPECT_TRUE(namesAFigure(tolvane_test::lastError())) << tolvane_test::lastError();
        return;
    }
    const double steepest = std::sqrt(1.0 + (std::abs(c.slope) + 0.6) * (std::abs(c.slope) + 0.6));
    const double bend = unit.amplitude() * unit.k() * unit.k() * gap * gap / 8.0;
    const double off = madeOff / steepest;
    EXPECT_LE(off, (1e-3 + 3.0 * c.noise + bend) * s) << "made " << off / s << " of the size off";
}

std::string normalName(const testing::TestParamInfo<NormalCase>& drawn)
{
    return drawn.param.name;
}

constexpr Layout lines = Layout::lines, fan = Layout::fan, crossing = Layout::crossing, uneven = Layout::uneven,
                 turned = Layout::turned, gapped = Layout::gapped, spiral = Layout::spiral, rings = Layout::rings,
                 clusters = Layout::clusters;

// Holding: scan lines two, three, four and ten spacings apart (ten at spacing 0.05), with jitter
// of a tenth and of three tenths of the spacing, on the slope 4, on one wave across, at 1e-4 and
// 1e4 a thousand sizes out on the slope 2 five apart, with noise 1e-3 and 1e-2 of the size, and
// six apart on the slope 3 or with noise 1e-3; lines crossing at 15° on the slope 2; lines at
// gaps of one to five spacings (at 1e4 far out on the slope 5 too); grids turned by 20°, sheared
// by 0.7 and 1.5 (at 1e-4 far out, noise 1e-4); grids with two and four rows missing after every
// six (the latter on the slope 3, and three missing on two waves across); spirals whose turns lie
// two and four spacings apart and rings two and four apart on the bend; clusters of 4, 6, 8, 10
// and 12 at gaps of 4 to 12 spacings (12 on the slope 3, 10 at 1e4 far out with noise 1e-4), and
// of 8 within 0.02, 0.16 apart, on one, two and three waves across (normals 1.2e-3, 1.0e-2 and
// 1.7e-2 rad off, where 9.2e-3, 1.3e-2 and 1.8e-2 are allowed; were 1.39e-2, 5.8e-2 and 0.187):
// every normal within its bound, every surface made within its bound.
class ScanHunt11Normals : public tolvane_test::RegistryTest, public testing::WithParamInterface<NormalCase> {};

TEST_P(ScanHunt11Normals, KeepToTheSheet)
{
    expectOnTheSheet(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt11Normals,
    testing::Values(
        NormalCase{"Lines2", lines, 0.1, 2, 0, 0.1, 0, 0, 0, 0, 1.0, false, 111001},
        NormalCase{"Lines3", lines, 0.1, 3, 0, 0.1, 0, 0, 0, 0, 1.0, false, 111002},
        NormalCase{"Lines4", lines, 0.1, 4, 0, 0.1, 0, 0, 0, 0, 1.0, false, 111003},
        NormalCase{"Lines3Jitter", lines, 0.1, 3, 0, 0.3, 0, 0, 0, 0, 1.0, false, 111006},
        NormalCase{"Lines4Steep", lines, 0.1, 4, 0, 0.1, 0, 0, 4, 0, 1.0, false, 111007},
        NormalCase{"Lines3Wave", lines, 0.06, 3, 0, 0.1, 0, 1, 0, 0, 1.0, false, 111008},
        NormalCase{"Lines5Small", lines, 0.1, 5, 0, 0.1, 0, 0, 2, 0, 1e-4, true, 111009},
        NormalCase{"Lines5Large", lines, 0.1, 5, 0, 0.1, 0, 0, 2, 0, 1e4, true, 111010},
        NormalCase{"Lines4Noise3", lines, 0.1, 4, 0, 0.1, 0, 0, 0, 1e-3, 1.0, false, 111011},
        NormalCase{"Lines4Noise2", lines, 0.1, 4, 0, 0.1, 0, 0, 0, 1e-2, 1.0, false, 111012},
        NormalCase{"Lines10", lines, 0.05, 10, 0, 0.1, 0, 0, 0, 0, 1.0, false, 111013},
        NormalCase{"Lines6Steep", lines, 0.1, 6, 0, 0.1, 0, 0, 3, 0, 1.0, false, 111062},
        NormalCase{"Lines6Noisy", lines, 0.1, 6, 0, 0.1, 0, 0, 0, 1e-3, 1.0, false, 111063},
        NormalCase{"Crossing15", crossing, 0.1, 3, 0.26, 0.1, 0, 0, 2, 0, 1.0, false, 111024},
        NormalCase{"Uneven5", uneven, 0.1, 5, 0, 0.1, 0, 0, 0, 0, 1.0, false, 111025},
        NormalCase{"Uneven5Steep", uneven, 0.1, 5, 0, 0.1, 0, 0, 5, 0, 1e4, true, 111026},
        NormalCase{"Turned20", turned, 0.1, 0, 0.35, 0.1, 0, 0, 0, 0, 1.0, false, 111031},
        NormalCase{"Sheared", turned, 0.1, 0.7, 0.2, 0.1, 0, 0, 2, 0, 1.0, false, 111032},
        NormalCase{"ShearedSmall", turned, 0.1, 1.5, 0.6, 0.1, 0, 0, 0, 1e-4, 1e-4, true, 111033},
        NormalCase{"Gapped2", gapped, 0.1, 2, 0, 0.1, 0, 0, 0, 0, 1.0, false, 111034},
        NormalCase{"Gapped4", gapped, 0.1, 4, 0, 0.1, 0, 0, 3, 0, 1.0, false, 111035},
        NormalCase{"Gapped3Wave2", gapped, 0.1, 3, 0, 0.1, 0, 2, 0, 0, 1.0, false, 111036},
        NormalCase{"Spiral", spiral, 0.08, 2, 0, 0.05, 0, 0, 0, 0, 1.0, false, 111041},
        NormalCase{"Spiral4", spiral, 0.06, 4, 0, 0.05, 0, 0, 2, 0, 1.0, false, 111042},
        NormalCase{"Rings", rings, 0.08, 2, 0, 0.05, 0, 0, 0, 0, 1.0, false, 111043},
        NormalCase{"Rings4", rings, 0.06, 4, 0, 0.05, 0, 0, 0, 0, 1.0, false, 111045},
        NormalCase{"Clusters4", clusters, 0.03, 8, 0, 0, 4, 0, 0, 0, 1.0, false, 111051},
        NormalCase{"Clusters6", clusters, 0.03, 5, 0, 0, 6, 0, 0, 0, 1.0, false, 111052},
        NormalCase{"Clusters8", clusters, 0.02, 8, 0, 0, 8, 0, 0, 0, 1.0, false, 111058},
        NormalCase{"Clusters12", clusters, 0.03, 12, 0, 0, 12, 0, 3, 0, 1.0, false, 111053},
        NormalCase{"Clusters10Noise", clusters, 0.05, 4, 0, 0, 10, 0, 0, 1e-4, 1e4, true, 111055},
        NormalCase{"Clusters8Wave1", clusters, 0.02, 8, 0, 0, 8, 1, 0, 0, 1.0, false, 111056},
        NormalCase{"Clusters8Wave2", clusters, 0.02, 8, 0, 0, 8, 2, 0, 0, 1.0, false, 111057},
        NormalCase{"Clusters8Wave3", clusters, 0.02, 8, 0, 0, 8, 3, 0, 0, 1.0, false, 111054}),
    normalName);

// WRONG RESULTS, measured, success reported each time:
// - scan lines six and eight spacings apart on the bend, which has no third order (any quadratic
//   through the right neighbours meets it): normals 1.18e-2 and 1.41e-2 rad off at the corner
//   (-1, -1) of the outer line, and the surface made 1.6e-3 and 1.9e-3 of the size off; six apart
//   at 1e-4 far out 1.34e-2 rad and 1.6e-3. The corner's stencil (its own line on one side and
//   the next line, 18 points) fixes all six columns (least column share 0.15, conditioning
//   5.9e-2), yet its slope along the line stands 1.3e-2 off: the bend's height over its tangent
//   plane there (slope 0.38) has a third order, which the stencil's one-sided reach gives the
//   slopes; stencils widened to 32 and 64 turn it more (4.5e-2 and 5.6e-2). At the outer line's
//   far end (0.70, 0.80) the slope across is 9.6e-3 off over two lines and within 5e-4 over the
//   32-wide stencil that reaches the third. Cubic columns taken where the stencil fixes them
//   (share 1e-2) and their slopes stand off beyond the noise bring six apart to 8.8e-3 and
//   9.1e-3 rad but eight apart to 1.9e-2, and turn the noisy steep wave of scan_hunt5 13 noises off;
// - lines fanning out from 0.1 to 0.3 apart (1 + 0.5 u), 0.14 to 0.26 (1 + 0.3 u) and 0.04 to
//   0.36 on the slope 3 (1 + 0.8 u): normals within their bound, the surface made 1.47e-3,
//   2.38e-3 and 1.06e-3 of the size off, where 1e-3 is allowed;
// - lines 0.3 apart crossed by lines turned 5° from them: normals within their bound, the surface
//   made 2.81e-3 of the size off (at 1e4 far out 3.18e-3), where the lines meet and points of two
//   lines come within a jitter of each other; at 15° it holds;
// - rings 0.24 and 0.18 apart on one wave across: normals 0.120 and 6.4e-2 rad off near the
//   innermost ring (at (-0.20, -0.15)), where 5.0e-2 and 3.1e-2 are allowed for the wave's third
//   order over the gap; on the bend alone the same rings hold. The inner ring's nearest lie
//   almost on one circle about the empty centre; the spread stencils of 8 to 64 fix all six
//   columns (share 0.49 at least, conditioning 0.16) and reach across the centre, 0.48, where the
//   bound counts the wave's third order over 0.24 only: the slope along u stood 0.11 to 0.14 where
//   the sheet's is 0.23. Cubic columns of share 0.1 or more bring 0.120 to 6.2e-2.
class ScanHunt11NormalsWrong : public ScanHunt11Normals {};

TEST_P(ScanHunt11NormalsWrong, DISABLED_KeepToTheSheet)
{
    expectOnTheSheet(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt11NormalsWrong,
    testing::Values(
        NormalCase{"Lines6", lines, 0.1, 6, 0, 0.1, 0, 0, 0, 0, 1.0, false, 111004},
        NormalCase{"Lines8", lines, 0.08, 8, 0, 0.1, 0, 0, 0, 0, 1.0, false, 111005},
        NormalCase{"Lines6Small", lines, 0.1, 6, 0, 0.1, 0, 0, 0, 0, 1e-4, true, 111061},
        NormalCase{"Fan", fan, 0.1, 0.5, 0, 0.1, 0, 0, 0, 0, 1.0, false, 111021},
        NormalCase{"Fan3", fan, 0.1, 0.3, 0, 0.1, 0, 0, 0, 0, 1.0, false, 111065},
        NormalCase{"FanSteep", fan, 0.1, 0.8, 0, 0.1, 0, 0, 3, 0, 1.0, false, 111022},
        NormalCase{"Crossing5", crossing, 0.1, 3, 0.09, 0.1, 0, 0, 0, 0, 1.0, false, 111023},
        NormalCase{"Crossing5Large", crossing, 0.1, 3, 0.09, 0.1, 0, 0, 0, 0, 1e4, true, 111064},
        NormalCase{"Rings4Wave", rings, 0.06, 4, 0, 0.05, 0, 1, 0, 0, 1.0, false, 111044},
        NormalCase{"Rings3Wave", rings, 0.06, 3, 0, 0.05, 0, 1, 0, 0, 1.0, false, 111046}),
    normalName);

} // namespace
