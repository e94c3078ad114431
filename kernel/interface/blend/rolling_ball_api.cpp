// Rolling-ball blends between two registered surfaces, stored by handle.

#include "blend/canal_surface.h"
#include "blend/offset_surface_generator.h"
#include "blend/radius_profile.h"
#include "blend/rolling_ball_blend.h"
#include "blend/surface_intersection.h"
#include "interface/blend/blend_api_support.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

using orn::geometry::Surface;
using orn::geometry::blend::CanalSurfaceConstructor;
using orn::geometry::blend::OffsetSurfaceGenerator;
using orn::geometry::blend::RadiusLaw;
using orn::geometry::blend::RadiusProfile;
using orn::geometry::blend::RollingBallBlendConfig;
using orn::geometry::blend::RollingBallBlendOrchestrator;
using orn::geometry::blend::RollingBallBlendResult;
using orn::geometry::blend::SurfaceIntersectionConfig;
using orn::geometry::blend::SurfaceIntersectionGenerator;
using orn::geometry::blend::VariableBlendFailure;
using orn_internal::fail;
using orn_internal::runGuarded;

namespace {

// Blends two surfaces with the canal swept by a ball that touches both: each surface is offset,
// the offsets are intersected to get the path of the ball's centre, and the blend is built around
// that path. The constant-radius calls pack their settings into a config and leave these stages to
// RollingBallBlendOrchestrator, while variableBlend runs them itself with a radius law. Arguments
// are checked before any geometry is made and nothing is stored until the blend exists. The
// blend's handle is the one returned, even when the offsets and the spine are stored too.
constexpr double kLargestRadius = 1000.0;
// The two offset limits differ: a resolution of 150 is accepted for a constant radius and refused
// for a variable one.
constexpr int kLargestConstantOffsetResolution = 200;
constexpr int kLargestVariableOffsetResolution = 100;

// Translates the integer arguments of the exported calls without judging them; the range checks
// read the values back from the config later. The doubled maximum therefore has to survive any
// input: 20 gives 40, -5 is clamped to 0, and the largest int is halved before doubling.
RollingBallBlendConfig blendConfig(int offset_resolution, int intersection_resolution, int curve_resolution,
                                   int cross_section_resolution, int cleanup_intermediate, int enable_validation)
{
    RollingBallBlendConfig config;
    config.offset_resolution = offset_resolution;
    config.intersection_resolution = intersection_resolution;
    // Made before the resolutions are checked: a count past any range must not overflow here.
    config.intersection_max_resolution =
        2 * std::clamp(intersection_resolution, 0, std::numeric_limits<int>::max() / 2);
    config.curve_resolution = curve_resolution;
    config.cross_section_resolution = cross_section_resolution;
    // Any non-zero value counts as true, not just 1.
    config.cleanup_intermediate = cleanup_intermediate != 0;
    config.enable_validation = enable_validation != 0;
    return config;
}

// The resolution ranges shared by every blend; only the offset's upper bound differs between the
// constant and the variable radius. The code to return, or none when all are in range.
std::optional<int> checkResolutions(const std::string& function, int offset_resolution, int largest_offset_resolution,
                                    int intersection_resolution, int curve_resolution, int cross_section_resolution)
{
    // All ranges include both ends, and the first one broken decides the message, so a call with
    // several bad resolutions learns of them one at a time.
    if (offset_resolution < 3 || offset_resolution > largest_offset_resolution)
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Invalid offset resolution (must be 3-" +
                            std::to_string(largest_offset_resolution) + ")");
    if (intersection_resolution < 5 || intersection_resolution > 100)
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Invalid intersection resolution (must be 5-100)");
    if (curve_resolution < 3 || curve_resolution > 1000)
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Invalid curve resolution (must be 3-1000)");
    if (cross_section_resolution < 3 || cross_section_resolution > 100)
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Invalid cross-section resolution (must be 3-100)");
    return std::nullopt;
}

// The resolution ranges and surface lookups of the constant-radius functions; the code to return,
// or none with both surfaces found.
std::optional<int> checkResolutionsAndSurfaces(const std::string& function, int offset_resolution,
                                               int intersection_resolution, int curve_resolution,
                                               int cross_section_resolution, int surface1, int surface2,
                                               const Surface*& first, const Surface*& second)
{
    // Resolutions are judged before the handles are looked up. The two output pointers may be used
    // only when no code comes back: a failure here leaves them as the caller set them, and an
    // unknown second handle leaves the first one filled in.
    if (auto code = checkResolutions(function, offset_resolution, kLargestConstantOffsetResolution,
                                     intersection_resolution, curve_resolution, cross_section_resolution))
        return code;
    first = orn_internal::findSurface(surface1);
    if (first == nullptr)
        return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, function + ": Surface 1 handle not found");
    second = orn_internal::findSurface(surface2);
    if (second == nullptr)
        return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, function + ": Surface 2 handle not found");
    return std::nullopt;
}

