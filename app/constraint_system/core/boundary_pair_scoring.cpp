// Scoring one pair of sampled boundaries: distance, normal alignment, curvature similarity and
// length ratio, combined into one score.
#include "constraint_system/core/boundary_detector.h"

#include "constraint_system/core/boundary_detector_log.h"
#include "support/guarded.h"
#include "support/text_format.h"
#include "measurement/measurement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace constraint_system {

namespace {

using measurement::CurveDistanceAnalyzer;
using text_format::format_fixed;

// Scores one target side against one neighbour side and packs the result into a BoundaryMatch. The
// full evaluation pairs each target sample with the nearest point on the neighbour, derives
// distance, normal, curvature and length criteria, and combines them by fixed weights. The simple
// evaluation compares the two middle samples and scores distance alone. Each criterion of the full
// evaluation handles its own failure with a fallback value, so the others still count, whereas a
// failure caught by evaluated_pair discards the pair. The helpers keep no state; from the detector
// itself the evaluations read just debug_mode.
constexpr double infinity = std::numeric_limits<double>::infinity();

// The neighbour's side at the nearest point to one target sample.
struct CorrespondingPoint {
    // Infinity stands for "no point found", so an unfilled entry fails a test against a finite
    // distance limit.
    double distance = infinity;
    // An empty normal or curvature means the samples around the nearest point lacked one; the
    // sample then scores 0 but still counts in the mean.
    std::optional<Vector3D> normal;
    std::optional<double> cross_curvature;
    SurfaceUv uv;
};

// Blends the value at index at with the next one, b being the fraction of the way between them.
// There is no result when a value it needs is missing, so a gap in the samples is not bridged.
template <typename Value>
std::optional<Value> interpolated(const std::vector<std::optional<Value>>& values, std::size_t at, double b)
{
    if (at >= values.size() || !values[at]) {
        return std::nullopt;
    }
    // An exact hit uses its own sample alone, so a missing value in the next sample does not spoil
    // it. The last sample has no successor, and reading at + 1 there would run past the end.
    if (b == 0.0 || at + 1 >= values.size()) {
        return values[at];
    }
    if (!values[at + 1]) {
        return std::nullopt;
    }
    // Mixing unit vectors shortens them, so the blend is normalized again: halfway between (1,0,0)
    // and (0,1,0) the length is about 0.707, which would lower the alignment score. Curvatures are
    // plain numbers and need no such step.
    if constexpr (std::is_same_v<Value, Vector3D>) {
        const Eigen::Vector3d mixed = (1.0 - b) * values[at]->to_array() + b * values[at + 1]->to_array();
        return Vector3D::from_vector(mixed).normalize();
    } else {
        return (1.0 - b) * *values[at] + b * *values[at + 1];
    }
}

CorrespondingPoint corresponding_point(const Point3D& point, const BoundaryRecord& neighbor)
{
    // The nearest point may lie between two samples; its parameter is used below as a fraction of
    // the whole sample range.
    const auto nearest = CurveDistanceAnalyzer::_closest_point_on_curve(point, neighbor.sample_points);
    CorrespondingPoint result;
    result.distance = nearest.distance;
    const std::size_t count = neighbor.sample_points.size();
    // Needed before the next step, because count - 1 on an unsigned zero would wrap to a huge
    // number.
    if (count == 0) {
        return result;
    }
    // Turns the fraction into a sample index and a remainder: with 5 samples and parameter 0.6,
    // exact is 2.4, so at is 2 and b is 0.4.
    const double exact = nearest.parameter * static_cast<double>(count - 1);
    // At parameter 1 the index is exactly count - 1 and b is 0; the cap keeps the index inside the
    // samples.
    const auto at = std::min(static_cast<std::size_t>(exact), count - 1);
    const double b = exact - static_cast<double>(at);
    result.normal = interpolated(neighbor.sample_normals, at, b);
    result.cross_curvature = interpolated(neighbor.sample_cross_curvatures, at, b);
    // The parameter list may be shorter than the point list; uv then keeps its default value.
    if (at < neighbor.sample_parameters.size()) {
        const SurfaceUv& low = neighbor.sample_parameters[at];
        // The upper neighbour is capped at the last entry, where low and high coincide and the
        // blend returns that entry unchanged.
        const SurfaceUv& high = neighbor.sample_parameters[std::min(at + 1, neighbor.sample_parameters.size() - 1)];
        result.uv = {low.u + b * (high.u - low.u), low.v + b * (high.v - low.v)};
    }
    return result;
}

// The result has one entry per target sample in the same order, and callers rely on this to use
// one index for both lists. The search runs from target to neighbour, so swapping the arguments
// gives a different answer.
std::vector<CorrespondingPoint> corresponding_points(const BoundaryRecord& target, const BoundaryRecord& neighbor)
{
    std::vector<CorrespondingPoint> points;
    points.reserve(target.sample_points.size());
    for (const Point3D& point : target.sample_points) {
        points.push_back(corresponding_point(point, neighbor));
    }
    return points;
}

std::optional<Vector3D> normal_at(const BoundaryRecord& record, std::size_t index)
{
    // An index past the end is treated as a missing normal, so a record without normals can still
    // be scored.
    return index < record.sample_normals.size() ? record.sample_normals[index] : std::nullopt;
}

std::optional<double> curvature_at(const BoundaryRecord& record, std::size_t index)
{
    return index < record.sample_cross_curvatures.size() ? record.sample_cross_curvatures[index] : std::nullopt;
}

double alignment_of(const std::optional<Vector3D>& target, const std::optional<Vector3D>& neighbor)
{
    // The absolute value is taken because two adjoining surfaces may have their normals on
    // opposite sides: (0,0,1) and (0,0,-1) count as fully aligned, 1. Unit normals at a right
    // angle give 0, and so does a missing normal.
    return target && neighbor ? std::abs(target->dot(*neighbor)) : 0.0;
}

// The agreement of two cross-boundary curvatures, each measured with its own surface's normal.
double curvature_agreement(const std::optional<Vector3D>& target_normal, std::optional<double> target_curvature,
                           const std::optional<Vector3D>& neighbor_normal, std::optional<double> neighbor_curvature,
                           double threshold)
{
    // Checked before the missing-value test, so a bad threshold is reported even when the samples
    // carry no curvature. The negated form also catches NaN.
    if (!(threshold > 0.0)) {
        throw std::invalid_argument("the curvature similarity threshold must be positive");
    }
    if (!target_normal || !neighbor_normal || !target_curvature || !neighbor_curvature) {
        return 0.0;
    }
    // Reversing a normal changes the sign of the curvature measured with it, so the neighbour's
    // value is flipped when the normals oppose each other. Curvatures 0.5 and -0.5 with opposed
    // normals then differ by 0, not by 1.
    const double oriented = target_normal->dot(*neighbor_normal) < 0.0 ? -*neighbor_curvature : *neighbor_curvature;
    const double d = std::abs(*target_curvature - oriented);
    if (d < threshold) {
        return 1.0;
    }
    if (d > 10.0 * threshold) {
        return 0.0;
    }
    // Falls from 1 at one threshold to 0 at ten, meeting both cut-offs without a jump. With
    // threshold 0.1 and d = 0.55 the result is 1 - 0.45 / 0.9 = 0.5.
    return 1.0 - (d - threshold) / (9.0 * threshold);
}

double distance_score(double d, double threshold)
{
    if (d > 3.0 * threshold) {
        return 0.0;
    }
    if (d < 0.1 * threshold) {
        return 1.0;
    }
    return std::max(0.0, 1.0 - d / (3.0 * threshold));
}

// Runs one pair evaluation: no value without samples on both sides, or (logged) on failure.
template <typename Body>
std::optional<BoundaryMatch> evaluated_pair(const BoundaryRecord& target, const BoundaryRecord& neighbor,
                                            const std::string& failure, Body&& body)
{
    // The bodies may rely on at least one sample per side; the simple evaluation indexes the
    // middle sample without a further check.
    if (target.sample_points.empty() || neighbor.sample_points.empty()) {
        return std::nullopt;
    }
    // A failed body leaves no match at all, and match_boundaries moves on to the next pair.
    return guarded::run_guarded<std::optional<BoundaryMatch>>(
        std::forward<Body>(body), [&](const std::string& error) { detector_log.error(failure + error); },
        std::nullopt);
}

// A match of the two sides with its identities filled in and no scores yet.
BoundaryMatch match_between(int target_boundary_id, const BoundaryRecord& target_boundary,
                            const Json& neighbor_surface, int neighbor_boundary_id)
{
    BoundaryMatch match;
    match.target_boundary_id = target_boundary_id;
    match.neighbor_surface_handle = surface_handle_of(neighbor_surface);
    match.neighbor_boundary_id = neighbor_boundary_id;
    // The target's handle comes from its boundary record, while the neighbour's comes from the
    // surface record passed in.
    match.target_surface_handle = target_boundary.surface_handle;
    return match;
}

} // namespace

