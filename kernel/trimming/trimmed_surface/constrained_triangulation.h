#pragma once

// Constrained Delaunay triangulation of points in the plane: incremental Delaunay insertion
// (cavity re-triangulation) followed by the recovery of every constraint edge by edge flips.

#include "foundation/point.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace orn::geometry::trimmed_surface {

struct ConstrainedTriangulation {
    // Counter-clockwise index triples into the input points, covering their convex hull.
    std::vector<std::array<int, 3>> triangles;
    bool success = false;
    // Why the triangulation failed: a repeated point, or a constraint that cannot be recovered
    // (it crosses another constraint or runs through a point).
    std::string error;
};

// Every constraint (a pair of point indices) is an edge of the result when it succeeds. Points
// must be distinct.
ConstrainedTriangulation triangulateConstrained(const std::vector<foundation::Point2D>& points,
                                                const std::vector<std::pair<int, int>>& constraints);

} // namespace orn::geometry::trimmed_surface
