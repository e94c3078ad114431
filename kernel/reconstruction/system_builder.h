#pragma once

// The least-squares system of a reconstruction: one data row per point (the grid's basis at the
// point's parameters, kept sparse: only the (p + 1)(q + 1) non-zero products), the point's
// coordinates as right-hand sides, and one exact condition row per active constraint.

#include "reconstruction/parametric_grid.h"
#include "reconstruction/reconstruction_constraints.h"

#include <string>
#include <utility>
#include <vector>

namespace orn::geometry::zevovid_ozidur4 {

struct SystemBuilderOptions {
    // Weight of the smoothing term relative to the data (scaled by the data's mean diagonal); it
    // keeps control points that no data point reaches tied to their neighbours.
    double regularization_weight = 1e-8;
    bool enable_regularization = true;
    bool use_automatic_weights = true;
    double min_weight = 1e-12;
    bool normalize_constraint_rows = true;
    bool compute_condition_number = true;
};

struct SystemMatrix {
    // Data rows: row r has its non-zero products at row_values[r * row_width ...], starting at
    // control index (row_first_u[r], row_first_v[r]).
    int degree_u = 0;
    int degree_v = 0;
    int control_points_u = 0;
    int control_points_v = 0;
    int row_width = 0;
    std::vector<int> row_first_u;
    std::vector<int> row_first_v;
    std::vector<double> row_values;
    std::vector<double> rhs_x, rhs_y, rhs_z;
    // One weight per data row; empty means all 1.
    std::vector<double> weights;
    // Dense constraint rows over all control points, with their targets.
    std::vector<std::vector<double>> constraint_matrix;
    std::vector<double> constraint_rhs_x, constraint_rhs_y, constraint_rhs_z;
    int num_control_points = 0;
    int num_data_points = 0;
    int num_constraints = 0;
    double regularization = 0.0;
    // Whether the solve ties the control points the data barely reach to their neighbours (where
    // points were left out as outliers, their holes leave such control points).
    bool hold_weakly_reached = false;

    // Control index (u outer) of entry `entry` of data row `row`.
    int control_index(std::size_t row, int entry) const
    {
        const int width_v = degree_v + 1;
        return (row_first_u[row] + entry / width_v) * control_points_v + row_first_v[row] + entry % width_v;
    }
};

// The data rows of a system judged as a matrix: its condition and rank from the eigenvalues of
// its weighted normal matrix, and the sizes of the constraint rows.
struct SystemAnalysis {
    // Largest over smallest singular value of the weighted data rows (resolved to about 1e8);
    // infinite when they leave the control net undetermined.
    double condition_number = 1.0;
    // Singular values above the largest times the root of the matrix size times the double's
    // epsilon.
    int estimated_rank = 0;
    // Largest and mean Euclidean norm of the constraint rows (0 without constraints).
    double max_constraint_residual = 0.0;
    double avg_constraint_residual = 0.0;
    bool is_well_conditioned = true;
    // The rank is below the smaller of the data rows and the control points.
    bool has_rank_deficiency = false;
    std::string report;
};

class SystemBuilder {
public:
    SystemBuilder(const SystemBuilderOptions& options, double tolerance) : options(options), builder_tolerance(tolerance) {}

    // Throws std::invalid_argument when the counts of points and parameters differ or the grid is
    // not valid.
    SystemMatrix build_system(const std::vector<foundation::Point3D>& points,
                              const std::vector<std::pair<double, double>>& parameters, const ConstraintSet& constraints,
                              const ParametricGrid& grid) const;
    void build_approximation_matrix(const std::vector<foundation::Point3D>& points,
                                    const std::vector<std::pair<double, double>>& parameters,
                                    const ParametricGrid& grid, SystemMatrix& system) const;
    // Rows of the active constraints: the basis (or its derivative of the constraint's order) at
    // the constraint's (u, v), the target as right-hand side. Throws std::invalid_argument for a
    // row the grid cannot express (a derivative above its degree).
    void build_constraint_matrix(const ConstraintSet& constraints, const ParametricGrid& grid,
                                 SystemMatrix& system) const;
    // build_system with the automatic weights as row weights when the options ask for them.
    SystemMatrix build_weighted_system(const std::vector<foundation::Point3D>& points,
                                       const std::vector<std::pair<double, double>>& parameters,
                                       const ConstraintSet& constraints, const ParametricGrid& grid) const;
    // build_weighted_system, then up to `iterations` rounds while the analysis finds the system
    // ill-conditioned or rank deficient: the regularisation doubled where the condition passes
    // 1e12, the constraint rows normalised when the options ask for it.
    SystemMatrix build_refined_system(const std::vector<foundation::Point3D>& points,
                                      const std::vector<std::pair<double, double>>& parameters,
                                      const ConstraintSet& constraints, const ParametricGrid& grid,
                                      int iterations) const;
    // The smoothing weight the solver adds: the system's own when it has one, else the options'.
    void add_regularization(SystemMatrix& system) const;

    // One weight per parameter pair, lower where the parameters crowd (the mean count of a cell of
    // about four points over the pair's cell, at most 1), so that dense patches do not outvote
    // sparse ones.
    std::vector<double> compute_density_weights(const std::vector<std::pair<double, double>>& parameters) const;
    // One weight per parameter pair: its parameter distance to the nearest active constraint over
    // 0.1, at most 1; all 1 without active constraints.
    std::vector<double> compute_distance_weights(const std::vector<std::pair<double, double>>& parameters,
                                                 const ConstraintSet& constraints) const;
    // The square root of the product of both, at least the options' min_weight.
    std::vector<double> compute_automatic_weights(const std::vector<std::pair<double, double>>& parameters,
                                                  const ConstraintSet& constraints) const;

    SystemAnalysis analyze_system(const SystemMatrix& system) const;
    // The rank of the weighted data rows (see SystemAnalysis).
    int estimate_rank(const SystemMatrix& system) const;
    // Scales each row whose norm passes the builder tolerance to unit norm; the factor each row
    // was divided by (1 for a row left as it was), for scaling its right-hand sides alike.
    std::vector<double> normalize_rows(std::vector<std::vector<double>>& rows) const;
    // Multiplies the constraint rows and their right-hand sides by `factor`; throws
    // std::invalid_argument for a factor that is zero or not finite.
    void scale_constraints(SystemMatrix& system, double factor) const;
    // Writes the system as MATLAB assignments to filename + ".m": A (the data rows, dense), bx,
    // by, bz, the weights w when there are any, and C, cx, cy, cz when there are constraint rows,
    // every number to its last digit. False for another format or a file that cannot be written.
    bool export_system(const SystemMatrix& system, const std::string& filename, const std::string& format) const;
    // The system's dimensions and the report of its analysis.
    std::string generate_system_report(const SystemMatrix& system) const;

    const SystemBuilderOptions& get_options() const { return options; }

private:
    SystemBuilderOptions options;
    double builder_tolerance;
};

} // namespace orn::geometry::zevovid_ozidur4
