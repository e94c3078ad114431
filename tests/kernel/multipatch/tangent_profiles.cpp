#include "multipatch/tangent_profiles.h"

#include "support/hard_hunt38.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolvane_test {

namespace ts = tolvane::test_support;

// The profile in (ρ, z) swept round the z axis, its second parameter the angle round.
BlendSheet swept(const char* name, const TangentProfile& profile)
{
    return {{name,
             [profile](const Eigen::Vector2d& q) {
                 const Eigen::Vector2d p = profile.point(q.x());
                 return Eigen::Vector3d(p.x() * std::cos(q.y()), p.x() * std::sin(q.y()), p.y());
             },
             [profile](const Eigen::Vector3d& p) { return profile.offset({std::hypot(p.x(), p.y()), p.z()}).first; },
             [profile](const Eigen::Vector3d& p) {
                 const Eigen::Vector2d n = profile.offset({std::hypot(p.x(), p.y()), p.z()}).second;
                 const double round = std::atan2(p.y(), p.x());
                 return Eigen::Vector3d(n.x() * std::cos(round), n.x() * std::sin(round), n.y());
             }},
            profile.joins()};
}

// The profile in (x, y) run along z, its second parameter z.
BlendSheet extruded(const char* name, const TangentProfile& profile)
{
    return {{name,
             [profile](const Eigen::Vector2d& q) {
                 const Eigen::Vector2d p = profile.point(q.x());
                 return Eigen::Vector3d(p.x(), p.y(), q.y());
             },
             [profile](const Eigen::Vector3d& p) { return profile.offset({p.x(), p.y()}).first; },
             [profile](const Eigen::Vector3d& p) {
                 const Eigen::Vector2d n = profile.offset({p.x(), p.y()}).second;
                 return Eigen::Vector3d(n.x(), n.y(), 0.0);
             }},
            profile.joins()};
}

// A tube of `radius` round the profile in z = 0, its second parameter the angle round the tube
// from the profile's left normal towards +z. The foot of a point on a plane curve is its
// projection's, so its distance from the axis is the projection's offset and its height.
BlendSheet tube(const char* name, const TangentProfile& axis, double radius)
{
    return {{name,
             [axis, radius](const Eigen::Vector2d& q) {
                 const Eigen::Vector2d c = axis.point(q.x()) + radius * std::cos(q.y()) * axis.normal(q.x());
                 return Eigen::Vector3d(c.x(), c.y(), radius * std::sin(q.y()));
             },
             [axis, radius](const Eigen::Vector3d& p) {
                 return std::hypot(axis.offset({p.x(), p.y()}).first, p.z()) - radius;
             },
             [axis](const Eigen::Vector3d& p) {
                 const auto [d, n] = axis.offset({p.x(), p.y()});
                 return Eigen::Vector3d(d * n.x(), d * n.y(), p.z()).normalized().eval();
             }},
            axis.joins()};
}

BlendSheet capsule()
{
    return swept("capsule", TangentProfile({0.0, 1.0}, 0.0).then(0.5 * std::numbers::pi, -1.0).then(1.2, 0.0));
}

BlendSheet roundedEdgeOf(double radius)
{
    return swept("plane over a torus into a cylinder", TangentProfile({0.2, 0.0}, 0.0)
                                                           .then(0.8, 0.0)
                                                           .then(0.5 * std::numbers::pi * radius, -1 / radius)
                                                           .then(0.8, 0.0));
}

BlendSheet roundedEdge()
{
    return roundedEdgeOf(0.4);
}

ts::QuadGrid grid(double u0, double v0, double du, double dv, int columns, int rows)
{
    return {{u0, v0}, {du, dv}, columns, rows};
}

// Each curve broken where it crosses a join: the sides run straight in the parameters, so the
// fraction of the way is read off their ends' first parameters.
void breakAtTheJoins(ts::HuntNetwork& network, const ts::GridFaces& drawn, const std::vector<double>& joins)
{
    for (ts::HuntCurve& curve : network.curves) {
        const double a = drawn.nodes[static_cast<std::size_t>(curve.start - 1)].x();
        const double b = drawn.nodes[static_cast<std::size_t>(curve.end - 1)].x();
        for (const double join : joins) {
            const double t = (join - a) / (b - a);
            if (t > 1e-9 && t < 1 - 1e-9)
                curve.breaks.push_back(t);
        }
        std::sort(curve.breaks.begin(), curve.breaks.end());
    }
}

ts::HuntNetwork joinedGridNetwork(const JoinedGridCase& c, std::uint64_t seed, const Eigen::Vector3d& out)
{
    const BlendSheet sheet = c.sheet();
    const ts::GridFaces drawn = ts::gridFaces({centredGrid(c.grid.centre, c.grid.step, c.grid.columns, c.grid.rows)});
    ts::HuntNetwork network = ts::carriedFaces(sheet.surface, drawn.nodes, drawn.faces, gridPlacement(c.place, seed, out));
    breakAtTheJoins(network, drawn, sheet.joins);
    return network;
}

} // namespace tolvane_test
