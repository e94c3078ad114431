#pragma once

#include "curves/curve.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orn::geometry {

class BSplineCurve;

// Single polynomial segment of degree n = control points - 1 on [0, 1].
class BezierCurve : public ParametricCurve {
public:
    // Throws std::invalid_argument "Invalid Bezier curve parameters" for fewer than two control
    // points or a degree above what the spline core evaluates.
    explicit BezierCurve(const std::vector<foundation::Point3D>& controlPoints);

    static BezierCurve createLinear(const foundation::Point3D& p0, const foundation::Point3D& p1);
    static BezierCurve createQuadratic(const foundation::Point3D& p0, const foundation::Point3D& p1,
                                       const foundation::Point3D& p2);
    static BezierCurve createCubic(const foundation::Point3D& p0, const foundation::Point3D& p1,
                                   const foundation::Point3D& p2, const foundation::Point3D& p3);

    // The same curve with degree + times (a copy for times <= 0).
    BezierCurve elevateDegree(int times) const;
    BSplineCurve toBSpline() const;
    // The pieces on [0, t] and [t, 1], each reparameterised to [0, 1]. Throws
    // std::invalid_argument unless 0 < t < 1.
    std::pair<BezierCurve, BezierCurve> subdivide(double t) const;

    std::string getTypeIdentifier() const override;
    std::unique_ptr<Curve> clone() const override;
    bool isValid() const override;
    ParameterInterval getParameterInterval() const override;
    bool isClosed(const foundation::ToleranceContext& tol) const override;
    bool isPeriodic() const override;

    // Both clamp t into [0, 1].
    foundation::Point3D evaluate(double t) const override;
    CurveEvaluation evaluateDerivatives(double t, int order) const override;
    double getClosestParameter(const foundation::Point3D& point) const override;

    std::unique_ptr<Curve> transform(const foundation::Transform3D& transform) const override;
    // The piece between t0 and t1 (clamped into [0, 1]) as a Bézier curve on [0, 1]; empty
    // pointer when no range is left.
    std::unique_ptr<Curve> trim(double t0, double t1) const override;
    // Two empty pointers unless 0 < t < 1.
    std::pair<std::unique_ptr<Curve>, std::unique_ptr<Curve>> split(double t) const override;
    std::unique_ptr<Curve> reverse() const override;
    // The B-spline form extended (a BSplineCurve); empty for distance <= 0.
    std::unique_ptr<Curve> extend(double distance, bool atStart, int continuity) const override;
    // Every point moved by distance along n × T within the curve's own plane (n its normal,
    // oriented towards +Z; Z, or Y for a tangent along z, for a straight or non-planar curve),
    // approximated in the same parameter by a B-spline of degree min(degree, 3) within
    // tolerance (1e-6 for 0 or less). A copy (a Bézier curve) for distance 0; empty when
    // no approximation within tolerance exists (a cusp, or a point without a tangent).
    std::unique_ptr<Curve> offset(double distance, double tolerance) const override;
    std::vector<foundation::Point3D> adaptiveTessellate(double tolerance) const override;

    int getControlPointCount() const override;
    foundation::Point3D getControlPoint(int index) const override;
    void setControlPoint(int index, const foundation::Point3D& point) override;
    std::vector<foundation::Point3D> getControlPoints() const override;
    int getDegree() const override;

protected:
    void applyTransformToGeometry(const foundation::Transform3D& transform) override;

private:
    foundation::spline::HCurve toHomogeneous() const;
    static BezierCurve fromHomogeneous(const foundation::spline::HCurve& curve);

    std::vector<foundation::Point3D> controlPoints;
    int degree;
};

} // namespace orn::geometry
