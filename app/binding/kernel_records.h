#pragma once

#include "../../kernel/interface/tolvane.h"

#include <cstddef>

// Records that cross the kernel boundary by address; their layouts are the kernel's and must not change.
namespace kernel_records {

// One sample of a surface boundary with its derivatives and curvatures: the kernel's record.
using BoundaryConstraint = torvex::BoundaryConstraint;

// Options of the trimmed-surface creators: the kernel's record.
using TrimmedSurfaceOptions = torvex::TrimmedSurfaceOptions;

static_assert(sizeof(TrimmedSurfaceOptions) == 32);
static_assert(offsetof(TrimmedSurfaceOptions, orientation_convention) == 28);

} // namespace kernel_records
