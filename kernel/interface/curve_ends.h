#pragma once

// The end data that blends and joins bridge: the first curve's end and the second curve's start,
// each taken at the true end of the curve's own parameter interval.

#include "foundation/point.h"
#include "foundation/vector3d.h"

#include <optional>

namespace orn_internal {

struct CurveEnds {
    orn::foundation::Point3D p0; // end of the first curve
    orn::foundation::Point3D p1; // start of the second curve
    // First (order >= 1) and second (order 2) derivatives there, per unit of the curve's whole
    // parameter interval.
    orn::foundation::Vector3D t0, t1;
    orn::foundation::Vector3D c0, c1;

    double gap() const { return p0.distanceTo(p1); }
};

// Null when either handle is unknown or a derivative evaluation of the requested order fails.
std::optional<CurveEnds> curveEnds(int firstHandle, int secondHandle, int order);

} // namespace orn_internal
