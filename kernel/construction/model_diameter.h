#pragma once

// The size that fill tolerances are shares of, for surfaces as curves_diameter.h gives it for
// curves: one that does not change as the same model is turned.

#include "curves/curves_diameter.h"
#include "surfaces/surface.h"

namespace orn::geometry {

// The diameter of a grid of samples over the surface's domain, its corners among them.
double surfaceDiameter(const Surface& surface);

} // namespace orn::geometry
