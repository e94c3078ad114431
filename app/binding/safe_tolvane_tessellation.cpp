// Display tessellation of surfaces: each handle goes to the tessellator of its kind.
#include "binding/binding_support.h"
#include "binding/kernel_handles.h"
#include "binding/safe_tolvane.h"
#include "binding/trimmed_mesh_read.h"

#include <algorithm>
#include <cctype>

using namespace debug_config;
using binding_support::handle_text;
using binding_support::query;

namespace {

// The two arrays a multi-patch tessellation hands over: the kernel allocated them, and they go
// back to it however the copy out of them ends.
struct KernelMeshArrays {
    explicit KernelMeshArrays(const KernelApi& kernel) : api(kernel) {}
    // A copy would hold the same two pointers, and the kernel would be asked to free them twice.
    KernelMeshArrays(const KernelMeshArrays&) = delete;
    KernelMeshArrays& operator=(const KernelMeshArrays&) = delete;
    // Runs on every way out of the scope, including a kernel refusal that left both pointers null,
    // so the kernel's free function has to accept null.
    ~KernelMeshArrays() { api.free_g2_multi_patch_tessellation(vertices, triangles); }

    // Held by reference, so the kernel's table must outlive this object.
    const KernelApi& api;
    // Null until the kernel fills it in, which lets the reader notice a count that came without an
    // array.
    double* vertices = nullptr;
    int* triangles = nullptr;
};

// Buffer sizes of a resolution x resolution grid: vertices and the six indices of two triangles per cell.
struct GridCapacity {
    int vertices;
    // Counted in single indices, not triangles; code that wants triangles divides by three.
    int indices;
};

// A resolution of 4 gives 16 vertices and 3 x 3 cells, hence 54 indices or 18 triangles.
GridCapacity grid_capacity(int resolution)
{
    return {resolution * resolution, (resolution - 1) * (resolution - 1) * 6};
}

std::string lower_case(std::string text)
{
    // The character is taken as unsigned because std::tolower is undefined for negative values,
    // which a plain char can hold for text outside ASCII.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Guards every count that is about to size a copy or a resize, since a larger one would reach
// beyond the buffer. A count equal to the capacity passes, because a full buffer is legitimate.
// The exception is meant for the guarded call around it, which turns it into an empty answer.
void require_count(int count, int capacity, const std::string& what)
{
    if (count < 0 || count > capacity) {
        throw std::out_of_range("the kernel reported " + std::to_string(count) + " " + what + " for room for " +
                                std::to_string(capacity));
    }
}

// A mesh without normals from the kernel: zero normals, and only triangles that name its vertices.
SurfaceTessellation mesh_without_normals(PointRows vertices, IndexRows triangles, const std::string& what)
{
    SurfaceTessellation mesh;
    // The vertices are moved last because this line and the next still ask them for their row
    // count. After the move that count would no longer be theirs.
    mesh.triangles = binding_support::valid_triangles(std::move(triangles), vertices.rows(), what);
    mesh.normals = PointRows::Zero(vertices.rows(), 3);
    mesh.vertices = std::move(vertices);
    return mesh;
}

} // namespace

// Tries the tessellators from the most specific to the most general: multi-patch, trimmed,
// regular, simple. An empty answer from one of the first three moves on to the next, so a failed
// special case can still be drawn; only the last one's answer is final.
std::optional<SurfaceTessellation> SafeTolvane::get_surface_tessellation(int handle, int resolution)
{
    debug_print("kernel", "🔍 TESSELLATION_ROUTING: Getting tessellation for handle " + handle_text(handle) +
                              ", resolution " + std::to_string(resolution));
    // A single cell needs two grid points per side, so a lower resolution has no triangles to
    // offer.
    if (resolution < 2) {
        debug_error("surface", "Tessellation resolution must be at least 2, got " + std::to_string(resolution));
        return std::nullopt;
    }
    if (is_multi_patch_surface(handle)) {
        debug_print("kernel", "🔍 TESSELLATION_ROUTING: Handle " + handle_text(handle) +
                                  " is a multi-patch surface, using specialized tessellation");
        if (auto mesh = tessellate_g2_multi_patch_surface(handle, resolution)) {
            debug_success("surface", "TESSELLATION_ROUTING: G² Multi-Patch tessellation successful: " +
                                         std::to_string(mesh->vertices.rows()) + " vertices, " +
                                         std::to_string(mesh->triangles.rows()) + " triangles");
            return mesh;
        }
        debug_warn("surface", "TESSELLATION_ROUTING: G² Multi-Patch tessellation returned empty data, trying fallback");
    }
    if (api_with({"tessellate_trimmed_surface_visible_region"}) != nullptr) {
        // The type is looked up only when the trimmed tessellator exists. A surface without
        // information gets an empty type, which cannot contain "trimmed", and so goes on to the
        // regular tessellator.
        const auto info = get_surface_info(handle);
        const std::string type = info ? info->type : std::string();
        // Every trimmed kind (rectangular, holed, wire) is drawn as its visible region only.
        if (lower_case(type).find("trimmed") != std::string::npos) {
            debug_print("surface", "🔍 TESSELLATION_ROUTING: Detected " + type + ", using trimmed tessellation");
            if (auto mesh = _get_trimmed_surface_tessellation(handle, resolution)) {
                return mesh;
            }
        }
    }
    if (auto mesh = regular_surface_tessellation(handle, resolution)) {
        return mesh;
    }
    // This test is needed here because simple_surface_tessellation uses the kernel's table without
    // checking it for null.
    if (api_with({"tessellate_surface"}) != nullptr) {
        return simple_surface_tessellation(handle, resolution);
    }
    debug_warn("kernel", "No surface tessellation functions available in Native kernel");
    return std::nullopt;
}

// Returns nothing when the function is missing, the kernel refuses or an error is raised, which
// get_surface_tessellation takes as the cue to try the simple tessellator.
std::optional<SurfaceTessellation> SafeTolvane::regular_surface_tessellation(int handle, int resolution)
{
    const KernelApi* api = api_with({"get_surface_tessellation_data"});
    if (api == nullptr) {
        return std::nullopt;
    }
    return query<std::optional<SurfaceTessellation>>(
        "surface", "⚠️ Error getting primary surface tessellation: ", [&]() -> std::optional<SurfaceTessellation> {
            debug_print("kernel", "🔍 TESSELLATION_ROUTING: Using regular surface tessellation for handle " +
                                      handle_text(handle));
            const GridCapacity capacity = grid_capacity(resolution);
            // The kernel writes into the mesh's own arrays, which then shrink to what it wrote: a
            // large document's meshes are not copied on their way to the view.
            SurfaceTessellation mesh{PointRows::Zero(capacity.vertices, 3), PointRows::Zero(capacity.vertices, 3),
                                     IndexRows::Zero(capacity.indices / 3, 3)};
            // The capacities are given in vertices and in single indices, matching the sizes the
            // three arrays were just allocated with. The resolution goes in twice, once for each
            // direction.
            const int result = api->get_surface_tessellation_data(handle, mesh.vertices.data(), mesh.normals.data(),
                                                                  mesh.triangles.data(), capacity.vertices,
                                                                  capacity.indices, resolution, resolution);
            if (result <= 0) {
                debug_error("kernel", "⚠️ Primary surface tessellation failed for handle " + handle_text(handle) +
                                          ", result: " + std::to_string(result) + ", trying fallback...");
                return std::nullopt;
            }
            // The kernel answers with a vertex count for most surfaces and with an index count for
            // trimmed and plate surfaces, whose vertices then fill the whole buffer.
            require_count(result, std::max(capacity.vertices, capacity.indices), "vertices or indices");
            // With a resolution of 10 there is room for 100 vertices and 486 indices. An answer of
            // 80 is read as 80 vertices with all 162 triangle rows kept; an answer of 300 exceeds
            // 100, so it is read as 300 indices, giving 100 triangles over all 100 vertices.
            const bool counts_vertices = result <= capacity.vertices;
            const int vertex_count = counts_vertices ? result : capacity.vertices;
            const int triangle_count = (counts_vertices ? capacity.indices : result) / 3;
            // The conservative form keeps the rows that remain, while a plain resize may discard
            // what the kernel has just written.
            mesh.vertices.conservativeResize(vertex_count, 3);
            mesh.normals.conservativeResize(vertex_count, 3);
            mesh.triangles.conservativeResize(triangle_count, 3);
            // Has to follow the choice of vertex_count, against which the triangles are checked.
            // When the kernel answered with vertices the number of triangles is unknown, so the
            // whole buffer is passed on; rows the kernel did not write are still 0, 0, 0 and cover
            // no area.
            mesh.triangles = binding_support::valid_triangles(std::move(mesh.triangles), vertex_count,
                                                              "Surface " + handle_text(handle));
            debug_success("surface", "Surface tessellation: " + std::to_string(mesh.vertices.rows()) + " vertices, " +
                                         std::to_string(mesh.triangles.rows()) + " faces");
            return mesh;
        });
}

// The last resort of get_surface_tessellation, which must have made sure that the kernel offers
// the function. Here 0 is success, whereas the regular tessellator answers with a positive count.
std::optional<SurfaceTessellation> SafeTolvane::simple_surface_tessellation(int handle, int resolution)
{
    const KernelApi* api = api_with({"tessellate_surface"});
    return query<std::optional<SurfaceTessellation>>(
        "surface", "Error in simple surface tessellation: ", [&]() -> std::optional<SurfaceTessellation> {
            // The kernel takes no capacities: it fills at most a resolution x resolution grid.
            const GridCapacity capacity = grid_capacity(resolution);
            // Widened before the multiplication by three, so the coordinate count is computed in
            // size_t instead of int.
            std::vector<double> vertices(static_cast<std::size_t>(capacity.vertices) * 3, 0.0);
            std::vector<int> indices(static_cast<std::size_t>(capacity.indices), 0);
            int vertex_count = 0;
            int triangle_count = 0;
            const int result = api->tessellate_surface(handle, resolution, vertices.data(), &vertex_count,
                                                       indices.data(), &triangle_count);
            if (result != 0) {
                debug_error("kernel", "Surface tessellation failed for handle " + handle_text(handle) +
                                          ", result: " + std::to_string(result));
                return std::nullopt;
            }
            // The counts come from the kernel and decide how much is copied out of the two
            // vectors, so they are checked before the rows are built. For a resolution of 4 the
            // limits are 16 vertices and 18 triangles.
            require_count(vertex_count, capacity.vertices, "vertices");
            require_count(triangle_count, capacity.indices / 3, "triangles");
            auto mesh = mesh_without_normals(binding_support::point_rows(vertices, vertex_count),
                                             binding_support::index_rows(indices, triangle_count),
                                             "Surface " + handle_text(handle));
            debug_success("surface", "Surface tessellation (simple): " + std::to_string(mesh.vertices.rows()) +
                                         " vertices, " + std::to_string(mesh.triangles.rows()) + " faces");
            return mesh;
        });
}

// Draws only the part of a surface inside its trims. An empty answer covers a missing function, a
// failure code, an empty mesh and an exception alike, and the caller then goes on to the regular
// tessellator.
std::optional<SurfaceTessellation> SafeTolvane::_get_trimmed_surface_tessellation(int handle, int resolution)
{
    debug_print("kernel", "🔧 TRIMMED_TESSELLATION: Getting tessellation for trimmed surface " + handle_text(handle));
    const KernelApi* api = api_with({"tessellate_trimmed_surface_visible_region"});
    if (api == nullptr) {
        debug_error("surface", "TRIMMED_TESSELLATION: Trimmed surface tessellation function not available");
        return std::nullopt;
    }
    auto mesh = guarded::run_guarded<std::optional<SurfaceTessellation>>(
        [&]() -> std::optional<SurfaceTessellation> {
            debug_print("geometry", "   Resolution: " + std::to_string(resolution) + "x" + std::to_string(resolution));
            const TrimmedMeshRead read = read_trimmed_mesh(*api, handle, resolution, resolution);
            if (read.result != 0) {
                debug_error("geometry", "TRIMMED_TESSELLATION: Failed with result code " + std::to_string(read.result) +
                                            binding_support::kernel_reason(*api));
                return std::nullopt;
            }
            // A mesh without vertices or indices counts as a failure even under code 0, so that
            // the caller falls back instead of showing nothing. It also lets the log below read
            // the first vertex.
            if (read.vertex_count <= 0 || read.index_count <= 0) {
                debug_warn("geometry", "TRIMMED_TESSELLATION: No geometry returned");
                return std::nullopt;
            }
            // The reader reports single indices while index_rows is given a number of triangles,
            // hence the division by three.
            auto trimmed = mesh_without_normals(binding_support::point_rows(read.vertices, read.vertex_count),
                                                binding_support::index_rows(read.indices, read.index_count / 3),
                                                "Trimmed surface " + handle_text(handle));
            debug_success("geometry", "TRIMMED_TESSELLATION: Extracted " + std::to_string(trimmed.vertices.rows()) +
                                          " vertices, " + std::to_string(trimmed.triangles.rows()) + " faces");
            debug_print("geometry", "   First vertex: " +
                                        binding_support::point_text(trimmed.vertices.row(0).transpose()));
            // Unlike the vertices, the triangles may be down to none by now, because those naming
            // vertices outside the mesh have been removed. The first row is therefore read only if
            // there is one.
            debug_print("geometry", "   First face: " +
                                        (trimmed.triangles.rows() > 0
                                             ? binding_support::triangle_text(trimmed.triangles.row(0).transpose())
                                             : std::string("NONE")));
            return trimmed;
        },
        [](const std::string& error) {
            debug_error("geometry", "TRIMMED_TESSELLATION: Exception during tessellation: " + error);
            guarded::write_stack_trace(error);
        },
        std::nullopt);
    // Only the message is written here; the fallback itself happens in get_surface_tessellation
    // when it receives the empty answer.
    if (!mesh) {
        debug_error("geometry", "TRIMMED_TESSELLATION: Falling back to regular tessellation");
    }
    return mesh;
}

// Both functions are required before anything is allocated, since without the second there would
// be no way to give the arrays back.
std::optional<SurfaceTessellation> SafeTolvane::tessellate_g2_multi_patch_surface(int surface_id, int resolution)
{
    const KernelApi* api = api_with({"tessellate_g2_multi_patch_surface", "free_g2_multi_patch_tessellation"});
    if (api == nullptr) {
        return std::nullopt;
    }
    return query<std::optional<SurfaceTessellation>>(
        "surface", "Exception in tessellate_g2_multi_patch_surface: ", [&]() -> std::optional<SurfaceTessellation> {
            // Created before the kernel call so that its destructor also covers a refusal or an
            // exception part of the way through.
            KernelMeshArrays arrays(*api);
            int vertex_count = 0;
            int triangle_count = 0;
            if (api->tessellate_g2_multi_patch_surface(surface_id, resolution, &arrays.vertices, &vertex_count,
                                                       &arrays.triangles, &triangle_count) != 0) {
                return std::nullopt;
            }
            const double* vertices = arrays.vertices;
            const int* triangles = arrays.triangles;
            // Only counts the kernel backs with an array are read.
            if (vertex_count < 0 || triangle_count < 0 || (vertex_count > 0 && vertices == nullptr) ||
                (triangle_count > 0 && triangles == nullptr)) {
                throw std::out_of_range("the kernel reported " + std::to_string(vertex_count) + " vertices and " +
                                        std::to_string(triangle_count) + " triangles without their arrays");
            }
            const auto vertex_rows = static_cast<Eigen::Index>(vertex_count);
            const auto triangle_rows = static_cast<Eigen::Index>(triangle_count);
            // The maps are only views of the kernel's memory. Building PointRows and IndexRows
            // from them copies the data while the arrays still exist, as they are freed when this
            // lambda ends. A count of 0 gets an empty matrix instead of a map, because its pointer
            // may be null.
            return mesh_without_normals(
                vertex_rows > 0 ? PointRows(Eigen::Map<const PointRows>(vertices, vertex_rows, 3)) : PointRows(0, 3),
                triangle_rows > 0 ? IndexRows(Eigen::Map<const IndexRows>(triangles, triangle_rows, 3))
                                  : IndexRows(0, 3),
                "Multi-patch surface " + handle_text(surface_id));
        });
}

// Also answers false when the kernel cannot tessellate such surfaces, so get_surface_tessellation
// then goes directly to its other tessellators. An error during the lookup counts as false too.
bool SafeTolvane::is_multi_patch_surface(int handle) const
{
    const KernelApi* api = api_with({"get_g2_multi_patch_info", "tessellate_g2_multi_patch_surface"});
    if (api == nullptr) {
        return false;
    }
    return guarded::run_guarded<bool>(
        [&] {
            // Multi-patch surfaces share the surface counter but live in a table of their own; a
            // handle of the ordinary storage is the newer object when both know it.
            if (lib->has("get_surface_info")) {
                // If handle 12 is known to both tables, the positive answer here makes it an
                // ordinary surface and the multi-patch table is never asked. Without
                // get_surface_info that table alone decides.
                std::vector<char> buffer(128, '\0');
                if (api->get_surface_info(handle, buffer.data(), static_cast<int>(buffer.size())) > 0) {
                    return false;
                }
            }
            // The two counts are there because the kernel needs somewhere to write them; only its
            // code, 0 for a known handle, is used.
            int patches = 0;
            int faces = 0;
            return api->get_g2_multi_patch_info(handle, &patches, &faces) == 0;
        },
        [](const std::string& error) { debug_error("surface", "Error identifying a multi-patch surface: " + error); },
        false);
}
