#pragma once

// The B-spline form that whole-surface operations (transposition, arithmetic) work on.

#include <memory>
#include <string>

namespace orn::geometry {
class BSplineSurface;
class Surface;
} // namespace orn::geometry

namespace orn_internal {

// A copy of a B-spline surface; a loft's exact polynomial form (no other conversion for a loft);
// any other surface converted to degrees (4, 4) within 1e-6. Empty when there is no such form, with
// the reason in `reason`.
std::unique_ptr<orn::geometry::BSplineSurface> bsplineFormOf(const orn::geometry::Surface& surface,
                                                             std::string& reason);

} // namespace orn_internal
