// Fills of loops whose sides run at speeds far apart: polygons and circles of 3 to 8 sides with one
// side, or every side, pulled to an end by weights of 1e4 to 1e7; lines that start at rest (a
// doubled first control point), stop halfway (a doubled middle control point) or stop at a triple
// knot; a crescent whose sides are pulled. Each is placed at sizes 1, 1e-4, 1e5 and 1e7, 1e3 to 1e6
// sizes out, turned and mirrored, and judged over every cell of its patches: a fill faces the
// loop's way throughout and covers the outline's area once, or the refusal names a figure.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/node_fill_measure.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::Placement;
using tolvane::test_support::PlacedScene;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

constexpr double kPi = std::numbers::pi;

struct Scene {
    PlacedScene placed;
    bool mirrored;
};

const Scene kScenes[] = {{{"unit", 1.0, 0.0}, false},      {{"unit mirrored", 1.0, 0.0}, true},
                         {{"1e-4 far", 1e-4, 1e3}, false}, {{"1e5 far mirrored", 1e5, 1e3}, true},
                         {{"1e7", 1e7, 0.0}, false},       {{"unit 1e4 out", 1.0, 1e4}, false},
                         {{"unit 1e6 out", 1.0, 1e6}, true}};

Placement scenePlace(const Scene& scene, std::uint64_t seed)
{
    Placement place = tolvane::test_support::scenePlacement(scene.placed, seed, Vec3(0.8, -1.0, 0.5));
    place.mirrored = scene.mirrored;
    return place;
}

// A point of the loop's plane as the placement draws it, mirrored where it is.
Vec3 drawn(const Placement& place, const Vec2& p) { return Vec3(p.x(), place.mirrored ? -p.y() : p.y(), 0); }

// The arc from p to q turning through 2 h (to the right of p -> q where h > 0, outward for a
// counter-clockwise loop) as a rational quadratic whose parameter is pulled toward q by `pull`:
// weights 1, cos h sqrt(pull), pull keep the arc and run it pull times faster at p than at q. An
// arc of h = 0 is the line from p to q, so pulled as a line is by end weights 1 and pull.
int pulledArc(const Placement& place, const Vec2& p, const Vec2& q, double h, double pull)
{
    const Vec2 chord = q - p;
    const Vec2 right(chord.y(), -chord.x());
    const Vec2 middle = 0.5 * (p + q) + 0.5 * std::tan(h) * right;
    const std::vector<Vec3> control{drawn(place, p), drawn(place, middle), drawn(place, q)};
    return tolvane::test_support::placedNurbs3(place, control, {1.0, std::cos(h) * std::sqrt(pull), pull},
                                               {0, 0, 0, 1, 1, 1}, 2);
}

// The cubic spline from p to q of control points spaced by `shares` of the way, over `knots`.
int splineLine(const Placement& place, const Vec2& p, const Vec2& q, const std::vector<double>& shares,
               const std::vector<double>& knots)
{
    std::vector<Vec3> control;
    for (const double s : shares)
        control.push_back(drawn(place, p + s * (q - p)));
    return tolvane::test_support::placedNurbs3(place, control, std::vector<double>(shares.size(), 1.0), knots, 3);
}

// A fill covering the outline once, facing its way over every cell between its nodes (spread by
// how far the patch moves, as a pulled side crowds its travel into a sliver of its parameter), or a
// refusal naming the figure it missed. The outline is drawn from the hole's own shape, as points
// even in a pulled side's parameter crowd at its slow end and cut across an arc.
void expectOnceOrHonestlyRefused(const std::vector<int>& sides, const Placement& place,
                                 const std::vector<Vec2>& outline)
{
    const auto made = tolvane::test_support::fillPatches(sides, true);
    if (made.code != 0) {
        EXPECT_TRUE(tolvane::test_support::namesAFigure(made.reason)) << "refused naming no figure: " << made.reason;
        return;
    }
    const auto m = tolvane::test_support::measureNodes(place, tolvane::test_support::outsideOf(outline), made.patches);
    tolvane::test_support::expectFlatRegionFilledOnce(m, std::abs(tolvane::test_support::shoelace(outline)), place);
}

// The corners of a regular polygon on the unit circle, counter-clockwise from (1, 0).
std::vector<Vec2> regularPolygon(int sides)
{
    std::vector<Vec2> corners;
    for (int k = 0; k < sides; ++k)
        corners.emplace_back(std::cos(2 * kPi * k / sides), std::sin(2 * kPi * k / sides));
    return corners;
}

