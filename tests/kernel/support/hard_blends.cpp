#include "support/hard_blends.h"

#include "interface/tolvane.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace tolvane::test_support {

namespace {

Eigen::Vector3d vector(const std::array<double, 3>& a) { return {a[0], a[1], a[2]}; }

Eigen::Vector3d shiftUpTo(HardInputRandom& random, double reach)
{
    if (random.chance(0.4)) {
        return Eigen::Vector3d::Zero();
    }
    return random.logUniform(1e3, reach) * vector(random.unitVector());
}

// A plane of the pair lying across `normal` from `base`, `edge` long along `outward` and `width`
// across, with its edge at `edge` as the chosen boundary: 3 (u max), 1 (v max), 2 (u min) or
// 0 (v min).
int storePlane(const Eigen::Vector3d& base, const Eigen::Vector3d& outward, const Eigen::Vector3d& side,
               double edge, double width, int boundary)
{
    Eigen::Vector3d origin = base;
    Eigen::Vector3d along = edge * outward;
    if (boundary == 0 || boundary == 2) {
        origin += along;
        along = -along;
    }
    const Eigen::Vector3d across = width * side;
    const Eigen::Vector3d u = boundary >= 2 ? along : across;
    const Eigen::Vector3d v = boundary >= 2 ? across : along;
    return create_surface_plane(origin.x(), origin.y(), origin.z(), u.x(), u.y(), u.z(), v.x(), v.y(), v.z());
}

}  // namespace

double HairpinPair::behindEdges(const Eigen::Vector3d& point) const
{
    return std::max(0.0, std::min(firstEdge, secondEdge) - (point - origin).dot(outward));
}

double HairpinPair::outsideSlab(const Eigen::Vector3d& point) const
{
    const double height = (point - origin).dot(normal);
    return std::max({0.0, -height, height - gap});
}

double HairpinPair::allowance() const
{
    const double size = std::max({firstEdge, secondEdge, gap, width});
    return std::max(1e-9 * size, 64.0 * std::numeric_limits<double>::epsilon() * (origin.norm() + size));
}

HairpinPair hardHairpin(HardInputRandom& random)
{
    HairpinPair pair;
    pair.origin = shiftUpTo(random, 1e6);
    pair.normal = vector(random.unitVector());
    pair.outward = pair.normal.cross(vector(random.unitVector())).normalized();
    const Eigen::Vector3d side = pair.normal.cross(pair.outward);
    pair.gap = random.logUniform(0.05, 5.0);
    pair.firstEdge = random.logUniform(0.5, 10.0);
    pair.secondEdge = random.chance(0.3) ? pair.firstEdge : pair.firstEdge + random.uniform(-0.3, 0.3) * pair.gap;
    pair.width = random.logUniform(0.5, 10.0);
    pair.firstBoundary = random.integer(0, 3);
    pair.secondBoundary = random.integer(0, 3);
    pair.first = storePlane(pair.origin, pair.outward, side, pair.firstEdge, pair.width, pair.firstBoundary);
    pair.second = storePlane(pair.origin + pair.gap * pair.normal, pair.outward, side, pair.secondEdge, pair.width,
                             pair.secondBoundary);
    std::ostringstream text;
    text << "hairpin of gap " << pair.gap << ", edges " << pair.firstEdge << " and " << pair.secondEdge
         << ", boundaries " << pair.firstBoundary << " and " << pair.secondBoundary << ", about ("
         << pair.origin.transpose() << ")";
    pair.description = text.str();
    return pair;
}

}  // namespace tolvane::test_support
