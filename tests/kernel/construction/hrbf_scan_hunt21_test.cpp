// HRBF height surfaces over clouds no other hunt draws: clouds that are no height sheet over their
// x-y box (a cap of a sphere past its equator, a vertical wall, flat or along an arc, half a
// cylinder seen side on, a sheet folding back over itself), which must be refused as such; sheets
// rising steeply at one rim, slopes 10 to 1,000, their normal given there near horizontal; clouds
// whose x-y spread is nearly a line (one pass jittered 1e-6 to 1e-2 across) or a thin annulus;
// pairs of points at one place or a few millionths apart, their heights agreeing or parting by
// more than any slope of the sheet allows; given normals tilted 10 to 80 degrees off the points'
// own sheet, or a patch of them flipped; and a sparse half beside a strip a thousand times denser,
// 10² to 10³ points and past the limit of a thousand records. At sizes 1e-4, 1 and 1e5, the small
// and large a thousand sizes out, through both the points-and-normals call and the records call.
// Each surface made is judged at five points across every cell of its net and 121 evenly across
// the box, along the sheet's normal: it may stand off the sheet by 1e-3 of the size, three noises,
// half the widest parting of a pair, and the sagitta of the sheet's largest bend over the widest
// empty disc between the points, centred inside their hull (widened by a hundredth) for the places
// there and anywhere in the box for its corners, which is asserted; the rest of the box outside
// the hull is told in the message only. The mesh along z of the same clouds is judged by its
// vertices inside the hull alike. A refusal must name a figure past the bound it names beside it,
// a given normal within the named limit of the x-y plane as one is, given normals facing both
// ways as some do, half the parting of two heights given at one place, or the limit of a thousand
// records.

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
#include <limits>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::hullOf;
using tolvane::test_support::nearTheHull;
using tolvane::test_support::HrbfSheet;
using Unit = std::array<double, 2>;
using Vec = std::array<double, 3>;

// Height sheets over [-1, 1]²: a wave; a sheet level but for its rise at u = 1, 0.3 high, to the
// slope `rimSlope` there. Then clouds on no height sheet over x-y: a unit sphere's cap from its
// top down to `capAngle` from it; the wall y = 0 over u, z in [-1, 1]; the same along the quarter
// circle of radius 1; the half x >= 0 of the unit cylinder along y; the sheet (1.5 s - 2 s³, v,
// 0.5 s), which folds back over itself beyond s = ±0.5.
enum class Shape { wave, steepRim, cap, wall, arcWall, halfCylinder, fold };

enum class Layout {
    scattered,    // `count` points uniform over the square
    line,         // `count` points along a line through the middle at `heading`, jittered `across` across it
    annulus,      // `count` points between the radii `inner` and 1
    twoDensities, // `count` points over u < 0 and `dense` over the strip 0 < u < w beside it, `ratio` times denser
};

struct HuntCase {
    const char* name;
    Shape shape = Shape::wave;
    double rimSlope = 10.0; // Shape::steepRim
    double capAngle = 1.75; // rad, Shape::cap
    Layout layout = Layout::scattered;
    int count = 200;
    int dense = 0;
    double ratio = 1e3;
    double heading = 0.3;   // rad, Layout::line
    double across = 1e-3;   // Layout::line
    double inner = 0.95;    // Layout::annulus
    int pairs = 0;          // the first `pairs` points given again `apart` off, `parting` higher
    double apart = 0.0;     // unit
    double parting = 0.0;   // of the size
    double tilt = 0.0;      // degrees, every given normal turned off the sheet's
    int normals = 1;        // given normals: the first at `normalAt`, the rest about (0.5, 0.5)
    int flipped = 0;        // of the normals about (0.5, 0.5), how many point down
    double noise = 1e-4;    // the most a height strays, of the size
    double size = 1.0;
    bool farOut = false;    // a thousand sizes out
    bool records = false;   // through create_rbf_surface_with_point_normal_constraints
    std::uint64_t seed = 1;
};

bool heightSheet(Shape shape) { return shape == Shape::wave || shape == Shape::steepRim; }

double unitHeight(const HuntCase& c, double u, double v)
{
    if (c.shape == Shape::steepRim) {
        const double width = 0.3 / c.rimSlope;
        return 0.1 * v + 0.3 * std::exp((u - 1.0) / width);
    }
    return 0.2 * std::sin(3.0 * u) * std::cos(2.0 * v) + 0.1 * v;
}

Vec unitNormalOfSheet(const HuntCase& c, double u, double v)
{
    const auto [hu, hv] = tolvane::test_support::centralSlopes([&c](double a, double b) { return unitHeight(c, a, b); }, u, v);
    const double length = std::hypot(hu, hv, 1.0);
    return {-hu / length, -hv / length, 1.0 / length};
}

