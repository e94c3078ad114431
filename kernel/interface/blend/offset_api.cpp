// Offset surfaces of registered surfaces: fitted B-splines of the exact offset (constant or
// varying distance) and the exact procedural and directional offsets.

#include "blend/offset_surface_generator.h"
#include "blend/radius_profile.h"
#include "interface/blend/blend_api_support.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"
#include "surfaces/area_presence.h"
#include "surfaces/offset_surface.h"

#include <cmath>
#include <limits>

using orn::geometry::OffsetSurface;
using orn::geometry::Surface;
using orn::geometry::blend::OffsetSurfaceGenerator;
using orn::geometry::blend::RadiusProfile;
using orn_internal::fail;
using orn_internal::runGuarded;

namespace {

// Builds offsets of a registered surface in two ways and stores each result under a new handle.
// The fitted calls sample at a caller-chosen resolution and hand back a B-spline, while the exact
// calls wrap a clone of the base in an OffsetSurface and share their checks through
// exactOffsetBase. The constant fitted offset and the procedural one also refuse an offset without
// area, using this text: a sphere of radius 5 offset inwards by 5 shrinks to its centre. Distances
// are signed throughout, so only their magnitude is held against the minimum.
constexpr const char* kCollapsedOffset =
    "The offset has no area: the distance collapses the surface onto its centres of curvature";

// The exact offsets' shared checks: -1, -9, -8 with "<function>: ..." texts, or the base.
std::shared_ptr<Surface> exactOffsetBase(const std::string& function, int handle, double distance, int& code)
{
    // Zero stands for no error; callers read the code only when the returned pointer is null.
    code = 0;
    // The negated comparison refuses NaN and distances that are too small; infinity passes it and
    // is caught by the second test. The same message covers all three cases.
    if (!(std::abs(distance) >= OffsetSurfaceGenerator::kMinimumDistance) || !std::isfinite(distance)) {
        code = fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Offset distance cannot be zero");
        return nullptr;
    }
    if (!orn_internal::isValidSurfaceId(handle)) {
        code = fail(TOLVANE_ERROR_UNKNOWN_SURFACE, function + ": Base surface not found");
        return nullptr;
    }
    const Surface* base = orn_internal::findSurface(handle);
    // A surface can be registered and still fail its own validity check, which is reported with a
    // different code from an unknown handle.
    if (base == nullptr || !base->isValid()) {
        code = fail(TOLVANE_ERROR_INVALID_SURFACE, function + ": Base surface is invalid");
        return nullptr;
    }
    // The offset keeps a clone as its base, so it does not depend on the registered object staying
    // in place.
    return std::shared_ptr<Surface>(base->clone());
}

} // namespace

// Fits a B-spline to the offset at one signed distance. The handle is checked before the distance,
// the reverse of exactOffsetBase, so a call with both wrong reports the handle here and the
// distance there.
TOLVANE_API int create_offset_surface(int surface_handle, double offset_distance, int resolution)
{
    return runGuarded("create_offset_surface", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (!orn_internal::isValidSurfaceId(surface_handle))
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "OFFSET: Surface handle " + std::to_string(surface_handle) + " not found");
        const Surface* surface = orn_internal::findSurface(surface_handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "OFFSET: Invalid surface pointer");
        if (!(std::abs(offset_distance) >= OffsetSurfaceGenerator::kMinimumDistance) || !std::isfinite(offset_distance))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "OFFSET: Offset distance too small: " + std::to_string(offset_distance));
        // Both ends, 3 and 100, are allowed.
        if (resolution < 3 || resolution > 100)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "OFFSET: Invalid resolution: " + std::to_string(resolution) + " (range: 3-100)");
        // A fit to a collapsed offset would fit rounding noise around the centres of curvature.
        if (surface->isValid() &&
            orn::geometry::hasNoArea(OffsetSurface(std::shared_ptr<Surface>(surface->clone()), offset_distance)))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, std::string("OFFSET: ") + kCollapsedOffset);
        // The generator signals failure with an empty pointer, which must be caught before the
        // result is stored.
        auto offset = OffsetSurfaceGenerator::createOffsetSurface(*surface, offset_distance, resolution);
        if (!offset)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "OFFSET: Failed to create offset surface");
        return orn_internal::storeSurface(std::move(offset));
    });
}

