// Loops for N-sided fills and plates whose first side makes a turn over a short stretch of its parameter: a
// tooth a hundredth of the side high run through in 1e-6 to 1e-3 of its parameter interval, as a
// spline's short spans or uneven knots give. Even steps of the parameter pass such a turn by, so
// a check that reads the side at them sees a plain square. Each loop keeps its exact outline (the
// sides are straight between their vertices) as the truth that judges a fill.
#pragma once

#include "support/hard_input_random.h"

#include <Eigen/Core>

#include <cmath>
#include <string>
#include <vector>

namespace tolvane::test_support {

// How the tooth on the first side turns: leaning forward along the side (an ordinary square with
// a tooth, which every fill covers), leaning back against it (the side runs backward for a moment,
// so the loop's Coons patch and the fans from inside turn over there), or reaching across to touch
// the opposite side (the loop meets itself).
enum class QuickTurn { LeansForward, LeansBack, ReachesAcross };

struct QuickTurnLoop {
  std::string name;  // the turn and its draws, for failure messages
  QuickTurn turn = QuickTurn::LeansForward;
  // The square's four sides through the flat interface, in loop order: a degree-1 spline first
  // (over a random domain, its tooth's vertices at knots 1e-6 to 1e-3 of the interval apart),
  // then three lines.
  std::vector<int> curve_ids;
  // The first side's knots as fractions of its parameter interval, 0 and 1 included: where the
  // side turns, for a test that reads patches between them.
  std::vector<double> side_fractions;
  // The outline in plane coordinates, counter-clockwise, and where the plane stands:
  // world = origin + scale (x e1 + y e2).
  std::vector<Eigen::Vector2d> outline;
  Eigen::Vector3d origin = Eigen::Vector3d::Zero();
  Eigen::Vector3d e1 = Eigen::Vector3d::UnitX();
  Eigen::Vector3d e2 = Eigen::Vector3d::UnitY();
  double scale = 1.0;

  Eigen::Vector2d local(const Eigen::Vector3d& point) const;
  Eigen::Vector3d normal() const { return e1.cross(e2); }
  double area() const;  // model units
};

// A unit square scaled by 1e-4 to 1e5, turned any way, and shifted by up to a thousand sizes some
// of the time, with a tooth 0.005 to 0.05 of the side high part of the way along its first side.
QuickTurnLoop quickTurnLoop(HardInputRandom& random, QuickTurn turn);

// A plate's frame of four lines: a convex quadrilateral (a sliver of aspect up to 1000, nearly a
// line, or a kite with corners of 2 to 5 degrees among them) or a dart, a triangle with its fourth
// corner pushed inside it by 1e-4 to 0.3 of its size, so that the frame turns back there. The
// lines are handed over in a random order and each drawn either way (the plate arranges them);
// the frame scaled by 1e-4 to 1e5, turned any way, shifted by up to a thousand sizes some of the
// time.
struct QuadFrame {
  std::string name;
  bool reflex = false;  // a dart
  std::vector<int> curve_ids;
  std::vector<Eigen::Vector2d> corners;  // counter-clockwise in plane coordinates, as the loop runs
  Eigen::Vector3d origin = Eigen::Vector3d::Zero();
  Eigen::Vector3d e1 = Eigen::Vector3d::UnitX();
  Eigen::Vector3d e2 = Eigen::Vector3d::UnitY();
  double scale = 1.0;

  Eigen::Vector2d local(const Eigen::Vector3d& point) const;
  double area() const;  // model units
  // How far outside the quadrilateral a point's place in the plane lies (0 inside), in model units.
  double outside(const Eigen::Vector3d& point) const;
  double offPlane(const Eigen::Vector3d& point) const { return std::abs((point - origin).dot(e1.cross(e2))); }
};
QuadFrame quadFrame(HardInputRandom& random, bool reflex);
// Convex frames of four lines at corners and sides a plate's parameters stretch most: a corner of
// 1 to 5 degrees between sides as unequal as 1:20, a corner of 170 to 179.9 degrees, or one side
// 1e-3 to 1e-2 of the others; placed, handed over and drawn as quadFrame's.
QuadFrame cornerFrame(HardInputRandom& random);
// A frame of three lines and a quadratic arc that runs into the first line's start at a corner of
// 1 to 5 degrees, bowed in towards that line as far as its middle point lies along it: its corners
// the outline's points, the arc's at 500 steps, whose chords run outside the frame. Scaled by 1e-3
// to 1e3 and placed as quadFrame's, the lines in the loop's order.
QuadFrame tangentCornerFrame(HardInputRandom& random);

}  // namespace tolvane::test_support
