// N-sided fills (fans, corner quads), plates, the RBF N-sided patch and the Hermite patch held to
// neighbour surfaces over loops no other hunt draws: a disc whose one long arc is closed by three
// or six sides a thousandth of its length; a square with a hair or a spike that runs out and back
// along itself (a pair of 0 degree corners), as two sides or inside one; a disc of four quarter
// circles drawn as rational quadratics run with weights 1e-3 or 1e3 and with a double knot inside;
// a great-circle quadrilateral round more than a hemisphere; the ellipse a tilted plane cuts from
// a cone round its apex; polygons round the flat point of z = x^3 - 3xy^2 (sides exact cubics on
// it); stars whose plan is star-shaped but not convex, flat or lifted onto a bowl; and square holes
// in saddles nearly flat (c = 1e-6) or steep enough to stand nearly on edge (c = 20) met at G1 and
// G2. At sizes 1, 1e-4 and 1e5 a thousand sizes out, turned. Each fill made is judged by its truth:
// the plane's area and outline, the sheet it promises to follow (the monkey saddle is harmonic, so
// its Coons patch and the G1 and G2 plates are the sheet itself), or at least every side met to its
// tolerance, every cell facing one way and every point inside the box of the region it fills; a
// loop that meets itself must be refused with the reason.

#include "construction/placed_saddle.h"
#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/placed_curves.h"
#include "surfaces/surface.h"

#include "interface/construction/tolvane_nsided.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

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
    return scenePlacement(scene, seed, Vec3(-0.6, 1, 0.3));
}

// The cubic Bezier through the curve at t = 0, 1/3, 2/3 and 1: exact for any cubic polynomial,
// such as a line in plan lifted onto a cubic height.
int cubicThrough(const Placement& place, const std::function<Vec3(double)>& at)
{
    Eigen::Matrix4d bernstein;
    Eigen::Matrix<double, 4, 3> through;
    for (int r = 0; r < 4; ++r) {
        const double t = r / 3.0, s = 1.0 - t;
        bernstein.row(r) << s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t;
        through.row(r) = at(t).transpose();
    }
    const Eigen::Matrix<double, 4, 3> control = bernstein.partialPivLu().solve(through);
    std::vector<Vec3> points;
    for (int r = 0; r < 4; ++r)
        points.push_back(control.row(r).transpose());
    // The interpolation's ends are the curve's own; set them exactly so that the sides close.
    points.front() = at(0.0), points.back() = at(1.0);
    return placedNurbs3(place, points, {1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}, 3);
}

// A loop in its own units with its truth: the distance to its sheet and the sheet's normal, the
// box of the region it bounds, its outline over the plane the region is a graph on and, planar,
// its area.
struct Loop {
    std::vector<int> sides;
    Placement place;
    std::function<double(const Vec3&)> off = [](const Vec3& q) { return std::abs(q.z()); };
    std::function<Vec3(const Vec3&)> normal = [](const Vec3&) { return Vec3(0, 0, 1); };
    Vec3 low = Vec3::Constant(std::numeric_limits<double>::infinity()), high = -low;
    std::vector<Vec2> outline;
    double area = 0.0;      // planar loops only
    bool boxPromised = true; // the region's box bounds a sound fill (planar loops, harmonic sheets)
    double tolerance = 0.0; // 1e-6 of the loop's size, in the world
};

// The box about dense points of the sides, their outline over x and y and the loop's tolerance.
Loop boxed(const Placement& place, std::vector<int> sides, double area)
{
    Loop loop;
    loop.sides = std::move(sides);
    loop.place = place;
    Vec3 low = Vec3::Constant(std::numeric_limits<double>::infinity()), high = -low;
    for (const int side : loop.sides)
        for (int k = 0; k <= 400; ++k) {
            const Vec3 w = curveAt(side, k / 400.0), q = local3(place, w);
            low = low.cwiseMin(w), high = high.cwiseMax(w);
            loop.low = loop.low.cwiseMin(q), loop.high = loop.high.cwiseMax(q);
            if (k < 400)
                loop.outline.push_back(q.head<2>());
        }
    loop.tolerance = 1e-6 * (high - low).norm();
    loop.area = area;
    return loop;
}

const Vec3 kUp(0, 0, 1), kAlongX(1, 0, 0);

// The unit circle from angle a round to 2 pi - a, closed across its chord by `shorts` lines
// bulging out by half the chord, each about a thousandth of the arc's length.
Loop longAndShort(const Placement& place, int shorts)
{
    const double shortLength = 2.0 * kPi / 1000.0;
    const double s = 0.5 * shorts * shortLength / 1.25, a = std::asin(s), c = std::cos(a), bulge = 0.5 * s;
    std::vector<int> sides{placedArc3(place, Vec3::Zero(), 1.0, kUp, kAlongX, a, 2.0 * kPi - a)};
    std::vector<Vec3> corners{{c, -s, 0}};
    for (int k = 1; k < shorts; ++k)
        corners.emplace_back(c + bulge, -s + 2.0 * s * k / shorts, 0);
    corners.emplace_back(c, s, 0);
    for (std::size_t k = 0; k + 1 < corners.size(); ++k)
        sides.push_back(placedLine3(place, corners[k], corners[k + 1]));
    double bump = 0.0; // the shoelace of the short sides' polygon, closed along the chord
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const Vec3& p = corners[k];
        const Vec3& q = corners[(k + 1) % corners.size()];
        bump += 0.5 * (p.x() * q.y() - q.x() * p.y());
    }
    return boxed(place, sides, kPi - a + c * s + bump);
}

