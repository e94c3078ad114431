/*
 * Fits a B-spline surface to a set of points, with optional constraints, by solving one linear
 * system per fit. Points get their (u, v) parameters from a projection onto a least-squares plane,
 * or from the caller; the pipeline then settles the grid, builds and solves the system and
 * measures the residuals. If configured, further rounds move the parameters to the foot points on
 * the latest surface and run the same pipeline again. Configuration, cached grid and statistics
 * are shared between calls. A failed fit returns null with the reason in the metrics, while a
 * cancellation leaves as an exception.
 */
#include "reconstruction/surface_reconstructor.h"

#include "fitting/surface_engine1.h"
#include "foundation/debug_output.h"
#include "reconstruction/quality_assessor.h"
#include "surfaces/surface_projection.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace orn::geometry::zevovid_ozidur4 {

namespace {

// The message in validate_reconstruction_parameters spells this number out, so the two have to
// change together.
constexpr std::size_t kMinimumPoints = 9;
// Data points per control point a grid needs for the noise to average out of the fit.
constexpr std::size_t kPointsPerControlPoint = 4;
// The dense normal equations of 2,500 control points take 50 MB and about a second to factor.
constexpr std::size_t kMaxControlPoints = 2500;
constexpr int kCorrectionRounds = 6;
// Share of the RMS a correction round must remove to earn another one: from 0.5, the refit has to
// get below 0.4995.
constexpr double kCorrectionGain = 1e-3;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Coordinates closer than this (of the unit square) are one station of a respaced axis.
constexpr double kSameStation = 1e-9;

// The distinct values of `values` (all in [0, 1]), ascending.
std::vector<double> stationsOf(std::vector<double> values)
{
    // Sorting lets one pass find the groups. Each value is compared with the one that opened the
    // current station, not with its neighbour, so a chain of close values cannot stretch a
    // station: 0, 0.8e-9 and 1.6e-9 give two stations, at 0 and 1.6e-9.
    std::sort(values.begin(), values.end());
    std::vector<double> stations;
    for (const double value : values)
        if (stations.empty() || value - stations.back() > kSameStation)
            stations.push_back(value);
    return stations;
}

// Each value moved to its station's place when the stations are stepped by `step` of the gap to
// the next; unchanged for chord length or a single station.
void respace(std::vector<double>& values, PointParameterization method)
{
    const std::vector<double> stations = stationsOf(values);
    if (method == PointParameterization::CHORD_LENGTH || stations.size() < 2)
        return;
    // Positions are running sums of the steps, scaled to end at 1 further down. Stations 0, 0.2
    // and 1 have gaps of 0.2 and 0.8, whose roots stand 1 to 2, so they move to 0, 1/3 and 1; the
    // uniform rule puts them at 0, 1/2 and 1.
    std::vector<double> placed(stations.size(), 0.0);
    for (std::size_t k = 1; k < stations.size(); ++k) {
        const double gap = stations[k] - stations[k - 1];
        placed[k] = placed[k - 1] + (method == PointParameterization::UNIFORM ? 1.0 : std::sqrt(gap));
    }
    for (double& value : values) {
        // A value's station is the last one not above it (each station opens its group).
        const auto at = std::upper_bound(stations.begin(), stations.end(), value) - stations.begin() - 1;
        // The divisor is above zero because there are at least two stations and every step is
        // positive. Values of one station receive exactly the same coordinate, so points on a
        // common grid line stay on it.
        value = placed[static_cast<std::size_t>(at)] / placed.back();
    }
}

// Automatic choice: the even steps of the uniform rule for a small set or a regular grid.
PointParameterization chosenFor(const std::vector<double>& u, const std::vector<double>& v)
{
    constexpr std::size_t kSmallSet = 16;
    // A full grid has as many points as its distinct u and v values multiplied: 20 points on 5 by
    // 4 lines pass, while 20 scattered points with all coordinates different give 400 and fail. A
    // missing or repeated point also breaks the equality.
    const bool grid = stationsOf(u).size() * stationsOf(v).size() == u.size();
    return u.size() < kSmallSet || grid ? PointParameterization::UNIFORM : PointParameterization::CHORD_LENGTH;
}

// 1 without constraints, falling towards 0 as their violation grows against the tolerance.
double constraintSatisfaction(std::size_t constraint_count, double violation, double fitting_tolerance)
{
    // A violation equal to the tolerance gives 0.5, and one three times as large gives 0.25. The
    // floor of 1e-12 keeps the division defined for a tolerance of zero.
    return constraint_count == 0 ? 1.0 : 1.0 / (1.0 + violation / std::max(fitting_tolerance, 1e-12));
}

} // namespace

