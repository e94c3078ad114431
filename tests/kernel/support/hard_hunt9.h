// Curve networks with holes on closed-form surfaces whose sections are not conics, and holes of
// shapes and places the other generators do not draw. A sheet S(u, v) is cut into a row of three
// cells of its (u, v) domain; a holed cell holds an elliptic hole (in (u, v)) whose four nodes are
// joined to the cell's corners, so that the cell is four faces each with a side bent in, which the
// engine cuts further. The sheets: a plane, a cylinder (round and elliptic holes, a hole beside the
// rim), an elliptic cylinder of aspect 5, a cone near its apex, a zone of a sphere, a torus (outside
// and inside, where it is a saddle), the saddle z = c (x² − y²), a wavy sheet a sin(k x) sin(k y),
// two holed cells side by side, a plane that turns into a cylinder along a line of the network
// (curvature jumps there, so no G2 surface exists), and a holed cylinder with one curve from the
// hole bowed off the surface so that its end tangents leave the tangent plane by 1e-3 to 3e-2 rad
// (no G1 surface exists). Every curve but the plane's lines and the round holes' arcs is the
// interpolating polynomial of degree 9 of its image, placed as the hunt networks are.
#pragma once

#include "support/hard_hunt_networks.h"

namespace tolvane::test_support {

enum class Hunt9Shape {
  HoledPlane,
  EllipticHoleCylinder,
  HoleNearRim,
  FlatEllipticCylinder,
  ConeNearApex,
  SphereZone,
  OuterTorus,
  InnerTorus,
  Saddle,
  WavySheet,
  TwoHoles,
  PlaneIntoCylinder,
  BowedCut,
};

struct Hunt9Net {
  HuntNetwork network;
  // No surface through the curves is G2 (a curvature jump along a line of the network) or even G1
  // (a curve leaving the tangent plane at its ends by `bow` rad): it must be refused, or its seams
  // be measured as they are promised.
  bool no_g2_surface = false;
  bool no_g1_surface = false;
  double bow = 0.0;
};

Hunt9Net hardHunt9Net(HardInputRandom& random, Hunt9Shape shape, double most_sizes = 1e3);

}  // namespace tolvane::test_support
