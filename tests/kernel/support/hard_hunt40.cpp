/*
 * Copies a surface and replaces only its name and point map, so its points leave the zero set of
 * the implicit form it keeps.
 */
#include "support/hard_hunt40.h"

#include <cmath>
#include <sstream>

namespace tolvane::test_support {

CarriedSurface nearlyOn(const CarriedSurface& surface, double share)
{
    std::ostringstream name;
    name << surface.name << ", moved off it by " << share;
    CarriedSurface moved = surface;
    moved.name = name.str();
    moved.point = [surface, share](const Eigen::Vector2d& q) {
        // Without eval() the lambda would return an Eigen expression still referring to the local
        // p.
        const Eigen::Vector3d p = surface.point(q);
        return (p + share * std::sin(3 * q.x() + 1) * std::sin(2 * q.y() + 0.5) * surface.gradient(p).normalized())
            .eval();
    };
    return moved;
}

}  // namespace tolvane::test_support
