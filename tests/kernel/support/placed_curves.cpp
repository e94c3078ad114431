#include "support/placed_curves.h"

#include "interface/tolvane.h"

#include <gtest/gtest.h>

namespace tolvane::test_support {

Placement turnedPlacement(std::uint64_t seed, const Eigen::Vector3d& origin, double scale)
{
    HardInputRandom random(seed);
    return Placement{origin, anyTurn(random), scale, false};
}

std::vector<double> worldPoints(const Placement& place, const std::vector<Eigen::Vector2d>& points)
{
    std::vector<double> world;
    for (const Eigen::Vector2d& q : points) {
        const Eigen::Vector3d p = place.world(q);
        world.insert(world.end(), {p.x(), p.y(), p.z()});
    }
    return world;
}

int placedLine(const Placement& place, const Eigen::Vector2d& from, const Eigen::Vector2d& to)
{
    const Eigen::Vector3d p = place.world(from), q = place.world(to);
    return create_curve_line(p.x(), p.y(), p.z(), q.x(), q.y(), q.z());
}

int placedArc(const Placement& place, const Eigen::Vector2d& centre, double radius, double from, double to)
{
    const Eigen::Vector3d c = place.world(centre);
    const Eigen::Vector3d n = place.normal();
    const Eigen::Vector3d axis = place.turn.col(0);
    return create_arc_enhanced(c.x(), c.y(), c.z(), radius * place.scale, n.x(), n.y(), n.z(), axis.x(), axis.y(),
                               axis.z(), from, to);
}

int placedBezier(const Placement& place, const std::vector<Eigen::Vector2d>& control)
{
    const std::vector<double> points = worldPoints(place, control);
    return create_curve_bezier(points.data(), static_cast<int>(control.size()));
}

Eigen::Vector3d curveAt(int curve, double share)
{
    double start = 0.0, end = 1.0;
    EXPECT_EQ(get_curve_parameter_range(curve, &start, &end), 1);
    Eigen::Vector3d p;
    EXPECT_EQ(evaluate_curve_position(curve, start + share * (end - start), &p.x(), &p.y(), &p.z()), 0);
    return p;
}

Eigen::Vector2d curvePoint(int curve, const Placement& place, double share)
{
    return place.local(curveAt(curve, share));
}

std::vector<Eigen::Vector2d> drawnOutline(const std::vector<int>& curves, const Placement& place, int perCurve)
{
    std::vector<Eigen::Vector2d> points;
    for (const int curve : curves)
        for (int k = 0; k < perCurve; ++k)
            points.push_back(curvePoint(curve, place, static_cast<double>(k) / perCurve));
    return points;
}

}  // namespace tolvane::test_support
