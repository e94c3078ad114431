#pragma once

// A profile turned about an axis: S(u, v) = R(start + v·(end − start))·C(u), the rotation about
// the line through the axis point along the axis direction.

#include "surfaces/sweep_surface.h"

namespace orn::geometry {

class NurbsSurface;

class RevolveSurface : public SweepSurface {
public:
    // The axis direction is stored normalised; the angles (radians) as given. Throws
    // std::invalid_argument for a missing or invalid profile; isValid reports a zero axis or span.
    RevolveSurface(std::unique_ptr<Curve> profile, const Point3D& axisPoint, const Vector3D& axisDirection,
                   double startAngle, double endAngle);

    std::string getTypeIdentifier() const override { return "RevolveSurface"; }
    std::unique_ptr<Surface> clone() const override;
    bool isValid() const override;
    // The profile is closed, or the revolution is a full turn (either way round).
    bool isClosed() const override;
    bool isPeriodicV() const override { return isFullRevolution(); }
    // Encloses the full turn of the profile's box about the axis.
    BoundingBox getBoundingBox() const override;
    // The piece over the clamped rectangle: the trimmed profile over the kept angle range; an
    // empty pointer for an empty rectangle.
    std::unique_ptr<Surface> trim(double uStart, double vStart, double uEnd, double vEnd) const override;
    std::unique_ptr<Surface> reverseU() const override;
    std::unique_ptr<Surface> reverseV() const override;
    // The image under a similarity; under any other transform, the image of the exact rational
    // form.
    std::unique_ptr<Surface> transform(const Transform3D& transform) const override;
    // The revolution as a NURBS surface, the profile's spline form (u) times the rational arc
    // (v over [0, 1]); empty for a profile with no exact spline form.
    std::unique_ptr<NurbsSurface> toExactNurbs() const;
    // Similarities only, reflections among them; throws std::invalid_argument for any other
    // transform.
    void applyTransformToGeometry(const Transform3D& transform) override;

    // The velocity, at t, of the profile point at the middle of its parameter interval.
    Vector3D getSweepDirection(double t) const override;
    bool isValidSweepParameter(double t) const override { return t >= 0.0 && t <= 1.0; }
    // |end − start|.
    double getSweepLength() const override;
    SweepMotion getSweepMotion(double t, int order) const override;

    const Point3D& getAxisPoint() const { return axisPoint; }
    const Vector3D& getAxisDirection() const { return axisDirection; }
    double getStartAngle() const { return startAngle; }
    double getEndAngle() const { return endAngle; }
    // The span is a full turn, 2π within 1e-10, in either sense.
    bool isFullRevolution() const;

private:
    Point3D axisPoint;
    Vector3D axisDirection;
    double startAngle;
    double endAngle;
};

} // namespace orn::geometry
