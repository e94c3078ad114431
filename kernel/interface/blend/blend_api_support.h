#pragma once

// Argument checks shared by the blend interface functions: control lists of radii or distances at
// spine or parameter fractions.

#include <optional>
#include <string>

namespace orn_internal {

// count < 2: "<function>: Need at least 2 control points"; a null array: "<function>: Null input
// arrays". The code to return (-1), or none.
std::optional<int> checkControlArrays(const std::string& function, int count, const double* parameters,
                                      const double* values);
// Each entry in turn: a fraction outside [0, 1] (or NaN): "<function>: Parameter out of range"; a
// value not in (0, largest]: "<function>: Invalid radius value"; then fractions not strictly
// increasing: "<function>: Parameters must be increasing". -1, or none.
std::optional<int> checkControlEntries(const std::string& function, int count, const double* parameters,
                                       const double* values, double largest);

} // namespace orn_internal
