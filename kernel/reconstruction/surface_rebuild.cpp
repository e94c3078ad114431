/*
 * Rebuilds a surface by handing the fit to a SurfaceGridRefit and then measuring the outcome
 * against the source. Each rebuild constructs the refit, runs one fit call on it and only then
 * passes it to resultOf, which reads the fitted surface out of it. The two rebuilds differ in the
 * fit they ask for and in what decides toleranceMet.
 */
#include "reconstruction/surface_rebuild.h"

#include "reconstruction/surface_grid_refit.h"

#include <algorithm>
#include <stdexcept>

namespace orn::geometry {

namespace {

constexpr int kMeasureGrid = 41;

// The refit's surface with its deviation: the larger of the refit's own measurement and a
// uniform grid over the box.
SurfaceRebuildResult resultOf(const FitSurfaceInterface& surface, const ParameterBox& box,
                              const SurfaceGridRefit& refit, double tolerance)
{
    SurfaceRebuildResult result;
    result.surface = refit.surface();
    const auto [largest, mean] = measureSurfaceDeviation(surface, *result.surface, box, kMeasureGrid);
    // The mean comes from the uniform grid alone, but the largest takes whichever measurement
    // found more: 0.004 on the grid and 0.006 from the refit give 0.006.
    result.maxDeviation = std::max(largest, refit.maxDeviation());
    result.meanDeviation = mean;
    result.toleranceMet = result.maxDeviation <= tolerance;
    return result;
}

} // namespace

SurfaceRebuildResult rebuildToTolerance(const FitSurfaceInterface& surface, const ParameterBox& box,
                                        const std::array<double, 2>& tolerances, const std::array<int, 2>& orders,
                                        const ProgressGate& gate)
{
    SurfaceGridRefit refit(surface, box, orders, gate);
    const bool met = refit.fitToTolerance(tolerances[0], tolerances[1]);
    SurfaceRebuildResult result = resultOf(surface, box, refit, tolerances[0]);
    result.maxNormalAngle = refit.maxNormalAngle();
    // resultOf compares positions only, so the outcome of the fit, which was also given the angle
    // tolerance, has to be joined in here.
    result.toleranceMet = result.toleranceMet && met;
    return result;
}

SurfaceRebuildResult rebuildToControlPoints(const FitSurfaceInterface& surface, const ParameterBox& box,
                                            const std::array<int, 2>& counts, const std::array<int, 2>& orders,
                                            const ProgressGate& gate)
{
    SurfaceGridRefit refit(surface, box, orders, gate);
    refit.fitToCounts(counts);
    // The counts decide the shape; the tolerance only says whether the fit came close.
    return resultOf(surface, box, refit, 0.01);
}

std::pair<double, double> measureSurfaceDeviation(const FitSurfaceInterface& source, const Surface& rebuilt,
                                                  const ParameterBox& box, int n)
{
    double largest = 0.0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // Both edges of the box are sampled, which needs n of at least 2. With n = 41 on a
            // range from 0 to 2, i = 20 lands on 1.0.
            const double u = box.u_min() + (box.u_max() - box.u_min()) * i / (n - 1);
            const double v = box.v_min() + (box.v_max() - box.v_min()) * j / (n - 1);
            foundation::Point3D point;
            if (!source.evaluate(u, v, point, nullptr, 0, EvaluateSurfaceQuadrant::ANY))
                throw std::runtime_error("Surface evaluation failed");
            const double distance = point.distanceTo(rebuilt.evaluate(u, v));
            largest = std::max(largest, distance);
            sum += distance;
        }
    }
    return {largest, sum / (n * n)};
}

} // namespace orn::geometry