std::optional<BoundaryMatch> BoundaryDetector::_evaluate_boundary_pair(int target_boundary_id,
                                                                       const BoundaryRecord& target_boundary,
                                                                       const Json& neighbor_surface,
                                                                       int neighbor_boundary_id,
                                                                       const BoundaryRecord& neighbor_boundary,
                                                                       const DetectionParameters& params) const
{
    const auto& target_points = target_boundary.sample_points;
    const auto& neighbor_points = neighbor_boundary.sample_points;
    return evaluated_pair(
        target_boundary, neighbor_boundary, "Error evaluating boundary pair: ", [&]() -> std::optional<BoundaryMatch> {
            // A failed distance criterion returns score 0 and an infinite distance without
            // stopping the evaluation. The other three can still add up to 0.3 + 0.2 + 0.1 = 0.6,
            // but the infinite distance puts such a match last in the ranking.
            const DistanceScore distance =
                _compute_distance_score_with_distance(target_points, neighbor_points, params.distance_threshold);
            const double normal_alignment =
                _compute_normal_alignment(target_boundary, neighbor_boundary, params.distance_threshold);
            const double curvature_similarity = _compute_curvature_similarity(
                target_boundary, neighbor_boundary, params.distance_threshold, params.curvature_similarity_threshold);
            const double length_ratio = _compute_length_ratio(target_points, neighbor_points);
            const double match_score =
                _compute_overall_match_score(distance.score, normal_alignment, curvature_similarity, length_ratio);

            BoundaryMatch match =
                match_between(target_boundary_id, target_boundary, neighbor_surface, neighbor_boundary_id);
            match.match_score = match_score;
            match.average_distance = distance.average_distance;
            match.normal_alignment = normal_alignment;
            match.curvature_similarity = curvature_similarity;
            match.sample_points = target_points;
            match.max_distance = distance.max_distance;
            match.sample_parameters = target_boundary.sample_parameters;
            // Target samples out of range get an entry as well, so entry i here belongs to entry i
            // of sample_points. Leaving them out would shift the later ones.
            for (const CorrespondingPoint& point : corresponding_points(target_boundary, neighbor_boundary)) {
                match.neighbor_sample_parameters.push_back(point.uv);
            }
            if (debug_mode) {
                detector_log.debug("Boundary pair evaluation:");
                detector_log.debug("  Target boundary " + std::to_string(target_boundary_id) +
                                   " <-> Neighbor boundary " + std::to_string(neighbor_boundary_id));
                detector_log.debug("  Distance score: " + format_fixed(distance.score, 3));
                detector_log.debug("  Actual distance: " + format_fixed(distance.average_distance, 4));
                detector_log.debug("  Normal alignment: " + format_fixed(normal_alignment, 3));
                detector_log.debug("  Curvature similarity: " + format_fixed(curvature_similarity, 3));
                detector_log.debug("  Length ratio: " + format_fixed(length_ratio, 3));
                detector_log.debug("  Overall match score: " + format_fixed(match_score, 3));
            }
            return match;
        });
}

