// The deviation a fairing records is a bound on the faired object's distance from its source,
// not a coarse sample of it: over generated noisy nets and control polygons (odd domains, uneven
// knots, far from the origin) the record is at least the distance measured on a dense grid, and
// close to it.

#include "interface/registry_fixture.h"
#include "support/hard_fitting.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;

// The rounding of coordinates as large as the largest of `points`: differences measured far from
// the origin carry it.
double roundingOf(const std::vector<double>& points)
{
    double largest = 0.0;
    for (const double c : points)
        largest = std::max(largest, std::abs(c));
    // The allowance is relative, about 3.6 times the double epsilon of 2.2e-16: with a largest
    // coordinate of 1e4 it is 8e-12. It scales with the coordinates and not with the size of the
    // net, because subtracting two nearby points far from the origin keeps the rounding of the
    // large coordinates.
    return 8e-16 * largest;
}

Eigen::Vector3d surfacePoint(int surface, double u, double v)
{
    const HostPoint3D p = evaluate_surface_at_parameter(surface, u, v);
    return {p.x, p.y, p.z};
}

class FairingDeviationBoundTest : public tolvane_test::RegistryTest {};

TEST_F(FairingDeviationBoundTest, TheRecordedSurfaceDeviationBoundsTheDistanceMeasuredDensely)
{
    HardInputRandom random(7906);
    for (int c = 0; c < 12; ++c) {
        const int n = random.integer(6, 14);
        const int m = random.integer(6, 14);
        // The net brings its own knots in both directions. Their first and last entries give the
        // domain sampled below, which therefore need not be 0 to 1.
        const auto net = tolvane::test_support::noisyBicubicNet(random, n, m, 0.02);
        const int source = create_surface_bspline(net.points.data(), n, m, net.uKnots.data(),
                                                  static_cast<int>(net.uKnots.size()), net.vKnots.data(),
                                                  static_cast<int>(net.vKnots.size()), 3, 3);
        ASSERT_GT(source, 0) << tolvane_test::lastError();
        const int type = random.integer(0, 3);
        const int faired =
            fair_surface_advanced(source, type, 1.0, 1.0, 1.0, 300, 0, 1e-12, 0.05 * net.size, 1, 0);
        SCOPED_TRACE(::testing::Message() << "case " << c << ": " << n << " x " << m << ", size " << net.size
                                          << ", energy " << type);
        ASSERT_GT(faired, 0) << tolvane_test::lastError();
        // Starts negative so that a call returning 0 without writing the record would fail the
        // lower check below.
        double recorded = -1.0;
        ASSERT_EQ(get_fairing_deviation(faired, &recorded), 0);
        const double u0 = net.uKnots.front(), u1 = net.uKnots.back();
        const double v0 = net.vKnots.front(), v1 = net.vKnots.back();
        double measured = 0.0;
        // The grid has 201 x 201 points and includes the edges of the domain.
        for (int i = 0; i <= 200; ++i) {
            for (int j = 0; j <= 200; ++j) {
                const double u = u0 + (u1 - u0) * i / 200.0;
                const double v = v0 + (v1 - v0) * j / 200.0;
                // Both surfaces are read at the same (u, v), so this is the distance between
                // matching parameters. It can't be smaller than the distance to the closest point
                // of the source.
                measured = std::max(measured, (surfacePoint(faired, u, v) - surfacePoint(source, u, v)).norm());
            }
        }
        // A grid maximum can only fall short of the true maximum, so a record that bounds the
        // distance can't lie below it by more than rounding.
        EXPECT_GE(recorded, measured - roundingOf(net.points));
        // The upper check keeps the bound tight. With a measured 0.010 the record may reach
        // 0.0102, so a bound that is merely large enough fails.
        EXPECT_LE(recorded, 1.02 * measured + roundingOf(net.points));
        delete_surface(faired);
        delete_surface(source);
    }
}

TEST_F(FairingDeviationBoundTest, TheRecordedCurveDeviationBoundsTheDistanceMeasuredDensely)
{
    HardInputRandom random(7907);
    for (int c = 0; c < 40; ++c) {
        const int n = random.integer(8, 60);
        const auto net = tolvane::test_support::noisyBicubicNet(random, n, 4, 0.03);
        // The u knots belong to n control points of degree 3, so the curve takes exactly n points,
        // the first 3 * n doubles of the net.
        const std::vector<double> row(net.points.begin(), net.points.begin() + 3 * n);
        const int source =
            create_curve_bspline(row.data(), n, net.uKnots.data(), static_cast<int>(net.uKnots.size()), 3);
        ASSERT_GT(source, 0) << tolvane_test::lastError();
        const int faired = fair_curve_advanced(source, 0, 1.0, 1.0, 0.8, 300, 0, 1e-12, 0.05 * net.size, 1, 0,
                                               0.3, 0.5, 1);
        SCOPED_TRACE(::testing::Message() << "case " << c << ": " << n << " points, size " << net.size);
        ASSERT_GT(faired, 0) << tolvane_test::lastError();
        double recorded = -1.0;
        ASSERT_EQ(get_fairing_deviation(faired, &recorded), 0);
        const double t0 = net.uKnots.front(), t1 = net.uKnots.back();
        double measured = 0.0;
        // A cubic on at most 60 control points has at most 57 spans, so the 20000 steps give about
        // 350 samples or more per span on average; uneven knots leave the short spans with fewer.
        for (int k = 0; k <= 20000; ++k) {
            const double t = t0 + (t1 - t0) * k / 20000.0;
            Eigen::Vector3d a, b;
            ASSERT_EQ(evaluate_curve_position(faired, t, &a.x(), &a.y(), &a.z()), 0);
            ASSERT_EQ(evaluate_curve_position(source, t, &b.x(), &b.y(), &b.z()), 0);
            measured = std::max(measured, (a - b).norm());
        }
        // The rounding is taken from the curve's own points, not from the whole net they were cut
        // from.
        EXPECT_GE(recorded, measured - roundingOf(row));
        EXPECT_LE(recorded, 1.02 * measured + roundingOf(row));
    }
}

} // namespace