// Fits an offset whose distance follows a profile along one of the surface's two parameter
// directions, chosen by parameter_direction as 0 or 1.
TOLVANE_API int create_variable_offset_surface(int surface_handle, int control_count, const double* parameters,
                                               const double* distances, int interpolation_type,
                                               int parameter_direction, int resolution, double distance_scale)
{
    const std::string function = "create_variable_offset_surface";
    return runGuarded(function.c_str(), TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (auto code = orn_internal::checkControlArrays(function, control_count, parameters, distances))
            return *code;
        if (interpolation_type < 0 || interpolation_type > 3)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Invalid interpolation type");
        if (parameter_direction < 0 || parameter_direction > 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Invalid parameter direction");
        if (resolution < 3 || resolution > 100)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Invalid resolution");
        // NaN counts as different from zero and so passes the first test; the finiteness test is
        // what stops it. A negative scale is accepted.
        if (!(distance_scale != 0.0) || !std::isfinite(distance_scale))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Invalid distance scale");
        // Establishes that the lookup is not null, which the dereference further down relies on
        // when it repeats the lookup.
        if (!orn_internal::isValidSurfaceId(surface_handle) || orn_internal::findSurface(surface_handle) == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, function + ": Surface not found");
        // Passes the largest finite double as the limit, so distances are not held to the radius
        // cap used for blends.
        if (auto code = orn_internal::checkControlEntries(function, control_count, parameters, distances,
                                                          std::numeric_limits<double>::max()))
            return *code;
        auto offset = OffsetSurfaceGenerator::createProfiledOffsetSurface(
            *orn_internal::findSurface(surface_handle), RadiusProfile(parameters, distances, control_count),
            parameter_direction, distance_scale, resolution);
        if (!offset)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, function + ": B-spline creation failed");
        return orn_internal::storeSurface(std::move(offset));
    });
}

// Stores the exact offset along the surface normal without fitting, so there is no resolution to
// choose. The store call receives the no-area message as well, unlike the directional variant,
// which uses the plain store.
TOLVANE_API int create_procedural_offset_surface(int surface_handle, double offset_distance)
{
    const std::string function = "create_procedural_offset_surface";
    return runGuarded(function.c_str(), TOLVANE_ERROR_OPERATION_FAILED, [&] {
        int code = 0;
        auto base = exactOffsetBase(function, surface_handle, offset_distance, code);
        // The code was filled in by exactOffsetBase together with the error text, so it is passed
        // on unchanged.
        if (!base)
            return code;
        return orn_internal::storeSurfaceWithArea(std::make_shared<OffsetSurface>(std::move(base), offset_distance),
                                                  function + ": " + kCollapsedOffset);
    });
}

// Stores an exact offset along one fixed direction instead of the surface normal. The direction is
// handed on with the length the caller gave it; nothing here normalises it.
TOLVANE_API int create_directional_offset_surface(int surface_handle, double offset_distance, double direction_x,
                                                  double direction_y, double direction_z)
{
    const std::string function = "create_directional_offset_surface";
    return runGuarded(function.c_str(), TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const orn::foundation::Vector3D direction(direction_x, direction_y, direction_z);
        // Finiteness first: an infinite component has an infinite length and a NaN one none, and
        // neither is a direction to normalise.
        if (!direction.asVector().allFinite())
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Direction vector must be finite numbers");
        // A zero direction is reported only when the distance is large enough. With distance 0 and
        // direction (0, 0, 0) this test is skipped and exactOffsetBase reports the distance
        // instead.
        if (std::abs(offset_distance) >= OffsetSurfaceGenerator::kMinimumDistance &&
            !(direction.magnitude() >= 1e-10))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Direction vector cannot be zero");
        int code = 0;
        auto base = exactOffsetBase(function, surface_handle, offset_distance, code);
        if (!base)
            return code;
        return orn_internal::storeSurface(std::make_shared<OffsetSurface>(std::move(base), offset_distance, direction));
    });
}
