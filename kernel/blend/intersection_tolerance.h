#pragma once

// The least tolerance a surface–surface intersection is traced to. The tracer keeps the chord
// height between neighbouring points within a few tolerances, so its steps shrink with the square
// root of the tolerance: at 1e-12 a unit sphere's section needs about a million Newton-corrected
// steps (minutes of work), and below rounding at the model's size (1e-300, say) no step settles
// at all. Tolerances under 1e-10 of the model's size (the largest coordinate or box diagonal of
// the two surfaces), where a branch still takes at most some ten thousand steps per unit of its
// length, are refused with the floor named rather than traced without end.

#include "surfaces/surface.h"

#include <optional>
#include <string>

namespace orn::geometry::blend {

inline constexpr double kRelativeToleranceFloor = 1e-10; // as the refusal text says

double intersectionToleranceFloor(const Surface& first, const Surface& second);

// The reason the tolerance cannot be traced to, or nothing.
std::optional<std::string> intersectionToleranceRefusal(double tolerance, const Surface& first, const Surface& second);

} // namespace orn::geometry::blend
