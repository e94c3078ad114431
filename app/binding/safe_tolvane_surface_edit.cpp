// The surface-changing dialogs' kernel calls: reversal, extension, offsets, fairing under a
// progress callback, and the reload of a surface the kernel no longer holds. The dialogs word
// their own refusals from the kernel's answer and last error, so these hand that answer back.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"

#include <array>
#include <stdexcept>

using binding_support::joined;
using binding_support::query;

namespace {

// What is logged and answered when a kernel function is missing.
int not_available(std::string_view function, int neutral)
{
    // The neutral value is the caller's own answer for "nothing done", returned here so that
    // logging and leaving fit in one statement. The editing calls pass 0, the reload passes -1.
    debug_config::debug_warn("surface", joined(function, " not available in this kernel"));
    return neutral;
}

} // namespace

// The flag is read twice, once for the name to look up and once for the call. The two choices have
// to agree, because api_with is asked about the named function only.
int SafeTolvane::reverse_surface(int surface_handle, bool along_u)
{
    const char* function = along_u ? "reverse_surface_u" : "reverse_surface_v";
    const KernelApi* api = api_with({function});
    if (api == nullptr) {
        return not_available(function, 0);
    }
    return query<int>("surface", joined("Error reversing surface ", surface_handle, ": "), [&] {
        return along_u ? api->reverse_surface_u(surface_handle) : api->reverse_surface_v(surface_handle);
    });
}

// The bounds and the extension type go to the kernel unexamined, so its answer is the only verdict
// on them. A kernel without the function gives 0.
int SafeTolvane::extend_surface(int surface_handle, double u_min, double u_max, double v_min, double v_max,
                                int extension_type)
{
    const KernelApi* api = api_with({"extend_surface"});
    if (api == nullptr) {
        return not_available("extend_surface", 0);
    }
    return query<int>("surface", joined("Error extending surface ", surface_handle, ": "), [&] {
        return api->extend_surface(surface_handle, u_min, u_max, v_min, v_max, extension_type);
    });
}

// Takes no resolution, unlike create_offset_surface, which hands the kernel one to sample with.
// The signed distance is passed on with its sign untouched.
int SafeTolvane::create_procedural_offset_surface(int surface_handle, double signed_distance)
{
    const KernelApi* api = api_with({"create_procedural_offset_surface"});
    if (api == nullptr) {
        return not_available("create_procedural_offset_surface", 0);
    }
    return query<int>("surface", joined("Error offsetting surface ", surface_handle, ": "),
                      [&] { return api->create_procedural_offset_surface(surface_handle, signed_distance); });
}

int SafeTolvane::create_offset_surface(int surface_handle, double signed_distance, int resolution)
{
    const KernelApi* api = api_with({"create_offset_surface"});
    if (api == nullptr) {
        return not_available("create_offset_surface", 0);
    }
    // The words "by sampling" tell this error apart in the log from that of the procedural offset,
    // whose message otherwise starts the same.
    return query<int>("surface", joined("Error offsetting surface ", surface_handle, " by sampling: "),
                      [&] { return api->create_offset_surface(surface_handle, signed_distance, resolution); });
}

// The call returns only when the kernel has finished, so the callback and whatever user points to
// must stay valid until then. Neither is looked at here; both are handed through as they came.
int SafeTolvane::fair_surface_advanced_with_progress(int surface_handle, int algorithm_type, double smoothness_u,
                                                     double smoothness_v, double fairness_weight, int max_iterations,
                                                     int boundary_condition_type, double convergence_tolerance,
                                                     double position_tolerance, bool preserve_boundaries,
                                                     bool maintain_tangency, tolvane_progress_callback progress,
                                                     void* user)
{
    const KernelApi* api = api_with({"fair_surface_advanced_with_progress"});
    if (api == nullptr) {
        return not_available("fair_surface_advanced_with_progress", 0);
    }
    return query<int>("surface", joined("Error fairing surface ", surface_handle, ": "), [&] {
        // The arguments are positional and many share a type, so a swapped pair would compile
        // unnoticed. The two flags become 1 or 0 because the kernel's interface takes them as
        // integers.
        return api->fair_surface_advanced_with_progress(
            surface_handle, algorithm_type, smoothness_u, smoothness_v, fairness_weight, max_iterations,
            boundary_condition_type, convergence_tolerance, position_tolerance, preserve_boundaries ? 1 : 0,
            maintain_tangency ? 1 : 0, progress, user);
    });
}

// Uses the surface description as an existence probe: a positive answer means that the kernel
// knows the handle. False can also mean that the kernel lacks the function, so it does not prove
// the surface is gone.
bool SafeTolvane::holds_surface(int handle) const
{
    const KernelApi* api = api_with({"get_surface_info"});
    if (api == nullptr) {
        return false;
    }
    return query<bool>("surface", joined("Error looking for surface ", handle, ": "), [&] {
        // The type text is thrown away, but the call needs somewhere to write it. The buffer's
        // size goes along so that the kernel knows how much room it has.
        std::array<char, 128> type{};
        return api->get_surface_info(handle, type.data(), int(type.size())) > 0;
    });
}

// Puts a surface back under a handle the caller chooses, instead of receiving a new one. The
// fallback is -1 here, not the 0 of the edits above, both for a missing function and for an error
// raised during the load.
int SafeTolvane::load_surface_from_control_points(int handle, const std::vector<double>& net, int u_count,
                                                  int v_count, int u_degree, int v_degree,
                                                  const std::vector<double>& u_knots,
                                                  const std::vector<double>& v_knots)
{
    const KernelApi* api = api_with({"load_surface_from_control_points"});
    if (api == nullptr) {
        return not_available("load_surface_from_control_points", -1);
    }
    return query<int>(
        "surface", joined("Error loading surface ", handle, ": "),
        [&] {
            // The kernel reads u_count × v_count points from the net whatever its length.
            const bool fits = u_count > 0 && v_count > 0 &&
                              net.size() == 3 * static_cast<std::size_t>(u_count) * static_cast<std::size_t>(v_count);
            // A net of 4 x 3 points needs 36 coordinates, so 35 or 48 are refused. The counts are
            // tested for being positive before the cast, since a negative one would turn into a
            // huge unsigned number, and the product is formed in size_t so that it cannot overflow
            // an int.
            if (!fits) {
                // Thrown rather than returned, so a net of the wrong size takes the same path
                // through query as any other error of the load, and the message carries the
                // numbers that disagreed.
                throw std::invalid_argument(joined(net.size(), " coordinates do not make a net of ", u_count, " x ",
                                                   v_count, " points"));
            }
            // Each knot vector travels with its own length, whereas the net's length is implied by
            // the two counts. That is why only the net is measured beforehand; degrees and knots
            // are left to the kernel's judgement.
            return api->load_surface_from_control_points(handle, net.data(), u_count, v_count, u_degree, v_degree,
                                                         u_knots.data(), int(u_knots.size()), v_knots.data(),
                                                         int(v_knots.size()));
        },
        -1);
}