DistanceScore BoundaryDetector::_compute_distance_score_with_distance(const std::vector<Point3D>& points1,
                                                                      const std::vector<Point3D>& points2,
                                                                      double threshold) const
{
    // Shared by the empty-input return and the failure fallback. The infinite distances keep a
    // failed measurement from looking like a perfect fit, which zeros would do.
    const DistanceScore failed{0.0, infinity, infinity};
    if (points1.empty() || points2.empty()) {
        return failed;
    }
    return guarded::run_guarded<DistanceScore>(
        [&] {
            const CurveDistanceAnalyzer analyzer;
            const auto forward = analyzer.analyze_curve_distance(points1, points2, threshold);
            // Measured both ways because one direction can hide a mismatch: a short side lying
            // along a long one has small forward distances, and the overhang shows up in the
            // backward ones.
            const auto backward = analyzer.analyze_curve_distance(points2, points1, threshold);
            const double samples = forward.sample_count + backward.sample_count;
            // Weighted by sample count so that each sample counts equally: a mean of 0.01 over 20
            // samples and 0.03 over 60 gives (0.2 + 1.8) / 80 = 0.025, not 0.02.
            const double mean =
                (forward.average_distance * forward.sample_count + backward.average_distance * backward.sample_count) /
                samples;
            const double score = distance_score(mean, threshold);
            if (debug_mode) {
                detector_log.debug("Enhanced distance analysis: min=" +
                                   format_fixed(std::min(forward.min_distance, backward.min_distance), 6) +
                                   ", avg=" + format_fixed(mean, 6) + ", max=" + format_fixed(forward.max_distance, 6) +
                                   ", score=" + format_fixed(score, 3));
            }
            return DistanceScore{score, mean, forward.max_distance};
        },
        [](const std::string& error) { detector_log.error("Error computing distance score: " + error); }, failed);
}

