/*
 * Finds the foot of a point on a stored surface in two kernel steps, the second evaluating
 * derivatives at the (u, v) the first returned.
 */
#include "binding/surface_foot_point.h"

#include <Eigen/Geometry>

std::optional<SurfaceFootPoint> surface_foot_point(const KernelApi& api, int surface_handle,
                                                   const Eigen::Vector3d& target)
{
    if (api.closest_points_on_surface == nullptr || api.get_surface_first_derivatives == nullptr) {
        return std::nullopt;
    }
    SurfaceFootPoint foot;
    double uv[2] = {};
    // One target is sent, so 1 is the only good answer; the derivative call below reports success
    // as 0.
    if (api.closest_points_on_surface(surface_handle, target.data(), 1, foot.point.data(), uv, &foot.distance) != 1) {
        return std::nullopt;
    }
    foot.u = uv[0];
    foot.v = uv[1];
    Eigen::Vector3d su;
    Eigen::Vector3d sv;
    if (api.get_surface_first_derivatives(surface_handle, foot.u, foot.v, &su.x(), &su.y(), &su.z(), &sv.x(), &sv.y(),
                                          &sv.z()) != 0) {
        return std::nullopt;
    }
    // The order su, then sv decides which side the normal points to.
    foot.normal = su.cross(sv).normalized();
    return foot;
}
