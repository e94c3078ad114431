// Faces with reflex corners drawn on a sphere or a spheroid from any outline in the gnomonic map
// about the pole (combs, caps with a tab, L faces with a short step at the reflex corner, thin
// arms), each side its own small circle bulging out or in, and a truth that also says how far a
// point lies beyond the face's rim. Placed where the caller says.
#pragma once

#include "support/hard_hunt_networks.h"

#include <Eigen/Core>

#include <string>
#include <vector>

namespace tolvane::test_support {

// A comb of `teeth` teeth standing up from its back, its gaps as wide as its teeth and `depth` deep.
std::vector<Eigen::Vector2d> combOutline(int teeth, double depth);
// A heptagon round the unit circle with a tab `reach` out of the side facing −y.
std::vector<Eigen::Vector2d> tabbedCapOutline(double reach);
// An L whose reflex corner is cut into two by a step `step` long each way.
std::vector<Eigen::Vector2d> steppedLOutline(double step);
// An L whose arms are `width` wide.
std::vector<Eigen::Vector2d> thinLOutline(double width);

// One face of the spheroid x² + y² + (z / c)² = 1 about (0, 0, c): `corners` (counter-clockwise)
// taken `extent` times out in the unit sphere's gnomonic map about the pole, side k the sphere's
// circle through its corners and the point bulges[k % size] times its length outward of its chord's
// middle (inward where negative); its z then stretched by c. Its rim is the sides' gnomonic image.
HuntNetwork outlinedSphereFace(const std::string& outline, const std::vector<Eigen::Vector2d>& corners,
                               const std::vector<double>& bulges, double c, double extent, const HuntPlacement& placed);

// Faces side by side, each the loop `faces[f]` (counter-clockwise) of the `corners`, drawn as
// outlinedSphereFace draws one: a side two faces share is one curve, bulging outward of the first
// face listed with it; curve k bulges bulges[k % size]. Its rim is the union of the faces' rims.
HuntNetwork outlinedSphereFaces(const std::string& outline, const std::vector<Eigen::Vector2d>& corners,
                                const std::vector<std::vector<int>>& faces, const std::vector<double>& bulges, double c,
                                double extent, const HuntPlacement& placed);

// Two L faces that close a square of side 3 between them, the second's two reflex corners on the
// chain of sides they share, the first's reflex corner a node of that chain; about the origin.
std::vector<Eigen::Vector2d> interlockedLCorners();
std::vector<std::vector<int>> interlockedLFaces();

}  // namespace tolvane::test_support
