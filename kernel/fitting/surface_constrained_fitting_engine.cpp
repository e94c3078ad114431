/*
 * Fits a tensor-product B-spline surface to points and constraint records by solving one linear
 * system for the control net. A run validates the input, assigns parameters to the points, settles
 * the knot vectors and the grid, lets the constraint set assemble the system, solves it and
 * measures how well the constraints are met. The steps share member state and depend on this
 * order: the solve writes into the grid sized from the knots, and the evaluators read the net it
 * leaves. A step that fails records its reason in last_result and returns false, which ends the
 * run. Distances from the points to the surface are left out of the run and measured on request.
 */
#include "fitting/surface_constrained_fitting_engine.h"

#include "fitting/fitting_trace.h"
#include "fitting/surface_basis_utilities.h"
#include "fitting/surface_engine1.h"
#include "foundation/chord_length.h"
#include "foundation/spline_core.h"
#include "surfaces/surface_projection.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>

namespace orn::geometry {

namespace spline = foundation::spline;
using foundation::Point3D;
using foundation::Vector3D;

namespace {

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// Places item `index` of `count` on a square grid, row by row. For count = 9 the side is 3 and the
// divisor 2, so index 5 lands at (2 / 2, 1 / 2) = (1, 0.5). A single item has divisor 0 and goes
// to the middle of the square.
std::pair<double, double> surfaceEngine3GridParameter(int index, int count)
{
    const double root = std::sqrt(static_cast<double>(count));
    const int side = std::max(1, static_cast<int>(root));
    const double divisor = root - 1.0;
    if (!(divisor > 0.0)) {
        return {0.5, 0.5};
    }
    return {static_cast<double>(index % side) / divisor, static_cast<double>(index / side) / divisor};
}

SurfaceConstrainedFittingEngine::SurfaceConstrainedFittingEngine(const std::vector<Point3D>& fit,
                                                                 const std::vector<Point3D>& interpolation,
                                                                 const SurfaceConstraintSet& set)
    : fit_points(fit), interpolation_points(interpolation), constraints(set)
{
}

// Returns false in every case, so a failing step can record its message and leave with one return
// statement.
bool SurfaceConstrainedFittingEngine::set_error(const std::string& text)
{
    last_result.success = false;
    last_result.error_message = text;
    trace("❌ Error: ", text);
    return false;
}

void SurfaceConstrainedFittingEngine::add_warning(const std::string& text)
{
    last_result.warnings.push_back(text);
    trace("⚠️  Warning: ", text);
}

std::vector<Point3D> SurfaceConstrainedFittingEngine::all_points() const
{
    // Fit points come first and interpolation points after them. The parameter lists computed
    // below follow this order, so index i means the same point in both.
    std::vector<Point3D> points = fit_points;
    points.insert(points.end(), interpolation_points.begin(), interpolation_points.end());
    return points;
}

// ---- Set-up ----------------------------------------------------------------------------------

bool SurfaceConstrainedFittingEngine::validate_inputs()
{
    if (fit_points.empty() && interpolation_points.empty() && !constraints.has_constraints()) {
        return set_error("No input data provided");
    }
    if (!options.validate()) {
        return set_error("Invalid options: " + options.get_validation_message());
    }
    // The set's own warnings are copied into the result before the general error, since that error
    // does not say which record was refused.
    if (!constraints.validate_constraints()) {
        for (const auto& warning : constraints.get_validation_warnings()) {
            add_warning(warning);
        }
        return set_error("Invalid constraints");
    }
    const auto points = all_points();
    for (std::size_t i = 0; i < points.size(); ++i) {
        // One NaN or infinite coordinate would spread through the sums of the system, so it is
        // caught here, where the index of the point can still be reported.
        if (!points[i].asVector().allFinite()) {
            return set_error("Input point " + std::to_string(i) + " has a non-finite coordinate");
        }
    }
    if (static_cast<int>(points.size()) + constraints.get_total_constraint_count() < 4) {
        return set_error("Insufficient data points for surface fitting (need at least 4)");
    }
    return true;
}

// Settles how many control points each direction gets and the knots that go with them. The counts
// are written back into options. Given knots are validated, and missing ones are made clamped and
// uniform.
bool SurfaceConstrainedFittingEngine::setup_knot_vectors()
{
    const int p = options.u_degree;
    const int q = options.v_degree;
    const int total = static_cast<int>(fit_points.size() + interpolation_points.size());
    const int ou = p + 1;
    const int ov = q + 1;
    // The automatic count grows with the square root of the points per order. With 100 points and
    // cubic degrees, 100 / 4 = 25 gives s = 5, hence 5 x 5 control points; with 20 points s = 2
    // and the order 4 takes over. The division is an integer one.
    const int s = static_cast<int>(std::sqrt(static_cast<double>(total / std::max(ou, ov))));
    // Each direction's automatic count is bounded below by its own order, so a higher v degree
    // still gets a valid knot vector.
    const auto count = [&](int requested, int order) {
        if (requested <= 0) {
            return std::max(order, std::min(s, 30));
        }
        return std::max(requested, order); // an asked count is kept; too many for the points is refused by the solve
    };
    // A knot vector of the caller's fixes its direction's count.
    const int cu = options.u_knots.empty() ? count(options.control_points_u, ou)
                                           : static_cast<int>(options.u_knots.size()) - ou;
    // A clamped vector holds count + degree + 1 knots, so the count is the length less the order:
    // 11 knots of degree 3 mean 7 control points.
    const int cv = options.v_knots.empty() ? count(options.control_points_v, ov)
                                           : static_cast<int>(options.v_knots.size()) - ov;
    options.control_points_u = cu;
    options.control_points_v = cv;
    trace("   Control points: ", cu, " x ", cv, " = ", cu * cv, " total");

    const auto knots = [&](const std::vector<double>& requested, int n, int degree, const char* name,
                           std::vector<double>& out) {
        if (requested.empty()) {
            out = create_clamped_knot_vector(n, degree);
            return true;
        }
        // The length agrees by construction, as n was taken from it. What this check can still
        // refuse is the content, such as decreasing or non-finite knots.
        if (!validate_knot_vector(requested, degree, n)) {
            return set_error(std::string("Invalid user-provided ") + name + " knot vector");
        }
        out = requested;
        return true;
    };
    // V is not looked at when U fails, so the message that remains is the one about U.
    return knots(options.u_knots, cu, p, "U", u_knots) && knots(options.v_knots, cv, q, "V", v_knots);
}

bool SurfaceConstrainedFittingEngine::setup_control_point_grid()
{
    // The grid size is read back from the knots rather than from the options. An empty vector from
    // create_clamped_knot_vector gives a negative count here and so ends the run with an error
    // instead of an empty net.
    const int nu = static_cast<int>(u_knots.size()) - options.u_degree - 1;
    const int nv = static_cast<int>(v_knots.size()) - options.v_degree - 1;
    if (nu < 1 || nv < 1) {
        return set_error("Invalid control point grid dimensions");
    }
    // The first index runs along u and the second along v. flat_points is emptied with it and
    // stays empty until a solve succeeds, so no net of an earlier run is left beside the new grid.
    control_points.assign(static_cast<std::size_t>(nu), std::vector<Point3D>(static_cast<std::size_t>(nv)));
    flat_points.clear();
    return true;
}

// ---- Parameterisation ------------------------------------------------------------------------

bool SurfaceConstrainedFittingEngine::setup_parameterization()
{
    const int method = options.parameterization_method;
    if (fit_points.empty() && interpolation_points.empty()) {
        if (constraints.get_point_constraints().empty()) {
            return set_error("No points available for parameterization");
        }
        // Only constraint records: they carry their own parameters.
        parameters.clear();
        return true;
    }
    trace("🔧 DEBUG: Selected parameterization method: ", method);
    const int n = static_cast<int>(fit_points.size() + interpolation_points.size());
    switch (method) {
    case SurfaceEngine3Method::UNIFORM:
        return compute_uniform_parameterization();
    case SurfaceEngine3Method::CENTRIPETAL:
    case SurfaceEngine3Method::PCA_PROJECTION:
        return compute_uniform_parameterization();
    case SurfaceEngine3Method::LEAST_SQUARES_PLANE:
        return compute_least_squares_plane_parameterization();
    case SurfaceEngine3Method::UNIVERSAL: {
        // Small sets and large perfect squares are taken as regular grids: 9 and 100 points go to
        // the uniform layout, 50 and 64 to chord lengths.
        const int root = static_cast<int>(std::sqrt(static_cast<double>(n)));
        if (n < 16 || (root * root == n && n >= 100)) {
            return compute_uniform_parameterization();
        }
        return compute_chord_length_parameterization();
    }
    default:
        return compute_chord_length_parameterization();
    }
}

// Lays the points row by row on the smallest near-square grid that holds them. For 10 points there
// are 4 columns and 3 rows, so point 9 sits in column 1 of row 2 and gets (1/3, 1). The caller has
// ruled out n = 0, which would make cols zero and the row count a division by zero.
bool SurfaceConstrainedFittingEngine::compute_uniform_parameterization()
{
    const int n = static_cast<int>(fit_points.size() + interpolation_points.size());
    const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const int rows = (n + cols - 1) / cols;
    parameters.clear();
    for (int i = 0; i < n; ++i) {
        // A single column or row has no extent to divide by, so its parameter is fixed at 0.
        const double u = cols < 2 ? 0.0 : static_cast<double>(i % cols) / (cols - 1);
        const double v = rows < 2 ? 0.0 : static_cast<double>(i / cols) / (rows - 1);
        parameters.emplace_back(std::clamp(u, 0.0, 1.0), std::clamp(v, 0.0, 1.0));
    }
    return finish_parameterization("uniform", cols, rows);
}

// Treats the points as rows of floor(sqrt(n)) and spaces u by the distances within a row and v by
// the distances between the rows' first points. For 10 points that is 3 columns and 4 rows, the
// last row holding one point. The input must therefore be ordered row by row for the result to
// follow its shape.
bool SurfaceConstrainedFittingEngine::compute_chord_length_parameterization()
{
    const auto points = all_points();
    const int n = static_cast<int>(points.size());
    if (n < 4) {
        return compute_uniform_parameterization();
    }
    const int cols = static_cast<int>(std::sqrt(static_cast<double>(n)));
    const int rows = (n + cols - 1) / cols;
    std::vector<double> u(static_cast<std::size_t>(n), 0.0);
    for (int r = 0; r < rows; ++r) {
        const int first = r * cols;
        const int count = std::min(cols, n - first);
        const auto along = foundation::chordLengthParameters(
            std::span<const Point3D>(points).subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(count)),
            foundation::ChordSpacing::ChordLength, 1e-12);
        // Each row is parameterised on its own, and k = 0 keeps the 0 it was initialised with. A
        // row of one point skips the loop, so count - 1 is never zero in the division. Where no
        // chord-length parameters come back, the row is spaced evenly.
        for (int k = 1; k < count; ++k) {
            u[static_cast<std::size_t>(first + k)] =
                along ? (*along)[static_cast<std::size_t>(k)] : static_cast<double>(k) / (count - 1);
        }
    }
    std::vector<double> v(static_cast<std::size_t>(rows), 0.0);
    if (rows >= 2) {
        std::vector<Point3D> rowStarts;
        for (int r = 0; r < rows; ++r) {
            rowStarts.push_back(points[static_cast<std::size_t>(r * cols)]);
        }
        // The first point of a row stands for the whole row, so all points of a row share one v.
        const auto across =
            foundation::chordLengthParameters(rowStarts, foundation::ChordSpacing::ChordLength, 1e-12);
        for (int r = 1; r < rows; ++r) {
            v[static_cast<std::size_t>(r)] = across ? (*across)[static_cast<std::size_t>(r)]
                                                    : static_cast<double>(r) / (rows - 1);
        }
    }
    parameters.clear();
    for (int i = 0; i < n; ++i) {
        // Dividing the index by cols recovers the row: with 3 columns, point 7 takes v[2].
        parameters.emplace_back(std::clamp(u[static_cast<std::size_t>(i)], 0.0, 1.0),
                                std::clamp(v[static_cast<std::size_t>(i / cols)], 0.0, 1.0));
    }
    return finish_parameterization("chord-length", cols, rows);
}

bool SurfaceConstrainedFittingEngine::compute_least_squares_plane_parameterization()
{
    const auto points = all_points();
    const int n = static_cast<int>(points.size());
    if (n < 4) {
        return compute_uniform_parameterization();
    }
    ParameterizationResult projection = project_onto_least_squares_plane(points);
    // No parameters back means the points define no usable plane. The run goes on with the uniform
    // layout and a warning, so the caller can tell that the asked method was not used.
    if (projection.parameters.empty()) {
        add_warning("Degenerate point distribution, falling back to uniform parameterization");
        return compute_uniform_parameterization();
    }
    parameters = std::move(projection.parameters);
    // The projected points form no grid. The square side is passed on just as a description for
    // the output, and the parameters do not depend on it.
    const int side = static_cast<int>(std::sqrt(static_cast<double>(n)));
    return finish_parameterization("least-squares-plane", side, side);
}

bool SurfaceConstrainedFittingEngine::finish_parameterization(const std::string& label, int columns, int rows)
{
    const int total = static_cast<int>(parameters.size());
    // Written before the NaN check, so a parameterisation that is about to be refused can still be
    // inspected.
    output_parameterization_to_file(label, total, columns, rows);
    const auto nan = std::count_if(parameters.begin(), parameters.end(), [](const auto& uv) {
        return std::isnan(uv.first) || std::isnan(uv.second);
    });
    if (nan > 0) {
        return set_error(std::to_string(nan) + " NaN parameters detected in " + label + " parameterization");
    }
    return true;
}

// ---- Systems ---------------------------------------------------------------------------------

bool SurfaceConstrainedFittingEngine::validate_g1_constraint_compatibility()
{
    // One valid record is enough to go on. Invalid ones become warnings and are skipped again when
    // the quality is assessed; the run is refused when there are records and none is valid.
    const auto& list = constraints.get_g1_constraints();
    if (list.empty()) {
        return true;
    }
    int valid = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].is_valid()) {
            ++valid;
        } else {
            add_warning("G1 constraint " + std::to_string(i) + " validation failed: " + list[i].get_validation_message());
        }
    }
    trace("📊 G1 constraint validation: ", valid, "/", list.size(), " valid");
    return valid > 0;
}