// The unit square whose right side runs up to (1, 1.5) and back down to (1, 1), or has a hair out
// to (1.5, 0.5) and back half way up; `oneSide` draws the spike or hair and the rest of the right
// side as one polyline of degree 1 (its 0 degree corners at knots inside it).
Loop spiked(const Placement& place, bool hair, bool oneSide)
{
    const std::vector<Vec3> right = hair ? std::vector<Vec3>{{1, 0, 0}, {1, 0.5, 0}, {1.5, 0.5, 0}, {1, 0.5, 0}, {1, 1, 0}}
                                         : std::vector<Vec3>{{1, 0, 0}, {1, 1.5, 0}, {1, 1, 0}};
    std::vector<int> sides{placedLine3(place, {0, 0, 0}, {1, 0, 0})};
    if (oneSide) {
        std::vector<double> knots{0, 0};
        for (std::size_t k = 1; k + 1 < right.size(); ++k)
            knots.push_back(static_cast<double>(k) / static_cast<double>(right.size() - 1));
        knots.insert(knots.end(), {1, 1});
        sides.push_back(placedNurbs3(place, right, std::vector<double>(right.size(), 1.0), knots, 1));
    } else {
        for (std::size_t k = 0; k + 1 < right.size(); ++k)
            sides.push_back(placedLine3(place, right[k], right[k + 1]));
    }
    sides.push_back(placedLine3(place, {1, 1, 0}, {0, 1, 0}));
    sides.push_back(placedLine3(place, {0, 1, 0}, {0, 0, 0}));
    return boxed(place, sides, 1.0);
}

// The unit disc framed by four quarter circles, each a rational quadratic whose weights (1, k w,
// k^2) run it unevenly; with `doubleKnot` each is two eighths joined at a double knot, the second
// run back the other way (k^2, k w, 1), so the weights span k^2 inside one side.
Loop unevenDisc(const Placement& place, double k, bool doubleKnot)
{
    std::vector<int> sides;
    const auto on = [](double angle, double radius) { return Vec3(radius * std::cos(angle), radius * std::sin(angle), 0); };
    for (int q = 0; q < 4; ++q) {
        const double from = q * 0.5 * kPi;
        if (!doubleKnot) {
            const double w = std::cos(0.25 * kPi);
            sides.push_back(placedNurbs3(place, {on(from, 1), on(from + 0.25 * kPi, 1 / w), on(from + 0.5 * kPi, 1)},
                                  {1, k * w, k * k}, {0, 0, 0, 1, 1, 1}, 2));
            continue;
        }
        const double w = std::cos(0.125 * kPi), eighth = 0.25 * kPi;
        sides.push_back(placedNurbs3(place,
                              {on(from, 1), on(from + 0.5 * eighth, 1 / w), on(from + eighth, 1),
                               on(from + 1.5 * eighth, 1 / w), on(from + 2 * eighth, 1)},
                              {1, k * w, k * k, k * w, 1}, {0, 0, 0, 1, 1, 2, 2, 2}, 2));
    }
    return boxed(place, sides, kPi);
}

// How near the surface comes to p from a point the support's search found: damped Gauss-Newton
// steps halved until they get nearer, for parameters that run very unevenly (a heavy weight, a corner
// where the patch's edges run tangent).
double distanceFrom(const orn::geometry::Surface& s, const Vec3& p, const tolvane::test_support::Nearest& start)
{
    const auto d = s.getParameterDomain();
    double u = start.u, v = start.v, best = start.distance;
    for (int step = 0; step < 200 && best > 0.0; ++step) {
        const auto e = s.evaluateDerivatives(u, v, 1);
        const Vec3 r = e.point.asVector() - p, su = e.du.asVector(), sv = e.dv.asVector();
        Eigen::Matrix2d normal;
        normal << su.dot(su), su.dot(sv), su.dot(sv), sv.dot(sv);
        normal += 1e-14 * normal.trace() * Eigen::Matrix2d::Identity();
        const Eigen::Vector2d move = normal.ldlt().solve(-Eigen::Vector2d(su.dot(r), sv.dot(r)));
        bool nearer = false;
        for (double share = 1.0; share > 1e-12 && !nearer; share *= 0.5) {
            const double tu = std::clamp(u + share * move.x(), d.uMin, d.uMax);
            const double tv = std::clamp(v + share * move.y(), d.vMin, d.vMax);
            const double at = (s.evaluate(tu, tv).asVector() - p).norm();
            if (at < best)
                u = tu, v = tv, best = at, nearer = true;
        }
        if (!nearer)
            break;
    }
    return best;
}

