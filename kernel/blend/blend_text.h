#pragma once

// Numbers in the texts of the blend modules (messages, debug document contexts): fixed notation
// with six decimals, as -5.000000.

#include <string>

namespace orn::geometry::blend {

std::string fixed6(double value);

} // namespace orn::geometry::blend
