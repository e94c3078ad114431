// Fills of loops whose sides no other hunt draws: a pentagon each of whose sides is kinked by 1 to
// 30 degrees at an inner triple knot, its knots over [-7, 3], [0, 1e-3], [1e4, 1e4 + 1] or
// [1e4, 1e4 + 1e-3]; a square whose bottom wiggles 50 waves of 1e-3 of its size, drawn as 1000
// lines of degree 1 or as a cubic of 400 spans; a nonagon of lines of degrees 1 to 9 run at uneven
// speed; a square whose corner is cut by 4 or 12 sides a thousandth of the others; a teardrop
// whose corners are all tangent but its tip; and loops of 5 to 12 sides on the unit sphere
// (great-circle arcs) and on the unit cylinder (its plane sections), where the sheet itself passes
// through every side. Each loop is drawn from its first side and from its third, forwards and
// backwards, at sizes 1, 1e-4 and 1e5 (the small and large a thousand sizes out) and 1 a million
// sizes out, turned, and filled by the fans and the corner quads (the loops on sheets about a
// centre on the sheet), the planar loops also by the RBF patch. A planar fill is judged by the
// loop's own outline and area over the polyhedron of its patches' nodes, one on a sheet by the
// sheet's closed form over every cell (how far off, which way it faces, the solid angle or the
// developed area it covers), each fill by how far every side lies from its patches, and the RBF
// patch by its sides, plane and facing; a refusal by the figure it names.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/node_fill_measure.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using tolvane::test_support::Placement;
using tolvane::test_support::PlacedScene;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

constexpr double kPi = std::numbers::pi;

// A side as drawn in the loop's own space, before it is placed.
struct SideForm {
    std::vector<Vec3> control;
    std::vector<double> weights;
    std::vector<double> knots;
    int degree;
};

SideForm reversed(SideForm side)
{
    std::reverse(side.control.begin(), side.control.end());
    std::reverse(side.weights.begin(), side.weights.end());
    const double lo = side.knots.front(), hi = side.knots.back();
    std::reverse(side.knots.begin(), side.knots.end());
    for (double& t : side.knots)
        t = lo + hi - t;
    return side;
}

// The same side over knots moved and stretched onto [lo, hi].
SideForm overKnots(SideForm side, double lo, double hi)
{
    const double a = side.knots.front(), b = side.knots.back();
    for (double& t : side.knots)
        t = lo + (hi - lo) * (t - a) / (b - a);
    return side;
}

std::vector<double> clampedUniformKnots(int controls, int degree)
{
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), 0.0);
    const int spans = controls - degree;
    for (int k = 1; k < spans; ++k)
        knots.push_back(static_cast<double>(k) / spans);
    knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), 1.0);
    return knots;
}

// The line from p to q as a curve of one span of `degree` whose control points lie at `shares`
// of the way (rising, so the line runs one way, at a speed they set).
SideForm lineOfDegree(const Vec3& p, const Vec3& q, const std::vector<double>& shares)
{
    SideForm side{{}, std::vector<double>(shares.size(), 1.0), {}, static_cast<int>(shares.size()) - 1};
    for (const double s : shares)
        side.control.push_back(p + s * (q - p));
    side.knots = clampedUniformKnots(static_cast<int>(shares.size()), side.degree);
    return side;
}

// The arc about `centre` from unit direction a to unit direction b (less than half a turn apart,
// in the plane they span about it) of `radius`: a rational quadratic whose middle control point is
// where the end tangents meet.
SideForm arcForm(const Vec3& centre, double radius, const Vec3& a, const Vec3& b)
{
    const double half = 0.5 * std::acos(std::clamp(a.dot(b), -1.0, 1.0));
    const Vec3 middle = centre + radius * (a + b).normalized() / std::cos(half);
    return {{centre + radius * a, middle, centre + radius * b}, {1.0, std::cos(half), 1.0}, {0, 0, 0, 1, 1, 1}, 2};
}

Vec3 flat(const Vec2& p) { return Vec3(p.x(), p.y(), 0.0); }
Vec3 towards(double angle) { return Vec3(std::cos(angle), std::sin(angle), 0.0); }

// A loop as drawn, with what a sheet fill must lie on (none for a planar loop).
enum class Sheet { plane, sphere, cylinder };

