// Creators for the dialogs that tell the user the kernel's own code: each hands back what the
// kernel answered, so that a refusal keeps its code and the kernel's last error stays to be read.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"

using binding_support::joined;
using binding_support::query;

namespace {

// The kernel's answer to `call`, or 0 when the library lacks the function or the call raised an
// error (logged under `category` after `failure`).
template <typename Call>
int kernel_answer(const KernelApi* api, std::string_view category, const std::string& failure, Call&& call)
{
    // The null test has to come first, because the lambda dereferences api as soon as query runs
    // it. The reference captures are enough, since the call is made and finished before this
    // function returns.
    return api == nullptr ? 0 : query<int>(category, failure, [&] { return call(*api); });
}

// Lays the points out as x0, y0, z0, x1, y1, z1 and so on, so point i starts at index 3 * i. The
// points (1, 2, 3) and (4, 5, 6) become 1, 2, 3, 4, 5, 6. Callers must pass the kernel the number
// of points, not the length of this array, which is three times as large.
std::vector<double> flat_xyz(const PointList& points)
{
    std::vector<double> values;
    // Reserving the full length up front avoids reallocation while the triples are appended; an
    // empty list simply gives an empty array.
    values.reserve(points.size() * 3);
    for (const Eigen::Vector3d& p : points) {
        values.insert(values.end(), {p.x(), p.y(), p.z()});
    }
    return values;
}

} // namespace

// The kernel's answer goes back unchanged, so a value other than 0 is not by itself proof of a
// surface: a refusal code comes back the same way. Neither the handles nor the angle are checked
// here.
int SafeTolvane::create_ruled_surface(int first_curve, int second_curve, double twist_angle, bool uniform_scaling,
                                      bool reverse_second)
{
    return kernel_answer(api_with({"create_ruled_surface"}), "surface",
                         joined("Error creating ruled surface between ", first_curve, " and ", second_curve, ": "),
                         [&](const KernelApi& api) {
                             // The kernel's interface has integers where this method has bools, so
                             // each flag is turned into 1 or 0 explicitly.
                             return api.create_ruled_surface(first_curve, second_curve, twist_angle,
                                                             uniform_scaling ? 1 : 0, reverse_second ? 1 : 0);
                         });
}

// Follows the same path as the ruled surface: the availability check, one kernel call, and the raw
// answer. The settings are forwarded as they are, without range checks.
int SafeTolvane::create_sweep_surface(int profile_curve, int path_curve, const SweepSettings& settings)
{
    return kernel_answer(api_with({"create_sweep_surface"}), "surface",
                         joined("Error sweeping ", profile_curve, " along ", path_curve, ": "),
                         [&](const KernelApi& api) {
                             // The three doubles and two flags convert silently into one another,
                             // so an exchanged pair would still compile. Keep the order twist,
                             // scale, banking, orientation, alignment.
                             return api.create_sweep_surface(profile_curve, path_curve, settings.twist_angle,
                                                             settings.scale_factor, settings.banking_angle,
                                                             settings.maintain_orientation ? 1 : 0,
                                                             settings.align_to_path ? 1 : 0);
                         });
}

// Takes the same settings as create_sweep_surface in the same order, with section_count added as
// the last argument. The count is not checked here, so zero or a negative number reaches the
// kernel.
int SafeTolvane::create_sweep_surface_loft(int profile_curve, int path_curve, const SweepSettings& settings,
                                           int section_count)
{
    return kernel_answer(api_with({"create_sweep_surface_loft"}), "surface",
                         joined("Error sweeping ", profile_curve, " along ", path_curve, " through a loft: "),
                         [&](const KernelApi& api) {
                             return api.create_sweep_surface_loft(profile_curve, path_curve, settings.twist_angle,
                                                                  settings.scale_factor, settings.banking_angle,
                                                                  settings.maintain_orientation ? 1 : 0,
                                                                  settings.align_to_path ? 1 : 0, section_count);
                         });
}

// Both angles are passed on without conversion. create_revolve_surface asks the same kernel
// function after turning degrees into radians, so callers of this method have to supply radians: a
// quarter turn is about 1.5708, not 90.
int SafeTolvane::create_surface_revolve(int profile_curve, const Eigen::Vector3d& axis_origin,
                                        const Eigen::Vector3d& axis_direction, double start_angle, double end_angle)
{
    return kernel_answer(api_with({"create_surface_revolve"}), "surface",
                         joined("Error revolving ", profile_curve, ": "), [&](const KernelApi& api) {
                             return api.create_surface_revolve(profile_curve, axis_origin.x(), axis_origin.y(),
                                                               axis_origin.z(), axis_direction.x(), axis_direction.y(),
                                                               axis_direction.z(), start_angle, end_angle);
                         });
}

