/*
 * Solves the least-squares system for the control points of a surface net, with optional hard
 * linear constraints, and measures the result. solve_surface_system drives it: normal_equations
 * condenses the weighted data rows into a square matrix with one right-hand column per coordinate,
 * solve_with solves that by the chosen method, and bend_into_reach retries a constrained fit that
 * fails or strays. If there is still no solution, a differing fallback method gets one try. Errors
 * end as an empty net with success false and a message. Control points are numbered i *
 * control_points_v + j throughout.
 */
#include "reconstruction/matrix_solver.h"

#include "foundation/debug_output.h"

#include <Eigen/Geometry>
#include <Eigen/IterativeLinearSolvers>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace orn::geometry::zevovid_ozidur4 {

namespace {

// Indexed by the numeric value of SolverMethod, so the order must follow the enum, and the bound 8
// in method_to_string and method_from_string must change with the list.
constexpr const char* kMethodNames[] = {"Direct LU",    "Direct QR",           "Direct SVD",
                                        "Iterative CG", "Iterative GMRES",     "Constrained Lagrange",
                                        "Constrained Penalty", "Auto Select"};

// Every stored row must hold num_control_points entries, zeros included, since the copy reads them
// without a bounds check.
Eigen::MatrixXd constraintRows(const SystemMatrix& system)
{
    Eigen::MatrixXd rows(system.num_constraints, system.num_control_points);
    for (int k = 0; k < system.num_constraints; ++k) {
        for (int j = 0; j < system.num_control_points; ++j)
            rows(k, j) = system.constraint_matrix[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)];
    }
    return rows;
}

// Row k here and row k of constraintRows form one equation, so both must keep the same order.
Eigen::MatrixXd constraintTargets(const SystemMatrix& system)
{
    Eigen::MatrixXd targets(system.num_constraints, 3);
    for (int k = 0; k < system.num_constraints; ++k) {
        const auto index = static_cast<std::size_t>(k);
        targets.row(k) << system.constraint_rhs_x[index], system.constraint_rhs_y[index], system.constraint_rhs_z[index];
    }
    return targets;
}

// Weights are all or nothing: an empty list means 1 for each row, otherwise every data row needs
// its own entry.
double weightOf(const SystemMatrix& system, std::size_t r)
{
    return system.weights.empty() ? 1.0 : system.weights[r];
}

// A control point whose data diagonal is below this share of the average is barely reached: a
// corner of the parameter square that no point lies in. Its ties then weigh this share of the
// average diagonal, fading to none at the share above.
constexpr double kWeakReach = 1e-3;
constexpr double kWeakHold = 1e-3;

// Gives the added terms a size to be measured by, so that a share means the same whatever the data
// weights are; diagonal entries 2, 4 and 6 give 4. A matrix without a positive trace gives 1,
// which keeps hold_weakly_reached from dividing by zero.
double averageDiagonal(const Eigen::MatrixXd& matrix)
{
    return matrix.trace() > 0.0 ? matrix.trace() / static_cast<double>(matrix.rows()) : 1.0;
}

// A membrane tie of weight `weight` between control points a and b.
void tie(Eigen::MatrixXd& matrix, int a, int b, double weight)
{
    // These entries are weight * (a - b)^2 written as a matrix. Each row of them sums to zero, so
    // moving both points together costs nothing, and the matrix stays symmetric.
    matrix(a, a) += weight;
    matrix(b, b) += weight;
    matrix(a, b) -= weight;
    matrix(b, a) -= weight;
}

// Calls visit(a, b) for every pair of neighbouring control points of the net.
template <typename Visit>
void forEachNeighbourPair(const SystemMatrix& system, Visit visit)
{
    // Looking only ahead, to i + 1 and j + 1, visits each pair once: a net of 2 by 3 has 3 pairs
    // along u and 4 along v.
    for (int i = 0; i < system.control_points_u; ++i) {
        for (int j = 0; j < system.control_points_v; ++j) {
            const int here = i * system.control_points_v + j;
            if (i + 1 < system.control_points_u)
                visit(here, here + system.control_points_v);
            if (j + 1 < system.control_points_v)
                visit(here, here + 1);
        }
    }
}