// "<function>: <message> | Errors: a, b" for a blend that was not built.
int reportBlendFailure(const std::string& function, const RollingBallBlendResult& result)
{
    std::string text = function + ": " + result.message;
    // The list is added only when there are errors; with none the text ends after the message.
    for (std::size_t k = 0; k < result.errors.size(); ++k)
        text += (k == 0 ? " | Errors: " : ", ") + result.errors[k];
    return fail(TOLVANE_ERROR_OPERATION_FAILED, text);
}

// The blend under a new handle; the offsets and the spine after it when the result kept them.
int storeBlend(RollingBallBlendResult& result)
{
    // Needs a blend surface that is not null, which callers test beforehand. Everything is moved
    // out, so the result must not be read for its surfaces afterwards.
    const int blend = orn_internal::storeSurface(std::move(result.blend_surface));
    // Each intermediate is stored on its own, in the order first offset, second offset, spine.
    // Their handles are not returned.
    if (result.offset_surface1)
        orn_internal::storeSurface(std::move(result.offset_surface1));
    if (result.offset_surface2)
        orn_internal::storeSurface(std::move(result.offset_surface2));
    if (result.spine_curve)
        orn_internal::storeCurve(std::move(result.spine_curve));
    return blend;
}

// The constant-radius blend under a new handle, its radius, resolutions and surfaces checked first.
int blendOfRadius(const std::string& function, int surface1, int surface2, double radius,
                  const RollingBallBlendConfig& config)
{
    // Infinity is greater than zero, hence the separate finiteness test. The cap of 1000 applies
    // only to the variable radius.
    if (!(radius > 0.0) || !std::isfinite(radius))
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Invalid radius (must be > 0)");
    const Surface* first = nullptr;
    const Surface* second = nullptr;
    // Resolutions are taken back out of the config, so this must run before the config reaches the
    // orchestrator.
    if (auto code = checkResolutionsAndSurfaces(function, config.offset_resolution, config.intersection_resolution,
                                                config.curve_resolution, config.cross_section_resolution, surface1,
                                                surface2, first, second))
        return *code;
    auto result = RollingBallBlendOrchestrator::createRollingBallBlend(*first, *second, radius, config);
    // Success alone is not relied on: storeBlend moves the surface into the registry, so the
    // pointer has to be there as well.
    if (!result.success || !result.blend_surface)
        return reportBlendFailure(function, result);
    return storeBlend(result);
}

