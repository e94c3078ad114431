/*
 * Checks the distance analysis between two curves given as point lists, from its smallest steps up
 * to whole reports. The first tests call the geometric helpers directly on points whose distances
 * can be worked out by hand. The later ones run the analyzer on sampled segments and check
 * statistics, gap reports, scores and boundary comparisons built on such distances. Empty input
 * appears at nearly every level, because its result differs from call to call: infinity, 0, false
 * or an unset optional. The analyzers are local to their tests, so the tests share no state and
 * can run in any order.
 */
#include "measurement/measurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using measurement::CurveDistanceAnalyzer;
using measurement::Point3D;

// The distance to a curve without points. It is compared with EXPECT_EQ because infinity equals
// itself, while a tolerance check would subtract two infinities and get NaN.
constexpr double infinity = std::numeric_limits<double>::infinity();

// n points evenly spaced from `from` to `to`.
std::vector<Point3D> segment_points(const Point3D& from, const Point3D& to, int n)
{
    std::vector<Point3D> points;
    for (int i = 0; i < n; ++i) {
        // Needs n of at least 2, since a single point would divide 0 by 0. Both ends are included:
        // 11 points from x = 0 to x = 10 lie 1 apart.
        const double t = static_cast<double>(i) / (n - 1);
        points.push_back(Point3D::from_vector(from.to_array() + t * (to.to_array() - from.to_array())));
    }
    return points;
}

TEST(CurveDistanceGeometry, PointToSegmentTakesTheClampedProjection)
{
    struct Case {
        const char* name;
        Point3D point;
        double distance;
    };
    const Point3D start{0, 0, 0};
    const Point3D end{10, 0, 0};
    // (-3, 4, 0) projects to x = -3, outside the segment, so the start is the nearest point:
    // sqrt(3² + 4²) = 5. The point beyond the end gives the same 3-4-5 triangle at x = 10.
    for (const Case& c : {Case{"before the start", {-3, 4, 0}, 5.0}, Case{"beyond the end", {13, 4, 0}, 5.0},
                          Case{"over the middle", {5, 4, 0}, 4.0}, Case{"over the end", {10, 4, 0}, 4.0},
                          Case{"on the segment", {2.5, 0, 0}, 0.0}}) {
        EXPECT_DOUBLE_EQ(CurveDistanceAnalyzer::_point_to_segment_distance(c.point, start, end), c.distance)
            << c.name;
    }
    // Both ends coincide, so there is no direction to project on and the squared length is 0. The
    // result must be the plain distance to that point, 4 - 1 = 3.
    const Point3D p{1, 1, 1};
    EXPECT_DOUBLE_EQ(CurveDistanceAnalyzer::_point_to_segment_distance({1, 1, 4}, p, p), 3.0);
}

