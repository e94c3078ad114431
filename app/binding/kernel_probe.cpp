/*
 * Turns the function table into a fixed list of steps and walks it once against a loaded library,
 * working out which groups of functions the library exports completely. Opening steps push a group
 * on a stack, member steps mark the innermost open group when a name is missing, and closing steps
 * pop it, record the result in the report and log one line. A missing required function ends the
 * walk early through an exception caught inside the probe, so the caller gets a partial report
 * instead of an error. The two layout flags of the report are set along the way, as their groups
 * open and close.
 */
#include "binding/kernel_probe.h"

#include "support/debug_config.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// What the walk does at each table entry. A missing required function stops the probe, a missing
// member only spoils its group, and an optional one is passed over without a lookup.
enum class Step { required, optional, member, open, close };

// One entry of the walk. Function steps carry a name and group 0; open and close steps carry a
// group number and a null name, so the name must not be read for those two kinds.
struct ProbeStep {
    Step step;
    const char* name;
    int group;
};

// The table's entries in their own order, which the walk depends on: a group's opening must come
// before its members and its end after them. KERNEL_GROUP(7), for example, becomes {Step::open,
// nullptr, 7}. KERNEL_CALLED entries expand to nothing and so are not probed, while KERNEL_AGAIN
// makes a function count as a member from its name alone, without a signature.
constexpr ProbeStep probe_sequence[] = {
#define KERNEL_REQUIRED(name, origin, result, parameters) {Step::required, #name, 0},
#define KERNEL_OPTIONAL(name, origin, result, parameters) {Step::optional, #name, 0},
#define KERNEL_FUNCTION(name, origin, result, parameters) {Step::member, #name, 0},
#define KERNEL_CALLED(name, origin, result, parameters)
#define KERNEL_AGAIN(name) {Step::member, #name, 0},
#define KERNEL_GROUP(number) {Step::open, nullptr, number},
#define KERNEL_GROUP_END(number) {Step::close, nullptr, number},
#include "binding/kernel_api.def"
};

// Chooses the debug_config function a line goes to; none keeps that outcome silent, as group 15
// does when it is complete.
enum class Log { none, info, warn, error, success };

struct Message {
    Log log;
    const char* category;
    const char* text;
};

// The two possible outcomes of one group, of which exactly one is passed to log_message when the
// group closes. Entries that leave out the last field keep their failure text as it stands,
// without a function name.
struct GroupMessages {
    Message failure;
    Message success;
    // The failure text ends in ": " and is followed by the first missing function.
    bool failure_names_reason = false;
};

// These numbers tie special handling in the probe to groups 7 and 44. They have to agree with the
// group numbers in the table and with the positions in group_messages, so renumbering a group
// means changing all three together.
constexpr int boundary_constraint_group = 7;
constexpr int trimmed_surface_group = 44;

