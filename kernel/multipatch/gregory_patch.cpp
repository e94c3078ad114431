#include "multipatch/gregory_patch.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace tolvane::g2_system::gregory_patch {

namespace {

const Eigen::Vector2d kCentre(0.5, 0.5);

// Points per side where the face's width across each side is read.
constexpr int kWidthSamplesPerSide = 32;

// Corner angles of the regular N-gon: side 0 lies at the bottom; the four-sided domain is the unit
// square itself.
double circumradius(int sides)
{
    return sides == 4 ? std::sqrt(0.5) : 0.5;
}

double cornerAngle(int corner, int sides)
{
    return -std::numbers::pi / 2 - std::numbers::pi / sides + 2 * std::numbers::pi * corner / sides;
}

Eigen::Vector2d rotated(const Eigen::Vector2d& v, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {c * v.x() - s * v.y(), s * v.x() + c * v.y()};
}

// Two directions from the point towards the inside of the convex domain: the direction to the
// centre turned by ∓45°, which never leaves a regular polygon from any point of it.
std::pair<Eigen::Vector2d, Eigen::Vector2d> inwardPair(const Eigen::Vector2d& point)
{
    Eigen::Vector2d towards = kCentre - point;
    towards = towards.norm() > 1e-12 ? towards.normalized() : Eigen::Vector2d(1.0, 0.0);
    return {rotated(towards, -std::numbers::pi / 4), rotated(towards, std::numbers::pi / 4)};
}

} // namespace

Eigen::Vector3d PatchJet::normal() const
{
    return along_a.cross(along_b).normalized();
}

double PatchJet::normal_curvature(const Eigen::Vector3d& direction) const
{
    Eigen::Matrix<double, 3, 2> basis;
    basis << along_a, along_b;
    const Eigen::Vector2d w = basis.colPivHouseholderQr().solve(direction);
    const Eigen::Vector3d n = normal();
    const double second = w.x() * w.x() * along_aa.dot(n) + 2 * w.x() * w.y() * along_ab.dot(n) +
                          w.y() * w.y() * along_bb.dot(n);
    const double first = (basis * w).squaredNorm();
    return second / first;
}

GregoryPatch::GregoryPatch(std::vector<Ribbon> ribbons) : ribbons_(std::move(ribbons))
{
    const int n = num_sides();
    if (n < 3)
        throw std::invalid_argument("a patch needs at least three sides");
    for (int i = 0; i < n; ++i) {
        const double angle = cornerAngle(i, n);
        corners_.push_back(kCentre + circumradius(n) * Eigen::Vector2d(std::cos(angle), std::sin(angle)));
    }
    // Each side's distance runs across the face as a whole: the face's width across the side (how
    // far across the side's curve the ribbon reaches the rest of the boundary, as arc length)
    // over the domain's width across the same side. A side's own length would send the ribbons
    // of a long narrow face far beyond its other sides.
    std::vector<std::vector<RibbonFrame>> boundary;
    for (const Ribbon& r : ribbons_) {
        boundary.emplace_back();
        for (int k = 0; k <= kWidthSamplesPerSide; ++k)
            boundary.back().push_back(r.frame(static_cast<double>(k) / kWidthSamplesPerSide));
    }
    for (int i = 0; i < n; ++i) {
        double face_width = 0.0;
        for (int j = 0; j < n; ++j)
            if (j != i)
                for (const RibbonFrame& p : boundary[static_cast<std::size_t>(j)]) {
                    const RibbonFrame* q = &boundary[static_cast<std::size_t>(i)].front();
                    for (const RibbonFrame& candidate : boundary[static_cast<std::size_t>(i)])
                        if ((p.position - candidate.position).squaredNorm() < (p.position - q->position).squaredNorm())
                            q = &candidate;
                    face_width = std::max(face_width, Ribbon::reach(*q, p.position));
                }
        double domain_width = 0.0;
        for (int corner = 0; corner < n; ++corner)
            domain_width = std::max(domain_width, distance_to_side(domain_corner(corner), i));
        model_scale_.push_back(face_width / domain_width);
    }
}

Eigen::Vector2d GregoryPatch::domain_corner(int corner) const
{
    return corners_[static_cast<std::size_t>(corner)];
}

Eigen::Vector2d GregoryPatch::side_point(int side, double s) const
{
    // In a regular polygon the side parameter is the plain fraction along the side.
    const int n = num_sides();
    return (1.0 - s) * domain_corner(side) + s * domain_corner((side + 1) % n);
}

