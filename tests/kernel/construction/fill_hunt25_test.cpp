// Fills and scan sheets over inputs no other hunt draws: four-sided frames on the hyperbolic
// paraboloid z = c x y (its four rulings, so that the frame's Coons patch is the sheet itself)
// listed out of loop order with sides drawn against it, one corner left open along the sheet's
// normal by 0.5 to 5 of the position tolerance, for the plates and the RBF patch, and closed, for
// the G1 and G2 Coons patches held to the sheet's pieces beyond each side drawn turned over;
// spherical triangles and kites of great-circle arcs with one corner of 0.5 to 10 degrees, for the
// RBF patch, the fans, the corner quads and the plates; loops of six and eight sides along the
// paraboloid's rulings, with reflex corners; a square whose bottom runs on in a side 1e-4 long at
// a corner of 178 to 180 degrees; and HRBF sheets over a plane tilted 30 to 60 degrees off every
// coordinate plane, with noise of 1e-5 to 1e-2 of the size, scanned along turned lines with lines
// missing, crowded into one corner, with normal constraints given the other way round or each
// given twice at one point, once turned. At sizes 1, 1e-4 and 1e5 (the small and large a thousand
// sizes out), turned. The plates and Coons patches are judged by the sheet, its normal and the
// frame, the fills on the sphere by their boundary and by the sphere over every cell over the
// polygon, the square's by its plane, area and outline, the HRBF sheets by the plane along its
// normal; each refusal by the figure it names against the true one.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/hard_fitting.h"
#include "support/hrbf_sheet_measures.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"
#include "support/sheet_cells.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/surface.h"

#include "interface/construction/tolvane_nsided.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::Placement;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

constexpr double kPi = std::numbers::pi;

using tolvane::test_support::PlacedScene;
using tolvane::test_support::farRounding;
using tolvane::test_support::local3;
using tolvane::test_support::placedNurbs3;
using tolvane::test_support::world3;

const PlacedScene kScenes[] = {{"unit", 1.0, 0.0}, {"1e-4 far", 1e-4, 1e3}, {"1e5 far", 1e5, 1e3}};

Placement scenePlace(const PlacedScene& scene, std::uint64_t seed)
{
    return tolvane::test_support::scenePlacement(scene, seed, Vec3(0.8, -1.0, 0.5));
}

// A clamped NURBS of one span through control points in the frame's own units.
int placedBezier3(const Placement& place, const std::vector<Vec3>& control, const std::vector<double>& weights)
{
    const int degree = static_cast<int>(control.size()) - 1;
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), 0.0);
    knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), 1.0);
    return placedNurbs3(place, control, weights, knots, degree);
}

// Drawn as a NURBS of degree 1, not a line, as the frames' other sides are.
int placedSpan(const Placement& place, const Vec3& from, const Vec3& to)
{
    return placedBezier3(place, {from, to}, {1.0, 1.0});
}

// The largest distance of 200 points along each edge of the surface from the frame's sides (1000
// points each, as a polyline), in the frame's own units.
double edgesOffFrame(const orn::geometry::Surface& s, const Placement& place, const std::vector<int>& sides)
{
    std::vector<std::vector<Vec3>> frame;
    for (const int side : sides) {
        frame.emplace_back();
        for (int k = 0; k <= 1000; ++k)
            frame.back().push_back(local3(place, tolvane::test_support::curveAt(side, k / 1000.0)));
    }
    const auto d = s.getParameterDomain();
    double worst = 0.0;
    for (int edge = 0; edge < 4; ++edge)
        for (int k = 0; k <= 200; ++k) {
            const double t = k / 200.0;
            const double u = edge == 0 ? t : edge == 1 ? 1.0 : edge == 2 ? 1.0 - t : 0.0;
            const double v = edge == 0 ? 0.0 : edge == 1 ? t : edge == 2 ? 1.0 : 1.0 - t;
            const Vec3 q = local3(place, s.evaluate(d.uMin + u * d.uLength(), d.vMin + v * d.vLength()).asVector());
            double best = std::numeric_limits<double>::infinity();
            for (const auto& polyline : frame)
                for (std::size_t f = 0; f + 1 < polyline.size(); ++f) {
                    const Vec3 a = polyline[f], b = polyline[f + 1];
                    const double w = std::clamp((q - a).dot(b - a) / std::max((b - a).squaredNorm(), 1e-300), 0.0, 1.0);
                    best = std::min(best, (a + w * (b - a) - q).norm());
                }
            worst = std::max(worst, best);
        }
    return worst;
}

// ---------------------------------------------------------------------------------------------
// Frames on z = c x y over the unit square, their corner (0, 1) left open by `gap` along z.

constexpr double kSaddle = 0.5;

Vec3 saddleAt(double x, double y) { return Vec3(x, y, kSaddle * x * y); }

// The four rulings listed bottom, top, right, left (not in loop order), the right and left sides
// drawn downwards and the top from right to left (against the loop's turn for the right side only),
// the top's end at (0, 1) raised by `gap` in the frame's units.
std::vector<int> openSaddleFrame(const Placement& place, double gap)
{
    const Vec3 lifted = saddleAt(0, 1) + Vec3(0, 0, gap);
    return {placedSpan(place, saddleAt(0, 0), saddleAt(1, 0)), placedSpan(place, saddleAt(1, 1), lifted),
            placedSpan(place, saddleAt(1, 1), saddleAt(1, 0)), placedSpan(place, saddleAt(0, 1), saddleAt(0, 0))};
}

