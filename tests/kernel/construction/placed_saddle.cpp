#include "construction/placed_saddle.h"

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"

#include "interface/construction/tolvane_patches.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvane_test {

namespace {

// The cubic Bernstein coefficients of t² for t running linearly from a to b: t²'s blossom at i
// copies of b and 3 - i of a.
double squareCoefficient(double a, double b, int i)
{
    const double t[3] = {i > 0 ? b : a, i > 1 ? b : a, i > 2 ? b : a};
    return (t[0] * t[1] + t[1] * t[2] + t[2] * t[0]) / 3.0;
}

} // namespace

int placedSaddlePiece(const tolvane::test_support::Placement& place, double c, double x0, double x1, double y0,
                      double y1)
{
    std::vector<double> net; // u index fastest
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const Eigen::Vector3d q(x0 + (x1 - x0) * i / 3.0, y0 + (y1 - y0) * j / 3.0,
                                    c * (squareCoefficient(x0, x1, i) - squareCoefficient(y0, y1, j)));
            const Eigen::Vector3d w = place.origin + place.scale * (place.turn * q);
            net.insert(net.end(), {w.x(), w.y(), w.z()});
        }
    const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    const int piece = create_surface_bspline(net.data(), 4, 4, knots, 8, knots, 8, 3, 3);
    EXPECT_GT(piece, 0) << lastError();
    return piece;
}

} // namespace tolvane_test
