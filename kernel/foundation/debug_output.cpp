#include "foundation/debug_output.h"

#include <atomic>

namespace orn::foundation {

namespace {
std::atomic<bool> g_debugOutput{false};
}

bool debugOutputEnabled() { return g_debugOutput.load(std::memory_order_relaxed); }

void setDebugOutputEnabled(bool enabled) { g_debugOutput.store(enabled, std::memory_order_relaxed); }

} // namespace orn::foundation
