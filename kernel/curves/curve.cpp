/*
 * Supplies the default measuring, sampling and editing behaviour of curves on top of a few
 * primitives: evaluation, derivatives, a parameter interval and a bounding box. The base routines
 * derive tangents, curvature, lengths, polylines and closest points from these, and treat a speed
 * below a tiny share of the curve's size as a stop. Control-point curves take their box and plane
 * from the control points and cache both until shapeChanged is called. Spline curves read their
 * data through splineView and check its shape before evaluating; their edits copy the data into
 * homogeneous form, change it there and build a new curve. A pending matrix stays apart from the
 * geometry until applyMatrix bakes it in.
 */
#include "curves/curve.h"

#include "foundation/adaptive_simpson.h"
#include "foundation/centred_span.h"
#include "foundation/closest_parameter.h"
#include "foundation/gauss_kronrod.h"

#include <Eigen/Eigenvalues>
#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

namespace orn::geometry {

using foundation::BoundingBox;
using foundation::Point3D;
using foundation::ToleranceContext;
using foundation::Transform3D;
using foundation::Vector3D;
namespace spline = foundation::spline;

namespace {

// Fraction of a curve's mean speed (or of its mean second derivative) below which it counts as
// vanishing; relative, so that small curves and long parameter ranges keep their directions.
constexpr double kStationaryFraction = 1e-10;

// Relative agreement of the two quadrature rules on a piece of a length; the Kronrod value is then
// good to rounding. A piece still apart after this many halvings is refused.
constexpr double kPieceTolerance = 1e-12;
constexpr int kMaxHalvings = 40;

// The unit normal of the one plane that holds every point, turned toward +z (toward +y, then +x,
// for planes that contain the z direction); empty when the points leave every plane or lie on
// one line.
std::optional<Eigen::Vector3d> commonPlaneNormal(const std::vector<Eigen::Vector3d>& points)
{
    // The centroid below divides by the number of points, so an empty set has to leave here.
    if (points.empty()) {
        return std::nullopt;
    }
    Eigen::Vector3d centroid = Eigen::Vector3d::Zero();
    for (const auto& point : points) {
        centroid += point;
    }
    centroid /= static_cast<double>(points.size());
    Eigen::Matrix3d scatter = Eigen::Matrix3d::Zero();
    double extent = 0.0;
    for (const auto& point : points) {
        scatter += (point - centroid) * (point - centroid).transpose();
        extent = std::max(extent, (point - centroid).norm());
    }
    // The solver sorts eigenvalues in increasing order: column 0 is the direction in which the
    // points spread least, the candidate normal, and column 2 the one in which they spread most,
    // the candidate line.
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(scatter);
    Eigen::Vector3d normal = solver.eigenvectors().col(0).normalized();
    const Eigen::Vector3d along = solver.eigenvectors().col(2).normalized();
    // On the plane to a share of the points' own extent, or to what rounding of their coordinates
    // leaves where that is coarser: the same test at every size and placement.
    double farthest = 0.0;
    for (const auto& point : points) {
        farthest = std::max(farthest, point.cwiseAbs().maxCoeff());
    }
    // For points spanning 10 units near coordinate 1e6 the first term is 1e-8 and the second about
    // 1.4e-8, so rounding decides; near the origin the first one does.
    const double tolerance = std::max(1e-9 * extent, 64.0 * std::numeric_limits<double>::epsilon() * farthest);
    bool collinear = true;
    for (const auto& point : points) {
        const Eigen::Vector3d offset = point - centroid;
        if (std::abs(offset.dot(normal)) > tolerance) {
            return std::nullopt;
        }
        // Stays true while the points so far lie within tolerance of the line through the
        // centroid. Coincident points pass as well, so they also end without a normal.
        collinear = collinear && (offset - along * offset.dot(along)).norm() <= tolerance;
    }
    // Points on one line lie in every plane through it: there is no one plane, and the
    // eigenvector across the line would be whichever direction rounding picked.
    if (collinear) {
        return std::nullopt;
    }
    constexpr double kAxisZero = 1e-12;
    // The first component that is not practically zero, in the order z, y, x, decides the sign:
    // (0, -1, 0) has no z part, leads with -1 and is returned as (0, 1, 0). Opposite eigenvectors
    // of one plane thus give the same answer.
    const double leading = std::abs(normal.z()) > kAxisZero   ? normal.z()
                           : std::abs(normal.y()) > kAxisZero ? normal.y()
                                                              : normal.x();
    return leading < 0.0 ? Eigen::Vector3d(-normal) : normal;
}

} // namespace

// ---- Curve -----------------------------------------------------------------------------------

bool Curve::isValidParameter(double t) const { return getParameterInterval().contains(t); }

// The speed at or below which the curve counts as standing still: a box diagonal of 10 over a
// parameter length of 2 gives 5e-10. With an empty box or an interval without length there is no
// scale, and the 0 returned lets every positive speed count as motion.
double Curve::stationarySpeed() const
{
    const BoundingBox box = getBoundingBox();
    const double length = std::abs(getParameterInterval().length());
    if (box.isEmpty() || !(length > 0.0)) {
        return 0.0;
    }
    return kStationaryFraction * box.diagonal().magnitude() / length;
}

// Unit direction of travel, or the zero vector when neither the first nor the second derivative
// gives one. Callers have to test for zero before using it as a direction.
Vector3D Curve::getTangent(double t) const
{
    const CurveEvaluation e = evaluateDerivatives(t, 1);
    if (!e.valid) {
        return Vector3D::zero();
    }
    const double stop = stationarySpeed();
    const double speed = e.derivatives[0].magnitude();
    if (speed > stop) {
        return e.derivatives[0] / speed;
    }
    // Near a stop C'(s) ≈ C''(t)·(s − t): inside the interval that points along C'' after the stop
    // and against it before one, as at the interval's end.
    const CurveEvaluation second = evaluateDerivatives(t, 2);
    const double acceleration = second.valid ? second.derivatives[1].magnitude() : 0.0;
    // Dividing the speed limit by the parameter length once more gives a limit in units of the
    // second derivative. The negated comparison also sends a NaN to the zero result.
    if (!(acceleration > stop / std::abs(getParameterInterval().length()))) {
        return Vector3D::zero();
    }
    // For x = (1 - t)² on [0, 1], the speed vanishes at t = 1 and C'' is +2, yet the curve arrives
    // moving toward -x; the sign -1 gives that direction. For x = t² at t = 0 the sign +1 is
    // right.
    const double sense = t >= getParameterInterval().end ? -1.0 : 1.0;
    return second.derivatives[1] * (sense / acceleration);
}

// Unit vector toward the side the curve bends to, or zero at a stop, on a straight stretch or
// where the derivatives are not valid. Unlike getTangent it has no fallback at a stop.
Vector3D Curve::getNormal(double t) const
{
    const CurveEvaluation e = evaluateDerivatives(t, 2);
    if (!e.valid) {
        return Vector3D::zero();
    }
    const double speed = e.derivatives[0].magnitude();
    if (!(speed > stationarySpeed())) {
        return Vector3D::zero();
    }
    const Vector3D tangent = e.derivatives[0] / speed;
    // Removes the part of C'' that only changes the speed along the curve; what remains is
    // perpendicular to the tangent and does not depend on how the parameter runs.
    const Vector3D normal = e.derivatives[1] - tangent * e.derivatives[1].dot(tangent);
    // Straight where the second derivative runs along the tangent (up to rounding).
    const double bend = normal.magnitude();
    return bend > kStationaryFraction * e.derivatives[1].magnitude() ? normal / bend : Vector3D::zero();
}

// Computes |C' × C''| / |C'|³, which is not affected by the parametrization. A circle of radius 2
// driven by its angle has |C'| = |C''| = 2, so 4 / 8 = 0.5. A stop returns 0 because the quotient
// has no usable value there.
double Curve::getCurvature(double t) const
{
    const CurveEvaluation e = evaluateDerivatives(t, 2);
    if (!e.valid) {
        return 0.0;
    }
    const double speed = e.derivatives[0].magnitude();
    if (!(speed > stationarySpeed())) {
        return 0.0;
    }
    return e.derivatives[0].cross(e.derivatives[1]).magnitude() / (speed * speed * speed);
}

double Curve::getArcLength(double t0, double t1) const
{
    // The limits may come in either order, so the length does not turn negative. They are not
    // clamped to the parameter interval here.
    if (t1 < t0) {
        std::swap(t0, t1);
    }
    const auto speed = [this](double t) {
        const CurveEvaluation e = evaluateDerivatives(t, 1);
        // A parameter without valid derivatives adds nothing to the length instead of raising an
        // error.
        return e.valid ? e.derivatives[0].magnitude() : 0.0;
    };
    return foundation::integrateAdaptiveSimpson(speed, t0, t1, 1e-8, 1000);
}

double Curve::kinkAllowancePerWidth(const std::vector<double>& cuts,
                                    const std::function<Eigen::Vector3d(double)>& point)
{
    // Where a kink of the speed escapes the cuts, only an absolute agreement is reached: this
    // share of the length, spread over the domain by width.
    constexpr double kLengthTolerance = 1e-11;
    // Eight chords on each piece between cuts: the sum only scales a tolerance, so a rough length
    // is enough.
    constexpr int kChordsPerPiece = 8;
    if (cuts.size() < 2) {
        return 0.0;
    }
    // The chords' length falls short of the curve's by a small share only, and costs a few points.
    double chords = 0.0;
    // The last point is carried from one piece into the next, so the chords form one connected
    // polyline and a shared cut is evaluated once.
    Eigen::Vector3d previous = point(cuts.front());
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        for (int i = 1; i <= kChordsPerPiece; ++i) {
            const Eigen::Vector3d next = point(cuts[k] + (cuts[k + 1] - cuts[k]) * i / kChordsPerPiece);
            chords += (next - previous).norm();
            previous = next;
        }
    }
    const double width = cuts.back() - cuts.front();
    // Expressed per unit of parameter, so that the shares of the pieces add up to the whole
    // allowance: chords of 200 over a width of 2 give 1e-9 per unit, and 2e-9 for the full range,
    // which is 1e-11 of 200.
    return width > 0.0 ? kLengthTolerance * chords / width : 0.0;
}

