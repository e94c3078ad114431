/*
 * Creates a surface in the kernel and then tries to raise its boundaries to the requested
 * continuity against neighbouring surfaces. Each public creation method fills one Creation record
 * with its texts, curve handles and a callback that makes the base surface, and create() runs that
 * record through a fixed sequence: count check, curve check, base surface, constraint step. The
 * callbacks reach the kernel through create_base(), which turns a missing function or an exception
 * into handle 0. The constraint step belongs to constraint_manager, which edits the surface by
 * handle and leaves its outcome in its own state, so create() reads that state right after the
 * call.
 */
#include "constraint_system/frontend/enhanced_surface_creator.h"

#include "binding/safe_tolvane.h"
#include "constraint_system/frontend/frontend_log.h"
#include "support/guarded.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <stdexcept>

namespace constraint_system::frontend {

// What differs between the three constrained creations.
struct EnhancedSurfaceCreator::Creation {
    // "Coons patch", "Gordon surface", "N-sided patch".
    std::string title;
    // Passed to apply_g1g2_constraints() to tell it which kind of surface the handle is: "coons",
    // "gordon" or "nsided".
    std::string surface_type;
    // Logged before the checks, so that refused input still shows up in the log.
    std::vector<std::string> curve_logs;
    // The reason the curve counts are refused, or empty.
    std::string count_error;
    // The handles that must exist before the base is made; for a Gordon surface both families in
    // one list.
    std::vector<int> curves;
    // "Boundary curve " or "Curve ".
    std::string missing_curve_prefix;
    // Logged once the curve checks have passed, just before make_base runs.
    std::string base_log;
    // Returns the new handle, or zero or a negative code on failure. The callbacks capture the
    // caller's arguments by reference, so a Creation must not be kept beyond the create() call it
    // was built for.
    std::function<int()> make_base;
    // Logged only when the constraint step really runs, so not for G0 or an empty neighbour list.
    std::string apply_log;
    // Appended directly to the level text, hence its leading space: "G2" and " constraint
    // application failed" give "G2 constraint application failed".
    std::string failure_warning;
};

namespace {

// Lets the level be compared without regard to case. The lambda takes unsigned char because
// std::toupper is undefined for negative char values.
std::string upper(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    return result;
}

// Spreads count values over 0 to 1 with both ends included: a count of 5 gives 0, 0.25, 0.5, 0.75,
// 1. The divisor is count - 1, so a caller needs at least two curves; on the path through create()
// the Gordon count check ensures that.
std::vector<double> evenly_spaced(std::size_t count)
{
    std::vector<double> parameters(count);
    for (std::size_t i = 0; i < count; ++i) {
        parameters[i] = static_cast<double>(i) / static_cast<double>(count - 1);
    }
    return parameters;
}

} // namespace

// The manager gets the same binding, so a handle made here means the same surface there. The
// binding is held as a plain pointer and must outlive this object.
EnhancedSurfaceCreator::EnhancedSurfaceCreator(SafeTolvane* tolvane, EntityLifecycleManager* registry)
    : tolvane(tolvane), constraint_manager(tolvane, registry)
{
    creator_log.info("EnhancedSurfaceCreator initialized");
}

// Failure takes two forms here. A refused input or a failed base throws and ends in the catch
// block with an empty result, while a constraint step that returns false keeps the G0 surface and
// explains itself in the message.
CreatedSurface EnhancedSurfaceCreator::create(const Creation& creation, const std::vector<int>& neighbor_surfaces,
                                              std::string_view continuity_level)
{
    // Stays 0 until a usable surface exists; the catch block relies on this to know whether there
    // is something to delete.
    int base = 0;
    try {
        creator_log.info("Creating constrained " + creation.title + " with " + std::string(continuity_level) +
                         " continuity");
        for (const std::string& line : creation.curve_logs) {
            creator_log.info(line);
        }
        creator_log.info("Neighbor surfaces: " + handle_list_text(neighbor_surfaces));
        // The text was prepared by the caller but is thrown here, so that a wrong count is logged
        // and answered in the same way as the other failures. It must come before make_base,
        // because the Coons callback copies exactly four handles.
        if (!creation.count_error.empty()) {
            throw std::invalid_argument(creation.count_error);
        }
        // Checked before the kernel is asked for a surface, so a bad handle is reported by number
        // and leaves nothing to clean up.
        for (const int curve : creation.curves) {
            if (!_curve_exists(curve)) {
                throw std::invalid_argument(creation.missing_curve_prefix + std::to_string(curve) + " does not exist");
            }
        }
        creator_log.info(creation.base_log);
        const int made = creation.make_base();
        // Zero means the function could not be called and a negative value is the kernel's code;
        // both count as failure.
        if (made <= 0) {
            throw std::runtime_error("Failed to create base " + creation.title);
        }
        // Assigned only after the check, so a negative code never reaches delete_surface().
        base = made;
        creator_log.info("Base " + creation.title + " created with handle: " + std::to_string(base));

        CreatedSurface result{base, "G0", ""};
        // Without neighbours there is nothing to match, and G0 is what the base already has. The
        // base is returned as a success with an empty message; "g0" is accepted as well.
        if (neighbor_surfaces.empty() || upper(continuity_level) == "G0") {
            return result;
        }
        creator_log.info(creation.apply_log);
        if (!constraint_manager.apply_g1g2_constraints(base, creation.surface_type, neighbor_surfaces,
                                                       continuity_level, true)) {
            // A refused constraint step is no error for the caller: the handle stays valid,
            // continuity_reached stays "G0", and the manager's status becomes the message. "not
            // applied" stands in when no status was recorded.
            result.message = json_get(constraint_manager.last_operation_results, "status", "not applied").get<std::string>();
            creator_log.warning("⚠️ " + std::string(continuity_level) + creation.failure_warning + " (" +
                                result.message + "); the surface has G0 boundaries");
            return result;
        }
        // Taken from the parsed level rather than from the caller's text, so the result carries
        // the name of the enumerator.
        result.continuity_reached = member_name(validate_constraint_level(continuity_level));
        // The level still counts as reached here; the message is what tells the caller that the
        // weights had to be relaxed.
        if (constraint_manager.constraint_system.last_application.relaxed) {
            result.message = "met only with relaxed weights";
        }
        creator_log.info("✅ " + std::string(continuity_level) + " constraints applied successfully");
        return result;
    } catch (...) {
        // The result has no field filled with the reason for a failed creation, so this log line
        // is where it can be found.
        creator_log.error("Error creating constrained " + creation.title + ": " + guarded::current_exception_text());
        // Reached with a positive base when something after the base creation threw. The caller
        // gets no handle in that case, so the surface has to be removed here.
        if (base > 0 && tolvane != nullptr) {
            tolvane->delete_surface(base);
        }
        return {};
    }
}

// The count text is built before create() runs but takes effect only there: five curves give
// "Coons patch requires exactly 4 boundary curves, got 5", and the kernel is not called.
CreatedSurface EnhancedSurfaceCreator::create_constrained_coons_patch(const std::vector<int>& boundary_curves,
                                                                      const std::vector<int>& neighbor_surfaces,
                                                                      std::string_view continuity_level,
                                                                      double tolerance, int subdivision_level)
{
    const std::string level(continuity_level);
    // The record is filled by position, so the order of these values must follow the order of the
    // fields in Creation. The temporary lives until create() returns, which keeps the reference
    // captures valid.
    return create(
        Creation{"Coons patch",
                 "coons",
                 {"Boundary curves: " + handle_list_text(boundary_curves)},
                 boundary_curves.size() == 4 ? ""
                                             : "Coons patch requires exactly 4 boundary curves, got " +
                                                   std::to_string(boundary_curves.size()),
                 boundary_curves,
                 "Boundary curve ",
                 "Creating base G0 Coons patch",
                 [&] { return _create_base_coons_patch(boundary_curves, tolerance, subdivision_level); },
                 "Applying " + level + " constraints with neighbors: " + handle_list_text(neighbor_surfaces),
                 " constraint application failed"},
        neighbor_surfaces, continuity_level);
}

CreatedSurface EnhancedSurfaceCreator::create_constrained_gordon_surface(const std::vector<int>& u_curves,
                                                                         const std::vector<int>& v_curves,
                                                                         const std::vector<int>& neighbor_surfaces,
                                                                         std::string_view continuity_level)
{
    // Both families are joined for the existence check alone, U curves first, so a missing U curve
    // is reported before a missing V curve. The callback still passes the families separately.
    std::vector<int> curves = u_curves;
    curves.insert(curves.end(), v_curves.begin(), v_curves.end());
    // Two curves in each direction are also what evenly_spaced() needs to form its parameters.
    return create(Creation{"Gordon surface",
                           "gordon",
                           {"U curves: " + handle_list_text(u_curves), "V curves: " + handle_list_text(v_curves)},
                           u_curves.size() >= 2 && v_curves.size() >= 2
                               ? ""
                               : "Gordon surface requires at least 2 curves in each direction",
                           curves,
                           "Curve ",
                           "Creating base Gordon surface with constraint capability",
                           [&] { return _create_enhanced_gordon_surface(u_curves, v_curves); },
                           "Applying " + std::string(continuity_level) + " constraints to Gordon surface",
                           " constraint application failed"},
                  neighbor_surfaces, continuity_level);
}

// Accepts three curves or more, four included; the tolerance and stiffness go to the kernel
// unchanged and play no part in the constraint step.
CreatedSurface EnhancedSurfaceCreator::create_constrained_nsided_patch(const std::vector<int>& boundary_curves,
                                                                       const std::vector<int>& neighbor_surfaces,
                                                                       std::string_view continuity_level,
                                                                       double tolerance, double stiffness)
{
    return create(Creation{"N-sided patch",
                           "nsided",
                           {"Boundary curves: " + handle_list_text(boundary_curves) + " (N=" +
                            std::to_string(boundary_curves.size()) + ")"},
                           boundary_curves.size() >= 3 ? ""
                                                       : "N-sided patch requires at least 3 boundary curves, got " +
                                                             std::to_string(boundary_curves.size()),
                           boundary_curves,
                           "Boundary curve ",
                           "Creating base N-sided RBF patch",
                           [&] { return _create_base_nsided_patch(boundary_curves, tolerance, stiffness); },
                           "Applying " + std::string(continuity_level) + " constraints to N-sided patch",
                           " constraint application failed"},
                  neighbor_surfaces, continuity_level);
}

// Works on a surface the caller already owns, so a failure never deletes it. False covers both an
// exception, whose text is logged here, and a constraint step that was not applied.
bool EnhancedSurfaceCreator::apply_constraints_to_existing_surface(int surface_handle, std::string_view surface_type,
                                                                   const std::vector<int>& neighbor_surfaces,
                                                                   std::string_view continuity_level)
{
    try {
        creator_log.info("Applying " + std::string(continuity_level) + " constraints to existing surface " +
                         std::to_string(surface_handle));
        // Checked first so that an unknown handle is reported as such instead of as a failed
        // constraint step.
        if (!_surface_exists(surface_handle)) {
            throw std::invalid_argument("Surface " + std::to_string(surface_handle) + " does not exist");
        }
        return constraint_manager.apply_g1g2_constraints(surface_handle, surface_type, neighbor_surfaces,
                                                         continuity_level, true);
    } catch (...) {
        creator_log.error("Error applying constraints to existing surface: " + guarded::current_exception_text());
        return false;
    }
}

// Does not throw for a failed check: the exception text comes back under "error", so callers must
// look for that key before reading the report.
Json EnhancedSurfaceCreator::validate_surface_continuity(int surface_handle, const std::vector<int>& neighbor_surfaces,
                                                         std::string_view required_level)
{
    try {
        return constraint_manager.validate_continuity(surface_handle, neighbor_surfaces, required_level);
    } catch (...) {
        const std::string message = guarded::current_exception_text();
        creator_log.error("Error validating surface continuity: " + message);
        return Json{{"error", message}};
    }
}

namespace {

// Asks the binding for a base surface when its library exports the creation function `name`;
// 0 (logged) when there is no binding or no such function, or the call fails.
template <typename Create>
int create_base(SafeTolvane* tolvane, std::string_view name, const char* no_kernel_text, const char* absent_text,
                const char* failure_prefix, Create create)
{
    // The base methods are public and can be called on their own, so exceptions are stopped here.
    // Within create() the resulting 0 is turned into its "Failed to create base" error.
    try {
        if (tolvane == nullptr) {
            creator_log.error(no_kernel_text);
            return 0;
        }
        // The order matters: the library is only asked for the function once the binding says that
        // it is loaded.
        if (!tolvane->is_loaded() || !tolvane->library()->has(name)) {
            creator_log.error(absent_text);
            return 0;
        }
        // Passed on unchanged, so a negative kernel code survives to the caller; test for a value
        // above zero, not for nonzero.
        return create(*tolvane);
    } catch (...) {
        creator_log.error(failure_prefix + guarded::current_exception_text());
        return 0;
    }
}

// The kernel's Coons patch is a blend of its curves with no control net, so the constraint step
// could not move it: it is replaced by its B-spline form (exact for polynomial curves, otherwise
// within the kernel's measured conversion tolerance). Without that form the patch stays, and a
// constraint step on it reports that it cannot edit it.
int editable_form(SafeTolvane& tolvane, int patch)
{
    // A failed creation has nothing to convert, and its code must reach the caller as it is.
    if (patch <= 0) {
        return patch;
    }
    // Needs its own lookup because create_base() has checked only the function that creates the
    // patch.
    if (!tolvane.library()->has("convert_surface_to_bspline")) {
        creator_log.warning("Coons patch " + std::to_string(patch) +
                            " kept as a blend: the kernel offers no B-spline conversion");
        return patch;
    }
    const int form = tolvane.convert_surface_to_bspline(patch);
    if (form <= 0) {
        creator_log.warning("Coons patch " + std::to_string(patch) + " kept as a blend: " + tolvane.last_kernel_error());
        return patch;
    }
    // Deleted only once the replacement exists, so a refused conversion still leaves the caller
    // with the original patch. From here on the old handle is dead and the new one must be used.
    tolvane.delete_surface(patch);
    creator_log.info("Coons patch " + std::to_string(patch) + " replaced by its B-spline form " +
                     std::to_string(form) + " so that its control net can be constrained");
    return form;
}

} // namespace

// Expects at least four curves, since four are copied without a check here; create() has already
// refused other counts. The handle returned may be that of the converted form, not that of the
// patch first made.
int EnhancedSurfaceCreator::_create_base_coons_patch(const std::vector<int>& boundary_curves, double tolerance,
                                                     int subdivision_level)
{
    return create_base(tolvane, "create_coons_patch_surface", "tolvane not available for surface creation",
                       "Coons patch creation function not available in tolvane", "Error creating base Coons patch: ",
                       [&](SafeTolvane& kernel) {
                           std::array<int, 4> curves{};
                           std::copy_n(boundary_curves.begin(), 4, curves.begin());
                           return editable_form(kernel,
                                                kernel.create_coons_patch_surface(curves, tolerance, 0, subdivision_level));
                       });
}

int EnhancedSurfaceCreator::_create_enhanced_gordon_surface(const std::vector<int>& u_curves,
                                                            const std::vector<int>& v_curves)
{
    // The parameter lists must match the curve lists in length, so each is sized from its own
    // family: three U curves get 0, 0.5, 1 and two V curves get 0, 1.
    return create_base(tolvane, "create_basic_gordon_surface", "tolvane not available for Gordon surface creation",
                       "Gordon surface creation function not available in tolvane",
                       "Error creating enhanced Gordon surface: ", [&](SafeTolvane& kernel) {
                           // One value per curve of each family: each spread evenly.
                           return kernel.create_basic_gordon_surface(u_curves, v_curves, evenly_spaced(u_curves.size()),
                                                                     evenly_spaced(v_curves.size()));
                       });
}

int EnhancedSurfaceCreator::_create_base_nsided_patch(const std::vector<int>& boundary_curves, double tolerance,
                                                      double stiffness)
{
    return create_base(tolvane, "create_rbf_nsided_patch_with_cos", "tolvane not available for N-sided patch creation",
                       "RBF N-sided patch creation function not available", "Error creating base N-sided patch: ",
                       [&](SafeTolvane& kernel) {
                           // Ordinary boundary curves only, G0 along them: the constraint step does the rest.
                           return kernel.create_rbf_nsided_patch_with_cos(boundary_curves, Json::array(), tolerance, 0,
                                                                          stiffness);
                       });
}

// False also when no kernel is loaded. create() then reports the curve as not existing, and the
// error logged here gives the actual cause.
bool EnhancedSurfaceCreator::_curve_exists(int curve_handle)
{
    if (tolvane == nullptr || !tolvane->is_loaded()) {
        creator_log.error("Cannot verify existence of curve " + std::to_string(curve_handle) + ": no kernel is loaded");
        return false;
    }
    return tolvane->get_curve_info(curve_handle).has_value();
}

// Uses the manager's own check, so this class and the constraint step agree on which surfaces
// exist.
bool EnhancedSurfaceCreator::_surface_exists(int surface_handle)
{
    return constraint_manager._surface_exists(surface_handle);
}

} // namespace constraint_system::frontend
