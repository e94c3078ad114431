// Surfaces fitted to points through the kernel's fitting engines: scattered points (engine 1), a
// grid interpolated exactly (engine 2), fit and interpolation points (engine 3) and fits with G1
// tangent constraints. Each method checks its input before the kernel sees it, deletes every
// engine it made on every path, and answers the new surface's handle or -1 after saying why.
#include "binding/binding_support.h"
#include "binding/fitting_support.h"
#include "binding/safe_tolvane.h"
#include "binding/surface_foot_point.h"

#include <algorithm>
#include <cctype>

using namespace debug_config;
using binding_support::failure_of;
using binding_support::joined;
using binding_support::kernel_reason;
using binding_support::query;
using fitting_support::flat_points;
using fitting_support::guarded_result;
using fitting_support::lower_case;
using fitting_support::ReleaseOnExit;

namespace {

// Engine 1's fitting modes: 0 fast, 1 smart, 2 expert; an unknown word is smart.
int fitting_mode_code(const std::string& mode)
{
    // Expects a word already in lower case; "Fast" would fall through to smart. The caller lowers
    // the word once, before it picks the engine function.
    if (mode == "fast") {
        return 0;
    }
    return mode == "expert" ? 2 : 1;
}

// Engine 1's parameterisations: 0 least-squares plane, 1 uniform, 2 the kernel chooses.
int parameterization_code(const std::string& method)
{
    // Compared exactly as written, unlike the fitting mode: "uniform" in lower case matches
    // nothing here and leaves the choice to the kernel.
    if (method == "Least Squares Plane") {
        return 0;
    }
    if (method == "Uniform" || method == "Chord Length") {
        return 1;
    }
    return 2;
}

// The kernel's C interface takes its switches as integers, 1 for on and 0 for off.
int flag(bool value) { return value ? 1 : 0; }

// The kernel's words on why an engine could not be used, as ": <words>", or nothing.
std::string engine_reason(const char* message)
{
    // Null and the empty string both give nothing. The null test has to come first, because the
    // second test reads the first character.
    return message != nullptr && *message != '\0' ? std::string(": ") + message : std::string();
}

// Logs the refusal of input the kernel must not see and gives -1.
int refused(std::string_view category, const std::string& reason)
{
    // The fixed -1 lets a check log and leave in one statement, as in return refused(...).
    debug_error(category, reason);
    return -1;
}

// The twelve numbers of a G1 record: position, u, v, tangent along u, tangent along v, weight.
std::optional<std::vector<double>> g1_records(const std::vector<G1Constraint>& constraints)
{
    // No value means some number was not finite. An empty constraint list is valid and gives an
    // empty vector, so callers must test the optional and the vector separately.
    std::vector<double> records;
    for (const G1Constraint& c : constraints) {
        // The order is the layout the kernel reads, so it cannot be changed on this side alone.
        // Two constraints make 24 numbers, and the second record starts at index 12.
        const std::initializer_list<double> values{c.position.x(),  c.position.y(),  c.position.z(),  c.u,
                                                   c.v,             c.tangent_u.x(), c.tangent_u.y(), c.tangent_u.z(),
                                                   c.tangent_v.x(), c.tangent_v.y(), c.tangent_v.z(), c.weight};
        // One NaN or infinity in any of the twelve numbers rejects the whole list; constraints are
        // not dropped one by one, which would quietly change the fit.
        if (!std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); })) {
            return std::nullopt;
        }
        records.insert(records.end(), values);
    }
    return records;
}

// Makes the stored surface of a fitted engine 3 and deletes the engine; the surface's handle or -1.
int surface_from_engine3(const KernelApi& api, int engine, std::string_view success)
{
    // Takes over the engine from the caller. The guard stands before the creation call, so the
    // engine is deleted after a success, after a failure and when the call throws. A caller must
    // not delete it again.
    const ReleaseOnExit release([&] { api.cleanup_surface_engine3(engine); });
    const int handle = api.create_surface_from_engine3(engine);
    if (handle > 0) {
        debug_success("kernel", joined(success, handle));
        return handle;
    }
    // The message, with the kernel's reason in it, is built before the guard runs at the end of
    // the function. So the reason is read before the engine's deletion could change the kernel's
    // last error.
    debug_error("surface", joined("Failed to create surface from engine3 (code ", handle, ")", kernel_reason(api)));
    return -1;
}

} // namespace

