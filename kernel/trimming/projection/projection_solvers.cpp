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

constexpr int kGuessSamples = 9;
constexpr double kBoundsEpsilon = 1e-6;
const Vector3D kDefaultDirection(0.0, 0.0, -1.0);

struct Bounds {
    explicit Bounds(const Surface& surface)
        : domain(surface.getParameterDomain()), periodicU(surface.isPeriodicU()), periodicV(surface.isPeriodicV())
    {
    }
    double clampU(double u) const { return periodicU ? u : std::clamp(u, domain.uMin, domain.uMax); }
    double clampV(double v) const { return periodicV ? v : std::clamp(v, domain.vMin, domain.vMax); }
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
    case ProjectionType::CLOSEST_POINT:
        return Vector3D(0.0, 0.0, 1.0);
    }
    return kDefaultDirection;
}

SurfacePointSolve ProjectionSolvers::newton_raphson_surface_projection(const Point3D& point, const Surface& surface,
                                                                       double uStart, double vStart,
                                                                       const UnifiedProjectionParams& params)
{
    const Bounds bounds(surface);
    const double stepTolerance = params.convergence_tolerance * bounds.scale();
    SurfacePointSolve solve{bounds.clampU(uStart), bounds.clampV(vStart), false};
    for (int k = 0; k < params.max_iterations; ++k) {
        const auto e = surface.evaluateDerivatives(solve.u, solve.v, 2);
        if (!e.valid)
            return solve;
        const Eigen::Vector3d r = vec(e.point) - vec(point);
        const Eigen::Vector3d su = vec(e.du), sv = vec(e.dv);
        const double fu = su.dot(r), fv = sv.dot(r);
        const double j11 = su.dot(su) + r.dot(vec(e.duu));
        const double j12 = su.dot(sv) + r.dot(vec(e.duv));
        const double j22 = sv.dot(sv) + r.dot(vec(e.dvv));
        const double det = j11 * j22 - j12 * j12;
        double du = 0.0, dv = 0.0;
        if (std::abs(det) > 1e-300 && det > 0.0) {
            du = (-fu * j22 + fv * j12) / det;
            dv = (fu * j12 - fv * j11) / det;
        } else {
            // Not a minimum's neighbourhood: a gradient step scaled by the first derivatives.
            du = -fu / std::max(su.squaredNorm(), 1e-300);
            dv = -fv / std::max(sv.squaredNorm(), 1e-300);
        }
        const double u = bounds.clampU(solve.u + du);
        const double v = bounds.clampV(solve.v + dv);
        const bool small = std::abs(u - solve.u) <= stepTolerance && std::abs(v - solve.v) <= stepTolerance;
        solve.u = u;
        solve.v = v;
        if (small) {
            solve.converged = true;
            return solve;
        }
    }
    return solve;
}

UVS ProjectionSolvers::newton_directional_projection(const Point3D& point, const Vector3D& direction,
                                                     const Surface& surface, double uStart, double vStart,
                                                     const UnifiedProjectionParams& params)
{
    if (direction.magnitude() < 1e-12)
        return {uStart, vStart, 0.0, false};
    const Bounds bounds(surface);
    const double stepTolerance = params.convergence_tolerance * bounds.scale();
    const Eigen::Vector3d d = vec(direction).normalized();
    double u = bounds.clampU(uStart), v = bounds.clampV(vStart), s = 0.0;
    for (int k = 0; k < params.max_iterations; ++k) {
        const auto e = surface.evaluateDerivatives(u, v, 1);
        if (!e.valid)
            break;
        const Eigen::Vector3d f = vec(e.point) - (vec(point) + s * d);
        Eigen::Matrix3d j;
        j.col(0) = vec(e.du);
        j.col(1) = vec(e.dv);
        j.col(2) = -d;
        if (std::abs(j.determinant()) < 1e-14 * std::max(1.0, vec(e.du).norm() * vec(e.dv).norm()))
            break;
        const Eigen::Vector3d step = j.colPivHouseholderQr().solve(-f);
        const double largest = step.head<2>().cwiseAbs().maxCoeff();
        const double factor = largest > 0.5 * bounds.scale() ? 0.5 * bounds.scale() / largest : 1.0;
        const double nu = bounds.clampU(u + factor * step[0]);
        const double nv = bounds.clampV(v + factor * step[1]);
        s += factor * step[2];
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
    return {u, v, s, false};
}

std::pair<double, double> ProjectionSolvers::find_initial_uv_guess(const Point3D& point, const Surface& surface)
{
    const Bounds bounds(surface);
    const auto& d = bounds.domain;
    std::pair<double, double> best((d.uMin + d.uMax) / 2.0, (d.vMin + d.vMax) / 2.0);
    double bestDistance = std::numeric_limits<double>::max();
    const auto consider = [&](double u, double v) {
        const double distance = surface.evaluate(u, v).distanceTo(point);
        if (std::isfinite(distance) && distance < bestDistance) {
            bestDistance = distance;
            best = {u, v};
        }
    };
    for (int i = 0; i < kGuessSamples; ++i)
        for (int j = 0; j < kGuessSamples; ++j)
            consider(d.uMin + i * d.uLength() / (kGuessSamples - 1), d.vMin + j * d.vLength() / (kGuessSamples - 1));
    try {
        const auto [u, v] = surface.getClosestParameter(point);
        if (std::isfinite(u) && std::isfinite(v))
            consider(bounds.clampU(u), bounds.clampV(v));
    } catch (const std::exception&) {
        // The sampling above stands.
    }
    return best;
}

bool ProjectionSolvers::is_within_surface_bounds(double u, double v, const Surface& surface)
{
    const Bounds bounds(surface);
    const auto& d = bounds.domain;
    const bool uInside = bounds.periodicU || (d.uMin - kBoundsEpsilon <= u && u <= d.uMax + kBoundsEpsilon);
    const bool vInside = bounds.periodicV || (d.vMin - kBoundsEpsilon <= v && v <= d.vMax + kBoundsEpsilon);
    return uInside && vInside;
}

UVS ProjectionSolvers::handle_multiple_intersections(const std::vector<UVS>& hits, MultipleHitsPolicy policy)
{
    if (hits.empty())
        return {};
    if (policy == MultipleHitsPolicy::ALL)
        return hits.front();
    return *std::min_element(hits.begin(), hits.end(), [](const UVS& a, const UVS& b) { return a.s < b.s; });
}

} // namespace orn::projection