// The cross-section is given by a radius alone, so there is no profile handle in the call or in
// the error text. create_surface_pipe is the counterpart that takes a profile curve and a scale
// for it.
int SafeTolvane::create_surface_pipe_radius(int path_curve, double radius, double twist_angle, bool keep_normal)
{
    return kernel_answer(api_with({"create_surface_pipe_radius"}), "surface",
                         joined("Error creating pipe along ", path_curve, ": "), [&](const KernelApi& api) {
                             return api.create_surface_pipe_radius(path_curve, radius, twist_angle,
                                                                   keep_normal ? 1 : 0);
                         });
}

// The profile comes before the path in the argument list. Both are plain int handles, so the
// compiler cannot notice if a caller exchanges them.
int SafeTolvane::create_surface_pipe(int profile_curve, int path_curve, double profile_scale, double twist_angle,
                                     bool keep_normal)
{
    return kernel_answer(api_with({"create_surface_pipe"}), "surface",
                         joined("Error creating pipe of ", profile_curve, " along ", path_curve, ": "),
                         [&](const KernelApi& api) {
                             return api.create_surface_pipe(profile_curve, path_curve, profile_scale, twist_angle,
                                                            keep_normal ? 1 : 0);
                         });
}

// Asks the kernel's create_loft_surface, whereas create_loft_surface of this class asks
// create_loft_surface_c and reports through created_handle. Use this one where the raw answer is
// needed. An empty list is not refused here and reaches the kernel with a count of 0.
int SafeTolvane::create_loft(const std::vector<int>& section_curves, const LoftOptions& options)
{
    return kernel_answer(api_with({"create_loft_surface"}), "surface",
                         joined("Error lofting ", binding_support::list_text(section_curves), ": "),
                         [&](const KernelApi& api) {
                             // The kernel takes the handles as a writable array.
                             std::vector<int> sections = section_curves;
                             // The pointer refers to the local copy, which lives until the kernel
                             // has returned. The count is the number of handles, and closed is
                             // passed as 1 or 0 between the method and the twist.
                             return api.create_loft_surface(sections.data(), int(sections.size()),
                                                            options.continuity_type, options.method_type,
                                                            options.closed ? 1 : 0, options.twist_angle,
                                                            options.scale_factor);
                         });
}

int SafeTolvane::create_iso_curve(int surface_handle, bool constant_u, double parameter)
{
    // The one name serves the availability check and the error text, and the call below makes the
    // same choice again. With constant_u true, all three concern create_iso_curve_u.
    const char* function = constant_u ? "create_iso_curve_u" : "create_iso_curve_v";
    return kernel_answer(api_with({function}), "curve", joined("Error in ", function, " on ", surface_handle, ": "),
                         [&](const KernelApi& api) {
                             // Only the function chosen above has been checked for presence, so
                             // the pointer called here must be picked by the same flag. Testing
                             // one name and calling the other could go through a null pointer.
                             return (constant_u ? api.create_iso_curve_u : api.create_iso_curve_v)(surface_handle,
                                                                                                  parameter);
                         });
}

// The relation between points, knots and degree is not checked here. By the usual B-spline rule
// the knots number points + degree + 1, so 4 points of degree 3 go with 8 knots.
int SafeTolvane::create_curve_bspline(const PointList& control_points, const std::vector<double>& knots, int degree)
{
    return kernel_answer(api_with({"create_curve_bspline"}), "curve", "Error creating B-spline curve: ",
                         [&](const KernelApi& api) {
                             // The flat copy needs a name of its own so that its memory lasts
                             // through the kernel call. The count beside it is the number of
                             // points, a third of the array's length.
                             const std::vector<double> values = flat_xyz(control_points);
                             return api.create_curve_bspline(values.data(), int(control_points.size()), knots.data(),
                                                             int(knots.size()), degree);
                         });
}

