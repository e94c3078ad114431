/*
 * Combines, scales and compares points coordinate by coordinate through their Eigen vectors,
 * returning a new point each time and leaving the operands unchanged. Divisors are not checked for
 * zero.
 */
#include "foundation/point.h"

namespace orn::foundation {

Point3D operator+(const Point3D& a, const Point3D& b) { return Point3D(a.asVector() + b.asVector()); }
Point3D operator*(const Point3D& p, double s) { return Point3D(p.asVector() * s); }
Point3D operator*(double s, const Point3D& p) { return Point3D(p.asVector() * s); }
Point3D operator/(const Point3D& p, double s) { return Point3D(p.asVector() / s); }

} // namespace orn::foundation

namespace orn::geometry {

foundation::Point3D maxPoint(const foundation::Point3D& a, const foundation::Point3D& b)
{
    return foundation::Point3D(a.asVector().cwiseMax(b.asVector()));
}

} // namespace orn::geometry
