/*
 * Prints progress lines while debug output is on, and formats figures for messages.
 */
#include "fitting/fitting_trace.h"

#include "foundation/debug_output.h"

#include <cstdio>
#include <iostream>

namespace orn::geometry {

bool fittingTraceEnabled() { return foundation::debugOutputEnabled(); }

void fittingTrace(const std::string& line)
{
    if (fittingTraceEnabled()) {
        std::cout << line << '\n';
    }
}

std::string figure(double value)
{
    char text[32];
    // 0.012345 gives "0.0123" and 1234.5 gives "1.23e+03".
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

} // namespace orn::geometry
