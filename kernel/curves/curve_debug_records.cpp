/*
 * Copies the defining data of a B-spline or a circle into plain records, together with points
 * sampled along the curve. Both builders read the curve through const queries and share one
 * sampler, which works on the abstract Curve and needs nothing but its parameter interval and
 * evaluate.
 */
#include "curves/curve_debug_records.h"

#include "curves/bspline_curve.h"
#include "curves/circle_curve.h"

namespace orn::geometry {

namespace {

// Samples over the curve's own parameter interval.
std::vector<foundation::Point3D> displaySamples(const Curve& c)
{
    const ParameterInterval interval = c.getParameterInterval();
    const int n = foundation::kDocumentCurveSamples;
    std::vector<foundation::Point3D> points;
    points.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Dividing by n - 1 puts the first sample at the interval's start and the last at its end:
        // with n = 5 the fractions are 0, 0.25, 0.5, 0.75 and 1. The sample count must be at least
        // 2.
        points.push_back(c.evaluate(interval.start + interval.length() * (i / double(n - 1))));
    }
    return points;
}

} // namespace

foundation::SplineCurveRecord splineCurveRecord(const BSplineCurve& curve)
{
    const ParameterInterval interval = curve.getParameterInterval();
    foundation::SplineCurveRecord record;
    record.start = curve.evaluate(interval.start);
    record.end = curve.evaluate(interval.end);
    record.degree = curve.getDegree();
    record.closed = curve.isClosed(foundation::ToleranceContext());
    record.controlPoints = curve.getControlPoints();
    record.knots = curve.getKnotVector();
    record.samples = displaySamples(curve);
    return record;
}

foundation::CircleRecord circleRecord(const CircleCurve& circle)
{
    foundation::CircleRecord record;
    record.center = circle.getCenter();
    record.radius = circle.getRadius();
    record.normal = foundation::Point3D(circle.getNormal().asVector());
    record.full = circle.isFullCircle();
    record.startAngle = circle.getStartAngle();
    record.endAngle = circle.getEndAngle();
    // An arc leaves with no samples, just its angles.
    if (record.full) {
        record.samples = displaySamples(circle);
    }
    return record;
}

} // namespace orn::geometry
