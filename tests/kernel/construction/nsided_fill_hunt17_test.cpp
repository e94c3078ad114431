// N-sided fills (fans, corner quads), plates and the RBF N-sided patch over loops no other hunt
// draws: a horn whose arc closes on a straight side in a cusp (a 0 degree corner) and a
// half-crescent of two arcs tangent inside one another; an hourglass whose two notches stop 1.5 to
// 10 of the loop's tolerances (1e-6 of its size) apart, or closer, touching or crossing; polygons
// of 3 to 12 arcs bulging out, one side drawn the other way or two listed out of order; a loop
// half on a plane and half on a cylinder tangent to it (its two long sides a line running on into
// an arc, so the loop's Coons patch is the sheet itself); a loop round a region of a torus's inner
// side (its sides the torus's own circles). At sizes 1 to 1e-4 and 1e5, turned and a thousand
// sizes out. Each fill made is judged by its closed-form truth: the plane's area and outline, the
// sheet or torus it lies on, or at least every side met to its tolerance, every cell facing one
// way and every point inside the box of the region it fills; a loop that meets itself must be
// refused with the reason.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"
#include "surfaces/surface.h"

#include "interface/construction/tolvane_nsided.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::curveAt;
using tolvane::test_support::Placement;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

constexpr double kPi = std::numbers::pi;

using Scene = tolvane::test_support::PlacedScene;

const Scene kScenes[] = {{"unit", 1.0, 0.0}, {"1em4_far", 1e-4, 1e3}, {"1e5_far", 1e5, 1e3}};

Placement scenePlace(const Scene& scene, std::uint64_t seed)
{
    return scenePlacement(scene, seed, Vec3(1, -0.7, 0.4));
}

// The arc about centre (loop units) of radius counter-clockwise about normal from angle `from` to
// `to`, counted from axis; drawn from `to` back to `from` when backwards.
int arc3(const Placement& place, const Vec3& centre, double radius, const Vec3& normal, const Vec3& axis, double from,
         double to, bool backwards)
{
    const int arc = placedArc3(place, centre, radius, normal, axis, from, to);
    return backwards ? reverse_curve(arc) : arc;
}

// A loop in its own units with its truth: where it lies (its sheet's distance and normal), the box
// of the region it bounds, and for a plane its outline and area.
struct Loop {
    std::vector<int> sides;
    Placement place;
    std::function<double(const Vec3&)> off = [](const Vec3& q) { return std::abs(q.z()); };
    std::function<Vec3(const Vec3&)> normal = [](const Vec3&) { return Vec3(0, 0, 1); };
    Vec3 low = Vec3::Constant(std::numeric_limits<double>::infinity()), high = -low;
    // Where a point stands over the plane the region is a graph on, and the loop's outline there.
    std::function<Vec2(const Vec3&)> footprint = [](const Vec3& q) { return Vec2(q.head<2>()); };
    std::vector<Vec2> outline;
    double area = 0.0; // planar loops only
    double tolerance = 0.0;    // 1e-6 of the loop's diameter, in the world
};

// The box about dense points of the sides, and the fills' tolerance of the loop's size.
void boxed(Loop& loop)
{
    for (const int side : loop.sides)
        for (int k = 0; k <= 400; ++k) {
            const Vec3 q = local3(loop.place, curveAt(side, k / 400.0));
            loop.low = loop.low.cwiseMin(q), loop.high = loop.high.cwiseMax(q);
            if (k < 400)
                loop.outline.push_back(loop.footprint(q));
        }
    loop.tolerance = tolvane::test_support::fillTolerance(loop.sides);
}

Loop planarLoop(const Placement& place, std::vector<int> sides, double area)
{
    Loop loop{std::move(sides), place};
    boxed(loop);
    loop.area = area;
    return loop;
}

const Vec3 kUp(0, 0, 1), kAlongX(1, 0, 0);

// The horn: (0, 0) to (1, 0) to (1, 1), then the quarter circle about (0, 1) back to (0, 0), where
// it arrives running along the first side backwards: a cusp. Its area is 1 - pi / 4.
Loop horn(const Placement& place)
{
    return planarLoop(place,
                      {placedLine3(place, {0, 0, 0}, {1, 0, 0}), placedLine3(place, {1, 0, 0}, {1, 1, 0}),
                       arc3(place, {0, 1, 0}, 1.0, kUp, kAlongX, -0.5 * kPi, 0.0, true)},
                      1.0 - 0.25 * kPi);
}

