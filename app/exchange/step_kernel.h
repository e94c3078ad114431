#pragma once

#include "binding/safe_tolvane.h"
#include "exchange/parameter_polygon.h"
#include "files/saved_entry.h"

#include <array>
#include <string>

// What the STEP import and export read of the kernel beside the binding's methods.

// ": <reason>" with the kernel's text for its last failure, or nothing when it gave none: the
// tail of a refusal that names what the kernel would not do.
inline std::string kernel_reason(const SafeTolvane& kernel)
{
    const std::string reason = kernel.last_kernel_error();
    return reason.empty() ? std::string() : ": " + reason;
}

// The surface's point at (u, v); throws EntryError when the kernel offers no evaluation.
inline std::array<double, 3> surface_point(const SafeTolvane& kernel, int surface, const Uv& uv)
{
    const auto p = kernel.surface_point(surface, uv[0], uv[1]);
    if (!p) {
        throw EntryError("the kernel offers no evaluation of surfaces");
    }
    return {p->x(), p->y(), p->z()};
}
