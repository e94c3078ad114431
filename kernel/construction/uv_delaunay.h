#pragma once

// Delaunay triangulation of points in a parameter plane by incremental insertion (Bowyer–Watson)
// inside a super-triangle: each point removes the triangles whose circumcircle holds it and fans
// the cavity's boundary to it. Quadratic in the number of points.

#include "foundation/point.h"

#include <array>
#include <vector>

namespace orn::geometry {

// Counter-clockwise triangles over the points (indices into the list); none for fewer than three
// points or points all on one line.
std::vector<std::array<int, 3>> delaunayTriangulation(const std::vector<foundation::Point2D>& points);

} // namespace orn::geometry
