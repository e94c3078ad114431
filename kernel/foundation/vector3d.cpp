#include "foundation/vector3d.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orn::foundation {

void Vector3D::normalize() { *this = normalized(); }

Vector3D Vector3D::normalized() const
{
    // Below this length the sum of squares leaves the normal doubles and would lose the direction.
    constexpr double kSquaresExact = 1e-150;
    const double length = magnitude();
    if ((length >= kSquaresExact && std::isfinite(length)) || !v_.allFinite()) {
        return Vector3D(v_ / length);
    }
    // Components far below 1 (or near the largest double, which overflow the sum of squares)
    // scaled by the largest of them keep their direction and give a length between 1 and sqrt(3).
    const double largest = v_.cwiseAbs().maxCoeff();
    if (largest < std::numeric_limits<double>::min()) {
        return zero();
    }
    return Vector3D(v_ / largest).normalized();
}

double Vector3D::angleTo(const Vector3D& other) const
{
    const double lengths = magnitude() * other.magnitude();
    if (lengths == 0.0) {
        return 0.0; // a zero vector has no direction to measure against
    }
    const double cosine = dot(other) / lengths;
    return std::acos(std::clamp(cosine, -1.0, 1.0));
}

} // namespace orn::foundation