// The bending weights tried on a constrained fit that leaves its points' reach, as shares of the
// average diagonal of the normal matrix: from barely felt to one that outweighs the points.
constexpr double kFirstBending = 1e-6;
constexpr double kLastBending = 10.0;

// How far the control points come beyond the box of the data rows' points, as a share of the
// box's diagonal (within reach up to 1); infinite for a net that is not finite.
double beyondDataReach(const SystemMatrix& system, const Eigen::MatrixXd& net)
{
    Eigen::AlignedBox3d box;
    for (std::size_t r = 0; r < system.rhs_x.size(); ++r)
        box.extend(Eigen::Vector3d(system.rhs_x[r], system.rhs_y[r], system.rhs_z[r]));
    // The floor keeps the division defined when the data points coincide and the box has no
    // diagonal.
    const double reach = std::max(box.diagonal().norm(), std::numeric_limits<double>::min());
    double farthest = 0.0;
    for (Eigen::Index i = 0; i < net.rows(); ++i) {
        const double beyond = box.exteriorDistance(Eigen::Vector3d(net.row(i).transpose()));
        farthest = std::isfinite(beyond) ? std::max(farthest, beyond) : HUGE_VAL;
    }
    // With a box from (0, 0, 0) to (3, 4, 0) the diagonal is 5, and a control point at (3, 4, 10)
    // lies 10 outside, which gives 2 and counts as out of reach.
    return farthest / reach;
}

bool solvedWell(const Eigen::MatrixXd& k, const Eigen::MatrixXd& rhs, const Eigen::MatrixXd& x)
{
    // The bound is nearly absolute for a small right side and relative for a large one: a norm of
    // 999 allows a residual of 1e-3.
    return x.allFinite() && (k * x - rhs).norm() <= 1e-6 * (1.0 + rhs.norm());
}

} // namespace

// Sums weight * row * row^T and weight * row * point directly, without forming the tall data
// matrix. Each data row touches at most row_width squared matrix entries, at the places
// control_index names.
MatrixSolver::NormalEquations MatrixSolver::normal_equations(const SystemMatrix& system) const
{
    const int n = system.num_control_points;
    NormalEquations normal{Eigen::MatrixXd::Zero(n, n), Eigen::MatrixXd::Zero(n, 3)};
    std::vector<int> indices(static_cast<std::size_t>(system.row_width));
    for (std::size_t r = 0; r < static_cast<std::size_t>(system.num_data_points); ++r) {
        const double* values = system.row_values.data() + r * static_cast<std::size_t>(system.row_width);
        const double w = weightOf(system, r);
        for (int e = 0; e < system.row_width; ++e)
            indices[static_cast<std::size_t>(e)] = system.control_index(r, e);
        for (int a = 0; a < system.row_width; ++a) {
            const double wa = w * values[a];
            if (wa == 0.0)
                continue;
            const int ia = indices[static_cast<std::size_t>(a)];
            for (int b = 0; b < system.row_width; ++b)
                normal.matrix(ia, indices[static_cast<std::size_t>(b)]) += wa * values[b];
            normal.rhs(ia, 0) += wa * system.rhs_x[r];
            normal.rhs(ia, 1) += wa * system.rhs_y[r];
            normal.rhs(ia, 2) += wa * system.rhs_z[r];
        }
    }
    if (system.regularization > 0.0 && n > 0) {
        // Lambda is a share of the diagonal taken before any tie is added, so one setting acts
        // alike for light and heavy data. The right side stays as it is, because the ties pull
        // neighbours together and not towards a position.
        const double lambda = system.regularization * averageDiagonal(normal.matrix);
        forEachNeighbourPair(system, [&](int a, int b) { tie(normal.matrix, a, b, lambda); });
    }
    return normal;
}

