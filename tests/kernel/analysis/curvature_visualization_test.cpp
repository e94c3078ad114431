// Curvature display data against closed forms: a sphere of radius R (Gaussian 1/R², mean ±1/R,
// normals radial) and a plane (no curvature), and the colour maps at their break points.

#include "analysis/curvature_visualization.h"
#include "interface/registry_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using orn::analysis::Color;
using orn::analysis::CurvatureVisualization;

// GoogleTest builds a new fixture for each test, so a comb scale or colour map set in one does not
// reach the next.
class CurvatureDisplay : public tolvane_test::RegistryTest {
protected:
    CurvatureVisualization visualization;
};

void expectColor(const Color& c, double r, double g, double b)
{
    // The channels are interpolated and get a small margin, while alpha must be exactly opaque.
    EXPECT_NEAR(c.r, r, 1e-12);
    EXPECT_NEAR(c.g, g, 1e-12);
    EXPECT_NEAR(c.b, b, 1e-12);
    EXPECT_EQ(c.a, 1.0);
}

// Teeth on a sphere stand along the radius with length scale / R.
TEST_F(CurvatureDisplay, CombsOnASphereAreScaleOverRadius)
{
    constexpr double R = 2.5;
    const int sphere = create_surface_sphere(1, 2, 3, R);
    // With scale 3 and radius 2.5 each tooth should be 3 / 2.5 = 1.2 long.
    visualization.set_comb_scale(3.0);
    const auto combs = visualization.render_curvature_combs(storedSurface(sphere), 7, 9);
    ASSERT_EQ(combs.size(), 63U);
    for (const auto& comb : combs) {
        // Subtracting the centre gives the outward radius, the direction a tooth must follow.
        const Eigen::Vector3d radial = (comb.position.asVector() - Eigen::Vector3d(1, 2, 3));
        EXPECT_NEAR(radial.norm(), R, 1e-9);
        if (comb.comb_vector.asVector().norm() == 0.0)
            continue; // a pole, where the sphere's parameterisation has no tangent plane
        EXPECT_NEAR(comb.comb_vector.asVector().norm(), 3.0 / R, 1e-6);
        // The absolute value accepts teeth pointing inwards or outwards, since that depends on
        // which way the surface normal faces.
        EXPECT_NEAR(std::abs(comb.comb_vector.asVector().normalized().dot(radial.normalized())), 1.0, 1e-9);
    }
    const auto statistics = visualization.analyze_surface_curvature(storedSurface(sphere), 5, 5);
    EXPECT_EQ(statistics.sample_count, 25);
    // For R = 2.5 this is 0.16. A sample averaged in as zero would pull the result below it, so
    // the tight margin also checks how degenerate points are treated.
    EXPECT_NEAR(statistics.avg_gaussian, 1 / (R * R), 1e-6);
    // The sign of mean curvature follows the normal's direction, so only its size, 0.4, is
    // compared.
    EXPECT_NEAR(std::abs(statistics.avg_mean), 1 / R, 1e-6);

    orn::analysis::BoundaryEdge edge(2, 0.0, 1.0, 11);
    const auto along = visualization.render_boundary_curvature_combs(storedSurface(sphere), edge);
    EXPECT_EQ(along.size(), 11U);
    // An edge code outside 0 to 3 yields an empty list instead of an error.
    edge.edge_type = 5;
    EXPECT_TRUE(visualization.render_boundary_curvature_combs(storedSurface(sphere), edge).empty());
}

// A plane has no curvature: zero teeth, grey (an empty range), zero statistics.
TEST_F(CurvatureDisplay, PlaneGivesFlatGreyCombs)
{
    const int plane = create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0);
    const auto combs = visualization.render_curvature_combs(storedSurface(plane), 3, 3);
    ASSERT_EQ(combs.size(), 9U);
    for (const auto& comb : combs) {
        EXPECT_EQ(comb.comb_vector.asVector().norm(), 0.0);
        expectColor(comb.color, 0.5, 0.5, 0.5);
    }
    // One sample in a direction does not make a grid, so nothing is returned; a handle with no
    // stored surface likewise gives empty data and a zero count below.
    EXPECT_TRUE(visualization.render_curvature_combs(storedSurface(plane), 1, 3).empty());
    EXPECT_TRUE(visualization.render_gaussian_curvature_heatmap(storedSurface(99999), 3, 3).points.empty());
    EXPECT_EQ(visualization.analyze_surface_curvature(storedSurface(99999), 3, 3).sample_count, 0);
}

