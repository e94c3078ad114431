// Parameters for point clouds: the layouts of the four methods on small known inputs, quality
// measures against isometric and collapsed assignments, the local search lowering a measured
// distortion, projection onto a known surface, and the grid, ordering, validation and export
// utilities.

#include "foundation/debug_output.h"
#include "reconstruction/parameterization_utils.h"
#include "reconstruction/parameterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>

namespace {

using orn::foundation::Point3D;
using namespace orn::geometry::zevovid_ozidur4;

// The label goes into each failure message, because the table-driven tests below run many cases
// through this one helper and a bare index would not tell which case failed.
void expectPairs(const Parameterization& actual, const Parameterization& expected, const char* label)
{
    // A failed ASSERT returns from this helper only, which keeps the loop from indexing past the
    // shorter vector. The calling test goes on with its next case.
    ASSERT_EQ(actual.size(), expected.size()) << label;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].first, expected[i].first, 1e-12) << label << " pair " << i;
        EXPECT_NEAR(actual[i].second, expected[i].second, 1e-12) << label << " pair " << i;
    }
}

// Points (spacing h) of an n x n grid in the plane z = 0, with their isometric parameters.
void squareGrid(int n, double h, std::vector<Point3D>& points, Parameterization& params)
{
    // Points and parameters are appended in step with i outer, so entry i * n + j of both vectors
    // belongs together. With n = 6 and h = 0.2 the last coordinate is 5 * 0.2 = 1, and the
    // parameters fill the unit square.
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            points.emplace_back(i * h, j * h, 0.0);
            params.emplace_back(i * h, j * h);
        }
    }
}

