// Clouds drawn to try the height fit's refusal of a surface whose normal turns across the implicit
// surface's: rises of 70 to 88 degrees sampled evenly and densely across the rise or spread at
// random, walls that stand nearly upright over part of the box only, planes as steep, waves under
// noise of 1e-4 to 3e-2 of the size, and close pairs 1e-3 to 1e-2 apart whose heights part by
// noise, at sizes 1e-3, 1 and 1e4. Each is
// made and judged over every cell against the closed-form sheet it was drawn from (its distance
// along the sheet's normal and the angle of the surface's normal from the sheet's), or refused,
// and a refusal that names a turn must name one past the bound at a station within the cloud's box.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/hrbf_sheet_measures.h"
#include "support/refusal_figure.h"
#include "support/scan_sheet_judging.h"
#include "support/surface_grid.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HrbfSheet;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

// A sheet over unit coordinates [-1, 1]²: its height and its slopes along u and v.
struct UnitSheet {
    std::function<double(double, double)> height;
    std::function<Vec2(double, double)> slopes;
    double steepness = 0.0; // where the rise is steepest, its slope's k: the rise is 4 / k wide
};

constexpr double kRiseHeight = 0.25;

// A rise a tanh(k u) whose steepest slope, at u = 0, stands at `degrees`.
UnitSheet rise(double degrees)
{
    const double k = std::tan(degrees * std::numbers::pi / 180.0) / kRiseHeight;
    return {[k](double u, double) { return kRiseHeight * std::tanh(k * u); },
            [k](double u, double) {
                const double c = std::cosh(k * u);
                return Vec2(kRiseHeight * k / (c * c), 0.0);
            },
            k};
}

// The same rise standing at `degrees` along v = 1 only and flattening to nothing at v = -1: a wall
// over part of the box.
UnitSheet partWall(double degrees)
{
    const double k = std::tan(degrees * std::numbers::pi / 180.0) / kRiseHeight;
    return {[k](double u, double v) { return kRiseHeight * std::tanh(k * u) * 0.5 * (1.0 + v); },
            [k](double u, double v) {
                const double c = std::cosh(k * u);
                return Vec2(kRiseHeight * k / (c * c) * 0.5 * (1.0 + v), 0.5 * kRiseHeight * std::tanh(k * u));
            },
            k};
}

// A plane rising at `degrees` along the diagonal.
UnitSheet plane(double degrees)
{
    const double g = std::tan(degrees * std::numbers::pi / 180.0) / std::sqrt(2.0);
    return {[g](double u, double v) { return g * (u + v); }, [g](double, double) { return Vec2(g, g); }, 0.0};
}

UnitSheet wave()
{
    return {[](double u, double v) { return 0.2 * std::sin(2.0 * u) * std::cos(1.5 * v) + 0.1 * u; },
            [](double u, double v) {
                return Vec2(0.4 * std::cos(2.0 * u) * std::cos(1.5 * v) + 0.1,
                            -0.3 * std::sin(2.0 * u) * std::sin(1.5 * v));
            },
            0.0};
}

Vec3 unitNormal(const UnitSheet& sheet, double u, double v)
{
    const Vec2 g = sheet.slopes(u, v);
    return Vec3(-g.x(), -g.y(), 1.0).normalized();
}

// Noise in [-1, 1] that does not repeat along a cloud (a cheap hash of the point's number).
double noiseAt(int k)
{
    const double s = std::sin(12.9898 * k + 78.233) * 43758.5453;
    return 2.0 * (s - std::floor(s)) - 1.0;
}

enum class Shape { wave, rise, wall, plane };

struct HuntCase {
    const char* name;
    Shape shape = Shape::wave;
    double degrees = 0.0;      // of the rise or wall
    int side = 16;             // grid points along each side
    int scattered = 0;         // or so many points spread evenly at random instead
    int acrossRise = 0;        // columns laid across the rise's steepest 4 / k
    double noise = 0.0;        // of the size, on every point's height
    double pairApart = 0.0;    // each grid point's twin this far off (of the size), its height off by noise
    double size = 1.0;
    const char* refusal = nullptr; // words the refusal owed names; none: it is made
};

