/*
 * Measures distances between curves built from known geometry, so each expected value can be
 * worked out by hand. An arch over its chord, two parallel lines and an unknown handle cover the
 * cases.
 */
#include "boundary_fixtures.h"

#include "measurement/measurement.h"

#include <gtest/gtest.h>

namespace {

using namespace boundary_fixtures;

TEST(KernelCurveDistance, CurvesAreSampledNotTheirControlPolygons)
{
    REQUIRE_KERNEL();
    const measurement::CurveDistanceAnalyzer analyzer(&kernel());
    // A quadratic arch of height 5 over a line: its control polygon peaks at 10.
    const double arch[] = {0, 0, 0, 5, 10, 0, 10, 0, 0};
    const int curve = api().create_curve_bezier(arch, 3);
    const int base = api().create_curve_line(0, 0, 0, 10, 0, 0);
    const int parallel = api().create_curve_line(0, 1, 0, 10, 1, 0);
    ASSERT_GT(curve, 0);

    const auto offset = analyzer.measure_curve_to_curve_distance(base, parallel, 0.01);
    EXPECT_NEAR(offset.average_distance, 1.0, 1e-12);
    EXPECT_NEAR(offset.max_distance, 1.0, 1e-12);

    // At t = 0.5 the arch stands at 2 · 0.5 · 0.5 · 10 = 5. Its ends lie on the base, hence the
    // minimum of 0.
    const auto arched = analyzer.measure_curve_to_curve_distance(curve, base, 0.01);
    EXPECT_NEAR(arched.max_distance, 5.0, 0.01);
    EXPECT_NEAR(arched.min_distance, 0.0, 1e-12);

    const auto unknown = analyzer.measure_curve_to_curve_distance(curve, 29999, 0.01);
    EXPECT_EQ(unknown.sample_count, 0);
}

} // namespace