// Runs engine 1 in a fixed order: create the engine, initialise it, fit, then delete it. The fit
// itself stores the surface and answers its handle, so nothing has to be copied out of the engine
// before it goes. The expert options count only when the mode is expert.
int SafeTolvane::create_surface_engine1_pointfitting(const PointList& points, int degree_u, int degree_v,
                                                     int control_points_u, int control_points_v,
                                                     const std::string& fitting_mode,
                                                     const PointFittingExpertOptions& expert_options)
{
    // Checked here because lib is used directly further down, to ask for functions that are
    // optional.
    if (!lib) {
        return refused("kernel", "Native backend not available");
    }
    // Lowered once and used for both decisions below, so "Expert" and "expert" pick the same
    // engine function.
    const std::string mode = lower_case(fitting_mode);
    const bool expert = mode == "expert";
    // Only the creator that this mode needs is asked for, so a kernel without the expert function
    // still serves the other modes.
    const KernelApi* api = api_with({expert ? "create_surface_engine1_with_expert_options"
                                            : "create_surface_engine1_with_fitting_mode",
                                     "initialize_surface_engine1", "test_surface_engine1_fitting",
                                     "cleanup_surface_engine1"});
    if (api == nullptr) {
        return refused("surface", "Surface Engine1 point fitting not available in this kernel");
    }
    if (points.size() < 4) {
        return refused("ui", joined("Minimum 4 points required, got ", points.size()));
    }
    // Holds the coordinates for the whole kernel run; the engine is given a pointer into it. A
    // coordinate that is NaN or infinite leaves it without a value.
    const auto flat = flat_points(points);
    if (!flat) {
        return refused("geometry", "Invalid point format: a coordinate is not a finite number");
    }
    const int count = int(points.size());
    debug_print("surface", joined("🔍 SURFACE ENGINE1: Creating surface from ", count, " points"));
    debug_print("geometry", joined("   Parameters: degrees(", degree_u, ",", degree_v, "), control_points(",
                                   control_points_u, ",", control_points_v, ")"));
    debug_print("geometry", joined("   Mode: ", fitting_mode));
    return query<int>(
        "surface", "Error in create_surface_engine1_pointfitting: ",
        [&] {
            const PointFittingExpertOptions& o = expert_options;
            // The two creators share the points, degrees and control counts. The expert one takes
            // the detailed settings in place of a mode code.
            const int engine =
                expert ? api->create_surface_engine1_with_expert_options(
                             flat->data(), count, degree_u, degree_v, control_points_u, control_points_v,
                             parameterization_code(o.parameterization_method), flag(o.condition_analysis),
                             flag(o.force_regularization), o.regularization_lambda,
                             flag(o.advanced_parameterization), flag(o.shape_analysis), flag(o.boundary_detection),
                             o.fitting_tolerance, o.condition_threshold)
                       : api->create_surface_engine1_with_fitting_mode(flat->data(), count, degree_u, degree_v,
                                                                       control_points_u, control_points_v,
                                                                       fitting_mode_code(mode));
            // For engine 1 only a negative answer is a failure, so 0 is a usable engine number.
            // Engines 2 and 3 below refuse 0 as well.
            if (engine < 0) {
                return refused("surface", joined("Failed to create surface engine: ", engine, kernel_reason(*api)));
            }
            // Set up only once there is an engine to delete. From here on every return and every
            // exception deletes it, so later steps need no cleanup of their own.
            const ReleaseOnExit release([&] { api->cleanup_surface_engine1(engine); });
            debug_success("surface", joined("Created surface engine ", engine));
            // The engine must report 1 here before it is asked to fit.
            if (const int state = api->initialize_surface_engine1(engine); state != 1) {
                // This function is optional, so it is looked up with has and is not in the
                // required list; without it the report is only shorter. The text is read while the
                // engine still exists, since the guard runs after the return value is built.
                const char* why = lib->has("get_surface_engine1_validation_message_simple")
                                      ? api->get_surface_engine1_validation_message_simple(engine)
                                      : nullptr;
                return refused("surface", joined("Surface Engine1 initialization failed: ", state, engine_reason(why)));
            }
            debug_success("surface", "Surface Engine1 initialized successfully");
            // The quality figure costs a pass over the points and is only shown: asked for the log alone.
            if (is_debug_enabled("analysis") && lib->has("test_surface_engine1_parameterization")) {
                // Also optional, and without influence on the fit: the figure goes into the log
                // and nowhere else.
                debug_print("analysis", joined("📊 Parameterization quality: ",
                                               text_format::format_fixed(
                                                   api->test_surface_engine1_parameterization(engine), 3)));
            }
            // A positive answer is the handle of the stored surface; 0 or less is a failure, and
            // the number goes into the report.
            const int handle = api->test_surface_engine1_fitting(engine);
            if (handle > 0) {
                debug_success("kernel", joined("Created Surface Engine1 surface with handle: ", handle));
                return handle;
            }
            return refused("kernel", joined("Surface fitting failed: ", handle, kernel_reason(*api)));
        },
        -1);
}

