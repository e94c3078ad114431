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

// Curves go into the registry through `store` or `storeCurve`, the modify call takes the integer
// handle and returns another, and the result is read back by that handle to be differentiated and
// evaluated. The first two tests use small curves whose answer can be worked by hand, the third
// varies knots, domain and continuity, and the last checks one error code per bad argument. Each
// successful call is asserted before its handle is looked up, since a refusal comes back as a
// negative code and not as a curve.
class HermiteEndTest : public tolvane_test::RegistryTest {
protected:
    int store(const std::vector<Point3D>& points, int degree)
    {
        return orn_internal::storeCurve(std::make_shared<BSplineCurve>(BSplineCurve::createClamped(points, degree)));
    }
    // `order` is both the highest derivative asked for and the one returned, so it must stay
    // within 0 to 3, the size of `d`. The derivative is with respect to the curve's own parameter,
    // not arc length or a normalised [0, 1].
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
    // A cubic Bezier curve on [0, 1] starts with derivative 3 (P1 - P0). With P0 at the origin and
    // a tangent of (3, 0, 0), P1 must land on (1, 0, 0).
    EXPECT_LT(curve->getControlPoint(1).distanceTo(Point3D(1, 0, 0)), 1e-14);
    EXPECT_LT((derivative(*curve, 0.0, 1) - Eigen::Vector3d(3, 0, 0)).norm(), 1e-12);
    // The end is untouched and so is the source.
    EXPECT_LT((derivative(*curve, 1.0, 1) - derivative(*orn_internal::getCurveAs<BSplineCurve>(handle), 1.0, 1)).norm(), 1e-12);
    // The source still holds its second control point at (1, 2, 0), so the change went into a
    // curve of its own.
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
    // Position, first and second derivative settle three control points at each end, so two
    // independent ends need at least 3 + 3 = 6, where the source has 4.
    EXPECT_GE(curve->getControlPointCount(), 6);
    EXPECT_LT((derivative(*curve, 0.0, 1) - Eigen::Vector3d(1, 1, 0)).norm(), 1e-12);
    EXPECT_LT((derivative(*curve, 0.0, 2) - Eigen::Vector3d(0, 2, 0)).norm(), 1e-11);
    EXPECT_LT((derivative(*curve, 1.0, 1) - Eigen::Vector3d(1, -1, 0)).norm(), 1e-12);
    EXPECT_LT((derivative(*curve, 1.0, 2) - Eigen::Vector3d(0, -1, 0.5)).norm(), 1e-11);
    EXPECT_LT(curve->evaluate(0.0).distanceTo(Point3D(0, 0, 0)), 1e-12);
    EXPECT_LT(curve->evaluate(1.0).distanceTo(Point3D(3, 1, 0)), 1e-12);
}

// The asked derivatives hold in the curve's own parameter whatever its knots and domain: many
// spans, uneven spans, and a domain other than [0, 1].
TEST_F(HermiteEndTest, EndDerivativesHoldOnAnyKnotsAndDomain)
{
    struct Case {
        const char* name;
        // Must be the number of interior knots plus 4, as a clamped cubic has points + 4 knots: 2
        // interior knots and 4 at each end make 10, for 6 points.
        int points;
        std::vector<double> interiorKnots;
        double domainEnd;
    };
    // End derivatives depend on the length of the end span h: the first is 3 (P1 - P0) / h. With h
    // = 0.05 the factor is 60, with h = 2 it is 1.5, so code that assumed unit or even spans would
    // miss here.
    const std::vector<Case> cases{
        {"6-point cubic", 6, {0.25, 0.5}, 1.0},
        {"10-point cubic", 10, {1.0 / 7, 2.0 / 7, 3.0 / 7, 4.0 / 7, 5.0 / 7, 6.0 / 7}, 1.0},
        {"uneven spans", 7, {0.05, 0.3, 0.9}, 1.0},
        {"domain [0, 5]", 5, {2.0}, 5.0},
    };
    const Eigen::Vector3d tangent(2, 1, 0);
    const Eigen::Vector3d second(0.5, -1, 0.25);
    const Eigen::Vector3d endTangent(-1, 2, 1);
    const Eigen::Vector3d endSecond(1, 0, -2);
    for (const Case& c : cases) {
        std::vector<Point3D> points;
        for (int i = 0; i < c.points; ++i)
            points.emplace_back(i, std::sin(i), 0.1 * i * i);
        std::vector<double> knots(4, 0.0);
        for (const double k : c.interiorKnots)
            knots.push_back(k);
        knots.insert(knots.end(), 4, c.domainEnd);
        const int handle = orn_internal::storeCurve(std::make_shared<BSplineCurve>(points, knots, 3));
        // Both rounds start from the same handle, which works only because the source is left
        // unmodified. At continuity 1 the second derivatives are still passed but not checked.
        for (const int continuity : {1, 2}) {
            const int modified = modify_curve_with_hermite_constraints(handle, 2, continuity, tangent.data(),
                                                                       second.data(), endTangent.data(),
                                                                       endSecond.data(), -1.0);
            ASSERT_GE(modified, 20000) << c.name << ": " << tolvane_test::lastError();
            const auto* curve = orn_internal::getCurveAs<BSplineCurve>(modified);
            // About 1 + 2.24 + 1.15 = 4.4, so the limits are near 4.4e-12 for first and 4.4e-10
            // for second derivatives. The second ones get more room because they divide by span
            // lengths twice, which magnifies rounding.
            const double scale = 1.0 + tangent.norm() + second.norm();
            EXPECT_LT((derivative(*curve, 0.0, 1) - tangent).norm(), 1e-12 * scale) << c.name;
            EXPECT_LT((derivative(*curve, c.domainEnd, 1) - endTangent).norm(), 1e-12 * scale) << c.name;
            if (continuity == 2) {
                EXPECT_LT((derivative(*curve, 0.0, 2) - second).norm(), 1e-10 * scale) << c.name;
                EXPECT_LT((derivative(*curve, c.domainEnd, 2) - endSecond).norm(), 1e-10 * scale) << c.name;
            }
            EXPECT_LT(curve->evaluate(0.0).distanceTo(points.front()), 1e-12) << c.name;
            EXPECT_LT(curve->evaluate(c.domainEnd).distanceTo(points.back()), 1e-12) << c.name;
        }
    }
}

TEST_F(HermiteEndTest, BadInputIsRefused)
{
    const int bspline = store({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}, 3);
    // A valid handle to a curve of another type, so its row reaches the type check and not the
    // unknown-handle one.
    const int line = create_curve_line(0, 0, 0, 1, 0, 0);
    const double nan[3] = {std::numeric_limits<double>::quiet_NaN(), 0, 0};
    const double tangent[3] = {1, 0, 0};
    // Each row spoils one argument and keeps the others valid, so the expected code points to a
    // single check. The lambdas capture the locals by reference and must run before this test
    // returns.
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
