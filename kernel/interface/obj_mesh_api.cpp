// OBJ quad-mesh import: reading the file into caller arrays, one Catmull–Clark refinement step,
// and one bicubic Bézier patch per quad.

#include "io/obj_quad_mesh.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

using orn_internal::fail;
using orn_internal::QuadMesh;
using orn_internal::runGuarded;

namespace {

// The caller's mesh, checked: finite coordinates, every index naming a vertex.
QuadMesh callerMesh(const double* vertices, int vertexCount, const int* quads, int quadCount)
{
    QuadMesh mesh;
    // Each count is widened to size_t before it is multiplied, so the array length is not formed
    // in int. A negative count would turn into a huge length here, so callers run
    // countsFitInterface first.
    mesh.vertices.assign(vertices, vertices + 3 * static_cast<std::size_t>(vertexCount));
    mesh.quads.assign(quads, quads + 4 * static_cast<std::size_t>(quadCount));
    // This runs before any entry of quads is used as an index: convert_mesh_to_bspline_patches
    // later addresses vertices through those entries with no range check of its own.
    orn_internal::validateQuadMesh(mesh);
    return mesh;
}

// Both numbers go into the text so the caller can resize its arrays: 12 quads against room for 10
// reads "The mesh has 12 quads, more than the capacity of 10".
std::string tooMany(const char* what, int count, int capacity)
{
    return "The mesh has " + std::to_string(count) + " " + what + ", more than the capacity of " +
           std::to_string(capacity);
}

bool countsFitInterface(int vertexCount, int quadCount)
{
    // The products are taken in 64 bits because they could overflow int before being compared. The
    // limits come to 715827882 vertices and 536870911 quads, which also keeps index sums such as 4
    // * f + k within int.
    return vertexCount > 0 && quadCount > 0 && std::int64_t(vertexCount) * 3 <= INT32_MAX &&
           std::int64_t(quadCount) * 4 <= INT32_MAX;
}

// The 4 × 4 Bézier net over the quad (corners C0 … C3 at (u, v) = (0, 0), (1, 0), (1, 1), (0, 1))
// by bilinear blending, U index fastest; from level 2 on the interior points are pulled towards
// the centroid by 0.1 × level.
std::array<double, 48> quadPatchNet(const double* corners, int level)
{
    std::array<double, 48> net{};
    for (int iv = 0; iv < 4; ++iv) {
        for (int iu = 0; iu < 4; ++iu) {
            // Control points at even thirds reproduce the bilinear surface exactly as a bicubic
            // one, so below level 2 the patch is the plain blend of its corners. The divisor is
            // 3.0 because integer division would give 0 for the indices 1 and 2.
            const double s = iu / 3.0;
            const double t = iv / 3.0;
            for (int k = 0; k < 3; ++k) {
                const double bottom = (1 - s) * corners[k] + s * corners[3 + k];
                // The corners run around the quad, so the edge opposite C0–C1 goes from C3 (offset
                // 9) to C2 (offset 6). Swapping the two would twist the patch.
                const double top = (1 - s) * corners[9 + k] + s * corners[6 + k];
                double value = (1 - t) * bottom + t * top;
                // Only the four inner points may move. The twelve boundary points depend on
                // nothing but the two corners of their edge, so patches of neighbouring quads keep
                // a common edge at any level.
                const bool interior = iu >= 1 && iu <= 2 && iv >= 1 && iv <= 2;
                if (interior && level >= 2) {
                    const double centroid = (corners[k] + corners[3 + k] + corners[6 + k] + corners[9 + k]) / 4.0;
                    // At level 2 the point becomes 0.8 × its blended value + 0.2 × the centroid;
                    // at level 5 it lies halfway between them.
                    const double w = 0.1 * level;
                    value = (1 - w) * value + w * centroid;
                }
                net[3 * (iv * 4 + iu) + k] = value;
            }
        }
    }
    return net;
}

} // namespace

// Capacities count vertices and quads, not array elements: the arrays need room for 3 ×
// vertex_capacity doubles and 4 × quad_capacity ints. Success is 1 and failures are reported with
// 0.
TOLVANE_API int read_obj_mesh(const char* file_path, double* vertices, int vertex_capacity, int* quads,
                              int quad_capacity, int* vertex_count, int* quad_count)
{
    return runGuarded("read_obj_mesh", 0, [&] {
        if (file_path == nullptr || vertices == nullptr || quads == nullptr || vertex_count == nullptr ||
            quad_count == nullptr)
            return fail(0, "read_obj_mesh: null argument");
        if (vertex_capacity < 1 || quad_capacity < 1)
            return fail(0, "read_obj_mesh: capacities must be positive");
        const QuadMesh mesh = orn_internal::readObjQuadMesh(file_path);
        // Both capacities are tested before the first copy, so a mesh that is too large leaves the
        // caller's arrays and counts as they were.
        if (mesh.vertexCount() > vertex_capacity)
            return fail(0, tooMany("vertices", mesh.vertexCount(), vertex_capacity));
        if (mesh.quadCount() > quad_capacity)
            return fail(0, tooMany("quads", mesh.quadCount(), quad_capacity));
        std::copy(mesh.vertices.begin(), mesh.vertices.end(), vertices);
        std::copy(mesh.quads.begin(), mesh.quads.end(), quads);
        *vertex_count = mesh.vertexCount();
        *quad_count = mesh.quadCount();
        return 1;
    });
}

