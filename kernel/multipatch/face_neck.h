#pragma once

// Where a face comes nearest to pinching off: a corner where it turns back (a notch's tip)
// standing close to a side that does not meet it. Beside such a tip the face is a channel as
// narrow as the gap, and every piece it is cut into there is as thin, however it is cut: the
// cuts from the tip to other corners leave corners as sharp as the gap over their length, and a
// cut across the gap a side as short. A refusal of such a face names the tip, the side and the
// gap, which a designer can widen or close.

#include "multipatch/network_topology.h"
#include "multipatch/ribbon.h"

#include <optional>
#include <string>

namespace tolvane::g2_system {

struct Neck {
    int node = -1;     // the tip, a corner where the face turns back
    int curve_id = -1; // the side nearest it of those that do not meet it
    double width = 0.0;
    double size = 0.0; // the face's widest span between two of its corners
    int across_node = -1; // a corner across the neck standing near the tip as the side does
    double across_gap = 0.0; // how far that corner stands from the tip
};

// The narrowest neck of a face at its reflex corners; none when it has no reflex corner or no
// side across from one. With `pinches_only`, only of the sides the boundary reaches from the tip
// the long way round (see pinched_boundary), not those across a short side, and with a reflex
// corner only across.
std::optional<Neck> narrowest_neck(const network_topology::Face& face, const CurveMap& curves,
                                   const CurveRibbons& ribbons, bool pinches_only = false);

// Where the face's narrowest neck is under a thousandth of its size between its tip and a node
// across: its boundary nearly meets itself, as where two nodes a few tolerances apart carry no
// curve between them and the loop round the faces beside the gap is traced as one. Every piece
// cut toward such a pinch is as thin as it, so the face is refused naming the two nodes and the
// gap (with `tolerance`, the network's joint tolerance), that the designer can join or bridge them.
std::optional<std::string> pinched_boundary(const network_topology::Face& face, const CurveMap& curves,
                                            const CurveRibbons& ribbons, double tolerance);

// For a refusal of the face: "; node n, where it turns back, stands w from curve c across it
// (r of its size)" where its narrowest neck is under a thousandth of its size, else nothing.
std::string narrow_neck_note(const network_topology::Face& face, const CurveMap& curves,
                             const CurveRibbons& ribbons);

} // namespace tolvane::g2_system
