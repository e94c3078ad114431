/*
 * Samples points and derivatives along the four boundaries of kernel surfaces and compares
 * surfaces through them. SurfaceEdges reads the parameter domain at construction and turns a
 * boundary number and a fraction into a surface parameter. Boundary centres decide which
 * boundaries belong together, and measure_seam builds on that choice: it walks the neighbour's
 * boundary and compares frames with the nearest points of the facing one. A failed evaluation
 * travels up as an empty optional, so a caller gets a complete answer or none.
 */
#include "dialogs/continuity/constraint_geometry.h"

#include "binding/safe_tolvane.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace constraint_geometry {

namespace {

constexpr int centre_samples = 20;
constexpr int search_samples = 50;

} // namespace

QString boundary_name(int boundary)
{
    // A number outside 0 to 3 still gets a readable name: 7 gives "Boundary 7".
    static const std::array<QString, 4> names = {"U Min", "U Max", "V Min", "V Max"};
    return boundary >= 0 && boundary <= 3 ? names[std::size_t(boundary)] : QString("Boundary %1").arg(boundary);
}

SurfaceEdges::SurfaceEdges(SafeTolvane& kernel, int surface)
    : kernel_(kernel), surface_(surface), domain_(constraint_system::surface_domain(kernel, surface))
{
}

std::optional<Eigen::Vector3d> SurfaceEdges::point(int boundary, double t) const
{
    if (!domain_) {
        return std::nullopt;
    }
    const constraint_system::SurfaceUv uv = constraint_system::side_parameter(*domain_, boundary, t);
    return kernel_.evaluate_surface_at_parameter(surface_, uv.u, uv.v);
}

std::optional<Eigen::Vector3d> SurfaceEdges::centre(int boundary) const
{
    Eigen::Vector3d sum = Eigen::Vector3d::Zero();
    for (int i = 0; i < centre_samples; ++i) {
        // Dividing by 19 instead of 20 puts the first sample at t = 0 and the last at t = 1, so
        // both end corners count in the mean.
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
    int best = 0;
    double best_distance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < search_samples; ++i) {
        const auto p = point(boundary, double(i) / (search_samples - 1));
        if (!p) {
            return std::nullopt;
        }
        // The strict comparison keeps the earlier sample on a tie, so a closed boundary whose two
        // ends coincide starts its refinement at t = 0.
        if ((*p - target).norm() < best_distance) {
            best_distance = (*p - target).norm();
            best = i;
        }
    }
    // The domain needs no test here: without one, the first call of point in the loop has already
    // returned. The refinement starts at the best sample, for example t = 10/49 ≈ 0.204 for best =
    // 10.
    const auto uv = constraint_system::nearest_on_side(
        kernel_, surface_, *domain_, boundary,
        constraint_system::side_parameter(*domain_, boundary, double(best) / (search_samples - 1)), target);
    return uv ? std::optional<double>(constraint_system::side_fraction(*domain_, boundary, *uv)) : std::nullopt;
}

std::optional<double> SurfaceEdges::Frame::across_curvature(int boundary) const
{
    // The sign of the result turns with the normal, so values from two surfaces can be compared
    // only after their normals are brought into line.
    const auto across = constraint_system::across_side_direction(differential, boundary);
    return across ? std::optional<double>(differential.second_form(*across, *across, normal)) : std::nullopt;
}

std::optional<SurfaceEdges::Frame> SurfaceEdges::frame(int boundary, double t) const
{
    if (!domain_) {
        return std::nullopt;
    }
    const auto evaluated =
        constraint_system::evaluate_differential(kernel_, surface_, constraint_system::side_parameter(*domain_, boundary, t));
    const auto normal = evaluated.frame ? evaluated.frame->normal() : std::nullopt;
    // Where no normal can be formed there is no frame, so the holder of a Frame can use its normal
    // without a test.
    if (!normal) {
        return std::nullopt;
    }
    const constraint_system::SurfaceDifferential& d = *evaluated.frame;
    const bool u_edge = !constraint_system::side_runs_along_u(boundary);
    // The raw derivative points towards growing u or v, which leads out of the surface at a
    // maximum boundary and into it at a minimum one.
    const double sign = boundary == 1 || boundary == 3 ? 1.0 : -1.0;
    // The second derivative takes no sign, because reversing the direction of travel negates it
    // twice.
    return Frame{d, *normal, sign * d.across_side(boundary), u_edge ? d.suu : d.svv};
}

std::optional<std::pair<int, int>> match_boundaries(SafeTolvane& kernel, int editing_surface, int neighbour)
{
    const SurfaceEdges editing(kernel, editing_surface);
    const SurfaceEdges other(kernel, neighbour);
    if (!editing.valid() || !other.valid()) {
        return std::nullopt;
    }
    // The eight centres are computed before the pairs are compared, which costs 8 × 20 = 160
    // evaluations; computing them inside the double loop would cost 640.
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
    // At least two samples are needed, since the loop divides by samples − 1.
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
        // The search goes by distance, so the two boundaries may run in opposite directions or at
        // different speeds.
        const auto t = edges.nearest(*facing, there->differential.point);
        const auto here = t ? edges.frame(*facing, *t) : std::nullopt;
        if (!here) {
            return std::nullopt;
        }
        quality.gap = std::max(quality.gap, (here->differential.point - there->differential.point).norm());
        // Tangent planes agree whichever way each normal points.
        const double cosine = std::clamp(std::abs(here->normal.dot(there->normal)), 0.0, 1.0);
        // The clamp above keeps acos in its domain when rounding lifts the product of two unit
        // normals slightly over 1. A cosine of 0.5 gives 60 degrees.
        quality.angle_degrees = std::max(quality.angle_degrees, std::acos(cosine) * 180.0 / std::numbers::pi);
        // The normal curvature across the seam, both signed by the neighbour's normal.
        const auto here_curvature = here->across_curvature(*facing);
        const auto there_curvature = there->across_curvature(neighbour_boundary);
        if (!here_curvature || !there_curvature) {
            return std::nullopt;
        }
        // With opposed normals, curvatures of 0.2 here and −0.2 there describe the same bend: the
        // factor −1 makes the jump |−0.2 + 0.2| = 0.
        const double orientation = here->normal.dot(there->normal) < 0.0 ? -1.0 : 1.0;
        const double jump = std::abs(orientation * *here_curvature - *there_curvature);
        quality.curvature_jump = std::max(quality.curvature_jump, jump);
    }
    return quality;
}

} // namespace constraint_geometry
