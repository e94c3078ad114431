// A hyperboloid of one sheet over the two families of its rulings, so that a face laid straight
// in its parameters has straight sides, through which many quadrics pass.
#pragma once

#include "support/hard_hunt36.h"

#include <Eigen/Core>

namespace tolvane::test_support {

// Over (u, w): the point of (x / a)² + (y / b)² − (z / c)² = 1 where the ruling of one family
// through (a cos u, b sin u, 0) crosses the ruling of the other through (a cos w, b sin w, 0), for
// |u − w| < π: lines of constant u or of constant w are rulings.
ParameterSheet hyperboloidRulingsSheet(double a, double b, double c, const Eigen::Vector2d& centre, double across);

}  // namespace tolvane::test_support
