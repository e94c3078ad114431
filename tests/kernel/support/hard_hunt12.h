// Curve networks set on either side of the switches the ribbons and the patches' domains read,
// every curve exact on a closed-form surface and every parameter chosen, not drawn, so that the
// same network can be drawn a hair either side of a switch: a skew quad on the saddle z = c x y
// whose two rulings are bowed within the saddle (each the saddle's lift of a parabola in its
// plane, a cubic) until their tangents turn by a chosen total, the same way or opposite ways; a
// band on a circular cone whose rulings are a chosen fraction of its rims, from 1e-4 up, on a
// cone as steep or as flat as asked; and one face round a cylinder over a chosen share of a turn,
// its rims arcs split by nodes where they run straight on, so that past half a turn its corners,
// seen along the face's mean normal, close onto one line. Placed where the caller says.
#pragma once

#include "support/hard_hunt_networks.h"

namespace tolvane::test_support {

// The skew quad x in [−w/2, w/2], y in [−1/2, 1/2] on z = c x y whose sides x = ∓w/2 are bowed
// in x by bow_left and bow_right at their middles (4 bow t (1 − t)); its other sides are rulings.
HuntNetwork bowedSaddleQuad(double c, double width, double bow_left, double bow_right, const HuntPlacement& placed);

// The bow of a side of that quad whose tangent turns by `turning` in all (bisected to 1e-12).
double saddleBowForTurning(double c, double width, double turning);

// How far a curve's tangent turns along it in all, summed over 4096 steps.
double huntCurveTurning(const HuntCurve& curve);

// `faces` faces of `step` rad each round the cone ρ = slope z, between the rims at z = 1 and
// z = 1 + height (height may be negative: the band drawn narrowing the other way).
HuntNetwork coneBand(double slope, double height, int faces, double step, const HuntPlacement& placed);

// One face round the unit cylinder from −half_turn to half_turn about its middle, of height
// `height`, each rim `pieces` arcs (2 or more), its ends the cylinder's lines.
HuntNetwork cylinderWrap(double half_turn, double height, int pieces, const HuntPlacement& placed);

}  // namespace tolvane::test_support
