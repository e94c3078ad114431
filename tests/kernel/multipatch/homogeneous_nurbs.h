#pragma once

// The kernel curve a homogeneous spline stands for, so that tests which rewrite a curve's knots
// in homogeneous form can hand it to the readers of curves.

#include "curves/nurbs_curve.h"
#include "foundation/spline_core.h"

#include <memory>
#include <vector>

namespace tolvane_test {

inline std::unique_ptr<orn::geometry::NurbsCurve> nurbsOf(const orn::foundation::spline::HCurve& curve)
{
    std::vector<orn::foundation::Point3D> points;
    std::vector<double> weights;
    orn::foundation::spline::fromHomogeneous(curve.points, points, weights);
    return std::make_unique<orn::geometry::NurbsCurve>(points, weights, curve.knots, curve.degree);
}

} // namespace tolvane_test
