#pragma once

// Shared pieces of the curve fitting engines: clamped knot vectors and their checks, basis values
// (thin calls into the spline core), the linear solves of curve fitting, a degree recommendation
// and the parameterisation of ordered point lists.

#include "foundation/point.h"

#include <Eigen/Dense>

#include <string>
#include <vector>

namespace orn::geometry {

enum ParameterizationMethod {
    UNIFORM = 0,
    CHORD_LENGTH = 1,
    CENTRIPETAL = 2,
    ADAPTIVE = 3,
    LINE_PROJECTION = 4,
    CIRCULAR_ARC = 5,
    ADAPTIVE_AUTO = 6,
};

namespace GeometricCore {

struct KnotVectorInfo {
    std::vector<double> knots;
    bool is_valid = false;
    bool is_clamped = false;
    std::string error_message;
};

struct DegreeRecommendation {
    int degree = 1;
    std::string reason;
    std::vector<int> alternative_degrees;
};

// n + p + 1 knots: p + 1 zeros, n - p - 1 uniform interior knots, p + 1 ones.
KnotVectorInfo create_clamped_knots(int n, int p);
// n + p + 1 clamped knots on [0, 1] for a least-squares fit of n control points to points at
// `parameters` in [0, 1] (more of them than n, in any order): the interior knots average the parameters around
// them, so that every knot span holds parameters and the fit's normal matrix is definite.
KnotVectorInfo create_approximation_knots(const std::vector<double>& parameters, int n, int p);
// The integers 0 .. n + p (not clamped, not scaled).
KnotVectorInfo create_uniform_knots(int n, int p);
// Size n + p + 1 and non-decreasing; is_clamped when both ends repeat p + 1 times.
KnotVectorInfo validate_knot_vector(const std::vector<double>& knots, int n, int p);

// N(i, p)(t) over the knot vector, through the spline core (0 outside the function's support).
double basis_function_cox_deboor(int i, int p, double t, const std::vector<double>& knots);
// N(j, p)(t) for j = 0 .. knots.size() - p - 2.
std::vector<double> basis_functions_all(int p, double t, const std::vector<double>& knots);

// Least squares by a rank-revealing QR of A. False (x untouched, message set when given) when A
// does not have full column rank or anything is not finite.
bool solve_least_squares(const Eigen::MatrixXd& A, const Eigen::VectorXd& b, Eigen::VectorXd& x,
                         std::string* message = nullptr);
// Square systems by a rank-revealing LU: false for a singular matrix. Non-square ones go to
// solve_least_squares.
bool solve_linear_system(const Eigen::MatrixXd& A, const Eigen::VectorXd& b, Eigen::VectorXd& x,
                         std::string* message = nullptr);
// Solves the symmetric positive semi-definite system M X = R (several right-hand sides) by a
// rank-revealing decomposition; false with a message when M is rank deficient.
bool solve_normal_equations(const Eigen::MatrixXd& M, const Eigen::MatrixXd& R, Eigen::MatrixXd& X,
                            std::string* message = nullptr);

DegreeRecommendation recommend_degree(int n, double complexity_hint);

// The first fault of an ordered point list for a curve through it: "Point i has a non-finite
// coordinate", or "Duplicate consecutive points detected at indices i and j" (closer than 1e-12);
// empty when there is none.
std::string check_point_sequence(const std::vector<foundation::Point3D>& points);

// One parameter per point, normally from 0 to 1 (the first point gets 0 for every method that
// runs along the points); empty for fewer than 2 points; n zeros for an unknown method.
std::vector<double> parameterize_points(const std::vector<foundation::Point3D>& points, ParameterizationMethod method);

} // namespace GeometricCore

} // namespace orn::geometry
