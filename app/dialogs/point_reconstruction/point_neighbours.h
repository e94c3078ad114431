#pragma once

#include "binding/kernel_results.h"

#include <cstddef>
#include <vector>

// A k-d tree over a fixed set of points for nearest-neighbour queries. It refers to the points it
// was built from, which must outlive it unchanged.
class PointNeighbours {
public:
    explicit PointNeighbours(const PointList& points);

    // Indices of the `k` points nearest `target` (fewer when the set is smaller), nearest first;
    // `skip` (an index, or none with npos) is left out, so a point does not find itself.
    std::vector<std::size_t> nearest(const Eigen::Vector3d& target, std::size_t k,
                                     std::size_t skip = static_cast<std::size_t>(-1)) const;

private:
    // A node keeps its point's coordinates, so a query walks one array.
    struct Node {
        Eigen::Vector3d position;
        std::size_t point;
        int axis;
        int left = -1;
        int right = -1;
    };
    int build(std::vector<std::size_t>& order, std::size_t begin, std::size_t end);

    const PointList& points_;
    std::vector<Node> nodes_;
    int root_ = -1;
};