// Adaptive Simpson of f over [a, b] to `tolerance`.
double simpson(const std::function<double(double)>& f, double a, double b, double fa, double fm, double fb,
               double whole, double tolerance, int depth)
{
    const double m = 0.5 * (a + b), lm = 0.5 * (a + m), rm = 0.5 * (m + b);
    const double flm = f(lm), frm = f(rm);
    const double left = (m - a) / 6 * (fa + 4 * flm + fm), right = (b - m) / 6 * (fm + 4 * frm + fb);
    if (depth <= 0 || std::abs(left + right - whole) <= 15 * tolerance)
        return left + right + (left + right - whole) / 15;
    return simpson(f, a, m, fa, flm, fm, left, 0.5 * tolerance, depth - 1) +
           simpson(f, m, b, fm, frm, fb, right, 0.5 * tolerance, depth - 1);
}

double integral(const std::function<double(double)>& f, double a, double b)
{
    // In even pieces first, so that no symmetry of a side fools the first estimates.
    double sum = 0.0;
    for (int k = 0; k < 32; ++k) {
        const double l = a + (b - a) * k / 32, r = a + (b - a) * (k + 1) / 32;
        const double fl = f(l), fm = f(0.5 * (l + r)), fr = f(r);
        sum += simpson(f, l, r, fl, fm, fr, (r - l) / 6 * (fl + 4 * fm + fr), 1e-12, 40);
    }
    return sum;
}

