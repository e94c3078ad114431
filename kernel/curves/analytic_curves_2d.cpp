/*
 * Evaluates, trims, splits and reverses iso lines, segments and arcs of the parameter plane in
 * closed form. Evaluation maps t linearly to a running coordinate, a point or an angle, and the
 * editing methods build new curves from that same mapping, leaving the original as it was. The
 * mappings do not clamp t, so a value outside 0 to 1 continues past the ends, while the
 * closest-parameter searches keep their answers within 0 to 1.
 */
#include "curves/analytic_curves_2d.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orn::geometry {

using foundation::Point2D;

namespace {

// Point, first and second derivative, truncated to min(order, 2) + 1 entries.
std::vector<UVVector> pointAndDerivatives(const Point2D& p, const UVVector& d1, const UVVector& d2, int order)
{
    // The point comes first as a plain vector, so entry k holds the k-th derivative. An order of 0
    // or less gives the point alone, and one above 2 still gives three entries.
    std::vector<UVVector> result{p.asVector()};
    if (order >= 1) {
        result.push_back(d1);
    }
    if (order >= 2) {
        result.push_back(d2);
    }
    return result;
}

} // namespace

// ---- IsoCurve2D ------------------------------------------------------------------------------

IsoCurve2D::IsoCurve2D(char directionLetter, double iso, double start, double end)
    : direction(directionLetter == 'v' ? 'v' : 'u'),
      isoValue(iso),
      rangeStart(std::min(start, end)),
      rangeEnd(std::max(start, end))
{
}

// The direction letter is part of the identifier, so u and v lines report different types.
std::string IsoCurve2D::getTypeIdentifier() const { return std::string("IsoCurve2D_") + direction; }

std::unique_ptr<ParametricCurve2D> IsoCurve2D::clone() const { return std::make_unique<IsoCurve2D>(*this); }

// The constructor has already sorted the range and settled the letter, so in practice this turns
// down a range of no length.
bool IsoCurve2D::isValid() const { return (direction == 'u' || direction == 'v') && rangeEnd > rangeStart; }

double IsoCurve2D::running(double t) const
{
    // On the range 2 to 6, t = 0.25 gives 3 when running forward and 5 when running backward.
    return backward ? rangeEnd - t * (rangeEnd - rangeStart) : rangeStart + t * (rangeEnd - rangeStart);
}

// Negative for a backward line, so that the derivative points the way the line runs.
double IsoCurve2D::runningSpeed() const { return backward ? rangeStart - rangeEnd : rangeEnd - rangeStart; }

Point2D IsoCurve2D::pointAt(double runningValue) const
{
    return direction == 'u' ? Point2D(isoValue, runningValue) : Point2D(runningValue, isoValue);
}

Point2D IsoCurve2D::evaluate(double t) const { return pointAt(running(t)); }

UVVector IsoCurve2D::evaluateDerivative(double t) const
{
    return direction == 'u' ? UVVector(0.0, runningSpeed()) : UVVector(runningSpeed(), 0.0);
}

std::vector<UVVector> IsoCurve2D::evaluateAll(double t, int order) const
{
    return pointAndDerivatives(evaluate(t), evaluateDerivative(t), UVVector::Zero(), order);
}

double IsoCurve2D::getClosestParameter(const Point2D& point) const
{
    const double value = direction == 'u' ? point.y() : point.x();
    // Finds the fraction as if the line ran forward, then mirrors it if it does not. On the range
    // 2 to 6 a coordinate of 3 gives 0.25, or 0.75 backward, where running returns 3 again.
    const double forward = std::clamp((value - rangeStart) / (rangeEnd - rangeStart), 0.0, 1.0);
    return backward ? 1.0 - forward : forward;
}

std::unique_ptr<ParametricCurve2D> IsoCurve2D::trim(double t0, double t1) const
{
    // running already allows for the direction, and the constructor sorts the two values. Trimming
    // a backward line on 2 to 6 from 0 to 0.25 yields the values 6 and 5, stored as 5 to 6.
    auto piece = std::make_unique<IsoCurve2D>(direction, isoValue, running(t0), running(t1));
    // A new line starts out forward, so without this the piece would run against its parent.
    piece->backward = backward;
    return piece;
}

