#pragma once

#include "foundation/point.h"

#include <Eigen/Core>
#include <Eigen/Geometry>

namespace orn::foundation {

// A direction or displacement. Normalising anything shorter than 1e-4 gives the zero vector: a
// fixed threshold for directions given in model units. Tangents and normals of curves and surfaces
// do not use it; they judge degeneracy relative to the geometry's own size and parameter range.
class Vector3D {
public:
    static constexpr double kNormalizeThreshold = 1e-4;

    Vector3D() : v_(0.0, 0.0, 0.0) {}
    Vector3D(double x, double y, double z) : v_(x, y, z) {}
    Vector3D(const Eigen::Vector3d& v) : v_(v) {} // NOLINT(google-explicit-constructor)
    Vector3D(const Point3D& from, const Point3D& to) : v_(to.asVector() - from.asVector()) {}

    double x() const { return v_.x(); }
    double y() const { return v_.y(); }
    double z() const { return v_.z(); }
    double operator[](int index) const { return v_[index]; }
    double& operator[](int index) { return v_[index]; }

    const Eigen::Vector3d& asVector() const { return v_; }
    Eigen::Vector3d& asVector() { return v_; }

    double dot(const Vector3D& other) const { return v_.dot(other.v_); }
    Vector3D cross(const Vector3D& other) const { return Vector3D(v_.cross(other.v_)); }
    double magnitude() const { return v_.norm(); }
    double squaredMagnitude() const { return v_.squaredNorm(); }
    void normalize();
    Vector3D normalized() const;
    double angleTo(const Vector3D& other) const;
    bool isZero(const ToleranceContext& tol) const { return magnitude() <= tol.geometricTolerance(); }

    Vector3D operator+(const Vector3D& o) const { return Vector3D(v_ + o.v_); }
    Vector3D operator-(const Vector3D& o) const { return Vector3D(v_ - o.v_); }
    Vector3D operator-() const { return Vector3D(-v_); }
    Vector3D operator*(double s) const { return Vector3D(v_ * s); }
    Vector3D operator/(double s) const { return Vector3D(v_ / s); }
    Vector3D& operator+=(const Vector3D& o)
    {
        v_ += o.v_;
        return *this;
    }
    Vector3D& operator-=(const Vector3D& o)
    {
        v_ -= o.v_;
        return *this;
    }

    static Vector3D zero() { return Vector3D(); }
    static Vector3D unitX() { return Vector3D(1.0, 0.0, 0.0); }
    static Vector3D unitY() { return Vector3D(0.0, 1.0, 0.0); }
    static Vector3D unitZ() { return Vector3D(0.0, 0.0, 1.0); }

private:
    Eigen::Vector3d v_;
};

inline Vector3D operator*(double s, const Vector3D& v) { return v * s; }
inline Point3D operator+(const Point3D& p, const Vector3D& v) { return p + v.asVector(); }
inline Point3D operator-(const Point3D& p, const Vector3D& v) { return p - v.asVector(); }

} // namespace orn::foundation
