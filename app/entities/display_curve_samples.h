#pragma once

#include "binding/kernel_results.h"

#include <optional>

class SafeTolvane;

// The kernel's uniform samples of a curve, read through the binding's function table (the binding
// itself offers no curve tessellation). No value when the kernel cannot sample the curve: a display
// must never stand in made-up points for a curve it could not read.
std::optional<PointRows> display_curve_samples(const SafeTolvane& kernel, int handle, int count);
