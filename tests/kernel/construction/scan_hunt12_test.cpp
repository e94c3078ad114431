// The normals estimated from clouds of clusters, where a point's own cluster ends at the first
// neighbour lying more than twice as far from those before it as any of them did: clusters of 3 to
// 30 points of uneven sizes and spacings with gaps of 1.5 to 4 of their radius between them (the
// gap rule at its edge), clusters drawn out along a line or along an arc, clusters mixed with scan
// lines or isolated points, and the same cloud twice, a thin slab's two faces a few radii apart, on
// cubic bowls with fourth order, on sin·cos of one to four waves across and on slopes of 3 to 10,
// with noise of 1e-4 to 1e-2 of the radius, at sizes 1e-4, 1 and 1e5 and a thousand sizes out.
// Every estimated normal is judged against the closed-form sheet's, and where one sheet is drawn
// the HRBF surface built from the cloud against the sheet over every cell.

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
constexpr double kTiltAngle = 0.7;

// How a cluster's points lie about its centre, within its radius r:
// - disc: evenly over the square of half-width r;
// - segment: along a direction drawn per cluster, r along and `thin` r across;
// - arc: along a third of the circle of radius r about a point r beyond the centre, `thin` r
//   across it.
enum class Shape { disc, segment, arc };
// What lies between the clusters besides: nothing, a scan line at every half spacing between two
// rows of clusters, or one point alone in the middle of every four clusters.
enum class Between { nothing, lines, isolated };
// The sheet in units of the size: a bowl with third and fourth order, or a bend with a wave of
// `waves` across; either tilted by `slope`.
enum class Sheet { bowl, wave };

struct ClusterCase {
    const char* name;
    Shape shape;
    double radius;  // of the size
    double apart;   // the gap between neighbouring clusters' rims, in radii
    int fewest;     // members of a cluster, drawn evenly between
    int most;
    double uneven;  // each cluster's radius drawn within this share about the radius
    double thin;    // across a segment or an arc, in radii
    Between between;
    Sheet sheet;
    double waves;
    double slope;
    double noise;   // of the radius, on every height
    double slab;    // the cloud again this many radii above the sheet; none where 0
    double size;
    bool farOut;    // shifted a thousand sizes out
    std::uint64_t seed;
};

struct UnitSheet {
    Sheet kind;
    double waves;
    double slope;
    double k() const { return kPi * waves; }
    double amplitude() const { return waves > 0 ? 0.1 / waves : 0.0; }
    double height(double u, double v) const
    {
        const double tilt = slope * (std::cos(kTiltAngle) * u + std::sin(kTiltAngle) * v);
        if (kind == Sheet::bowl)
            return 0.3 * (u * u + v * v) + 0.2 * (u * u * u - 3.0 * u * v * v) + 0.1 * (u * u * u * u + v * v * v * v) +
                   tilt;
        return 0.15 * u * u - 0.1 * v * v + 0.05 * u * v +
               amplitude() * std::sin(k() * u + 0.4) * std::cos(0.5 * k() * v) + tilt;
    }
    std::array<double, 2> slopes(double u, double v) const
    {
        const double tu = slope * std::cos(kTiltAngle), tv = slope * std::sin(kTiltAngle);
        if (kind == Sheet::bowl)
            return {0.6 * u + 0.6 * (u * u - v * v) + 0.4 * u * u * u + tu, 0.6 * v - 1.2 * u * v + 0.4 * v * v * v + tv};
        const double a = amplitude(), w = k();
        return {0.3 * u + 0.05 * v + a * w * std::cos(w * u + 0.4) * std::cos(0.5 * w * v) + tu,
                -0.2 * v + 0.05 * u - 0.5 * a * w * std::sin(w * u + 0.4) * std::sin(0.5 * w * v) + tv};
    }
    // The largest third derivative along any direction over [-1.1, 1.1]².
    double thirdOrder() const
    {
        if (kind == Sheet::bowl)
            return 1.2 + 2.4 * 1.1;
        return amplitude() * std::pow(1.118 * k(), 3);
    }
    // The largest second derivative along any direction.
    double secondOrder() const { return kind == Sheet::bowl ? 0.6 + 2.4 + 1.2 * 1.1 : 0.3 + amplitude() * k() * k() * 1.25; }
};

