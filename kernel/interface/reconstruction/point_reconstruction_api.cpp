// Point-cloud reconstruction through the flat interface: reconstructor settings and constraint
// sets under ids of their own, and reconstructions stored as B-spline surfaces.

#include "fitting/data_reach.h"
#include "interface/registry.h"
#include "interface/reconstruction/progress_support.h"
#include "interface/tolvane.h"
#include "reconstruction/surface_reconstructor.h"
#include "foundation/spline_core.h"
#include "surfaces/bspline_surface.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

using namespace orn::geometry::zevovid_ozidur4;
using orn::foundation::Point3D;
using orn_internal::fail;
using orn_internal::runGuarded;

namespace {

// Turns a caller's array of points into a stored B-spline surface, steered by settings kept in a
// record under an integer id. An entry point looks up its record, checks the input and the output
// pointers, and only then hands over to runReconstruction, which builds the configuration afresh,
// fits, checks the fit against the data and stores the result. The record carries settings into
// the run and the figures of the last successful run out of it, where the metrics call reads them.
// Constraint sets live in a second map and join a run only through the constrained entry points. A
// reconstructor or a set must therefore be created before any call that names its id.
struct ReconstructorRecord {
    int quality_level = 1;
    int strategy = 0;
    int initial_grid_u = 4;
    int initial_grid_v = 4;
    double fitting_tolerance = 1e-6;
    double smoothness_weight = 0.1;
    int degree_u = 0; // 0: bicubic where the grid has room
    int degree_v = 0;
    PointParameterization parameterization = PointParameterization::CHORD_LENGTH;
    double computation_time = 0.0;
    double memory_usage = 0.0; // megabytes of matrices the last reconstruction held
    // Size of the net the last successful run ended with, which may differ from the initial grid.
    // Creation sets both alike, so a metrics call before the first run reports the grid asked for.
    int grid_size_u = 4;
    int grid_size_v = 4;
    int num_outliers = 0;
    double quality_score = 0.0;
    double fitting_error = 0.0;
};

// The maps hold shared pointers, so a lookup shares ownership: a record or set erased while a call
// is using it lives until that call lets go.
std::map<int, std::shared_ptr<ReconstructorRecord>> g_reconstructors;
std::map<int, std::shared_ptr<ConstraintSet>> g_constraint_sets;
// The counters only move up and deletion does not lower them, so a deleted id is not handed out
// again. Reconstructors and sets are looked up in separate maps, so an equal number in both would
// still name two different things.
int g_next_reconstructor_id = 1000;
int g_next_constraint_set_id = 10000;

// Upper limit for creation only. Too small a grid is raised to 3 instead of refused.
constexpr int kMaxInitialGrid = 1000;

// Null for an unknown id; callers must test it before use. The returned pointer keeps the record
// alive through a long run, even if a progress callback deletes the reconstructor meanwhile.
std::shared_ptr<ReconstructorRecord> findReconstructor(int id)
{
    const auto found = g_reconstructors.find(id);
    return found == g_reconstructors.end() ? nullptr : found->second;
}

// Same contract as findReconstructor: null when the id is unknown, otherwise shared ownership for
// as long as the caller keeps the pointer.
std::shared_ptr<ConstraintSet> findConstraintSet(int id)
{
    const auto found = g_constraint_sets.find(id);
    return found == g_constraint_sets.end() ? nullptr : found->second;
}

// Why settings are refused, or empty.
std::string settingsError(int quality_level, int strategy, double tolerance, double smoothness)
{
    // These ranges also guard the casts to the enum types in runReconstruction, which do not check
    // the numbers again.
    if (quality_level < 0 || quality_level > 3)
        return "Quality level must be 0 .. 3";
    if (strategy < 0 || strategy > 4)
        return "Strategy must be 0 .. 4";
    // Written as a negated comparison so that NaN is refused too: NaN > 0.0 is false. Infinity
    // passes the first test and is caught by isfinite.
    if (!(tolerance > 0.0) || !std::isfinite(tolerance))
        return "Fitting tolerance must be finite and positive";
    // A negative weight is not an error here; both callers raise it to 0 when they store it.
    if (!std::isfinite(smoothness))
        return "Smoothness weight must be finite";
    return {};
}

// Copies x, y, z triples into points: point 2 comes from elements 6, 7 and 8. The array must hold
// 3 * count numbers and count must not be negative, so cloudError has to pass first.
std::vector<Point3D> readCloud(const double* points, int count)
{
    std::vector<Point3D> cloud;
    cloud.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        cloud.emplace_back(points[3 * i], points[3 * i + 1], points[3 * i + 2]);
    return cloud;
}

// Returns why a point array is refused, or an empty string. The order matters: the null and count
// tests come before the coordinates are read, and a negative count must not reach the cast to
// size_t, where it would become a huge length.
std::string cloudError(const double* points, int count)
{
    if (points == nullptr)
        return "Point array is null";
    if (count < 9)
        return "Insufficient data points (minimum 9 required)";
    if (!orn_internal::allFinite(points, 3 * static_cast<std::size_t>(count)))
        return "Point coordinates must be finite";
    return {};
}

// Score from the measured fit: 0.95 within the tolerance, down to 0.5 beyond five times it.
// 1 / (1 + (RMS error / tolerance)²), scaled by the share of points that are not outliers: 1 for
// an exact fit, 0.5 at the tolerance, falling towards 0 however far beyond it the fit lies.
double qualityScore(const ReconstructionMetrics& metrics, double tolerance, int point_count)
{
    // With an RMS error of 2e-6 and a tolerance of 1e-6 the ratio is 2, so the fit alone scores 1
    // / (1 + 4) = 0.2. If 10 of 100 points are outliers, kept is 0.9 and the score 0.18. The
    // tolerance must not be 0; the clamp to at least 1e-12 when settings are stored sees to that.
    const double ratio = metrics.rms_error / tolerance;
    // The max keeps the division defined for a count of 0.
    const double kept = 1.0 - static_cast<double>(metrics.outlier_count) / std::max(point_count, 1);
    return std::clamp(kept / (1.0 + ratio * ratio), 0.0, 1.0);
}

// The strategy's own route, each from the grid asked for: adaptive refinement doubles it while
// the error stays above the tolerance, hierarchical fitting climbs to it from coarser levels,
// robust estimation leaves outliers out; the others fit the asked grid once.
std::unique_ptr<ReconstructedSurface> runStrategy(SurfaceReconstructor& reconstructor, ReconstructionStrategy strategy,
                                                  const std::vector<Point3D>& cloud, const ConstraintSet& constraints,
                                                  ReconstructionMetrics& metrics)
{
    // One number for both routes that work in levels. It is separate from max_refinement_levels in
    // the configuration, which runReconstruction sets to 2.
    constexpr int kLevels = 3;
    const double tolerance = reconstructor.get_configuration().fitting_tolerance;
    // Of the strategy numbers 0 .. 4 that settingsError lets through, the ones without a case of
    // their own end in the default, a single fit.
    switch (strategy) {
    case ReconstructionStrategy::ADAPTIVE_REFINEMENT:
        return reconstructor.reconstruct_adaptive_quality(cloud, tolerance, kLevels, constraints, metrics);
    case ReconstructionStrategy::HIERARCHICAL_FITTING:
        return reconstructor.reconstruct_hierarchical(cloud, kLevels, constraints, metrics);
    case ReconstructionStrategy::ROBUST_ESTIMATION:
        return reconstructor.reconstruct_robust(cloud, constraints, metrics);
    default:
        return reconstructor.reconstruct_surface(cloud, constraints, metrics);
    }
}

// What one run hands back to its entry point. The handle stays 0 until storeSurface has been
// called, and the entry points copy these values to the caller only after a return of 1.
struct RunResult {
    int surface_handle = 0;
    double quality_score = 0.0;
    ReconstructionMetrics metrics;
};

// Runs the driver and stores the surface; 0 (with the reason as last error) on failure.
int runReconstruction(ReconstructorRecord& record, const std::vector<Point3D>& cloud, int grid_u, int grid_v,
                      double tolerance, const ConstraintSet& constraints, RunResult& run,
                      const orn::geometry::ProgressGate& gate = {})
{
    // Built anew for each run, so changes made through the update and surface form calls take
    // effect at the next reconstruction. Grid and tolerance come from the arguments, not the
    // record, because the constrained path may ask for a larger grid than the one recorded.
    ReconstructionConfig config;
    config.quality_level = static_cast<ReconstructionQuality>(record.quality_level);
    config.strategy = static_cast<ReconstructionStrategy>(record.strategy);
    config.initial_grid_u = grid_u;
    config.initial_grid_v = grid_v;
    // Refinement may at most double the grid, with a ceiling of 20: an initial 4 gives a limit of
    // 8, an initial 12 gives 20 and not 24.
    config.max_grid_u = std::min(2 * grid_u, 20);
    config.max_grid_v = std::min(2 * grid_v, 20);
    config.fitting_tolerance = tolerance;
    config.smoothness_weight = record.smoothness_weight;
    // Quality levels 2 and 3 turn refinement on, 0 and 1 leave it off. This flag is independent of
    // the strategy, which picks the route in runStrategy.
    config.enable_adaptive_refinement = record.quality_level >= 2;
    config.refinement_threshold = 2 * tolerance;
    config.degree_u = record.degree_u;
    config.degree_v = record.degree_v;
    config.parameterization = record.parameterization;
    config.max_refinement_levels = 2;
    SurfaceReconstructor reconstructor(config);
    reconstructor.set_progress_gate(gate);
    auto surface = runStrategy(reconstructor, config.strategy, cloud, constraints, run.metrics);
    // Both signs of failure are tested, a null surface and an unset success flag. The driver's own
    // message is passed on when it has one, so the general text appears only when it gave no
    // reason.
    if (!surface || !run.metrics.success)
        return fail(0, run.metrics.error_message.empty() ? "Reconstruction failed" : run.metrics.error_message);
    // Reports completion before the surface is stored. A run that is stopped at this point leaves
    // no surface behind and does not touch the record.
    gate.check(1.0);
    // A fit that swings away from its points between them is no reconstruction of them, whether
    // or not constraints shape it too. It is judged where the points lie, over their footprint:
    // beyond it nothing holds the net.
    Eigen::AlignedBox3d box;
    // The box starts empty and grows to the smallest axis-aligned box around the points. Points
    // the fit treated as outliers are included as well.
    for (const auto& p : cloud)
        box.extend(p.asVector());
    // Describes the fitted surface in the form the reach check takes. Degrees, knots, counts and
    // control points must all come from the same surface, since the counts tell how the flat list
    // of control points is divided into rows.
    orn::foundation::spline::SurfaceView view;
    view.uDegree = surface->degree_u;
    view.vDegree = surface->degree_v;
    view.uKnots = surface->u_knots;
    view.vKnots = surface->v_knots;
    view.uCount = surface->grid->getUCount();
    view.vCount = surface->grid->getVCount();
    view.points = surface->control_points;
    const orn::geometry::DataReach reach = orn::geometry::reachBeyondData(view, box, orn::geometry::cellsHolding(view, surface->parameters));
    // Refusing here, ahead of storeSurface, means a rejected fit never gets a handle and the
    // record keeps the figures of the run before it.
    if (!reach.within())
        return fail(0, "The reconstructed surface leaves the data's reach: over the points' footprint " + reach.figures() +
                           "; a coarser grid or the robust strategy keeps it to the points");
    // The fit keeps its control points in one flat list with v running fastest, while the stored
    // surface takes a row of v points for each u. Point (i, j) sits at i * nv + j, so with nv = 4
    // the row i = 2 is copied from elements 8 up to, but not including, 12.
    const int nu = surface->grid->getUCount();
    const int nv = surface->grid->getVCount();
    std::vector<std::vector<Point3D>> net(static_cast<std::size_t>(nu));
    for (int i = 0; i < nu; ++i) {
        const auto row = surface->control_points.begin() + static_cast<long>(i) * nv;
        net[static_cast<std::size_t>(i)].assign(row, row + nv);
    }
    run.surface_handle = orn_internal::storeSurface(std::make_shared<orn::geometry::BSplineSurface>(
        net, surface->u_knots, surface->v_knots, surface->degree_u, surface->degree_v));
    // No message is set here, and the figures of this run are not recorded, because no surface was
    // registered for them to describe.
    if (run.surface_handle <= 0)
        return 0;
    // From here on the run counts as successful. Keep the writes to the record below the last
    // early return: the metrics call then reports one complete run and not a mix of two.
    run.quality_score = qualityScore(run.metrics, tolerance, static_cast<int>(cloud.size()));
    record.computation_time = run.metrics.total_time;
    // Bytes to decimal megabytes: 2,500,000 becomes 2.5.
    record.memory_usage = run.metrics.working_memory / 1e6;
    record.grid_size_u = run.metrics.grid_size_u;
    record.grid_size_v = run.metrics.grid_size_v;
    record.num_outliers = static_cast<int>(run.metrics.outlier_count);
    record.quality_score = run.quality_score;
    record.fitting_error = run.metrics.rms_error;
    return 1;
}

} // namespace

