// Editing one control point of a curve or surface in place, and re-tessellating afterwards.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"

#include "support/text_format.h"

#include <algorithm>
#include <cctype>
#include <iostream>

using namespace debug_config;
using binding_support::handle_text;
using binding_support::query;

namespace {

// "(x, y, z)" with three decimals, as the edit messages write positions.
std::string position_text(double x, double y, double z)
{
    return "(" + text_format::format_fixed(x, 3) + ", " + text_format::format_fixed(y, 3) + ", " +
           text_format::format_fixed(z, 3) + ")";
}

// The exported names whose lower-case form contains `part`, alphabetically, at most `limit`.
std::string exported_names_containing(const KernelLibrary& library, std::string_view part, std::size_t limit)
{
    std::string listing = "[";
    std::size_t listed = 0;
    // The order of the listing is the order of exported_names; nothing is sorted here.
    for (const auto& name : library.exported_names()) {
        // The lower-case copy serves the search only, and the listing shows the name as exported.
        // Since part is not lowered, it must be passed in lower case.
        std::string lower = name;
        // Taking the character as unsigned char matters because std::tolower is undefined for
        // negative values other than EOF.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        // Once the limit is reached, the remaining names are passed over.
        if (lower.find(part) == std::string::npos || listed == limit) {
            continue;
        }
        // The counter is read before it grows, so only the first name goes without a comma, giving
        // a form like ['a', 'b'].
        listing += (listed++ > 0 ? ", '" : "'") + name + "'";
    }
    return listing + "]";
}

// The largest size_t, a count the listing cannot reach, so no name is cut off.
constexpr std::size_t unlimited = std::string::npos;
constexpr std::size_t listed_curve_functions = 10;

} // namespace

// Returns true only when the kernel accepted the edit. The tessellation is not refreshed here;
// regenerate_curve_tessellation is a separate call.
bool SafeTolvane::modify_curve_control_point(int handle, int cp_index, double x, double y, double z)
{
    return query<bool>("curve", "Error modifying curve control point: ", [&] {
        // Has to come before the missing-function branch, which dereferences lib to list the
        // exported names.
        if (!lib) {
            debug_warn("kernel", "Native backend not available - control point modification in fallback mode");
            return false;
        }
        const KernelApi* api = api_with({"modify_curve_control_point"});
        if (api == nullptr) {
            debug_warn("kernel", "modify_curve_control_point not available in Native backend");
            debug_print("geometry",
                        "🔍 Available modify functions: " + exported_names_containing(*lib, "modify", unlimited));
            // The fallback changes nothing and returns false, so the caller sees a failed edit,
            // with the attempted position in the log.
            return _modify_curve_control_point_fallback(handle, cp_index, x, y, z);
        }
        const int result = api->modify_curve_control_point(handle, cp_index, x, y, z);
        // Only negative codes are failures; 0 and positive values both count as a completed edit.
        if (result < 0) {
            debug_error("curve", "Failed to modify curve control point: " + std::to_string(result));
            return false;
        }
        debug_success("kernel", "Modified curve " + handle_text(handle) + " control point " + std::to_string(cp_index) +
                                    " to " + position_text(x, y, z));
        return true;
    });
}

// Needs neither the library nor a valid handle, because the arguments are used only to word the
// error message.
bool SafeTolvane::_modify_curve_control_point_fallback(int handle, int cp_index, double x, double y, double z)
{
    // The application keeps no curve geometry of its own, so without the kernel function the
    // edit cannot happen anywhere: report the failure instead of pretending it worked.
    return query<bool>("geometry", "Error in fallback control point modification: ", [&] {
        debug_error("kernel", "📝 Fallback: cannot modify curve " + handle_text(handle) + " CP " +
                                  std::to_string(cp_index) + " to " + position_text(x, y, z) +
                                  ": the Native kernel lacks modify_curve_control_point");
        return false;
    });
}

