/*
 * Samples a curve at uniform parameters and shifts each sample parallel to the XY plane, along its
 * tangent turned a quarter turn counterclockwise, so a negative distance offsets to the other
 * side.
 */
#include "curves/planar_offset.h"

namespace orn::geometry {

using foundation::Point3D;
using foundation::Vector3D;

Vector3D planarOffsetDirection(const Vector3D& unitTangent)
{
    const Vector3D direction = Vector3D(-unitTangent.y(), unitTangent.x(), 0.0).normalized();
    // The test also fails for NaN, so a direction with no usable length falls back to unit Y.
    return direction.magnitude() > 0.0 ? direction : Vector3D::unitY();
}

std::vector<Point3D> planarOffsetSamples(const Curve& curve, double distance, double minSpeed, int count)
{
    const ParameterInterval interval = curve.getParameterInterval();
    std::vector<Point3D> samples;
    samples.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const double t = count == 1 ? interval.start : interval.start + interval.length() * i / (count - 1);
        const CurveEvaluation e = curve.evaluateDerivatives(t, 1);
        const double speed = e.derivatives[0].magnitude();
        // Zero speed has its own test because a minSpeed of 0 would let it through to the division
        // below.
        if (!e.valid || speed == 0.0 || speed < minSpeed) {
            continue;
        }
        const Point3D sample = e.point + planarOffsetDirection(e.derivatives[0] / speed) * distance;
        if (samples.empty() || sample.distanceTo(samples.back()) > 0.0) {
            samples.push_back(sample);
        }
    }
    return samples;
}

} // namespace orn::geometry
