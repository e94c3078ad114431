#include "curves/line_curve.h"

#include "curves/nurbs_curve.h"
#include "curves/normal_offset.h"
#include "foundation/model_size.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orn::geometry {

using foundation::BoundingBox;
using foundation::Point3D;
using foundation::ToleranceContext;
using foundation::Transform3D;
using foundation::Vector3D;

LineCurve::LineCurve(const Point3D& start, const Point3D& end) : startPoint(start), endPoint(end) {}

Vector3D LineCurve::getDirection() const { return Vector3D(startPoint, endPoint); }

std::string LineCurve::getTypeIdentifier() const { return "LineCurve"; }

std::unique_ptr<Curve> LineCurve::clone() const { return std::make_unique<LineCurve>(*this); }

// Ends that differ by no more than a few units in the last place of their own coordinates give no
// direction; any larger gap is a line, whatever the model's size. The ends are given, not computed,
// so the rounding of a computed difference (coordinateRounding, dozens of units) would refuse a
// line far out that is twenty units long and exact.
bool LineCurve::isValid() const
{
    constexpr double kDistinctEnds = 8.0; // units of the farthest coordinate's epsilon
    const double length = getDirection().magnitude();
    return std::isfinite(length) &&
           length > kDistinctEnds * std::numeric_limits<double>::epsilon() *
                        foundation::farthestCoordinate(getBoundingBox());
}

ParameterInterval LineCurve::getParameterInterval() const { return {0.0, 1.0}; }

bool LineCurve::isClosed(const ToleranceContext& tol) const { return startPoint.isEqual(endPoint, tol); }

bool LineCurve::isPeriodic() const { return false; }

Point3D LineCurve::evaluate(double t) const
{
    return startPoint + getDirection() * std::clamp(t, 0.0, 1.0);
}

CurveEvaluation LineCurve::evaluateDerivatives(double t, int order) const
{
    CurveEvaluation result;
    if (order < 0) {
        return result;
    }
    result.point = evaluate(t);
    result.derivatives[0] = getDirection();
    result.valid = true;
    return result;
}

BoundingBox LineCurve::getBoundingBox() const { return BoundingBox(startPoint, endPoint); }

double LineCurve::getClosestParameter(const Point3D& point) const
{
    if (!isValid()) {
        return 0.0;
    }
    const Vector3D d = getDirection();
    return std::clamp(Vector3D(startPoint, point).dot(d) / d.squaredMagnitude(), 0.0, 1.0);
}

std::unique_ptr<Curve> LineCurve::transform(const Transform3D& transform) const
{
    return std::make_unique<LineCurve>(transform.transform(startPoint), transform.transform(endPoint));
}

std::unique_ptr<Curve> LineCurve::trim(double t0, double t1) const
{
    if (t1 < t0) {
        std::swap(t0, t1);
    }
    t0 = std::clamp(t0, 0.0, 1.0);
    t1 = std::clamp(t1, 0.0, 1.0);
    if (!(t1 > t0)) {
        return nullptr;
    }
    return std::make_unique<LineCurve>(evaluate(t0), evaluate(t1));
}

std::pair<std::unique_ptr<Curve>, std::unique_ptr<Curve>> LineCurve::split(double t) const
{
    if (!(t > 0.0 && t < 1.0)) {
        return {nullptr, nullptr};
    }
    const Point3D middle = evaluate(t);
    return {std::make_unique<LineCurve>(startPoint, middle), std::make_unique<LineCurve>(middle, endPoint)};
}

std::unique_ptr<Curve> LineCurve::reverse() const { return std::make_unique<LineCurve>(endPoint, startPoint); }

std::unique_ptr<Curve> LineCurve::extend(double distance, bool atStart, int /*continuity*/) const
{
    if (!(distance > 0.0) || !isValid()) {
        return nullptr;
    }
    // Scaled by the line's own length: a unit vector made by the shared normalisation has a floor
    // that short lines fall under.
    const Vector3D step = getDirection() * (distance / getDirection().magnitude());
    return atStart ? std::make_unique<LineCurve>(startPoint - step, endPoint)
                   : std::make_unique<LineCurve>(startPoint, endPoint + step);
}

std::unique_ptr<Curve> LineCurve::offset(double distance, double /*tolerance*/) const
{
    if (distance == 0.0) {
        return clone();
    }
    if (!isValid()) {
        return nullptr;
    }
    // A moved segment is exact, so it needs no fit: the shared rule only gives its direction.
    const Vector3D shift =
        normalOffsetDirection(OffsetDirectionRule::forCurve(*this), evaluateDerivatives(0.0, 1)) * distance;
    return std::make_unique<LineCurve>(startPoint + shift, endPoint + shift);
}

std::unique_ptr<NurbsCurve> LineCurve::toNurbs() const
{
    return std::make_unique<NurbsCurve>(std::vector<Point3D>{startPoint, endPoint}, std::vector<double>{1.0, 1.0},
                                        std::vector<double>{0.0, 0.0, 1.0, 1.0}, 1);
}

void LineCurve::applyTransformToGeometry(const Transform3D& transform)
{
    startPoint = transform.transform(startPoint);
    endPoint = transform.transform(endPoint);
}

} // namespace orn::geometry
