// HRBF meshes of height-sheet clouds that the mesh's own check of its triangles and of the points
// they leave bare could turn away though the mesh keeps to them: sheets of slope 3 and 10, cliffs
// 0.3 tanh(ku) of k = 4 to 16 under every sampling, a ring with a hole, a strip three rows wide, a
// grid with one point ten spacings off, tight clusters far apart (each point's eighth nearest
// lying in its own cluster), every point given two, three or nine times (its eighth nearest at
// no distance), spacings graded 1:100, clouds 1e-4 and 1e5 in size a thousand sizes out, a noisy
// scan. Besides clouds that fold over the rays so that no height sheet follows them: a wave
// breaking over itself, a sphere's cap past its equator, two sheets stacked. And clouds of three
// points: on tilted and steep planes, nearly in a line, with a given normal off their plane, small
// and large far out, through the surface and the mesh.
//
// Each mesh made is judged against the sheet it was drawn from where the cloud is: every vertex
// and every triangle's middle within reach of a cloud point by its distance from the sheet, and
// every cloud point by its distance to the nearest triangle (by brute force over all of them).
// Each refusal of a sheet is a fault; each of a fold must name true figures: the bare point's
// reach against its eighth nearest point found by brute force.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/hard_fitting.h"
#include "support/hrbf_sheet_measures.h"
#include "support/refusal_figure.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HrbfSheet;
using tolvane::test_support::toTriangle;
using Vec3 = Eigen::Vector3d;
using UnitHeight = std::function<double(double, double)>;
using Distance = std::function<double(const Vec3&)>;

// A cloud drawn over unit plan coordinates (u, v) and placed at shift + size · (u, v, h): its
// points, its one normal constraint (the sheet's own normal at the first plan point unless turned)
// and the truth's distance, the sheet's first-order distance |z − H| / |(−∇H, 1)| or a closed
// form given for folds.
struct Drawn {
    HrbfSheet sheet;
    Distance truth;
    double spacing = 0.1;  // the cloud's own, in unit coordinates
};

Drawn heightCloud(const UnitHeight& h, const std::vector<std::array<double, 2>>& plan, double size = 1.0,
                  double shift = 0.0, int copies = 1, double noise = 0.0, double turn = 0.0)
{
    Drawn d;
    HrbfSheet& s = d.sheet;
    s.size = size;
    s.shift = {shift, shift, shift};
    const auto H = [h, size, shift](double x, double y) {
        return shift + size * h((x - shift) / size, (y - shift) / size);
    };
    s.height = H;
    std::mt19937 random(45);
    std::uniform_real_distribution<double> off(-noise, noise);
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (const auto& uv : plan) {
        const double x = shift + size * uv[0], y = shift + size * uv[1];
        const double z = H(x, y) + size * off(random);
        for (int c = 0; c < copies; ++c)
            s.points.insert(s.points.end(), {x, y, z});
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    s.box = {x0, x1, y0, y1};
    const auto slope = [h](double u, double v) {
        constexpr double e = 1e-6;
        return std::array<double, 2>{(h(u + e, v) - h(u - e, v)) / (2 * e), (h(u, v + e) - h(u, v - e)) / (2 * e)};
    };
    const auto [u0, v0] = plan.front();
    const auto g0 = slope(u0, v0);
    Vec3 n = Vec3(-g0[0], -g0[1], 1.0).normalized();
    if (turn != 0.0)
        n = Eigen::AngleAxisd(turn, Vec3(n.y(), -n.x(), 0.0).normalized()) * n;
    s.constraint = {shift + size * u0, shift + size * v0, H(shift + size * u0, shift + size * v0), n.x(), n.y(), n.z(), 1.0};
    d.truth = [h, slope, size, shift](const Vec3& p) {
        const double u = (p.x() - shift) / size, v = (p.y() - shift) / size;
        const auto g = slope(u, v);
        return size * std::abs((p.z() - shift) / size - h(u, v)) / std::hypot(1.0, std::hypot(g[0], g[1]));
    };
    return d;
}

std::vector<std::array<double, 2>> grid(int nu, int nv, double u0, double u1, double v0, double v1)
{
    std::vector<std::array<double, 2>> plan;
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i)
            plan.push_back({u0 + (u1 - u0) * i / (nu - 1), v0 + (v1 - v0) * j / std::max(1, nv - 1)});
    return plan;
}

