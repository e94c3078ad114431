/*
 * Turns rectangular grids in a surface's parameters into one list of nodes and faces, and
 * integrates the area of the surface over the same cells. The cells carry their own bounds apart
 * from the nodes, so the area needs no knowledge of wrapping.
 */
#include "support/hard_hunt49.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace tolvane::test_support {

GridFaces gridFaces(const std::vector<QuadGrid>& grids) {
  GridFaces out;
  for (const QuadGrid& g : grids) {
    // A period of 0 means no wrapping and mixes with any other; two different non-zero periods
    // cannot share the one kept for the whole result.
    if (out.period != 0.0 && g.period != 0.0 && out.period != g.period)
      throw std::invalid_argument("grids wrapping round different periods");
    out.period = std::max(out.period, g.period);
    const bool wraps = g.period != 0.0;
    const int across = wraps ? g.columns : g.columns + 1;
    const int first = static_cast<int>(out.nodes.size());
    for (int j = 0; j <= g.rows; ++j)
      for (int i = 0; i < across; ++i)
        out.nodes.push_back(g.corner + Eigen::Vector2d(i * g.step.x(), j * g.step.y()));
    // On a wrapping grid the column past the last is column 0 again. With 4 columns and 1 row
    // there are 8 nodes, and the last face is 3 0 4 7.
    const auto node = [&](int i, int j) { return first + j * across + (wraps ? i % g.columns : i); };
    for (int j = 0; j < g.rows; ++j)
      for (int i = 0; i < g.columns; ++i) {
        out.faces.push_back({node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)});
        // Bounds are left unwrapped, so the last cell round still runs from low to high.
        const Eigen::Vector2d low = g.corner + Eigen::Vector2d(i * g.step.x(), j * g.step.y());
        out.cells.emplace_back(low.x(), low.y(), low.x() + g.step.x(), low.y() + g.step.y());
      }
  }
  return out;
}

double cellsArea(const CarriedSurface& surface, const GridFaces& faces) {
  // Gauss–Legendre nodes and weights on [−1, 1], of 8 points.
  constexpr std::array<double, 4> kX{0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
  constexpr std::array<double, 4> kW{0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
  constexpr int kPieces = 4;
  double area = 0.0;
  for (const Eigen::Vector4d& cell : faces.cells) {
    const Eigen::Vector2d piece = (cell.tail<2>() - cell.head<2>()) / kPieces;
    for (int a = 0; a < kPieces; ++a)
      for (int b = 0; b < kPieces; ++b) {
        const Eigen::Vector2d mid = cell.head<2>() + Eigen::Vector2d((a + 0.5) * piece.x(), (b + 0.5) * piece.y());
        // Indices 0 to 3 take the negative nodes and 4 to 7 the positive ones, with the same
        // weights. The weights sum to 2 along each axis, hence the division by 4: an area element
        // of 1 gives exactly the piece's own size.
        for (int s = 0; s < 8; ++s)
          for (int t = 0; t < 8; ++t) {
            const double x = s < 4 ? -kX[static_cast<std::size_t>(s)] : kX[static_cast<std::size_t>(s - 4)];
            const double y = t < 4 ? -kX[static_cast<std::size_t>(t)] : kX[static_cast<std::size_t>(t - 4)];
            const double w = kW[static_cast<std::size_t>(s % 4)] * kW[static_cast<std::size_t>(t % 4)];
            area += w * areaElement(surface, mid + Eigen::Vector2d(x * piece.x(), y * piece.y()) / 2) * piece.x() * piece.y() / 4;
          }
      }
  }
  return area;
}

}  // namespace tolvane::test_support
