// HRBF height surfaces over clouds a scanner leaves that no other hunt draws, and N-sided fills of
// loops drawn awkwardly. Clouds: rows scanned in two directions crossing (a cross-hatch), along the
// axes, turned 30 degrees or crossing at 1 to 10 degrees, of 80 to 540 points and past the limit
// of a thousand records, 1,040 to 9,805; the cross-hatch scanned two to four times over, the
// passes 1e-9 to 1e-4 of the size apart, clean or each at its own noise; the cross-hatch with its
// middle missing; a sheet with a ridge 0.3 |u - 0.07|^1.5 (its slope continuous, its bend
// unbounded at the crest); at sizes 1e-4 to 1e5 and a thousand sizes out. Each surface made is
// judged against the closed-form sheet at five points across every cell of its net, between the
// points as well: it may stand off it by 1e-3 of the size, three noises, the sheet's sagitta over
// the widest empty disc between the points and the ridge's own rise over half that disc, no more.
// Fills (fans, corner quads, the RBF patch and its dialog's form): loops of three to five sides
// on the saddle z = xy and in a turned plane with a side drawn the other way round, neighbouring
// sides meeting tangent (a corner of 180 degrees) or at one degree, and loops left 0.5 to 5
// tolerances from closing, at sizes 1e-4 to 1e5 far out. Each fill made is judged against the loop
// itself: every side within the loop's opening (or the RBF patch's tolerance) of the patches, no
// cell turned against the loop, on the saddle or the plane where the loop lies on it; each refusal
// by the figure it names against the true one.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/central_slopes.h"
#include "support/hard_fitting.h"
#include "support/fill_measures.h"
#include "support/hard_input_random.h"
#include "support/hrbf_sheet_measures.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"
#include "support/scan_sheet_judging.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/surface.h"

#include "interface/construction/tolvane_nsided.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::curveAt;
using tolvane::test_support::FilledPatches;
using tolvane::test_support::fillPatches;
using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HrbfSheet;
using tolvane::test_support::SheetJudged;

// Over the unit square [-1, 1]²: a wave, or a ridge whose crest runs along v at u = kCrest.
enum class Sheet { wave, ridge };

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kCrest = 0.07;
constexpr double kRidgeRise = 0.3;

struct CloudCase {
    const char* name;
    Sheet sheet = Sheet::wave;
    int lines = 7;     // lines in each of the two directions
    int perLine = 22;  // points along a line before the square cuts it
    double turn = 0.0; // the first direction's angle to the x axis
    double cross = 0.5 * std::numbers::pi; // the second direction's angle to the first
    int passes = 1;    // the whole scan taken this many times
    double apart = 0.0; // each later pass this far (of the size) off the first, in a random direction
    double hole = 0.0;  // the radius of an empty disc about the middle
    double noise = 0.0; // the most a height strays, of the size
    double size = 1.0;
    bool farOut = false; // a thousand sizes out
    std::uint64_t seed = 1;
};

double unitHeight(const CloudCase& c, double u, double v)
{
    switch (c.sheet) {
    case Sheet::wave:
        return 0.15 * std::sin(2.0 * u + 0.5) * std::cos(1.5 * v) + 0.05 * u * v;
    case Sheet::ridge:
        return kRidgeRise * std::pow(std::abs(u - kCrest), 1.5) + 0.1 * v * v - 0.05 * u;
    }
    return 0.0;
}

struct Cloud {
    HrbfSheet sheet;
    std::vector<std::array<double, 2>> at; // the fit points over the unit square
};

// One direction's lines at `angle`, laid over the square about the unit one where turned and cut
// to it; each wobbles by a fiftieth of the lines' gap, as no scanner's line is straight.
void scanLines(const CloudCase& c, double angle, HardInputRandom& random, std::vector<std::array<double, 2>>& at)
{
    const double reach = angle == 0.0 || angle == 0.5 * std::numbers::pi ? 1.0 : std::sqrt(2.0);
    const double ca = std::cos(angle), sa = std::sin(angle);
    const double gap = 2.0 * reach / (c.lines - 1);
    for (int r = 0; r < c.lines; ++r) {
        const double across = reach * (-1.0 + 2.0 * r / (c.lines - 1));
        const double wobble = random.uniform(0.0, 6.28);
        for (int k = 0; k < c.perLine; ++k) {
            const bool inner = k > 0 && k + 1 < c.perLine;
            const double a = reach * (-1.0 + 2.0 * (k + (inner ? random.uniform(-0.2, 0.2) : 0.0)) / (c.perLine - 1));
            const double b = across + 0.02 * gap * std::sin(3.0 * a + wobble);
            const double u = ca * a - sa * b, v = sa * a + ca * b;
            if (std::abs(u) <= 1.0 && std::abs(v) <= 1.0 && std::hypot(u, v) >= c.hole)
                at.push_back({u, v});
        }
    }
}