SurfaceReconstructor::SurfaceReconstructor(const ReconstructionConfig& config)
    : config(config), builder(SystemBuilderOptions(), 1e-12), solver(SolverConfiguration())
{
}

void SurfaceReconstructor::set_configuration(const ReconstructionConfig& value)
{
    config = value;
    cached_grid.reset();
}

// Keeps one grid, the last one built, and hands out a copy of it. The copy is needed because the
// pipeline moves its grid into the result, while the cached one must remain for the next call.
// Correction rounds ask for the same degrees and counts as the first fit, so they are served from
// the cache; a change in any of the four values replaces it.
std::unique_ptr<ParametricGrid> SurfaceReconstructor::grid_for(int degree_u, int degree_v, int count_u, int count_v)
{
    if (cached_grid && cached_grid->getUDegree() == degree_u && cached_grid->getVDegree() == degree_v &&
        cached_grid->getUCount() == count_u && cached_grid->getVCount() == count_v) {
        ++statistics.grid_cache_hits;
        return std::make_unique<ParametricGrid>(*cached_grid);
    }
    cached_grid.emplace(degree_u, degree_v, count_u, count_v);
    ++statistics.grids_created;
    return std::make_unique<ParametricGrid>(*cached_grid);
}

// Called by reconstruct_surface once its pipeline has returned, so failed fits are counted too,
// but input rejected by validation or parameterization is not. Fits with parameters from the
// caller do not pass through here.
void SurfaceReconstructor::update_performance_statistics(ReconstructionStrategy strategy, double seconds)
{
    ++statistics.total_reconstructions;
    statistics.total_time += seconds;
    statistics.average_time = statistics.total_time / static_cast<double>(statistics.total_reconstructions);
    // Usage is a list of pairs searched in order; a strategy gets its entry, with a count of 1,
    // the first time it is used.
    const auto used = std::find_if(statistics.strategy_usage.begin(), statistics.strategy_usage.end(),
                                   [&](const auto& entry) { return entry.first == strategy; });
    if (used != statistics.strategy_usage.end())
        ++used->second;
    else
        statistics.strategy_usage.emplace_back(strategy, 1);
}

void SurfaceReconstructor::log_message(const std::string& message) const
{
    if (log_callback)
        log_callback("[SurfaceReconstructor] " + message);
}

std::pair<int, int> SurfaceReconstructor::supported_grid(std::size_t point_count, int asked_u, int asked_v,
                                                         bool constrained)
{
    // Without constraints the points limit the net: 100 points allow 25 control points, and any
    // set under 68 points is still allowed 16. With active constraints only the fixed ceiling
    // applies, however few the points are.
    const std::size_t most =
        constrained ? kMaxControlPoints
                    : std::min(kMaxControlPoints, std::max<std::size_t>(16, point_count / kPointsPerControlPoint));
    // The other direction has at least 2, so neither can exceed half the total.
    const int half = static_cast<int>(most / 2);
    int u = std::clamp(asked_u, 2, half);
    int v = std::clamp(asked_v, 2, half);
    // The larger count gives way one step at a time, so the net drifts towards a square one rather
    // than keeping the proportions asked for. With 100 points, 10x10 shrinks to 5x5, and 40x4 is
    // first clamped to 12x4 and then ends at 6x4. The loop terminates because the limit is at
    // least 16 and 2x2 is far below it.
    while (static_cast<std::size_t>(u) * static_cast<std::size_t>(v) > most)
        (u >= v ? u : v) -= 1;
    return {u, v};
}

