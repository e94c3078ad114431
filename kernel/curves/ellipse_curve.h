#pragma once

#include "curves/curve.h"
#include "curves/elliptical_arc.h"

#include <memory>
#include <string>

namespace orn::geometry {

// Ellipse or elliptical arc C(t) = center + a cos t majorAxis + b sin t minorAxis; the parameter
// is the angle itself, t in [startAngle, endAngle].
class EllipseCurve : public AnalyticCurve {
public:
    // The plane is the one of `normal` (unit Z by default): majorAxis is made perpendicular to it
    // (an axis parallel to it is replaced by a fallback) and minorAxis = normal × majorAxis.
    EllipseCurve(const foundation::Point3D& center, double semiMajorAxis, double semiMinorAxis,
                 const foundation::Vector3D& majorAxis, double startAngle, double endAngle,
                 const foundation::Vector3D& normal = foundation::Vector3D::unitZ());

    // The ellipse through the arc's points in the same direction, on increasing angles.
    static std::unique_ptr<EllipseCurve> fromArc(const EllipticalArc& arc);

    const foundation::Point3D& getCenter() const { return center; }
    double getSemiMajorAxis() const { return semiMajorAxis; }
    double getSemiMinorAxis() const { return semiMinorAxis; }
    const foundation::Vector3D& getMajorAxis() const { return majorAxis; }
    const foundation::Vector3D& getMinorAxis() const { return minorAxis; }
    const foundation::Vector3D& getNormal() const { return normal; }
    double getStartAngle() const { return startAngle; }
    double getEndAngle() const { return endAngle; }
    // Of the longer semi-axis over the shorter; 0 when the longer one is not positive.
    double getEccentricity() const { return eccentricity; }

    std::string getTypeIdentifier() const override;
    std::unique_ptr<Curve> clone() const override;
    bool isValid() const override;
    ParameterInterval getParameterInterval() const override;
    bool isClosed(const foundation::ToleranceContext& tol) const override;
    bool isPeriodic() const override;

    // t is the angle, used as given.
    foundation::Point3D evaluate(double t) const override;
    CurveEvaluation evaluateDerivatives(double t, int order) const override;
    foundation::BoundingBox getBoundingBox() const override;
    double getClosestParameter(const foundation::Point3D& point) const override;

    // The exact image under any affine transform.
    std::unique_ptr<Curve> transform(const foundation::Transform3D& transform) const override;
    // Angles clamped into the arc; empty pointer when no range is left.
    std::unique_ptr<Curve> trim(double t0, double t1) const override;
    // Two empty pointers unless t lies strictly inside the angle range.
    std::pair<std::unique_ptr<Curve>, std::unique_ptr<Curve>> split(double t) const override;
    // The same points traversed backwards, again on increasing angles (minor axis and normal flip).
    std::unique_ptr<Curve> reverse() const override;
    // Arc length `distance` beyond the chosen end: along the ellipse (continuity != 0, at most the
    // full ellipse) or along the end tangent as a LineCurve (continuity 0). Empty for distance <= 0
    // and for continuing a full ellipse.
    std::unique_ptr<Curve> extend(double distance, bool atStart, int continuity) const override;
    // The offset within the ellipse's plane (outward for positive distances) as a cubic B-spline
    // through offset points, refined until it follows the true offset within tolerance (1e-6 when
    // tolerance <= 0). A copy for distance 0; empty when an inward offset would reach the
    // smallest radius of curvature (cusps) or the tolerance cannot be met.
    std::unique_ptr<Curve> offset(double distance, double tolerance) const override;

    std::unique_ptr<NurbsCurve> toNurbs() const override;

protected:
    void applyTransformToGeometry(const foundation::Transform3D& transform) override;

private:
    EllipticalArc arc() const;
    foundation::Vector3D unitMajor() const;
    foundation::Vector3D unitMinor() const;
    // The angle step from `from` (in direction ±1) whose arc has the given length.
    double angleForArcLength(double from, double direction, double length) const;

    foundation::Point3D center;
    double semiMajorAxis;
    double semiMinorAxis;
    foundation::Vector3D majorAxis;
    foundation::Vector3D minorAxis;
    foundation::Vector3D normal;
    double startAngle;
    double endAngle;
    double eccentricity;
};

} // namespace orn::geometry