bool SurfaceConstrainedFittingEngine::initialize_g1_constraint_processor()
{
    try {
        // Made afresh for every run: the knot vectors may have changed since the last one.
        g1_builder.reset();
        // The builder is constructed from *basis_evaluator, so the order matters: the old builder
        // goes first, then the evaluator is replaced, then a new builder is made on it. The
        // evaluator needs the knots of this run, hence the call after setup_knot_vectors.
        basis_evaluator = std::make_unique<BasisDerivativeEvaluator>(u_knots, v_knots, options.u_degree, options.v_degree);
        g1_builder = std::make_unique<G1ConstraintBuilder>(options, *basis_evaluator);
        return true;
    } catch (const std::exception& error) {
        return set_error(std::string("Failed to initialize G1 constraint processor: ") + error.what());
    }
}

bool SurfaceConstrainedFittingEngine::build_enhanced_constraint_system(Eigen::MatrixXd& A, Eigen::VectorXd& bx,
                                                                       Eigen::VectorXd& by, Eigen::VectorXd& bz,
                                                                       Eigen::VectorXd& w)
{
    const bool g1 = !constraints.get_g1_constraints().empty();
    if (g1) {
        // The compatibility check leaves warnings but no error, so the error is set here. The
        // initialisation below records its own, and a second message would overwrite it.
        if (!validate_g1_constraint_compatibility()) {
            return set_error("G1 constraint validation failed");
        }
        if (!initialize_g1_constraint_processor()) {
            return false;
        }
    }
    std::string why;
    // Fills A, the three right-hand sides and w from the constraint records. Without G1 records a
    // null builder is passed, so one left from an earlier run is not used. A count of zero or less
    // means failure, with the reason, if given, in `why`.
    const int count = constraints.build_lagrange_multiplier_system(
        A, bx, by, bz, w, u_knots, v_knots, options.u_degree, options.v_degree, options.regularization_lambda,
        options.enable_condition_analysis, g1 ? g1_builder.get() : nullptr, &why);
    if (count > 0) {
        return true;
    }
    return set_error((g1 ? "Failed to build enhanced constraint system with G1 constraints"
                         : "Failed to build standard constraint system") +
                     (why.empty() ? std::string() : ": " + why));
}

