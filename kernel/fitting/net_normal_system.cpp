/*
 * Builds the normal equations of a least-squares fit of a tensor-product net to points with three
 * coordinates, and solves them through a banded matrix. Points pass through two stages before they
 * reach the band: a run of basis rows, then the dense block of one cell, which is spread into the
 * band when the cell changes. What still waits in either stage is missing from the band, so
 * factoring, restricting and the eigenvalue estimates flush first. A solve needs a successful
 * factor before it and gives an empty result otherwise.
 */
#include "fitting/net_normal_system.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace orn::geometry {

namespace {

// Both eigenvalue loops stop when two successive estimates agree to this relative difference, or
// at the iteration cap with the last estimate.
constexpr int kEigenIterations = 300;
constexpr double kEigenAgreement = 1e-9;

} // namespace

// The reach is at least 2 even for degree 1, because a second difference couples unknowns two
// steps apart. Degrees 3 and 3 give 7 × 7 = 49 band entries per unknown. The initialisers read ru,
// rv and width, so the class must declare these before the members sized by them.
NetNormalSystem::NetNormalSystem(int nu_, int nv_, int du_, int dv_)
    : nu(nu_), nv(nv_), du(du_), dv(dv_), ru(std::max(du_, 2)), rv(std::max(dv_, 2)), width((2 * ru + 1) * (2 * rv + 1)),
      band(static_cast<std::size_t>(nu_) * static_cast<std::size_t>(nv_) * static_cast<std::size_t>(width), 0.0),
      rhs(Eigen::MatrixX3d::Zero(nu_ * nv_, 3)), cell(Eigen::MatrixXd::Zero((du_ + 1) * (dv_ + 1), (du_ + 1) * (dv_ + 1))),
      cellRhs(Eigen::MatrixX3d::Zero((du_ + 1) * (dv_ + 1), 3)), run(kRun, (du_ + 1) * (dv_ + 1)), runTargets(kRun, 3)
{
    // Where entry (r, c) of a cell's block sits in the band of its row: the same for every cell.
    const int block = (du + 1) * (dv + 1);
    // With degrees 3 and 3, r = 0 and c = 5 lie one step apart in both directions: a = 1, b = 1,
    // offset (1 + 3) · 7 + 1 + 3 = 32.
    for (int r = 0; r < block; ++r) {
        for (int c = 0; c < block; ++c) {
            const int a = c % (du + 1) - r % (du + 1);
            const int b = c / (du + 1) - r / (du + 1);
            blockOffsets.push_back((b + rv) * (2 * ru + 1) + a + ru);
        }
    }
}

// The column must lie within ru and rv steps of the row: nothing checks it, and a farther one
// would land in the slot of another pair. With nu = 10 and reaches of 3, row 23 and column 12 give
// a = -1, b = -1 and offset 16.
double& NetNormalSystem::entry(int row, int column)
{
    const int a = column % nu - row % nu;
    const int b = column / nu - row / nu;
    return band[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>((b + rv) * (2 * ru + 1) + a + ru)];
}

// Nu and Nv must hold du + 1 and dv + 1 values, belonging to the unknowns from firstU and firstV
// on. Consecutive points of one cell share a single flush, so feeding points cell by cell is
// cheapest.
void NetNormalSystem::add_point(int firstU, int firstV, const double* Nu, const double* Nv, const Eigen::Vector3d& target)
{
    if (firstU != cellU || firstV != cellV || pending == kRun) {
        gather();
        // A run that is merely full is gathered while its cell stays open. On a change of cell the
        // flush must come before the new indices are stored, since it places the block by the old
        // ones.
        if (firstU != cellU || firstV != cellV)
            flush();
        cellU = firstU;
        cellV = firstV;
    }
    for (int b = 0; b <= dv; ++b) {
        for (int a = 0; a <= du; ++a)
            run(pending, b * (du + 1) + a) = Nu[a] * Nv[b];
    }
    runTargets.row(pending) = target.transpose();
    ++pending;
}

