/*
 * Sorts a curve into one of the codes that get_curve_type hands out, first by its class and then
 * by its type identifier, with Other when neither fits.
 */
#include "interface/curve_kind.h"

#include "curves/bezier_curve.h"
#include "curves/bspline_curve.h"
#include "curves/circle_curve.h"
#include "curves/ellipse_curve.h"
#include "curves/line_curve.h"
#include "curves/nurbs_curve.h"

namespace orn_internal {

CurveKind curveKind(const orn::geometry::Curve& curve)
{
    namespace geometry = orn::geometry;
    // The first cast that fits wins, so a class derived from another in this chain has to be
    // tested before its base.
    if (dynamic_cast<const geometry::LineCurve*>(&curve))
        return CurveKind::Line;
    if (dynamic_cast<const geometry::CircleCurve*>(&curve))
        return CurveKind::Circle;
    if (dynamic_cast<const geometry::EllipseCurve*>(&curve))
        return CurveKind::Ellipse;
    if (dynamic_cast<const geometry::BezierCurve*>(&curve))
        return CurveKind::Bezier;
    if (dynamic_cast<const geometry::NurbsCurve*>(&curve))
        return CurveKind::Nurbs;
    if (dynamic_cast<const geometry::BSplineCurve*>(&curve))
        return CurveKind::BSpline;
    // Curves on surfaces and offset curves are told by their identifiers, which their classes fix.
    const std::string type = curve.getTypeIdentifier();
    // rfind from position 0 can match at the very start alone, which makes this a prefix test.
    if (type.rfind("CurveOnSurface_", 0) == 0)
        return CurveKind::CurveOnSurface;
    if (type == "OffsetCurve")
        return CurveKind::Offset;
    return CurveKind::Other;
}

} // namespace orn_internal
