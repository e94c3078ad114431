#include "curves/spline_interpolation.h"

#include <Eigen/SparseCore>
#include <Eigen/SparseLU>

#include <array>
#include <cmath>
#include <stdexcept>

namespace orn::foundation::spline {

std::vector<double> interpolationParameters(std::span<const Point3D> points, Parameterization parameterization)
{
    const std::size_t n = points.size();
    std::vector<double> parameters(n, 0.0);
    if (n < 2) {
        return parameters;
    }
    std::vector<double> steps(n - 1);
    double total = 0.0;
    for (std::size_t k = 1; k < n; ++k) {
        const double chord = points[k].distanceTo(points[k - 1]);
        if (!(chord > 0.0)) {
            throw std::invalid_argument("Coincident consecutive points cannot be interpolated");
        }
        steps[k - 1] = parameterization == Parameterization::Centripetal ? std::sqrt(chord) : chord;
        total += steps[k - 1];
    }
    for (std::size_t k = 1; k < n - 1; ++k) {
        parameters[k] = parameters[k - 1] + steps[k - 1] / total;
    }
    parameters[n - 1] = 1.0;
    return parameters;
}

std::vector<double> averagedKnots(std::span<const double> parameters, int p)
{
    const int n = static_cast<int>(parameters.size());
    std::vector<double> U(static_cast<std::size_t>(n + p + 1), 0.0);
    for (int j = 1; j <= n - p - 1; ++j) {
        double sum = 0.0;
        for (int i = j; i < j + p; ++i) {
            sum += parameters[i];
        }
        U[p + j] = sum / p;
    }
    for (int k = n; k < n + p + 1; ++k) {
        U[k] = 1.0;
    }
    return U;
}

std::vector<Point3D> interpolationControlPoints(std::span<const Point3D> points, std::span<const double> parameters,
                                                std::span<const double> knots, int p)
{
    const int n = static_cast<int>(points.size());
    // The collocation matrix is banded (p + 1 entries per row), so a sparse factorisation keeps
    // long point lists cheap.
    std::vector<Eigen::Triplet<double>> entries;
    entries.reserve(static_cast<std::size_t>(n) * (p + 1));
    Eigen::MatrixXd rhs(n, 3);
    std::array<double, kMaxDegree + 1> N{};
    for (int k = 0; k < n; ++k) {
        const int span = findSpan(p, parameters[k], knots);
        basisFunctions(span, parameters[k], p, knots, N.data());
        for (int j = 0; j <= p; ++j) {
            if (N[j] != 0.0) {
                entries.emplace_back(k, span - p + j, N[j]);
            }
        }
        rhs.row(k) = points[k].asVector().transpose();
    }
    Eigen::SparseMatrix<double> A(n, n);
    A.setFromTriplets(entries.begin(), entries.end());
    Eigen::SparseLU<Eigen::SparseMatrix<double>> solver;
    solver.compute(A);
    if (solver.info() != Eigen::Success) {
        throw std::runtime_error("Interpolation system is singular");
    }
    const Eigen::MatrixXd solution = solver.solve(rhs);
    if (solver.info() != Eigen::Success || !solution.allFinite()) {
        throw std::runtime_error("Interpolation system is singular");
    }
    std::vector<Point3D> controlPoints;
    controlPoints.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        controlPoints.emplace_back(Eigen::Vector3d(solution.row(i).transpose()));
    }
    return controlPoints;
}

} // namespace orn::foundation::spline
