#pragma once

// The values the closed-form and swept surfaces may be made of. The flat interface's creating
// functions, the registries that store every surface and the object records ask the same rules,
// so that no route into the kernel holds a surface that one of them refuses. Each rule gives the
// reason for a refusal, or nothing when the values are sound.
//
// A record carries a rotational surface's frame as numbers; a frame that is not orthonormal would
// place the surface elsewhere than its centre and radius say (and its box would not hold it).

#include "surfaces/surface.h"

#include <optional>
#include <string>

namespace orn::geometry {

namespace analytic {
struct Frame;
}

// U and V as the plane holds them: directions that are not parallel, with extents (the lengths
// of the vectors the plane was made from) that the plane's coordinates resolve.
std::optional<std::string> planeRefusal(const Point3D& origin, const Vector3D& uAxis, const Vector3D& vAxis,
                                        double uExtent, double vExtent);

// Unit directions, each perpendicular to the others, within rounding.
std::optional<std::string> frameRefusal(const analytic::Frame& frame, const std::string& what);

// The rule of the surface's own class (planes, spheres, cylinders, cones, tori, revolutions and
// offsets); nothing for the classes without such a rule.
std::optional<std::string> surfaceRefusal(const Surface& surface);

} // namespace orn::geometry
