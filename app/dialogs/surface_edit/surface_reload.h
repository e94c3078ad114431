#pragma once

#include "support/json.h"

#include <string>

class SafeTolvane;

namespace surface_reload {

// Puts a surface the model still lists back into the kernel under its own handle, from the
// model's complete record of it (counts, degrees, knots and net). Only a non-rational B-spline
// record can be loaded exactly; a handle the kernel still holds is never loaded over. Returns ""
// when the kernel holds the surface afterwards, else the reason it does not.
std::string ensure_in_kernel(SafeTolvane& kernel, int handle, const Json& properties);

} // namespace surface_reload