// Adds up Gauss-Kronrod integrals between neighbouring cuts. The cuts must ascend, and kinks of
// the speed belong on them; one that lies inside a piece has to be absorbed by allowancePerWidth.
double Curve::lengthOverSmoothPieces(const std::vector<double>& cuts, const std::function<double(double)>& speed,
                                     double allowancePerWidth)
{
    double length = 0.0;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        length += foundation::integrateGaussKronrod(speed, cuts[k], cuts[k + 1], kPieceTolerance, kMaxHalvings,
                                                    allowancePerWidth);
    }
    return length;
}

// Like lengthOverSmoothPieces, but for one span whose speed is available from both ends, so that
// the integrator can count the parameter from the nearer one. Cuts are measured from the span's
// start, and the span must already have been moved into place with take.
double Curve::lengthOverSpan(const std::vector<double>& cuts, const spline::CentredSpan& span,
                             const std::function<double(double)>& fromStart,
                             const std::function<double(double)>& fromEnd, double allowancePerWidth)
{
    // A weight that hands over to one R times lighter does so within about 1/R of the span from
    // its end, log2 R halvings deeper than a polynomial span needs.
    const double spread = span.weightSpread();
    // A spread of 1024 adds log2 1024 = 10 halvings to the usual 40. A spread of 1 or less adds
    // none, which also keeps the logarithm away from zero and negative values.
    const int halvings = kMaxHalvings + (spread > 1.0 ? static_cast<int>(std::ceil(std::log2(spread))) : 0);
    double length = 0.0;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        length += foundation::integrateGaussKronrodFromNearerEnd(fromStart, fromEnd, span.width(), cuts[k],
                                                                 cuts[k + 1], kPieceTolerance, halvings,
                                                                 allowancePerWidth);
    }
    return length;
}

