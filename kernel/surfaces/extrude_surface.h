#pragma once

// A profile moved straight along a direction: S(u, v) = C(u) + v·distance·direction.

#include "surfaces/sweep_surface.h"

namespace orn::geometry {

class ExtrudeSurface : public SweepSurface {
public:
    // The direction is stored normalised. Throws std::invalid_argument for a missing or invalid
    // profile, "Extrude direction vector cannot be zero" (shorter than 1e-10) and "Extrude
    // distance must be positive".
    ExtrudeSurface(std::unique_ptr<Curve> profile, const Vector3D& direction, double distance);

    std::string getTypeIdentifier() const override { return "ExtrudeSurface"; }
    std::unique_ptr<Surface> clone() const override;
    bool isValid() const override;
    // The profile's box at both ends of the extrusion: it encloses the surface.
    BoundingBox getBoundingBox() const override;
    // The piece over the clamped rectangle: the trimmed profile, moved to the start of the kept
    // sweep range, extruded over its length; an empty pointer for an empty rectangle.
    std::unique_ptr<Surface> trim(double uStart, double vStart, double uEnd, double vEnd) const override;
    std::unique_ptr<Surface> reverseU() const override;
    std::unique_ptr<Surface> reverseV() const override;
    // Exact under every affine transform: the direction and the distance follow it.
    void applyTransformToGeometry(const Transform3D& transform) override;

    // The unit direction, whatever t.
    Vector3D getSweepDirection(double t) const override;
    bool isValidSweepParameter(double t) const override { return t >= 0.0 && t <= 1.0; }
    double getSweepLength() const override { return distance; }
    void validateSweepParameters() const override;
    SweepMotion getSweepMotion(double t, int order) const override;

private:
    Vector3D direction;
    double distance;
};

} // namespace orn::geometry