// Indexed by group number; entry 0 is unused.
const std::array<GroupMessages, 49> group_messages{{
    {},
    {{Log::warn, "geometry", "Some global storage functions not available: "},
     {Log::success, "geometry", "Global storage access functions available"}, true},
    {{Log::warn, "kernel", "Control point modification functions not available in Native backend"},
     {Log::success, "geometry", "Control point modification functions available"}},
    {{Log::warn, "kernel", "Transformation functions not available in Native backend"},
     {Log::success, "geometry", "Transformation functions available"}},
    {{Log::warn, "kernel", "Matrix-based transformation functions not available in Native backend"},
     {Log::success, "geometry", "Matrix-based transformation functions available"}},
    {{Log::warn, "kernel", "Surface matrix-based transformation functions not available in Native backend"},
     {Log::success, "surface", "Surface matrix-based transformation functions available"}},
    {{Log::warn, "kernel", "Mesh processing functions not available in Native backend"},
     {Log::success, "geometry", "Mesh processing functions available"}},
    {{Log::warn, "geometry", "Real G1/G2 constraint system functions not available - using mock system"},
     {Log::success, "geometry", "Real G1/G2 constraint system functions available"}},
    {{Log::info, "curve", "Advanced curve creation functions not available"},
     {Log::success, "curve", "Advanced curve creation functions available (including NURBS)"}},
    {{Log::info, "curve", "Curve type identification function not available"},
     {Log::success, "curve", "Curve type identification function available"}},
    {{Log::info, "geometry", "General geometry type identification function not available"},
     {Log::success, "geometry", "General geometry type identification function available"}},
    {{Log::info, "surface", "Surface type identification function (get_surface_type_c) not available"},
     {Log::success, "surface", "Surface type identification function (get_surface_type_c) available"}},
    {{Log::info, "curve", "Curve count function not available"},
     {Log::success, "curve", "Curve count function available"}},
    {{Log::info, "surface", "Available surfaces function not available"},
     {Log::success, "surface", "Available surfaces function available"}},
    {{Log::info, "surface", "Surface creation functions not available"},
     {Log::success, "surface", "Surface creation functions available"}},
    {{Log::info, "kernel", "Torus creation function not available in Native backend"}, {Log::none, "", ""}},
    {{Log::info, "surface", "Coons Patch surface creation function not available"},
     {Log::success, "surface", "Coons Patch surface creation function available"}},
    {{Log::error, "geometry", "ℹ️ Error handling function (get_last_error) not available"},
     {Log::success, "geometry", "Error handling function (get_last_error) available"}},
    {{Log::info, "kernel", "Pipe surface creation functions not available in Native backend"},
     {Log::success, "surface", "Pipe surface creation functions available"}},
    {{Log::info, "geometry", "Global storage access functions not available"},
     {Log::success, "geometry", "Global storage access functions available"}},
    {{Log::info, "curve", "ISO curve and boundary extraction functions not available"},
     {Log::success, "curve", "ISO curve, boundary extraction, and section curve functions available"}},
    {{Log::info, "surface", "Surface tessellation functions not available"},
     {Log::success, "surface", "Surface tessellation functions available"}},
    {{Log::info, "surface", "Surface operations functions not available"},
     {Log::success, "surface", "Surface operations functions available"}},
    {{Log::info, "surface", "Surface fairing functions not available"},
     {Log::success, "surface", "Surface fairing functions available"}},
    {{Log::info, "curve", "Curve fairing functions not available"},
     {Log::success, "curve", "Curve fairing functions available"}},
    {{Log::info, "curve", "Curve operations functions not available"},
     {Log::success, "curve", "Curve operations functions available"}},
    {{Log::info, "curve", "Curve projection functions not available"},
     {Log::success, "curve", "Curve projection functions available"}},
    {{Log::info, "surface", "Surface stitching functions not available"},
     {Log::success, "surface", "Surface stitching functions available"}},
    {{Log::error, "surface", "Missing surface control/knots count functions: "},
     {Log::success, "surface", "Surface control points and knots count functions available"}, true},
    {{Log::info, "geometry", "Some knot vector and degree functions not available"},
     {Log::success, "geometry", "Knot vector, detailed info, and degree functions available"}},
    {{Log::info, "surface", "Analytical surface parameter extraction functions not available"},
     {Log::success, "surface", "Analytical surface parameter extraction functions available"}},
    {{Log::info, "analysis", "Curvature analysis functions not available"},
     {Log::success, "analysis", "Curvature analysis functions available"}},
    {{Log::info, "surface", "Surface derivative evaluation function not available"},
     {Log::success, "surface", "Surface derivative evaluation function available"}},
    {{Log::info, "surface", "Surface second derivatives function not available"},
     {Log::success, "surface", "Surface second derivatives function available"}},
    {{Log::info, "surface", "COS-enhanced RBF N-sided patch function not available"},
     {Log::success, "surface", "COS-enhanced RBF N-sided patch function available"}},
    {{Log::info, "surface", "HRBF surface from points and normals function not available"},
     {Log::success, "surface", "HRBF surface from points and normals function available (with switchable sampling)"}},
    {{Log::info, "geometry", "HRBF mesh creation function not available"},
     {Log::success, "geometry", "HRBF mesh creation function available"}},
    {{Log::info, "curve", "Auto-sort boundary curves RBF function not available"},
     {Log::success, "curve", "Auto-sort boundary curves RBF function available"}},
    {{Log::info, "surface", "Rolling Ball Blend functions not available"},
     {Log::success, "surface", "Rolling Ball Blend functions available"}},
    {{Log::info, "curve", "Curve fitting and interpolation functions not available"},
     {Log::success, "curve", "Curve fitting, interpolation, and constrained fitting functions available"}},
    {{Log::info, "surface", "Surface intersection curve functions not available"},
     {Log::success, "surface", "Surface intersection curve functions available"}},
    {{Log::info, "surface", "Surface simplification functions not available"},
     {Log::success, "surface", "Surface simplification functions available"}},
    {{Log::info, "surface", "SurfaceEngine2 functions not available"},
     {Log::success, "surface", "SurfaceEngine2 - Global Interpolation functions available"}},
    {{Log::info, "surface", "SurfaceEngine3 G1 Constraint functions not available"},
     {Log::success, "surface", "SurfaceEngine3 G1 Constraint functions available"}},
    {{Log::info, "surface", "Trimmed Surface functions not available"},
     {Log::success, "surface", "Trimmed Surface functions available"}},
    {{Log::info, "surface", "Surface normal at center function not available"},
     {Log::success, "surface", "Surface normal at center function available"}},
    {{Log::info, "surface", "ZevovidOzidur4 functions not available"},
     {Log::success, "surface", "ZevovidOzidur4 functions available"}},
    {{Log::info, "surface", "Snip surface with plane function not available"},
     {Log::success, "surface", "Snip surface with plane function available"}},
    {{Log::info, "surface", "Snip surface with wire (3D) function not available"},
     {Log::success, "surface", "Snip surface with wire (3D) function available"}},
}};