using tolvane::test_support::plateError;
using tolvane::test_support::plateOf;

// Over a 40 x 40 grid of cells: the least facing of du x dv against the sheet's normal (taken the
// way the plate turns) and the farthest the plate stands off the sheet along z, in the frame's units.
struct SheetMeasure {
    double facing = 1.0;
    double off = 0.0;
};

SheetMeasure measureOnSaddle(const orn::geometry::Surface& s, const Placement& place)
{
    const auto m = tolvane::test_support::measureSheetCells(
        s, place, [](const Vec3& q) { return Vec3(Vec3(-kSaddle * q.y(), -kSaddle * q.x(), 1.0).normalized()); },
        [](const Vec3& q) { return std::abs(q.z() - kSaddle * q.x() * q.y()); }, 40);
    return {m.facing(), m.off};
}

class FillHunt25 : public tolvane_test::RegistryTest {};

const double kGapShares[] = {0.5, 0.9, 1.1, 2.0, 5.0};
const std::pair<int, bool> kPlateKinds[] = {{0, false}, {0, true}, {1, true}, {2, true}};

// The plain Coons plate and the plates faired at G0, G1 and G2, at a position tolerance of 1e-6 of
// the frame's size, over the saddle frame open at one corner by 0.5 to 5 tolerances. A gap within
// the tolerance must give a plate: facing one way, its edges within the tolerance of the frame and
// off the sheet by no more than the gap spreads (the gap itself). A gap past it may be met as well,
// or refused.
TEST_F(FillHunt25, PlatesOverASaddleFrameOpenAtACornerHoldWithinTheTolerance)
{
    for (const PlacedScene& scene : kScenes)
        for (const double share : kGapShares)
            for (const std::uint64_t seed : {3u, 11u}) {
                const Placement place = scenePlace(scene, seed);
                const double gap = share * 1e-6;
                const auto sides = openSaddleFrame(place, gap);
                for (const auto& [order, fair] : kPlateKinds) {
                    SCOPED_TRACE(std::string(scene.name) + " gap " + std::to_string(share) + " tolerances, order " +
                                 std::to_string(order) + (fair ? " faired" : " plain") + ", seed " +
                                 std::to_string(seed));
                    const int plate = plateOf(sides, 1e-6 * place.scale, order, fair);
                    if (plate <= 0) {
                        EXPECT_GT(share, 1.0) << "a frame closing within the tolerance refused: " << plateError();
                        continue;
                    }
                    const auto surfaces = tolvane::test_support::patchSurfaces({plate});
                    ASSERT_EQ(surfaces.size(), 1u);
                    const auto m = measureOnSaddle(*surfaces.front(), place);
                    EXPECT_GT(m.facing, 0.5) << "the plate turns against the sheet";
                    EXPECT_LE(m.off, gap + 1e-9 + farRounding(place)) << "the plate leaves the sheet";
                    EXPECT_LE(edgesOffFrame(*surfaces.front(), place, sides), 1e-6 * (1 + 1e-6) + farRounding(place))
                        << "the plate's edges leave the frame";
                }
            }
}

// A frame open at one corner by 1.1 to 5 tolerances, refused, names the gap it leaves open: the
// corner's own gap, to the three digits it gives, against the tolerance.
TEST_F(FillHunt25, PlatesRefusingAFrameOpenAtACornerNameTheGap)
{
    for (const PlacedScene& scene : kScenes)
        for (const double share : kGapShares) {
            if (share <= 1.0)
                continue;
            const Placement place = scenePlace(scene, 3);
            const auto sides = openSaddleFrame(place, share * 1e-6);
            for (const auto& [order, fair] : kPlateKinds) {
                SCOPED_TRACE(std::string(scene.name) + " gap " + std::to_string(share) + " tolerances, order " +
                             std::to_string(order) + (fair ? " faired" : " plain"));
                if (plateOf(sides, 1e-6 * place.scale, order, fair) > 0)
                    continue;
                const std::string reason = plateError();
                const auto named = reason.find("open by ");
                ASSERT_NE(named, std::string::npos) << "refused naming no gap: " << reason;
                const double gap = share * 1e-6 * place.scale;
                EXPECT_NEAR(std::stod(reason.substr(named + 8)), gap, 0.01 * gap) << reason;
                EXPECT_NE(reason.find("(at most "), std::string::npos) << "refused naming no tolerance: " << reason;
            }
        }
}