// The kernel receives counts for the points and the knots but none for the weights. The caller
// must therefore supply one weight per control point, in the same order: 5 points need 5 weights.
int SafeTolvane::create_curve_nurbs(const PointList& control_points, const std::vector<double>& weights,
                                    const std::vector<double>& knots, int degree)
{
    return kernel_answer(api_with({"create_curve_nurbs"}), "curve", "Error creating NURBS curve: ",
                         [&](const KernelApi& api) {
                             const std::vector<double> values = flat_xyz(control_points);
                             return api.create_curve_nurbs(values.data(), int(control_points.size()), weights.data(),
                                                           knots.data(), int(knots.size()), degree);
                         });
}

// The array type fixes the number of boundaries at four, which is why no count is passed. Their
// order is handed on as given, so it has to be the order the kernel expects.
int SafeTolvane::create_coons_patch_surface(const std::array<int, 4>& boundary_curves, double tolerance,
                                            int continuity_type, int subdivision_level)
{
    return kernel_answer(api_with({"create_coons_patch_surface"}), "surface", "Error creating a Coons patch: ",
                         [&](const KernelApi& api) {
                             // The kernel takes a writable array and only reads it during the call.
                             std::array<int, 4> curves = boundary_curves;
                             return api.create_coons_patch_surface(curves.data(), tolerance, continuity_type,
                                                                   subdivision_level);
                         });
}

int SafeTolvane::create_coons_patch_surface_with_constraints(const std::array<int, 4>& boundary_curves,
                                                             double tolerance, int continuity, int subdivision_level,
                                                             const CoonsBoundaryConstraints& constraints)
{
    return kernel_answer(
        api_with({"create_coons_patch_surface_with_constraints"}), "surface",
        "Error creating constrained Coons patch: ", [&](const KernelApi& api) {
            // The kernel takes writable arrays and only reads them during the call.
            std::array<int, 4> curves = boundary_curves;
            // A copy of the whole set gives the writable storage that the pointers below refer to,
            // and it stays alive until the call returns.
            CoonsBoundaryConstraints c = constraints;
            // An absent group is announced to the kernel by null pointers instead of empty arrays.
            // With has_g1 set and has_g2 clear, the four G1 arguments are addresses and the five
            // G2 arguments are null. The generic parameter lets one lambda serve every array of
            // its group, whatever its element type.
            const auto g1 = [&](auto& values) { return c.has_g1 ? values.data() : nullptr; };
            const auto g2 = [&](auto& values) { return c.has_g2 ? values.data() : nullptr; };
            return api.create_coons_patch_surface_with_constraints(
                curves.data(), tolerance, continuity, subdivision_level, g1(c.g1_tangent_vectors),
                g1(c.g1_constraint_weights), g1(c.g1_auto_extract), g1(c.g1_neighbor_handles),
                g2(c.g2_curvature_values), g2(c.g2_curvature_directions), g2(c.g2_constraint_weights),
                g2(c.g2_auto_extract), g2(c.g2_neighbor_handles));
        });
}

// Pairs the kernel's number with the report it writes, so a caller can show both. When the
// function is not available the result is a default KernelCodeText and nothing is asked.
KernelCodeText SafeTolvane::validate_coons_patch_curves(const std::array<int, 4>& boundary_curves,
                                                        double tolerance) const
{
    const KernelApi* api = api_with({"validate_coons_patch_curves"});
    if (api == nullptr) {
        return {};
    }
    return query<KernelCodeText>("surface", "Error validating Coons patch curves: ", [&] {
        std::array<int, 4> curves = boundary_curves;
        // The zeros ensure that the buffer reads as empty text if the kernel writes nothing. Its
        // size is passed along with it, so the two stay in step if the length is changed.
        std::vector<char> report(1000, '\0');
        const int code = api->validate_coons_patch_curves(curves.data(), tolerance, report.data(), int(report.size()));
        return KernelCodeText{code, binding_support::text_of(report)};
    });
}

// Gives the bare text, and an empty string when the function is not available. The caller adds any
// punctuation or prefix it wants around it.
std::string SafeTolvane::last_plate_error() const
{
    const KernelApi* api = api_with({"get_plate_last_error"});
    if (api == nullptr) {
        return {};
    }
    return query<std::string>("surface", "Error reading the plate module's last error: ", [&] {
        // The buffer starts as zeros, so an error text the kernel does not write is read back as
        // empty.
        std::vector<char> buffer(512, '\0');
        api->get_plate_last_error(buffer.data(), int(buffer.size()));
        return binding_support::text_of(buffer);
    });
}