// The upper half of the unit disc less the disc of radius 1/2 about (1/2, 0): the small arc
// arrives at (1, 0) running down, the big one leaves it running up. Its area is 3 pi / 8.
Loop halfCrescent(const Placement& place)
{
    return planarLoop(place,
                      {arc3(place, {0, 0, 0}, 1.0, kUp, kAlongX, 0.0, kPi, false), placedLine3(place, {-1, 0, 0}, {0, 0, 0}),
                       arc3(place, {0.5, 0, 0}, 0.5, kUp, kAlongX, 0.0, kPi, true)},
                      0.375 * kPi);
}

// The 2 x 1 box with a triangular notch from each short side, their tips on y = 1/2 a `gap` of the
// loop's tolerances apart along x (touching at 0, the notches crossing below): area 1 + d / 2.
Loop hourglass(const Placement& place, double gap)
{
    const double d = gap * 1e-6 * std::sqrt(5.0);
    const std::vector<Vec3> corners{{0, 0, 0}, {2, 0, 0}, {1 + 0.5 * d, 0.5, 0}, {2, 1, 0}, {0, 1, 0}, {1 - 0.5 * d, 0.5, 0}};
    std::vector<int> sides;
    for (std::size_t k = 0; k < corners.size(); ++k)
        sides.push_back(placedLine3(place, corners[k], corners[(k + 1) % corners.size()]));
    return planarLoop(place, sides, 1.0 + 0.5 * d);
}

// The regular n-gon of circumradius 1 whose sides are arcs of radius one chord bulging out (each
// turning 60 degrees): the polygon's area and n circular segments.
Loop bulgingPolygon(const Placement& place, int n)
{
    const double chord = 2.0 * std::sin(kPi / n), apothem = std::cos(kPi / n);
    const double inward = chord * std::cos(kPi / 6.0);
    std::vector<int> sides;
    for (int k = 0; k < n; ++k) {
        const double middle = (2 * k + 1) * kPi / n;
        const Vec3 centre = (apothem - inward) * Vec3(std::cos(middle), std::sin(middle), 0);
        sides.push_back(arc3(place, centre, chord, kUp, kAlongX, middle - kPi / 6.0, middle + kPi / 6.0, false));
    }
    const double area = 0.5 * n * std::sin(2.0 * kPi / n) + n * 0.5 * chord * chord * (kPi / 3.0 - std::sin(kPi / 3.0));
    return planarLoop(place, sides, area);
}

// A rational quadratic B-spline from the loop's units: one span or a line running on into an arc.
int nurbs(const Placement& place, const std::vector<Vec3>& control, const std::vector<double>& weights,
          const std::vector<double>& knots, bool backwards)
{
    const int curve = placedNurbs3(place, control, weights, knots, 2);
    return backwards ? reverse_curve(curve) : curve;
}

constexpr double kWrap = kPi / 3.0; // how far the cylinder's part turns

// The plane z = 0 for x <= 0 and the unit cylinder about the line x = 0, z = 1 beyond, tangent to
// it along x = 0: the loop over x from -1 to the cylinder at 60 degrees, y from 0 to 1. Its long
// sides are one B-spline each, a line running on into an arc; the loop is a translation sheet, its
// own Coons patch.
Loop tangentSheets(const Placement& place)
{
    const double apex = std::tan(0.5 * kWrap), w = std::cos(0.5 * kWrap);
    const Vec3 end(std::sin(kWrap), 0, 1 - std::cos(kWrap));
    const auto along = [&](double y, bool backwards) {
        const Vec3 up(0, y, 0);
        return nurbs(place, {Vec3(-1, 0, 0) + up, Vec3(-0.5, 0, 0) + up, up, Vec3(apex, 0, 0) + up, end + up},
                     {1, 1, 1, w, 1}, {0, 0, 0, 1, 1, 2, 2, 2}, backwards);
    };
    Loop loop{{along(0, false), placedLine3(place, end, end + Vec3(0, 1, 0)), along(1, true),
               placedLine3(place, {-1, 1, 0}, {-1, 0, 0})},
              place};
    loop.off = [](const Vec3& q) {
        const double plane = q.x() <= 0 ? std::abs(q.z()) : std::hypot(q.x(), q.z());
        const double angle = std::atan2(q.x(), 1.0 - q.z());
        const double cylinder = angle >= 0 && angle <= kWrap ? std::abs(std::hypot(q.x(), q.z() - 1) - 1) : plane;
        return std::min(plane, cylinder);
    };
    loop.normal = [](const Vec3& q) { return q.x() <= 0 ? Vec3(0, 0, 1) : Vec3(Vec3(-q.x(), 0, 1 - q.z()).normalized()); };
    boxed(loop);
    return loop;
}