struct Loop {
    std::vector<SideForm> sides;
    std::vector<Vec2> outline; // planar loops: the outline, counter-clockwise, in the loop's plane
    Sheet sheet = Sheet::plane;
    double truthArea = 0.0;    // sheets: the solid angle (sphere) or developed area (cylinder) inside
    double offBound = 0.0;     // sheets: how far off the sheet a cell may stand, in the loop's units
};

// ---------------------------------------------------------------------------------------------
// Planar loops.

// Every side of the regular pentagon kinked at its middle by `kink` degrees, outward and inward in
// turn: a cubic of two spans meeting at a triple knot, over knots [lo, hi].
Loop kinkedPentagon(double kink, double lo, double hi)
{
    Loop loop;
    const double lift = 0.5 * std::tan(0.5 * kink * kPi / 180.0);
    for (int k = 0; k < 5; ++k) {
        const Vec2 p(std::cos(2 * kPi * k / 5), std::sin(2 * kPi * k / 5));
        const Vec2 q(std::cos(2 * kPi * (k + 1) / 5), std::sin(2 * kPi * (k + 1) / 5));
        const Vec2 chord = q - p;
        const Vec2 outward(chord.y(), -chord.x());
        const Vec2 kinkAt = 0.5 * (p + q) + (k % 2 == 0 ? 1.0 : -1.0) * lift * outward;
        std::vector<Vec3> control;
        for (const double s : {0.0, 1.0 / 3, 2.0 / 3})
            control.push_back(flat(p + s * (kinkAt - p)));
        for (const double s : {0.0, 1.0 / 3, 2.0 / 3, 1.0})
            control.push_back(flat(kinkAt + s * (q - kinkAt)));
        loop.sides.push_back(overKnots(
            {control, std::vector<double>(7, 1.0), {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1}, 3}, lo, hi));
        loop.outline.push_back(p);
        loop.outline.push_back(kinkAt);
    }
    return loop;
}

// The wiggle of the unit square's bottom: 50 waves of amplitude 1e-3.
Vec2 wiggleAt(double x) { return Vec2(x, 1e-3 * std::sin(2 * kPi * 50 * x)); }

// The unit square whose bottom wiggles, as 1000 lines of degree 1 through points of the wiggle or
// as a cubic of 400 spans whose control points are the wiggle's (the cubic keeps two thirds of
// the amplitude; the outline is drawn along the curve as given).
Loop wigglySquare(int degree)
{
    Loop loop;
    const int controls = degree == 1 ? 1001 : 403;
    SideForm bottom{{}, std::vector<double>(static_cast<std::size_t>(controls), 1.0), {}, degree};
    for (int k = 0; k < controls; ++k)
        bottom.control.push_back(flat(wiggleAt(static_cast<double>(k) / (controls - 1))));
    bottom.knots = clampedUniformKnots(controls, degree);
    loop.sides = {bottom, lineOfDegree(Vec3(1, 0, 0), Vec3(1, 1, 0), {0, 1}),
                  lineOfDegree(Vec3(1, 1, 0), Vec3(0, 1, 0), {0, 1}), lineOfDegree(Vec3(0, 1, 0), Vec3(0, 0, 0), {0, 1})};
    loop.outline = {}; // drawn from the curves once placed
    return loop;
}

// The regular nonagon whose k-th side is a line of degree k + 1, its control points at the squares
// of even shares (slow at its start), over knots [-7, 3] on every other side.
Loop mixedDegreeNonagon()
{
    Loop loop;
    for (int k = 0; k < 9; ++k) {
        const Vec2 p(std::cos(2 * kPi * k / 9), std::sin(2 * kPi * k / 9));
        const Vec2 q(std::cos(2 * kPi * (k + 1) / 9), std::sin(2 * kPi * (k + 1) / 9));
        std::vector<double> shares;
        for (int j = 0; j <= k + 1; ++j)
            shares.push_back(std::pow(static_cast<double>(j) / (k + 1), 2.0));
        const SideForm side = lineOfDegree(flat(p), flat(q), shares);
        loop.sides.push_back(k % 2 == 0 ? side : overKnots(side, -7.0, 3.0));
        loop.outline.push_back(p);
    }
    return loop;
}

