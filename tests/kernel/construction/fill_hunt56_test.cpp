// HRBF meshes along z (rays cast straight down over the points' box) of height-sheet clouds whose
// layout tests where the rays fall against the points' own edges: boxes 1:1 to 1:200, boxes
// turned 30 and 45 degrees in x-y (the corners of their own box empty), one row or one column of
// points (an axis of no width), clouds of 3 to 9 points; sheets climbing 5:1 to 50:1 at an edge
// (Scherk's towards its pole at the right, the left, both or along y, a tanh cliff, an
// exponential) and a cloud ending just inside a cliff's rise; clouds a thousand sizes out at 1e5
// and at 1e-4, and clouds whose box is set by one point ten widths beyond the rest; a row rising
// 5 to 1, where a ray's step passes over a thin band of the implicit function.
//
// The truth is the sheet's closed form. Every vertex and every triangle's middle over the points'
// x-y hull is judged by its distance from the sheet (a brute-force search for its foot), every fit
// point by its distance from the nearest triangle, the hull by the share of it the triangles cover
// in plan, and every triangle over it by its facing against the sheet's upward normal. A refusal
// of these clouds is a fault (the sheet itself is a sound mesh's surface); its figures are judged
// too.

#include "interface/registry_fixture.h"
#include "support/hard_fitting.h"
#include "support/hrbf_sheet_measures.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HrbfMesh;
using tolvane::test_support::HrbfSheet;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

constexpr double kPi = std::numbers::pi;

enum class Family {
    bowl,    // 0.3 u + 0.2 v + 0.25 (u² + v²)
    plane,   // 0.3 u + 0.2 v
    scherk,  // ln(cos v / cos u), steep towards its poles at u, v = ±π/2
    cliffU,  // 0.3 tanh(k (u − c)), rising 0.3 k to 1 at u = c
    expU,    // e^{k u} / k, its slope e^{k u}
    rampU,   // k u + 0.25 (u² + v²)
};

struct CloudCase {
    const char* name;
    Family family;
    Vec2 low, high;  // the unit box the grid spans before it is turned (one row: ny = 1 at low.y)
    int nx, ny;
    double turn = 0.0;  // degrees about the box's middle
    double size = 1.0, shift = 0.0;
    bool outlier = false;  // one point more, ten widths along u beyond the box
    double k = 0.0, c = 0.0;
    // How far a smooth interpolant may stray where the points are too few to show the bend: the
    // sheet's sag between them (unit sizes).
    double sag = 0.0;
    int keep = 0;  // where more than 0, only the grid's first points, e.g. three of a 2 x 2 grid
};

void PrintTo(const CloudCase& c, std::ostream* out) { *out << c.name; }

double unitHeight(const CloudCase& c, double u, double v)
{
    switch (c.family) {
    case Family::bowl:
        return 0.3 * u + 0.2 * v + 0.25 * (u * u + v * v);
    case Family::plane:
        return 0.3 * u + 0.2 * v;
    case Family::scherk:
        return std::log(std::cos(v) / std::cos(u));
    case Family::cliffU:
        return 0.3 * std::tanh(c.k * (u - c.c));
    case Family::expU:
        return std::exp(c.k * u) / c.k;
    case Family::rampU:
        return c.k * u + 0.25 * (u * u + v * v);
    }
    return 0.0;
}

// Where the sheet is defined: Scherk's within its poles, the others anywhere near the cloud.
bool onTheSheet(const CloudCase& c, const Vec2& p)
{
    const double pole = 0.5 * kPi - 1e-6;
    return c.family != Family::scherk || (std::abs(p.x()) < pole && std::abs(p.y()) < pole);
}