double Curve::getTotalLength() const
{
    const ParameterInterval interval = getParameterInterval();
    return getArcLength(interval.start, interval.end);
}

// Tests 65 evenly spaced points, both ends included, because a general curve has no control points
// to judge by. ParametricCurve replaces this with a test of its control points.
std::optional<Eigen::Vector3d> Curve::planeNormal() const
{
    constexpr int kPlaneSamples = 65;
    const ParameterInterval interval = getParameterInterval();
    std::vector<Eigen::Vector3d> points;
    for (int i = 0; i < kPlaneSamples; ++i) {
        points.push_back(evaluate(interval.start + interval.length() * i / (kPlaneSamples - 1)).asVector());
    }
    return commonPlaneNormal(points);
}

double Curve::clampParameter(double t) const
{
    const ParameterInterval interval = getParameterInterval();
    // A NaN compares false in std::min and therefore comes out as the interval's end.
    return std::max(interval.start, std::min(interval.end, t));
}

// Compares the end of this curve with the start of the other. The order matters: curves that meet
// at other ends do not pass, and the G1 and G2 tests build on the same joint.
bool Curve::isG0ContinuousWith(const Curve& other, const ToleranceContext& tol) const
{
    return evaluate(getParameterInterval().end).isEqual(other.evaluate(other.getParameterInterval().start), tol);
}

bool Curve::isG1ContinuousWith(const Curve& other, const ToleranceContext& tol) const
{
    if (!isG0ContinuousWith(other, tol)) {
        return false;
    }
    const Vector3D t1 = getTangent(getParameterInterval().end);
    const Vector3D t2 = other.getTangent(other.getParameterInterval().start);
    // getTangent returns an exact zero vector when it finds no direction, so an exact comparison
    // is enough; without a direction there is nothing to compare.
    if (t1.magnitude() == 0.0 || t2.magnitude() == 0.0) {
        return false;
    }
    return std::abs(std::abs(t1.dot(t2)) - 1.0) <= tol.angularTolerance();
}

