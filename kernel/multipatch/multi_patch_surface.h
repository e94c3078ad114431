#pragma once

// A G2 multi-patch surface: one Gregory patch per face of a curve network, the patches built from
// one ribbon per curve, so that the patches on the two sides of a curve osculate the same ribbon
// and meet G2 along it. The ribbons come from the caller, or the network itself determines them
// (node normals and curvatures from the vertex curvature solver, ribbons along every curve
// between them). The seams are measured, not assumed: `measure_boundary` compares the two
// patches' positions, normals and normal curvatures along a shared curve.
//
// The surface holds copies of its curves, taken when it is built: a later edit of the curves it
// was given changes neither its patches nor the frames they were built from, and its network,
// curves and ribbons are all it takes to build it again.

#include "multipatch/gregory_patch.h"
#include "multipatch/network_topology.h"

#include <array>
#include <map>
#include <optional>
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

// The ribbon of one curve in the curve's own running direction: the surface normals and the
// normal curvatures across the curve at its start and end (see Ribbon).
struct CurveRibbon {
    Eigen::Vector3d normal_start;
    Eigen::Vector3d normal_end;
    double kappa_start = 0.0;
    double kappa_end = 0.0;
};
using CurveRibbons = std::map<int, CurveRibbon>;

struct MultiPatchTessellation {
    std::vector<Eigen::Vector3d> vertices;
    std::vector<Eigen::Vector3d> normals;
    std::vector<std::array<int, 3>> triangles;
    std::vector<int> triangle_faces;
};

class MultiPatchSurface {
public:
    // Estimates the node frames, finds the faces and builds their patches from the ribbons the
    // node frames give. A surface that cannot be built is not valid, with the reason in
    // error_message: the network closes no face, a face has fewer than three or more than eleven
    // sides, the geometry cannot carry a frame, no tangent plane holds the curves at some nodes
    // (named: no G1 surface exists there), a face cannot be traced, or a face's patch spills over
    // its boundary, folds or cannot be evaluated (named, with the figure). A valid surface has a
    // patch, checked, for every face of the network.
    MultiPatchSurface(CurveNetwork network, const CurveMap& curves);
    // The same with the caller's ribbon for every curve ("Missing ribbons for curves: " and the
    // ids, each followed by a blank, when some curve has none).
    MultiPatchSurface(CurveNetwork network, const CurveMap& curves, const CurveRibbons& ribbons);

    bool is_valid() const { return error_message_.empty(); }
    const std::string& error_message() const { return error_message_; }

    int num_faces() const { return static_cast<int>(faces_.size()); }
    int num_patches() const { return static_cast<int>(patches_.size()); }
    const network_topology::Face& face(int face_id) const;
    const gregory_patch::GregoryPatch& patch(int face_id) const;
    const CurveNetwork& network() const { return network_; }
    // What the surface was built from: its own copies of the curves, and the caller's ribbons
    // (none when the node frames gave them).
    const CurveMap& curves() const { return curves_; }
    const std::optional<CurveRibbons>& given_ribbons() const { return given_ribbons_; }

    // std::out_of_range for a face the surface does not have.
    Eigen::Vector3d evaluate(int face_id, double u, double v) const;
    // The patch's unit normal.
    Eigen::Vector3d evaluate_normal(int face_id, double u, double v) const;

    std::vector<PatchBoundary> find_patch_boundaries() const;
    // Compares the two patches at `samples` points strictly inside the boundary (its corners,
    // where the blends are singular, excluded).
    BoundaryMeasure measure_boundary(const PatchBoundary& boundary, int samples) const;
    // G2 within one tolerance at `samples` points: the gap (model units), the normal angle
    // (radians) and the normal-curvature jump all at most `tolerance`.
    bool verify_boundary_continuity(const PatchBoundary& boundary, double tolerance, int samples) const;
    // Every shared curve passes verify_boundary_continuity; true without one.
    bool verify_inter_patch_continuity(double tolerance, int samples) const;

    // Every face's patch at resolution × resolution points, in face order, vertex indices raised
    // past the faces before; seams carry duplicate vertices. std::invalid_argument below 2.
    MultiPatchTessellation tessellate(int resolution) const;

private:
    void build(const CurveRibbons& ribbons);

    std::string error_message_;
    CurveNetwork network_;
    CurveMap curves_;
    std::optional<CurveRibbons> given_ribbons_;
    std::vector<network_topology::Face> faces_;
    std::vector<gregory_patch::GregoryPatch> patches_;
};

// The area of every patch: at resolution × resolution cells of its parameter square, two
// triangles per cell; it converges on the true area as the resolution grows. 0 for a resolution
// below 1 or a surface that is not valid.
double compute_surface_area(const MultiPatchSurface& surface, int resolution);

} // namespace tolvane::g2_system