// A unit point's distance from the sheet: the least distance to the sheet's points found by a
// search that starts over the square of the vertical distance's half width (the foot lies no
// further) and narrows about the nearest found, its first grid fine enough for a rise of 50 to 1.
double offTheSheet(const CloudCase& c, const Vec3& p)
{
    const Vec2 plan = p.head<2>();
    double best = onTheSheet(c, plan) ? std::abs(p.z() - unitHeight(c, plan.x(), plan.y())) : std::numeric_limits<double>::infinity();
    Vec2 centre = plan;
    double half = std::isfinite(best) ? best : 0.1;
    for (int level = 0; level < 40 && half > 1e-13; ++level) {
        const int n = level == 0 ? 40 : 4;
        Vec2 nearest = centre;
        for (int i = -n; i <= n; ++i)
            for (int j = -n; j <= n; ++j) {
                const Vec2 q = centre + half * Vec2(i, j) / n;
                if (!onTheSheet(c, q))
                    continue;
                const double d = (Vec3(q.x(), q.y(), unitHeight(c, q.x(), q.y())) - p).norm();
                if (d < best)
                    best = d, nearest = q;
            }
        centre = nearest;
        half = level == 0 ? 2 * half / n : half / 2;
    }
    return best;
}

// The second measure: the vertical distance over the length of the sheet's upward normal (its
// first-order distance, by central differences).
double firstOrderOff(const CloudCase& c, const Vec3& p)
{
    const double h = 1e-6;
    const double gu = (unitHeight(c, p.x() + h, p.y()) - unitHeight(c, p.x() - h, p.y())) / (2 * h);
    const double gv = (unitHeight(c, p.x(), p.y() + h) - unitHeight(c, p.x(), p.y() - h)) / (2 * h);
    return std::abs(p.z() - unitHeight(c, p.x(), p.y())) / std::sqrt(1 + gu * gu + gv * gv);
}

Vec3 upwardNormal(const CloudCase& c, const Vec2& p)
{
    const double h = 1e-6;
    const double gu = (unitHeight(c, p.x() + h, p.y()) - unitHeight(c, p.x() - h, p.y())) / (2 * h);
    const double gv = (unitHeight(c, p.x(), p.y() + h) - unitHeight(c, p.x(), p.y() - h)) / (2 * h);
    return Vec3(-gu, -gv, 1.0).normalized();
}

std::vector<Vec2> unitPlan(const CloudCase& c)
{
    const Vec2 middle = 0.5 * (c.low + c.high);
    const double a = c.turn * kPi / 180;
    const Eigen::Matrix2d turn = (Eigen::Matrix2d() << std::cos(a), -std::sin(a), std::sin(a), std::cos(a)).finished();
    std::vector<Vec2> plan;
    for (int i = 0; i < c.nx; ++i)
        for (int j = 0; j < c.ny; ++j) {
            const double s = c.nx == 1 ? 0.0 : static_cast<double>(i) / (c.nx - 1);
            const double t = c.ny == 1 ? 0.0 : static_cast<double>(j) / (c.ny - 1);
            const Vec2 at(c.low.x() + s * (c.high.x() - c.low.x()), c.low.y() + t * (c.high.y() - c.low.y()));
            if (c.keep <= 0 || static_cast<int>(plan.size()) < c.keep)
                plan.push_back(middle + turn * (at - middle));
        }
    if (c.outlier)
        plan.emplace_back(c.high.x() + 10 * (c.high.x() - c.low.x()), middle.y());
    return plan;
}

