#pragma once

// The tilted bowl and saddle that the hunts of sides split in line draw their faces on, half a
// unit of their parameters to a unit of the face's plane.

#include "multipatch/split_in_line.h"

namespace tolvane_test {

inline const SplitSheet kTiltedBowl = heightSheet({.p = 0.8, .q = -0.5, .a = 1.0, .b = 0.3, .c = 0.6}, 0.5);
inline const SplitSheet kTiltedSaddle = heightSheet({.p = 0.4, .q = 0.7, .a = 1.2, .b = 0.2, .c = -0.8}, 0.5);

} // namespace tolvane_test
