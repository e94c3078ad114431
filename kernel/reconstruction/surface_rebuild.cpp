#include "reconstruction/surface_rebuild.h"

#include "reconstruction/surface_refit.h"

#include <algorithm>
#include <stdexcept>

namespace orn::geometry {

namespace {

constexpr int kRebuildPasses = 100;
constexpr int kMeasureGrid = 41;

SurfaceRebuildResult run(const FitSurfaceInterface& surface, const ParameterBox& box,
                         const std::shared_ptr<ApproxOptions>& options, int passes)
{
    SurfaceRefit refit(&surface, box, options);
    refit.initialize();
    SurfaceRebuildResult result;
    result.toleranceMet = refit.approximate(passes);
    result.surface = refit.getBSplineSurface();
    if (result.surface) {
        const auto [largest, mean] = measureSurfaceDeviation(surface, *result.surface, box, kMeasureGrid);
        result.maxDeviation = std::max(largest, refit.getMaxDeviation());
        result.meanDeviation = mean;
        result.toleranceMet = result.toleranceMet && result.maxDeviation <= options->getTolerances()[0];
    }
    return result;
}

} // namespace

SurfaceRebuildResult rebuildToTolerance(const FitSurfaceInterface& surface, const ParameterBox& box,
                                        const std::array<double, 2>& tolerances, const std::array<int, 2>& orders)
{
    return run(surface, box, createDefaultApproxOptions(orders, tolerances, ParameterDirection::NONE), kRebuildPasses);
}

SurfaceRebuildResult rebuildToControlPoints(const FitSurfaceInterface& surface, const ParameterBox& box,
                                            const std::array<int, 2>& counts, const std::array<int, 2>& orders)
{
    // The tolerances only judge the single fit; the counts decide its shape.
    auto options = createDefaultApproxOptions(orders, {0.01, 0.001}, ParameterDirection::NONE);
    options->setTargetControlPoints(counts[0], counts[1]);
    return run(surface, box, options, 1);
}

std::pair<double, double> measureSurfaceDeviation(const FitSurfaceInterface& source, const Surface& rebuilt,
                                                  const ParameterBox& box, int n)
{
    double largest = 0.0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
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