void NetNormalSystem::gather()
{
    if (pending == 0)
        return;
    // The run's points at once: a product of the run with itself, which Eigen blocks and
    // vectorises, instead of one rank-one update per point.
    const auto rows = run.topRows(pending);
    // Only the lower triangle is kept up to date here; the flush mirrors it before reading the
    // whole block.
    cell.selfadjointView<Eigen::Lower>().rankUpdate(rows.transpose());
    cellRhs.noalias() += rows.transpose() * runTargets.topRows(pending);
    pending = 0;
}

void NetNormalSystem::flush()
{
    gather();
    // A negative index marks that no cell is open, so a repeated flush adds nothing.
    if (cellU < 0)
        return;
    cell.triangularView<Eigen::StrictlyUpper>() = cell.transpose();
    const int block = (du + 1) * (dv + 1);
    for (int r = 0; r < block; ++r) {
        const int row = cellU + r % (du + 1) + (cellV + r / (du + 1)) * nu;
        double* entries = band.data() + static_cast<std::ptrdiff_t>(row) * width;
        const int* offsets = blockOffsets.data() + static_cast<std::ptrdiff_t>(r) * block;
        // Both triangles go into the band: the restriction walks whole rows and relies on that.
        for (int c = 0; c < block; ++c)
            entries[offsets[c]] += cell(r, c);
        rhs.row(row) += cellRhs.row(r);
    }
    cell.setZero();
    cellRhs.setZero();
    cellU = cellV = -1;
}

void NetNormalSystem::add_bending(double weight)
{
    add_bending([weight](int, int, int) { return weight; });
}

double NetNormalSystem::diagonal(int row)
{
    flush();
    return entry(row, row);
}

// Each triple of neighbours along a row or column adds weight · (x0 - 2 x1 + x2)², that is weight
// times the rows (1, -2, 1), (-2, 4, -2), (1, -2, 1). The right-hand side stays as it is, since
// the differences are drawn towards zero. The callback receives the three unknowns' indices and
// may vary the weight.
void NetNormalSystem::add_bending(const std::function<double(int, int, int)>& weightOf)
{
    flush();
    const auto addSecondDifference = [&](int first, int step) {
        const double weight = weightOf(first, first + step, first + 2 * step);
        // Written as a negation so that a NaN weight is skipped along with zero and negative ones.
        if (!(weight > 0.0))
            return;
        constexpr double coefficient[3] = {1.0, -2.0, 1.0};
        for (int r = 0; r < 3; ++r) {
            for (int s = 0; s < 3; ++s)
                entry(first + r * step, first + s * step) += weight * coefficient[r] * coefficient[s];
        }
    };
    for (int k = 0; k < nv; ++k) {
        for (int j = 0; j + 2 < nu; ++j)
            addSecondDifference(j + k * nu, 1);
    }
    for (int k = 0; k + 2 < nv; ++k) {
        for (int j = 0; j < nu; ++j)
            addSecondDifference(j + k * nu, nu);
    }
}

Eigen::SparseMatrix<double> NetNormalSystem::lower()
{
    flush();
    std::vector<Eigen::Triplet<double>> entries;
    entries.reserve(band.size() / 2 + static_cast<std::size_t>(nu * nv));
    for (int row = 0; row < nu * nv; ++row) {
        const int j = row % nu;
        const int k = row / nu;
        for (int b = -rv; b <= 0; ++b) {
            for (int a = -ru; a <= ru; ++a) {
                const int j2 = j + a;
                const int k2 = k + b;
                // The last test drops what lies right of the diagonal in the unknown's own grid
                // row; b never exceeds 0, so k2 needs no upper bound.
                if (j2 < 0 || j2 >= nu || k2 < 0 || (b == 0 && a > 0))
                    continue;
                const double value = band[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                          static_cast<std::size_t>((b + rv) * (2 * ru + 1) + a + ru)];
                entries.emplace_back(row, j2 + k2 * nu, value);
            }
        }
    }
    Eigen::SparseMatrix<double> matrix(nu * nv, nu * nv);
    matrix.setFromTriplets(entries.begin(), entries.end());
    return matrix;
}

