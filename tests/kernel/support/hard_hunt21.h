// Curve networks on closed-form surfaces for the rules a node or a face takes from its
// neighbours: grids of cells carried from a map of the unit square into a surface's parameters,
// their rows split into several curves at uneven places (nodes where two curves meet in one line)
// and their columns bowed slightly off their chords; on a sphere, a cylinder, a cone, a torus, a
// hyperboloid of one sheet and a helicoid. And, drawn with exact rational arcs, caps of a
// spheroid bounded by a parallel inside a ring of quads or alone, lunes of a sphere meeting at its
// poles, and a long thin spherical triangle. Placed where the caller says.
#pragma once

#include "support/hard_hunt20.h"

#include <Eigen/Core>

#include <functional>
#include <vector>

namespace tolvane::test_support {

// Over (longitude, latitude): the spheroid x² + y² + (z / c)² = 1 (the unit sphere where c is 1).
CarriedSurface spheroid(double c);
// Over (u, v): ((big + small cos v) cos u, (big + small cos v) sin u, small sin v).
CarriedSurface torus(double big, double small);
// Over (θ, t): (cos θ − t sin θ, sin θ + t cos θ, t), the hyperboloid x² + y² − z² = 1, ruled along t.
CarriedSurface hyperboloid();
// Over (θ, r): (r cos θ, r sin θ, c θ), ruled along r.
CarriedSurface helicoid(double c);

// nx × ny cells over the unit square, carried by `map` into the surface's parameters: rows along s,
// columns along t. Every edge of the rows `split_rows` (t = j / ny for j listed; every row where
// none is) is split into curves at the fractions `splits` of s across it (ascending, inside (0, 1)); every column bows across its chord in the parameters by `bow` sin πt
// of its length there. Rows and columns are drawn at their degrees (interpolated).
struct Patchwork {
  std::function<Eigen::Vector2d(double, double)> map;
  int nx = 2;
  int ny = 2;
  std::vector<double> splits;
  std::vector<int> split_rows;
  double bow = 0.0;
  int row_degree = 11;
  int column_degree = 11;
};
HuntNetwork carriedPatchwork(const CarriedSurface& surface, const Patchwork& patchwork, const HuntPlacement& placed);

// The cap of the spheroid x² + y² + (z / c)² = 1 about (0, 0, c), bounded by the parallel at polar
// angle `edge` (of the sphere it is drawn from) as `sides` arcs whose corners stand unevenly round
// it, each a plane's section whose middle lies `bulge` further from the pole (the parallel itself
// where `bulge` is 0); inside a ring of `sides` quads out to the parallel at `outer`, or alone
// where `outer` is 0.
HuntNetwork spheroidCap(double c, int sides, double edge, double bulge, double outer, const HuntPlacement& placed);

// `lunes` lunes of the unit sphere side by side, each `width` rad wide, between meridians from pole
// to pole split at the equator (nodes where two arcs meet in one line).
HuntNetwork sphereLunes(int lunes, double width, const HuntPlacement& placed);

// A spherical triangle of great-circle arcs `length` long at its base on the equator, its apex
// `height` above the base's middle.
HuntNetwork sphereTriangle(double length, double height, const HuntPlacement& placed);

}  // namespace tolvane::test_support
