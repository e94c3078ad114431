// HRBF height surfaces over z = 0.1 sin(1.5x) cos(1.2y) + 0.05xy on [-1, 1]², tilted to slopes of
// 100 to 1000 besides, at sizes 1e-4 to 1e5 and a thousand sizes out, from 100 to 961 points on a
// jittered grid, with many given normals: one at the middle, through the flat records and method
// 1; pairs just under and just over a net cell apart, 1e-5 to 1.5e-5 of the box apart (about one
// place given twice), by the box's edge, in its corner and at its corner point; chains of 10 to 60
// a quarter to 0.9 of a cell apart, along x and the diagonal; clusters of 10 to 60 within 1e-3 to
// 2 cells; a normal at every fit point; weights from 0.2 to 5; every fit point given again 0.3 to
// half a cell away with noise 1e-6 to 1e-5; normals given between the fit points or at them, the
// sheet's own or turned off it by 1e-4 to 0.3 rad. Each surface made is judged against the
// closed-form sheet over every cell of its net along the sheet's normal: it may stand off it by
// 1e-3 of the size, three noises, the sheet's sagitta over the widest empty disc between the
// points and the most any normal is turned times that disc, no more; it meets the given normals.
// Each refusal must name its figure; a sheet past the fold limit names the normal and its z
// component.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/hard_fitting.h"
#include "support/hard_input_random.h"
#include "support/hrbf_sheet_measures.h"
#include "support/refusal_figure.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HrbfSheet;

// How the given normals are laid out over the unit square.
enum class Normals {
    middle,     // one at the middle
    pair,       // two, `apart` net cells apart along a direction of `heading` from `at`
    chain,      // `count` along a line from `at`, each `apart` cells from the one before
    cluster,    // `count` drawn within `apart` cells of `at`
    everyPoint, // one at every fit point
};

struct NormalCase {
    const char* name;
    int n = 12;                 // an n x n grid of fit points
    double slope = 0.0;         // a tilt along the direction of half a radian
    double size = 1.0;
    bool farOut = false;        // a thousand sizes out
    Normals normals = Normals::middle;
    std::array<double, 2> at = {0.1, 0.07};
    double apart = 0.5;         // in net cells (of the net the count of constraints asks)
    double heading = 0.3;
    int count = 2;
    double turn = 0.0;          // the most a given normal is turned off the sheet's, radians
    bool atFitPoints = false;   // each given normal at a fit point of its own place
    bool records = false;       // through the flat records instead of method 1
    double noise = 0.0;         // the most a fit point's height strays, of the size
    double twin = 0.0;          // every grid point given again this many cells along x
    double weights = 1.0;       // the given normals' weights run from 1 / weights to weights
    std::uint64_t seed = 1;
};

double unitHeight(const NormalCase& c, double u, double v)
{
    return c.slope * (std::cos(0.5) * u + std::sin(0.5) * v) + 0.1 * std::sin(1.5 * u) * std::cos(1.2 * v) +
           0.05 * u * v;
}

Eigen::Vector3d unitNormal(const NormalCase& c, double u, double v)
{
    const double hu = c.slope * std::cos(0.5) + 0.15 * std::cos(1.5 * u) * std::cos(1.2 * v) + 0.05 * v;
    const double hv = c.slope * std::sin(0.5) - 0.12 * std::sin(1.5 * u) * std::sin(1.2 * v) + 0.05 * u;
    return Eigen::Vector3d(-hu, -hv, 1.0).normalized();
}

double steepest(const NormalCase& c)
{
    double most = 0.0;
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j) {
            const Eigen::Vector3d n = unitNormal(c, -1.0 + i / 20.0, -1.0 + j / 20.0);
            most = std::max(most, std::hypot(n.x(), n.y()) / n.z());
        }
    return most;
}

// The largest second derivative of the wave along any direction: 0.249 over a 201 x 201 grid of
// the square (the tilt adds none).
constexpr double kBend = 0.3;

struct NormalCloud {
    HrbfSheet sheet;
    std::vector<std::array<double, 2>> at; // fit points over the unit square
    double turn = 0.0;                     // the most a given normal is turned
};

