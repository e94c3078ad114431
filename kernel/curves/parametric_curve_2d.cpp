/*
 * Measures, samples and compares plane curves using only their point, derivative and interval
 * functions, so it works for any concrete curve type. Tangent and curvature first ask hasSpeed
 * whether the derivative is more than rounding noise, and give zero if it is not. Lengths come
 * from integrating the speed, polylines from even or chord-driven sampling. The helper functions
 * at the end convert between parameters and interval fractions, compare two curves and check how a
 * list of curves joins end to start.
 */
#include "curves/parametric_curve_2d.h"

#include "foundation/adaptive_simpson.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orn::geometry {

using foundation::Point2D;

namespace {

constexpr int kMaxRefinementDepth = 20;

// Distance from m to the segment a-b (to a when the segment has no length).
double distanceToChord(const Point2D& a, const Point2D& b, const Point2D& m)
{
    const UVVector chord = b - a;
    const double lengthSquared = chord.squaredNorm();
    if (lengthSquared == 0.0) {
        return m.distanceTo(a);
    }
    // The clamp measures to the nearer end when m projects outside the segment. With a = (0,0), b
    // = (4,0) and m = (6,0), s is cut from 1.5 to 1 and the distance is 2, where the infinite line
    // would give 0 and hide a curve that doubles back.
    const double s = std::clamp((m - a).dot(chord) / lengthSquared, 0.0, 1.0);
    return (m.asVector() - (a.asVector() + s * chord)).norm();
}

} // namespace

bool ParametricCurve2D::isValidParameter(double t) const { return getParameterInterval().contains(t); }

// A speed below what rounding of the curve's coordinates leaves of a derivative over its parameter
// range is no speed: its direction is noise. The coordinates, not a fixed figure, set it, so a
// curve in a tiny parameter patch keeps its tangents.
bool ParametricCurve2D::hasSpeed(double t, double speed) const
{
    const ParameterInterval2D range = getParameterInterval();
    double farthest = evaluate(t).asVector().cwiseAbs().maxCoeff();
    for (const double end : {range.start, range.end})
        farthest = std::max(farthest, evaluate(end).asVector().cwiseAbs().maxCoeff());
    const double span = range.end - range.start;
    // Speed times span does not depend on how the curve is parametrised: doubling the range halves
    // the speed. With coordinates up to 1 and a span of 1 the limit is about 1.4e-14. The strict
    // comparison rejects zero speed even when all three sampled points are at the origin.
    return speed * span > 64.0 * std::numeric_limits<double>::epsilon() * farthest;
}

double ParametricCurve2D::getTangentMagnitude(double t) const { return evaluateDerivative(t).norm(); }

// Callers have to expect the zero vector, which stands for no tangent at this parameter.
UVVector ParametricCurve2D::getUnitTangent(double t) const
{
    const UVVector d = evaluateDerivative(t);
    const double speed = d.norm();
    return hasSpeed(t, speed) ? UVVector(d / speed) : UVVector::Zero();
}

double ParametricCurve2D::getCurvature(double t) const
{
    const UVVector d1 = evaluateDerivative(t);
    const UVVector d2 = evaluateSecondDerivative(t);
    const double speed = d1.norm();
    // Unsigned, so it does not tell left from right turns. A circle of radius 2 over its angle has
    // |d1| = |d2| = 2, giving 4 / 8 = 0.5. A point without speed reports 0, the same as a straight
    // one.
    return hasSpeed(t, speed) ? std::abs(d1.x() * d2.y() - d1.y() * d2.x()) / (speed * speed * speed) : 0.0;
}

double ParametricCurve2D::getArcLength(double t0, double t1) const
{
    // Signed: from t1 back to t0 the length counts negative.
    if (t1 < t0) {
        return -getArcLength(t1, t0);
    }
    return foundation::integrateAdaptiveSimpson([this](double t) { return evaluateDerivative(t).norm(); }, t0, t1,
                                                1e-8, 100);
}

double ParametricCurve2D::getTotalLength() const
{
    const ParameterInterval2D interval = getParameterInterval();
    return getArcLength(interval.start, interval.end);
}

std::vector<Point2D> ParametricCurve2D::tessellate(int count) const
{
    std::vector<Point2D> points;
    // The count must not be negative: the cast would make it a huge size and reserve would throw.
    // Zero gives an empty list.
    points.reserve(static_cast<std::size_t>(count));
    const ParameterInterval2D interval = getParameterInterval();
    // A single point is handled apart because the step below divides by count - 1.
    if (count == 1) {
        points.push_back(evaluate(interval.start));
        return points;
    }
    for (int i = 0; i < count; ++i) {
        points.push_back(evaluate(interval.start + interval.length() * i / (count - 1)));
    }
    return points;
}