void PrintTo(const HuntCase& c, std::ostream* out) { *out << c.name; }

UnitSheet sheetOf(const HuntCase& c)
{
    switch (c.shape) {
    case Shape::rise: return rise(c.degrees);
    case Shape::wall: return partWall(c.degrees);
    case Shape::plane: return plane(c.degrees);
    case Shape::wave: break;
    }
    return wave();
}

// The cloud's points in unit coordinates, each lifted by its noise.
std::vector<Vec3> unitCloud(const HuntCase& c, const UnitSheet& sheet)
{
    std::vector<Vec2> at;
    for (int i = 0; i < c.side && c.scattered == 0; ++i)
        for (int j = 0; j < c.side; ++j)
            at.emplace_back(-1.0 + 2.0 * i / (c.side - 1), -1.0 + 2.0 * j / (c.side - 1));
    // The plastic sequence, even without a grid's rows; from its second point, as its first lies
    // where the normal constraint stands.
    for (int k = 1; k <= c.scattered; ++k)
        at.emplace_back(-1.0 + 2.0 * std::fmod(0.5 + k * 0.7548776662466927, 1.0),
                        -1.0 + 2.0 * std::fmod(0.5 + k * 0.5698402909980532, 1.0));
    const double half = 2.0 / std::max(sheet.steepness, 1.0);
    for (int i = 0; i < c.acrossRise; ++i)
        for (int j = 0; j < c.side; ++j)
            at.emplace_back(-half + 2.0 * half * (i + 0.5) / c.acrossRise, -1.0 + 2.0 * (j + 0.5) / c.side);
    const std::size_t grid = at.size();
    if (c.pairApart > 0.0)
        for (std::size_t k = 0; k < grid; ++k) {
            const Vec2 twin = at[k] + c.pairApart * Vec2(0.6, 0.8);
            if (twin.x() <= 1.0 && twin.y() <= 1.0)
                at.push_back(twin);
        }
    std::vector<Vec3> cloud;
    for (std::size_t k = 0; k < at.size(); ++k) {
        const bool noisy = c.pairApart > 0.0 ? k >= grid : true;
        const double lift = noisy ? c.noise * noiseAt(static_cast<int>(k)) : 0.0;
        cloud.emplace_back(at[k].x(), at[k].y(), sheet.height(at[k].x(), at[k].y()) + lift);
    }
    return cloud;
}

double shiftOf(const HuntCase& c) { return c.size > 1e3 ? 2.0 * c.size : 0.0; }

HrbfSheet placed(const HuntCase& c, const UnitSheet& unit)
{
    const double o = shiftOf(c), s = c.size;
    HrbfSheet sheet;
    sheet.family = c.name;
    for (const Vec3& p : unitCloud(c, unit))
        sheet.points.insert(sheet.points.end(), {o + s * p.x(), o + s * p.y(), o + s * p.z()});
    const Vec2 g = unit.slopes(0.0, 0.0);
    tolvane::test_support::placeUnitCloud(sheet, o, s, {-1.0, -1.0}, {1.0, 1.0}, unit.height(0.0, 0.0), g.x(), g.y());
    sheet.noise = c.noise * s;
    sheet.size = s;
    sheet.height = [unit, o, s](double x, double y) { return o + s * unit.height((x - o) / s, (y - o) / s); };
    return sheet;
}

// The surface over the cloud's box, at five points across every cell of its net and 41 evenly:
// its height error along the sheet's normal (of the size) and the angle of its normal, du x dv,
// from the sheet's, with where each is largest (unit coordinates).
struct Judged {
    bool made = false;
    std::string reason;
    double off = 0.0;
    double turned = 0.0;
    Vec2 offAt = Vec2::Zero();
    Vec2 turnedAt = Vec2::Zero();
};

