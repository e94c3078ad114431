#pragma once

// Curves in the (u, v) parameter plane of a surface (x is u, y is v): the abstract root and the
// free functions that work on loops of such curves.

#include "foundation/parameter_records.h"
#include "foundation/point.h"
#include "foundation/tolerance_context.h"

#include <Eigen/Core>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orn::geometry {

using UVVector = Eigen::Vector2d;

class ParametricCurve2D {
public:
    ParametricCurve2D() = default;
    ParametricCurve2D(const ParametricCurve2D&) = default;
    ParametricCurve2D& operator=(const ParametricCurve2D&) = default;
    virtual ~ParametricCurve2D() = default;

    virtual std::string getTypeIdentifier() const = 0;
    virtual std::unique_ptr<ParametricCurve2D> clone() const = 0;
    virtual bool isValid() const = 0;
    virtual ParameterInterval2D getParameterInterval() const = 0;
    virtual bool isValidParameter(double t) const;
    virtual bool isClosed(const foundation::ToleranceContext& tol) const = 0;
    virtual bool isPeriodic() const = 0;

    virtual foundation::Point2D evaluate(double t) const = 0;
    virtual UVVector evaluateDerivative(double t) const = 0;
    virtual UVVector evaluateSecondDerivative(double t) const = 0;
    // The point (as a vector), then the derivatives up to min(order, 2).
    virtual std::vector<UVVector> evaluateAll(double t, int order) const = 0;

    virtual double getTangentMagnitude(double t) const;
    // Zero vector where the speed is lost in the rounding of the curve's coordinates.
    virtual UVVector getUnitTangent(double t) const;
    // Unsigned; 0 where the speed is too small to tell.
    virtual double getCurvature(double t) const;
    // Signed: t1 < t0 gives the negative length.
    virtual double getArcLength(double t0, double t1) const;
    virtual double getTotalLength() const;

    virtual double getClosestParameter(const foundation::Point2D& point) const = 0;
    virtual std::unique_ptr<ParametricCurve2D> trim(double t0, double t1) const = 0;
    virtual std::pair<std::unique_ptr<ParametricCurve2D>, std::unique_ptr<ParametricCurve2D>> split(double t) const = 0;
    virtual std::unique_ptr<ParametricCurve2D> reverse() const = 0;

    // count points at equal parameter steps; one point is the start, none is an empty list.
    virtual std::vector<foundation::Point2D> tessellate(int count) const;
    // Points whose chords stay within tolerance of the curve.
    virtual std::vector<foundation::Point2D> adaptiveTessellate(double tolerance) const = 0;
    // 101 samples inside the closed rectangle.
    virtual bool isWithinUVBounds(double uMin, double uMax, double vMin, double vMax) const;

protected:
    // Whether `speed`, that of the curve at t, stands above the rounding of its coordinates.
    bool hasSpeed(double t, double speed) const;
    // Starts from `initialCount` uniform samples and halves every interval whose midpoint lies
    // farther than tolerance from its chord.
    std::vector<foundation::Point2D> chordRefinedTessellation(double tolerance, int initialCount) const;
};

namespace ParametricCurve2DUtils {

using CurveList = std::vector<std::unique_ptr<ParametricCurve2D>>;

double computeArcLength(const ParametricCurve2D& curve, double t0, double t1, double tolerance);
// Sampled at 101 equal fractions of each curve's own interval.
bool areGeometricallyEquivalent(const ParametricCurve2D& a, const ParametricCurve2D& b, double tolerance);
// The parameter, within getParameterInterval, of the curve's nearest point: getClosestParameter
// gives it as a fraction of that interval, which differs for a spline whose knots do not run
// over [0, 1] (a piece trimmed from another keeps its knot values).
double closestParameter(const ParametricCurve2D& curve, const foundation::Point2D& point);
// The fraction of the curve's parameter interval at its parameter t, which is what trim and split
// take: the two differ for a spline whose knots do not run over [0, 1].
double fractionOf(const ParametricCurve2D& curve, double t);
// At least three curves, each ending within tolerance of the next one's start (cyclically).
bool validateClosedLoop(const CurveList& curves, double tolerance);
// Distance from each curve's end to the next one's start, cyclically; -1 where a curve is missing.
std::vector<double> findBoundaryGaps(const CurveList& curves);

} // namespace ParametricCurve2DUtils

} // namespace orn::geometry
