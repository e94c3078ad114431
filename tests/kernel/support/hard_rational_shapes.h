// Rational shapes far from the origin, each an exact rational net with its closed form: spheres
// (the kernel's own net), tori and cylinders (nets of the nine-point circle, turned any way) and
// surfaces of revolution of a rational arc (an arc of a circle beside the axis, so a piece of a
// torus), placed 1e3 to 1e6 from the origin. Far out, the rounding of a net's coordinates is
// large beside its size, and near a pole or a narrow part of a span it is large beside its
// derivatives: offsets and blends that read the net's own normals there turn with the rounding.
#pragma once

#include "support/hard_input_random.h"

#include <Eigen/Core>

#include <array>
#include <ostream>
#include <string>

namespace tolvane::test_support {

enum class RationalShapeKind { Sphere, Torus, Cylinder, Revolution };

inline constexpr std::array<RationalShapeKind, 4> kAllRationalShapeKinds = {
    RationalShapeKind::Sphere, RationalShapeKind::Torus, RationalShapeKind::Cylinder, RationalShapeKind::Revolution};

// "Sphere", "Torus", "Cylinder" or "Revolution".
std::string nameOf(RationalShapeKind kind);
void PrintTo(RationalShapeKind kind, std::ostream* out);

struct RationalShape {
  RationalShapeKind kind = RationalShapeKind::Sphere;
  std::string description;
  int handle = 0;
  // The sphere's or torus's centre, a point of the axis of the others; the axis of all but the
  // sphere.
  Eigen::Vector3d centre = Eigen::Vector3d::Zero();
  Eigen::Vector3d axis = Eigen::Vector3d::UnitZ();
  // The sphere's or cylinder's radius, or the tube's of a torus or revolution, whose centre runs
  // on the circle `ring` from the axis at `height` along it.
  double radius = 1.0;
  double ring = 0.0;
  double height = 0.0;
  // The diagonal of the box about the control net (for the revolution, the box of its profile's
  // control points turned once round the axis): the size a fit's relative tolerance is taken of.
  double netSize = 0.0;

  // Signed distance of a point from the whole closed-form surface: positive away from the
  // centre, the axis or the tube's circle.
  double outside(const Eigen::Vector3d& point) const;
};

// A shape of the kind, its size (radius 0.2 to 20) and its placement drawn.
RationalShape hardRationalShape(HardInputRandom& random, RationalShapeKind kind);

}  // namespace tolvane::test_support
