#include "multipatch/held_surface.h"

#include <Eigen/Eigenvalues>
#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>

namespace tolvane::g2_system::gregory_patch {

namespace {

// Newton's steps along a line onto a height of higher degree: from the root of its quadric part,
// each squares the distance off it.
constexpr int kHeightSteps = 6;

// The higher terms' value, half their gradient and half their Hessian in q at q.
struct Higher {
    double value = 0.0;
    Eigen::Vector3d half_gradient = Eigen::Vector3d::Zero();
    Eigen::Matrix3d half_hessian = Eigen::Matrix3d::Zero();
};

Higher higherAt(const HeldSurface& surface, const Eigen::Vector3d& q)
{
    Higher higher;
    if (surface.higher.isZero(0.0))
        return higher;
    const Eigen::Vector2d at = surface.plane * q;
    const double x = at.x();
    const double y = at.y();
    const Eigen::Matrix<double, 9, 1>& h = surface.higher;
    higher.value = h(0) * x * x * x + h(1) * x * x * y + h(2) * x * y * y + h(3) * y * y * y + h(4) * x * x * x * x +
                   h(5) * x * x * x * y + h(6) * x * x * y * y + h(7) * x * y * y * y + h(8) * y * y * y * y;
    const Eigen::Vector2d gradient(3 * h(0) * x * x + 2 * h(1) * x * y + h(2) * y * y + 4 * h(4) * x * x * x +
                                       3 * h(5) * x * x * y + 2 * h(6) * x * y * y + h(7) * y * y * y,
                                   h(1) * x * x + 2 * h(2) * x * y + 3 * h(3) * y * y + h(5) * x * x * x +
                                       2 * h(6) * x * x * y + 3 * h(7) * x * y * y + 4 * h(8) * y * y * y);
    Eigen::Matrix2d hessian;
    hessian(0, 0) = 6 * h(0) * x + 2 * h(1) * y + 12 * h(4) * x * x + 6 * h(5) * x * y + 2 * h(6) * y * y;
    hessian(0, 1) = hessian(1, 0) =
        2 * h(1) * x + 2 * h(2) * y + 3 * h(5) * x * x + 4 * h(6) * x * y + 3 * h(7) * y * y;
    hessian(1, 1) = 2 * h(2) * x + 6 * h(3) * y + 2 * h(6) * x * x + 6 * h(7) * x * y + 12 * h(8) * y * y;
    higher.half_gradient = 0.5 * surface.plane.transpose() * gradient;
    higher.half_hessian = 0.5 * surface.plane.transpose() * hessian * surface.plane;
    return higher;
}

} // namespace

HeldSurface HeldSurface::height(const Eigen::Vector3d& middle, double scale, const Eigen::Matrix<double, 2, 3>& plane,
                                const Eigen::Matrix<double, 15, 1>& terms)
{
    // The equation h − z = 0: its terms up to the second degree make the quadric's.
    const Eigen::Vector3d u = plane.row(0).transpose();
    const Eigen::Vector3d v = plane.row(1).transpose();
    const Eigen::Vector3d w = u.cross(v);
    const Eigen::Matrix<double, 15, 1>& h = terms;
    HeldSurface held;
    held.kind = "height";
    held.middle = middle;
    held.scale = scale;
    held.a = h(3) * u * u.transpose() + 0.5 * h(4) * (u * v.transpose() + v * u.transpose()) + h(5) * v * v.transpose();
    held.b = 0.5 * (h(1) * u + h(2) * v - w);
    held.c = h(0);
    held.plane = plane;
    held.higher = h.tail(9);
    return held;
}

// The least share of the largest eigenvalue of an ellipsoid's second-degree part that its least
// must keep, of the same sign: a paraboloid's quadric fitted to its points reads its least as a
// rounding of either sign, and took for an ellipsoid, the outline of a ring of triangles round a
// bowl was capped. The ellipsoid 1 : 1 : 0.01 keeps 1e-4.
constexpr double kLeastEllipsoidAxis = 1e-6;

bool HeldSurface::ellipsoid() const
{
    const Eigen::Vector3d eigenvalues = Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>(a).eigenvalues();
    const double largest = eigenvalues.cwiseAbs().maxCoeff();
    return higher.isZero() && ((eigenvalues.array() > kLeastEllipsoidAxis * largest).all() ||
                               (eigenvalues.array() < -kLeastEllipsoidAxis * largest).all());
}

Eigen::Vector3d HeldSurface::normal(const Eigen::Vector3d& p) const
{
    const Eigen::Vector3d q = (p - middle) / scale;
    return facing * (a * q + b + higherAt(*this, q).half_gradient);
}

double HeldSurface::form(const Eigen::Vector3d& p, const Eigen::Vector3d& u, const Eigen::Vector3d& v) const
{
    // A curve on F = 0 has ∇F · γ'' = −γ'ᵀ ∇²F γ', and in q the gradient is 2 (A q + b) / scale,
    // the Hessian 2 A / scale², each with its higher terms'.
    const Eigen::Vector3d q = (p - middle) / scale;
    const Higher higher = higherAt(*this, q);
    return -facing * u.dot((a + higher.half_hessian) * v) / (scale * (a * q + b + higher.half_gradient).norm());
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
    double t = denominator != 0.0 ? -gamma / denominator : 0.0;
    // The higher terms bend the line's value off the parabola by third order in t: Newton's steps
    // from the quadric's root, which holds the nearest root's branch.
    if (!higher.isZero(0.0))
        for (int step = 0; step < kHeightSteps; ++step) {
            const Eigen::Vector3d at = q + t * direction;
            const Higher terms = higherAt(*this, at);
            const double slope = 2 * direction.dot(a * at + b + terms.half_gradient);
            if (slope == 0.0)
                break;
            t -= (at.dot(a * at) + 2 * b.dot(at) + c + terms.value) / slope;
        }
    return t * scale * direction;
}

} // namespace tolvane::g2_system::gregory_patch
