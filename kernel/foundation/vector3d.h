#pragma once

#include "foundation/point.h"

#include <Eigen/Core>
#include <Eigen/Geometry>

namespace orn::foundation {

// A direction or displacement. Normalising keeps the direction of any vector whatever its length:
// whether a short vector is noise depends on the size of what it was computed from, which only
// the caller knows. Only a vector with no normal-sized component (zero, or too short for a double
// to carry its direction) normalises to the zero vector.
class Vector3D {
public:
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
