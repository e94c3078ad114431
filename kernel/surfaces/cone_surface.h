#pragma once

// A finite cone: apex + w·(r·(cos u · x + sin u · y) + h·axis), u over [0, 2π], v over [0, 1]
// with w = v from the apex (0) to the base circle (1), or w = 1 - v for a cone reversed in v,
// which runs from the base circle to the apex.

#include "surfaces/analytic_support.h"
#include "surfaces/surface.h"

#include <memory>
#include <numbers>

namespace orn::geometry {

class NurbsSurface;

class ConeSurface : public AnalyticSurface {
public:
    // Never throws: isValid reports degenerate data. radius is that of the base circle.
    ConeSurface(const Point3D& apex, const Vector3D& axis, double radius, double height);

    std::string getTypeIdentifier() const override { return "ConeSurface"; }
    std::unique_ptr<Surface> clone() const override;
    bool isValid() const override;
    ParameterDomain getParameterDomain() const override { return {0.0, 2.0 * std::numbers::pi, 0.0, 1.0}; }
    bool isClosed() const override { return true; }
    bool isPeriodicU() const override { return true; }
    bool isPeriodicV() const override { return false; }
    Point3D evaluate(double u, double v) const override;
    // Exact derivatives; at the apex du vanishes and the record's normal is the zero vector.
    SurfaceEvaluation evaluateDerivatives(double u, double v, int order) const override;
    // The tight box of the apex and the base circle.
    BoundingBox getBoundingBox() const override;
    // Parameters of the nearest point of the lateral surface.
    std::pair<double, double> getClosestParameter(const Point3D& point) const override;
    // The image under a similarity; under any other transform, the image of the exact rational
    // form (a NURBS surface over the same domain).
    std::unique_ptr<Surface> transform(const Transform3D& transform) const override;
    // The exact rational piece over the clamped rectangle; an empty pointer for an empty one.
    std::unique_ptr<Surface> trim(double uStart, double vStart, double uEnd, double vEnd) const override;
    // Same cone with u run backwards.
    std::unique_ptr<Surface> reverseU() const override;
    // Same cone with v run the other way, every point kept at the mirrored parameter.
    std::unique_ptr<Surface> reverseV() const override;
    // The exact rational form with u and v exchanged.
    std::unique_ptr<Surface> swapUV() const override;
    std::pair<std::array<double, 2>, std::array<int, 2>> getRecommendedNurbsParameters() const override;
    // Throws std::invalid_argument for a transform that is not a similarity.
    void applyTransformToGeometry(const Transform3D& transform) override;

    // The exact rational form; it meets this surface at the knot values, which are angles and
    // fractions of the height.
    std::unique_ptr<NurbsSurface> toExactNurbs() const;

    const Point3D& getApex() const { return apex; }
    const Vector3D& getAxis() const { return frame.z; }
    double getRadius() const { return radius; }
    double getHeight() const { return height; }
    // Whether v runs from the base circle (0) to the apex (1).
    bool runsFromBase() const { return fromBase; }

    // The exact frame, and the surface built on a given one: a stored surface read back as it was.
    const analytic::Frame& getFrame() const { return frame; }
    static ConeSurface fromFrame(const Point3D& apex, double radius, double height, const analytic::Frame& axes);

private:
    struct Raw {};
    ConeSurface(Raw, const Point3D& apex, double radius, double height, const analytic::Frame& frame,
                bool baseFirst = false);
    // The fraction of the generator from the apex at parameter v.
    double alongGenerator(double v) const;
    std::unique_ptr<NurbsSurface> exactPiece(const ParameterDomain& domain) const;
    // Generator direction at angle u: the derivative of the point along v.
    Vector3D generator(double u) const;

    Point3D apex;
    double radius = 0.0;
    double height = 0.0;
    double halfAngle = 0.0;
    analytic::Frame frame; // z is the axis
    bool fromBase = false;
};

} // namespace orn::geometry
