// Canal surfaces along a registered spine: the rolling ball between two surfaces, and the tube of
// varying radius.

#include "blend/canal_surface.h"
#include "blend/radius_profile.h"
#include "curves/curve.h"
#include "interface/blend/blend_api_support.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"

#include <cmath>

using orn::geometry::Curve;
using orn::geometry::Surface;
using orn::geometry::blend::CanalSurfaceConfig;
using orn::geometry::blend::CanalSurfaceConstructor;
using orn::geometry::blend::RadiusProfile;
using orn_internal::fail;
using orn_internal::runGuarded;

namespace {

// Inclusive upper limit for the constant radius and for each radius in a control list.
constexpr double kLargestRadius = 1000.0;

// The returned pointer is borrowed: the registry entry keeps the curve alive, so use it within the
// call and don't store it. An unknown handle gives null.
const Curve* findCurve(int handle)
{
    const auto found = g_curves.find(handle);
    return found == g_curves.end() ? nullptr : found->second.get();
}

} // namespace

// Checks the numbers first, then the handles, then builds and registers the surface. With several
// bad arguments this order decides which error the caller sees.
TOLVANE_API int create_canal_surface(int spine_curve, int surface1, int surface2, double radius, int curve_resolution,
                                     int cross_section_resolution)
{
    const std::string function = "create_canal_surface";
    return runGuarded(function.c_str(), TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // along with zero, negative and too large radii.
        if (!(radius > 0.0 && radius <= kLargestRadius))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Invalid radius");
        if (curve_resolution < 3 || curve_resolution > 1000)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Invalid curve resolution");
        if (cross_section_resolution < 3 || cross_section_resolution > 100)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Invalid cross-section resolution");
        if (g_curves.count(spine_curve) == 0)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, function + ": Spine curve not found");
        if (!orn_internal::isValidSurfaceId(surface1))
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, function + ": Surface 1 not found");
        if (!orn_internal::isValidSurfaceId(surface2))
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, function + ": Surface 2 not found");
        const Curve* spine = findCurve(spine_curve);
        const Surface* first = orn_internal::findSurface(surface1);
        const Surface* second = orn_internal::findSurface(surface2);
        // The handles passed the checks above, but a lookup can still yield null, for instance
        // when a curve entry holds an empty pointer. The references taken below need all three to
        // be set.
        if (spine == nullptr || first == nullptr || second == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, function + ": Invalid geometry pointers");
        CanalSurfaceConfig config;
        config.curve_resolution = curve_resolution;
        config.cross_section_resolution = cross_section_resolution;
        // Lofted arcs: a least-squares fit of the section points misses the ball by a share of
        // its radius that no one would be told about.
        config.construction_method = 1;
        // Handed to the constructor to receive its explanation, which becomes part of the error
        // message when no surface comes back.
        std::string reason;
        auto surface =
            CanalSurfaceConstructor::constructCanalSurface(*spine, *first, *second, radius, config, {}, {}, &reason);
        if (!surface)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, function + ": " + reason);
        return orn_internal::storeSurface(std::move(surface));
    });
}

// Makes a tube around the spine alone. The two surface handles and the interpolation type are
// accepted but ignored, so invalid values there cause no error.
TOLVANE_API int create_variable_canal_surface(int spine_curve, int /*surface1*/, int /*surface2*/, int control_count,
                                              const double* parameters, const double* radii,
                                              int /*interpolation_type*/, int curve_resolution,
                                              int cross_section_resolution)
{
    const std::string function = "create_variable_canal_surface";
    return runGuarded(function.c_str(), TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // A filled optional carries the error code to return. This must come before
        // checkControlEntries, which reads control_count elements from both arrays.
        if (auto code = orn_internal::checkControlArrays(function, control_count, parameters, radii))
            return *code;
        if (curve_resolution < 3 || curve_resolution > 1000)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Invalid curve resolution");
        if (cross_section_resolution < 3 || cross_section_resolution > 100)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Invalid cross-section resolution");
        if (auto code = orn_internal::checkControlEntries(function, control_count, parameters, radii, kLargestRadius))
            return *code;
        // Looked up after the list has been validated, so a bad radius or parameter is reported
        // ahead of an unknown spine.
        const Curve* spine = findCurve(spine_curve);
        if (spine == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, function + ": Spine curve not found");
        // The profile pairs each parameter, a fraction from 0 to 1, with the radius at the same
        // index. By now the fractions are known to rise strictly and the radii to be positive,
        // though the list need not begin at 0 or end at 1.
        auto surface = CanalSurfaceConstructor::createVariableTube(*spine, RadiusProfile(parameters, radii, control_count),
                                                                   curve_resolution, cross_section_resolution);
        if (!surface)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, function + ": Surface creation failed");
        return orn_internal::storeSurface(std::move(surface));
    });
}
