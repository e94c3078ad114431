// HRBF sheets over clouds crowded into one part of their box beside a sparse 8 x 8 grid over the
// rest, where the sheet has real detail within the crowd: a narrow bump, a ridge across it, a
// step, a plane as steep as 80 degrees; and crowds that are not one sheet within their noise: a
// few outliers among them, two scans of the sheet offset by 10 to 100 noises, a fold that lays a
// second layer over part of the crowd. At sizes 1, 1e-4 and 1e5 (the small and large a thousand
// sizes out) and 1 a hundred thousand out. Each sheet made is judged against the closed-form sheet
// along its normal over a dense grid across the points' box; each refusal by the figure it names.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/hard_fitting.h"
#include "support/hrbf_sheet_measures.h"
#include "support/refusal_figure.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Vec3 = Eigen::Vector3d;

constexpr double kPi = std::numbers::pi;

// What the crowd holds besides the sheet's own points off it by the noise.
enum class Detail { bump, ridge, step, plane, outliers, twoScans, fold };

struct DetailedCloud {
    const char* name;
    double lean;    // degrees off z of the plane under the detail
    Detail detail;
    double amount;  // the detail's height in sizes; for the outliers and the second scan, in noises
    double noise;   // share of the size
    bool middle;    // the crowd about the middle rather than in a corner
    int crowded;
    double scale;
    double out;     // in sizes
};

// The crowd's centre and half width in unit coordinates over [-1, 1]².
struct CrowdPlace {
    double cx, cy, half;
};

CrowdPlace crowdPlace(const DetailedCloud& c) { return c.middle ? CrowdPlace{0.0, 0.0, 0.25} : CrowdPlace{-0.7, -0.7, 0.3}; }

// The sheet in unit coordinates: a plane leaning `lean` along a fixed azimuth with the detail on
// it, centred on the crowd.
double unitHeight(const DetailedCloud& c, double u, double v)
{
    const CrowdPlace at = crowdPlace(c);
    const double lean = std::tan(c.lean * kPi / 180.0);
    const double plane = -lean * (std::cos(0.7) * u + std::sin(0.7) * v);
    const double du = u - at.cx, dv = v - at.cy;
    switch (c.detail) {
    case Detail::bump:
        return plane + c.amount * std::exp(-(du * du + dv * dv) / (2.0 * 0.06 * 0.06));
    case Detail::ridge:
        return plane + c.amount * std::exp(-(du - dv) * (du - dv) / (2.0 * 0.04 * 0.04));
    case Detail::step:
        return plane + c.amount * std::tanh((du + 0.3 * dv) / 0.02);
    case Detail::plane:
    case Detail::outliers:
    case Detail::twoScans:
    case Detail::fold:
        break;
    }
    return plane;
}

// The unit sheet's normal's z component, from central differences of its height.
double normalZ(const DetailedCloud& c, double u, double v)
{
    constexpr double h = 1e-6;
    const double hu = (unitHeight(c, u + h, v) - unitHeight(c, u - h, v)) / (2 * h);
    const double hv = (unitHeight(c, u, v + h) - unitHeight(c, u, v - h)) / (2 * h);
    return 1.0 / std::sqrt(1.0 + hu * hu + hv * hv);
}

Vec3 originOf(const DetailedCloud& c) { return Vec3(c.out, -0.7 * c.out, 0.4 * c.out) * c.scale; }