TEST(ParameterizerTest, MethodsLayOutSmallInputsAsDescribed)
{
    const std::vector<Point3D> line{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    const std::vector<Point3D> uneven{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}};
    const std::vector<Point3D> same(4, Point3D(1, 1, 1));
    // The gaps 1 and 2 weigh 1 and sqrt(2), so the middle point has t = 1 / 2.414 = 0.414 and s =
    // 0.828. Chord length would give t = 1/3 instead, which lets this case tell the two methods
    // apart.
    const double centripetal = 2.0 / (1.0 + std::sqrt(2.0)); // s = 2 t of the first gap
    struct Case {
        const char* label;
        ParameterizationMethod method;
        std::vector<Point3D> points;
        Parameterization expected;
    };
    // Besides the layouts, the table holds the edge cases: projection with no surface gives the
    // chord-length row, coincident points have no total length to divide by and get the uniform
    // corners, a single point lands in the middle of the square, and no points give no pairs.
    const Case cases[] = {
        {"chord, equal gaps", ParameterizationMethod::CHORD_LENGTH, line, {{0, 0}, {1, 0.5}, {0, 1}}},
        {"projection without a surface", ParameterizationMethod::PROJECTION, line, {{0, 0}, {1, 0.5}, {0, 1}}},
        {"centripetal", ParameterizationMethod::CENTRIPETAL, uneven, {{0, 0}, {centripetal, 0}, {0, 1}}},
        {"uniform, two points", ParameterizationMethod::UNIFORM, {{0, 0, 0}, {5, 0, 0}}, {{0, 1}, {1, 1}}},
        {"coincident points fall back to uniform", ParameterizationMethod::CHORD_LENGTH, same,
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {"one point", ParameterizationMethod::CENTRIPETAL, {{3, 4, 5}}, {{0.5, 0.5}}},
        {"no points", ParameterizationMethod::UNIFORM, {}, {}},
    };
    for (const Case& c : cases)
        expectPairs(Parameterizer(c.method, true).parameterize_points(c.points), c.expected, c.label);
    EXPECT_EQ(Parameterizer::compute_cumulative_distances(uneven), (std::vector<double>{0, 1, 3}));
    // The distances start with a zero before any gap is added, so even an empty input returns one
    // entry. The result's size is therefore not the point count in that case.
    EXPECT_EQ(Parameterizer::compute_cumulative_distances({}), std::vector<double>{0});
}

TEST(ParameterizerTest, QualityMeasuresIsometricAndCollapsedAssignments)
{
    std::vector<Point3D> points;
    Parameterization params;
    squareGrid(6, 0.2, points, params);
    // Each pair equals the x and y of its point, so distances in the parameters equal distances in
    // space and the distortion vanishes. The pairs reach 0 and 1 on both axes, hence full coverage
    // and an aspect ratio of 1.
    const ParameterizationMetrics isometric = Parameterizer::evaluate_quality(points, params);
    EXPECT_NEAR(isometric.distortion_measure, 0.0, 1e-12);
    EXPECT_NEAR(isometric.coverage_ratio, 1.0, 1e-12);
    EXPECT_NEAR(isometric.aspect_ratio, 1.0, 1e-12);
    EXPECT_NEAR(isometric.uniformity_ratio, std::sqrt(2.0) / 0.2, 1e-9); // corner to corner over one step
    EXPECT_EQ(isometric.clustered_points, 0);
    EXPECT_TRUE(isometric.is_good_quality);
    EXPECT_NE(isometric.report.find("Clustered points: 0/36"), std::string::npos);

    // All 36 pairs coincide, so the largest and the smallest pair distance are both zero. The
    // ratios must come out as a defined 1.0 rather than 0 / 0, the covered area is 0, and all 36
    // points count as clustered.
    const Parameterization collapsed(points.size(), {0.3, 0.3});
    const ParameterizationMetrics poor = Parameterizer::evaluate_quality(points, collapsed);
    EXPECT_EQ(poor.uniformity_ratio, 1.0);
    EXPECT_EQ(poor.coverage_ratio, 0.0);
    EXPECT_EQ(poor.aspect_ratio, 1.0);
    EXPECT_EQ(poor.clustered_points, 36);
    // The report must end with the verdict itself, without a trailing newline, or the last four
    // characters would not be the word.
    EXPECT_EQ(poor.report.substr(poor.report.size() - 4), "POOR");

    // Three points against two pairs are reported through the result, not by a throw. The
    // clustered count is then the number of points, 3, and not the number of pairs.
    const ParameterizationMetrics invalid = Parameterizer::evaluate_quality({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
                                                                            {{0, 0}, {1, 1}});
    EXPECT_EQ(invalid.clustered_points, 3);
    EXPECT_EQ(invalid.report, "Invalid input: size mismatch or empty data");
}

TEST(ParameterizerTest, LocalSearchLowersTheMeasuredDistortion)
{
    std::vector<Point3D> points;
    Parameterization truth;
    squareGrid(6, 0.2, points, truth);
    // Parameters squeezed towards the centre: every distance is 0.8 of its true length.
    Parameterization squeezed;
    // The map sends 0 to 0.1 and 1 to 0.9. Each distance shrinks by the same factor, so the
    // relative error is |0.8 - 1| = 0.2 for all pairs, the value expected of the measure further
    // down.
    for (const auto& [u, v] : truth)
        squeezed.emplace_back(0.5 + 0.8 * (u - 0.5), 0.5 + 0.8 * (v - 0.5));
    const Parameterizer parameterizer(ParameterizationMethod::CHORD_LENGTH, true);
    // With zero iterations the input must come back bit for bit, which the exact comparison
    // demands.
    EXPECT_EQ(parameterizer.optimize_parameters(points, squeezed, 0), squeezed);
    const double before = Parameterizer::evaluate_quality(points, squeezed).distortion_measure;
    const Parameterization improved = parameterizer.optimize_parameters(points, squeezed, 3);
    const double after = Parameterizer::evaluate_quality(points, improved).distortion_measure;
    EXPECT_NEAR(before, 0.2, 1e-12);
    // Three iterations must take the distortion from 0.2 to below 0.18. A mere change in the last
    // digits would not pass.
    EXPECT_LT(after, 0.9 * before);

    ParameterizationMetrics metrics;
    const Parameterization controlled = parameterizer.parameterize_with_quality_control(points, metrics, 3);
    // Exact equality holds only if the metrics were measured on the very pairs returned, not on an
    // earlier candidate.
    EXPECT_EQ(metrics.distortion_measure, Parameterizer::evaluate_quality(points, controlled).distortion_measure);
    EXPECT_LE(metrics.distortion_measure,
              Parameterizer::evaluate_quality(points, parameterizer.parameterize_points(points)).distortion_measure);

    // A radius-0 adjustment around a pair no point has moves nothing.
    EXPECT_EQ(parameterizer.local_parameter_adjustment(points, squeezed, {0.123, 0.456}, 0.0), squeezed);
    // Around the centre the close points move halfway to their neighbours' mean.
    const Parameterization adjusted = parameterizer.local_parameter_adjustment(points, squeezed, {0.5, 0.5}, 2.0);
    EXPECT_EQ(adjusted, squeezed); // spacing 0.2: no two points are closer than 0.1 in space
}

TEST(ParameterizerTest, ProjectionFindsTheParametersOfTheNearestSurfacePoint)
{
    // A clamped cubic grid with its Greville net reproduces the linear map S(u, v) = (2u, v, 0.5).
    const ParametricGrid grid(3, 3, 4, 4);
    // For a clamped cubic with four control points per direction the Greville abscissae are 0,
    // 1/3, 2/3 and 1. The net is stored with u outer, so control point (i, j) has index i * 4 + j.
    std::vector<Point3D> net;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            net.emplace_back(2.0 * i / 3.0, j / 3.0, 0.5);
    // The first point gives u = 0.7 / 2 = 0.35 and v = 0.2, its height above the plane playing no
    // part. The third would need u = 1.25 and the last v = -1; both are held at the border of the
    // unit square.
    const std::vector<Point3D> points{{0.7, 0.2, 0.9}, {1.9, 0.95, 0.1}, {2.5, 0.4, 0.5}, {0.0, -1.0, 0.0}};
    const Parameterizer parameterizer(ParameterizationMethod::PROJECTION, true);
    expectPairs(parameterizer.projection_parameterization(points, net, grid),
                {{0.35, 0.2}, {0.95, 0.95}, {1.0, 0.4}, {0.0, 0.0}}, "plane");
    // Fifteen control points no longer match the 4 x 4 grid, and the mismatch must throw instead
    // of reading past the net.
    net.pop_back();
    EXPECT_THROW(parameterizer.projection_parameterization(points, net, grid), std::invalid_argument);
}

TEST(ParameterizationUtilitiesTest, GridsOrderingAndValidation)
{
    // Each point's x is its own index, so reading x from a slot tells which input point was put
    // there.
    std::vector<Point3D> seven;
    for (int k = 0; k < 7; ++k)
        seven.emplace_back(k, 0, 0);
    // Slots are filled with the first index running fastest: slot (1, 2) holds point 1 + 2 * 2 =
    // 5. Six slots take points 0 to 5 and the seventh is kept as an extra point rather than lost.
    const StructuredPointGrid grid = Parameterizer::create_structured_grid(seven, 2, 3);
    EXPECT_EQ(grid.points[1][0].x(), 1.0);
    EXPECT_EQ(grid.points[0][1].x(), 2.0);
    EXPECT_EQ(grid.points[1][2].x(), 5.0);
    ASSERT_EQ(grid.extra_points.size(), 1u);
    EXPECT_EQ(grid.extra_points[0].x(), 6.0);
    // Nine slots for seven points: slot (0, 2) gets the last one, index 2 * 3 = 6, and the slots
    // after it keep the default point.
    const StructuredPointGrid sparse = Parameterizer::create_structured_grid(seven, 3, 3);
    EXPECT_EQ(sparse.points[0][2].distanceTo(Point3D(6, 0, 0)), 0.0);
    EXPECT_EQ(sparse.points[2][2].distanceTo(Point3D()), 0.0); // no point left for the last slots

    // The pairs come out with the first index outer, (0, 0), (0, 1), (0.5, 0) and so on, which is
    // not the order in which the slots were filled. Code that matches pairs to the original points
    // has to allow for this.
    const Parameterizer parameterizer(ParameterizationMethod::UNIFORM, false);
    expectPairs(parameterizer.parameterize_structured_grid(StructuredPointGrid(3, 2)),
                {{0, 0}, {0, 1}, {0.5, 0}, {0.5, 1}, {1, 0}, {1, 1}}, "3 x 2");
    EXPECT_EQ(parameterizer.parameterize_structured_grid(grid).size(), 7u); // six slots and the extra point
    // A side with a single slot has no step to divide the range 0 to 1 by, so it is refused.
    EXPECT_THROW(parameterizer.parameterize_structured_grid(StructuredPointGrid(1, 4)), std::invalid_argument);

    // The result lists input indices in visiting order: starting at index 0, the indices 2, 3 and
    // 1 have x = 1, 2 and 3.
    EXPECT_EQ(Parameterizer::estimate_point_ordering({{0, 0, 0}, {3, 0, 0}, {1, 0, 0}, {2, 0, 0}}),
              (std::vector<int>{0, 2, 3, 1}));
    EXPECT_EQ(Parameterizer::compute_centroid(seven).x(), 3.0);
    // One pair can give two messages, one per coordinate, and a duplicate is reported at the later
    // of the two equal pairs. The exact vector also fixes the order of the messages.
    EXPECT_EQ(Parameterizer::validate_parameters({{0.5, 0.5}, {1.2, -0.1}, {0.5, 0.5}}),
              (std::vector<std::string>{"Parameter 1 u-coordinate out of bounds [0,1]",
                                        "Parameter 1 v-coordinate out of bounds [0,1]",
                                        "Duplicate parameter at index 2"}));
    EXPECT_EQ(Parameterizer::validate_parameters({}), std::vector<std::string>{"Empty parameter set"});
    // Ordering and equality comparisons with NaN are false, so these pairs count neither as out of
    // bounds nor as duplicates. An empty message list therefore does not show that the values are
    // finite.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(Parameterizer::validate_parameters({{nan, 0.5}, {nan, 0.5}}).empty());
}

TEST(ParameterizationUtilitiesTest, MethodAdviceTextsAndComparison)
{
    using namespace parameterization_utils;
    // The three clouds differ in how far their gaps spread about the mean: not at all for the even
    // one, 0.52 / 1.8 = 0.29 for the growing one, and about 26 / 46 = 0.58 for the wild one, which
    // jumps back to 0 at each second point.
    std::vector<Point3D> even;
    std::vector<Point3D> growing;
    std::vector<Point3D> wild;
    double x = 0.0;
    for (int i = 0; i < 10; ++i) {
        even.emplace_back(i, 0, 0);
        growing.emplace_back(x, 0, 0);
        x += 1.0 + 0.2 * i; // gaps spread about 0.3 of their mean
        wild.emplace_back(i % 2 == 0 ? 0.0 : 10.0 * i, 0, 0);
    }
    EXPECT_EQ(recommend_method(even), std::make_pair(ParameterizationMethod::UNIFORM, 0.9));
    EXPECT_EQ(recommend_method(growing).first, ParameterizationMethod::CHORD_LENGTH);
    EXPECT_EQ(recommend_method(wild), std::make_pair(ParameterizationMethod::CENTRIPETAL, 0.9));
    // Nine evenly spaced points get the same advice as ten but a confidence of 0.8 instead of 0.9,
    // so the count matters as well as the spacing.
    EXPECT_EQ(recommend_method({even.begin(), even.begin() + 9}), std::make_pair(ParameterizationMethod::UNIFORM, 0.8));
    EXPECT_EQ(recommend_method(std::vector<Point3D>(12, Point3D(1, 1, 1))).first, ParameterizationMethod::CENTRIPETAL);

    EXPECT_EQ(method_to_string(ParameterizationMethod::CENTRIPETAL), "CENTRIPETAL");
    EXPECT_EQ(method_to_string(static_cast<ParameterizationMethod>(9)), "UNKNOWN");
    EXPECT_EQ(method_from_string("PROJECTION"), ParameterizationMethod::PROJECTION);
    // Names are matched with their case, and a name that is not recognised falls back to chord
    // length without an error.
    EXPECT_EQ(method_from_string("uniform"), ParameterizationMethod::CHORD_LENGTH);
    EXPECT_EQ(method_from_string(""), ParameterizationMethod::CHORD_LENGTH);

    std::vector<Point3D> points;
    Parameterization truth;
    squareGrid(4, 0.3, points, truth);
    Parameterization stretched;
    // Halving v makes distances along that axis half of the true ones, while the second assignment
    // is isometric. The second must win.
    for (const auto& [u, v] : truth)
        stretched.emplace_back(u, 0.5 * v);
    const std::string text = compare_parameterizations(points, stretched, truth);
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(text.rfind("Parameterization Comparison:\n\nMethod 1:\n", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 35), "Winner: Method 2 (lower distortion)");
    const std::string tie = compare_parameterizations(points, truth, truth);
    EXPECT_EQ(tie.substr(tie.size() - 11), "Winner: Tie");
}

TEST(ParameterizationUtilitiesTest, ExportWritesOnlyWithDebugOutputOn)
{
    const std::string path = ::testing::TempDir() + "parameterization_export.txt";
    // A file left over from an earlier run would make the check that nothing was written fail.
    std::remove(path.c_str());
    // Five points but three pairs: only points that have a pair are written, so the file ends
    // after three data lines.
    const std::vector<Point3D> points{{1, 2, 3}, {4, 5, 6}, {7, 8, 9.5}, {0, 0, 0}, {1, 1, 1}};
    const Parameterization params{{0, 0}, {0.5, 0.25}, {1, 1}};
    EXPECT_FALSE(Parameterizer::export_parameterization(points, params, path));
    EXPECT_FALSE(std::ifstream(path).good());
    orn::foundation::setDebugOutputEnabled(true);
    const bool written = Parameterizer::export_parameterization(points, params, path);
    // The switch goes back off before the result is asserted, because a failing ASSERT leaves the
    // test at once and would leave debug output on for the tests that follow.
    orn::foundation::setDebugOutputEnabled(false);
    ASSERT_TRUE(written);
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"# ZevovidOzidur4 Parameterization Export", "# Format: x y z u v",
                                               "1 2 3 0 0", "4 5 6 0.5 0.25", "7 8 9.5 1 1"}));
    std::remove(path.c_str());
}

} // namespace