// Only too few points or a coordinate that is not finite clear is_valid, and both return at once
// with an issue recorded, which reconstruct_surface relies on when it reads the first issue. The
// later checks only add advice; reconstruct_surface does not apply suggested_config, so a caller
// who wants it has to set it.
SurfaceReconstructor::ValidationResult
SurfaceReconstructor::validate_reconstruction_parameters(const std::vector<foundation::Point3D>& points,
                                                         const ConstraintSet& constraints) const
{
    ValidationResult result;
    result.suggested_config = config;
    if (points.size() < kMinimumPoints) {
        result.is_valid = false;
        result.issues.emplace_back("Insufficient data points (minimum 9 required)");
        return result;
    }
    // Has to come before the statistics below, since a NaN or infinite coordinate would make the
    // aspect ratio meaningless.
    if (!std::all_of(points.begin(), points.end(), [](const foundation::Point3D& p) { return p.asVector().allFinite(); })) {
        result.is_valid = false;
        result.issues.emplace_back("Data points must be finite");
        return result;
    }
    if (reconstruction_utils::compute_data_statistics(points).aspect_ratio > 100.0) {
        result.issues.emplace_back("Highly anisotropic data distribution detected");
        result.suggestions.emplace_back("Consider preprocessing to balance aspect ratio");
    }
    if (static_cast<std::size_t>(config.initial_grid_u) * static_cast<std::size_t>(config.initial_grid_v) >
        points.size()) {
        result.issues.emplace_back("More control points than data points");
        result.suggestions.emplace_back("Reduce grid resolution or increase data density");
        // Aims at a square net with about 0.8 control points per data point, rounded down: 50
        // points give the root of 40, so 6 per direction. The floor of 3 still fits the smallest
        // accepted set, as 3x3 is 9.
        const int suggested = std::max(3, static_cast<int>(std::sqrt(0.8 * static_cast<double>(points.size()))));
        result.suggested_config.initial_grid_u = suggested;
        result.suggested_config.initial_grid_v = suggested;
    }
    if (!constraints.empty()) {
        result.suggestions.emplace_back("Constraints detected - consider using CONSTRAINED_SMOOTHING strategy");
        result.suggested_config.strategy = ReconstructionStrategy::CONSTRAINED_SMOOTHING;
    }
    return result;
}

// Projects the points onto their least-squares plane, scales the plane coordinates to the unit
// square and respaces each axis by the chosen rule. The result has one pair per point in the order
// of the input, because later steps match points and parameters by index. A point set without
// extent in both plane directions throws, which reconstruct_surface turns into a failed result.
std::vector<std::pair<double, double>> SurfaceReconstructor::parameterize(const std::vector<foundation::Point3D>& points,
                                                                          PointParameterization method)
{
    const ParameterizationResult projection = project_onto_least_squares_plane(points);
    if (projection.parameters.size() != points.size())
        throw std::runtime_error("Degenerate point distribution");
    foundation::debugLog() << "SE4: least-squares plane projection quality = " << projection.quality << "\n";
    const Eigen::Vector3d u_axis = projection.axes[0].asVector(), v_axis = projection.axes[1].asVector();
    std::vector<Eigen::Vector2d> flat(points.size());
    Eigen::AlignedBox2d box;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The two dot products drop the height above the plane, so points stacked along its normal
        // end up with equal parameters.
        const Eigen::Vector3d d = points[i].asVector() - projection.origin.asVector();
        flat[i] = Eigen::Vector2d(d.dot(u_axis), d.dot(v_axis));
        box.extend(flat[i]);
    }
    const Eigen::Vector2d extent = box.sizes();
    // The limit follows the larger extent: a set 10 long must be wider than 1e-11. Written as a
    // negated comparison, the test also rejects a NaN extent, and it has to precede the division
    // by the extent.
    if (!(extent.minCoeff() > 1e-12 * std::max(1.0, extent.maxCoeff())))
        throw std::runtime_error("Degenerate point distribution");
    std::vector<double> u, v;
    u.reserve(points.size());
    v.reserve(points.size());
    for (const Eigen::Vector2d& q : flat) {
        // Each axis is scaled by its own extent, so a 10 by 2 patch fills the whole square and its
        // middle lands on (0.5, 0.5). The clamp takes off rounding that would leave the unit
        // range.
        const Eigen::Vector2d unit = (q - box.min()).cwiseQuotient(extent);
        u.push_back(std::clamp(unit.x(), 0.0, 1.0));
        v.push_back(std::clamp(unit.y(), 0.0, 1.0));
    }
    // AUTOMATIC has to be resolved before respace, which knows chord length and uniform by name
    // and treats any other method as the square-root rule. One choice, made from both axes, serves
    // both.
    if (method == PointParameterization::AUTOMATIC)
        method = chosenFor(u, v);
    respace(u, method);
    respace(v, method);
    std::vector<std::pair<double, double>> parameters;
    parameters.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        parameters.emplace_back(u[i], v[i]);
    return parameters;
}

