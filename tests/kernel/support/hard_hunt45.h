// Sheets a lone face's sides may fit a quadric on without the face lying on one, over parameters a
// face can be laid out in: a surface of revolution whose squared radius is a quartic in its
// height (a hyperboloid of one sheet where the quartic term is 0), a catenoid's neck, and a long
// wave over the plane.
#pragma once

#include "support/hard_hunt36.h"

#include <Eigen/Core>

namespace tolvane::test_support {

// Over (θ, z): radius √(1 + a z² + k z⁴) about the z axis.
ParameterSheet quarticRevolutionSheet(double a, double k, const Eigen::Vector2d& centre, double across);
// Over (θ, z): the catenoid of neck c (see catenoid).
ParameterSheet catenoidSheet(double c, const Eigen::Vector2d& centre, double across);
// Over (x, y): z = amplitude sin(kx x) cos(ky y) (see wavySheet).
ParameterSheet longWaveSheet(double amplitude, double kx, double ky, const Eigen::Vector2d& centre, double across);

}  // namespace tolvane::test_support