// The cloud placed at shift + size · (u, v, height), its one normal constraint the sheet's own at
// the fit point nearest the middle of its plan.
HrbfSheet cloudOf(const CloudCase& c, const std::vector<Vec2>& plan)
{
    HrbfSheet sheet;
    sheet.family = c.name;
    sheet.size = c.size;
    const double s = c.size, o = c.shift;
    Vec2 low = plan.front(), high = plan.front(), middle = Vec2::Zero();
    for (const Vec2& p : plan) {
        sheet.points.insert(sheet.points.end(), {o + s * p.x(), o + s * p.y(), o + s * unitHeight(c, p.x(), p.y())});
        low = low.cwiseMin(p), high = high.cwiseMax(p), middle += p / static_cast<double>(plan.size());
    }
    sheet.box = {o + s * low.x(), o + s * high.x(), o + s * low.y(), o + s * high.y()};
    const Vec2 at = *std::min_element(plan.begin(), plan.end(), [&](const Vec2& a, const Vec2& b) {
        return (a - middle).squaredNorm() < (b - middle).squaredNorm();
    });
    const Vec3 n = upwardNormal(c, at);
    sheet.constraint = {o + s * at.x(), o + s * at.y(), o + s * unitHeight(c, at.x(), at.y()), n.x(), n.y(), n.z(), 1.0};
    return sheet;
}

double cross(const Vec2& a, const Vec2& b) { return a.x() * b.y() - a.y() * b.x(); }

// The plan's convex hull, counter-clockwise (two points where the plan is a line).
std::vector<Vec2> hullOf(std::vector<Vec2> plan)
{
    std::sort(plan.begin(), plan.end(), [](const Vec2& a, const Vec2& b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
    std::vector<Vec2> hull(2 * plan.size());
    std::size_t k = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t start = k;
        for (const Vec2& p : plan) {
            while (k >= start + 2 && cross(hull[k - 1] - hull[k - 2], p - hull[k - 2]) <= 0)
                --k;
            hull[k++] = p;
        }
        --k;
        std::reverse(plan.begin(), plan.end());
    }
    hull.resize(std::max<std::size_t>(k, 2));
    return hull;
}

double hullArea(const std::vector<Vec2>& hull)
{
    double area = 0.0;
    for (std::size_t i = 0; i < hull.size(); ++i)
        area += cross(hull[i], hull[(i + 1) % hull.size()]);
    return 0.5 * area;
}

// How far a plan point lies outside the hull: 0 inside, else to its nearest side.
double outsideHull(const std::vector<Vec2>& hull, const Vec2& p)
{
    bool inside = hull.size() >= 3;
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const Vec2 a = hull[i], b = hull[(i + 1) % hull.size()];
        inside = inside && cross(b - a, p - a) >= 0;
        const double t = std::clamp((p - a).dot(b - a) / (b - a).squaredNorm(), 0.0, 1.0);
        nearest = std::min(nearest, (a + t * (b - a) - p).norm());
    }
    return inside ? 0.0 : nearest;
}

struct UnitMesh {
    std::vector<Vec3> vertices;
    std::vector<std::array<int, 3>> triangles;
    Vec3 corner(int t, int k) const { return vertices[triangles[t][k]]; }
    Vec3 middle(int t) const { return (corner(t, 0) + corner(t, 1) + corner(t, 2)) / 3; }
};

UnitMesh unitMesh(const CloudCase& c, const HrbfMesh& mesh)
{
    UnitMesh unit;
    for (int i = 0; i < mesh.vertexCount(); ++i)
        unit.vertices.push_back((Vec3(&mesh.vertices[3 * static_cast<std::size_t>(i)]) - Vec3::Constant(c.shift)) / c.size);
    for (int t = 0; t < mesh.triangleCount(); ++t)
        unit.triangles.push_back({mesh.triangles[3 * t], mesh.triangles[3 * t + 1], mesh.triangles[3 * t + 2]});
    return unit;
}

// Where triangle t covers the plan point p, its weights on the second and third corners.
std::optional<Vec2> inPlan(const UnitMesh& mesh, int t, const Vec2& p)
{
    const Vec2 a = mesh.corner(t, 0).head<2>(), b = mesh.corner(t, 1).head<2>(), q = mesh.corner(t, 2).head<2>();
    const double whole = cross(b - a, q - a);
    if (whole == 0)
        return std::nullopt;
    const double r = cross(p - a, q - a) / whole, s = cross(b - a, p - a) / whole;
    if (r >= -1e-12 && s >= -1e-12 && r + s <= 1 + 1e-12)
        return Vec2(r, s);
    return std::nullopt;
}

