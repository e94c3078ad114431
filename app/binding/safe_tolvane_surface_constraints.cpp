// Continuity constraints between neighbouring surfaces (apply, validate, sample a boundary) and
// the constraints of RBF patches captured for display. Nothing here is made up: without the
// kernel's function a method fails and says which one is missing.
#include "binding/binding_support.h"
#include "binding/fitting_support.h"
#include "binding/safe_tolvane.h"

#include <algorithm>
#include <cctype>
#include <map>

using namespace debug_config;
using binding_support::joined;
using binding_support::kernel_reason;
using binding_support::point_rows;
using binding_support::query;
using fitting_support::lower_case;

namespace {

// "G2" (in any case) is level 2; every other word level 1.
int level_code(const std::string& level)
{
    std::string upper = level;
    // The lambda takes an unsigned char because std::toupper is undefined for negative values
    // other than EOF, which a plain char can hold for bytes outside ASCII.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    // The comparison is exact after upper-casing: "g2" gives 2, while "G1", "G0", an empty string
    // and "G2 " with a trailing space all give 1.
    return upper == "G2" ? 2 : 1;
}

// The word is lower-cased before the search, so the keys of every table used here must be lower
// case or they can never match. "U_MIN" finds "u_min". An unknown word takes the fallback without
// any message.
int lookup(const std::map<std::string, int, std::less<>>& table, const std::string& word, int fallback)
{
    const auto found = table.find(lower_case(word));
    return found != table.end() ? found->second : fallback;
}

// The kernel's numbers for the kind of surface being edited. apply_surface_constraints_complete
// falls back to 3, so an unrecognised word is treated as "bspline".
const std::map<std::string, int, std::less<>> surface_type_codes{
    {"coons", 0}, {"gordon", 1}, {"nsided", 2}, {"bspline", 3}};
// Used when constraints are applied, where code 4 stands for "auto" and is also the fallback for
// an unknown word.
const std::map<std::string, int, std::less<>> applied_boundary_codes{
    {"u_min", 0}, {"u_max", 1}, {"v_min", 2}, {"v_max", 3}, {"auto", 4}};
// The four sides have the same codes as in the table for applying, but 4 means "all" here. The two
// tables must stay separate, or a request for every side would be looked up as an unknown word.
const std::map<std::string, int, std::less<>> sampled_boundary_codes{
    {"u_min", 0}, {"u_max", 1}, {"v_min", 2}, {"v_max", 3}, {"all", 4}};

// Limits above which a measured error is named in a validation's errors.
constexpr double position_limit = 0.01;
// This limit is in degrees, unlike the other two. All three are compared with a strict
// greater-than, so a tangent error of exactly 1.0 is not named.
constexpr double tangent_limit_degrees = 1.0;
constexpr double curvature_limit = 0.01;

// Puts the reason in the errors map under the given key, the same map that otherwise holds
// measured numbers under "position", "tangent" or "curvature". Readers of the map therefore have
// to accept both texts and numbers.
SurfaceConstraintValidation validation_failure(std::string_view key, const std::string& text)
{
    SurfaceConstraintValidation result;
    result.errors[std::string(key)] = text;
    return result;
}

// Meanings of the codes that the RBF extraction answers with. Codes outside this table are
// reported by number instead.
const std::map<int, std::string_view> rbf_extraction_failures{
    {-1, "Invalid input parameters"},
    {-2, "Curve handles not found"},
    {-3, "Constraint extraction failed"},
    {-4, "Output buffer too small"},
};

// Reads what a capture function writes for `capacity` constraints. The kernel copies at most the
// capacity, so a full buffer is read again with twice the room until the whole capture fits.
// `result` is the kernel's answer to the last read.
struct CaptureRead {
    RbfConstraintCapture capture;
    int result = 0;
};

// Only a count below the room proves that nothing was cut off, so a count equal to the room leads
// to another read. With room for 20 and 50 constraints held, the reads offer 20, 40 and 80 places,
// and the third is accepted. The reader is thus called several times and must give the same
// capture each time.
template <typename Read>
CaptureRead read_capture(int capacity, Read&& read)
{
    RbfConstraintCapture capture;
    // Starting at 1 or more matters: a room of 0 would still be 0 after doubling, and the search
    // could not grow.
    for (int room = std::max(capacity, 1);; room *= 2) {
        // Each pass allocates new buffers of the larger size. Points and normals take three
        // doubles per constraint and the types one int, all for the same number of constraints.
        std::vector<double> points(3 * std::size_t(room)), normals(3 * std::size_t(room));
        std::vector<int> types(static_cast<std::size_t>(room));
        int count = 0;
        const int result = read(points.data(), normals.data(), types.data(), room, count);
        // A non-zero answer or an empty capture ends the loop at once, since more room would not
        // help. The code is returned beside the capture so that the caller can replace this
        // general text with a specific one.
        if (result != 0 || count <= 0) {
            capture.error = joined("No constraints captured (result: ", result, ", count: ", count, ")");
            return {capture, result};
        }
        if (count < room) {
            // The buffers are larger than the capture, so all three are cut to count entries;
            // entry i of points, normals and types then describes the same constraint.
            capture.points = point_rows(points, count);
            capture.normals = point_rows(normals, count);
            capture.types.assign(types.begin(), types.begin() + count);
            capture.count = count;
            capture.success = true;
            return {capture, result};
        }
    }
}

} // namespace