bool Curve::isG2ContinuousWith(const Curve& other, const ToleranceContext& tol) const
{
    if (!isG1ContinuousWith(other, tol)) {
        return false;
    }
    const double k1 = getCurvature(getParameterInterval().end);
    const double k2 = other.getCurvature(other.getParameterInterval().start);
    return std::abs(k1 - k2) <= tol.geometricTolerance();
}

// The two end points are added here and the recursion adds just interior midpoints, so the list
// runs in parameter order and repeats no parameter. The result holds at least the two ends.
std::vector<Point3D> Curve::tessellate(double tolerance) const
{
    const ParameterInterval interval = getParameterInterval();
    std::vector<Point3D> points{evaluate(interval.start)};
    adaptiveTessellateRecursive(interval.start, interval.end, tolerance, points);
    points.push_back(evaluate(interval.end));
    return points;
}

// Halves a span until its midpoint lies within tolerance of the chord between its ends. It appends
// interior points but not the ends, which the caller owns.
void Curve::adaptiveTessellateRecursive(double t0, double t1, double tolerance, std::vector<Point3D>& points) const
{
    const double tm = (t0 + t1) * 0.5;
    const Point3D p0 = evaluate(t0);
    const Point3D p1 = evaluate(t1);
    const Point3D pm = evaluate(tm);
    const Eigen::Vector3d chord = p1 - p0;
    const double chordSquared = chord.squaredNorm();
    // A span whose ends coincide (a closed curve in one span) measures its midpoint against the
    // common end point instead of a chord that has no direction.
    double deviation = (pm - p0).norm();
    if (chordSquared > 0.0) {
        // Clamping keeps the foot on the chord itself, so a midpoint that runs out past an end is
        // measured to that end and not to the extended line.
        const double s = std::clamp((pm - p0).dot(chord) / chordSquared, 0.0, 1.0);
        deviation = (pm - (p0 + s * chord)).norm();
    }
    // The width limit ends the recursion where the tolerance cannot be reached, for example at a
    // jump.
    if (deviation > tolerance && t1 - t0 > 1e-8) {
        adaptiveTessellateRecursive(t0, tm, tolerance, points);
        // Pushed between the two halves to keep the points in ascending parameter order.
        points.push_back(pm);
        adaptiveTessellateRecursive(tm, t1, tolerance, points);
    }
}

// Spaces the points evenly in the parameter, not in length, with both ends included: five points
// on [0, 1] fall at 0, 0.25, 0.5, 0.75 and 1. A count of zero or less gives an empty list.
std::vector<Point3D> Curve::tessellateUniform(int count) const
{
    std::vector<Point3D> points;
    if (count <= 0) {
        return points;
    }
    const ParameterInterval interval = getParameterInterval();
    // A single point has to be handled apart, since the spacing below divides by count - 1.
    if (count == 1) {
        points.push_back(evaluate(interval.start));
        return points;
    }
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        points.push_back(evaluate(interval.start + interval.length() * i / (count - 1)));
    }
    return points;
}

// Turns a tolerance into a point count: 50 / 0.5 gives 100, while 50 / 10 = 5 is raised to a
// minimum of 10. A tolerance that is zero, negative or NaN, or so small that the quotient
// overflows, gives the minimum.
int Curve::uniformTessellationCount(double numerator, double tolerance, int minimum)
{
    const double quotient = numerator / tolerance;
    if (!(tolerance > 0.0) || !std::isfinite(quotient)) {
        return minimum;
    }
    // The cap is applied while the value is still a double, because converting a double beyond the
    // range of int is undefined behaviour.
    const double bounded = std::min(std::trunc(quotient), static_cast<double>(kMaxTessellationPoints));
    return std::max(minimum, static_cast<int>(bounded));
}

// Searches the whole interval. A curve that is periodic or closes within the default tolerance is
// searched as closed, so its start and end count as neighbours.
double Curve::closestParameterBySampling(const Point3D& point, int samples) const
{
    const ParameterInterval interval = getParameterInterval();
    return closestParameterBySampling(point, samples, interval.start, interval.end,
                                      isPeriodic() || isClosed(ToleranceContext()));
}

double Curve::closestParameterBySampling(const Point3D& point, int samples, double a, double b, bool closed) const
{
    // The search gets two functions: the plain distance, for which position is enough, and the
    // residual for refining, which needs second derivatives and is left out where they are not
    // valid.
    return foundation::closestParameterOnInterval(
        a, b, samples, closed, [&](double t) { return evaluate(t).distanceTo(point); },
        [&](double t) -> std::optional<foundation::ClosestPointResidual> {
            const CurveEvaluation e = evaluateDerivatives(t, 2);
            if (!e.valid) {
                return std::nullopt;
            }
            const Eigen::Vector3d d = e.point - point;
            const Eigen::Vector3d& c1 = e.derivatives[0].asVector();
            const Eigen::Vector3d& c2 = e.derivatives[1].asVector();
            // With d = C - P, the first value d · C' is half the slope of the squared distance and
            // vanishes where d is perpendicular to the curve; the second, C' · C' + d · C'', is
            // its derivative, as a Newton step needs.
            return foundation::ClosestPointResidual{d.dot(c1), c1.dot(c1) + d.dot(c2)};
        });
}

