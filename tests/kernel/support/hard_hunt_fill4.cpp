/*
 * Draws a closed loop of one of five hard shapes, makes its sides into curves through the
 * library's flat interface, and keeps the same loop as an outline in plane coordinates to measure
 * against. The direction, turn, scale and origin are drawn first, then the shape's own branch
 * draws the outline and sends it through the placement to get curve ids. A placement therefore has
 * to be final before the first curve is made from it. Direction is applied last and to the curves
 * alone, so the outline runs counter-clockwise either way. The order of the random draws decides
 * which loop comes out, so moving one changes the loops after it.
 */
#include "support/hard_hunt_fill4.h"

#include "interface/tolvane.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace tolvane::test_support {

namespace {

constexpr double kPi = std::numbers::pi;

// `count` corners on the unit circle, in increasing angle, each off its even place by up to a
// third of a step.
std::vector<Eigen::Vector2d> convexPolygon(HardInputRandom& random, int count)
{
    std::vector<Eigen::Vector2d> corners;
    for (int k = 0; k < count; ++k) {
        // Neighbouring corners stay at least 0.4 of a step apart, so their order on the circle
        // holds and the polygon is convex for any draw.
        const double a = 2 * kPi * (k + random.uniform(-0.3, 0.3)) / count;
        corners.emplace_back(std::cos(a), std::sin(a));
    }
    return corners;
}

// Takes the angle between the two sides leaving each corner, which lies in 0 to 180 degrees: a
// reflex corner would read as 360 less its angle, so this suits convex outlines.
double sharpestCorner(const std::vector<Eigen::Vector2d>& polygon)
{
    double sharpest = 180.0;
    const std::size_t n = polygon.size();
    for (std::size_t k = 0; k < n; ++k) {
        const Eigen::Vector2d in = polygon[(k + n - 1) % n] - polygon[k], out = polygon[(k + 1) % n] - polygon[k];
        // Rounding can carry the dot product of two unit vectors just past 1, where acos gives
        // NaN; the clamp prevents that.
        sharpest = std::min(sharpest, std::acos(std::clamp(in.normalized().dot(out.normalized()), -1.0, 1.0)) * 180 / kPi);
    }
    return sharpest;
}

int line(const Eigen::Vector3d& a, const Eigen::Vector3d& b)
{
    return create_curve_line(a.x(), a.y(), a.z(), b.x(), b.y(), b.z());
}

// The straight cubic spline from a to b over six control points spaced by the ratio `ratio` each
// (slow at a, fast at b): its speed runs about ratio⁴ : 1 along it.
int unevenLine(const Eigen::Vector3d& a, const Eigen::Vector3d& b, double ratio)
{
    std::vector<double> points;
    // The sum of the five gaps 1, ratio, ... ratio⁴, which puts the last control point on b. A
    // ratio of 2 gives 31, with points at 0, 1, 3, 7, 15 and 31 of 31; a ratio of 1 would divide
    // by zero.
    const double whole = (std::pow(ratio, 5) - 1) / (ratio - 1);
    double at = 0.0, step = 1.0;
    for (int k = 0; k < 6; ++k) {
        const Eigen::Vector3d p = a + (b - a) * (at / whole);
        points.insert(points.end(), {p.x(), p.y(), p.z()});
        at += step;
        step *= ratio;
    }
    return create_curve_bspline_clamped(points.data(), 6, 3);
}

// The arc of the circle about c from a to b (under half a turn), turning about `normal`.
int arc(const Eigen::Vector3d& c, const Eigen::Vector3d& a, const Eigen::Vector3d& b, const Eigen::Vector3d& normal)
{
    return create_curve_arc_from_points(c.x(), c.y(), c.z(), a.x(), a.y(), a.z(), b.x(), b.y(), b.z(), normal.x(),
                                        normal.y(), normal.z());
}

// Drawn the other way round: the curves listed backwards, each reversed.
std::vector<int> reversedLoop(const std::vector<int>& curves)
{
    // Both reversals are needed to keep the loop joined: A to B, B to C, C to A becomes A to C, C
    // to B, B to A.
    std::vector<int> reversed;
    for (auto it = curves.rbegin(); it != curves.rend(); ++it)
        reversed.push_back(reverse_curve(*it));
    return reversed;
}

}  // namespace

