// Quad meshes through the kernel: OBJ files read whole, meshes turned into B-spline patches, and
// the plate module's start and stop. A refused file or mesh makes nothing and says why.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"

#include <algorithm>
#include <fstream>
#include <string_view>

using namespace debug_config;
using binding_support::failed_status;
using binding_support::created_handle;
using binding_support::joined;
using binding_support::kernel_reason;

namespace {

// Room for every vertex and face of an OBJ file, counted from its "v" and "f" lines; a face of n
// corners is room for n quads at most, so a polygon the kernel splits still fits.
struct ObjRoom {
    // Number of lines whose first word is "v".
    int vertices = 0;
    // Sum of the corners over the "f" lines, an upper bound and not the number of faces.
    int quads = 0;
};

// The first blank-separated word of one line, as the kernel's reader splits it, and how many
// words the line holds.
struct LineWords {
    // Points into the line passed to words_of, so it is valid only as long as that text lives.
    std::string_view first;
    int count = 0;
};

// Walks the line once without copying it. A carriage return counts as blank, so "f 1 2 3 4" gives
// the first word "f" and the count 5 with either style of line ending.
LineWords words_of(std::string_view line)
{
    LineWords words;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && blank(line[i])) {
            ++i;
        }
        const std::size_t first = i;
        while (i < line.size() && !blank(line[i])) {
            ++i;
        }
        // At trailing blanks no word was read, so i equals first and nothing is counted. The count
        // is raised for each word, but the text is kept only for the one that found it at zero.
        if (i > first && words.count++ == 0) {
            words.first = line.substr(first, i - first);
        }
    }
    return words;
}

// One pass over the file held in memory: the count must not cost more than the kernel's own read.
std::optional<ObjRoom> obj_room(const std::string& file_path)
{
    // Opened at its end, so that tellg gives the size. Binary mode keeps that size equal to the
    // bytes read, with no translation of line ends.
    std::ifstream file(file_path, std::ios::binary | std::ios::ate);
    if (!file) {
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(file.tellg()), '\0');
    // Back to the start, or the read below would begin at the end of the file and fail.
    file.seekg(0);
    if (!file.read(text.data(), static_cast<std::streamsize>(text.size()))) {
        return std::nullopt;
    }
    ObjRoom room;
    const std::string_view all(text);
    for (std::size_t start = 0; start < all.size();) {
        // A last line without a newline makes find answer npos, which is clamped to the end of the
        // text.
        const std::size_t end = std::min(all.find('\n', start), all.size());
        const LineWords words = words_of(all.substr(start, end - start));
        // The whole first word is compared, so "vn" and "vt" lines take no vertex room.
        if (words.first == "v") {
            ++room.vertices;
        } else if (words.first == "f") {
            // The leading "f" is not a corner: "f 1 2 3 4" has five words and adds 4, and an "f"
            // standing alone adds 0.
            room.quads += words.count - 1;
        }
        // Steps over the newline. After the last line start is at or past the end of the text,
        // which stops the loop.
        start = end + 1;
    }
    return room;
}

} // namespace