// The point and normal of a shape on no height sheet at its two parameters, each drawn over [0, 1].
std::array<Vec, 2> onShape(const HuntCase& c, double a, double b)
{
    switch (c.shape) {
    case Shape::cap: {
        const double polar = std::acos(1.0 - a * (1.0 - std::cos(c.capAngle))), azimuth = 2.0 * std::numbers::pi * b;
        const Vec p{std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth), std::cos(polar)};
        return {p, p};
    }
    case Shape::wall:
        return {Vec{2.0 * a - 1.0, 0.0, 2.0 * b - 1.0}, Vec{0.0, 1.0, 0.0}};
    case Shape::arcWall: {
        const double t = 0.5 * std::numbers::pi * a;
        return {Vec{std::cos(t), std::sin(t), 2.0 * b - 1.0}, Vec{std::cos(t), std::sin(t), 0.0}};
    }
    case Shape::halfCylinder: {
        const double t = std::numbers::pi * (a - 0.5);
        return {Vec{std::cos(t), 2.0 * b - 1.0, std::sin(t)}, Vec{std::cos(t), 0.0, std::sin(t)}};
    }
    default: {
        const double s = 2.0 * a - 1.0, slope = 1.5 - 6.0 * s * s, length = std::hypot(0.5, slope);
        return {Vec{1.5 * s - 2.0 * s * s * s, 2.0 * b - 1.0, 0.5 * s}, Vec{-0.5 / length, 0.0, slope / length}};
    }
    }
}

struct Cloud {
    HrbfSheet sheet;
    std::vector<Unit> at; // the fit points and given normals over the unit square
    std::array<double, 4> box{};
    double parting = 0.0; // the widest parting of a pair's heights, of the size
};

// The points over the unit square a layout draws.
std::vector<Unit> drawnPlaces(const HuntCase& c, HardInputRandom& random)
{
    std::vector<Unit> at;
    for (int k = 0; k < c.count; ++k) {
        switch (c.layout) {
        case Layout::scattered:
        case Layout::twoDensities:
            at.push_back({c.layout == Layout::scattered ? random.uniform(-1, 1) : random.uniform(-1, 0),
                          random.uniform(-1, 1)});
            break;
        case Layout::line: {
            const double along = random.uniform(-1, 1), off = random.uniform(-c.across, c.across);
            at.push_back({along * std::cos(c.heading) - off * std::sin(c.heading),
                          along * std::sin(c.heading) + off * std::cos(c.heading)});
            break;
        }
        case Layout::annulus: {
            const double r = random.uniform(c.inner, 1.0), t = random.uniform(0.0, 2.0 * std::numbers::pi);
            at.push_back({r * std::cos(t), r * std::sin(t)});
            break;
        }
        }
    }
    // The strip is as wide as holds its points `ratio` times as densely as the half beside it.
    const double width = c.dense / (c.ratio * c.count);
    for (int k = 0; k < c.dense; ++k)
        at.push_back({random.uniform(0.0, width), random.uniform(-1, 1)});
    for (int k = 0; k < c.pairs; ++k) {
        const double turn = random.uniform(0.0, 2.0 * std::numbers::pi);
        at.push_back({at[k][0] + c.apart * std::cos(turn), at[k][1] + c.apart * std::sin(turn)});
    }
    return at;
}

Unit normalPlace(const HuntCase& c)
{
    if (c.shape == Shape::steepRim)
        return {1.0, 0.1};
    switch (c.layout) {
    case Layout::line:
        return {0.2 * std::cos(c.heading), 0.2 * std::sin(c.heading)};
    case Layout::annulus:
        return {0.5 * (1.0 + c.inner) * std::cos(0.3), 0.5 * (1.0 + c.inner) * std::sin(0.3)};
    case Layout::twoDensities:
        return {-0.37, -0.41};
    default:
        return {0.37, -0.41};
    }
}

// n turned by `degrees` about the horizontal line across it (about x where n stands upright).
Vec tilted(const Vec& n, double degrees)
{
    Vec axis{-n[1], n[0], 0.0};
    const double length = std::hypot(axis[0], axis[1]);
    axis = length > 1e-12 ? Vec{axis[0] / length, axis[1] / length, 0.0} : Vec{1.0, 0.0, 0.0};
    const double t = degrees * std::numbers::pi / 180.0, cs = std::cos(t), sn = std::sin(t);
    const Vec cross{axis[1] * n[2] - axis[2] * n[1], axis[2] * n[0] - axis[0] * n[2], axis[0] * n[1] - axis[1] * n[0]};
    return {n[0] * cs + cross[0] * sn, n[1] * cs + cross[1] * sn, n[2] * cs + cross[2] * sn};
}

