#pragma once

// The projection onto a surface whose parameterisation is affine — a plane, or a non-rational
// spline surface whose net is the affine image of its Greville abscissae — is itself affine, and
// an affine map carries a spline, rational or not, to the spline of its mapped control points with
// the same weights and knots. So a line, circle, ellipse or spline projected onto such a surface
// keeps its exact form in the parameter plane and on the surface, where sampling and fitting
// would give a close curve that a point lying on the original misses.

#include "trimming/projection/projection_engine.h"

#include <optional>

namespace orn::projection {

// The exact projection of the whole curve along the surface normal (or to its closest points,
// the same on such a surface); none when the surface is not affine, the curve has no exact spline
// form, or the projection leaves the surface's domain (the sampled projection then splits it).
std::optional<ProjectionResult> projectOntoAffineSurface(const geometry::Curve& curve,
                                                         const UnifiedProjectionEngine::Target& target,
                                                         const UnifiedProjectionParams& params);

} // namespace orn::projection
