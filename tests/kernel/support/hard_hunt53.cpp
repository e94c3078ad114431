/*
 * Describes a Möbius band by its parameters and its implicit cubic and carries a ring of quads
 * onto it, closing the ring with its rims swapped. The torus here is the usual one with its two
 * parameters exchanged.
 */
#include "support/hard_hunt53.h"

#include "support/hard_hunt21.h"

#include <cmath>
#include <numbers>
#include <sstream>

namespace tolvane::test_support {

CarriedSurface mobiusSurface() {
  return {"Möbius band round the unit circle",
          [](const Eigen::Vector2d& q) {
            // The rung leans by u/2, so a full turn reverses it: v = 0.2 at u = 2π has rho 0.8,
            // the same point as v = −0.2 at u = 0.
            const double rho = 1 + q.y() * std::cos(q.x() / 2);
            return Eigen::Vector3d(rho * std::cos(q.x()), rho * std::sin(q.x()), q.y() * std::sin(q.x() / 2));
          },
          [](const Eigen::Vector3d& p) {
            const double x = p.x(), y = p.y(), z = p.z();
            return x * x * y + y * y * y + y * z * z - y - 2 * z * (x + x * x + y * y);
          },
          [](const Eigen::Vector3d& p) {
            const double x = p.x(), y = p.y(), z = p.z();
            // The partial derivatives of the cubic just above; a change to one needs the same
            // change in the other.
            return Eigen::Vector3d(2 * x * y - 2 * z - 4 * x * z, x * x + 3 * y * y + z * z - 1 - 4 * y * z,
                                   2 * y * z - 2 * x - 2 * x * x - 2 * y * y);
          }};
}

HuntNetwork mobiusBand(int columns, double half, const HuntPlacement& placed) {
  const CarriedSurface surface = mobiusSurface();
  const double step = 2 * std::numbers::pi / columns;
  // Rung k runs from node k + 1 (v = −half) to node columns + k + 1 (v = half).
  const auto low = [&](int k) { return k + 1; };
  const auto high = [&](int k) { return columns + k + 1; };
  HuntNetwork network;
  for (int k = 0; k < columns; ++k) {
    const double u = k * step;
    network.curves.push_back(carriedCurve(
        surface, [=](double t) { return Eigen::Vector2d(u, (2 * t - 1) * half); }, 0.0, 11, low(k), high(k)));
    const bool last = k + 1 == columns;
    for (const double v : {-half, half}) {
      const int from = v < 0 ? low(k) : high(k);
      // With five columns the last rims join node 5 to 6 and node 10 to 1, where untwisted ones
      // would return to 1 and 6.
      const int to = last ? (v < 0 ? high(0) : low(0)) : (v < 0 ? low(k + 1) : high(k + 1));
      network.curves.push_back(carriedCurve(
          surface, [=](double t) { return Eigen::Vector2d(u + t * step, v); }, 0.0, 11, from, to));
    }
  }
  network.faces = columns;
  setCarriedTruth(network, surface);
  std::ostringstream name;
  name << columns << " quads round the " << surface.name << ", " << 2 * half << " wide";
  placeHuntNetwork(network, placed, name);
  return network;
}

CarriedSurface torusAroundTheTube(double big, double small) {
  CarriedSurface surface = torus(big, small);
  const auto point = surface.point;
  surface.name += ", round its tube first";
  // Only the parameters swap, so the functions of points in space still hold, but the order of the
  // two tangents, and so the sign of their cross product, turns over.
  surface.point = [point](const Eigen::Vector2d& q) { return point(Eigen::Vector2d(q.y(), q.x())); };
  return surface;
}

}  // namespace tolvane::test_support
