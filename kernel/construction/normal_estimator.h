#pragma once

// Normals of a bare point cloud: each point's normal is that of the quadratic height that passes
// nearest the point and its 2k nearest neighbours over the plane of least spread of its k nearest
// (principal component analysis). Where the k nearest line up (one column of a steep sheet, one
// scan line), more are taken until they spread across, and the normal is that of the quadratic
// over their plane through the point and the points spread about it over that plane (as many
// more as fix all six of its columns), refitted over the plane of its own normal; the plane's where
// the points fix no quadratic. So too where the nearest's quadratic leaves a slope all but unfixed
// (less than a twentieth of its length beside the other columns, as over two scan lines). Where
// the nearest reach past a gap to another cluster (one lies more than twice as far from those
// before it as any of those did) and the point's own cluster spreads across the sheet, that
// cluster's quadratic is taken if the one through both misses them well beyond the noise its own
// shows and the sheet's third order (the least cubic the wider fit's residuals show) and the noise
// turn its slopes less, and the one through both otherwise. A point the cloud round it does not
// support (an outlier, see cloud_outliers.h) is left out of every neighbourhood, and so is one that
// stands over the point's own sheet, as the other face of a thin slab does. The signs are
// then made consistent by a walk over the 6-nearest-neighbour graph from the point nearest a reference point, whose normal is turned
// towards a reference direction, along the most nearly parallel pairs first.

#include "foundation/point.h"
#include "foundation/vector3d.h"

#include <cstddef>
#include <vector>

namespace orn::geometry {

class NormalEstimator {
public:
    // One unit normal per point; empty for fewer than 3 points. Copies of a point (to the
    // coordinates' rounding) are one place and share its normal; k is clamped to 3 .. places − 1.
    // A point with fewer than 3 distinct neighbours gets (0, 0, 1).
    static std::vector<foundation::Vector3D> EstimateNormals(const std::vector<foundation::Point3D>& points, int k);
    // Lists of different sizes are left as they are. The walk reaches every point.
    static void OrientNormals(std::vector<foundation::Vector3D>& normals, const std::vector<foundation::Point3D>& points,
                              const foundation::Point3D& referencePoint, const foundation::Vector3D& referenceDirection);

private:
    // The k nearest places other than the query point and its exact duplicates (distance ≤ 1e-10),
    // each neighbour's duplicates counted once.
    static std::vector<std::size_t> FindKNearestNeighbors(const foundation::Point3D& query,
                                                          const std::vector<foundation::Point3D>& points, int k);
    static foundation::Vector3D EstimateNormalAtPoint(const foundation::Point3D& p,
                                                      const std::vector<foundation::Point3D>& points, int k);
};

} // namespace orn::geometry