void MatrixSolver::add_bending(const SystemMatrix& system, NormalEquations& normal,
                               const std::function<double(int, int, int)>& weight)
{
    // A bending tie of a run of three neighbours penalises its second difference, which lets the
    // surface run on as it goes, where a membrane would flatten it.
    const auto bend = [&](int a, int b, int c) {
        const double w = weight(a, b, c);
        // Written as a negation so that a NaN weight is skipped along with zero and negative ones.
        if (!(w > 0.0))
            return;
        const int at[3] = {a, b, c};
        constexpr double d[3] = {1.0, -2.0, 1.0};
        // With w = 1 this adds 1, 4, 1 on the diagonal, -2 between neighbours and 1 between the
        // two ends. Evenly spaced points on a line, such as 0, 1, 2, give 0 - 2 + 2 = 0 and are
        // not penalised.
        for (int r = 0; r < 3; ++r) {
            for (int q = 0; q < 3; ++q)
                normal.matrix(at[r], at[q]) += w * d[r] * d[q];
        }
    };
    const int nv = system.control_points_v;
    for (int i = 0; i < system.control_points_u; ++i) {
        for (int j = 0; j < nv; ++j) {
            const int here = i * nv + j;
            if (i + 2 < system.control_points_u)
                bend(here, here + nv, here + 2 * nv);
            if (j + 2 < nv)
                bend(here, here + 1, here + 2);
        }
    }
}

void MatrixSolver::hold_weakly_reached(const SystemMatrix& system, NormalEquations& normal)
{
    if (system.num_control_points < 1)
        return;
    const double scale = averageDiagonal(normal.matrix);
    // The reach is copied before add_bending changes the diagonal. Read live, the first ties would
    // lift a weak point over the threshold and thin out the ones that follow.
    const Eigen::VectorXd reach = normal.matrix.diagonal() / scale;
    add_bending(system, normal, [&](int a, int b, int c) {
        const double weakest = std::min({reach(a), reach(b), reach(c)});
        // The weakest of the three points decides. At reach 0 the tie weighs 0.001 of the scale,
        // at 0.0005 half of that, and from 0.001 on nothing, so the hold fades out without a jump.
        return weakest < kWeakReach ? kWeakHold * scale * (1.0 - weakest / kWeakReach) : 0.0;
    });
}

SolverMethod MatrixSolver::select_optimal_method(const SystemMatrix& system) const
{
    // Both choices end in the default branch of solve_with, where the constraint count and not the
    // method decides whether the system is bordered.
    return system.num_constraints > 0 ? SolverMethod::CONSTRAINED_LAGRANGE : SolverMethod::DIRECT_LU;
}

