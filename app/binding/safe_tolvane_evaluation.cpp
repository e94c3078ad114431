// Points of kernel curves; points and derivatives of kernel surfaces.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"

#include "support/text_format.h"

#include <cmath>
#include <limits>

using namespace debug_config;
using binding_support::handle_text;
using binding_support::last_error;
using binding_support::query;

namespace {

// Builds the common part of the surface messages without a final cause.
// evaluate_surface_at_parameter appends ": " and the cause; the derivative methods use the text as
// it is.
std::string failure_at(const std::string& what, int handle, double u, double v)
{
    return "⚠️ Surface " + what + " failed for handle " + handle_text(handle) + " at (" +
           text_format::format_real(u) + ", " + text_format::format_real(v) + ")";
}

} // namespace

// Returns exactly count points or nothing: one point that fails drops the whole list, so callers
// never see a partly sampled curve.
std::optional<PointList> SafeTolvane::sample_curve_points(int handle, int count)
{
    const KernelApi* api = api_with({"get_curve_parameter_range", "evaluate_curve_position"});
    if (api == nullptr) {
        debug_warn("curve", "curve evaluation functions not available");
        return std::nullopt;
    }
    // With a count of 1 the step of an open curve would be divided by count - 1 = 0.
    if (count < 2) {
        debug_error("curve", "Curve sampling needs at least 2 points, not " + std::to_string(count));
        return std::nullopt;
    }
    return query<std::optional<PointList>>(
        "curve", "Error sampling curve: ", [&]() -> std::optional<PointList> {
            double t0 = 0.0;
            double t1 = 0.0;
            // The range call answers 1 on success, while the evaluation below answers 0. The two
            // tests must not be made alike.
            if (api->get_curve_parameter_range(handle, &t0, &t1) != 1) {
                debug_error("kernel", "⚠️ Curve sampling failed for handle " + handle_text(handle) + ": " +
                                          last_error(*api));
                return std::nullopt;
            }
            const auto point_at = [&](double t) -> std::optional<Eigen::Vector3d> {
                Eigen::Vector3d p;
                // The code is tested first, so the coordinates, which start uninitialised, are
                // looked at only after a successful call. A point with an infinite or NaN
                // coordinate counts as a failure too.
                if (api->evaluate_curve_position(handle, t, &p.x(), &p.y(), &p.z()) != 0 || !p.allFinite()) {
                    debug_error("kernel", "⚠️ Curve " + handle_text(handle) + " does not evaluate at t=" +
                                              text_format::format_real(t) + ": " + last_error(*api));
                    return std::nullopt;
                }
                return p;
            };
            // Both ends are needed before any other point, because their distance decides whether
            // the curve is closed. The tolerance grows with the distance from the origin: 1e-9 for
            // a start at the origin, 1e-6 for one 999 units away.
            const auto start = point_at(t0);
            const auto end = point_at(t1);
            if (!start || !end) {
                return std::nullopt;
            }
            // A closed curve would give its start twice: its points are spread over the whole loop.
            const bool closed = (*end - *start).norm() <= 1e-9 * (1.0 + start->norm());
            // For the range 0 to 1 and 5 points, an open curve has step 0.25 and gives 0, 0.25,
            // 0.5, 0.75, 1. A closed one has step 0.2 and stops at 0.8, since 1 would repeat the
            // start.
            const double step = (t1 - t0) / (closed ? count : count - 1);
            PointList points{*start};
            for (int k = 1; k < count; ++k) {
                // The last point of an open curve is the end already evaluated. This saves a call
                // and keeps rounding in t0 + step * k from missing t1 or passing it.
                const auto p = !closed && k + 1 == count ? end : point_at(t0 + step * k);
                if (!p) {
                    return std::nullopt;
                }
                points.push_back(*p);
            }
            return points;
        });
}

