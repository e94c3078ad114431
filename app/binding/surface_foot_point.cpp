#include "binding/surface_foot_point.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Samples per direction of the starting grid, how many of the nearest samples are refined (a
// folded or strongly curved surface can trap one start in a local minimum), and steps each.
constexpr int grid_samples = 24;
constexpr int starts = 6;
constexpr int refinement_steps = 40;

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

struct Domain {
    double u_min, u_max, v_min, v_max;
};

struct Start {
    double distance;
    double u;
    double v;
};

// Gauss-Newton from (u, v); each step is halved until it brings the point closer, and the search
// ends when no step does.
std::optional<SurfaceFootPoint> refine(const KernelApi& api, int handle, const Domain& d, const Eigen::Vector3d& target,
                                       double u, double v)
{
    auto frame = frame_at(api, handle, u, v);
    for (int step = 0; frame && step < refinement_steps; ++step) {
        Eigen::Matrix<double, 3, 2> jacobian;
        jacobian << frame->su, frame->sv;
        const Eigen::Matrix2d normal_matrix = jacobian.transpose() * jacobian;
        if (std::abs(normal_matrix.determinant()) < 1e-30) {
            break;
        }
        const Eigen::Vector2d delta = normal_matrix.ldlt().solve(jacobian.transpose() * (target - frame->point));
        const double present = (target - frame->point).squaredNorm();
        bool improved = false;
        for (double scale = 1.0; scale > 1e-6 && !improved; scale *= 0.5) {
            const double next_u = std::clamp(u + scale * delta.x(), d.u_min, d.u_max);
            const double next_v = std::clamp(v + scale * delta.y(), d.v_min, d.v_max);
            auto next = frame_at(api, handle, next_u, next_v);
            if (next && (target - next->point).squaredNorm() < present) {
                u = next_u;
                v = next_v;
                frame = next;
                improved = true;
            }
        }
        if (!improved) {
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

// The surface's domain, when the kernel offers the evaluators a search needs and knows the surface.
std::optional<Domain> searchable_domain(const KernelApi& api, int surface_handle)
{
    if (api.get_surface_parameter_domain == nullptr || api.evaluate_surface_at_parameter == nullptr ||
        api.get_surface_first_derivatives == nullptr) {
        return std::nullopt;
    }
    Domain d{};
    if (api.get_surface_parameter_domain(surface_handle, &d.u_min, &d.u_max, &d.v_min, &d.v_max) != 0) {
        return std::nullopt;
    }
    return d;
}

} // namespace

std::optional<SurfaceFootPoint> surface_foot_point(const KernelApi& api, int surface_handle,
                                                   const Eigen::Vector3d& target)
{
    const auto domain = searchable_domain(api, surface_handle);
    if (!domain) {
        return std::nullopt;
    }
    const Domain& d = *domain;
    std::vector<Start> samples;
    for (int i = 0; i < grid_samples; ++i) {
        for (int j = 0; j < grid_samples; ++j) {
            const double u = d.u_min + (d.u_max - d.u_min) * i / (grid_samples - 1);
            const double v = d.v_min + (d.v_max - d.v_min) * j / (grid_samples - 1);
            const HostPoint3D p = api.evaluate_surface_at_parameter(surface_handle, u, v);
            samples.push_back({(Eigen::Vector3d(p.x, p.y, p.z) - target).squaredNorm(), u, v});
        }
    }
    const auto last = samples.begin() + std::min<std::ptrdiff_t>(starts, std::ssize(samples));
    std::partial_sort(samples.begin(), last, samples.end(),
                      [](const Start& a, const Start& b) { return a.distance < b.distance; });
    std::optional<SurfaceFootPoint> best;
    for (auto start = samples.begin(); start != last; ++start) {
        const auto foot = refine(api, surface_handle, d, target, start->u, start->v);
        if (foot && (!best || foot->distance < best->distance)) {
            best = foot;
        }
    }
    return best;
}

std::optional<SurfaceFootPoint> surface_foot_point_from(const KernelApi& api, int surface_handle,
                                                        const Eigen::Vector3d& target, double u, double v)
{
    const auto domain = searchable_domain(api, surface_handle);
    if (!domain) {
        return std::nullopt;
    }
    const Domain& d = *domain;
    return refine(api, surface_handle, d, target, std::clamp(u, d.u_min, d.u_max), std::clamp(v, d.v_min, d.v_max));
}
