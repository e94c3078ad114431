// Closed-form sheets whose pieces over a box of their two parameters are exact rational surfaces:
// sheets of revolution about z (a sphere, a cylinder, a torus) and the monkey saddle.
#pragma once

#include "support/fill_measures.h"
#include "surfaces/surface.h"

#include <Eigen/Core>

#include <functional>
#include <memory>

namespace tolvane::test_support {

// A closed-form sheet in its own coordinates: the exact rational piece over a box of its two
// parameters (a along the piece's u when `aAlongU`, else along v; either range may run backwards),
// how far a point lies from the sheet and the sheet's unit normal at (near) a point.
struct ExactSheet {
    const char* name;
    std::function<std::shared_ptr<orn::geometry::Surface>(const Placement&, Eigen::Vector2d a, Eigen::Vector2d b,
                                                          bool aAlongU)>
        piece;
    std::function<double(const Eigen::Vector3d&)> off;
    std::function<Eigen::Vector3d(const Eigen::Vector3d&)> normal;
    // The parameters (a, b) of the sheet's point nearest a point near it.
    std::function<Eigen::Vector2d(const Eigen::Vector3d&)> parameters;
    Eigen::Vector2d centre;  // the hole's centre in (a, b)
    double half;             // the hole's half width in a and b
};

// A surface of revolution about z: a = the angle about the axis, b the parameter of the meridian,
// which is the circle about (rc, 0) of radius rho at angle b in the (r, z) plane, or, for rho = 0,
// the line r = rc with z = b.
ExactSheet revolved(const char* name, double rc, double rho, Eigen::Vector2d centre, double half);
// The monkey saddle z = x³ - 3xy² with a = x, b = y: its bicubic pieces are exact.
ExactSheet monkeySaddle(Eigen::Vector2d centre);

}  // namespace tolvane::test_support
