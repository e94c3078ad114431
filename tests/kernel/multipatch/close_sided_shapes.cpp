/*
 * Makes plane outlines in a sheet's parameters, the curved sheets to carry them, and one complete
 * network of curves on such a sheet. The outlines run counter-clockwise from the lower left, and a
 * bow names its side by two node indices in that order, positive into the face. Each sheet is a
 * height with its gradient written out by hand, so the two must be changed together. The network
 * is filled with its curves and face count before its truth is set and it is placed.
 */
#include "multipatch/close_sided_shapes.h"

#include <cmath>

namespace tolvane_test {

BowedFace waistFace(const Eigen::Vector2d& centre, double w, double h, double bow)
{
    // Bows are fractions of the side: w = 2, h = 1 and bow = 0.1 leave a waist of 1 - 2 * 0.1 * 2
    // = 0.6.
    return {{centre + Eigen::Vector2d(-w / 2, -h / 2), centre + Eigen::Vector2d(w / 2, -h / 2),
             centre + Eigen::Vector2d(w / 2, h / 2), centre + Eigen::Vector2d(-w / 2, h / 2)},
            {{0, 1, bow}, {2, 3, bow}}};
}

BowedFace crescentFace(const Eigen::Vector2d& centre, double ends, double outer, double inner)
{
    // The chords have length 1, so the middle is ends + outer - inner across: 0.1 + 0.3 - 0.35 =
    // 0.05. At zero or less the sides would touch or cross.
    return {{centre + Eigen::Vector2d(-0.5, 0.0), centre + Eigen::Vector2d(0.5, 0.0),
             centre + Eigen::Vector2d(0.5, ends), centre + Eigen::Vector2d(-0.5, ends)},
            {{0, 1, -outer}, {2, 3, inner}}};
}

std::vector<Eigen::Vector2d> ellNodes(const Eigen::Vector2d& centre, double length, double arm)
{
    // `centre` is the middle of the enclosing square, not of the L. The fourth node is the inner
    // corner, which needs `arm` below `length`.
    const double a = -length / 2, b = length / 2;
    std::vector<Eigen::Vector2d> nodes = {{a, a}, {b, a}, {b, a + arm}, {a + arm, a + arm}, {a + arm, b}, {a, b}};
    for (Eigen::Vector2d& node : nodes)
        node += centre;
    return nodes;
}

tolvane::test_support::CarriedSurface exponentialSheet()
{
    constexpr double k = 1.5;
    return heightSurface(
        "z = e^{1.5 x} / 1.5²", [](double x, double) { return std::exp(k * x) / (k * k); },
        [](double x, double) { return Eigen::Vector2d(std::exp(k * x) / k, 0.0); });
}

tolvane::test_support::CarriedSurface sinesSheet()
{
    return heightSurface(
        "z = 0.1 sin x sin y", [](double x, double y) { return 0.1 * std::sin(x) * std::sin(y); },
        [](double x, double y) { return Eigen::Vector2d(0.1 * std::cos(x) * std::sin(y), 0.1 * std::sin(x) * std::cos(y)); });
}

tolvane::test_support::CarriedSurface bicubicSheet()
{
    return heightSurface(
        "z = 0.4 x² y − 0.3 x y³ + 0.25 x³ y² + 0.2 y²",
        [](double x, double y) { return 0.4 * x * x * y - 0.3 * x * y * y * y + 0.25 * x * x * x * y * y + 0.2 * y * y; },
        [](double x, double y) {
            return Eigen::Vector2d(0.8 * x * y - 0.3 * y * y * y + 0.75 * x * x * y * y,
                                   0.4 * x * x - 0.9 * x * y * y + 0.5 * x * x * x * y + 0.4 * y);
        });
}

tolvane::test_support::HuntNetwork rimmedSquare(const tolvane::test_support::CarriedSurface& sheet,
                                                const Eigen::Vector2d& centre, double side, double mouth,
                                                const std::function<Eigen::Vector2d(double)>& rim,
                                                const tolvane::test_support::HuntPlacement& placed,
                                                std::ostringstream& name)
{
    namespace ts = tolvane::test_support;
    const double a = side / 2;
    const Eigen::Vector2d middle = centre + Eigen::Vector2d(0.0, a);
    const std::vector<Eigen::Vector2d> nodes = {centre + Eigen::Vector2d(-a, -a), centre + Eigen::Vector2d(a, -a),
                                                centre + Eigen::Vector2d(a, a),   middle + Eigen::Vector2d(mouth / 2, 0.0),
                                                middle - Eigen::Vector2d(mouth / 2, 0.0), centre + Eigen::Vector2d(-a, a)};
    // The side from node 3 to node 4, the mouth's right and left ends; `rim` must start at (mouth
    // / 2, 0) and end at (-mouth / 2, 0) to meet its neighbours.
    constexpr int kRim = 3;
    ts::HuntNetwork network;
    for (int k = 0; k < 6; ++k) {
        const Eigen::Vector2d from = nodes[static_cast<std::size_t>(k)], to = nodes[static_cast<std::size_t>((k + 1) % 6)];
        // The paths capture by value and return finished vectors, since an unevaluated Eigen
        // expression could refer to temporaries already gone.
        const std::function<Eigen::Vector2d(double)> path =
            k == kRim ? std::function<Eigen::Vector2d(double)>([=](double t) { return Eigen::Vector2d(middle + rim(t)); })
                      : [=](double t) { return Eigen::Vector2d(from + t * (to - from)); };
        // Nodes are numbered from 1 here, and the sixth curve ends at node 1, closing the loop.
        network.curves.push_back(ts::carriedCurve(sheet, path, 0.0, 11, k + 1, (k + 1) % 6 + 1));
    }
    network.faces = 1;
    ts::setCarriedTruth(network, sheet);
    ts::placeHuntNetwork(network, placed, name);
    return network;
}

} // namespace tolvane_test
