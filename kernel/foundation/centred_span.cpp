#include "foundation/centred_span.h"

#include <Eigen/Geometry>

#include <algorithm>

namespace orn::foundation::spline {

CentredSpan::CentredSpan(const CurveView& source)
    : curve(source), knots(static_cast<std::size_t>(2 * source.degree + 2)),
      net(static_cast<std::size_t>(source.degree + 1)),
      weights(source.rational() ? static_cast<std::size_t>(source.degree + 1) : 0U),
      local{source.degree, knots, net, weights}
{
}

void CentredSpan::take(double a)
{
    const int p = curve.degree;
    const int span = findSpan(p, a, curve.knots);
    const auto first = static_cast<std::size_t>(span - p);
    Eigen::AlignedBox3d box;
    for (std::size_t i = 0; i < net.size(); ++i) {
        box.extend(curve.points[first + i].asVector());
    }
    middle = box.center();
    for (std::size_t i = 0; i < net.size(); ++i) {
        net[i] = Point3D(curve.points[first + i].asVector() - middle);
    }
    for (std::size_t i = 0; i < weights.size(); ++i) {
        weights[i] = curve.weights[first + i];
    }
    for (std::size_t i = 0; i < knots.size(); ++i) {
        knots[i] = curve.knots[first + i] - a;
    }
}

double CentredSpan::clamp(double t) const
{
    const auto p = static_cast<std::size_t>(curve.degree);
    return std::clamp(t, knots[p], knots[p + 1]);
}

} // namespace orn::foundation::spline
