// Curve simplification: a curve with removable knots loses them within the tolerance, the record
// holds the measured deviation, and the trial gives the same counts without storing anything.

#include "interface/registry_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class CurveSimplificationTest : public tolvane_test::RegistryTest {
protected:
    // A cubic parabola arc with three redundant interior knots (inserted into a Bézier segment).
    int redundantCubic()
    {
        const double knots[] = {0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1};
        std::vector<double> points;
        // Control points of t -> (t, t², 0) on these knots by Greville abscissae and the
        // quadratic's exact cubic coefficients: P_i = (g_i, (sum of pair products) / 3, 0).
        for (int i = 0; i < 7; ++i) {
            const double a = knots[i + 1];
            const double b = knots[i + 2];
            const double c = knots[i + 3];
            points.insert(points.end(), {(a + b + c) / 3.0, (a * b + b * c + a * c) / 3.0, 0.0});
        }
        return create_curve_bspline(points.data(), 7, knots, 11, 3);
    }
};

TEST_F(CurveSimplificationTest, RemovesRedundantKnotsAndRecordsTheMeasuredDeviation)
{
    const int source = redundantCubic();
    ASSERT_GT(source, 0) << tolvane_test::lastError();
    int cp = 0, kn = 0, ep = 0, ek = 0;
    double reduction = 0;
    const int before = get_curve_count();
    ASSERT_EQ(get_curve_simplification_info(source, 1e-6, &cp, &kn, &ep, &ek, &reduction), 0);
    EXPECT_EQ(get_curve_count(), before);
    EXPECT_EQ(cp, 7);
    EXPECT_LT(ep, cp);
    EXPECT_GT(reduction, 0.0);
    const int simplified = simplify_curve(source, 1e-6, 0, 1);
    ASSERT_GT(simplified, 0) << tolvane_test::lastError();
    double deviation = 1;
    int controls = 0;
    ASSERT_EQ(get_curve_rebuild_info(simplified, &deviation, &controls, nullptr), 0);
    EXPECT_EQ(controls, ep);
    EXPECT_LT(deviation, 1e-6);
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(evaluate_curve_position(simplified, 0.5, &x, &y, &z), 0);
    EXPECT_NEAR(y, x * x, 1e-6);
}

TEST_F(CurveSimplificationTest, RefusesWhatItCannotSimplify)
{
    const int line = create_curve_line(0, 0, 0, 1, 1, 1);
    ASSERT_GT(line, 0);
    EXPECT_EQ(simplify_curve(line, 1e-3, 0, 1), -3);
    EXPECT_EQ(simplify_curve(4242, 1e-3, 0, 1), -1);
    EXPECT_EQ(simplify_curve(redundantCubic(), 0.0, 0, 1), -1);
    EXPECT_EQ(get_curve_simplification_info(line, 1e-3, nullptr, nullptr, nullptr, nullptr, nullptr), -2);
    EXPECT_FALSE(tolvane_test::lastError().empty());
}

// An exact circle (nine-point rational form) has nothing to lose: the simplified curve keeps the
// circle, and the recorded deviation, measured with closest points across the seam, stays within
// the tolerance, near the origin and far from it.
TEST_F(CurveSimplificationTest, ClosedCirclesRecordTheirTrueDeviation)
{
    const double w = std::sqrt(0.5);
    const double weights[] = {1, w, 1, w, 1, w, 1, w, 1};
    const double knots[] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    const int corners[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
    for (double r : {1.0, 100.0}) {
        for (double shift : {0.0, 1e4}) {
            SCOPED_TRACE(::testing::Message() << "radius " << r << ", shift " << shift);
            std::vector<double> points;
            for (const auto& k : corners)
                points.insert(points.end(), {shift + r * k[0], shift + r * k[1], 0.0});
            const int circle = create_curve_nurbs(points.data(), 9, weights, knots, 12, 2);
            ASSERT_GT(circle, 0) << tolvane_test::lastError();
            const double tolerance = 1e-3 * r;
            const int simplified = simplify_curve(circle, tolerance, 0, 1);
            ASSERT_GT(simplified, 0) << tolvane_test::lastError();
            double deviation = 1e300;
            ASSERT_EQ(get_curve_rebuild_info(simplified, &deviation, nullptr, nullptr), 0);
            EXPECT_LE(deviation, tolerance);
            for (int k = 0; k <= 400; ++k) {
                double x = 0, y = 0, z = 0;
                ASSERT_EQ(evaluate_curve_position(simplified, k / 400.0, &x, &y, &z), 0);
                EXPECT_NEAR(std::hypot(x - shift, y - shift, z), r, tolerance);
            }
        }
    }
}

} // namespace
