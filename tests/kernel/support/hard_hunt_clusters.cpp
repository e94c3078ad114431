/*
 * Scatters clusters of points over a known height sheet on a unit square, then holds the normals
 * estimated from them, and the surface made through them, to bounds derived from the sheet's
 * derivatives. One seeded random source feeds first the places and then the noise, so a case gives
 * the same cloud on each run, and a draw added or moved changes what is drawn after it. Places are
 * kept in unit coordinates; clusterCloud scales and shifts them, and expectOnTheSheet maps points
 * back before asking for their true slopes.
 */
#include "support/hard_hunt_clusters.h"

#include "interface/registry_fixture.h"
#include "support/estimated_normal_measure.h"
#include "support/hard_input_random.h"
#include "support/hrbf_sheet_measures.h"
#include "support/refusal_figure.h"

#include <algorithm>
#include <cmath>

namespace tolvane::test_support::cluster_clouds {

using orn::foundation::Point3D;

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kTiltAngle = 0.7;

}  // namespace

double UnitSheet::height(double u, double v) const
{
    const double tilt = slope * (std::cos(kTiltAngle) * u + std::sin(kTiltAngle) * v);
    if (kind == Sheet::bowl)
        return 0.3 * (u * u + v * v) + 0.2 * (u * u * u - 3.0 * u * v * v) + 0.1 * (u * u * u * u + v * v * v * v) +
               tilt;
    // Amplitude falls as 1 / waves, so more waves steepen the curvature but not the slope. With no
    // waves both a and w are 0 and the term vanishes without a division by zero.
    const double a = waves > 0 ? 0.1 / waves : 0.0, w = kPi * waves;
    const double folded = kind == Sheet::crease ? fold * std::abs(u - creaseAt) : 0.0;
    return 0.15 * u * u - 0.1 * v * v + 0.05 * u * v + a * std::sin(w * u + 0.4) * std::cos(0.5 * w * v) + tilt +
           folded;
}

// The exact gradient of height(), term by term; a change to one must be made in the other, or true
// normals no longer belong to the points.
std::array<double, 2> UnitSheet::slopes(double u, double v, bool farSide) const
{
    const double tu = slope * std::cos(kTiltAngle), tv = slope * std::sin(kTiltAngle);
    if (kind == Sheet::bowl)
        return {0.6 * u + 0.6 * (u * u - v * v) + 0.4 * u * u * u + tu, 0.6 * v - 1.2 * u * v + 0.4 * v * v * v + tv};
    const double a = waves > 0 ? 0.1 / waves : 0.0, w = kPi * waves;
    // farSide gives the slope across the crease as if the point lay on its other side: at u >
    // creaseAt the fold adds +fold, and -fold with farSide set.
    const bool above = (u > creaseAt) != farSide;
    const double folded = kind == Sheet::crease ? (above ? fold : -fold) : 0.0;
    return {0.3 * u + 0.05 * v + a * w * std::cos(w * u + 0.4) * std::cos(0.5 * w * v) + tu + folded,
            -0.2 * v + 0.05 * u - 0.5 * a * w * std::sin(w * u + 0.4) * std::sin(0.5 * w * v) + tv};
}

// Bounds the third derivative along any direction. For the bowl, the cubic gives 0.2 · 6 = 1.2 and
// the quartic 2.4 |u| with |u| up to 1.1. The waves run along (w, ±w/2), of length 1.118 w, so one
// wave gives about 4.3 and two give about 17.
double UnitSheet::thirdOrder() const
{
    if (kind == Sheet::bowl)
        return 1.2 + 2.4 * 1.1;
    const double a = waves > 0 ? 0.1 / waves : 0.0;
    return a * std::pow(1.118 * kPi * waves, 3);
}

// The crease's fold has no second derivative to count here; expectOnTheSheet adds its share
// separately.
double UnitSheet::secondOrder() const
{
    const double a = waves > 0 ? 0.1 / waves : 0.0, w = kPi * waves;
    return kind == Sheet::bowl ? 0.6 + 2.4 + 1.2 * 1.1 : 0.3 + a * w * w * 1.25;
}

