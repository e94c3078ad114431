#pragma once

// The values a circle, arc or ellipse may be made of. The flat interface's creating functions and
// the object records ask the same rules, so that no route into the kernel holds a curve that one
// of them refuses. Each rule gives the reason for a refusal, or nothing when the values are sound.
//
// Angles: an arc turns at most once (a span beyond a full turn, within the full-turn tolerance,
// would trace its points twice), and no angle lies beyond kLargestAngle, where doubles still tell
// angles apart to 2e-12 rad, far finer than the 1e-10 at which two angles count as the same. Far
// beyond it an angle's cosine is noise and adding a step to it no longer changes it.

#include "foundation/vector3d.h"

#include <optional>
#include <string>

namespace orn::geometry {

class Curve;

inline constexpr double kLargestAngle = 1e4;       // radians, as the refusal text says
inline constexpr double kFullTurnTolerance = 1e-4; // a span this close to 2π is a full turn
inline constexpr double kSameAngle = 1e-10;        // two angles closer than this are the same

// The span and size of the angles of an arc.
std::optional<std::string> angleRangeRefusal(double startAngle, double endAngle);

// A circle or circular arc as its class holds it: positive radius, a normal and a start axis of
// some length (the class normalises both), two different angles within the range above.
std::optional<std::string> circleRefusal(double radius, const foundation::Vector3D& normal,
                                         const foundation::Vector3D& startAxis, double startAngle, double endAngle);

// An ellipse or elliptical arc as its class holds it: positive semi-axes, a normal of some length
// and a major axis off it, two different angles within the range above.
std::optional<std::string> ellipseRefusal(double semiMajorAxis, double semiMinorAxis,
                                          const foundation::Vector3D& majorAxis, const foundation::Vector3D& normal,
                                          double startAngle, double endAngle);

// The rule of the curve's own class (circles and arcs, ellipses, offsets along a direction);
// nothing for the classes without such a rule.
std::optional<std::string> curveRefusal(const Curve& curve);

} // namespace orn::geometry