double wave(double u, double v) { return 0.2 * std::sin(2.0 * u) * std::cos(1.5 * v) + 0.1 * v; }

struct MeshCase {
    const char* name;
    std::function<Drawn()> draw;
    std::vector<int> methods = {0, 1, 2};
    bool sheet = true;       // a height sheet follows the cloud: a refusal is wrong
    // Of the unit size, for vertices, middles and cloud points alike: 2e-3 besides what the
    // implicit surface may stray between fit points, half the sheet's largest bend times the
    // square of the widest gap between neighbouring points.
    double bend = 1.25, gap = 0.2;
    double allowed() const { return 2e-3 + 0.5 * bend * gap * gap; }
};

class FillHunt45Meshes : public tolvane_test::RegistryTest, public testing::WithParamInterface<MeshCase> {};

TEST_P(FillHunt45Meshes, FollowTheirSheetOrAreRefusedTruly)
{
    const MeshCase& c = GetParam();
    const Drawn d = c.draw();
    const HrbfSheet& s = d.sheet;
    auto cloudPoint = [&](int k) { return Vec3(s.points[3 * k], s.points[3 * k + 1], s.points[3 * k + 2]); };
    const double reach = 2.0 * d.spacing * s.size;
    // Over the points' box only, where the cloud holds truth: the sampling reaches past it.
    auto nearTheCloud = [&](const Vec3& p) {
        const auto& b = s.box;
        if (!s.points.empty() && b[1] > b[0] && (p.x() < b[0] || p.x() > b[1] || p.y() < b[2] || p.y() > b[3]))
            return false;
        for (int k = 0; k < s.count(); ++k)
            if ((cloudPoint(k) - p).norm() <= reach)
                return true;
        return false;
    };
    for (const int method : c.methods) {
        SCOPED_TRACE("method " + std::to_string(method));
        const tolvane::test_support::HrbfMesh mesh = tolvane::test_support::meshSampled(s, method);
        if (!mesh.made) {
            // Rays from the centre cross an open sheet at a slant and miss its far side: their
            // mesh of it may be refused, for the figure of its own fault. (Before these meshes were
            // checked they were handed out, leaving cloud points of every sheet here 0.07 to 10.3
            // from every triangle, their middles up to 0.2 off the sheet.)
            EXPECT_TRUE(!c.sheet || method == 0) << s.count() << " points of a sheet refused: " << mesh.error;
            const std::string& reason = mesh.error;
            EXPECT_TRUE(tolvane::test_support::namesAFigure(reason)) << reason;
            if (reason.find("bare") != std::string::npos) {
                const int point = static_cast<int>(tolvane::test_support::figureAfter(reason, "fit point "));
                ASSERT_TRUE(point >= 0 && point < s.count()) << reason;
                const double named = tolvane::test_support::figureAfter(reason, "half the distance ");
                EXPECT_NEAR(named, tolvane::test_support::eighthNearest(s, point), 5e-3 * named + 1e-300) << reason;
            }
            continue;
        }
        auto vertex = [&](int k) {
            return Vec3(mesh.vertices[3 * k], mesh.vertices[3 * k + 1], mesh.vertices[3 * k + 2]);
        };
        auto corner = [&](int t, int k) { return vertex(mesh.triangles[3 * t + k]); };
        double vertices = 0.0, middles = 0.0;
        for (int k = 0; k < mesh.vertexCount(); ++k)
            if (nearTheCloud(vertex(k)))
                vertices = std::max(vertices, d.truth(vertex(k)));
        for (int t = 0; t < mesh.triangleCount(); ++t) {
            const Vec3 middle = (corner(t, 0) + corner(t, 1) + corner(t, 2)) / 3.0;
            if (nearTheCloud(middle))
                middles = std::max(middles, d.truth(middle));
        }
        double bare = 0.0;
        int barest = -1;
        for (int k = 0; k < s.count(); ++k) {
            const double nearest = tolvane::test_support::fromEveryTriangle(
                {s.points[3 * k], s.points[3 * k + 1], s.points[3 * k + 2]}, mesh);
            if (nearest > bare)
                bare = nearest, barest = k;
        }
        const double allowed = c.allowed() * s.size;
        EXPECT_LE(vertices, allowed) << mesh.vertexCount() << " vertices, the farthest off the truth";
        EXPECT_LE(middles, allowed) << mesh.triangleCount() << " triangles, the farthest middle off the truth";
        EXPECT_LE(bare, allowed) << "cloud point " << barest << " of " << s.count() << " lies that far from every triangle";
    }
}