TEST_F(CurvatureDisplay, ColourMapsAtTheirBreakPoints)
{
    // Each row holds a value and its red, green and blue. No map type has been set yet, so this is
    // also the default map.
    const double rainbow[][4] = {{0, 0, 0, 1}, {0.25, 0, 1, 1}, {0.5, 0, 1, 0}, {0.75, 1, 1, 0}, {1, 1, 0, 0}};
    for (const auto& row : rainbow)
        expectColor(visualization.map_value_to_color(row[0], 0, 1), row[1], row[2], row[3]);
    // Values below the range take the colour of its low end.
    expectColor(visualization.map_value_to_color(-5, 0, 1), 0, 0, 1);
    // Equal limits leave nothing to scale by, so the result is grey whatever the value.
    expectColor(visualization.map_value_to_color(7, 3, 3), 0.5, 0.5, 0.5);
    visualization.set_color_map_type(orn::analysis::HEAT);
    expectColor(visualization.map_value_to_color(1, 0, 1), 1, 1, 1); // clamped, not 1.02
    // An unknown map type falls back to the rainbow, whose midpoint is green.
    visualization.set_color_map_type(static_cast<orn::analysis::ColorMapType>(9));
    expectColor(visualization.map_value_to_color(0.5, 0, 1), 0, 1, 0);
    // A negative scale is replaced by 0.1, not ignored: the scale in force before the call plays
    // no part here.
    visualization.set_comb_scale(-3);
    EXPECT_EQ(visualization.comb_scale(), 0.1);
}

// Highlights stand at the analyser's real boundary samples, green up to the tolerance.
TEST_F(CurvatureDisplay, HighlightsStandAtTheBoundarySamples)
{
    // Two bicubic patches meeting along y = 1, the second lifted by 0.001.
    auto patch = [](double y0, double lift) {
        std::vector<double> points;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const double x = i / 3.0;
                const double y = y0 + j / 3.0;
                // The last row of the first patch and the first row of the second both have y = 1,
                // so their heights differ only by the lift and the gap is 0.001 along the whole
                // seam.
                points.insert(points.end(), {x, y, lift + 0.2 * std::sin(x + y)});
            }
        return create_surface_bspline_clamped(points.data(), 4, 4, 3, 3);
    };
    const int first = patch(0.0, 0.0);
    const int second = patch(1.0, 0.001);
    orn::analysis::ContinuityAnalyzer analyzer;
    // Code 3 is the largest v of the first patch and code 2 the smallest v of the second, which
    // meet at y = 1. Nine samples from 0.2 to 0.8 step by 0.075, so the fifth lies at x = 0.5.
    const orn::analysis::BoundaryEdge edge(3, 0.2, 0.8, 9);
    const orn::analysis::BoundaryEdge other(2, 0.2, 0.8, 9);
    const auto g0 = analyzer.analyze_g0_continuity(storedSurface(first), storedSurface(second), edge, other);
    const auto g1 = analyzer.analyze_g1_continuity(storedSurface(first), storedSurface(second), edge, other);
    const auto g2 = analyzer.analyze_g2_continuity(storedSurface(first), storedSurface(second), edge, other);
    ASSERT_FALSE(g0.sample_points.empty()) << g0.report;
    // All three highlight functions must place their points on the seam, whichever measure
    // supplies the colours.
    for (const auto& data : {visualization.highlight_g0_gaps(g0), visualization.highlight_g1_discontinuities(g1),
                             visualization.highlight_g2_discontinuities(g2)}) {
        ASSERT_EQ(data.points.size(), 9U);
        ASSERT_EQ(data.colors.size(), 9U);
        for (std::size_t k = 0; k < 9; ++k) {
            EXPECT_NEAR(data.points[k].y(), 1.0, 1e-12);
            EXPECT_NEAR(data.points[k].x(), 0.2 + 0.6 * k / 8.0, 1e-9);
        }
    }
    // Working on a copy of a real result keeps its samples and tolerance, so the gap distances
    // alone drive the colour. A gap equal to the tolerance must still be green, and twice the
    // tolerance fully red.
    auto exact = g0;
    exact.gap_distances.assign(9, exact.tolerance);
    expectColor(visualization.highlight_g0_gaps(exact).colors[0], 0, 1, 0);
    exact.gap_distances.assign(9, 2 * exact.tolerance);
    expectColor(visualization.highlight_g0_gaps(exact).colors[0], 1, 0, 0);
}

} // namespace
