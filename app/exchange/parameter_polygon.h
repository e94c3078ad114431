#pragma once

// Polygons in a surface's parameter plane, as STEP faces carry their loops: the sign of the area
// tells an outer loop (counter-clockwise, positive) from a hole.

#include <array>
#include <cstddef>
#include <vector>

using Uv = std::array<double, 2>;

// Shoelace area of the closed polygon: positive when it runs counter-clockwise in (u, v).
inline double signed_area(const std::vector<Uv>& polygon)
{
    double sum = 0.0;
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        const Uv& a = polygon[k];
        const Uv& b = polygon[(k + 1) % polygon.size()];
        sum += a[0] * b[1] - b[0] * a[1];
    }
    return 0.5 * sum;
}
