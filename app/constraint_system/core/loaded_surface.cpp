/*
 * Moves control nets between the kernel and the solver. A load gathers counts, degrees, knots,
 * domain and points into one value and hands it out only when its checks have passed; otherwise it
 * carries a reason. A write takes that loaded value as its record of the old points, so the
 * surface has to be loaded before its net is changed, and it ends with a fresh load to compare
 * against. Basis rows are fetched on their own and need only a degree, knots and a count.
 */
#include "constraint_system/core/loaded_surface.h"

#include "binding/safe_tolvane.h"

#include <algorithm>
#include <cmath>

namespace constraint_system {

namespace {

// A Bezier direction carries no knot vector of its own: its clamped knots over the domain.
std::vector<double> knots_or_bezier(std::vector<double> knots, int degree, int count, double low, double high)
{
    // Only a direction with exactly degree + 1 points is a single Bezier span whose knots follow
    // from the domain: degree 3 with 4 points over 0 to 1 gives 0 0 0 0 1 1 1 1. Another empty
    // vector is returned empty and then fails the length check in load_surface.
    if (!knots.empty() || count != degree + 1) {
        return knots;
    }
    knots.assign(static_cast<std::size_t>(degree + 1), low);
    knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), high);
    return knots;
}

} // namespace

double LoadedSurface::scale() const
{
    // front() below needs at least one point, so an empty net has scale 0; write_control_net
    // raises such a scale to 1 for its tolerance.
    if (control_points.empty()) {
        return 0.0;
    }
    // Both corners start at the first point rather than at zero, which would pull the origin into
    // the box of a net lying far from it.
    Eigen::Vector3d low = control_points.front();
    Eigen::Vector3d high = low;
    for (const Eigen::Vector3d& point : control_points) {
        low = low.cwiseMin(point);
        high = high.cwiseMax(point);
    }
    return (high - low).norm();
}

SurfaceLoad load_surface(SafeTolvane& kernel, int handle)
{
    SurfaceLoad load;
    const std::string name = "surface " + std::to_string(handle);
    if (!kernel.library()) {
        load.error = "no kernel library is loaded";
        return load;
    }
    const auto control = kernel.surface_control(handle);
    // The domain is asked for only when the control data exists; both must be present before
    // either is dereferenced below.
    const auto domain = control ? surface_domain(kernel, handle) : std::nullopt;
    if (!control || !domain) {
        load.error = name + " is no free-form surface of the kernel";
        return load;
    }
    if (control->rational) {
        load.error = name + " is rational: its weights cannot be read, so its net is not edited";
        return load;
    }
    LoadedSurface surface;
    surface.handle = handle;
    surface.u_count = control->u_count;
    surface.v_count = control->v_count;
    surface.u_degree = control->u_degree;
    surface.v_degree = control->v_degree;
    surface.domain = *domain;
    surface.u_knots = knots_or_bezier(control->u_knots, surface.u_degree, surface.u_count, domain->u_min, domain->u_max);
    surface.v_knots = knots_or_bezier(control->v_knots, surface.v_degree, surface.v_count, domain->v_min, domain->v_max);
    // A B-spline direction has count + degree + 1 knots: 6 points of degree 3 need 10. Basis
    // function i reaches up to knot i + degree + 1, so a shorter vector could not support the last
    // one.
    if (surface.u_knots.size() != static_cast<std::size_t>(surface.u_count + surface.u_degree + 1) ||
        surface.v_knots.size() != static_cast<std::size_t>(surface.v_count + surface.v_degree + 1)) {
        load.error = "the knot vectors of " + name + " do not fit its net";
        return load;
    }
    for (const Json& point : control->control_points) {
        surface.control_points.emplace_back(point[0].get<double>(), point[1].get<double>(), point[2].get<double>());
    }
    // Set last, so the surface stays empty on each path that reports an error.
    load.surface = std::move(surface);
    return load;
}

std::string write_control_net(SafeTolvane& kernel, const LoadedSurface& surface,
                              const std::vector<Eigen::Vector3d>& net)
{
    // Checked before the first write, so a net of the wrong size leaves the kernel as it was;
    // restore also relies on both nets having the same indices.
    if (net.size() != surface.control_points.size()) {
        return "the new net has " + std::to_string(net.size()) + " points, the surface " +
               std::to_string(surface.control_points.size());
    }
    const auto write = [&](int index, const Eigen::Vector3d& point) {
        // Splits the flat index back into row and column: with v_count 3, index 7 is point (2, 1).
        return kernel.modify_surface_control_point(surface.handle, index / surface.v_count, index % surface.v_count,
                                                   point.x(), point.y(), point.z());
    };
    // Puts the first `written` points back from the loaded copy. A refusal at index 5 restores
    // points 0 to 4; a failed comparison restores them all.
    const auto restore = [&](int written) {
        for (int index = 0; index < written; ++index) {
            write(index, surface.control_points[static_cast<std::size_t>(index)]);
        }
    };
    const int count = static_cast<int>(net.size());
    for (int index = 0; index < count; ++index) {
        if (!write(index, net[static_cast<std::size_t>(index)])) {
            restore(index);
            return "the kernel refused control point (" + std::to_string(index / surface.v_count) + ", " +
                   std::to_string(index % surface.v_count) + ")";
        }
    }
    const SurfaceLoad read_back = load_surface(kernel, surface.handle);
    // The allowed difference grows with the net as stored before the write: 1e-12 for a scale up
    // to 1, 5e-10 for a scale of 500.
    const double tolerance = 1e-12 * std::max(1.0, surface.scale());
    // The sizes are compared first because std::equal takes no end for the second range and would
    // read past a shorter net. A failed load also counts as a difference.
    const bool equal = read_back.surface && read_back.surface->control_points.size() == net.size() &&
                       std::equal(net.begin(), net.end(), read_back.surface->control_points.begin(),
                                  [&](const auto& a, const auto& b) { return (a - b).norm() <= tolerance; });
    if (!equal) {
        restore(count);
        return "the net read back differs from the net written";
    }
    return {};
}

std::optional<BasisRow> basis_row(SafeTolvane& kernel, int degree, const std::vector<double>& knots, int count,
                                  double t)
{
    if (!kernel.library() || !kernel.library()->has("foundation_evaluate_basis_derivative")) {
        return std::nullopt;
    }
    BasisRow row;
    for (int i = 0; i < count; ++i) {
        row.value.push_back(kernel.foundation_evaluate_basis_derivative(i, degree, t, knots, 0));
        row.first.push_back(kernel.foundation_evaluate_basis_derivative(i, degree, t, knots, 1));
        row.second.push_back(kernel.foundation_evaluate_basis_derivative(i, degree, t, knots, 2));
    }
    // One infinite or NaN entry discards the whole row, so a caller never receives a partly usable
    // basis.
    const bool finite = std::all_of(row.value.begin(), row.value.end(), [](double x) { return std::isfinite(x); }) &&
                        std::all_of(row.first.begin(), row.first.end(), [](double x) { return std::isfinite(x); }) &&
                        std::all_of(row.second.begin(), row.second.end(), [](double x) { return std::isfinite(x); });
    return finite ? std::optional(row) : std::nullopt;
}

} // namespace constraint_system
