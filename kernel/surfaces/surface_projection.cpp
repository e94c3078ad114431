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
    const Eigen::Vector2d lower(d.uMin, d.vMin);
    const Eigen::Vector2d upper(d.uMax, d.vMax);
    const double scale = std::max(d.uLength(), d.vLength());
    Eigen::Vector2d uv = Eigen::Vector2d(start.first, start.second).cwiseMax(lower).cwiseMin(upper);
    for (int step = 0; step < kMaxNewtonSteps; ++step) {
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
        Eigen::Vector2d next = (uv + delta).cwiseMax(lower).cwiseMin(upper);
        // Accept only steps that do not move away from the point.
        if ((surface.evaluate(next.x(), next.y()).asVector() - target).squaredNorm() > r.squaredNorm()) {
            next = (uv + 0.5 * (next - uv));
            if ((surface.evaluate(next.x(), next.y()).asVector() - target).squaredNorm() > r.squaredNorm()) {
                break;
            }
        }
        const double moved = (next - uv).norm();
        uv = next;
        if (moved <= kRelativeStep * scale) {
            break;
        }
    }
    return {uv.x(), uv.y()};
}

} // namespace orn::geometry
