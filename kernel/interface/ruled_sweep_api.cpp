// Surfaces built from registered curves: ruled surfaces, path-guided sweeps and pipes, with the
// records of how they were made and their queries.

#include "curves/curve.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/surface_parameter_records.h"
#include "interface/tolvane.h"
#include "surfaces/path_guided_sweep_surface.h"
#include "surfaces/pipe_surface.h"
#include "construction/ruled_surface.h"

#include <cmath>
#include <memory>

using orn::geometry::Curve;
using orn::geometry::PathGuidedSweepSurface;
using orn::geometry::PipeSurface;
using orn::geometry::RuledSurface;
using orn::geometry::Surface;
using orn_internal::fail;
using orn_internal::runGuarded;
using orn_internal::writeIfGiven;

namespace {

// An independent copy of a registered curve; null (with the reason set) for an unknown handle
// or a curve that fails its own validity test.
std::unique_ptr<Curve> validCurveCopy(int handle, const char* role)
{
    // This is a plain view into the registry, so the caller must hold the kernel lock until the
    // clone below is made.
    const auto* curve = orn_internal::getCurveAs<Curve>(handle);
    if (curve == nullptr) {
        orn_internal::reportFailure(std::string("Invalid ") + role + " curve handle: " + std::to_string(handle));
        return nullptr;
    }
    if (!curve->isValid()) {
        orn_internal::reportFailure(std::string("The ") + role + " curve is not valid");
        return nullptr;
    }
    // The clone separates the new surface from the registry: editing, replacing or deleting the
    // source curve afterwards does not change a surface already built from it.
    return curve->clone();
}

// Stores the pipe first because its handle is the key of the record. Only a positive result is a
// handle; when the store is refused, its code is returned and no record is written, so no record
// exists for a pipe that was never stored. Callers run it inside a guarded body.
int storeValidPipe(std::unique_ptr<PipeSurface> pipe, const orn_internal::PipeParams& record)
{
    if (!pipe || !pipe->isValid())
        return fail(TOLVANE_ERROR_OPERATION_FAILED, "Pipe surface could not be built");
    const int handle = orn_internal::storeSurface(std::move(pipe));
    if (handle > 0)
        g_pipe_params.put(handle, record);
    return handle;
}

// Runs a query on the ruled surface under the handle: `notRuled` for any other handle, `failure`
// for an exception.
template <typename Result, typename Query>
Result ruledQuery(const char* operation, int surface, Result notRuled, Result failure, Query&& query)
{
    // The lambda has two returns and must deduce one type from them, so the query has to return
    // exactly Result. A query that gives a double therefore needs -1.0 and not -1 as its fallback
    // values.
    return runGuarded(operation, failure, [&] {
        const auto* ruled = orn_internal::getSurfaceAs<RuledSurface>(surface);
        if (ruled == nullptr) {
            orn_internal::reportFailure("Surface is not a ruled surface");
            return notRuled;
        }
        return query(*ruled);
    });
}

} // namespace

TOLVANE_API int create_ruled_surface(int first_curve, int second_curve, double twist_angle, int uniform_scaling,
                                     int reverse_direction)
{
    return runGuarded("create_ruled_surface", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // Checked before the curves are copied, so a bad angle costs no cloning.
        if (!std::isfinite(twist_angle))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Twist angle must be a finite number");
        auto first = validCurveCopy(first_curve, "first");
        // validCurveCopy has already reported which curve failed and why, so only the code is
        // returned; calling fail here would overwrite that more precise message.
        if (!first)
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        auto second = validCurveCopy(second_curve, "second");
        if (!second)
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        // The supplied text replaces a general message when the surface has no area. Two untwisted
        // segments that both lie on the x axis are such a case: every ruling runs along that axis
        // as well.
        return orn_internal::storeSurfaceWithArea(
            std::make_shared<RuledSurface>(std::move(first), std::move(second), twist_angle, uniform_scaling != 0,
                                           reverse_direction != 0),
            "The ruled surface has no area: its rulings have no length or all lie along one line");
    });
}

// The query is used only for its class test, which is why its parameter has no name. A ruled
// surface gives 0 with -1 in both outputs, meaning that no handle is known and not that the call
// failed.
TOLVANE_API int get_ruled_curves(int surface, int* first_curve, int* second_curve)
{
    return ruledQuery("get_ruled_curves", surface, TOLVANE_ERROR_INVALID_ARGUMENT, TOLVANE_ERROR_OPERATION_FAILED, [&](const RuledSurface&) {
        // The surface holds copies; no curve handles are recorded for ruled surfaces.
        writeIfGiven(first_curve, -1);
        writeIfGiven(second_curve, -1);
        return 0;
    });
}

