/*
 * Builds, checks and edits non-rational spline curves. The static builders derive a knot vector
 * and end in the constructor that validates, so a curve they return has passed isValid. Evaluation
 * data leaves through splineView, while degree elevation works on a homogeneous curve and comes
 * back through fromHomogeneous. Control points are moved in two places here, and both finish with
 * shapeChanged.
 */
#include "curves/bspline_curve.h"

#include "foundation/debug_output.h"

#include <iostream>
#include <stdexcept>

namespace orn::geometry {

using foundation::Point3D;
using foundation::Transform3D;
namespace spline = foundation::spline;

// The reciprocal table is filled in the initialiser list, before isValid has judged the input, so
// reciprocalsFor receives unchecked knots and degrees.
BSplineCurve::BSplineCurve(const std::vector<Point3D>& controlPoints_, const std::vector<double>& knots_, int degree_)
    : controlPoints(controlPoints_), knots(knots_), degree(degree_), reciprocals(reciprocalsFor(controlPoints_, knots_, degree_))
{
    if (!isValid()) {
        throw std::invalid_argument("Invalid B-spline curve parameters");
    }
}

BSplineCurve BSplineCurve::createUniform(const std::vector<Point3D>& points, int degree)
{
    return createClamped(points, degree);
}

BSplineCurve BSplineCurve::createClamped(const std::vector<Point3D>& points, int degree)
{
    // The count is tested before the knots are built: a cubic needs at least four points, and four
    // points then take 4 + 3 + 1 = 8 knots.
    if (degree < 1 || static_cast<int>(points.size()) <= degree) {
        throw std::invalid_argument("Invalid B-spline curve parameters");
    }
    return BSplineCurve(points, spline::clampedUniformKnots(degree, static_cast<int>(points.size())), degree);
}

BSplineCurve BSplineCurve::interpolatePoints(const std::vector<Point3D>& points, int degree,
                                             spline::Parameterization parameterization)
{
    if (degree < 1 || static_cast<int>(points.size()) < degree + 1) {
        throw std::invalid_argument("Insufficient points for interpolation");
    }
    return interpolateAt(points, spline::interpolationParameters(points, parameterization), degree);
}

BSplineCurve BSplineCurve::interpolateAt(const std::vector<Point3D>& points, const std::vector<double>& parameters,
                                         int degree)
{
    std::vector<double> U = spline::averagedKnots(parameters, degree);
    // The control points are solved for exactly these knots, so the curve meets the points only if
    // the same U and degree go into it.
    return BSplineCurve(spline::interpolationControlPoints(points, parameters, U, degree), U, degree);
}

std::string BSplineCurve::getTypeIdentifier() const { return "BSplineCurve"; }

std::unique_ptr<Curve> BSplineCurve::clone() const { return std::make_unique<BSplineCurve>(*this); }

bool BSplineCurve::isValid() const
{
    return !controlPoints.empty() && isValidKnotVector();
}

int BSplineCurve::getControlPointCount() const { return static_cast<int>(controlPoints.size()); }

Point3D BSplineCurve::getControlPoint(int index) const
{
    if (index < 0 || index >= getControlPointCount()) {
        return Point3D::origin();
    }
    return controlPoints[static_cast<std::size_t>(index)];
}

void BSplineCurve::setControlPoint(int index, const Point3D& point)
{
    if (index >= 0 && index < getControlPointCount()) {
        controlPoints[static_cast<std::size_t>(index)] = point;
        shapeChanged();
    }
}

std::vector<Point3D> BSplineCurve::getControlPoints() const { return controlPoints; }

int BSplineCurve::getDegree() const { return degree; }

std::vector<double> BSplineCurve::getKnotVector() const { return knots; }

std::unique_ptr<SplineCurve> BSplineCurve::elevateDegree(int times) const
{
    if (times < 0) {
        throw std::invalid_argument("Degree elevation times must be non-negative");
    }
    // This check precedes the copy for times == 0, so a default-constructed curve throws even when
    // no elevation is asked for.
    if (!isValid()) {
        throw std::runtime_error("Cannot elevate degree of invalid B-spline curve");
    }
    if (times == 0) {
        return std::make_unique<BSplineCurve>(*this);
    }
    if (degree + times > spline::kMaxDegree) {
        std::cerr << "❌ Degree elevation failed: degree " << degree + times << " exceeds the supported maximum "
                  << spline::kMaxDegree << std::endl;
        return nullptr;
    }
    // A throw from the elevation, or from the validating constructor inside fromHomogeneous,
    // becomes an empty pointer, so callers must test the result.
    try {
        auto result = fromHomogeneous(elevatedHomogeneous(times));
        orn::foundation::debugLog() << "    ✅ Degree elevation successful" << std::endl;
        return result;
    } catch (const std::exception& e) {
        std::cerr << "❌ Degree elevation failed: " << e.what() << std::endl;
        return nullptr;
    }
}

spline::CurveView BSplineCurve::splineView() const { return {degree, knots, controlPoints, {}, reciprocals}; }

void BSplineCurve::applyTransformToGeometry(const Transform3D& transform)
{
    // A B-spline follows an affine map of its control points, so the knots and their reciprocals
    // can stay as they are.
    for (Point3D& p : controlPoints) {
        p = transform.transform(p);
    }
    shapeChanged();
}

std::unique_ptr<SplineCurve> BSplineCurve::fromHomogeneous(const spline::HCurve& curve) const
{
    std::vector<Point3D> points;
    std::vector<double> unitWeights;
    // The weights are received only because the conversion returns them; this class stores none,
    // and elevating a polynomial curve leaves them at 1.
    spline::fromHomogeneous(curve.points, points, unitWeights);
    return std::make_unique<BSplineCurve>(points, curve.knots, curve.degree);
}

} // namespace orn::geometry
