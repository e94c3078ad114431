#pragma once

// Solves a reconstruction system for the control net. The data rows enter through their normal
// equations (accumulated from the sparse rows, so memory does not grow with the points beyond the
// rows themselves), with a small membrane term that ties unreached control points to their
// neighbours. Constraints are imposed exactly through Lagrange multipliers (or, on request, by a
// stiff penalty). The metrics are measured on the solution: data residual, constraint violation,
// relative error and the condition estimate of the normal matrix.

#include "reconstruction/system_builder.h"

#include <Eigen/Dense>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace orn::geometry::zevovid_ozidur4 {

enum class SolverMethod : int {
    DIRECT_LU = 0,
    DIRECT_QR = 1,
    DIRECT_SVD = 2,
    ITERATIVE_CG = 3,
    ITERATIVE_GMRES = 4,
    CONSTRAINED_LAGRANGE = 5,
    CONSTRAINED_PENALTY = 6,
    AUTO_SELECT = 7,
};

struct SolverConfiguration {
    SolverMethod method = SolverMethod::AUTO_SELECT;
    SolverMethod fallback_method = SolverMethod::DIRECT_SVD;
    double tolerance = 1e-10;
    int max_refinement_iterations = 3;
    bool compute_condition_number = true;
    bool validate_solution = true;
};

struct SolutionMetrics {
    double residual_norm = 0.0;        // weighted Euclidean norm of the data residual, x, y and z
    double constraint_violation = 0.0; // Euclidean norm of the constraint residual
    double condition_number = 1.0;     // 1-norm condition estimate of the normal matrix
    double relative_error = 0.0;       // residual_norm over the norm of the data
    int iterations = 0;                // refinement passes applied
    double solve_time = 0.0;           // seconds
    SolverMethod method_used = SolverMethod::AUTO_SELECT;
    bool success = false;
    bool quality_ok = true;
    std::string message;
};

class MatrixSolver {
public:
    struct PerformanceStatistics {
        unsigned total_solves = 0;
        double average_time = 0.0;
        double total_time = 0.0;
        std::vector<std::pair<SolverMethod, unsigned>> method_usage;
    };

    explicit MatrixSolver(const SolverConfiguration& configuration) : config(configuration) {}

    // The control net in grid order, empty on failure (metrics.message says why). A failed first
    // method is retried once with the fallback method.
    std::vector<foundation::Point3D> solve_surface_system(const SystemMatrix& system, SolutionMetrics& metrics);
    SolverMethod select_optimal_method(const SystemMatrix& system) const;
    SolutionMetrics compute_residual_metrics(const SystemMatrix& system,
                                             const std::vector<foundation::Point3D>& solution) const;
    // Finite, conditioned well enough to trust (estimate below 1e14) and meeting its constraints
    // to 1e-8 of their size; writes the measured figures into `metrics`.
    bool validate_solution_quality(const SystemMatrix& system, const std::vector<foundation::Point3D>& solution,
                                   SolutionMetrics& metrics) const;
    const PerformanceStatistics& get_performance_statistics() const { return statistics; }
    // Whether a constraint residual of this norm meets the constraints: within 1e-8 of their size.
    static bool constraintsMet(const SystemMatrix& system, double violation);

private:
    struct NormalEquations {
        Eigen::MatrixXd matrix;   // AᵀWA plus the membrane term
        Eigen::MatrixXd rhs;      // AᵀWb, three columns
    };

    NormalEquations normal_equations(const SystemMatrix& system) const;
    // Ties the control points that the data barely reach to their neighbours, so that a corner of
    // the parameter square without points follows the surface beside it instead of a faint pull.
    static void hold_weakly_reached(const SystemMatrix& system, NormalEquations& normal);
    // Adds a bending tie of weight(a, b, c) to every run of three neighbouring control points a, b, c
    // along u or v.
    static void add_bending(const SystemMatrix& system, NormalEquations& normal,
                            const std::function<double(int, int, int)>& weight);
    bool solve_with(SolverMethod method, const SystemMatrix& system, const NormalEquations& normal,
                    Eigen::MatrixXd& solution, std::string& why) const;
    // Solves again with the lightest bending tie of the ladder that gives a solution whose control
    // points lie within the data's box grown by its diagonal, or, where none does, the one that
    // comes closest; `solution` is replaced only by one closer than itself (when `solved`) and
    // the result says whether it was.
    bool bend_into_reach(SolverMethod method, const SystemMatrix& system, const NormalEquations& normal,
                         Eigen::MatrixXd& solution, bool solved) const;
    void update_performance_statistics(SolverMethod method, double seconds);

    SolverConfiguration config;
    PerformanceStatistics statistics;
};

namespace matrix_utils {

std::string method_to_string(SolverMethod method);
// Exact display text; anything else is AUTO_SELECT.
SolverMethod method_from_string(const std::string& text);

} // namespace matrix_utils

} // namespace orn::geometry::zevovid_ozidur4