// The variable-radius blend under a new handle. `sides` holds +1 (along the normal) or -1
// (against it) for each surface; without it the sides are judged as for a constant radius.
int variableBlend(const std::string& function, int surface1, int surface2, std::optional<std::pair<int, int>> sides,
                  int point_count, const double* parameters, const double* radii, int interpolation_type,
                  int offset_resolution, int intersection_resolution, int curve_resolution,
                  int cross_section_resolution, int cleanup_intermediate, int enable_validation)
{
    // The stages below depend on this order of checks: the profile is built from arrays already
    // checked, and the doubling of the intersection resolution relies on its range.
    if (auto code = orn_internal::checkControlArrays(function, point_count, parameters, radii))
        return *code;
    if (auto code = orn_internal::checkControlEntries(function, point_count, parameters, radii, kLargestRadius))
        return *code;
    // Must precede the cast to RadiusLaw below, so that no value outside 0 to 3 becomes a law.
    if (interpolation_type < 0 || interpolation_type > 3)
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Invalid interpolation type");
    if (auto code = checkResolutions(function, offset_resolution, kLargestVariableOffsetResolution,
                                     intersection_resolution, curve_resolution, cross_section_resolution))
        return *code;
    const Surface* first = orn_internal::findSurface(surface1);
    if (first == nullptr)
        return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, function + ": Invalid surface 1 handle");
    const Surface* second = orn_internal::findSurface(surface2);
    if (second == nullptr)
        return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, function + ": Invalid surface 2 handle");

    const RadiusProfile profile(parameters, radii, point_count, static_cast<RadiusLaw>(interpolation_type));
    // The spine of the mean ball places the sections; each section then holds the ball of its
    // own radius, so the offsets are made at the mean radius.
    const double mean = profile.mean();
    // Chosen sides only set the sign: with a mean radius of 4, sides +1 and -1 give the distances
    // 4 and -4. Without them the orchestrator picks the distances from the surfaces and the mean.
    const auto [d1, d2] = sides ? std::pair(sides->first * mean, sides->second * mean)
                                : RollingBallBlendOrchestrator::computeSmartOffsetDirections(*first, *second, mean);
    auto offset1 = OffsetSurfaceGenerator::createOffsetSurface(*first, d1, offset_resolution);
    if (!offset1)
        return fail(TOLVANE_ERROR_OPERATION_FAILED, function + ": Module 1 offset surface 1 failed");
    // Tested separately from the first offset so that the message names the surface that failed.
    auto offset2 = OffsetSurfaceGenerator::createOffsetSurface(*second, d2, offset_resolution);
    if (!offset2)
        return fail(TOLVANE_ERROR_OPERATION_FAILED, function + ": Module 1 offset surface 2 failed");

    SurfaceIntersectionConfig intersection;
    // Scales with the ball, so a mean radius twice as large allows twice the deviation and the
    // relative accuracy stays the same.
    intersection.tolerance = RollingBallBlendOrchestrator::kSpineTolerance * mean;
    intersection.grid_resolution = intersection_resolution;
    // No clamp is needed as in blendConfig, because the resolution has already been held to 100
    // and the result cannot exceed 200.
    intersection.max_grid_resolution = 2 * intersection_resolution;
    auto curves = SurfaceIntersectionGenerator::computeIntersectionCurves(*offset1, *offset2, intersection);
    // This is the first point where the radii and the geometry can prove incompatible: offsets
    // that never meet leave no place for the ball's centre. The message mentions the sides only
    // when the caller chose them.
    if (curves.empty())
        return fail(TOLVANE_ERROR_OPERATION_FAILED, function + ": No blend exists for these radii" + (sides ? " on the chosen sides" : "") +
                            " (the offset surfaces do not intersect)");
    // Filled in by the constructor below and read only when no blend comes back, to choose among
    // the messages that follow.
    VariableBlendFailure failure;
    // Only the first intersection curve serves as the spine; further branches are ignored. The
    // sections are placed against the original surfaces, not the offsets.
    auto blend = CanalSurfaceConstructor::createVariableBlend(
        *curves.front().curve, *first, *second, profile, curve_resolution, cross_section_resolution,
        RollingBallBlendOrchestrator::kRadiusTolerance, failure);
    const double failedAt = failure.fraction;
    // The failure tests run from the most specific cause to the least, and a negative fraction
    // means that no place was recorded. A law that reaches zero comes first, since it is a bad
    // argument rather than a geometric failure. The entry check is given only the control values,
    // not the interpolation type, so it cannot see what the law does between them.
    if (!blend && failedAt >= 0.0 && !(profile.at(failedAt) > 0.0))
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": The radius law falls to " + std::to_string(profile.at(failedAt)) +
                            " at t=" + std::to_string(failedAt) + " (the radius must stay above 0)");
    // Must stay ahead of the next test, which also accepts any recorded place and would hide the
    // more precise reason that the ball cuts into a surface.
    if (!blend && failure.clearance >= 0.0)
        return fail(TOLVANE_ERROR_OPERATION_FAILED, function + ": No blend exists for these radii (the ball of radius " +
                            std::to_string(profile.at(failedAt)) + " at t=" + std::to_string(failedAt) +
                            " cuts into a surface: its centre lies " + std::to_string(failure.clearance) +
                            " from it, a concave wall tighter than the ball)");
    // Reached when a place is known but neither a vanishing radius nor a clearance explains it.
    if (!blend && failedAt >= 0.0)
        return fail(TOLVANE_ERROR_OPERATION_FAILED, function + ": No blend exists for these radii (no ball of radius " +
                            std::to_string(profile.at(failedAt)) + " touches both surfaces at t=" +
                            std::to_string(failedAt) + ")");
    // The departure is a fraction of the radius, so 0.02 would mean 2 percent, whatever the size
    // of the ball.
    if (!blend && failure.departure > RollingBallBlendOrchestrator::kRadiusTolerance)
        return fail(TOLVANE_ERROR_OPERATION_FAILED, function + ": The blend strays " + std::to_string(failure.departure) +
                            " of the radius from the balls of its law (more than " +
                            std::to_string(RollingBallBlendOrchestrator::kRadiusTolerance) + ")");
    // Catches every failure that gave no detail; from here on the blend pointer can be
    // dereferenced.
    if (!blend)
        return fail(TOLVANE_ERROR_OPERATION_FAILED, function + ": Module 4 canal surface failed");
    // Runs only on request, and before the store, so an invalid blend never takes up a handle.
    if (enable_validation != 0 && !blend->isValid())
        return fail(TOLVANE_ERROR_INVALID_SURFACE, function + ": Surface validity check failed");
    const int handle = orn_internal::storeSurface(std::move(blend));
    // Keeps the same order as storeBlend: blend, first offset, second offset, spine. The spine can
    // be moved out only now, because the constructor above read it by reference.
    if (cleanup_intermediate == 0) {
        orn_internal::storeSurface(std::move(offset1));
        orn_internal::storeSurface(std::move(offset2));
        orn_internal::storeCurve(std::move(curves.front().curve));
    }
    return handle;
}

} // namespace

