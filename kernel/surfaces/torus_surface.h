#pragma once

// A torus: center + (R + ρ cos v)·(cos u · x + sin u · y) + ρ sin v · axis, u around the axis and
// v around the tube (v = 0 on the outer equator), both over [0, 2π].

#include "surfaces/analytic_support.h"
#include "surfaces/surface.h"

#include <memory>

namespace orn::geometry {

class NurbsSurface;

class TorusSurface : public AnalyticSurface {
public:
    // Never throws; the axis is kept as given (the frame uses it normalised). A minor radius at
    // or above the major one is accepted.
    TorusSurface(const Point3D& center, const Vector3D& axis, double majorRadius, double minorRadius);

    std::string getTypeIdentifier() const override { return "TorusSurface"; }
    std::unique_ptr<Surface> clone() const override;
    bool isValid() const override;
    ParameterDomain getParameterDomain() const override;
    bool isClosed() const override { return true; }
    bool isPeriodicU() const override { return true; }
    bool isPeriodicV() const override { return true; }
    Point3D evaluate(double u, double v) const override;
    // Exact derivatives of every order asked; the record's normal is the unit tube normal on the
    // side of du × dv.
    SurfaceEvaluation evaluateDerivatives(double u, double v, int order) const override;
    // The tight box whatever the axis direction.
    BoundingBox getBoundingBox() const override;
    // Parameters of the nearest surface point (on the tube circle in the point's meridian plane).
    std::pair<double, double> getClosestParameter(const Point3D& point) const override;
    // The image under a similarity; under any other transform, the image of the exact rational
    // form (a NURBS surface over the same domain).
    std::unique_ptr<Surface> transform(const Transform3D& transform) const override;
    // The exact rational piece over the clamped rectangle; an empty pointer for an empty one.
    std::unique_ptr<Surface> trim(double uStart, double vStart, double uEnd, double vEnd) const override;
    // Same torus, parameter run backwards (u -> 2π − u, or v -> 2π − v).
    std::unique_ptr<Surface> reverseU() const override;
    std::unique_ptr<Surface> reverseV() const override;
    // The exact rational form with u and v exchanged.
    std::unique_ptr<Surface> swapUV() const override;
    // Throws std::invalid_argument for a transform that is not a similarity; the stored axis
    // becomes a unit vector.
    void applyTransformToGeometry(const Transform3D& transform) override;

    // The exact rational form; it meets this surface at the knot values, which are angles.
    std::unique_ptr<NurbsSurface> toExactNurbs() const;

    const Point3D& getCenter() const { return center; }
    // As given to the constructor (a unit vector after an in-place transform).
    const Vector3D& getAxis() const { return axis; }
    double getMajorRadius() const { return majorRadius; }
    double getMinorRadius() const { return minorRadius; }

    // The exact frame, and the surface built on a given one: a stored surface read back as it was.
    const analytic::Frame& getFrame() const { return frame; }
    static TorusSurface fromFrame(const Point3D& center, const Vector3D& axis, double majorRadius, double minorRadius,
                                  const analytic::Frame& axes);

private:
    struct Raw {};
    TorusSurface(Raw, const Point3D& center, const Vector3D& axis, double majorRadius, double minorRadius,
                 const analytic::Frame& frame);
    std::unique_ptr<NurbsSurface> exactPiece(const ParameterDomain& domain) const;

    Point3D center;
    Vector3D axis;
    double majorRadius = 0.0;
    double minorRadius = 0.0;
    analytic::Frame frame; // z is the normalised axis
};

} // namespace orn::geometry
