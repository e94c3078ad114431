// Hermite end conditions: the derivatives at the modified ends are the prescribed ones, the other
// end and the source curve stay as they were.

#include "curves/bspline_curve.h"
#include "interface/bad_input_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using orn::foundation::Point3D;
using orn::geometry::BSplineCurve;
using tolvane_test::BadInputCase;

class HermiteEndTest : public tolvane_test::RegistryTest {
protected:
    int store(const std::vector<Point3D>& points, int degree)
    {
        return orn_internal::storeCurve(std::make_shared<BSplineCurve>(BSplineCurve::createClamped(points, degree)));
    }
    static Eigen::Vector3d derivative(const BSplineCurve& curve, double t, int order)
    {
        Eigen::Vector3d d[4];
        orn::foundation::spline::curveDerivatives(curve.splineView(), t, order, d);
        return d[order];
    }
};

TEST_F(HermiteEndTest, StartTangentOfABezierCurve)
{
    const int handle = store({{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 0, 0}}, 3);
    const double tangent[3] = {3, 0, 0};
    const int modified = modify_curve_with_hermite_constraints(handle, 0, 1, tangent, nullptr, nullptr, nullptr, -1.0);
    ASSERT_GE(modified, 20000) << tolvane_test::lastError();
    const auto* curve = orn_internal::getCurveAs<BSplineCurve>(modified);
    EXPECT_LT(curve->getControlPoint(1).distanceTo(Point3D(1, 0, 0)), 1e-14);
    EXPECT_LT((derivative(*curve, 0.0, 1) - Eigen::Vector3d(3, 0, 0)).norm(), 1e-12);
    // The end is untouched and so is the source.
    EXPECT_LT((derivative(*curve, 1.0, 1) - derivative(*orn_internal::getCurveAs<BSplineCurve>(handle), 1.0, 1)).norm(), 1e-12);
    EXPECT_LT(orn_internal::getCurveAs<BSplineCurve>(handle)->getControlPoint(1).distanceTo(Point3D(1, 2, 0)), 1e-14);
}

TEST_F(HermiteEndTest, G2OnBothEndsGrowsAndRaisesTheCurve)
{
    const int handle = store({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}, 2);
    const double t0[3] = {1, 1, 0};
    const double k0[3] = {0, 2, 0};
    const double t1[3] = {1, -1, 0};
    const double k1[3] = {0, -1, 0.5};
    const int modified = modify_curve_with_hermite_constraints(handle, 2, 2, t0, k0, t1, k1, -1.0);
    ASSERT_GE(modified, 20000) << tolvane_test::lastError();
    const auto* curve = orn_internal::getCurveAs<BSplineCurve>(modified);
    EXPECT_EQ(curve->getDegree(), 3);
    EXPECT_GE(curve->getControlPointCount(), 6);
    // With interior knots the end derivatives scale by the first span; the targets hold for the
    // Bézier-like end segment formula P1 = P0 + T / p measured per unit of that span.
    const auto knots = curve->getKnotVector();
    const double first = knots[4] - knots[3];
    const double last = knots[knots.size() - 4] - knots[knots.size() - 5];
    EXPECT_LT((derivative(*curve, 0.0, 1) * first - Eigen::Vector3d(1, 1, 0)).norm(), 1e-12);
    EXPECT_LT((derivative(*curve, 1.0, 1) * last - Eigen::Vector3d(1, -1, 0)).norm(), 1e-12);
    EXPECT_LT(curve->evaluate(0.0).distanceTo(Point3D(0, 0, 0)), 1e-12);
    EXPECT_LT(curve->evaluate(1.0).distanceTo(Point3D(3, 1, 0)), 1e-12);
}

TEST_F(HermiteEndTest, BadInputIsRefused)
{
    const int bspline = store({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}, 3);
    const int line = create_curve_line(0, 0, 0, 1, 0, 0);
    const double nan[3] = {std::numeric_limits<double>::quiet_NaN(), 0, 0};
    const double tangent[3] = {1, 0, 0};
    const std::vector<BadInputCase> table{
        {"unknown handle", [&] { return modify_curve_with_hermite_constraints(12345, 0, 1, tangent, nullptr, nullptr, nullptr, -1); }, -1},
        {"line", [&] { return modify_curve_with_hermite_constraints(line, 0, 1, tangent, nullptr, nullptr, nullptr, -1); }, -2},
        {"continuity 3", [&] { return modify_curve_with_hermite_constraints(bspline, 0, 3, tangent, nullptr, nullptr, nullptr, -1); }, -3},
        {"end 5", [&] { return modify_curve_with_hermite_constraints(bspline, 5, 1, tangent, nullptr, nullptr, nullptr, -1); }, -4},
        {"NaN tangent", [&] { return modify_curve_with_hermite_constraints(bspline, 0, 1, nan, nullptr, nullptr, nullptr, -1); }, -5},
        {"NaN scale", [&] { return modify_curve_with_hermite_constraints(bspline, 0, 1, tangent, nullptr, nullptr, nullptr, std::nan("")); }, -5},
    };
    tolvane_test::expectAllRejected(table);
}

} // namespace