constexpr double kTorusR = 2.0, kTubeR = 1.0, kHalfU = 0.5, kHalfV = 0.6;

// The torus about z of radii 2 and 1 round u in [-0.5, 0.5] and v in [pi - 0.6, pi + 0.6] about
// its tube: the inner side, curved both ways against each other like a saddle. Two sides are
// circles about the axis, two the tube's own circles.
Loop torusInside(const Placement& place)
{
    const auto ring = [&](double v, bool backwards) {
        return arc3(place, {0, 0, kTubeR * std::sin(v)}, kTorusR + kTubeR * std::cos(v), kUp, kAlongX, -kHalfU, kHalfU,
                    backwards);
    };
    const auto tube = [&](double u, bool backwards) {
        return arc3(place, kTorusR * Vec3(std::cos(u), std::sin(u), 0), kTubeR, Vec3(std::sin(u), -std::cos(u), 0),
                    Vec3(std::cos(u), std::sin(u), 0), kPi - kHalfV, kPi + kHalfV, backwards);
    };
    Loop loop{{ring(kPi - kHalfV, false), tube(kHalfU, false), ring(kPi + kHalfV, true), tube(-kHalfU, true)}, place};
    const auto tubeCentre = [](const Vec3& q) { return Vec3(kTorusR * Vec3(q.x(), q.y(), 0).normalized()); };
    loop.off = [tubeCentre](const Vec3& q) { return std::abs((q - tubeCentre(q)).norm() - kTubeR); };
    loop.normal = [tubeCentre](const Vec3& q) { return Vec3((q - tubeCentre(q)).normalized()); };
    loop.footprint = [](const Vec3& q) { return Vec2(q.y(), q.z()); };
    boxed(loop);
    // The region bulges past its sides towards the axis at v = pi.
    loop.low.x() = std::min(loop.low.x(), (kTorusR - kTubeR) * std::cos(kHalfU));
    return loop;
}

// What a fill's patches do against the loop's truth over 24 x 24 cells each, in the loop's units:
// how far a side lies from them (world units), how little and much du x dv faces the sheet's
// normal, how far they leave the sheet and the region's box; of a patch spanning the box about the
// loop (the RBF patch), only the cells over the region count.
struct Judged {
    double miss = 0.0;
    double leastFacing = 1.0;
    double mostFacing = -1.0;
    double off = 0.0;
    double outsideBox = 0.0;
};

Judged judge(const Loop& loop, const std::vector<int>& patches, bool overTheRegionOnly)
{
    const auto outside = tolvane::test_support::outsideOf(loop.outline);
    Judged j;
    const auto surfaces = tolvane::test_support::patchSurfaces(patches);
    for (const int side : loop.sides)
        for (int k = 0; k <= 24; ++k) {
            const Vec3 p = curveAt(side, k / 24.0);
            double nearest = std::numeric_limits<double>::infinity();
            for (const auto* s : surfaces)
                nearest = std::min(nearest, tolvane::test_support::nearestOn(*s, p, 10).distance);
            j.miss = std::max(j.miss, nearest);
        }
    for (const auto* s : surfaces) {
        const auto d = s->getParameterDomain();
        for (int i = 0; i < 24; ++i)
            for (int k = 0; k < 24; ++k) {
                const auto e = s->evaluateDerivatives(d.uMin + d.uLength() * (i + 0.5) / 24,
                                                      d.vMin + d.vLength() * (k + 0.5) / 24, 1);
                const Vec3 q = local3(loop.place, e.point.asVector());
                if (overTheRegionOnly && outside(loop.footprint(q)) > 0.0)
                    continue;
                const Vec3 n = loop.place.turn.transpose() * e.du.asVector().cross(e.dv.asVector());
                const double facing = n.dot(loop.normal(q)) / n.norm();
                j.leastFacing = std::min(j.leastFacing, facing);
                j.mostFacing = std::max(j.mostFacing, facing);
                j.off = std::max(j.off, loop.off(q));
                j.outsideBox = std::max(j.outsideBox, (loop.low - q).cwiseMax(q - loop.high).maxCoeff());
            }
    }
    return j;
}