// Polygons (or, where `circle`, circles) of 3 and 6 sides, the first side or every side pulled by
// 1e5 or 1e7 (every other one toward its start), each filled once or honestly refused.
void expectPulledLoopsFilledOnceOrRefused(bool circle)
{
    std::uint64_t seed = 27000;
    for (const Scene& scene : kScenes)
        for (const int n : {3, 6})
            for (const double pull : {1e5, 1e7})
                for (const bool every : {false, true}) {
                    SCOPED_TRACE(std::string(scene.placed.name) + (circle ? " circle " : " polygon ") +
                                 std::to_string(n) + " pull " + std::to_string(pull) + (every ? " every" : ""));
                    const Placement place = scenePlace(scene, ++seed);
                    const std::vector<Vec2> corners = regularPolygon(n);
                    const double h = circle ? kPi / n : 0.0;
                    std::vector<int> sides;
                    for (int k = 0; k < n; ++k) {
                        const double w = k == 0 || every ? (k % 2 == 0 ? pull : 1 / pull) : 1.0;
                        sides.push_back(pulledArc(place, corners[k], corners[(k + 1) % n], h, w));
                    }
                    std::vector<Vec2> outline;
                    if (circle)
                        tolvane::test_support::appendArc(outline, Vec2::Zero(), 1.0, 0.0, 2 * kPi);
                    expectOnceOrHonestlyRefused(sides, place, circle ? outline : corners);
                }
}

class FillHunt27 : public tolvane_test::RegistryTest {};

// Polygons of 3 and 6 lines (h = 0; circles below), the first line
// or every side pulled by 1e5 or 1e7 (every other one toward its start): the slow ends of the
// sides pulled hardest run 1e-14 of the fast ones, below the fold check's rest.
TEST_F(FillHunt27, APolygonWithPulledSidesIsFilledOnceOrHonestlyRefused)
{
    expectPulledLoopsFilledOnceOrRefused(false);
}

// The circles alone, each side an arc of a third or a sixth of the turn. Arcs once drawn of half
// that turn bounded a loop of area 2.1142 (3 arcs) or 2.8623 (6), not the unit circle's pi, which
// the fills covered once as a tessellation refined by how far the patches move confirmed.
TEST_F(FillHunt27, ACircleWithPulledSidesIsFilledOnce)
{
    expectPulledLoopsFilledOnceOrRefused(true);
}

// The unit square whose bottom starts at rest, stops halfway at a doubled middle control point, or
// stops at a triple knot, and whose other sides are pulled by `pull`.
struct Bottom {
    const char* name;
    std::vector<double> shares;
    std::vector<double> knots;
};

const Bottom kStartAtRest{"start at rest", {0, 0, 0.5, 1}, {0, 0, 0, 0, 1, 1, 1, 1}};
const Bottom kRestHalfway{"rest halfway", {0, 0.5, 0.5, 1}, {0, 0, 0, 0, 1, 1, 1, 1}};
const Bottom kStopAtATripleKnot{
    "stop at a triple knot", {0, 0.2, 0.4, 0.5, 0.5, 0.7, 1}, {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1}};