// The plain constant-radius call: the orchestrator decides on which side of each surface the ball
// runs, and all argument checks happen in blendOfRadius.
TOLVANE_API int create_rolling_ball_blend(int surface1, int surface2, double radius, int offset_resolution,
                                          int intersection_resolution, int curve_resolution,
                                          int cross_section_resolution, int cleanup_intermediate,
                                          int enable_validation)
{
    // Named once so that every message from the shared helpers begins with the function the caller
    // actually used.
    const std::string function = "create_rolling_ball_blend";
    return runGuarded(function.c_str(), TOLVANE_ERROR_OPERATION_FAILED, [&] {
        return blendOfRadius(function, surface1, surface2, radius,
                             blendConfig(offset_resolution, intersection_resolution, curve_resolution,
                                         cross_section_resolution, cleanup_intermediate, enable_validation));
    });
}

// Constant-radius blend with a choice of how the canal is built, 0 for a point cloud and 1 for
// lofting. The returned handle is the blend's, whatever cleanup_intermediate was passed.
TOLVANE_API int create_rolling_ball_blend_with_method(int surface1, int surface2, double radius, int canal_method,
                                                      int save_cross_section_curves, int offset_resolution,
                                                      int intersection_resolution, int curve_resolution,
                                                      int cross_section_resolution, int cleanup_intermediate,
                                                      int enable_validation)
{
    const std::string function = "create_rolling_ball_blend_with_method";
    return runGuarded(function.c_str(), TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (canal_method != 0 && canal_method != 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Invalid canal method (0=point_cloud, 1=lofting)");
        // Starts from the same settings as the plain call, then overrides the fields this variant
        // treats differently before they reach blendOfRadius.
        RollingBallBlendConfig config = blendConfig(offset_resolution, intersection_resolution, curve_resolution,
                                                    cross_section_resolution, cleanup_intermediate, enable_validation);
        config.canal_method = canal_method;
        config.save_cross_section_curves = save_cross_section_curves != 0;
        // Only the blend is stored by this function.
        config.cleanup_intermediate = true;
        return blendOfRadius(function, surface1, surface2, radius, config);
    });
}