namespace {

void putCluster(const ClusterCase& c, HardInputRandom& random, double cu, double cv, int dense, Places& places)
{
    const double share = random.uniform(-c.uneven, c.uneven);
    const double r = c.radius * (1.0 + share);
    // The 0.999 lets truncation reach `most`: 3 to 5 draws from 0 to 2.999, which gives 3, 4 or 5.
    const int drawn = c.fewest + static_cast<int>(random.uniform(0.0, c.most - c.fewest + 0.999));
    const int members = dense > 0 ? dense : drawn;
    // Drawn even when the case fixes the turn, so that fixing it leaves the later draws as they
    // were.
    const double drawnTurn = random.uniform(0.0, kPi);
    const double turn = c.turn >= 0.0 ? c.turn : drawnTurn;
    places.widestCluster = std::max(places.widestCluster, 2.0 * r);
    // Each point carries its cluster's size, so this list must grow by as many entries as points
    // are pushed below.
    places.members.insert(places.members.end(), members, members);
    for (int m = 0; m < members; ++m) {
        const double a = random.uniform(-1.0, 1.0);
        const double b = random.uniform(-1.0, 1.0);
        // Odd members of a cross lie along a second arm, 60° from the first.
        const double toward = c.shape == Shape::cross && m % 2 == 1 ? turn + kPi / 3.0 : turn;
        const double along[2] = {std::cos(toward), std::sin(toward)};
        switch (c.shape) {
        case Shape::disc:
            places.at.push_back({cu + r * a, cv + r * b});
            break;
        case Shape::segment:
        case Shape::cross:
            places.at.push_back({cu + r * (a * along[0] - c.thin * b * along[1]),
                                 cv + r * (a * along[1] + c.thin * b * along[0])});
            break;
        case Shape::arc: {
            // The arc's circle is centred r away along `turn`, so its middle (a = 0, b = 0) falls
            // on the cluster's centre, and it spans 60° to either side.
            const double angle = turn + kPi + a * kPi / 3.0;
            const double reach = r * (1.0 + c.thin * b);
            places.at.push_back({cu + r * along[0] + reach * std::cos(angle), cv + r * along[1] + reach * std::sin(angle)});
            break;
        }
        }
    }
}

// Scan lines half a spacing off the rows of clusters, turned by the case's line angle, a point
// every half radius along them, over the square the clusters' centres span.
void putScanLines(const ClusterCase& c, double step, Places& drawn)
{
    const double along[2] = {std::cos(c.lineAngle), std::sin(c.lineAngle)};
    // Half the square's extent along the turned direction, and equally across it: 0.9 at 0°, about
    // 1.27 at 45°. What overshoots is clipped below.
    const double reach = 0.9 * (std::abs(along[0]) + std::abs(along[1]));
    for (double t = -reach + 0.5 * step; t <= reach; t += step)
        for (double s = -reach; s <= reach + 1e-9; s += 0.5 * c.radius) {
            const double u = s * along[0] - t * along[1], v = s * along[1] + t * along[0];
            if (std::abs(u) <= 0.9 + 1e-9 && std::abs(v) <= 0.9 + 1e-9)
                drawn.at.push_back({u, v});
        }
}

Places places(const ClusterCase& c, HardInputRandom& random)
{
    Places drawn;
    // Centre to centre, leaving `apart` radii between clusters of even size: radius 0.1 and apart
    // 1 give 0.3, seven clusters a side. The radius must be positive, since the loops step by it.
    drawn.spacing = (2.0 + c.apart) * c.radius;
    const double step = drawn.spacing;
    const auto outer = [step](double at) { return at < -0.9 + 1e-9 || at + step > 0.9 + 1e-9; };
    // Half open and one step wide, so at most one row and one column qualify and a single cluster
    // gets the dense count.
    const auto middle = [step](double at) { return at >= -0.5 * step && at < 0.5 * step; };
    for (double cv = -0.9; cv <= 0.9 + 1e-9; cv += step)
        for (double cu = -0.9; cu <= 0.9 + 1e-9; cu += step) {
            const double ou = random.uniform(-0.1, 0.1) * c.apart * c.radius;
            const double ov = random.uniform(-0.1, 0.1) * c.apart * c.radius;
            if (c.layout == Layout::rim && !outer(cu) && !outer(cv))
                continue;
            putCluster(c, random, cu + ou, cv + ov, middle(cu) && middle(cv) ? c.dense : 0, drawn);
        }
    if (c.between == Between::lines)
        putScanLines(c, step, drawn);
    if (c.between == Between::isolated)
        for (double cv = -0.9 + 0.5 * step; cv <= 0.9; cv += step)
            for (double cu = -0.9 + 0.5 * step; cu <= 0.9; cu += step)
                drawn.at.push_back({cu, cv});
    // Pads the scan-line and isolated points with 0 members, so it must follow every push.
    drawn.members.resize(drawn.at.size(), 0);
    return drawn;
}

}  // namespace

