// Three classes no other hunt draws. Scanned clouds as a scanner hands them over: every point
// twice, exactly or 1e-9 to 1e-6 of the size apart (at the same height or off by noise), a point
// given once as a fit point and again with its normal, two passes of one sheet a few tolerances
// apart (a thick scan), clouds of 2,000 to 10,000 points, and a strip fifty times denser than the
// rest; besides clouds of open bands that are no height sheet over the x-y plane (a cylinder's
// band, a cone's about a level axis, a vertical wall) and half a cylinder, a height sheet whose rim
// stands upright. Fills of loops lying across the line where a plane meets a cylinder resting on
// it, whose sides are the sheet's own curves, so that the sheet is the truth of the Coons patch of
// the four-sided loop along its rulings and bounds the others by its rise over the loop. And loops whose two sides pass 2 to 100
// tolerances apart at a waist, or whose corner comes 3 tolerances from the side across, at 1e-4,
// 1 and 1e4.
//
// Clouds go through the surface path, the records' path and the mesh path. The truth is the
// closed form each was drawn from: the sheet's height or the band's own distance
// function, the plane and cylinder's distance, the polygon's area and outline. Made surfaces are
// judged over every cell of a grid: distance, facing, area in plan, outline.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/hard_fitting.h"
#include "support/hrbf_sheet_measures.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"
#include "support/scan_sheet_judging.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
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

// The mesh path: method 1's triangulation of the samples, its vertices and triangles judged like
// the surface, and the cloud covered.
class FillHunt42Meshes : public FillHunt42Clouds {};