// The share of the hull the triangles cover in plan, over an 80 x 80 grid across its box (the
// grid's points within the hull shrunk by 1e-3 about its middle, so that none sits on its rim).
double coveredShare(const UnitMesh& mesh, const std::vector<Vec2>& hull)
{
    Vec2 low = hull.front(), high = hull.front(), middle = Vec2::Zero();
    for (const Vec2& p : hull)
        low = low.cwiseMin(p), high = high.cwiseMax(p), middle += p / static_cast<double>(hull.size());
    int inside = 0, covered = 0;
    for (int i = 0; i <= 80; ++i)
        for (int j = 0; j <= 80; ++j) {
            const Vec2 p = low + Vec2(i * (high.x() - low.x()), j * (high.y() - low.y())) / 80;
            if (outsideHull(hull, middle + (p - middle) / (1 - 1e-3)) > 0)
                continue;
            ++inside;
            for (std::size_t t = 0; t < mesh.triangles.size(); ++t)
                if (inPlan(mesh, static_cast<int>(t), p)) {
                    ++covered;
                    break;
                }
        }
    return inside == 0 ? 1.0 : static_cast<double>(covered) / inside;
}

// The diagonal of the fit points' own box (the extent a refusal's reach is a third of).
double pointsDiagonal(const HrbfSheet& sheet)
{
    Vec3 low = Vec3::Constant(std::numeric_limits<double>::infinity()), high = -low;
    for (int k = 0; k < sheet.count(); ++k) {
        const Vec3 p(&sheet.points[3 * static_cast<std::size_t>(k)]);
        low = low.cwiseMin(p), high = high.cwiseMax(p);
    }
    return (high - low).norm();
}

// The second measure of a bare point: how far the mesh's height stands from the point's where a
// triangle covers it in plan (the least over those covering it), or infinity where none does.
double heightGapInPlan(const UnitMesh& mesh, const Vec3& p)
{
    double gap = std::numeric_limits<double>::infinity();
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t)
        if (const auto w = inPlan(mesh, static_cast<int>(t), p.head<2>())) {
            const Vec3 a = mesh.corner(t, 0), b = mesh.corner(t, 1), q = mesh.corner(t, 2);
            gap = std::min(gap, std::abs(a.z() + w->x() * (b.z() - a.z()) + w->y() * (q.z() - a.z()) - p.z()));
        }
    return gap;
}

class FillHunt56Clouds : public tolvane_test::RegistryTest, public testing::WithParamInterface<CloudCase> {};

