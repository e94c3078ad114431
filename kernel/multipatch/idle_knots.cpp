#include "multipatch/idle_knots.h"

#include "curves/curve.h"
#include "curves/knot_reduction.h"
#include "curves/nurbs_curve.h"
#include "foundation/bounding_box.h"

#include <limits>
#include <vector>

namespace tolvane::g2_system {

namespace {

// The share of eps times a curve's reach from the origin within which a knot's removal leaves it
// where it was: the points a knot's insertion rewrites carry a few eps of their place each, and
// their removal solved from the well-blended side leaves a few more.
constexpr double kIdleKnotRounding = 64.0;

} // namespace

std::shared_ptr<const orn::geometry::Curve> without_idle_knots(const orn::geometry::Curve& curve)
{
    const auto* spline = dynamic_cast<const orn::geometry::SplineCurve*>(&curve);
    if (spline == nullptr || !spline->isValid())
        return curve.clone();
    const orn::foundation::BoundingBox box = spline->getBoundingBox();
    const double reach = box.center().asVector().norm() + box.diagonal().magnitude();
    const orn::geometry::KnotReduction reduced = orn::geometry::removeKnotsWithin(
        spline->toHomogeneous(), kIdleKnotRounding * std::numeric_limits<double>::epsilon() * reach);
    if (reduced.removed == 0)
        return curve.clone();
    std::vector<orn::foundation::Point3D> points;
    std::vector<double> weights;
    orn::foundation::spline::fromHomogeneous(reduced.curve.points, points, weights);
    return std::make_shared<orn::geometry::NurbsCurve>(points, weights, reduced.curve.knots, reduced.curve.degree);
}

} // namespace tolvane::g2_system