// Replaces the pending matrix without combining it with the previous one. The geometry does not
// move until applyMatrix is called.
void Curve::setMatrix(const Transform3D& matrix) { pendingMatrix = matrix; }

Transform3D Curve::getMatrix() const { return pendingMatrix; }

// Compares within the default tolerance, so a matrix that differs from the identity by less than
// that is not applied by applyMatrix.
bool Curve::hasPendingTransform() const { return !pendingMatrix.isIdentity(ToleranceContext()); }

void Curve::applyMatrix()
{
    if (!hasPendingTransform()) {
        return;
    }
    // Transform first, reset afterwards: if the geometry refuses the matrix by throwing, as a
    // circle does for a transform that is not a similarity, the matrix is still pending.
    applyTransformToGeometry(pendingMatrix);
    pendingMatrix = Transform3D::identity();
}

void Curve::resetMatrix() { pendingMatrix = Transform3D::identity(); }

// ---- AnalyticCurve ---------------------------------------------------------------------------

bool AnalyticCurve::isExact() const { return true; }

// The tolerance sets just the number of evenly spaced points: 0.5 gives 100, and 5 or more gives
// the minimum of 10.
std::vector<Point3D> AnalyticCurve::adaptiveTessellate(double tolerance) const
{
    return tessellateUniform(uniformTessellationCount(50.0, tolerance, 10));
}

// ---- ParametricCurve -------------------------------------------------------------------------

BoundingBox ParametricCurve::getBoundingBox() const
{
    // The box surrounds the control points, so it can be larger than the curve. It is built on
    // first use and kept; stationarySpeed asks for it on each tangent, which would otherwise walk
    // the points again.
    if (!shapeCache.box) {
        BoundingBox box;
        for (const Point3D& p : getControlPoints()) {
            box.addPoint(p);
        }
        shapeCache.box = box;
    }
    return *shapeCache.box;
}

std::optional<Eigen::Vector3d> ParametricCurve::planeNormal() const
{
    // Two levels of optional: the outer one is empty while nothing has been computed, the inner
    // one when the points have no common plane. A negative answer is therefore cached too.
    if (!shapeCache.plane) {
        std::vector<Eigen::Vector3d> points;
        for (const Point3D& p : getControlPoints()) {
            points.push_back(p.asVector());
        }
        shapeCache.plane = commonPlaneNormal(points);
    }
    return *shapeCache.plane;
}

// Drops the cached box and plane together. Code that changes control points has to call this, or
// both keep describing the old shape.
void ParametricCurve::shapeChanged() { shapeCache = {}; }

double ParametricCurve::getControlPolygonLength() const
{
    const std::vector<Point3D> points = getControlPoints();
    double length = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        length += points[i].distanceTo(points[i - 1]);
    }
    return length;
}

// ---- SplineCurve -----------------------------------------------------------------------------

namespace {

// The condition for indexing the arrays: a degree in range, more points than the degree, points +
// degree + 1 knots and, for a rational curve, one weight per point. A cubic with 4 points needs 8
// knots. The order of the knots is not examined here.
bool evaluable(const spline::CurveView& v)
{
    const int n = v.count();
    return v.degree >= 1 && v.degree <= spline::kMaxDegree && n > v.degree &&
           static_cast<int>(v.knots.size()) == n + v.degree + 1 && (!v.rational() || v.weights.size() == v.points.size());
}

} // namespace

bool SplineCurve::hasEvaluableShape() const { return evaluable(splineView()); }

std::vector<double> SplineCurve::reciprocalsFor(std::span<const Point3D> points, std::span<const double> knots, int degree)
{
    // Checked with an empty weight list, as weights play no part in the knots. A shape that cannot
    // be evaluated gets an empty table.
    if (!evaluable({degree, knots, points, {}, {}})) {
        return {};
    }
    return spline::knotReciprocals(degree, knots);
}

namespace {

double clampIntoDomain(const spline::CurveView& v, double t)
{
    // The domain leaves out the first and last `degree` knots: for a cubic on 0,0,0,0,1,1,1,1 it
    // runs from knots[3] = 0 to knots[4] = 1. The view must be evaluable, or these indices may lie
    // outside the array.
    return std::clamp(t, v.knots[v.degree], v.knots[v.knots.size() - v.degree - 1]);
}

} // namespace

