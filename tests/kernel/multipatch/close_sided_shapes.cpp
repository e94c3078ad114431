#include "multipatch/close_sided_shapes.h"

namespace tolvane_test {

BowedFace waistFace(const Eigen::Vector2d& centre, double w, double h, double bow)
{
    return {{centre + Eigen::Vector2d(-w / 2, -h / 2), centre + Eigen::Vector2d(w / 2, -h / 2),
             centre + Eigen::Vector2d(w / 2, h / 2), centre + Eigen::Vector2d(-w / 2, h / 2)},
            {{0, 1, bow}, {2, 3, bow}}};
}

BowedFace crescentFace(const Eigen::Vector2d& centre, double ends, double outer, double inner)
{
    return {{centre + Eigen::Vector2d(-0.5, 0.0), centre + Eigen::Vector2d(0.5, 0.0),
             centre + Eigen::Vector2d(0.5, ends), centre + Eigen::Vector2d(-0.5, ends)},
            {{0, 1, -outer}, {2, 3, inner}}};
}

std::vector<Eigen::Vector2d> ellNodes(const Eigen::Vector2d& centre, double length, double arm)
{
    const double a = -length / 2, b = length / 2;
    std::vector<Eigen::Vector2d> nodes = {{a, a}, {b, a}, {b, a + arm}, {a + arm, a + arm}, {a + arm, b}, {a, b}};
    for (Eigen::Vector2d& node : nodes)
        node += centre;
    return nodes;
}

} // namespace tolvane_test
