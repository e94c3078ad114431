// Surfaces and faces the other carried generators do not draw: an ellipsoid of three unequal
// axes and the unit sphere over the plane it is projected onto; a face whose sides bow across their chords in the parameters
// (out of the face or into it), and a polygon cut by a chord between two corners into two faces
// sharing it. Placed where the caller says.
#pragma once

#include "support/hard_hunt20.h"

#include <Eigen/Core>

#include <vector>

namespace tolvane::test_support {

// Over (longitude, latitude): (a cos φ cos λ, b cos φ sin λ, c sin φ).
CarriedSurface ellipsoid(double a, double b, double c);
// The unit sphere over the plane it is projected onto from its south pole: q to
// (2 q, 1 − |q|²) / (1 + |q|²), the circle |q| = 1 its equator, so that a face round the origin
// reaching beyond it covers more than a hemisphere.
CarriedSurface stereographicSphere();

// One face round `corners` of the parameters (counter-clockwise), each side bowed off its chord by
// `bow` sin πt of the chord's length: out of the face where positive, into it where negative.
HuntNetwork carriedBowedFace(const CarriedSurface& surface, const std::vector<Eigen::Vector2d>& corners, double bow,
                             const HuntPlacement& placed);
// The polygon round `corners` cut by the straight chord from corner `from` to corner `to` into two
// faces that share it.
HuntNetwork carriedCutPolygon(const CarriedSurface& surface, const std::vector<Eigen::Vector2d>& corners, int from,
                              int to, const HuntPlacement& placed);

}  // namespace tolvane::test_support
