/*
 * Turns tangent constraints at surface parameters (u, v) into a dense linear system over the
 * control point coordinates, and judges that system. The unknowns are laid out as x, y, z of
 * control point 0, then of point 1, and so on, and each constrained direction contributes three
 * rows. The validated build assembles first and then runs a singular value decomposition on the
 * result, adding warnings to it. The conflict check and the analysis work on the constraint list
 * and build no matrix. Successful builds feed running counters, which change even though the build
 * methods are const.
 */
#include "fitting/g1_constraint_builder.h"

#include "foundation/spline_core.h"

#include <Eigen/SVD>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iomanip>
#include <limits>
#include <set>
#include <sstream>

namespace orn::geometry {

G1ConstraintBuilder::G1ConstraintBuilder(const SurfaceEngine3Options& options_, const BasisDerivativeEvaluator& evaluator_)
    : options(options_), evaluator(evaluator_)
{
}

int G1ConstraintBuilder::get_control_point_variable_count() const
{
    const auto [nu, nv] = evaluator.get_control_point_counts();
    // Three coordinates per control point: a net of 4 by 5 has 60 unknowns.
    return 3 * nu * nv;
}

std::vector<int> G1ConstraintBuilder::get_affected_control_point_indices(double u, double v) const
{
    // Non-zero first derivatives or values: the tensor-product support of (u, v).
    const auto du = evaluator.evaluate_basis_derivatives_u(u, v);
    const auto dv = evaluator.evaluate_basis_derivatives_v(u, v);
    std::vector<int> indices;
    // k is the flat control point number and indexes both lists, so they must have the same length
    // and order. The test is exact: a point counts as soon as one of its derivatives would enter a
    // tangent row.
    for (std::size_t k = 0; k < du.size(); ++k) {
        if (du[k] != 0.0 || dv[k] != 0.0) {
            indices.push_back(static_cast<int>(k));
        }
    }
    return indices;
}

// Writes one equation per axis: the sum of derivative times control point coordinate equals the
// tangent's component. The weight scales both sides, so an exact solution stays the same, while in
// a least-squares solve it sets how much the equation counts. row is advanced by three, so the
// caller's next block lands below this one.
void G1ConstraintBuilder::add_tangent_rows(const std::vector<double>& derivatives, const foundation::Vector3D& tangent,
                                           double weight, Eigen::MatrixXd& C, Eigen::VectorXd& rhs, int& row) const
{
    for (int axis = 0; axis < 3; ++axis) {
        for (std::size_t k = 0; k < derivatives.size(); ++k) {
            // Control point 4 on the y axis lands in column 3 * 4 + 1 = 13.
            const Eigen::Index column = static_cast<Eigen::Index>(3 * k) + axis;
            if (column < C.cols()) {
                C(row, column) = derivatives[k] * weight;
            }
        }
        rhs(row) = tangent.asVector()[axis] * weight;
        ++row;
    }
}

double G1ConstraintBuilder::compute_condition_number(const Eigen::MatrixXd& matrix)
{
    if (matrix.rows() == 0 || matrix.cols() == 0) {
        return std::numeric_limits<double>::infinity();
    }
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(matrix);
    const auto& s = svd.singularValues();
    // Eigen sorts singular values in decreasing order, so the last is the smallest. The cut-off is
    // absolute, not relative to the largest value, and it also avoids a division by zero.
    if (s.size() == 0 || s(s.size() - 1) < 1e-15) {
        return std::numeric_limits<double>::infinity();
    }
    return s(0) / s(s.size() - 1);
}

MatrixAssemblyResult G1ConstraintBuilder::build_g1_constraint_matrix(const std::vector<G1Constraint>& constraints,
                                                                     Eigen::MatrixXd& C, Eigen::VectorXd& rhs) const
{
    const auto start = std::chrono::steady_clock::now();
    MatrixAssemblyResult result;
    try {
        // The first pass validates the list and counts rows, so the matrix can be allocated once
        // at its final size. get_constraint_count must agree with the three rows written for each
        // flagged direction, or the second pass would not fit the matrix.
        int rows = 0;
        for (std::size_t i = 0; i < constraints.size(); ++i) {
            if (!constraints[i].is_valid()) {
                result.error_message = "Invalid constraint at index " + std::to_string(i);
                return result;
            }
            rows += constraints[i].get_constraint_count();
        }
        const int cols = get_control_point_variable_count();
        if (rows == 0) {
            result.error_message = "No constraint equations to build";
            return result;
        }
        Eigen::MatrixXd matrix = Eigen::MatrixXd::Zero(rows, cols);
        Eigen::VectorXd values = Eigen::VectorXd::Zero(rows);
        // A set, because neighbouring constraints share control points and each is to be counted
        // once.
        std::set<int> touched;
        int row = 0;
        for (const auto& c : constraints) {
            for (const int k : get_affected_control_point_indices(c.u, c.v)) {
                touched.insert(k);
            }
            // Rows follow the order of the list, with a constraint's u block before its v block.
            if (c.constrain_tangent_u) {
                add_tangent_rows(evaluator.evaluate_basis_derivatives_u(c.u, c.v), c.tangent_u, c.weight, matrix, values,
                                 row);
            }
            if (c.constrain_tangent_v) {
                add_tangent_rows(evaluator.evaluate_basis_derivatives_v(c.u, c.v), c.tangent_v, c.weight, matrix, values,
                                 row);
            }
        }
        // The condition number of a tall dense block is only affordable for small systems; the
        // engine measures the conditioning of the system it actually solves.
        result.condition_number = matrix.size() <= 200000 ? compute_condition_number(matrix)
                                                           : std::numeric_limits<double>::quiet_NaN();
        // The result keeps its own copy, taken before the move below empties the local matrix. C
        // and rhs are assigned once assembly is complete, so a failed build leaves the caller's
        // matrices as they were.
        result.constraint_matrix = matrix;
        result.rhs = values;
        result.rows = rows;
        result.cols = cols;
        result.affected_control_points = touched.size();
        C = std::move(matrix);
        rhs = std::move(values);
        result.success = true;
        result.assembly_time_ms =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / 1000.0;
        // Reached by successful builds alone, so refused input does not distort the average time.
        ++build_count;
        total_build_time_ms += result.assembly_time_ms;
    } catch (const std::exception& error) {
        // An exception, such as a failed allocation, becomes an unsuccessful result with its text.
        result.success = false;
        result.error_message = std::string("Matrix assembly exception: ") + error.what();
    }
    return result;
}

MatrixValidationResult G1ConstraintBuilder::validate_constraint_matrix(const Eigen::MatrixXd& C, double tolerance) const
{
    MatrixValidationResult check;
    if (C.rows() == 0 || C.cols() == 0) {
        check.condition_number = std::numeric_limits<double>::infinity();
        check.issues.emplace_back("Empty constraint matrix");
        return check;
    }
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(C, Eigen::ComputeThinU | Eigen::ComputeThinV);
    const auto& s = svd.singularValues();
    if (s.size() == 0) {
        check.condition_number = std::numeric_limits<double>::infinity();
        check.issues.emplace_back("SVD computation failed");
        return check;
    }
    check.max_singular_value = s(0);
    check.min_singular_value = s(s.size() - 1);
    // The tolerance is absolute. With 1e-12 and a largest value of 2, a smallest value of 1e-11
    // gives 2e11 and counts as well conditioned, while 1e-12 itself is treated as singular.
    if (check.min_singular_value > tolerance) {
        check.condition_number = check.max_singular_value / check.min_singular_value;
        check.is_well_conditioned = check.condition_number < 1e12;
    } else {
        check.condition_number = std::numeric_limits<double>::infinity();
        check.issues.emplace_back("Matrix is singular or near-singular");
    }
    // Full rank here means the smaller dimension. Six independent rows over 60 unknowns pass,
    // although they leave 54 degrees of freedom open.
    const Eigen::Index expected = std::min(C.rows(), C.cols());
    const Eigen::Index rank = (s.array() > tolerance).count();
    check.has_full_rank = rank == expected;
    if (!check.has_full_rank) {
        check.issues.push_back("Matrix does not have full rank (rank = " + std::to_string(rank) +
                               ", expected = " + std::to_string(expected) + ")");
    }
    // Infinity passes this test too, so a singular matrix collects this issue besides the
    // singularity and rank ones.
    if (check.condition_number > 1e12) {
        check.is_numerically_stable = false;
        check.issues.emplace_back("Poor conditioning may cause numerical instability");
    }
    return check;
}

MatrixAssemblyResult G1ConstraintBuilder::build_g1_constraint_matrix_validated(const std::vector<G1Constraint>& constraints,
                                                                               Eigen::MatrixXd& C, Eigen::VectorXd& rhs,
                                                                               MatrixValidationResult& check) const
{
    MatrixAssemblyResult result = build_g1_constraint_matrix(constraints, C, rhs);
    if (!result.success) {
        // On failure check keeps whatever the caller passed in.
        return result;
    }
    check = validate_constraint_matrix(C, 1e-12);
    // Warnings go into error_message while success stays true, so callers must test success and
    // not whether the text is empty.
    if (!check.is_well_conditioned) {
        std::ostringstream text;
        text << std::fixed << std::setprecision(6) << check.condition_number;
        result.error_message += " Warning: Matrix is poorly conditioned (condition number = " + text.str() + ")";
    }
    if (!check.has_full_rank) {
        result.error_message += " Warning: Matrix does not have full rank";
    }
    return result;
}

bool G1ConstraintBuilder::check_constraint_conflict(const G1Constraint& a, const G1Constraint& b, double tolerance) const
{
    // The distance is measured in the parameter plane. The negated form makes a NaN distance, like
    // one equal to the tolerance, count as no conflict.
    if (!(std::hypot(a.u - b.u, a.v - b.v) < tolerance)) {
        return false;
    }
    const auto conflicting = [](const foundation::Vector3D& x, const foundation::Vector3D& y) {
        const double lx = x.asVector().norm();
        const double ly = y.asVector().norm();
        // Compares directions by the cosine of their angle; length and sign are ignored, so
        // opposite tangents do not conflict. The limit 0.999 is about 2.6 degrees: tangents 2
        // degrees apart pass, 3 degrees apart conflict. A near-zero tangent has no direction and
        // conflicts with nothing.
        return lx > 1e-12 && ly > 1e-12 && std::abs(x.asVector().dot(y.asVector()) / (lx * ly)) < 0.999;
    };
    if (a.constrain_tangent_u && b.constrain_tangent_u && a.tangent_u.asVector().norm() > 1e-12 &&
        b.tangent_u.asVector().norm() > 1e-12) {
        return conflicting(a.tangent_u, b.tangent_u);
    }
    if (a.constrain_tangent_v && b.constrain_tangent_v) {
        return conflicting(a.tangent_v, b.tangent_v);
    }
    return false;
}

std::vector<ConstraintConflict> G1ConstraintBuilder::check_constraint_compatibility(
    const std::vector<G1Constraint>& constraints, double tolerance) const
{
    std::vector<ConstraintConflict> conflicts;
    for (std::size_t i = 0; i < constraints.size(); ++i) {
        // Starting at i + 1 tests each pair once. The work grows with the square of the list: 100
        // constraints need 4950 tests. The reported indices refer to the list as passed in.
        for (std::size_t j = i + 1; j < constraints.size(); ++j) {
            if (check_constraint_conflict(constraints[i], constraints[j], tolerance)) {
                conflicts.push_back({"Conflicting G1 constraints at same parameter location", {i, j}, 0.8});
            }
        }
    }
    return conflicts;
}

G1ConstraintBuilder::ConstraintAnalysis G1ConstraintBuilder::analyze_constraint_system(
    const std::vector<G1Constraint>& constraints) const
{
    ConstraintAnalysis analysis;
    if (constraints.empty()) {
        return analysis;
    }
    analysis.total_constraints = constraints.size();
    // Seeded from the first constraint, because a start at zero would wrongly pull 0 into the
    // ranges. This is why the empty list has to return earlier.
    analysis.u_range = {constraints.front().u, constraints.front().u};
    analysis.v_range = {constraints.front().v, constraints.front().v};
    std::set<int> touched;
    for (const auto& c : constraints) {
        analysis.tangent_u_constraints += c.constrain_tangent_u ? 1 : 0;
        analysis.tangent_v_constraints += c.constrain_tangent_v ? 1 : 0;
        analysis.total_equations += static_cast<std::size_t>(c.get_constraint_count());
        for (const int k : get_affected_control_point_indices(c.u, c.v)) {
            touched.insert(k);
        }
        analysis.u_range = {std::min(analysis.u_range.first, c.u), std::max(analysis.u_range.second, c.u)};
        analysis.v_range = {std::min(analysis.v_range.first, c.v), std::max(analysis.v_range.second, c.v)};
        analysis.parameter_locations.emplace_back(c.u, c.v);
    }
    analysis.affected_control_points = touched.size();
    // Area of the rectangle around the locations: u from 0.2 to 0.7 and v from 0 to 0.4 give 0.2.
    // Constraints along a single iso-line give 0, however many there are.
    analysis.parameter_coverage =
        (analysis.u_range.second - analysis.u_range.first) * (analysis.v_range.second - analysis.v_range.first);
    return analysis;
}

std::size_t G1ConstraintBuilder::estimate_matrix_memory_usage(std::size_t constraint_count) const
{
    // Assumes both directions constrained, six rows each, with 8 bytes per number. Ten constraints
    // on a 4 by 5 net give 60 * 60 * 8 + 60 * 8 = 29280 bytes. The copy that a build keeps in its
    // result is not included.
    const std::size_t rows = 6 * constraint_count;
    const std::size_t cols = static_cast<std::size_t>(get_control_point_variable_count());
    return rows * cols * 8 + rows * 8;
}

std::pair<std::size_t, double> G1ConstraintBuilder::get_performance_statistics() const
{
    // The average is in milliseconds per successful build, and 0 before the first one, which
    // avoids dividing by zero.
    return {build_count, build_count == 0 ? 0.0 : total_build_time_ms / static_cast<double>(build_count)};
}

void G1ConstraintBuilder::reset_performance_statistics()
{
    // Both are cleared together, since the average is their quotient.
    build_count = 0;
    total_build_time_ms = 0.0;
}

} // namespace orn::geometry
