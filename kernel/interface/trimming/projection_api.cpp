// Projection of stored curves and points onto stored surfaces.

#include "curves/curve.h"
#include "surfaces/curve_on_surface.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"
#include "surfaces/surface.h"
#include "surfaces/surface_projection.h"
#include "trimming/projection/projection_engine.h"
#include "trimming/projection/projection_solvers.h"

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

using orn_internal::runGuarded;
namespace projection = orn::projection;
using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::Curve;
using orn::geometry::Surface;

namespace {

// The figures of the curves the projections stored, by handle, and how often they were read.
struct ProjectionFigures {
    // Filled by project_geometry_unified for each handle it stores and read by
    // get_projection_quality_metrics. It holds figures, not curves, so clearing it leaves the
    // curves in the registry.
    std::map<int, projection::ProjectionReport> reports;
    // Goes up for a query that finds its handle; a refused query does not count.
    int lookups = 0;
};

// Gives the one shared record of the process. It is built on first use and returned by reference,
// so what one entry point adds the others see.
ProjectionFigures& figures()
{
    static ProjectionFigures instance;
    return instance;
}

// Iteration cap and step tolerance set by set_projection_advanced_options.
projection::UnifiedProjectionParams& solverDefaults()
{
    // buildParams copies this object for each call, so the choices of one projection do not leak
    // into the next. The advanced options are written here directly.
    static projection::UnifiedProjectionParams defaults;
    return defaults;
}
int g_option_flag = 0;

// Returns 0, the failure value of the entry points here, so a caller can record the reason and
// leave in one statement. The text always goes to the last error and also to the buffer when there
// is one.
int refuse(const std::string& message, char* buffer, int size)
{
    orn_internal::setLastError(message);
    if (buffer != nullptr && size > 0)
        orn_internal::copyTextToBuffer(message, buffer, size);
    return 0;
}

// Turns one optional keyword into its enum value. The converter is passed in, so the same code
// serves all four keywords, and an unknown word leaves out untouched and puts the reason in error.
template <typename Enum>
bool readKeyword(const char* text, std::optional<Enum> (*convert)(std::string_view), Enum& out, const char* what,
                 std::string& error)
{
    // Null means "not given": out keeps the value it came with, which is how the preview and the
    // point projection leave out the result type and the fitting method.
    if (text == nullptr)
        return true;
    const auto value = convert(text);
    if (!value) {
        error = std::string("Unknown ") + what + ": " + text;
        return false;
    }
    out = *value;
    return true;
}

// The parameters from the flat arguments; an unknown keyword or a refused combination gives the
// reason instead.
std::optional<projection::UnifiedProjectionParams>
buildParams(const char* projectionType, const Vector3D& direction, const char* resultType, const char* fittingMethod,
            double tolerance, const char* hitsPolicy, std::string& error)
{
    // Starting from the stored defaults carries the iteration cap and the convergence tolerance
    // into every call, and supplies the value for each keyword left null.
    projection::UnifiedProjectionParams params = solverDefaults();
    namespace utils = projection::utils;
    // The chain stops at the first unknown keyword, so error names that one even when later ones
    // are wrong too.
    if (!readKeyword(projectionType, &utils::string_to_projection_type, params.projection_type, "projection type",
                     error) ||
        !readKeyword(resultType, &utils::string_to_result_type, params.result_type, "result type", error) ||
        !readKeyword(fittingMethod, &utils::string_to_fitting_method, params.fitting_method, "fitting method",
                     error) ||
        !readKeyword(hitsPolicy, &utils::string_to_multiple_hits_policy, params.multiple_hits_policy,
                     "multiple hits policy", error))
        return std::nullopt;
    // The direction and tolerance must be set before validate, which judges the combination: a
    // zero direction is refused for a view or custom projection.
    params.direction = direction;
    params.tolerance = tolerance;
    if (!params.validate()) {
        error = "Invalid projection parameters: the tolerance must be positive and a view or custom direction "
                "non-zero";
        return std::nullopt;
    }
    return params;
}

std::shared_ptr<Curve> sourceCurve(int handle)
{
    // Looks the handle up with find, so an unknown handle gives null and adds no entry to the map.
    const auto found = g_curves.find(handle);
    return found == g_curves.end() ? nullptr : found->second;
}

// Pairs the surface with its handle. An unknown handle leaves the surface pointer null, and
// callers must test it before use.
projection::UnifiedProjectionEngine::Target targetSurface(int handle)
{
    return {orn_internal::getSurfaceShared<Surface>(handle), handle};
}

// The stored curves, or 0 with the first unknown handle named.
bool resolveHandles(const int* curveHandles, int numCurves, const int* surfaceHandles, int numSurfaces,
                    std::vector<std::shared_ptr<Curve>>& curves,
                    std::vector<projection::UnifiedProjectionEngine::Target>& surfaces, std::string& error)
{
    // Curves and surfaces are appended in the order of the input arrays. failureText relies on
    // this when it uses the engine's indices to look up the caller's handles. On failure the
    // vectors stay partly filled, and callers give up.
    for (int i = 0; i < numCurves; ++i) {
        curves.push_back(sourceCurve(curveHandles[i]));
        if (curves.back() == nullptr) {
            error = "Invalid curve handle: " + std::to_string(curveHandles[i]);
            return false;
        }
    }
    for (int i = 0; i < numSurfaces; ++i) {
        surfaces.push_back(targetSurface(surfaceHandles[i]));
        if (surfaces.back().surface == nullptr) {
            error = "Invalid surface handle: " + std::to_string(surfaceHandles[i]);
            return false;
        }
    }
    return true;
}

// Every failed pair with its reason, naming the curve and surface by handle.
std::string failureText(const projection::ProjectionResult& result, const int* curveHandles, const int* surfaceHandles)
{
    std::string text;
    for (const auto& failure : result.failures) {
        if (!text.empty())
            text += "; ";
        // The engine counts positions, whereas the caller knows handles. With curve handles 12 and
        // 15, a failure at curve_index 1 is reported as curve 15.
        text += "Curve " + std::to_string(curveHandles[failure.curve_index]) + " onto surface " +
                std::to_string(surfaceHandles[failure.surface_index]) + ": " + failure.reason;
    }
    // A run can fail without naming a pair; the engine's general message is then used.
    return text.empty() ? result.error_message : text;
}

} // namespace

