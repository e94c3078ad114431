#pragma once

// Where a small model stands (its size and the origin it is built around) and the interface calls
// that build its curves there, shared by the tests that read one model at many sizes.

#include "interface/tolvane.h"

#include <Eigen/Core>

#include <vector>

namespace small_models {

using Vec3 = Eigen::Vector3d;

struct Placement {
    double size;
    Vec3 origin;
    Vec3 at(const Vec3& unit) const { return origin + size * unit; }
    Vec3 at(double x, double y, double z) const { return at(Vec3(x, y, z)); }
};

inline Vec3 fromArray(const double* a) { return Vec3(a[0], a[1], a[2]); }
inline Vec3 fromHost(const HostPoint3D& p) { return Vec3(p.x, p.y, p.z); }

inline int nurbs(const Placement& p, const std::vector<Vec3>& unitPoints, const std::vector<double>& weights,
                 const std::vector<double>& knots, int degree)
{
    std::vector<double> flat;
    for (const Vec3& q : unitPoints) {
        const Vec3 w = p.at(q);
        flat.insert(flat.end(), {w.x(), w.y(), w.z()});
    }
    return create_curve_nurbs(flat.data(), static_cast<int>(unitPoints.size()), weights.data(), knots.data(),
                              static_cast<int>(knots.size()), degree);
}

} // namespace small_models
