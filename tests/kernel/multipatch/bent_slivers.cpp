/*
 * Draws each thin triangle as one new apex node, one face and the bows of its two outer sides; the
 * base's bow is left to the caller, as the lone case shows.
 */
#include "multipatch/bent_slivers.h"

#include <cmath>
#include <numbers>

namespace tolvane_test {

void addBanana(SliverDrawing& d, int a, int b, double thin, double bend, double side)
{
    // Copies, because push_back below may move the nodes.
    const Eigen::Vector2d pa = d.nodes[static_cast<std::size_t>(a)];
    const Eigen::Vector2d pb = d.nodes[static_cast<std::size_t>(b)];
    // The base turned clockwise at full length: from (0, 0) to (1, 0) it is (0, -1), so `bend` and
    // `thin` scale with the base.
    const Eigen::Vector2d below(pb.y() - pa.y(), pa.x() - pb.x());
    const auto apex = static_cast<int>(d.nodes.size());
    d.nodes.push_back((pa + pb) / 2 + (bend + side * thin) * below);
    d.faces.push_back(side > 0 ? std::vector<int>{a, apex, b} : std::vector<int>{b, apex, a});
    const double sides_bow = -side * bend * (std::numbers::sqrt2 - 1);
    if (side > 0)
        d.bows.insert(d.bows.end(), {{a, apex, sides_bow}, {apex, b, sides_bow}});
    else
        d.bows.insert(d.bows.end(), {{b, apex, sides_bow}, {apex, a, sides_bow}});
}

SliverDrawing loneBanana(const Eigen::Vector2d& centre, double length, double heading, double thin, double bend)
{
    const Eigen::Vector2d way(std::cos(heading), std::sin(heading));
    SliverDrawing d;
    d.nodes = {centre - length / 2 * way, centre + length / 2 * way};
    addBanana(d, 0, 1, thin, bend, 1.0);
    d.bows.push_back({1, 0, bend});
    return d;
}

}  // namespace tolvane_test
