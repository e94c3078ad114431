/*
 * Walks the middles of a surface's cells, takes each point and normal into the placement's own
 * frame, and keeps only the extremes of distance and facing.
 */
#include "support/sheet_cells.h"

#include "support/placed_curves.h"

#include <algorithm>

namespace tolvane::test_support {

SheetCells measureSheetCells(const orn::geometry::Surface& surface, const Placement& place,
                             const std::function<Eigen::Vector3d(const Eigen::Vector3d&)>& normal,
                             const std::function<double(const Eigen::Vector3d&)>& off, int cells)
{
    SheetCells m;
    const auto d = surface.getParameterDomain();
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            // With cells = 4 the fractions are 0.125, 0.375, 0.625 and 0.875, so the domain's
            // edges are not sampled.
            const auto e = surface.evaluateDerivatives(d.uMin + d.uLength() * (i + 0.5) / cells,
                                                       d.vMin + d.vLength() * (j + 0.5) / cells, 1);
            const Eigen::Vector3d q = local3(place, e.point.asVector());
            const Eigen::Vector3d n = place.turn.transpose() * e.du.asVector().cross(e.dv.asVector());
            // Only n is divided by its length, so `normal` must return unit vectors for this to be
            // a cosine.
            const double facing = n.dot(normal(q)) / n.norm();
            m.least_facing = std::min(m.least_facing, facing);
            m.most_facing = std::max(m.most_facing, facing);
            m.off = std::max(m.off, off(q));
        }
    return m;
}

}  // namespace tolvane::test_support
