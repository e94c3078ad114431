// Faces drawn over closed-form sheets the grids so far left out: a triaxial ellipsoid about one
// of its umbilics (at a node, inside a face), elliptic and oblique cones as frustums of their
// rulings and rims, the tangent developable of a helix as a grid of its rulings and the curves
// crossing them, surfaces of revolution whose meridian turns its bending over (a vase across its
// parabolic circle) and a catenoid's neck; grids whose neighbouring quads stand 1:20 to 1:100 in
// width along a row; stars of five and six quads round one node of a bent sheet; and sides drawn
// at a speed running 1:1000 along them (crowded spans at one end) or as polylines of degree 1.
// Every curve lies on its sheet (a polyline's corners do), which is a G1 surface through them all;
// each made surface is judged over every cell against the sheet's closed form, its faces and the
// area drawn, each refusal by its figure.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt42.h"
#include "support/hard_hunt49.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using ts::CarriedSurface;
using ts::HuntNetwork;
using tolvane_test::GridPlace;

// The sheet moved by the linear map `m`: its points mapped, its implicit form read at the point
// mapped back, its gradient carried by the inverse transpose.
CarriedSurface mapped(const CarriedSurface& sheet, const Eigen::Matrix3d& m, const std::string& name)
{
    const Eigen::Matrix3d back = m.inverse();
    return {name + " of " + sheet.name, [sheet, m](const Eigen::Vector2d& q) { return (m * sheet.point(q)).eval(); },
            [sheet, back](const Eigen::Vector3d& p) { return sheet.implicit(back * p); },
            [sheet, back](const Eigen::Vector3d& p) { return (back.transpose() * sheet.gradient(back * p)).eval(); }};
}

// Over (longitude, latitude) of the unit sphere stretched along its axes onto (x/a)² + (y/b)² +
// (z/c)² = 1.
CarriedSurface ellipsoid(const Eigen::Vector3d& axes)
{
    return mapped(ts::spheroid(1.0), axes.asDiagonal(), "ellipsoid");
}

// Where the ellipsoid of a > b > c is umbilic, on y = 0 with x, z > 0: the latitude of the sphere
// it is stretched from, at longitude 0 (tan = (z/c) / (x/a) = √((b² − c²) / (a² − b²))).
double umbilicLatitude(const Eigen::Vector3d& axes)
{
    const Eigen::Vector3d s = axes.cwiseProduct(axes);
    return std::atan(std::sqrt((s.y() - s.z()) / (s.x() - s.y())));
}

// Over (u, v): v (a cos u + shift, b sin u, 1), ruled along v; an affine image of the right
// circular cone, elliptic where a ≠ b, oblique where shift ≠ 0.
CarriedSurface affineCone(double a, double b, double shift)
{
    Eigen::Matrix3d m;
    m << a, 0, shift, 0, b, 0, 0, 0, 1;
    return mapped(ts::cone(1.0), m, "cone");
}

