#pragma once

// Sheets known only by their points over a window of their parameters, judged by the distance to
// the foot each point finds on them: the tangent developables of a helix and of a twisted cubic.

#include "support/hard_hunt20.h"

#include <Eigen/Core>

#include <functional>

namespace tolvane_test {

using SheetPoint = std::function<Eigen::Vector3d(const Eigen::Vector2d&)>;

// The sheet's unit normal at q, from its tangents by central differences.
Eigen::Vector3d sheetNormal(const SheetPoint& point, const Eigen::Vector2d& q);

// A sheet given only by its points over `window` (u0, u1, v0, v1) of its parameters: a point's
// distance signed along the normal at its foot, found from the nearest of a 40 × 40 grid over the
// window by Gauss–Newton steps, their tangents by central differences.
tolvane::test_support::CarriedSurface footedSheet(const char* name, SheetPoint point, Eigen::Vector4d window);

// c(u) + v c'(u) / |c'(u)| of the helix (cos u, sin u, b u): ruled along v, every ruling tangent
// to the helix, no two meeting; footed over v in `along`.
tolvane::test_support::CarriedSurface helixDevelopable(double b, Eigen::Vector2d along = {0.1, 2.5});

// The same of the twisted cubic (u, u², u³).
tolvane::test_support::CarriedSurface cubicDevelopable(Eigen::Vector2d along = {0.1, 2.5});

} // namespace tolvane_test
