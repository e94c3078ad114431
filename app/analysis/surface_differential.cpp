/*
 * Evaluates a kernel surface at a (u, v) and derives from its derivatives what is needed along a
 * patch side: normal, second fundamental form, the direction across the side and the nearest point
 * on it. surface_domain comes first, since the side functions divide by or clamp to its ranges.
 * evaluate_differential then supplies the SurfaceDifferential on which the geometric methods work
 * without further kernel calls. Kernel failures come back as empty optionals.
 */
#include "analysis/surface_differential.h"

#include "binding/safe_tolvane.h"

#include <Eigen/Geometry>
#include <Eigen/LU>

#include <algorithm>
#include <cmath>

namespace constraint_system {

bool side_runs_along_u(int side) { return side == 2 || side == 3; }

// With u in 0..2 and v in 0..10, side 1 at t = 0.25 gives (2, 2.5). The fixed parameter is copied
// from the domain, so it lies exactly on the boundary.
SurfaceUv side_parameter(const ParameterDomain& domain, int side, double t)
{
    const double u = domain.u_min + t * (domain.u_max - domain.u_min);
    const double v = domain.v_min + t * (domain.v_max - domain.v_min);
    switch (side) {
    case 0:
        return {domain.u_min, v};
    case 1:
        return {domain.u_max, v};
    case 2:
        return {u, domain.v_min};
    default:
        return {u, domain.v_max};
    }
}

// The inverse of side_parameter: (2, 2.5) on side 1 of that domain gives 2.5 / 10 = 0.25. The
// domain must have a width above zero in the side's direction.
double side_fraction(const ParameterDomain& domain, int side, const SurfaceUv& uv)
{
    return side_runs_along_u(side) ? (uv.u - domain.u_min) / (domain.u_max - domain.u_min)
                                   : (uv.v - domain.v_min) / (domain.v_max - domain.v_min);
}

std::optional<Eigen::Vector3d> SurfaceDifferential::normal() const
{
    const Eigen::Vector3d n = su.cross(sv);
    const double length = n.norm();
    // The length is |su| |sv| times the sine of the angle between them, so for large derivatives
    // the limit applies to the angle; below a product of 1 it is an absolute 1e-14. The negated
    // form also catches NaN.
    if (!(length > 1e-14 * std::max(1.0, su.norm() * sv.norm()))) {
        return std::nullopt;
    }
    return n / length;
}

// Call it only where normal() has a value: with parallel or zero su and sv the first form cannot
// be inverted. For su = (2,0,0), sv = (0,1,0) and w1 = w2 = (1,0,0), a and b are (0.5, 0), so
// suu·normal = 4 yields 4 * 0.5 * 0.5 = 1.
double SurfaceDifferential::second_form(const Eigen::Vector3d& w1, const Eigen::Vector3d& w2,
                                        const Eigen::Vector3d& normal) const
{
    // Coefficients of each tangent vector on (su, sv), from the first fundamental form.
    Eigen::Matrix2d first;
    first << su.dot(su), su.dot(sv), su.dot(sv), sv.dot(sv);
    const Eigen::Matrix2d inverse = first.inverse();
    const Eigen::Vector2d a = inverse * Eigen::Vector2d(su.dot(w1), sv.dot(w1));
    const Eigen::Vector2d b = inverse * Eigen::Vector2d(su.dot(w2), sv.dot(w2));
    const double l = suu.dot(normal);
    const double m = suv.dot(normal);
    const double n = svv.dot(normal);
    return l * a.x() * b.x() + m * (a.x() * b.y() + a.y() * b.x()) + n * a.y() * b.y();
}

std::optional<Eigen::Vector3d> across_side_direction(const SurfaceDifferential& frame, int side)
{
    const auto normal = frame.normal();
    const Eigen::Vector3d along = frame.along_side(side);
    if (!normal || along.norm() == 0.0) {
        return std::nullopt;
    }
    Eigen::Vector3d across = normal->cross(along.normalized());
    // The cross product gives the sv side when along is su but the opposite of su when along is
    // sv, so sides 0 and 1 get flipped. The result follows the rising parameter: into the domain
    // on a minimum side, out of it on a maximum side.
    if (across.dot(frame.across_side(side)) < 0.0) {
        across = -across;
    }
    return across;
}

DifferentialResult evaluate_differential(SafeTolvane& kernel, int surface_handle, const SurfaceUv& uv)
{
    DifferentialResult result;
    const auto point = kernel.evaluate_surface_at_parameter(surface_handle, uv.u, uv.v);
    // Each query runs only if the one before succeeded, so a value in second proves that point and
    // first can be dereferenced too.
    const auto first = point ? kernel.get_surface_first_derivatives(surface_handle, uv.u, uv.v) : std::nullopt;
    const auto second = first ? kernel.get_surface_second_derivatives(surface_handle, uv.u, uv.v) : std::nullopt;
    if (!second) {
        result.error = "the kernel cannot evaluate surface " + std::to_string(surface_handle);
        return result;
    }
    result.frame = SurfaceDifferential{*point, first->su, first->sv, second->suu, second->suv, second->svv};
    return result;
}

std::optional<ParameterDomain> surface_domain(SafeTolvane& kernel, int surface_handle)
{
    const auto ranges = kernel.get_surface_parameter_domain(surface_handle);
    if (!ranges) {
        return std::nullopt;
    }
    const ParameterDomain domain{ranges->u_min, ranges->u_max, ranges->v_min, ranges->v_max};
    // Infinite and NaN bounds are refused as well, because later code divides by and interpolates
    // over the ranges.
    const bool usable = std::isfinite(domain.u_min) && std::isfinite(domain.u_max) && std::isfinite(domain.v_min) &&
                        std::isfinite(domain.v_max) && domain.u_min < domain.u_max && domain.v_min < domain.v_max;
    return usable ? std::optional(domain) : std::nullopt;
}

std::optional<SurfaceUv> nearest_on_side(SafeTolvane& kernel, int surface_handle, const ParameterDomain& domain,
                                         int side, const SurfaceUv& start, const Eigen::Vector3d& target)
{
    const bool along_u = side_runs_along_u(side);
    const double low = along_u ? domain.u_min : domain.v_min;
    const double high = along_u ? domain.u_max : domain.v_max;
    // Snaps the start onto the side: the fixed parameter becomes the boundary value and only the
    // free one is kept from start.
    SurfaceUv uv = side_parameter(domain, side, side_fraction(domain, side, start));
    for (int step = 0; step < 12; ++step) {
        const auto point = kernel.evaluate_surface_at_parameter(surface_handle, uv.u, uv.v);
        const auto first = point ? kernel.get_surface_first_derivatives(surface_handle, uv.u, uv.v) : std::nullopt;
        if (!first) {
            return std::nullopt;
        }
        const Eigen::Vector3d& tangent = along_u ? first->su : first->sv;
        const double speed = tangent.squaredNorm();
        // A zero tangent gives no direction to move in and would divide by zero, so the current
        // position is the answer.
        if (speed == 0.0) {
            break;
        }
        double& free = along_u ? uv.u : uv.v;
        // Projects the remaining offset onto the tangent. With tangent (2,0,0) and offset (3,1,0)
        // the step is 6 / 4 = 1.5. If the target lies beyond an end, the clamp holds the parameter
        // there, the change becomes 0 and the loop stops.
        const double next = std::clamp(free + (target - *point).dot(tangent) / speed, low, high);
        const double change = std::abs(next - free);
        free = next;
        if (change <= 1e-15 * std::max(1.0, high - low)) {
            break;
        }
    }
    // After twelve steps the last position is returned, whether or not the change fell below the
    // tolerance.
    return uv;
}

} // namespace constraint_system
