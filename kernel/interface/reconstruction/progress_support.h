#pragma once

// The flat interface's progress callbacks as the gates the long calls check, and the failure a
// stop by the caller becomes.

#include "interface/registry.h"
#include "interface/tolvane.h"
#include "reconstruction/progress_gate.h"

#include <string>

namespace orn_internal {

// No gate for a null callback; otherwise a non-zero answer stops the call.
inline orn::geometry::ProgressGate gateOf(tolvane_progress_callback progress, void* user)
{
    if (progress == nullptr)
        return {};
    return orn::geometry::ProgressGate([progress, user](double fraction) { return progress(fraction, user) == 0; });
}

// The body's result, or `code` with "<what> cancelled" as the reason when the caller stopped it.
template <typename Body>
int unlessCancelled(const std::string& what, int code, Body&& body)
{
    try {
        return body();
    } catch (const orn::geometry::OperationCancelled&) {
        return fail(code, what + " cancelled");
    }
}

} // namespace orn_internal
