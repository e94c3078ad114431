// Point-cloud reconstruction through the kernel's reconstructors: making and configuring them,
// reconstructing surfaces from scattered points, constraint sets, and the constrained fit that
// makes a reconstructor and a set for one call and deletes both on every way out.
#include "binding/binding_support.h"
#include "binding/fitting_support.h"
#include "binding/safe_tolvane.h"
#include "binding/surface_foot_point.h"

using namespace debug_config;
using binding_support::joined;
using binding_support::kernel_reason;
using binding_support::point_text;
using binding_support::query;
using fitting_support::flat_points;
using fitting_support::ReleaseOnExit;

namespace {

constexpr std::string_view prefix = "ZevovidOzidur4: ";

// Weight of the position constraints that pin interpolation points.
constexpr double interpolation_weight = 2.0;

// Codes of create_surface_from_points_constrained_se4 beside the surface handle.
enum ConstrainedFitCode {
    no_reconstructor = -1,
    no_constraint_set = -2,
    constraints_invalid = -3,
    reconstruction_failed = -4,
    unexpected_error = -5,
    constraint_refused = -6,
    interpolation_unplaced = -7,
    form_refused = -8,
};

bool all_finite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); });
}

// Each point's (u, v) on a stored surface, scaled to [0, 1] over its domain: the parameters of its
// closest surface point. No value when the surface cannot be searched.
std::optional<std::vector<std::pair<double, double>>> parameters_on(const KernelApi& api, int surface_handle,
                                                                    const PointList& points)
{
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    if (api.get_surface_parameter_domain == nullptr ||
        api.get_surface_parameter_domain(surface_handle, &u0, &u1, &v0, &v1) != 0 || !(u1 > u0) || !(v1 > v0)) {
        return std::nullopt;
    }
    std::vector<std::pair<double, double>> parameters;
    for (const Eigen::Vector3d& point : points) {
        const auto foot = surface_foot_point(api, surface_handle, point);
        if (!foot) {
            return std::nullopt;
        }
        parameters.emplace_back(std::clamp((foot->u - u0) / (u1 - u0), 0.0, 1.0),
                                std::clamp((foot->v - v0) / (v1 - v0), 0.0, 1.0));
    }
    return parameters;
}

} // namespace

std::optional<int> SafeTolvane::create_zevovid_ozidur4_reconstructor(int quality_level, int strategy,
                                                                     int initial_grid_u, int initial_grid_v,
                                                                     double fitting_tolerance,
                                                                     double smoothness_weight)
{
    if (!lib) {
        debug_warn("kernel", joined(prefix, "No Native library available"));
        return std::nullopt;
    }
    const KernelApi* api = api_with({"create_zevovid_ozidur4_reconstructor"});
    if (api == nullptr) {
        debug_warn("kernel", joined(prefix, "Function not available in Native backend"));
        return std::nullopt;
    }
    return query<std::optional<int>>(
        "surface", joined(prefix, "Exception creating reconstructor: "),
        [&]() -> std::optional<int> {
            const int handle = api->create_zevovid_ozidur4_reconstructor(quality_level, strategy, initial_grid_u,
                                                                          initial_grid_v, fitting_tolerance,
                                                                          smoothness_weight);
            if (handle > 0) {
                debug_success("kernel", joined(prefix, "Created reconstructor ", handle));
                return handle;
            }
            debug_error("surface", joined(prefix, "Failed to create reconstructor", kernel_reason(*api)));
            return std::nullopt;
        },
        std::nullopt);
}

std::optional<Reconstruction> SafeTolvane::zevovid_ozidur4_reconstruct(
    int reconstructor_handle, const PointList& data_points, const std::optional<PointList>& constraint_points,
    const std::optional<std::vector<int>>& constraint_types)
{
    if (!lib || reconstructor_handle == 0) {
        debug_warn("kernel", joined(prefix, "No Native library or invalid handle"));
        return std::nullopt;
    }
    const KernelApi* api = api_with({"zevovid_ozidur4_reconstruct"});
    if (api == nullptr) {
        debug_warn("surface", joined(prefix, "Reconstruction function not available"));
        return std::nullopt;
    }
    const auto points = flat_points(data_points);
    const auto constraints = flat_points(constraint_points.value_or(PointList{}));
    std::vector<int> types = constraint_types.value_or(std::vector<int>{});
    if (!points || data_points.empty() || !constraints || types.size() != constraints->size() / 3) {
        debug_error("surface", joined(prefix, "Reconstruction refused: the points must be finite and not empty, "
                                              "with one type for each constraint point"));
        return std::nullopt;
    }
    return query<std::optional<Reconstruction>>(
        "surface", joined(prefix, "Exception in reconstruction: "),
        [&]() -> std::optional<Reconstruction> {
            Reconstruction made;
            const int result = api->zevovid_ozidur4_reconstruct(
                reconstructor_handle, const_cast<double*>(points->data()), int(data_points.size()),
                constraints->empty() ? nullptr : const_cast<double*>(constraints->data()),
                types.empty() ? nullptr : types.data(), int(types.size()), &made.surface_handle, &made.quality_score,
                &made.fitting_error);
            if (result == 0 || made.surface_handle <= 0) {
                debug_error("surface", joined(prefix, "Reconstruction failed", kernel_reason(*api)));
                return std::nullopt;
            }
            return made;
        },
        std::nullopt);
}

