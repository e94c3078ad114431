#pragma once

// Rebuild of a curve source as a non-rational B-spline of a chosen degree: least squares on
// samples of the source, with knots added where the fit is worst until the largest sample
// distance is within the G0 tolerance (tolerance mode), or one fit on a knot vector sized for a
// requested control-point count (control-point mode). Breaks of the source are kept as knots of
// matching multiplicity. The refit holds knots and control points only; storing a curve is the
// caller's work.

#include "fitting/fit_interfaces.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace orn::geometry {

class CurveRefit {
public:
    // Tolerance mode; `initialKnots`, when given, is the complete knot vector (end knots included).
    CurveRefit(int degree, const std::array<double, 2>& tolerances, std::shared_ptr<FitCurveInterface> fitCurve,
               const std::pair<double, double>& range, const std::vector<double>* initialKnots);
    // Control-point mode: one fit on knots that give at least `targetControlPoints` control points.
    CurveRefit(int degree, int targetControlPoints, std::shared_ptr<FitCurveInterface> fitCurve,
               const std::pair<double, double>& range, const std::array<double, 2>& tolerances);

    void initialize();
    // Tolerance mode: fit passes, one knot added per pass, at most `maximumIterations` passes.
    // Control-point mode: one fit. True only when the largest sample distance is within the G0
    // tolerance; the fit is kept either way and getMaxDeviation tells how far it is.
    bool iterate(int maximumIterations);

    std::vector<foundation::Point3D> getControlPoints() const { return controlPoints; }
    std::vector<double> getKnotVector() const { return knots; }
    int getDegree() const { return degree; }
    double getMaxDeviation() const;
    bool isConverged() const { return converged; }
    int getIterationCount() const { return iterationCount; }

private:
    struct Sample {
        double parameter;
        foundation::Point3D position;
        double deviation = 0.0;
    };

    void initializeKnots();
    void initializeSamples();
    void computeControlPoints();
    double checkDeviations();
    bool addKnotsAtMaxDeviation();
    void addSamplesAroundNewKnots();
    void addKnotsForControlPointTarget();
    void distributeKnotsInLargeSpans(int count);
    void addSample(double t);
    bool sampleSource(double t, Sample& sample) const;
    bool hasSampleNear(double t) const;
    void sortSamples();
    foundation::Point3D evaluateCurrentCurve(double t) const;

    int degree;
    int mode;
    int targetControlPoints;
    std::array<double, 2> tolerances;
    std::shared_ptr<FitCurveInterface> fitCurve;
    std::pair<double, double> parameterRange;
    std::vector<double> knots;
    std::vector<Sample> samples;
    std::vector<foundation::Point3D> controlPoints;
    double maxDeviationSquared = 0.0;
    int iterationCount = 0;
    bool converged = false;
};

// Tolerance-mode rebuild of a source over `range` with 200 passes: 1000 + the control-point count
// when the tolerance is met, -2 when it is not, -3 for an empty result, -1 on an exception. The
// fitted curve is not kept.
int rebuildCurve(CurveEvaluatorInterface& evaluator, const std::pair<double, double>& range,
                 const std::array<double, 2>& tolerances, int degree);
// rebuildCurve over the whole interval of the registered curve; -1 for an unknown handle.
int rebuildExistingCurve(int curveHandle, const std::array<double, 2>& tolerances, int degree);

} // namespace orn::geometry
