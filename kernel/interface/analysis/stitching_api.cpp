// Stitching two surface boundaries through the flat interface. The describing, checking, bridging
// and measuring functions keep an error text of their own, which the stitching dialog reads.

#include "analysis/boundary_stitching.h"
#include "analysis/continuity_analyzer.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace stitching = orn::surface_stitching;
using orn_internal::runGuarded;

namespace {

// One text serves every stitching function. It is overwritten by the next failure and not cleared
// by a success, so it tells something only right after a call that failed. As a static inside a
// function it is built on first use, before anything can write to it.
std::string& stitchingError()
{
    static std::string text;
    return text;
}

// Returns the code it is given so that a caller can set the text and leave in one return
// statement.
int stitchingFailure(int code, const std::string& text)
{
    stitchingError() = text;
    return code;
}

// The surface stored under the handle, or null; the stitching functions take a null surface as missing.
orn::geometry::Surface* stored(int handle) { return orn_internal::findSurface(handle); }

// A number outside 0 to 3 falls back to U_MIN instead of giving an enum value without a name. The
// callers test the range beforehand, because the fallback would silently describe another edge.
stitching::BoundaryType boundaryType(int boundary)
{
    return boundary >= 0 && boundary <= 3 ? static_cast<stitching::BoundaryType>(boundary) : stitching::U_MIN;
}

// Both descriptions, or TOLVANE_STITCH_BOUNDARY_UNREADABLE with the text when either cannot be read.
int describeBoth(int surface1, int boundary1, int surface2, int boundary2, stitching::BoundaryInfo& first,
                 stitching::BoundaryInfo& second)
{
    // Must come before boundaryType: boundary 7 would otherwise turn into U_MIN and be described
    // as if it had been asked for.
    if (boundary1 < 0 || boundary1 > 3 || boundary2 < 0 || boundary2 > 3)
        return stitchingFailure(TOLVANE_STITCH_BOUNDARY_UNREADABLE, "One or both boundaries are invalid");
    // A handle without a surface is passed on as null and shows up as a description that is not
    // valid, so there is no separate test for it here.
    first = stitching::analyze_surface_boundary(stored(surface1), boundaryType(boundary1));
    second = stitching::analyze_surface_boundary(stored(surface2), boundaryType(boundary2));
    // Either side being invalid spoils the pair, and the text does not say which one it was.
    return first.is_valid && second.is_valid ? 0 : stitchingFailure(TOLVANE_STITCH_BOUNDARY_UNREADABLE, "One or both boundaries are invalid");
}

// The engine's refusals reach the caller as they are, so each must carry the interface's number.
static_assert(stitching::STITCH_OK == TOLVANE_OK);
// stitchInPlace returns outcome.code without translating it, so a number changed on one side only
// stops the build here. A new refusal in the engine needs its own line in this list.
static_assert(stitching::STITCH_UNKNOWN_SURFACE == TOLVANE_STITCH_SURFACE_NOT_STORED);
static_assert(stitching::STITCH_BAD_REQUEST == TOLVANE_STITCH_BAD_REQUEST);
static_assert(stitching::STITCH_NOT_SPLINE == TOLVANE_STITCH_NOT_BSPLINE);
static_assert(stitching::STITCH_BOUNDARIES_NOT_PAIRED == TOLVANE_STITCH_BOUNDARIES_NOT_PAIRED);
static_assert(stitching::STITCH_ROWS_DIFFER == TOLVANE_STITCH_ROWS_DIFFER);
static_assert(stitching::STITCH_SEAM_OPEN == TOLVANE_STITCH_SEAM_OPEN);
static_assert(stitching::STITCH_NOT_SMOOTH == TOLVANE_STITCH_NOT_SMOOTH);
static_assert(stitching::STITCH_FOLDS == TOLVANE_STITCH_FOLDS);

// A stitch in place, an exception caught as the failure of its order's step; a refusal's reason
// becomes the stitching error text. Without an angular tolerance of its own the continuity
// analyser's G1 tolerance judges the seam.
int stitchInPlace(int surface1, int boundary1, int surface2, int boundary2, int mode, int continuity, double tolerance,
                  double angularTolerance = orn::analysis::sharedContinuityAnalyzer().get_g1_tolerance())
{
    // Both tables are indexed by continuity, 0 for G0 up to 2 for G2, and must keep that order.
    constexpr const char* steps[] = {"G0 stitch correction", "G1 stitch correction", "G2 stitch correction"};
    constexpr int failures[] = {TOLVANE_STITCH_G0_FAILED, TOLVANE_STITCH_G1_FAILED, TOLVANE_STITCH_G2_FAILED};
    // The tables are read before the guard is entered, so a continuity outside 0 to 2 would read
    // past them unprotected. The callers either pass a constant or test the range first.
    return runGuarded(steps[continuity], failures[continuity], [&] {
        // The last argument is filled by position: position tolerance first, angular tolerance
        // second.
        const stitching::StitchOutcome outcome = stitching::stitch_boundaries(
            stored(surface1), boundary1, stored(surface2), boundary2, mode, continuity, {tolerance, angularTolerance});
        // A refusal keeps the engine's own code and gets a prefix before its reason. An exception
        // does not pass here: the guard reports it under the step chosen above, and this function
        // leaves the stitching text as it was.
        return outcome.code == stitching::STITCH_OK ? 0
                                                    : stitchingFailure(outcome.code, "Stitching refused: " + outcome.reason);
    });
}

} // namespace