// Every side met to `reach` (world units), every cell facing one way, inside the region's box; on
// the sheet to `onSheet` when that is promised.
void expectSound(const Loop& loop, const std::vector<int>& patches, double reach, double onSheet,
                 bool overTheRegionOnly = false)
{
    const Judged j = judge(loop, patches, overTheRegionOnly);
    const double slack = loop.tolerance / loop.place.scale + farRounding(loop.place);
    EXPECT_LE(j.miss, reach) << "a side is missed by " << j.miss;
    EXPECT_TRUE(j.leastFacing > 0.0 || j.mostFacing < 0.0)
        << "a cell turns over: facing from " << j.leastFacing << " to " << j.mostFacing;
    EXPECT_LE(j.outsideBox, slack) << "the fill leaves the region's box by " << j.outsideBox;
    EXPECT_LE(j.off, onSheet + slack) << "the fill leaves the sheet by " << j.off;
}

// The planar loop's fans or quads: made, they cover its area once inside its outline, on its
// plane; refused, the reason is handed back (and returned for the caller to judge).
std::string expectPlanarFill(const Loop& loop, bool quads)
{
    SCOPED_TRACE(quads ? "quads" : "fans");
    const auto outcome = tolvane::test_support::filled(loop.sides, loop.place,
                                                       tolvane::test_support::outsideOf(loop.outline), quads, 60);
    if (outcome.code != 0) {
        EXPECT_FALSE(outcome.reason.empty());
        return outcome.reason;
    }
    expectSound(loop, outcome.patches, loop.tolerance, 0.0);
    EXPECT_GT(outcome.measure.least_facing, 0.0) << "a cell faces against the loop";
    EXPECT_NEAR(outcome.measure.area, loop.area, 1e-3 * loop.area) << "the fill covers the hole other than once";
    EXPECT_LE(outcome.measure.outside, 1e-5 + farRounding(loop.place)) << "the fill leaves the outline";
    return {};
}

void expectRefusedNaming(const std::string& reason, const std::string& words)
{
    EXPECT_NE(reason.find(words), std::string::npos) << (reason.empty() ? "made" : reason);
}

struct RbfPatch {
    int code = 0;
    int surface = 0;
    NSidedQualityMetrics metrics{};
    std::string reason;
};

// The RBF patch over sides given in any order and way round, sorted first; held to `tolerance`
// of the loop's size.
RbfPatch rbfPatch(const Loop& loop, const std::vector<int>& given, double tolerance)
{
    const int n = static_cast<int>(given.size());
    const std::vector<double> handles(given.begin(), given.end());
    std::vector<double> sorted(handles.size());
    std::vector<int> forwards(handles.size());
    int success = 0;
    EXPECT_EQ(auto_sort_boundary_curves_rbf(handles.data(), n, sorted.data(), forwards.data(), &success), 0);
    EXPECT_EQ(success, 1);
    int u = 0, v = 0;
    EXPECT_EQ(calculate_optimal_spans_rbf(sorted.data(), n, tolerance, &u, &v), 0);
    RbfPatch patch;
    char error[512] = {};
    const double size = loop.tolerance * 1e6;
    patch.code = create_nsided_patch_rbf(sorted.data(), n, forwards.data(), nullptr, nullptr, u, v, 0.5, 0, 0, 0,
                                         tolerance * size, 0, 0, loop.tolerance, &patch.surface, &patch.metrics, error,
                                         sizeof error);
    patch.reason = error;
    return patch;
}

