#include "dialogs/continuity/constraint_geometry.h"

#include "binding/safe_tolvane.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace constraint_geometry {

namespace {

constexpr int centre_samples = 20;
constexpr int search_samples = 50;
constexpr int refinement_steps = 40;

bool is_u_edge(int boundary)
{
    return boundary == 0 || boundary == 1;
}

bool is_max_edge(int boundary)
{
    return boundary == 1 || boundary == 3;
}

} // namespace

QString boundary_name(int boundary)
{
    static const std::array<QString, 4> names = {"U Min", "U Max", "V Min", "V Max"};
    return boundary >= 0 && boundary <= 3 ? names[std::size_t(boundary)] : QString("Boundary %1").arg(boundary);
}

SurfaceEdges::SurfaceEdges(SafeTolvane& kernel, int surface)
    : kernel_(kernel), surface_(surface), ranges_(kernel.get_surface_parameter_ranges(surface))
{
}

Eigen::Vector2d SurfaceEdges::parameters(int boundary, double t) const
{
    const ParameterRanges& r = *ranges_;
    const double u = r.u_min + t * (r.u_max - r.u_min);
    const double v = r.v_min + t * (r.v_max - r.v_min);
    switch (boundary) {
    case 0:
        return {r.u_min, v};
    case 1:
        return {r.u_max, v};
    case 2:
        return {u, r.v_min};
    default:
        return {u, r.v_max};
    }
}

std::optional<Eigen::Vector3d> SurfaceEdges::point(int boundary, double t) const
{
    if (!ranges_) {
        return std::nullopt;
    }
    const Eigen::Vector2d uv = parameters(boundary, t);
    return kernel_.evaluate_surface_at_parameter(surface_, uv.x(), uv.y());
}

std::optional<Eigen::Vector3d> SurfaceEdges::centre(int boundary) const
{
    Eigen::Vector3d sum = Eigen::Vector3d::Zero();
    for (int i = 0; i < centre_samples; ++i) {
        const auto p = point(boundary, double(i) / (centre_samples - 1));
        if (!p) {
            return std::nullopt;
        }
        sum += *p;
    }
    return sum / centre_samples;
}

std::optional<double> SurfaceEdges::nearest(int boundary, const Eigen::Vector3d& target) const
{
    const auto distance = [&](double t) -> std::optional<double> {
        const auto p = point(boundary, t);
        return p ? std::optional<double>((*p - target).norm()) : std::nullopt;
    };
    int best = 0;
    double best_distance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < search_samples; ++i) {
        const auto d = distance(double(i) / (search_samples - 1));
        if (!d) {
            return std::nullopt;
        }
        if (*d < best_distance) {
            best_distance = *d;
            best = i;
        }
    }
    // Golden-section search between the neighbours of the nearest sample.
    double low = double(std::max(best - 1, 0)) / (search_samples - 1);
    double high = double(std::min(best + 1, search_samples - 1)) / (search_samples - 1);
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    for (int step = 0; step < refinement_steps; ++step) {
        const double a = high - ratio * (high - low);
        const double b = low + ratio * (high - low);
        const auto da = distance(a);
        const auto db = distance(b);
        if (!da || !db) {
            return std::nullopt;
        }
        if (*da < *db) {
            high = b;
        } else {
            low = a;
        }
    }
    return (low + high) / 2.0;
}

double SurfaceEdges::Frame::normal_curvature(const Eigen::Vector3d& direction) const
{
    Eigen::Matrix<double, 3, 2> basis;
    basis << su, sv;
    const Eigen::Vector2d ab = basis.colPivHouseholderQr().solve(direction);
    const double first = (basis * ab).squaredNorm();
    if (first <= 0.0) {
        return 0.0;
    }
    const double second =
        ab.x() * ab.x() * suu.dot(normal) + 2.0 * ab.x() * ab.y() * suv.dot(normal) + ab.y() * ab.y() * svv.dot(normal);
    return second / first;
}