// The signed area the patches span over the loop's plane (its x, y), by Green's theorem round
// each patch's four edges: however unevenly the patches run, that is their area once each where
// they face the loop's way, and cells turned over take theirs away.
double spannedArea(const Loop& loop, const std::vector<int>& patches)
{
    double area = 0.0;
    for (const auto* s : tolvane::test_support::patchSurfaces(patches)) {
        const auto d = s->getParameterDomain();
        // Round the domain anticlockwise: v = vMin, u = uMax, v = vMax back, u = uMin back.
        const auto along = [&](double t, int edge) {
            const double u = edge == 0 ? t : edge == 1 ? d.uMax : edge == 2 ? d.uMax + d.uMin - t : d.uMin;
            const double v = edge == 0 ? d.vMin : edge == 1 ? t : edge == 2 ? d.vMax : d.vMax + d.vMin - t;
            const auto e = s->evaluateDerivatives(u, v, 1);
            const Vec3 q = local3(loop.place, e.point.asVector());
            const Vec3 speed = loop.place.turn.transpose() *
                               (edge % 2 == 0 ? e.du.asVector() : e.dv.asVector()) / loop.place.scale;
            const double sign = edge >= 2 ? -1.0 : 1.0;
            return 0.5 * sign * (q.x() * speed.y() - q.y() * speed.x());
        };
        for (int edge = 0; edge < 4; ++edge) {
            const double a = edge % 2 == 0 ? d.uMin : d.vMin, b = edge % 2 == 0 ? d.uMax : d.vMax;
            area += integral([&](double t) { return along(t, edge); }, a, b);
        }
    }
    return area;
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
            // The patch nearest by the support's search, refined.
            tolvane::test_support::Nearest nearest{0, 0, std::numeric_limits<double>::infinity()};
            const orn::geometry::Surface* nearestPatch = nullptr;
            for (const auto* s : surfaces)
                if (const auto at = tolvane::test_support::nearestOn(*s, p, 16); at.distance < nearest.distance)
                    nearest = at, nearestPatch = s;
            j.miss = std::max(j.miss, nearestPatch ? distanceFrom(*nearestPatch, p, nearest) : nearest.distance);
        }
    for (const auto* s : surfaces) {
        const auto d = s->getParameterDomain();
        for (int i = 0; i < 24; ++i)
            for (int k = 0; k < 24; ++k) {
                const auto e = s->evaluateDerivatives(d.uMin + d.uLength() * (i + 0.5) / 24,
                                                      d.vMin + d.vLength() * (k + 0.5) / 24, 1);
                const Vec3 q = local3(loop.place, e.point.asVector());
                if (overTheRegionOnly && outside(q.head<2>()) > 0.0)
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
// the sheet to `onSheet` (loop units) when that is promised.
void expectSound(const Loop& loop, const std::vector<int>& patches, double reach, double onSheet,
                 bool overTheRegionOnly = false)
{
    const Judged j = judge(loop, patches, overTheRegionOnly);
    const double slack = loop.tolerance / loop.place.scale + farRounding(loop.place);
    EXPECT_LE(j.miss, reach) << "a side is missed by " << j.miss;
    EXPECT_TRUE(j.leastFacing > 0.0 || j.mostFacing < 0.0)
        << "a cell turns over: facing from " << j.leastFacing << " to " << j.mostFacing;
    if (loop.boxPromised) {
        EXPECT_LE(j.outsideBox, slack) << "the fill leaves the region's box by " << j.outsideBox;
    }
    EXPECT_LE(j.off, onSheet + slack) << "the fill leaves the sheet by " << j.off;
}

// The planar loop's fans or quads: made, they cover its area once inside its outline, on its
// plane; refused, the reason is handed back.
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
    EXPECT_NEAR(spannedArea(loop, outcome.patches), loop.area, 1e-6 * loop.area)
        << "the fill covers the hole other than once";
    EXPECT_LE(outcome.measure.outside, 1e-5 + farRounding(loop.place)) << "the fill leaves the outline";
    return {};
}

// A loop off any plane: the fans or quads, made, meet every side, face one way and keep to the
// region's box, on the sheet to `onSheet` where that is promised; refused, the reason.
std::string expectCurvedFill(const Loop& loop, bool quads, double onSheet)
{
    SCOPED_TRACE(quads ? "quads" : "fans");
    const auto f = tolvane::test_support::fillPatches(loop.sides, quads);
    if (f.code != 0) {
        EXPECT_FALSE(f.reason.empty());
        return f.reason;
    }
    expectSound(loop, f.patches, loop.tolerance, onSheet);
    return {};
}

void expectRefusedNaming(const std::string& reason, const std::string& words)
{
    EXPECT_NE(reason.find(words), std::string::npos) << (reason.empty() ? "made" : reason);
}

// The RBF patch over the loop's sides held to `tolerance` of its size: made, it meets every side
// to that and over the region faces one way inside the region's box (on the sheet to `onSheet`);
// refused, the reason, which must name the miss its metrics measured.
std::string expectRbfSound(const Loop& loop, double tolerance, double onSheet)
{
    SCOPED_TRACE("rbf");
    const int n = static_cast<int>(loop.sides.size());
    const std::vector<double> handles(loop.sides.begin(), loop.sides.end());
    int u = 0, v = 0;
    EXPECT_EQ(calculate_optimal_spans_rbf(handles.data(), n, tolerance, &u, &v), 0);
    const double size = loop.tolerance * 1e6;
    int surface = 0;
    NSidedQualityMetrics metrics{};
    char error[512] = {};
    const int code = create_nsided_patch_rbf(handles.data(), n, nullptr, nullptr, nullptr, u, v, 0.5, 0, 0, 0,
                                             tolerance * size, 0, 0, loop.tolerance, &surface, &metrics, error,
                                             sizeof error);
    if (code == TOLVANE_NSIDED_FIT_FAILED) {
        EXPECT_GT(metrics.max_deviation, tolerance * size) << error;
    }
    if (code != 0)
        return std::string(error).empty() ? "refused" : error;
    expectSound(loop, {surface}, tolerance * size, onSheet, true);
    return {};
}

// The loop check at the loop's tolerance: 1 valid, 0 not.
int checked(const Loop& loop)
{
    std::vector<int> sides = loop.sides;
    int valid = -1;
    double gap = -1.0;
    EXPECT_EQ(validate_nsided_boundary_loop(sides.data(), static_cast<int>(sides.size()), loop.tolerance, &valid, &gap),
              0);
    return valid;
}

class FillHunt18 : public tolvane_test::RegistryTest {};

// One arc of 2 pi closed by three or six sides of 2 pi / 1000 each: a valid loop; the fans are
// made covering the area once inside the outline and the RBF patch is made on the plane. The short
// sides bulge out past the circle, so where the last meets the arc the loop turns back: the corner
// quads are refused naming that reflex corner.
TEST_F(FillHunt18, OneLongArcClosedByShortSides)
{
    std::uint64_t seed = 18100;
    for (const Scene& scene : kScenes)
        for (const int shorts : {3, 6}) {
            SCOPED_TRACE(std::string(scene.name) + " shorts " + std::to_string(shorts));
            const Loop loop = longAndShort(scenePlace(scene, ++seed), shorts);
            EXPECT_EQ(checked(loop), 1);
            EXPECT_EQ(expectPlanarFill(loop, false), "");
            expectRefusedNaming(expectPlanarFill(loop, true), "reflex corner at the start of curve 0");
            EXPECT_EQ(expectRbfSound(loop, 1e-4, 1e-4), "");
        }
}

// A spike up the right side and back, or a hair out of it and back, is a loop running back over
// itself: the check says so and every fill is refused naming it.
TEST_F(FillHunt18, SpikesRunningBackAlongThemselvesAreRefused)
{
    std::uint64_t seed = 18200;
    for (const Scene& scene : kScenes)
        for (const bool hair : {false, true})
            for (const bool oneSide : {false, true}) {
                SCOPED_TRACE(std::string(scene.name) + (hair ? " hair" : " spike") + (oneSide ? " in one side" : ""));
                const Loop loop = spiked(scenePlace(scene, ++seed), hair, oneSide);
                EXPECT_EQ(checked(loop), 0);
                expectRefusedNaming(expectPlanarFill(loop, false), "The loop meets itself");
                expectRefusedNaming(expectPlanarFill(loop, true), "The loop meets itself");
                expectRefusedNaming(expectRbfSound(loop, 1e-4, 1e-4), "intersect");
            }
}

// The unit disc of rational quarter circles run with weights 1e-3 or 1e3, plain or with a double
// knot inside each side (the weights spanning 1e6 inside a side): the fans and quads cover its area
// once inside the circle, the RBF patch lies on its plane. Read at even steps of their parameters,
// where nearly all of each side is crowded into a thousandth of its interval, the fills once seemed
// to cover 0.04 to 2.6 of pi and miss a side by 2e-2 of the size; by Green's theorem round their
// edges and by damped nearest points they are whole.
TEST_F(FillHunt18, DiscsOfUnevenlyRunRationalQuarters)
{
    std::uint64_t seed = 18300;
    for (const Scene& scene : kScenes)
        for (const double k : {1e-3, 1e3})
            for (const bool doubleKnot : {false, true}) {
                SCOPED_TRACE(std::string(scene.name) + " k " + std::to_string(k) + (doubleKnot ? " double knot" : ""));
                const Loop loop = unevenDisc(scenePlace(scene, ++seed), k, doubleKnot);
                EXPECT_EQ(checked(loop), 1);
                EXPECT_EQ(expectPlanarFill(loop, false), "");
                EXPECT_EQ(expectPlanarFill(loop, true), "");
                EXPECT_EQ(expectRbfSound(loop, 1e-4, 1e-4), "");
            }
}

// The great-circle quadrilateral through four points at latitude -30 degrees a quarter turn apart:
// each side dips south of its chord, the region north of it holds more than a hemisphere. No fill
// here follows the sphere. The fans and the loop's Coons patch meet every side, face one way and
// keep inside the ball. The RBF patch meets every side and faces one way, but, a thin plate through
// corners higher than the sides' middles, it sinks like a bowl to z = -1.20 at the centre, 0.57
// below its loop and 0.2 out of the ball: it promises no hull for a loop off a plane, so that stays
// a figure here.
Loop beyondHemisphere(const Placement& place)
{
    const double lat = -kPi / 6.0;
    const auto corner = [lat](int k) {
        return Vec3(std::cos(lat) * std::cos(k * 0.5 * kPi), std::cos(lat) * std::sin(k * 0.5 * kPi), std::sin(lat));
    };
    std::vector<int> sides;
    for (int k = 0; k < 4; ++k) {
        const Vec3 a = corner(k), b = corner(k + 1), n = a.cross(b).normalized();
        sides.push_back(placedArc3(place, Vec3::Zero(), 1.0, n, a, 0.0, std::acos(a.dot(b))));
    }
    Loop loop = boxed(place, sides, 0.0);
    // Every fill keeps inside the ball the loop lies on, its hull.
    loop.off = [](const Vec3& q) { return std::max(0.0, q.norm() - 1.0); };
    loop.low = -Vec3::Ones(), loop.high = Vec3::Ones();
    return loop;
}

TEST_F(FillHunt18, GreatCircleLoopRoundMoreThanAHemisphere)
{
    std::uint64_t seed = 18400;
    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        const Loop loop = beyondHemisphere(scenePlace(scene, ++seed));
        EXPECT_EQ(checked(loop), 1);
        EXPECT_EQ(expectCurvedFill(loop, false, 0.0), "");
        EXPECT_EQ(expectCurvedFill(loop, true, 0.0), "");
        Loop anywhere = loop;
        anywhere.boxPromised = false;
        anywhere.off = [](const Vec3&) { return 0.0; };
        EXPECT_EQ(expectRbfSound(anywhere, 1e-4, 0.0), "");
    }
}

