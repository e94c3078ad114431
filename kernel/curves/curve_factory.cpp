/*
 * Turns plain arguments into heap-allocated curves owned by the caller, and converts existing
 * curves to NURBS form. Line, circle and ellipse creators hand their arguments to the
 * constructors, apart from the arc built as NURBS, which first gets a computed start axis. Spline
 * and offset creators test their input and throw before anything is built, the spline ones through
 * shared validators. Conversion has two stages: convertToNurbs asks exactNurbsForm first and turns
 * to an approximation for an offset curve. No state is kept between calls.
 */
#include "curves/curve_factory.h"

#include "curves/spline_interpolation.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace orn::geometry {

using foundation::Point3D;
using foundation::Vector3D;
namespace spline = foundation::spline;

namespace {

// One whole turn in radians. Full circles and ellipses are built as arcs that run from 0 to this
// angle.
constexpr double kFullTurn = 2.0 * std::numbers::pi;

// Moves a curve held by value onto the heap, so the conversions below can return it through a
// pointer.
std::unique_ptr<NurbsCurve> owned(NurbsCurve curve) { return std::make_unique<NurbsCurve>(std::move(curve)); }

} // namespace

std::unique_ptr<LineCurve> CurveFactory::createLine(const Point3D& start, const Point3D& end)
{
    return std::make_unique<LineCurve>(start, end);
}

std::unique_ptr<CircleCurve> CurveFactory::createCircle(const Point3D& center, double radius, const Vector3D& normal,
                                                        const Vector3D& startAxis)
{
    return std::make_unique<CircleCurve>(center, radius, normal, startAxis, 0.0, kFullTurn);
}

std::unique_ptr<CircleCurve> CurveFactory::createCircleLegacy(const Point3D& center, double radius,
                                                              const Vector3D& normal)
{
    return std::make_unique<CircleCurve>(center, radius, normal, 0.0, kFullTurn);
}

std::unique_ptr<CircleCurve> CurveFactory::createCircularArc(const Point3D& center, double radius, double startAngle,
                                                             double endAngle, const Vector3D& normal,
                                                             const Vector3D& startAxis)
{
    return std::make_unique<CircleCurve>(center, radius, normal, startAxis, startAngle, endAngle);
}

std::unique_ptr<CircleCurve> CurveFactory::createCircularArcLegacy(const Point3D& center, double radius,
                                                                   double startAngle, double endAngle,
                                                                   const Vector3D& normal)
{
    return std::make_unique<CircleCurve>(center, radius, normal, startAngle, endAngle);
}

std::unique_ptr<NurbsCurve> CurveFactory::createCircularArcNurbs(const Point3D& center, double radius,
                                                                 double startAngle, double endAngle,
                                                                 const Vector3D& normal)
{
    // The helper must not be nearly parallel to the normal, or the cross product would shrink
    // towards zero and leave no usable direction to normalise. The absolute value covers -X as
    // well as +X, and the 0.9 limit reads as an angle for a unit normal. A normal of (0, 0, 1)
    // picks X and gives the axis (0, 1, 0); a normal of (1, 0, 0) picks Y and gives (0, 0, 1).
    const Vector3D helper = std::abs(normal.dot(Vector3D::unitX())) >= 0.9 ? Vector3D::unitY() : Vector3D::unitX();
    const Vector3D axis = normal.cross(helper).normalized();
    return CircleCurve(center, radius, normal, axis, startAngle, endAngle).toNurbs();
}

std::unique_ptr<EllipseCurve> CurveFactory::createEllipse(const Point3D& center, double majorRadius,
                                                          double minorRadius, const Vector3D& majorAxis)
{
    return std::make_unique<EllipseCurve>(center, majorRadius, minorRadius, majorAxis, 0.0, kFullTurn);
}

