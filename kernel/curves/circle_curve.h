#pragma once

#include "curves/curve.h"
#include "curves/elliptical_arc.h"

#include <memory>
#include <string>

namespace orn::geometry {

// Circle or circular arc: C(t) = center + radius (cos θ xAxis + sin θ yAxis) with
// θ = startAngle + t (endAngle - startAngle), t in [0, 1]. Every operation that takes a
// parameter (trim, split, closest parameter) uses this t. An arc whose end angle lies below its
// start angle runs clockwise about the normal.
class CircleCurve : public AnalyticCurve {
public:
    // startAxis is made perpendicular to the normal; one parallel to it is replaced by a fallback.
    CircleCurve(const foundation::Point3D& center, double radius, const foundation::Vector3D& normal,
                const foundation::Vector3D& startAxis, double startAngle, double endAngle);
    // The start axis is chosen from the normal.
    CircleCurve(const foundation::Point3D& center, double radius, const foundation::Vector3D& normal, double startAngle,
                double endAngle);

    const foundation::Point3D& getCenter() const { return center; }
    double getRadius() const { return radius; }
    const foundation::Vector3D& getNormal() const { return normal; }
    const foundation::Vector3D& getStartAxis() const { return startAxis; }
    double getStartAngle() const { return startAngle; }
    double getEndAngle() const { return endAngle; }
    // The sweep is 2π (either way round) within 1e-6.
    bool isFullCircle() const;

    std::string getTypeIdentifier() const override;
    std::unique_ptr<Curve> clone() const override;
    bool isValid() const override;
    ParameterInterval getParameterInterval() const override;
    bool isClosed(const foundation::ToleranceContext& tol) const override;
    bool isPeriodic() const override;

    // Both clamp t into [0, 1].
    foundation::Point3D evaluate(double t) const override;
    CurveEvaluation evaluateDerivatives(double t, int order) const override;
    foundation::BoundingBox getBoundingBox() const override;
    double getClosestParameter(const foundation::Point3D& point) const override;

    // A circle under a similarity; the exact EllipseCurve image under any other affine transform.
    std::unique_ptr<Curve> transform(const foundation::Transform3D& transform) const override;
    // Empty pointer when the clamped range has no length.
    std::unique_ptr<Curve> trim(double t0, double t1) const override;
    // Two empty pointers unless 0 < t < 1.
    std::pair<std::unique_ptr<Curve>, std::unique_ptr<Curve>> split(double t) const override;
    std::unique_ptr<Curve> reverse() const override;
    // Arc length `distance` beyond the chosen end: along the circle (continuity != 0, at most the
    // full circle) or along the end tangent as a LineCurve (continuity 0). Empty for distance <= 0
    // and for continuing a full circle.
    std::unique_ptr<Curve> extend(double distance, bool atStart, int continuity) const override;
    // The same arc with radius + distance (a copy for distance 0); empty when the radius
    // would drop to 1e-4 or less.
    std::unique_ptr<Curve> offset(double distance, double tolerance) const override;

    std::unique_ptr<NurbsCurve> toNurbs() const override;

protected:
    // Exact under similarities; any other transform would make an ellipse of the circle, which a
    // circle cannot become in place: std::invalid_argument (transform gives the exact image).
    void applyTransformToGeometry(const foundation::Transform3D& transform) override;

private:
    double angleAt(double t) const;
    EllipticalArc arc() const;
    void setFrame(const foundation::Vector3D& normal, const foundation::Vector3D& startAxis);

    foundation::Point3D center;
    double radius;
    foundation::Vector3D normal;
    foundation::Vector3D startAxis;
    foundation::Vector3D xAxis;
    foundation::Vector3D yAxis;
    double startAngle;
    double endAngle;
};

} // namespace orn::geometry
