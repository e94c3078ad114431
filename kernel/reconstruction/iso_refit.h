#pragma once

// A family of iso curves of one surface refitted together on one shared knot vector: every curve
// is fitted on the family's knots, and while some curve misses the position tolerance that curve
// alone is refined and its new knots join the family's, until every curve meets the tolerance on
// the same knots (so that the curves can be lofted without making them compatible afterwards).

#include "curves/bspline_curve.h"
#include "fitting/curve_evaluators.h"
#include "fitting/surface_evaluators.h"
#include "reconstruction/curve_refit.h"

#include <array>
#include <memory>
#include <vector>

namespace orn::geometry {

class IsoRefit {
public:
    // Tolerance mode; `knots` may be empty (initializeKnots then lays them out). isoInV: the iso
    // values are v values and the curves run along u. Throws std::invalid_argument "Surface cannot
    // be null", "Must provide at least one iso-parameter", "Order must be >= 1", "Tolerances must
    // be positive".
    IsoRefit(const FitSurfaceInterface* surface, const ParameterBox& box, bool isoInV,
             std::vector<double> isoParameters, std::vector<double> knots, int order,
             const std::array<double, 2>& tolerances);
    // Control-point mode: every curve gets `targetControlPoints` control points (or the larger
    // count its breaks force). Also throws "Target control points must be >= order + 1".
    IsoRefit(const FitSurfaceInterface* surface, const ParameterBox& box, bool isoInV,
             std::vector<double> isoParameters, int order, int targetControlPoints,
             const std::array<double, 2>& tolerances);

    // One iso evaluator per iso value (throws std::out_of_range for a value outside the surface).
    void initialize();
    // The breaks of the curve direction as knots of matching multiplicity when no knots were
    // given; throws std::runtime_error "Generated knot vector is invalid".
    void initializeKnots();
    // At most maxIterations refinements of the shared knots; true when every curve is within the
    // G0 tolerance on them.
    bool iterate(int maxIterations);

    std::vector<std::shared_ptr<BSplineCurve>> getBSplineCurves() const;
    const std::vector<double>& getKnots() const { return knots; }
    double getMaxDeviation() const { return maxDeviation; }

private:
    struct Member {
        std::unique_ptr<IsoEvaluator> evaluator;
        std::shared_ptr<ConcreteFitCurve> fitCurve;
        std::vector<foundation::Point3D> controlPoints;
        double deviation = 0.0;
    };

    std::pair<double, double> curveRange() const;
    // Fits every curve on the shared knots; the index of the worst one.
    std::size_t fitAll();
    void fitControlPointMode();

    const FitSurfaceInterface* surface;
    ParameterBox box;
    bool isoInV;
    std::vector<double> isoParameters;
    int order;
    std::array<double, 2> tolerances;
    bool controlPointMode;
    int targetControlPoints;
    std::vector<double> knots;
    std::vector<Member> members;
    double maxDeviation = 0.0;
};

} // namespace orn::geometry
