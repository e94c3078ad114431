/*
 * Checks Bezier patches against their defining Bernstein sum and a hand-computed bilinear case,
 * then uses the patch itself as the reference for everything derived from it. Trimmed, split,
 * raised, reversed and swapped patches are compared through a map that takes parameters of the
 * first surface to those of the second. These later tests therefore rest on the evaluation test.
 */
#include "spline_surface_cases.h"

#include "surfaces/bezier_surface.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace orn::geometry::testing {
namespace {

// The patch as the defining Bernstein sum, independent of the spline core.
Eigen::Vector3d bernsteinSum(const Net& net, double u, double v)
{
    // The degree is one less than the number of points, with rows running in u and columns in v.
    // The net must have at least one row, since its first row is read for the v degree.
    const int n = static_cast<int>(net.size()) - 1;
    const int m = static_cast<int>(net[0].size()) - 1;
    Eigen::Vector3d sum = Eigen::Vector3d::Zero();
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= m; ++j) {
            sum += bernsteinBasis(n, i, u) * bernsteinBasis(m, j, v) * net[i][j].asVector();
        }
    }
    return sum;
}

TEST(BezierSurface, EvaluatesTheBernsteinSumAndExtrapolates)
{
    const Net net = wavyNet(4, 3);
    const BezierSurface b(net);
    EXPECT_EQ(b.getUDegree(), 3);
    EXPECT_EQ(b.getVDegree(), 2);
    // 2.0, −0.5 and 1.5 lie outside the patch, where the polynomial simply continues; clamping to
    // [0, 1] would fail here.
    for (double u : {0.0, 0.3, 0.8, 1.0, 2.0, -0.5}) {
        for (double v : {0.0, 0.45, 1.0, 1.5}) {
            EXPECT_LT((b.evaluate(u, v).asVector() - bernsteinSum(net, u, v)).norm(), 1e-11) << u << ", " << v;
        }
    }
    // Exact equality is intended: at a corner one basis product is 1 and the others are 0.
    EXPECT_EQ(b.evaluate(1, 0).distanceTo(net[3][0]), 0.0);
    const auto [tolerances, degrees] = b.getRecommendedNurbsParameters();
    EXPECT_EQ(tolerances[1], 1e-12);
    EXPECT_EQ(degrees, (std::array<int, 2>{3, 2}));
}

TEST(BezierSurface, BilinearPatchDerivatives)
{
    const Net net = {{Point3D(0, 0, 0), Point3D(0, 1, 0.5)}, {Point3D(1, 0, 0.25), Point3D(1, 1, 2)}};
    const BezierSurface b(net);
    const SurfaceEvaluation e = b.evaluateDerivatives(0.3, 0.6, 2);
    ASSERT_TRUE(e.valid);
    // At the middle each corner weighs a quarter, so the height is (0 + 0.5 + 0.25 + 2) / 4.
    EXPECT_LT(b.evaluate(0.5, 0.5).distanceTo(Point3D(0.5, 0.5, 2.75 / 4)), 1e-15);
    // The mixed derivative of a bilinear patch is the same everywhere; its z part is (2 − 0.25) −
    // (0.5 − 0) = 1.25.
    const Eigen::Vector3d twist = net[1][1] - net[1][0] - (net[0][1] - net[0][0]);
    EXPECT_LT((e.duv.asVector() - twist).norm(), 1e-14);
    EXPECT_EQ(e.duu.magnitude(), 0.0);
    EXPECT_EQ(e.dvv.magnitude(), 0.0);
    const double h = 1e-6;
    const Eigen::Vector3d fdU = (b.evaluate(0.3 + h, 0.6) - b.evaluate(0.3 - h, 0.6)) / (2 * h);
    EXPECT_LT((e.du.asVector() - fdU).norm(), 1e-9);
}

TEST(BezierSurface, RejectsNetsBelowTwoByTwo)
{
    // The empty net has no first row to measure, so its row count must be tested before any column
    // count.
    for (const Net& net : {wavyNet(1, 3), wavyNet(3, 1), Net{}}) {
        try {
            BezierSurface b(net);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Invalid Bezier surface control points");
        }
    }
}

TEST(BezierSurface, SubdivisionTrimAndElevationKeepTheShape)
{
    const BezierSurface b(wavyNet(4, 3));
    const auto piece = b.trim(0.2, 0.3, 0.7, 0.9);
    ASSERT_TRUE(piece);
    // The piece runs over [0, 1] again: s = 1 lands on 0.2 + 0.5 = 0.7, the upper trim bound.
    expectSameShape(*piece, b, [](double s, double t) { return std::pair{0.2 + 0.5 * s, 0.3 + 0.6 * t}; });
    EXPECT_EQ(b.trim(0.7, 0.3, 0.2, 0.9), nullptr);

    const auto [left, right] = b.subdivideU(0.4);
    ASSERT_TRUE(left && right);
    expectSameShape(*left, b, [](double s, double t) { return std::pair{0.4 * s, t}; });
    expectSameShape(*right, b, [](double s, double t) { return std::pair{0.4 + 0.6 * s, t}; });
    const auto [lower, upper] = b.subdivideV(0.75);
    ASSERT_TRUE(lower && upper);
    expectSameShape(*upper, b, [](double s, double t) { return std::pair{s, 0.75 + 0.25 * t}; });
    // A split at the end of the range would leave one part without width, so nothing is returned.
    EXPECT_FALSE(b.subdivideV(1.0).first);

    // The argument is the number of degrees to add: 3 + 2 = 5, which takes six control points.
    const auto raised = b.elevateUDegree(2);
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->getUDegree(), 5);
    EXPECT_EQ(raised->getUControlPointCount(), 6);
    expectSameShape(b, *raised, identityMap);
    expectSameShape(b, *b.elevateVDegree(1), identityMap);
}

TEST(BezierSurface, ReversalAndSwap)
{
    const BezierSurface b(wavyNet(4, 3));
    expectSameShape(b, *b.reverseU(), [](double u, double v) { return std::pair{1 - u, v}; });
    expectSameShape(b, *b.reverseV(), [](double u, double v) { return std::pair{u, 1 - v}; });
    const auto swapped = b.swapUV();
    expectSameShape(b, *swapped, [](double u, double v) { return std::pair{v, u}; });
    const auto* s = dynamic_cast<const BezierSurface*>(swapped.get());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getUDegree(), 2);
}

TEST(BezierSurface, ClosestParameter)
{
    const BezierSurface b(wavyNet(4, 3));
    // The point is lifted off along the normal, so its foot point keeps the parameters 0.35 and
    // 0.6.
    const Point3D off = b.evaluate(0.35, 0.6) + b.getNormal(0.35, 0.6) * 0.1;
    const auto [u, v] = b.getClosestParameter(off);
    EXPECT_NEAR(u, 0.35, 1e-9);
    EXPECT_NEAR(v, 0.6, 1e-9);
}

} // namespace
} // namespace orn::geometry::testing