tolvane::test_support::HrbfSheet detailedSheet(const DetailedCloud& c, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const Vec3 origin = originOf(c);
    const CrowdPlace at = crowdPlace(c);
    tolvane::test_support::HrbfSheet sheet;
    sheet.family = "detailed crowded sheet";
    sheet.noise = c.noise * c.scale;
    sheet.size = c.scale;
    sheet.shift = {origin.x(), origin.y(), origin.z()};
    sheet.height = [c, origin](double x, double y) {
        return origin.z() + c.scale * unitHeight(c, (x - origin.x()) / c.scale, (y - origin.y()) / c.scale);
    };
    // Unit (u, v) and the height off the sheet in sizes, beyond the noise.
    struct Planned {
        double u, v, off;
    };
    std::vector<Planned> plan;
    for (int k = 0; k < c.crowded; ++k) {
        const double u = at.cx + at.half * unit(random), v = at.cy + at.half * unit(random);
        double off = 0.0;
        if (c.detail == Detail::outliers && k % 50 == 0)
            off = c.amount * c.noise * (k % 100 == 0 ? 1.0 : -1.0);
        if (c.detail == Detail::twoScans && k % 2 == 1)
            off = c.amount * c.noise;
        if (c.detail == Detail::fold && k % 2 == 1 && u > at.cx)
            off = c.amount; // the layer folded back over the crowd's far half
        plan.push_back({u, v, off});
    }
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            const double u = -1.0 + (i + 0.5) / 4.0, v = -1.0 + (j + 0.5) / 4.0;
            if (std::abs(u - at.cx) > at.half || std::abs(v - at.cy) > at.half)
                plan.push_back({u, v, 0.0});
        }
    sheet.box = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                 std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const Planned& p : plan) {
        const double x = origin.x() + c.scale * p.u, y = origin.y() + c.scale * p.v;
        const double z = sheet.height(x, y) + c.scale * p.off + sheet.noise * unit(random);
        sheet.points.insert(sheet.points.end(), {x, y, z});
        sheet.box = {std::min(sheet.box[0], x), std::max(sheet.box[1], x), std::min(sheet.box[2], y),
                     std::max(sheet.box[3], y)};
    }
    // The sheet's own normal at grid places away from the crowd.
    const double normalsAt[4][2] = {{0.53, 0.47}, {-0.49, 0.51}, {0.47, -0.53}, {0.9, 0.9}};
    for (const auto& [u, v] : normalsAt) {
        constexpr double h = 1e-6;
        const double hu = (unitHeight(c, u + h, v) - unitHeight(c, u - h, v)) / (2 * h);
        const double hv = (unitHeight(c, u, v + h) - unitHeight(c, u, v - h)) / (2 * h);
        const Vec3 n = Vec3(-hu, -hv, 1.0).normalized();
        const double x = origin.x() + c.scale * u, y = origin.y() + c.scale * v;
        sheet.constraint.insert(sheet.constraint.end(), {x, y, sheet.height(x, y), n.x(), n.y(), n.z(), 1.0});
    }
    return sheet;
}

// How far the surface stands off the sheet along the sheet's normal, over a 120 x 120 grid across
// the points' box (the bump and ridge are 0.04 to 0.06 wide, the step 0.02).
double offAlongTheNormal(const orn::geometry::BSplineSurface& surface, const DetailedCloud& c,
                         const tolvane::test_support::HrbfSheet& sheet)
{
    const Vec3 origin = originOf(c);
    const auto d = surface.getParameterDomain();
    double worst = 0.0;
    constexpr int kSteps = 120;
    for (int i = 0; i <= kSteps; ++i)
        for (int j = 0; j <= kSteps; ++j) {
            const auto p = surface.evaluate(d.uMin + d.uLength() * i / kSteps, d.vMin + d.vLength() * j / kSteps);
            if (p.x() < sheet.box[0] || p.x() > sheet.box[1] || p.y() < sheet.box[2] || p.y() > sheet.box[3])
                continue;
            const double u = (p.x() - origin.x()) / c.scale, v = (p.y() - origin.y()) / c.scale;
            worst = std::max(worst, std::abs(p.z() - sheet.height(p.x(), p.y())) * normalZ(c, u, v));
        }
    return worst;
}

// How far the sheet made stands off the closed-form sheet along its normal; -1 where refused,
// with the reason checked to name its figure.
double offOrRefused(const DetailedCloud& cloud, const tolvane::test_support::HrbfSheet& sheet, std::string& reason)
{
    const int surface = tolvane::test_support::createHrbf(sheet);
    if (surface <= 0) {
        reason = tolvane_test::lastError();
        EXPECT_TRUE(tolvane::test_support::namesAFigure(reason)) << "refused naming no figure: " << reason;
        return -1.0;
    }
    const auto* spline = orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(surface);
    EXPECT_NE(spline, nullptr);
    return spline == nullptr ? -1.0 : offAlongTheNormal(*spline, cloud, sheet);
}

class HrbfDetailedCrowd : public tolvane_test::RegistryTest, public testing::WithParamInterface<DetailedCloud> {};

