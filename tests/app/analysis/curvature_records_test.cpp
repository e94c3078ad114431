// Statistics, inflection grouping, the colour map and rescaling of stored combs.
#include "analysis/curvature_computation.h"
#include "analysis/curvature_visualization.h"

#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>

#include <cmath>
#include <limits>

namespace {

using Engine = CurvatureComputationEngine;

// Every sample lies on the x axis with its normal along +y, so the comb length can be read from
// the y component alone: curvature 0.5 at scale 1 gives the vector (0, 0.5, 0). The length uses
// the absolute curvature, while the radius keeps the sign (-0.2 gives -5) and becomes infinite for
// a straight spot.
CurvaturePoint point_with(double curvature, double x = 0.0, double scale = 1.0)
{
    const Eigen::Vector3d normal(0, 1, 0);
    return {{x, std::nullopt}, Eigen::Vector3d(x, 0, 0), curvature, normal, Eigen::Vector3d(1, 0, 0),
            normal * std::abs(curvature) * scale, curvature != 0 ? 1 / curvature : std::numeric_limits<double>::infinity()};
}

// Builds a record by hand, without the engine, so the drawing tests depend on known samples only.
// The inflection indices are stored unchecked, which lets a test pass one that lies past the
// samples.
CurvatureAnalysisPtr curve_result(int handle, const std::vector<double>& curvatures, std::vector<int> inflections = {})
{
    auto result = std::make_shared<CurvatureAnalysisResult>();
    result->entity_handle = handle;
    result->entity_type = "curve";
    for (std::size_t i = 0; i < curvatures.size(); ++i) {
        // The index serves as both curve parameter and x coordinate, so samples stay distinct and
        // one unit apart.
        result->points.push_back(point_with(curvatures[i], static_cast<double>(i)));
    }
    result->sample_count = static_cast<int>(curvatures.size());
    result->inflection_points = std::move(inflections);
    return result;
}

// Counts line cells, not points: three samples joined by separate segments give 2, three needles
// give 3.
vtkIdType line_count(const vtkSmartPointer<vtkActor>& actor)
{
    return vtkPolyData::SafeDownCast(actor->GetMapper()->GetInput())->GetNumberOfLines();
}

TEST(CurvatureStatistics, SixFiguresOfTheValues)
{
    // The deviation divides by the count, not by the count less one: the squares 2.25 + 0.25 +
    // 0.25 + 2.25 sum to 5, and 5 / 4 = 1.25. With an even count the median is the mean of the
    // middle two, 2 and 3.
    const auto stats = Engine::_compute_statistics({1, 2, 3, 4});
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->min, 1.0);
    EXPECT_EQ(stats->max, 4.0);
    EXPECT_EQ(stats->mean, 2.5);
    EXPECT_EQ(stats->median, 2.5);
    EXPECT_DOUBLE_EQ(stats->std_dev, std::sqrt(1.25));
    EXPECT_EQ(stats->range, 3.0);
    const auto single = Engine::_compute_statistics({-0.5});
    EXPECT_EQ(single->median, -0.5);
    EXPECT_EQ(single->std_dev, 0.0);
    EXPECT_FALSE(Engine::_compute_statistics({}).has_value());
    // NaN stands in the middle on purpose. Comparisons with NaN are false, so a plain scan for the
    // smallest value would step over it and report 1.
    EXPECT_TRUE(std::isnan(Engine::_compute_statistics({1, std::nan(""), 3})->min));
}

TEST(CurvatureParameters, EvenlySpacedWithTheEndExact)
{
    // The last value is compared exactly, since adding a step of 0.1 six times may miss 0.7 by
    // rounding.
    const auto values = Engine::_generate_curve_parameters(0.1, 0.7, 7);
    ASSERT_EQ(values.size(), 7U);
    EXPECT_EQ(values.front(), 0.1);
    EXPECT_EQ(values.back(), 0.7);
    // One sample has no interval to divide, so it takes the start of the range.
    EXPECT_EQ(Engine::_generate_curve_parameters(2, 5, 1), std::vector<double>{2.0});
    EXPECT_TRUE(Engine::_generate_curve_parameters(2, 5, 0).empty());
    EXPECT_EQ(Engine::_generate_curve_parameters(0, 1, 3, SamplingMethod::ADAPTIVE),
              Engine::_generate_curve_parameters(0, 1, 3, SamplingMethod::UNIFORM_PARAMETER));
}

