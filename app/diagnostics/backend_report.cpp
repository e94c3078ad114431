// Tools > Test Native Kernel Connection: what the kernel stores, which interface names its
// library exports, and whether evaluation through the binding works on the first surface.
#include "diagnostics/kernel_reports.h"
#include "diagnostics/report_support.h"

#include "binding/safe_tolvane.h"
#include "support/text_format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace diagnostics {

namespace {

using namespace report_support;

// --- Curves --------------------------------------------------------------------------------------

void curve_description(SafeTolvane& kernel, int handle, const LogLine& log)
{
    // The work runs inside a block with its own error prefix, so a failure is logged under that
    // prefix and the remaining sections for the same curve still run.
    block(log, "   Info: Error retrieving - ", [&] {
        const KernelLibrary& library = *kernel.library();
        if (library.has("get_curve_detailed_info")) {
            const KernelCodeText detail = kernel.curve_detailed_info_text(handle);
            // The two texts signal success differently: the detailed call is good at exactly 0,
            // the basic call below only above 0. The tests cannot be merged into one. The detailed
            // text is also optional and skipped without a word when its export is absent, while
            // the basic one is required.
            if (detail.code == 0) {
                log("   Detailed Info:");
                log_stripped_lines(checked_text(detail.text), log);
            } else {
                log("   Detailed info: Not available (result: " + std::to_string(detail.code) + ")");
            }
        }
        require(library, "get_curve_info");
        const KernelCodeText basic = kernel.curve_info_text(handle);
        if (basic.code > 0) {
            log("   Basic Info: " + checked_text(basic.text));
        } else {
            log("   Basic Info: Could not retrieve (result: " + std::to_string(basic.code) + ")");
        }
    });
}

// Logs the degree, the count and at most the first ten points, followed by how many were left out:
// 25 points give CP[0] to CP[9] and "... and 15 more control points", while exactly ten give no
// closing line. A record without points still reports its degree and a count of 0.
void curve_control_points(SafeTolvane& kernel, int handle, const LogLine& log)
{
    block(log, "   ⚠️ Could not get curve control points: ", [&] {
        const auto record = kernel.get_curve_control_points(handle);
        if (!record) {
            log("   Control points: Could not retrieve from SafeTolvane");
            return;
        }
        const auto& points = record->control_points;
        log("   Degree: " + std::to_string(record->degree));
        log("   Control Points Count: " + std::to_string(points.rows()));
        if (points.rows() == 0) {
            return;
        }
        log("   Control Points:");
        for (Eigen::Index i = 0; i < std::min<Eigen::Index>(points.rows(), 10); ++i) {
            log("     CP[" + std::to_string(i) + "]: " + fixed_point(points.row(i).transpose(), 6));
        }
        if (points.rows() > 10) {
            log("     ... and " + std::to_string(points.rows() - 10) + " more control points");
        }
    });
}

// Degree and knots are read in separate blocks, so a failure with the degree does not cost the
// knot vector. A value that is merely absent is not an error and gets its own line of text.
void curve_degree_and_knots(SafeTolvane& kernel, int handle, const LogLine& log)
{
    block(log, "   ⚠️ Could not get curve degree: ", [&] {
        const auto degree = kernel.get_curve_degree(handle);
        log("   🔍 Curve Degree: " + (degree ? std::to_string(*degree) : std::string("Could not determine")));
    });
    block(log, "   ⚠️ Could not get knot vector: ", [&] {
        const auto knots = kernel.get_curve_knot_vector(handle);
        if (!knots) {
            log("   🔍 Knot Vector: Not available (not B-spline or error)");
            return;
        }
        log("   🔍 Knot Vector (" + std::to_string(knots->knot_count) + " knots):");
        log_abbreviated_list(knots->knots, 20, 10, log);
    });
}

// --- Surfaces ------------------------------------------------------------------------------------

void surface_description(SafeTolvane& kernel, int handle, const LogLine& log)
{
    // A code above 0 means there is a text to print; 0 and negative codes both lead to the line
    // that shows the code.
    block(log, "   Surface info: Error retrieving - ", [&] {
        require(*kernel.library(), "get_surface_info");
        const KernelCodeText description = kernel.surface_info_text(handle);
        if (description.code > 0) {
            log("   Surface Details:");
            log_stripped_lines(checked_text(description.text), log);
        } else {
            log("   Surface info: Could not retrieve (result: " + std::to_string(description.code) + ")");
        }
    });
}

// The export is checked before the block is entered, so a library without this function leaves no
// trace of the section in the log.
void surface_control_points(SafeTolvane& kernel, int handle, const LogLine& log)
{
    if (!kernel.library()->has("get_surface_control_points")) {
        return;
    }
    block(log, "   ⚠️ Could not get surface control points: ", [&] {
        const SurfaceGridRead grid = read_surface_grid(kernel, handle);
        // On success the code is also the number of points, so 0 counts as a failure here, and the
        // loop and the remainder below use the code as the row count.
        if (grid.code <= 0) {
            log("   Control points: Could not retrieve (result: " + std::to_string(grid.code) + ")");
            return;
        }
        log("   Control Points Grid: " + std::to_string(grid.u_count) + " × " + std::to_string(grid.v_count) +
            " = " + std::to_string(grid.code) + " points");
        log("   Surface Control Points:");
        // Lists at most 15 points and splits the flat index k by the row length: with v_count 4, k
        // = 6 is printed as CP[1,2]. When v_count is not positive, the guards avoid a division by
        // zero and the points are numbered CP[k,0].
        for (int k = 0; k < std::min(grid.code, 15); ++k) {
            // The kernel writes the grid row by row: u_count rows of v_count points.
            const int first = grid.v_count > 0 ? k / grid.v_count : k;
            const int second = grid.v_count > 0 ? k % grid.v_count : 0;
            log("     CP[" + std::to_string(first) + "," + std::to_string(second) +
                "]: " + fixed_point(grid.points.row(k).transpose(), 6));
        }
        if (grid.code > 15) {
            log("     ... and " + std::to_string(grid.code - 15) + " more control points");
        }
    });
}

// Treats U and then V independently: a missing export is passed over silently, a nonzero code is
// logged, and either way the loop continues, so V is still tried after U fails. Success is 0 here,
// unlike the control point grid, where it is a positive count.
void surface_knots(SafeTolvane& kernel, int handle, const LogLine& log)
{
    for (const bool u_direction : {true, false}) {
        if (!kernel.library()->has(u_direction ? "get_surface_u_knot_vector" : "get_surface_v_knot_vector")) {
            continue;
        }
        const std::string direction = u_direction ? "U" : "V";
        const KnotVectorRead read = kernel.read_surface_knot_vector(handle, u_direction, 50);
        if (read.code != 0) {
            log("   🔍 " + direction + " Knot Vector: Not available (result: " + std::to_string(read.code) + ")");
            continue;
        }
        log("   🔍 " + direction + " Knot Vector (" + std::to_string(read.count) + " knots):");
        log_abbreviated_list(read.knots, 15, 5, log);
    }
}

// The domain line is left out when the export or the value is missing, whereas the degrees get a
// line in both cases, with "Could not determine" for a missing record.
void surface_parameters(SafeTolvane& kernel, int handle, const LogLine& log)
{
    block(log, "   ⚠️ Could not get surface parameter info: ", [&] {
        if (kernel.library()->has("get_surface_parameter_domain")) {
            if (const auto domain = kernel.get_surface_parameter_domain(handle)) {
                log("   Parameter Domain: U[" + text_format::format_fixed(domain->u_min, 3) + ", " +
                    text_format::format_fixed(domain->u_max, 3) + "] × V[" +
                    text_format::format_fixed(domain->v_min, 3) + ", " + text_format::format_fixed(domain->v_max, 3) +
                    "]");
            }
        }
        const auto degrees = kernel.get_surface_degrees(handle);
        if (degrees) {
            // Each degree is optional within the record, so one may be known and the other not, as
            // in "U=3, V=unknown".
            const auto text = [](const std::optional<int>& d) { return d ? std::to_string(*d) : std::string("unknown"); };
            log("   🔍 Surface Degrees: U=" + text(degrees->u_degree) + ", V=" + text(degrees->v_degree));
        } else {
            log("   🔍 Surface Degrees: Could not determine");
        }
        // The nested block gives knot failures their own prefix; without it they would be logged
        // as a failure of the parameter info.
        block(log, "   ⚠️ Could not get surface knot vectors: ", [&] { surface_knots(kernel, handle, log); });
    });
}

// --- Interface probe -----------------------------------------------------------------------------

struct ProbedMethod {
    // The bare name that is looked up among the exports, without argument types, so rows that
    // differ only in their arguments share one lookup.
    const char* name;
    const char* opening; // the call text is opening + u + ", " + v + closing; fixed when closing is null
    const char* closing;
    // Text for the log only; nothing is checked against it.
    const char* returns;
};

// One row per call variant, not per method. evaluateDerivatives has three rows, for orders 0 to 2,
// and each is looked up and counted separately, so a library that exports this name adds 3 to the
// number found.
constexpr ProbedMethod surface_methods[] = {
    {"evaluate", "evaluate(", ")", "Point3D position"},
    {"evaluateDerivatives", "evaluateDerivatives(", ", 0)", "SurfaceEvaluation order 0"},
    {"evaluateDerivatives", "evaluateDerivatives(", ", 1)", "SurfaceEvaluation order 1"},
    {"evaluateDerivatives", "evaluateDerivatives(", ", 2)", "SurfaceEvaluation order 2"},
    {"getNormal", "getNormal(", ")", "Vector3D normal"},
    {"getTangentU", "getTangentU(", ")", "Vector3D tangent U"},
    {"getTangentV", "getTangentV(", ")", "Vector3D tangent V"},
    {"derivative_u", "derivative_u(", ")", "Vector3D first deriv U"},
    {"derivative_v", "derivative_v(", ")", "Vector3D first deriv V"},
    {"second_derivative_uu", "second_derivative_uu(", ")", "Vector3D second deriv UU"},
    {"second_derivative_uv", "second_derivative_uv(", ")", "Vector3D second deriv UV"},
    {"second_derivative_vv", "second_derivative_vv(", ")", "Vector3D second deriv VV"},
    {"get_u_range", "get_u_range()", nullptr, "pair<Real,Real> U range"},
    {"get_v_range", "get_v_range()", nullptr, "pair<Real,Real> V range"},
    {"getGaussianCurvature", "getGaussianCurvature(", ")", "Real Gaussian curvature"},
    {"getMeanCurvature", "getMeanCurvature(", ")", "Real mean curvature"},
    {"getPrincipalCurvatures", "getPrincipalCurvatures(", ")", "pair<Real,Real> principal curvatures"},
    {"getPrincipalDirections", "getPrincipalDirections(", ")", "pair<Vector3D,Vector3D> principal directions"},
    {"getBoundingBox", "getBoundingBox()", nullptr, "BoundingBox bounds"},
};

// The names that check_interface_functions looks up. test_evaluation consults the resulting list
// and not the library, so dropping one of the evaluation or derivative names it asks for also
// switches off the matching test, even when the library exports the function.
constexpr const char* expected_functions[] = {
    "evaluate_surface_at_parameter", "get_surface_first_derivatives", "get_surface_second_derivatives",
    "get_surface_parameter_domain", "get_surface_normal_at_parameter", "create_surface_bezier",
    "create_surface_bspline", "create_plane", "create_sphere", "create_cylinder", "get_surface_info",
    "get_surfaces_count", "get_all_surfaces", "tessellate_surface", "get_surface_tessellation_data",
    "transform_surface", "trim_surface", "reverse_surface_u", "reverse_surface_v",
};

// Whether an error text tells of a crash in the library, after which no further lookup is trusted.
bool mentions_crash(std::string error)
{
    // The text was taken by value, so it can be lowered in place and "Segmentation fault" and
    // "SEGFAULT" both match. The unsigned char parameter matters: std::tolower is undefined for
    // negative values, which a plain char can hold for non-ASCII bytes.
    std::ranges::transform(error, error.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return error.find("segmentation") != std::string::npos || error.find("segfault") != std::string::npos;
}

// The separator begins with a newline, so it leaves a gap before its line of 60 signs; rule is the
// same line without the gap. Section headings open with the first and close with the second.
const std::string separator = "\n" + std::string(60, '=');
const std::string rule = std::string(60, '=');

// The middle of the surface's parameter domain: the point where evaluation is meaningful
// whatever the surface's parametrisation.
std::optional<std::pair<double, double>> domain_middle(SafeTolvane& kernel, int handle)
{
    // A domain of U [0, 2] and V [-1, 1] gives (1, 0). Without a domain there is no value instead
    // of an assumed midpoint, and interface_probe then leaves out the steps that need a point.
    const auto domain = kernel.get_surface_parameter_domain(handle);
    if (!domain) {
        return std::nullopt;
    }
    return std::pair{0.5 * (domain->u_min + domain->u_max), 0.5 * (domain->v_min + domain->v_max)};
}

// Tests for presence only: each row's name is looked up in the library and its call text is
// printed with the test point filled in, but no method is invoked. The closing summary rests on
// the number of rows found.
void probe_surface_methods(SafeTolvane& kernel, int handle, const std::pair<double, double>& uv, const LogLine& log)
{
    const std::string u = text_format::format_real(uv.first);
    const std::string v = text_format::format_real(uv.second);
    log(separator);
    log("🔧 TESTING Native SURFACE CLASS METHODS DIRECTLY");
    log("   Testing methods from kernel/surfaces/surface.h");
    log(rule);
    const auto info = kernel.get_surface_info(handle);
    log("🎯 Testing Native methods on: Handle " + std::to_string(handle) + " (" + (info ? info->type : "Unknown") +
        ")");
    log("📍 Test point: (u=" + u + ", v=" + v + ")");
    log("\n🔍 Testing " + std::to_string(std::size(surface_methods)) + " Native Surface methods:");
    log(std::string(80, '-'));
    int found = 0;
    for (const ProbedMethod& method : surface_methods) {
        const std::string name = method.name;
        log("\n🧪 Testing: " + name);
        // A row with a closing part gets the point's two texts between opening and closing, as in
        // "surface->getNormal(u, v)". A row with a null closing is printed as it stands, as in
        // "surface->get_u_range()".
        log(std::string("   Call: surface->") + method.opening +
            (method.closing != nullptr ? u + ", " + v + method.closing : std::string()));
        log(std::string("   Returns: ") + method.returns);
        // The block hands back the error text when the lookup failed and nothing when it ran
        // through. A symbol that is simply not found is an ordinary result, not a failure.
        const auto failure = block(log, "   💥 EXCEPTION testing " + name + ": ", [&] {
            if (kernel.library()->exports_symbol(name)) {
                ++found;
                log("   ✅ Method '" + name + "' found in Native library");
                log("   🎯 Attempting to call " + name + "...");
                log("   📝 Symbol exists in library, would need hostcall setup to call");
            } else {
                log("   ❌ Method '" + name + "' NOT found in Native library");
                log("   📝 Either not implemented or not exported to hostcall");
            }
        });
        // An error that tells of a crash ends the loop, so later rows are not looked up and the
        // count covers only the rows before it. Any other error costs just its own row.
        if (failure && mentions_crash(*failure)) {
            log("   ⚠️  SEGFAULT detected in " + name + " - this method is broken!");
            break;
        }
    }
    log(separator);
    if (found == 0) {
        log("❌ ALL Native Surface class methods are NOT exported to hostcall!");
        log("📝 The Surface class methods exist in Native but are not accessible via hostcall");
    } else {
        log("✅ " + std::to_string(found) + " of the probed Native Surface class methods are exported");
    }
    log(rule);
}

// Sorts the expected names into available and missing, and returns the available ones in table
// order for test_evaluation to consult.
std::vector<std::string> check_interface_functions(const KernelLibrary& library, const LogLine& log)
{
    log(separator);
    log("🔍 CHECKING AVAILABLE FLAT INTERFACE FUNCTIONS");
    log("   Looking for actual exported hostcall functions...");
    log(rule);
    log("\n🧪 Checking " + std::to_string(std::size(expected_functions)) + " expected FLAT interface functions:");
    log(std::string(70, '-'));
    std::vector<std::string> available;
    std::vector<std::string> missing;
    for (const std::string name : expected_functions) {
        // Pads names to 35 characters so that the status words line up: "create_plane" has 12 and
        // gets 23 spaces. The max is needed because resize would otherwise cut a longer name
        // short.
        std::string padded = name;
        padded.resize(std::max<std::size_t>(name.size(), 35), ' ');
        const auto failure = block(log, "💥 " + padded + " - ERROR: ", [&] {
            if (library.exports_symbol(name)) {
                log("✅ " + padded + " - AVAILABLE");
                available.push_back(name);
            } else {
                log("❌ " + padded + " - MISSING");
                missing.push_back(name);
            }
        });
        // A lookup that failed counts as missing, so the two totals add up to the number of names
        // checked.
        if (failure) {
            missing.push_back(name);
        }
    }
    log(separator);
    log("📊 FLAT INTERFACE FUNCTION SUMMARY:");
    log("   ✅ Available functions: " + std::to_string(available.size()));
    log("   ❌ Missing functions: " + std::to_string(missing.size()));
    log(rule);
    // The pairs hold pointers, so the vectors are not copied into the temporary list. A group
    // without names gets no heading.
    for (const auto& [heading, names] : {std::pair{"\n✅ AVAILABLE FLAT FUNCTIONS:", &available},
                                         std::pair{"\n❌ MISSING FLAT FUNCTIONS:", &missing}}) {
        if (!names->empty()) {
            log(heading);
            for (const auto& name : *names) {
                log("   • " + name);
            }
        }
    }
    return available;
}

// The position function is the precondition for the whole section: without it nothing is
// evaluated, even if the derivative functions are there. A missing derivative function is passed
// over silently, since the function check has already listed it as missing.
void test_evaluation(SafeTolvane& kernel, int handle, const std::pair<double, double>& uv,
                     const std::vector<std::string>& available, const LogLine& log)
{
    // Searches the list from the earlier check instead of asking the library again, which keeps
    // the two sections of the report in agreement.
    const auto offers = [&](const char* name) { return std::ranges::find(available, name) != available.end(); };
    if (!offers("evaluate_surface_at_parameter")) {
        log("\n❌ Cannot test surface evaluation - evaluate_surface_at_parameter not available");
        return;
    }
    const auto [u, v] = uv;
    log(separator);
    log("🎯 TESTING AVAILABLE SURFACE EVALUATION FUNCTIONS");
    log(rule);
    log("📍 Testing evaluation at (u=" + text_format::format_real(u) + ", v=" + text_format::format_real(v) + ")");
    block(log, "💥 EXCEPTION during surface evaluation testing: ", [&] {
        log("\n🧪 Testing: evaluate_surface_at_parameter");
        // An empty result is logged as a failed evaluation and does not stop the derivative tests,
        // whereas an exception leaves the block and ends them.
        const auto point = kernel.evaluate_surface_at_parameter(handle, u, v);
        log(point ? "   ✅ Position: " + fixed_point(*point, 6) : std::string("   ❌ Position evaluation failed"));
        if (offers("get_surface_first_derivatives")) {
            log("\n🧪 Testing: get_surface_first_derivatives");
            if (const auto first = kernel.get_surface_first_derivatives(handle, u, v)) {
                log("   ✅ Tangent ∂S/∂u: " + fixed_point(first->su, 6));
                log("   ✅ Tangent ∂S/∂v: " + fixed_point(first->sv, 6));
            } else {
                log("   ❌ First derivatives evaluation failed");
            }
        }
        if (offers("get_surface_second_derivatives")) {
            log("\n🧪 Testing: get_surface_second_derivatives");
            // The nested block logs an exception from the second derivatives under its own prefix,
            // apart from the position and first derivatives already written.
            block(log, "   💥 EXCEPTION in second derivatives: ", [&] {
                if (const auto second = kernel.get_surface_second_derivatives(handle, u, v)) {
                    log("   ✅ 2nd ∂²S/∂u²: " + fixed_point(second->suu, 6));
                    log("   ✅ 2nd ∂²S/∂v²: " + fixed_point(second->svv, 6));
                    log("   ✅ 2nd ∂²S/∂u∂v: " + fixed_point(second->suv, 6));
                } else {
                    log("   ❌ Second derivatives evaluation failed");
                }
            });
        }
    });
}

// Runs the method probe, the function check and the evaluation, in that order. Without a parameter
// domain there is no test point, so the probe and the evaluation are dropped, while the function
// check needs no point and still runs. The evaluation has to come after the check because it takes
// the list of available names from it.
void interface_probe(SafeTolvane& kernel, int handle, const LogLine& log)
{
    const auto middle = domain_middle(kernel, handle);
    if (!middle) {
        log("\n❌ Cannot probe surface " + std::to_string(handle) + " - its parameter domain is not available");
    } else {
        probe_surface_methods(kernel, handle, *middle, log);
    }
    const std::vector<std::string> available = check_interface_functions(*kernel.library(), log);
    if (middle) {
        test_evaluation(kernel, handle, *middle, available, log);
    }
    log(separator);
    log("✅ Native Surface method analysis completed");
    log(rule);
}

// The heading of one registry's section and its handles.
std::vector<int> inspect_storage(SafeTolvane& kernel, StoredKind kind, const LogLine& log)
{
    // The kind selects the wording and is passed on to stored_handles, which supplies the handles
    // in both cases. An empty result is returned as it is, and the loops in write_backend_report
    // then do nothing.
    const bool curves = kind == StoredKind::curves;
    const std::string what = curves ? "curves" : "surfaces";
    const std::string registry = curves ? "g_curves" : "g_surfaces";
    log(curves ? "📊 INSPECTING G_CURVES GLOBAL STORAGE:" : "📊 INSPECTING G_SURFACES GLOBAL STORAGE:");
    std::vector<int> handles = stored_handles(kernel, kind, log, true);
    if (handles.empty()) {
        log("   No " + what + " found in " + registry + " storage");
    } else {
        log("✅ Found " + std::to_string(handles.size()) + " " + what + " in backend storage");
    }
    return handles;
}

} // namespace

// Entry point of the report: curves first, then surfaces, then one interface probe. The helpers
// use kernel.library() without a null check of their own, so they rely on the is_loaded test here
// and must not be called ahead of it.
void write_backend_report(SafeTolvane& kernel, const LogLine& log)
{
    log("🔍 TEST BACKEND - Inspecting Global Storage");
    log(rule);
    if (!kernel.is_loaded()) {
        log("❌ Native Kernel not available");
        return;
    }
    // Outer net for errors raised outside the sections' own blocks, for example while the handles
    // are being listed. Such an error ends the inspection, and the lines already logged remain.
    report_region(log, "❌ Error during backend inspection: ", [&] {
        const std::vector<int> curves = inspect_storage(kernel, StoredKind::curves, log);
        for (const int handle : curves) {
            log("\n🔵 CURVE " + std::to_string(handle) + ":");
            curve_description(kernel, handle, log);
            curve_control_points(kernel, handle, log);
            curve_degree_and_knots(kernel, handle, log);
        }
        log(separator);
        const std::vector<int> surfaces = inspect_storage(kernel, StoredKind::surfaces, log);
        for (const int handle : surfaces) {
            log("\n🟠 SURFACE " + std::to_string(handle) + ":");
            surface_description(kernel, handle, log);
            surface_control_points(kernel, handle, log);
            surface_parameters(kernel, handle, log);
        }
        // One surface is enough, because the lookups concern the library; the handle only supplies
        // the type, the test point and the evaluated geometry. With no surface stored the whole
        // probe is left out, including the function check.
        if (!surfaces.empty()) {
            interface_probe(kernel, surfaces.front(), log);
        }
        log(separator);
        log("🏁 Backend inspection complete");
    });
}

} // namespace diagnostics