// The values are read from the surface itself, so they need no creation record and are available
// for any ruled surface in the registry.
TOLVANE_API int get_ruled_parameters(int surface, double* twist_angle, int* uniform_scaling, int* reverse_direction)
{
    return ruledQuery("get_ruled_parameters", surface, TOLVANE_ERROR_INVALID_ARGUMENT, TOLVANE_ERROR_OPERATION_FAILED, [&](const RuledSurface& ruled) {
        writeIfGiven(twist_angle, ruled.getTwistAngle());
        writeIfGiven(uniform_scaling, ruled.hasUniformScaling() ? 1 : 0);
        writeIfGiven(reverse_direction, ruled.hasReverseDirection() ? 1 : 0);
        return 0;
    });
}

// Besides 1 and 0 the result can be an error code, which is nonzero too. Compare it with 1 rather
// than using it as a truth value.
TOLVANE_API int is_ruled_surface_flat(int surface)
{
    return ruledQuery("is_ruled_surface_flat", surface, TOLVANE_ERROR_INVALID_ARGUMENT, TOLVANE_ERROR_OPERATION_FAILED,
                      [](const RuledSurface& ruled) { return ruled.isFlat() ? 1 : 0; });
}

TOLVANE_API int is_ruled_surface_developable(int surface)
{
    return ruledQuery("is_ruled_surface_developable", surface, TOLVANE_ERROR_INVALID_ARGUMENT, TOLVANE_ERROR_OPERATION_FAILED,
                      [](const RuledSurface& ruled) { return ruled.isDevelopable() ? 1 : 0; });
}

// A surface of another class and an exception both give -1.0; only the last error tells them
// apart.
TOLVANE_API double compute_ruled_surface_deviation(int surface)
{
    return ruledQuery("compute_ruled_surface_deviation", surface, -1.0, -1.0,
                      [](const RuledSurface& ruled) { return ruled.computeRulingDeviation(); });
}

TOLVANE_API int create_sweep_surface(int profile_curve, int path_curve, double twist_angle, double scale_factor,
                                     double banking_angle, int maintain_orientation, int align_to_path)
{
    return runGuarded("create_sweep_surface", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // This has to come before the sign test: a comparison with NaN is false, so a NaN scale
        // factor would pass the check for scale_factor <= 0.0.
        if (!std::isfinite(twist_angle) || !std::isfinite(scale_factor) || !std::isfinite(banking_angle))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Sweep angles and scale factor must be finite numbers");
        if (scale_factor <= 0.0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Sweep scale factor must be positive");
        auto profile = validCurveCopy(profile_curve, "profile");
        if (!profile)
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        // The unique copy turns into a shared one here because the sweep takes its path by shared
        // pointer, while the profile is handed over outright.
        std::shared_ptr<Curve> path = validCurveCopy(path_curve, "path");
        if (!path)
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        auto sweep = std::make_unique<PathGuidedSweepSurface>(std::move(profile), std::move(path), twist_angle,
                                                              scale_factor, banking_angle, maintain_orientation != 0,
                                                              align_to_path != 0);
        // Validity is tested before the surface is stored, so a failed sweep uses up no handle.
        if (!sweep->isValid())
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "Sweep surface could not be built");
        const int handle = orn_internal::storeSurface(std::move(sweep));
        // The record holds the caller's curve handles and not the copies inside the surface. It is
        // written only for a real handle, since storeSurface can still refuse the geometry and
        // return a code.
        if (handle > 0)
            g_sweep_params.put(handle, {profile_curve, path_curve, twist_angle, scale_factor, banking_angle,
                                        maintain_orientation != 0, align_to_path != 0});
        return handle;
    });
}

// Returns the handle numbers given at creation. They are not checked again, so a curve may have
// been deleted or its number given to another since; the sweep itself is unaffected because it
// works on copies.
TOLVANE_API int get_sweep_curves(int surface, int* profile_curve, int* path_curve)
{
    return runGuarded("get_sweep_curves", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (orn_internal::getSurfaceAs<PathGuidedSweepSurface>(surface) == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Surface is not a sweep surface");
        // The class test alone is not enough: a sweep that entered the registry by a route other
        // than create_sweep_surface can lack a record.
        const auto* record = g_sweep_params.find(surface);
        if (record == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "No sweep record for this surface");
        writeIfGiven(profile_curve, record->profile_curve);
        writeIfGiven(path_curve, record->path_curve);
        return 0;
    });
}

TOLVANE_API int get_sweep_parameters(int surface, double* twist_angle, double* scale_factor, double* banking_angle,
                                     int* maintain_orientation)
{
    return runGuarded("get_sweep_parameters", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // Unlike get_sweep_curves, this reads the surface and not the record, so it also answers
        // for a sweep without one.
        const auto* sweep = orn_internal::getSurfaceAs<PathGuidedSweepSurface>(surface);
        if (sweep == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Surface is not a sweep surface");
        writeIfGiven(twist_angle, sweep->getTwistAngle());
        writeIfGiven(scale_factor, sweep->getScaleFactor());
        writeIfGiven(banking_angle, sweep->getBankingAngle());
        writeIfGiven(maintain_orientation, sweep->getMaintainOrientation() ? 1 : 0);
        return 0;
    });
}