// Runs validation, parameterization, the first fit and the optional correction in that order, each
// stage needing the one before it. On failure it returns null and leaves the reason in the
// metrics. A cancellation thrown by the pipeline or the correction passes straight through, so
// neither the total time nor the statistics are updated for that run.
std::unique_ptr<ReconstructedSurface>
SurfaceReconstructor::reconstruct_surface(const std::vector<foundation::Point3D>& points,
                                          const ConstraintSet& constraints, ReconstructionMetrics& metrics)
{
    const auto start = std::chrono::steady_clock::now();
    const ValidationResult check = validate_reconstruction_parameters(points, constraints);
    if (!check.is_valid) {
        metrics.success = false;
        metrics.error_message = "Input validation failed: " + check.issues.front();
        log_message(metrics.error_message);
        return nullptr;
    }
    std::vector<std::pair<double, double>> parameters;
    try {
        parameters = parameterize(points, config.parameterization);
    } catch (const std::exception& error) {
        metrics.success = false;
        metrics.error_message = std::string("Parameterization failed: ") + error.what();
        log_message(metrics.error_message);
        return nullptr;
    }
    auto result = execute_reconstruction_pipeline(points, parameters, constraints, metrics);
    if (result && config.correct_parameters)
        correct_parameters(points, constraints, result, metrics);
    metrics.total_time = secondsSince(start);
    update_performance_statistics(config.strategy, metrics.total_time);
    if (!result)
        log_message(metrics.error_message);
    // The result received its copy of the metrics while the fit was measured, before the total
    // time was known, so the time is written into that copy separately.
    if (result)
        result->metrics.total_time = metrics.total_time;
    return result;
}

std::unique_ptr<ReconstructedSurface>
SurfaceReconstructor::reconstruct_surface_with_parameters(const std::vector<foundation::Point3D>& points,
                                                          const std::vector<std::pair<double, double>>& parameters,
                                                          const ConstraintSet& constraints,
                                                          ReconstructionMetrics& metrics)
{
    // This route skips the point validation, the parameter correction and the statistics; the fit
    // stays at exactly the parameters given.
    if (points.size() != parameters.size()) {
        metrics.success = false;
        metrics.error_message = "Data points and parameters size mismatch";
        return nullptr;
    }
    return execute_reconstruction_pipeline(points, parameters, constraints, metrics);
}

