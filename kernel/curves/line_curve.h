#pragma once

#include "curves/curve.h"

#include <memory>
#include <string>

namespace orn::geometry {

// Straight segment C(t) = start + t (end - start), t in [0, 1].
class LineCurve : public AnalyticCurve {
public:
    LineCurve(const foundation::Point3D& start, const foundation::Point3D& end);

    const foundation::Point3D& getStartPoint() const { return startPoint; }
    const foundation::Point3D& getEndPoint() const { return endPoint; }
    // end - start, not normalised.
    foundation::Vector3D getDirection() const;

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

    std::unique_ptr<Curve> transform(const foundation::Transform3D& transform) const override;
    // Empty pointer when the clamped range has no length.
    std::unique_ptr<Curve> trim(double t0, double t1) const override;
    // Two empty pointers unless 0 < t < 1.
    std::pair<std::unique_ptr<Curve>, std::unique_ptr<Curve>> split(double t) const override;
    std::unique_ptr<Curve> reverse() const override;
    // Lengthens the segment along its direction; empty for distance <= 0 or a degenerate line.
    std::unique_ptr<Curve> extend(double distance, bool atStart, int continuity) const override;
    // Moves the segment by distance along Z × u, u its unit direction (along Y × u for a line
    // along z), as every curve's own offset does with a straight curve; tolerance is not used
    // since the result is exact. A copy for |distance| < 1e-4, empty for a degenerate line.
    std::unique_ptr<Curve> offset(double distance, double tolerance) const override;

    std::unique_ptr<NurbsCurve> toNurbs() const override;

protected:
    void applyTransformToGeometry(const foundation::Transform3D& transform) override;

private:
    foundation::Point3D startPoint;
    foundation::Point3D endPoint;
};

} // namespace orn::geometry