Eigen::Vector2d GregoryPatch::inward_normal(int side) const
{
    const Eigen::Vector2d along = domain_corner((side + 1) % num_sides()) - domain_corner(side);
    return Eigen::Vector2d(-along.y(), along.x()).normalized();
}

double GregoryPatch::distance_to_side(const Eigen::Vector2d& point, int side) const
{
    return std::max(0.0, (point - domain_corner(side)).dot(inward_normal(side)));
}

Eigen::Vector2d GregoryPatch::domain_point(double u, double v) const
{
    const int n = num_sides();
    if (n == 4)
        return {u, v};
    // Square onto the disc (the elliptical grid mapping keeps the boundary on the circle) ...
    const double x = 2 * u - 1;
    const double y = 2 * v - 1;
    const double dx = x * std::sqrt(std::max(0.0, 1 - y * y / 2));
    const double dy = y * std::sqrt(std::max(0.0, 1 - x * x / 2));
    const double r = std::hypot(dx, dy);
    if (r < 1e-15)
        return kCentre;
    // ... then each radius stretched to reach the polygon's side in its direction.
    const double theta = std::atan2(dy, dx);
    const double sector = 2 * std::numbers::pi / n;
    const double from_first = std::fmod(theta - cornerAngle(0, n) + 4 * std::numbers::pi, 2 * std::numbers::pi);
    const int side = std::min(n - 1, static_cast<int>(from_first / sector));
    const double side_direction = cornerAngle(side, n) + std::numbers::pi / n;
    const double apothem = circumradius(n) * std::cos(std::numbers::pi / n);
    const double reach = apothem / std::cos(theta - side_direction);
    return kCentre + r * reach * Eigen::Vector2d(std::cos(theta), std::sin(theta));
}

Eigen::Vector3d GregoryPatch::evaluate_domain(const Eigen::Vector2d& point) const
{
    const int n = num_sides();
    std::vector<double> d(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        d[static_cast<std::size_t>(i)] = distance_to_side(point, i);
    auto at = [&](int i) { return d[static_cast<std::size_t>((i + n) % n)]; };

    // Weight of side i: the product of the cubed distances to every other side.
    std::vector<double> weights(static_cast<std::size_t>(n), 1.0);
    double total = 0.0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            if (j != i)
                weights[static_cast<std::size_t>(i)] *= at(j) * at(j) * at(j);
        total += weights[static_cast<std::size_t>(i)];
    }
    if (total <= 0.0) {
        // At a corner (two distances zero) every product vanishes: the patch is the corner point.
        int nearest = 0;
        for (int i = 1; i < n; ++i)
            if ((point - domain_corner(i)).norm() < (point - domain_corner(nearest)).norm())
                nearest = i;
        return ribbons_[static_cast<std::size_t>(nearest)].position(0.0);
    }

    Eigen::Vector3d result = Eigen::Vector3d::Zero();
    for (int i = 0; i < n; ++i) {
        const double weight = weights[static_cast<std::size_t>(i)] / total;
        if (weight == 0.0)
            continue;
        const double before = at(i - 1);
        const double after = at(i + 1);
        const double s = before + after > 0.0 ? before / (before + after) : 0.5;
        const double h = at(i) * model_scale_[static_cast<std::size_t>(i)];
        result += weight * ribbons_[static_cast<std::size_t>(i)].evaluate(s, h);
    }
    return result;
}

Eigen::Vector3d GregoryPatch::evaluate(double u, double v) const
{
    return evaluate_domain(domain_point(u, v));
}

Eigen::Vector3d GregoryPatch::evaluate_normal(double u, double v) const
{
    const Eigen::Vector2d p = domain_point(u, v);
    const auto [a, b] = inwardPair(p);
    constexpr double h = 1e-5;
    const Eigen::Vector3d f0 = evaluate_domain(p);
    const Eigen::Vector3d su = (-3 * f0 + 4 * evaluate_domain(p + h * a) - evaluate_domain(p + 2 * h * a)) / (2 * h);
    const Eigen::Vector3d sv = (-3 * f0 + 4 * evaluate_domain(p + h * b) - evaluate_domain(p + 2 * h * b)) / (2 * h);
    // a × b points out of the domain's plane (b is a turned by +90°), as the corners run.
    return su.cross(sv).normalized();
}

