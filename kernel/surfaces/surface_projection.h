#pragma once

// The kernel's closest-point engine for surfaces: the point of a surface nearest to a given point,
// feet on edges and corners included, and the wrap of periodic directions.
//
// Each surface gets an index of bounded, nearly flat patches (`SurfacePatchTree`), cut where the
// queries search and kept until the surface changes. A query searches first the patch where one
// tangent step from the nearest sample lands, then visits the patches nearest first and, in each
// patch whose boxes could hold a nearer point than the best so far and where the convexity of the
// distance over it does not show it farther, minimises the distance over the patch's
// rectangle by Newton's method held to the bounds: a step that would leave the rectangle stops at
// its edge; where the distance keeps falling outwards there, the search runs on along the edge
// curve and, failing that, stops at the corner; a step is taken only when it brings the surface
// point nearer. Over a rational patch with uneven weights whose bounds do not show the distance
// convex (so with a single minimum), the search also runs through the patch's quarters, pruned by
// the hulls of their nets and split again while not shown convex, a few times at most; where a
// search there ends on the rim of a patch not shown convex, it starts again from the patch's other
// samples that lie nearer than their neighbours, and from its centre. The best foot is polished over the whole domain (unbounded in a periodic direction
// and wrapped back into it afterwards).

#include "surfaces/surface.h"

#include <limits>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace orn::geometry {

class SurfacePatchTree;

struct SurfaceFoot {
    double u = 0.0;
    double v = 0.0;
    Point3D point;
    double distance = std::numeric_limits<double>::infinity();
    // False when the surface could not be evaluated anywhere near the point.
    bool found = false;
};

// The index of the surface, shared by every query until the surface changes.
std::shared_ptr<const SurfacePatchTree> surfacePatchTree(const Surface& surface);
// Drops the surface's index, if one is kept (a surface calls it as it is destroyed, so that the
// index neither outlives it nor is taken for another surface at the same address).
void forgetSurfacePatchTree(const Surface& surface);

SurfaceFoot closestPointOnSurface(const Surface& surface, const Point3D& point);
// One foot per point, in order, through one look-up of the index.
std::vector<SurfaceFoot> closestPointsOnSurface(const Surface& surface, std::span<const Point3D> points);

// (u, v) of closestPointOnSurface; the domain's lower corner where it found nothing.
std::pair<double, double> closestParameterOnSurface(const Surface& surface, const Point3D& point);

// The held Newton search alone from start over the whole domain: for a caller that already knows
// a nearby parameter and wants the local foot.
std::pair<double, double> refineClosestParameter(const Surface& surface, const Point3D& point,
                                                 std::pair<double, double> start);
// refineClosestParameter for each point from its own start, through one look-up of the index.
std::vector<std::pair<double, double>> refineClosestParameters(const Surface& surface, std::span<const Point3D> points,
                                                               std::span<const std::pair<double, double>> starts);

} // namespace orn::geometry