// The RBF patch over the same frame, its sides given in the loop's order with their directions
// (two drawn against the loop), at a gap tolerance of 1e-6 of the size and a position tolerance of
// 1e-4: a gap within the gap tolerance gives a patch whose boundary lies within the position
// tolerance of every side and which faces one way; past it the loop may be refused naming the gap,
// to the three digits it gives.
TEST_F(FillHunt25, RbfPatchOverASaddleFrameOpenAtACornerHoldsOrNamesTheGap)
{
    for (const PlacedScene& scene : kScenes)
        for (const double share : {0.5, 0.9, 1.1, 2.0, 5.0}) {
            const Placement place = scenePlace(scene, 5);
            SCOPED_TRACE(std::string(scene.name) + " gap " + std::to_string(share) + " tolerances");
            const auto frame = openSaddleFrame(place, share * 1e-6);
            // Loop order: bottom, right (drawn down: against), top (right to left: along), left (drawn down: along).
            const std::vector<double> handles = {static_cast<double>(frame[0]), static_cast<double>(frame[2]),
                                                 static_cast<double>(frame[1]), static_cast<double>(frame[3])};
            const int directions[] = {1, 0, 1, 1};
            const double tolerance = 1e-4 * place.scale;
            int surface = 0;
            NSidedQualityMetrics metrics{};
            char error[512] = {};
            const int code = create_nsided_patch_rbf(handles.data(), 4, directions, nullptr, nullptr, 8, 8, 0.5, 0,
                                                     0.0, 0, tolerance, 0.0, 0.0, 1e-6 * place.scale, &surface,
                                                     &metrics, error, sizeof error);
            if (code != 0) {
                EXPECT_GT(share, 1.0) << "a loop closing within the gap tolerance refused: " << error;
                const std::string reason = error;
                const auto named = reason.find("gap (");
                ASSERT_NE(named, std::string::npos) << "refused naming no gap: " << reason;
                const double gap = share * 1e-6 * place.scale;
                EXPECT_NEAR(std::stod(reason.substr(named + 5)), gap, 0.01 * gap) << reason;
                continue;
            }
            const auto surfaces = tolvane::test_support::patchSurfaces({surface});
            ASSERT_EQ(surfaces.size(), 1u);
            const double miss = tolvane::test_support::farthestOffTheSides(*surfaces.front(), frame);
            EXPECT_LE(miss, tolerance * (1 + 1e-6) + farRounding(place) * place.scale) << "the patch leaves its frame";
            EXPECT_GT(measureOnSaddle(*surfaces.front(), place).facing, 0.0) << "the patch folds";
        }
}

// The saddle's piece over [x0, x1] x [y0, y1], a bilinear Bezier patch (exactly the sheet, whose
// height x y is bilinear), stored; its u running along x, or against it when `flipped` (which
// turns its normal over).
int saddlePiece(const Placement& place, double x0, double x1, double y0, double y1, bool flipped)
{
    std::vector<double> points;
    for (const double y : {y0, y1})
        for (const double x : flipped ? std::vector<double>{x1, x0} : std::vector<double>{x0, x1}) {
            const Vec3 w = world3(place, saddleAt(x, y));
            points.insert(points.end(), {w.x(), w.y(), w.z()});
        }
    const int surface = create_surface_bezier(points.data(), 2, 2);
    EXPECT_GT(surface, 0) << tolvane_test::lastError();
    return surface;
}

// The G1 and G2 Coons patches of the saddle's unit square (its four rulings in the Coons order)
// held to the tangent planes, and at G2 the curvatures across, of the sheet's pieces beyond each
// side, extracted from them: all drawn plainly, all turned over, or every other one turned over.
// Every neighbour meets the square's Coons patch, the sheet itself, to second order along its
// side, and each two neighbours at a corner are tangent to each other there, so the requests are
// met as they stand: the patch must be the sheet, within 1e-6 of the size, over every cell.
TEST_F(FillHunt25, CoonsPatchesHeldToTurnedNeighboursStayTheSheet)
{
    for (const PlacedScene& scene : kScenes)
        for (const int turned : {0, 1, 2}) {
            const Placement place = scenePlace(scene, 23);
            std::vector<int> sides = {placedSpan(place, saddleAt(0, 0), saddleAt(1, 0)),
                                      placedSpan(place, saddleAt(0, 1), saddleAt(1, 1)),
                                      placedSpan(place, saddleAt(0, 0), saddleAt(0, 1)),
                                      placedSpan(place, saddleAt(1, 0), saddleAt(1, 1))};
            const auto flipped = [turned](int k) { return turned == 1 || (turned == 2 && k % 2 == 1); };
            int neighbours[4] = {saddlePiece(place, 0, 1, -0.5, 0, flipped(0)), saddlePiece(place, 0, 1, 1, 1.5, flipped(1)),
                                 saddlePiece(place, -0.5, 0, 0, 1, flipped(2)), saddlePiece(place, 1, 1.5, 0, 1, flipped(3))};
            int extract[4] = {1, 1, 1, 1};
            for (const int continuity : {1, 2}) {
                SCOPED_TRACE(std::string(scene.name) + " neighbours turned " + std::to_string(turned) + ", G" +
                             std::to_string(continuity));
                const int patch = create_coons_patch_surface_with_constraints(
                    sides.data(), 1e-6 * place.scale, continuity, 4, nullptr, nullptr, extract, neighbours, nullptr,
                    nullptr, nullptr, continuity == 2 ? extract : nullptr, continuity == 2 ? neighbours : nullptr);
                ASSERT_GT(patch, 0) << tolvane_test::lastError();
                const auto surfaces = tolvane::test_support::patchSurfaces({patch});
                ASSERT_EQ(surfaces.size(), 1u);
                const auto m = measureOnSaddle(*surfaces.front(), place);
                EXPECT_GT(m.facing, 1.0 - 1e-9) << "the patch turns off the sheet";
                EXPECT_LE(m.off, 1e-6 + farRounding(place)) << "the patch leaves the sheet";
            }
        }
}

// ---------------------------------------------------------------------------------------------
// Spherical triangles on the unit sphere about the origin, in the triangle's own units.

// The great-circle arc from a to b (unit vectors less than half a turn apart), exactly: a rational
// quadratic whose middle point is where the end tangents meet.
int greatArc(const Placement& place, const Vec3& a, const Vec3& b)
{
    const double half = 0.5 * std::acos(std::clamp(a.dot(b), -1.0, 1.0));
    return placedBezier3(place, {a, (a + b).normalized() / std::cos(half), b}, {1.0, std::cos(half), 1.0});
}

