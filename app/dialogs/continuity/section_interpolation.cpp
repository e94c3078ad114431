#include "dialogs/continuity/section_interpolation.h"

#include "binding/kernel_library.h"
#include "binding/safe_tolvane.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace constraint_application {

namespace {

// True when the kernel holds weights for the curve that are not all equal; a curve whose
// weights cannot be read counts as plain, as the kernel then has none.
bool is_weighted(const SafeTolvane& kernel, int curve, int point_count)
{
    const auto weights = kernel.get_curve_weights(curve, point_count);
    if (!weights || weights->empty()) {
        return false;
    }
    const auto [low, high] = std::minmax_element(weights->begin(), weights->end());
    return *high - *low > 1e-12 * std::abs(*high);
}

// Clamped knots of `count` control points and degree `degree`, interior knots evenly spaced.
std::vector<double> clamped_even_knots(int count, int degree)
{
    std::vector<double> knots(std::size_t(degree + 1), 0.0);
    for (int j = 1; j < count - degree; ++j) {
        knots.push_back(double(j) / (count - degree));
    }
    knots.insert(knots.end(), std::size_t(degree + 1), 1.0);
    return knots;
}

// The values N_k(t_i) of the B-spline basis of `knots` at the parameters, read from the kernel: a
// probe surface, linear in v, whose control coordinates hold the unit coefficients of three basis
// functions at a time evaluates to their values.
std::optional<Eigen::MatrixXd> basis_values(SafeTolvane& kernel, const std::vector<double>& knots, int degree,
                                            const std::vector<double>& parameters)
{
    if (!kernel.library() || !kernel.library()->has("foundation_evaluate_basis_derivative")) {
        return std::nullopt;
    }
    const int count = int(knots.size()) - degree - 1;
    Eigen::MatrixXd values(Eigen::Index(parameters.size()), count);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        for (int k = 0; k < count; ++k) {
            values(Eigen::Index(i), k) = kernel.foundation_evaluate_basis_derivative(k, degree, parameters[i], knots, 0);
        }
    }
    if (!values.allFinite()) {
        return std::nullopt;
    }
    return values;
}

} // namespace

std::optional<int> surface_through_sections(SafeTolvane& kernel, const std::vector<int>& sections, QString& failure)
{
    const int n = int(sections.size());
    if (n < 2) {
        failure = "at least two sections are needed";
        return std::nullopt;
    }
    std::vector<PointRows> nets;
    std::optional<CurveKnotVector> form;
    int degree = 0;
    for (const int section : sections) {
        const auto net = kernel.get_curve_control_points(section);
        const auto knots = kernel.get_curve_knot_vector(section);
        if (!net || !knots || net->control_points.rows() < 2) {
            failure = QString("section %1 has no spline form").arg(section);
            return std::nullopt;
        }
        if (is_weighted(kernel, section, int(net->control_points.rows()))) {
            // Interpolating plain control points across would drop the weights and give a wrong
            // surface without any sign of it.
            failure = QString("section %1 is a weighted (rational) curve; its surface cannot be "
                              "built through plain control points")
                          .arg(section);
            return std::nullopt;
        }
        if (!form) {
            form = knots;
            degree = net->degree;
        }
        const bool same = net->degree == degree && knots->knots.size() == form->knots.size() &&
                          std::equal(knots->knots.begin(), knots->knots.end(), form->knots.begin(),
                                     [](double a, double b) { return std::abs(a - b) <= 1e-12; });
        if (!same || (!nets.empty() && net->control_points.rows() != nets.front().rows())) {
            failure = "the reshaped iso-curves do not share one degree and knot vector";
            return std::nullopt;
        }
        nets.push_back(net->control_points);
    }
    const int across_degree = std::min(3, n - 1);
    const std::vector<double> across_knots = clamped_even_knots(n, across_degree);
    std::vector<double> parameters;
    for (int i = 0; i < n; ++i) {
        parameters.push_back(double(i) / (n - 1));
    }
    const auto basis = basis_values(kernel, across_knots, across_degree, parameters);
    if (!basis) {
        failure = "the kernel could not evaluate the B-spline basis across the sections";
        return std::nullopt;
    }
    const Eigen::Index m = nets.front().rows();
    // One right-hand side per coordinate of each section control point.
    Eigen::MatrixXd data(n, 3 * m);
    for (int i = 0; i < n; ++i) {
        for (Eigen::Index c = 0; c < m; ++c) {
            data.block(i, 3 * c, 1, 3) = nets[std::size_t(i)].row(c);
        }
    }
    const Eigen::MatrixXd coefficients = basis->fullPivLu().solve(data);
    if (!(((*basis) * coefficients - data).cwiseAbs().maxCoeff() <= 1e-9 * (1.0 + data.cwiseAbs().maxCoeff()))) {
        failure = "the sections could not be interpolated across";
        return std::nullopt;
    }
    // Row i * v_count + j holds the point u index i (along the sections), v index j (across).
    PointRows grid(m * n, 3);
    for (Eigen::Index c = 0; c < m; ++c) {
        for (int j = 0; j < n; ++j) {
            grid.row(c * n + j) = coefficients.block(j, 3 * c, 1, 3);
        }
    }
    const int surface = kernel.create_bspline_surface_with_knots(grid, int(m), n, form->knots, across_knots, degree,
                                                                 across_degree);
    if (surface <= 0) {
        failure = "the kernel could not build the surface through the sections";
        return std::nullopt;
    }
    return surface;
}

} // namespace constraint_application
