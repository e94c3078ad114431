#include "surfaces/bspline_conversion.h"

#include "surfaces/bspline_surface.h"
#include "fitting/surface_evaluators.h"
#include "reconstruction/surface_refit.h"

#include <string>

namespace orn::geometry {

namespace {

constexpr int kMaxRefitPasses = 500;

} // namespace

ToNurbsConvergenceException::ToNurbsConvergenceException(double achieved, double target)
    : ToNurbsException("ToNurbs conversion failed to meet tolerance requirements: achieved " +
                       std::to_string(achieved) + ", target " + std::to_string(target)),
      achievedTolerance(achieved), targetTolerance(target)
{
}

ToNurbsInvalidSurfaceException::ToNurbsInvalidSurfaceException(const std::string& name)
    : ToNurbsException("Surface of type " + name + " is invalid for ToNurbs conversion")
{
}

std::shared_ptr<BSplineSurface> defaultToNurbsImplementation(const Surface& surface,
                                                             const std::array<double, 2>& tolerances,
                                                             const std::array<int, 2>& degrees)
{
    try {
        if (!surface.isValid()) {
            throw ToNurbsInvalidSurfaceException(surface.getTypeIdentifier());
        }
        if (const auto* bspline = dynamic_cast<const BSplineSurface*>(&surface)) {
            return std::make_shared<BSplineSurface>(*bspline);
        }
        // The surface stays the caller's: the evaluator only borrows it for this call.
        const std::shared_ptr<const Surface> borrowed(&surface, [](const Surface*) {});
        const auto evaluator = std::make_unique<ExistingSurfaceEvaluator>(borrowed);
        const ParameterDomain d = surface.getParameterDomain();
        SurfaceRefit refit(degrees, evaluator.get(), ParameterBox(d.uMin, d.uMax, d.vMin, d.vMax), tolerances);
        refit.initialize();
        if (!refit.approximate(kMaxRefitPasses)) {
            throw ToNurbsConvergenceException(refit.getMaxDeviation(), tolerances[0]);
        }
        std::shared_ptr<BSplineSurface> result = refit.getBSplineSurface();
        if (!result || !result->isValid()) {
            throw ToNurbsException("Failed to produce valid B-spline surface for " + surface.getTypeIdentifier());
        }
        return result;
    } catch (const ToNurbsException&) {
        throw;
    } catch (const std::exception& e) {
        throw ToNurbsException("ToNurbs conversion failed for " + surface.getTypeIdentifier() + ": " + e.what());
    }
}

} // namespace orn::geometry