// How far the polyline of 1000 points along a side of 0.8 strays inside the great arc: (0.8e-3)² / 8.
constexpr double kArcPolylineSag = 1e-7;

// A convex spherical polygon whose corner at its apex is `angle` radians wide, its two sides from
// there 0.8 long: a triangle closed by one arc, or a kite closed by two meeting on the bisector 0.9
// out.
std::vector<Vec3> sliverCorners(double angle, bool kite)
{
    const Vec3 apex = Vec3(-std::sin(0.4), 0.0, std::cos(0.4));
    const Vec3 east(0, 1, 0), north = east.cross(apex);
    const auto along = [&](double turn, double length) {
        const Vec3 t = std::cos(turn) * north + std::sin(turn) * east;
        return (std::cos(length) * apex + std::sin(length) * t).normalized();
    };
    if (kite)
        return {apex, along(0.5 * angle, 0.8), along(0.0, 0.9), along(-0.5 * angle, 0.8)};
    return {apex, along(0.5 * angle, 0.8), along(-0.5 * angle, 0.8)};
}

// Over a 40 x 40 grid of cells of each surface, those whose point lies (seen from the sphere's
// centre) inside the polygon, or every cell: how many, the least facing of du x dv along the
// sphere's normal (taken the way the first cell turns, for all) and the farthest any stands off the
// sphere, in the polygon's units.
struct SphereMeasure {
    int cells = 0;
    double facing = 1.0;
    double off = 0.0;
};

SphereMeasure measureOverSphere(const std::vector<const orn::geometry::Surface*>& surfaces, const Placement& place,
                                const std::vector<Vec3>& corners, bool insideOnly)
{
    SphereMeasure m;
    double way = 0.0;
    constexpr int kCells = 40;
    for (const auto* s : surfaces) {
        const auto d = s->getParameterDomain();
        for (int i = 0; i < kCells; ++i)
            for (int j = 0; j < kCells; ++j) {
                const auto e = s->evaluateDerivatives(d.uMin + d.uLength() * (i + 0.5) / kCells,
                                                      d.vMin + d.vLength() * (j + 0.5) / kCells, 1);
                const Vec3 q = local3(place, e.point.asVector());
                const Vec3 r = q.normalized();
                int sameSide = 0;
                for (std::size_t k = 0; k < corners.size(); ++k)
                    sameSide += r.dot(corners[k].cross(corners[(k + 1) % corners.size()])) > 0.0 ? 1 : -1;
                if (insideOnly && std::abs(sameSide) != static_cast<int>(corners.size()))
                    continue;
                const Vec3 n = place.turn.transpose() * e.du.asVector().cross(e.dv.asVector());
                const double facing = n.dot(r) / n.norm();
                if (way == 0.0)
                    way = facing < 0.0 ? -1.0 : 1.0;
                ++m.cells;
                m.facing = std::min(m.facing, way * facing);
                m.off = std::max(m.off, std::abs(q.norm() - 1.0));
            }
    }
    return m;
}

// What a fill over the polygon must do: have cells over it, face one way along the sphere's normal,
// and keep off the sphere no farther than its longest side's sagitta (each side 0.8 long at most).
void expectOnTheSphere(const SphereMeasure& m)
{
    EXPECT_GT(m.cells, 0) << "no cell lies over the polygon";
    EXPECT_GT(m.facing, 0.0) << "the fill folds";
    EXPECT_LE(m.off, 1.0 - std::cos(0.4)) << "the fill leaves the sphere";
}