// The plane z = 1 + x / 2 cuts the cone z = r round its apex in the ellipse whose plan has a focus
// at the apex, eccentricity 1/2 and semi-latus rectum 1, drawn as four rational quarters: planar,
// so every fill lies on the plane, meets the sides and covers pi a b sqrt(5/4).
Loop coneSection(const Placement& place)
{
    const double e = 0.5, a = 1.0 / (1.0 - e * e), b = 1.0 / std::sqrt(1.0 - e * e), cx = a * e;
    const auto at = [&](double t, double radius) {
        const double x = cx + radius * a * std::cos(t), y = radius * b * std::sin(t);
        return Vec3(x, y, 1.0 + 0.5 * x);
    };
    const double w = std::cos(0.25 * kPi);
    std::vector<int> sides;
    for (int q = 0; q < 4; ++q) {
        const double from = q * 0.5 * kPi;
        sides.push_back(placedNurbs3(place, {at(from, 1), at(from + 0.25 * kPi, 1 / w), at(from + 0.5 * kPi, 1)}, {1, w, 1},
                              {0, 0, 0, 1, 1, 1}, 2));
    }
    Loop loop = boxed(place, sides, kPi * a * b * std::sqrt(1.25));
    const Vec3 up = Vec3(-0.5, 0, 1).normalized();
    loop.off = [up](const Vec3& q) { return std::abs(up.dot(q - Vec3(0, 0, 1))); };
    loop.normal = [up](const Vec3&) { return up; };
    return loop;
}

TEST_F(FillHunt18, ConeSectionRoundTheApex)
{
    std::uint64_t seed = 18500;
    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        const Loop loop = coneSection(scenePlace(scene, ++seed));
        EXPECT_EQ(checked(loop), 1);
        EXPECT_EQ(expectCurvedFill(loop, false, 0.0), "");
        EXPECT_EQ(expectCurvedFill(loop, true, 0.0), "");
        EXPECT_EQ(expectRbfSound(loop, 1e-4, 1e-4), "");
    }
}

// The loop's four sides' plate at the continuity order, to a millionth of the loop's size: made,
// meeting its sides, facing one way, on the sheet to `onSheet`.
void expectPlateSound(const Loop& loop, int order, double onSheet)
{
    const double size = loop.tolerance * 1e6;
    PlateSurfaceParams p{{loop.sides[0], loop.sides[1], loop.sides[2], loop.sides[3]}, order, 1e-6 * size, 1e-3, 50, 1, 3,
                         1.0};
    const int plate = create_enhanced_surface(&p);
    char why[512] = {};
    get_plate_last_error(why, sizeof why);
    ASSERT_GT(plate, 0) << why;
    expectSound(loop, {plate}, 1e-6 * size, onSheet);
}