namespace {

// Extreme eigenvalues of a symmetric positive definite matrix from its Cholesky factor: power
// iteration on H and on H⁻¹.
std::pair<double, double> extremeEigenvalues(const Eigen::MatrixXd& H, const Eigen::LLT<Eigen::MatrixXd>& llt)
{
    // Power iteration: x stays a unit vector, so x · apply(x) is the Rayleigh quotient and tends
    // to the largest eigenvalue of whatever `apply` multiplies by. It stops when the estimate
    // changes by less than 1e-10 of itself, or after 300 rounds with the last estimate.
    const auto iterate = [&](const auto& apply) {
        Eigen::VectorXd x = Eigen::VectorXd::Ones(H.rows()).normalized();
        double value = 0.0;
        for (int k = 0; k < 300; ++k) {
            const Eigen::VectorXd y = apply(x);
            const double next = x.dot(y);
            const double norm = y.norm();
            // Written as a negation so that a NaN norm also ends the iteration; dividing by it
            // would spoil x.
            if (!(norm > 0.0)) {
                return 0.0;
            }
            x = y / norm;
            if (std::abs(next - value) <= 1e-10 * std::abs(next)) {
                return next;
            }
            value = next;
        }
        return value;
    };
    const double largest = iterate([&](const Eigen::VectorXd& x) { return Eigen::VectorXd(H * x); });
    // The largest eigenvalue of the inverse is the reciprocal of the smallest one of H, and the
    // factor applies the inverse without forming it. For eigenvalues 2 and 8 the two runs tend to
    // 8 and 0.5, and the result is {2, 8}.
    const double inverseLargest = iterate([&](const Eigen::VectorXd& x) { return Eigen::VectorXd(llt.solve(x)); });
    return {inverseLargest > 0.0 ? 1.0 / inverseLargest : 0.0, largest};
}

std::string rankDeficiency(const char* what, Eigen::Index rank, Eigen::Index needed)
{
    return std::string("Failed to solve constraint system: ") + what + " are rank deficient (rank " +
           std::to_string(rank) + " of " + std::to_string(needed) + ")";
}

} // namespace

