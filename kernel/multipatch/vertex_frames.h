#pragma once

// The vertex curvature solver of the multi-patch surfaces: every node of a curve network gets a
// surface normal and a second fundamental form estimated from the curves that end at it.
//  - Normal: the direction least represented among the curves' unit tangents at the node (the
//    eigenvector of Σ t tᵀ with the smallest eigenvalue), so that the tangents lie in the tangent
//    plane as nearly as possible; exactly t1 × t2 at a node of two curves. The signs are made to
//    agree along the curves (neighbouring normals point the same way, or where the surface may
//    turn about a curve by a right angle, the way that traces the most faces, and of ways tracing
//    as many, the one whose faces turn back at fewer corners while their turning still balances
//    the curvature they enclose) and then, over the
//    whole network, away from the nodes' centroid where the nodes do not lie in one plane. A
//    node whose curves run along one line (a split side, or two sides meeting tangentially)
//    takes a neighbour's normal carried along a curve; where no node's curves span a plane (a loop of
//    tangent arcs), the nodes take the normals of their curves' osculating planes.
//  - Curvature: each curve's own normal curvature at the node, κ_j = (curvature vector) · n, is a
//    sample of Euler's formula κ(θ_j) = a cos² θ_j + 2b cos θ_j sin θ_j + c sin² θ_j. The form
//    (a, b, c) is the mean curvature of the samples as an umbilic plus the smallest correction
//    (least norm, least squares) that meets the samples: exact for up to three directions,
//    a least-squares fit for more, and the umbilic when every curve bends alike. Curves leaving
//    within 1e-4 rad of one line (a smooth side running through the node) count as one direction.

#include "multipatch/curve_network.h"
#include "multipatch/ribbon.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace orn::geometry {
class Curve;
}

namespace tolvane::g2_system {

using CurveMap = std::map<int, std::shared_ptr<const orn::geometry::Curve>>;

struct CurveEndGeometry {
    Eigen::Vector3d direction;       // unit tangent leaving the node along the curve
    Eigen::Vector3d curvature_vector; // second derivative by arc length
    // The curvature the rounding of the curve's points can read at the end: a smaller one is read
    // as none, a larger one is its own to about this.
    double curvature_rounding = 0.0;
};

// The end at the start of the curve's interval when `at_start`, else at its end.
// std::runtime_error where the curve has no tangent there.
CurveEndGeometry curve_end_geometry(const orn::geometry::Curve& curve, bool at_start);

// Fills `normal`, `reference_direction` and `curvature` of every node. A node whose curves span no
// tangent plane (all tangents along one line, as where a side is split or two sides meet
// tangentially) takes the normal of a neighbour carried along the curve between them, or that of
// its curves' osculating plane where no node of the network has a plane of its own; std::runtime_error when
// no neighbour along its curves has a normal to give, or, naming the nodes, where no tangent
// plane holds a node's curves (a tangent leaves the best plane by more than 1e-3 rad), since no
// G1 surface passes through them; and, naming a curve across which its normal arrives turned
// over, where the network has no two sides (a band with a half twist traces more faces with its
// sides joined crosswise there than with its nodes oriented any way). A node of two curves that
// run on from each other within 30° measures its form along their line only: across it, the form
// is read as at a node splitting a side, from the nodes the side runs on to. A node whose curve
// runs on through nodes splitting a side in line reads the twist along it over the whole side,
// to the node ending it.
void estimate_node_frames(CurveNetwork& network, const CurveMap& curves);

// A node whose curves leave along two lines (a rim running on through it and a spoke) measures
// its form in two directions and takes its twist from the curves' mean turns. Where a curve
// from it runs to a node whose form is measured whole, and the one Hessian that the curve's
// ribbon (of `ribbons`) fits to that node's form and to the curvatures at this end closes, that
// Hessian gives the form's open entry. Fills it in, and marks the form measured, at every such
// node; true where any node's form was so completed.
bool complete_forms_along_spokes(CurveNetwork& network, const CurveMap& curves, const CurveRibbons& ribbons);

// Points evenly spread in parameter along each of the curves, both ends included: samples of
// the sheet they lie on.
std::vector<Eigen::Vector3d> curve_points(const CurveMap& curves, const std::vector<int>& curve_ids);

// A node of two curves of a face no other face shares a curve with, whose sides lie on no one
// quadric, has no neighbour to read the entry its curves leave open from, and the curves' mean
// turns miss the surface's twist where it bends otherwise than a quadric: an L on a saddle with a
// cubic term 1e-3 stood 0.095 rad off it along its sides, and was made 0.985 rad off inside. The
// sides' points sample the sheet about the node: the entry is read off the quadric through the
// node along its tangent plane, bending along its curves as they do, that fits them least
// squares, weighted by their distance from the node. Fills it in, and marks the form measured, at
// every node of two curves along two lines all of whose curves are among `curve_ids`; true where
// any node's form was so read.
bool fit_open_forms_to_points(CurveNetwork& network, const CurveMap& curves, const std::vector<int>& curve_ids);

// On a C² surface the normal curvature II(t, t) is one value along one tangent, so two curve ends
// leaving a node along one line (a curve running on into another, or on through a T node) bend
// alike across the node's normal wherever a G2 surface passes through them. std::runtime_error
// naming the node, the two curves and the jump, where it exceeds `relative_tolerance` over the
// size of the connected piece of the network the node is on (`piece_sizes`, by node) beyond what the curves' rounding and the node's tangent plane leave open (a
// plane turning into a cylinder along a curve of the network); and likewise where more than three
// ends along at least three lines bend in ways no one second form fits, naming the curve the form
// nearest every end misses the most (Euler's formula holds along every tangent), or the one end
// that bends off a form the others agree on, by more than the tolerance. Needs the normals of
// estimate_node_frames; nodes whose curves all run along one line, whose normal their neighbours
// gave, are not judged: any normal square to the difference of their curvatures has them bend alike.
void require_one_curvature_along_each_tangent(const CurveNetwork& network, const CurveMap& curves,
                                              const std::map<int, double>& piece_sizes, double relative_tolerance);

// The node a line running on from the line `curve_id` ends at behind its start, else beyond its
// end: a third node on one line of a ruled surface. None where the curve is no line or no line
// runs on from it.
std::optional<int> node_on_line_onwards(const CurveNetwork& network, const CurveMap& curves, int curve_id);

// Whether the curve's end directions keep within kStraightSine of its chord: a line's.
bool is_line(const orn::geometry::Curve& curve);

// Whether the network shows the straight side from node `from` to node `to`, its ends bending
// across it by `kappa_from` and `kappa_to`, to be a ruling through the apex those curvatures
// place (see Ribbon::apex_distance), as a cone's: whether a line of a face beside it, one that
// leaves a node a curve away from either end, passes that apex within kRulingMeetShare of its
// distance from the side's end farther from it. The ends alone do not tell a cone's ruling from
// a line whose normal keeps on a sheet not developable beside it (z = x y² along y = 0, its
// neighbouring lines parallel to it).
bool ruling_meets_apex(const CurveNetwork& network, const CurveMap& curves, int from, int to, double kappa_from,
                       double kappa_to);

} // namespace tolvane::g2_system
