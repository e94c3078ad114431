#pragma once

// Whether a surface covers any area at all. A surface can be perfectly evaluable and still be a
// curve or a point in disguise: a profile extruded along its own line, a profile revolved on its
// axis, a ruled surface between one curve and itself, a net on a line, a sphere offset inwards by
// its radius. Such a surface has Su × Sv = 0 everywhere, so it is found by sampling the area
// density in every smooth piece of the domain; one sample with an area ends the search, so an
// ordinary surface costs a single evaluation.

namespace orn::geometry {

class Surface;

// A surface narrower than this fraction of its size counts as having no width.
inline constexpr double kNoAreaRatio = 1e-12;

// True when |Su × Sv| vanishes at every sample, beside the square of the surface's size (and
// beside what rounding leaves of a difference of coordinates as far out as the surface lies).
// False when some sample has area or no sample could be evaluated.
bool hasNoArea(const Surface& surface);

} // namespace orn::geometry