std::optional<ReconstructorMetrics> SafeTolvane::zevovid_ozidur4_get_metrics(int reconstructor_handle)
{
    const KernelApi* api = api_with({"zevovid_ozidur4_get_metrics"});
    if (api == nullptr) {
        return std::nullopt;
    }
    return query<std::optional<ReconstructorMetrics>>(
        "surface", joined(prefix, "Exception getting metrics: "),
        [&]() -> std::optional<ReconstructorMetrics> {
            ReconstructorMetrics m;
            if (api->zevovid_ozidur4_get_metrics(reconstructor_handle, &m.computation_time, &m.memory_usage,
                                                 &m.grid_size_u, &m.grid_size_v, &m.num_outliers) == 0) {
                return std::nullopt;
            }
            return m;
        },
        std::nullopt);
}

bool SafeTolvane::zevovid_ozidur4_update_config(int reconstructor_handle, int quality_level, int strategy,
                                                double fitting_tolerance, double smoothness_weight)
{
    const KernelApi* api = api_with({"zevovid_ozidur4_update_config"});
    if (api == nullptr) {
        return false;
    }
    return query<bool>(
        "surface", joined(prefix, "Exception updating config: "),
        [&] {
            return api->zevovid_ozidur4_update_config(reconstructor_handle, quality_level, strategy,
                                                      fitting_tolerance, smoothness_weight) != 0;
        },
        false);
}

bool SafeTolvane::delete_zevovid_ozidur4_reconstructor(int reconstructor_handle)
{
    const KernelApi* api = api_with({"delete_zevovid_ozidur4_reconstructor"});
    if (api == nullptr) {
        return false;
    }
    return query<bool>(
        "surface", joined(prefix, "Exception deleting reconstructor: "),
        [&] { return api->delete_zevovid_ozidur4_reconstructor(reconstructor_handle) != 0; }, false);
}

int SafeTolvane::zevovid_ozidur4_create_constraint_set(double parameter_tolerance)
{
    const KernelApi* api = api_with({"zevovid_ozidur4_create_constraint_set"});
    if (api == nullptr) {
        debug_warn("kernel", joined(prefix, "Constraint set creation not available"));
        return 0;
    }
    return query<int>(
        "surface", joined(prefix, "Exception creating constraint set: "),
        [&] {
            const int handle = api->zevovid_ozidur4_create_constraint_set(parameter_tolerance);
            if (handle <= 0) {
                debug_error("surface", joined(prefix, "Failed to create constraint set", kernel_reason(*api)));
            }
            return handle;
        },
        0);
}

bool SafeTolvane::zevovid_ozidur4_add_position_constraint(int constraint_set_handle, const Eigen::Vector3d& position,
                                                          double u, double v, double weight)
{
    const KernelApi* api = api_with({"zevovid_ozidur4_add_position_constraint"});
    if (api == nullptr) {
        debug_warn("kernel", joined(prefix, "Position constraints not available"));
        return false;
    }
    return query<bool>(
        "surface", joined(prefix, "Exception adding position constraint: "),
        [&] {
            return api->zevovid_ozidur4_add_position_constraint(constraint_set_handle, position.x(), position.y(),
                                                                position.z(), u, v, weight) != 0;
        },
        false);
}

bool SafeTolvane::zevovid_ozidur4_add_tangent_constraint(int constraint_set_handle, const Eigen::Vector3d& position,
                                                         double u, double v, const Eigen::Vector3d& tangent,
                                                         bool u_direction, double weight)
{
    const KernelApi* api = api_with({"zevovid_ozidur4_add_tangent_constraint"});
    if (api == nullptr) {
        debug_warn("kernel", joined(prefix, "Tangent constraints not available"));
        return false;
    }
    return query<bool>(
        "surface", joined(prefix, "Exception adding tangent constraint: "),
        [&] {
            return api->zevovid_ozidur4_add_tangent_constraint(constraint_set_handle, position.x(), position.y(),
                                                               position.z(), u, v, tangent.x(), tangent.y(),
                                                               tangent.z(), u_direction ? 1 : 0, weight) != 0;
        },
        false);
}

