#pragma once

// Closed networks of arcs laid round the unit sphere from its centre (the nets of bipyramids, a
// tetrahedron and a prism's band), carried onto ellipsoids by the affine map of their axes, under
// which the arcs stay rational quadratics on the ellipsoid.

#include "multipatch/doubtful_grids.h"
#include "support/hard_hunt_networks.h"

#include <Eigen/Core>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace tolvane_test {

// The point at longitude `around` and latitude `up` on the unit sphere.
Eigen::Vector3d onSphere(double around, double up);

// The arc from a to b of the unit sphere about `centre` (the origin for a great arc) stretched
// along the axes onto the ellipsoid: a rational quadratic still, the ellipsoid's section by the
// arc's plane.
tolvane::test_support::HuntCurve stretchedArc(const Eigen::Vector3d& a, const Eigen::Vector3d& b,
                                              const Eigen::Vector3d& axes, int start, int end,
                                              const Eigen::Vector3d& centre = Eigen::Vector3d::Zero());

// `network`, drawn on the ellipsoid of `axes` with `faces` faces, judged by the ellipsoid in closed
// form (see setEllipsoidTruth) and placed as `placed` says, `name` telling how.
tolvane::test_support::HuntNetwork placedOnEllipsoid(tolvane::test_support::HuntNetwork network, int faces,
                                                     const Eigen::Vector3d& axes,
                                                     const tolvane::test_support::HuntPlacement& placed,
                                                     std::ostringstream& name);

// An edge of a net on the unit sphere: an arc about `centre` (the origin for a great arc) from
// node `start` at a to node `end` at b.
struct SphereEdge {
    Eigen::Vector3d a, b, centre;
    int start, end;
};

// Its faces cover the sphere between the latitudes ±`up_to`.
struct SphereNet {
    std::string name;
    std::vector<SphereEdge> edges;
    int faces;
    double up_to = std::numbers::pi / 2;
};

// The bipyramid's net: `sides` nodes round the equator, joined to each other and to both poles by
// great arcs; 2 × sides triangles.
SphereNet bipyramid(int sides);

// The regular tetrahedron's net: 6 great arcs of 109.5° between its 4 corners, 4 triangles of
// corner angles 120°.
SphereNet tetrahedron();

// The prism's net of `sides`: its rims great arcs between nodes on the latitudes ±`up`, so that
// the rims turn at a node by about 2π sin(up) / sides, joined by meridian arcs; its caps faces.
SphereNet prism(int sides, double up);

// The band of a triangular prism: two rims of 3 nodes on the circles of latitude ±`up`, each
// drawn as arcs of its own circle, joined by meridian arcs; 3 quads, the caps left holes.
SphereNet prismBand(double up);

// The net's arcs stretched onto the ellipsoid of `axes`, each then reshaped, where `reshape` is
// given, knowing its place among the net's edges.
using ArcReshaping = std::function<void(std::size_t edge, tolvane::test_support::HuntCurve& arc)>;
tolvane::test_support::HuntNetwork stretchedNet(const SphereNet& net, const Eigen::Vector3d& axes,
                                                const ArcReshaping& reshape = {});

// The net's arcs on the ellipsoid of `axes`, placed as `placed` says and judged by the ellipsoid
// in closed form (see setEllipsoidTruth).
tolvane::test_support::HuntNetwork onEllipsoid(const SphereNet& net, const Eigen::Vector3d& axes,
                                               const tolvane::test_support::HuntPlacement& placed);

// The ellipsoid's area between the latitudes ±`up_to` of the sphere it is stretched from,
// integrated over its longitude and latitude.
double ellipsoidArea(const Eigen::Vector3d& axes, double up_to = std::numbers::pi / 2);

// The net on the ellipsoid of `axes`, placed by `seed` as `place` says, drawn with the generator of
// `seed` + 1 as `drawing` says and measured over grid × grid cells of every patch: made with its own
// faces, covering the ellipsoid's area to 1 %, on it within 3e-3 of the size and 0.08 rad of its
// normal (past the rounding far out), seams closed; or, but `made`, refused naming the figure it
// misses.
void expectRoundTheEllipsoidOrRefused(const SphereNet& net, const Eigen::Vector3d& axes, GridPlace place,
                                      const tolvane::test_support::HuntDrawing& drawing, std::uint64_t seed, int grid,
                                      bool made);

} // namespace tolvane_test
