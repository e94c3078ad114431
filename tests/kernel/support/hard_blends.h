// Hard inputs of the blend family, each with the truth that judges it. Hairpins: two parallel
// planes whose chosen boundaries face the same way, one above the other, so that the chord
// between them runs nearly across both; their edges level or one short of the other, either
// boundary of either surface, turned and shifted far from the origin.
#pragma once

#include "support/hard_input_random.h"

#include <Eigen/Core>

#include <string>

namespace tolvane::test_support {

struct HairpinPair {
  std::string description;
  int first = 0;  // plane handles
  int second = 0;
  int firstBoundary = 3;
  int secondBoundary = 3;
  // The pair's frame: both planes lie across `normal`, the first through `origin`, the second
  // `gap` above it; their boundaries are the lines at `edges` along `outward`.
  Eigen::Vector3d origin = Eigen::Vector3d::Zero();
  Eigen::Vector3d outward = Eigen::Vector3d::UnitX();
  Eigen::Vector3d normal = Eigen::Vector3d::UnitZ();
  double firstEdge = 1.0;
  double secondEdge = 1.0;
  double gap = 1.0;
  double width = 1.0;
  // How far a point lies behind the nearer edge (back over a plane) and outside the slab
  // between the planes; 0 where the blend belongs.
  double behindEdges(const Eigen::Vector3d& point) const;
  double outsideSlab(const Eigen::Vector3d& point) const;
  double allowance() const;
};

// Stores both planes; the second's edge lies level with the first's or up to 0.3 of the gap
// short of it or beyond it.
HairpinPair hardHairpin(HardInputRandom& random);

}  // namespace tolvane::test_support
