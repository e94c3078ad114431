#pragma once

#include "support/json.h"

#include <string>
#include <vector>

class EntityLifecycleManager;
class VellaroSafeEntity;

// How an entity looks, as a native document keeps it beside its geometry: the "display" map of
// its entry (colour, opacity, line width, edges, wireframe and the control points, normal,
// direction and U/V aids shown: what the user can change).
namespace saved_display {

Json display_of(const VellaroSafeEntity& entity);

// Puts the entry's saved name, visibility and display settings back on the entity just rebuilt
// under `handle`, on its record and its view. Older entries without them leave the entity as the
// registry made it. Returns one line per saved value that was of the wrong form and skipped.
std::vector<std::string> restore(EntityLifecycleManager& registry, int handle, const Json& entry);

} // namespace saved_display