std::vector<int> polygonCurves(const std::vector<Eigen::Vector2d>& polygon, const Placement& place, int lifted,
                               double lift)
{
    // The corners are placed once and shared by the two sides that meet there, so a lifted corner
    // raises both and the loop stays closed. The index is compared as a signed int, so -1 matches
    // no corner.
    std::vector<Eigen::Vector3d> corners;
    for (std::size_t k = 0; k < polygon.size(); ++k)
        corners.push_back(place.world(polygon[k]) +
                          (static_cast<int>(k) == lifted ? lift * place.scale : 0.0) * place.normal());
    std::vector<int> curves;
    for (std::size_t k = 0; k < corners.size(); ++k)
        curves.push_back(line(corners[k], corners[(k + 1) % corners.size()]));
    return curves;
}

double Fill4Loop::area() const { return shoelace(outline); }

// At 1e5 out with a scale of 1e-4 the ratio is 1e9 and this gives about 4e-6 of the loop's size;
// for the other shapes, at most about 17 sizes out, it stays below 1e-13.
double Fill4Loop::rounding() const { return 4e-15 * (1.0 + place.origin.norm() / place.scale); }

std::string fill4ShapeName(Fill4Shape shape)
{
    switch (shape) {
    case Fill4Shape::LiftedCorner: return "lifted corner";
    case Fill4Shape::SharpTip: return "sharp tip";
    case Fill4Shape::UnevenSpeed: return "uneven speed";
    case Fill4Shape::TinyFarOut: return "tiny far out";
    case Fill4Shape::Lens: return "lens";
    }
    return "?";
}