// The length of a cell of the net the engine lays over `constraints` records, in units of the
// square: a net of ⌈2√N⌉ + 6 control points a side within 20 and 60, cubic, over its width of 2.
double netCell(int constraints)
{
    const int controls = std::clamp(static_cast<int>(std::ceil(2.0 * std::sqrt(constraints))) + 6, 20, 60);
    return 2.0 / (controls - 3);
}

NormalCloud normalCloud(const NormalCase& c)
{
    HardInputRandom random(c.seed);
    NormalCloud cloud;
    for (int i = 0; i < c.n; ++i)
        for (int j = 0; j < c.n; ++j) {
            const bool edgeU = i == 0 || i + 1 == c.n, edgeV = j == 0 || j + 1 == c.n;
            const double jitter = 0.3 / (c.n - 1);
            cloud.at.push_back({-1.0 + 2.0 * i / (c.n - 1) + (edgeU ? 0.0 : random.uniform(-jitter, jitter)),
                                -1.0 + 2.0 * j / (c.n - 1) + (edgeV ? 0.0 : random.uniform(-jitter, jitter))});
        }
    std::vector<std::array<double, 2>> given;
    const int fitCount = c.n * c.n;
    const int normalCount = c.normals == Normals::middle       ? 1
                            : c.normals == Normals::pair       ? 2
                            : c.normals == Normals::everyPoint ? fitCount
                                                               : c.count;
    const double cell = netCell(fitCount * (c.twin > 0.0 ? 2 : 1) + normalCount * (c.atFitPoints ? 2 : 1));
    if (c.twin > 0.0)
        for (int k = 0; k < fitCount; ++k)
            cloud.at.push_back({cloud.at[k][0] + (cloud.at[k][0] < 0.5 ? 1.0 : -1.0) * c.twin * cell, cloud.at[k][1]});
    const Eigen::Vector2d heading(std::cos(c.heading), std::sin(c.heading));
    switch (c.normals) {
    case Normals::middle:
        given.push_back(c.at);
        break;
    case Normals::pair:
    case Normals::chain:
        for (int k = 0; k < normalCount; ++k)
            given.push_back({c.at[0] + k * c.apart * cell * heading.x(), c.at[1] + k * c.apart * cell * heading.y()});
        break;
    case Normals::cluster:
        for (int k = 0; k < normalCount; ++k)
            given.push_back({c.at[0] + random.uniform(-1.0, 1.0) * c.apart * cell,
                             c.at[1] + random.uniform(-1.0, 1.0) * c.apart * cell});
        break;
    case Normals::everyPoint:
        given = cloud.at;
        break;
    }
    for (auto& [u, v] : given)
        u = std::clamp(u, -1.0, 1.0), v = std::clamp(v, -1.0, 1.0);
    if (c.atFitPoints && c.normals != Normals::everyPoint)
        cloud.at.insert(cloud.at.end(), given.begin(), given.end());
    const double o = c.farOut ? 1e3 * c.size : 0.0, s = c.size;
    for (const auto& [u, v] : cloud.at)
        cloud.sheet.points.insert(cloud.sheet.points.end(),
                                  {o + s * u, o + s * v, o + s * (unitHeight(c, u, v) + random.uniform(-c.noise, c.noise))});
    for (std::size_t k = 0; k < given.size(); ++k) {
        const auto [u, v] = given[k];
        const Eigen::Vector3d own = unitNormal(c, u, v);
        // The first normal of a pair is the sheet's own, the others turned by up to `turn` about an
        // axis across their own: each is then off the sheet's by just that angle.
        const double turn = k == 0 && c.normals == Normals::pair ? 0.0 : c.turn * random.uniform(0.3, 1.0);
        const double across = random.uniform(0.0, 6.28);
        const Eigen::Vector3d axis = own.cross(Eigen::Vector3d(std::cos(across), std::sin(across), 0.0)).normalized();
        const Eigen::Vector3d n = Eigen::AngleAxisd(turn, axis) * own;
        cloud.turn = std::max(cloud.turn, turn);
        cloud.sheet.constraint.insert(cloud.sheet.constraint.end(),
                                      {o + s * u, o + s * v, o + s * unitHeight(c, u, v), n.x(), n.y(), n.z(),
                                       std::pow(c.weights, k % 2 == 0 ? 1.0 : -1.0)});
    }
    cloud.sheet.box = {o - s, o + s, o - s, o + s};
    cloud.sheet.size = s;
    cloud.sheet.shift = {o, o, o};
    cloud.sheet.height = [c, o, s](double x, double y) { return o + s * unitHeight(c, (x - o) / s, (y - o) / s); };
    return cloud;
}

