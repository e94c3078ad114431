/*
 * Adapts a kernel surface to the interface that fitting code reads. Range, closedness and
 * evaluation come straight from the held surface, while kink parameters are derived here from its
 * knot vectors. A dynamic cast decides whether there are knots to read, so a surface that is no
 * SplineSurface reports no kinks. The constructor refuses a null pointer, and the other methods
 * rely on that when they dereference it.
 */
#include "surfaces/existing_surface_evaluator.h"

#include "foundation/spline_core.h"
#include "surfaces/parametric_surface.h"

#include <stdexcept>

namespace orn::geometry {

namespace {

// Interior knots of multiplicity at least the degree: there the surface may have a kink.
std::vector<double> kinkKnots(const std::vector<double>& knots, int degree)
{
    std::vector<double> result;
    // With fewer than 2 * degree + 2 knots the domain ends below could not both be read.
    if (knots.size() < static_cast<std::size_t>(2 * degree + 2)) {
        return result;
    }
    const double first = knots[degree];
    const double last = knots[knots.size() - degree - 1];
    // Only knots strictly inside the domain count, and repeats are reported once. For degree 2 and
    // knots 0 0 0 1 1 2 2 2 the domain is [0, 2], i visits 3 and 4, and the double knot 1 is
    // returned a single time.
    for (std::size_t i = degree + 1; i + degree + 1 < knots.size(); ++i) {
        const double t = knots[i];
        const bool fresh = result.empty() || t - result.back() > foundation::spline::kKnotEpsilon;
        if (t > first && t < last && fresh && foundation::spline::knotMultiplicity(t, knots) >= degree) {
            result.push_back(t);
        }
    }
    return result;
}

} // namespace

ExistingSurfaceEvaluator::ExistingSurfaceEvaluator(std::shared_ptr<const Surface> surface_) : surface(std::move(surface_))
{
    if (!surface) {
        throw std::invalid_argument("Surface cannot be null");
    }
}

ParameterBox ExistingSurfaceEvaluator::getParameterRange() const
{
    const ParameterDomain d = surface->getParameterDomain();
    return {d.uMin, d.uMax, d.vMin, d.vMax};
}

std::vector<double> ExistingSurfaceEvaluator::getUDiscontinuities() const
{
    const auto* spline = dynamic_cast<const SplineSurface*>(surface.get());
    return spline ? kinkKnots(spline->getUKnotVector(), spline->getUDegree()) : std::vector<double>();
}

std::vector<double> ExistingSurfaceEvaluator::getVDiscontinuities() const
{
    const auto* spline = dynamic_cast<const SplineSurface*>(surface.get());
    return spline ? kinkKnots(spline->getVKnotVector(), spline->getVDegree()) : std::vector<double>();
}

} // namespace orn::geometry
