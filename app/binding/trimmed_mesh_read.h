#pragma once

#include "binding/kernel_library.h"

#include <vector>

// One triangulation of a trimmed surface's visible region, read through buffers sized for a
// u_resolution x v_resolution grid. The kernel refuses buffers that are too small (code -6) and
// names the counts it needs, so a refused first read is repeated once with exactly that room;
// both the display tessellation and the trimmed-surface mesh query read through here.
struct TrimmedMeshRead {
    int result = 0;
    std::vector<double> vertices; // x, y, z per vertex, vertex_count vertices
    std::vector<int> indices;     // three per triangle, index_count indices
    int vertex_count = 0;
    int index_count = 0;
};

// Counts the kernel reports beyond the room it was given throw std::out_of_range.
TrimmedMeshRead read_trimmed_mesh(const KernelApi& api, int handle, int u_resolution, int v_resolution);