// Over (t, s): h(t) + s h'(t) for the helix h = (cos t, sin t, pitch t), ruled along s, its edge
// of regression at s = 0. Its signed distance is found by brute force: the nearest of 24 × 24
// parameters over `near` (t0, s0, t1, s1 widened by a quarter each way, but not below s0 / 2, off
// the other sheet s < 0 that meets it at the edge), then Gauss–Newton on the foot; its normal the
// unit normal at the foot.
CarriedSurface helixTangents(double pitch, const Eigen::Vector4d& near)
{
    const auto point = [pitch](double t, double s) {
        return Eigen::Vector3d(std::cos(t) - s * std::sin(t), std::sin(t) + s * std::cos(t), pitch * (t + s));
    };
    const auto partials = [pitch](double t, double s) {
        Eigen::Matrix<double, 3, 2> j;
        j.col(0) << -std::sin(t) - s * std::cos(t), std::cos(t) - s * std::sin(t), pitch;
        j.col(1) << -std::sin(t), std::cos(t), pitch;
        return j;
    };
    const auto foot = [=](const Eigen::Vector3d& p) {
        Eigen::Vector2d low = near.head<2>() - 0.25 * (near.tail<2>() - near.head<2>());
        const Eigen::Vector2d high = near.tail<2>() + 0.25 * (near.tail<2>() - near.head<2>());
        low.y() = std::max(low.y(), 0.5 * near.y());
        const Eigen::Vector2d span = high - low;
        Eigen::Vector2d best = low;
        double nearest = std::numeric_limits<double>::infinity();
        constexpr int kCoarse = 24;
        for (int i = 0; i <= kCoarse; ++i)
            for (int k = 0; k <= kCoarse; ++k) {
                const Eigen::Vector2d q = low + span.cwiseProduct(Eigen::Vector2d(i, k)) / kCoarse;
                const double d = (point(q.x(), q.y()) - p).squaredNorm();
                if (d < nearest) {
                    nearest = d;
                    best = q;
                }
            }
        for (int step = 0; step < 40; ++step) {
            const Eigen::Matrix<double, 3, 2> j = partials(best.x(), best.y());
            best -= (j.transpose() * j).ldlt().solve(j.transpose() * (point(best.x(), best.y()) - p));
        }
        return best;
    };
    const auto normal = [=](const Eigen::Vector2d& q) {
        const Eigen::Matrix<double, 3, 2> j = partials(q.x(), q.y());
        return j.col(0).cross(j.col(1)).normalized().eval();
    };
    return {"tangents of the helix of pitch " + std::to_string(pitch),
            [point](const Eigen::Vector2d& q) { return point(q.x(), q.y()); },
            [=](const Eigen::Vector3d& p) {
                const Eigen::Vector2d q = foot(p);
                return (p - point(q.x(), q.y())).dot(normal(q));
            },
            [=](const Eigen::Vector3d& p) { return normal(foot(p)); }};
}

// Over (θ, z): radius 1 + 0.35 sin 2z round the z axis, its meridian turning its bending over at
// z = 0 (the sheet parabolic along that circle, saddled below and domed above).
CarriedSurface vase()
{
    const auto radius = [](double z) { return 1 + 0.35 * std::sin(2 * z); };
    return {"vase of radius 1 + 0.35 sin 2z",
            [radius](const Eigen::Vector2d& q) {
                return Eigen::Vector3d(radius(q.y()) * std::cos(q.x()), radius(q.y()) * std::sin(q.x()), q.y());
            },
            [radius](const Eigen::Vector3d& p) { return std::hypot(p.x(), p.y()) - radius(p.z()); },
            [](const Eigen::Vector3d& p) {
                const double rho = std::hypot(p.x(), p.y());
                return Eigen::Vector3d(p.x() / rho, p.y() / rho, -0.7 * std::cos(2 * p.z()));
            }};
}

CarriedSurface saddle()
{
    return tolvane_test::heightSurface(
        "z = 0.6 (x² − y²)", [](double x, double y) { return 0.6 * (x * x - y * y); },
        [](double x, double y) { return Eigen::Vector2d(1.2 * x, -1.2 * y); });
}

// Bent every way at once, slopes up to about 1 over the unit disc.
CarriedSurface bentSheet()
{
    return ts::quarticSheet({0.3, -0.2, 0.8, 0.3, -0.5, 0.3, 0.0});
}

CarriedSurface sphere() { return ts::spheroid(1.0); }

// z = 0.8 x y, straight along x and y.
CarriedSurface ruledSaddle()
{
    return tolvane_test::heightSurface(
        "z = 0.8 x y", [](double x, double y) { return 0.8 * x * y; },
        [](double x, double y) { return Eigen::Vector2d(0.8 * y, 0.8 * x); });
}

// The quads between consecutive `us` and `vs` of the parameters.
ts::GridFaces tensorGrid(const std::vector<double>& us, const std::vector<double>& vs)
{
    ts::GridFaces out;
    const int across = static_cast<int>(us.size());
    for (const double v : vs)
        for (const double u : us)
            out.nodes.emplace_back(u, v);
    const auto node = [&](std::size_t i, std::size_t j) { return static_cast<int>(j) * across + static_cast<int>(i); };
    for (std::size_t j = 0; j + 1 < vs.size(); ++j)
        for (std::size_t i = 0; i + 1 < us.size(); ++i) {
            out.faces.push_back({node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)});
            out.cells.emplace_back(us[i], vs[j], us[i + 1], vs[j + 1]);
        }
    return out;
}