// Made: every vertex and every triangle's middle over the hull (within 2 % of the diagonal of a
// hull that is a line) within 1e-2 of the widened box diagonal of the sheet and the case's sag, by
// the brute-force foot; every fit point as near a triangle; 99 % of the hull covered in plan; no
// vertex beyond the reach of the rays; no triangle over the hull facing against the sheet's upward
// normal where the others face with it. Refused: a fault, its bare point's reach checked against
// the cloud's own.
TEST_P(FillHunt56Clouds, MeshAlongZKeepsToTheSheetOverThePointsEdges)
{
    const CloudCase& c = GetParam();
    const std::vector<Vec2> plan = unitPlan(c);
    const HrbfSheet sheet = cloudOf(c, plan);
    const HrbfMesh made = tolvane::test_support::meshAlongZ(sheet);
    if (!made.made) {
        if (made.error.find("bare") != std::string::npos) {
            const int bare = static_cast<int>(tolvane::test_support::figureAfter(made.error, "fit point "));
            ASSERT_TRUE(bare >= 0 && bare < sheet.count()) << made.error;
            const double reach = tolvane::test_support::eighthNearest(sheet, bare);
            if (made.error.find("half the distance ") != std::string::npos) {
                EXPECT_NEAR(tolvane::test_support::figureAfter(made.error, "half the distance "), reach, 5e-3 * reach) << made.error;
            } else {
                EXPECT_GT(reach, pointsDiagonal(sheet) / 3)
                    << "the bare point's eighth nearest lies within a third of the box, not as said: " << made.error;
            }
        }
        ADD_FAILURE() << sheet.count() << " points of a height sheet refused: " << made.error;
        return;
    }
    const UnitMesh mesh = unitMesh(c, made);
    const std::vector<Vec2> hull = hullOf(plan);
    const double diagonal = tolvane::test_support::widenedDiagonal(sheet) / c.size;
    const double allowed = 1e-2 * diagonal + c.sag;
    const bool line = std::abs(hullArea(hull)) < 1e-9 * diagonal * diagonal;
    const double near = line ? 2e-2 * diagonal : 0.0;
    auto overHull = [&](const Vec3& p) { return outsideHull(hull, p.head<2>()) <= near; };

    double vertexOff = 0.0, middleOff = 0.0, middleFirstOrder = 0.0;
    for (const Vec3& v : mesh.vertices)
        if (overHull(v))
            vertexOff = std::max(vertexOff, offTheSheet(c, v));
    int over = 0, withIt = 0, against = 0;
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        const Vec3 m = mesh.middle(static_cast<int>(t));
        if (!overHull(m))
            continue;
        ++over;
        middleOff = std::max(middleOff, offTheSheet(c, m));
        middleFirstOrder = std::max(middleFirstOrder, firstOrderOff(c, m));
        const Vec3 n = (mesh.corner(t, 1) - mesh.corner(t, 0)).cross(mesh.corner(t, 2) - mesh.corner(t, 0));
        const double facing = n.dot(upwardNormal(c, m.head<2>()));
        withIt += facing > 0, against += facing < 0;
    }
    double barest = 0.0;
    int barestPoint = -1;
    for (int k = 0; k < sheet.count(); ++k) {
        const double* p = &sheet.points[3 * static_cast<std::size_t>(k)];
        const double d = tolvane::test_support::fromEveryTriangle({p[0], p[1], p[2]}, made) / c.size;
        if (d > barest)
            barest = d, barestPoint = k;
    }
    RecordProperty("vertexOff", testing::PrintToString(vertexOff / diagonal));
    RecordProperty("middleOff", testing::PrintToString(middleOff / diagonal));
    RecordProperty("barest", testing::PrintToString(barest / diagonal));
    // No vertex beyond the rays' reach: the points' box widened by a tenth along each axis (a flat
    // one by a tenth of the longer), to 1e-3 of the diagonal (a vertex is drawn onto the implicit
    // surface from its ray, by up to 9e-5 on the strips).
    Vec2 low = plan.front(), high = plan.front();
    for (const Vec2& p : plan)
        low = low.cwiseMin(p), high = high.cwiseMax(p);
    const Vec2 extent = high - low;
    const Vec2 margin = 0.1 * extent.unaryExpr([&](double e) { return e > 0 ? e : extent.maxCoeff(); }) +
                        Vec2::Constant(1e-3 * diagonal);
    double beyond = 0.0;
    for (const Vec3& v : mesh.vertices)
        beyond = std::max(beyond, ((low - margin - v.head<2>()).cwiseMax(v.head<2>() - high - margin)).maxCoeff());
    EXPECT_LE(beyond, 0.0) << "a vertex lies beyond the widened box of the points";
    EXPECT_GT(over, 0) << "no triangle over the points' hull";
    EXPECT_LE(vertexOff, allowed) << "a vertex stands off the sheet (unit sizes; diagonal " << diagonal << ")";
    EXPECT_LE(middleOff, allowed) << "a triangle's middle stands off the sheet (first order " << middleFirstOrder << ")";
    EXPECT_LE(barest, allowed) << "fit point " << barestPoint << " of " << sheet.count() << " at "
                               << Vec3(c.shift, c.shift, c.shift).transpose() << " + " << c.size << " "
                               << (barestPoint < 0 ? Vec3::Zero() : Vec3(plan[barestPoint].x(), plan[barestPoint].y(), 0)).transpose()
                               << " lies that far from every triangle, the mesh's height over it "
                               << (barestPoint < 0 ? 0.0 : heightGapInPlan(mesh, (Vec3(&sheet.points[3 * static_cast<std::size_t>(barestPoint)]) - Vec3::Constant(c.shift)) / c.size))
                               << " from its own";
    EXPECT_EQ(std::min(withIt, against), 0) << over << " triangles over the hull, " << withIt << " facing up the sheet";
    if (!line) {
        const double share = coveredShare(mesh, hull);
        RecordProperty("covered", testing::PrintToString(share));
        EXPECT_GE(share, 0.99) << "of the points' hull covered in plan";
    }
}

