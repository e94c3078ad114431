#pragma once

// The debug document's records of curves: what a B-spline curve or a circle shows there, and the
// one-curve dump that the curve operations write.

#include "foundation/debug_document.h"

#include <string>

namespace orn::geometry {

class BSplineCurve;
class CircleCurve;

foundation::SplineCurveRecord splineCurveRecord(const BSplineCurve& curve);
foundation::CircleRecord circleRecord(const CircleCurve& circle);

// One "bspline" record (handle 20900) with the member "debug_context".
bool saveBSplineCurveDocument(const BSplineCurve& curve, const std::string& path, const std::string& name,
                              const std::string& context);

} // namespace orn::geometry
