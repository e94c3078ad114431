// Fills whose patches have collapsed or resting corners by design: polygons of 3 to 8 sides one of
// whose lines stops at its middle (a cubic of control points a, b, a, b, at rest halfway) or starts
// at rest (a doubled first control point), flat or skew (corners lifted off the plane as a saddle
// lifts them); triangles whose corners are 1 to 5 degrees or 175 to 179 degrees; a lens of three
// arcs with tips of 2 to 20 degrees; squares whose sides start at rest, or whose bottom is pulled
// by weights of 1e-4 to 1e4 or carries a triple knot, once where it stops; the RBF patch of the
// polygons whose lines start at rest. How a side's parameter runs is no part of the hole, so each
// flat fill is judged by the loop's own outline and area over the polyhedron of its patches' nodes,
// each skew one by its area and facing seen along the loop's axis, the RBF patch by its boundary
// and plane, at sizes 1, 1e-4 and 1e5 (the small and large a thousand sizes out), turned, and
// mirrored.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "interface/construction/tolvane_nsided.h"
#include "support/fill_measures.h"
#include "support/node_fill_measure.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::Placement;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

constexpr double kPi = std::numbers::pi;

struct Scene {
    const char* name;
    double scale;
    double out; // in sizes
    bool mirrored;
};

const Scene kScenes[] = {{"unit", 1.0, 0.0, false},
                         {"unit mirrored", 1.0, 0.0, true},
                         {"1e-4 far", 1e-4, 1e3, false},
                         {"1e5 far", 1e5, 1e3, false},
                         {"1e5 far mirrored", 1e5, 1e3, true}};

Placement scenePlace(const Scene& scene, std::uint64_t seed)
{
    const double far = scene.out * scene.scale;
    Placement place = tolvane::test_support::turnedPlacement(seed, Vec3(0.8 * far, -far, 0.5 * far), scene.scale);
    place.mirrored = scene.mirrored;
    return place;
}

int placedSpline(const Placement& place, const std::vector<Vec2>& control, const std::vector<double>& weights,
                 const std::vector<double>& knots, int degree)
{
    const auto points = tolvane::test_support::worldPoints(place, control);
    const int curve = create_curve_nurbs(points.data(), static_cast<int>(control.size()), weights.data(), knots.data(),
                                         static_cast<int>(knots.size()), degree);
    EXPECT_GT(curve, 0) << tolvane_test::lastError();
    return curve;
}

// The line from a to b drawn as the cubic of control points a, b, a, b: it runs a + 4 (t - 1/2)^3 + 1/2
// of the way, so it comes to rest halfway (its speed 12 (t - 1/2)^2) and sets off again.
int lineRestingHalfway(const Placement& place, const Vec2& a, const Vec2& b)
{
    return tolvane::test_support::placedBezier(place, {a, b, a, b});
}

// The line from a to b drawn as the quadratic of control points a, a, b: it starts at rest.
int lineStartingAtRest(const Placement& place, const Vec2& a, const Vec2& b)
{
    return tolvane::test_support::placedBezier(place, {a, a, b});
}

// The corners of a regular polygon on the unit circle, counter-clockwise from (1, 0).
std::vector<Vec2> regularPolygon(int sides)
{
    std::vector<Vec2> corners;
    for (int k = 0; k < sides; ++k) {
        const double angle = 2 * kPi * k / sides;
        corners.emplace_back(std::cos(angle), std::sin(angle));
    }
    return corners;
}

// The quad fill made, facing the loop's way throughout, covering the outline's area once and
// keeping to its plane and outline.
void expectFilledOnce(const std::vector<int>& sides, const Placement& place, const std::vector<Vec2>& outline)
{
    const auto made = tolvane::test_support::fillPatches(sides, true);
    ASSERT_EQ(made.code, 0) << made.reason;
    const auto m = tolvane::test_support::measureNodes(place, tolvane::test_support::outsideOf(outline), made.patches);
    tolvane::test_support::expectFlatRegionFilledOnce(m, std::abs(tolvane::test_support::shoelace(outline)), place);
}

class FillHunt26 : public tolvane_test::RegistryTest {};

