/*
 * Measures how far apart two curves lie, and judges from that whether two boundaries match. Point
 * lists are thinned, sampled along curve 1 against their nearest points on curve 2, and reduced to
 * statistics; the minimum is then taken from the full polylines. Curves given by kernel handle are
 * sampled into such lists first, and their minimum is followed onto the curves themselves.
 * Boundary comparison combines the distance result with a gap count made in both directions, a
 * score and a confidence word. Parameters throughout run from 0 to 1 by point index, not by arc
 * length, except inside the kernel curve search.
 */
#include "measurement/curve_distance_analyzer.h"

#include "measurement/closest_curve_points.h"

#include "binding/safe_tolvane.h"
#include "support/guarded.h"
#include "support/named_logger.h"
#include "support/text_format.h"
#include "entities/display_curve_samples.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace measurement {

namespace {

const NamedLogger logger("measurement.curve_distance_analyzer");
constexpr double infinity = std::numeric_limits<double>::infinity();

using text_format::format_fixed;
using text_format::format_real;

DistanceAnalysisResult empty_distance_result(double tolerance)
{
    DistanceAnalysisResult result;
    // An infinite minimum marks a result without a measurement, and any finite distance found
    // later compares as smaller.
    result.min_distance = infinity;
    result.gap_tolerance_value = tolerance;
    return result;
}

double median_of(std::vector<double> values)
{
    // The list is taken by value, so sorting leaves the caller's distances in step with their
    // parameters. It must not be empty. For 4, 1, 3, 2 the middle index is 2 and the result is 0.5
    // * (2 + 3) = 2.5.
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

// Appends the samples of `analysis` farther apart than the tolerance; `swapped` turns the
// parameter pairs of a curve 2 -> curve 1 analysis into (curve 1, curve 2) order.
void collect_gaps(const DistanceAnalysisResult& analysis, double tolerance, bool swapped, CurveGapAnalysis& gaps,
                  int& sample_total)
{
    if (!analysis.distance_samples) {
        return;
    }
    const auto& distances = *analysis.distance_samples;
    // Without parameters this empty list stands in, so a gap is still counted but gets no
    // location. gap_count can therefore be larger than the number of locations.
    const std::vector<ParameterPair> none;
    const auto& parameters = analysis.parameter_samples ? *analysis.parameter_samples : none;
    sample_total += static_cast<int>(distances.size());
    for (std::size_t i = 0; i < distances.size(); ++i) {
        // A distance equal to the tolerance is not a gap, in line with the inclusive tolerance
        // check of the distance analysis.
        if (distances[i] <= tolerance) {
            continue;
        }
        ++gaps.gap_count;
        if (i < parameters.size()) {
            const auto [first, second] = parameters[i];
            gaps.gap_locations.emplace_back(swapped ? ParameterPair{second, first} : ParameterPair{first, second});
        }
    }
}

std::vector<Eigen::Vector3d> as_vectors(const std::vector<Point3D>& points)
{
    std::vector<Eigen::Vector3d> vectors;
    vectors.reserve(points.size());
    for (const Point3D& point : points) {
        vectors.push_back(point.to_array());
    }
    return vectors;
}

// The closest pair of two kernel curves; no value when either does not evaluate.
std::optional<CurvePair> closest_on_curves(const SafeTolvane& kernel, int curve1, int curve2)
{
    const auto range1 = kernel.curve_parameter_range(curve1);
    const auto range2 = kernel.curve_parameter_range(curve2);
    if (!range1 || !range2) {
        return std::nullopt;
    }
    // The inner function copies the handle, because it outlives this call of the lambda, but
    // refers to the caller's kernel. The evaluated curves must therefore not be kept beyond this
    // function.
    const auto evaluated = [&kernel](int handle, const std::pair<double, double>& range) {
        return EvaluatedCurve{[&kernel, handle](double t) { return kernel.curve_position(handle, t); }, range.first,
                              range.second};
    };
    return closest_curve_points(evaluated(curve1, *range1), evaluated(curve2, *range2));
}

} // namespace

void CurveDistanceAnalyzer::set_debug_mode(bool debug) { debug_mode = debug; }

DistanceAnalysisResult CurveDistanceAnalyzer::analyze_curve_distance(const std::vector<Point3D>& curve1_points,
                                                                     const std::vector<Point3D>& curve2_points,
                                                                     double tolerance, int sample_density) const
{
    // This test comes before resampling, so an empty list gives a result with an infinite minimum,
    // while a sample density of 0 on filled lists ends in the exception below.
    if (curve1_points.empty() || curve2_points.empty()) {
        logger.warning("Empty curve point lists provided");
        return empty_distance_result(tolerance);
    }
    if (debug_mode) {
        logger.debug("Analyzing distance between curves with " + std::to_string(curve1_points.size()) + " and " +
                     std::to_string(curve2_points.size()) + " points");
        logger.debug("Tolerance: " + format_real(tolerance) + ", Sample density: " + std::to_string(sample_density));
    }
    // Resampling only ever thins a list. The correspondence step interpolates between points, so
    // short lists still yield at least 20 samples.
    const auto curve1 = _resample_curve(curve1_points, sample_density);
    const auto curve2 = _resample_curve(curve2_points, sample_density);
    CorrespondenceDistances correspondence = _calculate_curve_correspondence_distances(curve1, curve2);
    const auto& distances = correspondence.distances;
    if (distances.empty()) {
        // A sample density of 0 leaves nothing to measure.
        throw std::invalid_argument("sample density " + std::to_string(sample_density) + " leaves no sample");
    }

    DistanceAnalysisResult result;
    const auto [smallest, largest] = std::minmax_element(distances.begin(), distances.end());
    result.min_distance = *smallest;
    // The maximum is the Hausdorff distance, not the largest sample, because the samples run along
    // curve 1 only. If curve 1 covers x from 0 to 1 and curve 2 covers 0 to 5 on the same line,
    // the samples are all 0 but the maximum is 4. The farthest pair below still comes from the
    // samples.
    result.max_distance = correspondence.hausdorff_distance;
    const auto pair_at = [&](std::size_t index) -> std::optional<PointPair> {
        if (index >= correspondence.parameters.size()) {
            return std::nullopt;
        }
        // The sample on curve 1 and its nearest point on curve 2, each at its own parameter.
        const auto [t1, t2] = correspondence.parameters[index];
        // Both lookups have a value here: a distance exists only if neither resampled list is
        // empty. The parameters refer to the resampled lists, so the points must be read from
        // those and not from the input.
        return PointPair{*_get_point_at_parameter(curve1, t1), *_get_point_at_parameter(curve2, t2)};
    };
    // minmax_element gives the last of equal largest values; the first occurrence is wanted.
    const auto first_largest = std::find(distances.begin(), distances.end(), *largest);
    result.closest_point_pair = pair_at(static_cast<std::size_t>(smallest - distances.begin()));
    result.farthest_point_pair = pair_at(static_cast<std::size_t>(first_largest - distances.begin()));
    // The samples miss by up to half a step where the curves cross or touch between them: the
    // minimum is the polylines' own, and curves that cross report 0.
    if (const auto exact = closest_polyline_pair(as_vectors(curve1_points), as_vectors(curve2_points));
        exact && exact->distance <= result.min_distance) {
        // This search uses the full input lists, so it also sees points that resampling dropped.
        // On a tie its pair replaces the sampled one.
        result.min_distance = exact->distance;
        result.closest_point_pair = PointPair{Point3D::from_vector(exact->point_a), Point3D::from_vector(exact->point_b)};
    }

    // The average, deviation and median describe the samples alone. After the step above,
    // min_distance can be smaller than every one of them.
    const double count = static_cast<double>(distances.size());
    result.average_distance = std::accumulate(distances.begin(), distances.end(), 0.0) / count;
    double squares = 0.0;
    for (double d : distances) {
        squares += (d - result.average_distance) * (d - result.average_distance);
    }
    // The sum is divided by the full count, not by count - 1: distances 1 and 3 have mean 2,
    // squares 1 + 1, and deviation 1.
    result.std_deviation = std::sqrt(squares / count);
    result.median_distance = median_of(distances);
    result.sample_count = static_cast<int>(distances.size());
    // The check uses the Hausdorff maximum, so one far stretch on either curve fails it even when
    // the average is small.
    result.gap_tolerance_passed = result.max_distance <= tolerance;
    result.gap_tolerance_value = tolerance;
    if (debug_mode) {
        logger.debug("Distance statistics: min=" + format_fixed(result.min_distance, 6) +
                     ", max=" + format_fixed(result.max_distance, 6) +
                     ", avg=" + format_fixed(result.average_distance, 6));
        logger.debug("Tolerance check: " + text_format::format_bool(result.gap_tolerance_passed) +
                     " (max distance vs tolerance: " + format_fixed(result.max_distance, 6) + " vs " +
                     format_fixed(tolerance, 6) + ")");
    }
    // `distances` refers to this vector and pair_at reads the parameters, so both may be moved out
    // only after the last statistic is done.
    result.distance_samples = std::move(correspondence.distances);
    result.parameter_samples = std::move(correspondence.parameters);
    return result;
}

CurveGapAnalysis CurveDistanceAnalyzer::analyze_boundary_gap(const std::vector<Point3D>& boundary1_points,
                                                            const std::vector<Point3D>& boundary2_points,
                                                            double tolerance) const
{
    // Each direction samples only its first curve. The second pass finds stretches of boundary 2
    // that have no partner on boundary 1, which the first pass cannot see.
    const DistanceAnalysisResult forward = analyze_curve_distance(boundary1_points, boundary2_points, tolerance);
    CurveGapAnalysis gaps;
    int sample_total = 0;
    collect_gaps(forward, tolerance, false, gaps, sample_total);
    // An empty boundary leaves the forward result without samples, and the reverse pass would only
    // meet the same empty list again.
    if (forward.sample_count > 0) {
        collect_gaps(analyze_curve_distance(boundary2_points, boundary1_points, tolerance), tolerance, true, gaps,
                     sample_total);
    }
    // The share is taken over both directions: 5 gaps in 50 samples one way and 10 in 50 the other
    // give 15 * 100 / 100 = 15 percent.
    gaps.gap_percentage = sample_total > 0 ? gaps.gap_count * 100.0 / sample_total : 0.0;
    gaps.has_gap = gaps.gap_count > 0;
    // The forward result is enough here, since its maximum already covers both directions.
    gaps.max_gap_distance = forward.max_distance;
    // Ten percent is added to the largest distance, capped at the given tolerance. With tolerance
    // 0.1, a maximum of 0.05 gives 0.055, and a maximum of 0.2 gives 0.1.
    gaps.recommended_tolerance = std::min(tolerance, 1.1 * forward.max_distance);
    return gaps;
}

DistanceAnalysisResult CurveDistanceAnalyzer::measure_curve_to_curve_distance(int curve1_handle, int curve2_handle,
                                                                              double tolerance) const
{
    if (tolvane == nullptr) {
        logger.error("tolvane not available for curve distance measurement");
        return empty_distance_result(tolerance);
    }
    return guarded::run_guarded<DistanceAnalysisResult>(
        [&] {
            constexpr int samples = 50;
            // A curve that cannot be sampled comes back as an empty list, which
            // analyze_curve_distance answers with a warning and an infinite minimum.
            const auto curve1 = _sample_curve(curve1_handle, samples);
            const auto curve2 = _sample_curve(curve2_handle, samples);
            if (debug_mode) {
                logger.debug("Extracted " + std::to_string(curve1.size()) + " points from curve " +
                             std::to_string(curve1_handle));
                logger.debug("Extracted " + std::to_string(curve2.size()) + " points from curve " +
                             std::to_string(curve2_handle));
            }
            DistanceAnalysisResult result = analyze_curve_distance(curve1, curve2, tolerance);
            // The curves themselves lie between their samples: the closest pair is followed onto them.
            if (const auto exact = closest_on_curves(*tolvane, curve1_handle, curve2_handle);
                exact && exact->distance < result.min_distance) {
                // Only the minimum and its pair are replaced; the maximum, average and other
                // statistics still describe the sampled points.
                result.min_distance = exact->distance;
                result.closest_point_pair =
                    PointPair{Point3D::from_vector(exact->point_a), Point3D::from_vector(exact->point_b)};
            }
            return result;
        },
        [&](const std::string& error) {
            logger.error("Error measuring distance between curves " + std::to_string(curve1_handle) + " and " +
                         std::to_string(curve2_handle) + ": " + error);
        },
        empty_distance_result(tolerance));
}

BoundaryComparison CurveDistanceAnalyzer::compare_boundary_curves(const BoundaryRecord& target_boundary,
                                                                  const BoundaryRecord& neighbor_boundary,
                                                                  double tolerance) const
{
    BoundaryComparison comparison;
    guarded::run_guarded_void(
        [&] {
            const auto& target_points = target_boundary.sample_points;
            const auto& neighbor_points = neighbor_boundary.sample_points;
            if (target_points.empty() || neighbor_points.empty()) {
                logger.warning("No sample points available for boundary comparison");
                // This leaves only the lambda. The comparison is returned with the values it was
                // created with, and the boundary types stay unset.
                return;
            }
            comparison.distance_analysis = analyze_curve_distance(target_points, neighbor_points, tolerance);
            // The gap analysis measures the forward direction again by itself, so each comparison
            // runs the distance analysis three times.
            comparison.gap_analysis = analyze_boundary_gap(target_points, neighbor_points, tolerance);
            comparison.match_score = _calculate_match_score(comparison.distance_analysis, tolerance);
            // Both conditions are needed, because the score also weighs the maximum and the
            // spread. With tolerance 0.1, an average of 0.09 passes the first test, but its part
            // of the score is only 0.7 * 0.1 = 0.07 and the total cannot exceed 0.37.
            comparison.is_matching =
                comparison.distance_analysis->average_distance < tolerance && comparison.match_score > 0.6;
            // The confidence reads match_score, so the score has to be set before this call.
            comparison.confidence = _determine_confidence_level(comparison.distance_analysis, comparison.match_score);
            if (debug_mode) {
                logger.debug("Boundary comparison: match_score=" + format_fixed(comparison.match_score, 3) +
                             ", is_matching=" + text_format::format_bool(comparison.is_matching));
                logger.debug("Distance: avg=" + format_fixed(comparison.distance_analysis->average_distance, 6) +
                             ", max=" + format_fixed(comparison.distance_analysis->max_distance, 6));
            }
            const auto type_of = [](const BoundaryRecord& record) {
                return record.type.empty() ? std::string("unknown") : record.type;
            };
            comparison.target_boundary_type = type_of(target_boundary);
            comparison.neighbor_boundary_type = type_of(neighbor_boundary);
        },
        [&](const std::string& error) {
            logger.error("Error comparing boundary curves: " + error);
            // Resetting drops whatever was filled in before the failure, so an error never travels
            // with half of a result.
            comparison = BoundaryComparison{};
            comparison.confidence = "error";
            comparison.error = error;
        });
    return comparison;
}

double CurveDistanceAnalyzer::_calculate_match_score(const std::optional<DistanceAnalysisResult>& distance_analysis,
                                                     double tolerance) const
{
    if (!distance_analysis || distance_analysis->sample_count == 0) {
        return 0.0;
    }
    // Each part falls from 1 at distance 0 to 0 at its limit, which for the maximum is ten times
    // the tolerance. The tolerance must be above 0, as it is the divisor. With tolerance 0.1,
    // average 0.02, maximum 0.1 and deviation 0.01, the score is 0.7 * 0.8 + 0.2 * 0.9 + 0.1 * 0.9
    // = 0.83.
    const double average_score = std::max(0.0, 1.0 - distance_analysis->average_distance / tolerance);
    const double maximum_score = std::max(0.0, 1.0 - distance_analysis->max_distance / (10.0 * tolerance));
    const double deviation_score = std::max(0.0, 1.0 - distance_analysis->std_deviation / tolerance);
    const double score = 0.7 * average_score + 0.2 * maximum_score + 0.1 * deviation_score;
    return std::min(1.0, std::max(0.0, score));
}

std::string CurveDistanceAnalyzer::_determine_confidence_level(
    const std::optional<DistanceAnalysisResult>& distance_analysis, double match_score) const
{
    if (!distance_analysis) {
        return "error";
    }
    struct Level {
        double distance_below;
        double score_above;
        const char* name;
    };
    // The rows run from strictest to loosest and the first one met on both counts wins, so their
    // order matters. The distance limits are absolute and do not scale with the tolerance. An
    // average of 0.03 with score 0.9 gives "high"; with score 0.3 it falls through to "low".
    static constexpr Level levels[] = {
        {0.01, 0.8, "very_high"}, {0.05, 0.6, "high"}, {0.15, 0.4, "medium"}, {0.3, 0.2, "low"}};
    for (const Level& level : levels) {
        if (distance_analysis->average_distance < level.distance_below && match_score > level.score_above) {
            return level.name;
        }
    }
    return "very_low";
}

double CurveDistanceAnalyzer::_point_distance(const Point3D& p1, const Point3D& p2)
{
    const double dx = p1.x - p2.x;
    const double dy = p1.y - p2.y;
    const double dz = p1.z - p2.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

namespace {

// The segment parameter b in [0, 1] of the projection of `point`, clamped to the ends.
double segment_parameter(const Point3D& point, const Point3D& start, const Point3D& end)
{
    const Eigen::Vector3d v = end.to_array() - start.to_array();
    const Eigen::Vector3d w = point.to_array() - start.to_array();
    const double c1 = w.dot(v);
    // A segment of zero length has c1 equal to 0 and leaves here, so the division at the end never
    // sees a zero divisor.
    if (c1 <= 0.0) {
        return 0.0;
    }
    const double c2 = v.dot(v);
    if (c2 <= c1) {
        return 1.0;
    }
    // For the segment (0,0,0)–(4,0,0) and the point (1,2,0), c1 is 4 and c2 is 16, so the foot
    // lies at 0.25.
    return c1 / c2;
}

Point3D along_segment(const Point3D& start, const Point3D& end, double b)
{
    return Point3D::from_vector(start.to_array() + b * (end.to_array() - start.to_array()));
}

} // namespace

double CurveDistanceAnalyzer::_point_to_segment_distance(const Point3D& point, const Point3D& segment_start,
                                                         const Point3D& segment_end)
{
    const double b = segment_parameter(point, segment_start, segment_end);
    // The exact comparisons hold because segment_parameter returns the literals 0.0 and 1.0 when
    // it clamps. The ends are then measured without interpolation rounding.
    if (b == 0.0) {
        return _point_distance(point, segment_start);
    }
    if (b == 1.0) {
        return _point_distance(point, segment_end);
    }
    return _point_distance(point, along_segment(segment_start, segment_end, b));
}

PolylinePoint CurveDistanceAnalyzer::_closest_point_on_curve(const Point3D& point,
                                                             const std::vector<Point3D>& curve_points)
{
    if (curve_points.empty()) {
        return {infinity, 0.0};
    }
    if (curve_points.size() == 1) {
        return {_point_distance(point, curve_points.front()), 0.0};
    }
    PolylinePoint best{infinity, 0.0};
    const double segments = static_cast<double>(curve_points.size() - 1);
    for (std::size_t i = 0; i + 1 < curve_points.size(); ++i) {
        const double b = segment_parameter(point, curve_points[i], curve_points[i + 1]);
        const double distance = _point_distance(point, along_segment(curve_points[i], curve_points[i + 1], b));
        if (distance < best.distance) {
            // The parameter counts segments evenly, whatever their lengths: halfway along segment
            // 2 of a five-point curve gives 2.5 / 4 = 0.625. _get_point_at_parameter uses the same
            // scale, so it leads back to this point. On equal distances the earliest segment wins.
            best = {distance, (static_cast<double>(i) + b) / segments};
        }
    }
    return best;
}

double CurveDistanceAnalyzer::_point_to_curve_distance(const Point3D& point, const std::vector<Point3D>& curve_points)
{
    return _closest_point_on_curve(point, curve_points).distance;
}

double CurveDistanceAnalyzer::_directed_hausdorff_distance(const std::vector<Point3D>& curve_from,
                                                           const std::vector<Point3D>& curve_to)
{
    // Only the listed points of curve_from are tested, but against whole segments of curve_to. An
    // empty curve_from would give 0, which is why the caller rules out empty lists first.
    double max_min_distance = 0.0;
    for (const Point3D& point : curve_from) {
        max_min_distance = std::max(max_min_distance, _point_to_curve_distance(point, curve_to));
    }
    return max_min_distance;
}

double CurveDistanceAnalyzer::_calculate_hausdorff_distance(const std::vector<Point3D>& curve_a,
                                                            const std::vector<Point3D>& curve_b) const
{
    if (curve_a.empty() || curve_b.empty()) {
        return infinity;
    }
    const double h_ab = _directed_hausdorff_distance(curve_a, curve_b);
    const double h_ba = _directed_hausdorff_distance(curve_b, curve_a);
    // The two directions can differ widely when one curve is longer than the other, so the larger
    // one is taken and the result does not depend on the argument order.
    const double hausdorff_distance = std::max(h_ab, h_ba);
    if (debug_mode) {
        logger.debug("Hausdorff Distance calculation: h(A,B)=" + format_fixed(h_ab, 6) +
                     ", h(B,A)=" + format_fixed(h_ba, 6) + ", H(A,B)=" + format_fixed(hausdorff_distance, 6));
    }
    return hausdorff_distance;
}

std::vector<Point3D> CurveDistanceAnalyzer::_resample_curve(const std::vector<Point3D>& points, int target_count)
{
    // A negative count has to be stopped before the cast below, which would turn it into a huge
    // number and pass the list through unchanged.
    if (target_count < 0) {
        throw std::invalid_argument("negative resampling count " + std::to_string(target_count));
    }
    const std::size_t n = points.size();
    const auto m = static_cast<std::size_t>(target_count);
    if (n <= m) {
        return points;
    }
    std::vector<Point3D> resampled;
    resampled.reserve(m);
    // A single target point is handled apart, because m - 1 would make the divisor of the step 0.
    if (m == 1) {
        resampled.push_back(points.front());
        return resampled;
    }
    const double step = static_cast<double>(n - 1) / static_cast<double>(m - 1);
    // Writing k + 1 < m avoids the wrap of m - 1 when m is 0; the loop and the final append are
    // then both skipped and the list stays empty. For 11 points cut to 4 the step is 10 / 3, so
    // indices 0, 3 and 6 are taken here and the last point, 10, is added below.
    for (std::size_t k = 0; k + 1 < m; ++k) {
        resampled.push_back(points[static_cast<std::size_t>(std::floor(static_cast<double>(k) * step))]);
    }
    if (m > 0) {
        resampled.push_back(points.back());
    }
    return resampled;
}

std::optional<Point3D> CurveDistanceAnalyzer::_get_point_at_parameter(const std::vector<Point3D>& points, double t)
{
    if (points.empty()) {
        return std::nullopt;
    }
    if (t <= 0.0) {
        return points.front();
    }
    if (t >= 1.0) {
        return points.back();
    }
    // With five points, t = 0.625 gives index 2.5, halfway between points 2 and 3.
    const double exact_index = t * static_cast<double>(points.size() - 1);
    const auto lower_index = static_cast<std::size_t>(exact_index);
    const std::size_t upper_index = std::min(lower_index + 1, points.size() - 1);
    // The indices meet when the list has a single point, or when rounding lifts the product to the
    // last index.
    if (lower_index == upper_index) {
        return points[lower_index];
    }
    return along_segment(points[lower_index], points[upper_index], exact_index - static_cast<double>(lower_index));
}

CorrespondenceDistances CurveDistanceAnalyzer::_calculate_curve_correspondence_distances(
    const std::vector<Point3D>& curve1_points, const std::vector<Point3D>& curve2_points) const
{
    CorrespondenceDistances result;
    result.hausdorff_distance = _calculate_hausdorff_distance(curve1_points, curve2_points);
    const std::size_t longest = std::max(curve1_points.size(), curve2_points.size());
    // The count is held between 20 and 50: lists of 8 points give 20 samples, 30 and 12 give 30,
    // and 200 gives 50. The lower bound also keeps the divisor below above 0.
    const std::size_t sample_count = std::max<std::size_t>(20, std::min<std::size_t>(50, longest));
    for (std::size_t i = 0; i < sample_count; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(sample_count - 1);
        const auto p1 = _get_point_at_parameter(curve1_points, t);
        if (!p1) {
            continue;
        }
        // The partner is the nearest point, not the point at the same t, so curves that run in
        // opposite directions or have uneven point spacing still pair up properly.
        const PolylinePoint nearest = _closest_point_on_curve(*p1, curve2_points);
        result.distances.push_back(nearest.distance);
        // One entry goes into each list per sample. The point pairs and the gap locations are
        // looked up by this shared index.
        result.parameters.emplace_back(t, nearest.parameter);
    }
    return result;
}

std::vector<Point3D> CurveDistanceAnalyzer::_sample_curve(int curve_handle, int sample_count) const
{
    std::vector<Point3D> points;
    if (tolvane == nullptr) {
        return points;
    }
    const auto samples = display_curve_samples(*tolvane, curve_handle, sample_count);
    // A missing kernel and a curve without samples look the same to the caller: an empty list.
    if (!samples) {
        return points;
    }
    // The size comes from the rows actually returned, not from sample_count. The first three
    // columns are read as x, y and z.
    points.reserve(static_cast<std::size_t>(samples->rows()));
    for (Eigen::Index row = 0; row < samples->rows(); ++row) {
        points.push_back({(*samples)(row, 0), (*samples)(row, 1), (*samples)(row, 2)});
    }
    return points;
}

} // namespace measurement