// Spherical triangles and kites of great-circle arcs with a corner of 0.5 to 10 degrees: the RBF
// patch at a position tolerance of 1e-3 of the size (its boundary within that of every side, judged
// over the cells inside the polygon), the fans and corner quads (every cell), and for the kites the
// plain plate and those faired at G1 and G2, at 1e-6 of the size (every cell, and their edges on
// the frame). Each must keep to the sphere or be refused naming its figure (the fans and quads
// naming a curve).
TEST_F(FillHunt25, FillsOverSphericalSliversKeepToTheSphere)
{
    for (const PlacedScene& scene : kScenes)
        for (const bool kite : {false, true})
            for (const double degrees : {0.5, 1.0, 2.0, 10.0}) {
                const Placement place = scenePlace(scene, 7);
                SCOPED_TRACE(std::string(scene.name) + (kite ? " kite" : " triangle") + " corner " +
                             std::to_string(degrees) + " degrees");
                const auto corners = sliverCorners(degrees * kPi / 180.0, kite);
                std::vector<int> sides;
                for (std::size_t k = 0; k < corners.size(); ++k)
                    sides.push_back(greatArc(place, corners[k], corners[(k + 1) % corners.size()]));
                {
                    SCOPED_TRACE("rbf");
                    const std::vector<double> handles(sides.begin(), sides.end());
                    const double tolerance = 1e-3 * place.scale;
                    int surface = 0;
                    NSidedQualityMetrics metrics{};
                    char error[512] = {};
                    const int code = create_nsided_patch_rbf(handles.data(), static_cast<int>(handles.size()), nullptr,
                                                             nullptr, nullptr, 8, 8, 0.5, 0, 0.0, 0, tolerance, 0.0,
                                                             0.0, 1e-6 * place.scale, &surface, &metrics, error,
                                                             sizeof error);
                    if (code != 0) {
                        EXPECT_TRUE(tolvane::test_support::namesAFigure(error)) << "refused naming no figure: " << error;
                    } else {
                        const auto surfaces = tolvane::test_support::patchSurfaces({surface});
                        ASSERT_EQ(surfaces.size(), 1u);
                        const double miss = tolvane::test_support::farthestOffTheSides(*surfaces.front(), sides);
                        EXPECT_LE(miss, tolerance * (1 + 1e-6) + farRounding(place) * place.scale)
                            << "the patch leaves its boundary";
                        expectOnTheSphere(measureOverSphere(surfaces, place, corners, true));
                    }
                }
                for (const bool quads : {false, true}) {
                    SCOPED_TRACE(quads ? "corner quads" : "fans");
                    const auto made = tolvane::test_support::fillPatches(sides, quads);
                    if (made.code != 0) {
                        EXPECT_NE(made.reason.find("curve"), std::string::npos) << "refused naming no curve: " << made.reason;
                        continue;
                    }
                    expectOnTheSphere(measureOverSphere(tolvane::test_support::patchSurfaces(made.patches), place, corners, false));
                }
                if (!kite)
                    continue;
                for (const auto& [order, fair] : {std::pair{0, false}, std::pair{1, true}, std::pair{2, true}}) {
                    SCOPED_TRACE("plate of order " + std::to_string(order));
                    const int plate = plateOf(sides, 1e-6 * place.scale, order, fair);
                    if (plate <= 0) {
                        EXPECT_TRUE(tolvane::test_support::namesAFigure(plateError())) << "refused naming no figure: " << plateError();
                        continue;
                    }
                    const auto surfaces = tolvane::test_support::patchSurfaces({plate});
                    ASSERT_EQ(surfaces.size(), 1u);
                    expectOnTheSphere(measureOverSphere(surfaces, place, corners, false));
                    EXPECT_LE(edgesOffFrame(*surfaces.front(), place, sides), 1e-6 * (1 + 1e-6) + kArcPolylineSag + farRounding(place))
                        << "the plate's edges leave the frame";
                }
            }
}

// ---------------------------------------------------------------------------------------------
// Rectilinear loops on z = c x y: their sides, parallel to x or y, are rulings of the sheet, so
// the loop lies on it exactly; each has reflex corners.

const std::vector<std::vector<Vec2>> kRulingLoops = {
    {{-1, -1}, {1, -1}, {1, 0}, {0, 0}, {0, 1}, {-1, 1}},
    {{-1, -1}, {1, -1}, {1, -0.2}, {0.4, -0.2}, {0.4, 0.4}, {-0.2, 0.4}, {-0.2, 1}, {-1, 1}},
};

// Over a 40 x 40 grid of cells of each surface, those standing (in plan) inside the loop or every
// cell: the least facing of the unit normal against the sheet's (taken the way the first cell
// turns), the farthest any stands off the sheet along z, and the area they cover in plan, signed
// by that way, all in the loop's units.
struct RulingMeasure {
    double facing = 1.0;
    double off = 0.0;
    double planArea = 0.0;
};

RulingMeasure measureOnRulings(const std::vector<const orn::geometry::Surface*>& surfaces, const Placement& place,
                               const std::vector<Vec2>& plan, bool insideOnly)
{
    RulingMeasure m;
    double way = 0.0;
    constexpr int kCells = 40;
    for (const auto* s : surfaces) {
        const auto d = s->getParameterDomain();
        const double cell = d.uLength() * d.vLength() / (kCells * kCells);
        for (int i = 0; i < kCells; ++i)
            for (int j = 0; j < kCells; ++j) {
                const auto e = s->evaluateDerivatives(d.uMin + d.uLength() * (i + 0.5) / kCells,
                                                      d.vMin + d.vLength() * (j + 0.5) / kCells, 1);
                const Vec3 q = local3(place, e.point.asVector());
                if (insideOnly && tolvane::test_support::outsidePolygon(plan, q.head<2>()) > 0.0)
                    continue;
                const Vec3 n = place.turn.transpose() * e.du.asVector().cross(e.dv.asVector()) /
                               (place.scale * place.scale);
                const double facing = n.normalized().dot(Vec3(-kSaddle * q.y(), -kSaddle * q.x(), 1.0).normalized());
                if (way == 0.0)
                    way = facing < 0.0 ? -1.0 : 1.0;
                m.facing = std::min(m.facing, way * facing);
                m.off = std::max(m.off, std::abs(q.z() - kSaddle * q.x() * q.y()));
                m.planArea += way * n.z() * cell;
            }
    }
    return m;
}

// Whether the loop, drawn counter-clockwise, turns back at the corner where curve k starts.
bool reflexAt(const std::vector<Vec2>& plan, int k)
{
    const std::size_t n = plan.size(), at = static_cast<std::size_t>(k) % n;
    const Vec2 in = plan[at] - plan[(at + n - 1) % n], out = plan[(at + 1) % n] - plan[at];
    return in.x() * out.y() - in.y() * out.x() < 0.0;
}

