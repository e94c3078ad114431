#include "curves/offset_direction.h"

#include "curves/circle_curve.h"
#include "curves/ellipse_curve.h"

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orn::geometry {

using foundation::Point3D;
using foundation::Vector3D;

namespace {

// The sine of the angle between tangent and reference axis below which they count as parallel.
constexpr double kParallel = 1e-4;
// Deviation from a plane (or line), relative to the size of the point set, still counted as on it.
constexpr double kFlatness = 1e-8;
// Rounding of coordinates, relative to their magnitude, that flatness allows for.
constexpr double kRounding = 1e-14;

// u = v / |v| and its first two derivatives from those of v.
std::array<Eigen::Vector3d, 3> unitDerivatives(const Eigen::Vector3d& v, const Eigen::Vector3d& dv,
                                               const Eigen::Vector3d& ddv)
{
    const double s = v.norm();
    const Eigen::Vector3d u = v / s;
    const double ds = u.dot(dv);
    const Eigen::Vector3d du = (dv - ds * u) / s;
    const double dds = du.dot(dv) + u.dot(ddv);
    const Eigen::Vector3d ddu = (ddv - dds * u - 2.0 * ds * du) / s;
    return {u, du, ddu};
}

Eigen::Vector3d oriented(Eigen::Vector3d n)
{
    for (int axis : {2, 1, 0}) {
        if (std::abs(n[axis]) > kFlatness) {
            return n[axis] < 0.0 ? Eigen::Vector3d(-n) : n;
        }
    }
    return n;
}

std::vector<Point3D> shapePoints(const Curve& curve)
{
    if (const auto* parametric = dynamic_cast<const ParametricCurve*>(&curve)) {
        return parametric->getControlPoints();
    }
    return curve.tessellateUniform(101);
}

} // namespace

std::optional<Vector3D> curvePlaneNormal(const Curve& curve)
{
    // Circles and ellipses hold their plane: a short arc far out may bow less than its
    // coordinates round, and its points would read as a line.
    if (const auto* circle = dynamic_cast<const CircleCurve*>(&curve))
        return Vector3D(oriented(circle->getNormal().asVector().normalized()));
    if (const auto* ellipse = dynamic_cast<const EllipseCurve*>(&curve))
        return Vector3D(oriented(ellipse->getNormal().asVector().normalized()));
    const std::vector<Point3D> points = shapePoints(curve);
    if (points.size() < 3) {
        return std::nullopt;
    }
    Eigen::Vector3d centroid = Eigen::Vector3d::Zero();
    for (const Point3D& p : points) {
        centroid += p.asVector();
    }
    centroid /= static_cast<double>(points.size());
    Eigen::Matrix3d scatter = Eigen::Matrix3d::Zero();
    double extent = 0.0;
    for (const Point3D& p : points) {
        const Eigen::Vector3d d = p.asVector() - centroid;
        scatter += d * d.transpose();
        extent = std::max(extent, d.norm());
    }
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(scatter);
    const Eigen::Vector3d normal = solver.eigenvectors().col(0);
    const Eigen::Vector3d lineDirection = solver.eigenvectors().col(2);
    double offPlane = 0.0;
    double offLine = 0.0;
    for (const Point3D& p : points) {
        const Eigen::Vector3d d = p.asVector() - centroid;
        offPlane = std::max(offPlane, std::abs(d.dot(normal)));
        offLine = std::max(offLine, (d - d.dot(lineDirection) * lineDirection).norm());
    }
    // Far from the origin the coordinates themselves round by about their size times epsilon: a
    // curve planar to rounding there is planar.
    double reach = 0.0;
    for (const Point3D& p : points)
        reach = std::max(reach, p.asVector().cwiseAbs().maxCoeff());
    const double limit = std::max(kFlatness * std::max(1.0, extent), kRounding * reach);
    if (offPlane > limit || offLine <= limit) {
        return std::nullopt;
    }
    return Vector3D(oriented(normal.normalized()));
}

OffsetDirectionRule OffsetDirectionRule::forCurve(const Curve& base)
{
    OffsetDirectionRule rule;
    rule.stationarySpeed = base.stationarySpeed();
    if (const auto normal = curvePlaneNormal(base)) {
        rule.axis = normal->asVector();
        rule.planar = true;
    }
    return rule;
}

std::optional<Vector3D> OffsetDirectionRule::planeNormal() const
{
    return planar ? std::optional<Vector3D>(Vector3D(axis)) : std::nullopt;
}

std::array<Eigen::Vector3d, 3> OffsetDirectionRule::direction(const CurveEvaluation& base, int order) const
{
    std::array<Eigen::Vector3d, 3> result{Eigen::Vector3d::Zero(), Eigen::Vector3d::Zero(), Eigen::Vector3d::Zero()};
    const Eigen::Vector3d& d1 = base.derivatives[0].asVector();
    if (!(d1.norm() > stationarySpeed)) {
        return result;
    }
    const auto tangent = unitDerivatives(d1, base.derivatives[1].asVector(), base.derivatives[2].asVector());
    const Eigen::Vector3d n = planar || tangent[0].cross(axis).norm() >= kParallel ? axis : fallbackAxis;
    const Eigen::Vector3d w = tangent[0].cross(n);
    if (w.norm() < kParallel) {
        return result;
    }
    const auto unit = unitDerivatives(w, tangent[1].cross(n), tangent[2].cross(n));
    for (int k = 0; k <= std::min(order, 2); ++k) {
        result[static_cast<std::size_t>(k)] = unit[static_cast<std::size_t>(k)];
    }
    return result;
}

bool OffsetDirectionRule::definedAlong(const Curve& base, int samples) const
{
    const ParameterInterval interval = base.getParameterInterval();
    for (int i = 0; i < samples; ++i) {
        const double t = interval.start + interval.length() * i / std::max(1, samples - 1);
        const CurveEvaluation e = base.evaluateDerivatives(t, 1);
        if (!e.valid || direction(e, 0)[0].isZero()) {
            return false;
        }
    }
    return true;
}

OffsetDirectionRule OffsetDirectionRule::transformed(const foundation::Transform3D& transform) const
{
    const Eigen::Matrix3d linear = transform.matrix().topLeftCorner<3, 3>();
    // (M T) × (M n) = det(M) M^-T (T × n): for M = s R the sign of the determinant restores M N.
    const double sign = linear.determinant() < 0.0 ? -1.0 : 1.0;
    OffsetDirectionRule rule = *this;
    rule.axis = (sign * linear * axis).normalized();
    rule.fallbackAxis = (sign * linear * fallbackAxis).normalized();
    // Speeds grow with the map: its mean stretch (exact for a similarity).
    rule.stationarySpeed *= linear.norm() / std::sqrt(3.0);
    return rule;
}

std::optional<double> similarityScale(const foundation::Transform3D& transform)
{
    const Eigen::Matrix3d linear = transform.matrix().topLeftCorner<3, 3>();
    const Eigen::Matrix3d gram = linear.transpose() * linear;
    const double squared = gram.trace() / 3.0;
    if (!(squared > 0.0) || (gram - squared * Eigen::Matrix3d::Identity()).norm() > 1e-9 * squared) {
        return std::nullopt;
    }
    return std::sqrt(squared);
}

} // namespace orn::geometry
