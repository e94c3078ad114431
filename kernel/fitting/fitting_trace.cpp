#include "fitting/fitting_trace.h"

#include "foundation/debug_output.h"

#include <iostream>

namespace orn::geometry {

bool fittingTraceEnabled() { return foundation::debugOutputEnabled(); }

void fittingTrace(const std::string& line)
{
    if (fittingTraceEnabled()) {
        std::cout << line << '\n';
    }
}

} // namespace orn::geometry
