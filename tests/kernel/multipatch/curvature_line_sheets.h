#pragma once

// Sheets whose lines of curvature are circles, over parameters that run along them, for the
// multi-patch hunts to draw grids on: the ring Dupin cyclide and a pipe of varying radius round a
// circle; and any carried sheet over its parameters turned about a point, so that a grid drawn
// square in them runs off those lines by a chosen angle.

#include "support/hard_hunt20.h"

#include <Eigen/Core>

namespace tolvane_test {

// The ring Dupin cyclide (x² + y² + z² − μ² + b²)² = 4 (a x − c μ)² + 4 b² y², c² = a² − b²,
// c < μ < a, over its two angles; its distance to first order from the quartic and its gradient.
tolvane::test_support::CarriedSurface dupinCyclide(double a, double b, double mu);

// The envelope of the spheres of radius r(s) = radius (1 + swell sin s) about the unit circle's
// point at angle s in z = 0, over (s, θ), θ round the circle's own plane from outward: its circles
// s = constant are lines of curvature. Its distance is the least over s of |p − c(s)| − r(s),
// found by a scan round the circle and narrowed there, its normal the way from that centre.
tolvane::test_support::CarriedSurface canalAboutCircle(double radius, double swell);

// `surface` over parameters turned by `angle` about `centre`, each first scaled to the sheet's
// length along it there, so that a grid of `step` (in that length) about the centre runs `angle`
// off the parameters' own lines on the sheet; the truth is the surface's own.
tolvane::test_support::CarriedSurface turnedAbout(const tolvane::test_support::CarriedSurface& surface,
                                                  const Eigen::Vector2d& centre, double angle);

} // namespace tolvane_test
