#pragma once

#include <Eigen/Core>

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class SafeTolvane;

// A Wavefront OBJ polygon mesh as the converter needs it: the vertices and the faces of three or
// four corners (a triangle's last corner repeated), 0-based.
struct ObjQuadMesh {
    std::vector<Eigen::Vector3d> vertices;
    std::vector<std::array<int, 4>> faces;
    // Faces of five or more corners, which have no four-sided patch and are left out.
    std::size_t larger_faces = 0;
};

// Why a file is no usable mesh; the text names the line.
class ObjMeshError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads OBJ text: "v x y z" vertices and "f" faces whose corners are vertex numbers (the text
// before the first "/"), 1-based or negative for counting back from the latest vertex; "#" starts
// a comment anywhere on a line; other statements are passed over. Throws ObjMeshError naming the
// line for a short or malformed "v", a corner that is not a number or names no vertex, a face of
// fewer than three corners.
ObjQuadMesh parse_obj_quad_mesh(std::string_view text);

// The control net of a patch over the bilinear quad through the corners c0, c1, c2, c3 (in face
// order: c0 at (u, v) = (0, 0), c1 at (0, 1), c2 at (1, 1), c3 at (1, 0)), of `degree` in both
// directions with `spans` uniform knot spans: the points at the knot averages of the bilinear
// map, which such a spline reproduces exactly. Rows run in u: row i holds (i, 0) ... (i, n - 1).
std::vector<Eigen::Vector3d> bilinear_patch_net(const std::array<Eigen::Vector3d, 4>& corners, int degree, int spans);
// Its clamped uniform knot vector.
std::vector<double> uniform_clamped_knots(int degree, int spans);

// A vertex of the mesh the converter holds, with what meets it: the faces that name it and the
// vertices a face edge joins it to, each once, in the order found.
struct MeshVertex {
    Eigen::Vector3d position = Eigen::Vector3d::Zero();
    std::vector<int> connected_faces;
    std::vector<int> connected_vertices;
};

// A face of three or four corners (a triangle's last corner repeated), 0-based; every face
// becomes one four-sided patch.
struct MeshFace {
    std::array<int, 4> vertices{};
    bool is_quad = true;
};

// One patch the converter made: its handle, the face it covers and its control net (rows in u).
struct MeshPatchRecord {
    int handle = 0;
    std::size_t face_index = 0;
    std::vector<Eigen::Vector3d> control_points;
    std::string type = "mesh_patch";
};

struct MeshConversionSummary {
    std::size_t mesh_vertices = 0;
    std::size_t mesh_faces = 0;
    std::size_t larger_faces = 0;
    // Every patch made since the converter was made or last cleared, in the order made.
    std::vector<int> surface_handles;
    std::vector<MeshPatchRecord> conversion_details;
};

// Turns each face of an OBJ mesh into one B-spline patch in the kernel. A run that fails or is
// cancelled deletes every patch it made, so the kernel holds the whole result or nothing of it.
class MeshToBSplineConverter {
public:
    explicit MeshToBSplineConverter(SafeTolvane& kernel) : kernel_(kernel) {}

    // Reads the mesh; false (and `last_error`) when the file cannot be read or is no usable mesh.
    bool read_obj_file(const std::string& file_path);
    // One patch per face, `subdivision_level` knot spans in each direction, of `degree` (1 to 3).
    // `progress` is told (faces done, faces); `cancel` is looked at before each face. Returns the
    // new handles, or an empty list (with `last_error`) after a failure or a cancel.
    std::vector<int> convert_to_bspline_patches(int subdivision_level = 1, int degree = 3,
                                                const std::function<void(std::size_t, std::size_t)>& progress = {},
                                                const std::atomic<bool>* cancel = nullptr);
    MeshConversionSummary get_conversion_summary() const;
    // Forgets the mesh and the patch records; the patches made stay in the kernel.
    void clear_data();

    std::vector<MeshVertex> vertices;
    std::vector<MeshFace> faces;
    // Across conversions, until clear_data.
    std::vector<MeshPatchRecord> created_surfaces;
    std::string last_error;

private:
    // Fills each vertex's faces and the vertices its faces' edges join it to.
    void _build_vertex_connectivity();

    SafeTolvane& kernel_;
    std::size_t larger_faces_ = 0;
};

struct ObjSurfaceConversion {
    // True only when the file was read and at least one patch was made.
    bool success = false;
    std::vector<int> surface_handles;
    // Why nothing was made; empty after a success.
    std::string error;
};

// Reads the OBJ file and makes its patches in one call, for callers that need only the handles;
// a failure leaves the kernel as it was.
ObjSurfaceConversion convert_obj_to_surfaces(const std::string& obj_file_path, SafeTolvane& kernel,
                                             int subdivision_level = 1);
