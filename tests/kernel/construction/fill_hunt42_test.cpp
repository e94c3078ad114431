// Three classes no other hunt draws. Scanned clouds as a scanner hands them over: every point
// twice, exactly or 1e-9 to 1e-6 of the size apart (at the same height or off by noise), a point
// given once as a fit point and again with its normal, two passes of one sheet a few tolerances
// apart (a thick scan), clouds of 2,000 to 10,000 points, and a strip fifty times denser than the
// rest; besides clouds of open bands that are no height sheet over the x-y plane (a cylinder's
// band, a cone's about a level axis, a vertical wall) and half a cylinder, a height sheet whose rim
// stands upright. Fills of loops lying across the line where a plane meets a cylinder resting on
// it, whose sides are the sheet's own curves, so that the sheet is the truth of the four-sided
// loop along its rulings and bounds the others by its sag. And loops whose two sides pass 2 to 100
// tolerances apart at a waist, or whose corner comes 3 tolerances from the side across, at 1e-4,
// 1 and 1e4.
//
// The truth is the closed form each was drawn from: the sheet's height or the band's own distance
// function, the plane and cylinder's distance, the polygon's area and outline. Made surfaces are
// judged over every cell of a grid: distance, facing, area in plan, outline.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/hard_fitting.h"
#include "support/hrbf_sheet_measures.h"
#include "support/placed_curves.h"
#include "support/scan_sheet_judging.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HrbfSheet;
using tolvane::test_support::Placement;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;
using Distance = std::function<double(const Vec3&)>;

// ---------------------------------------------------------------------------------------------
// Scanned clouds.

double sheetHeight(double x, double y) { return 0.2 * std::sin(2.0 * x) * std::cos(1.5 * y) + 0.1 * x; }

Vec3 sheetNormal(double x, double y)
{
    const double hx = 0.4 * std::cos(2.0 * x) * std::cos(1.5 * y) + 0.1;
    const double hy = -0.3 * std::sin(2.0 * x) * std::sin(1.5 * y);
    return Vec3(-hx, -hy, 1.0).normalized();
}

// Where a cloud's points are drawn in the unit square [-1, 1]²: a grid, a grid offset by half a
// step, or a cheap scatter that spreads evenly (the plastic sequence).
std::vector<Vec2> gridAt(int n, double offset)
{
    std::vector<Vec2> at;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            at.emplace_back(-1.0 + 2.0 * (i + offset) / (n - 1 + 2 * offset), -1.0 + 2.0 * (j + offset) / (n - 1 + 2 * offset));
    return at;
}

std::vector<Vec2> scatterIn(int n, double x0, double x1, double y0, double y1)
{
    std::vector<Vec2> at;
    for (int k = 0; k < n; ++k) {
        const double a = std::fmod(0.5 + k * 0.7548776662466927, 1.0), b = std::fmod(0.5 + k * 0.5698402909980532, 1.0);
        at.emplace_back(x0 + (x1 - x0) * a, y0 + (y1 - y0) * b);
    }
    return at;
}

// A sheet cloud: the unit sheet's points at `at` (with `lift` added to the height of point k), one
// normal constraint at the origin.
HrbfSheet sheetCloud(const std::vector<Vec2>& at, const std::function<double(int)>& lift, double truthLift)
{
    HrbfSheet sheet;
    sheet.family = "sine sheet";
    for (int k = 0; k < static_cast<int>(at.size()); ++k)
        sheet.points.insert(sheet.points.end(), {at[k].x(), at[k].y(), sheetHeight(at[k].x(), at[k].y()) + lift(k)});
    const Vec3 n = sheetNormal(0, 0);
    sheet.constraint = {0, 0, sheetHeight(0, 0) + truthLift, n.x(), n.y(), n.z(), 1.0};
    sheet.box = {1e300, -1e300, 1e300, -1e300};
    for (const Vec2& p : at)
        sheet.box = {std::min(sheet.box[0], p.x()), std::max(sheet.box[1], p.x()), std::min(sheet.box[2], p.y()),
                     std::max(sheet.box[3], p.y())};
    sheet.height = [truthLift](double x, double y) { return sheetHeight(x, y) + truthLift; };
    return sheet;
}

// Every point of a grid given again `apart` of the size away along x, lifted by `noise` (in turns up
// and down).
HrbfSheet twiceOver(double apart, double noise)
{
    std::vector<Vec2> at = gridAt(16, 0.0);
    const std::size_t n = at.size();
    for (std::size_t k = 0; k < n; ++k)
        at.push_back(at[k] + Vec2(apart, 0.0));
    return sheetCloud(at, [n, noise](int k) { return k >= static_cast<int>(n) ? (k % 2 ? noise : -noise) : 0.0; }, 0.0);
}

// Two passes over the sheet, the second `gap` above the first on a grid half a step over: the
// truth is the sheet midway, and a surface within half the gap of it lies between the passes.
HrbfSheet thickScan(double gap)
{
    std::vector<Vec2> at = gridAt(15, 0.0);
    const std::vector<Vec2> second = gridAt(14, 0.5);
    const int first = static_cast<int>(at.size());
    at.insert(at.end(), second.begin(), second.end());
    return sheetCloud(at, [first, gap](int k) { return k >= first ? gap : 0.0; }, 0.5 * gap);
}

