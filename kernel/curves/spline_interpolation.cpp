/*
 * Turns a list of points into the control points of a B-spline through them, in three stages that
 * callers run in order: parameters from the point spacing, knots from the parameters, control
 * points from both. The last stage solves one linear system with a row per point and three
 * right-hand columns, one per coordinate. Each row has only p + 1 entries, so the matrix is kept
 * and eliminated in band form.
 */
#include "curves/spline_interpolation.h"

#include "foundation/chord_length.h"

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orn::foundation::spline {

std::vector<double> interpolationParameters(std::span<const Point3D> points, Parameterization parameterization)
{
    const std::size_t n = points.size();
    if (n < 2) {
        return std::vector<double>(n, 0.0);
    }
    for (std::size_t k = 1; k < n; ++k) {
        // Written as a negation so that a NaN distance is rejected too. Only neighbours are
        // compared, so a closed list whose first and last points coincide passes.
        if (!(points[k].distanceTo(points[k - 1]) > 0.0)) {
            throw std::invalid_argument("Coincident consecutive points cannot be interpolated");
        }
    }
    return chordLengthParameters(points, parameterization == Parameterization::Centripetal
                                             ? ChordSpacing::Centripetal
                                             : ChordSpacing::ChordLength)
        .value();
}

std::vector<double> averagedKnots(std::span<const double> parameters, int p)
{
    const int n = static_cast<int>(parameters.size());
    std::vector<double> U(static_cast<std::size_t>(n + p + 1), 0.0);
    // With 5 parameters 0, 0.25, 0.5, 0.75, 1 and p = 3 there is one interior knot, U[4] = (0.25 +
    // 0.5 + 0.75) / 3 = 0.5, between four zeros and four ones. With p + 1 parameters the loop does
    // not run.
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

namespace {

// The collocation matrix in band storage: row k holds columns k - lower .. k + upper.
struct BandedSystem {
    int n = 0;
    int lower = 0;
    int upper = 0;
    std::vector<double> band;

    // The column must lie inside the row's band, which is not checked here: with lower = upper =
    // 1, row 2 and column 3 give slot 2 * 3 + 3 - 2 + 1 = 8.
    double& at(int row, int column) { return band[static_cast<std::size_t>(row) * width() + column - row + lower]; }
    int width() const { return lower + upper + 1; }
};

// Gaussian elimination inside the band, without row exchanges: a collocation matrix of B-splines
// at parameters that meet the Schoenberg–Whitney conditions is totally positive, and elimination
// without pivoting is stable for it (Eigen offers no banded factorisation). Fill-in stays inside
// the band. Solves for the three coordinate columns of rhs in place.
void solveBanded(BandedSystem& system, Eigen::MatrixX3d& rhs)
{
    const int n = system.n;
    for (int k = 0; k < n; ++k) {
        const double pivot = system.at(k, k);
        if (!(std::abs(pivot) > 0.0) || !std::isfinite(pivot)) {
            throw std::runtime_error("Interpolation system is singular");
        }
        const int lastColumn = std::min(n - 1, k + system.upper);
        for (int row = k + 1; row <= std::min(n - 1, k + system.lower); ++row) {
            const double factor = system.at(row, k) / pivot;
            if (factor == 0.0) {
                continue;
            }
            // Starts right of the pivot column: the entry below the pivot is not cleared, since
            // nothing reads it again.
            for (int column = k + 1; column <= lastColumn; ++column) {
                system.at(row, column) -= factor * system.at(k, column);
            }
            rhs.row(row) -= factor * rhs.row(k);
        }
    }
    // Back substitution runs upwards because row k needs the finished solutions of the rows below
    // it.
    for (int k = n - 1; k >= 0; --k) {
        for (int column = k + 1; column <= std::min(n - 1, k + system.upper); ++column) {
            rhs.row(k) -= system.at(k, column) * rhs.row(column);
        }
        rhs.row(k) /= system.at(k, k);
    }
}

} // namespace

std::vector<Point3D> interpolationControlPoints(std::span<const Point3D> points, std::span<const double> parameters,
                                                std::span<const double> knots, int p)
{
    const int n = static_cast<int>(points.size());
    // Each row of the collocation matrix holds the p + 1 basis values at its parameter.
    std::vector<int> spans(static_cast<std::size_t>(n));
    std::vector<double> values(static_cast<std::size_t>(n) * (p + 1));
    BandedSystem system;
    system.n = n;
    for (int k = 0; k < n; ++k) {
        spans[k] = findSpan(p, parameters[k], knots);
        basisFunctions(spans[k], parameters[k], p, knots, values.data() + static_cast<std::size_t>(k) * (p + 1));
        // Row k fills columns spans[k] - p to spans[k]; the band must reach the farthest of them
        // on either side. For p = 3, row 2 with span 3 fills columns 0 to 3 and needs lower 2,
        // upper 1.
        system.lower = std::max(system.lower, k - (spans[k] - p));
        system.upper = std::max(system.upper, spans[k] - k);
    }
    // Allocated only now because the slot arithmetic depends on the final width.
    system.band.assign(static_cast<std::size_t>(n) * system.width(), 0.0);
    Eigen::MatrixX3d rhs(n, 3);
    for (int k = 0; k < n; ++k) {
        for (int j = 0; j <= p; ++j) {
            system.at(k, spans[k] - p + j) = values[static_cast<std::size_t>(k) * (p + 1) + j];
        }
        rhs.row(k) = points[k].asVector().transpose();
    }
    solveBanded(system, rhs);
    // Pivots that are tiny but not zero can still overflow the solution.
    if (!rhs.allFinite()) {
        throw std::runtime_error("Interpolation system is singular");
    }
    std::vector<Point3D> controlPoints;
    controlPoints.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        controlPoints.emplace_back(rhs(i, 0), rhs(i, 1), rhs(i, 2));
    }
    return controlPoints;
}

} // namespace orn::foundation::spline
