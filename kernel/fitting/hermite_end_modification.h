#pragma once

// A B-spline curve whose start, end or both ends meet a prescribed tangent (G1) and, for G2, a
// prescribed second derivative: the curve first gets enough control points (knot insertion) and a
// high enough degree (elevation), both shape-preserving, then the control points next to the end
// are placed from the end derivative formulas of a clamped B-spline with its own knot spans, so
// the first and second derivatives at the ends are the asked vectors in the curve's parameter,
// whatever its domain and knots.

#include "curves/bspline_curve.h"
#include "foundation/vector3d.h"

#include <memory>

namespace orn::geometry {

enum class HermiteEnd : int { START_ONLY = 0, END_ONLY = 1, BOTH_ENDS = 2 };

struct HermiteEndConditions {
    HermiteEnd end = HermiteEnd::BOTH_ENDS;
    int continuity = 1; // 1 tangents, 2 tangents and second derivatives
    foundation::Vector3D start_tangent;
    foundation::Vector3D start_curvature;
    foundation::Vector3D end_tangent;
    foundation::Vector3D end_curvature;
    // >= 0: every non-zero vector is resized, tangents to chord × scale and second derivatives to a
    // tenth of that (chord: distance of the end control points); < 0: the vectors as given.
    double scale = -1.0;
};

// Throws std::invalid_argument for a continuity other than 1 or 2; std::runtime_error when the
// curve cannot be refined or elevated.
std::unique_ptr<BSplineCurve> modifyCurveEnds(const BSplineCurve& curve, const HermiteEndConditions& conditions);

} // namespace orn::geometry
