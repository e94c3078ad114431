#pragma once

#include "support/json.h"

#include <optional>
#include <utility>
#include <vector>

// Clamped, uniformly spaced knot vectors for B-spline curves and surfaces whose knots are not given.
namespace knot_vector_utils {

// degree + 1 zeros, the interior knots i / (k + 1) for k = n - p - 1, degree + 1 ones.
std::vector<double> calculate_clamped_knot_vector(int num_control_points, int degree);
// n + p + 1 evenly spaced knots k / (n + p) over [0, 1]: the curve does not reach its end points.
std::vector<double> calculate_uniform_knot_vector(int num_control_points, int degree);

// Prints the expected and computed knot vectors of both directions; returns (U knots, V knots).
std::pair<std::vector<double>, std::vector<double>> print_knot_vector_debug(int u_control_count, int v_control_count,
                                                                            int u_degree, int v_degree);

// A surface description with its knot vectors; empty (after a printed mismatch line) when
// `control_points` does not hold u_count * v_count * 3 reals.
std::optional<Json> create_surface_with_proper_knots(const std::vector<double>& control_points, int u_count,
                                                     int v_count, int u_degree = 3, int v_degree = 3);

} // namespace knot_vector_utils
