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
    // One weight per data row, lower where the parameters crowd, so that dense patches do not
    // outvote sparse ones.
    void apply_density_weights(const std::vector<std::pair<double, double>>& parameters, SystemMatrix& system) const;

    const SystemBuilderOptions& get_options() const { return options; }

private:
    SystemBuilderOptions options;
    double builder_tolerance;
};

} // namespace orn::geometry::zevovid_ozidur4
