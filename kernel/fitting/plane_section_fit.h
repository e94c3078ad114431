#pragma once

// The curve of a plane section through a chain of intersection points, held to the plane and to
// the surface within a tolerance between its nodes as well as at them.

#include "surfaces/surface_curve_extraction.h"

#include <memory>
#include <vector>

namespace orn_internal {

using orn::geometry::SectionPoint;

// Crossings closer than the tolerance are merged, every point is put on the intersection (Newton
// on the surface's parameters with the plane equation), and intersection points are added
// wherever the interpolating cubic strays from the plane or the surface by more than the
// tolerance between two nodes, until it nowhere does. A closed chain (last point = first) stays
// closed. Throws std::invalid_argument for fewer than two distinct points and std::runtime_error
// when the curve cannot be brought within the tolerance.
// The least tolerance a section is fitted to: 16 units in the last place of the farthest
// coordinate the surface reaches. The deviations the fit measures carry rounding of a few units
// there, so a finer tolerance could never be seen to be met.
double planeSectionToleranceFloor(const orn::geometry::Surface& surface);

std::unique_ptr<orn::geometry::Curve> fitPlaneSection(const orn::geometry::Surface& surface,
                                                      const orn::foundation::Point3D& origin,
                                                      const orn::foundation::Vector3D& normal,
                                                      std::vector<SectionPoint> chain, double tolerance);

} // namespace orn_internal
