#include "dialogs/point_reconstruction/point_neighbours.h"

#include <algorithm>
#include <numeric>
#include <queue>
#include <utility>

PointNeighbours::PointNeighbours(const PointList& points) : points_(points)
{
    std::vector<std::size_t> order(points.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    nodes_.reserve(points.size());
    root_ = build(order, 0, order.size(), 0);
}

int PointNeighbours::build(std::vector<std::size_t>& order, std::size_t begin, std::size_t end, int depth)
{
    if (begin >= end) {
        return -1;
    }
    const int axis = depth % 3;
    const std::size_t middle = begin + (end - begin) / 2;
    std::nth_element(order.begin() + std::ptrdiff_t(begin), order.begin() + std::ptrdiff_t(middle),
                     order.begin() + std::ptrdiff_t(end),
                     [&](std::size_t a, std::size_t b) { return points_[a][axis] < points_[b][axis]; });
    const int index = int(nodes_.size());
    nodes_.push_back({order[middle], axis});
    const int left = build(order, begin, middle, depth + 1);
    const int right = build(order, middle + 1, end, depth + 1);
    nodes_[std::size_t(index)].left = left;
    nodes_[std::size_t(index)].right = right;
    return index;
}

std::vector<std::size_t> PointNeighbours::nearest(const Eigen::Vector3d& target, std::size_t k,
                                                  std::size_t skip) const
{
    // A max-heap of the best candidates by squared distance; the worst is on top.
    std::priority_queue<std::pair<double, std::size_t>> best;
    if (k == 0) {
        return {};
    }
    std::vector<int> pending;
    // Depth-first descent that visits the near side first and the far side only when the
    // splitting plane is closer than the present k-th candidate.
    const auto visit = [&](auto&& self, int node_index) -> void {
        if (node_index < 0) {
            return;
        }
        const Node& node = nodes_[std::size_t(node_index)];
        const Eigen::Vector3d& p = points_[node.point];
        if (node.point != skip) {
            const double d = (p - target).squaredNorm();
            if (best.size() < k) {
                best.emplace(d, node.point);
            } else if (d < best.top().first) {
                best.pop();
                best.emplace(d, node.point);
            }
        }
        const double offset = target[node.axis] - p[node.axis];
        const int near_side = offset < 0.0 ? node.left : node.right;
        const int far_side = offset < 0.0 ? node.right : node.left;
        self(self, near_side);
        if (best.size() < k || offset * offset < best.top().first) {
            self(self, far_side);
        }
    };
    visit(visit, root_);
    std::vector<std::size_t> found(best.size());
    for (std::size_t i = found.size(); i-- > 0;) {
        found[i] = best.top().second;
        best.pop();
    }
    return found;
}