// Works like the curve edit but addresses the point by its u and v index. A missing kernel
// function gives a plain false, with no list of alternatives and no fallback method.
bool SafeTolvane::modify_surface_control_point(int handle, int u_index, int v_index, double x, double y, double z)
{
    return query<bool>("surface", "Error modifying surface control point: ", [&] {
        if (!lib) {
            debug_warn("kernel", "Native backend not available - control point modification in fallback mode");
            return false;
        }
        const KernelApi* api = api_with({"modify_surface_control_point"});
        if (api == nullptr) {
            debug_warn("kernel", "modify_surface_control_point not available in Native backend");
            return false;
        }
        // The indices go to the kernel unchecked by this method, and a negative answer is how it
        // reports a refusal.
        const int result = api->modify_surface_control_point(handle, u_index, v_index, x, y, z);
        if (result < 0) {
            debug_error("surface", "Failed to modify surface control point: " + std::to_string(result));
            return false;
        }
        debug_success("kernel", "Modified surface " + handle_text(handle) + " control point (" +
                                    std::to_string(u_index) + "," + std::to_string(v_index) + ") to " +
                                    position_text(x, y, z));
        return true;
    });
}

// The answer has three states. Empty means the library or the function is missing, false means the
// kernel refused or the call failed, and true means the tessellation was rebuilt. Callers must
// test for a value before reading the bool.
std::optional<bool> SafeTolvane::regenerate_curve_tessellation(int handle, int resolution)
{
    return query<std::optional<bool>>(
        "curve", "Error regenerating curve tessellation: ",
        [&]() -> std::optional<bool> {
            if (!lib) {
                return std::nullopt;
            }
            const KernelApi* api = api_with({"regenerate_curve_tessellation"});
            if (api == nullptr) {
                // Shown through the debug log, while the list of names below goes straight to
                // standard output.
                debug_warn("kernel", "regenerate_curve_tessellation not available in Native backend");
                // Printed whatever the debug switch: the user needs it to see what the kernel offers.
                std::cout << "🔍 Available curve functions: "
                          << exported_names_containing(*lib, "curve", listed_curve_functions) << "..." << std::endl;
                return std::nullopt;
            }
            const int result = api->regenerate_curve_tessellation(handle, resolution);
            // As with the control point edits, 0 and positive codes count as success.
            if (result < 0) {
                debug_error("curve", "Failed to regenerate curve tessellation: " + std::to_string(result));
                return false;
            }
            debug_success("kernel", "Regenerated curve " + handle_text(handle) + " tessellation");
            // The false passed to query after this lambda keeps a caught error distinct from the
            // empty answer for a missing function.
            return true;
        },
        false);
}

// Gives a plain bool, so a missing library or function cannot be told from a kernel refusal except
// through the log.
bool SafeTolvane::regenerate_surface_tessellation(int handle, int u_resolution, int v_resolution)
{
    return query<bool>("surface", "Error regenerating surface tessellation: ", [&] {
        if (!lib) {
            debug_warn("kernel", "Native library not loaded - re-tessellation not available");
            return false;
        }
        const KernelApi* api = api_with({"regenerate_surface_tessellation"});
        if (api == nullptr) {
            debug_warn("kernel", "regenerate_surface_tessellation not available in Native backend");
            return false;
        }
        debug_print("kernel", "🔄 Re-tessellating surface " + handle_text(handle) + " with resolution " +
                                  std::to_string(u_resolution) + "x" + std::to_string(v_resolution));
        const int result = api->regenerate_surface_tessellation(handle, u_resolution, v_resolution);
        // Stricter than the curve version: any code other than 0 is a failure here, positive ones
        // included.
        if (result != 0) {
            debug_error("surface", "Failed to regenerate surface tessellation: " + std::to_string(result));
            return false;
        }
        debug_success("kernel", "Successfully regenerated surface " + handle_text(handle) + " tessellation");
        return true;
    });
}
