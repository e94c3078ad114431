// Rolling-ball blends and the contact solver of the blend dialog. The reason for a failure is read
// right after the call, on the thread that made it, so a blend run off the GUI thread reports its
// own reason.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"

#include <cmath>
#include <limits>

using binding_support::joined;
using binding_support::last_error;

namespace {

// The kernel's answer to one blend call: the handle, or the code and the kernel's reason.
template <typename Call>
BlendCreation blend_from(const KernelApi* api, const char* function, Call&& call)
{
    // With no kernel function to call, the callable is not run at all; the caller gets a failed
    // BlendCreation that names the function, so an older kernel shows up as a readable error and
    // not as a null call.
    if (api == nullptr) {
        return binding_support::failed_status<BlendCreation>(joined(function, " is not available in this kernel"));
    }
    // The handlers are built from the function name, so each blend variant reports under its own
    // name although they share this one path.
    return binding_support::query<BlendCreation>(
        "surface", joined("Error in ", function, ": "),
        [&] {
            BlendCreation result;
            // Each creator binds its own arguments in the lambda and hands over only the kernel
            // table. The lambdas capture by reference, which holds because the call is finished
            // before blend_from returns its result.
            const int handle = call(*api);
            // Only a positive number is a handle; 0 counts as a failure just as negative codes do.
            // With code -3 and the reason "no spine" the text becomes "create_rolling_ball_blend
            // failed with code -3: no spine"; with an empty reason it ends after the number.
            if (handle <= 0) {
                const std::string reason = last_error(*api);
                result.error = joined(function, " failed with code ", handle, reason.empty() ? "" : ": ", reason);
                debug_config::debug_error("surface", result.error);
                return result;
            }
            debug_config::debug_success("kernel", joined("Rolling ball blend created with handle: ", handle));
            // The handle is stored only on this path, so a caller has to look at success before
            // using it.
            result.handle = handle;
            result.success = true;
            return result;
        },
        binding_support::failure_of<BlendCreation>(joined("the kernel failed in ", function)));
}

} // namespace

// Constant radius: one ball of the same size touches both surfaces along the whole blend.
// Arguments go to the kernel as given, and a refusal comes back through the error text of
// blend_from.
BlendCreation SafeTolvane::create_rolling_ball_blend(int surface1_handle, int surface2_handle, double radius,
                                                     const BlendResolutions& r, bool enable_validation)
{
    // The offsets and the spine are never kept: the model would hold surfaces nobody listed.
    return blend_from(api_with({"create_rolling_ball_blend"}), "create_rolling_ball_blend", [&](const KernelApi& api) {
        // The four resolutions are positional, in the order offset, intersection, curve, cross
        // section, and must stay in step with the kernel's signature. The validation switch
        // crosses the interface as 1 or 0.
        return api.create_rolling_ball_blend(surface1_handle, surface2_handle, radius, r.offset, r.intersection,
                                             r.curve, r.cross_section, 1, enable_validation ? 1 : 0);
    });
}

// Instead of one radius, each surface gets its own offset. Both are passed on unchanged, sign
// included, so the direction choice stays with the caller.
BlendCreation SafeTolvane::create_rolling_ball_blend_manual_directions(int surface1_handle, int surface2_handle,
                                                                       double offset1, double offset2,
                                                                       const BlendResolutions& r,
                                                                       bool enable_validation)
{
    return blend_from(api_with({"create_rolling_ball_blend_manual_directions"}),
                      "create_rolling_ball_blend_manual_directions", [&](const KernelApi& api) {
                          return api.create_rolling_ball_blend_manual_directions(
                              surface1_handle, surface2_handle, offset1, offset2, r.offset, r.intersection, r.curve,
                              r.cross_section, 1, enable_validation ? 1 : 0);
                      });
}