// Returns the new id, or TOLVANE_ERROR_INVALID_ARGUMENT on refusal; most other calls here report
// failure as 0. Values outside the hard limits are refused, while a small grid, a tiny tolerance
// or a negative weight is moved to the nearest accepted value.
TOLVANE_API int create_zevovid_ozidur4_reconstructor(int quality_level, int strategy, int initial_grid_u,
                                                     int initial_grid_v, double fitting_tolerance,
                                                     double smoothness_weight)
{
    return runGuarded("create_zevovid_ozidur4_reconstructor", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        if (const auto error = settingsError(quality_level, strategy, fitting_tolerance, smoothness_weight);
            !error.empty())
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, error);
        if (initial_grid_u > kMaxInitialGrid || initial_grid_v > kMaxInitialGrid)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Initial grid must be at most 1000 control points per direction");
        auto record = std::make_shared<ReconstructorRecord>();
        record->quality_level = quality_level;
        record->strategy = strategy;
        // A grid of 0, 1 or a negative number becomes 3, the smallest patch.
        record->initial_grid_u = record->grid_size_u = std::max(3, initial_grid_u);
        record->initial_grid_v = record->grid_size_v = std::max(3, initial_grid_v);
        // A tolerance of 1e-15 is stored as 1e-12. It later divides the RMS error in qualityScore,
        // so it must stay away from 0.
        record->fitting_tolerance = std::max(1e-12, fitting_tolerance);
        record->smoothness_weight = std::max(0.0, smoothness_weight);
        const int id = g_next_reconstructor_id++;
        g_reconstructors[id] = std::move(record);
        return id;
    });
}

