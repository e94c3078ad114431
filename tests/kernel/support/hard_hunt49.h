// Coarse grids of quads over a surface's parameters, straight between their nodes there: a band
// round a closed first parameter, or several apart as separate components; and the area of the surface over them, integrated in the
// parameters, to judge the faces made against the faces drawn.
#pragma once

#include "support/hard_hunt20.h"

#include <Eigen/Core>

#include <vector>

namespace tolvane::test_support {

// `columns` × `rows` quads from `corner` of the parameters, each `step` wide; where `period` is
// set the columns wrap round the first parameter (a band with no seam).
struct QuadGrid {
  Eigen::Vector2d corner = Eigen::Vector2d::Zero();
  Eigen::Vector2d step = Eigen::Vector2d::Ones();
  int columns = 1;
  int rows = 1;
  double period = 0.0;
};

// The nodes and faces of some grids, each a component of its own (each node's parameters within
// the period where a grid wraps), and the rectangles of the parameters the faces cover.
struct GridFaces {
  std::vector<Eigen::Vector2d> nodes;
  std::vector<std::vector<int>> faces;
  std::vector<Eigen::Vector4d> cells;  // u0, v0, u1, v1
  double period = 0.0;
};
GridFaces gridFaces(const std::vector<QuadGrid>& grids);

// The area of `surface` over the cells, |∂p/∂u × ∂p/∂v| by central differences integrated by
// Gauss–Legendre of 8 points each way over 4 × 4 pieces of every cell.
double cellsArea(const CarriedSurface& surface, const GridFaces& faces);

}  // namespace tolvane::test_support