// Solves for the control points, one column per coordinate. With a positive definite normal block
// the hard rows are eliminated through their Schur complement; otherwise the whole bordered matrix
// is factored. The net members are written after the solution has passed its checks, and
// control_points must already have the size set by setup_control_point_grid.
bool SurfaceConstrainedFittingEngine::solve_constrained_system(const Eigen::MatrixXd& A, const Eigen::VectorXd& bx,
                                                               const Eigen::VectorXd& by, const Eigen::VectorXd& bz)
{
    try {
        const int nu = static_cast<int>(u_knots.size()) - options.u_degree - 1;
        const int nv = static_cast<int>(v_knots.size()) - options.v_degree - 1;
        const int n = nu * nv;
        // The first n rows belong to the control points and the h rows below them to the hard
        // constraints, so a 5 x 5 net with 2 hard constraints gives a matrix of 27 rows. h = 0
        // means a plain least-squares problem.
        const int h = static_cast<int>(A.rows()) - n;
        Eigen::MatrixXd rhs(A.rows(), 3);
        // The coordinates share one matrix, so a single factorisation serves all three columns.
        rhs << bx, by, bz;
        Eigen::MatrixXd H = A.topLeftCorner(n, n);
        const Eigen::MatrixXd top = rhs.topRows(n);
        Eigen::MatrixXd X(n, 3);

        Eigen::LLT<Eigen::MatrixXd> llt(H);
        if (llt.info() == Eigen::Success && options.enable_condition_analysis) {
            const auto [smallest, largest] = extremeEigenvalues(H, llt);
            // This is the condition of the matrix before any bending is added, and it is what the
            // result reports. A smallest eigenvalue that is practically zero gives the fixed value
            // 1e15 instead of an overflowing quotient.
            last_result.condition_number = smallest > 1e-300 ? largest / smallest : 1e15;
            if (h == 0 && last_result.condition_number > options.condition_threshold) {
                add_warning("System is ill-conditioned, applying regularization");
                // Scaling by the largest eigenvalue makes the lambda relative to the size of the
                // matrix: a lambda of 1e-8 and an eigenvalue of 1e4 add a bending weight of 1e-4.
                // H has changed, so it must be factored again before it is used below.
                add_control_net_bending(H, nu, nv, options.regularization_lambda * largest);
                llt.compute(H);
            }
        }
        if (llt.info() == Eigen::Success) {
            if (h == 0) {
                X = llt.solve(top);
            } else {
                // Schur complement on the hard rows: the constraints decide solvability, so their
                // block is factorised with a rank-revealing QR.
                const Eigen::MatrixXd C = A.bottomLeftCorner(h, n);
                // Y is H⁻¹Cᵀ, found by solving rather than inverting, and S = C H⁻¹ Cᵀ is just h x
                // h. Y is used once more below to correct the free solution.
                const Eigen::MatrixXd Y = llt.solve(C.transpose());
                const Eigen::MatrixXd S = C * Y;
                Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(S);
                qr.setThreshold(1e-12);
                // Dependent hard rows are refused even when they agree: the same position demanded
                // twice at one parameter gives two equal rows in C, and S then has rank 1 of 2.
                if (qr.rank() < h) {
                    return set_error(rankDeficiency("the hard constraints", qr.rank(), h));
                }
                const Eigen::MatrixXd free = llt.solve(top);
                // Start from the fit without hard rows and move it by the multipliers until C X
                // equals the demanded values. In one unknown with H = 2, C = 1, right side 4 and
                // demand 3: free = 2, Y = S = 0.5, the multiplier is (2 - 3) / 0.5 = -2 and X = 2
                // + 1 = 3.
                const Eigen::MatrixXd multipliers = qr.solve(C * free - rhs.bottomRows(h));
                X = free - Y * multipliers;
            }
        } else {
            // The normal block alone is singular (points do not reach every control point): only the
            // whole system can tell whether the hard rows make it solvable.
            Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(A);
            qr.setThreshold(1e-12);
            if (qr.rank() < A.rows()) {
                return set_error(rankDeficiency("the equations", qr.rank(), A.rows()));
            }
            // The solution holds the control points first and the multipliers after them; the
            // latter are not needed.
            X = qr.solve(rhs).topRows(n);
        }
        // Checked before the members are touched, so a non-finite solution leaves flat_points
        // empty.
        if (!X.allFinite()) {
            return set_error("Failed to solve constraint system: the solution is not finite");
        }
        flat_points.assign(static_cast<std::size_t>(n), Point3D());
        for (int i = 0; i < nu; ++i) {
            for (int j = 0; j < nv; ++j) {
                // The unknowns run fastest along u, flat_points fastest along v. In a 4 x 3 net
                // the point i = 2, j = 1 is row 1 * 4 + 2 = 6 of X and entry 2 * 3 + 1 = 7 of
                // flat_points. Mixing the two orders would transpose the net without any size
                // error.
                const Point3D point(Eigen::Vector3d(X.row(j * nu + i).transpose()));
                control_points[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = point;
                flat_points[static_cast<std::size_t>(i * nv + j)] = point;
            }
        }
        return true;
    } catch (const std::exception& error) {
        return set_error(std::string("Exception during system solving: ") + error.what());
    }
}

// ---- Evaluation ------------------------------------------------------------------------------

foundation::spline::SurfaceView SurfaceConstrainedFittingEngine::net_view() const
{
    // Counts come from control_points and coordinates from flat_points, so both must describe the
    // same net; solve_constrained_system writes them together.
    spline::SurfaceView view;
    view.uDegree = options.u_degree;
    view.vDegree = options.v_degree;
    view.uKnots = u_knots;
    view.vKnots = v_knots;
    view.uCount = static_cast<int>(control_points.size());
    view.vCount = control_points.empty() ? 0 : static_cast<int>(control_points.front().size());
    view.points = flat_points;
    return view;
}

Eigen::Vector3d SurfaceConstrainedFittingEngine::net_point(double u, double v) const
{
    return spline::surfacePoint(net_view(), u, v);
}

std::pair<Eigen::Vector3d, Eigen::Vector3d> SurfaceConstrainedFittingEngine::net_derivatives(double u, double v) const
{
    spline::SurfaceDerivatives d;
    spline::surfaceDerivatives(net_view(), u, v, 1, d);
    // The first index is the derivative order along u, the second the order along v.
    return {d.d[1][0], d.d[0][1]};
}

void SurfaceConstrainedFittingEngine::require_surface() const
{
    // Guards the public evaluators. net_point and net_derivatives leave the check out, because
    // assess_solution_quality evaluates the net while last_result.success is not yet set.
    if (!has_valid_surface()) {
        throw std::logic_error("Surface not created yet");
    }
}

Point3D SurfaceConstrainedFittingEngine::evaluate_surface(double u, double v) const
{
    require_surface();
    return Point3D(net_point(u, v));
}

std::pair<Vector3D, Vector3D> SurfaceConstrainedFittingEngine::evaluate_surface_derivatives(double u, double v) const
{
    require_surface();
    const auto [su, sv] = net_derivatives(u, v);
    return {Vector3D(su), Vector3D(sv)};
}

Vector3D SurfaceConstrainedFittingEngine::evaluate_surface_normal(double u, double v) const
{
    require_surface();
    const auto [su, sv] = net_derivatives(u, v);
    const Eigen::Vector3d n = su.cross(sv);
    // Where the tangents vanish or are parallel, as at an edge collapsed to a point, no normal is
    // defined and (0, 0, 1) is returned in its place. Callers that need to tell the cases apart
    // have to look at the derivatives.
    return n.norm() > 1e-12 ? Vector3D(n.normalized()) : Vector3D(0.0, 0.0, 1.0);
}

BSplineSurface SurfaceConstrainedFittingEngine::net_surface() const
{
    return BSplineSurface(control_points, u_knots, v_knots, options.u_degree, options.v_degree);
}

std::pair<double, double> SurfaceConstrainedFittingEngine::project_point_to_parameter_space(const Point3D& point) const
{
    require_surface();
    // Builds a surface from the net for this one call; measure_point_deviations builds one for all
    // its points.
    return closestParameterOnSurface(net_surface(), point);
}

// ---- Quality ---------------------------------------------------------------------------------

const SurfaceEngine3Result& SurfaceConstrainedFittingEngine::measure_point_deviations()
{
    // NaN marks deviations not measured yet, so the projections run at most once per solved
    // surface and later calls return the stored values. A failed run has no surface to measure and
    // is returned as it stands.
    if (!last_result.success || !std::isnan(last_result.max_deviation)) {
        return last_result;
    }
    const auto points = all_points();
    double largest = 0.0;
    double sum = 0.0;
    // The distance is to the nearest surface point, not to the point at the assigned parameter.
    // Distances 3 and 4 give a maximum of 4 and a root mean square of sqrt(25 / 2), about 3.54.
    for (const SurfaceFoot& foot : closestPointsOnSurface(net_surface(), points)) {
        largest = std::max(largest, foot.distance);
        sum += foot.distance * foot.distance;
    }
    last_result.max_deviation = largest;
    // A fit from constraint records alone has no points and reports 0 for both values.
    last_result.rms_deviation = points.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(points.size()));
    return last_result;
}

