#include "dialogs/point_reconstruction/point_neighbours.h"

#include <algorithm>
#include <numeric>
#include <cmath>
#include <utility>

PointNeighbours::PointNeighbours(const PointList& points) : points_(points)
{
    std::vector<std::size_t> order(points.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    nodes_.reserve(points.size());
    root_ = build(order, 0, order.size());
}

int PointNeighbours::build(std::vector<std::size_t>& order, std::size_t begin, std::size_t end)
{
    if (begin >= end) {
        return -1;
    }
    // Split across the widest extent: on flat or long clouds a fixed axis cycle wastes levels
    // that prune nothing.
    Eigen::Vector3d low = points_[order[begin]];
    Eigen::Vector3d high = low;
    for (std::size_t i = begin + 1; i < end; ++i) {
        low = low.cwiseMin(points_[order[i]]);
        high = high.cwiseMax(points_[order[i]]);
    }
    int axis = 0;
    (high - low).maxCoeff(&axis);
    const std::size_t middle = begin + (end - begin) / 2;
    std::nth_element(order.begin() + std::ptrdiff_t(begin), order.begin() + std::ptrdiff_t(middle),
                     order.begin() + std::ptrdiff_t(end),
                     [&](std::size_t a, std::size_t b) { return points_[a][axis] < points_[b][axis]; });
    const int index = int(nodes_.size());
    nodes_.push_back({points_[order[middle]], order[middle], axis});
    const int left = build(order, begin, middle);
    const int right = build(order, middle + 1, end);
    nodes_[std::size_t(index)].left = left;
    nodes_[std::size_t(index)].right = right;
    return index;
}

std::vector<std::size_t> PointNeighbours::nearest(const Eigen::Vector3d& target, std::size_t k,
                                                  std::size_t skip) const
{
    if (k == 0) {
        return {};
    }
    // The best candidates so far, nearest first, by squared distance; k is small, so insertion
    // into a sorted list beats a heap.
    std::vector<std::pair<double, std::size_t>> best;
    best.reserve(k + 1);
    const auto worst = [&] { return best.size() < k ? INFINITY : best.back().first; };
    // Depth-first descent that visits the near side first and the far side only when the
    // splitting plane is closer than the present k-th candidate.
    const auto visit = [&](auto&& self, int node_index) -> void {
        if (node_index < 0) {
            return;
        }
        const Node& node = nodes_[std::size_t(node_index)];
        const Eigen::Vector3d& p = node.position;
        if (node.point != skip) {
            const double d = (p - target).squaredNorm();
            if (d < worst()) {
                const auto at = std::upper_bound(best.begin(), best.end(), std::make_pair(d, node.point));
                best.insert(at, {d, node.point});
                if (best.size() > k) {
                    best.pop_back();
                }
            }
        }
        const double offset = target[node.axis] - p[node.axis];
        self(self, offset < 0.0 ? node.left : node.right);
        if (offset * offset < worst()) {
            self(self, offset < 0.0 ? node.right : node.left);
        }
    };
    visit(visit, root_);
    std::vector<std::size_t> found;
    found.reserve(best.size());
    for (const auto& candidate : best) {
        found.push_back(candidate.second);
    }
    return found;
}