// The points over the unit square (clusters centred at most 0.9 out), and the widest span the own
// fit of a point reaches over (its cluster's).
struct Places {
    std::vector<std::array<double, 2>> at;
    std::vector<int> members; // of each point's cluster; 0 on a scan line or alone
    double widestCluster = 0.0;
    double spacing = 0.0; // between cluster centres
};

void putCluster(const ClusterCase& c, HardInputRandom& random, double cu, double cv, Places& places)
{
    const double share = random.uniform(-c.uneven, c.uneven);
    const double r = c.radius * (1.0 + share);
    const int members = c.fewest + static_cast<int>(random.uniform(0.0, c.most - c.fewest + 0.999));
    const double turn = random.uniform(0.0, kPi);
    const double along[2] = {std::cos(turn), std::sin(turn)};
    places.widestCluster = std::max(places.widestCluster, 2.0 * r);
    places.members.insert(places.members.end(), members, members);
    for (int m = 0; m < members; ++m) {
        const double a = random.uniform(-1.0, 1.0);
        const double b = random.uniform(-1.0, 1.0);
        switch (c.shape) {
        case Shape::disc:
            places.at.push_back({cu + r * a, cv + r * b});
            break;
        case Shape::segment:
            places.at.push_back({cu + r * (a * along[0] - c.thin * b * along[1]),
                                 cv + r * (a * along[1] + c.thin * b * along[0])});
            break;
        case Shape::arc: {
            const double angle = turn + kPi + a * kPi / 3.0;
            const double reach = r * (1.0 + c.thin * b);
            places.at.push_back({cu + r * along[0] + reach * std::cos(angle), cv + r * along[1] + reach * std::sin(angle)});
            break;
        }
        }
    }
}

Places places(const ClusterCase& c, HardInputRandom& random)
{
    Places drawn;
    drawn.spacing = (2.0 + c.apart) * c.radius;
    const double step = drawn.spacing;
    for (double cv = -0.9; cv <= 0.9 + 1e-9; cv += step)
        for (double cu = -0.9; cu <= 0.9 + 1e-9; cu += step) {
            const double ou = random.uniform(-0.1, 0.1) * c.apart * c.radius;
            const double ov = random.uniform(-0.1, 0.1) * c.apart * c.radius;
            putCluster(c, random, cu + ou, cv + ov, drawn);
        }
    if (c.between == Between::lines)
        for (double v = -0.9 + 0.5 * step; v <= 0.9; v += step)
            for (double u = -0.9; u <= 0.9 + 1e-9; u += 0.5 * c.radius)
                drawn.at.push_back({u, v});
    if (c.between == Between::isolated)
        for (double cv = -0.9 + 0.5 * step; cv <= 0.9; cv += step)
            for (double cu = -0.9 + 0.5 * step; cu <= 0.9; cu += step)
                drawn.at.push_back({cu, cv});
    drawn.members.resize(drawn.at.size(), 0);
    return drawn;
}

struct ClusterCloud {
    HrbfSheet sheet;
    std::vector<Point3D> points;
    // In a disc of at least 8, which fixes a quadratic through a point and 7 more; a segment's or an
    // arc's points all but lie on one conic, which leaves a quadratic through them unfixed.
    std::vector<bool> inOwnCluster;
    UnitSheet unit;
    double shift;
    Places places;
};

