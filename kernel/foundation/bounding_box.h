#pragma once

#include "foundation/point.h"
#include "foundation/vector3d.h"

namespace orn::foundation {

// Axis-aligned box. The empty flag is the only marker of emptiness: an empty box's corners mean
// nothing and every query tests the flag first.
class BoundingBox {
public:
    BoundingBox() = default;
    BoundingBox(const Point3D& a, const Point3D& b);

    void addPoint(const Point3D& p);
    void addBoundingBox(const BoundingBox& other);
    void expand(double d);

    bool contains(const Point3D& p, const ToleranceContext& tol) const;
    bool intersects(const BoundingBox& other, const ToleranceContext& tol) const;
    Point3D center() const;
    Vector3D diagonal() const;
    double volume() const;

    bool isEmpty() const { return empty_; }
    const Point3D& minPoint() const { return min_; }
    const Point3D& maxPoint() const { return max_; }

private:
    Point3D min_;
    Point3D max_;
    bool empty_ = true;
};

} // namespace orn::foundation