std::unique_ptr<EllipseCurve> CurveFactory::createEllipticalArc(const Point3D& center, double majorRadius,
                                                                double minorRadius, double startAngle, double endAngle,
                                                                const Vector3D& majorAxis)
{
    return std::make_unique<EllipseCurve>(center, majorRadius, minorRadius, majorAxis, startAngle, endAngle);
}

std::unique_ptr<BezierCurve> CurveFactory::createBezier(const std::vector<Point3D>& points)
{
    // Two points are the least that give a Bézier curve of degree 1, a straight segment.
    if (!validateControlPoints(points, 2)) {
        throw std::invalid_argument("Invalid control points for Bezier curve");
    }
    return std::make_unique<BezierCurve>(points);
}

std::unique_ptr<BSplineCurve> CurveFactory::createUniformBSpline(const std::vector<Point3D>& points, int degree)
{
    // A curve of degree p needs p + 1 control points for a single span, so a cubic is refused
    // below 4 points.
    if (!validateControlPoints(points, degree + 1)) {
        throw std::invalid_argument("Invalid control points for B-spline");
    }
    return std::make_unique<BSplineCurve>(BSplineCurve::createUniform(points, degree));
}

std::unique_ptr<BSplineCurve> CurveFactory::createClampedBSpline(const std::vector<Point3D>& points, int degree)
{
    if (!validateControlPoints(points, degree + 1)) {
        throw std::invalid_argument("Invalid control points for B-spline");
    }
    return std::make_unique<BSplineCurve>(BSplineCurve::createClamped(points, degree));
}

std::unique_ptr<BSplineCurve> CurveFactory::createInterpolatingBSpline(const std::vector<Point3D>& points, int degree,
                                                                       const std::vector<double>& parameters)
{
    if (!validateControlPoints(points, degree + 1)) {
        throw std::invalid_argument("Invalid points for interpolation");
    }
    // Searching for a neighbour pair with left >= right finds the first place where the values
    // fail to rise, so reaching the end means strictly increasing. Values 0, 1, 1, 2 stop at the
    // equal pair and count as unusable. The size test also guarantees that front and back exist
    // and differ.
    const bool usable = parameters.size() == points.size() && points.size() >= 2 &&
                        std::adjacent_find(parameters.begin(), parameters.end(), std::greater_equal<>()) ==
                            parameters.end();
    // Unusable parameters are not an error: the list is dropped and the interpolation picks its
    // own, so an empty list is a valid way to ask for that.
    if (!usable) {
        return std::make_unique<BSplineCurve>(BSplineCurve::interpolatePoints(points, degree));
    }
    std::vector<double> unit(parameters.size());
    const double first = parameters.front();
    const double span = parameters.back() - first;
    // Shifts and scales the parameters onto [0, 1] while keeping their relative spacing: 2, 3, 6
    // become 0, 0.25, 1. The span is positive because the values were found strictly increasing.
    std::transform(parameters.begin(), parameters.end(), unit.begin(), [&](double u) { return (u - first) / span; });
    unit.back() = 1.0;
    return std::make_unique<BSplineCurve>(BSplineCurve::interpolateAt(points, unit, degree));
}

std::unique_ptr<NurbsCurve> CurveFactory::createNurbs(const std::vector<Point3D>& points,
                                                      const std::vector<double>& weights,
                                                      const std::vector<double>& knots, int degree)
{
    if (!validateControlPoints(points, degree + 1) || !validateWeights(weights) ||
        !validateKnotVector(knots, static_cast<int>(points.size()), degree)) {
        throw std::invalid_argument("Invalid NURBS parameters");
    }
    return std::make_unique<NurbsCurve>(points, weights, knots, degree);
}

std::unique_ptr<OffsetCurve> CurveFactory::createNormalOffsetCurve(std::shared_ptr<Curve> base, double distance)
{
    // The null test comes first, so isValid is never called through an empty pointer.
    if (!base || !base->isValid()) {
        throw std::invalid_argument("CurveFactory::createNormalOffsetCurve: Invalid base curve");
    }
    return std::make_unique<OffsetCurve>(std::move(base), distance);
}