// The unit square whose corner (1, 1) is cut by `tiny` lines, chords of the quarter circle of
// radius 1.5e-3 tiny / 2 about (1 - r, 1 - r): sides of about 1.2e-3 against sides of 1.
Loop squareWithATinyCut(int tiny)
{
    Loop loop;
    const double r = 1.5e-3 * tiny / 2;
    const Vec2 c(1 - r, 1 - r);
    std::vector<Vec2> corners{Vec2(0, 0), Vec2(1, 0)};
    for (int k = 0; k <= tiny; ++k)
        corners.push_back(c + r * Vec2(std::cos(0.5 * kPi * k / tiny), std::sin(0.5 * kPi * k / tiny)));
    corners.push_back(Vec2(0, 1));
    for (std::size_t k = 0; k < corners.size(); ++k)
        loop.sides.push_back(lineOfDegree(flat(corners[k]), flat(corners[(k + 1) % corners.size()]), {0, 1}));
    loop.outline = corners;
    return loop;
}

// The unit circle with its tip at (0, -tip): two lines from the tip tangent to the circle and the
// circle's far side between them in `arcs` arcs. Every corner is tangent but the tip.
Loop teardrop(double tip, int arcs)
{
    Loop loop;
    const double spread = std::acos(1.0 / tip);
    const double from = -kPi / 2 + spread, to = 3 * kPi / 2 - spread;
    const Vec3 apex(0, -tip, 0);
    loop.sides.push_back(lineOfDegree(apex, towards(from), {0, 1}));
    for (int k = 0; k < arcs; ++k)
        loop.sides.push_back(arcForm(Vec3::Zero(), 1.0, towards(from + (to - from) * k / arcs),
                                     towards(from + (to - from) * (k + 1) / arcs)));
    loop.sides.push_back(lineOfDegree(towards(to), apex, {0, 1}));
    loop.outline.push_back(apex.head<2>());
    tolvane::test_support::appendArc(loop.outline, Vec2::Zero(), 1.0, from, to);
    return loop;
}

struct PlanarShape {
    const char* name;
    std::function<Loop()> make;
};

const PlanarShape kPlanarShapes[] = {
    {"pentagon kinked 1 deg over [-7, 3]", [] { return kinkedPentagon(1.0, -7.0, 3.0); }},
    {"pentagon kinked 30 deg over [-7, 3]", [] { return kinkedPentagon(30.0, -7.0, 3.0); }},
    {"square wiggling in 1000 lines", [] { return wigglySquare(1); }},
    {"square wiggling in a cubic of 400 spans", [] { return wigglySquare(3); }},
    {"nonagon of degrees 1 to 9", [] { return mixedDegreeNonagon(); }},
    {"square cut by 4 tiny sides", [] { return squareWithATinyCut(4); }},
    {"square cut by 12 tiny sides", [] { return squareWithATinyCut(12); }},
    {"teardrop of tip 60 deg, 3 arcs", [] { return teardrop(2.0, 3); }},
    {"teardrop of tip 11.5 deg, 5 arcs", [] { return teardrop(10.0, 5); }},
    {"pentagon kinked 10 deg over [0, 1e-3]", [] { return kinkedPentagon(10.0, 0.0, 1e-3); }},
    {"pentagon kinked 10 deg over [1e4, 1e4 + 1]", [] { return kinkedPentagon(10.0, 1e4, 1e4 + 1); }},
    {"pentagon kinked 10 deg over [-7, 3]", [] { return kinkedPentagon(10.0, -7.0, 3.0); }},
};

// Knots a thousandth long 1e4 out, where a knot's spacing is 1e-7 of its value.
const PlanarShape kShortKnotsFarOutShapes[] = {
    {"pentagon kinked 10 deg over [1e4, 1e4 + 1e-3]", [] { return kinkedPentagon(10.0, 1e4, 1e4 + 1e-3); }},
    {"pentagon kinked 30 deg over [1e4, 1e4 + 1e-3]", [] { return kinkedPentagon(30.0, 1e4, 1e4 + 1e-3); }},
};

// ---------------------------------------------------------------------------------------------
// Loops on sheets.

