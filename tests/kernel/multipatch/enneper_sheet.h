#pragma once

// Enneper's minimal surface over its parameters, for the multi-patch hunts to draw on: its mean
// curvature is nil everywhere, its Gauss curvature negative, and it has no implicit form, so its
// distance is read from a brute-force foot.

#include "support/hard_hunt20.h"

namespace tolvane_test {

// (u − u³/3 + u v², v − v³/3 + v u², u² − v²) over |u|, |v| < 1.5, where it does not yet meet
// itself; its distance signed along the normal at the nearest point found by a scan and Newton
// steps, its normal there.
tolvane::test_support::CarriedSurface enneper();

} // namespace tolvane_test