TEST_P(FillHunt42Meshes, IsOnItsTruthOrRefusedAsTrue)
{
    const Cloud& c = GetParam();
    const HrbfSheet sheet = c.draw();
    const tolvane::test_support::HrbfMesh mesh = tolvane::test_support::meshAlongZ(sheet);
    if (!mesh.made) {
        EXPECT_NE(c.owed, Owed::Made) << sheet.count() << " points refused: " << mesh.error;
        EXPECT_TRUE(mesh.error.find(c.reason) != std::string::npos ||
                    mesh.error.find("gave no triangles") != std::string::npos)
            << sheet.count() << " points refused: " << mesh.error;
        return;
    }
    // The mesh reaches a tenth past the points' box, where the cloud holds no truth: only its
    // vertices over the box are judged.
    Vec3 low = Vec3::Constant(std::numeric_limits<double>::infinity()), high = -low;
    for (int k = 0; k < sheet.count(); ++k) {
        low = low.cwiseMin(Vec3(sheet.points[3 * k], sheet.points[3 * k + 1], sheet.points[3 * k + 2]));
        high = high.cwiseMax(Vec3(sheet.points[3 * k], sheet.points[3 * k + 1], sheet.points[3 * k + 2]));
    }
    // The vertices and the triangles' middles over the box: a triangle spanning two stretches of
    // the cloud leaves it at its middle however well its corners lie.
    const std::vector<double>& at = mesh.vertices;
    const std::vector<int>& corner = mesh.triangles;
    const int vertexCount = mesh.vertexCount(), triangleCount = mesh.triangleCount();
    auto vertex = [&](int k) { return Vec3(at[3 * k], at[3 * k + 1], at[3 * k + 2]); };
    auto overTheBox = [&](const Vec3& p) {
        return p.x() >= low.x() && p.x() <= high.x() && p.y() >= low.y() && p.y() <= high.y();
    };
    auto offTheTruth = [&](const Vec3& p) {
        return c.truth ? c.truth(p) : std::abs(p.z() - sheet.height(p.x(), p.y())) * kSteepestCosine;
    };
    double off = 0.0;
    int judged = 0;
    for (int k = 0; k < vertexCount; ++k)
        if (overTheBox(vertex(k))) {
            ++judged;
            off = std::max(off, offTheTruth(vertex(k)));
        }
    double middles = 0.0;
    for (int t = 0; t < triangleCount; ++t) {
        const Vec3 a = vertex(corner[3 * t]), b = vertex(corner[3 * t + 1]), d = vertex(corner[3 * t + 2]);
        if (overTheBox(a) && overTheBox(b) && overTheBox(d))
            middles = std::max(middles, offTheTruth((a + b + d) / 3.0));
    }
    EXPECT_NE(c.owed, Owed::Refused) << sheet.count() << " points meshed, owed a refusal naming " << c.reason;
    EXPECT_GT(triangleCount, 0);
    const double allowed = c.allowed + (c.truth ? 0.0 : sagBetweenThePoints(sheet));
    EXPECT_LE(off, allowed) << judged << " of " << vertexCount << " vertices over the box, " << off
                            << " off the truth, " << allowed << " allowed";
    // Every point of the cloud within a tenth of its unit size of a vertex: the mesh leaves none of
    // the cloud out (its vertices lie about 0.05 apart).
    double uncovered = 0.0;
    for (int k = 0; k < sheet.count(); ++k) {
        const Vec3 p(sheet.points[3 * k], sheet.points[3 * k + 1], sheet.points[3 * k + 2]);
        double nearest = std::numeric_limits<double>::infinity();
        for (int v = 0; v < vertexCount; ++v)
            nearest = std::min(nearest, (vertex(v) - p).norm());
        uncovered = std::max(uncovered, nearest);
    }
    EXPECT_LE(uncovered, 0.1) << "a point of the cloud lies " << uncovered << " from every vertex";
    EXPECT_LE(middles, allowed) << triangleCount << " triangles, their middles " << middles << " off the truth, "
                                << allowed << " allowed";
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
double offTheCylinderBand(const Vec3& p)
{
    return std::hypot(std::hypot(p.x(), p.y()) - 1.0, std::max({0.0, -p.z(), p.z() - 1.0}));
}
double offTheConeBand(const Vec3& p)
{
    const double x = std::clamp(p.x(), 1.0, 2.0);
    return std::hypot(p.x() - x, std::hypot(p.y(), p.z()) - 0.5 * x) / (p.x() == x ? std::hypot(1.0, 0.5) : 1.0);
}
double offTheWall(const Vec3& p) { return std::abs(p.y() - 0.3 * p.x()) / std::hypot(1.0, 0.3); }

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
    {"CylinderBand", cylinderBand, Owed::Refused, 5e-3, kLevelNormal, offTheCylinderBand},
    {"ConeBandAboutALevelAxis", coneBand, Owed::Refused, 5e-3, kLevelNormal, offTheConeBand},
    {"HalfCylinderUprightAtItsRim", halfCylinder, Owed::Either, 5e-3, "both up and down", offTheHalfCylinder},
    {"VerticalWall", verticalWall, Owed::Refused, 5e-3, kLevelNormal, offTheWall},
};

INSTANTIATE_TEST_SUITE_P(ScannedClouds, FillHunt42Clouds, testing::ValuesIn(kClouds),
                         [](const auto& drawn) { return std::string(drawn.param.name); });

// The clouds the mesh path takes (records make surfaces only), those it meshes off their truth
// apart or not.
std::vector<Cloud> meshedClouds(bool offTheirTruth)
{
    const std::vector<std::string> off{"CylinderBand", "ConeBandAboutALevelAxis", "HalfCylinderUprightAtItsRim"};
    std::vector<Cloud> clouds;
    for (const Cloud& c : kClouds)
        if (!c.asRecords && (std::find(off.begin(), off.end(), c.name) != off.end()) == offTheirTruth)
            clouds.push_back(c);
    return clouds;
}

INSTANTIATE_TEST_SUITE_P(ScannedClouds, FillHunt42Meshes, testing::ValuesIn(meshedClouds(false)),
                         [](const auto& drawn) { return std::string(drawn.param.name); });

// The clouds the surface refuses, as no height sheet, that the rays mesh off their truth: along z
// (method 1) the cylinder band was bridged across its hole (a triangle's middle 0.725 off the
// band), the cone about a level axis kept over its upper half only and the half cylinder's steep
// rim left bare (a point of the cloud 1.43 and 0.301 from every vertex); from the centre (method
// 0) every vertex lay within 3e-4 of the truth but triangles bridged the gaps (middles 1.42, 1.23
// and 0.761 off). Each was handed out as a success. The surface path's sheet test of the normals
// is no cure: the cliff over sixteen steps (FillHunt37Mesh Cliff16), meshed on its truth, has an
// estimated normal facing down. Each is refused now, naming the triangle whose middle stands off
// the implicit surface (0.0469, 1.85 and 1.16 off from the centre, 1.51 and 0.06 along z, against
// 0.036) or the point no triangle comes near (the cone's along z, 1.24 from every triangle
// against 0.113).
class FillHunt42FoldedMeshes : public FillHunt42Clouds {};

