#pragma once

// Arcs of the form c + U cos θ + V sin θ, θ from startAngle to endAngle (U and V conjugate
// semi-diameters): the common ground of circles, ellipses and their affine images.

#include "foundation/bounding_box.h"
#include "foundation/point.h"
#include "foundation/transform3d.h"
#include "foundation/vector3d.h"

#include <memory>

namespace orn::geometry {

class NurbsCurve;

struct EllipticalArc {
    foundation::Point3D center;
    foundation::Vector3D u;
    foundation::Vector3D v;
    double startAngle = 0.0;
    double endAngle = 0.0;

    foundation::Point3D pointAt(double angle) const;
};

// Exact rational quadratic form over [0, 1]: equal segments of at most 90°, double interior
// knots, middle points where the segment's end tangents meet, middle weights cos(segment / 2).
std::unique_ptr<NurbsCurve> rationalArc(const EllipticalArc& arc);

// Tight box of the arc.
foundation::BoundingBox arcBoundingBox(const EllipticalArc& arc);

// The same point set and direction of travel with orthogonal semi-axes, the longer one first,
// and increasing angles (a clockwise arc gets its second semi-axis flipped).
EllipticalArc principalForm(const EllipticalArc& arc);

// The arc's exact image under an affine transform (in conjugate form).
EllipticalArc transformedArc(const EllipticalArc& arc, const foundation::Transform3D& transform);

} // namespace orn::geometry
