#pragma once

// The G2 blend surface for kernel code that uses it as a step of its own work (stitches): the
// same blend as create_g2_blend_surface, without leaving its bridge curves behind.

namespace orn_internal {

// The stored blend surface's handle, or a negative code with the last error set. The bridge
// curves the blend is lofted through are removed from the curve registry on every path.
int createG2BlendWithoutBridges(int surface1, int boundary1, int surface2, int boundary2, int sample_count,
                                double blend_length, int continuity);

} // namespace orn_internal
