#include "surfaces/surface_area.h"

#include "surfaces/adaptive_area_cubature.h"
#include "surfaces/surface_spans.h"

#include <algorithm>

namespace orn::geometry {

namespace {

// Splits beyond those that take the starting blocks down to single spans; each costs 128
// evaluations of the first derivatives.
constexpr int kRefinementBudget = 10000;

} // namespace

AreaEstimate integrateSurfaceArea(const Surface& surface, double tolerance)
{
    const SurfaceSpans spans = creaseFreeSpans(surface);
    const auto spanCount = static_cast<double>(spans.u.size() - 1) * static_cast<double>(spans.v.size() - 1);
    const int budget = static_cast<int>(std::min(spanCount + kRefinementBudget, 1e9));
    const CubatureResult result = integrateAreaAdaptively(surface, spans, tolerance, budget);
    return {result.area, result.settled};
}

} // namespace orn::geometry
