/*
 * Copies one span of the source into buffers sized once by the constructor and shifts it towards
 * zero. Both views share the net and weights and differ only in their knots; each take overwrites
 * the buffers, so a view obtained earlier then shows the new span.
 */
#include "foundation/centred_span.h"

#include <Eigen/Geometry>

#include <algorithm>

namespace orn::foundation::spline {

CentredSpan::CentredSpan(const CurveView& source)
    : curve(source), knots(static_cast<std::size_t>(2 * source.degree + 2)),
      knotsFromEnd(static_cast<std::size_t>(2 * source.degree + 2)),
      net(static_cast<std::size_t>(source.degree + 1)),
      weights(source.rational() ? static_cast<std::size_t>(source.degree + 1) : 0U),
      local{source.degree, knots, net, weights, {}}, localFromEnd{source.degree, knotsFromEnd, net, weights, {}}
{
}

void CentredSpan::take(double a)
{
    const int p = curve.degree;
    const int span = findSpan(p, a, curve.knots);
    // Points and knots are copied from index span - p: with p = 3 and span = 5, points 2 to 5 and
    // knots 2 to 9.
    const auto first = static_cast<std::size_t>(span - p);
    for (std::size_t i = 0; i < weights.size(); ++i) {
        weights[i] = curve.weights[first + i];
    }
    if (weights.empty()) {
        Eigen::AlignedBox3d box;
        for (std::size_t i = 0; i < net.size(); ++i) {
            box.extend(curve.points[first + i].asVector());
        }
        middle = box.center();
    } else {
        const auto heaviest = std::max_element(weights.begin(), weights.end()) - weights.begin();
        middle = curve.points[first + static_cast<std::size_t>(heaviest)].asVector();
    }
    for (std::size_t i = 0; i < net.size(); ++i) {
        net[i] = Point3D(curve.points[first + i].asVector() - middle);
    }
    const double b = curve.knots[static_cast<std::size_t>(span + 1)];
    for (std::size_t i = 0; i < knots.size(); ++i) {
        knots[i] = curve.knots[first + i] - a;
        knotsFromEnd[i] = curve.knots[first + i] - b;
    }
}

double CentredSpan::clamp(const CurveView& spanView, double t)
{
    const auto p = static_cast<std::size_t>(spanView.degree);
    // For a span from 2 to 5 taken at a = 2, the limits are 0 and 3 in view(), -3 and 0 in
    // viewFromEnd().
    return std::clamp(t, spanView.knots[p], spanView.knots[p + 1]);
}

double CentredSpan::weightSpread() const
{
    if (weights.empty()) {
        return 1.0;
    }
    const auto [lightest, heaviest] = std::minmax_element(weights.begin(), weights.end());
    return *heaviest / *lightest;
}

} // namespace orn::foundation::spline
