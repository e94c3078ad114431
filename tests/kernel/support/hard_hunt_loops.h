// Loops for N-sided fills that the other generators do not draw: convex polygons with one side a
// thousandth of the longest, polygons with a side broken in its middle at a corner of 180 ± 0.01
// degrees (bent out or in), great-circle polygons on a sphere and curved quads and pentagons on a
// cylinder (arcs round it, lines along it). Each loop can be drawn clockwise as well (its curves
// listed the other way round, each running the other way), is scaled by 1e-4 to 1e5, turned any
// way and sometimes shifted far from the origin, and keeps its exact surface (plane, sphere or
// cylinder) and, for a planar loop, its outline as the truth that judges a fill.
#pragma once

#include "support/hard_input_random.h"

#include <Eigen/Core>

#include <functional>
#include <string>
#include <vector>

namespace tolvane::test_support {

enum class HuntLoopShape { ShortSide, NearlyStraightCorner, OnSphere, OnCylinder };

struct HuntLoop {
  std::string name;
  HuntLoopShape shape = HuntLoopShape::ShortSide;
  bool clockwise = false;
  // The loop's curves through the flat interface, in loop order (each starting where the one
  // before ends).
  std::vector<int> curve_ids;
  // World = origin + scale (x e1 + y e2 + z normal) of the shape's own coordinates, in which a
  // planar loop lies in z = 0 with its outline counter-clockwise (as drawn counter-clockwise),
  // a loop on a sphere on the unit sphere about 0 round the pole (0, 0, 1), and a loop on a
  // cylinder on x² + y² = 1 about the z axis.
  std::vector<Eigen::Vector2d> outline;  // planar loops only: the exact polygon
  Eigen::Vector3d origin = Eigen::Vector3d::Zero();
  Eigen::Vector3d e1 = Eigen::Vector3d::UnitX();
  Eigen::Vector3d e2 = Eigen::Vector3d::UnitY();
  Eigen::Vector3d normal = Eigen::Vector3d::UnitZ();
  double scale = 1.0;
  // How far a point of the shape's own coordinates lies from the loop's surface (in the shape's own
  // units), and the normal of the area the loop spans, about which it turns counter-clockwise as
  // drawn counter-clockwise (the pole of the sphere, the middle of the cylinder's arcs).
  std::function<double(const Eigen::Vector3d&)> off_surface;
  Eigen::Vector3d spans = Eigen::Vector3d::UnitZ();

  Eigen::Vector3d local(const Eigen::Vector3d& world) const;
  Eigen::Vector3d world(const Eigen::Vector3d& local) const;
  bool planar() const { return !outline.empty(); }
  // How far a point's place in the plane lies outside the outline (0 inside) and the outline's
  // area, in the shape's own units; planar loops only.
  double outside(const Eigen::Vector3d& local) const;
  double area() const;
};

HuntLoop hardHuntLoop(HardInputRandom& random, HuntLoopShape shape, bool clockwise);

}  // namespace tolvane::test_support
