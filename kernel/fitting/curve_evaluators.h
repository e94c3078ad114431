#pragma once

// Curve sources of the refits: a curve the kernel holds, and one iso-parameter curve of a surface
// source.

#include "curves/curve.h"
#include "fitting/fit_interfaces.h"
#include "fitting/surface_evaluators.h"

#include <memory>

namespace orn::geometry {

class ExistingCurveEvaluator : public CurveEvaluatorInterface {
public:
    // Throws std::invalid_argument("ExistingCurveEvaluator: null curve pointer").
    explicit ExistingCurveEvaluator(std::shared_ptr<const Curve> curve);
    std::shared_ptr<const Curve> getCurvePointer() const { return curve; }

    std::pair<double, double> getParameterRange() const override;
    // Interior knots of a B-spline or NURBS curve by multiplicity (see extractKnotMultiplicities),
    // kept only where the shape itself breaks there.
    std::shared_ptr<DiscontinuityInfo> getDiscontinuityInfo() override;
    // Up to three derivatives; elements beyond are left untouched.
    bool evaluate(double t, foundation::Point3D& position, foundation::Vector3D* derivatives, int order,
                  EvaluateCurveSide side) const override;
    bool isPeriodic() const override { return curve->isPeriodic(); }
    // The distinct interior knots of a B-spline or NURBS curve.
    std::vector<double> getPieceJoints() const override;

private:
    std::shared_ptr<const Curve> curve;
    std::shared_ptr<DiscontinuityInfo> discontinuityInfo;
};

// The curve t -> S(t, iso) (isoInV: the fixed value is v) or S(iso, t) of a surface source, which
// the caller keeps alive.
class IsoEvaluator : public CurveEvaluatorInterface {
public:
    // Throws std::invalid_argument("Surface cannot be null") and std::out_of_range for an
    // iso-parameter outside the surface's range.
    IsoEvaluator(const FitSurfaceInterface* surface, double isoParameter, bool isoInV);

    std::pair<double, double> getParameterRange() const override;
    std::shared_ptr<DiscontinuityInfo> getDiscontinuityInfo() override;
    // Out of the surface's box: false. Up to two derivatives from the surface; the rest zero.
    bool evaluate(double t, foundation::Point3D& position, foundation::Vector3D* derivatives, int order,
                  EvaluateCurveSide side) const override;
    bool isPeriodic() const override { return isoInV ? surface->isPeriodicU() : surface->isPeriodicV(); }

private:
    const FitSurfaceInterface* surface;
    double isoParameter;
    bool isoInV;
    std::shared_ptr<DiscontinuityInfo> discontinuityInfo;
};

} // namespace orn::geometry
