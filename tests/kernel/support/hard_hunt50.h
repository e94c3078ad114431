// A hyperboloid of one sheet and hyperbolic paraboloids over the two families of their rulings, so
// that a face laid straight in their parameters has straight sides, through which many quadrics
// pass.
#pragma once

#include "support/hard_hunt36.h"

#include <Eigen/Core>

namespace tolvane::test_support {

// Over (u, w): the point of (x / a)² + (y / b)² − (z / c)² = 1 where the ruling of one family
// through (a cos u, b sin u, 0) crosses the ruling of the other through (a cos w, b sin w, 0), for
// |u − w| < π: lines of constant u or of constant w are rulings.
ParameterSheet hyperboloidRulingsSheet(double a, double b, double c, const Eigen::Vector2d& centre, double across);

// Over (x, y): z = k x y, whose lines of constant x or of constant y are rulings.
ParameterSheet xySheet(double k, const Eigen::Vector2d& centre, double across);

// Over (s, t) = (x + a y, x − b y): z = p x + q y + k (x + a y)(x − b y). Along a line of constant
// s or t the height runs linearly, so those are its rulings, at an angle other than a right one in
// the plan unless a b = 1.
ParameterSheet skewRulingsSheet(double k, double a, double b, double p, double q, const Eigen::Vector2d& centre,
                                double across);

}  // namespace tolvane::test_support
