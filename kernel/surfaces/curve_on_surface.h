#pragma once

#include "curves/curve.h"
#include "curves/parametric_curve_2d.h"

#include <memory>
#include <string>

namespace orn::geometry {

class Surface;
struct SurfaceEvaluation;

// C(t) = S(u(t), v(t)): a curve of a surface's parameter plane (the domain curve) mapped onto the
// surface. The parameter is the domain curve's own. Both parts are shared: a copy gets its own
// clone of the domain curve but the same surface, and a transform makes a new surface object.
class CurveOnSurface : public Curve {
public:
    // No checks: isValid tells whether the three parts make a curve.
    CurveOnSurface(std::shared_ptr<ParametricCurve2D> domainCurve, int surfaceId, std::shared_ptr<Surface> surface);

    // The curve along u = isoValue (direction 'u', v running over the range) or v = isoValue ('v').
    static std::unique_ptr<CurveOnSurface> createFromIsoCurve(char direction, double isoValue, double rangeStart,
                                                              double rangeEnd, int surfaceId,
                                                              std::shared_ptr<Surface> surface);

    std::string getTypeIdentifier() const override;
    std::unique_ptr<Curve> clone() const override;
    // A valid domain curve, a surface and a surface handle >= 0.
    bool isValid() const override;
    ParameterInterval getParameterInterval() const override;
    bool isClosed(const foundation::ToleranceContext& tol) const override;
    bool isPeriodic() const override;

    // The origin when not valid.
    foundation::Point3D evaluate(double t) const override;
    // Chain rule over the domain curve's and the surface's derivatives. The surface gives no
    // third derivatives, so an order above 2 is an invalid record.
    CurveEvaluation evaluateDerivatives(double t, int order) const override;
    // The box of 100 samples (cached), not a guaranteed enclosure.
    foundation::BoundingBox getBoundingBox() const override;
    // The nearest of the feet found span by span of a spline domain curve.
    double getClosestParameter(const foundation::Point3D& point) const override;
    // Span by span of a spline domain curve, where the speed is smooth.
    double getArcLength(double t0, double t1) const override;

    // Empty when there is no domain curve (or, for transform, the surface cannot be transformed).
    std::unique_ptr<Curve> transform(const foundation::Transform3D& transform) const override;
    // At this curve's parameters, which are the domain curve's knot values, not fractions of them.
    std::unique_ptr<Curve> trim(double t0, double t1) const override;
    std::pair<std::unique_ptr<Curve>, std::unique_ptr<Curve>> split(double t) const override;
    std::unique_ptr<Curve> reverse() const override;
    // Not supported: always empty.
    std::unique_ptr<Curve> extend(double distance, bool atStart, int continuity) const override;
    std::unique_ptr<Curve> offset(double distance, double tolerance) const override;
    // Points whose chords stay within tolerance of the curve in model space; empty when not valid.
    std::vector<foundation::Point3D> adaptiveTessellate(double tolerance) const override;

    std::shared_ptr<ParametricCurve2D> getDomainCurve() const { return domainCurve; }
    const std::shared_ptr<Surface>& getSurface() const { return surface; }
    int getSurfaceId() const { return surfaceId; }
    // The origin when there is no domain curve.
    foundation::Point2D getUVCoordinates(double t) const;
    // The surface's first derivatives at the curve point; zero vectors when not valid.
    foundation::Vector3D getSurfaceDerivativeU(double t) const;
    foundation::Vector3D getSurfaceDerivativeV(double t) const;

protected:
    void applyTransformToGeometry(const foundation::Transform3D& transform) override;

private:
    bool ensureSurfaceCache() const { return surface != nullptr; }
    void computeBoundingBox() const;
    // Invalid when the curve is not valid.
    SurfaceEvaluation surfaceFirstDerivatives(double t) const;
    std::unique_ptr<CurveOnSurface> onDomain(std::unique_ptr<ParametricCurve2D> domain) const;

    std::shared_ptr<ParametricCurve2D> domainCurve;
    int surfaceId;
    std::shared_ptr<Surface> surface;
    mutable bool cacheValid = false;
    mutable foundation::BoundingBox cachedBoundingBox;
};

} // namespace orn::geometry