const auto kName = [](const testing::TestParamInfo<CloudCase>& drawn) { return std::string(drawn.param.name); };

// Boxes from square to 200 times as long as wide, along x and along y, and turned in x-y.
INSTANTIATE_TEST_SUITE_P(
    StripsAndTurnedBoxes, FillHunt56Clouds,
    testing::Values(CloudCase{"Square", Family::bowl, {0, 0}, {1, 1}, 20, 20},
                    CloudCase{"Strip10", Family::bowl, {0, 0}, {1, 0.1}, 40, 5},
                    CloudCase{"Strip50", Family::bowl, {0, 0}, {1, 0.02}, 60, 3},
                    CloudCase{"Strip200", Family::bowl, {0, 0}, {1, 0.005}, 80, 2},
                    CloudCase{"Strip50AlongY", Family::bowl, {0, 0}, {0.02, 1}, 3, 60},
                    CloudCase{"Turned30", Family::bowl, {0, 0}, {1, 1}, 20, 20, 30},
                    CloudCase{"Turned45", Family::bowl, {0, 0}, {1, 1}, 20, 20, 45},
                    CloudCase{"Strip10Turned45", Family::bowl, {0, 0}, {1, 0.1}, 40, 5, 45}),
    kName);

// Clouds of three, four and nine points: three of a plane over a strip 1:50, and clouds too few to
// show the bend, the sag allowed the bowl's rise from the diamond's corners to its middle and the
// cliff's chord sag h² z'' / 8 between points half a unit apart.
INSTANTIATE_TEST_SUITE_P(
    FewPoints, FillHunt56Clouds,
    testing::Values(CloudCase{"ThreeAlongAStrip", Family::plane, {0, 0}, {1, 0.02}, 2, 2, 0, 1, 0, false, 0, 0, 0, 3},
                    CloudCase{"FourTurned45", Family::bowl, {0, 0}, {1, 1}, 2, 2, 45, 1, 0, false, 0, 0, 0.125},
                    CloudCase{"NineTurned30OverACliff", Family::cliffU, {0, 0}, {1, 1}, 3, 3, 30, 1, 0, false, 5, 0.5, 0.18}),
    kName);

// WRONG REFUSAL. One row (and one column) of 30 points of the bowl: refused, fit point 29 at the
// row's end lying 0.196 (0.2) from every triangle, more than half its eighth nearest 0.342
// (0.326; both true by brute force), though the cylinder through the row's own curve is a sound
// sheet through every point; the row rising 5 to 1: fit point 25 lying 2.09 from every triangle
// against 0.383. The axis of no width has an even grid of 50 stations, whose middle two straddle
// the row 0.002 off it, so that no ray runs through the points: the implicit function is weak across a row, its zero set following the sheet to 1e-3
// along the row itself but standing up to 0.32 above it 0.002 aside and missing every ray beyond
// u = 0.75 there (a brute-force march of 3000 steps along those rays); rising 5 to 1, a ray's
// step of 0.168 passes over a band 0.042 high between two zeros 0.08 aside. Rays through the row
// itself, searched from the nearest point's tangent plane, do not mend it: the meshes are made,
// with vertices within 0.028 of the row standing 0.45 to 0.6 off the sheet, the zero set rising
// steeply across the row.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_OneRowOrColumnRefused, FillHunt56Clouds,
    testing::Values(CloudCase{"OneRow", Family::bowl, {0, 0.3}, {1, 0.3}, 30, 1},
                    CloudCase{"OneColumn", Family::bowl, {0.3, 0}, {0.3, 1}, 1, 30},
                    CloudCase{"OneRowRising5", Family::rampU, {0, 0.3}, {1, 0.3}, 30, 1, 0, 1, 0, false, 5}),
    kName);

