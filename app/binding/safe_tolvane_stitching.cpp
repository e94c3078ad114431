// Stitching two spline surfaces along a boundary each: the compatibility check, the stitch in
// place, the bridge surface between them and the seam's measure, with the kernel's own message.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"

#include <array>

using binding_support::joined;
using binding_support::query;

std::string SafeTolvane::get_stitching_error_message() const
{
    const KernelApi* api = api_with({"get_stitching_error_message"});
    if (api == nullptr) {
        return {};
    }
    return query<std::string>("surface", "Error reading the stitching message: ", [&] {
        // The buffer starts zeroed, so if the kernel writes nothing the result is an empty string
        // and not stray memory. Its size goes along as the limit, and the string built from it
        // ends at the first zero character.
        std::array<char, 512> text{};
        api->get_stitching_error_message(text.data(), int(text.size()));
        return std::string(text.data());
    });
}

// The status of the call goes into code and the kernel's finding into value. A caller must read
// the code first, because a missing function returns the defaults of KernelCodeValue and no
// finding.
KernelCodeValue SafeTolvane::check_boundary_compatibility(int surface1, int boundary1, int surface2,
                                                          int boundary2) const
{
    const KernelApi* api = api_with({"check_boundary_compatibility_c"});
    if (api == nullptr) {
        return {};
    }
    return query<KernelCodeValue>("surface", joined("Error checking boundaries of ", surface1, " and ", surface2, ": "),
                                  [&] {
                                      KernelCodeValue answer;
                                      answer.code = api->check_boundary_compatibility_c(surface1, boundary1, surface2,
                                                                                        boundary2, &answer.value);
                                      return answer;
                                  });
}

// Works on the two surfaces in place, so the return value is a code and not a new handle. It is
// passed on unchanged; -1 also stands for a missing function or a call broken off by an error.
// Mode and continuity are handed over as plain numbers.
int SafeTolvane::stitch_surfaces(int surface1, int boundary1, int surface2, int boundary2, int mode, int continuity,
                                 double position_tolerance, double angular_tolerance)
{
    const KernelApi* api = api_with({"stitch_surfaces_c"});
    if (api == nullptr) {
        return -1;
    }
    return query<int>(
        "surface", joined("Error stitching surfaces ", surface1, " and ", surface2, ": "),
        [&] {
            return api->stitch_surfaces_c(surface1, boundary1, surface2, boundary2, mode, continuity,
                                          position_tolerance, angular_tolerance);
        },
        -1);
}

// Both width settings always go to the kernel, custom_width included when adaptive_width is set;
// choosing between them is not done here. What the call creates comes back in value, its status in
// code.
KernelCodeValue SafeTolvane::create_bridge_surface(int surface1, int boundary1, int surface2, int boundary2,
                                                   int continuity, double tangent_scale, int adaptive_width,
                                                   double custom_width)
{
    const KernelApi* api = api_with({"create_bridge_surface_c"});
    if (api == nullptr) {
        return {};
    }
    return query<KernelCodeValue>("surface", joined("Error bridging surfaces ", surface1, " and ", surface2, ": "),
                                  [&] {
                                      KernelCodeValue answer;
                                      answer.code = api->create_bridge_surface_c(
                                          surface1, boundary1, surface2, boundary2, continuity, tangent_scale,
                                          adaptive_width, custom_width, &answer.value);
                                      return answer;
                                  });
}

// An empty optional means the seam could not be measured. A seam that was measured but is too wide
// comes back filled, with meets false, so the two cases must not be treated alike.
std::optional<StitchingQuality> SafeTolvane::verify_stitching_quality(int surface1, int boundary1, int surface2,
                                                                      int boundary2, double position_tolerance,
                                                                      double angular_tolerance) const
{
    const KernelApi* api = api_with({"verify_stitching_quality_c"});
    if (api == nullptr) {
        return std::nullopt;
    }
    return query<std::optional<StitchingQuality>>(
        "surface", joined("Error measuring the seam of ", surface1, " and ", surface2, ": "),
        [&]() -> std::optional<StitchingQuality> {
            StitchingQuality quality;
            int meets = 0;
            // The kernel writes gap, angle and curvature directly into quality; on a code other
            // than 0 that object is dropped, partly filled or not.
            if (api->verify_stitching_quality_c(surface1, boundary1, surface2, boundary2, position_tolerance,
                                                angular_tolerance, &quality.gap, &quality.angle, &quality.curvature,
                                                &meets) != 0) {
                return std::nullopt;
            }
            // Only 1 counts as meeting the tolerances. As meets starts at 0, a verdict the kernel
            // leaves unwritten reads as false.
            quality.meets = meets == 1;
            return quality;
        });
}
