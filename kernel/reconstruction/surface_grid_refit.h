#pragma once

// Rebuild of a surface source as a non-rational B-spline surface by least squares on a tensor
// grid of its samples, a few per knot interval in each direction: the grid fit separates into
// fits along u and then along v. To a tolerance, every interval whose fit strays is cut into the
// pieces its error asks for, in the direction the error comes from (the residual of the fits
// along u tells u, that of the fits along v tells v), until the deviation measured midway between
// the fitting samples and beside every knot is within the tolerance, and the normals there
// within the angle tolerance of the source's (intervals where they are not are cut too). Where
// the source is a spline, the cuts fall on its own knots inside the interval: a non-rational
// source rebuilt at its degrees is then met on its own knots, where cuts elsewhere would chase
// its hidden joints with a fine net. To counts, the knots are spread evenly between the source's
// breaks and fitted once.

#include "fitting/surface_evaluators.h"
#include "reconstruction/knot_layout.h"
#include "reconstruction/progress_gate.h"
#include "surfaces/bspline_surface.h"

#include <Eigen/Dense>
#include <Eigen/SparseCore>

#include <array>
#include <memory>
#include <vector>

namespace orn::geometry {

class SurfaceGridRefit {
public:
    // The gate hears the share of the work done and may stop it (OperationCancelled).
    SurfaceGridRefit(const FitSurfaceInterface& source, const ParameterBox& box, const std::array<int, 2>& degrees,
                     ProgressGate gate = {});

    // One fit with `counts` control points per direction, more only where breaks force them.
    void fitToCounts(const std::array<int, 2>& counts);
    // To the position tolerance and the normal-angle tolerance (radians, against the source's
    // normal): false when they are not met within the passes or the largest count per direction.
    bool fitToTolerance(double tolerance, double angleTolerance);

    std::shared_ptr<BSplineSurface> surface() const;
    // Largest distance from the source midway between the fitting samples and beside every knot.
    double maxDeviation() const { return largestDeviation; }
    // Largest angle between the normals of source and fit at the same samples (radians).
    double maxNormalAngle() const { return largestAngle; }

    static constexpr int kMaxControlPointsPerDirection = 1000;

private:
    struct Direction {
        int degree;
        std::pair<double, double> range;
        std::vector<double> knots;
        std::vector<double> joints; // where the source's pieces meet, the places to cut first
        int count() const { return static_cast<int>(knots.size()) - degree - 1; }
    };
    // Per knot interval of each direction, the largest residual seen there.
    struct IntervalErrors {
        std::vector<double> u;
        std::vector<double> v;
    };

    // Samples of both directions (half a step shifted and beside the knots when `between`) and
    // their basis matrices.
    struct SampleGrid {
        std::vector<knot_layout::SpanSample> us;
        std::vector<knot_layout::SpanSample> vs;
        Eigen::SparseMatrix<double> bu;
        Eigen::SparseMatrix<double> bv;
    };

    SampleGrid sampleLayout(bool between) const;
    IntervalErrors noErrors() const;
    IntervalErrors fit(const ProgressGate& step);
    IntervalErrors measure(const ProgressGate& step) const;
    IntervalErrors measureNormalAngles() const;
    bool cutWhereStrayed(const IntervalErrors& strayed, double tolerance, int order);
    bool cutIntervals(const IntervalErrors& errors, const IntervalErrors& measured, double tolerance);

    const FitSurfaceInterface& source;
    std::array<Direction, 2> directions;
    std::array<Eigen::MatrixXd, 3> net; // one u-count x v-count matrix per coordinate
    double largestDeviation = 0.0;
    double largestAngle = 0.0;
    ProgressGate gate;
};

} // namespace orn::geometry