// The polygon of 3 to 8 lines whose lines are drawn as `draw` says (a plain line where it gives 0).
template <typename Draw>
std::vector<int> drawnPolygon(const Placement& place, const std::vector<Vec2>& corners, const Draw& draw)
{
    std::vector<int> sides;
    const std::size_t n = corners.size();
    for (std::size_t k = 0; k < n; ++k) {
        const int drawn = draw(k, corners[k], corners[(k + 1) % n]);
        sides.push_back(drawn != 0 ? drawn : tolvane::test_support::placedLine(place, corners[k], corners[(k + 1) % n]));
    }
    return sides;
}

// A polygon of 3 to 8 lines whose first line rests halfway: a side's speed is no part of the hole,
// and the quads meeting at the resting point are as sound as those at any other.
TEST_F(FillHunt26, APolygonWhoseFirstLineRestsHalfwayIsFilledOnce)
{
    std::uint64_t seed = 26099;
    for (const Scene& scene : kScenes)
        for (int n = 3; n <= 8; ++n) {
            SCOPED_TRACE(std::string(scene.name) + " sides " + std::to_string(n));
            seed += 2;
            const Placement place = scenePlace(scene, seed);
            const std::vector<Vec2> corners = regularPolygon(n);
            expectFilledOnce(drawnPolygon(place, corners,
                                          [&](std::size_t k, const Vec2& a, const Vec2& b) {
                                              return k == 0 ? lineRestingHalfway(place, a, b) : 0;
                                          }),
                             place, corners);
        }
}

// Every other line of the polygon resting halfway: the first half of a resting line ends there at
// rest, so a corner quad's du at that corner is rounding alone (|du| 1.2e-16 at size 1, 1.6e-17 at
// 1e-4 far, against a true 0) and points any way; the fold check takes such a normal for no side.
// In the triangle, whose sides 0 and 2 rest halfway, quad 0 truly folds in a strip along its
// corner (0, 1) (u to 0.08, v from 0.91; normals at sin up to 0.236 of |du| |dv| facing -1), as
// the resting ends of the two halves it joins leave its rulings to run back; the quad on those
// halves run by length spans the triangle's corner once. Running them by length once cut the
// pieces at the rest 20 halvings deep, where no length settles, and named the corner quad's
// "Invalid NURBS curve parameters".
TEST_F(FillHunt26, APolygonWhoseEveryOtherLineRestsHalfwayIsFilledOnce)
{
    std::uint64_t seed = 26100;
    for (const Scene& scene : kScenes)
        for (int n = 3; n <= 8; ++n) {
            SCOPED_TRACE(std::string(scene.name) + " sides " + std::to_string(n));
            seed += 2;
            const Placement place = scenePlace(scene, seed);
            const std::vector<Vec2> corners = regularPolygon(n);
            expectFilledOnce(drawnPolygon(place, corners,
                                          [&](std::size_t k, const Vec2& a, const Vec2& b) {
                                              return k % 2 == 0 ? lineRestingHalfway(place, a, b) : 0;
                                          }),
                             place, corners);
        }
}

// A polygon of 3 to 8 lines whose first line, or every line, starts at rest at its corner. At the
// corner quad's corner on the resting start du is rounding alone and points any way: |du| 1.1e-16
// (true 0) beside |dv| 0.5 at size 1, 3.4e-8 beside 8.7e4 at 1e5 far (coordinates of 1e8 leave
// that), 1.55e-17 beside 8.7e-5 at 1e-4 far; du x dv there faced -0.63 to -1 of the mean, and 32 of
// the 60 were refused as folding while the check read it.
TEST_F(FillHunt26, APolygonWithALineStartingAtRestIsFilledOnce)
{
    std::uint64_t seed = 26200;
    for (const Scene& scene : kScenes)
        for (int n = 3; n <= 8; ++n)
            for (const bool every : {false, true}) {
                SCOPED_TRACE(std::string(scene.name) + " sides " + std::to_string(n) +
                             (every ? " every line" : " first line"));
                const Placement place = scenePlace(scene, ++seed);
                const std::vector<Vec2> corners = regularPolygon(n);
                expectFilledOnce(drawnPolygon(place, corners,
                                              [&](std::size_t k, const Vec2& a, const Vec2& b) {
                                                  return k == 0 || every ? lineStartingAtRest(place, a, b) : 0;
                                              }),
                                 place, corners);
            }
}

