#include "multipatch/held_surface.h"

#include <algorithm>
#include <cmath>

namespace tolvane::g2_system::gregory_patch {

Eigen::Vector3d HeldSurface::normal(const Eigen::Vector3d& p) const
{
    return facing * (a * ((p - middle) / scale) + b);
}

double HeldSurface::form(const Eigen::Vector3d& p, const Eigen::Vector3d& u, const Eigen::Vector3d& v) const
{
    // A curve on F = 0 has ∇F · γ'' = −γ'ᵀ ∇²F γ', and in q the gradient is 2 (A q + b) / scale,
    // the Hessian 2 A / scale².
    return -facing * u.dot(a * v) / (scale * (a * ((p - middle) / scale) + b).norm());
}

Eigen::Vector3d HeldSurface::step_along(const Eigen::Vector3d& p, const Eigen::Vector3d& direction) const
{
    // Along q + t d the quadric's value is α t² + 2 β t + γ; its root nearest t = 0, taken in the
    // form that keeps its digits however small it is against the other.
    const Eigen::Vector3d q = (p - middle) / scale;
    const double alpha = direction.dot(a * direction);
    const double beta = direction.dot(a * q + b);
    const double gamma = q.dot(a * q) + 2 * b.dot(q) + c;
    const double root = std::sqrt(std::max(0.0, beta * beta - alpha * gamma));
    const double denominator = beta + std::copysign(root, beta);
    const double t = denominator != 0.0 ? -gamma / denominator : 0.0;
    return t * scale * direction;
}

} // namespace tolvane::g2_system::gregory_patch
