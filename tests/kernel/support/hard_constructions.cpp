/*
 * Draws circle stacks, pipe rings, round rims and quadratic sheet frames at random, and measures
 * model points against the exact shape behind each. A drawing function fills a plain record with
 * numbers and a description; the record's methods then build curves from those numbers and judge
 * points by closed formulas. The formulas project on the stored axes, so these must stay unit
 * vectors. All draws come from the caller's generator in the order written, so a draw added,
 * dropped or moved changes the cases that follow.
 */
#include "support/hard_constructions.h"

#include "curves/bspline_curve.h"
#include "curves/circle_curve.h"
#include "interface/tolvane.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <utility>

namespace tolvane::test_support {

namespace {

constexpr double kPi = std::numbers::pi;

Eigen::Vector3d vector(const std::array<double, 3>& a) { return {a[0], a[1], a[2]}; }

// A unit vector across the axis, the zero angle of every circle of the stack.
Eigen::Vector3d across(const Eigen::Vector3d& axis)
{
    // With |x| below 0.9 the cross product of a unit axis with X is longer than 0.43; otherwise
    // |y| is at most 0.44 and the product with Y is about 0.9 or longer. Neither comes near zero
    // before it is normalized.
    const Eigen::Vector3d helper = std::abs(axis.x()) < 0.9 ? Eigen::Vector3d::UnitX() : Eigen::Vector3d::UnitY();
    return axis.cross(helper).normalized();
}

double roundingAt(double farthest) { return 64.0 * std::numeric_limits<double>::epsilon() * farthest; }

// None, or a far shift of 1e3 to `reach`.
Eigen::Vector3d shiftUpTo(HardInputRandom& random, double reach)
{
    if (random.chance(0.4)) {
        return Eigen::Vector3d::Zero();
    }
    // One draw after the other: the operands of a product may be evaluated in either order.
    const double distance = random.logUniform(1e3, reach);
    return distance * vector(random.unitVector());
}

}  // namespace

// heights, starts and reversed are read by one index, so they must have equal lengths. All circles
// share one zero direction, which makes starts[k] the true turn between their first points.
std::vector<std::unique_ptr<orn::geometry::Curve>> CircleStack::sections() const
{
    using orn::foundation::Point3D;
    using orn::foundation::Vector3D;
    std::vector<std::unique_ptr<orn::geometry::Curve>> result;
    const Vector3D zero(across(axis));
    for (std::size_t k = 0; k < heights.size(); ++k) {
        const Point3D centre(Eigen::Vector3d(origin + heights[k] * axis));
        const double a = starts[k];
        // The end angle alone sets the way round, with the axis unchanged: from 0 a circle runs to
        // 2π, or reversed to -2π.
        const double b = reversed[k] ? a - 2.0 * kPi : a + 2.0 * kPi;
        result.push_back(std::make_unique<orn::geometry::CircleCurve>(centre, radius, Vector3D(axis), zero, a, b));
    }
    return result;
}

double CircleStack::height(const Eigen::Vector3d& point) const { return (point - origin).dot(axis); }

double CircleStack::offCylinder(const Eigen::Vector3d& point) const
{
    const Eigen::Vector3d d = point - origin;
    return std::abs((d - d.dot(axis) * axis).norm() - radius);
}

double CircleStack::allowance() const
{
    // Needs at least one height, and relies on their increasing order for the span. For size 10 at
    // the origin the 1e-11 share wins with 1e-10; a million out, the rounding term of about 1.4e-8
    // does.
    const double size = std::max(radius, heights.back() - heights.front());
    return std::max(1e-11 * size, roundingAt(origin.norm() + size));
}

CircleStack hardCircleStack(HardInputRandom& random, int count)
{
    CircleStack stack;
    stack.origin = shiftUpTo(random, 1e6);
    stack.axis = vector(random.unitVector());
    stack.radius = random.logUniform(0.05, 20.0);
    // One circle off by itself, or each drawn on its own.
    const bool alone = random.chance(0.5);
    // The first circle is never the odd one, so count must be at least 2 for this range to hold
    // anything.
    const int odd = random.integer(1, count - 1);
    const bool turnAll = random.chance(0.5);
    const double turnStep = random.uniform(-2.5, 2.5);
    double height = 0.0;
    for (int k = 0; k < count; ++k) {
        stack.heights.push_back(height);
        height += stack.radius * random.logUniform(0.05, 2.0);
        if (alone) {
            stack.reversed.push_back(k == odd);
            stack.starts.push_back(k == odd ? random.uniform(-kPi, kPi) : 0.0);
        } else {
            stack.reversed.push_back(random.chance(0.3));
            stack.starts.push_back(turnAll ? k * turnStep : random.uniform(-kPi, kPi));
        }
    }
    std::ostringstream text;
    text << count << " circles of radius " << stack.radius << " about (" << stack.origin.transpose() << ") along ("
         << stack.axis.transpose() << "), " << (alone ? "one odd one at " + std::to_string(odd) : "each drawn");
    stack.description = text.str();
    return stack;
}

int PipeRing::makePath() const
{
    return create_curve_circle(centre.x(), centre.y(), centre.z(), pathRadius, normal.x(), normal.y(), normal.z());
}

// In the half plane through the axis and the point, the pipe's section is a circle about
// (pathRadius, 0). With path radius 10 and pipe radius 3, a point 14 out and 3 along is hypot(4,
// 3) - 3 = 2 off.
double PipeRing::offTorus(const Eigen::Vector3d& point) const
{
    const Eigen::Vector3d d = point - centre;
    const double along = d.dot(normal);
    const double out = (d - along * normal).norm();
    return std::abs(std::hypot(out - pathRadius, along) - pipeRadius);
}

double PipeRing::allowance() const
{
    return std::max(1e-9 * (pathRadius + pipeRadius), roundingAt(centre.norm() + pathRadius + pipeRadius));
}

double PipeRing::area() const { return 4.0 * kPi * kPi * pathRadius * pipeRadius; }

PipeRing hardPipeRing(HardInputRandom& random)
{
    // Half of the shares make folds() true. The three around 1 test its boundary from both sides,
    // and 1.0 itself counts as folded because the product is then exactly the path's radius.
    static constexpr double kShares[] = {0.05, 0.3, 0.8, 0.999, 1.0, 1.001, 1.5, 3.0};
    PipeRing ring;
    ring.centre = shiftUpTo(random, 1.4e6);
    ring.normal = vector(random.unitVector());
    ring.pathRadius = random.logUniform(0.1, 50.0);
    const double share = kShares[random.integer(0, static_cast<int>(std::size(kShares)) - 1)];
    ring.pipeRadius = share * ring.pathRadius;
    ring.keepNormal = random.chance(0.5);
    std::ostringstream text;
    text << "pipe of radius " << ring.pipeRadius << " round a circle of radius " << ring.pathRadius << " about ("
         << ring.centre.transpose() << "), keep normal " << ring.keepNormal;
    ring.description = text.str();
    return ring;
}

std::vector<std::shared_ptr<orn::geometry::Curve>> RoundFrame::arcs() const
{
    const double share = 2.0 * kPi / static_cast<double>(order.size());
    const Eigen::Vector3d axis = across(normal);
    std::vector<std::shared_ptr<orn::geometry::Curve>> curves;
    // order[k] is a place round the rim, not a list position: with four arcs from start 0, place 2
    // runs from π to 3π/2, or back when reversed. A single arc is the whole circle.
    for (std::size_t k = 0; k < order.size(); ++k) {
        double from = start + share * order[k], to = from + share;
        if (reversed[k])
            std::swap(from, to);
        curves.push_back(std::make_shared<orn::geometry::CircleCurve>(
            orn::foundation::Point3D(centre.x(), centre.y(), centre.z()), radius,
            orn::foundation::Vector3D(normal.x(), normal.y(), normal.z()),
            orn::foundation::Vector3D(axis.x(), axis.y(), axis.z()), from, to));
    }
    return curves;
}

RoundFrame hardRoundFrame(HardInputRandom& random)
{
    RoundFrame frame;
    frame.centre = shiftUpTo(random, 1e5);
    frame.normal = vector(random.unitVector());
    frame.radius = random.logUniform(1e-4, 1e4);
    frame.start = random.uniform(0.0, 2.0 * kPi);
    const int count = random.integer(1, 6);
    for (int k = 0; k < count; ++k)
        frame.order.push_back(k);
    for (int k = count - 1; k > 0; --k)
        std::swap(frame.order[k], frame.order[random.integer(0, k)]);
    for (int k = 0; k < count; ++k)
        frame.reversed.push_back(random.chance(0.4));
    if (random.chance(0.6))
        frame.rise = frame.radius * random.uniform(0.05, 0.95);
    std::ostringstream text;
    text << "rim of radius " << frame.radius << " in " << count << " arcs about (" << frame.centre.transpose()
         << "), cap rising " << frame.rise;
    frame.description = text.str();
    return frame;
}

// Matching the end points and the slope at p fixes the quadratic. With a = 1, b = c = 0, p = (1,
// 0) and q = (3, 0), the heights are 1 and 9 and the slope 4, so the middle height is 1 + 2 = 3;
// halfway the curve stands at (1 + 6 + 9) / 4 = 4, which is 2².
std::shared_ptr<orn::geometry::Curve> QuadraticSheetFrame::side(int k) const
{
    const Eigen::Vector2d p = corners[static_cast<std::size_t>(k)];
    const Eigen::Vector2d q = corners[static_cast<std::size_t>(k + 1) % corners.size()];
    const Eigen::Vector2d d = q - p;
    // Along p + t d the height is quadratic in t; the Bézier middle point holds its slope at p.
    const double slope = (2.0 * a * p.x() + b * p.y()) * d.x() + (b * p.x() + 2.0 * c * p.y()) * d.y();
    const Eigen::Vector2d m = p + 0.5 * d;
    const Eigen::Vector3d middle = origin + m.x() * x + m.y() * y + (height(p.x(), p.y()) + 0.5 * slope) * z;
    const auto point = [](const Eigen::Vector3d& v) { return orn::foundation::Point3D(v.x(), v.y(), v.z()); };
    return std::make_shared<orn::geometry::BSplineCurve>(
        std::vector<orn::foundation::Point3D>{point(at(p.x(), p.y())), point(middle), point(at(q.x(), q.y()))},
        std::vector<double>{0, 0, 0, 1, 1, 1}, 2);
}

// The gap is taken along z, not square to the sheet, so it is never less than the shortest
// distance; on a slope of 10 it is about ten times that.
double QuadraticSheetFrame::offSheet(const Eigen::Vector3d& point) const
{
    const Eigen::Vector3d d = point - origin;
    return std::abs(d.dot(z) - height(d.dot(x), d.dot(y)));
}

// The cross product is the point's distance to the left of an edge times the edge's length, so the
// corners must run counter-clockwise. A positive margin widens the rectangle: with size 10 and
// margin 0.01, a point up to 0.1 outside an edge still passes. A negative one narrows it.
bool QuadraticSheetFrame::inside(const Eigen::Vector3d& point, double margin) const
{
    const Eigen::Vector3d d = point - origin;
    const Eigen::Vector2d flat(d.dot(x), d.dot(y));
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const Eigen::Vector2d edge = corners[(k + 1) % corners.size()] - corners[k];
        const Eigen::Vector2d off = flat - corners[k];
        if (edge.x() * off.y() - edge.y() * off.x() < -margin * size * edge.norm())
            return false;
    }
    return true;
}