// Triangles with a corner of 1 to 5 degrees (an isosceles sliver) or 175 to 179 degrees (a flat one).
TEST_F(FillHunt26, ATriangleWithASharpOrFlatCornerIsFilledOnce)
{
    std::uint64_t seed = 26300;
    for (const Scene& scene : kScenes)
        for (const double degrees : {1.0, 2.0, 5.0, 175.0, 177.0, 179.0}) {
            SCOPED_TRACE(std::string(scene.name) + " corner " + std::to_string(degrees));
            const Placement place = scenePlace(scene, ++seed);
            const double half = 0.5 * degrees * kPi / 180.0;
            const std::vector<Vec2> corners{Vec2(0, 0), Vec2(std::cos(half), -std::sin(half)),
                                            Vec2(std::cos(half), std::sin(half))};
            expectFilledOnce(tolvane::test_support::polygonLines(corners, place), place, corners);
        }
}

// The unit square whose bottom is pulled to one end by a weight of 1e-4 to 1e4, or drawn as a cubic
// spline whose middle knot is triple (its speed jumps there) or whose two middle control points
// coincide with a triple knot between (it stops and restarts at the middle).
TEST_F(FillHunt26, ASquareWithAnUnevenBottomIsFilledOnce)
{
    struct Bottom {
        const char* name;
        std::vector<Vec2> control;
        std::vector<double> weights;
        std::vector<double> knots;
        int degree;
    };
    const Bottom bottoms[] = {
        {"pull 1e-4", {Vec2(0, 0), Vec2(1, 0)}, {1, 1e-4}, {0, 0, 1, 1}, 1},
        {"pull 1e4", {Vec2(0, 0), Vec2(1, 0)}, {1, 1e4}, {0, 0, 1, 1}, 1},
        {"middle weight 1e-4", {Vec2(0, 0), Vec2(0.5, 0), Vec2(1, 0)}, {1, 1e-4, 1}, {0, 0, 0, 1, 1, 1}, 2},
        {"middle weight 1e4", {Vec2(0, 0), Vec2(0.5, 0), Vec2(1, 0)}, {1, 1e4, 1}, {0, 0, 0, 1, 1, 1}, 2},
        {"triple knot",
         {Vec2(0, 0), Vec2(0.1, 0), Vec2(0.2, 0), Vec2(0.3, 0), Vec2(0.6, 0), Vec2(0.9, 0), Vec2(1, 0)},
         {1, 1, 1, 1, 1, 1, 1},
         {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1},
         3},
        {"stop at a triple knot",
         {Vec2(0, 0), Vec2(0.2, 0), Vec2(0.4, 0), Vec2(0.5, 0), Vec2(0.5, 0), Vec2(0.7, 0), Vec2(1, 0)},
         {1, 1, 1, 1, 1, 1, 1},
         {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1},
         3},
    };
    const std::vector<Vec2> outline{Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
    std::uint64_t seed = 26400;
    for (const Scene& scene : kScenes)
        for (const Bottom& bottom : bottoms) {
            SCOPED_TRACE(std::string(scene.name) + " " + bottom.name);
            const Placement place = scenePlace(scene, ++seed);
            using tolvane::test_support::placedLine;
            const std::vector<int> sides{placedSpline(place, bottom.control, bottom.weights, bottom.knots, bottom.degree),
                                         placedLine(place, Vec2(1, 0), Vec2(1, 1)),
                                         placedLine(place, Vec2(1, 1), Vec2(0, 1)),
                                         placedLine(place, Vec2(0, 1), Vec2(0, 0))};
            expectFilledOnce(sides, place, outline);
        }
}

// A loop's corner lifted off its plane by `lift` sizes as the saddle z = x^2 - y^2 lifts it.
Vec3 skewCorner(const Vec2& p, double lift) { return Vec3(p.x(), p.y(), lift * (p.x() * p.x() - p.y() * p.y())); }

int skewBezier(const Placement& place, const std::vector<Vec3>& control)
{
    std::vector<double> points;
    for (const Vec3& q : control) {
        const Vec3 w = place.origin + place.scale * (place.turn * q);
        points.insert(points.end(), {w.x(), w.y(), w.z()});
    }
    const int degree = static_cast<int>(control.size()) - 1;
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), 0.0);
    knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), 1.0);
    const std::vector<double> weights(control.size(), 1.0);
    const int curve = create_curve_nurbs(points.data(), static_cast<int>(control.size()), weights.data(), knots.data(),
                                         static_cast<int>(knots.size()), degree);
    EXPECT_GT(curve, 0) << tolvane_test::lastError();
    return curve;
}

