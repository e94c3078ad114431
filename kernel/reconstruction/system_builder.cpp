/*
 * Turns data points with their surface parameters, plus a set of constraints, into the matrices
 * and right-hand sides of a surface fit; solving is left to the caller. The basic build checks its
 * input, then fills data rows, constraint rows and the regularisation weight. The weighted build
 * adds a weight per data point, and the refined build repeatedly analyses the weighted system and
 * adjusts it. The builder's methods are const, and what they produce travels in the SystemMatrix.
 */
#include "reconstruction/system_builder.h"

#include "foundation/debug_output.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace orn::geometry::zevovid_ozidur4 {

namespace {

// Number of derivatives in u and in v that a constraint row has to take. Types not listed get {0,
// 0}, a row of plain basis values that constrains the position.
std::pair<int, int> derivativeOrders(ConstraintType type)
{
    switch (type) {
    case ConstraintType::G1_TANGENT_U:
        return {1, 0};
    case ConstraintType::G1_TANGENT_V:
        return {0, 1};
    case ConstraintType::G2_CURVATURE_UU:
        return {2, 0};
    case ConstraintType::G2_CURVATURE_UV:
        return {1, 1};
    case ConstraintType::G2_CURVATURE_VV:
        return {0, 2};
    default:
        return {0, 0};
    }
}

} // namespace

SystemMatrix SystemBuilder::build_system(const std::vector<foundation::Point3D>& points,
                                         const std::vector<std::pair<double, double>>& parameters,
                                         const ConstraintSet& constraints, const ParametricGrid& grid) const
{
    if (points.size() != parameters.size())
        throw std::invalid_argument("Data points and parameters size mismatch");
    // Several errors may be found, but the exception carries just the first. The check comes
    // before the grid's degrees and counts are copied into the system.
    if (const auto errors = grid.get_validation_errors(); !errors.empty())
        throw std::invalid_argument("Invalid parametric grid: " + errors.front());
    SystemMatrix system;
    system.degree_u = grid.getUDegree();
    system.degree_v = grid.getVDegree();
    system.control_points_u = grid.getUCount();
    system.control_points_v = grid.getVCount();
    system.num_control_points = grid.total_control_points();
    build_approximation_matrix(points, parameters, grid, system);
    // Without active constraints the constraint arrays stay as SystemMatrix creates them.
    if (constraints.active_count() > 0)
        build_constraint_matrix(constraints, grid, system);
    if (options.enable_regularization)
        add_regularization(system);
    foundation::debugLog() << "=== SE4 MATRIX SYSTEM ANALYSIS ===\nData points: " << system.num_data_points
                           << ", Control points: " << system.num_control_points << "\nGrid resolution: "
                           << grid.getUCount() << " x " << grid.getVCount() << "\nConstraint rows: "
                           << system.num_constraints << "\n";
    return system;
}

void SystemBuilder::build_approximation_matrix(const std::vector<foundation::Point3D>& points,
                                               const std::vector<std::pair<double, double>>& parameters,
                                               const ParametricGrid& grid, SystemMatrix& system) const
{
    const std::size_t count = points.size();
    // Rows are stored compactly: row_width basis values per point, with the first u and v indices
    // telling where they belong in the net. With a width of 16, point 3 occupies entries 48 to 63
    // of row_values.
    system.row_width = grid.local_basis_size();
    system.row_first_u.resize(count);
    system.row_first_v.resize(count);
    system.row_values.resize(count * static_cast<std::size_t>(system.row_width));
    system.rhs_x.resize(count);
    system.rhs_y.resize(count);
    system.rhs_z.resize(count);
    for (std::size_t r = 0; r < count; ++r) {
        grid.local_basis(parameters[r].first, parameters[r].second, 0, 0, system.row_first_u[r], system.row_first_v[r],
                         system.row_values.data() + r * static_cast<std::size_t>(system.row_width));
        system.rhs_x[r] = points[r].x();
        system.rhs_y[r] = points[r].y();
        system.rhs_z[r] = points[r].z();
    }
    system.num_data_points = static_cast<int>(count);
}

