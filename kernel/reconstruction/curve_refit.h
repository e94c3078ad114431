#pragma once

// Rebuild of a curve source as a non-rational B-spline of a chosen degree: least squares on
// samples of the source, span by span. Tolerance mode starts from the fewest knots and splits
// every span whose fit strays beyond the tolerances (distance, and tangent angle in radians) until
// none does, so knots gather where the error is and the count follows from the tolerance;
// control-point mode fits once on knots spread evenly between the source's breaks for the
// requested count. A break of the source is kept as a knot of matching multiplicity only where the
// tolerances cannot be met across it: a tangent turn beyond the angle tolerance, or a curvature
// jump that bends the fit away by more than the distance tolerance over the pieces beside it. The
// smaller ones (every vertex of a dense polyline, say) are where the source's pieces meet, like its
// other knots: the places a split cuts first, and where the source is sampled in every pass
// besides the spans' own samples, so that a span over many of the source's pieces is fitted to and
// measured on all of them. Deviations are measured at twice the fitting density inside every span
// and on the source's pieces; tangent angles inside the spans and, at every knot, the fit's kink
// against the source's turn there. A closed source (its ends meet) gives a closed fit,
// tangent-continuous across the seam where the source is. The refit holds knots and control
// points only; storing a curve is the caller's work.

#include "curves/curve.h"
#include "fitting/fit_interfaces.h"
#include "reconstruction/knot_layout.h"
#include "reconstruction/progress_gate.h"

#include <Eigen/SparseCore>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orn::geometry {

class CurveRefit {
public:
    // Tolerance mode; `initialKnots`, when given, is the complete knot vector (end knots included)
    // the refinement starts from.
    CurveRefit(int degree, const std::array<double, 2>& tolerances, std::shared_ptr<FitCurveInterface> fitCurve,
               const std::pair<double, double>& range, const std::vector<double>* initialKnots);
    // Control-point mode: one fit with `targetControlPoints` control points, or more when the
    // source's breaks need them.
    CurveRefit(int degree, int targetControlPoints, std::shared_ptr<FitCurveInterface> fitCurve,
               const std::pair<double, double>& range, const std::array<double, 2>& tolerances);

    void initialize();
    // The gate hears the share of iterate's work done and may stop it (OperationCancelled).
    void setProgressGate(ProgressGate gate_) { gate = std::move(gate_); }
    // Tolerance mode: at most `maximumIterations` fit passes, every pass but the last splitting the
    // spans that miss a tolerance; it also stops at the largest control-point count. Control-point
    // mode: one fit. True only when the measured deviations are within the tolerances; the fit is
    // kept either way and getMaxDeviation tells how far it is.
    bool iterate(int maximumIterations);

    std::vector<foundation::Point3D> getControlPoints() const { return controlPoints; }
    std::vector<double> getKnotVector() const { return knots; }
    int getDegree() const { return degree; }
    double getMaxDeviation() const { return maxDeviation; }
    // Largest angle (radians) between the source's tangent and the fit's inside the spans, or
    // between the fit's kink at a knot and the source's turn there.
    double getMaxAngle() const { return maxAngle; }
    // Why iterate gave up before fitting, when it knew the tolerances out of reach; else empty.
    const std::string& getShortfall() const { return shortfall; }
    bool isConverged() const { return converged; }
    int getIterationCount() const { return iterationCount; }

    // The largest control-point count a refit builds.
    static constexpr int kMaxControlPoints = 100000;

private:
    struct Sample {
        knot_layout::SpanSample at;
        foundation::Point3D position;
        foundation::Vector3D tangent;
        bool tangentDefined = true; // false at a joint, where the source may turn
    };
    struct SpanError {
        double distance = 0.0;
        double angle = 0.0;
    };

    DiscontinuityInfo breaksBeyondTolerances() const;
    void samplePieces();
    std::vector<Sample> sampleSource(int perSpan, bool withSpanEnds) const;
    void detectSeam();
    // Full control points = seamMap * the free ones: the identity, or for a closed source the
    // last point tied to the first and, at a smooth seam, the second tied to both so that the end
    // tangents keep the source's (a closed source gives a closed, tangent-continuous fit).
    Eigen::SparseMatrix<double> seamMap(int count) const;
    bool placeDegreeOneKnots();
    void computeControlPoints();
    std::vector<SpanError> measureSpans();
    bool splitSpans(const std::vector<SpanError>& errors);
    bool withinTolerances(const SpanError& error) const;

    int degree;
    bool controlPointMode;
    int targetControlPoints;
    std::array<double, 2> tolerances;
    std::shared_ptr<FitCurveInterface> fitCurve;
    std::pair<double, double> parameterRange;
    std::vector<double> knots;
    std::vector<double> joints; // where the source's pieces meet and its shape does not break
    std::vector<double> pieceParameters;
    std::vector<Sample> pieceSamples; // the source at its joints and midway between them
    std::string shortfall;
    std::vector<foundation::Point3D> controlPoints;
    bool closedSeam = false;
    bool smoothSeam = false;
    double seamSpeedRatio = 1.0; // |source'(start)| / |source'(end)| at a smooth seam
    double maxDeviation = 0.0;
    double maxAngle = 0.0;
    int iterationCount = 0;
    bool converged = false;
    ProgressGate gate;
};

// Outcomes of a trial rebuild other than success.
enum TrialRebuildCode {
    TRIAL_REBUILD_FAILED = -1,
    TRIAL_REBUILD_TOLERANCE_MISSED = -2,
    TRIAL_REBUILD_EMPTY = -3,
};
// A successful trial rebuild answers this plus its control-point count.
constexpr int kTrialRebuildCountBase = 1000;

// Tolerance-mode rebuild of a source over `range` with 200 passes: kTrialRebuildCountBase + the
// control-point count when the tolerance is met, TRIAL_REBUILD_TOLERANCE_MISSED when it is not,
// TRIAL_REBUILD_EMPTY for an empty result, TRIAL_REBUILD_FAILED on an exception. The fitted curve
// is not kept.
int rebuildCurve(CurveEvaluatorInterface& evaluator, const std::pair<double, double>& range,
                 const std::array<double, 2>& tolerances, int degree);
// rebuildCurve over the whole interval of the curve; TRIAL_REBUILD_FAILED for no curve.
int rebuildExistingCurve(std::shared_ptr<const Curve> curve, const std::array<double, 2>& tolerances, int degree);

} // namespace orn::geometry
