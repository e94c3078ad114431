#pragma once

#include "constraint_system/boundary_fixtures.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <ostream>
#include <vector>

// Shared edges a G1/G2 join is asked along, each with a closed-form answer. Every neighbour is flat,
// in the plane z = offset; the edit patch lies in it over [offset, offset + 1]^2 with two points next
// to the shared edge x = offset standing `join_lift` off the plane, which creases the edge by 20° at
// its middle and not at all at its corners. Lowering those two points is an exact G1 and G2 join
// that moves no edge, so `join_lift` is the least control-point move any join needs.
namespace boundary_fixtures {

// tan(20°) = 3 · lift · (3/4): the cross-edge slope at the middle of a bicubic edge one unit across.
inline const double join_lift = std::tan(20.0 * std::numbers::pi / 180.0) / 2.25;

enum class NeighbourKind { bicubic, mixed_degrees, rational };

struct JoinCase {
    const char* name;
    NeighbourKind neighbour = NeighbourKind::bicubic;
    // The edit patch's domain (both directions) and the offset of the whole scene.
    double domain_start = 0.0;
    double domain_end = 1.0;
    double offset = 0.0;
    // The edit patch's u runs from x = offset + 1 to x = offset, so its u maximum is the shared side.
    bool like_sides = false;
    // A second flat neighbour along the edit patch's v minimum side.
    bool adjacent = false;
};

inline std::ostream& operator<<(std::ostream& out, const JoinCase& c) { return out << c.name; }

inline const std::vector<JoinCase> join_cases{
    {"crease"},
    {"mixed_degrees", NeighbourKind::mixed_degrees},
    {"rational_neighbour", NeighbourKind::rational},
    {"domain_2_5", NeighbourKind::bicubic, 2.0, 5.0},
    {"shifted_1e4", NeighbourKind::bicubic, 0.0, 1.0, 1e4},
    {"like_sides", NeighbourKind::bicubic, 0.0, 1.0, 0.0, true},
    {"adjacent_neighbours", NeighbourKind::bicubic, 0.0, 1.0, 0.0, false, true},
};

// The cases with one neighbour.
inline std::vector<JoinCase> single_neighbour_join_cases()
{
    std::vector<JoinCase> cases;
    std::copy_if(join_cases.begin(), join_cases.end(), std::back_inserter(cases),
                 [](const JoinCase& c) { return !c.adjacent; });
    return cases;
}

// A flat patch over corner + s·a + t·b: bicubic, quadratic in u by quartic in v, or a rational
// bicubic with uneven weights.
inline int make_flat_patch(NeighbourKind kind, const Eigen::Vector3d& corner, const Eigen::Vector3d& a,
                           const Eigen::Vector3d& b)
{
    if (kind == NeighbourKind::bicubic) {
        return make_surface(flat_net(corner, a, b));
    }
    const int nu = kind == NeighbourKind::rational ? 4 : 3;
    const int nv = kind == NeighbourKind::rational ? 4 : 5;
    std::vector<double> points;
    std::vector<double> weights;
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            const Eigen::Vector3d p = corner + (i / double(nu - 1)) * a + (j / double(nv - 1)) * b;
            points.insert(points.end(), {p.x(), p.y(), p.z()});
            weights.push_back(1.0 + 0.4 * ((i + j) % 2));
        }
    }
    std::vector<double> u_knots(static_cast<std::size_t>(2 * nu), 0.0);
    std::vector<double> v_knots(static_cast<std::size_t>(2 * nv), 0.0);
    std::fill(u_knots.begin() + nu, u_knots.end(), 1.0);
    std::fill(v_knots.begin() + nv, v_knots.end(), 1.0);
    if (kind == NeighbourKind::rational) {
        return api().create_surface_nurbs(points.data(), nu, nv, weights.data(), u_knots.data(), 2 * nu,
                                          v_knots.data(), 2 * nv, nu - 1, nv - 1);
    }
    return api().create_surface_bspline_clamped(points.data(), nu, nv, nu - 1, nv - 1);
}

// The neighbours of the case: over [o - 1, o] x [o, o + 1], and with `adjacent` also over
// [o, o + 1] x [o - 1, o].
inline std::vector<int> make_join_neighbours(const JoinCase& c)
{
    const Eigen::Vector3d shift = Eigen::Vector3d::Constant(c.offset);
    std::vector<int> neighbours{
        make_flat_patch(c.neighbour, shift + Eigen::Vector3d(-1.0, 0.0, 0.0), {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0})};
    if (c.adjacent) {
        neighbours.push_back(make_flat_patch(NeighbourKind::bicubic, shift + Eigen::Vector3d(0.0, -1.0, 0.0),
                                             {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}));
    }
    return neighbours;
}

// The creased edit patch of the case.
inline int make_join_edit(const JoinCase& c)
{
    const Eigen::Vector3d shift = Eigen::Vector3d::Constant(c.offset);
    Net net = c.like_sides ? flat_net(shift + Eigen::Vector3d(1.0, 0.0, 0.0), {-1.0, 0.0, 0.0}, {0.0, 1.0, 0.0})
                           : flat_net(shift, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0});
    const int row = c.like_sides ? 2 : 1;
    net[row][1].z() += join_lift;
    net[row][2].z() += join_lift;
    return make_surface_on_domain(net, c.domain_start, c.domain_end, c.domain_start, c.domain_end);
}

// The edit patch's side on the shared edge x = offset: u minimum, or u maximum for like sides.
inline int join_shared_side(const JoinCase& c) { return c.like_sides ? 1 : 0; }

} // namespace boundary_fixtures
