#pragma once

// Whether a stretch of a curve moves steadily forward along one direction. Such a stretch cannot
// cross itself, however small the loop would be: a kink far under a polyline's step shows in no
// point of it, but the curve's tangent must turn back to make it.

#include "curves/curve.h"

namespace orn::geometry {

// True when the curve between parameters t0 and t1 (either way round) moves forward along its
// chord throughout. A line, circle or ellipse arc always does over less than a full turn and is
// taken as it is; a control-point curve is held to the control polygon of the stretch, whose steps
// all going forward along the chord bound its tangent to the same side (its derivative lies in
// the cone of those steps, rational ones too, their weights being positive). Any other curve is
// read by its tangents at a few parameters of the stretch.
bool runsOneWay(const Curve& curve, double t0, double t1);

} // namespace orn::geometry
