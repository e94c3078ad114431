#pragma once

// The faces of a curve network: the loops of curves that become one patch each. Around every node
// the curve ends are ordered counter-clockwise about the node's normal (a rotation system), and a
// face is traced by leaving each node along the curve that comes just clockwise of the one that
// arrived, which walks every face with its inside on the left. In an open network this also walks
// its boundary loops, as many as it has (a disc one, a band round a cylinder or a ring two), and
// drops them: a loop whose total turning about the node normals (along its sides and at its
// corners) is a quarter turn or less (a disc's outer boundary turns by about −2π, a cylinder's
// rims by about 0), a loop that runs straight on through every corner, each a node where other
// curves leave it (the rim of a ring's hole), and a loop whose corners turn it by a quarter turn
// or less in all where it runs on past other curves or zigzags about a line of the sheet (the rim
// through the corners a band's hexagons lift beyond it), unless, meeting tangentially at nodes of
// its own, it is a rounded face enclosing little curvature. A loop turning by a quarter turn or
// less is still a face where it caps a network drawn on one ellipsoid (see find_faces).

#include "multipatch/patch_check.h"
#include "multipatch/vertex_frames.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tolvane::g2_system::network_topology {

struct Face {
    int face_id = -1;
    // Side k runs along curve_ids[k] from corner_nodes[k] to corner_nodes[k + 1] (cyclically), in
    // the curve's own direction when forward[k].
    std::vector<int> curve_ids;
    std::vector<int> corner_nodes;
    std::vector<bool> forward;

    int num_sides() const { return static_cast<int>(curve_ids.size()); }
};

// The most the normals of two patches may part across a seam (radians), beyond what the rounding
// of their points can read; MultiPatchSurface::checkSeams holds every seam to it.
inline constexpr double kSeamTurn = 1e-4;

// The turn of a curve's tangent (radians) across one of its knots beyond which the knot is a
// corner inside the curve. The patches follow the pieces either side of a knot each on its own,
// and read beside it on each side alone their seams meet: kinks up to 9.9e-4 rad on planes,
// spheres, ellipsoids, cylinders, tori, saddles and sine sheets were made on their sheet, the
// patches' normals there within 6e-8 rad and their forms within 6.4e-4 over the size (two
// triangles on a sphere kinked by 5e-4 and 9e-4 rad within 2.6e-8 rad and 2.2e-5). Nearer the
// knot than a ten-thousandth of the curve the forms part, growing towards it (see
// measure_boundary), as they must: no surface through a kinked curve is G2 at the kink. Beyond,
// two great-circle arcs meeting at 0.16 to 0.6 rad left an octant network 0.011 to 0.033 of the
// sphere's radius off it; the joints a fit rounds (1e-12 to 1e-8) are far within.
inline constexpr double kCornerInside = 1e-3;

inline constexpr int kMinimumSides = 3;
inline constexpr int kMaximumSides = 11;

// How far a curve end may stand from its node's position: 1e-6 of the size of the curves (their
// diameter, which stays as they are turned), never finer than the rounding of coordinates as far out
// as they reach, so that a panel of any size is held to the same share of itself.
double joint_tolerance(const std::vector<const orn::geometry::Curve*>& curves);

// The figures of a joint missed, for a refusal: " by <gap>, more than the network's tolerance of
// <tolerance>", so that a caller whose panel stands a few tolerances apart sees how far.
std::string missed_joint(double gap, double tolerance);

// The ellipsoid the points of every curve of the network pin (see pinned_points_quadric), every
// node's normal within 1e-2 rad of square to it and all facing one way, and how far the farthest
// point lies off it, of the points' size; none where they lie on no one ellipsoid.
std::optional<gregory_patch::PointsFit> network_ellipsoid(const CurveNetwork& network, const CurveMap& curves);

// std::invalid_argument unless the network is one a surface can be built over: every curve it
// names is in `curves` and runs between the positions of its two end nodes (within the
// joint_tolerance of its curves) without a corner inside it (a knot across which its tangent
// turns by more than a thousandth of a radian), and every node joins at least two curve ends.
void check_network(const CurveNetwork& network, const CurveMap& curves);