// The radius follows a law given by points along the blend. The points are split into two parallel
// arrays because the kernel takes a count and two pointers: points (0.0, 2.0) and (1.0, 5.0)
// become parameters {0.0, 1.0}, radii {2.0, 5.0} and count 2.
BlendCreation SafeTolvane::create_variable_rolling_ball_blend(int surface1_handle, int surface2_handle,
                                                              const std::vector<RadiusPoint>& points,
                                                              RadiusInterpolation interpolation,
                                                              const BlendResolutions& r, std::optional<BallSides> sides,
                                                              bool enable_validation)
{
    // Both arrays live in this frame and are only lent to the kernel through data(), so they have
    // to be complete before blend_from runs and must not be moved into a narrower scope.
    std::vector<double> parameters;
    std::vector<double> radii;
    // Entry k of both arrays must describe the same point, so the two are always filled together
    // and in the order given; nothing is sorted or dropped here.
    for (const RadiusPoint& point : points) {
        parameters.push_back(point.parameter);
        radii.push_back(point.radius);
    }
    const int count = static_cast<int>(points.size());
    // The enumerator's number itself reaches the kernel, so renumbering RadiusInterpolation
    // changes which law the kernel applies.
    const int law = static_cast<int>(interpolation);
    const int validation = enable_validation ? 1 : 0;
    // Given sides need a different kernel function. If the kernel lacks it, the call fails by name
    // and does not fall through to the variant below, which would silently ignore the sides the
    // caller asked for.
    if (sides) {
        return blend_from(api_with({"create_variable_rolling_ball_blend_with_sides"}),
                          "create_variable_rolling_ball_blend_with_sides", [&](const KernelApi& api) {
                              return api.create_variable_rolling_ball_blend_with_sides(
                                  surface1_handle, surface2_handle, sides->surface1, sides->surface2, count,
                                  parameters.data(), radii.data(), law, r.offset, r.intersection, r.curve,
                                  r.cross_section, 1, validation);
                          });
    }
    return blend_from(api_with({"create_variable_rolling_ball_blend"}), "create_variable_rolling_ball_blend",
                      [&](const KernelApi& api) {
                          return api.create_variable_rolling_ball_blend(
                              surface1_handle, surface2_handle, count, parameters.data(), radii.data(), law, r.offset,
                              r.intersection, r.curve, r.cross_section, 1, validation);
                      });
}

// There are three outcomes: success false for a missing function or a refusal, success true with
// converged false when the solver ran without converging, and both true for a solution. Callers
// need to test both flags.
SpineContact SafeTolvane::solve_variable_spine_contact(int surface1_handle, int surface2_handle, double radius,
                                                       const std::optional<Eigen::Vector3d>& center_hint,
                                                       double tolerance, int max_iterations)
{
    const KernelApi* api = api_with({"solve_variable_spine_contact"});
    if (api == nullptr) {
        return binding_support::failed_status<SpineContact>("solve_variable_spine_contact is not available in this kernel");
    }
    return binding_support::query<SpineContact>(
        "surface", "Error in the contact solver: ",
        [&] {
            SpineContact result;
            // A missing hint travels as three NaNs, because any ordinary number, 0 included, could
            // be a real center. A hint of (1, 2, 3) goes through unchanged.
            const double none = std::numeric_limits<double>::quiet_NaN();
            const Eigen::Vector3d hint = center_hint.value_or(Eigen::Vector3d::Constant(none));
            double max_residual = 0.0;
            // The kernel writes straight into the coefficients of result, so result has to exist
            // before the call and the pointers must follow the kernel's order exactly.
            // max_residual stays local; residual_norm and iterations reach the caller.
            const int code = api->solve_variable_spine_contact(
                surface1_handle, surface2_handle, radius, hint.x(), hint.y(), hint.z(), tolerance, max_iterations,
                &result.contact1_uv.x(), &result.contact1_uv.y(), &result.contact2_uv.x(), &result.contact2_uv.y(),
                &result.center.x(), &result.center.y(), &result.center.z(), &result.contact1.x(),
                &result.contact1.y(), &result.contact1.z(), &result.contact2.x(), &result.contact2.y(),
                &result.contact2.z(), nullptr, nullptr, &max_residual, &result.residual_norm, &result.iterations);
            // A negative code drops whatever was written into result and returns a fresh failure.
            // Code -2, for example, gives "solve_variable_spine_contact refused (code -2): the
            // radius must be greater than 0"; codes below -2 share the general text.
            if (code < 0) {
                const char* why = code == -1   ? "a surface handle names no surface"
                                  : code == -2 ? "the radius must be greater than 0"
                                               : "the solver failed";
                return binding_support::failed_status<SpineContact>(
                    joined("solve_variable_spine_contact refused (code ", code, "): ", why));
            }
            result.success = true;
            // Only code 1 means convergence. Code 0 still counts as a successful call, with the
            // kernel's values, residual and iteration count left in result for the caller to
            // judge.
            result.converged = code == 1;
            return result;
        },
        binding_support::failure_of<SpineContact>("the kernel failed in the contact solver"));
}

std::optional<SurfaceFootPoint> SafeTolvane::nearest_surface_point(int surface_handle,
                                                                   const Eigen::Vector3d& point) const
{
    // All three functions are requested together, so if one is missing the search is not started
    // and the answer is empty.
    const KernelApi* api =
        api_with({"get_surface_parameter_domain", "evaluate_surface_at_parameter", "get_surface_first_derivatives"});
    return api == nullptr ? std::nullopt : surface_foot_point(*api, surface_handle, point);
}
