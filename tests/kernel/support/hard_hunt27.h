// A closed-form sheet for the twist a node of two lines reads off its spoke: a quartic term that
// vanishes along one spoke and gives the rim node at its end a twist that the spoke's curve and its
// ends' normals do not show.
#pragma once

#include "support/hard_hunt20.h"

namespace tolvane::test_support {

// z = a x² + c y² + k x y² (y − reach): along the y axis it is the paraboloid's parabola z = c y²,
// its normals at the origin and at (0, reach) are the paraboloid's and so is its Hessian at the
// origin; at (0, reach) its twist is k reach² more.
CarriedSurface twistedBowl(double a, double c, double k, double reach);

}  // namespace tolvane::test_support