double shiftOf(const HuntCase& c) { return c.farOut ? 1e3 * c.size : 0.0; }

void place(HrbfSheet& sheet, const HuntCase& c, const Vec& p)
{
    const double o = shiftOf(c), s = c.size;
    sheet.points.insert(sheet.points.end(), {o + s * p[0], o + s * p[1], o + s * p[2]});
}

void giveNormal(HrbfSheet& sheet, const HuntCase& c, const Vec& p, const Vec& n)
{
    const double o = shiftOf(c), s = c.size;
    sheet.constraint.insert(sheet.constraint.end(), {o + s * p[0], o + s * p[1], o + s * p[2], n[0], n[1], n[2], 1.0});
}

Cloud heightCloud(const HuntCase& c)
{
    HardInputRandom random(c.seed);
    Cloud cloud;
    cloud.at = drawnPlaces(c, random);
    double low[2] = {1.0, 1.0}, high[2] = {-1.0, -1.0};
    // The second of a pair takes its partner's noise, so that the pair parts by `parting` alone.
    std::vector<double> noise;
    const int firstOfTheSeconds = static_cast<int>(cloud.at.size()) - c.pairs;
    for (int k = 0; k < static_cast<int>(cloud.at.size()); ++k) {
        const auto [u, v] = cloud.at[k];
        const bool second = k >= firstOfTheSeconds;
        noise.push_back(second ? noise[k - firstOfTheSeconds] : random.uniform(-c.noise, c.noise));
        place(cloud.sheet, c, {u, v, unitHeight(c, u, v) + (second ? c.parting : 0.0) + noise.back()});
        low[0] = std::min(low[0], u), low[1] = std::min(low[1], v);
        high[0] = std::max(high[0], u), high[1] = std::max(high[1], v);
    }
    cloud.parting = c.pairs > 0 ? c.parting : 0.0;
    const auto first = normalPlace(c);
    std::vector<Unit> normalsAt{first};
    for (int k = 1; k < c.normals; ++k)
        normalsAt.push_back({0.5 + 0.1 * std::cos(2.0 * k), 0.5 + 0.1 * std::sin(2.0 * k)});
    for (std::size_t k = 0; k < normalsAt.size(); ++k) {
        const auto [u, v] = normalsAt[k];
        Vec n = tilted(unitNormalOfSheet(c, u, v), c.tilt);
        if (static_cast<int>(k) > c.normals - 1 - c.flipped)
            n = {-n[0], -n[1], -n[2]};
        giveNormal(cloud.sheet, c, {u, v, unitHeight(c, u, v)}, n);
        cloud.at.push_back({u, v});
        low[0] = std::min(low[0], u), low[1] = std::min(low[1], v);
        high[0] = std::max(high[0], u), high[1] = std::max(high[1], v);
    }
    cloud.box = {low[0], high[0], low[1], high[1]};
    return cloud;
}

HrbfSheet shapeCloud(const HuntCase& c)
{
    HardInputRandom random(c.seed);
    HrbfSheet sheet;
    for (int k = 0; k < c.count; ++k)
        place(sheet, c, onShape(c, random.uniform(0, 1), random.uniform(0, 1))[0]);
    const auto [p, n] = onShape(c, 0.35, 0.3);
    giveNormal(sheet, c, p, n);
    return sheet;
}

int made(const HuntCase& c, const HrbfSheet& sheet)
{
    if (!c.records)
        return tolvane::test_support::createHrbf(sheet);
    std::vector<double> records;
    for (int k = 0; k < sheet.constraints(); ++k)
        records.insert(records.end(), sheet.constraint.begin() + 7 * k, sheet.constraint.begin() + 7 * k + 7);
    for (int k = 0; k < sheet.count(); ++k)
        records.insert(records.end(), {sheet.points[3 * k], sheet.points[3 * k + 1], sheet.points[3 * k + 2], 0.0, 0.0,
                                       0.0, 0.5});
    return create_rbf_surface_with_point_normal_constraints(records.data(), static_cast<int>(records.size() / 7));
}

// The widest empty disc centred at a point of a 60 x 60 grid over the box, within the widened hull
// only or anywhere.
double widestGap(const Cloud& cloud, const std::vector<Unit>& hull, bool inTheHull)
{
    const auto nearIt = [&hull](double u, double v) { return nearTheHull(hull, u, v, 1e-2); };
    return tolvane::test_support::widestGap(cloud.at, cloud.box, 60,
                                            inTheHull ? tolvane::test_support::UnitRegion(nearIt) : nullptr);
}

