#pragma once

// Whether a surface that a stitch moved folds. A stitch moves the rows next to one boundary (the
// seam) and turns the tangent plane there; the rest of the surface follows, and it folds where it
// turns over that plane: where its normal crosses to the other side of the seam's tangent plane
// from the side it faced before the move. Crossing it by a few degrees is no fold (a surface that
// stood square to the seam may tip), so a crossing counts when it is sharp: the normal turns by
// more than a right angle against that plane, or from the normal of a neighbouring sample (along
// a fold du × dv passes through zero and reverses, so neighbours on either side of it point
// apart). A crest, however sharp, keeps its side and is no fold: a stitch to a far more curved
// neighbour raises the moved surface into one, still a graph over the seam's tangent plane.

#include <optional>

namespace orn::geometry {
class SplineSurface;
}

namespace orn::surface_stitching {

// The sharpest turn (radians) where the surface folds, and the parameters of the sample there.
struct Fold {
    double turn = 0.0;
    double u = 0.0;
    double v = 0.0;
};

// The seam is boundary `seam` (0 at the smallest v, 1 the largest v, 2 the smallest u, 3 the
// largest u) of both surfaces, which share their knots; the seam's tangent plane is taken at each
// sample's own station along it. Samples are taken sixteen to a knot span each way, which
// resolves every cell of the net, and compared only with neighbours of the same span, since a
// surface may turn sharply at a knot it is only C0 across, and not where they pointed apart
// before. A sample whose side is unknown (no tangent plane there or at its seam point) counts as
// crossed next to a sharp turn. Nothing when the surface does not fold.
std::optional<Fold> findFold(const geometry::SplineSurface& before, const geometry::SplineSurface& after, int seam);

} // namespace orn::surface_stitching
