#pragma once

// A single tensor-product Bézier patch on the unit square; its degrees follow from the net.

#include "foundation/spline_core.h"
#include "surfaces/parametric_surface.h"

#include <memory>
#include <utility>
#include <vector>

namespace orn::geometry {

class BezierSurface : public ParametricSurface {
public:
    // Needs at least 2 × 2 points; throws std::invalid_argument("Invalid Bezier surface control points").
    explicit BezierSurface(const std::vector<std::vector<Point3D>>& controlPoints);

    std::string getTypeIdentifier() const override { return "BezierSurface"; }
    std::unique_ptr<Surface> clone() const override;
    bool isValid() const override;
    ParameterDomain getParameterDomain() const override { return {0.0, 1.0, 0.0, 1.0}; }
    bool isClosed() const override { return false; }
    bool isPeriodicU() const override { return false; }
    bool isPeriodicV() const override { return false; }
    // Not clamped: outside the unit square the polynomial extrapolates.
    Point3D evaluate(double u, double v) const override;
    SurfaceEvaluation evaluateDerivatives(double u, double v, int order) const override;
    void evaluateGrid(std::span<const double> us, std::span<const double> vs, bool withNormals,
                      const SurfaceGridRow& row) const override;
    std::pair<double, double> getClosestParameter(const Point3D& point) const override;
    std::unique_ptr<Surface> transform(const Transform3D& transform) const override;
    // The sub-patch over the rectangle (clamped to the unit square), reparameterised to the unit
    // square; an empty rectangle gives an empty pointer.
    std::unique_ptr<Surface> trim(double uStart, double vStart, double uEnd, double vEnd) const override;
    std::unique_ptr<Surface> reverseU() const override;
    std::unique_ptr<Surface> reverseV() const override;
    std::unique_ptr<Surface> swapUV() const override;
    bool isNurbs() const override { return false; }
    std::pair<std::array<double, 2>, std::array<int, 2>> getRecommendedNurbsParameters() const override;
    void applyTransformToGeometry(const Transform3D& transform) override;

    int getUControlPointCount() const override;
    int getVControlPointCount() const override;
    Point3D getControlPoint(int i, int j) const override;
    void setControlPoint(int i, int j, const Point3D& point) override;
    std::vector<std::vector<Point3D>> getControlPoints() const override { return controlPoints; }
    int getUDegree() const override { return uDegree; }
    int getVDegree() const override { return vDegree; }

    // Subdivision at t in (0, 1): the two patches over [0, t] and [t, 1], each on the unit square.
    std::pair<std::unique_ptr<BezierSurface>, std::unique_ptr<BezierSurface>> subdivideU(double u) const;
    std::pair<std::unique_ptr<BezierSurface>, std::unique_ptr<BezierSurface>> subdivideV(double v) const;
    // The same patch with the degree raised by times (>= 1); times < 1 is an unchanged copy.
    std::unique_ptr<BezierSurface> elevateUDegree(int times) const;
    std::unique_ptr<BezierSurface> elevateVDegree(int times) const;

    // The spline core's view (valid while the surface lives and is not changed).
    foundation::spline::SurfaceView view() const;

private:
    void refreshSplineForm();

    std::vector<std::vector<Point3D>> controlPoints;
    int uDegree = 0;
    int vDegree = 0;
    // The patch as a clamped single-span spline, the form the spline core evaluates.
    std::vector<double> uKnots;
    std::vector<double> vKnots;
    std::vector<Point3D> flatPoints;
};

} // namespace orn::geometry