SurfaceConstraintApplication SafeTolvane::apply_surface_constraints_complete(int edit_surface_handle,
                                                                             int constraint_surface_handle,
                                                                             const std::string& constraint_level,
                                                                             const std::string& surface_type,
                                                                             const std::string& boundary_type,
                                                                             int num_samples)
{
    // Filled in by the work lambda through its reference capture, and also the result for the
    // early return when the function is not available.
    SurfaceConstraintApplication application;
    const KernelApi* api = api_with({"apply_complete_surface_constraints"});
    if (api == nullptr) {
        debug_warn("geometry", "CONSTRAINT: apply_complete_surface_constraints not available");
        application.error = "Real constraint system not available";
        return application;
    }
    debug_print("geometry", joined("🎯 REAL CONSTRAINT: Applying ", constraint_level, " constraints"));
    debug_print("kernel", joined("   • Edit surface: ", edit_surface_handle));
    debug_print("kernel", joined("   • Constraint surface: ", constraint_surface_handle));
    debug_print("surface", joined("   • Surface type: ", surface_type));
    debug_print("geometry", joined("   • Boundary: ", boundary_type));
    // The first lambda does the work and the second turns the text of an exception into a failed
    // result, so callers read the outcome from the returned value in both cases.
    return fitting_support::guarded_result<SurfaceConstraintApplication>(
        [&]() -> std::optional<SurfaceConstraintApplication> {
            // The words become codes in the call itself. Unknown boundary words go as 4 (auto) and
            // unknown surface types as 3 (bspline). The order is boundary, level, type, and all
            // are ints, so a mix-up would compile.
            const int result = api->apply_complete_surface_constraints(
                edit_surface_handle, constraint_surface_handle, lookup(applied_boundary_codes, boundary_type, 4),
                level_code(constraint_level), lookup(surface_type_codes, surface_type, 3), num_samples);
            // For this function 0 is the failure, the reverse of the capture functions further
            // down.
            if (result == 0) {
                debug_error("geometry", joined("CONSTRAINT: Failed to apply constraints", kernel_reason(*api)));
                application.error = "Constraint application failed";
                return application;
            }
            // Validation must follow the application, because it measures the surfaces as they now
            // are. Its findings fill the percentage and the errors but do not change success:
            // constraints that were applied yet exceed a limit still give success with entries in
            // errors.
            const SurfaceConstraintValidation validation =
                validate_surface_constraints(edit_surface_handle, constraint_surface_handle, constraint_level);
            debug_success("geometry", joined("REAL CONSTRAINT: Successfully applied ", constraint_level, " constraints"));
            application.success = true;
            application.satisfaction_percentage = validation.satisfaction_percentage;
            application.errors = validation.errors;
            return application;
        },
        [&](const std::string& error) {
            debug_error("geometry", joined("CONSTRAINT: Exception applying constraints: ", error));
            // A new object is used here because the captured one may already be partly filled when
            // the exception arrives.
            SurfaceConstraintApplication failed;
            failed.error = "Exception: " + error;
            return failed;
        });
}