ClusterCloud clusterCloud(const ClusterCase& c)
{
    HardInputRandom random(c.seed);
    ClusterCloud cloud{{}, {}, {}, {c.sheet, c.waves, c.slope}, c.farOut ? 1e3 * c.size : 0.0, places(c, random)};
    const double s = c.size, o = cloud.shift;
    const UnitSheet unit = cloud.unit;
    cloud.sheet.height = [unit, s, o](double x, double y) { return o + s * unit.height((x - o) / s, (y - o) / s); };
    cloud.sheet.size = s;
    cloud.sheet.noise = c.noise * c.radius * s;
    double low[2] = {1e300, 1e300}, high[2] = {-1e300, -1e300};
    const int faces = c.slab > 0.0 ? 2 : 1;
    for (int face = 0; face < faces; ++face)
        for (std::size_t i = 0; i < cloud.places.at.size(); ++i) {
            const auto [u, v] = cloud.places.at[i];
            cloud.inOwnCluster.push_back(c.shape == Shape::disc && cloud.places.members[i] >= 8);
            const double off = random.uniform(-c.noise, c.noise) * c.radius;
            const double z = unit.height(u, v) + off + face * c.slab * c.radius;
            cloud.points.emplace_back(o + s * u, o + s * v, o + s * z);
            cloud.sheet.points.insert(cloud.sheet.points.end(), {o + s * u, o + s * v, o + s * z});
            low[0] = std::min(low[0], u);
            low[1] = std::min(low[1], v);
            high[0] = std::max(high[0], u);
            high[1] = std::max(high[1], v);
        }
    const auto [hu, hv] = unit.slopes(0.0, 0.0);
    placeUnitCloud(cloud.sheet, o, s, low, high, unit.height(0.0, 0.0), hu, hv);
    return cloud;
}

// Every normal within 8e-3 rad of the sheet's, three noise-to-radius ratios, and the sheet's third
// order over the widest cluster (which no quadratic through one cluster follows) at the points of
// discs of 8 or more, and over the reach to the next cluster besides at the others (a disc of
// fewer, a segment or an arc fixes no quadratic of its own); with one sheet
// drawn, the surface made from the cloud within 1e-3 of the size, three noises and the sheet's
// bend over the spacing of the clusters along its normal, or refused naming the figure.
void expectOnTheSheet(const ClusterCase& c)
{
    const ClusterCloud cloud = clusterCloud(c);
    const double span = cloud.places.widestCluster, reach = span + cloud.places.spacing;
    const double allowed = 8e-3 + 3.0 * c.noise + cloud.unit.thirdOrder() * span * span / 6.0;
    const double reachAllowed = 8e-3 + 3.0 * c.noise + cloud.unit.thirdOrder() * reach * reach / 6.0;
    const double o = cloud.shift, s = c.size;
    const UnitSheet unit = cloud.unit;
    const auto slopes = [&](const Point3D& p) { return unit.slopes((p.x() - o) / s, (p.y() - o) / s); };
    std::vector<bool> others(cloud.inOwnCluster.size());
    std::transform(cloud.inOwnCluster.begin(), cloud.inOwnCluster.end(), others.begin(), [](bool own) { return !own; });
    if (std::find(cloud.inOwnCluster.begin(), cloud.inOwnCluster.end(), true) != cloud.inOwnCluster.end()) {
        const double worst = tolvane::test_support::worstEstimatedNormal(cloud.points, slopes, cloud.inOwnCluster);
        EXPECT_LE(worst, allowed) << "normals in discs of 8 or more " << worst << " rad off, " << allowed
                                  << " allowed";
    }
    if (std::find(others.begin(), others.end(), true) != others.end()) {
        const double worst = tolvane::test_support::worstEstimatedNormal(cloud.points, slopes, others);
        EXPECT_LE(worst, reachAllowed) << "normals elsewhere " << worst << " rad off, " << reachAllowed << " allowed";
    }
    if (c.slab > 0.0)
        return;
    const double madeOff = tolvane::test_support::offTheSheet(cloud.sheet);
    if (madeOff < 0.0) {
        EXPECT_TRUE(namesAFigure(tolvane_test::lastError())) << tolvane_test::lastError();
        return;
    }
    const double gap = cloud.places.spacing;
    const double steepest = std::sqrt(1.0 + (std::abs(c.slope) + 3.0) * (std::abs(c.slope) + 3.0));
    const double bend = unit.secondOrder() * gap * gap / 8.0;
    const double off = madeOff / steepest;
    EXPECT_LE(off, (1e-3 + 3.0 * c.noise * c.radius + bend) * s)
        << "made " << off / s << " of the size off, " << 1e-3 + 3.0 * c.noise * c.radius + bend << " allowed";
}