// Replaces four settings of an existing reconstructor. The initial grid, the degrees, the
// parameterization and the figures of the last run stay as they are.
TOLVANE_API int zevovid_ozidur4_update_config(int id, int quality_level, int strategy, double fitting_tolerance,
                                              double smoothness_weight)
{
    return runGuarded("zevovid_ozidur4_update_config", 0, [&] {
        const auto record = findReconstructor(id);
        if (!record)
            return fail(0, "Unknown reconstructor id " + std::to_string(id));
        if (const auto error = settingsError(quality_level, strategy, fitting_tolerance, smoothness_weight);
            !error.empty())
            return fail(0, error);
        // Nothing is written until all checks have passed, so a refused update leaves the old
        // settings whole. The two clamps match those at creation and should be changed together
        // with them.
        record->quality_level = quality_level;
        record->strategy = strategy;
        record->fitting_tolerance = std::max(1e-12, fitting_tolerance);
        record->smoothness_weight = std::max(0.0, smoothness_weight);
        return 1;
    });
}

TOLVANE_API int zevovid_ozidur4_set_surface_form(int id, int degree_u, int degree_v, int parameterization)
{
    constexpr int kMaxDegree = 9;
    return runGuarded("zevovid_ozidur4_set_surface_form", 0, [&] {
        const auto record = findReconstructor(id);
        if (!record)
            return fail(0, "Unknown reconstructor id " + std::to_string(id));
        // 0 is let through as a choice of its own: it leaves the degree to the reconstructor. The
        // two directions are independent, so degree 3 in u with 0 in v is accepted.
        if (degree_u < 0 || degree_u > kMaxDegree || degree_v < 0 || degree_v > kMaxDegree)
            return fail(0, "Degrees must be 1 .. 9, or 0 for bicubic where the grid has room");
        // This range guards the cast to PointParameterization below, which would take any number.
        if (parameterization < 0 || parameterization > 3)
            return fail(0, "Parameterization must be 0 (uniform), 1 (chord length), 2 (centripetal) or 3 (automatic)");
        record->degree_u = degree_u;
        record->degree_v = degree_v;
        record->parameterization = static_cast<PointParameterization>(parameterization);
        return 1;
    });
}