// Forms Rᵀ A R and Rᵀ rhs for the tensor product R of the two matrices, one direction at a time.
// Their rows are the fine unknowns and their columns the coarse ones. Degrees are kept, so all
// three systems share one band width.
NetNormalSystem NetNormalSystem::restricted(const Eigen::MatrixXd& alongU, const Eigen::MatrixXd& alongV)
{
    flush();
    NetNormalSystem half(static_cast<int>(alongU.cols()), nv, du, dv);
    restrict_along(true, alongU, half);
    NetNormalSystem coarse(half.nu, static_cast<int>(alongV.cols()), du, dv);
    half.restrict_along(false, alongV, coarse);
    return coarse;
}

// Reads the band as it stands, so the caller must have flushed; `to` must have the same degrees.
void NetNormalSystem::restrict_along(bool alongU, const Eigen::MatrixXd& insertion, NetNormalSystem& to) const
{
    // A fine function lies in the span of the few coarse functions whose support holds its own:
    // those (consecutive) columns of its row are the only ones to visit.
    std::vector<std::pair<int, int>> reach(static_cast<std::size_t>(insertion.rows()), {0, -1});
    // A row (0, 0.5, 0.5, 0) yields the range 1 to 2; a row of zeros keeps 0 to -1 and is passed
    // over.
    for (int f = 0; f < insertion.rows(); ++f) {
        auto& [first, last] = reach[static_cast<std::size_t>(f)];
        for (int c = 0; c < insertion.cols(); ++c) {
            if (insertion(f, c) != 0.0) {
                first = last < first ? c : first;
                last = c;
            }
        }
    }
    // Fine unknown j + k · nu goes into coarse unknowns c + k · to.nu (along u) or j + c · to.nu
    // (along v); the band offset of a coarse entry follows from the differences of its indices.
    const int coarseStride = alongU ? 1 : to.nu;
    const int otherStride = alongU ? to.nu : 1;
    const int reachOfBand = alongU ? ru : rv;
    const int offsetStep = alongU ? 1 : 2 * ru + 1;
    for (int row = 0; row < nu * nv; ++row) {
        const int j = row % nu;
        const int k = row / nu;
        const int fineRow = alongU ? j : k;
        const int otherRow = alongU ? k : j;
        const auto [rowFirst, rowLast] = reach[static_cast<std::size_t>(fineRow)];
        for (int c = rowFirst; c <= rowLast; ++c)
            to.rhs.row(c * coarseStride + otherRow * otherStride) += insertion(fineRow, c) * rhs.row(row);
        const double* entries = band.data() + static_cast<std::ptrdiff_t>(row) * width;
        for (int b = -rv; b <= rv; ++b) {
            for (int a = -ru; a <= ru; ++a) {
                const double value = entries[(b + rv) * (2 * ru + 1) + a + ru];
                if (value == 0.0 || j + a < 0 || j + a >= nu || k + b < 0 || k + b >= nv)
                    continue;
                const int fineColumn = alongU ? j + a : k + b;
                const auto [columnFirst, columnLast] = reach[static_cast<std::size_t>(fineColumn)];
                // The widest index difference must fit the band, or the write below would leave
                // its slot. With a reach of 3, a row range 2 to 3 against a column range 4 to 6
                // gives 6 - 2 = 4 and throws. Zero entries were skipped before, so uncoupled pairs
                // do not trigger it.
                if (std::max(columnLast - rowFirst, rowLast - columnFirst) > reachOfBand)
                    throw std::logic_error("The knots of a restriction do not refine those of its net");
                for (int c = rowFirst; c <= rowLast; ++c) {
                    const double share = insertion(fineRow, c) * value;
                    double* coarse = to.band.data() +
                                     static_cast<std::ptrdiff_t>(c * coarseStride + otherRow * otherStride) * width;
                    // Offset of coarse column c2: start + c2 · step.
                    const int start = alongU ? (b + rv) * (2 * ru + 1) - c + ru : (rv - c) * (2 * ru + 1) + a + ru;
                    // Eigen stores the matrix column by column, so neighbours in one row lie
                    // insertion.rows() apart.
                    const double* combined = &insertion(fineColumn, 0);
                    for (int c2 = columnFirst; c2 <= columnLast; ++c2)
                        coarse[start + c2 * offsetStep] += share * combined[c2 * insertion.rows()];
                }
            }
        }
    }
}