// Needs the node normals of estimate_node_frames. The faces come in order of their first curve;
// an empty list when the network closes no loop. Where every curve lies on one ellipsoid, the
// loops that turn as no face, no corner turning them back and each side in a plane through its
// centre, are faces too where with them every curve bounds two faces: caps enclosing more than
// 3π/2 of the sheet's curvature, as a cube's net laid round a long ellipsoid has at its tips. std::runtime_error, naming the curves, when some
// curve bounds no face on either side: the node normals trace no face there, which would be lost;
// and, naming them and the node, when two curves leave a node along each other, in one direction
// and bending alike (faces folded back onto each other), whose order round the node no figure decides.
std::vector<Face> find_faces(const CurveNetwork& network, const CurveMap& curves);

// The loops the node normals trace, faces and boundary loops alike (as find_faces walks them,
// none dropped), counted for nodes turned over and curves that join the sides of their nodes
// crosswise, as a curve across a band's half twist does. A network drawn on a disc, a band or a
// sphere traces its own faces with its nodes oriented, and no orientation traces more: normals
// that disagree across curves merge the faces beside them into longer walks.
class LoopCount {
public:
    // Orders the curve ends round every node about its normal as find_faces does;
    // std::runtime_error where two curves leave a node along each other, as there.
    LoopCount(const CurveNetwork& network, const CurveMap& curves);

    // The loops traced with the normals of the nodes in `turned` turned over and the curves in
    // `twisted` joined crosswise.
    int operator()(const std::set<int>& turned, const std::set<int>& twisted) const;

private:
    std::vector<int> curve_;           // of each half-edge, two a curve, one each way
    std::vector<int> to_;              // the node each half-edge runs to
    std::vector<std::size_t> place_;   // of each half-edge in the order round the node it leaves
    std::map<int, std::vector<std::size_t>> around_;
};

// The faces the node normals trace with some nodes turned over, weighed two ways: how many of
// their corners turn back (the angle inside past a straight one), and how far each face's turning
// (along its sides and at its corners, about the normals) and the curvature it encloses (the area
// its node normals span on the unit sphere) miss a disc's 2π between them, as Gauss–Bonnet has
// them meet. Where turning a node over traces the same loops (always at a node of two curves,
// whose order round it reads alike either way), these tell the ways apart. Normals square to a
// face's sides balance it, to whole turns, whichever way they face; the blend of two normals
// facing against each other points, midway along a side, the way the normal turns there, much
// along the side where it bends out of the face, and the face misses the balance (the wide corner
// of a bulging L turned convex misses it by 2.3 rad, where it balances to 0.08 as drawn).
class FaceTurning {
public:
    // Orders the curve ends round every node as find_faces does, and reads every curve's turning
    // against its end nodes' normals, as they are and with the end's turned over;
    // std::runtime_error as LoopCount's.
    FaceTurning(const CurveNetwork& network, const CurveMap& curves);

    // Of the loops find_faces takes for faces (those turning by more than a quarter turn, or alone
    // and turning round at their corners).
    struct Balance {
        int faces = 0;           // how many
        double unbalanced = 0.0; // the sum of how far each misses the balance (radians)
        int turning_back = 0;    // the corners turning back
    };

    // The faces traced with the normals of the nodes in `turned` turned over.
    Balance operator()(const std::set<int>& turned) const;

private:
    std::vector<int> from_;            // the node each half-edge leaves
    std::vector<int> to_;              // the node each half-edge runs to
    std::vector<double> angle_;        // of each half-edge round the node it leaves
    std::vector<std::size_t> place_;   // of each half-edge in the order round the node it leaves
    std::map<int, std::vector<std::size_t>> around_;
    std::map<int, Eigen::Vector3d> normals_;
    // Each curve's turning from its start to its end with its end nodes' normals as they are, and
    // with its end's turned over.
    std::vector<double> alike_;
    std::vector<double> opposed_;
};

// Where the face's boundary crosses itself, seen along the face's mean normal: "curves a and b
// cross near (x, y, z)", or nothing for a loop that bounds a disc. Two sides that bend in past
// each other close no face, and no patch can be its inside.
std::optional<std::string> boundary_crossing(const Face& face, const CurveMap& curves);

// A node the face's outline meets itself at: passed twice, without running along one curve out
// of it and back (as a face does along a lone bridge cut into it). No patch takes such an
// outline: two of its corners would stand at one point, the face pinched there (a loop hanging
// inside a square from one of its nodes leaves the face between them so).
std::optional<int> touching_node(const Face& face);

} // namespace tolvane::g2_system::network_topology
