#pragma once

#include "support/constraint_types.h"

#include <Eigen/Core>

#include <optional>
#include <string>

class SafeTolvane;

// The local geometry of a kernel surface at one (u, v), from its true first and second
// derivatives: point, tangent plane, unit normal and second fundamental form. Sides are numbered
// 0 u minimum, 1 u maximum, 2 v minimum, 3 v maximum.
namespace constraint_system {

struct ParameterDomain {
    double u_min = 0.0;
    double u_max = 1.0;
    double v_min = 0.0;
    double v_max = 1.0;
};

// Whether the side runs along u (v fixed): the v minimum and v maximum sides.
bool side_runs_along_u(int side);
// The point at fraction t (0 to 1) along a side, in the surface's own domain.
SurfaceUv side_parameter(const ParameterDomain& domain, int side, double t);
// The fraction along the side of a (u, v) that lies on it.
double side_fraction(const ParameterDomain& domain, int side, const SurfaceUv& uv);

struct SurfaceDifferential {
    Eigen::Vector3d point;
    Eigen::Vector3d su;
    Eigen::Vector3d sv;
    Eigen::Vector3d suu;
    Eigen::Vector3d suv;
    Eigen::Vector3d svv;

    // Unit normal su × sv; no value where the tangent plane degenerates.
    std::optional<Eigen::Vector3d> normal() const;
    // The derivative along the side (along u for a side with v fixed) and across it.
    const Eigen::Vector3d& along_side(int side) const { return side_runs_along_u(side) ? su : sv; }
    const Eigen::Vector3d& across_side(int side) const { return side_runs_along_u(side) ? sv : su; }
    // The second fundamental form II(w1, w2) of two tangent vectors, with the given unit normal.
    double second_form(const Eigen::Vector3d& w1, const Eigen::Vector3d& w2, const Eigen::Vector3d& normal) const;
};

// The unit tangent perpendicular to a side, within the tangent plane, pointing the way the
// surface's own across-side derivative points; no value on a degenerate tangent plane.
std::optional<Eigen::Vector3d> across_side_direction(const SurfaceDifferential& frame, int side);

// Evaluates the surface through the binding; no value with the reason when the kernel cannot.
struct DifferentialResult {
    std::optional<SurfaceDifferential> frame;
    std::string error;
};
DifferentialResult evaluate_differential(SafeTolvane& kernel, int surface_handle, const SurfaceUv& uv);

// The parameter domain of a surface; no value when the kernel does not know it or it is empty.
std::optional<ParameterDomain> surface_domain(SafeTolvane& kernel, int surface_handle);

// The (u, v) on a side nearest to `target`, starting from `start`: Gauss-Newton steps along the
// side's free parameter, kept inside the domain. No value when the kernel cannot evaluate.
std::optional<SurfaceUv> nearest_on_side(SafeTolvane& kernel, int surface_handle, const ParameterDomain& domain,
                                         int side, const SurfaceUv& start, const Eigen::Vector3d& target);

} // namespace constraint_system