// Measures how far the solved net misses each constraint and counts those within the tolerance. It
// needs the net in flat_points, so it runs after the solve.
void SurfaceConstrainedFittingEngine::assess_solution_quality()
{
    // Resets the marker that measure_point_deviations tests, so that deviations are measured anew
    // for this surface.
    last_result.max_deviation = std::numeric_limits<double>::quiet_NaN();
    last_result.rms_deviation = std::numeric_limits<double>::quiet_NaN();

    auto& violations = last_result.constraint_violations;
    violations.clear();
    // One view, checked once and carrying the knots' reciprocals, for every point: the same values
    // as net_point's, without its check and divisions at each of them.
    spline::SurfaceView view = net_view();
    const std::vector<double> uReciprocals = spline::knotReciprocals(view.uDegree, view.uKnots);
    const std::vector<double> vReciprocals = spline::knotReciprocals(view.vDegree, view.vKnots);
    view.uReciprocals = uReciprocals;
    view.vReciprocals = vReciprocals;
    spline::checkSurfaceView(view);
    for (const auto& c : constraints.get_point_constraints()) {
        // Inactive records add no entry, so a position in the violations list is not the index of
        // the record. The order is points, then derivatives, then G1.
        if (c.active) {
            violations.push_back((spline::surfacePoint(view, c.parameter[0], c.parameter[1]) - c.position.asVector()).norm());
        }
    }
    for (const auto& c : constraints.get_derivative_constraints()) {
        if (!c.active) {
            continue;
        }
        const int order = c.order_u + c.order_v;
        if (order <= 2) {
            spline::SurfaceDerivatives d;
            spline::surfaceDerivatives(view, c.parameter[0], c.parameter[1], order, d);
            violations.push_back((d.d[c.order_u][c.order_v] - c.derivative.asVector()).norm());
        } else {
            // Orders above 2 are not evaluated here. Infinity exceeds any finite tolerance, so
            // such a record is counted as violated rather than passed over.
            violations.push_back(std::numeric_limits<double>::infinity());
        }
    }
    for (const auto& c : constraints.get_g1_constraints()) {
        if (!c.is_valid()) {
            continue;
        }
        const auto [su, sv] = net_derivatives(c.u, c.v);
        // One entry per G1 record: the worse of its constrained tangents. With errors 0.1 along u
        // and 0.3 along v the entry is 0.3, and a direction that is not constrained adds nothing.
        double error = 0.0;
        if (c.constrain_tangent_u) {
            error = std::max(error, (su - c.tangent_u.asVector()).norm());
        }
        if (c.constrain_tangent_v) {
            error = std::max(error, (sv - c.tangent_v.asVector()).norm());
        }
        violations.push_back(error);
    }
    const auto satisfied = std::count_if(violations.begin(), violations.end(),
                                         [&](double x) { return x <= options.constraint_tolerance; });
    // A NaN error fails the comparison above and so ends up among the violated ones. Three of four
    // errors within the tolerance give a satisfaction of 0.75; with no constraints it is 1.
    last_result.constraints_satisfied = static_cast<int>(satisfied);
    last_result.constraints_violated = static_cast<int>(violations.size()) - static_cast<int>(satisfied);
    last_result.constraint_satisfaction =
        violations.empty() ? 1.0 : static_cast<double>(satisfied) / static_cast<double>(violations.size());
}

