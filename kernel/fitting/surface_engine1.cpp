#include "fitting/surface_engine1.h"

#include "fitting/data_reach.h"
#include "fitting/fitting_trace.h"
#include "fitting/geometric_core.h"
#include "fitting/net_normal_system.h"
#include "foundation/spline_core.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <numeric>
#include <span>
#include <stdexcept>

namespace orn::geometry {

namespace spline = foundation::spline;
using foundation::Point3D;

namespace {

// Pivots of the normal matrix below this share of the largest mean control points the points do
// not determine; the bending then added is this share of the largest diagonal entry.
constexpr double kDeterminedPivot = 1e-9;
constexpr double kFreeControlPointBending = 1e-6;
// Corrections that bring the control points the points hold back to their least-squares fit.
constexpr int kRefinementSteps = 8;
// A control point whose diagonal of the normal matrix is below this share of the average is
// barely reached: it lies over an empty part of the parameter square (the missing quarter of an
// L, a hole, the corners beyond a disc), and the faint pull of a few points at its edge would
// swing it far out. Its runs of the bending weigh up to the second share of the average, fading
// to none at the first: a hold too light to move the net where the points reach it, or to keep
// a net that swings between sparse points in reach of them.
constexpr double kBarelyReached = 1e-4;
constexpr double kBarelyReachedHold = 1e-5;
// The middle half of points spread evenly across a width is √3 of their standard deviation wide,
// that of points gathered at two levels (a corrugated sheet at its crests and troughs) up to 2: a
// sheet over its own least-squares plane, whose spread along the normal is the least, has a
// middle half at most 2/√3 as wide along the normal as across the plane where its points cover
// the plane evenly. A plane that far points turn stands the whole sheet across it, its extent
// against its thickness.
constexpr double kBulkAcrossPlane = 1.5;
// The least share of the parameter range, along u and along v, that the bulk of the points may
// take. Points crowded into a corner as the cube of an even spread take 86 % of it; a lone point
// a few sizes out along the sheet leaves the rest a share below this, and with it a net whose
// columns of control points over them are too few to follow their field.
constexpr double kLeastParameterBulk = 0.2;
// A plain fit whose points lie, at the median, this many times as far from it as from a fit that
// weighs its far points down is one they pull from the rest: a net too coarse for its field is
// brought no more than twice as near by weighing down the points it misses.
constexpr double kPulledOverRobust = 4.0;

// Degrees outside 1 .. 22 count as 3 in the sizing arithmetic.
int sizingDegree(int degree) { return degree >= 1 && degree <= 22 ? degree : 3; }

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The distance of point i from `net` (control point (j, k) in row j · countV + k, one column a
// coordinate, so that a row of a cell is contiguous) through the basis values of the point;
// strides of 0 are read from the bases.
template <std::size_t FixedStrideU, std::size_t FixedStrideV, typename Basis>
double netDistance(std::size_t i, const Basis& alongU, const Basis& alongV, const Eigen::MatrixX3d& net, int countV,
                   const Point3D& target)
{
    const std::size_t strideU = FixedStrideU != 0 ? FixedStrideU : static_cast<std::size_t>(alongU.degree + 1);
    const std::size_t strideV = FixedStrideV != 0 ? FixedStrideV : static_cast<std::size_t>(alongV.degree + 1);
    // The net's rows run along u: the basis along v weighs the points of one row first.
    const double* Nu = alongU.values.data() + i * strideU;
    const double* Nv = alongV.values.data() + i * strideV;
    const std::size_t first = static_cast<std::size_t>(alongU.first[i]) * static_cast<std::size_t>(countV) +
                              static_cast<std::size_t>(alongV.first[i]);
    // Sizes known to the compiler where the strides are fixed, so that a row of a cell is
    // weighed in vector registers; at most the largest degree's values otherwise, never on the heap.
    constexpr int kColumns = FixedStrideV != 0 ? static_cast<int>(FixedStrideV) : Eigen::Dynamic;
    constexpr int kMaxColumns = FixedStrideV != 0 ? static_cast<int>(FixedStrideV) : spline::kMaxDegree + 1;
    using Row = Eigen::Matrix<double, 1, kColumns, Eigen::RowMajor, 1, kMaxColumns>;
    const Eigen::Map<const Row> weightsV(Nv, static_cast<Eigen::Index>(strideV));
    double squared = 0.0;
    for (Eigen::Index axis = 0; axis < 3; ++axis) {
        const double* cell = net.col(axis).data() + first;
        // The rows of the cell weighed along u first, then the sum along v.
        Row across = Nu[0] * Eigen::Map<const Row>(cell, static_cast<Eigen::Index>(strideV));
        for (std::size_t a = 1; a < strideU; ++a)
            across += Nu[a] * Eigen::Map<const Row>(cell + a * static_cast<std::size_t>(countV), static_cast<Eigen::Index>(strideV));
        const double offset = across.dot(weightsV) - target.asVector()[axis];
        squared += offset * offset;
    }
    return std::sqrt(squared);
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
        plane_projection = projection;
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
    parameterization = projection;
    parameterization_computed = true;
    return solve_with_bases(basis_along(true, u_knots), basis_along(false, v_knots));
}

SurfaceEngine1::DirectionBasis SurfaceEngine1::basis_along(bool alongU, const std::vector<double>& knots) const
{
    DirectionBasis basis;
    basis.degree = alongU ? degree_u : degree_v;
    const std::size_t count = parameterization.parameters.size();
    const auto stride = static_cast<std::size_t>(basis.degree + 1);
    basis.first.resize(count);
    basis.values.resize(count * stride);
    int span = basis.degree;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = alongU ? parameterization.parameters[i].first : parameterization.parameters[i].second;
        span = spline::findSpanFrom(span, basis.degree, t, knots);
        spline::basisFunctions(span, t, basis.degree, knots, basis.values.data() + i * stride);
        basis.first[i] = span - basis.degree;
    }
    return basis;
}

bool SurfaceEngine1::solve_with_bases(const DirectionBasis& alongU, const DirectionBasis& alongV,
                                      std::span<const double> weights)
{
    NetNormalSystem system = assemble(alongU, alongV, static_cast<int>(u_knots.size()) - degree_u - 1,
                                      static_cast<int>(v_knots.size()) - degree_v - 1, weights);
    return solve_system(system);
}

Eigen::Vector3d SurfaceEngine1::point_centre()
{
    // The basis sums to one, so the net of the points about their centre, moved back by it, is
    // the net of the points: far from the origin the solve then works with the points' extent.
    if (!point_box) {
        Eigen::AlignedBox3d box;
        for (const auto& p : points)
            box.extend(p.asVector());
        point_box = box;
    }
    return point_box->center();
}

NetNormalSystem SurfaceEngine1::assemble(const DirectionBasis& alongU, const DirectionBasis& alongV, int countU, int countV,
                                         std::span<const double> weights)
{
    const Eigen::Vector3d centre = point_centre();
    NetNormalSystem system(countU, countV, alongU.degree, alongV.degree);
    const auto strideU = static_cast<std::size_t>(alongU.degree + 1);
    const auto strideV = static_cast<std::size_t>(alongV.degree + 1);
    // The points taken cell by cell (a counting sort by cell), so that each cell's block enters
    // the band once: a scattered cloud in its own order would revisit the band at random.
    const std::size_t cellsAlongU = static_cast<std::size_t>(std::max(countU - alongU.degree, 1));
    const auto cellOf = [&](std::size_t i) {
        return static_cast<std::size_t>(alongU.first[i]) + static_cast<std::size_t>(alongV.first[i]) * cellsAlongU;
    };
    std::vector<std::size_t> start(cellsAlongU * static_cast<std::size_t>(std::max(countV - alongV.degree, 1)) + 1, 0);
    for (std::size_t i = 0; i < points.size(); ++i)
        ++start[cellOf(i) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<std::size_t> order(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        order[start[cellOf(i)]++] = i;
    // A point of weight w enters as its basis along u and its target scaled by √w: its square
    // in the normal matrix, and its share of the right-hand side, are then w times its own.
    std::array<double, spline::kMaxDegree + 1> scaled{};
    for (const std::size_t i : order) {
        const double* Nu = alongU.values.data() + i * strideU;
        Eigen::Vector3d target = points[i].asVector() - centre;
        if (!weights.empty()) {
            const double root = std::sqrt(weights[i]);
            std::transform(Nu, Nu + strideU, scaled.begin(), [&](double value) { return root * value; });
            Nu = scaled.data();
            target *= root;
        }
        system.add_point(alongU.first[i], alongV.first[i], Nu, alongV.values.data() + i * strideV, target);
    }
    return system;
}

void SurfaceEngine1::hold_barely_reached(NetNormalSystem& system) const
{
    const int count = control_count_u * control_count_v;
    Eigen::VectorXd reach(count);
    for (int i = 0; i < count; ++i)
        reach(i) = system.diagonal(i);
    const double average = reach.mean();
    if (!(average > 0.0))
        return;
    reach /= average;
    system.add_bending([&](int a, int b, int c) {
        const double weakest = std::min({reach(a), reach(b), reach(c)});
        return weakest < kBarelyReached ? kBarelyReachedHold * average * (1.0 - weakest / kBarelyReached) : 0.0;
    });
}

bool SurfaceEngine1::solve_system(NetNormalSystem& system)
{
    const int cu = static_cast<int>(u_knots.size()) - degree_u - 1;
    const int cv = static_cast<int>(v_knots.size()) - degree_v - 1;
    control_count_u = cu;
    control_count_v = cv;
    control_points.clear();
    flat_points.clear();
    const Eigen::Vector3d centre = point_centre();

    if (options.enable_condition_analysis) {
        const double largest = system.largest_eigenvalue();
        const double smallest = system.smallest_eigenvalue();
        condition_number = smallest > 1e-15 ? largest / smallest : 1e15;
        if (condition_number > options.condition_threshold || options.force_regularization) {
            system.add_bending(options.regularization_lambda * largest);
        }
    } else {
        condition_number = 0.0;
    }
    hold_barely_reached(system);
    // Where the points leave control points free or nearly so (an empty corner of the parameter
    // square, a cell reached by a point or two), a fit would swing between them; a light bending
    // of the net settles those, and a few corrections bring the ones the points hold back.
    Eigen::MatrixX3d X;
    if (system.factor(kDeterminedPivot)) {
        X = system.solve();
    } else {
        const Eigen::SparseMatrix<double> held = system.lower();
        system.add_bending(kFreeControlPointBending * system.largest_diagonal());
        if (!system.factor(0.0)) {
            return false;
        }
        X = system.solve_refined(held, kRefinementSteps);
    }

    // Sanity check relative to the data: control points far outside the points' extent mean an
    // unstable system (points that do not reach some control point).
    const double bound = 1000.0 * std::max(point_box->diagonal().norm(), 1e-12);
    control_points.assign(static_cast<std::size_t>(cu), std::vector<Point3D>(static_cast<std::size_t>(cv)));
    flat_points.assign(static_cast<std::size_t>(cu) * static_cast<std::size_t>(cv), Point3D());
    for (int j = 0; j < cu; ++j) {
        for (int k = 0; k < cv; ++k) {
            const Eigen::Vector3d fromCentre = X.row(j + k * cu).transpose();
            const Eigen::Vector3d c = centre + fromCentre;
            if (!fromCentre.allFinite() || fromCentre.norm() > bound) {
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
            projection = plane_projection ? *plane_projection : compute_least_squares_plane_projection();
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
        // The refinement measures every net it tries, the one it ends with included.
        std::optional<NetMeasure> measured;
        const bool solved = options.target_deviation > 0.0 ? refine_to_target(projection, failure, measured)
                                                           : solve_control_points(projection);
        result.solve_time_ms = millisecondsSince(solveStart);
        if (!solved) {
            result.warnings.push_back(failure);
            return result;
        }
        // Every point is taken, gross outliers too, and a fit they spoil is refused with its
        // figures, keeping no net: one that swings far beyond the points (over them or over the
        // rest of its extent), or one over a plane that a few points far off the rest stand
        // upright across the bulk, which then folds over it so that no sheet over the plane comes
        // near most of the points; one whose parameters a point far out along the sheet stretches;
        // one that a few outliers bend, or that many on both sides pull from the rest.
        const auto refuse = [&](const std::string& why) {
            control_points.clear();
            flat_points.clear();
            result.warnings.push_back(why);
            return result;
        };
        if (const DataReach reach = reachBeyondData(net_view(), *point_box); !reach.within())
            return refuse("The fitted surface leaves the data's reach: " + reach.figures());
        if (const BulkSpread spread = bulk_spread(projection); spread.along_normal > kBulkAcrossPlane * spread.across_plane)
            return refuse("The projection plane stands across the bulk of the points: the middle half of them spreads " +
                          figure(spread.along_normal) + " along its normal but only " + figure(spread.across_plane) +
                          " across it, as points far off the rest turn it");
        if (const ParameterSpread taken = parameter_spread();
            std::min(taken.along_u, taken.along_v) < kLeastParameterBulk)
            return refuse("The parameters are stretched by points far from the rest: the middle nine tenths of the points take only " +
                          figure(100.0 * taken.along_u) + " % of the range along u and " + figure(100.0 * taken.along_v) +
                          " % along v, leaving them a few control points");
        const std::vector<double> distances = deviations();
        if (const FarPoints far = far_points(distances); far.count > 0)
            return refuse("Points lie far off the fitted surface: " + std::to_string(far.count) + " of them up to " +
                          figure(far.farthest) + " from it (over a tenth of the points' diagonal " + figure(far.diagonal) +
                          "), each over twice as far as its neighbours, while three quarters of all lie within " + figure(far.bulk) +
                          ", as gross outliers bend it");
        if (const PulledFit pulled = pulled_fit(distances); pulled.plain_median > kPulledOverRobust * pulled.robust_median)
            return refuse("Points far off the fitted surface pull it from the rest: half of the points lie over " +
                          figure(pulled.plain_median) + " from it (over a hundredth of the points' diagonal " +
                          figure(pulled.diagonal) + "), where a fit weighing down the " + std::to_string(pulled.weighed_down) +
                          " farthest comes within " + figure(pulled.robust_median) + " of half of them, as outliers on both sides bend it");
        result.degrees = {degree_u, degree_v};
        result.control_grid = {control_count_u, control_count_v};
        result.total_control_points = control_count_u * control_count_v;
        result.data_points = static_cast<int>(points.size());
        if (!measured) {
            measured.emplace();
            for (const double x : distances) {
                measured->largest = std::max(measured->largest, x);
                measured->squares += x * x;
            }
        }
        result.max_deviation = measured->largest;
        result.rms_deviation = points.empty() ? 0.0 : std::sqrt(measured->squares / static_cast<double>(points.size()));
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

spline::SurfaceView SurfaceEngine1::net_view() const
{
    spline::SurfaceView view;
    view.uDegree = degree_u;
    view.vDegree = degree_v;
    view.uKnots = u_knots;
    view.vKnots = v_knots;
    view.uCount = control_count_u;
    view.vCount = control_count_v;
    view.points = flat_points;
    return view;
}

Point3D SurfaceEngine1::evaluate_surface(double u, double v) const
{
    if (!has_surface()) {
        throw std::logic_error("Surface not created yet");
    }
    return Point3D(spline::surfacePoint(net_view(), u, v));
}

std::vector<double> SurfaceEngine1::deviations() const
{
    if (!has_surface() || parameterization.parameters.size() != points.size()) {
        return {};
    }
    return deviations(basis_along(true, u_knots), basis_along(false, v_knots));
}

template <typename Visit>
void SurfaceEngine1::for_each_distance(const DirectionBasis& alongU, const DirectionBasis& alongV,
                                       const std::vector<Point3D>& net, int countV, const Visit& visit) const
{
    Eigen::MatrixX3d coordinates(static_cast<Eigen::Index>(net.size()), 3);
    for (std::size_t c = 0; c < net.size(); ++c)
        coordinates.row(static_cast<Eigen::Index>(c)) = net[c].asVector().transpose();
    // The cubic net, by far the most common, with its loops known to the compiler.
    if (alongU.degree == 3 && alongV.degree == 3) {
        for (std::size_t i = 0; i < points.size(); ++i)
            visit(i, netDistance<4, 4>(i, alongU, alongV, coordinates, countV, points[i]));
    } else {
        for (std::size_t i = 0; i < points.size(); ++i)
            visit(i, netDistance<0, 0>(i, alongU, alongV, coordinates, countV, points[i]));
    }
}

std::vector<double> SurfaceEngine1::deviations(const DirectionBasis& alongU, const DirectionBasis& alongV) const
{
    std::vector<double> d(points.size());
    for_each_distance(alongU, alongV, flat_points, control_count_v, [&](std::size_t i, double distance) { d[i] = distance; });
    return d;
}

SurfaceEngine1::NetMeasure SurfaceEngine1::measure(const DirectionBasis& alongU, const DirectionBasis& alongV,
                                                   const std::vector<Point3D>& net, int countV,
                                                   const std::vector<int>& intervalU, const std::vector<int>& intervalV) const
{
    NetMeasure result;
    result.alongU.assign(intervalU.empty() ? 0 : static_cast<std::size_t>(intervalU.back()) + 1, 0.0);
    result.alongV.assign(intervalV.empty() ? 0 : static_cast<std::size_t>(intervalV.back()) + 1, 0.0);
    result.pointsU.assign(result.alongU.size(), 0);
    result.pointsV.assign(result.alongV.size(), 0);
    for_each_distance(alongU, alongV, net, countV, [&](std::size_t i, double d) {
        result.largest = std::max(result.largest, d);
        result.squares += d * d;
        const auto ku = static_cast<std::size_t>(intervalU[static_cast<std::size_t>(alongU.first[i])]);
        const auto kv = static_cast<std::size_t>(intervalV[static_cast<std::size_t>(alongV.first[i])]);
        result.alongU[ku] = std::max(result.alongU[ku], d);
        result.alongV[kv] = std::max(result.alongV[kv], d);
        ++result.pointsU[ku];
        ++result.pointsV[kv];
    });
    return result;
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