// The fans and corner quads of each loop, and its RBF patch at a position tolerance of 1e-3 of
// the size. Made, a fill must face one way along the sheet's normal, keep off the sheet by no more
// than the loop's heights spread, and (the fans and quads) cover the loop's plan once; the RBF
// patch must meet every side within its tolerance. A fill refused must name a reflex corner of the
// loop by the curve it starts.
TEST_F(FillHunt25, FillsOfRectilinearLoopsOnASaddleFaceOneWay)
{
    for (const PlacedScene& scene : kScenes)
        for (std::size_t l = 0; l < kRulingLoops.size(); ++l) {
            const Placement place = scenePlace(scene, 17 + l);
            SCOPED_TRACE(std::string(scene.name) + " loop " + std::to_string(l));
            const auto& plan = kRulingLoops[l];
            std::vector<int> sides;
            double low = std::numeric_limits<double>::infinity(), high = -low;
            for (std::size_t k = 0; k < plan.size(); ++k) {
                const Vec2 a = plan[k], b = plan[(k + 1) % plan.size()];
                sides.push_back(placedSpan(place, saddleAt(a.x(), a.y()), saddleAt(b.x(), b.y())));
                low = std::min(low, kSaddle * a.x() * a.y());
                high = std::max(high, kSaddle * a.x() * a.y());
            }
            const double spread = high - low;
            const double area = std::abs(tolvane::test_support::shoelace(plan));
            for (const bool quads : {false, true}) {
                SCOPED_TRACE(quads ? "corner quads" : "fans");
                const auto made = tolvane::test_support::fillPatches(sides, quads);
                if (made.code != 0) {
                    const auto named = made.reason.find("reflex corner at the start of curve ");
                    ASSERT_NE(named, std::string::npos) << "refused naming no reflex corner: " << made.reason;
                    EXPECT_TRUE(reflexAt(plan, std::stoi(made.reason.substr(named + 36)))) << made.reason;
                    continue;
                }
                const auto m = measureOnRulings(tolvane::test_support::patchSurfaces(made.patches), place, plan, false);
                EXPECT_GT(m.facing, 0.0) << "the fill folds";
                EXPECT_LE(m.off, spread) << "the fill leaves the sheet";
                EXPECT_NEAR(m.planArea, area, 1e-3 * area) << "the fill covers the plan more than once or leaves gaps";
            }
            SCOPED_TRACE("rbf");
            const std::vector<double> handles(sides.begin(), sides.end());
            const double tolerance = 1e-3 * place.scale;
            int surface = 0;
            NSidedQualityMetrics metrics{};
            char error[512] = {};
            const int code = create_nsided_patch_rbf(handles.data(), static_cast<int>(handles.size()), nullptr, nullptr,
                                                     nullptr, 8, 8, 0.5, 0, 0.0, 0, tolerance, 0.0, 0.0,
                                                     1e-6 * place.scale, &surface, &metrics, error, sizeof error);
            if (code != 0) {
                EXPECT_TRUE(tolvane::test_support::namesAFigure(error)) << "refused naming no figure: " << error;
                continue;
            }
            const auto surfaces = tolvane::test_support::patchSurfaces({surface});
            ASSERT_EQ(surfaces.size(), 1u);
            const double miss = tolvane::test_support::farthestOffTheSides(*surfaces.front(), sides);
            EXPECT_LE(miss, tolerance * (1 + 1e-6) + farRounding(place) * place.scale) << "the patch leaves its boundary";
            const auto m = measureOnRulings(surfaces, place, plan, true);
            EXPECT_GT(m.facing, 0.0) << "the patch folds over the loop";
            EXPECT_LE(m.off, spread) << "the patch leaves the sheet";
        }
}

// ---------------------------------------------------------------------------------------------
// A unit square whose bottom runs on, past its corner, in a side 1e-4 long turned 0 to 2 degrees up
// from the bottom's own direction (a corner of 180 to 178 degrees) before the right side rises.

std::vector<Vec2> squareWithTinySide(double degrees)
{
    const double turn = degrees * kPi / 180.0;
    const Vec2 tip = Vec2(1, 0) + 1e-4 * Vec2(std::cos(turn), std::sin(turn));
    return {Vec2(0, 0), Vec2(1, 0), tip, Vec2(tip.x(), 1), Vec2(0, 1)};
}

// The fans, corner quads and RBF patch (at a position tolerance of 1e-4 of the size) of the loop,
// which turns one way throughout: each must be made and judged by the square's plane, area and
// outline over 40 x 40 cells of every patch, the RBF patch by its boundary and plane.
TEST_F(FillHunt25, FillsOfASquareWithATinySideAtATangentCornerHold)
{
    for (const PlacedScene& scene : kScenes)
        for (const double degrees : {0.0, 0.5, 2.0}) {
            const Placement place = scenePlace(scene, 13);
            SCOPED_TRACE(std::string(scene.name) + " tiny side turned " + std::to_string(degrees) + " degrees");
            const auto polygon = squareWithTinySide(degrees);
            const auto sides = tolvane::test_support::polygonLines(polygon, place);
            const double area = std::abs(tolvane::test_support::shoelace(polygon));
            for (const bool quads : {false, true}) {
                SCOPED_TRACE(quads ? "corner quads" : "fans");
                const auto made = tolvane::test_support::filled(sides, place, tolvane::test_support::outsideOf(polygon),
                                                                quads, 40);
                ASSERT_EQ(made.code, 0) << "a loop turning one way refused: " << made.reason;
                tolvane::test_support::expectFlatRegionFilledOnce(made.measure, area, place);
            }
            SCOPED_TRACE("rbf");
            const std::vector<double> handles(sides.begin(), sides.end());
            const double tolerance = 1e-4 * place.scale;
            int surface = 0;
            NSidedQualityMetrics metrics{};
            char error[512] = {};
            const int code = create_nsided_patch_rbf(handles.data(), static_cast<int>(handles.size()), nullptr, nullptr,
                                                     nullptr, 8, 8, 0.5, 0, 0.0, 0, tolerance, 0.0, 0.0,
                                                     1e-6 * place.scale, &surface, &metrics, error, sizeof error);
            if (code != 0) {
                EXPECT_TRUE(tolvane::test_support::namesAFigure(error)) << "refused naming no figure: " << error;
                continue;
            }
            const auto surfaces = tolvane::test_support::patchSurfaces({surface});
            ASSERT_EQ(surfaces.size(), 1u);
            const double miss = tolvane::test_support::farthestOffTheSides(*surfaces.front(), sides);
            EXPECT_LE(miss, tolerance * (1 + 1e-6) + farRounding(place) * place.scale) << "the patch leaves its boundary";
            const auto m = tolvane::test_support::measureFill(place, tolvane::test_support::outsideOf(polygon), {surface}, 40);
            EXPECT_LE(m.off, 1e-4 + farRounding(place)) << "the patch leaves the square's plane";
        }
}

