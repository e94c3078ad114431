// Trimmed surfaces through the kernel: creation from a parameter window, from stored curves or with
// a circular hole, and the queries and mesh of the visible region. Every answer is the kernel's;
// a refusal comes back as a failure carrying the kernel's code and text.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"
#include "binding/trimmed_mesh_read.h"


using namespace debug_config;
using binding_support::failed_status;
using binding_support::created_handle;
using binding_support::CreatorTexts;
using binding_support::handle_text;
using binding_support::joined;
using binding_support::kernel_reason;
using binding_support::query;

namespace {

// Bundles the three message texts of a creator with the log category "surface", which all creators
// here share. The arguments are views, so the text behind them must outlive the creation call; the
// callers pass string literals, which do.
CreatorTexts trimmed_texts(std::string_view success, std::string_view failure, std::string_view error)
{
    return {success, failure, error, "surface"};
}

// Turns the binding's options into the record the kernel takes by pointer. Each creator and the
// loop check build their own copy inside the guarded body, so it lives exactly as long as the
// kernel call that reads it.
kernel_records::TrimmedSurfaceOptions kernel_options(const TrimmedSurfaceOptions& options)
{
    // The braces fill the kernel record by position, not by name, so this order has to follow the
    // record's field order. The three flags go across as 1 or 0.
    return {options.position_tolerance,  options.angular_tolerance,    options.auto_heal_gaps ? 1 : 0,
            options.generate_3d_curves ? 1 : 0, options.validate_topology ? 1 : 0, options.orientation_convention};
}

// The failure text of kernel function `function` answering `code`.
std::string kernel_failure(const KernelApi& api, std::string_view function, int code)
{
    // Reads like "validate_trimmed_surface failed with code -2" followed by what kernel_reason
    // adds, so build it straight after the refused call, before another kernel call is made.
    return joined(function, " failed with code ", code, kernel_reason(api));
}

// Runs one status query of a trimmed surface: without the function, or when the body throws, a
// failure naming why.
template <typename Status, typename Body>
Status trimmed_query(const KernelApi* api, std::string_view function, Body&& body)
{
    // A null pointer is how api_with reports a missing function. It has to be tested before the
    // body runs, because the body receives a dereferenced reference and makes no test of its own.
    if (api == nullptr) {
        return failed_status<Status>(joined(function, " not available in Native kernel"));
    }
    // The text of an exception goes only to the debug log; the caller gets the plain "raised an
    // error" status. This is also where the std::out_of_range thrown by read_trimmed_mesh ends up,
    // so a bad mesh count becomes a failure status and not an exception in the caller.
    return guarded::run_guarded<Status>(
        [&] { return body(*api); },
        [&](const std::string& error) { debug_error("surface", joined(function, ": ", error)); },
        binding_support::failure_of<Status>(joined(function, " raised an error")));
}

// Names the kernel's classification codes. A value outside 0 to 2 gives "unknown", which includes
// the -1 that classify_point_in_trimmed_surface starts from.
const char* classification_name(int classification)
{
    switch (classification) {
    case 0: return "outside";
    case 1: return "inside";
    case 2: return "boundary";
    default: return "unknown";
    }
}

} // namespace

// Passes the window and the two trim flags on unexamined, so a reversed window such as u_min 2,
// u_max 1 is for the kernel to judge. The limits go in the order u_min, u_max, v_min, v_max.
int SafeTolvane::create_rectangular_trimmed_surface(int base_surface_handle, double u_min, double u_max, double v_min,
                                                    double v_max, bool trim_u, bool trim_v,
                                                    const TrimmedSurfaceOptions& options)
{
    return created_handle(
        api_with({"create_rectangular_trimmed_surface"}), "create_rectangular_trimmed_surface",
        trimmed_texts("Rectangular trimmed surface created: ", "Rectangular trimmed surface failed with code ",
                      "Error creating rectangular trimmed surface: "),
        [&](const KernelApi& api) {
            const auto kernel = kernel_options(options);
            return api.create_rectangular_trimmed_surface(base_surface_handle, u_min, u_max, v_min, v_max,
                                                          trim_u ? 1 : 0, trim_v ? 1 : 0, &kernel);
        });
}