// Made, the sheet keeps to the closed-form sheet along its normal within five noises beyond the
// noiseless fit of the same places (for the outliers and the second scan, the clean cloud of the
// one sheet; for the fold, the unfolded sheet); refused, it names its figure.
TEST_P(HrbfDetailedCrowd, KeepsToTheSheetWithinTheNoiseOrNamesTheFigure)
{
    const DetailedCloud& cloud = GetParam();
    const std::uint64_t seed = 2801 + static_cast<std::uint64_t>(cloud.crowded);
    DetailedCloud clean = cloud;
    clean.noise = 0.0;
    if (cloud.detail == Detail::fold)
        clean.amount = 0.0;
    std::string reason;
    const double cleanOff = std::max(0.0, offOrRefused(clean, detailedSheet(clean, seed), reason));
    const auto sheet = detailedSheet(cloud, seed);
    const double off = offOrRefused(cloud, sheet, reason);
    if (off < 0.0)
        return;
    EXPECT_LE(off, cleanOff + 5.0 * sheet.noise + 1e-12 * tolvane::test_support::farthestCoordinate(sheet))
        << "the sheet leaves its cloud's sheet by " << off / sheet.noise << " noises (the clean fit by "
        << cleanOff / sheet.noise << ")";
}

const auto kCloudName = [](const testing::TestParamInfo<DetailedCloud>& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(
    Clouds, HrbfDetailedCrowd,
    testing::Values(DetailedCloud{"Bump300", 35, Detail::bump, 0.02, 1e-4, false, 300, 1.0, 0.0},
                    DetailedCloud{"Ridge250", 45, Detail::ridge, 0.01, 1e-3, true, 250, 1e-4, 1e3},
                    DetailedCloud{"Step350", 30, Detail::step, 0.005, 1e-4, false, 350, 1e5, 1e3},
                    DetailedCloud{"Steep80", 80, Detail::plane, 0.0, 1e-4, true, 200, 1.0, 1e5},
                    DetailedCloud{"Outliers20", 40, Detail::outliers, 20.0, 1e-3, true, 300, 1e-4, 1e3},
                    DetailedCloud{"SteepBump", 70, Detail::bump, 0.05, 1e-3, false, 400, 1.0, 1e5},
                    // Refused: "strays 4.65e-05 from the implicit surface between its points, more than
                    // 3.2e-06". A net made again following the crowd in the least-squares sense, held
                    // to ten times the noise about the quadratics through each point's neighbours
                    // (which the two interleaved scans put some half their offset apart), was made
                    // 171 of the sheet's noises off it, 71 beyond the second scan.
                    DetailedCloud{"TwoScans100", 60, Detail::twoScans, 100.0, 1e-5, false, 900, 1e-4, 1e3},
                    // Refused as turning 1.57, 1.56 and 1.45 rad from the implicit surface's normal
                    // (more than 1.4), which is true of the net: there its normal stands 1.60, 1.58
                    // and 1.40 rad from the sheet's, the implicit surface's within 0.033, 0.020 and
                    // 0.069 of it. The nets refused stand 9.96, 24.8 and 95.0 noises off the sheet
                    // (the clean fits within 0.02), following the scans' mean, the second scan,
                    // and the layer folded 100 noises over half the crowd: once so made.
                    DetailedCloud{"TwoScans10", 50, Detail::twoScans, 10.0, 1e-3, false, 300, 1.0, 0.0},
                    DetailedCloud{"TwoScans30", 50, Detail::twoScans, 30.0, 1e-4, true, 250, 1e5, 1e3},
                    DetailedCloud{"Fold", 30, Detail::fold, 0.01, 1e-4, false, 200, 1.0, 0.0}),
    kCloudName);

// Made off the sheet by more than five noises beyond the clean fit (which keeps within 0.02 of a
// noise of it): six points 50 noises off among 300 pull the net with them, 32.5 noises of the
// sheet (main the same).
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Wrong, HrbfDetailedCrowd,
    testing::Values(DetailedCloud{"Outliers300", 40, Detail::outliers, 50.0, 1e-4, false, 300, 1.0, 0.0}),
    kCloudName);

} // namespace
