#pragma once

// Sides drawn in pieces. A designer draws a long side as several curves running on from each
// other, and a node where two of them meet in line, with no other curve there, is no corner of
// the faces beside it: read as corners, such nodes gave a quad whose sides were drawn in 20 to 60
// curves 80 to 240 sides, more than a patch takes, and the faces were refused or cut into
// pieces that folded, where the same quad drawn whole is made within 1.1e-6 of its size. Such a
// run is read as the one curve it draws.

#include "multipatch/vertex_frames.h"

#include <optional>
#include <set>

namespace tolvane::g2_system {

// The network with every run of curves meeting in line at nodes of those two curves alone (their
// tangents there turning by no more than a knot may inside a curve, see
// network_topology::kCornerInside) joined into one curve, stored in `curves` under the id of the
// run's first curve in the network's added order and running as that curve does; the nodes
// inside the run and its other curves are left out. The joined curve is its pieces' NURBS laid end
// to end at the degree of the highest, each reparametrised so that its end weights are equal and
// over a span within a hundredfold of its length, so that it is the pieces themselves, its speed
// running on across their joints where that span allows. A run that closes on itself, or
// would join two nodes another curve or run already joins, stays as drawn: joined, it would leave
// a face of fewer than three sides. So does one turning past a quarter turn, or lying on a loop
// that runs on in line through every node round it, whose nodes the faces beside it read (see
// runs_in_line.cpp), and one whose pieces joined would take knots or weights no curve may. Needs
// the curve ends taken onto their nodes.
// Where `along` is given, only the runs with a curve in it are joined.
CurveNetwork joined_runs_in_line(const CurveNetwork& network, CurveMap& curves,
                                 const std::optional<std::set<int>>& along = std::nullopt);

// The curves round the faces of more sides than `most` that the network traces as drawn, every
// node a corner; none where it has no node of two curves, or where its frames or faces cannot be
// read so (the surface is then refused as drawn).
std::set<int> curves_round_faces_past(const CurveNetwork& network, const CurveMap& curves, int most);

} // namespace tolvane::g2_system