// Reads the record without running anything. The values belong to the last successful run, or are
// the defaults and the initial grid when there was none; a failed run does not change them.
TOLVANE_API int zevovid_ozidur4_get_metrics(int id, double* computation_time, double* memory_usage,
                                            int* grid_size_u, int* grid_size_v, int* num_outliers)
{
    return runGuarded("zevovid_ozidur4_get_metrics", 0, [&] {
        const auto record = findReconstructor(id);
        if (!record)
            return fail(0, "Unknown reconstructor id " + std::to_string(id));
        // All five pointers are required and tested before the first write, so a refused call
        // leaves the caller's variables alone.
        if (computation_time == nullptr || memory_usage == nullptr || grid_size_u == nullptr ||
            grid_size_v == nullptr || num_outliers == nullptr)
            return fail(0, "Output pointers must not be null");
        *computation_time = record->computation_time;
        *memory_usage = record->memory_usage;
        *grid_size_u = record->grid_size_u;
        *grid_size_v = record->grid_size_v;
        *num_outliers = record->num_outliers;
        return 1;
    });
}

// Drops the map's share of the record. Surfaces made with it are stored under handles of their own
// and are not touched here.
TOLVANE_API int delete_zevovid_ozidur4_reconstructor(int id)
{
    return runGuarded("delete_zevovid_ozidur4_reconstructor", 0, [&] {
        if (g_reconstructors.erase(id) == 0)
            return fail(0, "Unknown reconstructor id " + std::to_string(id));
        return 1;
    });
}

