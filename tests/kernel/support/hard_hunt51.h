// A grid of quads over a closed-form sheet's parameters with its middle block of 2 × 2 cells drawn
// as one face of eight sides: its four corners square, and a node halfway along each side where
// the side runs on nearly straight, bent out by a small turn. Every curve runs straight in the
// parameters, so on a cylinder, a cone or a hyperboloid's rulings and circles alike.
#pragma once

#include "support/hard_hunt20.h"

#include <Eigen/Core>

namespace tolvane::test_support {

// The grid of 4 × 4 cells of side `cell` about `centre`, the middle four cells one face whose
// sides bend outwards by `turn` rad at their middle nodes (π − turn inside there).
HuntNetwork blockGrid(const CarriedSurface& surface, const Eigen::Vector2d& centre, double cell, double turn,
                      const HuntPlacement& placed);

}  // namespace tolvane::test_support