std::pair<std::unique_ptr<ParametricCurve2D>, std::unique_ptr<ParametricCurve2D>> IsoCurve2D::split(double t) const
{
    return {trim(0.0, t), trim(t, 1.0)};
}

std::unique_ptr<ParametricCurve2D> IsoCurve2D::reverse() const
{
    auto reversed = std::make_unique<IsoCurve2D>(*this);
    // The range stays ascending and only the flag flips, so reversing twice gives back the same
    // line.
    reversed->backward = !backward;
    return reversed;
}

// ---- LinearCurve2D ---------------------------------------------------------------------------

LinearCurve2D::LinearCurve2D(const Point2D& start, const Point2D& end) : startPoint(start), endPoint(end) {}

std::unique_ptr<ParametricCurve2D> LinearCurve2D::clone() const { return std::make_unique<LinearCurve2D>(*this); }

bool LinearCurve2D::isValid() const { return startPoint.distanceTo(endPoint) > 1e-4; }

bool LinearCurve2D::isClosed(const foundation::ToleranceContext& tol) const
{
    return startPoint.isEqual(endPoint, tol);
}

Point2D LinearCurve2D::evaluate(double t) const { return startPoint + t * (endPoint - startPoint); }

std::vector<UVVector> LinearCurve2D::evaluateAll(double t, int order) const
{
    return pointAndDerivatives(evaluate(t), evaluateDerivative(t), UVVector::Zero(), order);
}

double LinearCurve2D::getClosestParameter(const Point2D& point) const
{
    const UVVector d = endPoint - startPoint;
    const double lengthSquared = d.squaredNorm();
    // Guards the division below; with both ends equal each parameter gives the same point.
    if (lengthSquared == 0.0) {
        return 0.0;
    }
    // The segment (0, 0) to (4, 0) and the point (1, 5) give 4 / 16 = 0.25. Feet beyond an end are
    // pulled back to that end.
    return std::clamp((point - startPoint).dot(d) / lengthSquared, 0.0, 1.0);
}

std::unique_ptr<ParametricCurve2D> LinearCurve2D::trim(double t0, double t1) const
{
    // The order of the parameters counts here: t0 above t1 gives a piece running the other way,
    // unlike the iso line's trim.
    return std::make_unique<LinearCurve2D>(evaluate(t0), evaluate(t1));
}

std::pair<std::unique_ptr<ParametricCurve2D>, std::unique_ptr<ParametricCurve2D>> LinearCurve2D::split(double t) const
{
    // Both pieces take the dividing point from the same evaluation, so they meet without a gap,
    // and the outer ends are the stored points themselves.
    return {std::make_unique<LinearCurve2D>(startPoint, evaluate(t)),
            std::make_unique<LinearCurve2D>(evaluate(t), endPoint)};
}

std::unique_ptr<ParametricCurve2D> LinearCurve2D::reverse() const
{
    return std::make_unique<LinearCurve2D>(endPoint, startPoint);
}

} // namespace orn::geometry

// ---- CircularCurve2D -------------------------------------------------------------------------

using orn::foundation::Point2D;
using orn::geometry::ParametricCurve2D;
using orn::geometry::UVVector;

CircularCurve2D::CircularCurve2D(const Point2D& centerPoint, double r, double start, double end)
    : center(centerPoint), radius(r), startAngle(start), endAngle(end)
{
}

std::unique_ptr<ParametricCurve2D> CircularCurve2D::clone() const { return std::make_unique<CircularCurve2D>(*this); }

bool CircularCurve2D::isClosed(const orn::foundation::ToleranceContext& tol) const
{
    // The sign of the sweep is dropped, so an arc from 0 to -2π is closed too.
    return std::abs(std::abs(endAngle - startAngle) - 2.0 * std::numbers::pi) < 1e-6;
}

// The context is there only to fill the parameter, which isClosed does not read.
bool CircularCurve2D::isPeriodic() const { return isClosed(orn::foundation::ToleranceContext()); }