// The worst place of a region: how far off the sheet, how far allowed there, both of the size.
struct Worst {
    double off = 0.0, allowed = 1.0;
    Unit at{};
    void take(double o, double a, const Unit& place)
    {
        if (o / a > off / allowed)
            off = o, allowed = a, at = place;
    }
};

struct Judged {
    bool made = false;
    std::string reason;
    Worst hull, corners, outside;
    double flattestGiven = 1.0; // the smallest |z| of a given normal
    bool givenDown = false;     // a given normal faces down the sheet that faces up
};

// Where a place of a made surface or mesh stands off the sheet, against what is allowed there:
// inside the widened hull by its widest empty disc, elsewhere by the box's.
class PlaceJudge {
public:
    PlaceJudge(const HuntCase& c, const Cloud& cloud)
        : c_(c), hull_(hullOf(cloud.at)), bend_(tolvane::test_support::largestBendOverBox([&c](double u, double v) { return unitHeight(c, u, v); }, cloud.box)), parting_(cloud.parting),
          inHull_(allowed(widestGap(cloud, hull_, true))), overBox_(allowed(widestGap(cloud, hull_, false)))
    {
    }

    // p in model coordinates.
    void take(Judged& j, const Vec& p, bool corner) const
    {
        const double o = shiftOf(c_), s = c_.size;
        const double u = (p[0] - o) / s, v = (p[1] - o) / s, z = (p[2] - o) / s;
        const auto height = [this](double x, double y) { return unitHeight(c_, x, y); };
        const auto [hu, hv] = tolvane::test_support::centralSlopes(height, u, v);
        const double off = std::abs(z - height(u, v)) / std::hypot(1.0, hu, hv);
        if (corner)
            j.corners.take(off, overBox_, {u, v});
        else if (nearTheHull(hull_, u, v, 1e-2))
            j.hull.take(off, inHull_, {u, v});
        else
            j.outside.take(off, overBox_, {u, v});
    }

private:
    double allowed(double gap) const { return 1e-3 + 3.0 * c_.noise + 0.5 * parting_ + bend_ * gap * gap / 8.0; }

    const HuntCase& c_;
    std::vector<Unit> hull_;
    double bend_, parting_, inHull_, overBox_;
};

Judged judged(const HuntCase& c)
{
    const Cloud cloud = heightCloud(c);
    Judged j;
    for (int k = 0; k < cloud.sheet.constraints(); ++k) {
        const double* n = &cloud.sheet.constraint[7 * k + 3];
        j.flattestGiven = std::min(j.flattestGiven, std::abs(n[2]) / std::hypot(n[0], n[1], n[2]));
        j.givenDown = j.givenDown || n[2] < 0.0;
    }
    const auto* spline = orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(made(c, cloud.sheet));
    j.made = spline != nullptr;
    std::ostringstream reason;
    reason << cloud.sheet.count() << " points, " << cloud.sheet.constraints() << " normals: "
           << (j.made ? "made" : tolvane_test::lastError());
    j.reason = reason.str();
    if (!j.made)
        return j;
    const PlaceJudge judge(c, cloud);
    const auto judgeAt = [&](double a, double b, bool corner) {
        const auto p = spline->evaluate(a, b);
        judge.take(j, {p.x(), p.y(), p.z()}, corner);
    };
    auto alongU = tolvane::test_support::cellParameters(spline->getUKnotVector());
    auto alongV = tolvane::test_support::cellParameters(spline->getVKnotVector());
    const auto us = spline->getUKnotVector(), vs = spline->getVKnotVector();
    for (const double f : tolvane::test_support::evenFractions(120)) {
        alongU.push_back(us.front() + (us.back() - us.front()) * f);
        alongV.push_back(vs.front() + (vs.back() - vs.front()) * f);
    }
    for (const double a : alongU)
        for (const double b : alongV)
            judgeAt(a, b, false);
    for (const double a : {us.front(), us.back()})
        for (const double b : {vs.front(), vs.back()})
            judgeAt(a, b, true);
    return j;
}

std::string told(const char* where, const Worst& w)
{
    std::ostringstream out;
    out << where << " " << w.off << " off, " << w.allowed << " allowed at (" << w.at[0] << ", " << w.at[1] << ")";
    return out.str();
}

void expectWithinItsAllowance(const Judged& j)
{
    const std::string all = j.reason + "; " + told("hull", j.hull) + "; " + told("corners", j.corners) + "; " +
                            told("outside the hull", j.outside);
    EXPECT_LE(j.hull.off, j.hull.allowed) << all;
    EXPECT_LE(j.corners.off, j.corners.allowed) << all;
}