TEST(InflectionFilter, NearbyInflectionsKeepTheStrongestMember)
{
    // A flat profile makes the change zero everywhere except next to the one raised sample.
    // Samples 11 and 13 see 0.9 on one side, while 12 itself has 0.5 on both sides.
    std::vector<double> curvatures(100, 0.5);
    curvatures[12] = 0.9; // around 13 the change of |curvature| is largest
    const auto points = curve_result(1, curvatures)->points;
    const struct {
        std::vector<int> raw;
        std::vector<int> kept;
    } cases[] = {
        {{10, 11}, {10, 11}},         // two are kept as they are
        {{30, 10, 12}, {10, 30}},     // {10, 12} and {30}; all changes equal: the head
        {{10, 13, 16}, {13, 16}},     // {10, 13}, {16}: 13 changes most
        {{0, 1, 2, 99}, {0, 99}},     // no change across any member: the head
    };
    // In the third case 10 to 13 and 13 to 16 are equal gaps, yet 16 starts a new group, so the
    // gap to the previous member does not decide alone. The second case also shows that unsorted
    // input comes back in ascending order.
    for (const auto& c : cases) {
        EXPECT_EQ(Engine::_filter_inflection_points(points, c.raw), c.kept);
    }
}

TEST(CurvatureColors, FixedGainsPerScheme)
{
    // The rows fit a brightness of 10 * |curvature| for RED_BLUE and GRAYSCALE, cut to whole
    // numbers: 0.05 gives 0.5 * 255 = 127.5, hence 127. HEAT reaches its end at 0.2, and RAINBOW
    // spans -1 to 1. Each NaN row equals a fully saturated colour of its scheme.
    const double nan = std::nan("");
    const struct {
        CombColorScheme scheme;
        double curvature;
        RgbColor color;
    } cases[] = {
        {CombColorScheme::RED_BLUE, 0.05, {127, 0, 0}},     {CombColorScheme::RED_BLUE, -0.05, {0, 0, 127}},
        {CombColorScheme::RED_BLUE, 0.0, {0, 0, 0}},        {CombColorScheme::RED_BLUE, 0.3, {255, 0, 0}},
        {CombColorScheme::RED_BLUE, nan, {0, 0, 255}},      {CombColorScheme::HEAT, 0.0, {0, 0, 255}},
        {CombColorScheme::HEAT, 0.05, {0, 255, 255}},       {CombColorScheme::HEAT, 0.1, {0, 255, 0}},
        {CombColorScheme::HEAT, 0.15, {255, 255, 0}},       {CombColorScheme::HEAT, -0.2, {255, 0, 0}},
        {CombColorScheme::HEAT, nan, {255, 0, 0}},          {CombColorScheme::RAINBOW, -1.0, {255, 0, 0}},
        {CombColorScheme::RAINBOW, -0.5, {255, 255, 0}},    {CombColorScheme::RAINBOW, 0.0, {0, 255, 0}},
        {CombColorScheme::RAINBOW, 0.5, {0, 255, 255}},     {CombColorScheme::RAINBOW, 2.0, {0, 0, 255}},
        {CombColorScheme::RAINBOW, nan, {0, 0, 255}},       {CombColorScheme::GRAYSCALE, 0.05, {127, 127, 127}},
        {CombColorScheme::GRAYSCALE, 1.0, {255, 255, 255}}, {CombColorScheme::GRAYSCALE, nan, {255, 255, 255}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CurvatureCombVisualizer::_curvature_to_color(c.curvature, c.scheme), c.color)
            << static_cast<int>(c.scheme) << " " << c.curvature;
    }
}