std::string meshName(const testing::TestParamInfo<MeshCase>& drawn) { return drawn.param.name; }

MeshCase cliff(const char* name, double k)
{
    return {name, [k] {
                Drawn d = heightCloud([k](double u, double) { return 0.3 * std::tanh(k * u); }, grid(21, 11, -1, 1, -1, 1));
                return d;
            },
            {0, 1, 2}, true, 0.3 * 0.77 * k * k, 0.1};  // tanh'' peaks at 0.77
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, FillHunt45Meshes,
    testing::Values(
        MeshCase{"SlopeThree", [] { return heightCloud([](double u, double v) { return 3.0 * u + 0.5 * v; }, grid(11, 11, -1, 1, -1, 1)); }, {0, 1, 2}, true, 0.0},
        MeshCase{"SlopeTen", [] { return heightCloud([](double u, double v) { return 10.0 * u + 0.2 * v; }, grid(11, 11, -1, 1, -1, 1)); }, {0, 1, 2}, true, 0.0},
        MeshCase{"SlopeThreeCurved",
                 [] { return heightCloud([](double u, double v) { return 3.0 * u + wave(u, v); }, grid(13, 13, -1, 1, -1, 1)); }, {0, 1, 2}, true, 1.25, 0.17},
        cliff("CliffFour", 4.0), cliff("CliffEight", 8.0), cliff("CliffSixteen", 16.0),
        MeshCase{"Ring",
                 [] {
                     std::vector<std::array<double, 2>> plan;
                     for (int r = 0; r < 5; ++r)
                         for (int a = 0; a < 32; ++a) {
                             const double radius = 0.5 + 0.125 * r, angle = 2 * std::numbers::pi * a / 32;
                             plan.push_back({radius * std::cos(angle), radius * std::sin(angle)});
                         }
                     Drawn d = heightCloud(wave, plan);
                     d.spacing = 0.125;
                     return d;
                 }},
        MeshCase{"StripThreeRows",
                 [] {
                     Drawn d = heightCloud(wave, grid(31, 3, -1, 1, -0.066, 0.066));
                     d.spacing = 0.066;
                     return d;
                 },
                 {0, 1, 2}, true, 1.25, 0.07},
        MeshCase{"OnePointTenSpacingsOff",
                 [] {
                     auto plan = grid(11, 11, -0.5, 0.5, -0.5, 0.5);
                     plan.push_back({1.5, 0.0});
                     return heightCloud(wave, plan);
                 },
                 // About the lone point the surface is held by it alone across the disc judged.
                 {0, 1, 2}, true, 1.25, 0.4},
        MeshCase{"TightClustersFarApart",
                 [] {
                     std::vector<std::array<double, 2>> plan;
                     for (const double cu : {-0.7, 0.7})
                         for (const double cv : {-0.7, 0.7})
                             for (const auto& uv : grid(3, 3, -0.02, 0.02, -0.02, 0.02))
                                 plan.push_back({cu + uv[0], cv + uv[1]});
                     Drawn d = heightCloud(wave, plan);
                     d.spacing = 0.02;
                     return d;
                 },
                 {0, 1, 2}, true, 1.25, 0.04},
        MeshCase{"EveryPointTwice", [] { return heightCloud(wave, grid(11, 11, -1, 1, -1, 1), 1.0, 0.0, 2); }},
        MeshCase{"GradedOneToHundred",
                 [] {
                     // Spacings along u growing geometrically from 0.002 to 0.2.
                     std::vector<double> us{-1.0};
                     const double ratio = std::pow(100.0, 1.0 / 20.0);
                     double step = 0.002;
                     for (int i = 0; i <= 20; ++i, step *= ratio)
                         us.push_back(us.back() + step);
                     std::vector<std::array<double, 2>> plan;
                     for (const double u : us)
                         for (int j = 0; j < 9; ++j)
                             plan.push_back({u, -1.0 + 0.25 * j});
                     Drawn d = heightCloud(wave, plan);
                     d.spacing = 0.25;
                     return d;
                 },
                 {0, 1, 2}, true, 1.25, 0.25},
        MeshCase{"SmallFarOut", [] { return heightCloud(wave, grid(11, 11, -1, 1, -1, 1), 1e-4, 0.1); }},
        MeshCase{"LargeFarOut", [] { return heightCloud(wave, grid(11, 11, -1, 1, -1, 1), 1e5, 1e8); }},
        MeshCase{"NoisyScan", [] { return heightCloud(wave, grid(15, 15, -1, 1, -1, 1), 1.0, 0.0, 1, 1e-3); }, {0, 1, 2}, true, 1.25, 0.15}),
    meshName);