PatchJet GregoryPatch::jet(const Eigen::Vector2d& point, const Eigen::Vector2d& a, const Eigen::Vector2d& b,
                           double step) const
{
    auto quotients = [&](double h) {
        auto f = [&](int i, int j) -> Eigen::Vector3d { return evaluate_domain(point + h * (i * a + j * b)); };
        auto forward_first = [&](int i) -> Eigen::Vector3d { return (-3 * f(i, 0) + 4 * f(i, 1) - f(i, 2)) / (2 * h); };
        PatchJet result;
        result.position = f(0, 0);
        result.along_a = (f(1, 0) - f(-1, 0)) / (2 * h);
        result.along_b = forward_first(0);
        result.along_aa = (f(1, 0) - 2 * result.position + f(-1, 0)) / (h * h);
        result.along_ab = (forward_first(1) - forward_first(-1)) / (2 * h);
        result.along_bb = (2 * result.position - 5 * f(0, 1) + 4 * f(0, 2) - f(0, 3)) / (h * h);
        return result;
    };
    // Every quotient is second-order accurate; Richardson's step halving removes that error term.
    const PatchJet coarse = quotients(step);
    const PatchJet fine = quotients(step / 2);
    auto extrapolate = [](const Eigen::Vector3d& c, const Eigen::Vector3d& f) -> Eigen::Vector3d {
        return (4 * f - c) / 3;
    };
    PatchJet result;
    result.position = fine.position;
    result.along_a = extrapolate(coarse.along_a, fine.along_a);
    result.along_b = extrapolate(coarse.along_b, fine.along_b);
    result.along_aa = extrapolate(coarse.along_aa, fine.along_aa);
    result.along_ab = extrapolate(coarse.along_ab, fine.along_ab);
    result.along_bb = extrapolate(coarse.along_bb, fine.along_bb);
    return result;
}

void tessellate_patch(const GregoryPatch& patch, int n_u, int n_v, std::vector<Eigen::Vector3d>& points,
                      std::vector<Eigen::Vector3d>& normals, std::vector<std::array<int, 3>>& triangles)
{
    if (n_u < 2 || n_v < 2)
        throw std::invalid_argument("a tessellation needs at least two points each way");
    points.clear();
    normals.clear();
    triangles.clear();
    points.reserve(static_cast<std::size_t>(n_u) * static_cast<std::size_t>(n_v));
    normals.reserve(points.capacity());
    for (int j = 0; j < n_v; ++j)
        for (int i = 0; i < n_u; ++i) {
            const double u = static_cast<double>(i) / (n_u - 1);
            const double v = static_cast<double>(j) / (n_v - 1);
            points.push_back(patch.evaluate(u, v));
            normals.push_back(patch.evaluate_normal(u, v));
        }
    triangles.reserve(static_cast<std::size_t>(2 * (n_u - 1) * (n_v - 1)));
    // How well a triangle follows the surface's own orientation: the smallest alignment of its
    // normal with the vertex normals, negative when it turns over.
    const auto facing = [&](int a, int b, int c) {
        const auto at = [&](int k) { return points[static_cast<std::size_t>(k)]; };
        const Eigen::Vector3d area = (at(b) - at(a)).cross(at(c) - at(a));
        double worst = std::numeric_limits<double>::infinity();
        for (int k : {a, b, c})
            worst = std::min(worst, area.dot(normals[static_cast<std::size_t>(k)]));
        return worst;
    };
    for (int j = 0; j + 1 < n_v; ++j)
        for (int i = 0; i + 1 < n_u; ++i) {
            const int k00 = j * n_u + i;
            const int k10 = k00 + 1;
            const int k11 = (j + 1) * n_u + i + 1;
            const int k01 = (j + 1) * n_u + i;
            // The diagonal whose worse triangle faces the surface's way better: where a domain
            // mapping flattens a cell (the square's corners on a polygon's side), the other one
            // would give a triangle turned over or of no area.
            if (std::min(facing(k00, k10, k11), facing(k00, k11, k01)) >=
                std::min(facing(k00, k10, k01), facing(k10, k11, k01))) {
                triangles.push_back({k00, k10, k11});
                triangles.push_back({k00, k11, k01});
            } else {
                triangles.push_back({k00, k10, k01});
                triangles.push_back({k10, k11, k01});
            }
        }
}

} // namespace tolvane::g2_system::gregory_patch
