/*
 * Carries a single point onto a surface, either to its nearest surface point or along a ray. The
 * ray solve is a damped Newton iteration over u, v and the travel s, and it needs a start near the
 * hit, which the closest-point search can supply. Bounded parameters are clamped to the domain
 * while periodic ones run free. No state is kept between calls, and failure is reported through
 * the valid flag of the returned record.
 */
#include "trimming/projection/projection_solvers.h"

#include "surfaces/surface.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orn::projection {

using foundation::Point3D;
using foundation::Vector3D;
using geometry::Surface;

namespace {

constexpr double kBoundsEpsilon = 1e-6;
const Vector3D kDefaultDirection(0.0, 0.0, -1.0);

struct Bounds {
    explicit Bounds(const Surface& surface)
        : domain(surface.getParameterDomain()), periodicU(surface.isPeriodicU()), periodicV(surface.isPeriodicV())
    {
    }
    double clampU(double u) const { return periodicU ? u : std::clamp(u, domain.uMin, domain.uMax); }
    double clampV(double v) const { return periodicV ? v : std::clamp(v, domain.vMin, domain.vMax); }
    // Never below 1, so step limits and tolerances derived from it do not collapse on a tiny
    // domain: a 0.01 by 0.02 domain gives 1, a 200 by 3 domain gives 200.
    double scale() const { return std::max({1.0, domain.uLength(), domain.vLength()}); }

    geometry::ParameterDomain domain;
    bool periodicU;
    bool periodicV;
};

Eigen::Vector3d vec(const Vector3D& v) { return v.asVector(); }
Eigen::Vector3d vec(const Point3D& p) { return Eigen::Vector3d(p.x(), p.y(), p.z()); }

} // namespace

Vector3D ProjectionSolvers::resolve_projection_direction(ProjectionType type, const Vector3D& direction,
                                                         const Surface& surface, std::pair<double, double> uv)
{
    switch (type) {
    case ProjectionType::VIEW:
    case ProjectionType::CUSTOM_VECTOR:
        return direction.magnitude() > 1e-12 ? direction.normalized() : kDefaultDirection;
    case ProjectionType::SURFACE_NORMAL: {
        const Vector3D normal = surface.getNormal(uv.first, uv.second);
        return normal.magnitude() > 1e-12 ? normal.normalized() : kDefaultDirection;
    }
    // A fixed unit vector that depends on neither the point nor the surface.
    case ProjectionType::CLOSEST_POINT:
        return Vector3D(0.0, 0.0, 1.0);
    }
    return kDefaultDirection;
}

geometry::SurfaceFoot ProjectionSolvers::closest_surface_point(const Point3D& point, const Surface& surface)
{
    return geometry::closestPointOnSurface(surface, point);
}

UVS ProjectionSolvers::newton_directional_projection(const Point3D& point, const Vector3D& direction,
                                                     const Surface& surface, double uStart, double vStart,
                                                     const UnifiedProjectionParams& params)
{
    if (direction.magnitude() < 1e-12)
        return {uStart, vStart, 0.0, false};
    const Bounds bounds(surface);
    // With the default 1e-12 and a domain 200 long this is 2e-10; the same bound is applied to u,
    // v and s.
    const double stepTolerance = params.convergence_tolerance * bounds.scale();
    const Eigen::Vector3d d = vec(direction).normalized();
    double u = bounds.clampU(uStart), v = bounds.clampV(vStart), s = 0.0;
    for (int k = 0; k < params.max_iterations; ++k) {
        const auto e = surface.evaluateDerivatives(u, v, 1);
        if (!e.valid)
            break;
        // The residual is the gap from the ray point to the surface point; its derivatives by u, v
        // and s are the columns du, dv and -d below.
        const Eigen::Vector3d f = vec(e.point) - (vec(point) + s * d);
        Eigen::Matrix3d j;
        j.col(0) = vec(e.du);
        j.col(1) = vec(e.dv);
        j.col(2) = -d;
        // The determinant vanishes when the ray runs within the tangent plane or when du and dv
        // are parallel or zero. No unique step exists then, so the solve ends without a hit.
        if (std::abs(j.determinant()) < 1e-14 * std::max(1.0, vec(e.du).norm() * vec(e.dv).norm()))
            break;
        const Eigen::Vector3d step = j.colPivHouseholderQr().solve(-f);
        const double largest = step.head<2>().cwiseAbs().maxCoeff();
        // Caps the larger of the u and v steps at half the scale and shrinks all three components
        // alike, keeping the step's direction. With scale 1 and a u step of 2 the factor is 0.25,
        // so s also moves a quarter of its step.
        const double factor = largest > 0.5 * bounds.scale() ? 0.5 * bounds.scale() / largest : 1.0;
        const double nu = bounds.clampU(u + factor * step[0]);
        const double nv = bounds.clampV(v + factor * step[1]);
        s += factor * step[2];
        // Measured after clamping, so a parameter pinned at an edge counts as settled; s is not
        // clamped and has to settle on its own.
        const bool small = std::abs(nu - u) <= stepTolerance && std::abs(nv - v) <= stepTolerance &&
                           std::abs(factor * step[2]) <= stepTolerance;
        u = nu;
        v = nv;
        if (small) {
            // A clamped iterate that stopped at an edge is no hit: check the residual.
            const auto at = surface.evaluate(u, v);
            const double miss = (vec(at) - (vec(point) + s * d)).norm();
            return {u, v, s, miss <= 1e3 * stepTolerance};
        }
    }
    // Reached on a failed evaluation, a singular system or exhausted iterations; the last iterate
    // is returned but marked invalid.
    return {u, v, s, false};
}

// Falls back to the middle of the domain when no foot is found, for example (1, 2) for u in [0, 2]
// and v in [0, 4].
std::pair<double, double> ProjectionSolvers::find_initial_uv_guess(const Point3D& point, const Surface& surface)
{
    const geometry::SurfaceFoot foot = geometry::closestPointOnSurface(surface, point);
    const auto d = surface.getParameterDomain();
    return foot.found ? std::pair{foot.u, foot.v} : std::pair{(d.uMin + d.uMax) / 2.0, (d.vMin + d.vMax) / 2.0};
}

bool ProjectionSolvers::is_within_surface_bounds(double u, double v, const Surface& surface)
{
    const Bounds bounds(surface);
    const auto& d = bounds.domain;
    // The slack is absolute in parameter units: a domain [0, 1] accepts 1.0000005 but not 1.00001.
    const bool uInside = bounds.periodicU || (d.uMin - kBoundsEpsilon <= u && u <= d.uMax + kBoundsEpsilon);
    const bool vInside = bounds.periodicV || (d.vMin - kBoundsEpsilon <= v && v <= d.vMax + kBoundsEpsilon);
    return uInside && vInside;
}

// An empty list gives a default record, which is invalid. Hits at s = 5, -2 and 3 give 5 under ALL
// and -2 under the other policies; equal values keep the earlier hit. The valid flags are not
// consulted here.
UVS ProjectionSolvers::handle_multiple_intersections(const std::vector<UVS>& hits, MultipleHitsPolicy policy)
{
    if (hits.empty())
        return {};
    if (policy == MultipleHitsPolicy::ALL)
        return hits.front();
    return *std::min_element(hits.begin(), hits.end(), [](const UVS& a, const UVS& b) { return a.s < b.s; });
}

} // namespace orn::projection