// A refusal sound by its own words and the cloud: a miss past the bound named beside it, or a
// given normal within the named limit of the x-y plane, as one of them is.
void expectRefusedNamingAFigurePastItsBound(const Judged& j)
{
    const auto miss = tolvane::test_support::hrbfFitMiss(j.reason);
    if (miss.bound >= 0.0) {
        EXPECT_GT(miss.figure, miss.bound) << j.reason;
        return;
    }
    ASSERT_NE(j.reason.find("given normal"), std::string::npos) << "no figure past a bound named: " << j.reason;
    const double component = tolvane::test_support::figureAfter(j.reason, "its z component is ");
    const double limit = tolvane::test_support::figureAfter(j.reason, "at most ");
    EXPECT_LE(component, limit) << j.reason;
    EXPECT_LE(j.flattestGiven, limit) << j.reason;
}

void PrintTo(const HuntCase& c, std::ostream* out) { *out << c.name; }

std::string caseName(const testing::TestParamInfo<HuntCase>& drawn) { return drawn.param.name; }

class Hunt21 : public tolvane_test::RegistryTest, public testing::WithParamInterface<HuntCase> {};

class Hunt21NoHeightSheet : public Hunt21 {};

// No height sheet over x-y passes through these points: each is refused saying so, whichever call
// is asked.
TEST_P(Hunt21NoHeightSheet, IsRefusedAsSuch)
{
    const HuntCase& c = GetParam();
    ASSERT_FALSE(heightSheet(c.shape));
    const int surface = made(c, shapeCloud(c));
    const std::string reason = tolvane_test::lastError();
    ASSERT_EQ(surface, 0) << "made over points on no height sheet";
    EXPECT_NE(reason.find("height sheet z = h(x, y)"), std::string::npos) << reason;
    EXPECT_TRUE(reason.find("do not lie on one") != std::string::npos ||
                reason.find("point both up and down") != std::string::npos)
        << reason;
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, Hunt21NoHeightSheet,
    testing::Values(
        HuntCase{.name = "CapTo100Degrees", .shape = Shape::cap, .capAngle = 1.75},
        HuntCase{.name = "CapTo150DegreesSmallFar", .shape = Shape::cap, .capAngle = 2.6, .size = 1e-4,
            .farOut = true, .seed = 2},
        HuntCase{.name = "CapJustPastTheEquatorRecords", .shape = Shape::cap, .capAngle = 1.65, .count = 400,
            .records = true, .seed = 3},
        HuntCase{.name = "Wall", .shape = Shape::wall, .seed = 4},
        HuntCase{.name = "ArcWallLargeFar", .shape = Shape::arcWall, .size = 1e5, .farOut = true, .seed = 5},
        HuntCase{.name = "HalfCylinderSideOn", .shape = Shape::halfCylinder, .count = 300, .seed = 6},
        HuntCase{.name = "HalfCylinderSideOnRecords", .shape = Shape::halfCylinder, .records = true, .seed = 7},
        HuntCase{.name = "FoldOver", .shape = Shape::fold, .count = 300, .seed = 8},
        HuntCase{.name = "FoldOverLargeFar", .shape = Shape::fold, .size = 1e5, .farOut = true, .seed = 9}),
    caseName);

class Hunt21Made : public Hunt21 {};

// Off the sheet, of what is allowed, inside the hull / at the box's corners: a scattered wave
// 0.43 / 0.79 (0.0306 off at a corner outside the hull); a ring 0.95 to 1 out 0.06 / 0.15, its
// empty middle's disc allowing 0.81 (0.049 off there, 0.125 at a corner); pairs three millionths
// apart that agree 0.18 / 0.58; the given normal tilted 10 degrees 0.17 / 0.50, tilted 40 at 1e5
// far out 0.46 / 0.50 (0.035 off beside it, where the surface follows the normal given), two
// tilted 25 at 1e-4 through the records call 0.43 / 0.42.
TEST_P(Hunt21Made, StandsOnTheSheet)
{
    const Judged j = judged(GetParam());
    ASSERT_TRUE(j.made) << j.reason;
    expectWithinItsAllowance(j);
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, Hunt21Made,
    testing::Values(
        HuntCase{.name = "ScatteredWave", .seed = 10},
        HuntCase{.name = "ThinAnnulus", .layout = Layout::annulus, .count = 300, .inner = 0.95, .seed = 17},
        HuntCase{.name = "AgreeingPairsThreeMillionthsApart", .count = 150, .pairs = 20, .apart = 3e-6, .seed = 19},
        HuntCase{.name = "TiltedNormal10", .tilt = 10.0, .seed = 21},
        HuntCase{.name = "TiltedNormal40LargeFar", .tilt = 40.0, .size = 1e5, .farOut = true, .seed = 21},
        HuntCase{.name = "TwoNormalsTilted25SmallFarRecords", .tilt = 25.0, .normals = 2, .size = 1e-4,
            .farOut = true, .records = true, .seed = 26}),
    caseName);

