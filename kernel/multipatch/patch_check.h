#pragma once

// Whether a face's patch is the face: sampled over its parameter square, it must stay inside the
// boundary its ribbons run along and keep the ribbons' side of the surface up. Both can fail
// where a face is far from its domain polygon: the side blends then reach past the other sides,
// and the patch spills over its boundary or folds.
//
// Inside is read from the nearest point of the boundary (its curves followed as dense polylines):
// the patch point must lie on the ribbon's inward side there, allowing for how far the polyline
// cuts the curve. A fold is a sample whose normal turns over against a neighbouring sample's or,
// next to the boundary, against the normal of the ribbon there, or a corner of a triangle of the
// patch's tessellation that turns over against its vertices' normals.

#include "multipatch/gregory_patch.h"

#include <optional>
#include <string>
#include <vector>

namespace tolvane::g2_system::gregory_patch {

struct PatchCheck {
    int samples = 0;
    int folded_samples = 0;     // normal turned over against a neighbour's or the ribbon's
    double largest_spill = 0.0; // model units outside the boundary
    double boundary_size = 0.0; // diagonal of the boundary's bounding box
};

// Samples the patch at the grid × grid points of its tessellation (tessellate_patch), boundary
// included.
PatchCheck check_patch(const GregoryPatch& patch, int grid);

// The reason a patch is not its face ("leaves its boundary by ...", "folds at N of M samples"),
// or none; spills up to `tolerance` are allowed.
std::optional<std::string> patch_fault(const PatchCheck& check, double tolerance);

} // namespace tolvane::g2_system::gregory_patch