Point2D CircularCurve2D::evaluate(double t) const
{
    const double theta = angleAt(t);
    return center + UVVector(radius * std::cos(theta), radius * std::sin(theta));
}

UVVector CircularCurve2D::evaluateDerivative(double t) const
{
    const double theta = angleAt(t);
    // The sweep keeps its sign, which turns the tangent round for a clockwise arc.
    const double speed = radius * (endAngle - startAngle);
    return {-speed * std::sin(theta), speed * std::cos(theta)};
}

UVVector CircularCurve2D::evaluateSecondDerivative(double t) const
{
    const double theta = angleAt(t);
    const double delta = endAngle - startAngle;
    // The sweep enters squared by the chain rule, so the vector points to the centre whichever way
    // the arc runs.
    const double scale = radius * delta * delta;
    return {-scale * std::cos(theta), -scale * std::sin(theta)};
}

std::vector<UVVector> CircularCurve2D::evaluateAll(double t, int order) const
{
    return orn::geometry::pointAndDerivatives(evaluate(t), evaluateDerivative(t), evaluateSecondDerivative(t), order);
}

double CircularCurve2D::getClosestParameter(const Point2D& point) const
{
    const double delta = endAngle - startAngle;
    // An arc without sweep stays at one point, and its sweep cannot be divided by.
    if (delta == 0.0) {
        return 0.0;
    }
    const double theta = std::atan2(point.y() - center.y(), point.x() - center.x());
    // The point's angle as a parameter, moved by whole turns to the first one at or after 0.
    const double turn = 2.0 * std::numbers::pi / std::abs(delta);
    // Dividing by the signed sweep makes s grow along the arc in either direction. For an arc from
    // 0 to π/2 and a point at angle -π/2, s is -1 and a turn is 4, so the next step moves s to 3,
    // which is off the arc.
    double s = (theta - startAngle) / delta;
    s -= std::floor(s / turn) * turn;
    if (s <= 1.0) {
        return s;
    }
    // The angle falls in the gap between the ends, so the nearer end wins, and the start wins a
    // tie.
    return point.distanceTo(evaluate(0.0)) <= point.distanceTo(evaluate(1.0)) ? 0.0 : 1.0;
}

std::unique_ptr<ParametricCurve2D> CircularCurve2D::trim(double t0, double t1) const
{
    // The new angles are not reduced to one turn, so the piece keeps the direction of its parent
    // when t0 is below t1.
    return std::make_unique<CircularCurve2D>(center, radius, angleAt(t0), angleAt(t1));
}

std::pair<std::unique_ptr<ParametricCurve2D>, std::unique_ptr<ParametricCurve2D>> CircularCurve2D::split(double t) const
{
    return {std::make_unique<CircularCurve2D>(center, radius, startAngle, angleAt(t)),
            std::make_unique<CircularCurve2D>(center, radius, angleAt(t), endAngle)};
}

std::unique_ptr<ParametricCurve2D> CircularCurve2D::reverse() const
{
    // Swapping the angles changes the sign of the sweep while the same points are covered.
    return std::make_unique<CircularCurve2D>(center, radius, endAngle, startAngle);
}

std::vector<Point2D> CircularCurve2D::adaptiveTessellate(double tolerance) const
{
    constexpr int kMinimumPoints = 8;
    constexpr int kMaximumPoints = 100000;
    const double span = std::abs(endAngle - startAngle);
    // This value stands when the tolerance is zero, negative or NaN, as neither branch below is
    // then taken.
    int count = kMaximumPoints;
    if (tolerance >= radius) {
        count = kMinimumPoints;
    } else if (tolerance > 0.0) {
        // A chord over the angle phi deviates by r (1 - cos(phi / 2)) from the arc.
        const double largestStep = 2.0 * std::acos(1.0 - tolerance / radius);
        // The limit is applied while the count is still a double, because a tiny step could give a
        // number too large for int. Radius 1, a full turn and tolerance 0.01 give a step of about
        // 0.283, so 23 steps and a count of 24.
        count = static_cast<int>(std::min<double>(kMaximumPoints, std::ceil(span / largestStep) + 1.0));
    }
    return tessellate(std::max(kMinimumPoints, count));
}
