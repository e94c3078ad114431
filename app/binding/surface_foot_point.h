#pragma once

#include "binding/kernel_library.h"

#include <Eigen/Core>

#include <optional>

// The point of a stored surface closest to a given point, found through the kernel's evaluators:
// the nearest sample of a grid over the domain, refined by Gauss-Newton steps on the squared
// distance and kept inside the domain.
struct SurfaceFootPoint {
    double u = 0.0;
    double v = 0.0;
    Eigen::Vector3d point;
    Eigen::Vector3d normal;
    double distance = 0.0;
};

// No value when the handle names no surface or the surface does not evaluate there.
std::optional<SurfaceFootPoint> surface_foot_point(const KernelApi& api, int surface_handle,
                                                   const Eigen::Vector3d& target);

// The same refinement from a starting parameter pair (the nearest of the caller's own samples),
// for callers that measure many points against one surface.
std::optional<SurfaceFootPoint> surface_foot_point_from(const KernelApi& api, int surface_handle,
                                                        const Eigen::Vector3d& target, double u, double v);