// A loop of `n` great-circle arcs on the unit sphere about the origin, its corners 0.6 rad from
// the pole at uneven longitudes, counter-clockwise seen from outside. Its solid angle is the sum of
// its inner angles less (n - 2) pi. Filled about the pole, a fill may stand off the sphere by no
// more than the arc from the pole to a corner stands off its chord, 1 - cos 0.3.
Loop sphereLoop(int n)
{
    constexpr double kRadius = 0.6;
    Loop loop;
    loop.sheet = Sheet::sphere;
    std::vector<Vec3> corners;
    for (int k = 0; k < n; ++k) {
        const double longitude = 2 * kPi * k / n + 0.25 * std::sin(1.0 + k) * kPi / n;
        corners.emplace_back(std::sin(kRadius) * std::cos(longitude), std::sin(kRadius) * std::sin(longitude),
                             std::cos(kRadius));
    }
    double angles = 0.0;
    for (int k = 0; k < n; ++k) {
        const Vec3& p = corners[static_cast<std::size_t>(k)];
        const Vec3& before = corners[static_cast<std::size_t>((k + n - 1) % n)];
        const Vec3& after = corners[static_cast<std::size_t>((k + 1) % n)];
        const Vec3 back = (before - before.dot(p) * p).normalized(), on = (after - after.dot(p) * p).normalized();
        angles += std::acos(std::clamp(back.dot(on), -1.0, 1.0));
        loop.sides.push_back(arcForm(Vec3::Zero(), 1.0, p, after));
    }
    loop.truthArea = angles - (n - 2) * kPi;
    loop.offBound = 1 - std::cos(0.5 * kRadius);
    return loop;
}

// The unit cylinder x² + y² = 1 about z, in the chart (angle, z): the corners at 0.7 (cos f, sin f)
// for n even turns f (from 0.3), each side the plane section z = a + b sin(angle - m) between two,
// which is the arc's own image under an affine map and so a rational quadratic with its weights.
struct CylinderSide {
    double from, to, middle, height, rise; // z = height + rise sin(angle - middle)
    double z(double angle) const { return height + rise * std::sin(angle - middle); }
};

std::vector<CylinderSide> cylinderSides(int n)
{
    std::vector<Vec2> chart;
    for (int k = 0; k < n; ++k)
        chart.push_back(0.7 * Vec2(std::cos(0.3 + 2 * kPi * k / n), std::sin(0.3 + 2 * kPi * k / n)));
    std::vector<CylinderSide> sides;
    for (int k = 0; k < n; ++k) {
        const Vec2& p = chart[static_cast<std::size_t>(k)];
        const Vec2& q = chart[static_cast<std::size_t>((k + 1) % n)];
        const double half = 0.5 * (q.x() - p.x());
        sides.push_back({p.x(), q.x(), 0.5 * (p.x() + q.x()), 0.5 * (p.y() + q.y()),
                         (q.y() - p.y()) / (2 * std::sin(half))});
    }
    return sides;
}

// Filled about the chart's centre, (1, 0, 0), a fill may stand off the cylinder by no more than
// the arc of 0.7 about it from there stands off its chord, 1 - cos 0.35. The developed area is
// the chart's, by a dense shoelace.
Loop cylinderLoop(int n)
{
    Loop loop;
    loop.sheet = Sheet::cylinder;
    std::vector<Vec2> chart;
    for (const CylinderSide& s : cylinderSides(n)) {
        const double half = 0.5 * (s.to - s.from);
        const Vec3 middle(std::cos(s.middle) / std::cos(half), std::sin(s.middle) / std::cos(half), s.height);
        loop.sides.push_back({{Vec3(std::cos(s.from), std::sin(s.from), s.z(s.from)), middle,
                               Vec3(std::cos(s.to), std::sin(s.to), s.z(s.to))},
                              {1.0, std::cos(half), 1.0},
                              {0, 0, 0, 1, 1, 1},
                              2});
        for (int k = 0; k < 2000; ++k) {
            const double angle = s.from + (s.to - s.from) * k / 2000;
            chart.emplace_back(angle, s.z(angle));
        }
    }
    loop.truthArea = std::abs(tolvane::test_support::shoelace(chart));
    loop.offBound = 1 - std::cos(0.35);
    return loop;
}

struct SheetShape {
    const char* name;
    std::function<Loop()> make;
};

const SheetShape kSheetShapes[] = {
    {"sphere 5", [] { return sphereLoop(5); }},     {"sphere 7", [] { return sphereLoop(7); }},
    {"sphere 9", [] { return sphereLoop(9); }},     {"sphere 12", [] { return sphereLoop(12); }},
    {"cylinder 5", [] { return cylinderLoop(5); }}, {"cylinder 8", [] { return cylinderLoop(8); }},
    {"cylinder 12", [] { return cylinderLoop(12); }},
};