void expectSquareOnceOrHonestlyRefused(const Scene& scene, const Bottom& bottom, double pull, std::uint64_t seed)
{
    SCOPED_TRACE(std::string(scene.placed.name) + " " + bottom.name + " pull " + std::to_string(pull));
    const std::vector<Vec2> c{Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
    const Placement place = scenePlace(scene, seed);
    const std::vector<int> sides{splineLine(place, c[0], c[1], bottom.shares, bottom.knots),
                                 pulledArc(place, c[1], c[2], 0.0, pull), pulledArc(place, c[2], c[3], 0.0, 1 / pull),
                                 pulledArc(place, c[3], c[0], 0.0, pull)};
    expectOnceOrHonestlyRefused(sides, place, c);
}

// A square whose bottom starts at rest, rests halfway or stops at a triple knot, its other sides
// pulled by 1 to 1e7. Unit size 1e6 out, stopping at a triple knot and pulled by 1e4, was refused:
// the patch on the sides run by length has du of 1.6e-10 (0.26e-9 of its fastest) where the bottom
// stops, what coordinates of 1.4e6 leave of a speed over a size of 1, and read as a normal it faced
// against the rest; the fill then named the corner quads' "Invalid NURBS curve parameters".
TEST_F(FillHunt27, ASquareWithAResistingBottomAndPulledSidesIsFilledOnceOrHonestlyRefused)
{
    std::uint64_t seed = 27400;
    for (const Scene& scene : kScenes)
        for (const Bottom* bottom : {&kStartAtRest, &kRestHalfway, &kStopAtATripleKnot})
            for (const double pull : {1.0, 1e4, 1e7}) {
                ++seed;
                expectSquareOnceOrHonestlyRefused(scene, *bottom, pull, seed);
            }
}

// A square whose bottom is a cubic spline with an inner knot of multiplicity 3 or 4 (a full one, its
// pieces meeting in their points alone), where it runs on or stops, its other sides pulled by 1 or
// 1e4, at sizes 1e-4 to 1e5 and 0, 1e3 or 1e6 sizes out (within the model's 1e9): filled once, or refused by a figure of the
// input, never by the corner quads' own invalid spline.
class FillHunt27InnerKnots : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<Scene> {};

TEST_P(FillHunt27InnerKnots, ASquareWhoseBottomHasAFullInnerKnotIsFilledOnceOrHonestlyRefused)
{
    const Bottom bottoms[] = {
        kStopAtATripleKnot,
        {"triple knot early", {0, 0.02, 0.05, 0.1, 0.4, 0.7, 1}, {0, 0, 0, 0, 0.1, 0.1, 0.1, 1, 1, 1, 1}},
        {"stop at a late triple knot", {0, 0.3, 0.6, 0.9, 0.9, 0.95, 1}, {0, 0, 0, 0, 0.9, 0.9, 0.9, 1, 1, 1, 1}},
        {"full knot", {0, 0.2, 0.3, 0.5, 0.6, 0.8, 0.9, 1}, {0, 0, 0, 0, 0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1}},
        {"stop at a full knot", {0, 0.2, 0.5, 0.5, 0.5, 0.5, 0.8, 1}, {0, 0, 0, 0, 0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1}},
    };
    std::uint64_t seed = 27800;
    for (const Bottom& bottom : bottoms)
        for (const double pull : {1.0, 1e4})
            expectSquareOnceOrHonestlyRefused(GetParam(), bottom, pull, ++seed);
}

INSTANTIATE_TEST_SUITE_P(SizesAndPlaces, FillHunt27InnerKnots,
                         ::testing::Values(Scene{{"1e-4", 1e-4, 0.0}, false}, Scene{{"1e-4 1e3 out", 1e-4, 1e3}, true},
                                           Scene{{"1e-2 1e6 out", 1e-2, 1e6}, false},
                                           Scene{{"unit 1e3 out", 1.0, 1e3}, true},
                                           Scene{{"unit 1e6 out", 1.0, 1e6}, false},
                                           Scene{{"1e3 1e3 out", 1e3, 1e3}, false},
                                           Scene{{"1e5", 1e5, 0.0}, true}, Scene{{"1e5 1e3 out", 1e5, 1e3}, false},
                                           Scene{{"1e2 1e6 out", 1e2, 1e6}, true}));

// A crescent: the right half of the unit circle in two arcs, closed by an arc bowing 0.1 to 0.6 of
// the way into it, its sides pulled by 1 to 1e7. A sound fill of it faces one way; the fold check
// once found the corner quads of its sharp tips folding, and a pull must not hide that.
TEST_F(FillHunt27, APulledCrescentIsFilledOnceOrHonestlyRefused)
{
    std::uint64_t seed = 27600;
    for (const Scene& scene : kScenes)
        for (const double bow : {0.1, 0.3, 0.6})
            for (const double pull : {1.0, 1e4, 1e5, 1e6, 1e7}) {
                SCOPED_TRACE(std::string(scene.placed.name) + " bow " + std::to_string(bow) + " pull " +
                             std::to_string(pull));
                const Placement place = scenePlace(scene, ++seed);
                const Vec2 bottom(0, -1), right(1, 0), top(0, 1);
                const std::vector<int> sides{pulledArc(place, bottom, right, kPi / 4, pull),
                                             pulledArc(place, right, top, kPi / 4, 1 / pull),
                                             pulledArc(place, top, bottom, -2 * std::atan(bow), pull)};
                // The inner arc, of half turn 2 atan(bow), has radius 1 / sin of it about (-1 / tan of it, 0).
                const double half = 2 * std::atan(bow);
                std::vector<Vec2> outline;
                tolvane::test_support::appendArc(outline, Vec2::Zero(), 1.0, -kPi / 2, kPi / 2);
                tolvane::test_support::appendArc(outline, Vec2(-1 / std::tan(half), 0), 1 / std::sin(half), half, -half);
                expectOnceOrHonestlyRefused(sides, place, outline);
            }
}

} // namespace