// The diameter of the widest empty disc centred over the square, in its units.
double widestGap(const NormalCloud& cloud)
{
    double widest = 0.0;
    for (int i = 0; i <= 60; ++i)
        for (int j = 0; j <= 60; ++j) {
            const double u = -1.0 + i / 30.0, v = -1.0 + j / 30.0;
            double nearest = std::numeric_limits<double>::infinity();
            for (const auto& p : cloud.at)
                nearest = std::min(nearest, std::hypot(p[0] - u, p[1] - v));
            widest = std::max(widest, 2.0 * nearest);
        }
    return widest;
}

// The shortest knot span of the net along either direction.
double shortestSpan(const orn::geometry::BSplineSurface& surface)
{
    double shortest = 1.0;
    for (const auto& knots : {surface.getUKnotVector(), surface.getVKnotVector()})
        for (std::size_t k = 1; k < knots.size(); ++k)
            if (knots[k] > knots[k - 1])
                shortest = std::min(shortest, knots[k] - knots[k - 1]);
    return shortest;
}

// The largest angle between a given normal and the surface's at its place, by fourth-order
// central differences a hundredth of the shortest span wide at most (second-order ones a step of
// 1e-7 across spans of 3e-6 read a tangent surface 5e-5 rad off, and narrower steps round off at
// 1e-4 a thousand sizes out): the surface's x and y run affinely with u along x and v along y over
// its knots' [0, 1].
double worstGivenNormal(const orn::geometry::BSplineSurface& surface, const HrbfSheet& sheet)
{
    const auto corner = surface.evaluate(0, 0), far = surface.evaluate(1, 1);
    const double h = std::min(1e-6, 1e-2 * shortestSpan(surface));
    double worst = 0.0;
    for (int k = 0; k < sheet.constraints(); ++k) {
        const double* n = sheet.constraint.data() + 7 * k;
        const double u = (n[0] - corner.x()) / (far.x() - corner.x()), v = (n[1] - corner.y()) / (far.y() - corner.y());
        // Within 2h of an end of the knots (the surface ends at the points' box, so given normals
        // stand there) the stencil is one-sided, of the same order, pointing inside: moved inside
        // instead, it read the tangent 2h away, 1.14e-5 rad off the normal given (past 1.1e-5).
        const auto derivative = [&](double du, double dv) {
            const double t0 = du > 0.0 ? u : v;
            const auto at = [&](double t) { return surface.evaluate(u + t * du, v + t * dv).asVector(); };
            if (t0 >= 2 * h && t0 <= 1 - 2 * h)
                return Eigen::Vector3d(8.0 * (at(h) - at(-h)) - (at(2 * h) - at(-2 * h)));
            const double in = t0 < 2 * h ? h : -h;
            return Eigen::Vector3d((-25.0 * at(0) + 48.0 * at(in) - 36.0 * at(2 * in) + 16.0 * at(3 * in) - 3.0 * at(4 * in)) *
                                   (in > 0.0 ? 1.0 : -1.0));
        };
        const Eigen::Vector3d normal = derivative(1, 0).cross(derivative(0, 1)).normalized();
        const Eigen::Vector3d given(n[3], n[4], n[5]);
        worst = std::max(worst, std::atan2(normal.cross(given).norm(), std::abs(normal.dot(given))));
    }
    return worst;
}

int createSurface(const NormalCase& c, const HrbfSheet& sheet)
{
    if (!c.records)
        return tolvane::test_support::createHrbf(sheet);
    std::vector<double> records;
    for (int k = 0; k < sheet.count(); ++k) {
        const double* p = sheet.points.data() + 3 * k;
        records.insert(records.end(), {p[0], p[1], p[2], 0.0, 0.0, 0.0, 0.5});
    }
    records.insert(records.end(), sheet.constraint.begin(), sheet.constraint.end());
    return create_rbf_surface_with_point_normal_constraints(records.data(), static_cast<int>(records.size() / 7));
}

