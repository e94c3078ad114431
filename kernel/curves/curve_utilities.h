#pragma once

// Analysis and processing of any curve through the Curve interface: curvature combs, fairness,
// coordinate extrema, intersections, arc-length helpers, spline simplification and continuity.
// Fitting lives in curve_fitting.h, intersections in curve_intersection.h.

#include "curves/curve.h"
#include "curves/curve_fitting.h"
#include "curves/curve_intersection.h"

#include <memory>
#include <utility>
#include <vector>

namespace orn::geometry::CurveUtils {

// Parameters where a coordinate of the curve point has a local minimum or maximum.
struct CurveExtrema {
    std::vector<double> xMinParams;
    std::vector<double> xMaxParams;
    std::vector<double> yMinParams;
    std::vector<double> yMaxParams;
    std::vector<double> zMinParams;
    std::vector<double> zMaxParams;
};

struct FairnessAnalysis {
    double maxCurvature = 0.0;
    double curvatureVariation = 0.0; // largest minus smallest sampled curvature
    std::vector<double> curvatures;
    std::vector<double> parameters;
    bool isFair = false; // variation below twice the mean curvature
};

enum class ContinuityType : int { G0 = 0, G1 = 1, G2 = 2, C0 = 3, C1 = 4, C2 = 5 };

struct ContinuityAnalysis {
    bool isG0 = false;
    bool isG1 = false;
    bool isG2 = false;
    bool isC0 = false;
    bool isC1 = false;
    bool isC2 = false;
    double positionGap = 0.0;
    double tangentAngle = 0.0; // radians
    double curvatureDifference = 0.0;
};

// sampleCount points at equal parameter steps, each with normal × curvature × scale (zero on
// straight pieces).
std::vector<std::pair<foundation::Point3D, foundation::Vector3D>> computeCurvatureComb(const Curve& curve,
                                                                                       int sampleCount, double scale);
FairnessAnalysis analyzeFairness(const Curve& curve, int sampleCount);
// Local extrema found by sign changes over 1000 steps, each refined to where the coordinate's
// derivative vanishes.
CurveExtrema findExtrema(const Curve& curve);

// 101 points at equal fractions of each curve's interval within tolerance of each other.
bool areGeometricallyIdentical(const Curve& first, const Curve& second, double tolerance);
double computeArcLength(const Curve& curve, double t0, double t1, double tolerance);
// The parameter at which the arc length from the start reaches arcLength (bisection to
// tolerance); clamped to the interval.
double parameterByArcLength(const Curve& curve, double arcLength, double tolerance);
// A cubic B-spline over [0, L], L the curve's length, whose parameter is the arc length, within
// 1e-6 of the curve (relative to its size); empty when no such approximation was found.
std::unique_ptr<Curve> reparameterizeByArcLength(const Curve& curve);

// Fewer knots, a lower degree or no weights, kept only when the result stays within tolerance of
// the input at every parameter (by bounds on control points that add up, not by samples), of the
// input's kind; otherwise a copy of the input. Time near-linear in the input's size.
std::unique_ptr<SplineCurve> simplifySplineCurve(const SplineCurve& spline, double tolerance);

bool checkContinuity(const Curve& first, const Curve& second, ContinuityType type,
                     const foundation::ToleranceContext& tol);
ContinuityAnalysis analyzeContinuity(const Curve& first, const Curve& second, const foundation::ToleranceContext& tol);

} // namespace orn::geometry::CurveUtils