bool SplineCurve::isClosed(const ToleranceContext& tol) const
{
    if (!hasEvaluableShape()) {
        return false;
    }
    const ParameterInterval interval = getParameterInterval();
    // Compares positions only; the directions at the joint may differ.
    return evaluate(interval.start).isEqual(evaluate(interval.end), tol);
}

// A spline whose ends meet is reported through isClosed instead, and closestParameterBySampling
// accepts either.
bool SplineCurve::isPeriodic() const { return false; }

// Parameters outside the domain give the nearer end point, without extrapolation. A shape that
// cannot be evaluated gives the origin, which looks like any other point, so callers who must tell
// them apart can use hasEvaluableShape.
Point3D SplineCurve::evaluate(double t) const
{
    const spline::CurveView v = splineView();
    if (!evaluable(v)) {
        return Point3D::origin();
    }
    return Point3D(spline::curvePoint(v, clampIntoDomain(v, t)));
}

CurveEvaluation SplineCurve::evaluateDerivatives(double t, int order) const
{
    CurveEvaluation result;
    const spline::CurveView v = splineView();
    if (order < 0 || !evaluable(v)) {
        return result;
    }
    // Orders above kMaxDerivative are cut back, since the local array has no room for them. The
    // result still counts as valid, and the entries beyond the limit are left as constructed.
    const int nd = std::min(order, spline::kMaxDerivative);
    std::array<Eigen::Vector3d, spline::kMaxDerivative + 1> values;
    spline::curveDerivatives(v, clampIntoDomain(v, t), nd, values.data());
    result.point = Point3D(values[0]);
    for (int k = 1; k <= nd; ++k) {
        // Entry k - 1 holds the k-th derivative; the position itself goes into point.
        result.derivatives[k - 1] = Vector3D(values[k]);
    }
    result.valid = true;
    return result;
}

namespace {

// Where the speed has a local minimum inside (a, b), a piece of one span: the sign changes of
// C' · C'' (half the rate of the squared speed) from negative to positive on dense samples, each
// bisected. A curve that turns back along itself stops at such a point, and its speed has a kink
// there, which no quadrature rule across it resolves; split there, both sides are smooth.
std::vector<double> speedMinima(const spline::CurveView& v, double a, double b)
{
    constexpr int kSamplesPerDegree = 8;
    constexpr int kBisections = 60;
    // For x = (t - 0.5)² the rate is 2(t - 0.5) · 2 = 4t - 2. It turns from negative to positive
    // at 0.5, exactly where the speed |2t - 1| has its kink.
    const auto rate = [&](double t) {
        std::array<Eigen::Vector3d, 3> d;
        spline::curveDerivatives(v, t, 2, d.data());
        return d[1].dot(d[2]);
    };
    std::vector<double> minima;
    const int samples = kSamplesPerDegree * (v.degree + 1);
    double before = a;
    // Sampled slightly inside, because a curve that starts from rest has a rate of 0 at a itself
    // and shows its sign only after it. The bracket still begins at a.
    double rateBefore = rate(a + 1e-9 * (b - a));
    for (int i = 1; i <= samples; ++i) {
        // Just inside the span at its right end, where the derivatives are those of the next span.
        const double after = i < samples ? a + (b - a) * i / samples : b - 1e-9 * (b - a);
        const double rateAfter = rate(after);
        if (rateBefore < 0.0 && rateAfter > 0.0) {
            double low = before;
            double high = after;
            // Sixty halvings narrow the bracket by a factor of about 1e18, finer than doubles
            // resolve relative to its width.
            for (int step = 0; step < kBisections; ++step) {
                const double mid = 0.5 * (low + high);
                (rate(mid) < 0.0 ? low : high) = mid;
            }
            minima.push_back(0.5 * (low + high));
        }
        before = after;
        rateBefore = rateAfter;
    }
    return minima;
}

} // namespace

