#include "binding/surface_foot_point.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <limits>

namespace {

// Samples per direction of the starting grid, and refinement steps after it.
constexpr int grid_samples = 24;
constexpr int refinement_steps = 30;

struct Frame {
    Eigen::Vector3d point;
    Eigen::Vector3d su;
    Eigen::Vector3d sv;
};

std::optional<Frame> frame_at(const KernelApi& api, int handle, double u, double v)
{
    Frame frame;
    if (api.get_surface_first_derivatives(handle, u, v, &frame.su.x(), &frame.su.y(), &frame.su.z(), &frame.sv.x(),
                                          &frame.sv.y(), &frame.sv.z()) != 0) {
        return std::nullopt;
    }
    const HostPoint3D point = api.evaluate_surface_at_parameter(handle, u, v);
    frame.point = Eigen::Vector3d(point.x, point.y, point.z);
    return frame;
}

} // namespace

std::optional<SurfaceFootPoint> surface_foot_point(const KernelApi& api, int surface_handle,
                                                   const Eigen::Vector3d& target)
{
    if (api.get_surface_parameter_domain == nullptr || api.evaluate_surface_at_parameter == nullptr ||
        api.get_surface_first_derivatives == nullptr) {
        return std::nullopt;
    }
    double u_min = 0.0, u_max = 0.0, v_min = 0.0, v_max = 0.0;
    if (api.get_surface_parameter_domain(surface_handle, &u_min, &u_max, &v_min, &v_max) != 0) {
        return std::nullopt;
    }
    double u = u_min, v = v_min;
    double nearest = std::numeric_limits<double>::infinity();
    for (int i = 0; i < grid_samples; ++i) {
        for (int j = 0; j < grid_samples; ++j) {
            const double su = u_min + (u_max - u_min) * i / (grid_samples - 1);
            const double sv = v_min + (v_max - v_min) * j / (grid_samples - 1);
            const HostPoint3D p = api.evaluate_surface_at_parameter(surface_handle, su, sv);
            const double distance = (Eigen::Vector3d(p.x, p.y, p.z) - target).squaredNorm();
            if (distance < nearest) {
                nearest = distance;
                u = su;
                v = sv;
            }
        }
    }
    auto frame = frame_at(api, surface_handle, u, v);
    for (int step = 0; frame && step < refinement_steps; ++step) {
        Eigen::Matrix<double, 3, 2> jacobian;
        jacobian << frame->su, frame->sv;
        const Eigen::Matrix2d normal_matrix = jacobian.transpose() * jacobian;
        if (std::abs(normal_matrix.determinant()) < 1e-30) {
            break;
        }
        const Eigen::Vector2d delta = normal_matrix.ldlt().solve(jacobian.transpose() * (target - frame->point));
        const double next_u = std::clamp(u + delta.x(), u_min, u_max);
        const double next_v = std::clamp(v + delta.y(), v_min, v_max);
        const bool settled = std::abs(next_u - u) < 1e-14 * (1.0 + std::abs(u)) &&
                             std::abs(next_v - v) < 1e-14 * (1.0 + std::abs(v));
        u = next_u;
        v = next_v;
        frame = frame_at(api, surface_handle, u, v);
        if (settled) {
            break;
        }
    }
    if (!frame || !frame->point.allFinite()) {
        return std::nullopt;
    }
    SurfaceFootPoint foot;
    foot.u = u;
    foot.v = v;
    foot.point = frame->point;
    foot.normal = frame->su.cross(frame->sv).normalized();
    foot.distance = (target - frame->point).norm();
    return foot;
}
