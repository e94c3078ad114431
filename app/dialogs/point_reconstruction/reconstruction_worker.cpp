/*
 * Runs one surface reconstruction on its own thread and tells the outcome by signals. run() calls
 * reconstruct(), which reads the parameters, fits with one of two engines, measures the result
 * against the points and constraints, and returns a JSON record. Failures and stop requests travel
 * as exceptions up to run(), the one place that turns them into a signal or a silent end.
 * made_surface_ holds the new surface's handle from the moment it is stored, so run() can delete
 * it when the run does not complete.
 */
#include "dialogs/point_reconstruction/reconstruction_worker.h"

#include "binding/fitting_support.h"
#include "binding/safe_tolvane.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <map>
#include <stdexcept>

namespace {

using fitting_support::ReleaseOnExit;

// A run that stops without a surface; its text is what the user reads.
struct RunFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A stop the user asked for; nothing is emitted.
struct RunInterrupted {};

// Each entry needs at least three numbers. A shorter entry or a non-number makes the JSON library
// throw, which run() reports as a failed reconstruction.
PointList points_of(const Json& cloud)
{
    PointList points;
    points.reserve(cloud.size());
    for (const Json& p : cloud) {
        points.emplace_back(p.at(0).get<double>(), p.at(1).get<double>(), p.at(2).get<double>());
    }
    return points;
}

// Anything but an integer, such as "auto", selects the automatic size. A given integer is passed
// on unclamped.
int grid_value(const Json& value, std::size_t point_count)
{
    return value.is_number_integer() ? value.get<int>() : automatic_grid_size(point_count);
}

// Numbered from one for the reader: index 0 of type G1 becomes "constraint 1 (G1)".
std::string constraint_name(std::size_t index, const Json& constraint)
{
    return "constraint " + std::to_string(index + 1) + " (" + constraint.value("type", std::string("?")) + ")";
}

Eigen::Vector3d vector_of(const Json& xyz)
{
    return {xyz.at(0).get<double>(), xyz.at(1).get<double>(), xyz.at(2).get<double>()};
}

} // namespace

// Several names share a code: "fast" and "balanced" give 0, "high_quality" and "hierarchical" give
// 2. An unknown name falls back to 0 without an error.
int reconstruction_strategy_code(const std::string& strategy)
{
    static const std::map<std::string, int> codes = {{"fast", 0},     {"balanced", 0}, {"high_quality", 2},
                                                     {"research", 3}, {"adaptive", 1}, {"robust", 4},
                                                     {"hierarchical", 2}};
    const auto found = codes.find(strategy);
    return found == codes.end() ? 0 : found->second;
}

// Half the square root of the count, cut to an integer and held within 4 to 20: 9 points give 1
// and are raised to 4, 400 give 10, 10000 give 50 and are lowered to 20.
int automatic_grid_size(std::size_t point_count)
{
    return std::clamp(int(std::sqrt(double(point_count)) / 2.0), 4, 20);
}

// The thread has no Qt parent, so no parent deletes it. The kernel is kept as a plain pointer and
// must stay valid until run() has ended.
ZevovidOzidur4ReconstructionWorker::ZevovidOzidur4ReconstructionWorker(SafeTolvane* kernel_binding, Json parameters,
                                                                       VellaroApplication* application)
    : QThread(nullptr), kernel(kernel_binding), params(std::move(parameters)), cad_app(application)
{
}

// Each progress report is also a stopping point. It throws on a stop request, so it may only be
// called where run()'s handlers can catch it.
void ZevovidOzidur4ReconstructionWorker::report(int percentage, const QString& message)
{
    if (isInterruptionRequested()) {
        throw RunInterrupted{};
    }
    std::cout << "ZevovidOzidur4: " << percentage << "% " << message.toStdString() << std::endl;
    emit progress_updated(percentage, message);
}

