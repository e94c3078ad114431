/*
 * Appends closed outlines to a network's curves, straight lines for a rectangle and arcs for a
 * circle. Nothing already there is touched, so outlines can be laid side by side; a rectangle
 * takes the node numbers `first` to `first` + 3, a circle `first` to `first` + 2.
 */
#include "multipatch/plane_outlines.h"

#include <cmath>
#include <numbers>

namespace tolvane_test {

void addRectangle(tolvane::test_support::HuntNetwork& network, const Eigen::Vector3d& corner, double w, double h,
                  int first)
{
    const Eigen::Vector3d at[] = {corner, corner + Eigen::Vector3d(w, 0, 0), corner + Eigen::Vector3d(w, h, 0),
                                  corner + Eigen::Vector3d(0, h, 0)};
    // The remainder closes the outline: the fourth line runs from `first` + 3 back to `first`.
    for (int k = 0; k < 4; ++k)
        network.curves.push_back(
            tolvane::test_support::huntLine(at[k], at[(k + 1) % 4], first + k, first + (k + 1) % 4));
}

void addCircle(tolvane::test_support::HuntNetwork& network, const Eigen::Vector3d& centre, double turn, int first)
{
    const auto at = [&](int k) {
        const double angle = turn + 2 * std::numbers::pi * k / 3;
        return Eigen::Vector3d(centre + Eigen::Vector3d(std::cos(angle), std::sin(angle), 0));
    };
    for (int k = 0; k < 3; ++k)
        network.curves.push_back(
            tolvane::test_support::huntArc(centre, at(k), at(k + 1), first + k, first + (k + 1) % 3));
}

} // namespace tolvane_test
