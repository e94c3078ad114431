#pragma once

// A finite cylinder: baseCenter + r·(cos u · x + sin u · y) + v·axis, u over [0, 2π], v the height
// above the base over [0, height].

#include "surfaces/analytic_support.h"
#include "surfaces/surface.h"

#include <memory>

namespace orn::geometry {

class NurbsSurface;

class CylinderSurface : public AnalyticSurface {
public:
    // Throws std::invalid_argument("Cylinder radius and height must be positive").
    CylinderSurface(const Point3D& baseCenter, const Vector3D& axis, double radius, double height);

    std::string getTypeIdentifier() const override { return "CylinderSurface"; }
    std::unique_ptr<Surface> clone() const override;
    bool isValid() const override { return radius > 0.0 && height > 0.0; }
    ParameterDomain getParameterDomain() const override;
    bool isClosed() const override { return true; }
    bool isPeriodicU() const override { return true; }
    bool isPeriodicV() const override { return false; }
    Point3D evaluate(double u, double v) const override;
    // Exact derivatives; the record's normal points away from the axis (towards it after a
    // reversal), consistent with du × dv.
    SurfaceEvaluation evaluateDerivatives(double u, double v, int order) const override;
    // The tight box of the two end circles, whatever the axis direction.
    BoundingBox getBoundingBox() const override;
    // Parameters of the nearest point of the lateral surface.
    std::pair<double, double> getClosestParameter(const Point3D& point) const override;
    // The image under a similarity; under any other transform, the image of the exact rational
    // form (a NURBS surface over the same domain).
    std::unique_ptr<Surface> transform(const Transform3D& transform) const override;
    // The exact rational piece over the clamped rectangle; an empty pointer for an empty one.
    std::unique_ptr<Surface> trim(double uStart, double vStart, double uEnd, double vEnd) const override;
    // Same cylinder, parameter run backwards (u -> 2π − u, or v -> height − v).
    std::unique_ptr<Surface> reverseU() const override;
    std::unique_ptr<Surface> reverseV() const override;
    // The exact rational form with u and v exchanged.
    std::unique_ptr<Surface> swapUV() const override;
    std::pair<std::array<double, 2>, std::array<int, 2>> getRecommendedNurbsParameters() const override;
    // Throws std::invalid_argument for a transform that is not a similarity.
    void applyTransformToGeometry(const Transform3D& transform) override;

    // The exact rational form; it meets this surface at the knot values, which are angles and heights.
    std::unique_ptr<NurbsSurface> toExactNurbs() const;

    const Point3D& getBaseCenter() const { return baseCenter; }
    // The direction in which v grows.
    const Vector3D& getAxis() const { return frame.z; }
    double getRadius() const { return radius; }
    double getHeight() const { return height; }

    // The exact frame, and the surface built on a given one: a stored surface read back as it was.
    const analytic::Frame& getFrame() const { return frame; }
    static CylinderSurface fromFrame(const Point3D& baseCenter, double radius, double height,
                                     const analytic::Frame& axes);

private:
    struct Raw {};
    CylinderSurface(Raw, const Point3D& baseCenter, double radius, double height, const analytic::Frame& frame);
    std::unique_ptr<NurbsSurface> exactPiece(const ParameterDomain& domain) const;

    Point3D baseCenter;
    double radius = 0.0;
    double height = 0.0;
    analytic::Frame frame; // z is the axis
};

} // namespace orn::geometry
