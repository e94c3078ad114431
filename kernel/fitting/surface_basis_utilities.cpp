/*
 * Builds and checks knot vectors, lays grid points out on the unit square, evaluates B-spline
 * basis functions with their derivatives, and adds a bending term to a dense normal matrix. All
 * functions are free and stateless, and the caller owns the matrix that is changed. Knots made
 * here feed the basis functions, which find the knot span of a parameter and read the wanted value
 * from the spline core's table.
 */
#include "fitting/surface_basis_utilities.h"

#include "fitting/geometric_core.h"
#include "foundation/spline_core.h"

#include <cmath>

namespace orn::geometry {

namespace spline = foundation::spline;

std::vector<double> create_clamped_knot_vector(int n, int p)
{
    const auto info = GeometricCore::create_clamped_knots(n, p);
    // An empty vector is the failure signal, so callers have to test for it or for the size that
    // follows from it.
    return info.is_valid ? info.knots : std::vector<double>();
}

std::vector<double> create_averaging_knot_vector(const std::vector<double>& parameters, int p)
{
    const int count = static_cast<int>(parameters.size());
    if (p < 1 || count < p + 1) {
        return {};
    }
    std::vector<double> knots(static_cast<std::size_t>(count + p + 1));
    for (int k = 0; k <= p; ++k) {
        knots[static_cast<std::size_t>(k)] = parameters.front();
        knots[knots.size() - 1 - static_cast<std::size_t>(k)] = parameters.back();
    }
    // With parameters 0, 0.25, 0.5, 0.75, 1 and p = 3 there are 9 knots and one interior one:
    // knots[4] = (0.25 + 0.5 + 0.75) / 3 = 0.5. With exactly p + 1 parameters the loop does not
    // run.
    for (int j = 1; j <= count - p - 1; ++j) {
        double sum = 0.0;
        for (int i = j; i < j + p; ++i) {
            sum += parameters[static_cast<std::size_t>(i)];
        }
        knots[static_cast<std::size_t>(j + p)] = sum / p;
    }
    return knots;
}

bool validate_knot_vector(const std::vector<double>& knots, int p, int n)
{
    // The core takes n before p, the reverse of this function's own order.
    return GeometricCore::validate_knot_vector(knots, n, p).is_valid;
}

std::vector<std::pair<double, double>> parameterize_point_grid(const std::vector<foundation::Point3D>& points, int nu,
                                                               int nv)
{
    std::vector<std::pair<double, double>> parameters;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int index = static_cast<int>(i);
        parameters.emplace_back(static_cast<double>(index % nu) / (nu - 1), static_cast<double>(index / nu) / (nv - 1));
    }
    return parameters;
}

double cox_deboor_basis_function(int i, int p, double t, const std::vector<double>& knots)
{
    return GeometricCore::basis_function_cox_deboor(i, p, t, knots);
}

double cox_deboor_basis_derivative(int i, int p, double t, const std::vector<double>& knots, int k)
{
    if (k == 0) {
        return cox_deboor_basis_function(i, p, t, knots);
    }
    const int n = static_cast<int>(knots.size()) - p - 1;
    // A piece of degree p has no derivative left above order p, so those orders are zero.
    if (p == 0 || k > p || i < 0 || i >= n || p > spline::kMaxDegree) {
        return 0.0;
    }
    if (k > spline::kMaxDerivative) {
        // Orders the core does not tabulate follow the derivative recurrence.
        const double left = knots[static_cast<std::size_t>(i + p)] - knots[static_cast<std::size_t>(i)];
        const double right = knots[static_cast<std::size_t>(i + p + 1)] - knots[static_cast<std::size_t>(i + 1)];
        // A vanishing knot difference drops its term, the usual 0/0 = 0 convention at repeated
        // knots.
        const double a = std::abs(left) > 1e-12 ? p / left : 0.0;
        const double b = std::abs(right) > 1e-12 ? -p / right : 0.0;
        return a * cox_deboor_basis_derivative(i, p - 1, t, knots, k - 1) +
               b * cox_deboor_basis_derivative(i + 1, p - 1, t, knots, k - 1);
    }
    const int span = spline::findSpan(p, t, knots);
    // On one span just the functions span - p to span are nonzero.
    if (i < span - p || i > span) {
        return 0.0;
    }
    double ders[(spline::kMaxDerivative + 1) * (spline::kMaxDegree + 1)];
    spline::basisFunctionDerivatives(span, t, p, k, knots, ders);
    // Rows are derivative orders, p + 1 wide. For p = 3, span = 5, i = 4 and k = 1 the entry is 1
    // * 4 + 2 = 6.
    return ders[k * (p + 1) + (i - span + p)];
}

void add_control_net_bending(Eigen::MatrixXd& H, int nu, int nv, double weight)
{
    // Adds the outer product of (1, -2, 1) with itself, so the middle point's diagonal gains 4 ×
    // weight. Both triangles are filled, which keeps H symmetric.
    const auto addSecondDifference = [&](int a, int b, int c) {
        const int index[3] = {a, b, c};
        const double coefficient[3] = {1.0, -2.0, 1.0};
        for (int r = 0; r < 3; ++r) {
            for (int s = 0; s < 3; ++s) {
                H(index[r], index[s]) += weight * coefficient[r] * coefficient[s];
            }
        }
    };
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i + 2 < nu; ++i) {
            addSecondDifference(j * nu + i, j * nu + i + 1, j * nu + i + 2);
        }
    }
    for (int j = 0; j + 2 < nv; ++j) {
        for (int i = 0; i < nu; ++i) {
            addSecondDifference(j * nu + i, (j + 1) * nu + i, (j + 2) * nu + i);
        }
    }
}

} // namespace orn::geometry
