#pragma once

// Whether a surface that a stitch moved folds. Along a fold du × dv passes through zero and
// reverses, so the normals of two neighbouring samples on either side of it point apart, where a
// smooth surface sampled finely turns them by a few degrees. A sharp crest turns them apart as
// well without the surface turning over: a stitch to a far more curved neighbour raises the moved
// surface into one, still a graph over the seam's tangent plane. So a sharp turn is a fold only
// where the moved surface no longer faces the side of that plane it faced before the move, the
// plane taken at each sample's own station along the seam.

#include <optional>

namespace orn::geometry {
class SplineSurface;
}

namespace orn::surface_stitching {

// The sharpest turn (radians) between the normals of neighbouring samples where the surface folds,
// and the parameters of the first of them.
struct Fold {
    double turn = 0.0;
    double u = 0.0;
    double v = 0.0;
};

// The seam is boundary `seam` (0 at the smallest v, 1 the largest v, 2 the smallest u, 3 the
// largest u) of both surfaces, which share their knots. Samples are taken sixteen to a knot span
// each way, which resolves every cell of the net, and compared only with neighbours of the same
// span, since a surface may turn sharply at a knot it is only C0 across. A fold is a turn of more
// than a right angle that the move made (the two normals did not point apart before), at a pair
// of which a sample changed the side of the seam's tangent plane it faces, or has no side known.
// Nothing when the surface does not fold.
std::optional<Fold> findFold(const geometry::SplineSurface& before, const geometry::SplineSurface& after, int seam);

} // namespace orn::surface_stitching