std::optional<ConstrainedReconstruction> SafeTolvane::zevovid_ozidur4_reconstruct_constrained(
    int reconstructor_handle, const PointList& data_points, int constraint_set_handle,
    const std::function<bool(double)>& proceed)
{
    const char* name =
        proceed ? "zevovid_ozidur4_reconstruct_constrained_with_progress" : "zevovid_ozidur4_reconstruct_constrained";
    const KernelApi* api = api_with({name});
    if (api == nullptr) {
        debug_warn("surface", joined(prefix, "Constrained reconstruction not available"));
        return std::nullopt;
    }
    const auto points = flat_points(data_points);
    if (!points || data_points.empty()) {
        debug_error("surface", joined(prefix, "Reconstruction refused: the points must be finite and not empty"));
        return std::nullopt;
    }
    // The kernel asks between its steps whether to go on; a non-zero answer stops it.
    const auto hear = [](double fraction, void* user) {
        return (*static_cast<const std::function<bool(double)>*>(user))(fraction) ? 0 : 1;
    };
    return query<std::optional<ConstrainedReconstruction>>(
        "surface", joined(prefix, "Exception in constrained reconstruction: "),
        [&]() -> std::optional<ConstrainedReconstruction> {
            ConstrainedReconstruction made;
            double* cloud = const_cast<double*>(points->data());
            const int count = int(data_points.size());
            const int result =
                proceed ? api->zevovid_ozidur4_reconstruct_constrained_with_progress(
                              reconstructor_handle, cloud, count, constraint_set_handle, &made.surface_handle,
                              &made.quality_score, &made.fitting_error, &made.constraint_error, hear,
                              const_cast<std::function<bool(double)>*>(&proceed))
                        : api->zevovid_ozidur4_reconstruct_constrained(reconstructor_handle, cloud, count,
                                                                       constraint_set_handle, &made.surface_handle,
                                                                       &made.quality_score, &made.fitting_error,
                                                                       &made.constraint_error);
            if (result == 0 || made.surface_handle <= 0) {
                debug_error("surface", joined(prefix, "Constrained reconstruction failed", kernel_reason(*api)));
                return std::nullopt;
            }
            return made;
        },
        std::nullopt);
}

std::optional<ConstraintSetValidation> SafeTolvane::zevovid_ozidur4_validate_constraints(int constraint_set_handle)
{
    const KernelApi* api = api_with({"zevovid_ozidur4_validate_constraints"});
    if (api == nullptr) {
        debug_warn("kernel", joined(prefix, "Constraint validation not available"));
        return std::nullopt;
    }
    return query<std::optional<ConstraintSetValidation>>(
        "surface", joined(prefix, "Exception validating constraints: "),
        [&]() -> std::optional<ConstraintSetValidation> {
            int valid = 0;
            int errors = 0;
            int conflicts = 0;
            if (api->zevovid_ozidur4_validate_constraints(constraint_set_handle, &valid, &errors, &conflicts) == 0) {
                return std::nullopt;
            }
            return ConstraintSetValidation{valid != 0, errors, conflicts};
        },
        std::nullopt);
}

bool SafeTolvane::zevovid_ozidur4_delete_constraint_set(int constraint_set_handle)
{
    const KernelApi* api = api_with({"zevovid_ozidur4_delete_constraint_set"});
    if (api == nullptr) {
        return false;
    }
    return query<bool>(
        "surface", joined(prefix, "Exception deleting constraint set: "),
        [&] { return api->zevovid_ozidur4_delete_constraint_set(constraint_set_handle) != 0; }, false);
}