TOLVANE_API int project_geometry_unified(int* curve_handles, int num_curves, int* surface_handles, int num_surfaces,
                                         const char* projection_type, double direction_x, double direction_y,
                                         double direction_z, const char* result_type, const char* fitting_method,
                                         double tolerance, int tangent_continuity, int delete_input,
                                         const char* multiple_hits_policy, int preview_mode, int* out_cos_handles,
                                         int* out_cos_count, int* out_curve_handles, int* out_curve_count,
                                         char* error_buffer, int error_buffer_size)
{
    return runGuarded("Exception", 0, [&] {
        // Cleared before any check, so a refused call reports no curves. The store step below also
        // uses these counts as its write positions and needs them to start at 0.
        if (out_cos_count != nullptr)
            *out_cos_count = 0;
        if (out_curve_count != nullptr)
            *out_curve_count = 0;
        if (curve_handles == nullptr || num_curves < 1 || surface_handles == nullptr || num_surfaces < 1)
            return refuse("Invalid input parameters", error_buffer, error_buffer_size);
        std::string error;
        auto params = buildParams(projection_type, Vector3D(direction_x, direction_y, direction_z), result_type,
                                  fitting_method, tolerance, multiple_hits_policy, error);
        if (!params)
            return refuse(error, error_buffer, error_buffer_size);
        // Carried in the parameters and read by no step: these flags, and a policy other than
        // "nearest", give the same curves.
        params->tangent_continuity = tangent_continuity != 0;
        params->delete_input = delete_input != 0;
        params->preview_mode = preview_mode != 0;
        // Asking for one kind rules out just the other; any other result type wants both. Output
        // arrays are demanded for the wanted kinds alone, so a caller may pass null for the rest.
        const bool wantsOnSurface = params->result_type != projection::ResultType::CURVE_3D;
        const bool wants3d = params->result_type != projection::ResultType::CURVE_ON_SURFACE;
        if ((wantsOnSurface && (out_cos_handles == nullptr || out_cos_count == nullptr)) ||
            (wants3d && (out_curve_handles == nullptr || out_curve_count == nullptr)))
            return refuse("Invalid input parameters: no room for the results asked for", error_buffer,
                          error_buffer_size);
        std::vector<std::shared_ptr<Curve>> curves;
        std::vector<projection::UnifiedProjectionEngine::Target> surfaces;
        // All handles are resolved before the engine runs, so one unknown handle stops the call
        // with nothing projected.
        if (!resolveHandles(curve_handles, num_curves, surface_handles, num_surfaces, curves, surfaces, error))
            return refuse(error, error_buffer, error_buffer_size);

        const auto result = projection::UnifiedProjectionEngine::project_geometry(curves, surfaces, *params);
        if (!result.success)
            return refuse(failureText(result, curve_handles, surface_handles), error_buffer, error_buffer_size);
        // The caller's arrays are taken to hold one curve per pair: 2 curves and 3 surfaces give
        // room for 6. The factors are widened first so that the product is not formed in int.
        const std::size_t room = static_cast<std::size_t>(num_curves) * static_cast<std::size_t>(num_surfaces);
        // A pair can give several curves, so the number is not known before the run. The test
        // comes before storing: a refused result puts no curve in the registry and writes no
        // handle.
        if (result.curves_on_surface.size() > room || result.curves_3d.size() > room)
            return refuse("The projection gives " +
                              std::to_string(std::max(result.curves_on_surface.size(), result.curves_3d.size())) +
                              " curves (the projection leaves a surface); the arrays hold " + std::to_string(room),
                          error_buffer, error_buffer_size);
        // Both lists follow the reports one to one.
        const auto store = [&](const auto& list, int* out, int* count) {
            for (std::size_t k = 0; k < list.size(); ++k) {
                // Each curve gets its own handle. When both kinds are wanted, the k-th report is
                // filed under two handles, one for the curve on the surface and one for the 3D
                // curve.
                const int handle = orn_internal::storeCurve(list[k]);
                out[(*count)++] = handle;
                figures().reports[handle] = result.reports[k];
            }
        };
        if (wantsOnSurface)
            store(result.curves_on_surface, out_cos_handles, out_cos_count);
        if (wants3d)
            store(result.curves_3d, out_curve_handles, out_curve_count);
        // Some pairs gave no curve: the others are kept and every failure is told.
        if (!result.failures.empty())
            refuse(failureText(result, curve_handles, surface_handles), error_buffer, error_buffer_size);
        // A partial result still counts as success. The text from refuse is kept but its 0 is
        // dropped, so a caller has to look at the error text to learn of failed pairs.
        return 1;
    });
}

