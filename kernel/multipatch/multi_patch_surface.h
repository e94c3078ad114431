#pragma once

// A G2 multi-patch surface: one Gregory patch per face of a curve network, or per convex piece of
// a face that turns back at some corner (convex_split), the patches built from one ribbon per
// curve, so that the patches on the two sides of a curve, a network curve or one splitting a face,
// osculate the same ribbon and meet G2 along it. The ribbons come from the caller, or the network itself determines them
// (node normals and curvatures from the vertex curvature solver, ribbons along every curve
// between them). The seams are measured, not assumed: `measure_boundary` compares the two
// patches' positions, normals and normal curvatures along a shared curve.
//
// The surface holds copies of its curves, taken when it is built (each end within the joint
// tolerance of its node taken onto it, see ends_at_nodes.h): a later edit of the curves it
// was given changes neither its patches nor the frames they were built from, and its network,
// curves and ribbons are all it takes to build it again.

#include "multipatch/gregory_patch.h"
#include "multipatch/network_topology.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolvane::g2_system {

// One curve shared by two patches (face_a and face_b are patch indices), with the side it is in
// each; a curve that splits a face has an id above the network's own.
struct PatchBoundary {
    int curve_id = -1;
    int face_a = -1;
    int side_a = -1;
    int face_b = -1;
    int side_b = -1;
};

// Largest differences between the two patches at samples along one boundary, and where the
// normals and curvatures are judged by: the most by which they exceed what the rounding of the
// patches' points can read as a turn of the normal or a change of curvature in the difference
// quotients there (far out, or across a small piece, the points hold few digits of its shape),
// where each is found at its largest (the sample's fraction of the boundary, in face_a's
// running direction).
struct BoundaryMeasure {
    double max_gap = 0.0;
    double max_normal_angle = 0.0;     // radians
    double max_curvature_jump = 0.0;   // normal curvature along, across and diagonally to the curve
    double normal_angle_beyond_rounding = 0.0;
    double curvature_jump_beyond_rounding = 0.0;
    double normal_angle_at = 0.0;
    double curvature_jump_at = 0.0;
};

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
    // error_message: the network closes no face, a face has fewer than three sides, or more than
    // eleven where its pieces cut between its corners cannot be measured against the plane, sphere
    // or quadric its sides lie on (or a piece keeps more), the geometry cannot carry a frame, no
    // tangent plane holds the curves at some nodes (named: no G1 surface exists there), two curves
    // running on through a node bend apart across its normal, or a node's curves bend in ways no
    // one second form fits (the node, the curves and the figure named: no G2 surface exists there;
    // see require_one_curvature_along_each_tangent), a face cannot be traced, a non-convex face has no
    // interior curve from a reflex corner that stays inside it (named), or a patch spills over its
    // boundary, folds or cannot be evaluated (its face named, with the figure, and with a notch's
    // tip standing within a thousandth of its size of a side across, named), two patches' corners
    // at a node lie in tangent planes apart (its curves keeping to no one plane there), or two
    // patches meet apart, creased or with their curvatures apart along a seam (its curve or the
    // face it cuts across, the faces and the figure named). A valid surface has patches, checked,
    // for every face of the network, meeting G2 along every seam.
    // Round faces of more sides than the cut between corners takes, runs of curves meeting in
    // line at nodes of their own are read first as the one curve each draws (see
    // joined_runs_in_line), which network() and curves() then hold.
    MultiPatchSurface(CurveNetwork network, const CurveMap& curves);
    // The same with the caller's ribbon for every curve ("Missing ribbons for curves: " and the
    // ids, each followed by a blank, when some curve has none); its curves are read as drawn, each
    // with its own ribbon.
    MultiPatchSurface(CurveNetwork network, const CurveMap& curves, const CurveRibbons& ribbons);

    bool is_valid() const { return error_message_.empty(); }
    const std::string& error_message() const { return error_message_; }

    int num_faces() const { return static_cast<int>(faces_.size()); }
    int num_patches() const { return static_cast<int>(patches_.size()); }
    const network_topology::Face& face(int face_id) const;
    // Patches run face by face; a face's pieces are consecutive. std::out_of_range for a patch or
    // face the surface does not have.
    const gregory_patch::GregoryPatch& patch(int patch_id) const;
    // The loop of curves a patch fills, its face_id the face it is part of.
    const network_topology::Face& piece(int patch_id) const;
    // The first patch of the face and how many it has.
    std::pair<int, int> face_patches(int face_id) const;
    const CurveNetwork& network() const { return network_; }
    // What the surface was built from: its own copies of the curves, and the caller's ribbons
    // (none when the node frames gave them).
    const CurveMap& curves() const { return curves_; }
    const std::optional<CurveRibbons>& given_ribbons() const { return given_ribbons_; }

    // A face's parameter square is shared by its pieces in strips of u: of k pieces, piece j takes
    // j / k ≤ u ≤ (j + 1) / k as its own u from 0 to 1 (a convex face is its one patch).
    // std::out_of_range for a face the surface does not have.
    Eigen::Vector3d evaluate(int face_id, double u, double v) const;
    // The patch's unit normal.
    Eigen::Vector3d evaluate_normal(int face_id, double u, double v) const;

    std::vector<PatchBoundary> find_patch_boundaries() const;
    // Compares the two patches at `samples` points strictly inside the boundary, and their points
    // and normals at its ends: the limits of the patches' own normals at the corner, read from
    // points off it along the corner's two sides where those span a plane, and where they run on
    // in line or turn back, a thousandth of the boundary from the end. The curvatures, whose
    // blends are singular at the corners, only at the samples inside.
    BoundaryMeasure measure_boundary(const PatchBoundary& boundary, int samples) const;
    // G2 within one tolerance at `samples` points: the gap (model units), the normal angle
    // (radians) and the normal-curvature jump all at most `tolerance`.
    bool verify_boundary_continuity(const PatchBoundary& boundary, double tolerance, int samples) const;
    // Every shared curve passes verify_boundary_continuity; true without one.
    bool verify_inter_patch_continuity(double tolerance, int samples) const;

    // Every patch at resolution × resolution points, in patch order, vertex indices raised past
    // the patches before, triangle_faces naming each triangle's face; seams carry duplicate
    // vertices. std::invalid_argument below 2.
    MultiPatchTessellation tessellate(int resolution) const;

private:
    void build(const CurveRibbons& ribbons);
    // Puts each face's pieces and patches together, in face order, and marks where each starts.
    void groupByFace();
    // For each face, the face of least index joined to it through `seams`: the network's
    // connected piece it is on.
    std::vector<std::size_t> connectedFaces(const std::vector<PatchBoundary>& seams) const;
    // std::runtime_error naming the first seam whose patches' corners at its ends lie in planes
    // apart, or whose patches miss G2 between them (see kSeamTurn).
    void checkSeams() const;
    // The patch and its own u at the face's u.
    std::pair<int, double> patch_at(int face_id, double u) const;

    std::string error_message_;
    CurveNetwork network_;
    CurveMap curves_;
    std::optional<CurveRibbons> given_ribbons_;
    std::vector<network_topology::Face> faces_;
    std::vector<network_topology::Face> pieces_;
    std::vector<gregory_patch::GregoryPatch> patches_;
    std::vector<int> first_patch_; // per face, and one past the last
};

// The area of every patch: at resolution × resolution cells of its parameter square, two
// triangles per cell; it converges on the true area as the resolution grows. 0 for a resolution
// below 1 or a surface that is not valid.
double compute_surface_area(const MultiPatchSurface& surface, int resolution);

} // namespace tolvane::g2_system
