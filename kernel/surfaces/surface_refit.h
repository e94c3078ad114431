#pragma once

// Approximation of a surface by a B-spline surface of given degrees within a tolerance: a
// least-squares fit on the current knots, refined where the deviation is too large.
// Minimal version for the general B-spline conversion; the rebuild subsystem will replace it.

#include "fitting/surface_evaluators.h"

#include <array>
#include <memory>
#include <vector>

namespace orn::geometry {

class SurfaceRefit {
public:
    // Throws std::invalid_argument("Surface cannot be null") for a null evaluator, and for degrees
    // outside 1..31 or an empty parameter box.
    SurfaceRefit(const std::array<int, 2>& degrees, const FitSurfaceInterface* evaluator, const ParameterBox& box,
                 const std::array<double, 2>& tolerances);

    // Starting knots: one span between consecutive kinks of the input.
    void initialize();
    // At most maxPasses fit-and-refine passes; true once the deviation is within tolerances[0],
    // false when the passes run out or no span can be split further. Throws std::runtime_error
    // before initialize.
    bool approximate(int maxPasses);
    // The last fit; empty before any.
    std::shared_ptr<BSplineSurface> getBSplineSurface() const;
    // Largest deviation found by the last check (0 before any).
    double getMaxDeviation() const { return maxDeviation; }

private:
    // Distinct knot values of one direction with their multiplicities (ends: degree + 1).
    struct Breaks {
        std::vector<double> values;
        std::vector<int> multiplicities;
        std::vector<double> knotVector() const;
    };

    // One fit on the current knots and its check; true when within tolerance. Otherwise the
    // spans whose iso-curve fits deviate most are split; `refined` tells whether any could be.
    bool fitAndCheck(bool& refined);
    bool splitSpans(Breaks& breaks, const std::vector<double>& spanErrors, double threshold, double range);

    const FitSurfaceInterface* evaluator;
    ParameterBox box;
    std::array<int, 2> degrees;
    std::array<double, 2> tolerances;
    Breaks uBreaks;
    Breaks vBreaks;
    std::shared_ptr<BSplineSurface> current;
    double maxDeviation = 0.0;
};

} // namespace orn::geometry