bool ParametricCurve2D::isWithinUVBounds(double uMin, double uMax, double vMin, double vMax) const
{
    const ParameterInterval2D interval = getParameterInterval();
    // Judges 101 evenly spaced points, ends included, and a point on the bound counts as inside.
    // What the curve does between samples does not enter the answer.
    for (int i = 0; i <= 100; ++i) {
        const Point2D p = evaluate(interval.start + interval.length() * i / 100.0);
        if (p.x() < uMin || p.x() > uMax || p.y() < vMin || p.y() > vMax) {
            return false;
        }
    }
    return true;
}

std::vector<Point2D> ParametricCurve2D::chordRefinedTessellation(double tolerance, int initialCount) const
{
    const ParameterInterval2D interval = getParameterInterval();
    // At least two samples are needed, as the step divides by initialCount - 1. More of them help
    // with symmetric shapes: the middle of a full sine wave lies on its chord, so a single
    // starting span would pass as straight.
    initialCount = std::max(initialCount, 2);
    std::vector<Point2D> points{evaluate(interval.start)};
    const std::function<void(double, const Point2D&, double, const Point2D&, int)> refine =
        [&](double t0, const Point2D& p0, double t1, const Point2D& p1, int depth) {
            const double tm = 0.5 * (t0 + t1);
            const Point2D pm = evaluate(tm);
            // The depth limit ends the recursion where the chord test cannot be met, such as at a
            // jump or with a tolerance of 0. One starting span yields at most 2^20 pieces.
            if (depth < kMaxRefinementDepth && distanceToChord(p0, p1, pm) > tolerance) {
                refine(t0, p0, tm, pm, depth + 1);
                refine(tm, pm, t1, p1, depth + 1);
                return;
            }
            // Only the end of an accepted piece is added, since its start is already in the list.
            // With the first half refined before the second, points come out in parameter order
            // without repeated joints.
            points.push_back(p1);
        };
    double previousT = interval.start;
    Point2D previous = points.front();
    for (int i = 1; i < initialCount; ++i) {
        const double t = interval.start + interval.length() * i / (initialCount - 1);
        const Point2D p = evaluate(t);
        refine(previousT, previous, t, p, 0);
        previousT = t;
        previous = p;
    }
    return points;
}

namespace ParametricCurve2DUtils {

namespace {

Point2D startPoint(const ParametricCurve2D& curve) { return curve.evaluate(curve.getParameterInterval().start); }
Point2D endPoint(const ParametricCurve2D& curve) { return curve.evaluate(curve.getParameterInterval().end); }

} // namespace

double closestParameter(const ParametricCurve2D& curve, const Point2D& point)
{
    const ParameterInterval2D interval = curve.getParameterInterval();
    // Treats the curve's own answer as a fraction of the interval: 0.25 on [2, 6] becomes
    // parameter 3.
    return interval.start + curve.getClosestParameter(point) * interval.length();
}

double fractionOf(const ParametricCurve2D& curve, double t)
{
    const ParameterInterval2D interval = curve.getParameterInterval();
    // Inverse of the conversion above: 3 on [2, 6] gives 0.25. The result is not clamped, so 7
    // gives 1.25, and the interval must have a length other than zero.
    return (t - interval.start) / interval.length();
}

double computeArcLength(const ParametricCurve2D& curve, double t0, double t1, double tolerance)
{
    return curve.getArcLength(t0, t1);
}

bool areGeometricallyEquivalent(const ParametricCurve2D& a, const ParametricCurve2D& b, double tolerance)
{
    const ParameterInterval2D ia = a.getParameterInterval();
    const ParameterInterval2D ib = b.getParameterInterval();
    for (int i = 0; i <= 100; ++i) {
        const double s = i / 100.0;
        // Points are paired by equal fractions, so [0, 1] and [0, 5] can match. Pace and direction
        // count too: a reversed curve is compared start against end.
        if (a.evaluate(ia.start + s * ia.length()).distanceTo(b.evaluate(ib.start + s * ib.length())) > tolerance) {
            return false;
        }
    }
    return true;
}

bool validateClosedLoop(const CurveList& curves, double tolerance)
{
    const std::size_t n = curves.size();
    // A loop needs at least three curves here, so two half circles that meet at both ends are
    // refused.
    if (n < 3) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const auto& current = curves[i];
        // The modulo pairs the last curve with the first, which is the joint that closes the loop.
        const auto& next = curves[(i + 1) % n];
        if (!current || !next || endPoint(*current).distanceTo(startPoint(*next)) > tolerance) {
            return false;
        }
    }
    return true;
}

std::vector<double> findBoundaryGaps(const CurveList& curves)
{
    std::vector<double> gaps;
    const std::size_t n = curves.size();
    if (n < 2) {
        return gaps;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const auto& current = curves[i];
        const auto& next = curves[(i + 1) % n];
        // Entry i belongs to the joint after curve i, and -1 keeps that numbering where a curve is
        // empty. With four curves and curve 2 empty, entries 1 and 2 are both -1.
        gaps.push_back(current && next ? endPoint(*current).distanceTo(startPoint(*next)) : -1.0);
    }
    return gaps;
}

} // namespace ParametricCurve2DUtils

} // namespace orn::geometry
