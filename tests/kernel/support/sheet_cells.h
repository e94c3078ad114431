// A surface over a grid of its cells judged against a closed-form sheet: how far it stands off the
// sheet and which way it faces against the sheet's normal, in a placement's own units.
#pragma once

#include "support/fill_measures.h"
#include "surfaces/surface.h"

#include <Eigen/Core>

#include <functional>

namespace tolvane::test_support {

struct SheetCells {
    double off = 0.0;
    double least_facing = 1.0;
    double most_facing = -1.0;
    // The facing of the side the surface turns to, which either way round its frame may be.
    double facing() const { return least_facing > 0.0 ? least_facing : -most_facing; }
};

// At the middles of cells x cells even cells of the surface's domain: the farthest `off` (of a point
// in the placement's own space) and the least and most cosine between du x dv and `normal` there.
SheetCells measureSheetCells(const orn::geometry::Surface& surface, const Placement& place,
                             const std::function<Eigen::Vector3d(const Eigen::Vector3d&)>& normal,
                             const std::function<double(const Eigen::Vector3d&)>& off, int cells);

}  // namespace tolvane::test_support
