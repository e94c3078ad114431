/*
 * Turns a surface into B-spline form: one that already is a B-spline is copied, and any other kind
 * goes to an installed conversion function. That function sits in one process-wide pointer, which
 * must be set before the first surface of another kind is converted. Failures derived from
 * std::exception reach the caller as ToNurbsException or a class derived from it.
 */
#include "surfaces/bspline_conversion.h"

#include "surfaces/bspline_surface.h"

#include <string>

namespace orn::geometry {

namespace {

GeneralBSplineConversion& installedConversion()
{
    static GeneralBSplineConversion conversion = nullptr;
    return conversion;
}

} // namespace

// A later call replaces the function, and a null pointer makes conversion of other surface kinds
// throw again.
void installGeneralBSplineConversion(GeneralBSplineConversion conversion) { installedConversion() = conversion; }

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
        // Tested before the installed function is looked up, so a B-spline surface converts even
        // when none is installed.
        if (const auto* bspline = dynamic_cast<const BSplineSurface*>(&surface)) {
            return std::make_shared<BSplineSurface>(*bspline);
        }
        const GeneralBSplineConversion conversion = installedConversion();
        if (conversion == nullptr) {
            throw ToNurbsException("No general B-spline conversion is installed for " + surface.getTypeIdentifier());
        }
        std::shared_ptr<BSplineSurface> result = conversion(surface, tolerances, degrees);
        if (!result || !result->isValid()) {
            throw ToNurbsException("Failed to produce valid B-spline surface for " + surface.getTypeIdentifier());
        }
        return result;
    } catch (const ToNurbsException&) {
        // The bare throw keeps the derived type, so a caller can still catch
        // ToNurbsConvergenceException and read its tolerances. This handler must precede the
        // std::exception one, which would reduce it to text.
        throw;
    } catch (const std::exception& e) {
        throw ToNurbsException("ToNurbs conversion failed for " + surface.getTypeIdentifier() + ": " + e.what());
    }
}

} // namespace orn::geometry
