#pragma once

// The curve kind codes of get_curve_type, on which the application builds its entity types.

namespace orn::geometry {
class Curve;
}

namespace orn_internal {

enum class CurveKind {
    Other = 0,
    Line = 1,
    Circle = 2,
    Bezier = 3,
    BSpline = 4,
    Nurbs = 5,
    Ellipse = 6,
    CurveOnSurface = 7,
    Offset = 8,
};

CurveKind curveKind(const orn::geometry::Curve& curve);

// Bezier, B-spline and NURBS curves: the kinds with control points and a degree.
inline bool isFreeFormKind(CurveKind kind)
{
    return kind == CurveKind::Bezier || kind == CurveKind::BSpline || kind == CurveKind::Nurbs;
}

} // namespace orn_internal
