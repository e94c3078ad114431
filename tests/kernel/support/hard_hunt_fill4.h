// Planar fill loops of classes the other fill generators do not draw, each keeping its outline in
// its own plane coordinates as the truth that judges a fill: a convex polygon of lines with one
// corner lifted off the plane by 1e-7 to 1e-3 of its size (a loop that is planar but for a hair);
// a spike (a triangle or a kite) with a tip of 0.1 to 1 degree; a convex polygon whose sides are
// straight cubic splines running 1:1e3 to 1:1e4 in speed along them, slow at one end and fast at
// the other, every other side the other way; a convex polygon of size 1e-4 placed 1e5 out (a
// billion of its sizes); and a lens of two circular arcs meeting at tips of 10 to 120 degrees.
// Each is turned any way, scaled and placed, and drawn counter-clockwise or clockwise (its curves
// listed the other way round, each reversed).
#pragma once

#include "support/fill_measures.h"
#include "support/hard_input_random.h"

#include <Eigen/Core>

#include <string>
#include <vector>

namespace tolvane::test_support {

enum class Fill4Shape { LiftedCorner, SharpTip, UnevenSpeed, TinyFarOut, Lens };

struct Fill4Loop {
  std::string name;
  Fill4Shape shape = Fill4Shape::LiftedCorner;
  bool clockwise = false;
  std::vector<int> curve_ids;  // in loop order, each starting where the one before ends
  // Counter-clockwise in the loop's own coordinates (the lens's arcs as 400 chords each).
  std::vector<Eigen::Vector2d> outline;
  Placement place;
  // The most the loop leaves z = 0 of its own coordinates (the lifted corner), and the most its
  // outline's chords lie inside its curves, in its own units.
  double lift = 0.0;
  double chord_gap = 0.0;
  // The loop's sharpest corner, in degrees.
  double sharpest = 0.0;

  // The outline's area, and how far the roundings of the world's coordinates move a point of a
  // fill over the loop, in its own units: a fill's point sums a handful of curve points, each
  // rounded, so it may sit several ulps of its place off (up to 6.4 seen 1e9 sizes out).
  double area() const;
  double rounding() const;
};

Fill4Loop hardFill4Loop(HardInputRandom& random, Fill4Shape shape);
// The lines of a polygon of the loop's own coordinates placed in the world, corner `lifted` raised
// off the plane by `lift` of the loop's units (none when `lifted` is negative).
std::vector<int> polygonCurves(const std::vector<Eigen::Vector2d>& polygon, const Placement& place, int lifted,
                               double lift);
std::string fill4ShapeName(Fill4Shape shape);

}  // namespace tolvane::test_support
