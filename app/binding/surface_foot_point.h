#pragma once

#include "binding/kernel_library.h"

#include <Eigen/Core>

#include <optional>

// The point of a stored surface closest to a given point, from the kernel's closest-point engine
// (`closest_points_on_surface`, which finds feet on edges and at corners too), with the unit
// normal there from the kernel's first derivatives.
struct SurfaceFootPoint {
    double u = 0.0;
    double v = 0.0;
    Eigen::Vector3d point;
    Eigen::Vector3d normal;
    double distance = 0.0;
};

// No value when the kernel lacks the functions, the handle names no surface, the point is not
// finite or the surface does not evaluate there.
std::optional<SurfaceFootPoint> surface_foot_point(const KernelApi& api, int surface_handle,
                                                   const Eigen::Vector3d& target);
