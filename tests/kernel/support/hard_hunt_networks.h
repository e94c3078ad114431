// Curve networks on closed-form surfaces that the other generators do not draw: a sphere's cap cut
// by 5 to 8 meridians meeting at its pole (a node of high valence, with a row of quads below the
// triangles some of the time); a flat fan of 5 to 11 triangles round one node inside a circle of
// arcs; bands round a cylinder laid like bricks, each row's rulings half a face round from the
// next row's, so that every node on an inner rim is a T (the rim runs on through it, one ruling
// ends there), or with their rulings in line and each rim split at the middle of every face (a
// node where it runs straight on), or plain; a wavy sheet z = a T_k(x) T_k(y) (Chebyshev
// polynomials of degree 2 to 5, whose grid lines are polynomial curves of that degree) cut into
// 2k × 2k (at least 4 × 4) to 10 × 10 cells; and a band round a vase, a surface of revolution
// whose cubic profile changes the sign of its curvature. Every curve is exact on its surface, at
// sizes from 1e-4 to 1e5, turned and shifted far from the origin.
//
// A network is drawn from its curves, each a polynomial in homogeneous coordinates: as given (a
// Bézier curve, or a rational quadratic arc), or unevenly: the same point set reparametrised by a
// Möbius map whose speed runs 1:9 to 1:100 along it (weights far from 1), and raised to degree 3
// to 7 and given as up to 12 spans of non-uniform knots (some double) over a domain of [0, 1],
// [0, 4], [1, 3], [-2, 0.5] or [0, 1e5]. It can be drawn again the other way: every curve
// reversed, the nodes renumbered and the curves listed in another order, which is the same
// network and has the same surface.
#pragma once

#include "support/hard_input_random.h"

#include <Eigen/Core>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace tolvane::test_support {

enum class HuntShape { PoleCap, FlatFan, BrickBand, SplitRimBand, PlainBand, WavySheet, VaseBand };

// A curve of the network: (w x, w y, w z, w) in the shape's own coordinates, a polynomial of `degree` in
// t over [0, 1], from node `start` at t = 0 to node `end`; or such polynomials joined at the
// `breaks` (inside (0, 1), ascending), where it is drawn with knots of multiplicity `degree`.
struct HuntCurve {
  std::function<Eigen::Vector4d(double)> homogeneous;
  int degree = 1;
  int start = 0;
  int end = 0;
  std::vector<double> breaks;
  // Its parameter given to the kernel over [0, span], drawn as over [0, 1] (uneven spans draw
  // their own).
  double span = 1.0;
  Eigen::Vector3d at(double t) const;
};

struct HuntDrawing {
  bool uneven_speed = false;  // reparametrised by a Möbius map
  bool uneven_spans = false;  // raised in degree and given as many spans over another domain
  bool other_way = false;     // reversed, renumbered and listed in another order
  bool reversed = false;      // every curve run from its end to its start
  bool listed_backwards = false;  // the curves listed last first
};

struct HuntNetwork {
  std::string name;
  HuntShape shape = HuntShape::PoleCap;
  std::vector<HuntCurve> curves;
  int faces = 0;
  // World = origin + scale (x e1 + y e2 + z axis) of the shape's own coordinates.
  Eigen::Vector3d origin = Eigen::Vector3d::Zero();
  Eigen::Vector3d e1 = Eigen::Vector3d::UnitX();
  Eigen::Vector3d e2 = Eigen::Vector3d::UnitY();
  Eigen::Vector3d axis = Eigen::Vector3d::UnitZ();
  double scale = 1.0;
  // The surface in its own coordinates: how far a point lies from it (to first order beyond the
  // sphere, plane, cylinder and sheet, exactly for the vase), which way it faces, how far a point
  // lies beyond the network's boundary along the surface, all in units of `scale`; and its area.
  std::function<double(const Eigen::Vector3d&)> off_surface;
  std::function<Eigen::Vector3d(const Eigen::Vector3d&)> outward;
  std::function<double(const Eigen::Vector3d&)> outside;
  double area = 0.0;  // in units of scale²

  Eigen::Vector3d local(const Eigen::Vector3d& world) const;
  Eigen::Vector3d world(const Eigen::Vector3d& local) const;
};

// The arrays create_g2_multi_patch_surface takes, with the curves stored as drawn.
struct DrawnNetwork {
  std::vector<int> curve_ids;
  std::vector<double> points;
  std::vector<int> point_counts;
  std::vector<int> endpoints;
  int create(int* surface) const;
};

HuntNetwork hardHuntNetwork(HardInputRandom& random, HuntShape shape);

// Where a hunt input stands: scaled by 1e-4 to 1e5, turned any way (the columns of `turn` the
// shape's own x, y and z), and 40 % of the time shifted by up to `most_sizes` of its size (at most
// 1e8 out).
struct HuntPlacement {
  double scale = 1.0;
  Eigen::Matrix3d turn = Eigen::Matrix3d::Identity();
  Eigen::Vector3d origin = Eigen::Vector3d::Zero();
};
HuntPlacement huntPlacement(HardInputRandom& random, double most_sizes);
// Puts the network where `placed` says, and names it: `name` so far, then its scale and place.
void placeHuntNetwork(HuntNetwork& network, const HuntPlacement& placed, std::ostringstream& name);
DrawnNetwork drawHuntNetwork(const HuntNetwork& network, HardInputRandom& random, const HuntDrawing& drawing);

// A rational quadratic arc about `centre` from a to b (less than half a turn), and the straight
// line between them, as curves of a network.
// labels[node - 1]: nodes are numbered from 1. A node number outside the table throws, naming it,
// so that a miscounted network fails loudly instead of reading past the table.
int nodeLabel(const std::vector<int>& labels, int node);

// The same curve run the other way: from its end node to its start node.
HuntCurve reversed(HuntCurve curve);

HuntCurve huntArc(const Eigen::Vector3d& centre, const Eigen::Vector3d& a, const Eigen::Vector3d& b, int start, int end);
HuntCurve huntLine(const Eigen::Vector3d& a, const Eigen::Vector3d& b, int start, int end);

}  // namespace tolvane::test_support
