/*
 * Reads a trimmed surface's triangles into vectors that fit the mesh exactly. It guesses the room
 * from the grid, calls the kernel, and enlarges the buffers once if the kernel asks for more.
 * Counts are checked before the vectors are cut to them, so a result of 0 comes with matching data
 * and any other result with empty vectors.
 */
#include "binding/trimmed_mesh_read.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// The code of tessellate_trimmed_surface_visible_region for a mesh larger than the buffers.
constexpr int needs_room = -6;

// Rejects negative counts too, which would turn into huge sizes in the resize calls.
void require_within(int count, int capacity, const char* what)
{
    if (count < 0 || count > capacity) {
        throw std::out_of_range("the kernel reported " + std::to_string(count) + " " + what + " for room for " +
                                std::to_string(capacity));
    }
}

} // namespace

TrimmedMeshRead read_trimmed_mesh(const KernelApi& api, int handle, int u_resolution, int v_resolution)
{
    // A grid's vertices and two triangles per cell; resolutions below 2 go to the kernel as they
    // are, so that it refuses them with its own code.
    const int u_cells = std::max(u_resolution - 1, 1);
    const int v_cells = std::max(v_resolution - 1, 1);
    // A 3 x 2 grid gives room for 6 vertices and, with 2 cells, 12 indices.
    int vertex_capacity = std::max(u_resolution, 2) * std::max(v_resolution, 2);
    int index_capacity = u_cells * v_cells * 6;
    TrimmedMeshRead read;
    for (int attempt = 0; attempt < 2; ++attempt) {
        read.vertices.assign(static_cast<std::size_t>(vertex_capacity) * 3, 0.0);
        read.indices.assign(static_cast<std::size_t>(index_capacity), 0);
        read.vertex_count = 0;
        read.index_count = 0;
        read.result = api.tessellate_trimmed_surface_visible_region(
            handle, u_resolution, v_resolution, read.vertices.data(), read.indices.data(), vertex_capacity,
            index_capacity, &read.vertex_count, &read.index_count);
        // Stops too when the kernel asks for room but its counts already fit, as a repeat would
        // change nothing.
        if (read.result != needs_room || (read.vertex_count <= vertex_capacity && read.index_count <= index_capacity)) {
            break;
        }
        // The maximum keeps a buffer that was large enough from shrinking when only the other fell
        // short.
        vertex_capacity = std::max(read.vertex_count, vertex_capacity);
        index_capacity = std::max(read.index_count, index_capacity);
    }
    if (read.result != 0) {
        read.vertices.clear();
        read.indices.clear();
        return read;
    }
    require_within(read.vertex_count, vertex_capacity, "vertices");
    require_within(read.index_count, index_capacity, "indices");
    if (read.index_count % 3 != 0) {
        throw std::out_of_range("the kernel reported " + std::to_string(read.index_count) +
                                " indices, not whole triangles");
    }
    read.vertices.resize(static_cast<std::size_t>(read.vertex_count) * 3);
    read.indices.resize(static_cast<std::size_t>(read.index_count));
    return read;
}