// Finds out how many control points a fit to the tolerance takes by making that fit, reading the
// counts from the engine and throwing the surface away. The model is left without the trial
// surface, and the caller can use the counts for a fit of its own.
Engine1ToleranceReach SafeTolvane::surface_engine1_counts_to_tolerance(const PointList& points, int degree_u,
                                                                      int degree_v, double tolerance)
{
    // Each failure is answered as counts of 0 by 0 with the reason in words, so the caller can
    // show it and does not have to look in the log.
    const auto unreached = [](std::string why) { return Engine1ToleranceReach{0, 0, std::move(why)}; };
    const KernelApi* api = api_with({"create_surface_engine1_to_tolerance", "test_surface_engine1_fitting",
                                     "get_surface_engine1_control_point_counts", "cleanup_surface_engine1"});
    if (api == nullptr) {
        return unreached("the kernel offers no fit to a tolerance");
    }
    const auto flat = flat_points(points);
    if (!flat) {
        return unreached("a coordinate is not a finite number");
    }
    return guarded_result<Engine1ToleranceReach>(
        [&] {
            // The tolerance takes the place of control counts: the engine chooses them, and they
            // are read back below once the fit is done.
            const int engine = api->create_surface_engine1_to_tolerance(flat->data(), int(points.size()), degree_u,
                                                                        degree_v, tolerance);
            if (engine < 0) {
                return unreached(joined("the engine was refused (", engine, ")", kernel_reason(*api)));
            }
            // The engine has to live until the counts are read, which is why its deletion is left
            // to the end of the scope.
            const ReleaseOnExit release([&] { api->cleanup_surface_engine1(engine); });
            const int handle = api->test_surface_engine1_fitting(engine);
            if (handle <= 0) {
                // Copied into a string before the engine is deleted. When the kernel gives no
                // text, a general sentence stands in, so the reason is never empty on this path.
                const std::string why = binding_support::last_error(*api);
                return unreached(why.empty() ? "the fit failed" : why);
            }
            // Only the counts are wanted: the trial surface does not stay in the model.
            delete_surface(handle);
            // The counts come from the engine and not from the surface, so deleting the trial
            // surface first does no harm.
            Engine1ToleranceReach reach;
            if (api->get_surface_engine1_control_point_counts(engine, &reach.control_u, &reach.control_v) != 1) {
                return unreached("the engine did not tell its control counts");
            }
            return reach;
        },
        [&](const std::string& error) { return unreached("the fit raised an error: " + error); });
}

