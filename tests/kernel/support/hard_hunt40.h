// Quadric sheets drawn off their quadric by a little: the sides of a face carried onto them fit
// the quadric only nearly, as a modeller's hand-placed curves do.
#pragma once

#include "support/hard_hunt20.h"

namespace tolvane::test_support {

// The surface's points moved along its normal by `share` sin(3 u + 1) sin(2 v + 0.5), its implicit
// form and gradient still the surface's own (the truth the moved sheet is judged by).
CarriedSurface nearlyOn(const CarriedSurface& surface, double share);

}  // namespace tolvane::test_support
