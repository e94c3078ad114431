// Curve networks of classes the other hunt generators do not draw, each on closed-form surfaces
// that are its truth. Open bands of 3 to 12 faces round in 1 to 3 rows round a cone, a sphere's
// zone, a section of a torus and an elliptic cylinder, whole (two boundary loops) or with faces
// left out: a C, a notch in a rim or a hole (one, two or three loops). Networks on two surfaces that touch tangentially along a
// curve: a zone of a sphere standing on a band of the cylinder round it, touching along its
// equator (a capsule), and a cylinder lying on a plane, its faces rising from the line they touch
// along, with the plane's faces beside it on the other side of the line or on both sides (three
// faces at one curve, which no surface without a seam carries). Every curve is exact on its
// surface (lines, rational quadratic arcs and arcs stretched onto an ellipse), at sizes from 1e-4
// to 1e5, turned and shifted far from the origin.
#pragma once

#include "support/hard_hunt_networks.h"
#include "support/hard_input_random.h"

#include <Eigen/Core>

#include <vector>

namespace tolvane::test_support {

enum class Hunt5BandShape { Cone, SphereZone, TorusSection, EllipticCylinder };
// Which faces a band leaves out: none (two loops), one of a single row (a C, one loop), one of an
// end row of two or three (a notch in a rim, two loops), or five side by side of the middle of
// three rows (a hole of 12 sides, which no face has: three loops). A hole of a single face would
// leave the network of the whole band, whose four curves round it close a face.
enum class Hunt5Leaving { None, CShape, Notch, Hole };
enum class Hunt5TangentShape { Capsule, CylinderOnPlane, CylinderOnPlaneBothSides };

struct Hunt5Network {
  HuntNetwork network;
  // The curves on the network's boundary loops (those of one face), in the shape's own coordinates.
  std::vector<HuntCurve> boundary;
  int loops = 0;  // boundary loops
  // No surface without a seam carries it (three faces at one curve), or no G2 surface does (a
  // curve running on into another that bends otherwise across the surface): it must be refused.
  bool must_refuse = false;
};

Hunt5Network hunt5Band(HardInputRandom& random, Hunt5BandShape shape, Hunt5Leaving leaving);
Hunt5Network hunt5Tangent(HardInputRandom& random, Hunt5TangentShape shape);

// The same network with about half its curves drawn the other way (reversed, their ends' nodes
// swapped) and its nodes renumbered: the same surface.
HuntNetwork someCurvesReversed(const HuntNetwork& network, HardInputRandom& random);
// The network reflected across the plane of its e2 and axis: the surface mirrored.
HuntNetwork mirrored(const HuntNetwork& network);

}  // namespace tolvane::test_support