void judgeOverEveryCell(const orn::geometry::BSplineSurface& surface, const HuntCase& c, const UnitSheet& unit,
                        Judged& j)
{
    const auto uk = surface.getUKnotVector(), vk = surface.getVKnotVector();
    auto us = tolvane::test_support::cellParameters(uk), vs = tolvane::test_support::cellParameters(vk);
    for (int k = 0; k <= 40; ++k) {
        us.push_back(uk.front() + (uk.back() - uk.front()) * k / 40.0);
        vs.push_back(vk.front() + (vk.back() - vk.front()) * k / 40.0);
    }
    const double o = shiftOf(c), s = c.size;
    for (const double a : us)
        for (const double b : vs) {
            const auto d = surface.evaluateDerivatives(a, b, 1);
            const Vec3 p = (d.point.asVector() - Vec3::Constant(o)) / s;
            if (std::abs(p.x()) > 1.0 || std::abs(p.y()) > 1.0)
                continue;
            const Vec3 n = unitNormal(unit, p.x(), p.y());
            const double off = std::abs(p.z() - unit.height(p.x(), p.y())) * n.z();
            if (off > j.off)
                j.off = off, j.offAt = p.head<2>();
            const Vec3 m = d.du.asVector().cross(d.dv.asVector());
            const double turn = std::atan2(m.cross(n).norm(), std::abs(m.dot(n)));
            if (turn > j.turned)
                j.turned = turn, j.turnedAt = p.head<2>();
        }
}

// How far from the sheet a made surface may stand, of the size: the noise, and where the sheet
// rises, its own sag between the points beside the rise (its bend of 8.8 by x = 0.1 on the 80
// degree rise over the 0.12 to the next grid column gives 0.016).
double offAllowed(const HuntCase& c)
{
    return 1.5 * c.noise + (c.shape == Shape::rise || c.shape == Shape::wall ? 0.02 : 1e-3);
}

// Past this a surface's normal stands nearly across the sheet's: it runs across the sheet there,
// not along it. The noisiest close pairs ask for 1.27 rad (heights 1e-2 apart over 1e-2 along).
constexpr double kAcross = 1.4;

class FillHunt43 : public tolvane_test::RegistryTest, public testing::WithParamInterface<HuntCase> {
protected:
    static Judged judged(const HuntCase& c)
    {
        const UnitSheet unit = sheetOf(c);
        const HrbfSheet sheet = placed(c, unit);
        const auto* spline =
            orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(tolvane::test_support::createHrbf(sheet));
        Judged j;
        j.made = spline != nullptr;
        if (j.made)
            judgeOverEveryCell(*spline, c, unit, j);
        else
            j.reason = tolvane_test::lastError();
        return j;
    }
};

// Made: on the sheet over every cell, its normal along the sheet's. Refused: naming what the case
// owes, nothing stored; a turn named must lie past the bound and no further than a right angle, at
// a station of the cloud's box.
TEST_P(FillHunt43, MadeOnTheSheetOrRefusedNamingATrueFigure)
{
    const HuntCase& c = GetParam();
    const Judged j = judged(c);
    if (c.refusal == nullptr) {
        ASSERT_TRUE(j.made) << j.reason;
        EXPECT_LE(j.off, offAllowed(c)) << "off the sheet at (" << j.offAt.x() << ", " << j.offAt.y() << ")";
        EXPECT_LE(j.turned, kAcross) << "normal turned from the sheet's at (" << j.turnedAt.x() << ", "
                                     << j.turnedAt.y() << ")";
        return;
    }
    ASSERT_FALSE(j.made) << "made " << j.off << " off the sheet, its normal " << j.turned << " rad from the sheet's at ("
                         << j.turnedAt.x() << ", " << j.turnedAt.y() << ")";
    EXPECT_NE(j.reason.find(c.refusal), std::string::npos) << j.reason;
    EXPECT_TRUE(tolvane::test_support::namesAFigure(j.reason)) << j.reason;
    EXPECT_TRUE(g_surfaces.empty());
    const double turn = tolvane::test_support::figureAfter(j.reason, "surface turns ");
    if (turn < 0.0)
        return;
    EXPECT_GT(turn, 1.4) << j.reason;
    EXPECT_LE(turn, 0.5 * std::numbers::pi + 5e-3) << j.reason;
    const std::string station = j.reason.substr(j.reason.find("normal at (") + 11);
    const double x = std::atof(station.c_str()), y = tolvane::test_support::figureAfter(station, ", ");
    const double o = shiftOf(c), reach = 1.01 * c.size;
    EXPECT_LE(std::abs(x - o), reach) << j.reason;
    EXPECT_LE(std::abs(y - o), reach) << j.reason;
}

