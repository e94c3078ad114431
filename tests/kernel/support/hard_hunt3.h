// Curve networks and fill loops of classes the other hunt generators do not draw, each with its
// own truth. Networks: lines from a cone's apex to arcs round its base (no tangent plane holds the
// lines at the apex, so the network must be refused); a flat grid whose rows and columns are 1 or
// 1e-4 wide (faces 1e4 times apart in size, and 1:1e4 strips); a flat face with a 0° corner, a
// line and an arc tangent to it there (and its mirror image across the line); grids of the
// straight rulings of a hyperbolic paraboloid z = h x y (a single skew quad of four lines, or 2 × 2
// and 3 × 3 of them); the octants of an ellipsoid of three radii, cut by its three principal ellipses (a
// closed network); a face folded back onto its neighbour along the line they share (must be
// refused); a flat ring between three arcs and a circle given as one closed curve with a single
// node; and the octants of a sphere with one side drawn as two great-circle arcs in one curve,
// meeting at a corner (a double knot) inside it; a band of diamonds on a cylinder between two
// families of helices crossing at its nodes (each helix given as its interpolating polynomial of
// degree 9, within 1e-10 of it); and a flat convex face of 9 to 12 sides (12 more than a face may
// have: it must be refused). Fill loops: convex polygons of 9 to 12 sides,
// polygons with, at one corner, a gap of 3 to 8 tolerances, and polygons whose sides are given
// running either way.
#pragma once

#include "support/hard_hunt_networks.h"

#include <Eigen/Core>

#include <functional>
#include <string>
#include <vector>

namespace tolvane::test_support {

enum class Hunt3Shape {
  ConeApex,
  MixedSizes,
  CuspFace,
  SkewQuad,
  SkewGrid,
  Ellipsoid,
  FoldBack,
  RingWithClosedCurve,
  KinkedSide,
  HelixBand,
  ManySidedFace
};

struct Hunt3Net {
  HuntNetwork network;
  // No surface without a fold or a point with no tangent plane passes through the network: it must
  // be refused. Otherwise it may only be refused where `may_refuse` (the multi-patch surface
  // promises no face that is no disc).
  bool must_refuse = false;
  bool may_refuse = false;
};

Hunt3Net hardHunt3Net(HardInputRandom& random, Hunt3Shape shape);

enum class Hunt3LoopShape { ManySided, Gap, MixedWays };

// A planar fill loop in z = 0 of its own coordinates, placed as the hunt networks are.
struct Hunt3Loop {
  std::string name;
  std::vector<int> curve_ids;  // in loop order, each running forward or (reversed) back
  std::vector<bool> reversed;
  std::vector<Eigen::Vector2d> outline;  // counter-clockwise
  double gap = 0.0;  // between one side's end and the next one's start, in the loop's own units
  bool clockwise = false;
  Eigen::Vector3d origin = Eigen::Vector3d::Zero();
  Eigen::Matrix3d turn = Eigen::Matrix3d::Identity();
  double scale = 1.0;

  Eigen::Vector3d local(const Eigen::Vector3d& world) const;
  // How far a point's place in the plane lies outside the outline (0 inside), and its area.
  double outside(const Eigen::Vector3d& local) const;
  double area() const;
  // The loop's largest extent, in its own units.
  double size() const;
};

Hunt3Loop hardHunt3Loop(HardInputRandom& random, Hunt3LoopShape shape);

}  // namespace tolvane::test_support