std::optional<SurfaceEdges::Frame> SurfaceEdges::frame(int boundary, double t) const
{
    if (!ranges_) {
        return std::nullopt;
    }
    const Eigen::Vector2d uv = parameters(boundary, t);
    const auto p = kernel_.evaluate_surface_at_parameter(surface_, uv.x(), uv.y());
    const auto first = kernel_.get_surface_first_derivatives(surface_, uv.x(), uv.y());
    const auto second = kernel_.get_surface_second_derivatives(surface_, uv.x(), uv.y());
    if (!p || !first || !second) {
        return std::nullopt;
    }
    Frame f;
    f.point = *p;
    f.su = first->su;
    f.sv = first->sv;
    f.suu = second->suu;
    f.svv = second->svv;
    f.suv = second->suv;
    const double sign = is_max_edge(boundary) ? 1.0 : -1.0;
    f.outward = sign * (is_u_edge(boundary) ? f.su : f.sv);
    f.outward_second = is_u_edge(boundary) ? f.suu : f.svv;
    f.along = is_u_edge(boundary) ? f.sv : f.su;
    const Eigen::Vector3d n = f.su.cross(f.sv);
    if (!(n.norm() > 0.0) || !n.allFinite()) {
        return std::nullopt;
    }
    f.normal = n.normalized();
    return f;
}

std::optional<std::pair<int, int>> match_boundaries(SafeTolvane& kernel, int editing_surface, int neighbour)
{
    const SurfaceEdges editing(kernel, editing_surface);
    const SurfaceEdges other(kernel, neighbour);
    if (!editing.valid() || !other.valid()) {
        return std::nullopt;
    }
    std::array<Eigen::Vector3d, 4> editing_centres;
    std::array<Eigen::Vector3d, 4> other_centres;
    for (int b = 0; b < 4; ++b) {
        const auto e = editing.centre(b);
        const auto o = other.centre(b);
        if (!e || !o) {
            return std::nullopt;
        }
        editing_centres[std::size_t(b)] = *e;
        other_centres[std::size_t(b)] = *o;
    }
    std::pair<int, int> best{0, 0};
    double best_distance = std::numeric_limits<double>::infinity();
    for (int e = 0; e < 4; ++e) {
        for (int o = 0; o < 4; ++o) {
            const double d = (editing_centres[std::size_t(e)] - other_centres[std::size_t(o)]).norm();
            if (d < best_distance) {
                best_distance = d;
                best = {e, o};
            }
        }
    }
    return best;
}

std::optional<int> facing_boundary(SafeTolvane& kernel, int surface, int neighbour, int neighbour_boundary)
{
    const SurfaceEdges edges(kernel, surface);
    const auto target = SurfaceEdges(kernel, neighbour).centre(neighbour_boundary);
    if (!edges.valid() || !target) {
        return std::nullopt;
    }
    std::optional<int> best;
    double best_distance = std::numeric_limits<double>::infinity();
    for (int b = 0; b < 4; ++b) {
        const auto c = edges.centre(b);
        if (!c) {
            return std::nullopt;
        }
        if ((*c - *target).norm() < best_distance) {
            best_distance = (*c - *target).norm();
            best = b;
        }
    }
    return best;
}

std::optional<SeamQuality> measure_seam(SafeTolvane& kernel, int surface, int neighbour, int neighbour_boundary,
                                        int samples)
{
    const auto facing = facing_boundary(kernel, surface, neighbour, neighbour_boundary);
    if (!facing || samples < 2) {
        return std::nullopt;
    }
    const SurfaceEdges edges(kernel, surface);
    const SurfaceEdges other(kernel, neighbour);
    SeamQuality quality;
    quality.facing_boundary = *facing;
    for (int i = 0; i < samples; ++i) {
        const auto there = other.frame(neighbour_boundary, double(i) / (samples - 1));
        if (!there) {
            return std::nullopt;
        }
        const auto t = edges.nearest(*facing, there->point);
        const auto here = t ? edges.frame(*facing, *t) : std::nullopt;
        if (!here) {
            return std::nullopt;
        }
        quality.gap = std::max(quality.gap, (here->point - there->point).norm());
        // Tangent planes agree whichever way each normal points.
        const double cosine = std::clamp(std::abs(here->normal.dot(there->normal)), 0.0, 1.0);
        quality.angle_degrees = std::max(quality.angle_degrees, std::acos(cosine) * 180.0 / std::numbers::pi);
        // The normal curvature across the seam, both signed by the neighbour's normal.
        const Eigen::Vector3d tangent = there->along.normalized();
        const Eigen::Vector3d across = (there->outward - there->outward.dot(tangent) * tangent).normalized();
        const double orientation = here->normal.dot(there->normal) < 0.0 ? -1.0 : 1.0;
        const double jump =
            std::abs(orientation * here->normal_curvature(across) - there->normal_curvature(across));
        quality.curvature_jump = std::max(quality.curvature_jump, jump);
    }
    return quality;
}

} // namespace constraint_geometry