TOLVANE_API int create_surface_pipe_radius(int path_curve, double radius, double twist_angle, int keep_normal)
{
    return runGuarded("create_surface_pipe_radius", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // As with sweeps, the finite test comes first because NaN would slip past the check for
        // radius <= 0.0.
        if (!std::isfinite(radius) || !std::isfinite(twist_angle))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Pipe radius and twist angle must be finite numbers");
        if (radius <= 0.0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Pipe radius must be positive");
        std::shared_ptr<Curve> path = validCurveCopy(path_curve, "path");
        if (!path)
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        orn_internal::PipeParams record;
        // A circular pipe has no profile curve, and -1 can never be a real handle because the
        // curve counter starts at 20000.
        record.profile_curve = -1;
        record.path_curve = path_curve;
        record.radius = radius;
        record.twist_angle = twist_angle;
        record.keep_normal = keep_normal != 0;
        record.is_circular = true;
        // An empty result from createCircularPipe needs no check here; storeValidPipe tests for it
        // before anything is stored.
        return storeValidPipe(PipeSurface::createCircularPipe(std::move(path), radius, twist_angle, record.keep_normal), record);
    });
}

TOLVANE_API int create_surface_pipe(int profile_curve, int path_curve, double profile_scale, double twist_angle,
                                    int keep_normal)
{
    return runGuarded("create_surface_pipe", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (!std::isfinite(profile_scale) || !std::isfinite(twist_angle))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Pipe scale and twist angle must be finite numbers");
        if (profile_scale <= 0.0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Pipe profile scale must be positive");
        auto profile = validCurveCopy(profile_curve, "profile");
        if (!profile)
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        std::shared_ptr<Curve> path = validCurveCopy(path_curve, "path");
        if (!path)
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        orn_internal::PipeParams record;
        record.profile_curve = profile_curve;
        record.path_curve = path_curve;
        // A custom pipe has no single radius. This -1.0 is what get_pipe_surface_properties later
        // gives as its radius, while the minimum and maximum still come from the surface.
        record.radius = -1.0;
        record.profile_scale = profile_scale;
        record.twist_angle = twist_angle;
        record.keep_normal = keep_normal != 0;
        record.is_circular = false;
        // An open profile is not refused by this function; validate_pipe_surface_profile is a
        // separate query that callers may run beforehand.
        return storeValidPipe(
            PipeSurface::createCustomPipe(std::move(profile), std::move(path), profile_scale, twist_angle, true,
                                          record.keep_normal),
            record);
    });
}

// Measures only whether the profile closes, by the straight distance between its two end points. A
// segment from (0, 0, 0) to (3, 4, 0) has a gap of 5 and gives 0; a full circle gives 1. An
// invalid curve returns an error code before the gap is written.
TOLVANE_API int validate_pipe_surface_profile(int curve, double* gap)
{
    return runGuarded("validate_pipe_surface_profile", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const auto* profile = orn_internal::getCurveAs<Curve>(curve);
        if (profile == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid curve handle");
        if (!profile->isValid())
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "The curve is not valid");
        const auto interval = profile->getParameterInterval();
        const double distance = profile->evaluate(interval.start).distanceTo(profile->evaluate(interval.end));
        writeIfGiven(gap, distance);
        // The limit is an absolute distance in model units, whatever the size of the curve, and it
        // is strict: a gap of exactly 1e-6 counts as open.
        return distance < 1e-6 ? 1 : 0;
    });
}

TOLVANE_API int get_pipe_surface_properties(int surface, double* radius, double* minimum_radius,
                                            double* maximum_radius, int* is_circular, int* profile_closed)
{
    return runGuarded("get_pipe_surface_properties", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const auto* pipe = orn_internal::getSurfaceAs<PipeSurface>(surface);
        if (pipe == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Surface is not a pipe surface");
        // Both the class and the record are checked before the first output is written, so these
        // two failures leave the caller's variables untouched. The record is needed because it
        // alone tells a circular pipe from a custom one here.
        const auto* record = g_pipe_params.find(surface);
        if (record == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "No pipe record for this surface");
        // A circular pipe's radius is the surface's own: it follows a scaling of the surface.
        writeIfGiven(radius, record->is_circular ? pipe->getMinimumRadius() : record->radius);
        // For a circular pipe this is the same value as the radius above. A pipe made with radius
        // 2 and then scaled by 3 gives 6 for both, although its record still holds 2.
        writeIfGiven(minimum_radius, pipe->getMinimumRadius());
        writeIfGiven(maximum_radius, pipe->getMaximumRadius());
        writeIfGiven(is_circular, record->is_circular ? 1 : 0);
        writeIfGiven(profile_closed, pipe->isProfileClosed() ? 1 : 0);
        return 0;
    });
}
