#pragma once

// The table of G2 multi-patch surfaces behind the flat interface: its own, beside the surface
// registry, so only the multi-patch functions know these numbers.

#include "multipatch/multi_patch_surface.h"

#include <map>
#include <memory>

namespace orn_internal {

std::map<int, std::shared_ptr<const tolvane::g2_system::MultiPatchSurface>>& multiPatchSurfaces();

// Null for a number the table does not hold.
std::shared_ptr<const tolvane::g2_system::MultiPatchSurface> findMultiPatchSurface(int handle);

// Stores a built surface under a new number from the surface counter, one neither table holds.
int storeMultiPatchSurface(std::shared_ptr<const tolvane::g2_system::MultiPatchSurface> surface);

} // namespace orn_internal