void SystemBuilder::build_constraint_matrix(const ConstraintSet& constraints, const ParametricGrid& grid,
                                            SystemMatrix& system) const
{
    // Row k of the matrix and entry k of the three right-hand sides belong to active constraint k,
    // so an inactive constraint takes no row and shifts the numbering.
    const auto active = constraints.get_active_constraints();
    system.constraint_matrix.assign(active.size(), {});
    system.constraint_rhs_x.resize(active.size());
    system.constraint_rhs_y.resize(active.size());
    system.constraint_rhs_z.resize(active.size());
    for (std::size_t k = 0; k < active.size(); ++k) {
        const Constraint& c = active[k];
        const auto [order_u, order_v] = derivativeOrders(c.type);
        grid.fill_derivative_row(c.u, c.v, order_u, order_v, system.constraint_matrix[k]);
        double norm = 0.0;
        for (const double value : system.constraint_matrix[k])
            norm += value * value;
        // A row of zeros would demand 0 = target whatever the control points are. A second
        // derivative in u on a grid of degree 1 in u is such a case. The number in the message
        // counts active constraints.
        if (std::sqrt(norm) <= builder_tolerance)
            throw std::invalid_argument("Constraint " + std::to_string(k) + " (" + c.type_string() +
                                        ") cannot be expressed on this grid");
        system.constraint_rhs_x[k] = c.target.x();
        system.constraint_rhs_y[k] = c.target.y();
        system.constraint_rhs_z[k] = c.target.z();
    }
    system.num_constraints = static_cast<int>(active.size());
}

std::vector<double> SystemBuilder::compute_density_weights(const std::vector<std::pair<double, double>>& parameters) const
{
    // Density by counting parameters in the cells of a uniform bucket grid of about four points
    // per cell: linear in the number of points.
    const std::size_t count = parameters.size();
    // For 400 points this gives 10 x 10 cells, four points per cell on average; fewer than 16
    // points share a single cell.
    const int cells = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(count)) / 2.0));
    std::vector<int> occupancy(static_cast<std::size_t>(cells * cells), 0);
    // The cells cover [0, 1] in both directions. A parameter of exactly 1 would land one past the
    // last cell, so the clamp puts it, and anything further out, into the edge cells.
    const auto cellOf = [&](const std::pair<double, double>& uv) {
        const int i = std::clamp(static_cast<int>(uv.first * cells), 0, cells - 1);
        const int j = std::clamp(static_cast<int>(uv.second * cells), 0, cells - 1);
        return static_cast<std::size_t>(i * cells + j);
    };
    for (const auto& uv : parameters)
        ++occupancy[cellOf(uv)];
    const double mean = static_cast<double>(count) / (cells * cells);
    std::vector<double> weights(count);
    // Crowded cells are weighted down and sparse ones are never raised above 1: with a mean of 4,
    // a cell of 16 points gives 0.25 and a cell of 2 gives 1. The division is sound because a
    // point's own cell counts at least that point.
    for (std::size_t r = 0; r < count; ++r)
        weights[r] = std::min(1.0, mean / occupancy[cellOf(parameters[r])]);
    return weights;
}

std::vector<double> SystemBuilder::compute_distance_weights(const std::vector<std::pair<double, double>>& parameters,
                                                            const ConstraintSet& constraints) const
{
    const auto active = constraints.get_active_constraints();
    std::vector<double> weights(parameters.size(), 1.0);
    // With no constraint to measure from, the data points keep full weight.
    if (active.empty())
        return weights;
    for (std::size_t r = 0; r < parameters.size(); ++r) {
        double nearest = std::numeric_limits<double>::infinity();
        for (const Constraint& c : active)
            nearest = std::min(nearest, std::hypot(parameters[r].first - c.u, parameters[r].second - c.v));
        // The weight falls linearly within 0.1 of the nearest constraint in parameter space: 0.05
        // away gives 0.5, on the constraint gives 0, and from 0.1 on it is 1. Data therefore
        // competes less with a constraint close to it.
        weights[r] = std::min(nearest / 0.1, 1.0);
    }
    return weights;
}

std::vector<double> SystemBuilder::compute_automatic_weights(const std::vector<std::pair<double, double>>& parameters,
                                                             const ConstraintSet& constraints) const
{
    std::vector<double> weights = compute_density_weights(parameters);
    const std::vector<double> distance = compute_distance_weights(parameters, constraints);
    // The geometric mean of both weights, raised to min_weight where it is smaller. Density 0.25
    // and distance 1 give 0.5; a point lying on a constraint has a mean of 0 and gets the minimum.
    for (std::size_t r = 0; r < weights.size(); ++r)
        weights[r] = std::max(std::sqrt(weights[r] * distance[r]), options.min_weight);
    return weights;
}

