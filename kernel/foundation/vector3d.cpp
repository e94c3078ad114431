#include "foundation/vector3d.h"

#include <algorithm>
#include <cmath>

namespace orn::foundation {

void Vector3D::normalize() { *this = normalized(); }

Vector3D Vector3D::normalized() const
{
    const double length = magnitude();
    if (std::isinf(length) && v_.allFinite()) {
        // Components near the largest double overflow the sum of their squares; scaled down by the
        // largest of them the vector keeps its direction and has a length of at least 1.
        return Vector3D(v_ / v_.cwiseAbs().maxCoeff()).normalized();
    }
    if (length < kNormalizeThreshold) {
        return zero();
    }
    return Vector3D(v_ / length);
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