TEST_P(FillHunt42FoldedMeshes, AreRefusedNamingWhereTheyLeaveTheCloud)
{
    using tolvane::test_support::figureAfter;
    const HrbfSheet sheet = GetParam().draw();
    for (const int method : {0, 1}) {
        SCOPED_TRACE("method " + std::to_string(method));
        const tolvane::test_support::HrbfMesh mesh = tolvane::test_support::meshSampled(sheet, method);
        ASSERT_FALSE(mesh.made) << mesh.triangleCount() << " triangles handed out";
        // The allowances named are those the cloud's own figures give, and the figure named
        // passes them.
        const std::string& reason = mesh.error;
        if (reason.find("between its vertices") != std::string::npos) {
            const double allowed = figureAfter(reason, "more than ");
            EXPECT_NEAR(allowed, 1e-2 * tolvane::test_support::widenedDiagonal(sheet), 5e-3 * allowed) << reason;
            EXPECT_GT(figureAfter(reason, " stands "), allowed) << reason;
        } else {
            ASSERT_NE(reason.find("bare"), std::string::npos) << reason;
            const int point = static_cast<int>(figureAfter(reason, "fit point "));
            ASSERT_TRUE(point >= 0 && point < sheet.count()) << reason;
            const double reach = figureAfter(reason, "half the distance ");
            EXPECT_NEAR(reach, tolvane::test_support::eighthNearest(sheet, point), 5e-3 * reach) << reason;
            EXPECT_GT(figureAfter(reason, "lies "), 0.5 * reach) << reason;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ScannedClouds, FillHunt42FoldedMeshes, testing::ValuesIn(meshedClouds(true)),
                         [](const auto& drawn) { return std::string(drawn.param.name); });

// ---------------------------------------------------------------------------------------------
// Loops across the line where a plane meets a cylinder resting on it.

// The sheet in the loop's own space: the plane z = 0 for y <= 0 and, beyond the line y = 0 where
// they touch, the cylinder of radius 1 about the line y = 0, z = 1 (its lower quarter).
double sheetZ(double y) { return y <= 0.0 ? 0.0 : 1.0 - std::sqrt(1.0 - y * y); }

// The distance from the sheet: the nearer of the half plane and the quarter cylinder.
double offThePlaneAndCylinder(const Vec3& q)
{
    const double toPlane = q.y() <= 0.0 ? std::abs(q.z()) : std::hypot(q.y(), q.z());
    const double angle = std::atan2(q.y(), 1.0 - q.z());
    const double toCylinder = angle >= 0.0 && angle <= std::numbers::pi / 2
                                  ? std::abs(std::hypot(q.y(), q.z() - 1.0) - 1.0)
                                  : std::min(std::hypot(q.y(), q.z()), std::hypot(q.y() - 1.0, q.z() - 1.0));
    return std::min(toPlane, toCylinder);
}

// The sheet's curve over the plan segment from p to q: a line along a ruling, or the segment's
// vertical section of the sheet, a line on the plane joined tangentially to an ellipse's arc on the
// cylinder (the affine image of the circle's, so rational quadratic exactly), one piece each side
// of the touching line.
int sheetSide(const Placement& place, const Vec2& p, const Vec2& q)
{
    if (p.y() == q.y())
        return tolvane::test_support::placedLine3(place, Vec3(p.x(), p.y(), sheetZ(p.y())), Vec3(q.x(), q.y(), sheetZ(q.y())));
    auto lifted = [&](double y, double z) { return Vec3(p.x() + (q.x() - p.x()) * (y - p.y()) / (q.y() - p.y()), y, z); };
    std::vector<double> ends{p.y()};
    if (p.y() * q.y() < 0.0)
        ends.push_back(0.0);
    ends.push_back(q.y());
    std::vector<Vec3> control{lifted(p.y(), sheetZ(p.y()))};
    std::vector<double> weights{1.0}, knots{0, 0, 0};
    for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
        const double a = ends[k], b = ends[k + 1];
        if (std::max(a, b) <= 0.0) {
            control.push_back(lifted(0.5 * (a + b), 0.0));
            weights.push_back(1.0);
        } else {
            const double from = std::asin(a), to = std::asin(b), half = 0.5 * (to - from), mid = 0.5 * (from + to);
            control.push_back(lifted(std::sin(mid) / std::cos(half), 1.0 - std::cos(mid) / std::cos(half)));
            weights.push_back(std::cos(half));
        }
        control.push_back(lifted(b, sheetZ(b)));
        weights.push_back(1.0);
        if (k + 2 < ends.size())
            knots.insert(knots.end(), {0.5, 0.5});
    }
    knots.insert(knots.end(), {1, 1, 1});
    return tolvane::test_support::placedNurbs3(place, control, weights, knots, 2);
}

// What a fill of a plan polygon lifted on the sheet does over a grid of cells of every patch: the
// farthest it lies from the sheet, the least facing of du x dv against the sheet's up, the area it
// covers in plan (each cell counted with its sign), how far it leaves the plan outline; in the
// loop's units.
struct LiftedMeasure {
    double off = 0.0;
    double least_facing = 1.0;
    double plan_area = 0.0;
    double outside = 0.0;
};

LiftedMeasure measureLifted(const Placement& place, const std::vector<Vec2>& plan, const std::vector<int>& patches,
                            int cells)
{
    LiftedMeasure m;
    for (const auto* surface : tolvane::test_support::patchSurfaces(patches)) {
        const auto d = surface->getParameterDomain();
        for (int i = 0; i < cells; ++i)
            for (int j = 0; j < cells; ++j) {
                const auto e = surface->evaluateDerivatives(d.uMin + d.uLength() * (i + 0.5) / cells,
                                                            d.vMin + d.vLength() * (j + 0.5) / cells, 1);
                const Vec3 q = tolvane::test_support::local3(place, e.point.asVector());
                const Vec3 n = place.turn.transpose() * e.du.asVector().cross(e.dv.asVector());
                m.off = std::max(m.off, offThePlaneAndCylinder(q));
                m.least_facing = std::min(m.least_facing, n.z() / n.norm());
                m.plan_area += n.z() * d.uLength() * d.vLength() / (cells * cells) / (place.scale * place.scale);
                m.outside = std::max(m.outside, tolvane::test_support::outsidePolygon(plan, q.head<2>()));
            }
    }
    return m;
}

// How a loop is filled: fans about the kernel's centre, corner quads (the Coons patch of four), or
// the plain and the faired plate of four sides.
enum class Filler { Fans, Quads, PlainPlate, FairedPlate };
const char* nameOf(Filler f)
{
    return f == Filler::Fans ? "fans" : f == Filler::Quads ? "corner quads" : f == Filler::PlainPlate ? "plain plate" : "faired plate";
}

struct TangentLoop {
    const char* name;
    std::vector<Vec2> plan;  // counter-clockwise seen from above
    std::vector<Filler> fillers;
    bool exact;  // sides along rulings and sections only
};

void PrintTo(const TangentLoop& l, std::ostream* out) { *out << l.name; }

// How far the sheet rises over the loop: a fill that keeps within its sides' hull stays within this
// of the sheet, whatever it does between them.
double riseOver(const std::vector<Vec2>& plan)
{
    double low = 1.0, high = -1.0;
    for (const Vec2& p : plan) {
        low = std::min(low, p.y());
        high = std::max(high, p.y());
    }
    return sheetZ(high) - sheetZ(low);
}

// The plates hold the caller's tolerance, here 1e-3 of the loop's size: their B-spline form
// cannot hold rational sides exactly.
const double kPlateTolerance = 1e-3;

// The Coons patch of four sides along rulings and sections is the sheet itself (the sheet is a
// sum of a curve in x and one in y); fans and corner quads meet at a centre in the loop's mean
// plane, and the faired plate leaves the Coons patch, so those keep only to the sheet's rise.
bool exactOnTheSheet(const TangentLoop& loop, Filler filler)
{
    return loop.exact && loop.plan.size() == 4 && (filler == Filler::Quads || filler == Filler::PlainPlate);
}

// The fill's patches, or none where it is refused, which fails the test: every loop here bounds a
// region of a smooth sheet.
std::vector<int> filledOnTheSheet(const std::vector<int>& sides, Filler filler, double scale)
{
    if (filler == Filler::Fans || filler == Filler::Quads) {
        const auto made = tolvane::test_support::fillPatches(sides, filler == Filler::Quads);
        EXPECT_EQ(made.code, 0) << "refused: " << made.reason;
        return made.patches;
    }
    const int plate = tolvane::test_support::plateOf(sides, kPlateTolerance * scale, 0, filler == Filler::FairedPlate);
    EXPECT_GT(plate, 0) << "refused: " << tolvane::test_support::plateError();
    return plate > 0 ? std::vector<int>{plate} : std::vector<int>{};
}

class FillHunt42Tangent : public tolvane_test::RegistryTest, public testing::WithParamInterface<TangentLoop> {};

TEST_P(FillHunt42Tangent, FillKeepsToThePlaneAndCylinder)
{
    const TangentLoop& loop = GetParam();
    const double area = std::abs(tolvane::test_support::shoelace(loop.plan));
    std::uint64_t seed = 42100;
    for (const double scale : {1e-4, 1.0, 1e4})
        for (const Filler filler : loop.fillers) {
            SCOPED_TRACE(std::string(nameOf(filler)) + " at " + std::to_string(scale));
            const Placement place = tolvane::test_support::turnedPlacement(++seed, Vec3(0.3, -0.2, 0.5) * scale, scale);
            std::vector<int> sides;
            for (std::size_t k = 0; k < loop.plan.size(); ++k)
                sides.push_back(sheetSide(place, loop.plan[k], loop.plan[(k + 1) % loop.plan.size()]));
            const std::vector<int> patches = filledOnTheSheet(sides, filler, scale);
            if (patches.empty())
                continue;
            const LiftedMeasure m = measureLifted(place, loop.plan, patches, 100);
            const double bound = (!exactOnTheSheet(loop, filler) ? riseOver(loop.plan)
                                  : filler == Filler::PlainPlate ? kPlateTolerance : 1e-6) +
                                 tolvane::test_support::farRounding(place);
            EXPECT_LE(m.off, bound) << "off the sheet";
            EXPECT_GT(m.least_facing, 0.0) << "a cell turns over";
            EXPECT_NEAR(m.plan_area, area, 1e-3 * area) << "the patches overlap or leave gaps in plan";
            EXPECT_LE(m.outside, 1e-5) << "the fill leaves the outline";
        }
}

const std::vector<Filler> kAllFour{Filler::Fans, Filler::Quads, Filler::PlainPlate, Filler::FairedPlate};
const std::vector<Filler> kNSided{Filler::Fans, Filler::Quads};

const TangentLoop kTangentLoops[] = {
    {"RectangleAlongTheRulings", {{-1, -0.8}, {1, -0.8}, {1, 0.7}, {-1, 0.7}}, kAllFour, true},
    {"QuadrilateralAskew", {{-1, -0.7}, {0.9, -0.9}, {0.8, 0.6}, {-0.6, 0.75}}, kAllFour, false},
    {"Triangle", {{-1, -0.8}, {1, -0.6}, {0, 0.7}}, kNSided, false},
    {"TriangleWithACornerOnTheTouchingLine", {{-1, -0.8}, {1, 0}, {-0.5, 0.7}}, kNSided, false},
    {"Pentagon", {{-1, -0.8}, {0.2, -0.9}, {1, -0.2}, {0.6, 0.7}, {-0.8, 0.5}}, kNSided, false},
    {"HexagonAboutTheTouchingLine", {{0.75, 0}, {0.375, 0.65}, {-0.375, 0.65}, {-0.75, 0}, {-0.375, -0.65}, {0.375, -0.65}},
     kNSided, false},
    {"RectangleSplitAtTheTouchingLine", {{-1, -0.8}, {1, -0.8}, {1, 0}, {1, 0.7}, {-1, 0.7}, {-1, 0}}, kNSided, true},
};

INSTANTIATE_TEST_SUITE_P(PlaneAndCylinder, FillHunt42Tangent, testing::ValuesIn(kTangentLoops),
                         [](const auto& drawn) { return std::string(drawn.param.name); });

class FillHunt42PlainPlate : public tolvane_test::RegistryTest, public testing::WithParamInterface<TangentLoop> {};

// The plain plate of a quadrilateral's four sides on the sheet at the Coons patch's tolerance of
// 1e-6 of the loop's size: it meets every side to that, and for the rectangle, whose own Coons
// patch lies within 5e-16 of the sheet, keeps to the sheet as closely. The sides that cross the
// touching line run straight and then round the cylinder, their curvature jumping at the knot in
// the middle of their parameter; nets whose spans pass over that knot missed them by 3.87e-6 of the
// size (the askew quadrilateral's by 7.03e-6) and were refused at every scale.
TEST_P(FillHunt42PlainPlate, MeetsTheSheetsOwnSidesToAMillionthOfItsSize)
{
    const TangentLoop& loop = GetParam();
    std::uint64_t seed = 42200;
    for (const double scale : {1e-4, 1.0, 1e4}) {
        SCOPED_TRACE("at " + std::to_string(scale));
        const Placement place = tolvane::test_support::turnedPlacement(++seed, Vec3(0.3, -0.2, 0.5) * scale, scale);
        std::vector<int> sides;
        for (std::size_t k = 0; k < 4; ++k)
            sides.push_back(sheetSide(place, loop.plan[k], loop.plan[(k + 1) % 4]));
        const int plate = tolvane::test_support::plateOf(sides, 1e-6 * scale, 0, false);
        ASSERT_GT(plate, 0) << "refused: " << tolvane::test_support::plateError();
        const double rounding = tolvane::test_support::farRounding(place);
        EXPECT_LE(tolvane::test_support::farthestOffTheSides(*tolvane::test_support::patchSurfaces({plate})[0], sides),
                  (1e-6 + rounding) * scale)
            << "a side is missed";
        const LiftedMeasure m = measureLifted(place, loop.plan, {plate}, 100);
        EXPECT_LE(m.off, (exactOnTheSheet(loop, Filler::PlainPlate) ? 1e-6 : riseOver(loop.plan)) + rounding)
            << "off the sheet";
        EXPECT_GT(m.least_facing, 0.0) << "a cell turns over";
        EXPECT_LE(m.outside, 1e-5) << "the plate leaves the outline";
    }
}

INSTANTIATE_TEST_SUITE_P(PlaneAndCylinder, FillHunt42PlainPlate, testing::Values(kTangentLoops[0], kTangentLoops[1]),
                         [](const auto& drawn) { return std::string(drawn.param.name); });

// ---------------------------------------------------------------------------------------------
// Loops a few tolerances from touching themselves.

// The fills' tolerance: 1e-6 of the loop's size, here its box's diagonal.
double loopTolerance(const std::vector<Vec2>& polygon)
{
    Vec2 low = polygon[0], high = polygon[0];
    for (const Vec2& p : polygon) {
        low = low.cwiseMin(p);
        high = high.cwiseMax(p);
    }
    return 1e-6 * (high - low).norm();
}

// The 2 x 1 rectangle pinched from its sides to a waist `apart` tolerances wide at its middle.
std::vector<Vec2> waisted(double apart)
{
    const double half = 0.5 * apart * 1e-6 * std::sqrt(5.0);
    return {{0, 0}, {2, 0}, {1 + half, 0.5}, {2, 1}, {0, 1}, {1 - half, 0.5}};
}

// The rectangle whose top comes down to a corner `apart` tolerances above the bottom's middle.
std::vector<Vec2> cornerNearTheBottom(double apart)
{
    return {{0, 0}, {2, 0}, {2, 1}, {1, apart * 1e-6 * std::sqrt(5.0)}, {0, 1}};
}

double segmentDistance(const Vec2& p, const Vec2& a, const Vec2& b)
{
    const Vec2 ab = b - a;
    const double t = std::clamp((p - a).dot(ab) / ab.squaredNorm(), 0.0, 1.0);
    return (a + t * ab - p).norm();
}

// How far the corner end of each half side stands, at the least, from the line a corner quad draws
// from the kernel's centre to that side's midpoint: a half side runs along that line over all its
// length only where this is within the tolerance.
double halfSideClearance(const std::vector<Vec2>& polygon, const Placement& place, std::vector<int> curves)
{
    double centre[3] = {};
    EXPECT_EQ(calculate_nsided_centroid(curves.data(), static_cast<int>(curves.size()), centre), 0);
    const Vec2 c = place.local(Vec3(centre[0], centre[1], centre[2]));
    double clear = std::numeric_limits<double>::infinity();
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i)
        for (const std::size_t j : {(i + 1) % n, (i + n - 1) % n})
            clear = std::min(clear, segmentDistance(polygon[i], c, 0.5 * (polygon[i] + polygon[j])));
    return clear;
}

