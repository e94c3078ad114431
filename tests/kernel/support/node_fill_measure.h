#pragma once

// A fill measured over the polyhedron of its patches' nodes, spread by how far the patches' points
// move rather than by their parameters, so that a side drawn at uneven speed (which crowds its
// fast part into a sliver of the domain) is measured as evenly as one drawn by length.

#include "support/fill_measures.h"

#include <vector>

namespace tolvane::test_support {

// Over the polyhedron of each patch's nodes (two triangles a cell, nodes spread by movedEvenly):
// its area, the least and most facing of its triangles against the loop's normal, and how far its
// nodes leave the loop's plane and (along its edges: a patch facing one way throughout lies inside
// its edges) the loop's outline, in the loop's own units.
FillMeasure measureNodes(const Placement& place, const Outside& outside, const std::vector<int>& patches);

} // namespace tolvane::test_support
