#pragma once

// The pieces a face of a curve network is filled by. A side-blended patch follows its face only
// where the face turns one way at every corner: round a reflex corner its blends reach past the
// corner and the patch spills and folds. A face that turns back somewhere is therefore split
// into pieces that turn one way throughout, by interior curves from its reflex corners to other
// corners of the same face; each piece is filled by its own patch, and the pieces on the two sides
// of an interior curve share its ribbon, so they meet G2 across it as patches meet across a
// network curve.
//
// An interior curve is the face's section by the plane through its ends and their mean normal:
// the conic leaving each end in the tangent plane the face's ribbons have there and bending as
// the node's form (or, at a point of a side, the side's ribbon) says the surface bends across that
// plane, which is the section itself on a cylinder, a sphere or any quadric. Where the surface
// does not bend along it, or the two ends' forms disagree on the conic, it is the cubic that best
// follows a circular arc between the chord laid into each end's tangent plane: a straight line on
// a plane. Its ribbon takes those normals, and the surface's normal curvature across it and
// its twist along it from the forms at its ends (a node's, or at a point of a side the one the
// side's ribbon gives there), which it carries along the cut. Of the
// interior curves that stay inside the face (their image in the plane across the face's mean
// normal crosses no side), the one from any reflex corner is taken whose new corners at its two
// ends all stay furthest from vanishing and from running straight on; one that leaves a reflex
// corner behind is split again. A face that turns one way throughout but has more sides than a
// patch takes is cut so between any two of its corners, and its pieces again, until each has
// few enough.

#include "multipatch/network_topology.h"
#include "multipatch/ribbon.h"

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace tolvane::g2_system {

// The ribbon of side `side` of a face: its curve run from corner `side` to the next corner.
Ribbon side_ribbon(const CurveMap& curves, const CurveRibbons& ribbons, const network_topology::Face& face,
                   int side);

// The ribbons of every side of a face, in order.
std::vector<Ribbon> side_ribbons(const CurveMap& curves, const CurveRibbons& ribbons,
                                 const network_topology::Face& face);

// The corners (by index) where a face of these side ribbons turns back: the side leaving the
// corner turns clockwise from the side arriving, about the ribbon normal, by more than a straight
// continuation.
std::vector<int> reflex_corners(const std::vector<Ribbon>& sides);

// A side halved at a point by a cut: the curve's id and that of its first half (the second's is
// the next).
struct HalvedSide {
    int curve_id = -1;
    int first_half = -1;
};

// The face itself when it turns one way at every corner and a patch takes its sides, else its
// convex pieces (their face_id the face's), of at most kMaximumSides sides each but where no cut
// between corners stays inside one with more, which is left so for the caller to refuse; each
// interior curve and its ribbon are added to `curves` and `ribbons` under a new id above every id
// there. Where no interior curve from a reflex corner to another corner stays
// inside, the cut runs to a point of another side, which is halved there (as halve_side halves
// it) and listed in `halved`: every piece along that curve, of this face or across it, must take
// the halves (with_halves). A curve in `shared` (one the face shares with another) is never
// halved so: the face across it would be left a corner running straight on. std::runtime_error
// naming the face and the node where no such curve stays inside the face.
std::vector<network_topology::Face> convex_split(const network_topology::Face& face, const CurveNetwork& network,
                                                  CurveMap& curves, CurveRibbons& ribbons,
                                                  const std::set<int>& shared, std::vector<HalvedSide>& halved);

// A piece of the face cut in two by the interior curve between any two of its corners that are
// not neighbours that stays inside it and leaves the best corners (as above), the curve and its
// ribbon added as convex_split adds them; none when no such curve stays inside, or when the best
// leaves a corner sharper than the piece's sharpest (or than 20 degrees). A piece whose
// patch folds though it turns one way throughout (a face with sharp corners, long and thin) is
// cut so, across its length. Where the piece is blended `across` a quadric, or its face is bounded
// by lines whose ribbons pick a member of the pencil of quadrics through them, the cut is that
// quadric's section and its ribbon is read off it.
std::optional<std::pair<network_topology::Face, network_topology::Face>>
split_between_corners(const network_topology::Face& face, const network_topology::Face& piece,
                      const CurveNetwork& network, CurveMap& curves, CurveRibbons& ribbons,
                      const std::optional<gregory_patch::HeldSurface>& across);

// Halves the curve of side `side` of the piece at the curve's parameter, as halve_longest_side
// does; the halved curve's id, or none where the curve cannot be cut there.
std::optional<int> halve_side(const network_topology::Face& piece, int side, double parameter, CurveMap& curves,
                              CurveRibbons& ribbons);

// Where a piece with no cut between its corners is best halved to be cut from there: its sides
// halved at the points given, in order, and the piece cut from the last new corner. Of the cuts
// that meet a side square (from a corner to the point of a side across nearest it) and the cut
// across the sharpest corner between its sides' middles, the one whose new corners (as
// split_between_corners judges them) are best, none of them under 20 degrees; none when no such
// cut stays inside.
struct SidePoint {
    int curve_id = -1;
    double parameter = 0.0;
};
struct SideCut {
    std::vector<SidePoint> halvings;
};
std::optional<SideCut> best_side_cut(const network_topology::Face& piece, const CurveMap& curves,
                                     const CurveRibbons& ribbons);

// The point where a side of the piece that bends into it throughout (a hole's arc seen from the
// plate) stands furthest inside its chord, of the side bending in most, and whether it bends in
// deeply (by a fifth of its chord); none when no side bends in by a hundredth of its chord, or when
// the piece has a corner under 20 degrees and no side bending in deeply. Such a piece turns one
// way at its corners, yet its patch's blends reach over the bulge and fold: cut from there it is
// as a face cut from a reflex corner.
struct SideBulge {
    SidePoint point;
    bool deep = false;
};
std::optional<SideBulge> deepest_bulge(const network_topology::Face& piece, const CurveMap& curves,
                                       const CurveRibbons& ribbons);

// Halves the curve of the piece's longest side near the middle of its arc length: the halves are
// added to `curves` under the next two ids, each with the side's own ribbon over it. The halved
// curve's id, or none. Every piece with that side, of this face or of the face across it, must
// then take the halves (with_halves), so that the pieces on its two sides still pair along it.
std::optional<int> halve_longest_side(const network_topology::Face& piece, CurveMap& curves, CurveRibbons& ribbons);

// The piece with its side along `curve_id` replaced by the halves first_half and first_half + 1,
// meeting at a corner of no node that runs straight on: that corner's index, or none when the
// piece has no such side.
std::optional<int> with_halves(network_topology::Face& piece, int curve_id, int first_half);

// As split_between_corners, from the given corner only: a piece whose side was halved, from the
// corner between the halves (a thin crescent's tip, a wavy side cut across).
std::optional<std::pair<network_topology::Face, network_topology::Face>>
split_from_corner(const network_topology::Face& face, const network_topology::Face& piece, int corner,
                  const CurveNetwork& network, CurveMap& curves, CurveRibbons& ribbons,
                  const std::optional<gregory_patch::HeldSurface>& across);

} // namespace tolvane::g2_system
