#include "surfaces/surface_projection.h"

#include <Eigen/Cholesky>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orn::geometry {

namespace {

constexpr int kMaxNewtonSteps = 50;
// Stop when a step moves the parameters by less than this fraction of the domain.
constexpr double kRelativeStep = 1e-14;

// x wrapped into [low, high) for a periodic direction, clamped to [low, high] otherwise: a foot
// point near a seam must be able to step across it rather than stop at the domain's end.
double intoDomain(double x, double low, double high, bool periodic)
{
    if (!periodic) {
        return std::clamp(x, low, high);
    }
    const double period = high - low;
    double wrapped = std::fmod(x - low, period);
    if (wrapped < 0.0) {
        wrapped += period;
    }
    return low + wrapped;
}

} // namespace

std::pair<double, double> closestParameterOnSurface(const Surface& surface, const Point3D& point, int uSamples,
                                                    int vSamples)
{
    const ParameterDomain d = surface.getParameterDomain();
    const Eigen::Vector3d target = point.asVector();
    uSamples = std::max(uSamples, 2);
    vSamples = std::max(vSamples, 2);

    Eigen::Vector2d best(d.uMin, d.vMin);
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < uSamples; ++i) {
        const double u = d.uMin + d.uLength() * i / (uSamples - 1);
        for (int j = 0; j < vSamples; ++j) {
            const double v = d.vMin + d.vLength() * j / (vSamples - 1);
            const double distance = (surface.evaluate(u, v).asVector() - target).squaredNorm();
            if (distance < bestDistance) {
                bestDistance = distance;
                best = {u, v};
            }
        }
    }

    return refineClosestParameter(surface, point, {best.x(), best.y()});
}

std::pair<double, double> refineClosestParameter(const Surface& surface, const Point3D& point,
                                                 std::pair<double, double> start)
{
    const ParameterDomain d = surface.getParameterDomain();
    const Eigen::Vector3d target = point.asVector();
    const double scale = std::max(d.uLength(), d.vLength());
    const bool periodicU = surface.isPeriodicU();
    const bool periodicV = surface.isPeriodicV();
    const auto kept = [&](const Eigen::Vector2d& p) {
        return Eigen::Vector2d(intoDomain(p.x(), d.uMin, d.uMax, periodicU), intoDomain(p.y(), d.vMin, d.vMax, periodicV));
    };
    Eigen::Vector2d uv = kept(Eigen::Vector2d(start.first, start.second));
    for (int iteration = 0; iteration < kMaxNewtonSteps; ++iteration) {
        const SurfaceEvaluation e = surface.evaluateDerivatives(uv.x(), uv.y(), 2);
        if (!e.valid) {
            break;
        }
        const Eigen::Vector3d r = e.point.asVector() - target;
        const Eigen::Vector3d& su = e.du.asVector();
        const Eigen::Vector3d& sv = e.dv.asVector();
        const Eigen::Vector2d gradient(r.dot(su), r.dot(sv));
        Eigen::Matrix2d hessian;
        hessian << su.dot(su) + r.dot(e.duu.asVector()), su.dot(sv) + r.dot(e.duv.asVector()),
            su.dot(sv) + r.dot(e.duv.asVector()), sv.dot(sv) + r.dot(e.dvv.asVector());
        Eigen::LDLT<Eigen::Matrix2d> solver(hessian);
        if (solver.info() != Eigen::Success || !solver.isPositive()) {
            // Away from a minimum the full Hessian can be indefinite: take the Gauss–Newton step.
            hessian << su.dot(su), su.dot(sv), su.dot(sv), sv.dot(sv);
            solver.compute(hessian);
        }
        const Eigen::Vector2d delta = solver.solve(-gradient);
        if (!delta.allFinite()) {
            break;
        }
        // The step as taken: clamped at the ends of a bounded direction, unwrapped across a seam.
        Eigen::Vector2d step = delta;
        if (!periodicU) {
            step.x() = std::clamp(uv.x() + delta.x(), d.uMin, d.uMax) - uv.x();
        }
        if (!periodicV) {
            step.y() = std::clamp(uv.y() + delta.y(), d.vMin, d.vMax) - uv.y();
        }
        Eigen::Vector2d next = kept(uv + step);
        // Accept only steps that do not move away from the point.
        if ((surface.evaluate(next.x(), next.y()).asVector() - target).squaredNorm() > r.squaredNorm()) {
            step *= 0.5;
            next = kept(uv + step);
            if ((surface.evaluate(next.x(), next.y()).asVector() - target).squaredNorm() > r.squaredNorm()) {
                break;
            }
        }
        const double moved = step.norm();
        uv = next;
        if (moved <= kRelativeStep * scale) {
            break;
        }
    }
    return {uv.x(), uv.y()};
}

} // namespace orn::geometry
