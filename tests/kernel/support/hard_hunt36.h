// Faces carried straight between the corners of an outline in a surface's parameters onto
// quadrics the other hunts leave out (triaxial, nearly round and very flat ellipsoids, hyperboloids
// of one and two sheets, elliptic and hyperbolic paraboloids, elliptic and hyperbolic cylinders and
// cones), and
// onto surfaces a face's sides may fit a quadric on by chance or nearly (a torus, z = k sin x sin y,
// a saddle with a faint cubic term, and a quadric bumped by the product of some of its sides'
// lines, so that those sides lie on the quadric and the rest do not). Each says where a point lies
// in its parameters, so that a truth can say how far a point lies beyond the face's rim.
#pragma once

#include "support/hard_hunt20.h"

#include <Eigen/Core>

#include <functional>
#include <ostream>
#include <vector>

namespace tolvane::test_support {

// A surface over its parameters, a point's parameters, and where an outline of [−1, 1]² is laid
// in them: `across` times it about `centre`.
struct ParameterSheet {
  CarriedSurface surface;
  std::function<Eigen::Vector2d(const Eigen::Vector3d&)> parameters;
  Eigen::Vector2d centre = Eigen::Vector2d::Zero();
  double across = 1.0;
};

// Over (longitude, latitude): (x / a)² + (y / b)² + (z / c)² = 1.
ParameterSheet ellipsoidSheet(double a, double b, double c, const Eigen::Vector2d& centre, double across);
// Over (x, y): the upper sheet of (z / c)² − (x / a)² − (y / b)² = 1.
ParameterSheet twoSheetHyperboloidSheet(double a, double b, double c, const Eigen::Vector2d& centre, double across);
// Over (θ, v): (a cos θ √(1 + v²), b sin θ √(1 + v²), c v), on (x / a)² + (y / b)² − (z / c)² = 1.
ParameterSheet oneSheetHyperboloidSheet(double a, double b, double c, const Eigen::Vector2d& centre, double across);
// Over (x, y): the height sheet `sheet`.
ParameterSheet heightSheet(const QuarticSheet& sheet, const Eigen::Vector2d& centre, double across);
// Over (θ, v): (a cos θ, b sin θ, v).
ParameterSheet ellipticCylinderSheet(double a, double b, const Eigen::Vector2d& centre, double across);
// Over (t, v): (a cosh t, b sinh t, v), on (x / a)² − (y / b)² = 1.
ParameterSheet hyperbolicCylinderSheet(double a, double b, const Eigen::Vector2d& centre, double across);
// Over (θ, v): (a v cos θ, b v sin θ, v), on (x / a)² + (y / b)² = z².
ParameterSheet ellipticConeSheet(double a, double b, const Eigen::Vector2d& centre, double across);
// Over (u, v): the torus of radii `big` and `small` (see torus).
ParameterSheet torusSheet(double big, double small, const Eigen::Vector2d& centre, double across);
// Over (x, y): z = k sin x sin y.
ParameterSheet sineSheet(double k, const Eigen::Vector2d& centre, double across);
// Over (x, y): the height sheet `quadric` plus `bump` times the product of the distances to the
// lines of the outline's sides `vanishing`, that product scaled to 1 at its largest over the
// outline: the sides it vanishes on lie on the quadric, the rest of the face `bump` off it at most.
ParameterSheet bumpedSheet(const QuarticSheet& quadric, const std::vector<Eigen::Vector2d>& outline,
                           const std::vector<int>& vanishing, double bump, double across);

// The outline's corners laid in the sheet's parameters.
std::vector<Eigen::Vector2d> laidOutline(const std::vector<Eigen::Vector2d>& outline, const ParameterSheet& sheet);
// A lone face to lay on a sheet: its outline (see laidOutline) and sheet, its scale, whether it is
// placed far out and drawn the other way round.
struct LaidFaceCase {
  const char* name;
  std::function<std::vector<Eigen::Vector2d>()> outline;
  std::function<ParameterSheet()> sheet;
  double scale = 1.0;
  bool far = false;
  bool other_way = false;
};
// Named by its name where a test prints its parameter.
void PrintTo(const LaidFaceCase& c, std::ostream* out);

// A lone face over a fixed outline in a sheet's parameters, placed at `scale` (and far out),
// drawn as `drawing` says. `may_refuse` marks a face whose sides leave the sheet open, or which
// wraps round more than a right angle from its mean normal, so that a refusal naming a figure is
// right.
struct OutlinedFaceCase {
  const char* name;
  std::vector<Eigen::Vector2d> outline;
  std::function<ParameterSheet()> sheet;
  double scale = 1.0;
  bool far = false;
  HuntDrawing drawing = {};
  bool may_refuse = false;
};
// Named by its name where a test prints its parameter.
void PrintTo(const OutlinedFaceCase& c, std::ostream* out);

// The lone face carried onto the sheet over the outline laid in its parameters, placed as `placed`
// says, a point outside it judged by how far its parameters lie outside the laid outline.
HuntNetwork laidFace(const std::vector<Eigen::Vector2d>& outline, const ParameterSheet& sheet,
                     const HuntPlacement& placed);

}  // namespace tolvane::test_support