// ---------------------------------------------------------------------------------------------
// How a loop is drawn: where, from which side, which way, and filled how.

const PlacedScene kScenes[] = {{"unit", 1.0, 0.0}, {"1e-4 far", 1e-4, 1e3}, {"1e5 far", 1e5, 1e3},
                               {"unit 1e6 out", 1.0, 1e6}};

struct Drawing {
    int start;
    bool backwards;
    bool quads;
};

std::string drawingName(const Drawing& d)
{
    return "from side " + std::to_string(d.start) + (d.backwards ? " backwards" : " forwards") +
           (d.quads ? " corner quads" : " fans");
}

const Drawing kDrawings[] = {{0, false, false}, {2, false, false}, {0, true, false}, {2, true, false},
                             {0, false, true},  {2, false, true},  {0, true, true},  {2, true, true}};

// The loop's sides placed from side `start` on, or, backwards, each side reversed in the reverse
// order, so that the loop turns the other way round.
std::vector<int> placedSides(const Loop& loop, const Drawing& d, const Placement& place)
{
    const std::size_t n = loop.sides.size();
    std::vector<int> sides;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t at = (static_cast<std::size_t>(d.start) + (d.backwards ? n - 1 - k : k)) % n;
        const SideForm s = d.backwards ? reversed(loop.sides[at]) : loop.sides[at];
        sides.push_back(tolvane::test_support::placedNurbs3(place, s.control, s.weights, s.knots, s.degree));
    }
    return sides;
}

// The edge points sorted along x, so that the nearest to a point is found reading outwards from
// its x and stopping where x alone lies farther than the nearest yet: the same point (the first in
// the patches' order among equally near ones) as reading them all.
class EdgePointsByX {
public:
    explicit EdgePointsByX(const std::vector<Vec3>& points) : points_(points)
    {
        for (std::size_t e = 0; e < points.size(); ++e)
            order_.push_back(e);
        std::sort(order_.begin(), order_.end(),
                  [&](std::size_t a, std::size_t b) { return points[a].x() < points[b].x(); });
    }

    // How far the nearest edge point lies from p, and its index.
    std::pair<double, std::size_t> nearest(const Vec3& p) const
    {
        double nearest = std::numeric_limits<double>::infinity();
        std::size_t nearestEdge = 0;
        const auto read = [&](std::size_t e) {
            const double to = (points_[e] - p).norm();
            if (to < nearest || (to == nearest && e < nearestEdge)) {
                nearest = to;
                nearestEdge = e;
            }
        };
        const auto start = static_cast<std::size_t>(
            std::lower_bound(order_.begin(), order_.end(), p.x(),
                             [&](std::size_t e, double x) { return points_[e].x() < x; }) -
            order_.begin());
        for (std::size_t i = start; i < order_.size() && points_[order_[i]].x() - p.x() <= nearest; ++i)
            read(order_[i]);
        for (std::size_t i = start; i > 0 && p.x() - points_[order_[i - 1]].x() <= nearest; --i)
            read(order_[i - 1]);
        return {nearest, nearestEdge};
    }

private:
    const std::vector<Vec3>& points_;
    std::vector<std::size_t> order_;
};

