#pragma once

// Kinds of kernel handles by their ranges; the kernel hands out curves from 20000 and surfaces
// from 40000.
namespace kernel_handles {

inline constexpr int first_curve = 20000;
inline constexpr int first_surface = 40000;

constexpr bool is_curve(int handle) { return handle >= first_curve && handle < 30000; }
constexpr bool is_surface(int handle) { return handle >= first_surface && handle < 50000; }

} // namespace kernel_handles