// WRONG REFUSAL. Six points of the bowl, 3 x 2 over a strip 1:20: a triangle's middle 0.0608 off
// the implicit surface against 0.0138, where the bowl's own chord sag between them is 0.016.
// Besides, along rays just beyond the strip's long sides the implicit function's
// zero is one side of a band 0.007 to 0.012 high that a ray's step of 0.018 passes over.
INSTANTIATE_TEST_SUITE_P(DISABLED_SixAlongAStripRefused, FillHunt56Clouds,
                         testing::Values(CloudCase{"SixStrip20", Family::bowl, {0, 0}, {1, 0.05}, 3, 2, 0, 1, 0, false, 0, 0, 0.016}),
    kName);

// Sheets climbing 5:1 to 55:1 at an edge: Scherk's towards its pole at the right and the left,
// and the exponential.
INSTANTIATE_TEST_SUITE_P(
    SteepRims, FillHunt56Clouds,
    testing::Values(CloudCase{"ScherkRight14", Family::scherk, {0.2, -0.4}, {1.5, 0.4}, 24, 12},
                    CloudCase{"ScherkLeft14", Family::scherk, {-1.5, -0.4}, {-0.2, 0.4}, 24, 12},
                    CloudCase{"Exponential55", Family::expU, {0, 0}, {1, 0.5}, 24, 8, 0, 1, 0, false, 4, 0}),
    kName);

// WRONG REFUSAL. Scherk's sheet rising 14 to 1 at both its left and right rims: refused, fit point
// 0 at the left rim lying 0.645 from every triangle, though it is a height sheet through every
// point. The even grid of rays over the ray box, which is wider than the points' box, steps past
// the points' own sides, so that no ray runs on the steep rim. Rays set on the points' edges make
// it, but leave ScherkRight48 below made with a point under no triangle.
INSTANTIATE_TEST_SUITE_P(DISABLED_BothRimsRefused, FillHunt56Clouds,
                         testing::Values(CloudCase{"ScherkBoth14", Family::scherk, {-1.5, -0.3}, {1.5, 0.3}, 40, 8}), kName);

// WRONG REFUSAL. Scherk's sheet out to u = 1.55, rising 48 to 1 at its last column: refused, fit
// point 281 lying 0.902 from every triangle, the even grid of rays stepping past the rim. Rays
// set on the points' edges would make it wrongly: fit point 282 (1.55, 0.036) 0.141 from every triangle against 1e-2
// of the widened diagonal, 0.051, and under no triangle in plan, yet within the mesh's own
// allowance (half the point's eighth nearest, about 0.15). The implicit function is weak along the
// rim (a march of 3000 steps along the rays there): on rays on the points' edge the first zero
// from below lies up to 0.145 under the points (at v = 0, 3.729 against 3.873), and over |v| from
// 0.29 to 0.38 the zero is one side of a band 0.036 to 0.055 high that a ray's step of 0.126
// passes over; at |v| = 0.24 no zero at all. Nor does a rule of cover in plan tell that mesh from
// a sound one: point 282 lies 4.6e-5 in x-y outside every triangle, where the sound meshes with
// rays on the points' edges (ScherkBoth14, and FillHunt53's sparse pole cloud) leave rim points
// up to 1.4e-4 outside (1.3e-4 of the size at 1e5), their vertices drawn off the rays onto the
// zero set; it is the mesh's height at the rim that misses the point, not its reach.
INSTANTIATE_TEST_SUITE_P(DISABLED_SteepRimBeyondTheRaysRefused, FillHunt56Clouds,
                         testing::Values(CloudCase{"ScherkRight48", Family::scherk, {0.2, -0.4}, {1.55, 0.4}, 24, 12}), kName);

