// The general conversion of surfaces to B-spline surfaces, by refit: installed below, in the
// surface classes' default conversion, when the kernel is loaded.

#include "fitting/surface_evaluators.h"
#include "reconstruction/surface_refit.h"
#include "surfaces/bspline_conversion.h"

namespace orn::geometry {

namespace {

constexpr int kMaxRefitPasses = 500;

std::shared_ptr<BSplineSurface> refitToBSpline(const Surface& surface, const std::array<double, 2>& tolerances,
                                               const std::array<int, 2>& degrees)
{
    // The surface stays the caller's: the evaluator only borrows it for this call.
    const std::shared_ptr<const Surface> borrowed(&surface, [](const Surface*) {});
    const auto evaluator = std::make_unique<ExistingSurfaceEvaluator>(borrowed);
    const ParameterDomain d = surface.getParameterDomain();
    SurfaceRefit refit(degrees, evaluator.get(), ParameterBox(d.uMin, d.uMax, d.vMin, d.vMax), tolerances);
    refit.initialize();
    if (!refit.approximate(kMaxRefitPasses)) {
        throw ToNurbsConvergenceException(refit.getMaxDeviation(), tolerances[0]);
    }
    return refit.getBSplineSurface();
}

[[maybe_unused]] const bool installed = (installGeneralBSplineConversion(refitToBSpline), true);

} // namespace

} // namespace orn::geometry