std::unique_ptr<ReconstructedSurface>
SurfaceReconstructor::execute_reconstruction_pipeline(const std::vector<foundation::Point3D>& points,
                                                      const std::vector<std::pair<double, double>>& parameters,
                                                      const ConstraintSet& constraints, ReconstructionMetrics& metrics)
{
    try {
        // Active constraints, not merely listed ones, lift the limit that the number of points
        // sets on the grid.
        const auto [grid_u, grid_v] = supported_grid(points.size(), config.initial_grid_u, config.initial_grid_v,
                                                     constraints.active_count() > 0);
        if (grid_u != config.initial_grid_u || grid_v != config.initial_grid_v)
            foundation::debugLog() << "SE4: grid " << config.initial_grid_u << "x" << config.initial_grid_v
                                   << " reduced to " << grid_u << "x" << grid_v << " for " << points.size()
                                   << " points\n";
        // The degrees asked, or bicubic where the grid has the room and lower on a coarser one.
        const int degree_u = config.degree_u > 0 ? config.degree_u : std::min(3, grid_u - 1);
        const int degree_v = config.degree_v > 0 ? config.degree_v : std::min(3, grid_v - 1);
        // A degree p needs at least p + 1 control points. Degree 5 asked for 60 points on a 10x10
        // grid fails here, because the grid has already been cut to 4x4; an explicit degree is
        // refused rather than lowered.
        if (degree_u >= grid_u || degree_v >= grid_v) {
            metrics.success = false;
            metrics.error_message = "Degrees " + std::to_string(degree_u) + "x" + std::to_string(degree_v) +
                                    " need more control points than the " + std::to_string(grid_u) + "x" +
                                    std::to_string(grid_v) + " that " + std::to_string(points.size()) +
                                    " points determine";
            return nullptr;
        }
        auto grid = grid_for(degree_u, degree_v, grid_u, grid_v);

        progress.check(0.05);
        auto phase = std::chrono::steady_clock::now();
        SystemMatrix system = builder.build_system(points, parameters, constraints, *grid);
        // Must be set between building and solving, since the solver receives it as part of the
        // system. It is the only point in this pipeline where the strategy influences the fit.
        system.hold_weakly_reached = config.strategy == ReconstructionStrategy::ROBUST_ESTIMATION;
        metrics.system_build_time = secondsSince(phase);
        progress.check(0.3);

        phase = std::chrono::steady_clock::now();
        SolutionMetrics solution;
        std::vector<foundation::Point3D> net = solver.solve_surface_system(system, solution);
        metrics.solve_time = secondsSince(phase);
        progress.check(0.6);
        // A solver failure is reported through its metrics rather than by an exception, so the net
        // must not be used before this check.
        if (!solution.success) {
            metrics.success = false;
            metrics.numerically_stable = false;
            metrics.error_message = "Matrix solver failed: " + solution.message;
            return nullptr;
        }

        auto result = std::make_unique<ReconstructedSurface>();
        result->control_points = std::move(net);
        result->u_knots = grid->getUKnots();
        result->v_knots = grid->getVKnots();
        result->degree_u = grid->getUDegree();
        result->degree_v = grid->getVDegree();
        // From here on the local grid pointer is empty. Knots and degrees had to be read before
        // the move, and the area, centroid, box and energy below work through the grid now owned
        // by the result.
        result->grid = std::move(grid);
        result->surface_area = result->grid->compute_surface_area(result->control_points);
        result->centroid = compute_surface_centroid(*result);
        result->bounding_box = compute_surface_bounding_box(*result);
        result->parameters = parameters;
        metrics.surface_energy = compute_surface_energy(*result);
        metrics.constraint_violation = solution.constraint_violation;
        metrics.constraint_satisfaction =
            constraintSatisfaction(system.num_constraints, solution.constraint_violation, config.fitting_tolerance);
        metrics.condition_number = solution.condition_number;
        metrics.grid_size_u = grid_u;
        metrics.grid_size_v = grid_v;
        // An estimate in bytes: the stored rows, four doubles per row of the right-hand side, and
        // two dense square matrices over control points plus constraints. For 100 control points
        // without constraints the matrices alone count 160,000 bytes. Converting to double first
        // keeps the product from overflowing an integer.
        metrics.working_memory =
            static_cast<double>(system.row_values.size() + 4 * system.rhs_x.size()) * sizeof(double) +
            static_cast<double>(system.num_control_points + system.num_constraints) *
                (system.num_control_points + system.num_constraints) * sizeof(double) * 2.0;
        metrics.success = true;
        metrics.numerically_stable = solution.quality_ok;
        // Comes last because it copies the metrics into the result; a field set after this call
        // would reach the caller's metrics but not the result's.
        measure_fit(*result, points, metrics);
        foundation::debugLog() << "Reconstruction completed: RMS " << metrics.rms_error << ", grid " << grid_u << "x"
                               << grid_v << "\n";
        return result;
    } catch (const OperationCancelled&) {
        // Rethrown ahead of the general handler, so that a stop requested through the progress
        // gate is not reported as a failed fit.
        throw;
    } catch (const std::exception& error) {
        metrics.success = false;
        metrics.numerically_stable = false;
        metrics.error_message = std::string("Pipeline error: ") + error.what();
        return nullptr;
    }
}