// Hands over the outer loop as one array of curve handles and the inner loops as a flattened array
// with a separate array of loop sizes.
int SafeTolvane::create_wire_trimmed_surface(int base_surface_handle, const std::vector<int>& outer_curves,
                                             const std::vector<std::vector<int>>& inner_loops,
                                             const TrimmedSurfaceOptions& options)
{
    return created_handle(
        api_with({"create_wire_trimmed_surface"}), "create_wire_trimmed_surface",
        trimmed_texts("Wire trimmed surface created: ", "Wire trimmed surface failed with code ",
                      "Error creating wire trimmed surface: "),
        [&](const KernelApi& api) {
            // A local copy, so the pointer given to the kernel refers to writable ints that are
            // not the caller's.
            std::vector<int> outer = outer_curves;
            std::vector<int> sizes;
            std::vector<int> inner;
            // Flattens the inner loops in order: {{3, 4}, {7, 8, 9}} becomes sizes {2, 3} and
            // inner {3, 4, 7, 8, 9}. Both must be filled in the same pass order, since the sizes
            // alone tell where one loop ends and the next begins. An empty loop adds a size of 0
            // and no handles.
            for (const auto& loop : inner_loops) {
                sizes.push_back(static_cast<int>(loop.size()));
                inner.insert(inner.end(), loop.begin(), loop.end());
            }
            const auto kernel = kernel_options(options);
            // Without inner loops the loop count is 0 and both data() pointers may be null, so the
            // count decides whether the arrays are read.
            return api.create_wire_trimmed_surface(base_surface_handle, static_cast<int>(outer.size()), outer.data(),
                                                   static_cast<int>(sizes.size()), sizes.data(), inner.data(),
                                                   &kernel);
        });
}

// Asks the kernel about one loop without creating a surface. There are three outcomes: an empty
// string for an accepted loop, the kernel's text for a refused one, and no value when there is no
// verdict. An optional holding an empty string still tests as true, so callers must look at the
// text as well as at has_value().
std::optional<std::string> SafeTolvane::wire_trim_loop_finding(int base_surface_handle, const std::vector<int>& curves,
                                                              const TrimmedSurfaceOptions& options)
{
    const KernelApi* api = api_with({"check_wire_trim_loop"});
    // No verdict for an empty list or a kernel without the check; neither case is logged.
    if (api == nullptr || curves.empty()) {
        return std::nullopt;
    }
    return guarded::run_guarded<std::optional<std::string>>(
        [&]() -> std::optional<std::string> {
            const auto kernel = kernel_options(options);
            const int code =
                api->check_wire_trim_loop(base_surface_handle, static_cast<int>(curves.size()), curves.data(), &kernel);
            // This function answers 1 for yes and 0 for no, unlike the queries below, where 0
            // means success.
            if (code == 1) {
                return std::string();
            }
            if (code == 0) {
                return binding_support::last_error(*api);
            }
            // Any other code means the check itself failed, so it is logged and not passed off as
            // a finding about the loop.
            debug_error("surface", kernel_failure(*api, "check_wire_trim_loop", code));
            return std::nullopt;
        },
        [](const std::string& error) { debug_error("surface", joined("check_wire_trim_loop: ", error)); },
        std::nullopt);
}