// ---- Driver ----------------------------------------------------------------------------------

SurfaceEngine3Result SurfaceConstrainedFittingEngine::create_constrained_surface(const SurfaceEngine3Options& value)
{
    // The options replace the stored ones and stay in force for later calls without arguments.
    options = value;
    return create_constrained_surface();
}

SurfaceEngine3Result SurfaceConstrainedFittingEngine::create_constrained_surface()
{
    const auto t0 = std::chrono::steady_clock::now();
    // Clears warnings, errors and timings of the previous run before any step can add its own.
    last_result = SurfaceEngine3Result();
    trace("🚀 Surface Engine3: Starting constrained surface creation (", fit_points.size(), " fit points, ",
          interpolation_points.size(), " interpolation points, ", constraints.get_total_constraint_count(),
          " constraints)");
    // Every exit goes through here, so failed runs carry their total time too. The caller receives
    // a copy: deviations measured later go into last_result and not into results already handed
    // out.
    const auto finish = [&] {
        last_result.total_time_ms = millisecondsSince(t0);
        return last_result;
    };
    if (!validate_inputs()) {
        return finish();
    }
    const auto t1 = std::chrono::steady_clock::now();
    if (!setup_parameterization()) {
        return finish();
    }
    last_result.parameterization_time_ms = millisecondsSince(t1);
    // The grid takes its size from the knots, so the knots come first. Both must stand before the
    // system is built, whose unknowns are the control points of this grid.
    if (!setup_knot_vectors() || !setup_control_point_grid()) {
        return finish();
    }
    const auto t2 = std::chrono::steady_clock::now();
    Eigen::MatrixXd A;
    Eigen::VectorXd bx;
    Eigen::VectorXd by;
    Eigen::VectorXd bz;
    Eigen::VectorXd w;
    if (!build_enhanced_constraint_system(A, bx, by, bz, w)) {
        return finish();
    }
    last_result.constraint_building_time_ms = millisecondsSince(t2);
    const auto t3 = std::chrono::steady_clock::now();
    if (!solve_constrained_system(A, bx, by, bz)) {
        return finish();
    }
    last_result.solve_time_ms = millisecondsSince(t3);
    // The assessment reads the net that has just been solved. A constraint missed by more than the
    // tolerance shows in the counts but does not make the run fail.
    assess_solution_quality();
    last_result.success = true;
    last_result.degrees = {options.u_degree, options.v_degree};
    last_result.control_grid = {static_cast<int>(control_points.size()), static_cast<int>(control_points.front().size())};
    last_result.total_control_points = last_result.control_grid[0] * last_result.control_grid[1];
    last_result.u_knots = u_knots;
    last_result.v_knots = v_knots;
    last_result.constraint_counts = {constraints.get_interpolation_constraint_count(),
                                     constraints.get_approximation_constraint_count(),
                                     constraints.get_derivative_constraint_count(),
                                     static_cast<int>(constraints.get_boundary_constraints().size())};
    trace("✅ Surface Engine3 completed successfully: condition number ", last_result.condition_number);
    return finish();
}

