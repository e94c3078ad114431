// Bands whose normal turns over going round them, so that no orientation of their faces exists: a
// Möbius band of quads round the unit circle, its rungs turning by half a turn about it in all.
// And a torus's parameters taken the other way, so that a grid's first parameter goes round its
// tube: ducts bent round the torus's axis. Placed where the caller says.
#pragma once

#include "support/hard_hunt20.h"

#include <Eigen/Core>

namespace tolvane::test_support {

// Over (u, v): ((1 + v cos(u/2)) cos u, (1 + v cos(u/2)) sin u, v sin(u/2)), on the cubic
// x² y + y³ + y z² − y − 2 z (x + x² + y²) = 0; (u + 2π, v) is (u, −v).
CarriedSurface mobiusSurface();

// `columns` quads round the Möbius band, their rungs at u = 2π k / columns from v = −half to
// half, the rims carried straight along v = ±half; the last quad's rims cross u = 2π onto the
// first rung's other ends, so the band has one rim of 2 × `columns` curves.
HuntNetwork mobiusBand(int columns, double half, const HuntPlacement& placed);

// The torus of radii `big` and `small` over (v, u): round its tube first, then round its axis.
CarriedSurface torusAroundTheTube(double big, double small);

}  // namespace tolvane::test_support