// Passes the centre and radius on as given; a zero or negative radius is not caught here.
int SafeTolvane::create_trimmed_surface_with_circular_hole(int base_surface_handle, double hole_center_u,
                                                           double hole_center_v, double hole_radius,
                                                           const TrimmedSurfaceOptions& options)
{
    return created_handle(
        api_with({"create_trimmed_surface_with_circular_hole"}), "create_trimmed_surface_with_circular_hole",
        trimmed_texts("Trimmed surface with circular hole created: ", "Circular hole trim failed with code ",
                      "Error creating trimmed surface with circular hole: "),
        [&](const KernelApi& api) {
            const auto kernel = kernel_options(options);
            return api.create_trimmed_surface_with_circular_hole(base_surface_handle, hole_center_u, hole_center_v,
                                                                 hole_radius, &kernel);
        });
}

TrimmedPointClassification SafeTolvane::classify_point_in_trimmed_surface(int trimmed_surface_handle, double u,
                                                                          double v, double tolerance)
{
    // One constant serves the lookup, the log and the failure text, so the three cannot drift
    // apart.
    constexpr std::string_view function = "classify_point_in_trimmed_surface";
    return trimmed_query<TrimmedPointClassification>(
        api_with({function}), function, [&](const KernelApi& api) {
            // Starts outside the known codes, so an answer the kernel leaves unwritten is named
            // "unknown" and not "outside".
            int classification = -1;
            const int code = api.classify_point_in_trimmed_surface(trimmed_surface_handle, u, v, tolerance,
                                                                   &classification);
            if (code != 0) {
                return failed_status<TrimmedPointClassification>(kernel_failure(api, function, code));
            }
            TrimmedPointClassification result;
            result.success = true;
            result.classification = classification;
            result.classification_name = classification_name(classification);
            // Echoes the caller's parameters, not values from the kernel, so a result can be
            // matched to its question.
            result.u = u;
            result.v = v;
            return result;
        });
}

TrimmedPointVisibility SafeTolvane::is_point_visible_in_trimmed_surface(int trimmed_surface_handle, double u,
                                                                        double v)
{
    constexpr std::string_view function = "is_point_visible_in_trimmed_surface";
    return trimmed_query<TrimmedPointVisibility>(api_with({function}), function, [&](const KernelApi& api) {
        // The kernel writes an int, so the flag goes through a local; any nonzero value counts as
        // visible.
        int visible = 0;
        const int code = api.is_point_visible_in_trimmed_surface(trimmed_surface_handle, u, v, &visible);
        if (code != 0) {
            return failed_status<TrimmedPointVisibility>(kernel_failure(api, function, code));
        }
        TrimmedPointVisibility result;
        result.success = true;
        result.visible = visible != 0;
        result.u = u;
        result.v = v;
        return result;
    });
}

TrimmedSurfaceInfo SafeTolvane::get_trimmed_surface_info(int trimmed_surface_handle)
{
    constexpr std::string_view function = "get_trimmed_surface_info";
    return trimmed_query<TrimmedSurfaceInfo>(api_with({function}), function, [&](const KernelApi& api) {
        // The kernel writes straight into this object's fields. If it refuses, the object is
        // dropped and a fresh failure status is returned, so half-written numbers do not reach the
        // caller.
        TrimmedSurfaceInfo info;
        int valid = 0;
        const int code = api.get_trimmed_surface_info(trimmed_surface_handle, &info.area, &info.num_loops,
                                                      &info.num_outer_loops, &info.num_inner_loops, &valid);
        if (code != 0) {
            return failed_status<TrimmedSurfaceInfo>(kernel_failure(api, function, code));
        }
        info.success = true;
        info.is_valid = valid != 0;
        return info;
    });
}