// Every point given over and over. The wave's 9 x 9 grid given nine times: the eighth nearest of
// each point had been one of its own copies, so the mesh check allowed it no distance at all and
// refused rays along z and marching cubes, "fit point 0 ... lies 0.000134 (3.96e-05) from every
// triangle, more than 0". The 11 x 11 grid given three times had been refused by every method
// before it was meshed, "fit point 39 stands 0.44 off the quadratic through its nearest
// neighbours, which they meet to a median 8.33e-17": the point's sixteen nearest, copies counted,
// lay at six places, and the quadratic through them alone bent away from it, though every point
// lies on the sheet.
INSTANTIATE_TEST_SUITE_P(
    PointsGivenOverAndOver, FillHunt45Meshes,
    testing::Values(
        MeshCase{"EveryPointNineTimes", [] { return heightCloud(wave, grid(9, 9, -1, 1, -1, 1), 1.0, 0.0, 9); }},
        MeshCase{"EveryPointThrice", [] { return heightCloud(wave, grid(11, 11, -1, 1, -1, 1), 1.0, 0.0, 3); }}),
    meshName);

// Clouds that fold over the rays: no height sheet follows them, so the mesh must keep to every
// sheet of them or be refused.
Drawn foldCloud(const std::function<Vec3(double, double)>& at, int nt, int ns, const Distance& truth, const Vec3& normalAtFirst)
{
    Drawn d;
    for (int j = 0; j < ns; ++j)
        for (int i = 0; i < nt; ++i) {
            const Vec3 p = at(static_cast<double>(i) / (nt - 1), static_cast<double>(j) / (ns - 1));
            d.sheet.points.insert(d.sheet.points.end(), {p.x(), p.y(), p.z()});
        }
    const Vec3 first = at(0.0, 0.0);
    d.sheet.constraint = {first.x(), first.y(), first.z(), normalAtFirst.x(), normalAtFirst.y(), normalAtFirst.z(), 1.0};
    d.truth = truth;
    return d;
}

// The wave breaking: the curve (2t + 0.6 sin 2πt, 0.8t) in x-z, x turning back between t ≈ 0.33
// and 0.67 while z keeps rising, run along y.
Vec3 breaking(double t, double s) { return Vec3(2 * t + 0.6 * std::sin(2 * std::numbers::pi * t), 2 * s - 1, 0.8 * t); }

double offBreaking(const Vec3& p)
{
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 4000; ++i) {
        const Vec3 q = breaking(i / 3999.0, 0.5);
        best = std::min(best, std::hypot(p.x() - q.x(), p.z() - q.z()));
    }
    return best;
}

Vec3 cap(double t, double s)
{
    const double polar = 0.2 + t * (110.0 * std::numbers::pi / 180.0 - 0.2), azimuth = 2 * std::numbers::pi * s * 23.0 / 24.0;
    return Vec3(std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth), std::cos(polar));
}

Vec3 stacked(double t, double s)
{
    const int layer = s < 0.5 ? 0 : 1;
    const double v = layer == 0 ? 2 * s : 2 * s - 1;
    return Vec3(2 * t - 1, 2 * v - 1, 0.5 * layer + 0.1 * (2 * t - 1));
}

INSTANTIATE_TEST_SUITE_P(
    Folds, FillHunt45Meshes,
    testing::Values(
        MeshCase{"WaveBreakingOverItself",
                 [] {
                     Drawn d = foldCloud(breaking, 25, 9, offBreaking, Vec3(-0.8, 0, 2 + 1.2 * std::numbers::pi).normalized());
                     return d;
                 },
                 {0, 1}, false},
        MeshCase{"SphereCapPastItsEquator",
                 [] {
                     Drawn d = foldCloud(cap, 10, 24, [](const Vec3& p) { return std::abs(p.norm() - 1.0); },
                                         cap(0.0, 0.0));
                     d.spacing = 0.25;
                     return d;
                 },
                 {0, 1}, false, 1.0, 0.25},
        MeshCase{"TwoSheetsStacked",
                 [] {
                     Drawn d = foldCloud(stacked, 11, 22, [](const Vec3& p) {
                         return std::min(std::abs(p.z() - 0.1 * p.x()), std::abs(p.z() - 0.5 - 0.1 * p.x())) / std::hypot(1.0, 0.1);
                     }, Vec3(-0.1, 0, 1).normalized());
                     d.spacing = 0.2;
                     return d;
                 },
                 {0, 1}, false}),
    meshName);