std::string caseName(const testing::TestParamInfo<HuntCase>& drawn) { return drawn.param.name; }

constexpr const char* kTurns = "rad from the implicit surface's normal at (";
constexpr const char* kStrays = "from the implicit surface between its points, more than";
constexpr const char* kFacesDown = "fit points from their neighbours face down";

// Rises a tanh(k u) of 70 to 88 degrees at their steepest, over a grid with columns laid across
// the rise or over points spread evenly. The 78 degree rise on 20 x 20 with 10 columns and the 70
// degree one under noise of 1e-2 were made on main across the sheet: at the stations the refusals
// name, (-0.0521, 0.939) and (0.0765, -0.0607), their normals stood 1.54 and 1.56 rad from the
// sheet's (du x dv against the sheet's closed-form normal), and along x the first fell 1.8e-3
// over 2.1e-3 where the sheet rises at slope 2; alike at 1e-3 and 1e4.
INSTANTIATE_TEST_SUITE_P(
    Rises, FillHunt43,
    testing::Values(HuntCase{.name = "Rise70", .shape = Shape::rise, .degrees = 70, .acrossRise = 8},
                    HuntCase{.name = "Rise80", .shape = Shape::rise, .degrees = 80, .acrossRise = 8},
                    HuntCase{.name = "Rise85", .shape = Shape::rise, .degrees = 85, .acrossRise = 10, .refusal = kStrays},
                    HuntCase{.name = "Rise88", .shape = Shape::rise, .degrees = 88, .acrossRise = 12, .refusal = kFacesDown},
                    HuntCase{.name = "Rise85Dense", .shape = Shape::rise, .degrees = 85, .side = 20, .acrossRise = 20},
                    HuntCase{.name = "Rise82Across10", .shape = Shape::rise, .degrees = 82, .side = 20, .acrossRise = 10},
                    HuntCase{.name = "Rise78Across10", .shape = Shape::rise, .degrees = 78, .side = 20, .acrossRise = 10,
                             .refusal = kTurns},
                    HuntCase{.name = "Rise78Across10Small", .shape = Shape::rise, .degrees = 78, .side = 20,
                             .acrossRise = 10, .size = 1e-3, .refusal = kTurns},
                    HuntCase{.name = "Rise78Across10Large", .shape = Shape::rise, .degrees = 78, .side = 20,
                             .acrossRise = 10, .size = 1e4, .refusal = kTurns},
                    HuntCase{.name = "Rise70Noise1e2", .shape = Shape::rise, .degrees = 70, .acrossRise = 8, .noise = 1e-2,
                             .refusal = kTurns},
                    HuntCase{.name = "Rise70Noise1e2Large", .shape = Shape::rise, .degrees = 70, .acrossRise = 8,
                             .noise = 1e-2, .size = 1e4, .refusal = kTurns},
                    HuntCase{.name = "Rise70Scattered400", .shape = Shape::rise, .degrees = 70, .scattered = 400},
                    HuntCase{.name = "Rise75Scattered600Noise1e3", .shape = Shape::rise, .degrees = 75, .scattered = 600,
                             .noise = 1e-3}),
    caseName);