ClusterCloud clusterCloud(const ClusterCase& c)
{
    HardInputRandom random(c.seed);
    ClusterCloud cloud{{}, {}, {}, {c.sheet, c.waves, c.slope, c.fold, c.creaseAt}, c.farOut ? 1e3 * c.size : 0.0,
                       places(c, random)};
    const double s = c.size, o = cloud.shift;
    const UnitSheet unit = cloud.unit;
    // Captures copies, because the function outlives this scope inside the returned cloud.
    cloud.sheet.height = [unit, s, o](double x, double y) { return o + s * unit.height((x - o) / s, (y - o) / s); };
    cloud.sheet.size = s;
    cloud.sheet.noise = c.noise * c.radius * s;
    double low[2] = {1e300, 1e300}, high[2] = {-1e300, -1e300};
    const int faces = c.slab > 0.0 ? 2 : 1;
    for (int face = 0; face < faces; ++face)
        for (std::size_t i = 0; i < cloud.places.at.size(); ++i) {
            const auto [u, v] = cloud.places.at[i];
            // Pushed once per face, to stay parallel to cloud.points, which holds every place
            // twice for a slab.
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

void expectOnTheSheet(const ClusterCase& c)
{
    const ClusterCloud cloud = clusterCloud(c);
    const double span = cloud.places.widestCluster, reach = span + cloud.places.spacing;
    // In radians: a base, the tilt noise can give across a cluster, and the M h² / 6 error of a
    // slope taken over width h. One wave and a span of 0.2 give 4.3 · 0.04 / 6, about 0.029, for
    // the last.
    const double allowed = 8e-3 + 3.0 * c.noise + cloud.unit.thirdOrder() * span * span / 6.0;
    const double reachAllowed = 8e-3 + 3.0 * c.noise + cloud.unit.thirdOrder() * reach * reach / 6.0;
    const double o = cloud.shift, s = c.size;
    const UnitSheet unit = cloud.unit;
    const auto unitAt = [&](const Point3D& p) { return std::array<double, 2>{(p.x() - o) / s, (p.y() - o) / s}; };
    // Scale and shift are the same on all three axes, so unit slopes hold for the cloud as well.
    const auto slopes = [&](const Point3D& p) {
        const auto [u, v] = unitAt(p);
        return unit.slopes(u, v);
    };
    const auto nearTheCrease = [&](std::size_t i) {
        return c.sheet == Sheet::crease && std::abs(unitAt(cloud.points[i])[0] - c.creaseAt) < reach;
    };
    // Each point falls in exactly one group; the crease takes precedence, as neighbours within
    // reach may lie on both its sides.
    std::vector<bool> own(cloud.points.size()), others(cloud.points.size()), creased(cloud.points.size());
    for (std::size_t i = 0; i < cloud.points.size(); ++i) {
        creased[i] = nearTheCrease(i);
        own[i] = !creased[i] && cloud.inOwnCluster[i];
        others[i] = !creased[i] && !cloud.inOwnCluster[i];
    }
    const auto any = [](const std::vector<bool>& judged) {
        return std::find(judged.begin(), judged.end(), true) != judged.end();
    };
    if (any(own)) {
        const double worst = worstEstimatedNormal(cloud.points, slopes, own);
        EXPECT_LE(worst, allowed) << "normals in discs of 8 or more " << worst << " rad off, " << allowed
                                  << " allowed";
    }
    if (any(others)) {
        const double worst = worstEstimatedNormal(cloud.points, slopes, others);
        EXPECT_LE(worst, reachAllowed) << "normals elsewhere " << worst << " rad off, " << reachAllowed << " allowed";
    }
    if (any(creased)) {
        const auto sides = [&](const Point3D& p) {
            const auto [u, v] = unitAt(p);
            return std::array<std::array<double, 2>, 2>{unit.slopes(u, v), unit.slopes(u, v, true)};
        };
        const double worst = worstEstimatedNormalToEitherSide(cloud.points, sides, creased);
        EXPECT_LE(worst, reachAllowed) << "normals by the crease " << worst << " rad off either side's, "
                                       << reachAllowed << " allowed";
    }
    // The sheet's height describes only a slab's first face, so only the normals are checked
    // there.
    if (c.slab > 0.0)
        return;
    const double madeOff = offTheSheet(cloud.sheet);
    // A negative result is accepted as a refusal, provided the error names a figure.
    if (madeOff < 0.0) {
        EXPECT_TRUE(namesAFigure(tolvane_test::lastError())) << tolvane_test::lastError();
        return;
    }
    // Over the rim's hole, nothing holds the surface nearer the sheet than the chord across it.
    const double gap = c.layout == Layout::rim ? 1.8 - 2.0 * c.radius : cloud.places.spacing;
    // The ratio of a gap along z to the perpendicular one at slope |slope| + 3; without tilt it is
    // √10, about 3.16.
    const double steepest = std::sqrt(1.0 + (std::abs(c.slope) + 3.0) * (std::abs(c.slope) + 3.0));
    // How far a chord across the gap can stray: M gap² / 8 from curvature, and fold · gap / 2 at a
    // crease, so fold 0.5 over a gap of 0.4 adds 0.1.
    const double bend = unit.secondOrder() * gap * gap / 8.0 + std::abs(c.fold) * gap / 2.0;
    const double off = madeOff / steepest;
    EXPECT_LE(off, (1e-3 + 3.0 * c.noise * c.radius + bend) * s)
        << "made " << off / s << " of the size off, " << 1e-3 + 3.0 * c.noise * c.radius + bend << " allowed";
}

// GoogleTest puts this in the test's name, so case names must be unique and hold only letters,
// digits and underscores.
std::string clusterName(const ::testing::TestParamInfo<ClusterCase>& drawn)
{
    return drawn.param.name;
}

}  // namespace tolvane::test_support::cluster_clouds