// Interpolates a full grid with engine 2. The tolerance does not reach the kernel and changes
// nothing in the result; it appears only in the log line.
int SafeTolvane::create_surface_from_points_interpolate(const PointList& points, int u_count, int v_count,
                                                        int u_degree, int v_degree, double tolerance)
{
    // Engine 2 interpolates exactly; the tolerance is only shown for the caller's record.
    debug_print("surface", joined("🔧 Creating TRUE interpolated surface from ", points.size(), " points"));
    debug_print("geometry", joined("   Grid: ", u_count, "x", v_count, ", Degrees: ", u_degree, ",", v_degree,
                                   ", Tolerance: ", tolerance));
    // An approximation is never handed back as an interpolation: without engine 2 the call fails.
    const KernelApi* api =
        api_with({"create_surface_engine2_with_grid", "test_surface_engine2_fitting", "cleanup_surface_engine2"});
    if (api == nullptr) {
        return refused("surface", "Surface interpolation not available: the kernel offers no SurfaceEngine2");
    }
    // The counts are tested first, so a negative one never reaches the conversion to an unsigned
    // size. The product is formed in size_t and not in int, where large counts could overflow. A 3
    // x 4 grid needs exactly 12 points; 11 or 13 are refused.
    if (u_count < 2 || v_count < 2 || points.size() != std::size_t(u_count) * std::size_t(v_count)) {
        return refused("ui", joined("Interpolation needs u_count x v_count points: got ", points.size(), " for a ",
                                    u_count, " x ", v_count, " grid"));
    }
    const auto flat = flat_points(points);
    if (!flat) {
        return refused("geometry", "Invalid point format: a coordinate is not a finite number");
    }
    return query<int>(
        "surface", "Error creating interpolated surface: ",
        [&] {
            // The kernel is told the two grid counts and no total, so it relies on the check above
            // that the array holds u_count times v_count points.
            const int engine = api->create_surface_engine2_with_grid(flat->data(), u_count, v_count, u_degree, v_degree);
            // Unlike engine 1, an answer of 0 is no engine here and is refused with the negative
            // codes.
            if (engine <= 0) {
                return refused("surface", joined("SurfaceEngine2 creation failed: ", engine, kernel_reason(*api)));
            }
            // Placed after the check, so the cleanup is not called with a number that names no
            // engine.
            const ReleaseOnExit release([&] { api->cleanup_surface_engine2(engine); });
            debug_success("surface", joined("Created SurfaceEngine2 with ID: ", engine));
            const int handle = api->test_surface_engine2_fitting(engine);
            if (handle > 0) {
                debug_success("kernel", joined("Created TRUE interpolated surface with handle: ", handle));
                debug_print("surface", "🎯 Surface passes through ALL input points (global interpolation)");
                return handle;
            }
            // The engine's own explanation is optional, as for engine 1, and has to be fetched
            // before the guard deletes the engine on the way out.
            const char* why = lib->has("get_surface_engine2_validation_message_simple")
                                  ? api->get_surface_engine2_validation_message_simple(engine)
                                  : nullptr;
            return refused("surface", joined("Failed to create interpolated surface from SurfaceEngine2 (code ",
                                             handle, ")", engine_reason(why)));
        },
        -1);
}

// Fits engine 3 to one set of points while a second set is handed over for interpolation. The
// second set may be empty. Creating the engine happens here; turning it into a stored surface and
// deleting it is left to surface_from_engine3.
int SafeTolvane::create_surface_from_points_constrained(const PointList& fit_points, const PointList& interp_points,
                                                        int u_degree, int v_degree, int control_u, int control_v,
                                                        int param_method)
{
    debug_print("surface", "🔧 Creating constrained surface:");
    debug_print("geometry", joined("   Fit points: ", fit_points.size(), ", Interp points: ", interp_points.size()));
    debug_print("geometry", joined("   Degrees: ", u_degree, ",", v_degree, ", Control: ", control_u, "x", control_v));
    debug_print("geometry", joined("   Parameterization method: ", param_method));
    // Control counts above 0 are honoured; otherwise engine 3 chooses them.
    const bool counts_given = control_u > 0 && control_v > 0;
    // Both counts must be above 0 to be used: 8 x 0 goes to the function without counts, and the 8
    // is dropped. Only the creator that was chosen is required from the kernel.
    const KernelApi* api = api_with({counts_given ? "create_surface_engine3_with_control_counts"
                                                  : "create_surface_engine3_with_constraints",
                                     "create_surface_from_engine3", "cleanup_surface_engine3"});
    if (api == nullptr) {
        return refused("surface", "create_surface_engine3_with_constraints function not available");
    }
    const auto fit = flat_points(fit_points);
    const auto interp = flat_points(interp_points);
    // Either list can spoil the fit, so one number that is not finite in either of them refuses
    // the call.
    if (!fit || !interp) {
        return refused("geometry", "Invalid point format: a coordinate is not a finite number");
    }
    return query<int>(
        "surface", "Error creating constrained surface: ",
        [&] {
            const int fit_count = int(fit_points.size());
            const int interp_count = int(interp_points.size());
            // No interpolation points are passed as a null pointer with a count of 0, so the
            // kernel does not get a pointer to an empty buffer.
            const double* interp_data = interp->empty() ? nullptr : interp->data();
            const int engine = counts_given
                                   ? api->create_surface_engine3_with_control_counts(
                                         fit->data(), fit_count, interp_data, interp_count, u_degree, v_degree,
                                         control_u, control_v, param_method)
                                   : api->create_surface_engine3_with_constraints(fit->data(), fit_count, interp_data,
                                                                                  interp_count, u_degree, v_degree,
                                                                                  param_method);
            // Returns before the engine is handed on, so surface_from_engine3 only ever gets a
            // number above 0 from here.
            if (engine <= 0) {
                return refused("surface", joined("Surface engine3 creation failed: ", engine, kernel_reason(*api)));
            }
            debug_success("surface", joined("Created Surface Engine3 with ID: ", engine));
            // The engine changes owner with this call. A guard in this method as well would delete
            // the same engine twice.
            return surface_from_engine3(*api, engine, "Created constrained surface with handle: ");
        },
        -1);
}

