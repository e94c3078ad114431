#pragma once

// A bounded plane patch: origin + u·uAxis + v·vAxis over [0, uExtent] × [0, vExtent].

#include "surfaces/surface.h"

#include <memory>

namespace orn::geometry {

class NurbsSurface;

class PlaneSurface : public AnalyticSurface {
public:
    // Both directions are normalised; a v direction that is not perpendicular to the u direction
    // is made so by one Gram–Schmidt step. Never throws: isValid reports degenerate data.
    PlaneSurface(const Point3D& origin, const Vector3D& uDirection, const Vector3D& vDirection, double uExtent,
                 double vExtent);

    static PlaneSurface createXYPlane(double size);
    static PlaneSurface createXZPlane(double size);
    static PlaneSurface createYZPlane(double size);
    // Origin p1, u towards p2, v towards p3 (tilted perpendicular to u), extents |p2 − p1|, |p3 − p1|.
    static PlaneSurface createFromThreePoints(const Point3D& p1, const Point3D& p2, const Point3D& p3);

    std::string getTypeIdentifier() const override { return "PlaneSurface"; }
    std::unique_ptr<Surface> clone() const override;
    bool isValid() const override;
    ParameterDomain getParameterDomain() const override { return {0.0, uExtent, 0.0, vExtent}; }
    bool isClosed() const override { return false; }
    bool isPeriodicU() const override { return false; }
    bool isPeriodicV() const override { return false; }
    Point3D evaluate(double u, double v) const override;
    SurfaceEvaluation evaluateDerivatives(double u, double v, int order) const override;
    BoundingBox getBoundingBox() const override;
    // Orthogonal projection onto the unbounded plane; not clamped to the extents.
    std::pair<double, double> getClosestParameter(const Point3D& point) const override;
    // The image under any affine transform is again a (parallelogram) patch of this kind.
    std::unique_ptr<Surface> transform(const Transform3D& transform) const override;
    // The sub-rectangle (bounds clamped to the patch), with its own parameters starting at 0; an
    // empty rectangle gives an empty pointer.
    std::unique_ptr<Surface> trim(double uStart, double vStart, double uEnd, double vEnd) const override;
    // The same patch with the parameter run backwards or exchanged; the normal flips.
    std::unique_ptr<Surface> reverseU() const override;
    std::unique_ptr<Surface> reverseV() const override;
    std::unique_ptr<Surface> swapUV() const override;
    // The exact bilinear B-spline patch, with the same parameters.
    std::shared_ptr<BSplineSurface> toNurbs(const std::array<double, 2>& tolerances,
                                            const std::array<int, 2>& degrees) const override;
    std::pair<std::array<double, 2>, std::array<int, 2>> getRecommendedNurbsParameters() const override;
    // Axes are transformed and not re-normalised, so a scaling part scales the patch.
    void applyTransformToGeometry(const Transform3D& transform) override;

    // The exact form with unit weights and the same parameters.
    std::unique_ptr<NurbsSurface> toExactNurbs() const;

    using Surface::getNormal;
    Point3D getOrigin() const { return origin; }
    Vector3D getUAxis() const { return uAxis; }
    Vector3D getVAxis() const { return vAxis; }
    double getUExtent() const { return uExtent; }
    double getVExtent() const { return vExtent; }
    Vector3D getNormal() const;

private:
    struct Raw {};
    PlaneSurface(Raw, const Point3D& origin, const Vector3D& uAxis, const Vector3D& vAxis, double uExtent,
                 double vExtent);
    std::vector<std::vector<Point3D>> cornerNet() const;

    Point3D origin;
    Vector3D uAxis;
    Vector3D vAxis;
    double uExtent = 0.0;
    double vExtent = 0.0;
};

} // namespace orn::geometry