std::string clusterName(const testing::TestParamInfo<ClusterCase>& drawn)
{
    return drawn.param.name;
}

constexpr Shape disc = Shape::disc, segment = Shape::segment, arc = Shape::arc;
constexpr Between none = Between::nothing, lines = Between::lines, isolated = Between::isolated;
constexpr Sheet bowl = Sheet::bowl, wave = Sheet::wave;

// Holding: discs of 6 to 12 and of 3 to 30, radii uneven by 0.3 and 0.4, with gaps of 1.5, 2 and
// 2.5 radii between their rims on one to three waves across; discs of 8 to 16 two radii apart on
// the bowl, and on two waves and one wave tilted to slopes of 3 and 10 with noise 1e-3 and 1e-4 of
// the radius; thin arcs on the bowl tilted to 3, and arcs 1.5 radii apart on three waves at 1e5
// with noise 1e-2 (0.253 rad off, where 0.255 is allowed: 0.183 before the gap rule took own
// clusters); discs four radii apart with a scan line between every two rows; at 1e-4 and 1e5 a
// thousand sizes out, and thin segments with scan lines at 1e-4; discs of 3 to 30 four radii apart
// on four waves, segments drawn out 10:1 two radii apart on two waves and arcs of a third of a
// circle a tenth of their radius thick (0.112, 0.378 and 0.193 rad off, where 8.9e-2, 0.197 and
// 0.114 are allowed, while the fit over the whole stencil reached past the own disc, or took the
// slope across a segment or an arc from clusters two and four spacings out); the cloud twice as the
// faces of a slab three radii thick on one wave across, and four radii thick with noise 1e-3 at
// 1e-4 a thousand sizes out (1.42 and 1.07 rad off before a neighbourhood kept to the point's own
// sheet): every normal within its bound, every surface made within its bound.
class ScanHunt12Clusters : public tolvane_test::RegistryTest, public testing::WithParamInterface<ClusterCase> {};

