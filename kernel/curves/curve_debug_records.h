#pragma once

// The debug document's records of curves: what a B-spline curve or a circle shows there.

#include "foundation/debug_document.h"

namespace orn::geometry {

class BSplineCurve;
class CircleCurve;

foundation::SplineCurveRecord splineCurveRecord(const BSplineCurve& curve);
foundation::CircleRecord circleRecord(const CircleCurve& circle);

} // namespace orn::geometry
