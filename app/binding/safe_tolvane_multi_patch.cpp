// G2 multi-patch surfaces over curve networks, and iso curves of ordinary surfaces. A multi-patch
// surface lives in the kernel's own table until it is deleted; the binding keeps nothing of it.
#include "binding/binding_support.h"
#include "binding/fitting_support.h"
#include "binding/safe_tolvane.h"

#include <iostream>
#include <sstream>
#include <string>

using namespace debug_config;
using binding_support::joined;
using binding_support::kernel_reason;
using binding_support::query;

namespace {

// Codes of create_g2_multi_patch_surface beside the handle.
enum MultiPatchCode {
    // Fewer than three curves were given. All the codes are negative, so a caller can tell them
    // from a handle, which is above zero.
    too_few_curves = -1,
    // Shared by three cases: the kernel lacks the function, the connectivity has the wrong length,
    // or the control points of a curve could not be read. The logged message tells them apart.
    not_available_or_unreadable = -2,
    // The kernel was called and created no surface; its reason may be in multi_patch_refusal_.
    kernel_refused = -3,
    // Handed to query as its fallback value.
    unexpected_error = -4,
};

// Standard error while it lives, kept as well as passed on: the kernel's multi-patch creator
// gives its reason for a refusal there alone.
class StandardErrorCopy {
public:
    // Setting the new buffer returns the old one, which is kept for the destructor. Until then
    // everything written to std::cerr in the process lands in copy_.
    StandardErrorCopy() : previous_(std::cerr.rdbuf(copy_.rdbuf())) {}
    // The old buffer is put back first. Printing the text before that would write it into copy_
    // again, and leaving the buffer in place would have std::cerr point into a destroyed object.
    ~StandardErrorCopy()
    {
        std::cerr.rdbuf(previous_);
        std::cerr << copy_.str();
    }
    // A copy would restore the stream a second time and print the text twice, so copying is ruled
    // out.
    StandardErrorCopy(const StandardErrorCopy&) = delete;
    StandardErrorCopy& operator=(const StandardErrorCopy&) = delete;

    // The last line written, after its leading "<what failed>: ".
    std::string last_reason() const
    {
        // Reads from a snapshot of the text, so it can be called while the redirection is still
        // on. Blank lines are skipped, so a trailing one does not hide the reason.
        std::istringstream lines(copy_.str());
        std::string line;
        std::string last;
        while (std::getline(lines, line))
            if (!line.empty())
                last = line;
        // Cuts at the first ": " only, so a line "a: b: c" gives "b: c". A line without one is
        // returned whole, and with nothing written the answer is empty.
        const auto colon = last.find(": ");
        return colon == std::string::npos ? last : last.substr(colon + 2);
    }

private:
    // Must be declared before previous_: members are initialised in this order, and the
    // initialiser of previous_ already uses this stream's buffer.
    std::ostringstream copy_;
    // Borrowed from std::cerr to be put back, never deleted here.
    std::streambuf* previous_;
};

} // namespace