// Fits the points alone, from the recorded initial grid and with an empty constraint set. The
// outputs are written only after success, so on a return of 0 they keep what the caller had in
// them.
TOLVANE_API int zevovid_ozidur4_reconstruct(int id, double* points, int num_points, double* /*constraint_points*/,
                                            int* /*constraint_types*/,
                                            int /*num_constraints*/, int* surface_handle, double* quality_score,
                                            double* fitting_error)
{
    return runGuarded("zevovid_ozidur4_reconstruct", 0, [&] {
        const auto record = findReconstructor(id);
        if (!record)
            return fail(0, "Unknown reconstructor id " + std::to_string(id));
        if (const auto error = cloudError(points, num_points); !error.empty())
            return fail(0, error);
        if (surface_handle == nullptr || quality_score == nullptr || fitting_error == nullptr)
            return fail(0, "Output pointers must not be null");
        RunResult run;
        if (runReconstruction(*record, readCloud(points, num_points), record->initial_grid_u, record->initial_grid_v,
                              record->fitting_tolerance, ConstraintSet(1e-10), run) != 1)
            return 0;
        *surface_handle = run.surface_handle;
        *quality_score = run.quality_score;
        *fitting_error = run.metrics.rms_error;
        return 1;
    });
}

namespace {

// Shared body of the two constrained entry points, which differ only in the operation name and the
// progress gate. Each check comes before the costly fit, and the four outputs are written together
// after it has succeeded.
int reconstructConstrained(const char* operation, int id, double* points, int num_points, int constraint_set,
                           int* surface_handle, double* quality_score, double* fitting_error, double* constraint_error,
                           const orn::geometry::ProgressGate& gate)
{
    return runGuarded(operation, 0, [&] {
        const auto record = findReconstructor(id);
        if (!record)
            return fail(0, "Unknown reconstructor id " + std::to_string(id));
        if (const auto error = cloudError(points, num_points); !error.empty())
            return fail(0, error);
        if (surface_handle == nullptr || quality_score == nullptr || fitting_error == nullptr ||
            constraint_error == nullptr)
            return fail(0, "Output pointers must not be null");
        std::shared_ptr<ConstraintSet> set;
        // An id of 0 or below means no constraints and is not an error; a positive id must name an
        // existing set.
        if (constraint_set > 0) {
            set = findConstraintSet(constraint_set);
            if (!set)
                return fail(0, "Unknown constraint set id " + std::to_string(constraint_set));
            // One invalid constraint stops the run before any fitting. Only the first reason is
            // reported; the validate call gives the number of them.
            if (const auto errors = set->get_validation_errors(); !errors.empty())
                return fail(0, "Invalid constraint set: " + errors.front());
        }
        // Zero both without a set and with a set whose constraints are all inactive. In either
        // case the grid does not grow and the reported constraint error is 0.
        const int active = set ? static_cast<int>(set->active_count()) : 0;
        // The grid grows with the active constraints, by half their count past the three control
        // points of the smallest patch, up to 15, and never below the grid asked.
        constexpr int kMostGrownGrid = 15;
        // 10 active constraints give 10 / 2 + 3 = 8, while 30 would give 18 and are held to 15.
        // The max with the initial grid below then picks the larger: with an initial 4, a single
        // constraint (1 / 2 + 3 = 3) changes nothing, and an initial 20 stays 20.
        const int held = active > 0 ? std::min(active / 2 + 3, kMostGrownGrid) : 0;
        RunResult run;
        // Stands in when no set was named, so runReconstruction takes a reference in both cases.
        // It must outlive the call below.
        const ConstraintSet none(1e-10);
        const int made = orn_internal::unlessCancelled("Reconstruction", 0, [&] {
            return runReconstruction(*record, readCloud(points, num_points), std::max(record->initial_grid_u, held),
                                     std::max(record->initial_grid_v, held), record->fitting_tolerance,
                                     set ? *set : none, run, gate);
        });
        // Covers failure and cancellation alike: the outputs stay unwritten.
        if (made != 1)
            return 0;
        *surface_handle = run.surface_handle;
        *quality_score = run.quality_score;
        *fitting_error = run.metrics.rms_error;
        *constraint_error = active > 0 ? run.metrics.constraint_violation : 0.0;
        return 1;
    });
}

} // namespace

