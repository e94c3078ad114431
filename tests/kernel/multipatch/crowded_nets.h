#pragma once

// Straight-line nets drawn in a plane and carried onto closed-form sheets by maps that keep every
// segment an exact curve of low degree: the plane itself (lines), the hyperbolic paraboloid
// z = k (m1 · p) (m2 · p) over the plane (each segment a parabola, or one of its rulings where it
// runs along m1⊥ or m2⊥), the unit sphere by central projection from its centre of the plane z = 1
// (each segment a great arc) and the unit cylinder about z by central projection of the plane
// x = 1 (each segment an arc of the ellipse cut by the plane through the origin and the segment)
// and the torus of radii 2 and 0.5 about z over the plane of the tangents of its half angles round
// the axis and round the tube (each segment a rational quartic).
// The nets: fans of many thin triangles onto one node at uneven angles, skew lattices of thin
// rhombi, and rings of five- to seven-sided faces round a face or a node of valence 5 or 7, their
// rims bending at nodes of valence 2.

#include "support/hard_hunt_networks.h"

#include <Eigen/Core>

#include <string>
#include <utility>
#include <vector>

namespace tolvane_test {

// Nodes in the plane, edges between them (0-based), the outer rim as the nodes round it in order
// and how many faces the edges close.
struct PlanarNet {
    std::string name;
    std::vector<Eigen::Vector2d> nodes;
    std::vector<std::pair<int, int>> edges;
    std::vector<int> rim;
    int faces = 0;
};

// A closed fan round `centre`: spokes of `radius` times 1 + 0.15 sin(3 k) apart by `gaps` (degrees,
// summing to 360), their ends joined by chords.
PlanarNet unevenFan(const std::vector<double>& gaps, const Eigen::Vector2d& centre, double radius);

// rows × columns rhombi of side `step` about `centre`, their two families of lines at `turn` and
// `turn` + `crossing` degrees.
PlanarNet skewLattice(int rows, int columns, double crossing, double turn, double step, const Eigen::Vector2d& centre);

// A ring of faces round a face of `bends.size()` sides (or, where `centre_node`, a fan of as many
// triangles onto a node) about `centre`: its inner corners of radius `inner` joined by spokes to
// the rim of radius `outer`, which between spokes k and k + 1 bends at bends[k] nodes of valence 2
// (a face of 4 + bends[k] sides).
PlanarNet defectRing(const std::vector<int>& bends, bool centre_node, const Eigen::Vector2d& centre, double inner,
                     double outer);

enum class CarrierKind { Plane, Saddle, Sphere, Cylinder, Torus };

struct Carrier {
    CarrierKind kind = CarrierKind::Plane;
    double k = 1.0;                               // the saddle's
    Eigen::Vector2d m1 = Eigen::Vector2d::UnitX(); // the saddle's
    Eigen::Vector2d m2 = Eigen::Vector2d::UnitY(); // the saddle's
};

// The hyperbolic paraboloid whose rulings run at `turn` and `turn` + `crossing` degrees over the plane.
Carrier ruledSaddle(double k, double crossing, double turn);

// The net carried onto the sheet, judged by the sheet in closed form, placed as `placed` says.
tolvane::test_support::HuntNetwork carriedNet(const PlanarNet& net, const Carrier& carrier,
                                              const tolvane::test_support::HuntPlacement& placed);

// The area of the sheet over the net's rim, integrated over the plane by the map's area element.
double carriedArea(const PlanarNet& net, const Carrier& carrier);

} // namespace tolvane_test