void ZevovidOzidur4ReconstructionWorker::run()
{
    // The surface a run made goes on every way out that does not deliver it.
    const auto discard_surface = [this] {
        // Zero stands for no surface; resetting the handle keeps a second call from deleting the
        // same surface again.
        if (made_surface_ > 0) {
            kernel->delete_surface(made_surface_);
            made_surface_ = 0;
        }
    };
    try {
        Json result = reconstruct();
        // Catches a stop that arrives after the last progress report, so a finished surface is
        // still discarded and no completion is signalled.
        if (isInterruptionRequested()) {
            throw RunInterrupted{};
        }
        // Set before the signal, so a directly connected receiver already finds the handle in
        // place.
        delivered_surface_ = made_surface_;
        // The record goes out by signal; in the two handlers below the surface is discarded
        // instead.
        emit reconstruction_completed(result);
    } catch (const RunInterrupted&) {
        // RunInterrupted does not derive from std::exception, so it needs this handler of its own;
        // without it the exception would escape the thread.
        discard_surface();
        std::cout << "ZevovidOzidur4: run stopped on request; nothing was kept" << std::endl;
    } catch (const std::exception& error) {
        discard_surface();
        std::cerr << "ZevovidOzidur4: " << error.what() << std::endl;
        emit reconstruction_failed(QString::fromStdString(std::string("Reconstruction failed: ") + error.what()));
    }
}