// The farthest any of 101 even points along each side lies from the patches, in the loop's units:
// from the nearest of 400 even points along each patch's edges or, where none is within 1e-7, the
// nearest point the search finds on any patch (a search beside a collapsed corner can stop short).
// The search tries the patch of the nearest edge point first and stops at the first that brings
// the point within `kept`: only a point beyond it can fail, and each such point is searched on
// every patch, so a figure beyond `kept` is the farthest point's own.
double sidesOffThePatches(const std::vector<int>& sides, const std::vector<const orn::geometry::Surface*>& patches,
                          const Placement& place, double kept)
{
    constexpr int kEdgePoints = 400;
    std::vector<Vec3> edges;
    for (const auto* s : patches) {
        const auto d = s->getParameterDomain();
        for (int k = 0; k < kEdgePoints; ++k) {
            const double a = static_cast<double>(k) / kEdgePoints;
            for (const auto& [u, v] : {std::pair{a, 0.0}, std::pair{1.0, a}, std::pair{1.0 - a, 1.0}, std::pair{0.0, 1.0 - a}})
                edges.push_back(s->evaluate(d.uMin + u * d.uLength(), d.vMin + v * d.vLength()).asVector());
        }
    }
    const EdgePointsByX byX(edges);
    double worst = 0.0;
    for (const int side : sides)
        for (int k = 0; k <= 100; ++k) {
            const Vec3 p = tolvane::test_support::curveAt(side, k / 100.0);
            const auto [nearest0, nearestEdge] = byX.nearest(p);
            double nearest = nearest0;
            if (nearest > 1e-7 * place.scale) {
                std::vector<const orn::geometry::Surface*> byEdge = patches;
                std::rotate(byEdge.begin(), byEdge.begin() + static_cast<std::ptrdiff_t>(nearestEdge / (4 * kEdgePoints)),
                            byEdge.end());
                for (const auto* s : byEdge) {
                    nearest = std::min(nearest, tolvane::test_support::nearestOn(*s, p, 16).distance);
                    if (nearest <= kept * place.scale)
                        break;
                }
            }
            worst = std::max(worst, nearest);
        }
    return worst / place.scale;
}

bool refusedNamingAFigure(const tolvane::test_support::FilledPatches& made)
{
    EXPECT_TRUE(tolvane::test_support::namesAFigure(made.reason)) << "refused naming no figure: " << made.reason;
    return made.code != 0;
}

// A planar fill covers the outline's area once, faces the loop's way over every cell between its
// nodes, keeps to the plane and inside the outline, and passes through every side; or it is
// refused naming a figure. Drawn backwards, the loop turns the other way: it is measured in the
// mirror image, where it turns counter-clockwise again.
void expectPlanarFillOnceOrRefused(const PlanarShape& shape, const PlacedScene& scene, const Drawing& drawing)
{
    SCOPED_TRACE(std::string(shape.name) + ", " + scene.name + ", " + drawingName(drawing));
    const Loop loop = shape.make();
    const Placement place = tolvane::test_support::scenePlacement(scene, 30001, Vec3(0.8, -1.0, 0.5));
    const std::vector<int> sides = placedSides(loop, drawing, place);
    std::vector<Vec2> outline = loop.outline;
    if (outline.empty())
        outline = tolvane::test_support::drawnOutline(placedSides(loop, {0, false, false}, place), place, 4000);
    Placement measured = place;
    if (drawing.backwards) {
        measured.mirrored = true;
        for (Vec2& p : outline)
            p.y() = -p.y();
    }
    const auto made = tolvane::test_support::fillPatches(sides, drawing.quads);
    if (made.code != 0) {
        refusedNamingAFigure(made);
        return;
    }
    const auto m = tolvane::test_support::measureNodes(measured, tolvane::test_support::outsideOf(outline), made.patches);
    tolvane::test_support::expectFlatRegionFilledOnce(m, std::abs(tolvane::test_support::shoelace(outline)), place);
    const double kept = 1e-6 + (1e-6 + tolvane::test_support::farRounding(place));
    EXPECT_LE(sidesOffThePatches(sides, tolvane::test_support::patchSurfaces(made.patches), place, kept), kept)
        << "a side is not kept";
}

using PlanarCase = std::tuple<PlanarShape, PlacedScene, Drawing>;

class FillHunt30Planar : public tolvane_test::RegistryTest, public testing::WithParamInterface<PlanarCase> {};

TEST_P(FillHunt30Planar, CoversTheOutlineOnceAndKeepsEverySideOrNamesTheFigure)
{
    const auto& [shape, scene, drawing] = GetParam();
    expectPlanarFillOnceOrRefused(shape, scene, drawing);
}

INSTANTIATE_TEST_SUITE_P(UnusualSides, FillHunt30Planar,
                         testing::Combine(testing::ValuesIn(kPlanarShapes), testing::ValuesIn(kScenes),
                                          testing::ValuesIn(kDrawings)));

class FillHunt30ShortKnotsFarOut : public tolvane_test::RegistryTest, public testing::WithParamInterface<PlanarCase> {};