Fill4Loop hardFill4Loop(HardInputRandom& random, Fill4Shape shape)
{
    Fill4Loop loop;
    loop.shape = shape;
    loop.clockwise = random.chance(0.5);
    loop.place.turn = anyTurn(random);
    loop.place.scale = random.logUniform(1e-2, 1e2);
    // Last coordinate first, as the GCC builds always drew them: the order of draws in one call's
    // arguments is the compiler's to pick.
    const double z = random.uniform(-10, 10);
    const double y = random.uniform(-10, 10);
    const double x = random.uniform(-10, 10);
    // The offset is in multiples of the scale, so the loop's distance in its own sizes doesn't
    // depend on the scale drawn.
    loop.place.origin = Eigen::Vector3d(x, y, z) * loop.place.scale;
    std::ostringstream name;
    name << fill4ShapeName(shape);
    switch (shape) {
    case Fill4Shape::LiftedCorner: {
        loop.outline = convexPolygon(random, random.integer(4, 7));
        loop.lift = random.eitherSign(random.logUniform(1e-7, 1e-3));
        const int lifted = random.integer(0, static_cast<int>(loop.outline.size()) - 1);
        loop.curve_ids = polygonCurves(loop.outline, loop.place, lifted, loop.lift);
        // The sign only picks the side of the plane the corner goes to; the field holds a
        // distance, so the sign is dropped once the curves are made.
        loop.lift = std::abs(loop.lift);
        name << " of " << loop.outline.size() << " sides, corner " << lifted << " lifted " << loop.lift;
        break;
    }
    case Fill4Shape::SharpTip: {
        const double tip = random.logUniform(0.1, 1.0) * kPi / 180;
        // Half the spike's width at distance 1, so the corner at the origin opens by exactly
        // `tip`. The kite's far corner, only 0.2 beyond, is about five times blunter, which leaves
        // the tip the sharpest.
        const double t = std::tan(tip / 2);
        const bool kite = random.chance(0.5);
        loop.outline = kite ? std::vector<Eigen::Vector2d>{{0, 0}, {1, -t}, {1.2, 0}, {1, t}}
                            : std::vector<Eigen::Vector2d>{{0, 0}, {1, -t}, {1, t}};
        loop.curve_ids = polygonCurves(loop.outline, loop.place, -1, 0.0);
        name << (kite ? " kite" : " triangle") << ", tip " << tip * 180 / kPi << " degrees";
        break;
    }
    case Fill4Shape::UnevenSpeed: {
        loop.outline = convexPolygon(random, random.integer(3, 6));
        const double ratio = random.uniform(5.6, 10.0);
        // With an odd number of sides the first and last are both of the even kind, so the last
        // arrives fast at corner 0 where the first leaves slowly.
        for (std::size_t k = 0; k < loop.outline.size(); ++k) {
            const Eigen::Vector3d a = loop.place.world(loop.outline[k]);
            const Eigen::Vector3d b = loop.place.world(loop.outline[(k + 1) % loop.outline.size()]);
            // Every other side fast at its start: it runs slow into the corner the last one left fast.
            loop.curve_ids.push_back(k % 2 == 0 ? unevenLine(a, b, ratio) : reverse_curve(unevenLine(b, a, ratio)));
        }
        name << " of " << loop.outline.size() << " sides, speeds 1:" << std::pow(ratio, 4);
        break;
    }
    case Fill4Shape::TinyFarOut: {
        loop.outline = convexPolygon(random, random.integer(5, 8));
        // Replaces the scale and origin drawn above, and must do so before the curves are made.
        // Doubles near 1e5 are about 1.5e-11 apart, some 1.5e-7 of this loop's size.
        loop.place.scale = 1e-4;
        const double z = random.uniform(-1, 1);
        const double y = random.uniform(-1, 1);
        const double x = random.uniform(-1, 1);
        loop.place.origin = Eigen::Vector3d(x, y, z).normalized() * 1e5;
        loop.curve_ids = polygonCurves(loop.outline, loop.place, -1, 0.0);
        name << " of " << loop.outline.size() << " sides";
        break;
    }
    case Fill4Shape::Lens: {
        // Arcs through (1, 0) and (-1, 0) leaving them at `upper` above and `lower` below the chord.
        const double upper = random.uniform(5.0, 60.0) * kPi / 180, lower = random.uniform(5.0, 60.0) * kPi / 180;
        // For `upper` of 30 degrees the centre is (0, -1.73) and the radius 2, and the arc runs
        // from 60 to 120 degrees. An arc spans twice its angle, at most 120 degrees, within the
        // half turn `arc` allows.
        const Eigen::Vector2d above(0, -1 / std::tan(upper)), below(0, 1 / std::tan(lower));
        const double rAbove = 1 / std::sin(upper), rBelow = 1 / std::sin(lower);
        const Eigen::Vector3d n = loop.place.normal();
        // Each arc whole, or in two at its middle (a lens of four sides).
        const bool halved = random.chance(0.5);
        const auto arcs = [&](const Eigen::Vector2d& centre, double radius, double from, double to) {
            const auto at = [&](double a) { return loop.place.world(centre + radius * Eigen::Vector2d(std::cos(a), std::sin(a))); };
            const Eigen::Vector3d c = loop.place.world(centre);
            if (halved) {
                loop.curve_ids.push_back(arc(c, at(from), at(0.5 * (from + to)), n));
                loop.curve_ids.push_back(arc(c, at(0.5 * (from + to)), at(to), n));
            } else {
                loop.curve_ids.push_back(arc(c, at(from), at(to), n));
            }
        };
        // The upper arc runs from (1, 0) to (-1, 0) and the lower one back, which closes the loop
        // counter-clockwise.
        arcs(above, rAbove, kPi / 2 - upper, kPi / 2 + upper);
        arcs(below, rBelow, 3 * kPi / 2 - lower, 3 * kPi / 2 + lower);
        name << (halved ? " of four arcs" : " of two arcs");
        // Stops one step short of the arc's end, since that point is the first of the other arc
        // and would otherwise appear twice.
        for (int k = 0; k < 400; ++k) {
            const double a = kPi / 2 - upper + 2 * upper * k / 400;
            loop.outline.push_back(above + rAbove * Eigen::Vector2d(std::cos(a), std::sin(a)));
        }
        for (int k = 0; k < 400; ++k) {
            const double a = 3 * kPi / 2 - lower + 2 * lower * k / 400;
            loop.outline.push_back(below + rBelow * Eigen::Vector2d(std::cos(a), std::sin(a)));
        }
        // The height of an arc over its chord, from half the chord's angle; at 60 degrees it is
        // about 4e-6.
        loop.chord_gap = std::max(rAbove * (1 - std::cos(upper / 400)), rBelow * (1 - std::cos(lower / 400)));
        loop.sharpest = (upper + lower) * 180 / kPi;
        name << ", tips of " << loop.sharpest << " degrees";
        break;
    }
    }
    // The lens has set its angle from its arcs: measured on the chords, each tip would come out a
    // 400th too sharp.
    if (shape != Fill4Shape::Lens)
        loop.sharpest = sharpestCorner(loop.outline);
    if (loop.clockwise)
        loop.curve_ids = reversedLoop(loop.curve_ids);
    name << (loop.clockwise ? ", clockwise" : "") << ", size " << loop.place.scale;
    loop.name = name.str();
    return loop;
}

}  // namespace tolvane::test_support