// The text is passed apart from the message because a failure line may have a function name
// appended; only the level and the category are taken from the message itself.
void log_message(const Message& message, const std::string& text)
{
    using namespace debug_config;
    switch (message.log) {
    case Log::none:
        break;
    case Log::info:
        debug_info(message.category, text);
        break;
    case Log::warn:
        debug_warn(message.category, text);
        break;
    case Log::error:
        debug_error(message.category, text);
        break;
    case Log::success:
        debug_success(message.category, text);
        break;
    }
}

// Serves both as the exception text for a required function and as the reason kept for a group. A
// missing function f gives "function f is not exported by the kernel library".
std::string missing_function_text(const char* name)
{
    return std::string("function ") + name + " is not exported by the kernel library";
}

// A group between its opening and closing steps. An empty first_missing means that every member
// looked up so far was found, so a group without members closes as available.
struct OpenGroup {
    int number;
    std::optional<std::string> first_missing;
};

// Must run while the group is still on the stack, since the caller passes a reference to the top
// entry and pops it afterwards.
void close_group(const OpenGroup& group, KernelProbeReport& report)
{
    // The checked access matters when the table grows: a group number above 48 throws
    // std::out_of_range here, which the probe catches and reports as a setup error, leaving
    // completed false. A new group therefore needs its messages added and the array enlarged.
    const GroupMessages& messages = group_messages.at(static_cast<std::size_t>(group.number));
    const bool available = !group.first_missing.has_value();
    // Written by number, so if the same number is closed twice the later result replaces the
    // earlier one.
    report.groups[group.number] = available;
    if (available) {
        log_message(messages.success, messages.success.text);
        return;
    }
    // For group 1 with f missing, the line reads "Some global storage functions not available:
    // function f is not exported by the kernel library".
    log_message(messages.failure,
                messages.failure_names_reason ? messages.failure.text + *group.first_missing : messages.failure.text);
    // The flag was raised when the group opened; one missing member takes it back, so after the
    // group closes it is true only if the group is complete. The trimmed-surface flag has no such
    // step and stays as the opening set it.
    if (group.number == boundary_constraint_group) {
        report.boundary_constraint_layout = false;
    }
}

} // namespace

// Gives false both for a group found incomplete and for one the probe did not reach; look in
// groups or at completed to tell the two apart.
bool KernelProbeReport::group_available(int number) const
{
    const auto found = groups.find(number);
    return found != groups.end() && found->second;
}

// Lists only groups that were closed with a function missing, in ascending order because the map
// is sorted by number. After a probe that stopped early, the groups it did not reach are not in
// the list, so an empty result does not by itself mean that everything is available.
std::vector<int> KernelProbeReport::missing_groups() const
{
    std::vector<int> missing;
    for (const auto& [number, available] : groups) {
        if (!available) {
            missing.push_back(number);
        }
    }
    return missing;
}

KernelProbeReport probe_kernel_functions(const KernelLibrary& library)
{
    KernelProbeReport report;
    // Used as a stack, so groups may nest. A missing function is charged to the innermost open
    // group alone: if group 2 sits inside group 1 and lacks a member, 2 is recorded as missing
    // while 1 can still be available.
    std::vector<OpenGroup> open_groups;
    try {
        for (const ProbeStep& step : probe_sequence) {
            switch (step.step) {
            case Step::required:
                if (!library.has(step.name)) {
                    // Leaves the whole walk, not just this step. Groups already closed keep their
                    // results, while those still open or further down the table get no entry in
                    // the report.
                    throw std::runtime_error(missing_function_text(step.name));
                }
                break;
            case Step::optional:
                break;
            case Step::member:
                // Needs an open group, because back() on an empty vector is undefined; member
                // entries must therefore stand between a group's opening and its end. Only the
                // first missing name is kept: with a and c missing from a, b, c, the group reports
                // a.
                if (!library.has(step.name) && !open_groups.back().first_missing) {
                    open_groups.back().first_missing = missing_function_text(step.name);
                }
                break;
            case Step::open:
                open_groups.push_back({step.group, std::nullopt});
                // Raised before any member is looked up; close_group decides whether it stands.
                if (step.group == boundary_constraint_group) {
                    report.boundary_constraint_layout = true;
                } else if (step.group == trimmed_surface_group) {
                    report.trimmed_surface_options_layout = true;
                }
                break;
            case Step::close:
                close_group(open_groups.back(), report);
                open_groups.pop_back();
                break;
            }
        }
        // Reached only when the walk got through the whole table. Incomplete groups do not prevent
        // it, since only exceptions do.
        report.completed = true;
    } catch (const std::exception& error) {
        // The exception ends here, so the caller has to read completed to learn that the probe
        // stopped.
        debug_config::debug_error("geometry", std::string("⚠️ Function signature setup error: ") + error.what());
    }
    return report;
}
