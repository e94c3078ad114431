#pragma once

#include <ostream>

namespace orn::foundation {

// The kernel's one switch for debug dumps, reports written into the working directory and
// progress lines. Off by default: nothing is written unless a caller asks for it.
bool debugOutputEnabled();
void setDebugOutputEnabled(bool enabled);

// Where progress lines go: standard output while the switch is on, nowhere otherwise. Failures
// are not progress: they go to standard error whatever the switch says.
std::ostream& debugLog();
// The same for lines built with a printf format.
void debugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace orn::foundation