SystemMatrix SystemBuilder::build_weighted_system(const std::vector<foundation::Point3D>& points,
                                                  const std::vector<std::pair<double, double>>& parameters,
                                                  const ConstraintSet& constraints, const ParametricGrid& grid) const
{
    SystemMatrix system = build_system(points, parameters, constraints, grid);
    // The weights follow the order of the parameters, one per data row. With the option off, they
    // stay as build_system left them.
    if (options.use_automatic_weights)
        system.weights = compute_automatic_weights(parameters, constraints);
    return system;
}

SystemMatrix SystemBuilder::build_refined_system(const std::vector<foundation::Point3D>& points,
                                                 const std::vector<std::pair<double, double>>& parameters,
                                                 const ConstraintSet& constraints, const ParametricGrid& grid,
                                                 int iterations) const
{
    SystemMatrix system = build_weighted_system(points, parameters, constraints, grid);
    // Stops early once the analysis finds the system well conditioned and of full rank. Zero
    // iterations return the weighted system as built, and the changes made in the last round are
    // not analysed again.
    for (int round = 0; round < iterations; ++round) {
        const SystemAnalysis analysis = analyze_system(system);
        if (analysis.is_well_conditioned && !analysis.has_rank_deficiency)
            break;
        // Written as a negated comparison so that a NaN condition number also leads to
        // regularisation.
        if (!(analysis.condition_number <= 1e12)) {
            add_regularization(system);
            // The call above sets a starting weight only if there is none, so the doubling builds
            // up over the rounds: a configured 1e-6 becomes 2e-6, then 4e-6.
            system.regularization *= 2.0;
        }
        if (options.normalize_constraint_rows && !system.constraint_matrix.empty()) {
            // The right-hand sides must be divided by the same norms as their rows, or the
            // constraints would ask for different targets. A row of norm 4 with target 8 becomes a
            // unit row with target 2. Later rounds find norms near 1 and change next to nothing.
            const std::vector<double> norms = normalize_rows(system.constraint_matrix);
            for (std::size_t k = 0; k < norms.size(); ++k) {
                system.constraint_rhs_x[k] /= norms[k];
                system.constraint_rhs_y[k] /= norms[k];
                system.constraint_rhs_z[k] /= norms[k];
            }
        }
    }
    return system;
}

void SystemBuilder::add_regularization(SystemMatrix& system) const
{
    // Records a weight and leaves the matrix rows alone. A weight that is already positive is
    // kept, so repeated calls neither add up nor undo the doubling of the refined build.
    if (!(system.regularization > 0.0) && options.regularization_weight > 0.0)
        system.regularization = options.regularization_weight;
}

std::vector<double> SystemBuilder::normalize_rows(std::vector<std::vector<double>>& rows) const
{
    // Holds the divisor used for each row. Rows at or below the tolerance are left unscaled and
    // keep 1, so the caller can divide by any entry without a test.
    std::vector<double> norms(rows.size(), 1.0);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        double squares = 0.0;
        for (const double value : rows[k])
            squares += value * value;
        const double norm = std::sqrt(squares);
        if (norm > builder_tolerance) {
            for (double& value : rows[k])
                value /= norm;
            norms[k] = norm;
        }
    }
    return norms;
}

void SystemBuilder::scale_constraints(SystemMatrix& system, double factor) const
{
    // Zero would wipe out the constraints together with their targets, and an infinite or NaN
    // factor would spoil every entry. Negative factors are accepted, since they flip both sides of
    // the equation.
    if (!std::isfinite(factor) || factor == 0.0)
        throw std::invalid_argument("Constraint scale factor must be finite and not zero");
    for (auto& row : system.constraint_matrix) {
        for (double& value : row)
            value *= factor;
    }
    // Scaling the targets like the rows keeps each equation the same and changes just its size. In
    // a least-squares solve, a factor of 10 makes a constraint's squared error count 100 times as
    // much.
    for (auto* rhs : {&system.constraint_rhs_x, &system.constraint_rhs_y, &system.constraint_rhs_z}) {
        for (double& value : *rhs)
            value *= factor;
    }
}

} // namespace orn::geometry::zevovid_ozidur4
