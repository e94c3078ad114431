// Curve networks carried onto closed-form surfaces from straight segments of the surfaces' own
// parameters, interpolated at degree 11 (exact on a polynomial sheet, within rounding elsewhere):
// height sheets z = p x + q y + a x² + 2 b x y + c y² + cubic and quartic terms (strong curvature,
// steep slopes), Plücker's conoid z = 2 c x y / (x² + y²), the right conoid z = c y / x, a
// cylinder and a cone. A fan of triangles round one node, whose spokes may bend across the surface
// more than it does (so that no G2 surface passes the node) or sway off their straight way in the
// parameters and be drawn at a low degree (a ruling sampled rather than given exactly); a face of 5
// to 8 sides in a ring of triangles; and a lone face of 3 to 8 sides. Placed where the caller says.
#pragma once

#include "support/hard_hunt_networks.h"

#include <Eigen/Core>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace tolvane::test_support {

// A surface over its parameters, with its implicit form f = 0 (its distance judged as f over the
// gradient's length, to first order).
struct CarriedSurface {
  std::string name;
  std::function<Eigen::Vector3d(const Eigen::Vector2d&)> point;
  std::function<double(const Eigen::Vector3d&)> implicit;
  std::function<Eigen::Vector3d(const Eigen::Vector3d&)> gradient;
};

// |∂p/∂u × ∂p/∂v| of `surface` at `q`, by central differences a step of 1e-6 apart, the measure
// the hunts integrate a sheet's area by.
double areaElement(const CarriedSurface& surface, const Eigen::Vector2d& q);

// Gauss–Legendre nodes and weights on [−1, 1], of 8 points.
inline constexpr std::array<double, 8> kGaussLegendre8Nodes{
    -0.9602898564975363, -0.7966664774136267, -0.5255324099163290, -0.1834346424956498,
    0.1834346424956498,  0.5255324099163290,  0.7966664774136267,  0.9602898564975363};
inline constexpr std::array<double, 8> kGaussLegendre8Weights{
    0.1012285362903763, 0.2223810344533745, 0.3137066458778873, 0.3626837833783620,
    0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};

// z = p x + q y + a x² + 2 b x y + c y² + cubic (x³ + 0.7 x² y − 0.4 x y² + 0.9 y³) + quartic (x⁴ − 0.6 x² y² + 0.8 y⁴).
struct QuarticSheet {
  double p = 0.0, q = 0.0;
  double a = 0.0, b = 0.0, c = 0.0;
  double cubic = 0.0, quartic = 0.0;
};
CarriedSurface quarticSheet(const QuarticSheet& sheet);
// Over (θ, r): (r cos θ, r sin θ, c sin 2θ), ruled along r.
CarriedSurface plueckerConoid(double c);
// Over (θ, r): (r cos θ, r sin θ, c tan θ), ruled along r.
CarriedSurface rightConoid(double c);
// Over (u, v): (cos u, sin u, v), ruled along v.
CarriedSurface unitCylinder();
// Over (u, v): (v cos u, v sin u, k v), ruled along v.
CarriedSurface cone(double k);
// Whether the surface is the plane z = 0: its points at three parameters off any line lie on it.
bool carriedIsPlane(const CarriedSurface& surface);

// The curve carried onto the surface from the parameters' path `plane` (t over [0, 1]), moved
// `lift` t² (1 − t)² along the surface's normal, drawn at `degree` from node `start` to `end`.
HuntCurve carriedCurve(const CarriedSurface& s, const std::function<Eigen::Vector2d(double)>& plane, double lift,
                       int degree, int start, int end);
// The network judged by the surface's closed form: its distance and normal, nothing beyond.
void setCarriedTruth(HuntNetwork& network, const CarriedSurface& s);

// The share of the form's size (the root sum of squares of the principal curvatures) that the
// surface's normal curvature along the way `way` of its parameters is, at q.
double alongShare(const CarriedSurface& surface, const Eigen::Vector2d& q, const Eigen::Vector2d& way);
// The angles on the surface at q, from one tangent about the normal, of the ways `angles` of the
// parameters.
std::vector<double> tangentAngles(const CarriedSurface& surface, const Eigen::Vector2d& q,
                                  const std::vector<double>& angles);

// A spoke of a fan: its way in the parameters and its length there; how much more it bends
// across the surface at its two ends than the surface does, times the network's size `size` (lifted
// by δ t² (1 − t)² along the surface's normal); how far, as a share of its length, it sways off its
// straight way in the parameters (by t² (1 − t)² sin 4πt, its ends and their tangents kept) and the
// degree it is then drawn at.
struct FanSpoke {
  double angle = 0.0;
  double length = 1.0;
  double bend = 0.0;
  double sway = 0.0;
  int degree = 11;
};

// Triangles round the node at `centre` of the parameters, one for each spoke (listed in order
// round it), the rims carried straight between the spokes' ends; `size` the length the spokes'
// bends are measured against.
HuntNetwork carriedFan(const CarriedSurface& surface, const Eigen::Vector2d& centre, const std::vector<FanSpoke>& spokes,
                       double size, const HuntPlacement& placed);
// A face of `sides` sides round `centre` of the parameters (its corners `inner` from it) inside a
// ring of 2 × `sides` triangles out to corners `outer` from it, half a step round: every node
// meets four curves.
HuntNetwork carriedWheel(const CarriedSurface& surface, const Eigen::Vector2d& centre, int sides, double inner,
                         double outer, const HuntPlacement& placed);
// One face whose sides are carried straight between `corners` of the parameters (listed round it).
HuntNetwork carriedFace(const CarriedSurface& surface, const std::vector<Eigen::Vector2d>& corners,
                        const HuntPlacement& placed);

}  // namespace tolvane::test_support