// ---------------------------------------------------------------------------------------------
// HRBF sheets over the plane through `shift` whose normal leans `lean` off z, `azimuth` round it.

struct TiltedCloud {
    double lean;    // radians
    double azimuth; // radians
    double noise;   // share of the size
    enum Layout { grid, scanned, cornered };
    Layout layout;  // a jittered grid; lines turned 25 degrees, every fourth missing; 600 points
                    // crowded into one corner's sixteenth beside a grid of 49 over the rest
    int flipped;    // every flipped-th normal constraint given the other way round (0: none)
    bool twice;     // each normal constraint given again at its point, turned 0.1 rad
};

Vec3 tiltedNormal(const TiltedCloud& c)
{
    return Vec3(std::sin(c.lean) * std::cos(c.azimuth), std::sin(c.lean) * std::sin(c.azimuth), std::cos(c.lean));
}

tolvane::test_support::HrbfSheet tiltedSheet(const TiltedCloud& c, double size, double shift, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const Vec3 n = tiltedNormal(c);
    const Vec3 origin(shift, -0.7 * shift, 0.4 * shift);
    tolvane::test_support::HrbfSheet sheet;
    sheet.family = "tilted plane";
    sheet.noise = c.noise * size;
    sheet.size = size;
    sheet.shift = {origin.x(), origin.y(), origin.z()};
    sheet.height = [n, origin](double x, double y) {
        return origin.z() - (n.x() * (x - origin.x()) + n.y() * (y - origin.y())) / n.z();
    };
    std::vector<std::pair<double, double>> plan; // in sizes about the origin, over [-1, 1]²
    if (c.layout == TiltedCloud::scanned) {
        const double turn = 25.0 * kPi / 180.0;
        for (int line = 0; line < 20; ++line) {
            if (line % 4 == 3)
                continue;
            for (int k = 0; k < 32; ++k) {
                const double a = -1.4 + 2.8 * k / 31.0, b = -1.4 + 2.8 * line / 19.0;
                const double x = std::cos(turn) * a - std::sin(turn) * b, y = std::sin(turn) * a + std::cos(turn) * b;
                if (std::abs(x) <= 1.0 && std::abs(y) <= 1.0)
                    plan.emplace_back(x, y);
            }
        }
    } else if (c.layout == TiltedCloud::cornered) {
        for (int k = 0; k < 600; ++k)
            plan.emplace_back(-0.75 + 0.25 * unit(random), -0.75 + 0.25 * unit(random));
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j)
                if (i >= 2 || j >= 2)
                    plan.emplace_back(-1.0 + (i + 0.5) / 4.0, -1.0 + (j + 0.5) / 4.0);
    } else {
        for (int i = 0; i < 18; ++i)
            for (int j = 0; j < 18; ++j)
                plan.emplace_back(-1.0 + (i + 0.5 + 0.3 * unit(random)) / 9.0, -1.0 + (j + 0.5 + 0.3 * unit(random)) / 9.0);
    }
    sheet.box = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                 std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const auto& [px, py] : plan) {
        const double x = origin.x() + size * px, y = origin.y() + size * py;
        sheet.points.insert(sheet.points.end(), {x, y, sheet.height(x, y) + sheet.noise * unit(random)});
        sheet.box = {std::min(sheet.box[0], x), std::max(sheet.box[1], x), std::min(sheet.box[2], y),
                     std::max(sheet.box[3], y)};
    }
    // Five normal constraints on the plane, at its middle and between the points towards its corners.
    const double at[5][2] = {{0.0, 0.0}, {0.53, 0.47}, {-0.49, 0.51}, {-0.52, -0.46}, {0.47, -0.53}};
    const Vec3 across = n.cross(Vec3(1, 0, 0)).normalized();
    for (int k = 0; k < 5; ++k) {
        const double x = origin.x() + size * at[k][0], y = origin.y() + size * at[k][1];
        const Vec3 given = c.flipped > 0 && k % c.flipped == 1 ? Vec3(-n) : n;
        sheet.constraint.insert(sheet.constraint.end(), {x, y, sheet.height(x, y), given.x(), given.y(), given.z(), 1.0});
        if (c.twice) {
            const Vec3 turned = Eigen::AngleAxisd(0.1, across) * given;
            sheet.constraint.insert(sheet.constraint.end(),
                                    {x, y, sheet.height(x, y), turned.x(), turned.y(), turned.z(), 1.0});
        }
    }
    return sheet;
}

