#include "construction/advanced_gordon_surface.h"

#include <algorithm>
#include <cmath>

namespace orn::geometry {

namespace {

constexpr double kReach = 0.2;

bool runsInV(BoundaryType b) { return b == BoundaryType::UMin || b == BoundaryType::UMax; }

} // namespace

std::pair<double, double> boundaryPoint(BoundaryType b, double t)
{
    switch (b) {
    case BoundaryType::UMin:
        return {0.0, t};
    case BoundaryType::UMax:
        return {1.0, t};
    case BoundaryType::VMin:
        return {t, 0.0};
    case BoundaryType::VMax:
        return {t, 1.0};
    }
    return {t, 0.0};
}

void BoundaryContinuitySystem::addConstraint(const BoundaryContinuityConstraint& constraint)
{
    removeConstraint(constraint.boundary, constraint.level);
    constraints.push_back(constraint);
}

void BoundaryContinuitySystem::removeConstraint(BoundaryType boundary, ContinuityLevel level)
{
    std::erase_if(constraints, [&](const auto& c) { return c.boundary == boundary && c.level == level; });
}

double BoundaryContinuitySystem::blendWeight(BoundaryType boundary, double u, double v)
{
    const double distance = boundary == BoundaryType::UMin   ? u
                            : boundary == BoundaryType::UMax ? 1.0 - u
                            : boundary == BoundaryType::VMin ? v
                                                             : 1.0 - v;
    if (!(distance < kReach)) {
        return 0.0;
    }
    const double s = std::max(distance, 0.0) / kReach;
    return std::clamp(1.0 - s * s * s * (10.0 - 15.0 * s + 6.0 * s * s), 0.0, 1.0);
}

Vector3D BoundaryContinuitySystem::computeConstraintViolation(const BasicGordonSurface& surface,
                                                              const BoundaryContinuityConstraint& c, double t) const
{
    const auto [u, v] = boundaryPoint(c.boundary, t);
    if (c.level == ContinuityLevel::G1) {
        const SurfaceEvaluation e = surface.evaluateNetwork(u, v, 1);
        const Vector3D along = runsInV(c.boundary) ? e.dv : e.du;
        return Vector3D(along.normalized().asVector() - c.target_tangent.normalized().asVector());
    }
    if (c.level == ContinuityLevel::G2) {
        const SurfaceEvaluation e = surface.evaluateNetwork(u, v, 2);
        const double m = (runsInV(c.boundary) ? e.dvv : e.duu).magnitude();
        return Vector3D(m - c.target_curvature, 0.0, 0.0);
    }
    return Vector3D::zero();
}

Vector3D BoundaryContinuitySystem::correctionAt(const BasicGordonSurface& surface, double u, double v) const
{
    Eigen::Vector3d sum = Eigen::Vector3d::Zero();
    for (const auto& c : constraints) {
        if (!c.active || c.level == ContinuityLevel::G0) {
            continue;
        }
        const double w = blendWeight(c.boundary, u, v);
        if (w <= 1e-6) {
            continue;
        }
        const double factor = c.level == ContinuityLevel::G1 ? -0.5 : -0.2;
        const double t = runsInV(c.boundary) ? v : u;
        sum += w * c.weight * factor * computeConstraintViolation(surface, c, t).asVector();
    }
    return Vector3D(sum);
}

bool BoundaryContinuitySystem::validateConstraints(const BasicGordonSurface& surface) const
{
    for (const auto& c : constraints) {
        for (int i = 0; c.active && i <= 10; ++i) {
            if (computeConstraintViolation(surface, c, i / 10.0).magnitude() > c.tolerance) {
                return false;
            }
        }
    }
    return true;
}

double BoundaryContinuitySystem::computeMaxConstraintViolation(const BasicGordonSurface& surface) const
{
    double worst = 0.0;
    for (const auto& c : constraints) {
        for (int i = 0; c.active && i <= 20; ++i) {
            worst = std::max(worst, computeConstraintViolation(surface, c, i / 20.0).magnitude());
        }
    }
    return worst;
}

AdvancedGordonSurface::AdvancedGordonSurface(const std::vector<std::shared_ptr<Curve>>& uCurves,
                                             const std::vector<std::shared_ptr<Curve>>& vCurves, double tolerance)
    : BasicGordonSurface(uCurves, vCurves, tolerance)
{
}

std::unique_ptr<Surface> AdvancedGordonSurface::clone() const { return std::make_unique<AdvancedGordonSurface>(*this); }

Point3D AdvancedGordonSurface::evaluate(double u, double v) const
{
    return BasicGordonSurface::evaluate(u, v) + system.correctionAt(*this, u, v);
}

SurfaceEvaluation AdvancedGordonSurface::evaluateDerivatives(double u, double v, int order) const
{
    SurfaceEvaluation e = evaluateNetwork(u, v, order);
    if (system.getConstraints().empty()) {
        return e;
    }
    const auto c = [&](double a, double b) { return Eigen::Vector3d(system.correctionAt(*this, a, b).asVector()); };
    e.point = e.point + Vector3D(c(u, v));
    // Centred differences about the nearest parameters at least one step inside the domain.
    const double h = 1e-5;
    const double uc = std::clamp(u, h, 1.0 - h);
    const double vc = std::clamp(v, h, 1.0 - h);
    if (order >= 1) {
        e.du = e.du + Vector3D((c(uc + h, v) - c(uc - h, v)) / (2 * h));
        e.dv = e.dv + Vector3D((c(u, vc + h) - c(u, vc - h)) / (2 * h));
        const Vector3D n = e.du.cross(e.dv);
        e.normal = n.magnitude() > 1e-12 ? Vector3D(n.asVector().normalized()) : n;
    }
    if (order >= 2) {
        // A wider step keeps the rounding of second differences small.
        const double k = 1e-4;
        const double uk = std::clamp(u, k, 1.0 - k);
        const double vk = std::clamp(v, k, 1.0 - k);
        e.duu = e.duu + Vector3D((c(uk + k, v) - 2 * c(uk, v) + c(uk - k, v)) / (k * k));
        e.dvv = e.dvv + Vector3D((c(u, vk + k) - 2 * c(u, vk) + c(u, vk - k)) / (k * k));
        e.duv = e.duv + Vector3D((c(uk + k, vk + k) - c(uk + k, vk - k) - c(uk - k, vk + k) + c(uk - k, vk - k)) /
                                 (4 * k * k));
    }
    return e;
}

void AdvancedGordonSurface::addG1Constraint(BoundaryType boundary, const Vector3D& tangent, double weight)
{
    system.addConstraint(BoundaryContinuityConstraint(boundary, tangent, weight, 1e-6));
}

void AdvancedGordonSurface::addG2Constraint(BoundaryType boundary, double curvature, double weight)
{
    system.addConstraint(BoundaryContinuityConstraint(boundary, curvature, weight, 1e-6));
}

void AdvancedGordonSurface::removeBoundaryConstraints(BoundaryType boundary)
{
    for (auto level : {ContinuityLevel::G0, ContinuityLevel::G1, ContinuityLevel::G2}) {
        system.removeConstraint(boundary, level);
    }
}

bool AdvancedGordonSurface::requestsHold(BoundaryType boundary, ContinuityLevel level, int samples,
                                         double tolerance) const
{
    const int n = std::max(samples, 1);
    for (const auto& c : system.getConstraints()) {
        if (!c.active || c.boundary != boundary || c.level != level) {
            continue;
        }
        for (int i = 0; i <= n; ++i) {
            if (system.computeConstraintViolation(*this, c, static_cast<double>(i) / n).magnitude() > tolerance) {
                return false;
            }
        }
    }
    return true;
}

bool AdvancedGordonSurface::testG1Continuity(BoundaryType boundary, int samples, double tolerance) const
{
    return requestsHold(boundary, ContinuityLevel::G1, samples, tolerance);
}

bool AdvancedGordonSurface::testG2Continuity(BoundaryType boundary, int samples, double tolerance) const
{
    return requestsHold(boundary, ContinuityLevel::G2, samples, tolerance);
}

AdvancedGordonSurface::SurfaceQualityMetrics AdvancedGordonSurface::computeQualityMetrics() const
{
    SurfaceQualityMetrics m;
    m.max_constraint_violation = getMaxConstraintViolation();
    double sum = 0.0;
    int count = 0;
    for (const auto& c : system.getConstraints()) {
        for (int i = 0; c.active && i <= 10; ++i) {
            sum += system.computeConstraintViolation(*this, c, i / 10.0).magnitude();
            ++count;
        }
    }
    m.average_constraint_violation = count > 0 ? sum / count : 0.0;
    m.constraints_met = validateBoundaryConstraints();
    for (auto b : {BoundaryType::UMin, BoundaryType::UMax, BoundaryType::VMin, BoundaryType::VMax}) {
        m.g1_continuous = m.g1_continuous && testG1Continuity(b, 10, 1e-6);
        m.g2_continuous = m.g2_continuous && testG2Continuity(b, 10, 1e-6);
    }
    return m;
}

} // namespace orn::geometry