TOLVANE_API int generate_projection_preview(int* curve_handles, int num_curves, int* surface_handles,
                                            int num_surfaces, const char* projection_type, double direction_x,
                                            double direction_y, double direction_z, int sample_density,
                                            double* out_x, double* out_y, double* out_z, int* out_count,
                                            int max_points)
{
    return runGuarded("generate_projection_preview", 0, [&] {
        // The count is cleared ahead of the checks, so a refused preview reads as zero points
        // whenever a count pointer was given.
        if (out_count != nullptr)
            *out_count = 0;
        if (curve_handles == nullptr || num_curves < 1 || surface_handles == nullptr || num_surfaces < 1 ||
            out_x == nullptr || out_y == nullptr || out_z == nullptr || out_count == nullptr || max_points < 1)
            return refuse("Invalid input parameters", nullptr, 0);
        std::string error;
        // There is no tolerance argument, so the stored default is passed on. The null keywords
        // keep their defaults as well.
        auto params = buildParams(projection_type, Vector3D(direction_x, direction_y, direction_z), nullptr, nullptr,
                                  solverDefaults().tolerance, nullptr, error);
        if (!params)
            return refuse(error, nullptr, 0);
        // The density is clamped, not refused: 3 becomes 5, 12 stays 12 and 100 becomes 30.
        params->sample_density = std::max(5, std::min(sample_density, 30));
        params->preview_mode = true;
        std::vector<std::shared_ptr<Curve>> curves;
        std::vector<projection::UnifiedProjectionEngine::Target> surfaces;
        if (!resolveHandles(curve_handles, num_curves, surface_handles, num_surfaces, curves, surfaces, error))
            return refuse(error, nullptr, 0);
        const auto points = projection::UnifiedProjectionEngine::generate_preview(curves, surfaces, *params);
        // Points beyond max_points are dropped without an error, and out_count gives the number
        // written. The comparison is made in size_t before narrowing, so the result fits an int.
        const int n = static_cast<int>(std::min<std::size_t>(points.size(), static_cast<std::size_t>(max_points)));
        for (int k = 0; k < n; ++k) {
            out_x[k] = points[k].x();
            out_y[k] = points[k].y();
            out_z[k] = points[k].z();
        }
        *out_count = n;
        return 1;
    });
}