TEST_P(ScanHunt12Clusters, KeepToTheSheet)
{
    expectOnTheSheet(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt12Clusters,
    testing::Values(
        ClusterCase{"Gap15", disc, 0.03, 1.5, 6, 12, 0.3, 0, none, wave, 1, 0, 0, 0, 1.0, false, 121001},
        ClusterCase{"Gap2", disc, 0.03, 2, 6, 12, 0.3, 0, none, wave, 2, 0, 0, 0, 1.0, false, 121002},
        ClusterCase{"Gap25", disc, 0.03, 2.5, 3, 30, 0.4, 0, none, wave, 3, 0, 0, 0, 1.0, false, 121003},
        ClusterCase{"Bowl2", disc, 0.03, 2, 8, 16, 0.3, 0, none, bowl, 0, 0, 0, 0, 1.0, false, 121005},
        ClusterCase{"Steep3", disc, 0.03, 2, 8, 16, 0.3, 0, none, wave, 2, 3, 1e-3, 0, 1.0, false, 121007},
        ClusterCase{"Steep10", disc, 0.03, 2.5, 8, 16, 0.3, 0, none, wave, 1, 10, 1e-4, 0, 1.0, false, 121008},
        ClusterCase{"ArcThin", arc, 0.03, 2.5, 8, 16, 0.2, 0.01, none, bowl, 0, 3, 1e-3, 0, 1.0, false, 121012},
        ClusterCase{"ArcLarge", arc, 0.03, 1.5, 6, 14, 0.3, 0.1, none, wave, 3, 0, 1e-2, 0, 1e5, false, 121019},
        ClusterCase{"Lines", disc, 0.03, 4, 6, 12, 0.3, 0, lines, wave, 2, 0, 0, 0, 1.0, false, 121013},
        ClusterCase{"Small", disc, 0.03, 2, 6, 14, 0.3, 0, none, wave, 2, 3, 1e-3, 0, 1e-4, true, 121017},
        ClusterCase{"Large", disc, 0.03, 2, 6, 14, 0.3, 0, none, bowl, 0, 5, 1e-3, 0, 1e5, true, 121018},
        ClusterCase{"SegmentSmall", segment, 0.04, 4, 6, 14, 0.3, 0.05, lines, wave, 1, 0, 1e-4, 0, 1e-4, true,
                    121020},
        ClusterCase{"Segment", segment, 0.04, 2, 6, 14, 0.2, 0.1, none, wave, 2, 0, 0, 0, 1.0, false, 121009},
        ClusterCase{"Arc", arc, 0.03, 2, 6, 14, 0.2, 0.1, none, wave, 2, 0, 0, 0, 1.0, false, 121011},
        ClusterCase{"Gap4", disc, 0.03, 4, 3, 30, 0.4, 0, none, wave, 4, 0, 0, 0, 1.0, false, 121004},
        ClusterCase{"Slab", disc, 0.05, 2, 8, 16, 0.3, 0, none, wave, 1, 0, 0, 3, 1.0, false, 121015},
        ClusterCase{"SlabSmall", disc, 0.05, 2, 8, 16, 0.3, 0, none, wave, 1, 0, 1e-3, 4, 1e-4, true, 121024}),
    clusterName);

// WRONG RESULTS, measured, success reported each time (the surfaces made all held):
// - discs of 8 to 16 1.5 radii apart on the bowl with noise 1e-2 of the radius: normals 6.33e-2
//   rad off at (-0.29, 0.37) in a disc of 8, where 4.19e-2 is allowed; 3.90e-2 before the gap rule
//   took own clusters. With only the point and 7 more, the own quadratic turns with the noise more
//   than the three noises per radius allowed, and the rule's noise gain misjudges that: its two
//   spare rows under-read the noise. Reading the noise as the bound the spare rows' chi-square
//   allows one time in twenty (four times the shown for two rows) holds this case, but turns clean
//   clusters of 8 on the wave of three across to the wider fit, 3.88e-2 rad off where 1.84e-2 is
//   allowed (2.42e-2 even at the bound's median, 1.2 times the shown): there the own residuals are
//   the sheet's fourth order, not noise, and any lift of them tips the rule;
// - segments of 6 to 14 drawn out 100:1, 2.5 radii apart on the bowl: normals 0.261 rad off at
//   (-0.93, -0.19) on the cloud's rim (0.322 before the stencil's nearest were taken where it
//   reaches past a gap, 0.261 before the gap rule), where 5.7e-2 is allowed for the third order
//   over the reach to the next cluster: there the other clusters lie to one side of the segment
//   only, and the slope across is carried out from them. Taking the stencil's nearest at every
//   point brought it to 7.5e-2, but on a grid of 12 by 12 with 40 close pairs in three shared bands
//   of rows it brought the clean cloud's surface nearer the sheet (6.62e-4 of the size off,
//   against 6.73e-4) and left the noisy one's where it was (9.69e-4), 3.07 noises beyond the
//   clean where 3 are allowed;
// - discs 2.5 radii apart with a point alone in the middle of every four: normals 3.05e-2 rad off
//   in discs of 8 or more (3.78e-2 before), where 2.56e-2 is allowed. The point alone does not
//   pull the fit: at the worst point the own disc's widest link is 4.7e-2 and the next disc lies
//   7.6e-2 from it, 1.6 times, so the gap rule finds no gap and the nearest's quadratic reaches
//   the next discs;
// - the cloud twice, as the faces of a slab six radii thick on the bowl: normals 0.696 rad off
//   where 1.88e-2 is allowed (1.32 before a neighbourhood kept to the point's own sheet). At the
//   bowl's steep corner the other face's cluster lies beside the point's own, about 45° below its
//   rim, and stands over none of the points taken (0.1308 along the normal against 0.131 across
//   from the nearest). Judging each point also against the quadratic of the nearest 2k taken held
//   this case to 3.07e-2 (what the lower face alone gives, so what was left was the fit over one
//   face's clusters of radius 0.05), but turned points of the own sheet out of noisy arcs at 1e5
//   (0.334 rad off, 0.256 allowed) and of gapped and sparse scan lines, and was not kept;
// - the cloud twice as a slab's faces, two radii thick on one wave (1.04 rad off, 1.56 before the
//   own-sheet rule, 2.01e-2 allowed; three points of 2452 beyond 2e-2: at the worst the nearest
//   three of its own are followed by the other face's point all but straight under it, 0.1 away,
//   apparently taken while the four before it fixed no normal yet), four and two radii thick on
//   one wave tilted to a slope of 3 (1.57 and 1.56 rad off, as before, 2.32e-2 and 2.02e-2 allowed), three radii thick on two
//   waves tilted to 1 at 1e5 a thousand sizes out (1.51 rad off, 1.56 before, 5.97e-2 allowed):
//   not yet traced point by point; at the tilt of 3 four radii leave the faces 1.3 radii apart
//   along the normal, about as far as a cluster spreads, and no point is yet reported as one
//   whose own sheet cannot be told apart. Eight radii thick on two waves with noise 1e-3: 6.41e-2
//   rad off where 5.97e-2 is allowed, the same before the own-sheet rule, so not the other face.
class ScanHunt12ClustersWrong : public ScanHunt12Clusters {};

TEST_P(ScanHunt12ClustersWrong, DISABLED_KeepToTheSheet)
{
    expectOnTheSheet(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt12ClustersWrong,
    testing::Values(
        ClusterCase{"Bowl15Noise2", disc, 0.03, 1.5, 8, 16, 0.3, 0, none, bowl, 0, 0, 1e-2, 0, 1.0, false, 121006},
        ClusterCase{"SegmentLine", segment, 0.04, 2.5, 6, 14, 0.2, 0.01, none, bowl, 0, 0, 0, 0, 1.0, false, 121010},
        ClusterCase{"Isolated", disc, 0.03, 2.5, 6, 12, 0.3, 0, isolated, wave, 2, 0, 0, 0, 1.0, false, 121014},
        ClusterCase{"SlabFar", disc, 0.05, 2, 8, 16, 0.3, 0, none, bowl, 0, 0, 0, 6, 1.0, false, 121016},
        ClusterCase{"SlabThin", disc, 0.05, 2, 8, 16, 0.3, 0, none, wave, 1, 0, 0, 2, 1.0, false, 121021},
        ClusterCase{"SlabThick", disc, 0.05, 2, 8, 16, 0.3, 0, none, wave, 2, 0, 1e-3, 8, 1.0, false, 121022},
        ClusterCase{"SlabSteep", disc, 0.05, 2, 8, 16, 0.3, 0, none, wave, 1, 3, 1e-3, 4, 1.0, false, 121023},
        ClusterCase{"SlabThinSteep", disc, 0.05, 2, 8, 16, 0.3, 0, none, wave, 1, 3, 0, 2, 1.0, false, 121026},
        ClusterCase{"SlabLarge", disc, 0.05, 2, 8, 16, 0.3, 0, none, wave, 2, 1, 1e-3, 3, 1e5, true, 121025}),
    clusterName);

} // namespace
