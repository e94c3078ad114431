#include "surfaces/surface_area.h"

#include "surfaces/adaptive_area_cubature.h"
#include "surfaces/surface_spans.h"

#include <vector>

namespace orn::geometry {

namespace {

// Splits beyond the spans themselves; each costs 128 evaluations of the first derivatives.
constexpr int kRefinementBudget = 10000;

} // namespace

AreaEstimate integrateSurfaceArea(const Surface& surface, double tolerance)
{
    const SurfaceSpans spans = creaseFreeSpans(surface);
    std::vector<ParameterRectangle> pieces;
    pieces.reserve((spans.u.size() - 1) * (spans.v.size() - 1));
    for (std::size_t i = 0; i + 1 < spans.u.size(); ++i)
        for (std::size_t j = 0; j + 1 < spans.v.size(); ++j)
            pieces.push_back({spans.u[i], spans.u[i + 1], spans.v[j], spans.v[j + 1]});
    const CubatureResult result = integrateAreaAdaptively(surface, pieces, tolerance, kRefinementBudget);
    return {result.area, result.settled};
}

} // namespace orn::geometry