namespace {

// RMS and largest of the errors into the metrics; both 0 for none.
void takeErrorFigures(const std::vector<double>& errors, ReconstructionMetrics& metrics)
{
    // Errors are taken as distances, so the maximum can start from 0. Errors of 3 and 4 give an
    // RMS of about 3.54 and a maximum of 4.
    double squares = 0.0;
    metrics.max_error = 0.0;
    for (const double error : errors) {
        squares += error * error;
        metrics.max_error = std::max(metrics.max_error, error);
    }
    metrics.rms_error = errors.empty() ? 0.0 : std::sqrt(squares / static_cast<double>(errors.size()));
}

} // namespace

void SurfaceReconstructor::measure_fit(ReconstructedSurface& result, const std::vector<foundation::Point3D>& points,
                                       ReconstructionMetrics& metrics) const
{
    // Reads the parameters stored in the result, so these must be in place before the call and
    // match the points by index.
    result.fitting_errors = compute_point_fitting_errors(result, points, result.parameters);
    takeErrorFigures(result.fitting_errors, metrics);
    metrics.outlier_count = 0;
    // Cleared even when detection is off, so that measuring a result again leaves no flags from an
    // earlier pass.
    result.outlier_flags.clear();
    if (config.enable_outlier_detection) {
        result.outlier_flags = detect_outliers(points, result, result.parameters, config.outlier_threshold);
        metrics.outlier_count =
            static_cast<std::uint64_t>(std::count(result.outlier_flags.begin(), result.outlier_flags.end(), true));
    }
    result.metrics = metrics;
}

void SurfaceReconstructor::correct_parameters(const std::vector<foundation::Point3D>& points,
                                              const ConstraintSet& constraints,
                                              std::unique_ptr<ReconstructedSurface>& result,
                                              ReconstructionMetrics& metrics)
{
    // The plane's parameters follow a curved or tilted surface only roughly, and a fit at them
    // measures the points against the wrong surface points. At the foot points the residuals are
    // the points' distances to the surface, which the next fit then lowers.
    // Each foot is searched from the point's current parameters, so that a point keeps to its own
    // part of the surface where a fold brings another part near.
    const auto foot_points = [&points](const ReconstructedSurface& surface) {
        return refineClosestParameters(surface.grid->surface_of(surface.control_points), points,
                                       surface.parameters);
    };
    // Stops as soon as the RMS is under the fitting tolerance, so a first fit that is already good
    // enough is not repeated.
    for (int round = 0; round < kCorrectionRounds && !(metrics.rms_error < config.fitting_tolerance); ++round) {
        progress.check(0.6 + 0.4 * round / kCorrectionRounds);
        // The refit works on its own copy of the metrics. If it fails or comes out worse, the loop
        // ends with the previous surface and its figures untouched.
        ReconstructionMetrics refit_metrics = metrics;
        auto refit = execute_reconstruction_pipeline(points, foot_points(*result), constraints, refit_metrics);
        if (!refit || !(refit_metrics.rms_error <= metrics.rms_error))
            break;
        // Has to be decided before the metrics are overwritten below, because it compares the new
        // RMS with the old one. A smaller gain is still kept; it only ends the rounds.
        const bool worth_another = refit_metrics.rms_error < (1.0 - kCorrectionGain) * metrics.rms_error;
        result = std::move(refit);
        metrics = refit_metrics;
        foundation::debugLog() << "SE4: parameter correction round " << round + 1 << ", RMS " << metrics.rms_error
                               << "\n";
        if (!worth_another)
            break;
    }
    // Runs even if no round was accepted. The stored parameters are those the surface was fitted
    // at, so they are moved to its foot points and the errors, outlier flags and metrics measured
    // again to belong to the same parameters.
    result->parameters = foot_points(*result);
    measure_fit(*result, points, metrics);
}