TOLVANE_API int stitch_surfaces_correct_g0(int surface1, int boundary1, int surface2, int boundary2, int stitch_mode,
                                           double tolerance)
{
    // With no angular tolerance given, the default argument is evaluated on each call, so a G1
    // tolerance changed in the shared analyser applies from the next stitch on.
    return stitchInPlace(surface1, boundary1, surface2, boundary2, stitch_mode, 0, tolerance);
}

TOLVANE_API int stitch_surfaces_correct_g1(int surface1, int boundary1, int surface2, int boundary2, int stitch_mode,
                                           double tolerance)
{
    // Differs from the G0 form only in the order 1, which also selects the step name and failure
    // code for an exception.
    return stitchInPlace(surface1, boundary1, surface2, boundary2, stitch_mode, 1, tolerance);
}

TOLVANE_API int stitch_surfaces_correct_g2(int surface1, int boundary1, int surface2, int boundary2, int stitch_mode,
                                           double tolerance)
{
    // Order 2 selects the last entry of both tables; the angular tolerance again comes from the
    // shared analyser.
    return stitchInPlace(surface1, boundary1, surface2, boundary2, stitch_mode, 2, tolerance);
}

// The general form, with the order and both tolerances chosen by the caller. It tests handles and
// continuity itself, because stitchInPlace relies on the continuity being in range.
TOLVANE_API int stitch_surfaces_c(int surface1, int boundary1, int surface2, int boundary2, int stitch_mode,
                                  int continuity, double position_tolerance, double angular_tolerance)
{
    // Two guards are nested. This one covers the tests below; the one in stitchInPlace catches
    // first during the stitch, so an exception in a G2 stitch is reported as
    // TOLVANE_STITCH_G2_FAILED and not with the code given here.
    return runGuarded("Surface stitching", TOLVANE_STITCH_G0_FAILED, [&] {
        if (!orn_internal::isValidSurfaceId(surface1) || !orn_internal::isValidSurfaceId(surface2))
            return stitchingFailure(TOLVANE_STITCH_INVALID_HANDLE, "Stitching refused: an invalid surface handle");
        // Protects the table lookup in stitchInPlace: a continuity of 3 ends here as a bad
        // request.
        if (continuity < 0 || continuity > 2)
            return stitchingFailure(TOLVANE_STITCH_BAD_REQUEST, "Stitching refused: continuity must be 0 to 2");
        return stitchInPlace(surface1, boundary1, surface2, boundary2, stitch_mode, continuity, position_tolerance,
                             angular_tolerance);
    });
}

// A second exported name for the same call; it adds no test or default of its own.
TOLVANE_API int stitch_surfaces(int surface1, int boundary1, int surface2, int boundary2, int stitch_mode,
                                int continuity, double position_tolerance, double angular_tolerance)
{
    return stitch_surfaces_c(surface1, boundary1, surface2, boundary2, stitch_mode, continuity, position_tolerance,
                             angular_tolerance);
}