// Made within 1e-3 of the size, the sheet's sagitta over the widest empty disc and the most a
// normal is turned times that disc off the sheet along its normal (a surface through the points
// turned by that much at one place bends back to them within the disc), and tangent to the given
// normals within the 1e-5 rad the surface is built to; or, where `mayRefuse`, refused naming the
// figure.
void expectOnTheSheet(const NormalCase& c, bool mayRefuse)
{
    const NormalCloud cloud = normalCloud(c);
    const double gap = widestGap(cloud);
    const double steep = steepest(c);
    const double allowed = 1e-3 + 3.0 * c.noise + kBend * gap * gap / 8.0 + std::tan(cloud.turn) * gap;
    const int surface = createSurface(c, cloud.sheet);
    const auto* spline = orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(surface);
    if (spline == nullptr) {
        EXPECT_TRUE(mayRefuse) << cloud.sheet.count() << " points, " << cloud.sheet.constraints()
                               << " normals refused: " << tolvane_test::lastError();
        EXPECT_TRUE(tolvane::test_support::namesAFigure(tolvane_test::lastError())) << tolvane_test::lastError();
        return;
    }
    const double off =
        tolvane::test_support::heightErrorOverEveryCell(*spline, cloud.sheet) / std::sqrt(1.0 + steep * steep) / c.size;
    EXPECT_LE(off, allowed) << cloud.sheet.count() << " points, " << cloud.sheet.constraints()
                            << " normals, widest gap " << gap << ": made " << off << " of the size off the sheet, "
                            << allowed << " allowed";
    EXPECT_LE(worstGivenNormal(*spline, cloud.sheet), 1.1e-5);
}

std::string caseName(const testing::TestParamInfo<NormalCase>& drawn) { return drawn.param.name; }

void PrintTo(const NormalCase& c, std::ostream* out) { *out << c.name; }

class ScanHunt15Normals : public tolvane_test::RegistryTest, public testing::WithParamInterface<NormalCase> {};

// Made off the sheet, of what is allowed (main, before close pairs of given normals were always
// graded between, in brackets): one normal on 100 points 0.07, on 400 at 1e-4 a thousand sizes out
// 0.03; two turned 1e-2 0.97 and 1.03 cells apart at fit points 0.04 each (0.40, 0.36), on 961
// points through the records turned 3e-2 half a cell apart 0.10 (0.10), turned 0.3 0.3 cells
// apart at fit points 0.07 (refused, straying 0.29 from the implicit surface, at most 1.7e-2),
// 0.99 cells apart 0.05 (0.08), in the box's corner 0.07 (2.0: 1.9e-2 of the size off), at its
// corner point 0.05 (0.51), on its edge 0.06 (0.20); 1.5e-5 of the box apart 0.05, at 1e-4 and
// 1e5 a thousand sizes out 0.06 each, turned 0.1 at fit points 0.05 (all refused: the normals
// missed by 1.1e-5 rad, at most 1e-5; straying 4.9 and 2.2 times as far as allowed; the normals
// missed by 1.3e-4 rad); chains of 20 half a cell apart turned 1e-2 0.05 and 0.3 at fit points
// 0.06, of 12 at 1e5 a thousand sizes out 0.05, of 35 0.9 cells apart all across the net 0.08,
// of 20 with weights 0.2 to 5 0.44, at fit points on slopes of 100 0.15 and 900 0.03 (all
// refused, the normals missed by 3.8e-3, 3.8e-2, 3.8e-4, 3.4e-2, 1.8e-3, 3.7e-4 and 1.8e-5 rad);
// clusters of 12 within 2e-2 cells turned 1e-3 0.05, of 10 within 1e-3 cells 0.05, of 60 over 4
// cells turned 3e-2 0.06 (all refused, the normals missed by 7.6e-4 rad or more), a pair turned
// 0.1 with weights 0.2 and 5 at fit points 0.02 (refused, straying 7.9e-2); a normal at each of
// 100 fit points turned up to 0.3 0.16 (0.16); every point given again 0.3 cells along x with
// noise 1e-5 and a chain of 40 normals 0.15 (0.15), given again 0.2 cells along x with noise 1e-5 and a pair turned 3e-2 0.07 (2.0: 1.6e-2
// of the size off), with noise 1e-3 and a chain of 20 0.16 (refused, the normals missed by 9.9e-5
// rad); a pair turned 0.1 1/20 cell apart at the corner point at 1e5 a thousand sizes out 0.04
// (refused, the points missed by 0.18, at most 3.4e-2); a chain of 40 normals 0.9 cells apart along
// the diagonal, each at a fit point of its own place, the sheet's own at size 1 and turned 1e-2 at
// 1e-4 a thousand sizes out, 0.04 each (both once refused, fit point 61 beside the chain taken for
// bending the surface out, its neighbours' quadratic held barely across the chain where each
// place came twice). Every given normal is met within 3.5e-6 rad.
TEST_P(ScanHunt15Normals, AreMadeOnTheSheet)
{
    expectOnTheSheet(GetParam(), false);
}

