/*
 * Formats a number through a stream local to each call.
 */
#include "blend/blend_text.h"

#include <sstream>

namespace orn::geometry::blend {

std::string fixed6(double value)
{
    std::ostringstream text;
    text.setf(std::ios::fixed);
    // Counts decimals, not significant digits, because fixed is set.
    text.precision(6);
    text << value;
    return text.str();
}

} // namespace orn::geometry::blend