std::unique_ptr<OffsetCurve> CurveFactory::createDirectionalOffsetCurve(std::shared_ptr<Curve> base, double distance,
                                                                        const Vector3D& direction)
{
    if (!base || !base->isValid()) {
        throw std::invalid_argument("CurveFactory::createDirectionalOffsetCurve: Invalid base curve");
    }
    // The limit is an absolute length, not relative to the distance, so (0.00005, 0, 0) is refused
    // although it points clearly along X. A longer vector is passed on as given, without being
    // normalised here.
    if (direction.magnitude() < 1e-4) {
        throw std::invalid_argument("CurveFactory::createDirectionalOffsetCurve: Invalid direction vector");
    }
    return std::make_unique<OffsetCurve>(std::move(base), distance, direction);
}

std::unique_ptr<NurbsCurve> CurveFactory::exactNurbsForm(const Curve& curve)
{
    // The pointer form of dynamic_cast yields null on a mismatch, so each test falls through to
    // the next. Testing the abstract base takes in each analytic class at once, and the virtual
    // toNurbs picks the right conversion.
    if (const auto* analytic = dynamic_cast<const AnalyticCurve*>(&curve)) {
        return analytic->toNurbs();
    }
    if (const auto* bezier = dynamic_cast<const BezierCurve*>(&curve)) {
        // A Bézier curve goes by way of its B-spline form, so both kinds share one conversion to
        // NURBS.
        return owned(NurbsCurve::fromBSpline(bezier->toBSpline()));
    }
    if (const auto* bspline = dynamic_cast<const BSplineCurve*>(&curve)) {
        return owned(NurbsCurve::fromBSpline(*bspline));
    }
    if (const auto* nurbs = dynamic_cast<const NurbsCurve*>(&curve)) {
        // A curve that is already NURBS is copied, so the caller owns a result separate from its
        // argument.
        return std::make_unique<NurbsCurve>(*nurbs);
    }
    return nullptr;
}

std::unique_ptr<NurbsCurve> CurveFactory::convertToNurbs(const Curve& curve)
{
    if (auto exact = exactNurbsForm(curve)) {
        return exact;
    }
    if (const auto* offset = dynamic_cast<const OffsetCurve*>(&curve)) {
        // An empty approximation falls through to the throw below, the same end as for an
        // unsupported kind. Callers that must not get an approximate curve should call
        // exactNurbsForm and test for null.
        if (const auto approximation = offset->toNurbs(1e-6)) {
            return std::make_unique<NurbsCurve>(*approximation);
        }
    }
    throw std::runtime_error("Cannot convert curve type to NURBS");
}

bool CurveFactory::validateControlPoints(const std::vector<Point3D>& points, int minCount)
{
    // The sign is tested before the cast, because a negative int would turn into a huge unsigned
    // count.
    return minCount >= 0 && points.size() >= static_cast<std::size_t>(minCount);
}

bool CurveFactory::validateKnotVector(const std::vector<double>& knots, int controlPointCount, int degree)
{
    // Four points of degree 3 need exactly 4 + 3 + 1 = 8 knots. Equal neighbours pass the sort
    // test, as repeated end knots such as 0, 0, 0, 0, 1, 1, 1, 1 require. Multiplicity and domain
    // length are not examined here.
    return static_cast<long>(knots.size()) == static_cast<long>(controlPointCount) + degree + 1 &&
           std::is_sorted(knots.begin(), knots.end());
}

bool CurveFactory::validateWeights(const std::vector<double>& weights)
{
    // The comparison is strict, so a zero weight fails, and so does NaN, for which w > 0.0 is
    // false.
    return std::all_of(weights.begin(), weights.end(), [](double w) { return w > 0.0; });
}

} // namespace orn::geometry