Cloud cloudOf(const CloudCase& c)
{
    HardInputRandom random(c.seed);
    std::vector<std::array<double, 2>> scan;
    scanLines(c, c.turn, random, scan);
    scanLines(c, c.turn + c.cross, random, scan);
    Cloud cloud;
    for (int pass = 0; pass < c.passes; ++pass) {
        const double toward = random.uniform(0.0, 6.28);
        const double off = pass == 0 ? 0.0 : c.apart;
        const double du = off * std::cos(toward), dv = off * std::sin(toward);
        for (const auto& [u, v] : scan)
            cloud.at.push_back({std::clamp(u + du, -1.0, 1.0), std::clamp(v + dv, -1.0, 1.0)});
    }
    const double o = c.farOut ? 1e3 * c.size : 0.0, s = c.size;
    double low[2] = {1.0, 1.0}, high[2] = {-1.0, -1.0};
    for (const auto& [u, v] : cloud.at) {
        const double z = unitHeight(c, u, v) + random.uniform(-c.noise, c.noise);
        cloud.sheet.points.insert(cloud.sheet.points.end(), {o + s * u, o + s * v, o + s * z});
        low[0] = std::min(low[0], u), low[1] = std::min(low[1], v);
        high[0] = std::max(high[0], u), high[1] = std::max(high[1], v);
    }
    // The sheet's own normal given between the points, off the middle.
    const auto height = [c](double u, double v) { return unitHeight(c, u, v); };
    tolvane::test_support::placeUnitSheet(cloud.sheet, height, o, s, c.noise, low, high, -0.55, 0.45);
    return cloud;
}

// The diameter of the widest empty disc centred over the unit square.
double widestGap(const Cloud& cloud) { return tolvane::test_support::widestGap(cloud.at, {-1.0, 1.0, -1.0, 1.0}, 80); }

struct SheetFigures {
    double bend = 0.0;     // the largest second derivative along any direction, off the crest by `gap`
    double steepest = 0.0; // the largest slope
};

SheetFigures sheetFigures(const CloudCase& c, double gap)
{
    const auto height = [c](double u, double v) { return unitHeight(c, u, v); };
    SheetFigures figures;
    for (int i = 0; i <= 60; ++i)
        for (int j = 0; j <= 60; ++j) {
            const double u = -1.0 + i / 30.0, v = -1.0 + j / 30.0;
            const auto [hu, hv] = tolvane::test_support::centralSlopes(height, u, v);
            figures.steepest = std::max(figures.steepest, std::hypot(hu, hv));
            if (c.sheet == Sheet::ridge && std::abs(u - kCrest) < gap)
                continue;
            figures.bend = std::max(figures.bend, tolvane::test_support::largestBend(height, u, v));
        }
    return figures;
}

// Within a gap of the crest, the ridge rises off its chord by no more than its own rise over half
// the gap, which the sagitta of the bend away from it does not hold.
SheetJudged judged(const CloudCase& c, const Cloud& cloud)
{
    const double gap = widestGap(cloud);
    const SheetFigures figures = sheetFigures(c, gap);
    const double allowed = 1e-3 + 3.0 * c.noise + figures.bend * gap * gap / 8.0 +
                           (c.sheet == Sheet::ridge ? kRidgeRise * std::pow(0.5 * gap, 1.5) : 0.0);
    return tolvane::test_support::judgedOnTheSheet(cloud.sheet, figures.steepest, gap, allowed);
}

std::string caseName(const testing::TestParamInfo<CloudCase>& drawn) { return drawn.param.name; }

void PrintTo(const CloudCase& c, std::ostream* out) { *out << c.name; }

class ScanHunt16Clouds : public tolvane_test::RegistryTest, public testing::WithParamInterface<CloudCase> {};

