#pragma once

// The nearest neighbours of a point of a cloud, each place counted once. A point given over and
// over is one point of the cloud: its copies reach no further round it, so the query's own copies
// and all but the first copy of each neighbour (within the given rounding) are left out.

#include "foundation/point.h"

#include <cstddef>
#include <vector>

namespace orn::geometry {

// The indices of up to count places nearest the query, nearest first.
std::vector<std::size_t> nearestPlaces(const foundation::Point3D& query, const std::vector<foundation::Point3D>& points,
                                       double rounding, std::size_t count);

} // namespace orn::geometry
