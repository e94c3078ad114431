#include "support/hard_fill_loops.h"

#include "interface/tolvane.h"

#include <Eigen/Geometry>

#include <sstream>

namespace tolvane::test_support {

Eigen::Vector2d QuickTurnLoop::local(const Eigen::Vector3d& point) const
{
    const Eigen::Vector3d d = (point - origin) / scale;
    return {d.dot(e1), d.dot(e2)};
}

double QuickTurnLoop::area() const
{
    double twice = 0.0;
    for (std::size_t k = 0; k < outline.size(); ++k) {
        const Eigen::Vector2d& p = outline[k];
        const Eigen::Vector2d& q = outline[(k + 1) % outline.size()];
        twice += p.x() * q.y() - p.y() * q.x();
    }
    return 0.5 * twice * scale * scale;
}

QuickTurnLoop quickTurnLoop(HardInputRandom& random, QuickTurn turn)
{
    QuickTurnLoop loop;
    loop.turn = turn;
    loop.scale = random.logUniform(1e-4, 1e5);
    const auto axis = random.unitVector();
    const Eigen::Vector3d normal(axis[0], axis[1], axis[2]);
    loop.e1 = normal.unitOrthogonal();
    loop.e2 = normal.cross(loop.e1);
    if (random.chance(0.5)) {
        const auto towards = random.unitVector();
        loop.origin = random.uniform(1.0, 1e3) * loop.scale * Eigen::Vector3d(towards[0], towards[1], towards[2]);
    }
    const double along = random.uniform(0.3, 0.7);
    const double height = random.uniform(0.005, 0.05);
    const double width = random.uniform(0.5, 2.0) * height;
    // The tooth's vertices between the side's ends: where it leaves the side, its tip, and where
    // it comes back.
    std::vector<Eigen::Vector2d> tooth;
    switch (turn) {
    case QuickTurn::LeansForward:
        tooth = {{along - 0.5 * width, 0.0}, {along, height}, {along + 0.5 * width, 0.0}};
        break;
    case QuickTurn::LeansBack:
        tooth = {{along, 0.0}, {along - width, height}, {along + width, 0.0}};
        break;
    case QuickTurn::ReachesAcross:
        tooth = {{along, 0.0}, {along + 0.5 * width, 1.0}, {along + width, 0.0}};
        break;
    }
    loop.outline = {{0.0, 0.0}};
    loop.outline.insert(loop.outline.end(), tooth.begin(), tooth.end());
    for (const Eigen::Vector2d& corner : {Eigen::Vector2d(1, 0), Eigen::Vector2d(1, 1), Eigen::Vector2d(0, 1)})
        loop.outline.push_back(corner);

    // The side's vertices at fractions of its interval: the tooth's two legs each run through
    // `share` of it, the rest in proportion to the way along the side.
    const double share = random.logUniform(1e-6, 1e-3);
    const double leaves = along * (1.0 - 2.0 * share);
    loop.side_fractions = {0.0, leaves, leaves + share, leaves + 2.0 * share, 1.0};
    const auto [start, end] = random.domain();
    std::vector<double> knots = {start};
    std::vector<double> points;
    for (std::size_t i = 0; i < 5; ++i) {
        knots.push_back(start + (end - start) * loop.side_fractions[i]);
        const Eigen::Vector2d p = i < 4 ? loop.outline[i] : Eigen::Vector2d(1, 0);
        const Eigen::Vector3d w = loop.origin + loop.scale * (p.x() * loop.e1 + p.y() * loop.e2);
        points.insert(points.end(), {w.x(), w.y(), w.z()});
    }
    knots.push_back(end);
    loop.curve_ids.push_back(create_curve_bspline(points.data(), 5, knots.data(), 7, 1));
    const auto world = [&](const Eigen::Vector2d& p) {
        return Eigen::Vector3d(loop.origin + loop.scale * (p.x() * loop.e1 + p.y() * loop.e2));
    };
    const std::vector<Eigen::Vector2d> corners = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (std::size_t k = 0; k + 1 < corners.size(); ++k) {
        const Eigen::Vector3d a = world(corners[k]);
        const Eigen::Vector3d b = world(corners[k + 1]);
        loop.curve_ids.push_back(create_curve_line(a.x(), a.y(), a.z(), b.x(), b.y(), b.z()));
    }
    std::ostringstream name;
    name << (turn == QuickTurn::LeansForward ? "leaning forward" : turn == QuickTurn::LeansBack ? "leaning back"
                                                                                              : "reaching across")
         << ", tooth at " << along << " of height " << height << " through " << share << " of the side's parameter"
         << ", scale " << loop.scale << ", shift " << loop.origin.norm() << ", domain [" << start << ", " << end << "]";
    loop.name = name.str();
    return loop;
}

} // namespace tolvane::test_support
