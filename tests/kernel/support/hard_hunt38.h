// Faces whose sides bend at nodes by small turns either way, carried onto closed-form surfaces:
// a regular polygon whose first side bends at given places along it (one node alone, two or three
// side by side, beside a corner or a short piece), and faces side by side over shared nodes, so
// that a bent side runs between two of them. Placed where the caller says.
#pragma once

#include "support/hard_hunt20.h"

#include <Eigen/Core>

#include <vector>

namespace tolvane::test_support {

// A node `at` of the way along a side's chord where the side turns by `turn` rad: outwards, its
// corner there convex (π − turn inside), where positive; inwards, reflex, where negative.
struct SideBend {
  double at = 0.5;
  double turn = 0.0;
};

// The nodes strictly between a and b of the side from a to b (the face on its left) bent as
// `bends` says (in order along it): each piece of it runs straight, and the pieces turn by
// exactly the bends' turns.
std::vector<Eigen::Vector2d> bentSideNodes(const Eigen::Vector2d& a, const Eigen::Vector2d& b,
                                           const std::vector<SideBend>& bends);

// The regular polygon of `sides` corners on the unit circle, counter-clockwise from the one just
// past the bottom, its first side bent as `bends` says.
std::vector<Eigen::Vector2d> bentPolygon(int sides, const std::vector<SideBend>& bends);

// How far the side from node `from` to node `to` bows off its chord in the parameters: by `bow`
// sin πt of the chord's length, to the left of the way from `from` to `to` where positive.
struct SideBow {
  int from = 0;
  int to = 0;
  double bow = 0.0;
};

// Faces over `nodes` of the surface's parameters, each listed by its nodes round it; every side
// carried straight between its two nodes (or bowed off its chord as `bows` says), a side two
// faces share drawn once. Where the first parameter has a `period` (round a cylinder, say), each
// side runs the short way round.
HuntNetwork carriedFaces(const CarriedSurface& surface, const std::vector<Eigen::Vector2d>& nodes,
                         const std::vector<std::vector<int>>& faces, const HuntPlacement& placed,
                         const std::vector<SideBow>& bows = {}, double period = 0.0);

}  // namespace tolvane::test_support