HrbfSheet scatteredCloud(int count) { return sheetCloud(scatterIn(count, -1, 1, -1, 1), [](int) { return 0.0; }, 0.0); }

// 400 points in the strip |y| < 0.04 and 192 over the rest, fifty times sparser.
HrbfSheet denseStrip()
{
    std::vector<Vec2> at = scatterIn(400, -1, 1, -0.04, 0.04);
    for (const Vec2& p : scatterIn(200, -1, 1, -1, 1))
        if (std::abs(p.y()) >= 0.04)
            at.push_back(p);
    return sheetCloud(at, [](int) { return 0.0; }, 0.0);
}

// The farthest the surface lies from the truth over every cell: five points across every knot span
// of its net each way.
double farthestOff(const orn::geometry::BSplineSurface& surface, const Distance& distance)
{
    auto across = [](std::vector<double> knots) {
        knots.erase(std::unique(knots.begin(), knots.end()), knots.end());
        std::vector<double> at;
        for (std::size_t k = 0; k + 1 < knots.size(); ++k)
            for (int i = 0; i < 5; ++i)
                at.push_back(knots[k] + (knots[k + 1] - knots[k]) * (i + 0.5) / 5.0);
        return at;
    };
    double far = 0.0;
    for (const double u : across(surface.getUKnotVector()))
        for (const double v : across(surface.getVKnotVector()))
            far = std::max(far, distance(surface.evaluate(u, v).asVector()));
    return far;
}

// A cloud and what is owed of it: made within `allowed` of its truth, refused naming `reason`, or
// either (a refusal must still name it).
enum class Owed { Made, Refused, Either };

struct Cloud {
    const char* name;
    std::function<HrbfSheet()> draw;
    Owed owed;
    double allowed;      // of the size, along the truth's normal
    const char* reason;  // what a refusal names
    Distance truth;      // where the cloud is no height sheet: its distance; else the sheet's height
    bool asRecords = false;
};

void PrintTo(const Cloud& c, std::ostream* out) { *out << c.name; }

// Each point as a fit record and again as a normal constraint with its sheet's own normal.
int madeFromRecords(const HrbfSheet& sheet)
{
    std::vector<double> records;
    for (int k = 0; k < sheet.count(); ++k) {
        const double x = sheet.points[3 * k], y = sheet.points[3 * k + 1], z = sheet.points[3 * k + 2];
        const Vec3 n = sheetNormal(x, y);
        records.insert(records.end(), {x, y, z, 0, 0, 0, 0.5, x, y, z, n.x(), n.y(), n.z(), 1.0});
    }
    return create_rbf_surface_with_point_normal_constraints(records.data(), static_cast<int>(records.size() / 7));
}

// The sine sheet's steepest slope is below 0.5: its height error times this is at least its
// distance along the normal.
const double kSteepestCosine = std::cos(std::atan(0.5));

// How far a sound surface may sag from the sheet between the points: the sheet's largest bend over
// the widest empty disc between them.
double sagBetweenThePoints(const HrbfSheet& sheet)
{
    std::vector<std::array<double, 2>> at;
    for (int k = 0; k < sheet.count(); ++k)
        at.push_back({sheet.points[3 * k], sheet.points[3 * k + 1]});
    const double gap = tolvane::test_support::widestGap(at, sheet.box, 40);
    double bend = 0.0;
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j)
            bend = std::max(bend, tolvane::test_support::largestBend(sheetHeight, -1.0 + 0.1 * i, -1.0 + 0.1 * j));
    return bend * gap * gap / 8.0;
}

class FillHunt42Clouds : public tolvane_test::RegistryTest, public testing::WithParamInterface<Cloud> {};

TEST_P(FillHunt42Clouds, IsMadeOnItsTruthOrRefusedAsTrue)
{
    const Cloud& c = GetParam();
    const HrbfSheet sheet = c.draw();
    const int handle = c.asRecords ? madeFromRecords(sheet) : tolvane::test_support::createHrbf(sheet);
    const auto* spline = orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(handle);
    const std::string said = tolvane_test::lastError();
    if (spline == nullptr) {
        EXPECT_NE(c.owed, Owed::Made) << sheet.count() << " points refused: " << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << sheet.count() << " points refused: " << said;
        return;
    }
    EXPECT_NE(c.owed, Owed::Refused) << sheet.count() << " points made, owed a refusal naming " << c.reason;
    const double off = c.truth ? farthestOff(*spline, c.truth)
                               : tolvane::test_support::heightErrorOverEveryCell(*spline, sheet) * kSteepestCosine;
    const double allowed = c.allowed + (c.truth ? 0.0 : sagBetweenThePoints(sheet));
    EXPECT_LE(off, allowed) << sheet.count() << " points made " << off << " off the truth, " << allowed << " allowed";
}