// Collects the control points of all curves and a pair of end nodes for each, then lets the kernel
// build the surface. Answers the handle or one of the MultiPatchCode values.
int SafeTolvane::create_g2_multi_patch_surface(const std::vector<int>& curve_ids,
                                               const std::optional<std::vector<int>>& connectivity)
{
    // Cleared before the first check, so that a call refused early does not leave the reason of a
    // previous one behind.
    multi_patch_refusal_.clear();
    if (curve_ids.size() < 3) {
        debug_error("surface", "Need at least 3 curves for multi-patch surface");
        return too_few_curves;
    }
    const KernelApi* api = api_with({"create_g2_multi_patch_surface"});
    if (api == nullptr) {
        debug_error("surface", "create_g2_multi_patch_surface not available in this kernel");
        return not_available_or_unreadable;
    }
    const std::size_t n = curve_ids.size();
    // The kernel reads exactly two nodes per curve.
    if (connectivity && connectivity->size() != 2 * n) {
        debug_error("surface", joined("Multi-patch connectivity refused: ", connectivity->size(), " entries for ", n,
                                      " curves, two per curve needed"));
        return not_available_or_unreadable;
    }
    return query<int>(
        "surface", "Exception in create_g2_multi_patch_surface: ",
        [&]() -> int {
            debug_print("curve", joined("🔍 Extracting control points for ", n, " curves..."));
            std::vector<double> all_control_points;
            std::vector<int> counts;
            for (std::size_t i = 0; i < n; ++i) {
                // Read whole: the count read first sizes the buffer.
                const auto net = get_curve_control_points(curve_ids[i]);
                // One unreadable or empty curve ends the whole call, as the kernel expects points
                // for each of the n curves.
                if (!net || net->control_points.rows() == 0) {
                    debug_error("curve", joined("Failed to extract control points for curve ", curve_ids[i]));
                    return not_available_or_unreadable;
                }
                // The counts are what divides the flat point list among the curves, so both must
                // grow in the same order. With counts 4 and 6, the points of the second curve
                // start after the first 4.
                counts.push_back(int(net->control_points.rows()));
                debug_print("curve", joined("   Curve ", i, " (ID ", curve_ids[i], "): ", counts.back(),
                                            " control points"));
                all_control_points.insert(all_control_points.end(), net->control_points.data(),
                                          net->control_points.data() + net->control_points.size());
            }
            std::vector<int> nodes;
            if (connectivity) {
                nodes = *connectivity;
            } else {
                // Without connectivity the curves are taken as one closed loop in the order given.
                // Three curves get the node pairs 0 1, 1 2 and 2 0, the modulo joining the last
                // curve back to node 0.
                for (std::size_t i = 0; i < n; ++i) {
                    nodes.insert(nodes.end(), {int(i), int((i + 1) % n)});
                }
            }
            int handle = 0;
            int result = 0;
            {
                // Lives in a block of its own: the reason must be taken before it is destroyed,
                // and std::cerr must be itself again before the messages below are logged.
                const StandardErrorCopy kernel_says;
                result = api->create_g2_multi_patch_surface(curve_ids.data(), int(n), all_control_points.data(),
                                                            counts.data(), nodes.data(), &handle);
                if (result != 0 || handle <= 0)
                    multi_patch_refusal_ = kernel_says.last_reason();
            }
            // Here 0 means success, and the handle comes back through the pointer. It starts at 0,
            // so one left unwritten counts as a failure.
            if (result == 0 && handle > 0) {
                debug_success("surface", joined("Created G² multi-patch surface: ID ", handle));
                return handle;
            }
            // The text caught from standard error is preferred; the kernel's general reason is
            // used when nothing was caught.
            debug_error("surface", joined("Failed to create multi-patch surface (result: ", result, ")",
                                          multi_patch_refusal_.empty() ? kernel_reason(*api) : ": " + multi_patch_refusal_));
            return kernel_refused;
        },
        unexpected_error);
}

// Answers a point on one face of a multi-patch surface, or nullopt. The parameters u and v are
// passed on without a range check.
std::optional<Eigen::Vector3d> SafeTolvane::evaluate_g2_multi_patch_surface(int surface_id, int face_id, double u,
                                                                            double v)
{
    // Both functions are asked for, because the face check below depends on the second.
    const KernelApi* api = api_with({"evaluate_g2_multi_patch_surface", "get_g2_multi_patch_info"});
    if (api == nullptr) {
        debug_error("surface", "evaluate_g2_multi_patch_surface not available in this kernel");
        return std::nullopt;
    }
    // The kernel answers a face the surface lacks with the origin: the face is checked here first.
    const auto info = get_g2_multi_patch_info(surface_id);
    // Faces are numbered from 0, so a surface with 4 faces accepts 0 to 3. An unknown surface
    // gives no info and takes the same exit.
    if (!info || face_id < 0 || face_id >= info->num_faces) {
        debug_error("surface", joined("Multi-patch surface ", surface_id, " has no face ", face_id));
        return std::nullopt;
    }
    return query<std::optional<Eigen::Vector3d>>(
        "surface", "Exception in evaluate_g2_multi_patch_surface: ",
        [&]() -> std::optional<Eigen::Vector3d> {
            // Eigen leaves a new vector uninitialised, so the point may be returned only after the
            // kernel has answered 0.
            Eigen::Vector3d point;
            if (api->evaluate_g2_multi_patch_surface(surface_id, face_id, u, v, point.data()) != 0) {
                return std::nullopt;
            }
            return point;
        },
        std::nullopt);
}

