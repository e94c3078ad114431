/*
 * Wraps Eigen vectors as positions in model space and in a surface's parameter plane. Subtracting
 * two points gives a plain Eigen displacement, and adding a displacement to a point gives a point
 * again, so the types keep positions and directions apart. Equality is a distance test against a
 * tolerance rather than a comparison of coordinates.
 */
#pragma once

#include "foundation/tolerance_context.h"

#include <Eigen/Core>

namespace orn::foundation {

class Vector3D;

// A position in model space. Arithmetic with Eigen 3-vectors keeps Eigen expressions usable.
class Point3D {
public:
    // Zeros are given explicitly because a default-built Eigen vector leaves its coordinates
    // uninitialised.
    Point3D() : v_(0.0, 0.0, 0.0) {}
    Point3D(double x, double y, double z) : v_(x, y, z) {}
    // Implicit, so a function returning an Eigen::Vector3d can fill or initialise a point
    // directly.
    Point3D(const Eigen::Vector3d& v) : v_(v) {} // NOLINT(google-explicit-constructor)

    double x() const { return v_.x(); }
    double y() const { return v_.y(); }
    double z() const { return v_.z(); }
    void setX(double value) { v_.x() = value; }
    void setY(double value) { v_.y() = value; }
    void setZ(double value) { v_.z() = value; }
    double operator[](int index) const { return v_[index]; }
    // The index must be 0, 1 or 2, for x, y and z.
    double& operator[](int index) { return v_[index]; }

    const Eigen::Vector3d& asVector() const { return v_; }
    // Refers to the point's own storage: writing through it moves the point, and it must not
    // outlive the point.
    Eigen::Vector3d& asVector() { return v_; }

    double distanceTo(const Point3D& other) const { return (v_ - other.v_).norm(); }
    Point3D midpoint(const Point3D& other) const { return Point3D((v_ + other.v_) * 0.5); }
    // The bound is inclusive. The relation is not transitive: with a tolerance of 1, x = 0 and 1.6
    // both equal 0.8 but not each other.
    bool isEqual(const Point3D& other, const ToleranceContext& tol) const
    {
        return distanceTo(other) <= tol.geometricTolerance();
    }
    // Uses a default-built ToleranceContext, so points that differ slightly are not unequal; a NaN
    // coordinate makes this true.
    bool operator!=(const Point3D& other) const { return !isEqual(other, ToleranceContext()); }

    Eigen::Vector3d operator-(const Point3D& other) const { return v_ - other.v_; }
    Point3D operator+(const Eigen::Vector3d& d) const { return Point3D(v_ + d); }
    Point3D operator-(const Eigen::Vector3d& d) const { return Point3D(v_ - d); }
    Point3D& operator+=(const Eigen::Vector3d& d)
    {
        v_ += d;
        return *this;
    }
    Point3D& operator-=(const Eigen::Vector3d& d)
    {
        v_ -= d;
        return *this;
    }

    static Point3D origin() { return Point3D(); }

private:
    Eigen::Vector3d v_;
};

// These treat positions as plain coordinate triples, as weighted sums and averages need.
Point3D operator+(const Point3D& a, const Point3D& b);
Point3D operator*(const Point3D& p, double s);
Point3D operator*(double s, const Point3D& p);
Point3D operator/(const Point3D& p, double s);

// A point of a surface's parameter plane, (u, v) stored as (x, y).
class Point2D {
public:
    Point2D() : v_(0.0, 0.0) {}
    Point2D(double x, double y) : v_(x, y) {}
    Point2D(const Eigen::Vector2d& v) : v_(v) {} // NOLINT(google-explicit-constructor)

    double x() const { return v_.x(); }
    double y() const { return v_.y(); }
    const Eigen::Vector2d& asVector() const { return v_; }
    Eigen::Vector2d& asVector() { return v_; }

    double distanceTo(const Point2D& other) const { return (v_ - other.v_).norm(); }
    // Avoids the square root; compare it with a squared distance.
    double squaredDistanceTo(const Point2D& other) const { return (v_ - other.v_).squaredNorm(); }
    bool isEqual(const Point2D& other, const ToleranceContext& tol) const
    {
        // The distance is measured in parameter units, not along the surface.
        return distanceTo(other) <= tol.geometricTolerance();
    }
    bool operator!=(const Point2D& other) const { return !isEqual(other, ToleranceContext()); }

    Eigen::Vector2d operator-(const Point2D& other) const { return v_ - other.v_; }
    Point2D operator+(const Eigen::Vector2d& d) const { return Point2D(v_ + d); }

    static Point2D origin() { return Point2D(); }

private:
    Eigen::Vector2d v_;
};

} // namespace orn::foundation

namespace orn::geometry {
// Component-wise maximum of two points.
foundation::Point3D maxPoint(const foundation::Point3D& a, const foundation::Point3D& b);
} // namespace orn::geometry
