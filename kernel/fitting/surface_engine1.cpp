#include "fitting/surface_engine1.h"

#include "fitting/fitting_trace.h"
#include "fitting/geometric_core.h"
#include "fitting/surface_basis_utilities.h"
#include "foundation/spline_core.h"

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace orn::geometry {

namespace spline = foundation::spline;
using foundation::Point3D;

namespace {

// Degrees outside 1 .. 22 count as 3 in the sizing arithmetic.
int sizingDegree(int degree) { return degree >= 1 && degree <= 22 ? degree : 3; }

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

SurfaceEngine1::SurfaceEngine1(const std::vector<Point3D>& points_) : points(points_)
{
    initialize();
}

SurfaceEngine1::SurfaceEngine1(const std::vector<Point3D>& points_, int degree_u_, int degree_v_)
    : points(points_), degree_u(degree_u_), degree_v(degree_v_)
{
    estimate_control_point_counts_freedom_over_degree();
    settle_counts_from_grid();
    initialize();
}

SurfaceEngine1::SurfaceEngine1(const std::vector<Point3D>& points_, const SurfaceEngine1Options& options_)
    : points(points_), options(options_), degree_u(options_.degree_u), degree_v(options_.degree_v)
{
    if (options.control_points_u > 0 && options.control_points_v > 0) {
        control_count_u = options.control_points_u;
        control_count_v = options.control_points_v;
    } else {
        estimate_control_point_counts_freedom_over_degree();
        settle_counts_from_grid();
    }
    options.apply_fitting_mode();
    initialize();
}

void SurfaceEngine1::settle_counts_from_grid()
{
    control_count_u = grid_size[0];
    control_count_v = grid_size[1];
}

bool SurfaceEngine1::initialize()
{
    if (!check_points(points)) {
        valid = false;
        validation_message = "Point validation failed";
        return false;
    }
    if (!validate_and_correct_degrees()) {
        valid = false;
        validation_message = "Degree validation failed";
        return false;
    }
    parameterization_ready = compute_surface_parameterization();
    valid = parameterization_ready;
    validation_message =
        valid ? "Initialization completed successfully" + adjustment_note : "Failed to compute surface parameterization";
    return valid;
}

bool SurfaceEngine1::check_points(const std::vector<Point3D>& list) const
{
    if (list.size() < 4) {
        return false;
    }
    Eigen::Vector3d low = list.front().asVector();
    Eigen::Vector3d high = low;
    for (const auto& p : list) {
        if (!p.asVector().allFinite()) {
            return false;
        }
        low = low.cwiseMin(p.asVector());
        high = high.cwiseMax(p.asVector());
    }
    return ((high - low).array() <= 1e10).all();
}

bool SurfaceEngine1::validate_and_correct_degrees()
{
    const int n = static_cast<int>(points.size());
    const int stability = std::max(sizingDegree(degree_u), sizingDegree(degree_v)) + 1;
    const int freedom = std::max(static_cast<int>(std::sqrt(static_cast<double>(n)) / stability), 4);
    if (control_count_u == 0 || control_count_v == 0) {
        control_count_u = control_count_v = freedom;
    }
    // Asked counts stay as long as the points determine them (one point per control point at
    // least); what has to give is said in the validation message.
    const std::array<int, 4> asked{control_count_u, control_count_v, degree_u, degree_v};
    while (control_count_u * control_count_v > n) {
        (control_count_u >= control_count_v ? control_count_u : control_count_v) -= 1;
    }
    degree_u = std::min(degree_u, std::min(control_count_u - 1, 22));
    degree_v = std::min(degree_v, std::min(control_count_v - 1, 22));
    adjustment_note.clear();
    if (asked[0] != control_count_u || asked[1] != control_count_v) {
        adjustment_note += "; control points lowered from " + std::to_string(asked[0]) + " x " +
                           std::to_string(asked[1]) + " to " + std::to_string(control_count_u) + " x " +
                           std::to_string(control_count_v) + " (" + std::to_string(n) + " points determine no more)";
    }
    if (asked[2] != degree_u || asked[3] != degree_v) {
        adjustment_note += "; degrees lowered from " + std::to_string(asked[2]) + ", " + std::to_string(asked[3]) +
                           " to " + std::to_string(degree_u) + ", " + std::to_string(degree_v) +
                           " (a degree needs one control point more)";
    }
    trace("   Input points: ", n, ", freedom ", freedom, ", control points (", control_count_u, ", ", control_count_v,
          "), degrees (", degree_u, ", ", degree_v, ")", adjustment_note);
    if (degree_u < 1 || degree_v < 1 || control_count_u < 1 || control_count_v < 1) {
        return false;
    }
    grid_size = {control_count_u, control_count_v};
    return true;
}

void SurfaceEngine1::estimate_control_point_counts_freedom_over_degree()
{
    const int m = std::max(sizingDegree(degree_u), sizingDegree(degree_v));
    const double root = std::sqrt(static_cast<double>(points.size()));
    const double divisor = std::min(2.0 + (m - 1) * 0.5, 4.0);
    int k = static_cast<int>(root / divisor);
    k = std::max(k, m + 1);
    k = std::min(k, static_cast<int>(root / 2.0));
    grid_size = {k, k};
}

void SurfaceEngine1::estimate_control_point_counts()
{
    const int n = static_cast<int>(points.size());
    const int stability = std::max(sizingDegree(degree_u), sizingDegree(degree_v)) + 1;
    const int dof = n / stability;
    int k = static_cast<int>(std::sqrt(static_cast<double>(dof)));
    k = std::max(k, stability);
    trace("🔧 IMPROVED GRID SIZING: ", n, " points, effective DOF ", dof, ", control points per side ", k);
    grid_size = {k, k};
}

void SurfaceEngine1::auto_select_optimal_degrees()
{
    const int stability = std::max(sizingDegree(degree_u), sizingDegree(degree_v)) + 1;
    const int k = std::max(static_cast<int>(std::sqrt(static_cast<double>(static_cast<int>(points.size()) / stability))), 4);
    degree_u = degree_v = std::min(3, std::min(k - 1, 22));
    grid_size = {k, k};
}

int SurfaceEngine1::get_min_points_for_degrees() const
{
    return grid_size[0] * grid_size[1] * (degree_u + 1) * (degree_v + 1);
}

bool SurfaceEngine1::compute_surface_parameterization()
{
    if (points.size() < 4) {
        return false;
    }
    u_parameters.clear();
    v_parameters.clear();
    try {
        ParameterizationResult projection = compute_least_squares_plane_projection();
        if (!projection.is_valid()) {
            return false;
        }
        for (const auto& [u, v] : projection.parameters) {
            u_parameters.push_back(u);
            v_parameters.push_back(v);
        }
        parameterization = std::move(projection);
        parameterization_computed = true;
        return true;
    } catch (const std::exception&) {
        u_parameters.clear();
        v_parameters.clear();
        return false;
    }
}

std::vector<double> SurfaceEngine1::generate_clamped_knot_vector(int n, int p, int /*point_count*/)
{
    return GeometricCore::create_clamped_knots(n, p).knots;
}

double SurfaceEngine1::compute_cox_deboor_basis(int i, int p, double t, const std::vector<double>& knots) const
{
    return GeometricCore::basis_function_cox_deboor(i, p, t, knots);
}

bool SurfaceEngine1::solve_control_points(const ParameterizationResult& projection)
{
    if (!projection.is_valid() || projection.parameters.size() != points.size()) {
        return false;
    }
    const int cu = control_count_u;
    const int cv = control_count_v;
    const int du = degree_u;
    const int dv = degree_v;
    if (cu < du + 1 || cv < dv + 1 || du < 1 || dv < 1 || du > spline::kMaxDegree || dv > spline::kMaxDegree) {
        return false;
    }
    u_knots = generate_clamped_knot_vector(cu, du, static_cast<int>(points.size()));
    v_knots = generate_clamped_knot_vector(cv, dv, static_cast<int>(points.size()));
    return solve_on_knots(projection);
}

bool SurfaceEngine1::solve_on_knots(const ParameterizationResult& projection)
{
    const int du = degree_u;
    const int dv = degree_v;
    const int cu = static_cast<int>(u_knots.size()) - du - 1;
    const int cv = static_cast<int>(v_knots.size()) - dv - 1;
    control_count_u = cu;
    control_count_v = cv;
    parameterization = projection;
    parameterization_computed = true;
    control_points.clear();
    flat_points.clear();

    // Normal equations accumulated point by point (unknowns j + k · cu, the u index fastest):
    // every point touches the (du + 1)(dv + 1) unknowns of its knot cell, so memory stays at the
    // size of the net. Points of one cell in a row (as on a grid) are summed in a small block of
    // their own, which goes into the big matrix once per run of the cell.
    const int n = cu * cv;
    const int block = (du + 1) * (dv + 1);
    Eigen::MatrixXd M = Eigen::MatrixXd::Zero(n, n);
    Eigen::MatrixXd R = Eigen::MatrixXd::Zero(n, 3);
    Eigen::MatrixXd cellM = Eigen::MatrixXd::Zero(block, block);
    Eigen::MatrixXd cellR = Eigen::MatrixXd::Zero(block, 3);
    Eigen::VectorXd value(block);
    double Nu[spline::kMaxDegree + 1];
    double Nv[spline::kMaxDegree + 1];
    int cellU = -1;
    int cellV = -1;
    const auto flush = [&] {
        if (cellU < 0)
            return;
        cellM.triangularView<Eigen::StrictlyUpper>() = cellM.transpose();
        for (int b = 0; b <= dv; ++b) {
            const int start = (cellU - du) + (cellV - dv + b) * cu;
            for (int d = 0; d <= dv; ++d) {
                const int other = (cellU - du) + (cellV - dv + d) * cu;
                M.block(start, other, du + 1, du + 1) += cellM.block(b * (du + 1), d * (du + 1), du + 1, du + 1);
            }
            R.middleRows(start, du + 1) += cellR.middleRows(b * (du + 1), du + 1);
        }
        cellM.setZero();
        cellR.setZero();
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto [u, v] = projection.parameters[i];
        const int su = spline::findSpan(du, u, u_knots);
        const int sv = spline::findSpan(dv, v, v_knots);
        if (su != cellU || sv != cellV) {
            flush();
            cellU = su;
            cellV = sv;
        }
        spline::basisFunctions(su, u, du, u_knots, Nu);
        spline::basisFunctions(sv, v, dv, v_knots, Nv);
        for (int b = 0; b <= dv; ++b) {
            for (int a = 0; a <= du; ++a)
                value(b * (du + 1) + a) = Nu[a] * Nv[b];
        }
        cellM.selfadjointView<Eigen::Lower>().rankUpdate(value);
        cellR.noalias() += value * points[i].asVector().transpose();
    }
    flush();

    if (options.enable_condition_analysis) {
        // M is symmetric positive semi-definite: its singular values are its eigenvalues.
        const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(M, Eigen::EigenvaluesOnly);
        const double largest = eigen.eigenvalues().maxCoeff();
        const double smallest = eigen.eigenvalues().minCoeff();
        condition_number = smallest > 1e-15 ? largest / smallest : 1e15;
        if (condition_number > options.condition_threshold || options.force_regularization) {
            add_control_net_bending(M, cu, cv, options.regularization_lambda * largest);
        }
    } else {
        condition_number = 0.0;
    }

    Eigen::MatrixXd X;
    const Eigen::LLT<Eigen::MatrixXd> llt(M);
    if (llt.info() == Eigen::Success) {
        X = llt.solve(R);
        // A refined net can have control points that hardly any point reaches: such a fit swings
        // between the points, so it is no fit at all.
        const Eigen::VectorXd pivots = llt.matrixLLT().diagonal();
        if (options.target_deviation > 0.0 && pivots.minCoeff() < 1e-7 * pivots.maxCoeff()) {
            return false;
        }
    } else if (options.target_deviation > 0.0 || !GeometricCore::solve_normal_equations(M, R, X)) {
        return false;
    }

    // Sanity check relative to the data: control points far outside the points' extent mean an
    // unstable system (points that do not reach some control point).
    Eigen::Vector3d low = points.front().asVector();
    Eigen::Vector3d high = low;
    for (const auto& p : points) {
        low = low.cwiseMin(p.asVector());
        high = high.cwiseMax(p.asVector());
    }
    const Eigen::Vector3d centre = (low + high) / 2.0;
    const double bound = 1000.0 * std::max((high - low).norm(), 1e-12);
    control_points.assign(static_cast<std::size_t>(cu), std::vector<Point3D>(static_cast<std::size_t>(cv)));
    flat_points.assign(static_cast<std::size_t>(n), Point3D());
    for (int j = 0; j < cu; ++j) {
        for (int k = 0; k < cv; ++k) {
            const Eigen::Vector3d c = X.row(j + k * cu).transpose();
            if (!c.allFinite() || (c - centre).norm() > bound) {
                control_points.clear();
                flat_points.clear();
                return false;
            }
            control_points[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)] = Point3D(c);
            flat_points[static_cast<std::size_t>(j * cv + k)] = Point3D(c);
        }
    }
    return true;
}

bool SurfaceEngine1::create_bspline_surface()
{
    if (!parameterization_ready || points.size() < 4 || !parameterization_computed || parameterization.parameters.empty()) {
        return false;
    }
    try {
        if (control_count_u == 0 || control_count_v == 0) {
            settle_counts_from_grid();
        }
        return solve_control_points(parameterization);
    } catch (const std::exception&) {
        control_points.clear();
        flat_points.clear();
        u_knots.clear();
        v_knots.clear();
        control_count_u = control_count_v = 0;
        return false;
    }
}

SurfaceFittingResult SurfaceEngine1::fit_bspline_surface(SurfaceParameterizationMethod method)
{
    if (method == SurfaceParameterizationMethod::UNIVERSAL) {
        return fit_bspline_surface(select_optimal_method(points));
    }
    const auto start = std::chrono::steady_clock::now();
    SurfaceFittingResult result;
    try {
        const auto projectionStart = std::chrono::steady_clock::now();
        ParameterizationResult projection;
        switch (method) {
        case SurfaceParameterizationMethod::PCA_PROJECTION:
            projection = compute_pca_based_projection();
            break;
        case SurfaceParameterizationMethod::CONVEX_HULL_PROJECTION:
            projection = compute_convex_hull_projection();
            break;
        default:
            projection = compute_least_squares_plane_projection();
            break;
        }
        result.parameterization_time_ms = millisecondsSince(projectionStart);
        if (!projection.is_valid()) {
            result.warnings = projection.warnings;
            return result;
        }
        result.method = projection.method_name;
        const auto solveStart = std::chrono::steady_clock::now();
        std::string failure = "Control point solving failed";
        const bool solved =
            options.target_deviation > 0.0 ? refine_to_target(projection, failure) : solve_control_points(projection);
        result.solve_time_ms = millisecondsSince(solveStart);
        if (!solved) {
            result.warnings.push_back(failure);
            return result;
        }
        result.degrees = {degree_u, degree_v};
        result.control_grid = {control_count_u, control_count_v};
        result.total_control_points = control_count_u * control_count_v;
        result.data_points = static_cast<int>(points.size());
        const std::vector<double> d = deviations();
        double sum = 0.0;
        for (const double x : d) {
            result.max_deviation = std::max(result.max_deviation, x);
            sum += x * x;
        }
        result.rms_deviation = d.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(d.size()));
        result.condition_number = condition_number;
        result.total_time_ms = millisecondsSince(start);
        result.valid = true;
        result.mathematical_tests_passed = true;
    } catch (const std::exception&) {
        result.warnings.emplace_back("Exception during surface fitting");
        result.valid = false;
    }
    return result;
}