// On failure it returns false with the reason in why. The penalty branch writes solution before
// its check, so solution may be used only after a true result.
bool MatrixSolver::solve_with(SolverMethod method, const SystemMatrix& system, const NormalEquations& normal,
                              Eigen::MatrixXd& solution, std::string& why) const
{
    const int n = system.num_control_points;
    const int k = system.num_constraints;
    if (method == SolverMethod::ITERATIVE_GMRES) {
        why = "Iterative GMRES is not available";
        return false;
    }
    // Without constraints there is nothing to penalise, and the method falls through to the LU
    // branch.
    if (method == SolverMethod::CONSTRAINED_PENALTY && k > 0) {
        const Eigen::MatrixXd c = constraintRows(system);
        // The constraints become data rows that outweigh the average diagonal by 1e8, so they hold
        // closely but not exactly; constraintsMet judges later whether that is close enough.
        const double stiffness = 1e8 * (normal.matrix.trace() > 0.0 ? normal.matrix.trace() / n : 1.0);
        const Eigen::MatrixXd m = normal.matrix + stiffness * c.transpose() * c;
        const Eigen::MatrixXd rhs = normal.rhs + stiffness * c.transpose() * constraintTargets(system);
        solution = m.ldlt().solve(rhs);
        if (!solvedWell(m, rhs, solution)) {
            why = "Penalty system is singular";
            return false;
        }
        return true;
    }
    // The system solved: the normal equations, bordered by the constraint rows (Lagrange).
    Eigen::MatrixXd system_matrix = normal.matrix;
    Eigen::MatrixXd rhs = normal.rhs;
    if (k > 0) {
        const Eigen::MatrixXd c = constraintRows(system);
        // The blocks are the normal matrix, the constraint rows beside and below it, and a zero
        // corner. The first n rows of the unknowns are control points, the last k the multipliers.
        // The zero corner makes the matrix indefinite, which rules out a Cholesky solve.
        system_matrix = Eigen::MatrixXd::Zero(n + k, n + k);
        system_matrix.topLeftCorner(n, n) = normal.matrix;
        system_matrix.topRightCorner(n, k) = c.transpose();
        system_matrix.bottomLeftCorner(k, n) = c;
        // resize does not keep the old values, so both parts are written afresh.
        rhs.resize(n + k, 3);
        rhs.topRows(n) = normal.rhs;
        rhs.bottomRows(k) = constraintTargets(system);
    }
    Eigen::MatrixXd x;
    switch (method) {
    case SolverMethod::DIRECT_QR: {
        const auto qr = system_matrix.colPivHouseholderQr();
        // Column pivoting reveals the rank, so redundant constraints or control points that
        // nothing fixes are refused before the solve.
        if (qr.rank() < system_matrix.rows()) {
            why = "Direct QR: the system is rank deficient";
            return false;
        }
        x = qr.solve(rhs);
        break;
    }
    case SolverMethod::DIRECT_SVD: {
        // The SVD also answers a rank-deficient system: singular values below 1e-12 of the largest
        // are dropped, and the smallest least-squares solution is taken. That is why it is exempt
        // from the residual check below, and why contradictory constraints show up only in
        // constraintsMet.
        Eigen::BDCSVD<Eigen::MatrixXd> svd(system_matrix, Eigen::ComputeThinU | Eigen::ComputeThinV);
        svd.setThreshold(1e-12);
        x = svd.solve(rhs);
        break;
    }
    case SolverMethod::ITERATIVE_CG: {
        // Conjugate gradients need a positive definite matrix, which the bordered one is not.
        if (k > 0) {
            why = "Iterative CG needs an unconstrained system";
            return false;
        }
        Eigen::ConjugateGradient<Eigen::MatrixXd, Eigen::Lower | Eigen::Upper> cg(system_matrix);
        cg.setTolerance(config.tolerance);
        x = cg.solve(rhs);
        break;
    }
    default: { // LU, and Lagrange on the bordered system
        const Eigen::PartialPivLU<Eigen::MatrixXd> lu(system_matrix);
        x = lu.solve(rhs);
        // Each pass solves for the error still left in the residual, reusing the factors, to win
        // back digits lost to rounding. This LU does not report a singular matrix itself;
        // solvedWell finds that out below.
        for (int pass = 0; pass < config.max_refinement_iterations && x.allFinite(); ++pass)
            x += lu.solve(rhs - system_matrix * x);
        break;
    }
    }
    if (method != SolverMethod::DIRECT_SVD && !solvedWell(system_matrix, rhs, x)) {
        why = matrix_utils::method_to_string(method) + ": the system is singular";
        return false;
    }
    // Only the SVD can fail here, since solvedWell already demands finite values of the other
    // methods.
    if (!x.allFinite()) {
        why = matrix_utils::method_to_string(method) + ": the solution is not finite";
        return false;
    }
    solution = x.topRows(n);
    return true;
}

bool MatrixSolver::bend_into_reach(SolverMethod method, const SystemMatrix& system, const NormalEquations& normal,
                                   Eigen::MatrixXd& solution, bool solved) const
{
    const double scale = averageDiagonal(normal.matrix);
    // An unsolved start counts as infinitely far, so a candidate at any finite distance replaces
    // it, while a solved start gives way only to one that comes closer.
    double closest = solved ? beyondDataReach(system, solution) : HUGE_VAL;
    bool found = false;
    for (double share = kFirstBending; share <= kLastBending; share *= 10.0) {
        // Every share starts from a fresh copy of the normal equations; otherwise the weights
        // would pile up and the fit would be bent more than the share says.
        NormalEquations smoothed = normal;
        add_bending(system, smoothed, [&](int, int, int) { return share * scale; });
        Eigen::MatrixXd candidate;
        std::string reason;
        if (!solve_with(method, system, smoothed, candidate, reason))
            continue;
        const double beyond = beyondDataReach(system, candidate);
        if (beyond < closest) {
            closest = beyond;
            solution = std::move(candidate);
            found = true;
        }
        if (beyond <= 1.0)
            break;
    }
    // False means that no candidate improved on the start, not that there is no solution. A solved
    // start is then still in solution, which is why the caller joins the result with its earlier
    // ok.
    return found;
}

