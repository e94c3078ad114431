#pragma once

// The fairness figure of constructed surfaces: the thin-plate bending energy
// ∫∫ |Suu|² + 2|Suv|² + |Svv|² du dv over the parameter domain, by Gauss–Legendre quadrature on a
// grid of panels. 0 for a bilinear patch; it grows with how much the surface bends.

#include "surfaces/surface.h"

namespace orn::geometry {

// panels × panels cells, three Gauss points each way. Evaluations that report themselves invalid
// are skipped.
double bendingEnergy(const Surface& surface, int panels = 8);

} // namespace orn::geometry