// Wrong answers and untrue refusals not yet mended. Clouds that lie on a height sheet refused as
// lying on none: one pass jittered 1e-2 across (0.00574 across, 0.594 along) as three of its
// estimated normals facing down (the furthest -0.039); 1e-4 and 1e-6 across as the normal
// estimated at fit point 0 lying in the x-y plane (z 7.8e-5 and 5.4e-6); a ring 0.99 to 1 out,
// at size 1 and at 1e-4 far out, likewise at fit point 159 (z 1.2e-4). Estimated from its eight
// nearest, which on a thin spread all lie along it, a normal takes its slope across from the
// jitter; notASheet (interface/construction/hrbf_api.cpp) then reads the cloud as a wall. Made off
// the sheet: 200 scattered points with five normals given through the records call stand 0.0864
// off at the box's corner (0.995, -0.998), outside the hull, where 0.0694 is allowed (0.020 inside
// the hull, 0.042 allowed), and 0.0866 with the five tilted 40 degrees (0.040 inside): nothing
// holds the net in that empty corner but the implicit function's continuation, which
// fitHrbfHeightSurface (construction/hrbf_surface_fit.cpp) measures the net against.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Clouds, Hunt21Made,
    testing::Values(
        HuntCase{.name = "LineJitterHundredth", .layout = Layout::line, .across = 1e-2, .seed = 14},
        HuntCase{.name = "LineJitterTenThousandth", .layout = Layout::line, .across = 1e-4, .noise = 0.0, .seed = 15},
        HuntCase{.name = "LineJitterMillionthAlongU", .layout = Layout::line, .heading = 0.0, .across = 1e-6,
            .noise = 0.0, .seed = 16},
        HuntCase{.name = "ThinAnnulusNinetyNine", .layout = Layout::annulus, .count = 300, .inner = 0.99, .seed = 18},
        HuntCase{.name = "ThinAnnulusSmallFar", .layout = Layout::annulus, .count = 300, .inner = 0.99, .size = 1e-4,
            .farOut = true, .seed = 18},
        HuntCase{.name = "FiveNormalsRecords", .normals = 5, .records = true, .seed = 23},
        HuntCase{.name = "FiveTiltedNormals40Records", .tilt = 40.0, .normals = 5, .records = true, .seed = 23}),
    caseName);

class Hunt21Contradicting : public Hunt21 {};

// Pairs given at one place with heights parting by far more than the noise: no sheet passes
// through both, so the refusal names how far the surface misses its points, at least half the
// widest parting.
TEST_P(Hunt21Contradicting, AreRefusedNamingHalfTheParting)
{
    const HuntCase& c = GetParam();
    const Judged j = judged(c);
    ASSERT_FALSE(j.made) << "made through points a height sheet cannot meet";
    const auto miss = tolvane::test_support::hrbfFitMiss(j.reason);
    // The figure is printed to three digits.
    EXPECT_GE(miss.figure, 0.995 * 0.5 * c.parting * c.size) << j.reason;
    EXPECT_GT(miss.figure, miss.bound) << j.reason;
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, Hunt21Contradicting,
    testing::Values(HuntCase{.name = "ExactPairsHundredth", .count = 150, .pairs = 5, .parting = 1e-2, .seed = 30},
                    HuntCase{.name = "ExactPairsThousandthSmallFarRecords", .count = 150, .pairs = 3, .parting = 1e-3,
                        .size = 1e-4, .farOut = true, .records = true, .seed = 31},
                    HuntCase{.name = "OneExactPairLarge", .count = 300, .pairs = 1, .parting = 3e-3, .size = 1e5,
                        .seed = 32}),
    caseName);

class Hunt21FacingBothWays : public Hunt21 {};

// Given normals of which some face down the sheet the points lie on, which faces up: a patch of
// them flipped, or one turned 80 degrees off it past the horizontal. No sheet faces both ways, and
// the refusal says so.
TEST_P(Hunt21FacingBothWays, AreRefusedAsSuch)
{
    const Judged j = judged(GetParam());
    ASSERT_TRUE(j.givenDown);
    ASSERT_FALSE(j.made) << "made with given normals facing against the points' sheet";
    EXPECT_NE(j.reason.find("point both up and down"), std::string::npos) << j.reason;
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, Hunt21FacingBothWays,
    testing::Values(HuntCase{.name = "FlippedPatchOfThree", .normals = 6, .flipped = 3, .seed = 42},
                    HuntCase{.name = "FlippedPatchOfTwoRecords", .normals = 6, .flipped = 2, .records = true, .seed = 43},
                    HuntCase{.name = "TiltedNormal80", .tilt = 80.0, .seed = 22}),
    caseName);