TOLVANE_API int project_point_to_surface_unified(double x, double y, double z, int surface_handle,
                                                 const char* projection_type, double direction_x, double direction_y,
                                                 double direction_z, double tolerance, double* out_x, double* out_y,
                                                 double* out_z, double* out_u, double* out_v)
{
    return runGuarded("project_point_to_surface_unified", 0, [&] {
        const auto target = targetSurface(surface_handle);
        if (target.surface == nullptr)
            return refuse("Invalid surface handle: " + std::to_string(surface_handle), nullptr, 0);
        // Tested before any search, because NaN or infinity would carry through all later
        // arithmetic.
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
            return refuse("The point must be finite", nullptr, 0);
        std::string error;
        const auto params = buildParams(projection_type, Vector3D(direction_x, direction_y, direction_z), nullptr,
                                        nullptr, tolerance, nullptr, error);
        if (!params)
            return refuse(error, nullptr, 0);
        const Surface& surface = *target.surface;
        const Point3D p(x, y, z);
        double u = 0.0;
        double v = 0.0;
        std::optional<Point3D> onSurface; // the foot's point, where the search has it
        // Both types use the nearest point of the surface, so the given direction plays no part in
        // this search. The other types follow a direction.
        if (params->projection_type == projection::ProjectionType::CLOSEST_POINT ||
            params->projection_type == projection::ProjectionType::SURFACE_NORMAL) {
            const auto foot = projection::ProjectionSolvers::closest_surface_point(p, surface);
            if (!foot.found)
                return refuse("The surface cannot be evaluated near the point", nullptr, 0);
            u = foot.u;
            v = foot.v;
            onSurface = foot.point;
        } else {
            // The order matters: the guess is an input to resolving the direction, and both then
            // start the Newton search, which uses the iteration settings carried in params.
            const auto guess = projection::ProjectionSolvers::find_initial_uv_guess(p, surface);
            const auto direction = projection::ProjectionSolvers::resolve_projection_direction(
                params->projection_type, params->direction, surface, guess);
            const auto hit = projection::ProjectionSolvers::newton_directional_projection(
                p, direction, surface, guess.first, guess.second, *params);
            // An invalid hit leaves before u and v are taken, so the outputs stay as the caller
            // had them.
            if (!hit.valid)
                return refuse("The projection does not meet the surface", nullptr, 0);
            u = hit.u;
            v = hit.v;
        }
        // The directional search yields u and v alone, so its point is evaluated here. The
        // nearest-point search has already supplied one and skips this.
        if (!onSurface)
            onSurface = surface.evaluate(u, v);
        // The five outputs are optional and written last, so a refused call changes none of them.
        for (auto [out, value] : {std::pair{out_u, u}, std::pair{out_v, v}, std::pair{out_x, onSurface->x()},
                                  std::pair{out_y, onSurface->y()}, std::pair{out_z, onSurface->z()}})
            if (out != nullptr)
                *out = value;
        return 1;
    });
}

TOLVANE_API int closest_points_on_surface(int surface_handle, const double* points, int count, double* out_points,
                                          double* out_uv, double* out_distances)
{
    return runGuarded("closest_points_on_surface", 0, [&] {
        const auto target = targetSurface(surface_handle);
        if (target.surface == nullptr)
            return refuse("Invalid surface handle: " + std::to_string(surface_handle), nullptr, 0);
        if (points == nullptr || count < 1)
            return refuse("No points given", nullptr, 0);
        // Every query is checked and copied before the search starts; one bad point refuses the
        // whole batch and names its index, counted from 0.
        std::vector<Point3D> queries;
        queries.reserve(static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k) {
            // Input is packed as x, y, z: point 2 is read from points[6] to points[8]. The index
            // is widened before the addition so that large counts do not overflow an int.
            const double* p = points + 3 * static_cast<std::size_t>(k);
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
                return refuse("Point " + std::to_string(k) + " is not finite", nullptr, 0);
            queries.emplace_back(p[0], p[1], p[2]);
        }
        const auto feet = orn::geometry::closestPointsOnSurface(*target.surface, queries);
        // A separate pass before any output is written, so the result is all or nothing: if one
        // point has no foot, the caller's arrays stay untouched.
        for (std::size_t k = 0; k < feet.size(); ++k)
            if (!feet[k].found)
                return refuse("The surface cannot be evaluated near point " + std::to_string(k), nullptr, 0);
        for (std::size_t k = 0; k < feet.size(); ++k) {
            // Each output array is optional. For point 2 the coordinates go to out_points[6] to
            // [8], the parameters to out_uv[4] and [5], and the distance to out_distances[2].
            if (out_points != nullptr) {
                out_points[3 * k] = feet[k].point.x();
                out_points[3 * k + 1] = feet[k].point.y();
                out_points[3 * k + 2] = feet[k].point.z();
            }
            if (out_uv != nullptr) {
                out_uv[2 * k] = feet[k].u;
                out_uv[2 * k + 1] = feet[k].v;
            }
            if (out_distances != nullptr)
                out_distances[k] = feet[k].distance;
        }
        return 1;
    });
}