// Points of a band round the z axis (radius 1, heights 0 to 1), round the x axis widening as a cone
// (radius 0.5 x, x from 1 to 2), of half the cylinder y² + z² = 1 lying along x, and of a wall
// standing on the line y = 0.3 x.
HrbfSheet bandCloud(const std::function<Vec3(double, double)>& at, const Vec3& constraint, const Vec3& normal)
{
    HrbfSheet sheet;
    sheet.family = "band";
    for (int i = 0; i < 24; ++i)
        for (int j = 0; j < 16; ++j) {
            const Vec3 p = at(i / 23.0, j / 15.0);
            sheet.points.insert(sheet.points.end(), {p.x(), p.y(), p.z()});
        }
    sheet.constraint = {constraint.x(), constraint.y(), constraint.z(), normal.x(), normal.y(), normal.z(), 1.0};
    return sheet;
}

const double kTurn = 2.0 * std::numbers::pi;

HrbfSheet cylinderBand()
{
    return bandCloud([](double s, double t) { return Vec3(std::cos(kTurn * s * 23 / 24), std::sin(kTurn * s * 23 / 24), t); },
                     Vec3(1, 0, 0.5), Vec3(1, 0, 0));
}

HrbfSheet coneBand()
{
    return bandCloud(
        [](double s, double t) {
            const double x = 1 + t, r = 0.5 * x, a = kTurn * s * 23 / 24;
            return Vec3(x, r * std::cos(a), r * std::sin(a));
        },
        Vec3(1.5, 0, 0.75), Vec3(-0.5, 0, 1).normalized());
}

HrbfSheet halfCylinder()
{
    return bandCloud([](double s, double t) { const double a = std::numbers::pi * (t - 0.5);
                                              return Vec3(2 * s, std::sin(a), std::cos(a)); },
                     Vec3(1, 0, 1), Vec3(0, 0, 1));
}

HrbfSheet verticalWall()
{
    return bandCloud([](double s, double t) { return Vec3(s, 0.3 * s, t); }, Vec3(0.5, 0.15, 0.5),
                     Vec3(-0.3, 1, 0).normalized());
}

double offTheHalfCylinder(const Vec3& p) { return std::abs(std::hypot(p.y(), p.z()) - 1.0); }

// Points at heights apart by more than the surface's hold on them, as noisy twins and thick scans
// are, cannot all be interpolated; a band round a level axis, or a wall, has normals in the x-y
// plane.
const char* const kMisses = "misses its constraints: points by";
const char* const kLevelNormal = "lies in the x-y plane";

const Cloud kClouds[] = {
    {"EveryPointTwiceExactly", [] { return twiceOver(0.0, 0.0); }, Owed::Made, 2e-3, "", {}},
    {"EveryPointTwice1e9Apart", [] { return twiceOver(1e-9, 0.0); }, Owed::Made, 2e-3, "", {}},
    {"EveryPointTwice1e6Apart", [] { return twiceOver(1e-6, 0.0); }, Owed::Made, 2e-3, "", {}},
    {"EveryPointTwice1e7ApartNoisy1e6", [] { return twiceOver(1e-7, 1e-6); }, Owed::Either, 2e-3, kMisses, {}},
    {"EveryPointTwice1e6ApartNoisy1e5", [] { return twiceOver(1e-6, 1e-5); }, Owed::Either, 2e-3, kMisses, {}},
    {"EveryPointGivenWithItsNormalBesides", [] { return sheetCloud(gridAt(16, 0.0), [](int) { return 0.0; }, 0.0); }, Owed::Made, 2e-3, "", {}, true},
    {"ThickScan1Tolerance", [] { return thickScan(1e-3); }, Owed::Either, 2.5e-3, kMisses, {}},
    {"ThickScan3Tolerances", [] { return thickScan(3e-3); }, Owed::Either, 3.5e-3, kMisses, {}},
    {"ThickScan10Tolerances", [] { return thickScan(1e-2); }, Owed::Either, 7e-3, kMisses, {}},
    {"Cloud2000Points", [] { return scatteredCloud(2000); }, Owed::Refused, 0.0, "1000", {}},
    {"Cloud5000Points", [] { return scatteredCloud(5000); }, Owed::Refused, 0.0, "1000", {}},
    {"Cloud10000Points", [] { return scatteredCloud(10000); }, Owed::Refused, 0.0, "1000", {}},
    {"StripFiftyTimesDenser", denseStrip, Owed::Made, 2e-3, "", {}},
    {"CylinderBand", cylinderBand, Owed::Refused, 0.0, kLevelNormal, {}},
    {"ConeBandAboutALevelAxis", coneBand, Owed::Refused, 0.0, kLevelNormal, {}},
    {"HalfCylinderUprightAtItsRim", halfCylinder, Owed::Either, 5e-3, "both up and down", offTheHalfCylinder},
    {"VerticalWall", verticalWall, Owed::Refused, 0.0, kLevelNormal, {}},
};

INSTANTIATE_TEST_SUITE_P(ScannedClouds, FillHunt42Clouds, testing::ValuesIn(kClouds),
                         [](const auto& drawn) { return std::string(drawn.param.name); });

}  // namespace