// WRONG REFUSAL. Scherk's rising 48 to 1 along y: a triangle's middle 0.208 off the implicit surface
// against 0.05. A tanh cliff rising 15 to 1 at the cloud's last column: 0.0797 against 0.0139. A
// cloud ending just inside the cliff's rise: fit point 290 (its last column, across the rise from
// the one before) lying 0.213 from every triangle, more than 0.0148, named as having no eight
// others within a third of the points' box (true: its eighth nearest 0.416, a third 0.412).
// Each is a height sheet through every point. Along the rays on the
// last column the implicit function's first zero from below lies at z = -0.005 to -0.08 where the
// points stand at 0.229 (just inside the rise) and at -0.22 to -0.26 where they stand at 0 (at its
// middle): its zero set folds under the cliff's top, and the rays keep the fold's lower side.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_SteepRimsRefused, FillHunt56Clouds,
    testing::Values(CloudCase{"ScherkAlongY48", Family::scherk, {-0.3, 0.2}, {0.3, 1.55}, 8, 30},
                    CloudCase{"CliffAtTheEdge15", Family::cliffU, {0, 0}, {1, 0.5}, 30, 10, 0, 1, 0, false, 50, 1.0},
                    CloudCase{"CliffJustInside", Family::cliffU, {0, 0}, {1, 0.5}, 30, 10, 0, 1, 0, false, 50, 0.98}),
    kName);

// Far out and tiny, where the rounding of the points' edges against the ray box matters; and a
// box set by one point ten widths beyond the rest.
INSTANTIATE_TEST_SUITE_P(
    FarOutAndOutliers, FillHunt56Clouds,
    testing::Values(CloudCase{"SquareFar", Family::bowl, {0, 0}, {1, 1}, 20, 20, 0, 1, 1e5},
                    CloudCase{"Strip200Far", Family::bowl, {0, 0}, {1, 0.005}, 80, 2, 0, 1, 1e5},
                    CloudCase{"ScherkRightFar", Family::scherk, {0.2, -0.4}, {1.5, 0.4}, 24, 12, 0, 1, 1e5},
                    CloudCase{"SquareTiny", Family::bowl, {0, 0}, {1, 1}, 20, 20, 0, 1e-4, 0.1},
                    CloudCase{"ScherkRightTiny", Family::scherk, {0.2, -0.4}, {1.5, 0.4}, 24, 12, 0, 1e-4, 0.1},
                    CloudCase{"Turned45Far", Family::bowl, {0, 0}, {1, 1}, 20, 20, 45, 1, 1e5},
                    CloudCase{"PlaneOutlier", Family::plane, {0, 0}, {1, 1}, 10, 10, 0, 1, 0, true}),
    kName);

// WRONG REFUSAL. The bowl's 10 x 10 grid and one point of it ten widths beyond: refused as "not of
// the surface", 63.8 off the quadratic through its nearest neighbours (which they meet to a median
// 1.2e-4), though the bowl is itself a quadratic in x and y that every point meets exactly; the
// quadratic is fitted over the neighbours' plane, where the bowl is not one. Alike on main.
INSTANTIATE_TEST_SUITE_P(DISABLED_OutlierRefused, FillHunt56Clouds,
                         testing::Values(CloudCase{"BowlOutlier", Family::bowl, {0, 0}, {1, 1}, 10, 10, 0, 1, 0, true}), kName);

}  // namespace
