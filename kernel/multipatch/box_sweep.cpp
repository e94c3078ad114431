#include "multipatch/box_sweep.h"

#include <algorithm>
#include <numeric>

namespace tolvane::g2_system {

std::vector<std::pair<std::size_t, std::size_t>> overlappingBoxes(const std::vector<Eigen::AlignedBox3d>& boxes)
{
    // Swept along a fixed axis, a grid lying square to it would put every box beside every other;
    // along the widest spread of the middles the open boxes stay those of one slice of it.
    Eigen::AlignedBox3d middles;
    for (const Eigen::AlignedBox3d& box : boxes)
        middles.extend(box.center());
    int axis = 0;
    if (!boxes.empty())
        middles.sizes().maxCoeff(&axis);
    std::vector<std::size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return boxes[a].min()[axis] < boxes[b].min()[axis]; });
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    std::vector<std::size_t> open;
    for (std::size_t k : order) {
        std::erase_if(open, [&](std::size_t j) { return boxes[j].max()[axis] < boxes[k].min()[axis]; });
        for (std::size_t j : open)
            if (boxes[j].intersects(boxes[k]))
                pairs.emplace_back(std::min(j, k), std::max(j, k));
        open.push_back(k);
    }
    return pairs;
}

} // namespace tolvane::g2_system