// The RBF patch, made, meets every side to its tolerance and over the region faces one way inside
// the region's box (on the plane of a planar loop); refused as missing its boundary, it names the
// miss its metrics measured. Returns the refusal, empty when made.
std::string expectRbfSound(const Loop& loop, const std::vector<int>& given, double tolerance)
{
    SCOPED_TRACE("rbf");
    const RbfPatch patch = rbfPatch(loop, given, tolerance);
    const double size = loop.tolerance * 1e6;
    if (patch.code == TOLVANE_NSIDED_FIT_FAILED) {
        EXPECT_GT(patch.metrics.max_deviation, tolerance * size) << patch.reason;
        const std::string by = "constraints by ";
        const auto at = patch.reason.find(by);
        EXPECT_NE(at, std::string::npos) << patch.reason;
        if (at != std::string::npos)
            EXPECT_NEAR(std::stod(patch.reason.substr(at + by.size())), patch.metrics.max_deviation,
                        1e-5 * patch.metrics.max_deviation)
                << patch.reason;
        return patch.reason;
    }
    if (patch.code != 0)
        return patch.reason.empty() ? "refused" : patch.reason;
    const bool planar = loop.area > 0.0;
    expectSound(loop, {patch.surface}, tolerance * size, planar ? tolerance : 1.0, true);
    return {};
}

class FillHunt17 : public tolvane_test::RegistryTest {};

// A cusp at a corner is no self-meeting. Seen from the hole's centre the horn's tip and the
// crescent's horns turn back behind the inward-bending arc, so the fans are refused naming it and
// the corner quads as folding; the RBF patch is made on the plane, meeting every side to 1e-13 of
// the size.
TEST_F(FillHunt17, CuspedLoopsAreValidAndFilledByTheRbfPatch)
{
    std::uint64_t seed = 17100;
    for (const Scene& scene : kScenes)
        for (const auto& draw : {horn, halfCrescent}) {
            SCOPED_TRACE(scene.name);
            const Loop loop = draw(scenePlace(scene, ++seed));
            std::vector<int> sides = loop.sides;
            int valid = -1;
            double gap = -1.0;
            ASSERT_EQ(validate_nsided_boundary_loop(sides.data(), 3, loop.tolerance, &valid, &gap), 0);
            EXPECT_EQ(valid, 1);
            EXPECT_LE(gap, loop.tolerance);
            expectRefusedNaming(expectPlanarFill(loop, false), "along curve 2, which bends inward");
            expectRefusedNaming(expectPlanarFill(loop, true), "folds over itself");
            EXPECT_EQ(expectRbfSound(loop, loop.sides, 1e-4), "");
        }
}

// Notches whose tips stop 1.5 to 10 tolerances apart leave a valid loop: the fans and the RBF patch
// are made sound, the corner quads refused, the hole's centre lying in the neck within half the gap
// of each tip, so the quad at a tip is a dart: a few tolerances apart its half side runs along the
// line to the centre (the frame spans no area), farther apart it folds at the reflex corner; its
// refusal names which.
// Closer, touching or crossing, the loop meets itself and every fill is refused saying so, naming
// the curves.
TEST_F(FillHunt17, HourglassesOfNotchesAFewTolerancesApart)
{
    std::uint64_t seed = 17200;
    for (const Scene& scene : kScenes)
        for (const double gap : {10.0, 3.0, 1.5, 0.5, 0.0, -3.0}) {
            SCOPED_TRACE(std::string(scene.name) + " gap " + std::to_string(gap));
            const Loop loop = hourglass(scenePlace(scene, ++seed), gap);
            std::vector<int> sides = loop.sides;
            int valid = -1;
            double worst = -1.0;
            ASSERT_EQ(validate_nsided_boundary_loop(sides.data(), 6, loop.tolerance, &valid, &worst), 0);
            const bool apart = gap > 1.0;
            EXPECT_EQ(valid, apart ? 1 : 0);
            const std::string fans = expectPlanarFill(loop, false), quads = expectPlanarFill(loop, true);
            const std::string rbf = expectRbfSound(loop, loop.sides, 1e-4);
            if (apart) {
                EXPECT_EQ(fans, "");
                const bool named = quads.find("The four curves give no corner quad: The frame spans no area") !=
                                       std::string::npos ||
                                   quads.find("folds over itself: the loop turns back at its reflex corner") !=
                                       std::string::npos;
                EXPECT_TRUE(named) << (quads.empty() ? "made" : quads);
                EXPECT_EQ(rbf, "");
                continue;
            }
            expectRefusedNaming(fans, "The loop meets itself: curve 1 meets curve ");
            expectRefusedNaming(quads, "The loop meets itself: curve 1 meets curve ");
            expectRefusedNaming(rbf, "Boundary curves have intersections: curve ");
        }
}