// Made (off the sheet, of what is allowed): the cross-hatch of 7 and 7 lines 0.50, of 5 and 5
// (80 points) 0.79, of 10 and 10 (540 points) 0.07, turned 30 degrees 0.71, crossing at 10, 3 and
// 1 degrees 0.15, 0.48 and 0.57, noisy 0.10, at 1e-4 and 1e5 far out 0.58 and 0.54; scanned two or
// three times over without noise, 1e-9 to 1e-6 apart, 0.07 to 0.32; the middle missing 0.05 to
// 0.19; the ridge 0.15, turned 0.16, at 1e-4 far out 0.14, and scanned twice at 1e5 0.07.
TEST_P(ScanHunt16Clouds, AreMadeOnTheSheet)
{
    tolvane::test_support::expectMadeWithinItsAllowance(judged(GetParam(), cloudOf(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(
    Scans, ScanHunt16Clouds,
    testing::Values(CloudCase{.name = "Hatch", .seed = 1},
                    CloudCase{.name = "HatchFew", .lines = 5, .perLine = 10, .seed = 2},
                    CloudCase{.name = "HatchDense", .lines = 10, .perLine = 30, .seed = 3},
                    CloudCase{.name = "HatchTurned", .turn = 0.52, .noise = 1e-4, .seed = 4},
                    CloudCase{.name = "HatchAt10Degrees", .cross = 10 * kDegree, .seed = 22},
                    CloudCase{.name = "HatchAt1Degree", .cross = kDegree, .seed = 23},
                    CloudCase{.name = "HatchAt3DegreesNoisyLargeFar", .cross = 3 * kDegree, .noise = 1e-4,
                        .size = 1e5, .farOut = true, .seed = 24},
                    CloudCase{.name = "HatchNoisy", .noise = 1e-3, .seed = 5},
                    CloudCase{.name = "HatchSmallFar", .turn = 0.52, .noise = 1e-4, .size = 1e-4, .farOut = true,
                        .seed = 6},
                    CloudCase{.name = "HatchLargeFar", .turn = 0.52, .noise = 1e-4, .size = 1e5, .farOut = true,
                        .seed = 7},
                    CloudCase{.name = "Twice1e9Clean", .lines = 5, .perLine = 14, .passes = 2, .apart = 1e-9,
                        .seed = 8},
                    CloudCase{.name = "Twice1e6CleanLargeFar", .lines = 5, .perLine = 14, .passes = 2,
                        .apart = 1e-6, .size = 1e5, .farOut = true, .seed = 10},
                    CloudCase{.name = "Thrice1e8Clean", .lines = 4, .perLine = 12, .passes = 3, .apart = 1e-8,
                        .seed = 11},
                    CloudCase{.name = "MiddleMissing", .hole = 0.35, .seed = 14},
                    CloudCase{.name = "MiddleMissingTurned", .turn = 0.52, .hole = 0.5, .noise = 1e-4, .seed = 15},
                    CloudCase{.name = "MiddleMissingLargeFar", .hole = 0.35, .noise = 1e-4, .size = 1e5,
                        .farOut = true, .seed = 16},
                    CloudCase{.name = "Ridge", .sheet = Sheet::ridge, .seed = 17},
                                        CloudCase{.name = "RidgeTurned", .sheet = Sheet::ridge, .turn = 0.52,
                                            .noise = 1e-4, .seed = 19},
                    CloudCase{.name = "RidgeSmallFar", .sheet = Sheet::ridge, .noise = 1e-4, .size = 1e-4,
                        .farOut = true, .seed = 20},
                    CloudCase{.name = "RidgeTwiceCleanLargeFar", .sheet = Sheet::ridge, .lines = 5, .perLine = 14,
                        .passes = 2, .apart = 1e-7, .size = 1e5, .farOut = true, .seed = 21}),
    caseName);

class ScanHunt16ScannedAgain : public ScanHunt16Clouds {};

// Scans taken again, each pass with its own noise of 1e-4, give a place two to four heights. Within
// 1e-5 of the box (1e-9 to 1e-6 of the size apart) they are one place given twice, which the net
// is not refined to; 1e-4 apart, the 112 pairs stand in more rows and columns than the 120 spans
// along an axis can grade about (the hatch's 24 pairs are refused for straying 1.9e-2 from the
// implicit surface, its 8 made). No surface of the sheet's slopes meets both heights within the
// 3.4e-7 of the size the fit points are held to, and each is refused naming its miss, past that
// bound and no more than the largest split of one place's heights: 1e-9 to 1e-6 apart at sizes
// 1e-4 to 1e5 far out, named 7.8e-5 to 1.13e-4 of the size (the splits 1.6e-4 to 1.9e-4; 1e-7 and
// 1e-6 apart the surface climbs between a place's two points, and misses by less than half the
// split); 1e-4 apart, named 6.6e-7.
TEST_P(ScanHunt16ScannedAgain, AreRefusedNamingTheirMiss)
{
    const CloudCase& c = GetParam();
    const Cloud cloud = cloudOf(c);
    const SheetJudged j = judged(c, cloud);
    ASSERT_FALSE(j.made) << j.reason;
    const std::string missed = "points by ", bound = "(at most ";
    const auto at = j.reason.find(missed), limit = j.reason.find(bound);
    ASSERT_NE(at, std::string::npos) << j.reason;
    ASSERT_NE(limit, std::string::npos) << j.reason;
    const double named = std::stod(j.reason.substr(at + missed.size()));
    EXPECT_GT(named, std::stod(j.reason.substr(limit + bound.size()))) << j.reason;
    const std::size_t scanned = cloud.at.size() / static_cast<std::size_t>(c.passes);
    double split = 0.0;
    for (std::size_t k = 0; k < scanned; ++k) {
        double low = std::numeric_limits<double>::infinity(), high = -low;
        for (int pass = 0; pass < c.passes; ++pass) {
            const double z = cloud.sheet.points[3 * (k + pass * scanned) + 2];
            low = std::min(low, z), high = std::max(high, z);
        }
        split = std::max(split, high - low);
    }
    EXPECT_LE(named, 1.005 * split) << j.reason;
}

INSTANTIATE_TEST_SUITE_P(
    Scans, ScanHunt16ScannedAgain,
    testing::Values(
                    CloudCase{.name = "Twice1e4Noisy", .lines = 5, .perLine = 14, .passes = 2, .apart = 1e-4,
                        .noise = 1e-4, .seed = 9},
                    CloudCase{.name = "Twice1e9", .lines = 5, .perLine = 14, .passes = 2, .apart = 1e-9,
                        .noise = 1e-4, .seed = 8},
                    CloudCase{.name = "Twice1e7", .lines = 5, .perLine = 14, .passes = 2, .apart = 1e-7,
                        .noise = 1e-4, .seed = 9},
                    CloudCase{.name = "Twice1e6", .lines = 5, .perLine = 14, .passes = 2, .apart = 1e-6,
                        .noise = 1e-4, .seed = 10},
                    CloudCase{.name = "FourTimes1e6Large", .lines = 4, .perLine = 10, .passes = 4, .apart = 1e-6,
                        .noise = 1e-4, .size = 1e5, .farOut = true, .seed = 12},
                    CloudCase{.name = "FourTimes1e9Small", .lines = 4, .perLine = 10, .passes = 4, .apart = 1e-9,
                        .noise = 1e-4, .size = 1e-4, .farOut = true, .seed = 13},
                    CloudCase{.name = "RidgeLargeFarTwice", .sheet = Sheet::ridge, .lines = 5, .perLine = 14,
                        .passes = 2, .apart = 1e-7, .noise = 1e-4, .size = 1e5, .farOut = true, .seed = 21}),
    caseName);

class ScanHunt16PastTheLimit : public ScanHunt16Clouds {};

// More than a thousand records are refused naming that limit.
TEST_P(ScanHunt16PastTheLimit, AreRefusedNamingTheLimit)
{
    tolvane::test_support::expectRefusedNamingTheLimit(judged(GetParam(), cloudOf(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(
    Scans, ScanHunt16PastTheLimit,
    testing::Values(CloudCase{.name = "Hatch1e3", .lines = 14, .perLine = 40, .seed = 30},
                    CloudCase{.name = "Hatch1e4", .lines = 50, .perLine = 100, .noise = 1e-4, .seed = 31},
                    CloudCase{.name = "Twice1e4", .lines = 35, .perLine = 70, .passes = 2, .apart = 1e-8, .seed = 32}),
    caseName);

// The fills. Every loop is drawn in its own coordinates and placed by a turn, a scale and an origin
// far out; the saddle's loop leaves its plane along the turned z axis.
enum class Shape {
    saddle,      // the four lines of z = xy over [-1, 1]² (its own Coons patch)
    saddleSplit, // the same, its first side drawn as two lines meeting straight on
    saddleOblong,      // the four lines of z = xy over [-1, 1] x [-0.5, 1]
    saddleOblongSplit, // the same, its first side drawn as two lines meeting straight on
    splitSquare, // the square with its bottom side drawn as two lines meeting straight on
    stadium,     // two lines and two half circles, every corner tangent
    sector,      // a sector of the unit circle one degree wide
};


struct LoopCase {
    const char* name;
    Shape shape = Shape::saddle;
    double scale = 1.0;
    bool farOut = false;  // a thousand sizes out
    int reversed = -1;    // the side drawn the other way round
    double openBy = 0.0;  // the loop's first corner left this many of the fills' tolerances open
    std::uint64_t seed = 1;
};

void PrintTo(const LoopCase& c, std::ostream* out) { *out << c.name; }

std::string loopName(const testing::TestParamInfo<LoopCase>& drawn) { return drawn.param.name; }

struct Loop {
    std::vector<int> curves;
    tolvane::test_support::Placement place;
    tolvane::test_support::Outside outside; // planar loops only
    double area = 0.0;                      // planar loops only, in the loop's units
    double gap = 0.0;                       // the first corner's opening in the world
    double tolerance = 0.0;                 // 1e-6 of the loop's diameter, the fills' closing tolerance
};

Eigen::Vector3d saddleWorld(const tolvane::test_support::Placement& place, const Eigen::Vector2d& q)
{
    return place.origin + place.scale * (place.turn * Eigen::Vector3d(q.x(), q.y(), q.x() * q.y()));
}

int lineBetween(const Eigen::Vector3d& a, const Eigen::Vector3d& b)
{
    return create_curve_line(a.x(), a.y(), a.z(), b.x(), b.y(), b.z());
}

Loop loopOf(const LoopCase& c)
{
    using tolvane::test_support::outsideOf;
    using tolvane::test_support::placedArc;
    using tolvane::test_support::placedLine;
    Loop loop;
    const double far = c.farOut ? 1e3 * c.scale : 0.0;
    loop.place = tolvane::test_support::turnedPlacement(c.seed, Eigen::Vector3d(far, -0.7 * far, 0.4 * far), c.scale);
    const auto& place = loop.place;
    switch (c.shape) {
    case Shape::saddle:
    case Shape::saddleSplit:
    case Shape::saddleOblong:
    case Shape::saddleOblongSplit: {
        const bool oblong = c.shape == Shape::saddleOblong || c.shape == Shape::saddleOblongSplit;
        const double bottom = oblong ? -0.5 : -1.0;
        std::vector<Eigen::Vector2d> corners{{-1, bottom}, {1, bottom}, {1, 1}, {-1, 1}};
        if (c.shape == Shape::saddleSplit || c.shape == Shape::saddleOblongSplit)
            corners.insert(corners.begin() + 1, Eigen::Vector2d(0, bottom));
        for (std::size_t k = 0; k < corners.size(); ++k)
            loop.curves.push_back(
                lineBetween(saddleWorld(place, corners[k]), saddleWorld(place, corners[(k + 1) % corners.size()])));
        break;
    }
    case Shape::splitSquare: {
        const std::vector<Eigen::Vector2d> corners{{-1, -1}, {0, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (std::size_t k = 0; k < corners.size(); ++k)
            loop.curves.push_back(placedLine(place, corners[k], corners[(k + 1) % corners.size()]));
        loop.outside = outsideOf({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
        loop.area = 4.0;
        break;
    }
    case Shape::stadium:
        loop.curves = {placedLine(place, {-1, -1}, {1, -1}), placedArc(place, {1, 0}, 1.0, -90 * kDegree, 90 * kDegree),
                       placedLine(place, {1, 1}, {-1, 1}), placedArc(place, {-1, 0}, 1.0, 90 * kDegree, 270 * kDegree)};
        loop.outside = [](const Eigen::Vector2d& q) {
            return std::max(0.0, std::hypot(q.x() - std::clamp(q.x(), -1.0, 1.0), q.y()) - 1.0);
        };
        loop.area = 4.0 + std::numbers::pi;
        break;
    case Shape::sector: {
        loop.curves = {placedLine(place, {0, 0}, {1, 0}), placedArc(place, {0, 0}, 1.0, 0.0, kDegree),
                       placedLine(place, {std::cos(kDegree), std::sin(kDegree)}, {0, 0})};
        std::vector<Eigen::Vector2d> outline{{0, 0}};
        for (int k = 0; k <= 200; ++k)
            outline.push_back({std::cos(kDegree * k / 200.0), std::sin(kDegree * k / 200.0)});
        loop.outside = outsideOf(outline);
        loop.area = 0.5 * kDegree;
        break;
    }
    }
    loop.tolerance = tolvane::test_support::fillTolerance(loop.curves);
    if (c.openBy > 0.0) {
        // The last side's end moved off the first corner across the loop's plane.
        const int last = loop.curves.back();
        const Eigen::Vector3d from = curveAt(last, 0.0), to = curveAt(last, 1.0);
        const Eigen::Vector3d opened = to + c.openBy * loop.tolerance * place.turn.col(2);
        loop.curves.back() = lineBetween(from, opened);
        loop.gap = (opened - curveAt(loop.curves.front(), 0.0)).norm();
    }
    if (c.reversed >= 0) {
        int& side = loop.curves[static_cast<std::size_t>(c.reversed)];
        side = reverse_curve(side);
    }
    for (const int curve : loop.curves)
        EXPECT_GT(curve, 0) << tolvane_test::lastError();
    return loop;
}

// The farthest any of 41 points along each side lies from the nearest patch.
double sideMiss(const std::vector<int>& sides, const std::vector<int>& patches)
{
    double worst = 0.0;
    for (const int side : sides)
        for (int k = 0; k <= 40; ++k) {
            const Eigen::Vector3d p = curveAt(side, k / 40.0);
            const orn::foundation::Point3D q(p.x(), p.y(), p.z());
            double nearest = std::numeric_limits<double>::infinity();
            for (const int handle : patches) {
                const auto* s = orn_internal::getSurfaceAs<orn::geometry::Surface>(handle);
                const auto [u, v] = s->getClosestParameter(q);
                nearest = std::min(nearest, s->evaluate(u, v).distanceTo(q));
            }
            worst = std::max(worst, nearest);
        }
    return worst;
}

// Over 20 × 20 cells of every patch, how little du × dv faces the saddle's normal (relative to its
// length) and how far the patch leaves the saddle, in the loop's units.
struct SaddleMeasure {
    double leastFacing = 1.0;
    double off = 0.0;
};

SaddleMeasure onTheSaddle(const tolvane::test_support::Placement& place, const std::vector<int>& patches)
{
    SaddleMeasure m;
    for (const int handle : patches) {
        const auto* s = orn_internal::getSurfaceAs<orn::geometry::Surface>(handle);
        const auto d = s->getParameterDomain();
        for (int i = 0; i < 20; ++i)
            for (int j = 0; j < 20; ++j) {
                const auto e = s->evaluateDerivatives(d.uMin + d.uLength() * (i + 0.5) / 20,
                                                      d.vMin + d.vLength() * (j + 0.5) / 20, 1);
                const Eigen::Vector3d q = place.turn.transpose() * (e.point.asVector() - place.origin) / place.scale;
                const Eigen::Vector3d n = e.du.asVector().cross(e.dv.asVector());
                const Eigen::Vector3d sheet = place.turn * Eigen::Vector3d(-q.y(), -q.x(), 1.0).normalized();
                m.leastFacing = std::min(m.leastFacing, n.dot(sheet) / n.norm());
                m.off = std::max(m.off, std::abs(q.z() - q.x() * q.y()));
            }
    }
    return m;
}

class FillHunt16 : public tolvane_test::RegistryTest, public testing::WithParamInterface<LoopCase> {};

class FillHunt16Made : public FillHunt16 {};

// Both fills made meet every side within the loop's opening, or to 1.2e-7 of the size where it
// is closed, and face the loop's way in every cell: the saddle's fans at least 0.72 of their
// length, its Coons patch lies on it to 7.5e-13 of the size (open by half a tolerance, to the
// opening, 2e-6), the saddle with a straight corner 0.72 and 0.74; planar loops (a straight
// corner, the stadium's four tangent corners and the one-degree sector) keep to the plane and
// outline to 9e-13 and cover their area to 1.3e-4, at sizes 1e-4 to 1e5 a thousand sizes out.
TEST_P(FillHunt16Made, MeetEverySideFacingTheLoop)
{
    const LoopCase& c = GetParam();
    const Loop loop = loopOf(c);
    const double rounding = 1e-12 * (c.scale + std::abs(loop.place.origin.x()));
    for (const bool quads : {false, true}) {
        SCOPED_TRACE(quads ? "quads" : "fans");
        const FilledPatches f = fillPatches(loop.curves, quads);
        ASSERT_EQ(f.code, 0) << f.reason;
        const double miss = sideMiss(loop.curves, f.patches);
        EXPECT_LE(miss, std::max(loop.gap, loop.tolerance)) << "a side missed by " << miss;
        if (c.shape == Shape::saddle || c.shape == Shape::saddleSplit) {
            const SaddleMeasure m = onTheSaddle(loop.place, f.patches);
            EXPECT_GT(m.leastFacing, 0.0);
            // Four lines of the saddle bound exactly the saddle as their Coons patch.
            if (quads && c.shape == Shape::saddle) {
                EXPECT_LE(m.off, 1e-9 + loop.gap / c.scale);
            }
            continue;
        }
        const auto m = tolvane::test_support::measureFill(loop.place, loop.outside, f.patches, 40);
        EXPECT_GT(m.least_facing, 0.0);
        EXPECT_LE(m.off, 1e-9 + rounding / c.scale);
        EXPECT_LE(m.outside, 1e-9 + rounding / c.scale);
        EXPECT_NEAR(m.area, loop.area, 2e-3 * loop.area);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Loops, FillHunt16Made,
    testing::Values(LoopCase{.name = "Saddle", .seed = 1},
                    LoopCase{.name = "SaddleSmallFar", .scale = 1e-4, .farOut = true, .seed = 2},
                    LoopCase{.name = "SaddleLargeFar", .scale = 1e5, .farOut = true, .seed = 3},
                    LoopCase{.name = "SaddleOpenHalf", .openBy = 0.5, .seed = 4},
                    LoopCase{.name = "SaddleOpen09LargeFar", .scale = 1e5, .farOut = true, .openBy = 0.9, .seed = 5},
                    LoopCase{.name = "SaddleStraightCorner", .shape = Shape::saddleSplit, .seed = 21},
                    LoopCase{.name = "SaddleStraightCornerLargeFar", .shape = Shape::saddleSplit, .scale = 1e5,
                        .farOut = true, .seed = 22},
                    LoopCase{.name = "StraightCorner", .shape = Shape::splitSquare, .seed = 6},
                    LoopCase{.name = "StraightCornerSmallFar", .shape = Shape::splitSquare, .scale = 1e-4,
                        .farOut = true, .seed = 7},
                    LoopCase{.name = "StraightCornerLargeFar", .shape = Shape::splitSquare, .scale = 1e5,
                        .farOut = true, .seed = 8},
                    LoopCase{.name = "Stadium", .shape = Shape::stadium, .seed = 9},
                    LoopCase{.name = "StadiumLargeFar", .shape = Shape::stadium, .scale = 1e5, .farOut = true,
                        .seed = 10},
                    LoopCase{.name = "Sector", .shape = Shape::sector, .seed = 11},
                    LoopCase{.name = "SectorSmallFar", .shape = Shape::sector, .scale = 1e-4, .farOut = true,
                        .seed = 12}),
    loopName);

class FillHunt16Refused : public FillHunt16 {};

// A side drawn the other way opens the loop at both its ends by its chord, and a corner left two or
// five tolerances open opens it by that: both fills refuse the loop naming the gap, to the three
// digits it prints, from 2.2e-9 (five tolerances at 1e-4) to 1e5 (a straight side's chord).
TEST_P(FillHunt16Refused, NameTheGap)
{
    const LoopCase& c = GetParam();
    const Loop loop = loopOf(c);
    double gap = loop.gap;
    if (c.reversed >= 0) {
        const int side = loop.curves[static_cast<std::size_t>(c.reversed)];
        gap = (curveAt(side, 0.0) - curveAt(side, 1.0)).norm();
    }
    const std::string opens = " ends ";
    for (const bool quads : {false, true}) {
        SCOPED_TRACE(quads ? "quads" : "fans");
        const FilledPatches f = fillPatches(loop.curves, quads);
        ASSERT_NE(f.code, 0);
        const auto at = f.reason.find(opens);
        ASSERT_NE(at, std::string::npos) << f.reason;
        EXPECT_NEAR(std::stod(f.reason.substr(at + opens.size())), gap, 5e-3 * gap) << f.reason;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Loops, FillHunt16Refused,
    testing::Values(LoopCase{.name = "SaddleOpen2", .openBy = 2.0, .seed = 13},
                    LoopCase{.name = "SaddleOpen5SmallFar", .scale = 1e-4, .farOut = true, .openBy = 5.0, .seed = 14},
                    LoopCase{.name = "StadiumOpen2LargeFar", .shape = Shape::stadium, .scale = 1e5, .farOut = true,
                        .openBy = 2.0, .seed = 15},
                    LoopCase{.name = "SaddleReversed", .reversed = 2, .seed = 16},
                    LoopCase{.name = "StadiumArcReversed", .shape = Shape::stadium, .reversed = 1, .seed = 17},
                    LoopCase{.name = "StraightCornerReversedLargeFar", .shape = Shape::splitSquare, .scale = 1e5,
                        .farOut = true, .reversed = 1, .seed = 18},
                    LoopCase{.name = "SectorReversedSmallFar", .shape = Shape::sector, .scale = 1e-4,
                        .farOut = true, .reversed = 0, .seed = 19}),
    loopName);

// The RBF patch over the loop, told which side runs the other way, at 1e-4 of the loop's size, and
// how far it stands from the sides.
struct RbfPatch {
    int code = 0;
    int handle = 0;
    NSidedQualityMetrics metrics{};
    std::string reason;
};

RbfPatch rbfPatch(const LoopCase& c, const Loop& loop, int spans = 8)
{
    const std::vector<double> handles(loop.curves.begin(), loop.curves.end());
    std::vector<int> directions(loop.curves.size(), 1);
    if (c.reversed >= 0)
        directions[static_cast<std::size_t>(c.reversed)] = 0;
    const std::vector<int> g0(loop.curves.size(), 0);
    RbfPatch patch;
    char error[512] = {};
    patch.code = create_nsided_patch_rbf(handles.data(), static_cast<int>(handles.size()), directions.data(),
                                         g0.data(), nullptr, spans, spans, 0.5, 50, 1e-6, 0, 1e-4 * c.scale, 0.5, 0.1,
                                         1e-6 * c.scale, &patch.handle, &patch.metrics, error, sizeof error);
    patch.reason = error;
    return patch;
}

// Where each side starts and ends as the sorter reads it, forwards or backwards.
Eigen::Vector3d sideEnd(double handle, int forwards, bool atEnd)
{
    return curveAt(static_cast<int>(handle), (forwards != 0) == atEnd ? 1.0 : 0.0);
}

class FillHunt16ToldDirections : public FillHunt16 {};

// Told which side runs the other way, the RBF patch meets every side within its tolerance (to
// 1e-10 of the loop's size), and keeps to the plane of a planar loop; sorting the sides finds a
// loop that closes, the reversed side read backwards (or every other side, where it runs the
// loop the other way round from the first side).
TEST_P(FillHunt16ToldDirections, MeetEverySide)
{
    const LoopCase& c = GetParam();
    const Loop loop = loopOf(c);
    const RbfPatch patch = rbfPatch(c, loop);
    ASSERT_EQ(patch.code, 0) << patch.reason;
    const double tolerance = 1e-4 * c.scale;
    const double miss = sideMiss(loop.curves, {patch.handle});
    EXPECT_LE(miss, tolerance);
    EXPECT_LE(patch.metrics.max_deviation, tolerance);
    EXPECT_EQ(patch.metrics.meets_tolerances, 1);
    if (c.shape != Shape::saddle) {
        const auto anywhere = [](const Eigen::Vector2d&) { return 0.0; };
        const double off = tolvane::test_support::measureFill(loop.place, anywhere, {patch.handle}, 40).off;
        EXPECT_LE(off, 1e-9 + 1e-12 * (1.0 + std::abs(loop.place.origin.x()) / c.scale));
    }
    const std::vector<double> handles(loop.curves.begin(), loop.curves.end());
    const int n = static_cast<int>(handles.size());
    std::vector<double> sorted(handles.size());
    std::vector<int> forwards(handles.size());
    int success = -1;
    ASSERT_EQ(auto_sort_boundary_curves_rbf(handles.data(), n, sorted.data(), forwards.data(), &success), 0);
    EXPECT_EQ(success, 1);
    for (int k = 0; k < n; ++k) {
        const int next = (k + 1) % n;
        EXPECT_LE((sideEnd(sorted[k], forwards[k], true) - sideEnd(sorted[next], forwards[next], false)).norm(),
                  loop.tolerance)
            << "sorted side " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Loops, FillHunt16ToldDirections,
    testing::Values(LoopCase{.name = "SaddleReversed", .reversed = 2, .seed = 16},
                    LoopCase{.name = "SaddleReversedLargeFar", .scale = 1e5, .farOut = true, .reversed = 0, .seed = 20},
                    LoopCase{.name = "StraightCornerForward", .shape = Shape::splitSquare, .seed = 23},
                    LoopCase{.name = "StadiumArcReversed", .shape = Shape::stadium, .reversed = 1, .seed = 17},
                    LoopCase{.name = "StadiumLineReversedSmallFar", .shape = Shape::stadium, .scale = 1e-4,
                        .farOut = true, .reversed = 2, .seed = 24},
                    LoopCase{.name = "StraightCornerReversedLargeFar", .shape = Shape::splitSquare, .scale = 1e5,
                        .farOut = true, .reversed = 1, .seed = 18},
                    LoopCase{.name = "SectorReversedSmallFar", .shape = Shape::sector, .scale = 1e-4,
                        .farOut = true, .reversed = 0, .seed = 19},
                    LoopCase{.name = "SectorArcReversed", .shape = Shape::sector, .reversed = 1, .seed = 25}),
    loopName);

class FillHunt16OffTheSaddle : public FillHunt16 {};

// Over a loop off any plane the thin-plate field meets the sides only at its samples and bends off
// them between by 30 to 40 tolerances; the patch is pulled onto its sides and meets every one
// within its tolerance of 1e-4 of the size, as its metrics say: the saddle's loop with its first
// side drawn as two lines meeting straight on, the same with the second of them drawn the other
// way, the saddle's four lines over [-1, 1] x [-0.5, 1] and that split, at sizes 1e-4 to 1e5 far out.
TEST_P(FillHunt16OffTheSaddle, MeetEverySide)
{
    const LoopCase& c = GetParam();
    const Loop loop = loopOf(c);
    const RbfPatch patch = rbfPatch(c, loop);
    ASSERT_EQ(patch.code, 0) << patch.reason;
    const double miss = sideMiss(loop.curves, {patch.handle});
    EXPECT_LE(miss, 1e-4 * c.scale);
    EXPECT_LE(patch.metrics.max_deviation, 1e-4 * c.scale);
    EXPECT_EQ(patch.metrics.meets_tolerances, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Loops, FillHunt16OffTheSaddle,
    testing::Values(LoopCase{.name = "StraightCorner", .shape = Shape::saddleSplit, .seed = 23},
                    LoopCase{.name = "StraightCornerReversed", .shape = Shape::saddleSplit, .reversed = 1, .seed = 23},
                    LoopCase{.name = "Oblong", .shape = Shape::saddleOblong, .seed = 23},
                    LoopCase{.name = "OblongStraightCorner", .shape = Shape::saddleOblongSplit, .seed = 23},
                    LoopCase{.name = "OblongSmallFar", .shape = Shape::saddleOblong, .scale = 1e-4, .farOut = true,
                        .seed = 27},
                    LoopCase{.name = "OblongStraightCornerReversedLargeFar", .shape = Shape::saddleOblongSplit,
                        .scale = 1e5, .farOut = true, .reversed = 1, .seed = 28}),
    loopName);

class FillHunt16CoarseOffTheSaddle : public FillHunt16 {};

// A net of one span each way, pulled onto the oblong's sides a thousand sizes out, missed them (by
// 2.6e-4 of the size at 1e-4) and was refused; tried on the loop's spanning plane where its
// samples' plane misses, it meets them within 4.7e-5 of the size (4.74 against the tolerance 10 at
// 1e5). A patch made meets every side within the tolerance as its metrics say; one refused names
// the miss its metrics give and the tolerance, and nothing is stored.
TEST_P(FillHunt16CoarseOffTheSaddle, MeetTheirSidesOrAreRefusedNamingTheMiss)
{
    const LoopCase& c = GetParam();
    const Loop loop = loopOf(c);
    const int before = get_surfaces_count();
    const RbfPatch patch = rbfPatch(c, loop, 1);
    if (patch.code == 0) {
        EXPECT_LE(sideMiss(loop.curves, {patch.handle}), 1e-4 * c.scale);
        EXPECT_LE(patch.metrics.max_deviation, 1e-4 * c.scale);
        EXPECT_EQ(patch.metrics.meets_tolerances, 1);
        return;
    }
    ASSERT_EQ(patch.code, TOLVANE_NSIDED_FIT_FAILED) << patch.reason;
    EXPECT_EQ(get_surfaces_count(), before);
    const std::string by = "constraints by ", than = "tolerance ";
    const auto at = patch.reason.find(by), tol = patch.reason.find(than);
    ASSERT_NE(at, std::string::npos) << patch.reason;
    ASSERT_NE(tol, std::string::npos) << patch.reason;
    const double named = std::stod(patch.reason.substr(at + by.size()));
    EXPECT_GT(named, 1e-4 * c.scale) << patch.reason;
    EXPECT_NEAR(named, patch.metrics.max_deviation, 1e-5 * named) << patch.reason;
    EXPECT_NEAR(std::stod(patch.reason.substr(tol + than.size())), 1e-4 * c.scale, 1e-9 * c.scale) << patch.reason;
    EXPECT_EQ(patch.metrics.meets_tolerances, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Loops, FillHunt16CoarseOffTheSaddle,
    testing::Values(LoopCase{.name = "OblongLargeFar", .shape = Shape::saddleOblong, .scale = 1e5, .farOut = true,
                        .seed = 29}),
    loopName);

class FillHunt16DialogOffTheSaddle : public FillHunt16 {};

// The dialog's form makes those patches too, measured all along its sides: each meets every side
// within the tolerance, and only it is stored.
TEST_P(FillHunt16DialogOffTheSaddle, MeetEverySide)
{
    const LoopCase& c = GetParam();
    const Loop loop = loopOf(c);
    std::vector<int> sides = loop.curves;
    const int before = get_surfaces_count();
    const double tolerance = 1e-4 * c.scale;
    const int handle =
        create_rbf_nsided_patch_with_cos(sides.data(), static_cast<int>(sides.size()), nullptr, 0, tolerance, 0, 0.5);
    ASSERT_GT(handle, 0) << tolvane_test::lastError();
    EXPECT_EQ(get_surfaces_count(), before + 1);
    EXPECT_LE(sideMiss(loop.curves, {handle}), tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Loops, FillHunt16DialogOffTheSaddle,
    testing::Values(LoopCase{.name = "StraightCorner", .shape = Shape::saddleSplit, .seed = 23},
                    LoopCase{.name = "Oblong", .shape = Shape::saddleOblong, .seed = 23},
                    LoopCase{.name = "OblongStraightCornerLargeFar", .shape = Shape::saddleOblongSplit,
                        .scale = 1e5, .farOut = true, .seed = 26}),
    loopName);

} // namespace