// `columns` × `rows` even quads from `low` to `high`.
ts::GridFaces evenGrid(Eigen::Vector2d low, Eigen::Vector2d high, int columns, int rows)
{
    std::vector<double> us, vs;
    for (int i = 0; i <= columns; ++i)
        us.push_back(low.x() + (high.x() - low.x()) * i / columns);
    for (int j = 0; j <= rows; ++j)
        vs.push_back(low.y() + (high.y() - low.y()) * j / rows);
    return tensorGrid(us, vs);
}

// From `start`, quads of the `widths` side by side along the first parameter, `rows` rows of
// `height` from `v0`.
ts::GridFaces gradedRow(double start, const std::vector<double>& widths, double v0, double height, int rows)
{
    std::vector<double> us{start}, vs;
    for (const double w : widths)
        us.push_back(us.back() + w);
    for (int j = 0; j <= rows; ++j)
        vs.push_back(v0 + height * j / rows);
    return tensorGrid(us, vs);
}

// `arms` quads round the node at `centre`: each between two spokes of length `inner` and a corner
// `outer` out half a step round, the node meeting `arms` curves.
ts::GridFaces star(Eigen::Vector2d centre, int arms, double inner, double outer, double start)
{
    ts::GridFaces out;
    out.nodes.push_back(centre);
    const auto at = [&](double r, double steps) {
        const double angle = start + 2 * std::numbers::pi * steps / arms;
        return (centre + r * Eigen::Vector2d(std::cos(angle), std::sin(angle))).eval();
    };
    for (int k = 0; k < arms; ++k) {
        out.nodes.push_back(at(inner, k));
        out.nodes.push_back(at(outer, k + 0.5));
    }
    for (int k = 0; k < arms; ++k)
        out.faces.push_back({0, 1 + 2 * k, 2 + 2 * k, 1 + 2 * ((k + 1) % arms)});
    return out;
}

// The sheet's area over the faces, each cut into triangles from its first node.
double drawnArea(const CarriedSurface& sheet, const ts::GridFaces& drawn)
{
    tolvane_test::Fan triangles{drawn.nodes, {}};
    for (const std::vector<int>& face : drawn.faces)
        for (std::size_t i = 1; i + 1 < face.size(); ++i)
            triangles.faces.push_back({face[0], face[i], face[i + 1]});
    return tolvane_test::fanArea(sheet, triangles);
}

// How the sides are drawn: as carried (degree 11), at a speed running 1:1000 from start to end
// (e^{at} − 1 over e^a − 1) over spans a tenth long crowding towards the fast end, each short
// enough that its speed at most doubles across it (so that the spline drawn holds the curve's
// bending at the slow end to the rounding), or as polylines of 12 pieces at degree 1.
enum class Sides { Carried, Crowded, Polyline };

constexpr int kPolylinePieces = 12;

ts::HuntCurve redrawn(ts::HuntCurve curve, Sides sides)
{
    const auto carried = curve.homogeneous;
    if (sides == Sides::Crowded) {
        const double rate = std::log(1000.0);
        curve.homogeneous = [carried, rate](double t) { return carried(std::expm1(rate * t) / std::expm1(rate)); };
        curve.breaks = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.86, 0.9, 0.93, 0.96, 0.98};
    } else if (sides == Sides::Polyline) {
        curve.degree = 1;
        curve.breaks.clear();
        for (int k = 1; k < kPolylinePieces; ++k)
            curve.breaks.push_back(static_cast<double>(k) / kPolylinePieces);
    }
    return curve;
}

// The turns (rad) of every polyline at its corners.
std::vector<double> polylineTurns(const HuntNetwork& network)
{
    std::vector<double> turns;
    for (const ts::HuntCurve& curve : network.curves)
        for (int k = 1; k < kPolylinePieces; ++k) {
            const auto corner = [&](int i) { return curve.at(static_cast<double>(i) / kPolylinePieces); };
            const Eigen::Vector3d before = corner(k) - corner(k - 1), after = corner(k + 1) - corner(k);
            turns.push_back(std::atan2(before.cross(after).norm(), before.dot(after)));
        }
    return turns;
}

struct DrawnCase {
    const char* name;
    std::function<CarriedSurface()> sheet;
    std::function<ts::GridFaces()> faces;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
    Sides sides = Sides::Carried;
};