// ---------------------------------------------------------------------------------------------
// Three points.

struct ThreeCase {
    const char* name;
    double slopeU = 0.3, slopeV = 0.2;
    double third = 1.0;  // how far the third point stands off the line of the other two (unit)
    double turn = 0.0;   // of the given normal off the plane's, rad
    double size = 1.0, shift = 0.0;
    std::vector<int> methods = {0, 1, 2};
};

class FillHunt45ThreePoints : public tolvane_test::RegistryTest, public testing::WithParamInterface<ThreeCase> {};

Drawn threePoints(const ThreeCase& c)
{
    const UnitHeight plane = [c](double u, double v) { return c.slopeU * u + c.slopeV * v; };
    // The constraint at the triangle's middle.
    return heightCloud(plane, {{0.0, -0.6 + c.third / 3.0}, {-0.8, -0.6}, {0.8, -0.6}, {0.0, -0.6 + c.third}},
                       c.size, c.shift, 1, 0.0, c.turn);
}

// The three points with the constraint's plan point dropped from the fit points: heightCloud puts
// the normal at the first plan point, which the surface need only pass near.
Drawn threeFitPoints(const ThreeCase& c)
{
    Drawn d = threePoints(c);
    d.sheet.points.erase(d.sheet.points.begin(), d.sheet.points.begin() + 3);
    return d;
}

TEST_P(FillHunt45ThreePoints, SurfaceKeepsToTheirPlane)
{
    const ThreeCase& c = GetParam();
    Drawn d = threeFitPoints(c);
    const int handle = tolvane::test_support::createHrbf(d.sheet);
    const auto* spline = orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(handle);
    if (c.turn != 0.0) {
        // No plane meets the given normal: a surface bent to it, or a refusal naming a figure.
        if (spline == nullptr) {
            EXPECT_TRUE(tolvane::test_support::namesAFigure(tolvane_test::lastError())) << tolvane_test::lastError();
        }
        return;
    }
    ASSERT_NE(spline, nullptr) << tolvane_test::lastError();
    const double off = tolvane::test_support::heightErrorOverEveryCell(*spline, d.sheet);
    EXPECT_LE(off, 1e-3 * c.size) << "height off the plane over the points' box";
}

// How far the cloud's farthest point lies from every vertex of the mesh: no nearer than from
// every triangle, a check on that measure.
double fromEveryVertex(const HrbfSheet& s, const tolvane::test_support::HrbfMesh& mesh)
{
    double farthest = 0.0;
    for (int k = 0; k < s.count(); ++k) {
        const Vec3 p(s.points[3 * k], s.points[3 * k + 1], s.points[3 * k + 2]);
        double nearest = std::numeric_limits<double>::infinity();
        for (int v = 0; v < mesh.vertexCount(); ++v)
            nearest = std::min(nearest, (Vec3(mesh.vertices[3 * v], mesh.vertices[3 * v + 1], mesh.vertices[3 * v + 2]) - p).norm());
        farthest = std::max(farthest, nearest);
    }
    return farthest;
}