// The same rises standing only along v = 1 and flattening to nothing at v = -1. The 78 degree wall
// on 20 x 20 with 10 columns was made on main across the sheet: at the station the refusal names,
// (0.0519, 0.939), its normal stood 1.54 rad from the wall's.
INSTANTIATE_TEST_SUITE_P(
    Walls, FillHunt43,
    testing::Values(HuntCase{.name = "Wall70", .shape = Shape::wall, .degrees = 70, .acrossRise = 8},
                    HuntCase{.name = "Wall80Noise3e3", .shape = Shape::wall, .degrees = 80, .acrossRise = 8, .noise = 3e-3},
                    HuntCase{.name = "Wall82Across10", .shape = Shape::wall, .degrees = 82, .side = 20, .acrossRise = 10},
                    HuntCase{.name = "Wall78Across10", .shape = Shape::wall, .degrees = 78, .side = 20, .acrossRise = 10,
                             .refusal = kTurns},
                    HuntCase{.name = "Wall85", .shape = Shape::wall, .degrees = 85, .acrossRise = 10, .refusal = kFacesDown},
                    HuntCase{.name = "Wall75Scattered400Noise1e2", .shape = Shape::wall, .degrees = 75, .scattered = 400,
                             .noise = 1e-2}),
    caseName);

// Planes rising at 70 to 88 degrees: the implicit surface's normal is the plane's everywhere, so a
// made surface follows it to the noise.
INSTANTIATE_TEST_SUITE_P(
    SteepPlanes, FillHunt43,
    testing::Values(HuntCase{.name = "Plane70Scattered200", .shape = Shape::plane, .degrees = 70, .scattered = 200},
                    HuntCase{.name = "Plane75Scattered400Noise1e2", .shape = Shape::plane, .degrees = 75,
                             .scattered = 400, .noise = 1e-2},
                    HuntCase{.name = "Plane88", .shape = Shape::plane, .degrees = 88, .side = 20}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    NoisyWaves, FillHunt43,
    testing::Values(HuntCase{.name = "Noise1e4", .side = 20, .noise = 1e-4},
                    HuntCase{.name = "Noise1e2", .side = 20, .noise = 1e-2},
                    HuntCase{.name = "Noise3e2", .side = 20, .noise = 3e-2},
                    HuntCase{.name = "Noise1e2Small", .side = 20, .noise = 1e-2, .size = 1e-3},
                    HuntCase{.name = "Noise1e2Large", .side = 20, .noise = 1e-2, .size = 1e4},
                    HuntCase{.name = "Scattered600Noise1e2", .scattered = 600, .noise = 1e-2}),
    caseName);

// Every grid point given again 1e-3 to 1e-2 of the size off, its height off the sheet by noise.
INSTANTIATE_TEST_SUITE_P(
    ClosePairs, FillHunt43,
    testing::Values(HuntCase{.name = "Apart1e3Noise1e3", .side = 14, .noise = 1e-3, .pairApart = 1e-3, .refusal = kStrays},
                    HuntCase{.name = "Apart5e3Noise3e3", .side = 14, .noise = 3e-3, .pairApart = 5e-3},
                    HuntCase{.name = "Apart1e2Noise1e2", .side = 14, .noise = 1e-2, .pairApart = 1e-2},
                    HuntCase{.name = "Apart3e3Noise1e3Small", .side = 14, .noise = 1e-3, .pairApart = 3e-3, .size = 1e-3},
                    HuntCase{.name = "Apart3e3Noise1e3Large", .side = 14, .noise = 1e-3, .pairApart = 3e-3, .size = 1e4},
                    HuntCase{.name = "Rise75Apart5e3", .shape = Shape::rise, .degrees = 75, .side = 12, .acrossRise = 6,
                             .pairApart = 5e-3}),
    caseName);

}  // namespace
