#pragma once

// Kinds of kernel handles. The kernel's counters start curves at 20000 and surfaces at 40000 but
// have no upper bound, so a handle's number does not say what it is: ask the binding
// (`SafeTolvane::handle_kind`), which asks the kernel. The first numbers serve only as hints of
// which registry to ask first.
namespace kernel_handles {

inline constexpr int first_curve = 20000;
inline constexpr int first_surface = 40000;

enum class HandleKind { none, point, curve, surface };

} // namespace kernel_handles
