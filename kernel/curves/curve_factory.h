#pragma once

#include "curves/bezier_curve.h"
#include "curves/bspline_curve.h"
#include "curves/circle_curve.h"
#include "curves/ellipse_curve.h"
#include "curves/line_curve.h"
#include "curves/nurbs_curve.h"
#include "curves/offset_curve.h"

#include <memory>
#include <vector>

namespace orn::geometry {

// Builds curve objects from plain arguments for the flat interface. Each creator checks its own
// arguments and throws std::invalid_argument with a fixed message; the curve constructors apply
// their own checks on top. Angles are radians.
class CurveFactory {
public:
    CurveFactory() = delete;

    static std::unique_ptr<LineCurve> createLine(const foundation::Point3D& start, const foundation::Point3D& end);
    static std::unique_ptr<CircleCurve> createCircle(const foundation::Point3D& center, double radius,
                                                     const foundation::Vector3D& normal,
                                                     const foundation::Vector3D& startAxis);
    // The circle chooses its own start axis.
    static std::unique_ptr<CircleCurve> createCircleLegacy(const foundation::Point3D& center, double radius,
                                                           const foundation::Vector3D& normal);
    static std::unique_ptr<CircleCurve> createCircularArc(const foundation::Point3D& center, double radius,
                                                          double startAngle, double endAngle,
                                                          const foundation::Vector3D& normal,
                                                          const foundation::Vector3D& startAxis);
    static std::unique_ptr<CircleCurve> createCircularArcLegacy(const foundation::Point3D& center, double radius,
                                                                double startAngle, double endAngle,
                                                                const foundation::Vector3D& normal);
    // The exact rational arc; start axis normal × Y when the normal is within about 25° of X,
    // else normal × X.
    static std::unique_ptr<NurbsCurve> createCircularArcNurbs(const foundation::Point3D& center, double radius,
                                                              double startAngle, double endAngle,
                                                              const foundation::Vector3D& normal);
    static std::unique_ptr<EllipseCurve> createEllipse(const foundation::Point3D& center, double majorRadius,
                                                       double minorRadius, const foundation::Vector3D& majorAxis);
    static std::unique_ptr<EllipseCurve> createEllipticalArc(const foundation::Point3D& center, double majorRadius,
                                                             double minorRadius, double startAngle, double endAngle,
                                                             const foundation::Vector3D& majorAxis);

    // At least 2 points, else "Invalid control points for Bezier curve".
    static std::unique_ptr<BezierCurve> createBezier(const std::vector<foundation::Point3D>& points);
    // At least degree + 1 points, else "Invalid control points for B-spline".
    static std::unique_ptr<BSplineCurve> createUniformBSpline(const std::vector<foundation::Point3D>& points,
                                                              int degree);
    static std::unique_ptr<BSplineCurve> createClampedBSpline(const std::vector<foundation::Point3D>& points,
                                                              int degree);
    // The curve through every point. Parameters, when one per point and strictly increasing, are
    // the interpolation parameters (mapped onto [0, 1]); otherwise chord-length parameters are
    // used. At least degree + 1 points, else "Invalid points for interpolation".
    static std::unique_ptr<BSplineCurve> createInterpolatingBSpline(const std::vector<foundation::Point3D>& points,
                                                                    int degree, const std::vector<double>& parameters);
    // "Invalid NURBS parameters" for too few points, a non-positive weight or a knot vector of the
    // wrong length or decreasing.
    static std::unique_ptr<NurbsCurve> createNurbs(const std::vector<foundation::Point3D>& points,
                                                   const std::vector<double>& weights,
                                                   const std::vector<double>& knots, int degree);

    static std::unique_ptr<OffsetCurve> createNormalOffsetCurve(std::shared_ptr<Curve> base, double distance);
    static std::unique_ptr<OffsetCurve> createDirectionalOffsetCurve(std::shared_ptr<Curve> base, double distance,
                                                                     const foundation::Vector3D& direction);

    // The exact NURBS form of lines, circles, ellipses, Bézier, B-spline and NURBS curves; an
    // offset curve's approximation within 1e-6. Throws std::runtime_error "Cannot convert curve
    // type to NURBS" for other kinds and when an offset cannot be approximated.
    static std::unique_ptr<NurbsCurve> convertToNurbs(const Curve& curve);
    // The exact NURBS form where the curve has one, else an empty pointer.
    static std::unique_ptr<NurbsCurve> exactNurbsForm(const Curve& curve);

    static bool validateControlPoints(const std::vector<foundation::Point3D>& points, int minCount);
    static bool validateKnotVector(const std::vector<double>& knots, int controlPointCount, int degree);
    static bool validateWeights(const std::vector<double>& weights);
};

} // namespace orn::geometry
