#pragma once

// Contacts the labels of a network do not show: two curves that touch, cross or run along each
// other with no node in common, and a node lying on a curve that does not end at it. Nodes are
// matched by the caller's labels alone, and the faces traced from them each look only at their
// own boundaries, so without this two faces overlapping along part of a side, or one standing
// with its corner on another's side, were made as though apart.

#include "multipatch/network_topology.h"
#include "multipatch/vertex_frames.h"

#include <optional>
#include <string>

namespace tolvane::g2_system::network_topology {

// The first such contact within the network's joint_tolerance, named by its curves (or node and
// curve), where it lies and how close, for a refusal; none where the curves keep apart but at
// their nodes. Parts that touch where each has nodes of its own, at a point or along a whole curve
// of each, are apart as drawn, as a band slit along a ruling is.
// Curves of one face, and a face's corner and its sides, are left to the checks on that face.
std::optional<std::string> contact_without_node(const CurveNetwork& network, const CurveMap& curves,
                                                const std::vector<Face>& faces);

} // namespace tolvane::g2_system::network_topology