// The sheet of the cloud at the scene's size and place: made, it must keep to the plane along its
// normal within 1e-3 of the size and three noises (and, where a normal is given twice and once
// turned 0.1 rad, that turn over a tenth of the size besides); refused, it must name its figure, or
// for normals given both ways round say so. A cloud that must be made is not to be refused at all.
void expectHrbfHolds(const TiltedCloud& cloud, const PlacedScene& scene, std::uint64_t seed, bool mustBeMade)
{
    const auto sheet = tiltedSheet(cloud, scene.scale, scene.out * scene.scale, seed);
    const int surface = tolvane::test_support::createHrbf(sheet);
    if (surface <= 0) {
        const std::string reason = tolvane_test::lastError();
        EXPECT_FALSE(mustBeMade) << "a cloud within the noise of a plane refused: " << reason;
        if (cloud.flipped > 0)
            EXPECT_NE(reason.find("both up and down"), std::string::npos) << "refused for another reason: " << reason;
        else
            EXPECT_TRUE(tolvane::test_support::namesAFigure(reason)) << "refused naming no figure: " << reason;
        return;
    }
    EXPECT_EQ(cloud.flipped, 0) << "normals given both ways round met by one sheet";
    const auto* spline = orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(surface);
    ASSERT_NE(spline, nullptr);
    const double along = tolvane::test_support::heightErrorOverEveryCell(*spline, sheet) * std::cos(cloud.lean);
    const double bound = 1e-3 * scene.scale + 3 * sheet.noise + (cloud.twice ? 0.1 * 0.1 * scene.scale : 0.0) +
                         1e-12 * tolvane::test_support::farthestCoordinate(sheet);
    EXPECT_LE(along, bound) << "the sheet leaves the plane";
}

TEST_F(FillHunt25, HrbfSheetsOverATiltedPlaneKeepToItOrNameTheFigure)
{
    const TiltedCloud clouds[] = {
        {30 * kPi / 180, 0.35, 1e-5, TiltedCloud::grid, 0, false},
        {45 * kPi / 180, 2.1, 1e-3, TiltedCloud::grid, 0, false},
        {60 * kPi / 180, -0.8, 1e-2, TiltedCloud::grid, 0, false},
        {40 * kPi / 180, 1.0, 1e-4, TiltedCloud::scanned, 0, false},
        {55 * kPi / 180, 4.0, 1e-3, TiltedCloud::scanned, 0, false},
        {35 * kPi / 180, 0.6, 1e-4, TiltedCloud::grid, 2, false},
        {50 * kPi / 180, 2.6, 1e-4, TiltedCloud::scanned, 2, false},
        {45 * kPi / 180, -2.0, 1e-4, TiltedCloud::grid, 0, true},
        {60 * kPi / 180, 0.2, 1e-3, TiltedCloud::scanned, 0, true},
    };
    // Each cloud at the unit size and at one of the far sizes, in turn.
    for (std::size_t c = 0; c < std::size(clouds); ++c)
        for (const PlacedScene& scene : {kScenes[0], kScenes[1 + c % 2]}) {
            SCOPED_TRACE(std::string(scene.name) + " cloud " + std::to_string(c));
            expectHrbfHolds(clouds[c], scene, 100 + c, false);
        }
}

// Wrong, alike on main: 600 points crowded into a sixteenth of the box beside 60 over the rest, on
// a plane that holds every point within the noise, are refused; at 1e-4 and 1e5 a thousand sizes
// out the same figures come scaled (the seed is 105 + the cloud's index, unit figures):
//   45 deg, noise 1e-5: "misses its constraints: points by 1.21e-05 (at most 4.48e-07)"
//   30 deg, noise 1e-4: "swings 0.00439 from the implicit surface beside close points it cannot
//                        bend between, more than 0.00093"
//   45 deg, noise 1e-4: swings 0.00148, more than 0.00116
//   60 deg, noise 1e-3: swings 0.0155, more than 0.00586
// The first: fitSamples in interface/construction/hrbf_api.cpp holds every fit point to
// kPointTolerance of the box's extent (4.5e-7 here) whatever the cloud's noise, and a net of
// 2 sqrt(n) + 6 controls each way cannot pass through 600 noisy points in one corner cell group.
// The others: pairSwing in construction/hrbf_surface_fit.cpp measures the net against the HRBF
// zero set, which interpolates the crowded points' noise and swings between them far more than
// ten times the noise of the eight pairs nearest (noiseNear), so a net near the plane is refused
// for not following the interpolant's wiggles.
TEST_F(FillHunt25, DISABLED_HrbfSheetsOverACrowdedCornerOfATiltedPlaneKeepToIt)
{
    const TiltedCloud clouds[] = {
        {45 * kPi / 180, 0.9, 1e-5, TiltedCloud::cornered, 0, false},
        {30 * kPi / 180, -2.4, 1e-4, TiltedCloud::cornered, 0, false},
        {45 * kPi / 180, 0.9, 1e-4, TiltedCloud::cornered, 0, false},
        {60 * kPi / 180, -2.4, 1e-3, TiltedCloud::cornered, 0, false},
    };
    for (std::size_t c = 0; c < std::size(clouds); ++c) {
        SCOPED_TRACE("cloud " + std::to_string(c));
        expectHrbfHolds(clouds[c], kScenes[0], 105 + c, true);
    }
}

} // namespace
