// The three-component vector the hard-input generators and the property tests compute their
// truths with: plain arrays, so a case can be printed and compared without the kernel's types.
#pragma once

#include "support/hard_input_random.h"

#include <array>
#include <cmath>

namespace tolvane::test_support {

using Vec3 = std::array<double, 3>;

inline Vec3 add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec3 scale(const Vec3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec3 cross(const Vec3& a, const Vec3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double norm(const Vec3& a) { return std::sqrt(dot(a, a)); }
inline Vec3 unit(const Vec3& a)
{
    const double n = norm(a);
    return n > 0.0 ? scale(a, 1.0 / n) : Vec3{0, 0, 0};
}

// `length` along a unit vector drawn after whatever drew the length, as GCC took the two when
// they stood as one call's arguments.
inline Vec3 vectorOfLength(HardInputRandom& random, double length) { return scale(random.unitVector(), length); }

// An affine map as a row-major 4 x 4 matrix, last row 0 0 0 1, as the kernel takes matrices.
using AffineMatrix = std::array<double, 16>;

inline Vec3 mapPoint(const AffineMatrix& m, const Vec3& p)
{
    return {m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + m[3], m[4] * p[0] + m[5] * p[1] + m[6] * p[2] + m[7],
            m[8] * p[0] + m[9] * p[1] + m[10] * p[2] + m[11]};
}

} // namespace tolvane::test_support