// The kinked pentagon over knots [1e4, 1e4 + 1e-3], where samples of a side crowding its kink read
// one parameter: a fill is as sound as over any other knots.
TEST_P(FillHunt30ShortKnotsFarOut, CoversTheOutlineOnceAndKeepsEverySideOrNamesTheFigure)
{
    const auto& [shape, scene, drawing] = GetParam();
    expectPlanarFillOnceOrRefused(shape, scene, drawing);
}

INSTANTIATE_TEST_SUITE_P(UnusualSides, FillHunt30ShortKnotsFarOut,
                         testing::Combine(testing::ValuesIn(kShortKnotsFarOutShapes), testing::ValuesIn(kScenes),
                                          testing::ValuesIn(kDrawings)));

// The RBF patch over a planar loop at a position tolerance of 1e-3 of the loop's size and a gap
// tolerance of 1e-6: made, it keeps every side within the tolerance (at 401 points of each, not
// only at the samples it fits), lies in the loop's plane and faces one way over a 40 x 40 grid of
// cells across its whole box; refused, it names a figure.
void expectRbfPatchKeepsTheSidesOrNamesTheFigure(const PlanarShape& shape, const PlacedScene& scene,
                                                 const Drawing& drawing)
{
    SCOPED_TRACE(std::string(shape.name) + ", " + scene.name + ", " + drawingName(drawing));
    const Loop loop = shape.make();
    const Placement place = tolvane::test_support::scenePlacement(scene, 30301, Vec3(0.3, 1.0, -0.8));
    const std::vector<int> sides = placedSides(loop, drawing, place);
    const double tolerance = 1e-3 * place.scale;
    const auto made = tolvane::test_support::rbfPatchOf(sides, tolerance, 1e-6 * place.scale);
    if (made.code != 0) {
        EXPECT_TRUE(tolvane::test_support::namesAFigure(made.error)) << "refused naming no figure: " << made.error;
        return;
    }
    const auto surfaces = tolvane::test_support::patchSurfaces({made.surface});
    ASSERT_EQ(surfaces.size(), 1u);
    const auto& patch = *surfaces.front();
    const double rounding = tolvane::test_support::farRounding(place) * place.scale;
    EXPECT_LE(tolvane::test_support::farthestOffTheSides(patch, sides), tolerance * (1 + 1e-6) + rounding)
        << "the patch leaves a side";
    const auto d = patch.getParameterDomain();
    double off = 0.0, least = 1.0, most = -1.0;
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j) {
            const double u = d.uMin + d.uLength() * (i + 0.5) / 40, v = d.vMin + d.vLength() * (j + 0.5) / 40;
            off = std::max(off, std::abs(place.height(patch.evaluate(u, v).asVector())));
            const Vec3 n = patch.derivative_u(u, v).asVector().cross(patch.derivative_v(u, v).asVector());
            const double facing = n.dot(place.normal()) / n.norm();
            least = std::min(least, facing);
            most = std::max(most, facing);
        }
    EXPECT_LE(off, 1e-6 + tolvane::test_support::farRounding(place)) << "the patch leaves the loop's plane";
    EXPECT_GT(least * most, 0.0) << "the patch folds: facing " << least << " to " << most;
}

const Drawing kRbfDrawings[] = {{0, false, false}, {2, true, false}};

class FillHunt30Rbf : public tolvane_test::RegistryTest, public testing::WithParamInterface<PlanarCase> {};

TEST_P(FillHunt30Rbf, KeepsEverySideInItsPlaneOrNamesTheFigure)
{
    const auto& [shape, scene, drawing] = GetParam();
    expectRbfPatchKeepsTheSidesOrNamesTheFigure(shape, scene, drawing);
}

INSTANTIATE_TEST_SUITE_P(UnusualSides, FillHunt30Rbf,
                         testing::Combine(testing::ValuesIn(kPlanarShapes), testing::ValuesIn(kScenes),
                                          testing::ValuesIn(kRbfDrawings)));

// Over a 30 x 30 grid of cells of each patch (midpoint rule, in the loop's own space): how far
// the cells stand off the sheet, the least and most facing of du x dv along the sheet's outward
// normal, and the solid angle (sphere) or developed area (cylinder) they cover, counted unsigned.
struct SheetMeasure {
    double off = 0.0;
    double least_facing = 1.0;
    double most_facing = -1.0;
    double covered = 0.0;
};