TEST(CombVisualizer, CombinedDrawsNeedlesColouredCurveAndMarkers)
{
    auto renderer = vtkSmartPointer<vtkRenderer>::New();
    CurvatureCombVisualizer visualizer(renderer);
    const auto& actors = visualizer.visualize_curve_curvature(curve_result(7, {0.1, -0.2, 0.3}, {1, 3}),
                                                              CombDisplayMode::COMBINED);
    ASSERT_EQ(actors.size(), 3U); // the index 3 is past the samples: no marker
    // Each sample gets its needle, the negative one included; the coloured curve then has one
    // segment fewer than there are samples.
    EXPECT_EQ(line_count(actors[0]), 3);
    EXPECT_EQ(line_count(actors[1]), 2);
    EXPECT_EQ(actors[2]->GetProperty()->GetColor()[2], 0.0);
    EXPECT_EQ(renderer->GetActors()->GetNumberOfItems(), 3);

    // Drawing handle 7 again replaces its actors. If the old ones stayed in the renderer, the
    // count would be 4 instead of 1.
    visualizer.visualize_curve_curvature(curve_result(7, {0.1}), CombDisplayMode::NEEDLES_ONLY);
    EXPECT_EQ(renderer->GetActors()->GetNumberOfItems(), 1);
    visualizer.remove_all_visualizations();
    EXPECT_EQ(renderer->GetActors()->GetNumberOfItems(), 0);
    EXPECT_TRUE(visualizer.comb_actors.empty());
    EXPECT_TRUE(visualizer.active_analyses.empty());
}

TEST(CombVisualizer, RescaleKeepsModeSchemeAndWidth)
{
    auto renderer = vtkSmartPointer<vtkRenderer>::New();
    CurvatureCombVisualizer visualizer(renderer);
    const auto result = curve_result(7, {0.5, -0.5, 0.25});
    visualizer.visualize_curve_curvature(result, CombDisplayMode::COMBINED, CombColorScheme::RAINBOW, 3.0);
    // Only the handle and the new scale are passed, so mode, scheme and width must be remembered
    // from the first drawing.
    visualizer.update_scale_factor(7, 2.5);

    // The new scale shows through the caller's own pointer, so the visualizer works on the shared
    // record. The first comb vector becomes 0.5 * 2.5 = 1.25 long.
    EXPECT_EQ(result->scale_factor, 2.5);
    EXPECT_NEAR(result->points[0].comb_vector.y(), 1.25, 1e-15);
    const auto& actors = visualizer.comb_actors.at(7);
    ASSERT_EQ(actors.size(), 2U);
    EXPECT_EQ(actors[0]->GetProperty()->GetLineWidth(), 3.0f);
    EXPECT_EQ(line_count(actors[1]), 2); // the coloured curve is still there
    auto* colors = vtkPolyData::SafeDownCast(actors[0]->GetMapper()->GetInput())->GetPointData()->GetScalars();
    const RgbColor rainbow = CurvatureCombVisualizer::_curvature_to_color(0.5, CombColorScheme::RAINBOW);
    // Green tells the schemes apart here: RAINBOW gives 255 for 0.5, while RED_BLUE and HEAT would
    // give 0.
    EXPECT_EQ(colors->GetComponent(0, 1), rainbow[1]);
    EXPECT_EQ(renderer->GetActors()->GetNumberOfItems(), 2);

    // A zero scale is refused before the record is changed, so 2.5 must survive the exception.
    EXPECT_THROW(visualizer.update_scale_factor(7, 0.0), std::invalid_argument);
    EXPECT_EQ(result->scale_factor, 2.5);
    visualizer.update_scale_factor(99, 3.0); // not shown: nothing happens
}

TEST(CombVisualizer, SurfaceHeatMapIsOneCloudOfColouredPoints)
{
    // No renderer is given; the actors must still be built and returned.
    CurvatureCombVisualizer visualizer;
    auto result = curve_result(40001, {0.1, 0.1, 0.1, 0.1});
    result->entity_type = "surface";
    const auto& cloud = visualizer.visualize_surface_curvature(result);
    ASSERT_EQ(cloud.size(), 1U);
    auto* data = vtkPolyData::SafeDownCast(cloud[0]->GetMapper()->GetInput());
    EXPECT_EQ(data->GetNumberOfVerts(), 4);
    EXPECT_EQ(cloud[0]->GetProperty()->GetPointSize(), 6.0f);
    // For a surface, COMBINED yields a single actor with one needle per sample and no coloured
    // curve, because the samples form no path.
    const auto& needles = visualizer.visualize_surface_curvature(result, CombDisplayMode::COMBINED);
    ASSERT_EQ(needles.size(), 1U);
    EXPECT_EQ(line_count(needles[0]), 4);
}

} // namespace
