#pragma once

// Curves taken from surfaces: iso-parametric curves (exact for spline surfaces, whose iso curves
// are spline curves of the net) and the ordered intersection chains of a plane with a surface.

#include "foundation/point.h"
#include "foundation/vector3d.h"

#include <memory>
#include <optional>
#include <vector>

namespace orn::geometry {

class Curve;
class Surface;

// Iso curves that have no exact form are held to this fraction of the iso line's extent (or to
// the rounding of coordinates as far out as it lies, where that is larger)...
inline constexpr double kIsoCurveRelativeTolerance = 1e-8;
// ...or, where the iso line is not smooth enough for that, to the kernel's model tolerance.
inline constexpr double kIsoCurveModelTolerance = 1e-6;

// The curve of the surface at u = value (fixedU) running over the domain in v, or at v = value
// running in u. Exact wherever the surface has the curve: B-spline, NURBS and Bézier surfaces give
// their iso curve of the net (the surface's degree and knots in the running direction), analytic
// surfaces their circles, arcs and lines in exact rational form, sweeps at a fixed v their profile
// carried there, revolutions at a fixed u the circle of the profile point, and straight iso lines
// are lines, each only with its distance from the iso line bounded within the first tolerance
// above over the whole line. Any other iso line is a cubic B-spline at the line's own
// parameter, measured densely and held to the tolerances above. measuredDeviation, when given,
// receives the bound or the measured deviation of a curve that is not exact. Throws
// std::invalid_argument when the iso line collapses to a point, or naming the deviation reached
// when no fit holds the tolerance.
std::unique_ptr<orn::geometry::Curve> extractIsoCurve(const orn::geometry::Surface& surface, bool fixedU,
                                                      double value,
                                                      std::optional<double>* measuredDeviation = nullptr);

// A point of a plane section: the surface point at (u, v).
struct SectionPoint {
    orn::foundation::Point3D point;
    double u = 0.0;
    double v = 0.0;
};

// The intersection of the plane (origin, unit normal) with the surface as chains of points in
// curve order, each point on the surface and within `tolerance` of the plane; closed chains end
// with their first point. Every branch is a chain of its own, longest first: a periodic direction
// is sampled round its seam and chains that meet across a closed surface's seam are joined.
std::vector<std::vector<SectionPoint>> planeSectionChains(const orn::geometry::Surface& surface,
                                                          const orn::foundation::Point3D& origin,
                                                          const orn::foundation::Vector3D& normal, double tolerance);

// The cubic (or lower, for few points) B-spline through the points in order; coincident
// consecutive points count once. Throws std::invalid_argument for fewer than two distinct points.
std::unique_ptr<orn::geometry::Curve> interpolateChain(const std::vector<orn::foundation::Point3D>& points);

} // namespace orn::geometry
