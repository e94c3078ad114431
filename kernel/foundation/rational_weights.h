#pragma once

// The weights a rational spline may hold. Evaluation forms weighted points w·P and, for
// derivatives, quotients over w²: a weight beyond 1e100 (or below 1e-100) lets them overflow to
// infinity (or underflow to zero) for coordinates of the model's size, so the curve's end would
// evaluate to inf where it must meet its last control point. The creating functions, the classes'
// validity tests and the object records all ask this one rule.

namespace orn::foundation {

inline constexpr double kSmallestWeight = 1e-100; // as the refusal text says
inline constexpr double kLargestWeight = 1e100;

// False for NaN too.
inline bool usableWeight(double weight) { return weight >= kSmallestWeight && weight <= kLargestWeight; }

inline constexpr const char* kWeightRangeText =
    "NURBS weights must lie between 1e-100 and 1e100, where their products in evaluation stay finite";

} // namespace orn::foundation
