// The quad fill of a hole whose side runs at uneven speeds: a square dented by a hidden corner of
// 55 degrees (a U that only the loop's one patch spans), its dented side's two lines run at 1:1000
// to 1000:1, or its first line pulled by a middle weight of 1e-3 or 1e3; a square whose straight
// bottom is drawn at speeds 1:1000 or pulled by a middle weight of 1e-3 or 1e3; and polygons of 3
// to 6 sides each pulled to one end by weights of 1e2 to 1e4, whole or with a side broken inward.
// How a side's parameter runs is no part of the hole, so each fill is judged by the loop's own
// outline and area, at sizes 1, 1e-4 and 1e5, far out, turned.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/node_fill_measure.h"
#include "support/placed_curves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::placedLine;
using tolvane::test_support::Placement;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

using Scene = tolvane::test_support::PlacedScene;

const Scene kScenes[] = {{"unit", 1.0, 0.0}, {"1e-4 far", 1e-4, 1e3}, {"1e5 far", 1e5, 1e3}};

Placement scenePlace(const Scene& scene, std::uint64_t seed)
{
    return scenePlacement(scene, seed, Vec3(0.8, -1, 0.5));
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

// The unit square's right, top and left sides after its bottom.
std::vector<int> squareOver(const Placement& place, int bottom)
{
        return {bottom, placedLine(place, Vec2(1, 0), Vec2(1, 1)), placedLine(place, Vec2(1, 1), Vec2(0, 1)),
            placedLine(place, Vec2(0, 1), Vec2(0, 0))};
}

// The quad fill made, facing the loop's way throughout, covering the outline's area once and
// keeping to its plane and outline: its patches (none when refused).
std::vector<int> expectFilledOnce(const std::vector<int>& sides, const Placement& place,
                                  const std::vector<Vec2>& outline)
{
    const auto made = tolvane::test_support::fillPatches(sides, true);
    EXPECT_EQ(made.code, 0) << made.reason;
    if (made.code != 0)
        return {};
    const auto m = tolvane::test_support::measureNodes(place, tolvane::test_support::outsideOf(outline), made.patches);
    tolvane::test_support::expectFlatRegionFilledOnce(m, std::abs(tolvane::test_support::shoelace(outline)), place);
    return made.patches;
}

// The same, made as the loop's one patch.
std::vector<int> expectFilledByOnePatch(const std::vector<int>& sides, const Placement& place,
                                        const std::vector<Vec2>& outline)
{
    const auto patches = expectFilledOnce(sides, place, outline);
    EXPECT_EQ(patches.size(), 1u) << "not the loop's own patch";
    return patches;
}

// The straight line from `from` to `to` as a rational line of end weights 1 and `pull`: a pull of
// 1e4 runs it at 1e4 of its mean speed at its start and 1e-4 at its end, 1e-4 the other way.
int pulledLine(const Placement& place, const Vec2& from, const Vec2& to, double pull)
{
    return placedSpline(place, {from, to}, {1, pull}, {0, 0, 1, 1}, 1);
}

// The corners of a regular polygon on the unit circle, counter-clockwise from (1, 0).
std::vector<Vec2> regularPolygon(int sides)
{
    std::vector<Vec2> corners;
    for (int k = 0; k < sides; ++k) {
        const double angle = 2 * std::numbers::pi * k / sides;
        corners.emplace_back(std::cos(angle), std::sin(angle));
    }
    return corners;
}

class UnevenSidesFill : public tolvane_test::RegistryTest {};

// The dent's apex 0.04 below the top: no centre sees the whole U, so only the loop's Coons patch
// fills it, and it must whatever share of the side's parameter the first line takes, and however
// a weight on the first line's middle pulls its speed to its ends or its middle.
TEST_F(UnevenSidesFill, ADentedSquareIsFilledByOnePatchAtEverySpeedOfItsDentedSide)
{
    struct Run {
        double speed; // of the first line against the second's
        double weight;
    };
    const Run runs[] = {{1e-3, 1}, {1e-2, 1}, {0.1, 1}, {10, 1}, {100, 1}, {1e3, 1}, {1, 1e-3}, {1e-3, 1e3}};
    const double h = 0.5 / std::tan(0.5 * 55.0 * std::numbers::pi / 180.0);
    const std::vector<Vec2> outline{Vec2(0, 0), Vec2(0.5, h), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
    std::uint64_t seed = 7100;
    for (const Scene& scene : kScenes)
        for (const Run& run : runs) {
            SCOPED_TRACE(std::string(scene.name) + " speed " + std::to_string(run.speed) + " weight " +
                         std::to_string(run.weight));
            const Placement place = scenePlace(scene, ++seed);
            const double split = 1.0 / (1.0 + run.speed);
            const int dented =
                placedSpline(place, {Vec2(0, 0), Vec2(0.25, 0.5 * h), Vec2(0.5, h), Vec2(0.75, 0.5 * h), Vec2(1, 0)},
                             {1, run.weight, 1, 1, 1}, {0, 0, 0, split, split, 1, 1, 1}, 2);
            expectFilledByOnePatch(squareOver(place, dented), place, outline);
        }
}

// The dented square's first line pulled to its ends by a middle weight of 1e3, both lines at one
// speed: the line runs a tenth of its length within a few millionths of its parameter next to the
// dent's apex, and the loop's Coons patch on the side's own parameter covers the loop once (du x dv
// is (1 - v) s (1/2 - h u) + v (1 - y) along the first line, never below zero). Its nodes must be
// spread finely enough there to reach the apex, or their polyhedron cuts the dent's corner and
// covers more than the loop.
TEST_F(UnevenSidesFill, ADentedSquareWhoseLineIsPulledToItsEndsIsFilledOnce)
{
    const double h = 0.5 / std::tan(0.5 * 55.0 * std::numbers::pi / 180.0);
    const std::vector<Vec2> outline{Vec2(0, 0), Vec2(0.5, h), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
    std::uint64_t seed = 7150;
    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        const Placement place = scenePlace(scene, ++seed);
        const int dented =
            placedSpline(place, {Vec2(0, 0), Vec2(0.25, 0.5 * h), Vec2(0.5, h), Vec2(0.75, 0.5 * h), Vec2(1, 0)},
                         {1, 1e3, 1, 1, 1}, {0, 0, 0, 0.5, 0.5, 1, 1, 1}, 2);
        expectFilledByOnePatch(squareOver(place, dented), place, outline);
    }
}

// A straight bottom drawn at speeds from 1 to about 1000 (a cubic), or pulled to its ends or its
// middle by a middle weight of 1e-3 or 1e3: the patch runs through the given sides, as the sides
// themselves and not some other parametrisation of them.
TEST_F(UnevenSidesFill, AStraightSideDrawnAtExtremeSpeedsBoundsThePatchItself)
{
    struct Bottom {
        const char* name;
        std::vector<Vec2> control;
        std::vector<double> weights;
    };
    const double e = 1.0 / 3000.0;
    const Bottom bottoms[] = {
        {"cubic of speeds 1 to 1000", {Vec2(0, 0), Vec2(e, 0), Vec2(2 * e, 0), Vec2(1, 0)}, {1, 1, 1, 1}},
        {"middle weight 1e-3", {Vec2(0, 0), Vec2(0.5, 0), Vec2(1, 0)}, {1, 1e-3, 1}},
        {"middle weight 1e3", {Vec2(0, 0), Vec2(0.5, 0), Vec2(1, 0)}, {1, 1e3, 1}},
    };
    const std::vector<Vec2> outline{Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
    std::uint64_t seed = 7200;
    for (const Scene& scene : kScenes)
        for (const Bottom& bottom : bottoms) {
            SCOPED_TRACE(std::string(scene.name) + " " + bottom.name);
            const Placement place = scenePlace(scene, ++seed);
            const int degree = static_cast<int>(bottom.control.size()) - 1;
            std::vector<double> knots(static_cast<std::size_t>(degree + 1), 0.0);
            knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), 1.0);
            const auto sides = squareOver(place, placedSpline(place, bottom.control, bottom.weights, knots, degree));
            const auto patches = expectFilledByOnePatch(sides, place, outline);
            if (patches.size() != 1)
                continue;
            const auto* patch = tolvane::test_support::patchSurfaces(patches).front();
            double miss = 0.0;
            for (const int side : sides)
                for (int k = 0; k <= 200; ++k)
                    miss = std::max(miss, tolvane::test_support::nearestOn(
                                              *patch, tolvane::test_support::curveAt(side, k / 200.0), 24)
                                              .distance);
            EXPECT_LE(miss, (1e-9 + farRounding(place)) * place.scale) << "the patch leaves the given sides";
        }
}

// A polygon of 3 to 6 straight sides, each pulled to one end by a weight of 1e2 to 1e4, the next
// to the other: opposite sides of the square run their fast ends apart, so the rulings of its
// Coons patch cross over nearly all of it, and the normals there are a hundred-millionth of those
// in the strips the sides rush through. Each is filled once, by whichever patches.
TEST_F(UnevenSidesFill, APolygonWhoseSidesArePulledToAlternateEndsIsFilledOnce)
{
    std::uint64_t seed = 7300;
    for (const Scene& scene : kScenes)
        for (int n = 3; n <= 6; ++n)
            for (const double pull : {1e2, 1e3, 1e4}) {
                SCOPED_TRACE(std::string(scene.name) + " sides " + std::to_string(n) + " pull " + std::to_string(pull));
                const Placement place = scenePlace(scene, ++seed);
                const std::vector<Vec2> corners = regularPolygon(n);
                std::vector<int> sides;
                for (int k = 0; k < n; ++k)
                    sides.push_back(pulledLine(place, corners[k], corners[(k + 1) % n], k % 2 ? pull : 1 / pull));
                expectFilledOnce(sides, place, corners);
            }
}

// A polygon of 3 to 6 sides whose first side is broken inward at its middle by a hidden corner,
// the halfway in, its first line pulled to its ends by a middle weight of 1e2 or 1e4 and every
// other side pulled to one end by as much: filled once, by whichever patches.
TEST_F(UnevenSidesFill, APolygonWithAPulledSideBrokenInwardIsFilledOnce)
{
    std::uint64_t seed = 7400;
    for (const Scene& scene : kScenes)
        for (int n = 3; n <= 6; ++n)
            for (const double pull : {1e2, 1e4}) {
                SCOPED_TRACE(std::string(scene.name) + " sides " + std::to_string(n) + " pull " + std::to_string(pull));
                const Placement place = scenePlace(scene, ++seed);
                const std::vector<Vec2> corners = regularPolygon(n);
                const Vec2 corner = 0.25 * (corners[0] + corners[1]);
                std::vector<Vec2> outline = corners;
                outline.insert(outline.begin() + 1, corner);
                std::vector<int> sides{placedSpline(place,
                                                    {corners[0], 0.5 * (corners[0] + corner), corner,
                                                     0.5 * (corner + corners[1]), corners[1]},
                                                    {1, pull, 1, 1, 1}, {0, 0, 0, 0.5, 0.5, 1, 1, 1}, 2)};
                for (int k = 1; k < n; ++k)
                    sides.push_back(pulledLine(place, corners[k], corners[(k + 1) % n], pull));
                expectFilledOnce(sides, place, outline);
            }
}

} // namespace
