// HRBF sheets over clouds crowded into one part of their box beside a sparse grid over the rest:
// more points in a few cells of the net than it has controls there, so the net follows them in the
// least-squares sense. The sheets are planes tilted 30 to 60 degrees and such planes bent by a
// wave of 0.05 of the size, with noise of 1e-5 to 1e-2 of the size, at sizes 1, 1e-4 and 1e5 (the
// small and large a thousand sizes out). Each sheet made is judged against the closed-form sheet
// along its normal; each refusal by the figure it names.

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

enum class Crowd { corner, middle, diagonal, twoCorners };

struct CrowdedCloud {
    const char* name;
    double lean;    // degrees off z
    double azimuth; // radians
    double wave;    // amplitude of the bend, in sizes
    double noise;   // share of the size
    Crowd crowd;
    int crowded;    // points in the crowd, besides a grid of 8 x 8 over the box less its crowded cells
    double scale;
    double out;     // in sizes
    bool mustBeMade;
};

// Where the crowd's points fall over [-1, 1]² (in sizes), and whether a grid point at (x, y) lies
// in it (the grid leaves the crowded places to the crowd).
std::pair<double, double> crowdPoint(Crowd crowd, std::mt19937_64& random, int k)
{
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double a = unit(random), b = unit(random);
    switch (crowd) {
    case Crowd::middle:
        return {0.2 * a, 0.2 * b};
    case Crowd::diagonal:
        return {0.7 * a + 0.05 * b, 0.7 * a - 0.05 * b};
    case Crowd::twoCorners:
        return k % 2 == 0 ? std::pair{-0.8 + 0.2 * a, -0.8 + 0.2 * b} : std::pair{0.8 + 0.2 * a, 0.8 + 0.2 * b};
    case Crowd::corner:
        break;
    }
    return {-0.75 + 0.25 * a, -0.75 + 0.25 * b};
}

bool inTheCrowd(Crowd crowd, double x, double y)
{
    switch (crowd) {
    case Crowd::middle:
        return std::abs(x) < 0.2 && std::abs(y) < 0.2;
    case Crowd::diagonal:
        return std::abs(x - y) < 0.1 && std::abs(x) < 0.75;
    case Crowd::twoCorners:
        return (x < -0.6 && y < -0.6) || (x > 0.6 && y > 0.6);
    case Crowd::corner:
        break;
    }
    return x < -0.5 && y < -0.5;
}

// The plane leaning `lean` off z through the cloud's origin, bent by wave · sin(1.5 x) cos(1.2 y)
// (x and y in sizes about the origin), with its slopes.
struct Sheet {
    Vec3 origin;
    double size;
    double slopeX, slopeY, wave;
    double height(double x, double y) const
    {
        const double u = (x - origin.x()) / size, v = (y - origin.y()) / size;
        return origin.z() + size * (slopeX * u + slopeY * v + wave * std::sin(1.5 * u) * std::cos(1.2 * v));
    }
    Vec3 normal(double x, double y) const
    {
        const double u = (x - origin.x()) / size, v = (y - origin.y()) / size;
        const double hx = slopeX + 1.5 * wave * std::cos(1.5 * u) * std::cos(1.2 * v);
        const double hy = slopeY - 1.2 * wave * std::sin(1.5 * u) * std::sin(1.2 * v);
        return Vec3(-hx, -hy, 1.0).normalized();
    }
};

Sheet sheetOf(const CrowdedCloud& c)
{
    const double lean = c.lean * kPi / 180.0, shift = c.out * c.scale;
    return {Vec3(shift, -0.7 * shift, 0.4 * shift), c.scale, -std::tan(lean) * std::cos(c.azimuth),
            -std::tan(lean) * std::sin(c.azimuth), c.wave};
}

tolvane::test_support::HrbfSheet crowdedSheet(const CrowdedCloud& c, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const Sheet truth = sheetOf(c);
    tolvane::test_support::HrbfSheet sheet;
    sheet.family = "crowded tilted sheet";
    sheet.noise = c.noise * c.scale;
    sheet.size = c.scale;
    sheet.shift = {truth.origin.x(), truth.origin.y(), truth.origin.z()};
    sheet.height = [truth](double x, double y) { return truth.height(x, y); };
    std::vector<std::pair<double, double>> plan;
    for (int k = 0; k < c.crowded; ++k)
        plan.push_back(crowdPoint(c.crowd, random, k));
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            const double x = -1.0 + (i + 0.5) / 4.0, y = -1.0 + (j + 0.5) / 4.0;
            if (!inTheCrowd(c.crowd, x, y))
                plan.emplace_back(x, y);
        }
    sheet.box = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                 std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const auto& [px, py] : plan) {
        const double x = truth.origin.x() + c.scale * px, y = truth.origin.y() + c.scale * py;
        sheet.points.insert(sheet.points.end(), {x, y, truth.height(x, y) + sheet.noise * unit(random)});
        sheet.box = {std::min(sheet.box[0], x), std::max(sheet.box[1], x), std::min(sheet.box[2], y),
                     std::max(sheet.box[3], y)};
    }
    // The sheet's own normal at its middle and between the grid points towards its corners.
    const double at[5][2] = {{0.0, 0.0}, {0.53, 0.47}, {-0.49, 0.51}, {-0.52, -0.46}, {0.47, -0.53}};
    for (const auto& [u, v] : at) {
        const double x = truth.origin.x() + c.scale * u, y = truth.origin.y() + c.scale * v;
        const Vec3 n = truth.normal(x, y);
        sheet.constraint.insert(sheet.constraint.end(), {x, y, truth.height(x, y), n.x(), n.y(), n.z(), 1.0});
    }
    return sheet;
}

