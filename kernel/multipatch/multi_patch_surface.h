#pragma once

// A G2 multi-patch surface: one Gregory patch per face of a curve network, the patches built from
// ribbons that the network itself determines (node normals and curvatures from the vertex
// curvature solver, ribbons along every curve between them), so that the patches on the two sides
// of a curve osculate the same ribbon and meet G2 along it. The seams are measured, not assumed:
// `measure_boundary` compares the two patches' positions, normals and normal curvatures along a
// shared curve.

#include "multipatch/gregory_patch.h"
#include "multipatch/network_topology.h"

#include <array>
#include <string>
#include <vector>

namespace tolvane::g2_system {

// One curve shared by two faces, with the side it is in each.
struct PatchBoundary {
    int curve_id = -1;
    int face_a = -1;
    int side_a = -1;
    int face_b = -1;
    int side_b = -1;
};

// Largest differences between the two patches at samples along one boundary.
struct BoundaryMeasure {
    double max_gap = 0.0;
    double max_normal_angle = 0.0;     // radians
    double max_curvature_jump = 0.0;   // normal curvature along, across and diagonally to the curve
};

struct MultiPatchTessellation {
    std::vector<Eigen::Vector3d> vertices;
    std::vector<Eigen::Vector3d> normals;
    std::vector<std::array<int, 3>> triangles;
    std::vector<int> triangle_faces;
};

class MultiPatchSurface {
public:
    // Estimates the node frames, finds the faces and builds their patches. Throws
    // std::runtime_error with the reason when the network closes no face, a face has fewer than
    // three or more than eleven sides, or the geometry cannot carry a frame.
    MultiPatchSurface(CurveNetwork network, const CurveMap& curves);

    int num_faces() const { return static_cast<int>(faces_.size()); }
    int num_patches() const { return static_cast<int>(patches_.size()); }
    const network_topology::Face& face(int face_id) const;
    const gregory_patch::GregoryPatch& patch(int face_id) const;
    const CurveNetwork& network() const { return network_; }

    // std::out_of_range for a face the surface does not have.
    Eigen::Vector3d evaluate(int face_id, double u, double v) const;

    std::vector<PatchBoundary> find_patch_boundaries() const;
    // Compares the two patches at `samples` points strictly inside the boundary (its corners,
    // where the blends are singular, excluded).
    BoundaryMeasure measure_boundary(const PatchBoundary& boundary, int samples) const;

    // Every face's patch at resolution × resolution points, in face order, vertex indices raised
    // past the faces before; seams carry duplicate vertices. std::invalid_argument below 2.
    MultiPatchTessellation tessellate(int resolution) const;

private:
    CurveNetwork network_;
    std::vector<network_topology::Face> faces_;
    std::vector<gregory_patch::GregoryPatch> patches_;
};

} // namespace tolvane::g2_system
