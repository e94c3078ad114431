/*
 * Splits a surface's parameter domain at the distinct knots of its spline description, in u alone
 * for a sweep along a spline profile; a direction without knots stays one span.
 */
#include "surfaces/surface_spans.h"

#include "curves/curve.h"
#include "surfaces/parametric_surface.h"
#include "surfaces/sweep_surface.h"

namespace orn::geometry {

// Comparing with the last break kept drops repeated knots and those at or before start: 0 to 1
// with knots {0, 0, 0.5, 0.5, 1, 1} gives {0, 0.5, 1}. Knots must be ascending.
std::vector<double> spanBreaks(double start, double end, const std::vector<double>& knots)
{
    std::vector<double> breaks{start};
    for (double knot : knots)
        if (knot > breaks.back() && knot < end)
            breaks.push_back(knot);
    breaks.push_back(end);
    return breaks;
}

SurfaceSpans creaseFreeSpans(const Surface& surface)
{
    const auto d = surface.getParameterDomain();
    std::vector<double> uKnots, vKnots;
    if (const auto* spline = dynamic_cast<const SplineSurface*>(&surface)) {
        uKnots = spline->getUKnotVector();
        vKnots = spline->getVKnotVector();
    } else if (const auto* sweep = dynamic_cast<const SweepSurface*>(&surface)) {
        if (const auto* profile = dynamic_cast<const SplineCurve*>(sweep->getProfileCurve()))
            uKnots = profile->getKnotVector();
    }
    return {spanBreaks(d.uMin, d.uMax, uKnots), spanBreaks(d.vMin, d.vMax, vKnots)};
}

} // namespace orn::geometry