// Polygons of 3 to 12 arcs bulging out: the fans are made covering the area once; the corner
// quads too up to six sides, beyond which every corner is reflex (240 - 360 / n degrees) and they
// are refused naming it; the RBF patch is made on the plane.
TEST_F(FillHunt17, PolygonsOfBulgingArcs)
{
    std::uint64_t seed = 17300;
    for (const Scene& scene : kScenes)
        for (const int n : {3, 4, 6, 7, 9, 12}) {
            SCOPED_TRACE(std::string(scene.name) + " n " + std::to_string(n));
            const Loop loop = bulgingPolygon(scenePlace(scene, ++seed), n);
            EXPECT_EQ(expectPlanarFill(loop, false), "");
            const std::string quads = expectPlanarFill(loop, true);
            if (n <= 6)
                EXPECT_EQ(quads, "");
            else
                expectRefusedNaming(quads, "the loop turns back at its reflex corner at the start of curve");
            EXPECT_EQ(expectRbfSound(loop, loop.sides, 1e-4), "");
        }
}

// One side drawn the other way or two listed out of order: the loop check finds the true largest
// gap, the fills are refused naming one, and the RBF patch over the sorted sides is sound.
TEST_F(FillHunt17, SidesDrawnBackwardsOrListedOutOfOrder)
{
    std::uint64_t seed = 17400;
    for (const Scene& scene : kScenes)
        for (const int n : {4, 7, 12})
            for (const bool swap : {false, true}) {
                SCOPED_TRACE(std::string(scene.name) + " n " + std::to_string(n) + (swap ? " swapped" : " reversed"));
                const Loop loop = bulgingPolygon(scenePlace(scene, ++seed), n);
                std::vector<int> given = loop.sides;
                if (swap)
                    std::swap(given[1], given[2]);
                else
                    given[1] = reverse_curve(given[1]);
                double gap = 0.0;
                for (int k = 0; k < n; ++k)
                    gap = std::max(gap, (curveAt(given[k], 1.0) - curveAt(given[(k + 1) % n], 0.0)).norm());
                int valid = -1;
                double worst = -1.0;
                ASSERT_EQ(validate_nsided_boundary_loop(given.data(), n, loop.tolerance, &valid, &worst), 0);
                EXPECT_EQ(valid, 0);
                EXPECT_NEAR(worst, gap, 1e-9 * gap);
                for (const bool quads : {false, true}) {
                    const auto f = tolvane::test_support::fillPatches(given, quads);
                    EXPECT_NE(f.code, 0);
                    expectRefusedNaming(f.reason, "The curves do not close into a loop: curve 0 ends ");
                }
                EXPECT_EQ(expectRbfSound(loop, given, 1e-4), "");
            }
}

// Plates of the loop's four sides at 1e-6 or 1e-5 of its size: made, they meet the frame, face one
// way and keep to the region's box; refused, they name a miss past the tolerance.
void expectPlates(const Loop& loop, double tolerance, const std::vector<int>& orders)
{
    for (const int order : orders) {
        SCOPED_TRACE("plate G" + std::to_string(order) + " at " + std::to_string(tolerance));
        const double size = loop.tolerance * 1e6;
        PlateSurfaceParams p{{loop.sides[0], loop.sides[1], loop.sides[2], loop.sides[3]}, order, tolerance * size,
                             1e-3, 50, 1, 3, 1.0};
        const int plate = create_enhanced_surface(&p);
        if (plate > 0) {
            expectSound(loop, {plate}, tolerance * size, 1.0);
            continue;
        }
        char why[512] = {};
        get_plate_last_error(why, sizeof why);
        const std::string reason = why, by = "misses its boundary by ";
        const auto at = reason.find(by);
        ASSERT_NE(at, std::string::npos) << reason;
        EXPECT_GT(std::stod(reason.substr(at + by.size())), tolerance * size) << reason;
    }
}