double NetNormalSystem::largest_diagonal()
{
    flush();
    double largest = 0.0;
    for (int row = 0; row < nu * nv; ++row)
        largest = std::max(largest, entry(row, row));
    return largest;
}

// Power iteration: x keeps unit length, so x · Ax is its Rayleigh quotient, which for a symmetric
// matrix does not exceed the largest eigenvalue. A zero matrix gives 0.
double NetNormalSystem::largest_eigenvalue()
{
    flush();
    const Eigen::SparseMatrix<double> matrix = lower();
    Eigen::VectorXd x = Eigen::VectorXd::Ones(nu * nv).normalized();
    double estimate = 0.0;
    for (int iteration = 0; iteration < kEigenIterations; ++iteration) {
        const Eigen::VectorXd y = matrix.selfadjointView<Eigen::Lower>() * x;
        const double next = x.dot(y);
        const double length = y.norm();
        if (!(length > 0.0))
            return 0.0;
        x = y / length;
        const bool settled = std::abs(next - estimate) <= kEigenAgreement * next;
        estimate = next;
        if (settled)
            break;
    }
    return estimate;
}

// Inverse iteration: each solve amplifies the mode of the smallest eigenvalue most. It replaces
// the stored factor, and gives 0 when the matrix cannot be factored.
double NetNormalSystem::smallest_eigenvalue()
{
    if (!factor(0.0))
        return 0.0;
    // A start with no symmetry of the net, so that it is not orthogonal to the weakest mode.
    Eigen::VectorXd x(nu * nv);
    for (int i = 0; i < nu * nv; ++i)
        x(i) = 1.0 + 0.5 * std::sin(1.7 * i + 0.3);
    x.normalize();
    double estimate = 0.0;
    for (int iteration = 0; iteration < kEigenIterations; ++iteration) {
        const Eigen::VectorXd y = factored.solve(x);
        const double length = y.norm();
        if (!y.allFinite() || !(length > 0.0))
            return 0.0;
        // The Rayleigh quotient of y without another product, because A y = x. For a single
        // unknown with A = 4 and x = 1, y = 0.25 and 0.25 / 0.0625 = 4.
        const double next = y.dot(x) / (length * length);
        x = y / length;
        const bool settled = std::abs(next - estimate) <= kEigenAgreement * std::abs(next);
        estimate = next;
        if (settled)
            break;
    }
    return std::max(estimate, 0.0);
}

// Succeeds only if the smallest pivot exceeds relativePivot times the largest: with 1e-12 and a
// largest pivot of 10, it must be above 1e-11. The flag is cleared first, so after a failure
// solve() returns an empty matrix rather than an earlier solution.
bool NetNormalSystem::factor(double relativePivot)
{
    flush();
    factoredOk = false;
    // No pivot exceeds its diagonal entry: an unknown no point reaches fails before any work.
    for (int row = 0; row < nu * nv; ++row) {
        if (!(entry(row, row) > 0.0))
            return false;
    }
    if (!factored.factor(nu, nv, ru, rv, band))
        return false;
    const double largest = factored.largest_pivot();
    if (!std::isfinite(largest) || !(factored.smallest_pivot() > relativePivot * largest) || !(largest > 0.0))
        return false;
    factoredOk = true;
    return true;
}

Eigen::MatrixX3d NetNormalSystem::solve() const
{
    if (!factoredOk)
        return {};
    return factored.solve(rhs);
}

// Iterative refinement against `held`, of which only the lower triangle is read: each step solves
// for the residual with the existing factor and adds the correction. Zero steps give the plain
// solution, and an empty one ends the loop at once.
Eigen::MatrixX3d NetNormalSystem::solve_refined(const Eigen::SparseMatrix<double>& held, int steps) const
{
    Eigen::MatrixX3d x = solve();
    for (int step = 0; step < steps && x.size() > 0; ++step) {
        const Eigen::MatrixX3d residual = rhs - held.selfadjointView<Eigen::Lower>() * x;
        x += factored.solve(residual);
    }
    return x;
}

} // namespace orn::geometry