std::vector<foundation::Point3D> MatrixSolver::solve_surface_system(const SystemMatrix& system,
                                                                    SolutionMetrics& metrics)
{
    const auto start = std::chrono::steady_clock::now();
    SolverMethod method = config.method == SolverMethod::AUTO_SELECT ? select_optimal_method(system) : config.method;
    std::vector<foundation::Point3D> net;
    try {
        if (system.num_control_points < 1 || system.num_data_points < 1)
            throw std::invalid_argument("Empty system");
        // The condition figure reports the data's own system; only the solve holds what they miss.
        NormalEquations normal = normal_equations(system);
        if (system.hold_weakly_reached)
            hold_weakly_reached(system, normal);
        Eigen::MatrixXd solution;
        std::string why;
        bool ok = solve_with(method, system, normal, solution, why);
        // Constraints that the points do not bear out (a tangent of another length or direction
        // than the points' parameters give, a position off them) can swing a fit far beyond its
        // points where the net has freedom the points leave open, and a net with more poles than
        // its points and constraints fix has no single answer at all. Such a fit is smoothed by a
        // bending term, the lightest that solves and brings its control points within the points'
        // reach, the constraints still held; where none does, the one that comes closest.
        if (system.num_constraints > 0 && (!ok || beyondDataReach(system, solution) > 1.0))
            ok = bend_into_reach(method, system, normal, solution, ok) || ok;
        // The fallback works on the equations without any bending, and if it fails too, its reason
        // replaces the first one in why.
        if (!ok && method != config.fallback_method) {
            foundation::debugLog() << "Primary method failed, trying fallback: "
                                   << matrix_utils::method_to_string(config.fallback_method) << "\n";
            method = config.fallback_method;
            ok = solve_with(method, system, normal, solution, why);
        }
        if (!ok)
            throw std::runtime_error(why.empty() ? "All solution methods failed" : why);
        for (Eigen::Index i = 0; i < solution.rows(); ++i)
            net.emplace_back(solution(i, 0), solution(i, 1), solution(i, 2));
        // This replaces the whole struct, so method_used and success have to be set after it.
        metrics = compute_residual_metrics(system, net);
        metrics.method_used = method;
        // Hard constraints that no net meets at once contradict one another: the least-squares
        // compromise between them is no solution.
        if (!constraintsMet(system, metrics.constraint_violation)) {
            std::ostringstream text;
            text << "The constraints contradict one another: the closest net leaves them "
                 << metrics.constraint_violation << " from their targets";
            throw std::runtime_error(text.str());
        }
        metrics.success = true;
        if (config.validate_solution)
            metrics.quality_ok = validate_solution_quality(system, net, metrics);
    } catch (const std::exception& error) {
        // Residual figures computed before the error, as with contradictory constraints, stay in
        // metrics. The net is emptied, so no partial result reaches the caller.
        foundation::debugLog() << "Solver error: " << error.what() << "\n";
        net.clear();
        metrics.success = false;
        metrics.quality_ok = false;
        metrics.message = error.what();
        metrics.method_used = method;
    }
    // Failed solves are timed and counted too, under the method tried last.
    metrics.solve_time = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    update_performance_statistics(method, metrics.solve_time);
    return net;
}

