// Curve networks drawn on a surface through a map X(θ, w) of a grid of nodes at θ = θ₀ + i a,
// w = j h: its rails (θ running, w kept), its rulings (w running) and, where asked, a diagonal
// across every cell; or diamonds between diagonals both ways round a closed band, closed by rails
// at its rims. The maps make the rails or diagonals curves that nearly keep one distance from an
// axis and one lean to it but are no helices (conical spirals, helices round an elliptic
// cylinder, helices whose pitch changes, loxodromes on a sphere, logarithmic spirals in a
// plane), helices from a few degrees of turn to more than one turn and from nearly lines to
// nearly circles, and helices on a screw surface that touches their cylinder along them but bends
// off it between them. Every curve is the map of a segment of the grid, a polynomial of degree 9
// within 1e-10 of it (in spans of at most 0.4 rad where it turns farther), or a line where the map
// makes it one; the network's truth is the mapped surface itself.
#pragma once

#include "support/hard_hunt_networks.h"

#include <Eigen/Core>

#include <string>

namespace tolvane::test_support {

enum class Hunt6Surface {
  Cylinder,          // (cos θ, sin θ, w + λθ)
  EllipticCylinder,  // (cos θ, b sin θ, w + λθ)
  Cone,              // ((1 + k z) cos θ, (1 + k z) sin θ, z), z = w + λθ
  VaryingPitch,      // (cos θ, sin θ, w + λθ + μθ²)
  Screw,             // R = 1 + c sin²(πw/h) round the axis at z = w + λθ
  Sphere,            // the unit sphere at latitude gd(w + λθ): loxodromes where λ ≠ 0
  PlaneSpiral        // e^(w + λθ) (cos θ, sin θ, 0)
};

enum class Hunt6Layout {
  Grid,       // rails and rulings: quads (a barber-pole band where λ ≠ 0)
  Triangles,  // each grid cell cut by its diagonal from (i, j) to (i + 1, j + 1)
  Diamonds    // diagonals both ways round a closed band (n a = 2π, n even), rails at its rims
};

struct Hunt6Net {
  Hunt6Surface surface = Hunt6Surface::Cylinder;
  Hunt6Layout layout = Hunt6Layout::Grid;
  int columns = 4;  // n
  int rows = 1;     // m
  double theta0 = 0.0;
  double step = 1.0;    // a, the rails' turn per column
  double height = 1.0;  // h, the rulings' run in w per row
  double lean = 0.0;    // λ
  double shape = 0.0;   // b, k, μ or c of the surface
};

// The net's network in its own coordinates (scale 1 at the origin), named.
HuntNetwork hunt6Network(const Hunt6Net& net);

// The same network placed at `scale`, turned by `turn` (its columns the shape's x, y and z; a
// mirror where its determinant is -1) and shifted to `origin`.
HuntNetwork placedHunt6Network(const Hunt6Net& net, double scale, const Eigen::Matrix3d& turn,
                               const Eigen::Vector3d& origin);

}  // namespace tolvane::test_support