QuadraticSheetFrame hardQuadraticSheetFrame(HardInputRandom& random)
{
    QuadraticSheetFrame frame;
    frame.size = random.logUniform(1e-2, 1e2);
    const double aspect = random.uniform(1.0, 3.0);
    const double turn = random.uniform(0.0, 2.0 * kPi);
    // The centre is at least one size away while half the diagonal is at most 0.71 sizes, so the
    // sheet's axis point stays outside the rectangle.
    const double away = frame.size * random.uniform(1.0, 3.0), towards = random.uniform(0.0, 2.0 * kPi);
    const Eigen::Vector2d centre(away * std::cos(towards), away * std::sin(towards));
    const Eigen::Vector2d along(std::cos(turn), std::sin(turn)), across(-along.y(), along.x());
    const double hu = 0.5 * frame.size, hv = 0.5 * frame.size / aspect;
    // This order of signs, with `across` a quarter turn left of `along`, gives the
    // counter-clockwise corners that inside() needs.
    for (const auto& [su, sv] : {std::pair{-1, -1}, std::pair{1, -1}, std::pair{1, 1}, std::pair{-1, 1}})
        frame.corners.push_back(centre + su * hu * along + sv * hv * across);
    // Bowls, saddles and troughs alike, scaled to the slope of the steepest corner.
    const double a = random.uniform(-1.0, 1.0), b = random.uniform(-1.0, 1.0), c = random.uniform(-1.0, 1.0);
    // The slope's length is a convex function of the place, so its largest value over the
    // rectangle is at a corner. It also scales with a, b and c together, so one factor brings that
    // corner to the drawn slope.
    double steepest = 0.0;
    for (const Eigen::Vector2d& p : frame.corners)
        steepest = std::max(steepest, std::hypot(2.0 * a * p.x() + b * p.y(), b * p.x() + 2.0 * c * p.y()));
    const double slope = random.uniform(1.0, 10.0);
    frame.a = a * slope / steepest;
    frame.b = b * slope / steepest;
    frame.c = c * slope / steepest;
    if (random.chance(0.7)) {
        frame.z = vector(random.unitVector());
        frame.x = vector(random.unitVector()).cross(frame.z).normalized();
        frame.y = frame.z.cross(frame.x);
    }
    frame.origin = shiftUpTo(random, 1e4);
    std::ostringstream text;
    text << "rectangle of " << frame.size << " by " << frame.size / aspect << " centred at (" << centre.transpose()
         << ") on z = " << frame.a << " x² + " << frame.b << " xy + " << frame.c << " y², steepest slope " << slope;
    frame.description = text.str();
    return frame;
}

}  // namespace tolvane::test_support
