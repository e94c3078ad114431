#pragma once

// A surface joining two curves: at u it runs from the first curve's point to the second curve's
// point (the second curve's parameter mapped linearly from the first's interval) as v goes from 0
// to 1. An optional twist turns the second curve's point about the surface's own axis — the line
// through the two curves' centroids — by v·twistAngle before the blend; with a twist the rulings
// are no longer straight.

#include "curves/curve.h"
#include "surfaces/surface.h"

#include <memory>

namespace orn::geometry {

class BSplineSurface;
class LoftSurface;

class RuledSurface : public Surface {
public:
    // Throws std::invalid_argument "Invalid curves for ruled surface" for a missing or invalid curve.
    RuledSurface(std::unique_ptr<Curve> firstCurve, std::unique_ptr<Curve> secondCurve, double twistAngle = 0.0,
                 bool uniformScaling = true, bool reverseDirection = false);
    RuledSurface(const RuledSurface& other);
    RuledSurface& operator=(const RuledSurface& other);

    static std::unique_ptr<RuledSurface> createSimpleRuled(std::unique_ptr<Curve> firstCurve,
                                                           std::unique_ptr<Curve> secondCurve);
    static std::unique_ptr<RuledSurface> createTwistedRuled(std::unique_ptr<Curve> firstCurve,
                                                            std::unique_ptr<Curve> secondCurve, double twistAngle);

    std::string getTypeIdentifier() const override { return "RuledSurface"; }
    std::unique_ptr<Surface> clone() const override;
    bool isValid() const override { return validateRuledCurves(); }
    // u over the first curve's interval, v over [0, 1].
    ParameterDomain getParameterDomain() const override;
    // Both curves are closed.
    bool isClosed() const override;
    bool isPeriodicU() const override;
    bool isPeriodicV() const override { return false; }
    // Parameters are clamped to the domain; the origin without curves.
    Point3D evaluate(double u, double v) const override;
    // Exact derivatives up to order 2 from those of the curves.
    SurfaceEvaluation evaluateDerivatives(double u, double v, int order) const override;
    // Encloses the surface, the twisted second curve included.
    BoundingBox getBoundingBox() const override;
    // Nearest surface point: a 21 × 21 grid seeds a Newton search.
    std::pair<double, double> getClosestParameter(const Point3D& point) const override;
    // Any affine transform without a twist; similarities only with one (a reflection turns the
    // twist around). An empty pointer otherwise.
    std::unique_ptr<Surface> transform(const Transform3D& transform) const override;
    // The piece over a u range (both curves trimmed to it); v must keep [0, 1] and there must be
    // no twist, which depends on the whole curves: an empty pointer otherwise.
    std::unique_ptr<Surface> trim(double uStart, double vStart, double uEnd, double vEnd) const override;
    // Both curves reversed.
    std::unique_ptr<Surface> reverseU() const override;
    // The same curves with the direction of v inverted: S'(u, v) = S(u, 1 − v).
    std::unique_ptr<Surface> reverseV() const override;
    // An empty pointer: exchanged parameters give no ruled surface.
    std::unique_ptr<Surface> swapUV() const override { return nullptr; }
    // As transform; throws std::invalid_argument for a transform the surface cannot follow.
    void applyTransformToGeometry(const Transform3D& transform) override;

    double getTwistAngle() const { return twistAngle; }
    bool hasUniformScaling() const { return uniformScaling; }
    bool hasReverseDirection() const { return reverseDirection; }
    const Curve* getFirstCurve() const { return firstCurve.get(); }
    const Curve* getSecondCurve() const { return secondCurve.get(); }

    // Every point lies in one plane (tested on a grid of surface points).
    bool isFlat() const;
    // The Gaussian curvature vanishes (tested on a grid of surface points).
    bool isDevelopable() const;
    // The largest distance of the surface from the straight segments between its v = 0 and v = 1
    // points (sampled); 0 for an untwisted surface.
    double computeRulingDeviation() const;

    // A loft from the first curve to the second, twisted alike (so a reversed surface's v runs the
    // other way on it); its constructor's exceptions pass through.
    std::unique_ptr<LoftSurface> toLoftSurface() const;
    // The loft's B-spline form; empty without a loft or when the loft has no polynomial form.
    std::unique_ptr<BSplineSurface> toBSpline() const;

    void transformRulingCurves(const Transform3D& transform);

private:
    bool validateRuledCurves() const;
    // Recomputes the twist axis from the curves.
    void updateTwistAxis();
    // Parameter of the second curve at the first curve's parameter u, and du2/du.
    std::pair<double, double> secondParameter(double u) const;
    // The surface point at (u, v) with v already taken in the first-to-second sense.
    Point3D interpolateLinear(double u, double v) const;

    std::unique_ptr<Curve> firstCurve;
    std::unique_ptr<Curve> secondCurve;
    double twistAngle;
    bool uniformScaling;
    bool reverseDirection;
    // The twist axis: through the second curve's centroid, along the line of the two centroids.
    Point3D axisPoint;
    Vector3D axisDirection = Vector3D::unitZ();
};

} // namespace orn::geometry
