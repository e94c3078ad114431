#include "exchange/step_spline_approximation.h"

#include "binding/binding_support.h"
#include "binding/kernel_library.h"
#include "core/text_format.h"
#include "entities/entity_kernel_reader.h"
#include "entities/entity_lifecycle_manager.h"
#include "files/saved_entry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// The box of the samples of every document entity the kernel still holds under its saved handle.
class SampleBox {
public:
    void add(double x, double y, double z)
    {
        const std::array<double, 3> p{x, y, z};
        for (int c = 0; c < 3; ++c) {
            if (std::isfinite(p[c])) {
                low_[c] = std::min(low_[c], p[c]);
                high_[c] = std::max(high_[c], p[c]);
            }
        }
    }
    double diagonal() const
    {
        double sum = 0.0;
        for (int c = 0; c < 3; ++c) {
            if (high_[c] < low_[c]) {
                return 0.0;
            }
            sum += (high_[c] - low_[c]) * (high_[c] - low_[c]);
        }
        return std::sqrt(sum);
    }

private:
    std::array<double, 3> low_{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::infinity()};
    std::array<double, 3> high_{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
};

constexpr int kSizeSamples = 9;

void add_samples(const KernelApi& api, int handle, const std::string& type, SampleBox& box)
{
    if (type == "point") {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        if (api.get_point_coordinates != nullptr && api.get_point_coordinates(handle, &x, &y, &z) == 0) {
            box.add(x, y, z);
        }
        return;
    }
    if (EntityLifecycleManager::_is_surface_entity(type)) {
        double u0 = 0.0;
        double u1 = 0.0;
        double v0 = 0.0;
        double v1 = 0.0;
        if (api.get_surface_parameter_domain == nullptr || api.evaluate_surface_at_parameter == nullptr ||
            api.get_surface_parameter_domain(handle, &u0, &u1, &v0, &v1) != 0) {
            return;
        }
        for (int i = 0; i < kSizeSamples; ++i) {
            for (int j = 0; j < kSizeSamples; ++j) {
                const double s = static_cast<double>(i) / (kSizeSamples - 1);
                const double t = static_cast<double>(j) / (kSizeSamples - 1);
                const HostPoint3D p = api.evaluate_surface_at_parameter(handle, u0 + s * (u1 - u0), v0 + t * (v1 - v0));
                box.add(p.x, p.y, p.z);
            }
        }
        return;
    }
    double t0 = 0.0;
    double t1 = 0.0;
    if (api.get_curve_parameter_range == nullptr || api.evaluate_curve_position == nullptr ||
        api.get_curve_parameter_range(handle, &t0, &t1) != 1) {
        return;
    }
    for (int k = 0; k < kSizeSamples; ++k) {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        if (api.evaluate_curve_position(handle, t0 + (t1 - t0) * k / (kSizeSamples - 1), &x, &y, &z) == 0) {
            box.add(x, y, z);
        }
    }
}

double model_size(const KernelApi& api, const Json& document)
{
    SampleBox box;
    for (const Json& value : json_get(document, "entities", Json::object())) {
        const Json handle = json_get(value, "handle");
        const Json type = json_get(value, "type");
        if (handle.is_number_integer() && type.is_string()) {
            add_samples(api, handle.get<int>(), type.get<std::string>(), box);
        }
    }
    return box.diagonal();
}

// The kernel's surface form `form` as a document entry, the form deleted again.
Json surface_record(const KernelApi& api, int form)
{
    const auto control = entity_kernel::surface_control(api, form);
    std::optional<std::vector<double>> weights;
    if (control && control->rational) {
        weights = entity_kernel::surface_weights(api, form, control->u_count * control->v_count);
    }
    api.delete_surface(form);
    if (!control || control->u_knots.empty() || (control->rational && !weights)) {
        throw EntryError("the kernel's B-spline form of it could not be read back");
    }
    Json properties{{"control_points", control->control_points},
                    {"u_count", control->u_count},
                    {"v_count", control->v_count},
                    {"u_degree", control->u_degree},
                    {"v_degree", control->v_degree},
                    {"u_knots", control->u_knots},
                    {"v_knots", control->v_knots}};
    if (weights) {
        properties["weights"] = *weights;
    }
    return Json{{"type", "bspline_surface"}, {"properties", properties}};
}

// The kernel's curve form `form` as a document entry (rational only where a weight is not 1),
// the form deleted again.
Json curve_record(const KernelApi& api, int form)
{
    const auto control = entity_kernel::curve_control(api, form);
    const std::size_t count = control ? control->control_points.size() : 0;
    const auto knots = control ? entity_kernel::curve_knots(api, form, static_cast<int>(count) + control->degree + 1)
                               : std::nullopt;
    const auto weights = control ? entity_kernel::curve_weights(api, form, static_cast<int>(count)) : std::nullopt;
    api.delete_curve(form);
    if (!control || !knots) {
        throw EntryError("the kernel's B-spline form of it could not be read back");
    }
    Json properties{{"control_points", control->control_points}, {"degree", control->degree}, {"knots", *knots}};
    const bool rational =
        weights && std::any_of(weights->begin(), weights->end(), [](double w) { return w != 1.0; });
    if (rational) {
        properties["weights"] = *weights;
    }
    return Json{{"type", rational ? "nurbs_curve" : "bspline_curve"}, {"properties", properties}};
}

ApproximatedSpline approximate(const KernelApi& api, int handle, const std::string& type, double tolerance)
{
    if (api.approximate_surface_as_bspline == nullptr || api.approximate_curve_as_bspline == nullptr ||
        api.delete_surface == nullptr || api.delete_curve == nullptr) {
        throw EntryError("it has no exact STEP form and the kernel offers no B-spline approximation");
    }
    double deviation = 0.0;
    bool surface = true;
    int form = api.approximate_surface_as_bspline(handle, tolerance, &deviation);
    // No surface under the handle: perhaps a curve.
    if (form == -1) {
        surface = false;
        form = api.approximate_curve_as_bspline(handle, tolerance, &deviation);
    }
    if (form == -1) {
        throw EntryError("no STEP form is written for " + type + " entities");
    }
    if (form <= 0) {
        throw EntryError("it has no exact STEP form and no B-spline form within " +
                         text_format::format_real(tolerance) + binding_support::kernel_reason(api));
    }
    return {surface ? surface_record(api, form) : curve_record(api, form), deviation};
}

} // namespace

SplineApproximation kernel_spline_approximation(const KernelApi& api, const Json& document,
                                                double relative_tolerance)
{
    const double size = model_size(api, document);
    const double tolerance = relative_tolerance * (size > 0.0 ? size : 1.0);
    return {tolerance, [&api, tolerance](int handle, const std::string& type) {
                return approximate(api, handle, type, tolerance);
            }};
}