int SafeTolvane::create_surface_from_points_constrained_se4(const PointList& fit_points,
                                                            const PointList& interp_points,
                                                            const std::vector<SurfaceFitConstraint>& constraints,
                                                            int quality_level, int strategy, double tolerance,
                                                            int control_u, int control_v,
                                                            const SurfaceFitForm& form)
{
    return query<int>(
        "surface", joined(prefix, "Exception in constrained fitting: "),
        [&]() -> int {
            const auto reconstructor =
                create_zevovid_ozidur4_reconstructor(quality_level, strategy, control_u, control_v, tolerance);
            if (!reconstructor) {
                return no_reconstructor;
            }
            const ReleaseOnExit drop_reconstructor([&] { delete_zevovid_ozidur4_reconstructor(*reconstructor); });
            if (form != SurfaceFitForm{}) {
                const KernelApi* api = api_with({"zevovid_ozidur4_set_surface_form"});
                if (api == nullptr || api->zevovid_ozidur4_set_surface_form(*reconstructor, form.degree_u, form.degree_v,
                                                                            form.parameterization) != 1) {
                    debug_error("surface", joined(prefix, "Surface form refused",
                                                  api ? kernel_reason(*api) : std::string(": not available")));
                    return form_refused;
                }
            }
            // Interpolation points are fitted with the others, so that the engine parameterises them
            // all together; each is then pinned at the (u, v) where an unconstrained fit of all the
            // points comes closest to it, which is where its data puts it in that parameterisation.
            PointList all_points = fit_points;
            all_points.insert(all_points.end(), interp_points.begin(), interp_points.end());
            std::vector<std::pair<double, double>> interp_parameters;
            if (!interp_points.empty()) {
                const auto first_fit = zevovid_ozidur4_reconstruct_constrained(*reconstructor, all_points, 0);
                if (!first_fit) {
                    return reconstruction_failed;
                }
                const ReleaseOnExit drop_first_fit([&] { delete_surface(first_fit->surface_handle); });
                const auto placed = parameters_on(library()->api(), first_fit->surface_handle, interp_points);
                if (!placed) {
                    debug_error("surface", joined(prefix, "Interpolation points could not be placed on the first fit",
                                                  kernel_reason(library()->api())));
                    return interpolation_unplaced;
                }
                interp_parameters = *placed;
            }
            int set = 0;
            std::optional<ReleaseOnExit<std::function<void()>>> drop_set;
            if (!interp_points.empty() || !constraints.empty()) {
                set = zevovid_ozidur4_create_constraint_set();
                if (set <= 0) {
                    return no_constraint_set;
                }
                drop_set.emplace([this, set] { zevovid_ozidur4_delete_constraint_set(set); });
                for (std::size_t i = 0; i < interp_points.size(); ++i) {
                    const auto [u, v] = interp_parameters[i];
                    if (!zevovid_ozidur4_add_position_constraint(set, interp_points[i], u, v, interpolation_weight)) {
                        debug_error("surface", joined(prefix, "Interpolation point ", i, " ",
                                                      point_text(interp_points[i]), " at u ", u, ", v ", v,
                                                      " refused by the kernel", kernel_reason(library()->api())));
                        return constraint_refused;
                    }
                }
                for (std::size_t i = 0; i < constraints.size(); ++i) {
                    const SurfaceFitConstraint& c = constraints[i];
                    const bool known = c.type == "position" || c.type == "tangent";
                    const bool added =
                        known && all_finite({c.position.x(), c.position.y(), c.position.z(), c.tangent.x(),
                                             c.tangent.y(), c.tangent.z()}) &&
                        (c.type == "position"
                             ? zevovid_ozidur4_add_position_constraint(set, c.position, c.u, c.v, c.weight)
                             : zevovid_ozidur4_add_tangent_constraint(set, c.position, c.u, c.v, c.tangent,
                                                                      c.u_direction, c.weight));
                    if (!added) {
                        debug_error("surface", joined(prefix, "Constraint ", i, " (", c.type.empty() ? "no type" : c.type,
                                                      " at u ", c.u, ", v ", c.v, ") refused",
                                                      known ? kernel_reason(library()->api())
                                                            : std::string(": unknown constraint type")));
                        return constraint_refused;
                    }
                }
                const auto validation = zevovid_ozidur4_validate_constraints(set);
                if (!validation || !validation->is_valid) {
                    debug_error("surface",
                                joined(prefix, "Constraint validation failed: ",
                                       validation ? joined(validation->error_count, " errors, ",
                                                           validation->conflict_count, " conflicts")
                                                  : std::string("no answer")));
                    return constraints_invalid;
                }
            }
            const auto result = zevovid_ozidur4_reconstruct_constrained(*reconstructor, all_points, set);
            if (!result) {
                return reconstruction_failed;
            }
            debug_success("surface", joined(prefix, "Constrained surface ", result->surface_handle));
            debug_print("analysis", joined("   Quality: ", result->quality_score, ", fitting error: ",
                                           result->fitting_error));
            if (result->constraint_error > 0.0) {
                debug_print("analysis", joined("   Constraint error: ", result->constraint_error));
            }
            return result->surface_handle;
        },
        unexpected_error);
}