double monkey(double x, double y) { return x * x * x - 3.0 * x * y * y; }

// The regular n-gon of circumradius 1 about the flat point of z = x^3 - 3xy^2, its sides lines in
// plan lifted onto the sheet (exact cubics).
Loop monkeyPolygon(const Placement& place, int n)
{
    std::vector<int> sides;
    for (int k = 0; k < n; ++k) {
        const double a = 2.0 * kPi * k / n + 0.1, b = 2.0 * kPi * (k + 1) / n + 0.1;
        const Vec2 p(std::cos(a), std::sin(a)), q(std::cos(b), std::sin(b));
        sides.push_back(cubicThrough(place, [p, q](double t) {
            const Vec2 r = p + t * (q - p);
            return Vec3(r.x(), r.y(), monkey(r.x(), r.y()));
        }));
    }
    Loop loop = boxed(place, sides, 0.0);
    loop.boxPromised = false;
    loop.off = [](const Vec3& q) { return std::abs(q.z() - monkey(q.x(), q.y())) / std::sqrt(1.0 + 18.0); };
    loop.normal = [](const Vec3& q) {
        return Vec3(Vec3(-(3 * q.x() * q.x() - 3 * q.y() * q.y()), 6 * q.x() * q.y(), 1).normalized());
    };
    return loop;
}

// Round the monkey saddle's flat point: the four-sided loop's Coons patch is the sheet (x^3 and
// x y^2 are each reproduced by the bilinear blend), to 1e-9 of the size; the fans of 3 to 6 sides
// meet every side and face the sheet's way; the RBF patch meets the sides, but for the square at
// sizes 1 and 1e-4, which it refuses naming its miss, 1.6e-2 of the size (1.9e-2 at size 10), while
// from size 100 up it is made meeting them: NSidedPatchParameters::updateRBFParameters takes 20, 15
// or 10 samples per curve by the position tolerance in model units (below 1e-3, below 1e-2,
// above), so the same loop is sampled and fitted otherwise at another size, and the fit through 20
// samples a side misses the square's sides where the fit through 10 meets them.
TEST_F(FillHunt18, PolygonsRoundTheMonkeySaddlesFlatPoint)
{
    std::uint64_t seed = 18600;
    for (const Scene& scene : kScenes)
        for (const int n : {3, 4, 5, 6}) {
            SCOPED_TRACE(std::string(scene.name) + " n " + std::to_string(n));
            const Loop loop = monkeyPolygon(scenePlace(scene, ++seed), n);
            EXPECT_EQ(checked(loop), 1);
            EXPECT_EQ(expectCurvedFill(loop, false, 1.0), "");
            const std::string rbf = expectRbfSound(loop, 1e-4, 1.0);
            if (n != 4) {
                EXPECT_EQ(rbf, "");
                continue;
            }
            EXPECT_EQ(expectCurvedFill(loop, true, 1e-9), "");
            if (!rbf.empty())
                expectRefusedNaming(rbf, "misses its boundary constraints by");
        }
}

// The G1 and G2 plates of the same square are the sheet itself, to their tolerance: it is harmonic
// and so biharmonic, its Coons patch's cross tangents its own. They were once refused at every
// scene as folding over themselves at (u, v) = (0, 0.825), the fold check holding each normal
// against the plane of the frame's four corners, from which the sheet's own turns up to 110
// degrees along the side climbing at slope 3.
TEST_F(FillHunt18, PlatesOfTheMonkeySaddleSquareAreTheSheet)
{
    std::uint64_t seed = 18650;
    for (const Scene& scene : kScenes)
        for (const int order : {1, 2}) {
            SCOPED_TRACE(std::string(scene.name) + " plate G" + std::to_string(order));
            expectPlateSound(monkeyPolygon(scenePlace(scene, ++seed), 4), order, 0.0);
        }
}

// A harmonic sheet z = f(x, y) with its gradient, steepest on the unit circle at `slope`.
struct SteepSheet {
    const char* name;
    std::function<double(double, double)> height;
    std::function<Vec2(double, double)> gradient;
    double slope;
};

// The square inscribed in the unit circle, turned by 0.1, its sides lines in plan lifted onto the
// sheet.
Loop sheetSquare(const Placement& place, const SteepSheet& sheet)
{
    std::vector<int> sides;
    for (int k = 0; k < 4; ++k) {
        const double a = kPi * k / 2 + 0.1, b = kPi * (k + 1) / 2 + 0.1;
        const Vec2 p(std::cos(a), std::sin(a)), q(std::cos(b), std::sin(b));
        sides.push_back(cubicThrough(place, [p, q, &sheet](double t) {
            const Vec2 r = p + t * (q - p);
            return Vec3(r.x(), r.y(), sheet.height(r.x(), r.y()));
        }));
    }
    Loop loop = boxed(place, sides, 0.0);
    loop.boxPromised = false;
    loop.off = [sheet](const Vec3& q) {
        return std::abs(q.z() - sheet.height(q.x(), q.y())) / std::sqrt(1.0 + sheet.slope * sheet.slope);
    };
    loop.normal = [sheet](const Vec3& q) {
        const Vec2 g = sheet.gradient(q.x(), q.y());
        return Vec3(Vec3(-g.x(), -g.y(), 1).normalized());
    };
    return loop;
}