TOLVANE_API int zevovid_ozidur4_reconstruct_constrained(int id, double* points, int num_points,
                                                        int constraint_set, int* surface_handle,
                                                        double* quality_score, double* fitting_error,
                                                        double* constraint_error)
{
    // The empty braces pass a default gate, the same one runReconstruction uses when it is given
    // none.
    return reconstructConstrained("zevovid_ozidur4_reconstruct_constrained", id, points, num_points, constraint_set,
                                  surface_handle, quality_score, fitting_error, constraint_error, {});
}

TOLVANE_API int zevovid_ozidur4_reconstruct_constrained_with_progress(int id, double* points, int num_points,
                                                                      int constraint_set, int* surface_handle,
                                                                      double* quality_score, double* fitting_error,
                                                                      double* constraint_error,
                                                                      tolvane_progress_callback progress, void* user)
{
    // Wraps the callback and its user pointer into a gate for the length of this call; everything
    // else is as in the variant without progress.
    return reconstructConstrained("zevovid_ozidur4_reconstruct_constrained_with_progress", id, points, num_points,
                                  constraint_set, surface_handle, quality_score, fitting_error, constraint_error,
                                  orn_internal::gateOf(progress, user));
}

TOLVANE_API int zevovid_ozidur4_create_constraint_set(double parameter_tolerance)
{
    return runGuarded("zevovid_ozidur4_create_constraint_set", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        // The negated comparison refuses NaN along with negative numbers; 0 is accepted. As with
        // reconstructor creation, a refusal returns the error code and not 0.
        if (!(parameter_tolerance >= 0.0) || !std::isfinite(parameter_tolerance))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Parameter tolerance must be finite and not negative");
        const int id = g_next_constraint_set_id++;
        g_constraint_sets[id] = std::make_shared<ConstraintSet>(parameter_tolerance);
        return id;
    });
}

namespace {

// Common end of the two add calls: 1 when the constraint was taken, 0 with a reason otherwise. The
// position is tested here on its own and gets its own message, for tangent constraints too.
int addConstraint(int set_id, const Constraint& constraint)
{
    const auto set = findConstraintSet(set_id);
    if (!set)
        return fail(0, "Unknown constraint set id " + std::to_string(set_id));
    if (!constraint.position.asVector().allFinite())
        return fail(0, "Constraint position must be finite");
    if (!set->add_constraint(constraint))
        return fail(0, "Invalid constraint: parameters must lie in [0, 1], the weight must be positive and the "
                       "target finite (and not zero for a tangent)");
    return 1;
}

} // namespace