Json ZevovidOzidur4ReconstructionWorker::reconstruct()
{
    // A steady clock is not moved by changes to the system time, so the duration in the record
    // cannot come out negative.
    const auto started = std::chrono::steady_clock::now();
    report(10, "Initializing ZevovidOzidur4...");
    const PointList points = points_of(json_get(params, "point_cloud", Json::array()));
    if (points.size() < 9) {
        throw RunFailure("at least 9 points are needed; the point cloud holds " + std::to_string(points.size()));
    }
    // Tested before the first kernel call, so a missing library ends as a readable failure and not
    // as a null access.
    if (kernel == nullptr || !kernel->is_loaded()) {
        throw RunFailure("no kernel library is loaded");
    }
    const Json constraints = json_get(params, "constraints", Json::array());
    const Json quality = json_get(params, "quality_settings", Json::object());
    const std::string strategy = json_get(params, "strategy", "balanced").get<std::string>();
    const bool engine1 = json_get(params, "use_surface_engine1", false).get<bool>();
    const int grid_u = grid_value(json_get(params, "grid_u", "auto"), points.size());
    const int grid_v = grid_value(json_get(params, "grid_v", "auto"), points.size());
    const double tolerance = json_get(params, "fitting_tolerance", 1e-06).get<double>();
    const double smoothness = json_get(params, "smoothness_weight", 0.1).get<double>();

    // Settings the chosen engine does not take are named in the record, not silently dropped.
    Json not_applied = Json::array();
    // Neither branch below passes these three on, so they are listed whichever engine runs, but
    // only if the caller set them.
    for (const char* key : {"solver", "max_iterations", "constraint_weight"}) {
        if (params.contains(key)) {
            not_applied.push_back(key);
        }
    }
    // A missing entry takes the default and so adds no note.
    if (json_get(params, "parameterization", "least_squares_plane") != "least_squares_plane") {
        not_applied.push_back("parameterization (the engines project onto the least-squares plane)");
    }
    for (const auto& [key, value] : quality.items()) {
        // target_accuracy is left out of the list because the distance measurement below uses it.
        if (key != "target_accuracy") {
            not_applied.push_back("quality_settings." + key);
        }
    }

    // A reference to the member, not a copy: storing a handle in surface makes it known to run()
    // at once, so a later exception leads to its deletion.
    int& surface = made_surface_;
    // Stays "n/a" for surface engine 1, whose branch supplies neither a score nor an outlier
    // count.
    Json quality_score = "n/a";
    Json outliers = "n/a";
    int used_u = grid_u;
    int used_v = grid_v;
    std::vector<std::size_t> applied;
    if (engine1) {
        // These go in the list whether or not the caller set them, unlike the keys above.
        for (const char* key : {"strategy", "fitting_tolerance", "smoothness_weight"}) {
            not_applied.push_back(key);
        }
        for (std::size_t i = 0; i < constraints.size(); ++i) {
            not_applied.push_back(constraint_name(i, constraints[i]) + ": surface engine 1 takes no constraints");
        }
        report(30, "Fitting with SurfaceEngine1...");
        // The degree is kept below the grid size, as a B-spline of degree p needs at least p + 1
        // control points: a grid of 3 gives degree 2, a grid of 4 or more gives 3.
        surface = kernel->create_surface_engine1_pointfitting(points, std::min(3, grid_u - 1), std::min(3, grid_v - 1),
                                                              grid_u, grid_v, "smart");
        if (surface <= 0) {
            // Replaces a negative return value, so the member holds either a real handle or 0.
            surface = 0;
            throw RunFailure("surface engine 1 made no surface" + kernel->last_kernel_reason());
        }
    } else {
        // The kernel checks and keeps these two but fits the same way whatever they say.
        if (params.contains("quality_level")) {
            not_applied.push_back("quality_level (the engine fits alike at every level)");
        }
        if (params.contains("smoothness_weight")) {
            not_applied.push_back("smoothness_weight (the engine fits the points with no smoothing term)");
        }
        report(30, "Creating ZevovidOzidur4 reconstructor...");
        const auto reconstructor = kernel->create_zevovid_ozidur4_reconstructor(
            json_get(params, "quality_level", 1).get<int>(), reconstruction_strategy_code(strategy), grid_u, grid_v,
            tolerance, smoothness);
        if (!reconstructor) {
            throw RunFailure("the kernel refused the reconstructor" + kernel->last_kernel_reason());
        }
        // Releases the reconstructor however this block is left, by exception too. Locals are
        // destroyed in reverse order, so the constraint set declared after it goes first.
        const ReleaseOnExit release_reconstructor([&] { kernel->delete_zevovid_ozidur4_reconstructor(*reconstructor); });
        int constraint_set = 0;
        // Captures the variable by reference because the set is created later, if at all; the
        // guard sees the value it has on exit.
        const ReleaseOnExit release_set([&] {
            if (constraint_set > 0) {
                kernel->zevovid_ozidur4_delete_constraint_set(constraint_set);
            }
        });
        for (std::size_t i = 0; i < constraints.size(); ++i) {
            const Json& c = constraints[i];
            const std::string type = c.value("type", "");
            // Other types are noted and passed over. With G0, G2 and G1 given, applied ends as 0
            // and 2, and the G2 neither fails the run nor counts against the satisfied share.
            if (type != "G0" && type != "Boundary" && type != "G1") {
                not_applied.push_back(constraint_name(i, c) + ": the engine takes no curvature constraints");
                continue;
            }
            // The set is created for the first usable constraint. With none, the handle stays 0
            // and is passed to the reconstruction as it is.
            if (constraint_set == 0) {
                constraint_set = kernel->zevovid_ozidur4_create_constraint_set(1e-10);
                if (constraint_set <= 0) {
                    throw RunFailure("the kernel made no constraint set" + kernel->last_kernel_reason());
                }
            }
            const double u = c.at("u").get<double>();
            const double v = c.at("v").get<double>();
            // A G1 entry needs "direction", the other two need "position"; at() throws when u or v
            // is missing, which ends the run as a failure.
            const bool added =
                type == "G1" ? kernel->zevovid_ozidur4_add_tangent_constraint(constraint_set, Eigen::Vector3d::Zero(), u,
                                                                               v, vector_of(c.at("direction")), true)
                             : kernel->zevovid_ozidur4_add_position_constraint(constraint_set,
                                                                                vector_of(c.at("position")), u, v);
            // One refused constraint ends the whole run, so applied holds only constraints the
            // kernel accepted.
            if (!added) {
                throw RunFailure(constraint_name(i, c) + " was refused by the kernel" + kernel->last_kernel_reason());
            }
            applied.push_back(i);
        }
        report(60, "Running ZevovidOzidur4 reconstruction...");
        // The kernel hears a stop while it works and keeps nothing then.
        const auto made = kernel->zevovid_ozidur4_reconstruct_constrained(
            *reconstructor, points, constraint_set, [this](double fraction) {
                // Answers with false where report() would throw, so no exception has to pass
                // through the kernel's own call.
                if (isInterruptionRequested()) {
                    return false;
                }
                // Maps the kernel's fraction onto the 60 to 80 span of the progress bar: 0.5 gives
                // 70.
                emit progress_updated(60 + int(20 * fraction), "Running ZevovidOzidur4 reconstruction...");
                return true;
            });
        if (isInterruptionRequested()) {
            throw RunInterrupted{};
        }
        if (!made) {
            throw RunFailure("the reconstruction engine made no surface" + kernel->last_kernel_reason());
        }
        surface = made->surface_handle;
        quality_score = made->quality_score;
        // Read while the reconstructor still exists, as the guard frees it at the end of this
        // block. Without metrics the requested grid and the "n/a" outliers stand.
        if (const auto metrics = kernel->zevovid_ozidur4_get_metrics(*reconstructor)) {
            used_u = metrics->grid_size_u;
            used_v = metrics->grid_size_v;
            outliers = metrics->num_outliers;
        }
    }

    report(80, "Measuring the distances of the points to the surface...");
    // A missing target becomes -1, which leaves geometric_accuracy out of the metrics further
    // down.
    const double target = json_get(quality, "target_accuracy", -1.0).get<double>();
    const auto distances =
        kernel->measure_point_distances(surface, points, target, [this] { return isInterruptionRequested(); });
    // Tested before the missing result, so a measurement cut short by the user ends silently and
    // is not reported as a failure.
    if (isInterruptionRequested()) {
        throw RunInterrupted{};
    }
    if (!distances) {
        throw RunFailure("the distances of the points to the new surface could not be measured");
    }
    // Constraints are checked on the surface itself, each against its own tolerance, at the
    // fractions of its domain the engine's constraints are stated in.
    std::size_t satisfied = 0;
    for (const std::size_t i : applied) {
        const Json& c = constraints[i];
        const auto frame = kernel->surface_frame_at_fraction(surface, c.at("u").get<double>(), c.at("v").get<double>());
        const double allowed = c.value("tolerance", 1e-06);
        // A missing frame counts as not met, and a deviation equal to the tolerance as met. The
        // derivative is compared with its length: a wanted (1, 0, 0) against a du of (2, 0, 0) is
        // off by 1, though both point the same way.
        const bool met = frame && (c.contains("direction") ? (frame->du - vector_of(c["direction"])).norm()
                                                            : (frame->point - vector_of(c["position"])).norm()) <= allowed;
        satisfied += met ? 1 : 0;
    }

    // Only measured shares are graded: the points within the target accuracy and the
    // constraints met within their tolerances.
    Json metrics = Json::object();
    // With 180 of 200 points within the target the share is 0.9. Without a positive target the key
    // is absent, and the report gives no advice on it.
    if (target > 0.0) {
        metrics["geometric_accuracy"] = double(distances->within) / double(points.size());
    }
    // Guards the division and leaves the key out when no constraint was applied. Two of three met
    // give 0.667, which is under the 0.9 limit that brings advice in the report.
    if (!applied.empty()) {
        metrics["constraint_satisfaction"] = double(satisfied) / double(applied.size());
    }
    // This call can still throw on a stop request; run() then deletes the surface although the bar
    // was nearly full.
    report(100, "Reconstruction complete!");

    // reconstruction_report looks these entries up by name, so a renamed key has to change there
    // too, or the report silently shows its fallback.
    Json result = Json::object();
    result["surface_handle"] = surface;
    result["surface_type"] = "bspline_fitted";
    result["reconstruction_method"] = engine1 ? "SurfaceEngine1" : "ZevovidOzidur4";
    // The root mean square of the measured distances, not a figure supplied by the fitting engine.
    result["fitting_error"] = distances->rms_distance;
    result["max_distance"] = distances->max_distance;
    result["quality_score"] = quality_score;
    result["num_constraints_applied"] = applied.size();
    result["num_constraints_satisfied"] = satisfied;
    // Counts from the start of reconstruct(), so measuring the distances and checking the
    // constraints are included.
    result["reconstruction_time"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    result["grid_resolution"] = Json::array({used_u, used_v});
    result["strategy_used"] = engine1 ? std::string("surface_engine1") : strategy;
    result["num_points_used"] = points.size();
    result["num_outliers"] = outliers;
    result["settings_not_applied"] = not_applied;
    result["quality_metrics"] = metrics;
    return result;
}