// Works like the constrained fit, but the second list holds positions with tangents and weights,
// packed into records of twelve numbers. The control counts are passed to the kernel as they are,
// with no choice between two creators.
int SafeTolvane::create_surface_with_g1_constraints(const PointList& fit_points, const Json& g0_constraints,
                                                    const std::vector<G1Constraint>& g1_constraints, int u_degree,
                                                    int v_degree, int param_method, int control_points_u,
                                                    int control_points_v, const Json& options)
{
    (void)g0_constraints;
    (void)options;
    debug_print("surface", "🎯 Creating surface with G1 constraints:");
    debug_print("geometry", joined("   Fit points: ", fit_points.size()));
    debug_print("geometry", joined("   G1 constraints: ", g1_constraints.size()));
    debug_print("geometry", joined("   Degrees: ", u_degree, "x", v_degree, ", Param method: ", param_method));
    debug_print("geometry", joined("   Control points: ", control_points_u, "x", control_points_v));
    const KernelApi* api = api_with(
        {"create_surface_engine3_with_g1_constraints", "create_surface_from_engine3", "cleanup_surface_engine3"});
    if (api == nullptr) {
        return refused("geometry", "G1 constraint functions not available");
    }
    // Both lists are checked and flattened before an engine exists, so a refusal here leaves
    // nothing to clean up.
    const auto fit = flat_points(fit_points);
    const auto records = g1_records(g1_constraints);
    if (!fit || !records) {
        return refused("geometry", "Invalid G1 input: a coordinate, parameter or weight is not a finite number");
    }
    return query<int>(
        "surface", "Error creating G1 constrained surface: ",
        [&] {
            // The count passed is the number of constraints and not of doubles: 2 for an array of
            // 24. An empty list goes in as null with a count of 0.
            const int engine = api->create_surface_engine3_with_g1_constraints(
                fit->data(), int(fit_points.size()), records->empty() ? nullptr : records->data(),
                int(g1_constraints.size()), u_degree, v_degree, param_method, control_points_u, control_points_v);
            if (engine <= 0) {
                return refused("surface", joined("G1 SurfaceEngine3 creation failed: ", engine, kernel_reason(*api)));
            }
            debug_success("surface", joined("Created SurfaceEngine3 with G1 constraints (ID: ", engine, ")"));
            // Hands the engine over in the same way as the constrained fit; it is deleted whether
            // or not a surface comes of it.
            return surface_from_engine3(*api, engine, "Created G1 constrained surface: ");
        },
        -1);
}

// Works on an engine that the caller already has, and leaves it alive whatever happens: the caller
// still owns it and has to delete it.
bool SafeTolvane::add_g1_tangent_constraint_to_engine(int engine_id, const Eigen::Vector3d& position,
                                                     const Eigen::Vector3d& tangent_u,
                                                     const Eigen::Vector3d& tangent_v, double u_param,
                                                     double v_param, double weight)
{
    const KernelApi* api = api_with({"surface_engine3_add_g1_tangent_constraint"});
    if (api == nullptr) {
        debug_error("geometry", "G1 tangent constraint function not available");
        return false;
    }
    // Built only so that the same finite check as for a whole list can run on this one constraint.
    // The braces follow the member order, with u and v before the tangents, while the kernel call
    // below takes them after the tangents.
    G1Constraint constraint{position, u_param, v_param, tangent_u, tangent_v, weight};
    if (!g1_records({constraint})) {
        debug_error("geometry", "Invalid G1 input: a coordinate, parameter or weight is not a finite number");
        return false;
    }
    return query<bool>(
        "geometry", "Error adding G1 tangent constraint: ",
        [&] {
            // data() of an Eigen vector points at its three coordinates in a row, so no copying
            // into arrays is needed. The vectors have to outlive the call, which they do as the
            // caller's arguments.
            const int added = api->surface_engine3_add_g1_tangent_constraint(
                engine_id, position.data(), tangent_u.data(), tangent_v.data(), u_param, v_param, weight);
            // Only 1 counts as added. Any other answer is logged with its code and the kernel's
            // reason.
            if (added != 1) {
                debug_error("geometry", joined("Failed to add G1 tangent constraint: ", added, kernel_reason(*api)));
                return false;
            }
            debug_success("geometry", joined("Added G1 tangent constraint to engine ", engine_id));
            return true;
        },
        false);
}