double BoundaryDetector::_compute_normal_alignment(const BoundaryRecord& target_boundary,
                                                   const BoundaryRecord& neighbor_boundary,
                                                   double distance_threshold) const
{
    return guarded::run_guarded<double>(
        [&] {
            const auto points = corresponding_points(target_boundary, neighbor_boundary);
            double sum = 0.0;
            for (std::size_t i = 0; i < points.size(); ++i) {
                // Three thresholds is also where distance_score reaches 0, so keep the two limits
                // in step.
                if (points[i].distance <= 3.0 * distance_threshold) {
                    sum += alignment_of(normal_at(target_boundary, i), points[i].normal);
                }
            }
            // Divides by all target samples, not just those in range: one aligned sample out of 20
            // yields 0.05. The empty check avoids 0 / 0.
            return points.empty() ? 0.0 : sum / static_cast<double>(points.size());
        },
        [](const std::string& error) { detector_log.error("Error computing normal alignment: " + error); }, 0.0);
}

double BoundaryDetector::_compute_curvature_similarity(const BoundaryRecord& target_boundary,
                                                       const BoundaryRecord& neighbor_boundary,
                                                       double distance_threshold, double curvature_threshold) const
{
    return guarded::run_guarded<double>(
        [&] {
            const auto points = corresponding_points(target_boundary, neighbor_boundary);
            double sum = 0.0;
            for (std::size_t i = 0; i < points.size(); ++i) {
                // Computed before the distance test, so an invalid curvature threshold throws even
                // when the samples are all out of range, and the method then returns its 0.5
                // fallback.
                const double agreement =
                    curvature_agreement(normal_at(target_boundary, i), curvature_at(target_boundary, i),
                                        points[i].normal, points[i].cross_curvature, curvature_threshold);
                // Uses the same range limit as the normal alignment, so both criteria rest on the
                // same set of samples.
                if (points[i].distance <= 3.0 * distance_threshold) {
                    sum += agreement;
                }
            }
            return points.empty() ? 0.0 : sum / static_cast<double>(points.size());
        },
        [](const std::string& error) { detector_log.error("Error computing curvature similarity: " + error); }, 0.5);
}

double BoundaryDetector::_compute_length_ratio(const std::vector<Point3D>& points1,
                                               const std::vector<Point3D>& points2) const
{
    return guarded::run_guarded<double>(
        [&] {
            // A length needs at least two points, so a single sample scores 0 here; the 0.5
            // fallback is reserved for failures.
            if (points1.size() < 2 || points2.size() < 2) {
                return 0.0;
            }
            const double l1 = _approximate_curve_length(points1);
            const double l2 = _approximate_curve_length(points2);
            // Two zero lengths would otherwise divide 0 by 0.
            if (l1 == 0.0 || l2 == 0.0) {
                return 0.0;
            }
            // Shorter over longer, so the order of the sides does not matter: lengths 2 and 5 give
            // 0.4 either way.
            return std::min(l1, l2) / std::max(l1, l2);
        },
        [](const std::string& error) { detector_log.error("Error computing length ratio: " + error); }, 0.5);
}

// Sums the straight steps between samples, so a curved side comes out slightly short: a quarter
// circle of radius 1 with three even samples gives about 1.531 instead of 1.571. Fewer than two
// points give 0.
double BoundaryDetector::_approximate_curve_length(const std::vector<Point3D>& points)
{
    double length = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        length += CurveDistanceAnalyzer::_point_distance(points[i - 1], points[i]);
    }
    return length;
}