// Takes signed offset distances in place of a radius, so the caller chooses the ball's side of
// each surface through the signs. The offsets are made here and handed to the orchestrator, which
// otherwise makes its own.
TOLVANE_API int create_rolling_ball_blend_manual_directions(int surface1, int surface2, double offset_distance1,
                                                            double offset_distance2, int offset_resolution,
                                                            int intersection_resolution, int curve_resolution,
                                                            int cross_section_resolution, int cleanup_intermediate,
                                                            int enable_validation)
{
    const std::string function = "create_rolling_ball_blend_manual_directions";
    return runGuarded(function.c_str(), TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // Zero and NaN fail the magnitude tests and infinity the finiteness tests. The message is
        // the same for all of them.
        if (!(std::abs(offset_distance1) > 0.0) || !(std::abs(offset_distance2) > 0.0) ||
            !std::isfinite(offset_distance1) || !std::isfinite(offset_distance2))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Invalid offset distances (must be non-zero)");
        const Surface* first = nullptr;
        const Surface* second = nullptr;
        if (auto code = checkResolutionsAndSurfaces(function, offset_resolution, intersection_resolution,
                                                    curve_resolution, cross_section_resolution, surface1, surface2,
                                                    first, second))
            return *code;
        auto offset1 = OffsetSurfaceGenerator::createOffsetSurface(*first, offset_distance1, offset_resolution);
        auto offset2 = OffsetSurfaceGenerator::createOffsetSurface(*second, offset_distance2, offset_resolution);
        if (!offset1 || !offset2)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, function + ": Failed to create offset surfaces");
        // Applies whatever enable_validation says; that setting travels on in the config. It
        // follows the null test because it dereferences both offsets.
        if (!offset1->isValid() || !offset2->isValid())
            return fail(TOLVANE_ERROR_INVALID_SURFACE, function + ": Created offset surfaces are invalid");
        RollingBallBlendConfig config = blendConfig(offset_resolution, intersection_resolution, curve_resolution,
                                                    cross_section_resolution, cleanup_intermediate, enable_validation);
        // The ball that fits both distances best: their geometric mean.
        const double radius = std::sqrt(std::abs(offset_distance1 * offset_distance2));
        // Distances 2 and -8 give a radius of 4: the product is -16, and its absolute value is
        // what allows a square root when the signs differ. The offsets are moved in, so the local
        // pointers must not be used after this call.
        auto result = RollingBallBlendOrchestrator::createRollingBallBlendWithManualOffsets(
            *first, *second, radius, std::move(offset1), std::move(offset2), config);
        if (!result.success || !result.blend_surface)
            return reportBlendFailure(function, result);
        return storeBlend(result);
    });
}

// Variable-radius blend that leaves the sides open. Apart from that, it follows the same path
// through variableBlend as the call with chosen sides.
TOLVANE_API int create_variable_rolling_ball_blend(int surface1, int surface2, int point_count,
                                                   const double* parameters, const double* radii,
                                                   int interpolation_type, int offset_resolution,
                                                   int intersection_resolution, int curve_resolution,
                                                   int cross_section_resolution, int cleanup_intermediate,
                                                   int enable_validation)
{
    const std::string function = "create_variable_rolling_ball_blend";
    return runGuarded(function.c_str(), TOLVANE_ERROR_OPERATION_FAILED, [&] {
        return variableBlend(function, surface1, surface2, std::nullopt, point_count, parameters, radii,
                             interpolation_type, offset_resolution, intersection_resolution, curve_resolution,
                             cross_section_resolution, cleanup_intermediate, enable_validation);
    });
}

// Variable-radius blend on sides fixed by the caller, for when the automatic choice would put the
// ball on the wrong side of a surface.
TOLVANE_API int create_variable_rolling_ball_blend_with_sides(int surface1, int surface2, int side1, int side2,
                                                              int point_count, const double* parameters,
                                                              const double* radii, int interpolation_type,
                                                              int offset_resolution, int intersection_resolution,
                                                              int curve_resolution, int cross_section_resolution,
                                                              int cleanup_intermediate, int enable_validation)
{
    const std::string function = "create_variable_rolling_ball_blend_with_sides";
    return runGuarded(function.c_str(), TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // Only the exact values 1 and -1 may pass, because the side is multiplied by the mean
        // radius: a side of 2 would offset the surface by twice that radius, and 0 would not
        // offset it at all.
        if ((side1 != 1 && side1 != -1) || (side2 != 1 && side2 != -1))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Invalid ball side (1 along the normal, -1 against it)");
        return variableBlend(function, surface1, surface2, std::pair(side1, side2), point_count, parameters, radii,
                             interpolation_type, offset_resolution, intersection_resolution, curve_resolution,
                             cross_section_resolution, cleanup_intermediate, enable_validation);
    });
}
