#pragma once

#include "curves/parametric_curve_2d.h"
#include "foundation/spline_core.h"

namespace orn::geometry {

// A B-spline, or with weights a rational B-spline, in the parameter plane. Its parameter runs
// over [U[p], U[m-p-1]]; evaluation clamps t into it, while getClosestParameter returns and trim
// and split take the normalised parameter s = (t - start) / (end - start). Evaluation and the
// structural operations run through the spline core.
class BSplineCurve2D : public ParametricCurve2D {
public:
    // Throws std::invalid_argument "Invalid B-spline data" unless: at least one control point,
    // 1 <= p <= the core's maximum degree, m = n + p + 1, non-decreasing knots, and either no
    // weights or n positive weights.
    BSplineCurve2D(const std::vector<foundation::Point2D>& controlPoints, const std::vector<double>& knots, int degree,
                   const std::vector<double>& weights = {});

    // The curve of the given degree (at most points - 1) through every point, with "uniform",
    // "centripetal" or (any other text) chord-length parameters over [0, 1] and averaged knots.
    // Throws std::invalid_argument for fewer than two points and for coincident consecutive
    // points under chord-length or centripetal parameters.
    static std::unique_ptr<BSplineCurve2D> createInterpolating(const std::vector<foundation::Point2D>& points,
                                                               int degree, const std::string& parameterisation);

    std::string getTypeIdentifier() const override;
    std::unique_ptr<ParametricCurve2D> clone() const override;
    bool isValid() const override;
    ParameterInterval2D getParameterInterval() const override;
    bool isClosed(const foundation::ToleranceContext& tol) const override;
    // Knots that repeat with the period of the domain and control points that wrap around.
    bool isPeriodic() const override;

    foundation::Point2D evaluate(double t) const override;
    UVVector evaluateDerivative(double t) const override;
    UVVector evaluateSecondDerivative(double t) const override;
    std::vector<UVVector> evaluateAll(double t, int order) const override;

    // The normalised parameter of the nearest curve point (sampled, then Newton).
    double getClosestParameter(const foundation::Point2D& point) const override;
    // The exact piece between the normalised parameters s0 < s1 (clamped to [0, 1]), its knot
    // values kept; throws std::invalid_argument "Invalid B-spline data" unless s0 < s1.
    std::unique_ptr<ParametricCurve2D> trim(double t0, double t1) const override;
    std::pair<std::unique_ptr<ParametricCurve2D>, std::unique_ptr<ParametricCurve2D>> split(double t) const override;
    // Same domain, run backwards.
    std::unique_ptr<ParametricCurve2D> reverse() const override;
    std::vector<foundation::Point2D> adaptiveTessellate(double tolerance) const override;

    const std::vector<foundation::Point2D>& getControlPoints() const { return controlPoints; }
    const std::vector<double>& getWeights() const { return weights; }
    int getDegree() const { return degree; }
    const std::vector<double>& getKnotVector() const { return knots; }
    // The curve as plain data for the spline core, its points at z = 0; valid while this curve is
    // alive and unchanged.
    foundation::spline::CurveView splineView() const;

private:
    bool validateBSplineData() const;
    foundation::spline::HCurve toHomogeneous() const;
    std::unique_ptr<BSplineCurve2D> fromHomogeneous(const foundation::spline::HCurve& curve) const;
    // Point and derivatives up to order (<= 2) at t clamped into the interval.
    std::vector<UVVector> derivatives(double t, int order) const;

    std::vector<foundation::Point2D> controlPoints;
    std::vector<double> weights;
    std::vector<double> knots;
    int degree;
    // The control points at z = 0, the form the spline core evaluates.
    std::vector<foundation::Point3D> liftedPoints;
};

class ParametricCurve2DFactory {
public:
    static std::unique_ptr<BSplineCurve2D> createBSplineCurve(const std::vector<foundation::Point2D>& controlPoints,
                                                              const std::vector<double>& knots, int degree,
                                                              const std::vector<double>& weights);
};

} // namespace orn::geometry