double SplineCurve::getArcLength(double t0, double t1) const
{
    if (t1 < t0) {
        std::swap(t0, t1);
    }
    const spline::CurveView placed = splineView();
    if (!evaluable(placed)) {
        return 0.0;
    }
    // A length does not change under translation, of the curve or of its knots: measured span by
    // span, each about its own points (its heaviest one, where the curve waits) and from its
    // nearer end, it sheds the rounding that an allowance would have to cover, and that would let
    // slivers of high speed settle unmeasured.
    spline::CentredSpan span(placed);
    // Held by reference: span.take in the loop below changes what this view shows, and the speed
    // functions built from it follow. They must not outlive span.
    const spline::CurveView& v = span.view();
    const auto speedIn = [](const spline::CurveView& spanView) -> std::function<double(double)> {
        return [&spanView](double t) {
            std::array<Eigen::Vector3d, 2> d;
            spline::curveDerivatives(spanView, spline::CentredSpan::clamp(spanView, t), 1, d.data());
            return d[1].norm();
        };
    };
    const std::function<double(double)> fromStart = speedIn(v);
    const std::function<double(double)> fromEnd = speedIn(span.viewFromEnd());
    std::vector<double> spans{t0};
    // Starts a new piece at each distinct knot inside the range; the strict comparison skips
    // repeats. Knots 0,0,0,1,2,2,2 between 0.5 and 1.5 give 0.5, 1, 1.5. It relies on ascending
    // knots.
    for (const double knot : placed.knots) {
        if (knot > spans.back() && knot < t1) {
            spans.push_back(knot);
        }
    }
    spans.push_back(t1);
    // Taken once over the full range, so that the allowance is shared among the spans by width and
    // does not grow with their number.
    const double allowancePerWidth =
        kinkAllowancePerWidth(spans, [&](double t) { return spline::curvePoint(placed, clampIntoDomain(placed, t)); });
    double length = 0.0;
    for (std::size_t k = 0; k + 1 < spans.size(); ++k) {
        // Equal limits leave one piece without width, which is skipped.
        if (!(spans[k + 1] > spans[k])) {
            continue;
        }
        // Must come before speedMinima: after it, v counts its parameter from spans[k], which is
        // why the cuts run from 0 to width.
        span.take(spans[k]);
        const double width = spans[k + 1] - spans[k];
        std::vector<double> cuts{0.0};
        for (const double minimum : speedMinima(v, 0.0, width)) {
            cuts.push_back(minimum);
        }
        cuts.push_back(width);
        length += lengthOverSpan(cuts, span, fromStart, fromEnd, allowancePerWidth);
    }
    return length;
}

double SplineCurve::getClosestParameter(const Point3D& point) const
{
    // Eight samples per control point and no fewer than 32: 10 points give 80 samples, 4 or fewer
    // give 32.
    return closestParameterBySampling(point, std::max(32, 8 * getControlPointCount()));
}

std::vector<Point3D> SplineCurve::adaptiveTessellate(double tolerance) const
{
    return tessellateUniform(uniformTessellationCount(100.0, tolerance, 10));
}

std::unique_ptr<Curve> SplineCurve::transform(const Transform3D& transform) const
{
    // The round trip through homogeneous form serves as a copy, so this curve stays as it is. The
    // form carries degree, knots, points and weights, but not the pending matrix.
    std::unique_ptr<SplineCurve> result = fromHomogeneous(toHomogeneous());
    result->applyTransformToGeometry(transform);
    return result;
}

ParameterInterval SplineCurve::getParameterInterval() const
{
    const spline::CurveView v = splineView();
    const int m = static_cast<int>(v.knots.size());
    const int p = v.degree;
    // Guards the two indices below and falls back to [0, 1]. It asks for less than evaluable does,
    // so an interval is available before the shape has been checked.
    if (m == 0 || p < 0 || m - p - 1 < p) {
        return {0.0, 1.0};
    }
    return {v.knots[p], v.knots[m - p - 1]};
}

int SplineCurve::getKnotCount() const { return static_cast<int>(splineView().knots.size()); }

int SplineCurve::findKnotSpan(double t) const
{
    const spline::CurveView v = splineView();
    // Without an evaluable shape the answer is the degree, the index of the first span in a
    // regular knot vector.
    if (!evaluable(v)) {
        return v.degree;
    }
    return spline::findSpan(v.degree, t, v.knots);
}

bool SplineCurve::isValidKnotVector() const
{
    const spline::CurveView v = splineView();
    return spline::isValidKnotVector(v.degree, v.count(), v.knots);
}

std::vector<double> SplineCurve::evaluateBasisFunctions(double t) const
{
    const spline::CurveView v = splineView();
    // One value for each of the degree + 1 functions that can be nonzero on the span. They stay
    // zero when the shape cannot be evaluated.
    std::vector<double> N(static_cast<std::size_t>(std::max(v.degree, 0) + 1), 0.0);
    if (!evaluable(v)) {
        return N;
    }
    spline::basisFunctions(spline::findSpan(v.degree, t, v.knots), t, v.degree, v.knots, N.data());
    return N;
}