class Hunt21MadeOrRefused : public Hunt21 {};

// Made within its allowance, or refused naming a figure past its bound. So far all are refused
// though every one lies on a height sheet: rims rising 0.3 to slopes 10, 100 and (at 1e5 far out)
// 500 as straying 0.076, 0.205 and 1.5 of the size from the implicit surface (0.017 allowed), where
// the scattered points barely reach the rise; slope 1,000 as its given normal lying in the x-y
// plane (z 0.000999998, at most 0.001); a sparse half beside a strip a thousand times denser as
// swinging beside close points 1.7 times what is allowed; pairs three millionths apart parting by
// 1e-2 as missing their points by 3.5e-4, three ten-thousandths apart as turning 1.57 rad from the
// implicit surface; pairs thirty millionths apart that agree, at 1 and at 1e5 far out, as turning
// 1.41 rad from it (1.4 allowed).
TEST_P(Hunt21MadeOrRefused, StandOnTheSheetOrNameTheMiss)
{
    const Judged j = judged(GetParam());
    if (j.made)
        expectWithinItsAllowance(j);
    else
        expectRefusedNamingAFigurePastItsBound(j);
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, Hunt21MadeOrRefused,
    testing::Values(
        HuntCase{.name = "SteepRim10", .shape = Shape::steepRim, .rimSlope = 10.0, .seed = 11},
        HuntCase{.name = "SteepRim100", .shape = Shape::steepRim, .rimSlope = 100.0, .count = 400, .seed = 12},
        HuntCase{.name = "SteepRim500LargeFar", .shape = Shape::steepRim, .rimSlope = 500.0, .count = 400,
            .size = 1e5, .farOut = true, .seed = 13},
        HuntCase{.name = "SteepRim1000", .shape = Shape::steepRim, .rimSlope = 1000.0, .count = 400, .seed = 44},
        HuntCase{.name = "TwoDensities100And400", .layout = Layout::twoDensities, .count = 100, .dense = 400, .seed = 24},
        HuntCase{.name = "TwoDensities60And900SmallFar", .layout = Layout::twoDensities, .count = 60, .dense = 900,
            .size = 1e-4, .farOut = true, .seed = 25},
        HuntCase{.name = "PartingPairsThreeMillionthsApart", .count = 150, .pairs = 5, .apart = 3e-6, .parting = 1e-2,
            .seed = 40},
        HuntCase{.name = "PartingPairsThreeTenThousandthsApart", .count = 150, .pairs = 5, .apart = 3e-4,
            .parting = 1e-2, .seed = 41},
        HuntCase{.name = "AgreeingPairsThirtyMillionthsApart", .count = 150, .pairs = 20, .apart = 3e-5, .seed = 20},
        HuntCase{.name = "AgreeingPairsThirtyMillionthsApartLargeFar", .count = 150, .pairs = 20, .apart = 3e-5,
            .size = 1e5, .farOut = true, .seed = 20}),
    caseName);

class Hunt21MeshAlongZ : public Hunt21 {};