// Half on a plane, half on a cylinder tangent to it: the loop's own Coons patch (the four-sided
// corner quad) is the sheet to 1e-12 of the size; the fans meet every side and face the sheet's
// way. The plates' nets carry the sides' knot twice, where the bend jumps, and meet the frame at
// 1e-6 and 1e-5 of the size; faired freely the G1 and G2 plates dipped 9.2e-3 (4.2e-3 of the size) under
// the plane half, out of the region's box, and are made keeping the Coons patch's rows instead. The RBF
// patch cannot hold the bend's jump along the tangent line at 1e-4 of the size and is refused
// naming its miss, 7.9e-4 of the size.
TEST_F(FillHunt17, LoopsHalfOnAPlaneHalfOnATangentCylinder)
{
    std::uint64_t seed = 17500;
    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        const Loop loop = tangentSheets(scenePlace(scene, ++seed));
        const auto fans = tolvane::test_support::fillPatches(loop.sides, false);
        ASSERT_EQ(fans.code, 0) << fans.reason;
        expectSound(loop, fans.patches, loop.tolerance, 1.0);
        const auto quads = tolvane::test_support::fillPatches(loop.sides, true);
        ASSERT_EQ(quads.code, 0) << quads.reason;
        expectSound(loop, quads.patches, loop.tolerance, 1e-12);
        expectPlates(loop, 1e-6, {0, 1, 2});
        expectPlates(loop, 1e-5, {0, 1, 2});
        EXPECT_NE(expectRbfSound(loop, loop.sides, 1e-4), "");
    }
}

// The RBF patch at 1e-3 dips 8.2e-3 to 8.5e-3 of the size under the plane half at every scene, out
// of the region's box (5.9e-2 at 1e-4 far out while its stiffness was a length). A thin-plate
// fairing is biharmonic inside, so it cannot lie flat over one half and bend over the other:
// holding the cylinder's cross tangents along the sides, it spreads the bend over the tangent line
// into the flat half. The fairing does not promise the region's box; this stays here as the figure
// of that shape.
TEST_F(FillHunt17, DISABLED_FairedSheetOfTheTangentLoopLeavesItsBox)
{
    std::uint64_t seed = 17500;
    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        const Loop loop = tangentSheets(scenePlace(scene, ++seed));
        EXPECT_EQ(expectRbfSound(loop, loop.sides, 1e-3), "");
    }
}

// Round a region of a torus's inner side: the fans, the corner quads (the loop's Coons patch),
// the plates and the RBF patch meet every side, face the torus's way and keep to the region's box.
TEST_F(FillHunt17, LoopsOnATorusInnerSide)
{
    std::uint64_t seed = 17600;
    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        const Loop loop = torusInside(scenePlace(scene, ++seed));
        for (const bool quads : {false, true}) {
            const auto f = tolvane::test_support::fillPatches(loop.sides, quads);
            ASSERT_EQ(f.code, 0) << f.reason;
            expectSound(loop, f.patches, loop.tolerance, 1.0);
        }
        expectPlates(loop, 1e-6, {0, 1, 2});
        EXPECT_EQ(expectRbfSound(loop, loop.sides, 1e-4), "");
    }
}

// The plain Coons patch of the same four sides is held to 1e-6 of the size of the box about them
// at every scene. Held instead to 1e-6 in the world, at 1e-4 a thousand sizes out it was made
// missing them by 597 tolerances on the tangent sheets (1.4e-3 of the size, leaving the region's
// box by as much) and 4.8 on the torus. Now the torus's is made meeting them; the tangent sheets'
// nets miss them by 6.11e-6 of the size at every scene, as the plates above do, and it is refused
// naming that figure.
TEST_F(FillHunt17, CoonsPatchesAreHeldToTheirFramesSize)
{
    std::uint64_t seed = 17700;
    for (const Scene& scene : kScenes)
        for (const auto& draw : {tangentSheets, torusInside}) {
            SCOPED_TRACE(scene.name);
            const Loop loop = draw(scenePlace(scene, ++seed));
            // The box about the turned sides' own boxes is at most sqrt(3) times the loop's.
            const double tolerance = std::sqrt(3.0) * loop.tolerance;
            const int coons = create_g0_coons_patch(loop.sides[0], loop.sides[1], loop.sides[2], loop.sides[3]);
            char why[512] = {};
            get_plate_last_error(why, sizeof why);
            const std::string reason = why, by = "misses its boundary by ";
            if (coons > 0) {
                expectSound(loop, {coons}, tolerance, 1.0);
                continue;
            }
            const auto at = reason.find(by);
            ASSERT_NE(at, std::string::npos) << reason;
            EXPECT_NEAR(std::stod(reason.substr(at + by.size())), 6.11e-6 * loop.place.scale, 1e-8 * loop.place.scale)
                << reason;
        }
}

}  // namespace
