#pragma once

// Nearest-point search on a surface: a grid of samples picks the start, Newton's method on the
// squared distance (limited to the parameter domain) refines it.

#include "surfaces/surface.h"

#include <utility>

namespace orn::geometry {

// (u, v) of the surface point nearest to point; uSamples × vSamples (each at least 2) seed the search.
std::pair<double, double> closestParameterOnSurface(const Surface& surface, const Point3D& point, int uSamples,
                                                    int vSamples);

// Newton's method alone from start: for a caller that already knows a nearby parameter.
std::pair<double, double> refineClosestParameter(const Surface& surface, const Point3D& point,
                                                 std::pair<double, double> start);

} // namespace orn::geometry