// Writes its outputs only after the description has proved valid, and each pointer may be null. A
// bad boundary number, a handle without a surface and an unreadable boundary share one code and
// text.
TOLVANE_API int analyze_surface_boundary_c(int surface, int boundary, int* degree, int* num_control_points,
                                           double* param_min, double* param_max)
{
    return runGuarded("Boundary analysis", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        if (boundary < 0 || boundary > 3)
            return stitchingFailure(TOLVANE_STITCH_BOUNDARY_UNREADABLE, "Invalid boundary analysis result");
        const auto info = stitching::analyze_surface_boundary(stored(surface), boundaryType(boundary));
        if (!info.is_valid)
            return stitchingFailure(TOLVANE_STITCH_BOUNDARY_UNREADABLE, "Invalid boundary analysis result");
        orn_internal::writeIfGiven(degree, info.degree);
        orn_internal::writeIfGiven(num_control_points, info.num_control_points);
        orn_internal::writeIfGiven(param_min, info.parameter_range.first);
        orn_internal::writeIfGiven(param_max, info.parameter_range.second);
        return 0;
    });
}

// Compatible boundaries give 0, with needs_adjustment telling whether work remains before they
// match. Incompatible ones are a failure whose text is the engine's message, and needs_adjustment
// is then not written.
TOLVANE_API int check_boundary_compatibility_c(int surface1, int boundary1, int surface2, int boundary2,
                                               int* needs_adjustment)
{
    return runGuarded("Boundary compatibility", TOLVANE_STITCH_INCOMPATIBLE, [&] {
        stitching::BoundaryInfo first;
        stitching::BoundaryInfo second;
        if (const int code = describeBoth(surface1, boundary1, surface2, boundary2, first, second); code != 0)
            return code;
        const auto result = stitching::check_boundary_compatibility(first, second);
        if (!result.compatible)
            return stitchingFailure(TOLVANE_STITCH_INCOMPATIBLE, result.message);
        // Four flags, two for each side, are folded into one answer. If only the first boundary
        // needs its degree raised, the result is 1, the same as if all four were set.
        const bool adjust = result.needs_degree_elevation_1 || result.needs_degree_elevation_2 ||
                            result.needs_reparameterization_1 || result.needs_reparameterization_2;
        orn_internal::writeIfGiven(needs_adjustment, adjust ? 1 : 0);
        return 0;
    });
}

// Reads both boundaries afresh, so no earlier compatibility check is required.
TOLVANE_API int make_boundaries_compatible_c(int surface1, int boundary1, int surface2, int boundary2)
{
    return runGuarded("Boundary compatibility", TOLVANE_STITCH_INCOMPATIBLE, [&] {
        stitching::BoundaryInfo first;
        stitching::BoundaryInfo second;
        if (const int code = describeBoth(surface1, boundary1, surface2, boundary2, first, second); code != 0)
            return code;
        // The engine works on the two local descriptions and gets no handles; only its yes or no
        // goes back to the caller.
        return stitching::make_boundaries_compatible(first, second)
                   ? 0
                   : stitchingFailure(TOLVANE_STITCH_INCOMPATIBLE, "Failed to make boundaries compatible");
    });
}

// The new surface is reported through bridge_handle, which may be null; the bridge is then still
// created, but its handle is not passed out.
TOLVANE_API int create_bridge_surface_c(int surface1, int boundary1, int surface2, int boundary2, int continuity,
                                        double tangent_scale, int adaptive_width, double custom_width,
                                        int* bridge_handle)
{
    return runGuarded("Bridge surface", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // The finite test is needed because positive infinity would pass the comparison, and so
        // would NaN, for which every ordering test is false.
        if (!std::isfinite(tangent_scale) || tangent_scale <= 0.0)
            return stitchingFailure(TOLVANE_ERROR_OPERATION_FAILED, "Failed to create bridge surface: tangent scale must be positive");
        if (boundary1 < 0 || boundary1 > 3 || boundary2 < 0 || boundary2 > 3)
            return stitchingFailure(TOLVANE_ERROR_OPERATION_FAILED, "Failed to create bridge surface: invalid boundary");
        // The bridge is the G2 blend between the two boundaries over a fixed count of blend curves;
        // the width arguments are not read.
        constexpr int kBlendCurves = 20;
        // An unknown continuity is not refused as in stitch_surfaces_c but lowered to 0: a value
        // of 5 becomes 0, while 2 stays 2.
        const int level = continuity >= 0 && continuity <= 2 ? continuity : 0;
        const int handle = create_g2_blend_surface_with_tangent_scale(surface1, boundary1, surface2, boundary2,
                                                                      kBlendCurves, 1.0, level, 0.0, tangent_scale);
        // A negative result is the blend function's failure. Its code is replaced by the general
        // one, so the caller learns only that no bridge was made.
        if (handle < 0)
            return stitchingFailure(TOLVANE_ERROR_OPERATION_FAILED, "Failed to create bridge surface");
        orn_internal::writeIfGiven(bridge_handle, handle);
        return 0;
    });
}