std::vector<std::vector<double>> SplineCurve::evaluateBasisDerivatives(double t, int order) const
{
    const spline::CurveView v = splineView();
    const int p = std::max(v.degree, 0);
    if (order < 0) {
        return {};
    }
    // Row k holds the k-th derivatives. The size follows the requested order even if the shape
    // cannot be evaluated, so callers can index the rows either way.
    std::vector<std::vector<double>> rows(static_cast<std::size_t>(order + 1), std::vector<double>(p + 1, 0.0));
    if (!evaluable(v)) {
        return rows;
    }
    // The core computes rows up to the degree; rows above it are zero by definition.
    const int computed = std::min(order, p);
    std::vector<double> table(static_cast<std::size_t>((computed + 1) * (p + 1)));
    spline::basisFunctionDerivatives(spline::findSpan(p, t, v.knots), t, p, computed, v.knots, table.data());
    for (int k = 0; k <= computed; ++k) {
        // The table is stored row by row with p + 1 values each. For a cubic and order 5, rows 0
        // to 3 are copied and rows 4 and 5 keep their zeros.
        std::copy_n(table.begin() + k * (p + 1), p + 1, rows[k].begin());
    }
    return rows;
}

// Copies the view into a form of its own with the weights folded into the points, so one set of
// knot algorithms serves polynomial and rational curves, and edits do not touch this curve.
spline::HCurve SplineCurve::toHomogeneous() const
{
    const spline::CurveView v = splineView();
    spline::HCurve h;
    h.degree = v.degree;
    h.knots.assign(v.knots.begin(), v.knots.end());
    h.points = spline::toHomogeneous(v.points, v.weights);
    return h;
}

std::unique_ptr<SplineCurve> SplineCurve::insertKnot(double t, int times) const
{
    const spline::HCurve h = toHomogeneous();
    // Nothing to insert: the caller still gets a separate curve, not an empty pointer.
    if (times < 1) {
        return fromHomogeneous(h);
    }
    const ParameterInterval interval = getParameterInterval();
    // Both ends of the interval are accepted. Written as a negated range test so that a NaN is
    // refused as well.
    if (!(t >= interval.start && t <= interval.end)) {
        throw std::invalid_argument("Knot value outside the curve's parameter range");
    }
    return fromHomogeneous(spline::insertKnot(h, t, times));
}

std::unique_ptr<SplineCurve> SplineCurve::refineKnots(std::span<const double> values) const
{
    return fromHomogeneous(spline::refineKnots(toHomogeneous(), values));
}

std::unique_ptr<SplineCurve> SplineCurve::removeKnot(double t, double tolerance) const
{
    if (!evaluable(splineView())) {
        return nullptr;
    }
    spline::HCurve reduced;
    // Tries to remove one occurrence of the knot. A result of 0 means that none could go within
    // the tolerance, and the caller gets an empty pointer. A negative tolerance is treated as 0.
    if (spline::removeKnot(toHomogeneous(), t, 1, std::max(tolerance, 0.0), reduced) == 0) {
        return nullptr;
    }
    return fromHomogeneous(reduced);
}

std::unique_ptr<Curve> SplineCurve::trim(double t0, double t1) const
{
    if (!evaluable(splineView())) {
        return nullptr;
    }
    // Swapped limits select the same piece and do not reverse its direction.
    if (t0 > t1) {
        std::swap(t0, t1);
    }
    const ParameterInterval interval = getParameterInterval();
    t0 = std::max(t0, interval.start);
    t1 = std::min(t1, interval.end);
    // Judged after clamping: on [0, 1], the limits 1.5 and 0.25 become 0.25 to 1, while 2 to 3
    // becomes 2 to 1, has no length and gives an empty pointer.
    if (!(t1 - t0 > spline::kKnotEpsilon)) {
        return nullptr;
    }
    return fromHomogeneous(spline::extractCurve(toHomogeneous(), t0, t1));
}

std::pair<std::unique_ptr<Curve>, std::unique_ptr<Curve>> SplineCurve::split(double t) const
{
    const ParameterInterval interval = getParameterInterval();
    // The split must leave more than kKnotEpsilon on both sides, so a parameter at an end, outside
    // the interval or NaN yields two empty pointers.
    if (!evaluable(splineView()) || !(t - interval.start > spline::kKnotEpsilon) ||
        !(interval.end - t > spline::kKnotEpsilon)) {
        return {nullptr, nullptr};
    }
    spline::HCurve left;
    spline::HCurve right;
    spline::splitCurve(toHomogeneous(), t, left, right);
    return {fromHomogeneous(left), fromHomogeneous(right)};
}

std::unique_ptr<Curve> SplineCurve::reverse() const
{
    if (!evaluable(splineView())) {
        return nullptr;
    }
    return fromHomogeneous(spline::reverseCurve(toHomogeneous()));
}

// Returns the raised form rather than a curve, leaving it to the caller to build one.
spline::HCurve SplineCurve::elevatedHomogeneous(int times) const { return spline::elevateDegree(toHomogeneous(), times); }

} // namespace orn::geometry