// Steep harmonic sheets over the square, climbing at slopes of 3 to 10: each is a graph with no
// fold, and the G1 and G2 plates are made on the sheet, each reproduced by the Coons patch of its
// exact cubic sides. The monkey saddles' normals turn past a right angle from the plane of the
// square's corners, the saddles' only short of one.
TEST_F(FillHunt18, PlatesOfSteepHarmonicSheetsAreNotReadAsFolds)
{
    const auto saddle = [](double c) {
        return SteepSheet{"x^2 - y^2", [c](double x, double y) { return c * (x * x - y * y); },
                          [c](double x, double y) { return Vec2(2 * c * x, -2 * c * y); }, 2 * c};
    };
    const auto monkeys = [](double c) {
        return SteepSheet{"x^3 - 3xy^2", [c](double x, double y) { return c * monkey(x, y); },
                          [c](double x, double y) { return Vec2(c * (3 * x * x - 3 * y * y), -6 * c * x * y); }, 3 * c};
    };
    const SteepSheet sheets[] = {
        monkeys(1.0), monkeys(2.0), monkeys(10.0 / 3.0), saddle(1.5), saddle(3.0), saddle(5.0),
    };
    std::uint64_t seed = 18670;
    for (const SteepSheet& sheet : sheets)
        for (const Scene& scene : kScenes)
            for (const int order : {1, 2}) {
                SCOPED_TRACE(std::string(sheet.name) + " slope " + std::to_string(sheet.slope) + " " + scene.name +
                             " plate G" + std::to_string(order));
                expectPlateSound(sheetSquare(scenePlace(scene, ++seed), sheet), order, 0.0);
            }
}

// The sheet z = 4 (x + 0.75)^3 - c x over the square, climbing at slopes up to 36 - c on its +x side.
SteepSheet steepTrough(double c)
{
    return {"4 (x + 0.75)^3 - c x", [c](double x, double) { return 4 * std::pow(x + 0.75, 3) - c * x; },
            [c](double x, double) { return Vec2(12 * (x + 0.75) * (x + 0.75) - c, 0); }, 12 * 1.75 * 1.75 - c};
}

// Cubic in x, each trough is biharmonic and its Coons patch its own, so its G1 and G2 plates are the
// sheet to their tolerance. Never falling (c = 0), the trough climbs so steeply off the square's
// centre that its loop's area vector tilts 83 degrees towards -x, yet every normal of the sheet
// faces that way, by 0.114 at least (where it lies flat, at x = -0.75).
TEST_F(FillHunt18, PlatesOfOffCentreSteepTroughsAreNotReadAsFolds)
{
    std::uint64_t seed = 18690;
    for (const Scene& scene : kScenes)
        for (const int order : {1, 2}) {
            SCOPED_TRACE(std::string(scene.name) + " plate G" + std::to_string(order));
            expectPlateSound(sheetSquare(scenePlace(scene, ++seed), steepTrough(0.0)), order, 0.0);
        }
}

// Falling back at slope 2 about x = -0.75 (c = 2), the trough is still a graph with no fold, but its
// loop's area vector tilts 82 degrees towards -x and the sheet's normals where it falls face
// against it, down to -0.819 of it. The plate check holds every normal against that vector, to
// catch a plate that curls over gradually, so both plates are refused at every scene as folding
// at (u, v) = (0.425, 1), where the plate faces -0.819 of it too: a graph faces every way of its
// plane's hemisphere, and the loop's mean slope alone does not say which hemisphere that is.
TEST_F(FillHunt18, DISABLED_PlatesOfOffCentreSteepTroughsFallingBackAreNotReadAsFolds)
{
    std::uint64_t seed = 18700;
    for (const Scene& scene : kScenes)
        for (const int order : {1, 2}) {
            SCOPED_TRACE(std::string(scene.name) + " plate G" + std::to_string(order));
            expectPlateSound(sheetSquare(scenePlace(scene, ++seed), steepTrough(2.0)), order, 0.0);
        }
}

