#pragma once

// Progress lines of the fitting engines: written to standard output only while the kernel's debug
// output is switched on, so that ordinary runs stay quiet. And the figures their messages name.

#include <sstream>
#include <string>

namespace orn::geometry {

bool fittingTraceEnabled();
void fittingTrace(const std::string& line);
// A figure for a message, to three significant digits.
std::string figure(double value);

// fittingTrace of the streamed values, e.g. trace("Degree ", p, " for ", n, " points").
template <typename... Parts>
void trace(const Parts&... parts)
{
    if (!fittingTraceEnabled()) {
        return;
    }
    std::ostringstream line;
    (line << ... << parts);
    fittingTrace(line.str());
}

} // namespace orn::geometry