constexpr Normals pair = Normals::pair, chain = Normals::chain, cluster = Normals::cluster,
                  everyPoint = Normals::everyPoint;

INSTANTIATE_TEST_SUITE_P(
    Sheets, ScanHunt15Normals,
    testing::Values(
        NormalCase{.name = "OneOn100", .n = 10, .seed = 1},
        NormalCase{.name = "OneOn400Small", .n = 20, .size = 1e-4, .farOut = true, .seed = 3},
        NormalCase{.name = "UnderACellAtPoints", .n = 16, .normals = pair, .apart = 0.97, .turn = 1e-2,
                   .atFitPoints = true, .seed = 6},
        NormalCase{.name = "OverACellAtPoints", .n = 16, .normals = pair, .apart = 1.03, .turn = 1e-2,
                   .atFitPoints = true, .seed = 6},
        NormalCase{.name = "On961Records", .n = 31, .normals = pair, .apart = 0.5, .turn = 3e-2, .records = true,
                   .seed = 32},
        NormalCase{.name = "TurnedFarAtPoints", .n = 14, .normals = pair, .apart = 0.3, .turn = 0.3,
                   .atFitPoints = true, .seed = 8},
        NormalCase{.name = "UnderACellTurnedFar", .n = 16, .normals = pair, .apart = 0.99, .turn = 0.3,
                   .atFitPoints = true, .seed = 51},
        NormalCase{.name = "InTheCorner", .n = 14, .normals = pair, .at = {0.995, 0.995}, .apart = 0.3,
                   .heading = 3.6, .turn = 3e-2, .seed = 10},
        NormalCase{.name = "AtTheCornerPoint", .n = 14, .normals = pair, .at = {1.0, 1.0}, .apart = 0.5,
                   .heading = 3.93, .turn = 3e-2, .atFitPoints = true, .seed = 41},
        NormalCase{.name = "OnTheEdge", .n = 14, .normals = pair, .at = {0.2, -1.0}, .apart = 0.4, .heading = 0.0,
                   .turn = 3e-2, .atFitPoints = true, .seed = 11},
        NormalCase{.name = "JustApart", .n = 14, .normals = pair, .apart = 5e-4, .turn = 1e-3, .seed = 12},
        NormalCase{.name = "JustApartSmall", .n = 14, .size = 1e-4, .farOut = true, .normals = pair, .apart = 5e-4,
                   .turn = 1e-3, .seed = 43},
        NormalCase{.name = "JustApartLarge", .n = 14, .size = 1e5, .farOut = true, .normals = pair, .apart = 5e-4,
                   .turn = 1e-3, .seed = 44},
        NormalCase{.name = "JustApartTurnedAtPoints", .n = 14, .normals = pair, .apart = 5e-4, .turn = 0.1,
                   .atFitPoints = true, .seed = 81},
        NormalCase{.name = "Chain", .n = 14, .normals = chain, .at = {-0.6, -0.5}, .apart = 0.5, .count = 20,
                   .turn = 1e-2, .seed = 14},
        NormalCase{.name = "ChainTurnedFarAtPoints", .n = 14, .normals = chain, .at = {-0.6, -0.5}, .apart = 0.5,
                   .count = 20, .turn = 0.3, .atFitPoints = true, .seed = 37},
        NormalCase{.name = "ChainAtPointsLarge", .n = 14, .size = 1e5, .farOut = true, .normals = chain,
                   .at = {-0.6, -0.5}, .apart = 0.6, .count = 12, .turn = 3e-3, .atFitPoints = true, .seed = 15},
        NormalCase{.name = "ChainAcross", .n = 14, .normals = chain, .at = {-0.95, 0.1}, .apart = 0.9,
                   .heading = 0.0, .count = 35, .turn = 3e-2, .seed = 60},
        NormalCase{.name = "ChainWeighted", .n = 14, .normals = chain, .at = {-0.6, -0.5}, .apart = 0.5,
                   .count = 20, .turn = 3e-2, .weights = 5, .seed = 82},
        NormalCase{.name = "Steep100ChainAtPoints", .n = 14, .slope = 100, .normals = chain, .at = {-0.6, -0.5},
                   .apart = 0.5, .count = 10, .turn = 1e-3, .atFitPoints = true, .seed = 22},
        NormalCase{.name = "Steep900ChainAtPoints", .n = 14, .slope = 900, .normals = chain, .at = {-0.6, -0.5},
                   .apart = 0.5, .count = 10, .turn = 1e-4, .atFitPoints = true, .seed = 46},
        NormalCase{.name = "Cluster", .n = 14, .normals = cluster, .apart = 0.02, .count = 12, .turn = 1e-3,
                   .seed = 17},
        NormalCase{.name = "ClusterTight", .n = 14, .normals = cluster, .apart = 1e-3, .count = 10, .turn = 1e-3,
                   .seed = 26},
        NormalCase{.name = "ClusterWide", .n = 14, .normals = cluster, .apart = 2.0, .count = 60, .turn = 3e-2,
                   .seed = 38},
        NormalCase{.name = "WeightedAtPoints", .n = 14, .normals = pair, .apart = 0.3, .turn = 0.1,
                   .atFitPoints = true, .weights = 5, .seed = 83},
        NormalCase{.name = "EveryPointTurnedFar", .n = 10, .normals = everyPoint, .turn = 0.3, .seed = 19},
        NormalCase{.name = "GivenTwiceChain", .n = 14, .normals = chain, .at = {-0.95, 0.1}, .apart = 0.5,
                   .heading = 0.0, .count = 40, .noise = 1e-5, .twin = 0.3, .seed = 70},
        NormalCase{.name = "GivenTwicePair", .n = 14, .normals = pair, .apart = 0.5, .turn = 3e-2, .noise = 1e-5,
                   .twin = 0.2, .seed = 102},
        NormalCase{.name = "NoisyChain", .n = 14, .normals = chain, .at = {-0.6, -0.5}, .apart = 0.5, .count = 20,
                   .turn = 1e-3, .noise = 1e-3, .seed = 101},
        NormalCase{.name = "AtTheCornerPointLarge", .n = 14, .size = 1e5, .farOut = true, .normals = pair,
                   .at = {1.0, 1.0}, .apart = 0.05, .heading = 3.93, .turn = 0.1, .atFitPoints = true, .seed = 106},
        NormalCase{.name = "DiagonalChainAtPoints", .n = 14, .normals = chain, .at = {-0.95, -0.95}, .apart = 0.9,
                   .heading = 0.785, .count = 40, .atFitPoints = true, .seed = 107},
        NormalCase{.name = "DiagonalChainAtPointsTurnedSmall", .n = 14, .size = 1e-4, .farOut = true, .normals = chain,
                   .at = {-0.95, -0.95}, .apart = 0.9, .heading = 0.785, .count = 40, .turn = 1e-2,
                   .atFitPoints = true, .seed = 107}),
    caseName);