double BoundaryDetector::_compute_overall_match_score(double distance_score, double normal_alignment,
                                                      double curvature_similarity, double length_ratio) const
{
    const double normal_score = std::max(0.0, normal_alignment);
    // The weights add up to 1, which keeps the score between 0 and 1 for criteria in that range;
    // changing one means rebalancing the others and the 0.1 acceptance limit. Criteria 0.5, 1, 0.5
    // and 0.4 give 0.2 + 0.3 + 0.1 + 0.04 = 0.64.
    const double sum = 0.4 * distance_score + 0.3 * normal_score + 0.2 * curvature_similarity + 0.1 * length_ratio;
    // The clamp also absorbs rounding that could carry a perfect sum slightly past 1.
    return std::max(0.0, std::min(1.0, sum));
}

std::optional<BoundaryMatch> BoundaryDetector::_evaluate_boundary_pair_simple(int target_boundary_id,
                                                                              const BoundaryRecord& target_boundary,
                                                                              const Json& neighbor_surface,
                                                                              int neighbor_boundary_id,
                                                                              const BoundaryRecord& neighbor_boundary,
                                                                              const DetectionParameters& params) const
{
    const auto& target_points = target_boundary.sample_points;
    const auto& neighbor_points = neighbor_boundary.sample_points;
    return evaluated_pair(
        target_boundary, neighbor_boundary, "Error in simple boundary pair evaluation: ",
        [&]() -> std::optional<BoundaryMatch> {
            // Integer division picks index 2 of 5 samples and index 10 of 20, the latter just past
            // the centre.
            const std::size_t target_middle = target_points.size() / 2;
            const std::size_t neighbor_middle = neighbor_points.size() / 2;
            const Point3D& target_point = target_points[target_middle];
            const Point3D& neighbor_point = neighbor_points[neighbor_middle];
            const double distance = CurveDistanceAnalyzer::_point_distance(target_point, neighbor_point);
            // The reach is ten thresholds, wider than the three of the full evaluation. With
            // threshold 0.01, a distance of 0.04 scores 1 - 0.04 / 0.1 = 0.6 here, but 0 in
            // distance_score.
            const double max_distance = params.distance_threshold * 10.0;
            // Guards the division below against zero, and the negated form also stops NaN; the
            // exception is logged and the pair dropped.
            if (!(max_distance > 0.0)) {
                throw std::invalid_argument("the distance threshold must be positive");
            }
            const double score = distance > max_distance ? 0.0 : std::max(0.0, 1.0 - distance / max_distance);

            BoundaryMatch match =
                match_between(target_boundary_id, target_boundary, neighbor_surface, neighbor_boundary_id);
            match.match_score = score;
            match.average_distance = distance;
            // With one measured distance, mean and maximum are the same value.
            match.max_distance = distance;
            const auto target_normal = normal_at(target_boundary, target_middle);
            const auto neighbor_normal = normal_at(neighbor_boundary, neighbor_middle);
            // Normal alignment and curvature similarity are reported in the match but do not enter
            // the score in this mode.
            match.normal_alignment = alignment_of(target_normal, neighbor_normal);
            match.curvature_similarity =
                curvature_agreement(target_normal, curvature_at(target_boundary, target_middle), neighbor_normal,
                                    curvature_at(neighbor_boundary, neighbor_middle),
                                    params.curvature_similarity_threshold);
            match.sample_points = {target_point};
            // Both parameters are stored or neither is, so the two lists stay the same length.
            if (target_middle < target_boundary.sample_parameters.size() &&
                neighbor_middle < neighbor_boundary.sample_parameters.size()) {
                match.sample_parameters = {target_boundary.sample_parameters[target_middle]};
                match.neighbor_sample_parameters = {neighbor_boundary.sample_parameters[neighbor_middle]};
            }
            if (debug_mode) {
                const auto point_text = [](const Point3D& p) {
                    return "(" + format_fixed(p.x, 3) + ", " + format_fixed(p.y, 3) + ", " + format_fixed(p.z, 3) + ")";
                };
                detector_log.debug("Simple boundary pair evaluation:");
                detector_log.debug("  Target boundary " + std::to_string(target_boundary_id) +
                                   " <-> Neighbor boundary " + std::to_string(neighbor_boundary_id));
                detector_log.debug("  Target middle: " + point_text(target_point));
                detector_log.debug("  Neighbor middle: " + point_text(neighbor_point));
                detector_log.debug("  Distance: " + format_fixed(distance, 4));
                detector_log.debug("  Match score: " + format_fixed(score, 3));
            }
            return match;
        });
}

} // namespace constraint_system