// The level only shapes the inner control points through quadPatchNet: no quad is split, one
// surface is made whatever the level, and levels 0 and 1 give the same net.
TOLVANE_API int create_surface_from_quad_mesh(const double* corners, int subdivision_level)
{
    return runGuarded("create_surface_from_quad_mesh", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        if (corners == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Quad corner array cannot be null");
        if (subdivision_level < 0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Subdivision level cannot be negative");
        if (!orn_internal::finiteValues(corners, 12))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Quad corners must be finite numbers");
        const auto net = quadPatchNet(corners, subdivision_level);
        return create_surface_bezier(net.data(), 4, 4);
    });
}

// Makes one surface per quad, with handles[f] belonging to quad f, and returns how many were made.
// The level is passed on to each patch; the mesh itself is not refined.
TOLVANE_API int convert_mesh_to_bspline_patches(const double* vertices, int vertex_count, const int* quads,
                                                int quad_count, int subdivision_level, int* handles, int capacity)
{
    return runGuarded("convert_mesh_to_bspline_patches", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        if (vertices == nullptr || quads == nullptr || handles == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Mesh and handle arrays cannot be null");
        if (!countsFitInterface(vertex_count, quad_count) || capacity < 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Vertex count, quad count and capacity must be positive");
        if (quad_count > capacity)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, tooMany("quads", quad_count, capacity));
        if (subdivision_level < 0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Subdivision level cannot be negative");
        const QuadMesh mesh = callerMesh(vertices, vertex_count, quads, quad_count);
        // Handles gather here and reach the caller's array only once every patch exists, so a
        // failure leaves that array untouched. Reserving up front means push_back cannot fail on
        // allocation after a surface is stored, which would leave a surface that the rollback does
        // not know about.
        std::vector<int> made;
        made.reserve(static_cast<std::size_t>(quad_count));
        for (int f = 0; f < quad_count; ++f) {
            double corners[12];
            // Quad entries count vertices from 0: an entry of 5 copies the doubles 15 to 17 into
            // corner k.
            for (int k = 0; k < 4; ++k)
                std::copy_n(&mesh.vertices[3 * static_cast<std::size_t>(mesh.quads[4 * f + k])], 3, corners + 3 * k);
            const int handle = create_surface_from_quad_mesh(corners, subdivision_level);
            if (handle <= 0) {
                // All patches or none.
                for (int stored : made)
                    orn_internal::eraseSurface(stored);
                // The message is put together before fail is entered, so g_last_error still holds
                // the reason left by the inner call.
                return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Patch " + std::to_string(f) + " could not be made: " + g_last_error);
            }
            made.push_back(handle);
        }
        std::copy(made.begin(), made.end(), handles);
        return static_cast<int>(made.size());
    });
}

TOLVANE_API int apply_catmull_clark_subdivision(const double* vertices, int vertex_count, const int* quads,
                                                int quad_count, double* out_vertices, int out_vertex_capacity,
                                                int* out_quads, int out_quad_capacity, int* out_vertex_count,
                                                int* out_quad_count)
{
    return runGuarded("apply_catmull_clark_subdivision", 0, [&] {
        if (vertices == nullptr || quads == nullptr || out_vertices == nullptr || out_quads == nullptr ||
            out_vertex_count == nullptr || out_quad_count == nullptr)
            return fail(0, "apply_catmull_clark_subdivision: null argument");
        if (!countsFitInterface(vertex_count, quad_count))
            return fail(0, "apply_catmull_clark_subdivision: vertex and quad counts must be positive");
        // One call makes one step; for more, feed the result back in. A closed cube of 8 vertices
        // and 6 quads becomes 26 vertices and 24 quads. The input is copied and the result is
        // complete before any output is written, so the output arrays may be the input arrays.
        const QuadMesh refined = orn_internal::catmullClarkStep(callerMesh(vertices, vertex_count, quads, quad_count));
        // Output capacities have no positivity test of their own; a zero or negative one is caught
        // by comparison with the refined counts.
        if (refined.vertexCount() > out_vertex_capacity)
            return fail(0, tooMany("vertices after subdivision", refined.vertexCount(), out_vertex_capacity));
        if (refined.quadCount() > out_quad_capacity)
            return fail(0, tooMany("quads after subdivision", refined.quadCount(), out_quad_capacity));
        std::copy(refined.vertices.begin(), refined.vertices.end(), out_vertices);
        std::copy(refined.quads.begin(), refined.quads.end(), out_quads);
        *out_vertex_count = refined.vertexCount();
        *out_quad_count = refined.quadCount();
        return 1;
    });
}