TEST(CurveDistanceGeometry, PolylineDistanceAndItsParameter)
{
    const std::vector<Point3D> polyline{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    EXPECT_EQ(CurveDistanceAnalyzer::_point_to_curve_distance({1, 1, 1}, {}), infinity);
    // One point forms no segment, so the distance is taken to the point itself: sqrt(3² + 4²) = 5.
    EXPECT_DOUBLE_EQ(CurveDistanceAnalyzer::_point_to_curve_distance({3, 4, 0}, {{0, 0, 0}}), 5.0);
    // The corner belongs to both segments and must come out as exactly 0.
    EXPECT_DOUBLE_EQ(CurveDistanceAnalyzer::_point_to_curve_distance({10, 0, 0}, polyline), 0.0);
    // (12, 5, 0) is 2 from the second segment, halfway along it: parameter (1 + 0.5) / 2.
    const auto nearest = CurveDistanceAnalyzer::_closest_point_on_curve({12, 5, 0}, polyline);
    EXPECT_DOUBLE_EQ(nearest.distance, 2.0);
    EXPECT_DOUBLE_EQ(nearest.parameter, 0.75);
}

TEST(CurveDistanceGeometry, HausdorffDistanceIsTheLargerDirectedDistance)
{
    const CurveDistanceAnalyzer analyzer;
    const std::vector<Point3D> a{{0, 0, 0}, {10, 0, 0}};
    const std::vector<Point3D> b{{0, 0, 0}, {5, 3, 0}, {10, 0, 0}};
    // Both points of a are also in b, so from a nothing is away from b.
    EXPECT_DOUBLE_EQ(CurveDistanceAnalyzer::_directed_hausdorff_distance(a, b), 0.0);
    // (5, 3, 0) is 3 above the middle of a's segment. Measured to a's two points alone it would be
    // sqrt(34), about 5.83, so this value holds only if distances are taken to segments.
    EXPECT_DOUBLE_EQ(CurveDistanceAnalyzer::_directed_hausdorff_distance(b, a), 3.0);
    EXPECT_DOUBLE_EQ(analyzer._calculate_hausdorff_distance(a, b), 3.0);
    // Taking the larger of 0 and 3 makes the result independent of the argument order.
    EXPECT_DOUBLE_EQ(analyzer._calculate_hausdorff_distance(b, a), 3.0);
    EXPECT_EQ(analyzer._calculate_hausdorff_distance(a, {}), infinity);
    // The directed distance is a maximum over the first list, so no points give 0, whereas points
    // with nothing to go to give infinity.
    EXPECT_DOUBLE_EQ(CurveDistanceAnalyzer::_directed_hausdorff_distance({}, a), 0.0);
    EXPECT_EQ(CurveDistanceAnalyzer::_directed_hausdorff_distance(a, {}), infinity);
}

TEST(CurveDistanceGeometry, ResamplingPicksSpreadIndices)
{
    std::vector<Point3D> ten;
    for (int i = 0; i < 10; ++i) {
        // Each x equals its index, so the x values of a resampled list tell which indices were
        // picked.
        ten.push_back({static_cast<double>(i), 0, 0});
    }
    const auto xs = [](const std::vector<Point3D>& points) {
        std::vector<double> values;
        for (const Point3D& p : points) {
            values.push_back(p.x);
        }
        return values;
    };
    // Four picks from indices 0 to 9 are 9 / 3 = 3 apart. With three picks the middle one falls at
    // 4.5 and index 4 is taken.
    EXPECT_EQ(xs(CurveDistanceAnalyzer::_resample_curve(ten, 4)), (std::vector<double>{0, 3, 6, 9}));
    EXPECT_EQ(xs(CurveDistanceAnalyzer::_resample_curve(ten, 3)), (std::vector<double>{0, 4, 9}));
    // Asking for more points than there are returns the ten that exist; resampling does not invent
    // points.
    EXPECT_EQ(CurveDistanceAnalyzer::_resample_curve(ten, 12).size(), 10u);
    EXPECT_EQ(xs(CurveDistanceAnalyzer::_resample_curve(ten, 1)), (std::vector<double>{0}));
    // Zero is a valid request with an empty answer, while a negative count is an error and throws.
    EXPECT_TRUE(CurveDistanceAnalyzer::_resample_curve(ten, 0).empty());
    EXPECT_THROW(CurveDistanceAnalyzer::_resample_curve(ten, -1), std::invalid_argument);
}

TEST(CurveDistanceGeometry, PointAtParameterInterpolatesBetweenIndices)
{
    const auto five = segment_points({0, 0, 0}, {4, 0, 0}, 5);
    // The parameter runs over the indices 0 to 4: 0.3 * 4 = 1.2, a fifth of the way from point 1
    // to point 2.
    EXPECT_DOUBLE_EQ(CurveDistanceAnalyzer::_get_point_at_parameter(five, 0.3)->x, 1.2);
    EXPECT_EQ(*CurveDistanceAnalyzer::_get_point_at_parameter(five, 0.5), (Point3D{2, 0, 0}));
    // Parameters outside [0, 1] are clamped to the first or last point, not extrapolated.
    EXPECT_EQ(*CurveDistanceAnalyzer::_get_point_at_parameter(five, -1), five.front());
    EXPECT_EQ(*CurveDistanceAnalyzer::_get_point_at_parameter(five, 2), five.back());
    EXPECT_FALSE(CurveDistanceAnalyzer::_get_point_at_parameter({}, 0.5));
}

TEST(CurveDistanceAnalysis, ParallelSegmentsAtKnownOffset)
{
    const CurveDistanceAnalyzer analyzer;
    const auto a = segment_points({0, 0, 0}, {10, 0, 0}, 11);
    const auto b = segment_points({0, 0.5, 0}, {10, 0.5, 0}, 7);
    const auto result = analyzer.analyze_curve_distance(a, b, 0.5);
    // The lists hold 11 and 7 points, so the 20 samples are a number of the analysis and not of
    // its input.
    EXPECT_EQ(result.sample_count, 20);
    // The offset is the same everywhere, so minimum, average and maximum coincide and the
    // deviation vanishes.
    EXPECT_NEAR(result.min_distance, 0.5, 1e-12);
    EXPECT_NEAR(result.average_distance, 0.5, 1e-12);
    EXPECT_NEAR(result.max_distance, 0.5, 1e-12);
    EXPECT_NEAR(result.std_deviation, 0.0, 1e-12);
    EXPECT_TRUE(result.gap_tolerance_passed) << "a maximum equal to the tolerance passes";
    // ASSERT ends the test if the optional is empty, before it is dereferenced below.
    ASSERT_TRUE(result.parameter_samples);
    // Each sample's parameter on curve 2 is where its nearest point lies, not a constant.
    EXPECT_NEAR(result.parameter_samples->at(10).second, result.parameter_samples->at(10).first, 1e-12);
}

TEST(CurveDistanceAnalysis, EmptyListsGiveTheEmptyResult)
{
    const CurveDistanceAnalyzer analyzer;
    const auto result = analyzer.analyze_curve_distance({}, {{0, 0, 0}}, 0.25);
    // Minimum and maximum keep the values a search would start from, infinity and 0.
    EXPECT_EQ(result.min_distance, infinity);
    EXPECT_EQ(result.max_distance, 0.0);
    EXPECT_EQ(result.sample_count, 0);
    // The maximum of 0 is below 0.25, yet the check must not pass: nothing was compared. The
    // tolerance asked for is still reported.
    EXPECT_FALSE(result.gap_tolerance_passed);
    EXPECT_EQ(result.gap_tolerance_value, 0.25);
    // A gap of 0.0 can therefore also mean that there was nothing to measure. Only the tolerance
    // check tells the two apart, by returning false.
    EXPECT_EQ(measurement::measure_curve_gap({}, {{0, 0, 0}}), 0.0);
    EXPECT_FALSE(measurement::check_curves_within_tolerance({}, {{0, 0, 0}}));
}

TEST(CurveDistanceAnalysis, GapReportIsMeasuredBothWays)
{
    // Curve 2 runs on beyond curve 1: measured from curve 1 alone nothing is a gap.
    const CurveDistanceAnalyzer analyzer;
    const auto shorter = segment_points({0, 0, 0}, {10, 0, 0}, 11);
    const auto longer = segment_points({0, 0, 0}, {20, 0, 0}, 21);
    const auto forward = analyzer.analyze_boundary_gap(shorter, longer, 0.01);
    const auto backward = analyzer.analyze_boundary_gap(longer, shorter, 0.01);
    EXPECT_TRUE(forward.has_gap);
    // The end of the longer curve, x = 20, is 10 away from the nearest point of the shorter one, x
    // = 10.
    EXPECT_NEAR(forward.max_gap_distance, 10.0, 1e-12);
    // Swapping the curves must change neither the count nor the share of gaps.
    EXPECT_EQ(forward.gap_count, backward.gap_count);
    EXPECT_DOUBLE_EQ(forward.gap_percentage, backward.gap_percentage);
    // Every gap lies on the overhang: beyond half of the longer curve.
    for (const auto& [on_shorter, on_longer] : forward.gap_locations) {
        EXPECT_GT(on_longer, 0.5);
        // The first value of a pair belongs to the first argument. Each overhanging point is
        // nearest to the shorter curve's end, which is parameter 1.
        EXPECT_NEAR(on_shorter, 1.0, 1e-12);
    }
    EXPECT_DOUBLE_EQ(forward.recommended_tolerance, 0.01);

    const auto same = analyzer.analyze_boundary_gap(shorter, shorter, 0.01);
    EXPECT_FALSE(same.has_gap);
    EXPECT_EQ(same.gap_percentage, 0.0);
}

TEST(CurveDistanceAnalysis, MatchScoreAndConfidenceLevels)
{
    const CurveDistanceAnalyzer analyzer;
    measurement::DistanceAnalysisResult analysis;
    // The result is filled in by hand, so the score depends on these numbers alone: an average at
    // half the tolerance and a maximum right at it.
    analysis.sample_count = 20;
    analysis.average_distance = 0.005;
    analysis.max_distance = 0.01;
    analysis.std_deviation = 0.0;
    EXPECT_NEAR(analyzer._calculate_match_score(analysis, 0.01), 0.63, 1e-12);
    EXPECT_EQ(analyzer._calculate_match_score(std::nullopt, 0.01), 0.0);
    struct Case {
        double average;
        double score;
        const char* level;
    };
    // Level depends on both values. At the average 0.005 the score separates "very_high" from
    // "high", but a score of 0.99 cannot make up for an average of 0.3, which stays "very_low".
    for (const Case& c : {Case{0.005, 0.85, "very_high"}, Case{0.005, 0.7, "high"}, Case{0.1, 0.5, "medium"},
                          Case{0.2, 0.9, "low"}, Case{0.3, 0.99, "very_low"}}) {
        analysis.average_distance = c.average;
        EXPECT_EQ(analyzer._determine_confidence_level(analysis, c.score), c.level) << c.average << " " << c.score;
    }
    // A missing analysis overrides even a perfect score.
    EXPECT_EQ(analyzer._determine_confidence_level(std::nullopt, 1.0), "error");
}

TEST(CurveDistanceAnalysis, BoundaryComparison)
{
    const CurveDistanceAnalyzer analyzer;
    measurement::BoundaryRecord target;
    target.type = "V_MIN";
    target.sample_points = segment_points({0, 0, 0}, {1, 0, 0}, 20);
    // A copy has the same points, so the curves coincide; only the type is removed, which must be
    // reported as "unknown" and not as an empty text.
    measurement::BoundaryRecord neighbor = target;
    neighbor.type.clear();
    const auto same = analyzer.compare_boundary_curves(target, neighbor, 0.5);
    ASSERT_TRUE(same.distance_analysis);
    EXPECT_TRUE(same.is_matching);
    EXPECT_EQ(same.confidence, "very_high");
    EXPECT_EQ(same.target_boundary_type, "V_MIN");
    EXPECT_EQ(same.neighbor_boundary_type, "unknown");

    neighbor.sample_points.clear();
    // Without points there is no analysis, and the confidence is "low", not "error". The boundary
    // types stay unset as well, although the target has one.
    const auto empty = analyzer.compare_boundary_curves(target, neighbor, 0.5);
    EXPECT_FALSE(empty.distance_analysis);
    EXPECT_EQ(empty.confidence, "low");
    EXPECT_FALSE(empty.target_boundary_type);
}

TEST(CurveDistanceAnalysis, CurvesByHandleNeedABinding)
{
    const CurveDistanceAnalyzer analyzer;
    // Without a binding the handles cannot be turned into curves, and the result is the same empty
    // one that empty lists give.
    const auto result = analyzer.measure_curve_to_curve_distance(20000, 20001, 0.01);
    EXPECT_EQ(result.sample_count, 0);
    EXPECT_EQ(result.min_distance, infinity);
}

} // namespace
