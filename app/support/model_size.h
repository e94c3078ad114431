#pragma once

#include <cmath>
#include <string>

// The largest coordinate or length a designer may type. Far beyond any model's size, but well inside
// what the kernel computes with exactly; a typed value beyond it is refused with this reason
// before it reaches the kernel, so a mistyped exponent never blanks the view.
namespace model_size {

inline constexpr double limit = 1e7;

inline bool within(double value) { return std::abs(value) <= limit; }

// "<what> must lie within ±1e7 model units".
inline std::string beyond_text(const std::string& what) { return what + " must lie within ±1e7 model units"; }

} // namespace model_size
