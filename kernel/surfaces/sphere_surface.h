#pragma once

// A sphere: centre + r·(cos v cos u · x + cos v sin u · y + sin v · axis), u the longitude over
// [0, 2π], v the latitude over [−π/2, π/2].

#include "surfaces/analytic_support.h"
#include "surfaces/surface.h"

#include <memory>

namespace orn::geometry {

class NurbsSurface;

class SphereSurface : public AnalyticSurface {
public:
    // Throws std::invalid_argument("Sphere radius must be positive") for a radius of 0 or less.
    SphereSurface(const Point3D& center, double radius, const Vector3D& axis = Vector3D::unitZ());

    std::string getTypeIdentifier() const override { return "SphereSurface"; }
    std::unique_ptr<Surface> clone() const override;
    bool isValid() const override { return radius > 0.0; }
    ParameterDomain getParameterDomain() const override;
    bool isClosed() const override { return true; }
    bool isPeriodicU() const override { return true; }
    bool isPeriodicV() const override { return false; }
    Point3D evaluate(double u, double v) const override;
    // Exact derivatives; the record's normal points away from the centre (towards it on a
    // surface whose parameter was reversed), consistent with du × dv.
    SurfaceEvaluation evaluateDerivatives(double u, double v, int order) const override;
    BoundingBox getBoundingBox() const override;
    // Parameters of the nearest surface point; (0, 0) for the centre itself.
    std::pair<double, double> getClosestParameter(const Point3D& point) const override;
    // The image under a similarity; under any other transform, the image of the exact rational
    // form (a NURBS surface over the same domain).
    std::unique_ptr<Surface> transform(const Transform3D& transform) const override;
    // The exact rational piece over the clamped rectangle; an empty pointer for an empty one.
    std::unique_ptr<Surface> trim(double uStart, double vStart, double uEnd, double vEnd) const override;
    // Same sphere, parameter run backwards (u -> 2π − u, or v -> −v).
    std::unique_ptr<Surface> reverseU() const override;
    std::unique_ptr<Surface> reverseV() const override;
    // The exact rational form with u and v exchanged.
    std::unique_ptr<Surface> swapUV() const override;
    // Throws std::invalid_argument for a transform that is not a similarity.
    void applyTransformToGeometry(const Transform3D& transform) override;

    // The exact rational form; it meets this surface at the knot values, which are angles.
    std::unique_ptr<NurbsSurface> toExactNurbs() const;

    const Point3D& getCenter() const { return center; }
    double getRadius() const { return radius; }
    const Vector3D& getAxis() const { return frame.z; }

    // The exact frame, and the surface built on a given one: a stored surface read back as it was.
    const analytic::Frame& getFrame() const { return frame; }
    static SphereSurface fromFrame(const Point3D& center, double radius, const analytic::Frame& axes);

private:
    struct Raw {};
    SphereSurface(Raw, const Point3D& center, double radius, const analytic::Frame& frame);
    std::unique_ptr<NurbsSurface> exactPiece(const ParameterDomain& domain) const;

    Point3D center;
    double radius = 0.0;
    analytic::Frame frame; // z is the axis
};

} // namespace orn::geometry