// Builds a separate result with its own copy of the grid and leaves the given surface unchanged.
// The net is not refitted: only the parameters, errors, outliers, energy and constraint figures
// are worked out anew, which is why area and centroid can be copied. The given parameters serve as
// starting points for the foot search.
std::unique_ptr<ReconstructedSurface>
SurfaceReconstructor::post_process_surface(const ReconstructedSurface& surface,
                                           const std::vector<foundation::Point3D>& points,
                                           const std::vector<std::pair<double, double>>& parameters,
                                           const ConstraintSet& constraints) const
{
    if (!surface.grid || surface.control_points.empty())
        throw std::invalid_argument("The surface has no control net to post-process");
    if (points.size() != parameters.size())
        throw std::invalid_argument("Data points and parameters size mismatch");
    auto result = std::make_unique<ReconstructedSurface>();
    result->control_points = surface.control_points;
    result->grid = std::make_unique<ParametricGrid>(*surface.grid);
    result->u_knots = surface.u_knots;
    result->v_knots = surface.v_knots;
    result->degree_u = surface.degree_u;
    result->degree_v = surface.degree_v;
    result->surface_area = surface.surface_area;
    result->centroid = surface.centroid;
    result->bounding_box = compute_surface_bounding_box(*result);
    // Residuals at parameters the surface was not fitted at would measure the points against the
    // wrong surface points; at their foot points they are the points' distances to it.
    result->parameters =
        refineClosestParameters(result->grid->surface_of(result->control_points), points, parameters);
    // Starting from the surface's metrics carries over what is not measured again here, such as
    // the timings, the condition number and the grid size.
    ReconstructionMetrics metrics = surface.metrics;
    metrics.success = true;
    metrics.error_message.clear();
    metrics.surface_energy = compute_surface_energy(*result);
    const std::vector<Constraint> active = constraints.get_active_constraints();
    // The violations are combined as the root of their summed squares, so 0.3 and 0.4 make 0.5. It
    // is a total rather than an average, and more violated constraints raise it.
    double squares = 0.0;
    for (const Constraint& constraint : active) {
        const double violation = QualityAssessor::constraint_violation(*result, constraint);
        squares += violation * violation;
    }
    metrics.constraint_violation = std::sqrt(squares);
    metrics.constraint_satisfaction =
        constraintSatisfaction(active.size(), metrics.constraint_violation, config.fitting_tolerance);
    measure_fit(*result, points, metrics);
    return result;
}

std::vector<double>
SurfaceReconstructor::compute_point_fitting_errors(const ReconstructedSurface& surface,
                                                   const std::vector<foundation::Point3D>& points,
                                                   const std::vector<std::pair<double, double>>& parameters) const
{
    return compute_fitting_residuals(surface, points, parameters);
}

std::vector<bool> SurfaceReconstructor::detect_outliers(const std::vector<foundation::Point3D>& points,
                                                        const ReconstructedSurface& surface,
                                                        const std::vector<std::pair<double, double>>& parameters,
                                                        double threshold) const
{
    return apply_statistical_outlier_test(compute_point_fitting_errors(surface, points, parameters), threshold);
}

std::vector<bool> SurfaceReconstructor::apply_statistical_outlier_test(const std::vector<double>& residuals,
                                                                       double threshold)
{
    std::vector<bool> flags(residuals.size(), false);
    const auto [mean, deviation] = reconstruction_utils::mean_and_deviation(residuals);
    // The test is two-sided: with a mean of 0.2, a deviation of 0.1 and a threshold of 1.5,
    // residuals above 0.35 and below 0.05 are both flagged. The strict comparison leaves a
    // residual equal to the mean unflagged when the deviation is 0.
    for (std::size_t i = 0; i < residuals.size(); ++i)
        flags[i] = std::abs(residuals[i] - mean) > threshold * deviation;
    return flags;
}