// A regular polygon of 4 to 8 lines whose corners a saddle lifts by 0.3 of its size, its first line
// resting halfway. Seen along the loop's axis the skew polygon is the flat one, so a fill that covers
// its hole once faces the axis's way throughout (du x dv against the axis, over cells 1/240 of each
// patch's domain) and its shadow on the plane, the integral of |du x dv . axis|, is the flat
// polygon's area: a fold counts the area it turns over twice.
TEST_F(FillHunt26, ASkewPolygonWhoseFirstLineRestsHalfwayIsFilledOnce)
{
    constexpr int kCells = 240;
    std::uint64_t seed = 26500;
    for (const Scene& scene : kScenes)
        for (int n = 4; n <= 8; ++n) {
            SCOPED_TRACE(std::string(scene.name) + " sides " + std::to_string(n));
            // The skew corners are drawn in the turned frame as they are, mirrored or not.
            const Placement place = scenePlace(scene, ++seed);
            const std::vector<Vec2> corners = regularPolygon(n);
            std::vector<int> sides;
            for (int k = 0; k < n; ++k) {
                const Vec3 a = skewCorner(corners[k], 0.3), b = skewCorner(corners[(k + 1) % n], 0.3);
                sides.push_back(k == 0 ? skewBezier(place, {a, b, a, b}) : skewBezier(place, {a, b}));
            }
            const auto made = tolvane::test_support::fillPatches(sides, true);
            ASSERT_EQ(made.code, 0) << made.reason;
            const Vec3 axis = place.turn.col(2);
            double shadow = 0.0, leastFacing = 1.0;
            for (const auto* patch : tolvane::test_support::patchSurfaces(made.patches)) {
                const auto d = patch->getParameterDomain();
                for (int i = 0; i < kCells; ++i)
                    for (int j = 0; j < kCells; ++j) {
                        const auto e = patch->evaluateDerivatives(d.uMin + d.uLength() * (i + 0.5) / kCells,
                                                                  d.vMin + d.vLength() * (j + 0.5) / kCells, 1);
                        const Vec3 normal = e.du.asVector().cross(e.dv.asVector());
                        leastFacing = std::min(leastFacing, normal.dot(axis) / normal.norm());
                        shadow += std::abs(normal.dot(axis)) * d.uLength() * d.vLength() /
                                  (double(kCells) * kCells * place.scale * place.scale);
                    }
            }
            const double area = tolvane::test_support::shoelace(corners);
            EXPECT_GT(leastFacing, 0.0) << "a cell turns over";
            EXPECT_NEAR(shadow, area, 1e-3 * area) << "the patches overlap or leave gaps";
        }
}

// A lens of two arcs meeting at (±1, 0) at tips of 2 to 20 degrees, its upper arc split at its top
// (three sides): tips so sharp that the corner quads there are slivers. Its area is 2 (R^2 a - c),
// for arcs of radius R about (0, ±c) spanning 2a each.
TEST_F(FillHunt26, ASharpLensOfThreeArcsIsFilledOnce)
{
    std::uint64_t seed = 26600;
    for (const Scene& scene : kScenes)
        for (const double degrees : {2.0, 5.0, 20.0}) {
            SCOPED_TRACE(std::string(scene.name) + " tips " + std::to_string(degrees));
            const Placement place = scenePlace(scene, ++seed);
            const double c = 1.0 / std::tan(0.5 * degrees * kPi / 180.0);
            const double r = std::hypot(1.0, c);
            const double a = std::asin(1.0 / r);
            using tolvane::test_support::placedArc;
            const std::vector<int> sides{placedArc(place, Vec2(0, c), r, -0.5 * kPi - a, -0.5 * kPi + a),
                                         placedArc(place, Vec2(0, -c), r, 0.5 * kPi - a, 0.5 * kPi),
                                         placedArc(place, Vec2(0, -c), r, 0.5 * kPi, 0.5 * kPi + a)};
            const auto made = tolvane::test_support::fillPatches(sides, true);
            ASSERT_EQ(made.code, 0) << made.reason;
            const auto outline = tolvane::test_support::drawnOutline(sides, place, 400);
            const auto m = tolvane::test_support::measureNodes(place, tolvane::test_support::outsideOf(outline),
                                                               made.patches);
            tolvane::test_support::expectFlatRegionFilledOnce(m, 2 * (r * r * a - c), place);
        }
}

