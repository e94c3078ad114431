#pragma once

// The nearest neighbours of a point of a cloud, each place counted once. A point given over and
// over is one point of the cloud: its copies reach no further round it, so the query's own copies
// and all but the first copy of each neighbour (within the given rounding) are left out.

#include "foundation/point.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace orn::geometry {

// Whether point i comes before point j among points equally far from a query: by their
// coordinates, and only for copies by where the caller listed them, so that the same cloud given
// in another order takes the same neighbours where a symmetry makes two of them equally near.
bool placedBefore(const std::vector<foundation::Point3D>& points, std::size_t i, std::size_t j);

// Orders (distance, index) pairs nearest first, points equally near as placedBefore says.
struct NearerFirst {
    const std::vector<foundation::Point3D>& points;
    bool operator()(const std::pair<double, std::size_t>& a, const std::pair<double, std::size_t>& b) const
    {
        return a.first < b.first || (a.first == b.first && placedBefore(points, a.second, b.second));
    }
};

// The indices of up to count places nearest the query, nearest first.
std::vector<std::size_t> nearestPlaces(const foundation::Point3D& query, const std::vector<foundation::Point3D>& points,
                                       double rounding, std::size_t count);

} // namespace orn::geometry