SolutionMetrics MatrixSolver::compute_residual_metrics(const SystemMatrix& system,
                                                       const std::vector<foundation::Point3D>& solution) const
{
    SolutionMetrics metrics;
    double residual = 0.0;
    double data = 0.0;
    for (std::size_t r = 0; r < static_cast<std::size_t>(system.num_data_points); ++r) {
        const double* values = system.row_values.data() + r * static_cast<std::size_t>(system.row_width);
        Eigen::Vector3d fitted = Eigen::Vector3d::Zero();
        for (int e = 0; e < system.row_width; ++e)
            fitted += values[e] * solution[static_cast<std::size_t>(system.control_index(r, e))].asVector();
        const Eigen::Vector3d target(system.rhs_x[r], system.rhs_y[r], system.rhs_z[r]);
        residual += weightOf(system, r) * (fitted - target).squaredNorm();
        data += weightOf(system, r) * target.squaredNorm();
    }
    metrics.residual_norm = std::sqrt(residual);
    // Both sums are squared and weighted, so 4 against 400 gives 0.1. The target lengths are taken
    // from the origin, so the same misfit looks smaller on data far from it; data lying at the
    // origin gives 0 instead of a division by zero.
    metrics.relative_error = data > 0.0 ? std::sqrt(residual / data) : 0.0;
    double violation = 0.0;
    for (int k = 0; k < system.num_constraints; ++k) {
        Eigen::Vector3d value = Eigen::Vector3d::Zero();
        const auto& row = system.constraint_matrix[static_cast<std::size_t>(k)];
        for (std::size_t j = 0; j < row.size(); ++j)
            value += row[j] * solution[j].asVector();
        const auto index = static_cast<std::size_t>(k);
        violation += (value - Eigen::Vector3d(system.constraint_rhs_x[index], system.constraint_rhs_y[index],
                                              system.constraint_rhs_z[index]))
                         .squaredNorm();
    }
    metrics.constraint_violation = std::sqrt(violation);
    if (config.compute_condition_number) {
        // The equations are built again from the system, so the figure includes the regularization
        // but neither the weak hold nor the bending. A reciprocal that is not positive is reported
        // as infinite.
        const auto ldlt = normal_equations(system).matrix.ldlt();
        const double rcond = ldlt.rcond();
        metrics.condition_number = rcond > 0.0 ? 1.0 / rcond : std::numeric_limits<double>::infinity();
    }
    return metrics;
}

bool MatrixSolver::constraintsMet(const SystemMatrix& system, double violation)
{
    double target_size = 0.0;
    for (std::size_t k = 0; k < system.constraint_rhs_x.size(); ++k)
        target_size += std::hypot(system.constraint_rhs_x[k], system.constraint_rhs_y[k], system.constraint_rhs_z[k]);
    // The allowance grows with the summed lengths of the targets: (3, 4, 0) and (0, 0, 4) give 5 +
    // 4 = 9 and thus 1e-7. Without constraints the violation is 0 and passes.
    return violation <= 1e-8 * (1.0 + target_size);
}

bool MatrixSolver::validate_solution_quality(const SystemMatrix& system,
                                             const std::vector<foundation::Point3D>& solution,
                                             SolutionMetrics& metrics) const
{
    // Measures the net handed in again and copies just these figures, so method_used and success
    // survive. A poor result lowers quality_ok but leaves the net and success as they are. With
    // the condition number switched on, this costs another build and factorisation of the normal
    // equations.
    const SolutionMetrics measured = compute_residual_metrics(system, solution);
    metrics.residual_norm = measured.residual_norm;
    metrics.relative_error = measured.relative_error;
    metrics.constraint_violation = measured.constraint_violation;
    metrics.condition_number = measured.condition_number;
    const bool finite = std::all_of(solution.begin(), solution.end(),
                                    [](const foundation::Point3D& p) { return p.asVector().allFinite(); });
    return finite && measured.condition_number < 1e14 && constraintsMet(system, measured.constraint_violation);
}

void MatrixSolver::update_performance_statistics(SolverMethod method, double seconds)
{
    ++statistics.total_solves;
    statistics.total_time += seconds;
    // The count was raised first, so the divisor is at least 1.
    statistics.average_time = statistics.total_time / statistics.total_solves;
    for (auto& [used, count] : statistics.method_usage) {
        if (used == method) {
            ++count;
            return;
        }
    }
    // Reached only when the method has no entry yet, since a match returns from inside the loop.
    statistics.method_usage.emplace_back(method, 1u);
}

namespace matrix_utils {

std::string method_to_string(SolverMethod method)
{
    const int value = static_cast<int>(method);
    // The range check keeps an enum value made by a cast from reading past the names.
    return value >= 0 && value < 8 ? kMethodNames[value] : "Unknown";
}

SolverMethod method_from_string(const std::string& text)
{
    for (int value = 0; value < 8; ++value) {
        if (text == kMethodNames[value])
            return static_cast<SolverMethod>(value);
    }
    // The match is exact, case and spaces included. Unknown text gives the same result as "Auto
    // Select", so a caller cannot tell a misspelt name from a deliberate choice.
    return SolverMethod::AUTO_SELECT;
}

} // namespace matrix_utils

} // namespace orn::geometry::zevovid_ozidur4