// Measures without altering the result of an earlier application, and can be called alone or from
// apply_surface_constraints_complete. Every failure is told through the errors map, under
// "system", "validation" or "exception".
SurfaceConstraintValidation SafeTolvane::validate_surface_constraints(int edit_surface_handle,
                                                                      int constraint_surface_handle,
                                                                      const std::string& constraint_level)
{
    const KernelApi* api = api_with({"validate_constraint_satisfaction"});
    if (api == nullptr) {
        return validation_failure("system", "Validation not available");
    }
    return fitting_support::guarded_result<SurfaceConstraintValidation>(
        [&]() -> std::optional<SurfaceConstraintValidation> {
            // The kernel writes its measurements through the addresses of these four, which start
            // at zero. They are used only after the call has answered something other than 0.
            double position = 0.0, tangent = 0.0, curvature = 0.0, percentage = 0.0;
            if (api->validate_constraint_satisfaction(edit_surface_handle, constraint_surface_handle,
                                                      level_code(constraint_level), &position, &tangent, &curvature,
                                                      &percentage) == 0) {
                return validation_failure("validation", "Validation failed");
            }
            SurfaceConstraintValidation result;
            result.satisfaction_percentage = percentage;
            // Only errors above their limit enter the map. A position error of 0.02 with a tangent
            // error of 0.5 degrees gives one entry, "position".
            if (position > position_limit) {
                result.errors["position"] = position;
            }
            if (tangent > tangent_limit_degrees) {
                result.errors["tangent"] = tangent;
            }
            if (curvature > curvature_limit) {
                result.errors["curvature"] = curvature;
            }
            // The three maxima are stored whether or not they passed their limits, so a caller can
            // see how close an accepted surface came.
            result.max_position_error = position;
            result.max_tangent_error = tangent;
            result.max_curvature_error = curvature;
            debug_print("geometry", joined("🔍 VALIDATION: ", text_format::format_fixed(percentage, 1),
                                           "% constraints satisfied"));
            return result;
        },
        [&](const std::string& error) {
            debug_error("geometry", joined("VALIDATION: Exception: ", error));
            return validation_failure("exception", error);
        });
}

std::vector<SurfaceBoundarySample> SafeTolvane::extract_surface_boundary_constraints(int surface_handle,
                                                                                     const std::string& boundary_type,
                                                                                     int num_samples,
                                                                                     const std::string& constraint_level)
{
    const KernelApi* api = api_with({"extract_surface_boundary_constraints"});
    if (api == nullptr) {
        debug_warn("geometry", "CONSTRAINT: Boundary constraint extraction not available");
        return {};
    }
    // The record is the kernel header's own type, so its layout is fixed when this is compiled.
    if (num_samples < 1) {
        // The sample count becomes the length of the record buffer. A negative number converted to
        // an unsigned size would ask for an enormous allocation, so it is refused beforehand.
        debug_error("geometry", joined("CONSTRAINT: ", num_samples, " samples asked: at least 1 is needed"));
        return {};
    }
    // Worked out once, because the same level steers both the kernel call and the choice of fields
    // copied afterwards.
    const int level = level_code(constraint_level);
    return query<std::vector<SurfaceBoundarySample>>(
        "geometry", "CONSTRAINT: Exception extracting constraints: ",
        [&] {
            // Every record starts zeroed, so a field or validity flag that the kernel leaves alone
            // reads as 0.
            std::vector<torvex::BoundaryConstraint> records(std::size_t(num_samples), torvex::BoundaryConstraint{});
            const int count = api->extract_surface_boundary_constraints(
                surface_handle, lookup(sampled_boundary_codes, boundary_type, 2), num_samples, records.data(),
                num_samples, level);
            std::vector<SurfaceBoundarySample> samples;
            // Zero and negative counts both give an empty list; the number itself appears only in
            // the log.
            if (count <= 0) {
                debug_error("geometry", joined("⚠️ CONSTRAINT: No constraints extracted (error code: ", count, ")",
                                               kernel_reason(*api)));
                return samples;
            }
            // Builds a vector by value from three doubles, so the samples do not refer to the
            // record buffer, which is gone after this lambda.
            const auto vector = [](const double* values) { return Eigen::Vector3d(values[0], values[1], values[2]); };
            // The smaller of the two bounds the loop, so a count above the number of records
            // cannot lead past the buffer's end.
            for (int i = 0; i < std::min(count, num_samples); ++i) {
                const torvex::BoundaryConstraint& r = records[std::size_t(i)];
                SurfaceBoundarySample sample;
                sample.position = vector(r.position);
                sample.tangent_u = vector(r.tangent_u);
                sample.tangent_v = vector(r.tangent_v);
                sample.normal = vector(r.normal);
                sample.uv_parameter = Eigen::Vector2d(r.uv_parameter[0], r.uv_parameter[1]);
                // The record keeps its flags as numbers; a sample's caller should look at them
                // before using the fields of the matching order.
                sample.g0_valid = r.g0_valid != 0;
                sample.g1_valid = r.g1_valid != 0;
                sample.g2_valid = r.g2_valid != 0;
                // Second derivatives and curvatures are copied at level 2 only. At level 1 these
                // fields of the sample keep their defaults, whatever the record contains.
                if (level == 2) {
                    sample.second_u = vector(r.second_u);
                    sample.second_v = vector(r.second_v);
                    sample.mixed_uv = vector(r.mixed_uv);
                    sample.gaussian_curvature = r.gaussian_curvature;
                    sample.mean_curvature = r.mean_curvature;
                }
                samples.push_back(sample);
            }
            debug_success("geometry", joined("CONSTRAINT: Extracted ", samples.size(), " boundary constraints"));
            return samples;
        },
        {});
}