TEST_P(FillHunt45ThreePoints, MeshKeepsToTheirPlane)
{
    const ThreeCase& c = GetParam();
    Drawn d = threeFitPoints(c);
    for (const int method : c.methods) {
        SCOPED_TRACE("method " + std::to_string(method));
        const tolvane::test_support::HrbfMesh mesh = tolvane::test_support::meshSampled(d.sheet, method);
        if (!mesh.made) {
            // Rays from the centre of a plane's box start all but on the plane and graze it, so that
            // none meets it far out: their mesh may be refused, naming the point it falls short of
            // and the allowance a triangle's middle has, there being no eight neighbours to reach by.
            EXPECT_TRUE(c.turn != 0.0 || method == 0) << "three points of a plane refused: " << mesh.error;
            EXPECT_TRUE(tolvane::test_support::namesAFigure(mesh.error)) << mesh.error;
            if (mesh.error.find("bare") != std::string::npos) {
                using tolvane::test_support::figureAfter;
                const double allowed = figureAfter(mesh.error, "more than ");
                EXPECT_NEAR(allowed, 1e-2 * tolvane::test_support::widenedDiagonal(d.sheet), 5e-3 * allowed) << mesh.error;
                EXPECT_GT(figureAfter(mesh.error, " lies "), allowed) << mesh.error;
            }
            continue;
        }
        auto vertex = [&](int k) { return Vec3(mesh.vertices[3 * k], mesh.vertices[3 * k + 1], mesh.vertices[3 * k + 2]); };
        // Over the points' triangle in plan (the box the sampling reaches holds no truth past it).
        const auto& b = d.sheet.box;
        double off = 0.0, bare = 0.0;
        for (int k = 0; k < mesh.vertexCount(); ++k) {
            const Vec3 p = vertex(k);
            if (p.x() >= b[0] && p.x() <= b[1] && p.y() >= b[2] && p.y() <= b[3])
                off = std::max(off, d.truth(p));
        }
        for (int k = 0; k < d.sheet.count(); ++k) {
            const double nearest = tolvane::test_support::fromEveryTriangle(
                {d.sheet.points[3 * k], d.sheet.points[3 * k + 1], d.sheet.points[3 * k + 2]}, mesh);
            bare = std::max(bare, nearest);
        }
        const double allowed = (c.turn != 0.0 ? 0.1 : 2e-3) * c.size;
        if (c.turn == 0.0) {
            EXPECT_LE(off, allowed) << mesh.vertexCount() << " vertices over the box, the farthest off the plane";
        }
        EXPECT_LE(bare, allowed) << "a fit point lies that far from every triangle (" << mesh.triangleCount()
                                 << " triangles), from every vertex " << fromEveryVertex(d.sheet, mesh);
    }
}

std::string threeName(const testing::TestParamInfo<ThreeCase>& drawn) { return drawn.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Planes, FillHunt45ThreePoints,
    testing::Values(ThreeCase{"Tilted", 1.0, -0.7}, ThreeCase{"GivenNormalTurnedOff", 0.3, 0.2, 1.0, 0.3},
                    ThreeCase{"SlopeFive", 5.0, 0.5, 1.0, 0.0, 1.0, 0.0, {1, 2}},
                    ThreeCase{"NearlyInALine", 0.3, 0.2, 1e-3, 0.0, 1.0, 0.0, {1, 2}},
                    ThreeCase{"SmallFarOut", 0.5, 0.3, 1.0, 0.0, 1e-4, 0.1, {1, 2}},
                    ThreeCase{"LargeFarOut", 0.5, 0.3, 1.0, 0.0, 1e5, 1e8, {1, 2}}),
    threeName);

// Rays from the centre had meshed three points of a plane so that one of them lay far from every
// triangle and every vertex: 1.72 of the unit size on the plane of slope 5 (1,948 triangles), 0.818
// with the third point 1e-3 off the line of the others, 0.236 at 1e-4 and at 1e5, a thousand sizes
// out (2e-3 allowed), each handed out as a success: the mesh's check let a point lie half the
// distance to its eighth nearest fit point from every triangle, which for three points is the far
// side of their triangle. Each is refused now, the point named lying further from every triangle
// than 1e-2 of the box diagonal (the rays start 1e-4 to 0.1 of their reach off the plane). The
// plane is made within 2e-3 by rays along z and by marching cubes.
INSTANTIATE_TEST_SUITE_P(
    FromTheCentre, FillHunt45ThreePoints,
    testing::Values(ThreeCase{"SlopeFive", 5.0, 0.5, 1.0, 0.0, 1.0, 0.0, {0}},
                    ThreeCase{"NearlyInALine", 0.3, 0.2, 1e-3, 0.0, 1.0, 0.0, {0}},
                    ThreeCase{"SmallFarOut", 0.5, 0.3, 1.0, 0.0, 1e-4, 0.1, {0}},
                    ThreeCase{"LargeFarOut", 0.5, 0.3, 1.0, 0.0, 1e5, 1e8, {0}}),
    threeName);

}  // namespace
