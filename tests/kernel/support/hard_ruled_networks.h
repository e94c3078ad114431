// Networks of straight lines on doubly ruled surfaces, along which the surface's normal turns:
// grids of a hyperbolic paraboloid's two families of lines (z = x y over [-1, 1]², 2 to 8 columns and
// rows, now and then one of them a thousandth as wide as its neighbour), and bands round a hyperboloid
// of one sheet, its two rims circles and its rulings lines that turn by 0.2 to 1.2 rad about the
// axis between them (a twisted band), 4 to 12 faces round. Every curve is drawn either way at
// random and the nodes numbered at random, at sizes from 1e-4 to 1e5, turned and shifted far from
// the origin. The surface is a G1 (indeed analytic) surface through every curve and the truth.
#pragma once

#include "support/hard_input_random.h"

#include <Eigen/Core>

#include <string>
#include <vector>

namespace tolvane::test_support {

enum class RuledShape { SaddleGrid, TwistedBand };

struct RuledNetwork {
  std::string name;
  RuledShape shape = RuledShape::SaddleGrid;
  // The arrays create_g2_multi_patch_surface takes.
  std::vector<int> curve_ids;
  std::vector<double> points;
  std::vector<int> point_counts;
  std::vector<int> endpoints;
  int faces = 0;
  // World = origin + scale (x e1 + y e2 + z axis). The saddle is z = x y over the grid's columns
  // `xs` and rows `ys`; the twisted band lies between heights 0 and `height`, its rulings from
  // angle θ on the unit circle at the base to θ + `twist` on the one at the top.
  Eigen::Vector3d origin = Eigen::Vector3d::Zero();
  Eigen::Vector3d e1 = Eigen::Vector3d::UnitX();
  Eigen::Vector3d e2 = Eigen::Vector3d::UnitY();
  Eigen::Vector3d axis = Eigen::Vector3d::UnitZ();
  double scale = 1.0;
  std::vector<double> xs;
  std::vector<double> ys;
  double height = 0.0;
  double twist = 0.0;
  // Whether a column or row is a thousandth as wide as its neighbour, and the largest angle
  // (radians) the surface's normal turns through between the ends of one line.
  bool thin_cell = false;
  double most_normal_turn = 0.0;

  int create(int* surface) const;
  // How far a point lies from the surface (to first order in that distance, in model units), which
  // way the surface faces there, and how far it lies beyond the grid's box or the band's rims.
  double offSurface(const Eigen::Vector3d& point) const;
  Eigen::Vector3d outward(const Eigen::Vector3d& point) const;
  double outsideBand(const Eigen::Vector3d& point) const;
};

RuledNetwork hardRuledNetwork(HardInputRandom& random, RuledShape shape);

}  // namespace tolvane::test_support
