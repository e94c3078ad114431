#pragma once

// Curve ends taken onto their nodes. A network joins a curve end to its node when it lies within
// the joint tolerance of it, but a patch's corner is where its two sides' ends meet: the blend
// that fills the face is singular there and mixes the two ends in the proportions of the
// direction a point comes from, so sides ending a gap apart fold the patch within about the gap
// of the corner (a flat grid whose one end stood 0.5 and 0.9 of the tolerance off its node made
// patches whose normals parted by 1.24 and 1.38 rad at that corner). Every patch of a seam reads
// one curve, so moving the curve moves both alike.

#include "multipatch/vertex_frames.h"

namespace tolvane::g2_system {

// Replaces every curve of the network whose end misses its node by more than the rounding of the
// curve's place with a copy through the node: its control points shifted by what the ends miss,
// blended along the curve by the share of its control polygon's length up to each (see stations), so that the
// shift bends the curve by next to nothing (an analytic curve is first written as its NURBS).
// std::runtime_error naming the curve, its node and the miss where it exceeds the network's joint
// tolerance, or for a curve of any other kind, whose end cannot be moved. Curves the network does
// not hold stay as given.
void take_ends_to_nodes(const CurveNetwork& network, CurveMap& curves);

} // namespace tolvane::g2_system