Point3D SurfaceEngine1::evaluate_surface(double u, double v) const
{
    if (!has_surface()) {
        throw std::logic_error("Surface not created yet");
    }
    spline::SurfaceView view;
    view.uDegree = degree_u;
    view.vDegree = degree_v;
    view.uKnots = u_knots;
    view.vKnots = v_knots;
    view.uCount = control_count_u;
    view.vCount = control_count_v;
    view.points = flat_points;
    return Point3D(spline::surfacePoint(view, u, v));
}

std::vector<double> SurfaceEngine1::deviations() const
{
    std::vector<double> d;
    if (!has_surface()) {
        return d;
    }
    const std::size_t count = std::min(points.size(), parameterization.parameters.size());
    d.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto [u, v] = parameterization.parameters[i];
        d.push_back(evaluate_surface(u, v).distanceTo(points[i]));
    }
    return d;
}

double SurfaceEngine1::compute_max_deviation() const
{
    const auto d = deviations();
    return d.empty() ? 0.0 : *std::max_element(d.begin(), d.end());
}

double SurfaceEngine1::compute_rms_deviation() const
{
    const auto d = deviations();
    double sum = 0.0;
    for (const double x : d) {
        sum += x * x;
    }
    return d.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(d.size()));
}

bool SurfaceEngine1::validate_surface_quality() const
{
    return has_surface() && compute_max_deviation() <= 1.0 && compute_rms_deviation() <= 0.5;
}

std::unique_ptr<BSplineSurface> SurfaceEngine1::getBsplineSurface() const
{
    if (!has_surface() || u_knots.empty() || v_knots.empty()) {
        return nullptr;
    }
    try {
        return std::make_unique<BSplineSurface>(control_points, u_knots, v_knots, degree_u, degree_v);
    } catch (const std::exception& error) {
        trace("❌ SurfaceEngine1::getBsplineSurface: Exception creating BSplineSurface: ", error.what());
        return nullptr;
    }
}

} // namespace orn::geometry