TOLVANE_API int validate_projection_parameters(const char* projection_type, double direction_x, double direction_y,
                                               double direction_z, const char* result_type,
                                               const char* fitting_method, double tolerance, char* error_buffer,
                                               int error_buffer_size)
{
    return runGuarded("validate_projection_parameters", 0, [&] {
        std::string error;
        // Runs the same buildParams as the projection itself, so the two agree on what they
        // accept. The multiple hits policy is not an argument here, and handles and output arrays
        // are not looked at.
        if (!buildParams(projection_type, Vector3D(direction_x, direction_y, direction_z), result_type, fitting_method,
                         tolerance, nullptr, error))
            return refuse(error, error_buffer, error_buffer_size);
        return 1;
    });
}

TOLVANE_API int get_projection_quality_metrics(int projection_handle, double* max_error, double* mean_error,
                                               int* sample_count, int* failed_count, double* processing_time_ms)
{
    return runGuarded("get_projection_quality_metrics", 0, [&] {
        // Figures exist just for handles stored by project_geometry_unified. Curves from elsewhere
        // are refused, and so are projected ones after clear_projection_cache.
        const auto found = figures().reports.find(projection_handle);
        if (found == figures().reports.end())
            return refuse("Curve " + std::to_string(projection_handle) + " was not made by a projection", nullptr, 0);
        // Counted after the refusal above, so the total that get_projection_cache_stats gives is
        // of answered queries.
        ++figures().lookups;
        const auto& report = found->second;
        // Each figure is written through a helper that takes the caller's pointer, so there is no
        // null test at this level.
        orn_internal::writeIfGiven(max_error, report.max_error);
        orn_internal::writeIfGiven(mean_error, report.mean_error);
        orn_internal::writeIfGiven(sample_count, report.sample_count);
        orn_internal::writeIfGiven(failed_count, report.failed_count);
        orn_internal::writeIfGiven(processing_time_ms, report.processing_time);
        return 1;
    });
}

TOLVANE_API int clear_projection_cache(void)
{
    return runGuarded("clear_projection_cache", 0, [] {
        // Assigning a fresh object empties the reports and sets the lookup count back to 0
        // together. The projected curves and the solver defaults are not touched.
        figures() = ProjectionFigures();
        return 1;
    });
}

TOLVANE_API int get_projection_cache_stats(int* cached_curves, int* lookups_answered)
{
    return runGuarded("get_projection_cache_stats", 0, [&] {
        // Counts handles, not projections: a pair that gave both a curve on the surface and a 3D
        // curve adds two.
        orn_internal::writeIfGiven(cached_curves, static_cast<int>(figures().reports.size()));
        orn_internal::writeIfGiven(lookups_answered, figures().lookups);
        return 1;
    });
}

TOLVANE_API int set_projection_advanced_options(int max_iterations, double convergence_tolerance, int option_flag)
{
    return runGuarded("set_projection_advanced_options", 0, [&] {
        // All three arguments are checked before any is stored, so a refused call leaves the
        // earlier settings whole.
        if (max_iterations < 1)
            return refuse("max_iterations must be at least 1", nullptr, 0);
        // Written as a negated comparison so that NaN, which fails every comparison, is refused
        // too; isfinite then catches infinity.
        if (!(convergence_tolerance > 0.0) || !std::isfinite(convergence_tolerance))
            return refuse("convergence_tolerance must be positive", nullptr, 0);
        if (option_flag != 0 && option_flag != 1)
            return refuse("option_flag must be 0 or 1", nullptr, 0);
        // Takes effect from the next buildParams call, since each call works on its own copy. The
        // settings stay until they are set again; clear_projection_cache does not reset them.
        solverDefaults().max_iterations = max_iterations;
        solverDefaults().convergence_tolerance = convergence_tolerance;
        g_option_flag = option_flag;
        return 1;
    });
}
