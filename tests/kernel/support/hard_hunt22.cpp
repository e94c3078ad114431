/*
 * Completes the set with a fan whose spokes and rims the caller lays out, and two measures of such
 * networks. The fan reuses the carried curves and their truth. The least miss is a small linear
 * programme solved by trying every candidate corner, which suits the few curves round a node. The
 * diagonal gives a network's size from points sampled on its curves.
 */
#include "support/hard_hunt22.h"

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <sstream>

namespace tolvane::test_support {

// All spokes share node 1, so every start must map to one point of space, though the parameters
// may differ, as at a cone's tip where any u with v = 0 will do. Likewise rim(i, 0) and rim(i, 1)
// have to land on the ends of spoke i and of the next. `starts` needs at least as many entries as
// `ends`.
HuntNetwork carriedRimFan(const CarriedSurface& surface, const std::vector<Eigen::Vector2d>& starts,
                          const std::vector<Eigen::Vector2d>& ends,
                          const std::function<Eigen::Vector2d(int, double)>& rim, const std::string& what,
                          const HuntPlacement& placed) {
  HuntNetwork network;
  std::ostringstream name;
  const int count = static_cast<int>(ends.size());
  name << count << " triangles round one node of " << surface.name << ", rims " << what;
  for (int i = 0; i < count; ++i) {
    const Eigen::Vector2d a = starts[static_cast<std::size_t>(i)], b = ends[static_cast<std::size_t>(i)];
    network.curves.push_back(
        carriedCurve(surface, [=](double t) { return Eigen::Vector2d(a + t * (b - a)); }, 0.0, 11, 1, i + 2));
    network.curves.push_back(
        carriedCurve(surface, [=](double t) { return rim(i, t); }, 0.0, 11, i + 2, (i + 1) % count + 2));
  }
  network.faces = count;
  setCarriedTruth(network, surface);
  placeHuntNetwork(network, placed, name);
  return network;
}

// Finds the quadratic form (three numbers) whose values along the angles come closest to the
// jumps, and returns the largest miss t. For angles 0, π/4, π/2 and 3π/4 with jumps 1, 0, 0, 0 it
// is 0.25, because a form's values at 0 and π/2 sum to those at the other two. Angles π apart give
// the same row.
double leastFormMiss(const std::vector<double>& angles, const std::vector<double>& jumps) {
  // Bound 2k: rowₖ · form − t ≤ jumpₖ; bound 2k + 1: −rowₖ · form − t ≤ −jumpₖ.
  const auto bounds = static_cast<int>(2 * angles.size());
  const auto bound = [&](int i, Eigen::Vector4d& row, double& value) {
    const double a = angles[static_cast<std::size_t>(i / 2)];
    const double sign = i % 2 == 0 ? 1.0 : -1.0;
    row << sign * std::cos(a) * std::cos(a), sign * 2 * std::cos(a) * std::sin(a), sign * std::sin(a) * std::sin(a), -1.0;
    value = sign * jumps[static_cast<std::size_t>(i / 2)];
  };
  // Stays infinite if no corner is found, as with fewer than three directions that differ modulo
  // π.
  double least = std::numeric_limits<double>::infinity();
  std::array<int, 4> four{};
  // The least t lies at a corner where four bounds are tight, so each set of four is tried once: 4
  // angles make 8 bounds and 70 sets. The work grows with the fourth power of the number of
  // angles.
  for (four[0] = 0; four[0] < bounds; ++four[0])
    for (four[1] = four[0] + 1; four[1] < bounds; ++four[1])
      for (four[2] = four[1] + 1; four[2] < bounds; ++four[2])
        for (four[3] = four[2] + 1; four[3] < bounds; ++four[3]) {
          Eigen::Matrix4d rows;
          Eigen::Vector4d values;
          for (int k = 0; k < 4; ++k) {
            Eigen::Vector4d row;
            bound(four[static_cast<std::size_t>(k)], row, values(k));
            rows.row(k) = row.transpose();
          }
          const Eigen::FullPivLU<Eigen::Matrix4d> lu(rows);
          if (!lu.isInvertible()) continue;
          const Eigen::Vector4d x = lu.solve(values);
          bool feasible = true;
          for (int i = 0; i < bounds && feasible; ++i) {
            Eigen::Vector4d row;
            double value = 0.0;
            bound(i, row, value);
            // The four tight bounds hold only within rounding, so without the slack a corner could
            // be rejected by its own bounds.
            feasible = row.dot(x) <= value + 1e-12;
          }
          if (feasible) least = std::min(least, x(3));
        }
  return least;
}

double curvesDiagonal(const HuntNetwork& network) {
  // The box starts inside out so that the first point sets both corners; a network without curves
  // therefore gives infinity.
  Eigen::Vector3d low = Eigen::Vector3d::Constant(std::numeric_limits<double>::max());
  Eigen::Vector3d high = -low;
  for (const auto& curve : network.curves)
    for (int k = 0; k <= 20; ++k) {
      // Sampled at 21 points a curve, so an extreme between samples is missed and the diagonal can
      // come out slightly short.
      const Eigen::Vector3d p = curve.at(k / 20.0);
      low = low.cwiseMin(p);
      high = high.cwiseMax(p);
    }
  return (high - low).norm();
}

}  // namespace tolvane::test_support
