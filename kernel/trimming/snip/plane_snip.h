#pragma once

// The two sides of a surface cut by an infinite plane, as closed loops of its parameter plane.
// The signed distance of the surface from the plane is sampled on a grid; each grid edge whose
// ends lie on different sides is cut where the distance vanishes (bisection on the surface
// itself); between neighbouring cut points the cut is followed further, to 1e-6 of the surface's
// size, and the region of each side is bounded by those cut points and the domain's edges.
// Both sides are built from the same cut points, so their cut edges coincide exactly.

#include "foundation/point.h"
#include "foundation/vector3d.h"

#include <string>
#include <vector>

namespace orn::geometry {
class Surface;
}

namespace orn::geometry::snip {

struct SideLoops {
    // Closed polygons, first point not repeated: counter-clockwise ones bound material, clockwise
    // ones are holes in it.
    std::vector<std::vector<foundation::Point2D>> loops;
};

struct PlaneCut {
    SideLoops front; // where (S - point) · normal >= 0
    SideLoops back;
};

// Signed distance of the surface's point at uv from the plane.
double planeDistance(const Surface& surface, const foundation::Point3D& point, const foundation::Vector3D& unitNormal,
                     const foundation::Point2D& uv);

// Where the surface meets the plane between two parameter points on different sides of it,
// bisected on the surface itself.
foundation::Point2D planeCrossing(const Surface& surface, const foundation::Point3D& point,
                                  const foundation::Vector3D& unitNormal, foundation::Point2D a, foundation::Point2D b);

// resolution: grid points per direction (at least 3). Empty sides when the plane misses.
PlaneCut cutByPlane(const Surface& surface, const foundation::Point3D& point, const foundation::Vector3D& unitNormal,
                    int resolution);

} // namespace orn::geometry::snip
