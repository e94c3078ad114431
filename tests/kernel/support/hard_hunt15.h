// Curve networks on height sheets z = h(x, y), h a polynomial of degree up to 3, whose every curve
// is the sheet's lift of a straight segment of the plane (a polynomial of h's degree, so exact on
// the sheet): a fan of triangles round one node inside a polygon of chords, and a grid of cells.
// The sheet may be tilted by a slope (p, q) so that its normals lean far from its axis, and a
// cubic term of size ε added to its quadric, so that the second forms its nodes measure nearly
// agree with one quadric without lying on it. And a band of a triaxial ellipsoid between two
// parallels, its curves the affine images of a sphere's arcs (rational quadratics). Placed where
// the caller says.
#pragma once

#include "support/hard_hunt_networks.h"

namespace tolvane::test_support {

// z = p x + q y + a x² + 2 b x y + c y² + ε (x³ + 0.7 x² y − 0.4 x y² + 0.9 y³).
struct CubicSheet {
  double p = 0.0, q = 0.0;
  double a = 0.0, b = 0.0, c = 0.0;
  double epsilon = 0.0;
  double height(double x, double y) const;
  Eigen::Vector2d slope(double x, double y) const;
};

// `spokes` triangles round the node at `centre` of the plane, their outer nodes `radius` from it
// (the first at angle `start`), lifted onto the sheet.
HuntNetwork sheetFan(const CubicSheet& sheet, const Eigen::Vector2d& centre, double radius, int spokes, double start,
                     const HuntPlacement& placed);

// nx × ny cells over the rectangle from `corner` of size `extent`, lifted onto the sheet; with
// `diagonals`, each cell cut into two triangles by its rising diagonal, so that every node meets
// curves of three directions or more.
HuntNetwork sheetGrid(const CubicSheet& sheet, const Eigen::Vector2d& corner, const Eigen::Vector2d& extent, int nx,
                      int ny, bool diagonals, const HuntPlacement& placed);

// `faces` faces round the ellipsoid (x/ra)² + (y/rb)² + (z/rc)² = 1 between the parallels at
// latitudes `low` and `high` (of the sphere it is drawn from), each `step` rad of longitude.
HuntNetwork ellipsoidBand(const Eigen::Vector3d& radii, double low, double high, int faces, double step,
                          const HuntPlacement& placed);

}  // namespace tolvane::test_support