// The kernel answers 0 for success here, and the comparison turns that into true. False covers a
// refusal, an exception and an absent function alike.
bool SafeTolvane::set_rbf_constraint_visualization_mode(bool enable)
{
    const KernelApi* api = api_with({"set_rbf_constraint_visualization_mode"});
    if (api == nullptr) {
        return false;
    }
    return query<bool>(
        "geometry", "Error setting RBF constraint visualization mode: ",
        [&] { return api->set_rbf_constraint_visualization_mode(enable ? 1 : 0) == 0; }, false);
}

RbfConstraintCapture SafeTolvane::get_captured_rbf_constraints(int max_points)
{
    RbfConstraintCapture failed;
    // Tested separately so that a kernel that was not loaded and a kernel without this function
    // give different messages.
    if (!lib) {
        failed.error = "Native kernel not loaded";
        return failed;
    }
    const KernelApi* api = api_with({"get_captured_rbf_constraints"});
    if (api == nullptr) {
        failed.error = "Constraint capture function not available";
        return failed;
    }
    return fitting_support::guarded_result<RbfConstraintCapture>(
        [&] {
            // max_points is a starting size, not a limit. If 10 is asked and 15 constraints are
            // held, read_capture reads with 10 and then 20 places and returns all 15. The result
            // is wrapped in an optional because that is what guarded_result takes from its work.
            return std::optional(read_capture(max_points, [&](double* p, double* n, int* t, int room, int& count) {
                                     return api->get_captured_rbf_constraints(p, n, t, room, &count);
                                 }).capture);
        },
        [&](const std::string& error) {
            failed.error = "Exception getting captured constraints: " + error;
            return failed;
        });
}

// Asks the kernel to derive constraints from the given curves, whereas
// get_captured_rbf_constraints reads those already captured. Both share read_capture and its rule
// for growing the buffers.
RbfConstraintCapture SafeTolvane::extract_rbf_constraints_for_visualization(const std::vector<int>& curve_handles,
                                                                            double tolerance, int continuity_type)
{
    RbfConstraintCapture failed;
    if (!lib) {
        failed.error = "Native kernel not loaded";
        return failed;
    }
    const KernelApi* api = api_with({"extract_rbf_constraints_for_visualization"});
    if (api == nullptr) {
        debug_warn("kernel", "RBF constraint extraction function not available in Native kernel");
        failed.error = "RBF constraint extraction not available";
        return failed;
    }
    return fitting_support::guarded_result<RbfConstraintCapture>(
        [&] {
            // One writable copy serves all the reads, so it is made outside the reader lambda.
            std::vector<int> handles = curve_handles;
            // Twenty constraints a curve to start with; read_capture makes room for more.
            CaptureRead read = read_capture(
                20 * int(handles.size()), [&](double* p, double* n, int* t, int room, int& count) {
                    // Each enlargement repeats the whole extraction. For 3 curves the first read
                    // has room for 60 constraints, and the second, if needed, for 120. An empty
                    // list starts with 1 place, the minimum that read_capture sets.
                    return api->extract_rbf_constraints_for_visualization(handles.data(), int(handles.size()),
                                                                          tolerance, continuity_type, p, n, t, room,
                                                                          &count);
                });
            // The code gives a more exact message than the general one read_capture has set, so
            // the text is replaced. Known codes also carry the kernel's own reason.
            if (!read.capture.success) {
                const auto known = rbf_extraction_failures.find(read.result);
                read.capture.error = known != rbf_extraction_failures.end()
                                         ? joined(known->second, kernel_reason(*api))
                                         : joined("Unknown error (code: ", read.result, ")");
            }
            return std::optional(read.capture);
        },
        [&](const std::string& error) {
            failed.error = "Exception in extract_rbf_constraints_for_visualization: " + error;
            return failed;
        });
}