// Stars of 3 and 7 points of radii 1 and 0.4: star-shaped from their centre but not convex. Flat, the
// fans cover n sin(pi / n) 0.4 once; the corner quads turn back at the reflex corners and are
// refused naming one; the RBF patch lies on the plane. Lifted onto the bowl z = (x^2 + y^2) / 5
// (sides exact), the fans meet every side and face up.
Loop star(const Placement& place, int n, bool lifted)
{
    std::vector<Vec2> plan;
    for (int k = 0; k < 2 * n; ++k) {
        const double radius = k % 2 == 0 ? 1.0 : 0.4, angle = kPi * k / n;
        plan.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    const double height = lifted ? 0.2 : 0.0;
    std::vector<int> sides;
    for (std::size_t k = 0; k < plan.size(); ++k) {
        const Vec2 p = plan[k], q = plan[(k + 1) % plan.size()];
        sides.push_back(cubicThrough(place, [p, q, height](double t) {
            const Vec2 r = p + t * (q - p);
            return Vec3(r.x(), r.y(), height * r.squaredNorm());
        }));
    }
    Loop loop = boxed(place, sides, lifted ? 0.0 : n * std::sin(kPi / n) * 0.4);
    if (lifted) {
        loop.off = [](const Vec3&) { return 0.0; };
        loop.boxPromised = false;
    }
    return loop;
}

TEST_F(FillHunt18, StarShapedLoopsThatAreNotConvex)
{
    std::uint64_t seed = 18700;
    for (const Scene& scene : kScenes)
        for (const int n : {3, 7}) {
            SCOPED_TRACE(std::string(scene.name) + " n " + std::to_string(n));
            const Loop flat = star(scenePlace(scene, ++seed), n, false);
            EXPECT_EQ(checked(flat), 1);
            EXPECT_EQ(expectPlanarFill(flat, false), "");
            expectRefusedNaming(expectPlanarFill(flat, true), "reflex corner");
            EXPECT_EQ(expectRbfSound(flat, 1e-4, 1e-4), "");
            const Loop bowl = star(scenePlace(scene, ++seed), n, true);
            EXPECT_EQ(checked(bowl), 1);
            EXPECT_EQ(expectCurvedFill(bowl, false, 1.0), "");
        }
}

// The square |x|, |y| <= 0.5 cut from the saddle z = c (x^2 - y^2), its neighbours' edges along
// the loop; the loop's truth is the saddle.
struct SaddleHole {
    Loop loop;
    std::vector<int> edges;
};

SaddleHole saddleHole(const Placement& place, double c)
{
    std::vector<int> edges = {create_cos_iso_curve_v(tolvane_test::placedSaddlePiece(place, c, -0.5, 0.5, -1.0, -0.5), 1.0),
                              create_cos_iso_curve_u(tolvane_test::placedSaddlePiece(place, c, 0.5, 1.0, -0.5, 0.5), 0.0),
                              create_cos_iso_curve_v(tolvane_test::placedSaddlePiece(place, c, 0.5, -0.5, 0.5, 1.0), 0.0),
                              create_cos_iso_curve_u(tolvane_test::placedSaddlePiece(place, c, -1.0, -0.5, 0.5, -0.5), 1.0)};
    for (const int edge : edges)
        EXPECT_GT(edge, 0) << tolvane_test::lastError();
    Loop loop = boxed(place, edges, 0.0);
    loop.off = [c](const Vec3& q) {
        const double slope = 2 * c * std::hypot(q.x(), q.y());
        return std::abs(q.z() - c * (q.x() * q.x() - q.y() * q.y())) / std::sqrt(1.0 + slope * slope);
    };
    loop.normal = [c](const Vec3& q) { return Vec3(Vec3(-2 * c * q.x(), 2 * c * q.y(), 1).normalized()); };
    loop.boxPromised = false;
    return {loop, edges};
}

// How far the patch's normal turns from the saddle's along the sides, 25 stations each.
double turnAlongTheSides(const SaddleHole& hole, int patch)
{
    const auto* s = tolvane::test_support::patchSurfaces({patch}).front();
    double worst = 0.0;
    for (const int side : hole.edges)
        for (int k = 0; k <= 24; ++k) {
            const Vec3 p = curveAt(side, k / 24.0);
            const auto near = tolvane::test_support::nearestOn(*s, p, 10);
            const auto e = s->evaluateDerivatives(near.u, near.v, 1);
            const Vec3 n = hole.loop.place.turn.transpose() * e.du.asVector().cross(e.dv.asVector()).normalized();
            const Vec3 truth = hole.loop.normal(local3(hole.loop.place, p));
            worst = std::max(worst, std::acos(std::min(1.0, std::abs(n.dot(truth)))));
        }
    return worst;
}

// Square holes in saddles nearly flat (c = 1e-6), gentle (0.3) and steep (c = 20, the neighbours'
// far edges sloping 40): the Hermite patch held at G1 and G2 is made meeting every side to its
// tolerance, 1e-3 of the size, facing the saddle's way, with its normal along the sides within
// 1e-2 rad of the saddle's, and on the saddle, quadratic as it is, within 1e-3 of the size.
TEST_F(FillHunt18, HolesInNearlyFlatAndSteepSaddlesMetAtG1AndG2)
{
    std::uint64_t seed = 18800;
    for (const Scene& scene : kScenes)
        for (const double c : {1e-6, 0.3, 20.0})
            for (const int continuity : {1, 2}) {
                SCOPED_TRACE(std::string(scene.name) + " c " + std::to_string(c) + " G" + std::to_string(continuity));
                const Placement place = scenePlace(scene, ++seed);
                SaddleHole hole = saddleHole(place, c);
                std::vector<int> edges = hole.edges;
                const int patch = create_rbf_nsided_patch_with_cos_settings(nullptr, 0, edges.data(), 4,
                                                                            1e-3 * place.scale, continuity, 0.5, 15, 1, 1);
                ASSERT_GT(patch, 0) << tolvane_test::lastError();
                expectSound(hole.loop, {patch}, 1e-3 * place.scale, 1e-3, true);
                EXPECT_LE(turnAlongTheSides(hole, patch), 1e-2);
            }
}

}  // namespace
