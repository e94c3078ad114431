#pragma once

// Copies of registered curves for a surface built on them, so that later edits or deletions of
// the registered curves leave the surface as it was.

#include "curves/curve.h"

#include <memory>
#include <string>
#include <vector>

namespace orn_internal {

// Clones of the curves under the handles; empty, with "Invalid <label> handle: <handle>" reported,
// when one names no valid curve.
std::vector<std::shared_ptr<orn::geometry::Curve>> copyRegisteredCurves(const int* handles, int count,
                                                                         const std::string& label);

} // namespace orn_internal
