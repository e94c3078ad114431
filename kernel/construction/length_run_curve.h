#pragma once

// A curve whose parameter runs with its length to within a small factor, its geometry unchanged:
// a blend that joins its sides at equal parameters (the Coons patch) then joins points equally
// far along them, whatever speed each side was drawn at.

#include "curves/curve.h"

#include <memory>

namespace orn::geometry {

// How much faster than its slowest a curve run by length runs anywhere.
inline constexpr double kEvenSpeedRatio = 1.5;

// The curve itself (a copy) when its speed nowhere exceeds its least by more than the factor
// kEvenSpeedRatio, or it has no exact spline form; else its exact spline form cut into Bezier
// pieces, each short enough that the speed within it keeps within that ratio, laid on a knot
// vector over [0, 1] on which each piece takes its share of the length. The pieces are the
// curve's own, so its points are kept to rounding; only their parameters move.
std::unique_ptr<Curve> runByLength(const Curve& curve);

} // namespace orn::geometry