// Asks the engine how well its tangent constraints are met and reports the largest angle error,
// the rate of constraints satisfied and their number. The engine is only read and stays with the
// caller.
G1ConstraintValidation SafeTolvane::validate_g1_constraints_for_engine(int engine_id)
{
    const KernelApi* api =
        api_with({"surface_engine3_validate_g1_constraints", "surface_engine3_get_g1_constraint_count"});
    if (api == nullptr) {
        return failure_of<G1ConstraintValidation>("G1 validation functions not available");
    }
    // The handler given here does nothing, so the text of an exception is not logged. The caller
    // gets the fixed sentence in the fallback instead, which is built before the body runs.
    return guarded::run_guarded<G1ConstraintValidation>(
        [&] {
            G1ConstraintValidation validation;
            const int valid = api->surface_engine3_validate_g1_constraints(
                engine_id, &validation.max_tangent_angle_error, &validation.constraint_satisfaction_rate);
            if (valid != 1) {
                // A fresh failure object is returned, so figures the kernel may have written
                // before it failed do not reach the caller.
                return failure_of<G1ConstraintValidation>(joined("Validation failed: ", valid, kernel_reason(*api)));
            }
            // Read only after the validation has answered 1, so the count always comes with valid
            // figures.
            validation.constraint_count = api->surface_engine3_get_g1_constraint_count(engine_id);
            validation.success = true;
            return validation;
        },
        [](const std::string&) {}, failure_of<G1ConstraintValidation>("G1 validation raised an error"));
}

G1ContinuityAnalysis SafeTolvane::analyze_surface_g1_continuity(int surface_handle, const PointList& test_points,
                                                                double tolerance)
{
    debug_print("kernel", joined("🔍 Analyzing G1 continuity for surface ", surface_handle));
    G1ContinuityAnalysis analysis;
    const KernelApi* api = api_with(
        {"get_surface_parameter_domain", "evaluate_surface_at_parameter", "get_surface_first_derivatives"});
    if (api == nullptr) {
        analysis.error = "G1 continuity analysis not available: the kernel cannot evaluate surfaces";
        return analysis;
    }
    // The tolerance needs the finite test in addition to the sign test, because NaN < 0.0 is false
    // and would pass. A tolerance of 0 is allowed. An empty point list is refused, since it would
    // give a maximum error of 0 without measuring anything.
    if (test_points.empty() || !flat_points(test_points) || !std::isfinite(tolerance) || tolerance < 0.0) {
        analysis.error = "G1 continuity analysis needs finite test points and a tolerance of 0 or more";
        return analysis;
    }
    return query<G1ContinuityAnalysis>(
        "analysis", "Error analysing G1 continuity: ",
        [&] {
            for (const Eigen::Vector3d& point : test_points) {
                // Looks for the surface's foot point of this test point; its distance is the
                // position error that is added up below.
                const auto foot = surface_foot_point(*api, surface_handle, point);
                if (!foot) {
                    // A new object and not the running one, so a failure halfway does not return
                    // the errors of the points already measured.
                    G1ContinuityAnalysis failed;
                    failed.error = joined("Surface ", surface_handle, " does not evaluate", kernel_reason(*api));
                    return failed;
                }
                analysis.max_g0_error = std::max(analysis.max_g0_error, foot->distance);
                // Counts the points whose distance is at most the tolerance. With a tolerance of
                // 0.01, distances of 0.004, 0.01 and 0.02 give a count of 2 and a maximum of 0.02.
                analysis.g0_constraints_satisfied += foot->distance <= tolerance ? 1 : 0;
            }
            // Set only after the last point, so success means that every test point was evaluated.
            analysis.success = true;
            debug_print("analysis", joined("📊 G1 Analysis: Max position error: ",
                                           text_format::format_fixed(analysis.max_g0_error, 6)));
            return analysis;
        },
        G1ContinuityAnalysis{});
}