// The kernel writes into buffers the caller provides, so the file is measured first and read by
// the kernel afterwards. The result holds flat lists, x, y, z per vertex and four indices per
// quad, cut to the counts the kernel reports.
ObjMeshData SafeTolvane::read_obj_mesh_data(const std::string& file_path)
{
    const KernelApi* api = api_with({"read_obj_mesh"});
    if (api == nullptr) {
        return failed_status<ObjMeshData>("read_obj_mesh not available in Native kernel");
    }
    return guarded::run_guarded<ObjMeshData>(
        [&] {
            const auto room = obj_room(file_path);
            // A file that cannot be opened or read whole is reported here, before any buffer is
            // allocated or the kernel called.
            if (!room) {
                return failed_status<ObjMeshData>("cannot open OBJ file " + file_path);
            }
            // The kernel refuses capacities below 1, and with them an empty file, in its own words.
            const int vertex_capacity = std::max(room->vertices, 1);
            const int quad_capacity = std::max(room->quads, 1);
            ObjMeshData mesh;
            // Sized in doubles, three per vertex. The cast comes before the multiplication, so the
            // product is computed in std::size_t rather than int.
            mesh.vertices.assign(static_cast<std::size_t>(vertex_capacity) * 3, 0.0);
            mesh.faces.assign(static_cast<std::size_t>(quad_capacity) * 4, 0);
            const int result = api->read_obj_mesh(file_path.c_str(), mesh.vertices.data(), vertex_capacity,
                                                  mesh.faces.data(), quad_capacity, &mesh.vertex_count,
                                                  &mesh.face_count);
            // Only 1 is success; any other answer discards the buffers and gives a failed result
            // with the kernel's reason.
            if (result != 1) {
                return failed_status<ObjMeshData>(joined("read_obj_mesh refused ", file_path, kernel_reason(*api)));
            }
            // Both counts are checked before they size anything: a negative one would become a
            // huge std::size_t in the resize, and one above the room would add zeros that pass for
            // mesh data.
            if (mesh.vertex_count < 0 || mesh.vertex_count > vertex_capacity || mesh.face_count < 0 ||
                mesh.face_count > quad_capacity) {
                throw std::out_of_range(joined("the kernel reported ", mesh.vertex_count, " vertices and ",
                                               mesh.face_count, " quads for room for ", vertex_capacity, " and ",
                                               quad_capacity));
            }
            // The room was an upper bound, so there is usually a tail to drop. A file with one
            // four-cornered face reserves 4 quads, and if the kernel reports 1, the face list
            // shrinks from 16 indices to 4.
            mesh.vertices.resize(static_cast<std::size_t>(mesh.vertex_count) * 3);
            mesh.faces.resize(static_cast<std::size_t>(mesh.face_count) * 4);
            mesh.success = true;
            return mesh;
        },
        [](const std::string& error) { debug_error("surface", "Error reading OBJ mesh: " + error); },
        binding_support::failure_of<ObjMeshData>("reading the OBJ mesh raised an error"));
}

// Takes the same flat layout that read_obj_mesh_data produces and answers one list of surface
// handles. The list sizes are checked here; the index values go to the kernel as they are.
MeshConversion SafeTolvane::convert_mesh_to_surfaces(const std::vector<double>& vertices,
                                                     const std::vector<int>& faces, int subdivision_level)
{
    const KernelApi* api = api_with({"convert_mesh_to_bspline_patches"});
    if (api == nullptr) {
        return failed_status<MeshConversion>("convert_mesh_to_bspline_patches not available in Native kernel");
    }
    // The kernel gets a vertex count and not a length, so 10 values would silently lose the last
    // one in the division below. 24 values make 8 vertices.
    if (vertices.empty() || vertices.size() % 3 != 0) {
        return failed_status<MeshConversion>(joined("a mesh needs x, y, z per vertex, got ", vertices.size(), " values"));
    }
    // The same holds for faces: a list of triangles, 3 indices for one face, is refused rather
    // than misread.
    if (faces.empty() || faces.size() % 4 != 0) {
        return failed_status<MeshConversion>(joined("a quad mesh needs four indices per face, got ", faces.size()));
    }
    return guarded::run_guarded<MeshConversion>(
        [&] {
            // Used as the number of faces and as the room for handles, so at most one surface per
            // quad is accepted.
            const int quad_count = static_cast<int>(faces.size() / 4);
            std::vector<int> handles(static_cast<std::size_t>(quad_count), 0);
            const int made = api->convert_mesh_to_bspline_patches(
                vertices.data(), static_cast<int>(vertices.size() / 3), faces.data(), quad_count, subdivision_level,
                handles.data(), quad_count);
            // Zero surfaces is a failure here. Fewer than one per quad still passes, so callers
            // should rely on created_count and not on the number of faces.
            if (made <= 0 || made > quad_count) {
                return failed_status<MeshConversion>(
                    joined("convert_mesh_to_bspline_patches failed with code ", made, kernel_reason(*api)));
            }
            handles.resize(static_cast<std::size_t>(made));
            MeshConversion conversion;
            conversion.surface_handles = std::move(handles);
            conversion.created_count = made;
            conversion.success = true;
            return conversion;
        },
        [](const std::string& error) { debug_error("surface", "Error converting mesh: " + error); },
        binding_support::failure_of<MeshConversion>("converting the mesh raised an error"));
}

