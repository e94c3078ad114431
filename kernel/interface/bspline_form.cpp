/*
 * Tries the surface's dynamic type in turn, B-spline, then loft, then the general conversion, and
 * gives the caller a new object to own. The reason is written only when the result is empty.
 */
#include "interface/bspline_form.h"

#include "construction/loft_surface.h"
#include "surfaces/bspline_surface.h"

#include <exception>

namespace orn_internal {

using orn::geometry::BSplineSurface;
using orn::geometry::LoftSurface;
using orn::geometry::Surface;

std::unique_ptr<BSplineSurface> bsplineFormOf(const Surface& surface, std::string& reason)
{
    if (const auto* bspline = dynamic_cast<const BSplineSurface*>(&surface))
        return std::make_unique<BSplineSurface>(*bspline);
    // Either conversion may throw; a standard exception ends as a null result carrying its text.
    try {
        if (const auto* loft = dynamic_cast<const LoftSurface*>(&surface)) {
            auto form = loft->toBSpline();
            if (!form || !form->isValid())
                reason = "the loft has no polynomial B-spline form";
            // A form that exists but is not valid is dropped with the local pointer.
            return form && form->isValid() ? std::move(form) : nullptr;
        }
        const auto converted = surface.toNurbs({1e-6, 1e-6}, {4, 4});
        if (!converted)
            reason = "the conversion gave no surface";
        return converted ? std::make_unique<BSplineSurface>(*converted) : nullptr;
    } catch (const std::exception& error) {
        reason = error.what();
        return nullptr;
    }
}

} // namespace orn_internal