// Answers the patch and face counts, or nullopt without a message of its own when the function is
// missing or the kernel answers anything but 0.
std::optional<MultiPatchInfo> SafeTolvane::get_g2_multi_patch_info(int surface_id)
{
    const KernelApi* api = api_with({"get_g2_multi_patch_info"});
    if (api == nullptr) {
        return std::nullopt;
    }
    return query<std::optional<MultiPatchInfo>>(
        "surface", "Exception in get_g2_multi_patch_info: ",
        [&]() -> std::optional<MultiPatchInfo> {
            MultiPatchInfo info;
            if (api->get_g2_multi_patch_info(surface_id, &info.num_patches, &info.num_faces) != 0) {
                return std::nullopt;
            }
            return info;
        },
        std::nullopt);
}

// True only when the kernel answers 0 for the deletion. False covers a missing function as well,
// so it does not prove that the surface is unknown.
bool SafeTolvane::delete_g2_multi_patch_surface(int surface_id)
{
    const KernelApi* api = api_with({"delete_g2_multi_patch_surface"});
    if (api == nullptr) {
        return false;
    }
    return query<bool>(
        "surface", "Exception in delete_g2_multi_patch_surface: ",
        [&] { return api->delete_g2_multi_patch_surface(surface_id) == 0; }, false);
}

namespace {

// One iso curve through the kernel's `create`, named `function`; `type` is "iso_u" or "iso_v".
template <typename Register>
IsoCurveResult iso_curve(const KernelApi* api, int (*KernelApi::*create)(int, double), std::string_view function,
                         const std::string& type, int surface_handle, double parameter, Register&& register_curve)
{
    // Shared by both directions. A null api is handled here, which lets the callers pass on what
    // api_with gives them without testing it.
    IsoCurveResult result;
    if (api == nullptr) {
        result.error = joined(function, " function not available");
        return result;
    }
    return fitting_support::guarded_result<IsoCurveResult>(
        [&]() -> std::optional<IsoCurveResult> {
            // The parameter create names a member of the function table, so the entry is read from
            // this api and then called with the surface and the parameter.
            const int handle = (api->*create)(surface_handle, parameter);
            if (handle <= 0) {
                result.error = joined("Failed to create ", type, " curve (code ", handle, ")", kernel_reason(*api));
                return result;
            }
            // Registered only once the handle is known to be positive, so a refused curve never
            // becomes an entity.
            register_curve(handle);
            result.success = true;
            result.curve_handle = handle;
            result.surface_handle = surface_handle;
            result.type = type;
            result.parameter = parameter;
            return result;
        },
        [&](const std::string& error) {
            // A new result is built instead of reusing the outer one, so no field filled before
            // the exception reaches the caller.
            IsoCurveResult failed;
            failed.error = joined("Exception in ", function, ": ", error);
            return failed;
        });
}

} // namespace

// On success the curve is also registered under its surface, direction and parameter, so the
// entity can be traced back to them.
IsoCurveResult SafeTolvane::create_iso_curve_u(int surface_handle, double parameter)
{
    return iso_curve(api_with({"create_iso_curve_u"}), &KernelApi::create_iso_curve_u, "create_iso_curve_u", "iso_u",
                     surface_handle, parameter,
                     [&](int curve) { register_cos_curve_entity(curve, surface_handle, "iso_u", parameter); });
}

// Differs from the u version in the kernel function and the "iso_v" label alone; the two should be
// changed together.
IsoCurveResult SafeTolvane::create_iso_curve_v(int surface_handle, double parameter)
{
    return iso_curve(api_with({"create_iso_curve_v"}), &KernelApi::create_iso_curve_v, "create_iso_curve_v", "iso_v",
                     surface_handle, parameter,
                     [&](int curve) { register_cos_curve_entity(curve, surface_handle, "iso_v", parameter); });
}