// How far the surface stands off the sheet along the sheet's normal, over a 60 x 60 grid across
// the points' box: the height error there times the normal's z component.
double offAlongTheNormal(const orn::geometry::BSplineSurface& surface, const CrowdedCloud& c,
                         const tolvane::test_support::HrbfSheet& sheet)
{
    const Sheet truth = sheetOf(c);
    const auto d = surface.getParameterDomain();
    double worst = 0.0;
    constexpr int kSteps = 60;
    for (int i = 0; i <= kSteps; ++i)
        for (int j = 0; j <= kSteps; ++j) {
            const auto p = surface.evaluate(d.uMin + d.uLength() * i / kSteps, d.vMin + d.vLength() * j / kSteps);
            if (p.x() < sheet.box[0] || p.x() > sheet.box[1] || p.y() < sheet.box[2] || p.y() > sheet.box[3])
                continue;
            worst = std::max(worst, std::abs(p.z() - truth.height(p.x(), p.y())) * truth.normal(p.x(), p.y()).z());
        }
    return worst;
}

class HrbfCrowded : public tolvane_test::RegistryTest, public testing::WithParamInterface<CrowdedCloud> {};

// How far the sheet made from the cloud stands off its closed-form sheet along the normal; -1 where
// it is refused, with the reason checked to name its figure.
double offOrRefused(const CrowdedCloud& cloud, const tolvane::test_support::HrbfSheet& sheet)
{
    const int surface = tolvane::test_support::createHrbf(sheet);
    if (surface <= 0) {
        const std::string reason = tolvane_test::lastError();
        EXPECT_TRUE(tolvane::test_support::namesAFigure(reason)) << "refused naming no figure: " << reason;
        return -1.0;
    }
    const auto* spline = orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(surface);
    EXPECT_NE(spline, nullptr);
    return spline == nullptr ? -1.0 : offAlongTheNormal(*spline, cloud, sheet);
}

// Made, the sheet keeps to the closed-form sheet along its normal within five noises, beyond the
// fit of the same points without noise for the wave (a grid of 8 x 8 lets that stand up to 1e-3
// of the size off it near the crowd; a plane's clean fit keeps within 2e-6 of it); refused, it
// names its figure. The planes must be made.
TEST_P(HrbfCrowded, KeepsToTheSheetWithinTheNoiseOrNamesTheFigure)
{
    const CrowdedCloud& cloud = GetParam();
    const std::uint64_t seed = 7001 + static_cast<std::uint64_t>(cloud.crowded);
    CrowdedCloud clean = cloud;
    clean.noise = 0.0;
    const double cleanOff = cloud.wave > 0.0 ? std::max(0.0, offOrRefused(clean, crowdedSheet(clean, seed))) : 0.0;
    const auto sheet = crowdedSheet(cloud, seed);
    const double off = offOrRefused(cloud, sheet);
    if (off < 0.0) {
        EXPECT_FALSE(cloud.mustBeMade) << "a cloud within the noise of a plane refused: " << tolvane_test::lastError();
        return;
    }
    EXPECT_LE(off, cleanOff + 5.0 * sheet.noise + 1e-12 * tolvane::test_support::farthestCoordinate(sheet))
        << "the sheet leaves its cloud's sheet";
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, HrbfCrowded,
    testing::Values(CrowdedCloud{"CornerPlane100", 40, 0.3, 0.0, 1e-3, Crowd::corner, 100, 1.0, 0.0, true},
                    CrowdedCloud{"MiddlePlane400", 50, 1.9, 0.0, 1e-4, Crowd::middle, 400, 1e-4, 1e3, true},
                    CrowdedCloud{"DiagonalPlane600", 35, -1.2, 0.0, 1e-2, Crowd::diagonal, 600, 1e5, 1e3, true},
                    CrowdedCloud{"TwoCornersPlane800", 60, 2.8, 0.0, 1e-5, Crowd::twoCorners, 800, 1.0, 0.0, true},
                    CrowdedCloud{"CornerWave300", 30, 0.9, 0.05, 1e-4, Crowd::corner, 300, 1e5, 1e3, false},
                    CrowdedCloud{"MiddleWave600", 45, -2.4, 0.05, 1e-3, Crowd::middle, 600, 1.0, 0.0, false},
                    CrowdedCloud{"DiagonalWave800", 55, 0.4, 0.05, 1e-5, Crowd::diagonal, 800, 1e-4, 1e3, false}),
    [](const testing::TestParamInfo<CrowdedCloud>& info) { return std::string(info.param.name); });

} // namespace