void PrintTo(const DrawnCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt119 : public tolvane_test::RegistryTest, public testing::WithParamInterface<DrawnCase> {};

// Made with its own faces over the area drawn, on the sheet within 3e-3 of the size and 0.08 rad
// of its normal over every cell, no cell turned over, its seams closed and their normals together:
// the sheet itself is such a surface, so a refusal is a fault. Polylines' corners may be refused,
// but only naming a turn one of them takes, to 1 %.
TEST_P(MultiPatchHunt119, AreMadeOnTheSheet)
{
    const DrawnCase& c = GetParam();
    const CarriedSurface sheet = c.sheet();
    const ts::GridFaces drawn = c.faces();
    HuntNetwork network = ts::carriedFaces(sheet, drawn.nodes, drawn.faces,
                                           tolvane_test::gridPlacement(c.place, 1190001, {0.4, -0.5, 0.75}));
    for (ts::HuntCurve& curve : network.curves)
        curve = redrawn(curve, c.sides);
    SCOPED_TRACE(network.name.substr(0, 300));
    const auto area = [&] { return drawnArea(sheet, drawn); };
    if (c.sides != Sides::Polyline) {
        tolvane_test::expectTheirOwnFacesOnly(network, 1190002, c.other_way, area);
        return;
    }
    const tolvane_test::HuntMade m = tolvane_test::expectTheirOwnFacesOrRefused(network, 1190002, c.other_way, area);
    if (m.made.code == 0)
        return;
    const std::size_t at = m.made.reason.find("turns by ");
    ASSERT_NE(at, std::string::npos) << m.made.reason;
    const double named = std::stod(m.made.reason.substr(at + 9));
    const std::vector<double> turns = polylineTurns(network);
    EXPECT_TRUE(std::any_of(turns.begin(), turns.end(), [&](double t) { return std::abs(named - t) <= 1e-2 * t; }))
        << "named a turn no corner takes: " << m.made.reason;
}

const Eigen::Vector3d kTriaxial{1.6, 1.1, 0.7};
const Eigen::Vector3d kLongTriaxial{3.0, 2.0, 1.0};

// Centred on the umbilic: an even count of quads puts it at a node, an odd count inside a face.
ts::GridFaces aboutUmbilic(const Eigen::Vector3d& axes, double step, int count)
{
    const Eigen::Vector2d u(0.0, umbilicLatitude(axes));
    const Eigen::Vector2d half = 0.5 * step * count * Eigen::Vector2d::Ones();
    return evenGrid(u - half, u + half, count, count);
}

const DrawnCase kUmbilics[] = {
    {"TriaxialAtNode", [] { return ellipsoid(kTriaxial); }, [] { return aboutUmbilic(kTriaxial, 0.3, 2); }},
    {"TriaxialInsideFace", [] { return ellipsoid(kTriaxial); }, [] { return aboutUmbilic(kTriaxial, 0.25, 3); }},
    {"TriaxialAtNodeSmallOtherWay", [] { return ellipsoid(kTriaxial); }, [] { return aboutUmbilic(kTriaxial, 0.1, 2); },
     GridPlace::Unit, true},
    {"TriaxialAtNodeHugeFar", [] { return ellipsoid(kTriaxial); }, [] { return aboutUmbilic(kTriaxial, 0.3, 2); },
     GridPlace::HugeFar},
    {"LongInsideFaceHuge", [] { return ellipsoid(kLongTriaxial); }, [] { return aboutUmbilic(kLongTriaxial, 0.2, 3); },
     GridPlace::Huge},
    {"StarFiveAboutTriaxialUmbilicTinyFar", [] { return ellipsoid(kTriaxial); },
     [] { return star({0.0, umbilicLatitude(kTriaxial)}, 5, 0.3, 0.4, 0.3); }, GridPlace::TinyFar},
};
INSTANTIATE_TEST_SUITE_P(Umbilics, MultiPatchHunt119, testing::ValuesIn(kUmbilics), tolvane_test::caseName<DrawnCase>);

// Rows round the cone, its rulings along v from the inner rim out to 1.5.
const DrawnCase kCones[] = {
    {"EllipticOneToFive", [] { return affineCone(1.0, 0.4, 0.0); }, [] { return evenGrid({0.1, 0.3}, {1.6, 1.5}, 3, 2); }},
    {"EllipticOneToTwentyHugeFar", [] { return affineCone(1.2, 0.5, 0.0); },
     [] { return evenGrid({-0.6, 0.075}, {0.9, 1.5}, 3, 1); }, GridPlace::HugeFar},
    {"ObliqueOneToFive", [] { return affineCone(1.0, 1.0, 0.8); }, [] { return evenGrid({-0.5, 0.3}, {1.0, 1.5}, 3, 2); }},
    {"ObliqueOneToTwelveTinyOtherWay", [] { return affineCone(1.0, 1.0, -0.5); },
     [] { return evenGrid({0.3, 0.125}, {1.8, 1.5}, 3, 1); }, GridPlace::Tiny, true},
    {"EllipticObliqueOneToEight", [] { return affineCone(0.8, 0.5, 0.4); },
     [] { return evenGrid({2.0, 0.1875}, {3.5, 1.5}, 3, 2); }},
    {"EllipticObliqueOneToFifteenTinyFar", [] { return affineCone(0.8, 0.5, 0.4); },
     [] { return evenGrid({-1.0, 0.1}, {0.5, 1.5}, 4, 1); }, GridPlace::TinyFar},
};
INSTANTIATE_TEST_SUITE_P(Cones, MultiPatchHunt119, testing::ValuesIn(kCones), tolvane_test::caseName<DrawnCase>);

// Rulings along s, the crossing curves at constant s, kept off the edge of regression.
const DrawnCase kHelixTangents[] = {
    {"SteepRulings4x2Tiny", [] { return helixTangents(1.2, {0.0, 0.4, 2.4, 1.2}); },
     [] { return evenGrid({0.0, 0.4}, {2.4, 1.2}, 4, 2); }, GridPlace::Tiny},
};
INSTANTIATE_TEST_SUITE_P(HelixTangents, MultiPatchHunt119, testing::ValuesIn(kHelixTangents),
                         tolvane_test::caseName<DrawnCase>);

// Made off the sheet's normal, alike on main: the tangents of the helix of pitch 0.5 over t in
// [0, 1.5] and s in [0.3, 1.2] as 3 × 2 quads stand 0.0852 rad off its normal (bound 0.08), though
// only 8.8e-4 of the size off it, 1.5e-3 rad along the sides; alike at 1e5 far out the other way
// round (0.0852, 4.9e-3 along the sides). As one row of 3 quads, 0.151 rad and 2.17e-3 of the size
// off. Read at the foot found by brute force, the normal the cross product of the partials and,
// again, the helix's binormal there, which the sheet keeps along each ruling: both read alike. The
// same sheet as 6 × 4 quads stands 0.0145 rad off, one lone quad 0.5 wide 0.028: the patches miss
// the turn of the normal across the rulings (0.22 rad over a quad 0.5 wide) where faces meet.
// The ribbons of the crossing curves, which meet the rulings at 15° on the inner rim, take the
// circles of their curvature across square to them rather than sweeping along the rulings: the
// lines' sweep is held to surfaces twisting otherwise than the lines would, and a developable
// twists just as they do. Swept along them wherever they turn and meet at no apex, 3 × 2 quads
// stood 0.0235 rad off and 3 × 1 0.0725, but cylinders with steeply cut rims and holed planes
// broke. The 1.5e-3 rad along the sides is the corner of 165° at the inner rim's end, read as a
// side running on: across the crossing curve 1.019 where its own curves give the sheet's 1.391.
const DrawnCase kHelixTangentsOff[] = {
    {"Rulings3x2", [] { return helixTangents(0.5, {0.0, 0.3, 1.5, 1.2}); },
     [] { return evenGrid({0.0, 0.3}, {1.5, 1.2}, 3, 2); }},
    {"Rulings3x2HugeFarOtherWay", [] { return helixTangents(0.5, {0.0, 0.3, 1.5, 1.2}); },
     [] { return evenGrid({0.0, 0.3}, {1.5, 1.2}, 3, 2); }, GridPlace::HugeFar, true},
    {"Rulings3x1", [] { return helixTangents(0.5, {0.0, 0.3, 1.5, 1.2}); },
     [] { return evenGrid({0.0, 0.3}, {1.5, 1.2}, 3, 1); }},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_HelixTangentsOff, MultiPatchHunt119, testing::ValuesIn(kHelixTangentsOff),
                         tolvane_test::caseName<DrawnCase>);

// Refused, though the sheet is smooth and passes through every curve; alike on main. The tangents
// of the helix of pitch 0.5 over t in [0, 1.2] and s in [0.1, 1.0] (a row of 3 quads whose inner
// rim runs 1:10 as close to the edge of regression as the outer): face 1 is cut across and the
// patches either side of the cut are said to meet with normal curvatures 0.0982 apart (times the
// size), over the seams' tolerance of 0.02 (at 0.0625 of the cut). The figure is of the kernel's
// own cut, not of the curves drawn: the sheet's curvature across its rulings runs as 1 / s and is
// G2 everywhere inside. From s = 0.2 (1:5) the row is made, 0.0624 rad off; from 0.1 as 6 × 2
// quads made too, 0.0277 rad off (in 4.3 s).
const DrawnCase kHelixTangentsRefused[] = {
    {"RulingsNearTheEdge3x1", [] { return helixTangents(0.5, {0.0, 0.1, 1.2, 1.0}); },
     [] { return evenGrid({0.0, 0.1}, {1.2, 1.0}, 3, 1); }},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_HelixTangentsRefused, MultiPatchHunt119, testing::ValuesIn(kHelixTangentsRefused),
                         tolvane_test::caseName<DrawnCase>);

// Columns round the axis, rows across the vase's parabolic circle z = 0 (a row straddling it, or
// nodes on it) or across the catenoid's neck.
const DrawnCase kRevolved[] = {
    {"VaseRowAcross", vase, [] { return evenGrid({0.0, -0.3}, {1.5, 0.3}, 3, 1); }},
    {"VaseNodesOnIt", vase, [] { return evenGrid({0.0, -0.4}, {1.5, 0.4}, 3, 2); }},
    {"VaseThreeRowsHugeFarOtherWay", vase, [] { return evenGrid({0.5, -0.45}, {2.0, 0.45}, 3, 3); },
     GridPlace::HugeFar, true},
    {"CatenoidNeckRow", [] { return ts::catenoid(0.8); }, [] { return evenGrid({0.0, -0.4}, {1.5, 0.4}, 3, 1); }},
    {"CatenoidNeckTinyFar", [] { return ts::catenoid(0.8); }, [] { return evenGrid({0.0, -0.5}, {1.5, 0.5}, 3, 2); },
     GridPlace::TinyFar},
};
INSTANTIATE_TEST_SUITE_P(Revolved, MultiPatchHunt119, testing::ValuesIn(kRevolved), tolvane_test::caseName<DrawnCase>);

// Rows of quads whose neighbours' widths stand 1:20 to 1:100.
const DrawnCase kGraded[] = {
    {"SaddleOneToTwenty", saddle, [] { return gradedRow(-0.5, {0.5, 0.025, 0.5}, -0.4, 0.8, 2); }},
    {"SaddleOneToHundred", saddle, [] { return gradedRow(-0.5, {0.5, 0.005, 0.5}, -0.4, 0.8, 2); }},
    {"SaddleGrowingOneToFiftyTinyOtherWay", saddle, [] { return gradedRow(-0.6, {0.01, 0.5, 0.5}, -0.3, 0.6, 1); },
     GridPlace::Tiny, true},
    {"SphereOneToFifty", sphere, [] { return gradedRow(-0.5, {0.5, 0.01, 0.5}, -0.3, 0.8, 2); }},
    {"SphereOneToHundredHugeFar", sphere, [] { return gradedRow(-0.5, {0.5, 0.005, 0.5}, 0.1, 0.6, 1); },
     GridPlace::HugeFar},
};
INSTANTIATE_TEST_SUITE_P(Graded, MultiPatchHunt119, testing::ValuesIn(kGraded), tolvane_test::caseName<DrawnCase>);

const DrawnCase kStars[] = {
    {"FiveOnBentSheet", bentSheet, [] { return star({0.1, -0.1}, 5, 0.45, 0.6, 0.2); }},
    {"SixOnBentSheetOtherWay", bentSheet, [] { return star({-0.1, 0.1}, 6, 0.45, 0.6, 0.0); }, GridPlace::Unit, true},
    {"FiveOnSaddleHugeFar", saddle, [] { return star({0.2, 0.1}, 5, 0.45, 0.6, 0.4); }, GridPlace::HugeFar},
    {"FiveOnBentSheetTiny", bentSheet, [] { return star({0.0, 0.0}, 5, 0.4, 0.55, 0.0); }, GridPlace::Tiny},
    {"SixOnTriaxial", [] { return ellipsoid(kTriaxial); }, [] { return star({0.3, 0.2}, 6, 0.4, 0.5, 0.1); }},
};
INSTANTIATE_TEST_SUITE_P(Stars, MultiPatchHunt119, testing::ValuesIn(kStars), tolvane_test::caseName<DrawnCase>);

const DrawnCase kSides[] = {
    {"CrowdedOnSaddle", saddle, [] { return evenGrid({-0.5, -0.5}, {0.5, 0.5}, 2, 2); }, GridPlace::Unit, false,
     Sides::Crowded},
    {"CrowdedOnSphereHugeFarOtherWay", sphere, [] { return evenGrid({-0.5, -0.3}, {0.5, 0.5}, 2, 2); },
     GridPlace::HugeFar, true, Sides::Crowded},
    {"PolylineOnSaddle", saddle, [] { return evenGrid({-0.5, -0.5}, {0.5, 0.5}, 2, 2); }, GridPlace::Unit, false,
     Sides::Polyline},
    {"PolylineRulingsOnSaddle", ruledSaddle, [] { return evenGrid({-0.6, -0.5}, {0.6, 0.7}, 2, 2); }, GridPlace::Unit,
     false, Sides::Polyline},
    {"PolylineRulingsOnSaddleHugeFarOtherWay", ruledSaddle, [] { return evenGrid({0.1, -0.5}, {1.0, 0.7}, 3, 2); },
     GridPlace::HugeFar, true, Sides::Polyline},
    {"PolylineOnSphereTiny", sphere, [] { return evenGrid({-0.5, -0.3}, {0.5, 0.5}, 2, 2); }, GridPlace::Tiny, false,
     Sides::Polyline},
};
INSTANTIATE_TEST_SUITE_P(Sides, MultiPatchHunt119, testing::ValuesIn(kSides), tolvane_test::caseName<DrawnCase>);

// The sides drawn crowded on the oblique cone (shift 0.3), 2 × 2 quads over u in [0, 1.2], v in
// [0.3, 1.5]: refused, face 1 cut across and the patches beside the cut said to meet with normal
// curvatures 0.0566 apart (times the size; tolerance 0.02), while a strip weighed as much far
// from its side as beside it; with its weight over the sheet falling beyond its line's length,
// made 2.4e-5 of the size and 3.6e-3 rad off.
const DrawnCase kCrowdedOnCones[] = {
    {"CrowdedOnObliqueCone", [] { return affineCone(1.0, 1.0, 0.3); },
     [] { return evenGrid({0.0, 0.3}, {1.2, 1.5}, 2, 2); }, GridPlace::Unit, false, Sides::Crowded},
};
INSTANTIATE_TEST_SUITE_P(CrowdedOnCones, MultiPatchHunt119, testing::ValuesIn(kCrowdedOnCones),
                         tolvane_test::caseName<DrawnCase>);

// Refused, though the cone passes through every curve and the same sides drawn as carried are
// made (on the elliptic cone 9e-6 of the size and 7.8e-4 rad off): the refusal turns on how fast
// the sides run, not on the sheet. Crowded on the elliptic cone (0.5 : 1) the patch of face 0 is
// said to leave its boundary by 1.81e-3 and to fold at 35 of 625 samples, after 66 s. On both
// cones at once, 7.22 apart along a cut across face 1, alike the other way round, after 8 to 12 s.
const DrawnCase kCrowdedOnConesFaults[] = {
    {"CrowdedOnEllipticConeSlow", [] { return affineCone(1.0, 0.5, 0.0); },
     [] { return evenGrid({0.0, 0.3}, {1.2, 1.5}, 2, 2); }, GridPlace::Unit, false, Sides::Crowded},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_CrowdedOnCones, MultiPatchHunt119, testing::ValuesIn(kCrowdedOnConesFaults),
                         tolvane_test::caseName<DrawnCase>);

} // namespace