TOLVANE_API int zevovid_ozidur4_add_position_constraint(int set, double x, double y, double z, double u, double v,
                                                        double weight)
{
    return runGuarded("zevovid_ozidur4_add_position_constraint", 0, [&] {
        return addConstraint(set, Constraint::position_constraint(Point3D(x, y, z), u, v, weight));
    });
}

TOLVANE_API int zevovid_ozidur4_add_tangent_constraint(int set, double x, double y, double z, double u, double v,
                                                       double tx, double ty, double tz, int u_direction, double weight)
{
    return runGuarded("zevovid_ozidur4_add_tangent_constraint", 0, [&] {
        // Any nonzero u_direction selects the tangent along u, 0 the one along v.
        return addConstraint(set, Constraint::tangent_constraint(Point3D(x, y, z), u, v,
                                                                 orn::foundation::Vector3D(tx, ty, tz),
                                                                 u_direction != 0, weight));
    });
}

// The return value tells whether the check could be made, not whether the set is valid: an invalid
// set still returns 1, with is_valid at 0 and the number of errors beside it.
TOLVANE_API int zevovid_ozidur4_validate_constraints(int set, int* is_valid, int* error_count, int* has_conflicts)
{
    return runGuarded("zevovid_ozidur4_validate_constraints", 0, [&] {
        const auto found = findConstraintSet(set);
        if (!found)
            return fail(0, "Unknown constraint set id " + std::to_string(set));
        if (is_valid == nullptr || error_count == nullptr || has_conflicts == nullptr)
            return fail(0, "Output pointers must not be null");
        // Conflicts are asked for separately and do not enter is_valid, which depends on the error
        // list alone. A caller who cares about both must read both.
        const auto errors = found->get_validation_errors();
        *is_valid = errors.empty() ? 1 : 0;
        *error_count = static_cast<int>(errors.size());
        *has_conflicts = found->has_parameter_conflicts() ? 1 : 0;
        return 1;
    });
}

// Removes the set from the map; a run already holding it keeps its own share until it ends.
TOLVANE_API int zevovid_ozidur4_delete_constraint_set(int set)
{
    return runGuarded("zevovid_ozidur4_delete_constraint_set", 0, [&] {
        if (g_constraint_sets.erase(set) == 0)
            return fail(0, "Unknown constraint set id " + std::to_string(set));
        return 1;
    });
}

TOLVANE_API int zevovid_ozidur4_export_constraint_set(int set, const char* path)
{
    return runGuarded("zevovid_ozidur4_export_constraint_set", 0, [&] {
        const auto found = findConstraintSet(set);
        if (!found)
            return fail(0, "Unknown constraint set id " + std::to_string(set));
        // The null test must come first, since the second test reads the first character.
        if (path == nullptr || *path == '\0')
            return fail(0, "File path is empty");
        if (!found->export_to_file(path))
            return fail(0, std::string("Cannot write constraint file ") + path);
        return 1;
    });
}

// Reads constraints from a file into an existing set, so the set has to be created first. Lines
// left out as invalid do not make the call fail: it returns 1 and reports them through
// dropped_count and the last error.
TOLVANE_API int zevovid_ozidur4_import_constraint_set(int set, const char* path, int* dropped_count)
{
    return runGuarded("zevovid_ozidur4_import_constraint_set", 0, [&] {
        const auto found = findConstraintSet(set);
        if (!found)
            return fail(0, "Unknown constraint set id " + std::to_string(set));
        if (path == nullptr || *path == '\0')
            return fail(0, "File path is empty");
        const ConstraintFileResult result = found->import_from_file(path);
        // A failed import returns before dropped_count is written, so the count means something
        // only after a return of 1.
        if (!result.ok)
            return fail(0, result.error);
        // This output is optional, unlike those of the other calls; with null the count can still
        // be read from the message.
        if (dropped_count != nullptr)
            *dropped_count = static_cast<int>(result.dropped_lines.size());
        if (!result.dropped_lines.empty()) {
            std::string lines;
            for (const int line : result.dropped_lines)
                lines += (lines.empty() ? "" : ", ") + std::to_string(line);
            orn_internal::setLastError(std::to_string(result.dropped_lines.size()) +
                                       " invalid constraints left out (lines " + lines + ")");
        }
        return 1;
    });
}
