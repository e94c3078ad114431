/*
 * Grows and queries a box held as its lowest and highest corners. Points widen it axis by axis,
 * and merging another box feeds that box's two corners through the same path. Containment and
 * overlap are decided per axis with the geometric tolerance as slack, so boxes that just touch
 * intersect.
 */
#include "foundation/bounding_box.h"

namespace orn::foundation {

BoundingBox::BoundingBox(const Point3D& a, const Point3D& b)
    : min_(a.asVector().cwiseMin(b.asVector())), max_(a.asVector().cwiseMax(b.asVector())), empty_(false)
{
}

void BoundingBox::addPoint(const Point3D& p)
{
    // The first point replaces both corners, since a minimum against their old values could keep a
    // place that was never added.
    if (empty_) {
        min_ = p;
        max_ = p;
        empty_ = false;
        return;
    }
    min_ = Point3D(min_.asVector().cwiseMin(p.asVector()));
    max_ = Point3D(max_.asVector().cwiseMax(p.asVector()));
}

void BoundingBox::addBoundingBox(const BoundingBox& other)
{
    if (other.empty_) {
        return;
    }
    addPoint(other.min_);
    addPoint(other.max_);
}

void BoundingBox::expand(double d)
{
    if (empty_) {
        return;
    }
    // Both sides move, so an edge from 0 to 4 expanded by 1 runs from -1 to 5.
    const Eigen::Vector3d delta(d, d, d);
    min_ -= delta;
    max_ += delta;
}

bool BoundingBox::contains(const Point3D& p, const ToleranceContext& tol) const
{
    if (empty_) {
        return false;
    }
    const double g = tol.geometricTolerance();
    for (int k = 0; k < 3; ++k) {
        if (p[k] < min_[k] - g || p[k] > max_[k] + g) {
            return false;
        }
    }
    return true;
}

bool BoundingBox::intersects(const BoundingBox& other, const ToleranceContext& tol) const
{
    if (empty_ || other.empty_) {
        return false;
    }
    const double g = tol.geometricTolerance();
    for (int k = 0; k < 3; ++k) {
        if (max_[k] < other.min_[k] - g || other.max_[k] + g < min_[k]) {
            return false;
        }
    }
    return true;
}

Point3D BoundingBox::center() const { return empty_ ? Point3D::origin() : min_.midpoint(max_); }

Vector3D BoundingBox::diagonal() const { return empty_ ? Vector3D::zero() : Vector3D(min_, max_); }

// A flat box also gives 0, so zero does not imply emptiness.
double BoundingBox::volume() const
{
    if (empty_) {
        return 0.0;
    }
    const Vector3D d = diagonal();
    return d.x() * d.y() * d.z();
}

} // namespace orn::foundation
