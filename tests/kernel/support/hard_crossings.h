// Hard inputs for the engines that look for where geometry meets: pairs of curves that cross close
// together, nearly touch or cross many times, rational circles among them; surfaces that are wavy,
// rational or periodic, with points around them and beyond their edges and corners.
//
// Every case is plain data in the plane or space where its truth is easy to compute (a graph
// y(x) over a line, circles in their own plane), carried into space by a rigid motion that may
// move it far from the origin; the test stores it through the flat interface and judges the
// engine against a truth of its own.
#pragma once

#include "support/hard_input_random.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace tolvane::test_support {

using Point = std::array<double, 3>;

// A rotation and shift of the plane z = 0 (or of all space) into place.
struct RigidPlacement {
  Point origin{};
  Point xAxis{1.0, 0.0, 0.0};
  Point yAxis{0.0, 1.0, 0.0};
  Point zAxis{0.0, 0.0, 1.0};

  Point place(const Point& local) const;
  // The local coordinates of a placed point.
  Point local(const Point& placed) const;
};

// A cubic B-spline graph (x, y(x)) over [0, length], its x linear in its parameter (control
// abscissae at the Greville points of its knots), over the parameter domain [start, end].
struct GraphSpline {
  std::vector<double> knots;
  std::vector<Point> points; // local coordinates
  double length = 0.0;

  double parameterAt(double x) const;
  // Stored through the flat interface under the placement; the handle.
  int store(const RigidPlacement& placement) const;
};

// Two graphs over the same stretch of x: their crossings are the sign changes of y1(x) - y2(x).
struct GraphPair {
  std::string kind;
  GraphSpline first;
  GraphSpline second;
  RigidPlacement placement;
};

// Two circles in one plane, stored as analytic circles or as exact rational splines.
struct CirclePair {
  std::array<double, 2> firstCentre{};
  double firstRadius = 1.0;
  std::array<double, 2> secondCentre{};
  double secondRadius = 1.0;
  bool rational = false;
  RigidPlacement placement;

  int storeFirst() const;
  int storeSecond() const;
  // The crossings in closed form, in local coordinates of the plane.
  std::vector<std::array<double, 2>> crossings() const;
};

class HardCrossings {
public:
  explicit HardCrossings(std::uint64_t seed) : random_(seed) {}

  // Near-tangent graphs crossing in pairs 1e-2 .. 1e-1 apart, or a wave over a gentle curve
  // crossing many times; with odd domains and far placements.
  GraphPair graphPair();
  // Circles whose two crossings lie 1e-2 .. 1e-1 apart (touching from outside or from inside),
  // analytic or rational, placed anywhere.
  CirclePair closeCircles();

  HardInputRandom& random() { return random_; }

private:
  GraphSpline graph(int count, const std::array<double, 2>& domain, double length,
                    const std::function<double(double)>& height);
  RigidPlacement placement();

  HardInputRandom random_;
};

// A free-form surface stored through the flat interface, with the points of a closest-point test
// around it.
struct SurfaceCase {
  std::string kind;
  int handle = 0;
  std::vector<Point> points;
};

class HardSurfacePoints {
public:
  explicit HardSurfacePoints(std::uint64_t seed) : random_(seed) {}

  // A bicubic whose 8 × 8 net alternates up and down, with points above, below and beyond its
  // edges and corners.
  SurfaceCase wavyBicubic(int pointCount);
  // A rational bicubic with weights from 1 / spread to spread over a bent net.
  SurfaceCase rationalBicubic(int pointCount, double spread = 5.0);
  // A cylinder or torus: the answer may lie across the seam.
  SurfaceCase periodic(int pointCount);
  // A bicubic over [0, 1]², mirrored across x = 0.5, of a given shape, with points above, below
  // and beyond it, points on it, points a thousand times its size away, and points on its mirror
  // plane, which over a narrow valley lie equally far from two feet. A folded net runs out along y
  // and back 0.02 above itself, so that most points between its sheets lie nearer a sample of one
  // sheet and nearer the surface of the other, far from it in (u, v).
  enum class HardShape { NearlyFlat, SharplyBent, CollapsedEdge, Folded };
  SurfaceCase hardBicubic(HardShape shape, int pointCount);

private:
  // Points over and beyond [0, 1]² in x and y (a third of them near its edges and corners), at
  // heights from low to high.
  std::vector<Point> pointsAround(int count, double low, double high);

  HardInputRandom random_;
};

}  // namespace tolvane::test_support
