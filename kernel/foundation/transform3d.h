#pragma once

#include "foundation/point.h"
#include "foundation/vector3d.h"

#include <Eigen/Core>

namespace orn::foundation {

// A 4x4 affine transform. a.compose(b) == a * b, so b acts first. Points are taken with w = 1,
// vectors with w = 0; the fourth component is never divided out.
class Transform3D {
public:
    Transform3D() : m_(Eigen::Matrix4d::Identity()) {}
    explicit Transform3D(const Eigen::Matrix4d& m) : m_(m) {}
    Transform3D(double m00, double m01, double m02, double m03, double m10, double m11, double m12, double m13,
                double m20, double m21, double m22, double m23, double m30, double m31, double m32, double m33);

    static Transform3D identity() { return Transform3D(); }
    static Transform3D translation(const Vector3D& t);
    static Transform3D scaling(double sx, double sy, double sz);
    static Transform3D rotation(const Vector3D& axis, double angle);

    Transform3D compose(const Transform3D& other) const { return Transform3D(m_ * other.m_); }
    Transform3D operator*(const Transform3D& other) const { return compose(other); }
    Point3D transform(const Point3D& p) const;
    Vector3D transform(const Vector3D& v) const;
    Point3D operator*(const Point3D& p) const { return transform(p); }
    Vector3D operator*(const Vector3D& v) const { return transform(v); }

    bool isIdentity(const ToleranceContext& tol) const;
    const Eigen::Matrix4d& matrix() const { return m_; }

private:
    Eigen::Matrix4d m_;
};

} // namespace orn::foundation
