// Faces of seven to eleven sides on closed-form surfaces whose sheets a height of degree six or
// eight follows only roughly: elliptic cylinders, and the corners of a face drawn round an ellipse
// of the surface's parameters, far from one circle where asked (one side short against the rest,
// one corner nearly straight).
#pragma once

#include "support/hard_hunt20.h"

#include <Eigen/Core>

#include <vector>

namespace tolvane::test_support {

// Over (u, v): (a cos u, b sin u, v), ruled along v.
CarriedSurface ellipticCylinder(double a, double b);

// The corners of a face of `sides` sides round `centre` of a surface's parameters, on the ellipse
// of radii rx and ry, the first at angle `start`: evenly round it, or with one side `short_share`
// of the others' turn where that is above 0, or with the middle of side 0 pushed out by `bulge`
// of its length as one more corner (so a corner of nearly 180° where `bulge` is small).
struct RingOutline {
    Eigen::Vector2d centre = Eigen::Vector2d::Zero();
    int sides = 7;
    double rx = 0.5, ry = 0.5;
    double start = 0.2;
    double short_share = 0.0;
    double bulge = 0.0;
};
std::vector<Eigen::Vector2d> ringCorners(const RingOutline& outline);

}  // namespace tolvane::test_support
