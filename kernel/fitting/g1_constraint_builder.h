#pragma once

// Linear rows on a surface's control points from G1 (tangent) constraints: every enforced tangent
// gives three rows, one per coordinate, saying that the surface's partial derivative at the
// constraint's (u, v) equals the target vector. Columns: 3k + axis for control point
// k = i · nv + j (i along u, j along v), the order of BasisDerivativeEvaluator.

#include "fitting/surface_constraints.h"
#include "foundation/basis_derivative_evaluator.h"

#include <Eigen/Dense>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orn::geometry {

struct SurfaceEngine3Options;

struct MatrixAssemblyResult {
    bool success = false;
    Eigen::MatrixXd constraint_matrix;
    Eigen::VectorXd rhs;
    double condition_number = 0.0;
    std::string error_message;
    std::int64_t rows = 0;
    std::int64_t cols = 0;
    std::uint64_t affected_control_points = 0;
    double assembly_time_ms = 0.0;
};

struct MatrixValidationResult {
    bool is_well_conditioned = false;
    bool has_full_rank = false;
    bool is_numerically_stable = true;
    double condition_number = 0.0;
    double min_singular_value = 0.0;
    double max_singular_value = 0.0;
    std::vector<std::string> issues;
};

struct ConstraintConflict {
    std::string description;
    std::vector<std::size_t> constraint_indices;
    double severity = 1.0;
};

class G1ConstraintBuilder {
public:
    struct ConstraintAnalysis {
        std::size_t total_constraints = 0;
        std::size_t tangent_u_constraints = 0;
        std::size_t tangent_v_constraints = 0;
        std::size_t total_equations = 0;
        std::size_t affected_control_points = 0;
        double parameter_coverage = 0.0;
        std::pair<double, double> u_range{0.0, 0.0};
        std::pair<double, double> v_range{0.0, 0.0};
        std::vector<std::pair<double, double>> parameter_locations;
    };

    // Keeps references: both must outlive the builder.
    G1ConstraintBuilder(const SurfaceEngine3Options& options, const BasisDerivativeEvaluator& evaluator);

    // C (equations × 3·nu·nv) and rhs; on failure both are left as they were.
    MatrixAssemblyResult build_g1_constraint_matrix(const std::vector<G1Constraint>& constraints, Eigen::MatrixXd& C,
                                                    Eigen::VectorXd& rhs) const;
    MatrixAssemblyResult build_g1_constraint_matrix_validated(const std::vector<G1Constraint>& constraints,
                                                              Eigen::MatrixXd& C, Eigen::VectorXd& rhs,
                                                              MatrixValidationResult& check) const;
    MatrixValidationResult validate_constraint_matrix(const Eigen::MatrixXd& C, double tolerance) const;
    std::vector<ConstraintConflict> check_constraint_compatibility(const std::vector<G1Constraint>& constraints,
                                                                   double tolerance) const;
    ConstraintAnalysis analyze_constraint_system(const std::vector<G1Constraint>& constraints) const;
    // The control points whose basis functions do not vanish at (u, v), as k = i · nv + j.
    std::vector<int> get_affected_control_point_indices(double u, double v) const;
    std::size_t estimate_matrix_memory_usage(std::size_t constraint_count) const;
    std::pair<std::size_t, double> get_performance_statistics() const;
    void reset_performance_statistics();

private:
    void add_tangent_rows(const std::vector<double>& derivatives, const foundation::Vector3D& tangent, double weight,
                          Eigen::MatrixXd& C, Eigen::VectorXd& rhs, int& row) const;
    int get_control_point_variable_count() const;
    bool check_constraint_conflict(const G1Constraint& a, const G1Constraint& b, double tolerance) const;
    static double compute_condition_number(const Eigen::MatrixXd& matrix);

    const SurfaceEngine3Options& options;
    const BasisDerivativeEvaluator& evaluator;
    mutable std::size_t build_count = 0;
    mutable double total_build_time_ms = 0.0;
};

} // namespace orn::geometry
