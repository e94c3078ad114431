#include "foundation/debug_output.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <iostream>

namespace orn::foundation {

namespace {
std::atomic<bool> g_debugOutput{false};
}

bool debugOutputEnabled() { return g_debugOutput.load(std::memory_order_relaxed); }

void setDebugOutputEnabled(bool enabled) { g_debugOutput.store(enabled, std::memory_order_relaxed); }

std::ostream& debugLog()
{
    // A stream without a buffer drops everything written to it. Never destroyed, so that lines
    // written while the process winds down still find it.
    static std::ostream* const discard = new std::ostream(nullptr);
    return debugOutputEnabled() ? std::cout : *discard;
}

void debugPrintf(const char* format, ...)
{
    if (!debugOutputEnabled())
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stdout, format, arguments);
    va_end(arguments);
}

} // namespace orn::foundation
