#pragma once

// The bicubic B-spline height surface z = h(x, y) over the x-y box of an HRBF's constraints that
// follows the sampled zero set in the least-squares sense while it passes through the constraint
// points and, where a normal is given, is tangent to the plane normal to it there. The point and
// tangent conditions carry a weight far above the samples', so they hold to the solver's accuracy
// whenever the net can meet them; the deviations left are measured and returned.

#include "construction/hrbf_sampling.h"
#include "surfaces/bspline_surface.h"

#include <optional>
#include <vector>

namespace orn::geometry {

struct HrbfSurfaceFit {
    BSplineSurface surface;
    double maxPointDistance; // largest distance |S(x, y) - p| over the constraint points
    double maxNormalAngle;   // largest angle (radians) between a given normal and the surface normal
};

// normalGiven[i] tells whether constraints[i].normal is a user's normal (tangency imposed) or an
// estimate (point met only). Empty without a usable box or with a singular system.
std::optional<HrbfSurfaceFit> fitHrbfHeightSurface(const std::vector<SphericalSample>& samples,
                                                   const std::vector<HRBFInterpolator::ConstraintPoint>& constraints,
                                                   const std::vector<bool>& normalGiven, int controlCount);

} // namespace orn::geometry