struct NearTouch {
    const char* name;
    std::vector<Vec2> polygon;
    double apart;  // in tolerances
};

void PrintTo(const NearTouch& n, std::ostream* out) { *out << n.name; }

class FillHunt42NearTouch : public tolvane_test::RegistryTest, public testing::WithParamInterface<NearTouch> {};

TEST_P(FillHunt42NearTouch, FillCoversTheRegionOnceOrNamesAReflexCorner)
{
    const NearTouch& drawn = GetParam();
    const double tol = loopTolerance(drawn.polygon), area = std::abs(tolvane::test_support::shoelace(drawn.polygon));
    std::uint64_t seed = 42300;
    for (const double scale : {1e-4, 1.0, 1e4})
        for (const bool quads : {false, true}) {
            SCOPED_TRACE(std::string(quads ? "corner quads" : "fans") + " at " + std::to_string(scale));
            const Placement place = tolvane::test_support::turnedPlacement(++seed, Vec3(-0.4, 0.1, 0.7) * scale, scale);
            const std::vector<int> curves = tolvane::test_support::polygonLines(drawn.polygon, place);
            EXPECT_EQ(tolvane::test_support::loopValid(curves, tol * scale), 1) << "apart by more than the tolerance";
            EXPECT_EQ(tolvane::test_support::loopValid(curves, 2.0 * drawn.apart * tol * scale), 0)
                << "meets itself at a tolerance wider than its gap";
            const auto outcome = tolvane::test_support::filled(curves, place, tolvane::test_support::outsideOf(drawn.polygon),
                                                               quads, 60);
            if (outcome.code != 0) {
                const bool reflex = outcome.reason.find("reflex") != std::string::npos;
                const bool along = outcome.reason.find("run along one another") != std::string::npos;
                EXPECT_TRUE(reflex || (quads && along)) << outcome.reason;
                const double clear = halfSideClearance(drawn.polygon, place, curves) / tol;
                if (along) {
                    EXPECT_TRUE(clear <= 1.0 || outcome.reason.find("over [0, 1]") == std::string::npos)
                        << outcome.reason << ", yet every half side ends " << clear
                        << " tolerances clear of the line from the centre to its midpoint";
                }
                continue;
            }
            tolvane::test_support::expectFlatRegionFilledOnce(outcome.measure, area, place);
        }
}

const NearTouch kNearTouches[] = {
    {"Waist2Tolerances", waisted(2), 2},
    {"Waist5Tolerances", waisted(5), 5},
    {"Waist20Tolerances", waisted(20), 20},
    {"Waist100Tolerances", waisted(100), 100},
    {"Corner3TolerancesFromTheSideAcross", cornerNearTheBottom(3), 3},
    {"Corner20TolerancesFromTheSideAcross", cornerNearTheBottom(20), 20},
};

INSTANTIATE_TEST_SUITE_P(AFewTolerancesApart, FillHunt42NearTouch, testing::ValuesIn(kNearTouches),
                         [](const auto& drawn) { return std::string(drawn.param.name); });

}  // namespace