// Sends four corners to the kernel in the order given and turns any handle that is not positive
// into nullopt.
std::optional<int> SafeTolvane::create_surface_from_quad(const std::array<Eigen::Vector3d, 4>& corner_vertices,
                                                         int subdivision_level)
{
    const int handle = created_handle(
        api_with({"create_surface_from_quad_mesh"}), "create_surface_from_quad_mesh",
        {"Quad surface created: ", "Quad surface failed with code ", "Error creating quad surface: ", "surface"},
        [&](const KernelApi& api) {
            std::array<double, 12> corners{};
            for (std::size_t i = 0; i < 4; ++i) {
                for (int k = 0; k < 3; ++k) {
                    // Corners lie one after another, three numbers each: y of corner 2 goes to
                    // index 2 * 3 + 1 = 7.
                    corners[i * 3 + std::size_t(k)] = corner_vertices[i](k);
                }
            }
            return api.create_surface_from_quad_mesh(corners.data(), subdivision_level);
        });
    return handle > 0 ? std::optional<int>(handle) : std::nullopt;
}

// Chains read_obj_mesh_data and convert_mesh_to_surfaces, stopping at the first that fails and
// passing on its error text. The surfaces are created in the kernel; the mesh itself is dropped on
// return.
ObjImport SafeTolvane::import_obj_file(const std::string& file_path, int subdivision_level)
{
    ObjImport import;
    const ObjMeshData mesh = read_obj_mesh_data(file_path);
    if (!mesh.success) {
        import.error = mesh.error;
        return import;
    }
    import.mesh_info.vertex_count = mesh.vertex_count;
    import.mesh_info.face_count = mesh.face_count;
    // The vertex and face counts are stored by now, so an import that fails in the conversion
    // still reports the size of the mesh it read.
    const MeshConversion conversion = convert_mesh_to_surfaces(mesh.vertices, mesh.faces, subdivision_level);
    if (!conversion.success) {
        import.error = conversion.error;
        return import;
    }
    import.surface_handles = conversion.surface_handles;
    import.mesh_info.created_surfaces = conversion.created_count;
    import.success = true;
    return import;
}

// True only when the kernel confirms the start; a kernel without the function and a refused start
// both answer false, each with its own message.
bool SafeTolvane::initialize_plate_module()
{
    const KernelApi* api = api_with({"initialize_plate_module"});
    if (api == nullptr) {
        debug_error("surface", "initialize_plate_module not available in Native kernel");
        return false;
    }
    return guarded::run_guarded<bool>(
        [&] {
            // The module answers 1 when started, 0 when not.
            const int started = api->initialize_plate_module();
            if (started != 1) {
                debug_error("surface", joined("Plate module failed to start", kernel_reason(*api)));
            }
            return started == 1;
        },
        [](const std::string& error) { debug_error("surface", "Error starting the plate module: " + error); },
        false);
}

// A kernel without the function is passed over in silence, unlike at the start, and the caller is
// told nothing about the outcome.
void SafeTolvane::cleanup_plate_module()
{
    const KernelApi* api = api_with({"cleanup_plate_module"});
    if (api == nullptr) {
        return;
    }
    // The kernel's cleanup gives no result to check, so the lambda returns true merely to have a
    // value for query.
    binding_support::query<bool>("geometry", "Exception in PLATE module cleanup: ", [&] {
        api->cleanup_plate_module();
        debug_success("geometry", "🧹 PLATE module cleanup completed");
        return true;
    });
}
