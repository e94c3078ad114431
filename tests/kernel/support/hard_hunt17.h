// Lone loops: one boundary that no other curve leaves, on surfaces whose enclosed curvature runs
// from about −2π to 4π. A star's outline and a comb's on a flat sheet (corners turning past 3π/2
// either way, many of them reflex); a polygon of great-circle arcs round a sphere's pole, from a
// small cap to most of the sphere; a rectangle of the saddle z = xy's own straight rulings,
// enclosing negative curvature; and a face round a cylinder whose lower rim is the section of a
// plane tilted by a chosen slope (so that it turns within the cylinder by a chosen angle), on
// either side of the half turn where the corner normals stand square to the face's mean. Every
// curve is exact on its surface; placed where the caller says.
#pragma once

#include "support/hard_hunt_networks.h"

namespace tolvane::test_support {

// A star of `tips` tips, its inner corners at `inner` of its outer radius.
HuntNetwork flatStar(int tips, double inner, const HuntPlacement& placed);
// A comb of `teeth` teeth standing `depth` above its back, each tooth and gap as wide.
HuntNetwork flatComb(int teeth, double depth, const HuntPlacement& placed);
// `corners` corners at `polar` rad from the unit sphere's north pole, joined by great-circle arcs;
// the face is the cap round the north pole (its area in `area`; the other cap's is 4π less).
HuntNetwork sphereCap(int corners, double polar, const HuntPlacement& placed);
// The rectangle |x| ≤ a, |y| ≤ b of z = x y.
HuntNetwork saddleRectangle(double a, double b, const HuntPlacement& placed);
// The face of the unit cylinder over `turn` half turns between the rim z = slope cos u and z = 1,
// each rim split at its middle; its lower rim turns within the cylinder by 2 atan(slope sin h),
// h the half angle.
HuntNetwork tiltedCylinderFace(double turn, double slope, const HuntPlacement& placed);

}  // namespace tolvane::test_support