SheetMeasure measureOnSheet(const Loop& loop, const std::vector<const orn::geometry::Surface*>& patches,
                            const Placement& place)
{
    constexpr int kCells = 30;
    SheetMeasure m;
    const Eigen::Matrix3d back = place.turn.transpose() / place.scale;
    for (const auto* s : patches) {
        const auto d = s->getParameterDomain();
        const double du = d.uLength() / kCells, dv = d.vLength() / kCells;
        for (int i = 0; i < kCells; ++i)
            for (int j = 0; j < kCells; ++j) {
                const double u = d.uMin + (i + 0.5) * du, v = d.vMin + (j + 0.5) * dv;
                const Vec3 p = tolvane::test_support::local3(place, s->evaluate(u, v).asVector());
                const Vec3 pu = back * s->derivative_u(u, v).asVector(), pv = back * s->derivative_v(u, v).asVector();
                const Vec3 cross = pu.cross(pv);
                Vec3 normal;
                double covered = 0.0;
                if (loop.sheet == Sheet::sphere) {
                    normal = p.normalized();
                    m.off = std::max(m.off, std::abs(p.norm() - 1.0));
                    covered = p.dot(cross) / std::pow(p.norm(), 3);
                } else {
                    const double r2 = p.x() * p.x() + p.y() * p.y();
                    normal = Vec3(p.x(), p.y(), 0.0).normalized();
                    m.off = std::max(m.off, std::abs(std::sqrt(r2) - 1.0));
                    const double au = (p.x() * pu.y() - p.y() * pu.x()) / r2, av = (p.x() * pv.y() - p.y() * pv.x()) / r2;
                    covered = au * pv.z() - av * pu.z();
                }
                const double facing = cross.norm() > 0 ? normal.dot(cross) / cross.norm() : 0.0;
                m.least_facing = std::min(m.least_facing, facing);
                m.most_facing = std::max(m.most_facing, facing);
                m.covered += std::abs(covered) * du * dv;
            }
    }
    return m;
}

class FillHunt30Sheet : public tolvane_test::RegistryTest,
                        public testing::WithParamInterface<std::tuple<SheetShape, PlacedScene, Drawing>> {};

// A loop on the sphere or the cylinder, which the sheet spans with no fold, filled about a centre
// on the sheet: the fill keeps within its bound of the sheet, faces the loop's way (outward forwards, inward backwards) over every
// cell, covers the loop's solid angle or developed area once, and passes through every side; or it
// is refused naming a figure.
TEST_P(FillHunt30Sheet, KeepsNearTheSheetFacingOneWayOrNamesTheFigure)
{
    const auto& [shape, scene, drawing] = GetParam();
    SCOPED_TRACE(std::string(shape.name) + ", " + scene.name + ", " + drawingName(drawing));
    const Loop loop = shape.make();
    const Placement place = tolvane::test_support::scenePlacement(scene, 30501, Vec3(-0.6, 1.0, 0.7));
    const std::vector<int> sides = placedSides(loop, drawing, place);
    const Vec3 centre = tolvane::test_support::world3(place, loop.sheet == Sheet::sphere ? Vec3(0, 0, 1) : Vec3(1, 0, 0));
    const auto made = tolvane::test_support::fillPatchesAbout(sides, centre, drawing.quads);
    if (made.code != 0) {
        refusedNamingAFigure(made);
        return;
    }
    const auto patches = tolvane::test_support::patchSurfaces(made.patches);
    const SheetMeasure m = measureOnSheet(loop, patches, place);
    const double way = drawing.backwards ? -1.0 : 1.0;
    EXPECT_GT(std::min(way * m.least_facing, way * m.most_facing), 0.0)
        << "a cell turns over: facing " << m.least_facing << " to " << m.most_facing;
    EXPECT_LE(m.off, loop.offBound) << "the fill strays from the sheet";
    EXPECT_NEAR(m.covered, loop.truthArea, 2e-3 * loop.truthArea) << "the patches overlap or leave gaps";
    const double kept = 1e-6 + (1e-6 + tolvane::test_support::farRounding(place));
    EXPECT_LE(sidesOffThePatches(sides, patches, place, kept), kept) << "a side is not kept";
}

INSTANTIATE_TEST_SUITE_P(LoopsOnSheets, FillHunt30Sheet,
                         testing::Combine(testing::ValuesIn(kSheetShapes), testing::ValuesIn(kScenes),
                                          testing::ValuesIn(kDrawings)));

} // namespace