namespace {

// The reference points into the surface and lives no longer than its grid. Evaluation and sampling
// throw through this check, whereas compute_surface_energy answers 0 for the same state and
// analyze_reconstruction_quality returns an error message.
const ParametricGrid& netGrid(const ReconstructedSurface& surface)
{
    if (!surface.grid || surface.control_points.empty())
        throw std::invalid_argument("The surface has no control net to evaluate");
    return *surface.grid;
}

} // namespace

foundation::Point3D SurfaceReconstructor::evaluate_surface(const ReconstructedSurface& surface, double u,
                                                           double v) const
{
    return netGrid(surface).evaluate_surface(surface.control_points, u, v);
}

void SurfaceReconstructor::evaluate_surface_derivatives(const ReconstructedSurface& surface, double u, double v,
                                                        foundation::Vector3D& du, foundation::Vector3D& dv) const
{
    const ParametricGrid& grid = netGrid(surface);
    du = grid.evaluate_surface_derivative_u(surface.control_points, u, v);
    dv = grid.evaluate_surface_derivative_v(surface.control_points, u, v);
}

// Averages the squared lengths of the two first derivatives over a 20x20 grid that includes the
// edges. A flat rectangle of 2 by 3 with even parameters gives 4 + 9 = 13. It measures stretch,
// not bending, and doubling all coordinates makes it four times as large.
double SurfaceReconstructor::compute_surface_energy(const ReconstructedSurface& surface) const
{
    if (!surface.grid || surface.control_points.empty())
        return 0.0;
    double sum = 0.0;
    foundation::Vector3D d[3][3];
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 20; ++j) {
            surface.grid->evaluate_derivatives(surface.control_points, i / 19.0, j / 19.0, d);
            sum += d[1][0].asVector().squaredNorm() + d[0][1].asVector().squaredNorm();
        }
    }
    return sum / 400.0;
}

// Measures at the parameters exactly as given, without a foot point search, so the errors can
// exceed the true distances to the surface. Constraints and outliers are not looked at. Success is
// set only after everything has been measured; the early returns leave a message instead.
ReconstructionMetrics
SurfaceReconstructor::analyze_reconstruction_quality(const ReconstructedSurface& surface,
                                                     const std::vector<foundation::Point3D>& points,
                                                     const std::vector<std::pair<double, double>>& parameters) const
{
    ReconstructionMetrics metrics;
    if (!surface.grid || surface.control_points.empty()) {
        metrics.error_message = "The surface has no control net to measure";
        return metrics;
    }
    if (points.size() != parameters.size()) {
        metrics.error_message = "Data points and parameters size mismatch";
        return metrics;
    }
    takeErrorFigures(compute_point_fitting_errors(surface, points, parameters), metrics);
    metrics.surface_energy = compute_surface_energy(surface);
    metrics.grid_size_u = surface.grid->getUCount();
    metrics.grid_size_v = surface.grid->getVCount();
    metrics.success = true;
    return metrics;
}

std::vector<foundation::Point3D> SurfaceReconstructor::sample_surface_uniform(const ReconstructedSurface& surface,
                                                                              int count_u, int count_v) const
{
    constexpr long long max_samples = 10'000'000;
    // At least 2 per direction because the loop divides by the count less one. The product is
    // formed in long long, as 100,000 by 100,000 would overflow an int before it could be
    // compared.
    if (count_u < 2 || count_v < 2 || static_cast<long long>(count_u) * count_v > max_samples)
        throw std::invalid_argument("Sample counts must be at least 2 each and at most 10^7 points in all");
    const ParametricGrid& grid = netGrid(surface);
    std::vector<foundation::Point3D> samples;
    samples.reserve(static_cast<std::size_t>(count_u) * static_cast<std::size_t>(count_v));
    // Samples are stored with v running fastest, so sample (i, j) sits at i * count_v + j. For 3
    // by 5 samples, (1, 2) has index 7 and lies at u = 0.5, v = 0.5.
    for (int i = 0; i < count_u; ++i) {
        for (int j = 0; j < count_v; ++j)
            samples.push_back(
                grid.evaluate_surface(surface.control_points, double(i) / (count_u - 1), double(j) / (count_v - 1)));
    }
    return samples;
}

} // namespace orn::geometry::zevovid_ozidur4
