// Open bands round a sphere's zone and round a torus, each with two boundary loops: rows of
// quads between circles of latitude (arcs round the axis) and meridians (arcs of great circles on
// the sphere, of the tube's circles on the torus), 3 to 12 faces round in 1 to 3 rows, every curve
// drawn either way at random and the nodes numbered at random, at sizes from 1e-4 to 1e5, turned
// and shifted far from the origin. The sphere or torus is a G1 surface through every curve and
// the band's truth.
#pragma once

#include "support/hard_input_random.h"

#include <Eigen/Core>

#include <string>
#include <vector>

namespace tolvane::test_support {

enum class RevolutionBandShape { SphereZone, TorusBand };

struct RevolutionBand {
  std::string name;
  RevolutionBandShape shape = RevolutionBandShape::SphereZone;
  // The arrays create_g2_multi_patch_surface takes.
  std::vector<int> curve_ids;
  std::vector<double> points;
  std::vector<int> point_counts;
  std::vector<int> endpoints;
  int faces = 0;
  int around = 0;  // faces round, each spanning 2π / around of longitude
  // The surface: a sphere of radius `scale` about `origin`, or a torus whose tube of radius
  // `scale` runs round the circle of radius `ring` about `origin` square to `axis`; the band lies
  // between the angles `from` and `to` (radians) of latitude on the sphere, round the tube
  // (0 outermost, π / 2 on top) on the torus.
  Eigen::Vector3d origin = Eigen::Vector3d::Zero();
  Eigen::Vector3d e1 = Eigen::Vector3d::UnitX();
  Eigen::Vector3d e2 = Eigen::Vector3d::UnitY();
  Eigen::Vector3d axis = Eigen::Vector3d::UnitZ();
  double scale = 1.0;
  double ring = 0.0;
  double from = 0.0;
  double to = 0.0;

  int create(int* surface) const;
  double offSurface(const Eigen::Vector3d& point) const;
  // How far (model units, along the surface's meridian) a point lies beyond the band's rims.
  double outsideBand(const Eigen::Vector3d& point) const;
  Eigen::Vector3d outward(const Eigen::Vector3d& point) const;  // the surface's normal direction
  double area() const;
};

RevolutionBand hardRevolutionBand(HardInputRandom& random, RevolutionBandShape shape);

// A frame turned at random, about an origin shifted by up to a million sizes (`scale`) some of the
// time (else at zero), within a tenth of the model's limit of 1e9.
struct TurnedFrame {
  Eigen::Vector3d origin = Eigen::Vector3d::Zero();
  Eigen::Vector3d e1;
  Eigen::Vector3d e2;
  Eigen::Vector3d axis;
};
TurnedFrame turnedAndShifted(HardInputRandom& random, double scale);

}  // namespace tolvane::test_support
