#pragma once

// The bicubic B-spline height surface z = h(x, y) over the x-y box of an HRBF's constraints that
// follows the sampled zero set in the least-squares sense while it passes through the constraint
// points and, where a normal is given, is tangent to the plane normal to it there. The point and
// tangent conditions carry a weight far above the samples', so they hold to the solver's accuracy
// whenever the net can meet them; the deviations left are measured and returned.
//
// The net's cells are even but about two constraints closer than a cell whose chord climbs other
// than the zero set across a cell there (noise, a step, two sheets): made to pass both, an even
// net would swing from cell to cell about them, so its spans there grade down to their distance.
// Where points in rows (sharing y, or x) crowd more sites into a run of spans than the spline
// along the row has basis functions there, and the net misses them, its spans split between them.
// Between the points only the samples hold the net to the zero set, so every cell of the net gets
// samples of its own, at its four quarter points, however fine the net and however coarse the
// sampler's own grid. The net is solved over the sample box, a tenth wider, and stored over the
// constraints' x-y box only, where the zero set holds it. How far the surface strays from the zero
// set is measured over every cell within that box, at its corners, the middles of its sides and its
// centre, and along the box's sides, and so is how far its normal turns from the zero set's there:
// held to a point the zero set misses, beside another it cannot bend between, the net dips
// across the zero set within the distance allowed. Where more
// pairs stand in more rows and columns than the spans along an axis can grade, the pairs left on
// even cells swing the net through their heights: beside them it is measured against ten times the
// cloud's noise, the heights by which its close pairs part from the zero set.

#include "construction/hrbf_sampling.h"
#include "surfaces/bspline_surface.h"

#include <Eigen/Core>

#include <optional>
#include <vector>

namespace orn::geometry {

// How the surface departs from the zero set over the cells within the constraints' box that hold
// samples of it: its largest distance, to first order |f| / |∇f|, and the largest angle (radians)
// between its normal and the zero set's where a line along z through its point meets the zero set,
// within the cloud's spacing of a point, and the zero set's gradient there agrees with the slopes
// of its crossings beside, with where (x, y) that angle is found.
struct ZeroSetStray {
    double distance = 0.0;
    double turn = 0.0;
    Eigen::Vector2d turnAt = Eigen::Vector2d::Zero();
};

struct HrbfSurfaceFit {
    BSplineSurface surface; // over the constraints' x-y box, its knots from 0 to 1
    double maxPointDistance; // largest distance |S(x, y) - p| over the constraint points
    double maxNormalAngle;   // largest angle (radians) between a given normal and the surface normal
    ZeroSetStray zeroSet;
    // Largest distance of the surface from the zero set beside the close pairs left on even cells,
    // and how far the noise of the pairs near lets it stray there (at the pair it most passes).
    double pairSwing;
    double pairSwingBound;
};

// normalGiven[i] tells whether constraints[i].normal is a user's normal (tangency imposed) or an
// estimate (point met only); controlCount is the even net's control points along each axis; a
// net that misses a point by more than pointTolerance is solved again with its spans split between
// the sites of rows of points that share one. Empty without a usable box or with a singular system.
std::optional<HrbfSurfaceFit> fitHrbfHeightSurface(const HRBFInterpolator& hrbf,
                                                   std::vector<SphericalSample> samples,
                                                   const std::vector<HRBFInterpolator::ConstraintPoint>& constraints,
                                                   const std::vector<bool>& normalGiven, int controlCount,
                                                   double pointTolerance);

} // namespace orn::geometry