// Returns the handle of the underlying surface, or no value. An optional has no room for a reason,
// so the missing function and the refusal are logged here instead.
std::optional<int> SafeTolvane::get_trimmed_surface_base_surface(int trimmed_surface_handle)
{
    const KernelApi* api = api_with({"get_trimmed_surface_base_surface"});
    if (api == nullptr) {
        debug_error("surface", "get_trimmed_surface_base_surface not available in Native kernel");
        return std::nullopt;
    }
    return query<std::optional<int>>(
        "surface", "Error reading the base of trimmed surface " + handle_text(trimmed_surface_handle) + ": ",
        [&]() -> std::optional<int> {
            int base = 0;
            const int code = api->get_trimmed_surface_base_surface(trimmed_surface_handle, &base);
            // A handle must be above 0, so a base of 0 is turned down even when the code reports
            // success.
            if (code != 0 || base <= 0) {
                debug_error("surface", kernel_failure(*api, "get_trimmed_surface_base_surface", code));
                return std::nullopt;
            }
            return base;
        });
}

TrimmedSurfaceDomain SafeTolvane::get_trimmed_surface_parameter_domain(int trimmed_surface_handle)
{
    constexpr std::string_view function = "get_trimmed_surface_parameter_domain";
    return trimmed_query<TrimmedSurfaceDomain>(api_with({function}), function, [&](const KernelApi& api) {
        TrimmedSurfaceDomain domain;
        // The output pointers go in the order u_min, u_max, v_min, v_max; all four are doubles, so
        // the compiler would not notice a swap.
        const int code = api.get_trimmed_surface_parameter_domain(trimmed_surface_handle, &domain.u_min,
                                                                  &domain.u_max, &domain.v_min, &domain.v_max);
        if (code != 0) {
            return failed_status<TrimmedSurfaceDomain>(kernel_failure(api, function, code));
        }
        domain.success = true;
        return domain;
    });
}

// Reads the mesh through read_trimmed_mesh, which sizes the buffers and repeats a read that lacked
// room, then repacks it as a status result.
TrimmedSurfaceMesh SafeTolvane::tessellate_trimmed_surface_visible_region(int trimmed_surface_handle,
                                                                          int u_resolution, int v_resolution)
{
    constexpr std::string_view function = "tessellate_trimmed_surface_visible_region";
    return trimmed_query<TrimmedSurfaceMesh>(api_with({function}), function, [&](const KernelApi& api) {
        const TrimmedMeshRead read = read_trimmed_mesh(api, trimmed_surface_handle, u_resolution, v_resolution);
        if (read.result != 0) {
            return failed_status<TrimmedSurfaceMesh>(kernel_failure(api, function, read.result));
        }
        TrimmedSurfaceMesh mesh;
        mesh.success = true;
        // The read holds flat x, y, z triples already cut to vertex_count, so the count and the
        // data agree here.
        mesh.vertices = binding_support::point_rows(read.vertices, read.vertex_count);
        mesh.indices = read.indices;
        mesh.num_vertices = read.vertex_count;
        // Counts indices, not triangles: two triangles give 6.
        mesh.num_indices = read.index_count;
        return mesh;
    });
}

// Separates whether the check ran from what it found: a surface with 2 errors gives success true
// and is_valid false.
TrimmedSurfaceValidation SafeTolvane::validate_trimmed_surface(int trimmed_surface_handle)
{
    constexpr std::string_view function = "validate_trimmed_surface";
    return trimmed_query<TrimmedSurfaceValidation>(api_with({function}), function, [&](const KernelApi& api) {
        // Zero-filled room for the kernel's message; its size is passed along as the limit for
        // writing.
        std::vector<char> text(4096, '\0');
        TrimmedSurfaceValidation validation;
        const int code = api.validate_trimmed_surface(trimmed_surface_handle, text.data(),
                                                      static_cast<int>(text.size()), &validation.num_errors);
        // Only negative codes are failures here. A positive code still counts as an answer, so the
        // `!= 0` test of the other queries would lose it.
        if (code < 0) {
            return failed_status<TrimmedSurfaceValidation>(kernel_failure(api, function, code));
        }
        validation.success = true;
        validation.error_message = binding_support::text_of(text);
        // Validity comes from the error count, not from the return code.
        validation.is_valid = validation.num_errors == 0;
        return validation;
    });
}
