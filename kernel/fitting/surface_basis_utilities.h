#pragma once

// Knot vectors, grid parameters and basis values of the constrained surface fitting engine; the
// basis values are thin calls into the spline core.

#include "foundation/point.h"

#include <Eigen/Dense>

#include <utility>
#include <vector>

namespace orn::geometry {

// n + p + 1 knots with uniform interior knots on [0, 1]; empty when n < p + 1.
std::vector<double> create_clamped_knot_vector(int n, int p);
// Ends repeat the first and last parameter p + 1 times; interior knots average p parameters.
std::vector<double> create_averaging_knot_vector(const std::vector<double>& parameters, int p);
// Exactly n + p + 1 finite, non-decreasing entries.
bool validate_knot_vector(const std::vector<double>& knots, int p, int n);
// ((i mod nu) / (nu - 1), floor(i / nu) / (nv - 1)) for a grid stored row after row (nu, nv >= 2).
std::vector<std::pair<double, double>> parameterize_point_grid(const std::vector<foundation::Point3D>& points, int nu,
                                                               int nv);
double cox_deboor_basis_function(int i, int p, double t, const std::vector<double>& knots);
// k-th derivative of N(i, p) at t.
double cox_deboor_basis_derivative(int i, int p, double t, const std::vector<double>& knots, int k);

// Adds weight × the bending of the control net (squared second differences along u and v, index
// j * nu + i) to a normal matrix. It damps what the data leaves free without pulling the net
// towards any place: moving or tilting the net costs nothing.
void add_control_net_bending(Eigen::MatrixXd& H, int nu, int nv, double weight);

} // namespace orn::geometry
