/*
 * Builds 4x4 matrices for the basic transforms and applies them to points and vectors as column
 * vectors on the right. The translation therefore sits in the last column, where w = 1 picks it up
 * and w = 0 cancels it.
 */
#include "foundation/transform3d.h"

#include <Eigen/Geometry>

namespace orn::foundation {

Transform3D::Transform3D(double m00, double m01, double m02, double m03, double m10, double m11, double m12,
                         double m13, double m20, double m21, double m22, double m23, double m30, double m31,
                         double m32, double m33)
{
    // Eigen's comma initialiser fills row by row, matching the argument order.
    m_ << m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33;
}

Transform3D Transform3D::translation(const Vector3D& t)
{
    Eigen::Matrix4d m = Eigen::Matrix4d::Identity();
    m.block<3, 1>(0, 3) = t.asVector();
    return Transform3D(m);
}

Transform3D Transform3D::scaling(double sx, double sy, double sz)
{
    Eigen::Matrix4d m = Eigen::Matrix4d::Identity();
    m(0, 0) = sx;
    m(1, 1) = sy;
    m(2, 2) = sz;
    return Transform3D(m);
}

Transform3D Transform3D::rotation(const Vector3D& axis, double angle)
{
    Eigen::Matrix4d m = Eigen::Matrix4d::Identity();
    // AngleAxisd expects a unit axis, hence the normalisation; the angle is in radians.
    m.block<3, 3>(0, 0) = Eigen::AngleAxisd(angle, axis.normalized().asVector()).toRotationMatrix();
    return Transform3D(m);
}

Point3D Transform3D::transform(const Point3D& p) const
{
    const Eigen::Vector4d r = m_ * Eigen::Vector4d(p.x(), p.y(), p.z(), 1.0);
    return Point3D(r.x(), r.y(), r.z());
}

Vector3D Transform3D::transform(const Vector3D& v) const
{
    const Eigen::Vector4d r = m_ * Eigen::Vector4d(v.x(), v.y(), v.z(), 0.0);
    return Vector3D(r.x(), r.y(), r.z());
}

bool Transform3D::isIdentity(const ToleranceContext& tol) const
{
    // The norm runs over all 16 entries together: shifts of 8e-5 in both x and y give about
    // 1.13e-4 and fail a tolerance of 1e-4, though each alone would pass.
    return (m_ - Eigen::Matrix4d::Identity()).norm() <= tol.geometricTolerance();
}

} // namespace orn::foundation