// The same call under a second exported name; all nine arguments pass through unchanged.
TOLVANE_API int create_bridge_surface(int surface1, int boundary1, int surface2, int boundary2, int continuity,
                                      double tangent_scale, int adaptive_width, double custom_width,
                                      int* bridge_handle)
{
    return create_bridge_surface_c(surface1, boundary1, surface2, boundary2, continuity, tangent_scale,
                                   adaptive_width, custom_width, bridge_handle);
}

// Measures the seam and judges it against the two tolerances. A seam that misses them is a result,
// not an error: the call returns 0 and meets_requirements is 0, so a caller must read that output
// and not only the code.
TOLVANE_API int verify_stitching_quality_c(int surface1, int boundary1, int surface2, int boundary2,
                                           double position_tolerance, double angular_tolerance,
                                           double* max_position_gap, double* max_tangent_angle,
                                           double* max_curvature_deviation, int* meets_requirements)
{
    return runGuarded("Stitching quality", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (boundary1 < 0 || boundary1 > 3 || boundary2 < 0 || boundary2 > 3 || !std::isfinite(position_tolerance) ||
            !std::isfinite(angular_tolerance))
            return stitchingFailure(TOLVANE_ERROR_OPERATION_FAILED, "Error verifying quality: invalid boundary or tolerance");
        // Only the two tolerances are set; the other fields keep the defaults of StitchingParams.
        stitching::StitchingParams params;
        params.position_tolerance = position_tolerance;
        params.angular_tolerance = angular_tolerance;
        const auto metrics = stitching::verify_stitching_quality(stored(surface1), boundaryType(boundary1),
                                                                 stored(surface2), boundaryType(boundary2), params);
        // No samples means that nothing was measured. The test keeps such figures from reaching
        // the caller as if they described a seam.
        if (metrics.sample_count == 0)
            return stitchingFailure(TOLVANE_ERROR_OPERATION_FAILED, "Error verifying quality: the boundaries cannot be measured");
        orn_internal::writeIfGiven(max_position_gap, metrics.max_position_gap);
        orn_internal::writeIfGiven(max_tangent_angle, metrics.max_tangent_angle);
        orn_internal::writeIfGiven(max_curvature_deviation, metrics.max_curvature_deviation);
        orn_internal::writeIfGiven(meets_requirements, metrics.meets_requirements() ? 1 : 0);
        return 0;
    });
}

// The same measurement under a second exported name, with identical codes and outputs.
TOLVANE_API int verify_stitching_quality(int surface1, int boundary1, int surface2, int boundary2,
                                         double position_tolerance, double angular_tolerance,
                                         double* max_position_gap, double* max_tangent_angle,
                                         double* max_curvature_deviation, int* meets_requirements)
{
    return verify_stitching_quality_c(surface1, boundary1, surface2, boundary2, position_tolerance,
                                      angular_tolerance, max_position_gap, max_tangent_angle,
                                      max_curvature_deviation, meets_requirements);
}

// Copies the text and leaves it in place, so it can be read repeatedly until another failure
// replaces it. A longer text is cut to fit.
TOLVANE_API void get_stitching_error_message(char* buffer, int size)
{
    orn_internal::runGuardedVoid("get_stitching_error_message", [&] {
        // With no buffer or no room even for the closing zero, nothing is written.
        if (buffer == nullptr || size < 1)
            return;
        const std::string& text = stitchingError();
        // One byte is kept back for the closing zero: a size of 8 leaves room for 7 characters.
        const std::size_t room = static_cast<std::size_t>(size) - 1;
        const std::size_t copied = std::min(room, text.size());
        std::memcpy(buffer, text.data(), copied);
        // Zeroes the rest of the buffer and with it ends the text. With size 8, a text of 3
        // characters is followed by 5 zeros, and one of 20 characters is cut to 7 with a single
        // zero behind it. The length cannot fall below 1, since copied never exceeds room.
        std::memset(buffer + copied, 0, room - copied + 1);
    });
}

// An invalid handle gives the general argument code, and the stitching error text is not touched,
// so get_stitching_error_message says nothing about this call.
TOLVANE_API int force_surface_update_after_stitching(int surface)
{
    return runGuarded("force_surface_update_after_stitching", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        if (!orn_internal::isValidSurfaceId(surface))
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        // The grid is fixed at 20 by 20, whatever the surface had before, and the result of the
        // regeneration is returned as it is.
        return regenerate_surface_tessellation(surface, 20, 20);
    });
}
