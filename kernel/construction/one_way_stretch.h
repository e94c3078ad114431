#pragma once

// Whether a stretch of a curve moves steadily forward along one direction. Such a stretch cannot
// cross itself, however small the loop would be: a kink far under a polyline's step shows in no
// point of it, but the curve's tangent must turn back to make it. And the control polygon that
// bounds a stretch, which both that and how far the stretch strays from its chord are read from.

#include "curves/curve.h"

#include <Eigen/Core>

#include <optional>
#include <vector>

namespace orn::geometry {

// The control polygon of the curve's stretch between parameters t0 and t1 (either way round; it
// runs from the lower), which holds the stretch in its hull (rational ones too, the weights being positive), or none for a curve with no
// control points or a stretch too short to trim (under kKnotEpsilon, which the spline core takes
// for no length). A directional offset is its base moved along its direction, and so is the
// polygon of its base's stretch.
std::optional<std::vector<Eigen::Vector3d>> stretchPolygon(const Curve& curve, double t0, double t1);

// True when the curve between parameters t0 and t1 (either way round) moves forward along its
// chord throughout. A line, circle or ellipse arc always does over less than a full turn and is
// taken as it is, moved by directional offsets too; a curve with a stretchPolygon is held to
// that, whose steps all going forward along the chord bound its tangent to the same side (its
// derivative lies in the cone of those steps, rational ones too, their weights being positive).
// Any other curve is read by its tangents at a few parameters of the stretch.
bool runsOneWay(const Curve& curve, double t0, double t1);

} // namespace orn::geometry