SurfaceEngine3Result SurfaceConstrainedFittingEngine::fit_points_only(const std::vector<Point3D>& points)
{
    // An empty list leaves neither points nor constraints, which validate_inputs reports as
    // missing input.
    return fit_with_interpolation(points, {});
}

SurfaceEngine3Result SurfaceConstrainedFittingEngine::interpolate_points_only(const std::vector<Point3D>& points)
{
    return fit_with_interpolation({}, points);
}

SurfaceEngine3Result SurfaceConstrainedFittingEngine::fit_with_interpolation(const std::vector<Point3D>& fit,
                                                                             const std::vector<Point3D>& interpolation)
{
    // Replaces the engine's points and discards constraints added earlier, because every point
    // becomes a constraint record of its own here.
    fit_points = fit;
    interpolation_points = interpolation;
    constraints.clear_all_constraints();
    const auto addAll = [&](const std::vector<Point3D>& points, bool interpolate) {
        const int n = static_cast<int>(points.size());
        for (int i = 0; i < n; ++i) {
            // Each list is spread over the whole parameter square by itself: with 9 fit points and
            // 4 interpolation points, index 0 of both lists sits at (0, 0). Interpolation points
            // are handed over with 1e6 where approximation points get 1.0.
            const auto [u, v] = surfaceEngine3GridParameter(i, n);
            const bool added = interpolate ? constraints.add_interpolation_point(points[static_cast<std::size_t>(i)], u, v, 1e6)
                                           : constraints.add_approximation_point(points[static_cast<std::size_t>(i)], u, v, 1.0);
            if (!added) {
                return false;
            }
        }
        return true;
    };
    if (!addAll(fit, false) || !addAll(interpolation, true)) {
        // The driver, which normally starts a fresh result, is not reached on this path, so the
        // result is reset here before the error is recorded. Otherwise values of an earlier run
        // would stand beside the message.
        last_result = SurfaceEngine3Result();
        set_error("Input points must have finite coordinates");
        return last_result;
    }
    return create_constrained_surface();
}

SurfaceEngine3Result SurfaceConstrainedFittingEngine::fit_surface_points(const std::vector<Point3D>& points,
                                                                         int u_degree, int v_degree,
                                                                         const std::vector<double>& u_knots,
                                                                         const std::vector<double>& v_knots)
{
    // Works on an engine of its own, so nothing carries over between calls. Empty knot vectors
    // select the automatic ones, while given knots also fix the number of control points.
    SurfaceConstrainedFittingEngine engine;
    SurfaceEngine3Options options;
    options.u_degree = u_degree;
    options.v_degree = v_degree;
    options.u_knots = u_knots;
    options.v_knots = v_knots;
    engine.set_options(options);
    return engine.fit_points_only(points);
}

SurfaceEngine3Result SurfaceConstrainedFittingEngine::interpolate_surface_points(const std::vector<Point3D>& points,
                                                                                 int u_degree, int v_degree)
{
    SurfaceConstrainedFittingEngine engine;
    SurfaceEngine3Options options;
    options.u_degree = u_degree;
    options.v_degree = v_degree;
    engine.set_options(options);
    // The knots stay unset in these options, so the number of control points follows from the
    // point count and the degrees.
    return engine.interpolate_points_only(points);
}

} // namespace orn::geometry
