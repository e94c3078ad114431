/*
 * Splits homogeneous control points into points and weights, then picks the curve class from the
 * weights and hands on knots and degree unchanged.
 */
#include "curves/spline_curve_form.h"

#include "curves/bspline_curve.h"
#include "curves/nurbs_curve.h"

#include <algorithm>
#include <cmath>

namespace orn::geometry {

namespace spline = orn::foundation::spline;

std::unique_ptr<orn::geometry::Curve> curveFromSpline(const spline::HCurve& curve)
{
    std::vector<orn::foundation::Point3D> points;
    std::vector<double> weights;
    spline::fromHomogeneous(curve.points, points, weights);
    // A weight of 1 + 1e-15 still counts as 1, but equal weights of 2 count as rational.
    const bool rational =
        std::any_of(weights.begin(), weights.end(), [](double w) { return std::abs(w - 1.0) > 1e-14; });
    if (rational)
        return std::make_unique<orn::geometry::NurbsCurve>(points, weights, curve.knots, curve.degree);
    return std::make_unique<orn::geometry::BSplineCurve>(points, curve.knots, curve.degree);
}

} // namespace orn::geometry