class ScanHunt15Refused : public ScanHunt15Normals {};

// Made on the sheet or refused naming the figure. Refused: two normals turned 1e-3 apart within
// 1e-5 of the box, between fit points or at them (straying 0.22 and 7.2e-2 from the implicit
// surface, at most 1.7e-2: one place given twice, no net bends between them; main the same); a
// chain of 60 normals a quarter of a cell apart turned 1e-3 (the points missed by 6.4e-6, at most
// 3.4e-7, and the normals by 9.5e-4 rad; main 1.2e-5 and 1.1e-3 rad): graded to a quarter of
// their distance apart, the chain's pairs ask more spans than the net's 120, and those left on
// even cells cannot be met.
TEST_P(ScanHunt15Refused, AreMadeOnTheSheetOrRefusedNamingTheFigure)
{
    expectOnTheSheet(GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, ScanHunt15Refused,
    testing::Values(NormalCase{.name = "InOnePlace", .n = 14, .normals = pair, .apart = 2e-4, .turn = 1e-3,
                               .seed = 24},
                    NormalCase{.name = "InOnePlaceAtPoints", .n = 14, .normals = pair, .apart = 3e-4, .turn = 1e-3,
                               .atFitPoints = true, .seed = 25},
                    NormalCase{.name = "LongChain", .n = 14, .normals = chain, .at = {-0.9, 0.1}, .apart = 0.25,
                               .heading = 0.0, .count = 60, .turn = 1e-3, .seed = 33}),
    caseName);

class ScanHunt15PastTheFoldLimit : public ScanHunt15Normals {};

// Sheets of slope 1000, whose wave tips the normals at some of the places given past the limit of
// a normal's z component of 1e-3 and keeps others within it: the refusal names one of those past
// it and its own z component (main named none: "given normal 1 lies in the x-y plane").
TEST_P(ScanHunt15PastTheFoldLimit, AreRefusedNamingTheNormalAndItsZComponent)
{
    const NormalCase& c = GetParam();
    const NormalCloud cloud = normalCloud(c);
    ASSERT_EQ(createSurface(c, cloud.sheet), 0);
    const std::string reason = tolvane_test::lastError();
    const auto named = reason.find("given normal "), z = reason.find("z component is ");
    ASSERT_NE(named, std::string::npos) << reason;
    ASSERT_NE(z, std::string::npos) << reason;
    const int k = std::stoi(reason.substr(named + std::string("given normal ").size()));
    ASSERT_GE(k, 0);
    ASSERT_LT(k, cloud.sheet.constraints());
    const double* n = cloud.sheet.constraint.data() + 7 * k;
    const double own = std::abs(n[5]) / std::sqrt(n[3] * n[3] + n[4] * n[4] + n[5] * n[5]);
    EXPECT_LE(own, 1e-3) << reason;
    EXPECT_NEAR(std::stod(reason.substr(z + std::string("z component is ").size())), own, 1e-2 * own) << reason;
}

// The refusal's figure shows the normal past the limit: the normals' own components are
// 0.999975e-3 to 0.999999e-3, which printed to three digits read "0.001, at most 0.001".
TEST_P(ScanHunt15PastTheFoldLimit, NameAZComponentBelowTheLimitItNames)
{
    const NormalCase& c = GetParam();
    ASSERT_EQ(createSurface(c, normalCloud(c).sheet), 0);
    const std::string reason = tolvane_test::lastError();
    const std::string before = "z component is ", between = ", at most ";
    const auto z = reason.find(before), limit = reason.find(between, z);
    ASSERT_NE(limit, std::string::npos) << reason;
    EXPECT_LT(std::stod(reason.substr(z + before.size())), std::stod(reason.substr(limit + between.size())))
        << reason;
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, ScanHunt15PastTheFoldLimit,
    testing::Values(NormalCase{.name = "Chain", .n = 12, .slope = 1000, .normals = chain, .at = {-0.9, -0.9},
                               .apart = 8.0, .heading = 0.785, .count = 12, .seed = 90},
                    NormalCase{.name = "EveryPointRecords", .n = 10, .slope = 1000, .normals = everyPoint,
                               .records = true, .seed = 91},
                    NormalCase{.name = "ClusterSmallFar", .n = 12, .slope = 1000, .size = 1e-4, .farOut = true,
                               .normals = cluster, .apart = 20.0, .count = 8, .seed = 92}),
    caseName);

} // namespace
