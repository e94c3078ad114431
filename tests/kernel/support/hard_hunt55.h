// Sheets on which no quadric stands for a lone face's sides near some point inside it: a monkey
// saddle's flat point, a smoothed crease, and a helicoid's strip off its axis.
#pragma once

#include "support/hard_hunt36.h"

#include <Eigen/Core>

namespace tolvane::test_support {

// Over (x, y): z = k (x³ − 3 x y²), flat at the origin.
ParameterSheet monkeySaddleSheet(double k, const Eigen::Vector2d& centre, double across);

// Over (x, y): z = k √(x² + e²), a crease along x = 0 rounded over a width of about e.
ParameterSheet roundedCreaseSheet(double k, double e, const Eigen::Vector2d& centre, double across);

// Over (θ, r): the helicoid (r cos θ, r sin θ, c θ) (see helicoid).
ParameterSheet helicoidSheet(double c, const Eigen::Vector2d& centre, double across);

}  // namespace tolvane::test_support