// The mesh along z of the same clouds: every vertex inside the points' hull stands on the sheet
// within what the surface is allowed there, or the mesh is refused naming a figure. Made: a
// scattered wave 0.36 of what is allowed, a ring 0.06, the normal tilted 40 degrees 0.37, five
// tilted 40 0.90, two densities 0.24, agreeing pairs 0.17; refused: rims of slopes 100 and 1,000
// as their given normal at the rim, 0.298 above the quadratic through its neighbours, which do not
// reach the rise, a ring 0.99 to 1 out as a triangle's middle 0.462 off the implicit surface, and
// one pass jittered 1e-4 across as giving no triangles, the rays along z meeting its zero set at
// 35 places in one line of their grid (its estimated normals lie within 8e-5 of the x-y plane,
// and the implicit surface stands as a wall along the pass), and one jittered 1e-2 across as the
// implicit surface missing fit point 44 by 0.00482 where 0.00285 is allowed: fitted to points
// 0.006 apart whose estimated normals part by 53 degrees, it crossed 0.02 below them and its mesh,
// once reported sound, stood 0.041 of the size off the sheet where 0.0034 is allowed.
TEST_P(Hunt21MeshAlongZ, StandsOnTheSheetOrNamesAFigure)
{
    const HuntCase& c = GetParam();
    const Cloud cloud = heightCloud(c);
    const auto mesh = tolvane::test_support::meshAlongZ(cloud.sheet);
    if (!mesh.made) {
        EXPECT_TRUE(tolvane::test_support::namesAFigure(mesh.error)) << mesh.error;
        return;
    }
    ASSERT_GT(mesh.triangleCount(), 0);
    const PlaceJudge judge(c, cloud);
    Judged j;
    for (int k = 0; k < mesh.vertexCount(); ++k)
        judge.take(j, {mesh.vertices[3 * k], mesh.vertices[3 * k + 1], mesh.vertices[3 * k + 2]}, false);
    EXPECT_LE(j.hull.off, j.hull.allowed) << told("hull", j.hull) << "; " << told("outside the hull", j.outside);
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, Hunt21MeshAlongZ,
    testing::Values(
        HuntCase{.name = "ScatteredWave", .seed = 10},
        HuntCase{.name = "ThinAnnulus", .layout = Layout::annulus, .count = 300, .inner = 0.95, .seed = 17},
        HuntCase{.name = "SteepRim100", .shape = Shape::steepRim, .rimSlope = 100.0, .count = 400, .seed = 12},
        HuntCase{.name = "TiltedNormal40LargeFar", .tilt = 40.0, .size = 1e5, .farOut = true, .seed = 21},
        HuntCase{.name = "TwoDensities100And400", .layout = Layout::twoDensities, .count = 100, .dense = 400,
            .seed = 24},
        HuntCase{.name = "ThinAnnulusNinetyNine", .layout = Layout::annulus, .count = 300, .inner = 0.99, .seed = 18},
        HuntCase{.name = "FiveTiltedNormals40", .tilt = 40.0, .normals = 5, .seed = 23},
        HuntCase{.name = "SteepRim1000", .shape = Shape::steepRim, .rimSlope = 1000.0, .count = 400, .seed = 44},
        HuntCase{.name = "AgreeingPairsThirtyMillionthsApart", .count = 150, .pairs = 20, .apart = 3e-5, .seed = 20},
        HuntCase{.name = "LineJitterTenThousandth", .layout = Layout::line, .across = 1e-4, .noise = 0.0, .seed = 15},
        HuntCase{.name = "LineJitterHundredth", .layout = Layout::line, .across = 1e-2, .seed = 14}),
    caseName);

// Passes jittered 3e-3, 1e-2 and 3e-2 across at four headings over a half turn, the points drawn
// afresh for each: the class of the pass above, whose estimated normals may part by tens of
// degrees a few spacings apart, so that the implicit surface leaves the points between them. Those
// 3e-3 across are refused as a triangle's middle 0.066 to 0.45 off the implicit surface; two of
// those 1e-2 across, once meshed 0.035 and 0.013 of the size off the sheet (0.0020 and 0.0024
// allowed), as the implicit surface missing a fit point by 1.68 and 1.02 times what it may; the
// rest are made.
std::vector<HuntCase> jitteredPasses()
{
    constexpr std::array<double, 3> widths{3e-3, 1e-2, 3e-2};
    constexpr int headings = 4;
    static const std::vector<std::string> names = [&widths] {
        std::vector<std::string> drawn;
        for (std::size_t w = 0; w < widths.size(); ++w)
            for (int h = 0; h < headings; ++h)
                drawn.push_back("Across" + std::to_string(w) + "Heading" + std::to_string(h));
        return drawn;
    }();
    std::vector<HuntCase> passes;
    for (std::size_t w = 0; w < widths.size(); ++w)
        for (int h = 0; h < headings; ++h)
            passes.push_back({.name = names[passes.size()].c_str(), .layout = Layout::line,
                              .heading = 0.2 + h * std::numbers::pi / headings, .across = widths[w],
                              .seed = 60 + passes.size()});
    return passes;
}

INSTANTIATE_TEST_SUITE_P(Passes, Hunt21MeshAlongZ, testing::ValuesIn(jitteredPasses()), caseName);

class Hunt21PastTheLimit : public Hunt21 {};

// More than a thousand records are refused naming that limit.
TEST_P(Hunt21PastTheLimit, AreRefusedNamingTheLimit)
{
    const Judged j = judged(GetParam());
    tolvane::test_support::expectRefusedNamingTheLimit({.made = j.made, .reason = j.reason});
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, Hunt21PastTheLimit,
    testing::Values(HuntCase{.name = "TwoDensities100And900", .layout = Layout::twoDensities, .count = 100,
                        .dense = 900, .seed = 50},
                    HuntCase{.name = "TwoDensities200And1800RecordsLargeFar", .layout = Layout::twoDensities,
                        .count = 200, .dense = 1800, .size = 1e5, .farOut = true, .records = true, .seed = 51}),
    caseName);

}  // namespace