std::optional<Eigen::Vector3d> SafeTolvane::evaluate_surface_at_parameter(int handle, double u, double v)
{
    // The kernel answers every failure (an unknown handle, parameters that are not numbers, an
    // exception) with the origin and a new last error, so the origin alone proves nothing: the
    // handle is checked first and the last error and the result after.
    const KernelApi* api = api_with({"evaluate_surface_at_parameter", "get_surface_parameter_domain"});
    if (api == nullptr) {
        debug_warn("surface", "evaluate_surface_at_parameter function not available");
        return std::nullopt;
    }
    // NaN and infinite parameters are turned away before the kernel is called, so the log names
    // the real cause.
    if (!std::isfinite(u) || !std::isfinite(v)) {
        debug_error("kernel", failure_at("evaluation", handle, u, v) + ": the parameters must be finite numbers");
        return std::nullopt;
    }
    return query<std::optional<Eigen::Vector3d>>(
        "surface", "Error evaluating surface at parameter: ", [&]() -> std::optional<Eigen::Vector3d> {
            ParameterRanges domain;
            // The domain is read to prove that the handle is a stored surface. The ranges are not
            // compared with u and v, so parameters outside them still go to the kernel.
            if (api->get_surface_parameter_domain(handle, &domain.u_min, &domain.u_max, &domain.v_min,
                                                  &domain.v_max) != 0) {
                debug_error("kernel", failure_at("evaluation", handle, u, v) + ": not a stored surface");
                return std::nullopt;
            }
            // An earlier failure may have left its text behind, so a last error that is not empty
            // says nothing about this call. A text that differs afterwards does, which is why this
            // copy must be taken before the evaluation.
            const std::string error_before = last_error(*api);
            const HostPoint3D point = api->evaluate_surface_at_parameter(handle, u, v);
            const Eigen::Vector3d result(point.x, point.y, point.z);
            if (const std::string error = last_error(*api); error != error_before) {
                debug_error("kernel", failure_at("evaluation", handle, u, v) + ": " + error);
                return std::nullopt;
            }
            if (!result.allFinite()) {
                debug_error("kernel", failure_at("evaluation", handle, u, v) + ": the result is not a finite point");
                return std::nullopt;
            }
            return result;
        });
}

// This call has its own return code, with 0 for success, so it needs no comparison of last errors.
// Neither the parameters nor the results are tested for being finite.
std::optional<SurfaceFirstDerivatives> SafeTolvane::get_surface_first_derivatives(int handle, double u, double v)
{
    const KernelApi* api = api_with({"get_surface_first_derivatives"});
    if (api == nullptr) {
        debug_warn("surface", "get_surface_first_derivatives function not available");
        return std::nullopt;
    }
    return query<std::optional<SurfaceFirstDerivatives>>(
        "surface", "Error getting surface first derivatives: ", [&]() -> std::optional<SurfaceFirstDerivatives> {
            SurfaceFirstDerivatives d{Eigen::Vector3d::Zero(), Eigen::Vector3d::Zero()};
            if (api->get_surface_first_derivatives(handle, u, v, &d.su.x(), &d.su.y(), &d.su.z(), &d.sv.x(),
                                                   &d.sv.y(), &d.sv.z()) != 0) {
                debug_error("kernel", failure_at("first derivatives", handle, u, v));
                return std::nullopt;
            }
            return d;
        });
}

// The outputs are ordered suu, svv, suv, with the mixed derivative last. All nine are doubles, so
// another order would compile and silently exchange the vectors.
std::optional<SurfaceSecondDerivatives> SafeTolvane::get_surface_second_derivatives(int handle, double u, double v)
{
    const KernelApi* api = api_with({"get_surface_second_derivatives"});
    if (api == nullptr) {
        debug_warn("surface", "get_surface_second_derivatives function not available");
        return std::nullopt;
    }
    return query<std::optional<SurfaceSecondDerivatives>>(
        "surface", "Error getting surface second derivatives: ", [&]() -> std::optional<SurfaceSecondDerivatives> {
            SurfaceSecondDerivatives d{Eigen::Vector3d::Zero(), Eigen::Vector3d::Zero(), Eigen::Vector3d::Zero()};
            if (api->get_surface_second_derivatives(handle, u, v, &d.suu.x(), &d.suu.y(), &d.suu.z(), &d.svv.x(),
                                                    &d.svv.y(), &d.svv.z(), &d.suv.x(), &d.suv.y(),
                                                    &d.suv.z()) != 0) {
                debug_error("kernel", failure_at("second derivatives", handle, u, v));
                return std::nullopt;
            }
            return d;
        });
}

double SafeTolvane::foundation_evaluate_basis_derivative(int index, int degree, double t,
                                                         const std::vector<double>& knots, int derivative) const
{
    const KernelApi* api = api_with({"foundation_evaluate_basis_derivative"});
    // NaN marks failure because 0 is an ordinary value of a basis function or its derivative.
    // Callers must test with std::isnan, as NaN is not equal even to itself.
    const double none = std::numeric_limits<double>::quiet_NaN();
    if (api == nullptr) {
        return none;
    }
    return query<double>(
        "curve", "Error evaluating a basis function: ",
        [&] {
            // The whole knot vector is passed with its length. Index, degree and derivative order
            // are not checked against it here, so they must suit the knots beforehand.
            return api->foundation_evaluate_basis_derivative(index, degree, t, knots.data(), int(knots.size()),
                                                             derivative);
        },
        none);
}