// The unit square whose sides (one, or all four) start at rest at their corners: filled once, by
// whichever patches.
TEST_F(FillHunt26, ASquareWhoseSidesStartAtRestIsFilledOnce)
{
    const std::vector<Vec2> corners{Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
    std::uint64_t seed = 26700;
    for (const Scene& scene : kScenes)
        for (const bool every : {false, true}) {
            SCOPED_TRACE(std::string(scene.name) + (every ? " every side" : " bottom"));
            const Placement place = scenePlace(scene, ++seed);
            const auto sides = drawnPolygon(place, corners, [&](std::size_t k, const Vec2& a, const Vec2& b) {
                return k == 0 || every ? lineStartingAtRest(place, a, b) : 0;
            });
            expectFilledOnce(sides, place, corners);
        }
}

// The RBF patch of the polygons whose every line starts at rest (the loops the quad fill refuses
// above), at a position tolerance of 1e-4 of their size: its boundary within that of every line
// (400 points each) and the patch in the loop's plane, or a refusal that names the figure it missed.
TEST_F(FillHunt26, TheRbfPatchOfAPolygonWhoseLinesStartAtRestHoldsItsBoundary)
{
    std::uint64_t seed = 26800;
    for (const Scene& scene : kScenes)
        for (int n = 3; n <= 8; ++n) {
            SCOPED_TRACE(std::string(scene.name) + " sides " + std::to_string(n));
            const Placement place = scenePlace(scene, ++seed);
            const std::vector<Vec2> corners = regularPolygon(n);
            const auto sides = drawnPolygon(place, corners, [&](std::size_t, const Vec2& a, const Vec2& b) {
                return lineStartingAtRest(place, a, b);
            });
            std::vector<double> handles(sides.begin(), sides.end());
            const double tolerance = 1e-4 * place.scale;
            int surface = 0;
            char error[512] = {};
            const int code = create_nsided_patch_rbf(handles.data(), n, nullptr, nullptr, nullptr, 8, 8, 0.5, 0, 0.0, 0,
                                                     tolerance, 0.0, 0.0, 1e-6 * place.scale, &surface, nullptr, error,
                                                     sizeof error);
            if (code != 0) {
                EXPECT_TRUE(tolvane::test_support::namesAFigure(error)) << "refused naming no figure: " << error;
                continue;
            }
            const auto surfaces = tolvane::test_support::patchSurfaces({surface});
            ASSERT_EQ(surfaces.size(), 1u);
            const double miss = tolvane::test_support::farthestOffTheSides(*surfaces.front(), sides);
            EXPECT_LE(miss, tolerance * (1.0 + 1e-6) + tolvane::test_support::farRounding(place) * place.scale) << "the patch leaves its boundary";
            const auto d = surfaces.front()->getParameterDomain();
            double off = 0.0;
            for (int i = 0; i <= 40; ++i)
                for (int j = 0; j <= 40; ++j)
                    off = std::max(off, std::abs(place.height(surfaces.front()
                                                                  ->evaluate(d.uMin + d.uLength() * i / 40,
                                                                             d.vMin + d.vLength() * j / 40)
                                                                  .asVector())));
            EXPECT_LE(off, 1e-4 + tolvane::test_support::farRounding(place)) << "the patch leaves the loop's plane";
        }
}

} // namespace
