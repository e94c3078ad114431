/*
 * Finds the closest pair of points of two segments, two polylines or two evaluated curves, each
 * level built on the one before. The polyline search runs the segment solver on the segment pairs
 * that the bounding boxes cannot rule out. The curve search samples both curves as polylines,
 * takes their closest pair, narrows a parameter window round it and samples again. No state is
 * kept between calls.
 */
#include "measurement/closest_curve_points.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace measurement {

std::pair<double, double> closest_segment_parameters(const Eigen::Vector3d& p0, const Eigen::Vector3d& p1,
                                                     const Eigen::Vector3d& q0, const Eigen::Vector3d& q1)
{
    const Eigen::Vector3d d1 = p1 - p0;
    const Eigen::Vector3d d2 = q1 - q0;
    const Eigen::Vector3d r = p0 - q0;
    const double a = d1.squaredNorm();
    const double e = d2.squaredNorm();
    const double f = d2.dot(r);
    // Lengths this small against the segments' own coordinates are points.
    const double scale = std::max({p0.cwiseAbs().maxCoeff(), q0.cwiseAbs().maxCoeff(), 1.0});
    // Squared because a and e are squared lengths: with coordinates near 1000, a segment shorter
    // than about 2.2e-13 counts as a point.
    const double tiny = std::pow(std::numeric_limits<double>::epsilon() * scale, 2);
    if (a <= tiny && e <= tiny) {
        return {0.0, 0.0};
    }
    if (a <= tiny) {
        return {0.0, std::clamp(f / e, 0.0, 1.0)};
    }
    const double c = d1.dot(r);
    if (e <= tiny) {
        return {std::clamp(-c / a, 0.0, 1.0), 0.0};
    }
    const double b = d1.dot(d2);
    const double denominator = a * e - b * b;
    // Parallel segments have a line of closest pairs: any start serves, and the clamps below
    // keep it on both.
    double s = denominator > tiny * (a + e) ? std::clamp((b * f - c * e) / denominator, 0.0, 1.0) : 0.0;
    // This t is the best partner for the clamped s. If it falls off the second segment it is
    // pinned to that end and s is solved again for the end point. For (0,0,0)–(2,0,0) against
    // (1,1,0)–(1,3,0), s is 8/16 = 0.5, t is -2/4 = -0.5 and becomes 0, and s is again 2/4 = 0.5.
    double t = (b * s + f) / e;
    if (t < 0.0) {
        t = 0.0;
        s = std::clamp(-c / a, 0.0, 1.0);
    } else if (t > 1.0) {
        t = 1.0;
        s = std::clamp((b - c) / a, 0.0, 1.0);
    }
    return {s, t};
}

namespace {

// The axis-aligned box of a segment.
struct SegmentBox {
    Eigen::Vector3d low;
    Eigen::Vector3d high;
};

std::vector<SegmentBox> segment_boxes(const std::vector<Eigen::Vector3d>& points)
{
    std::vector<SegmentBox> boxes;
    // A single point gets one box of zero size. The list must not be empty, since size() - 1 would
    // wrap round.
    const std::size_t count = points.size() == 1 ? 1 : points.size() - 1;
    boxes.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Eigen::Vector3d& p = points[i];
        const Eigen::Vector3d& q = points[std::min(i + 1, points.size() - 1)];
        boxes.push_back({p.cwiseMin(q), p.cwiseMax(q)});
    }
    return boxes;
}

double box_gap(const SegmentBox& a, const SegmentBox& b)
{
    // On each axis at most one difference is positive, and overlap counts as 0. Boxes 3 apart in x
    // and 4 apart in y give 5, a lower bound for the distance of anything inside them.
    const Eigen::Vector3d gap = (a.low - b.high).cwiseMax(b.low - a.high).cwiseMax(0.0);
    return gap.norm();
}

} // namespace

std::optional<PolylinePair> closest_polyline_pair(const std::vector<Eigen::Vector3d>& a,
                                                  const std::vector<Eigen::Vector3d>& b)
{
    if (a.empty() || b.empty()) {
        return std::nullopt;
    }
    const std::vector<SegmentBox> boxes_a = segment_boxes(a);
    const std::vector<SegmentBox> boxes_b = segment_boxes(b);
    PolylinePair best;
    // Infinity lets the first pair through the box test. Once a distance of 0 is found, the
    // remaining pairs are all skipped.
    best.distance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < boxes_a.size(); ++i) {
        const Eigen::Vector3d& p0 = a[i];
        const Eigen::Vector3d& p1 = a[std::min(i + 1, a.size() - 1)];
        for (std::size_t j = 0; j < boxes_b.size(); ++j) {
            // Segments whose boxes lie farther apart than the best pair cannot hold a closer one.
            if (box_gap(boxes_a[i], boxes_b[j]) >= best.distance) {
                continue;
            }
            const Eigen::Vector3d& q0 = b[j];
            const Eigen::Vector3d& q1 = b[std::min(j + 1, b.size() - 1)];
            const auto [s, t] = closest_segment_parameters(p0, p1, q0, q1);
            const Eigen::Vector3d on_a = p0 + s * (p1 - p0);
            const Eigen::Vector3d on_b = q0 + t * (q1 - q0);
            const double distance = (on_a - on_b).norm();
            if (distance < best.distance) {
                best = {distance, static_cast<double>(i) + s, static_cast<double>(j) + t, on_a, on_b};
            }
        }
    }
    return best;
}

namespace {

// `count` points of the curve at even parameters over [start, end]; no value where one does not
// evaluate.
std::optional<std::vector<Eigen::Vector3d>> curve_polyline(const EvaluatedCurve& curve, double start, double end,
                                                           int count)
{
    std::vector<Eigen::Vector3d> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The last point takes `end` itself, so rounding cannot push it outside the curve's range.
        // The count must be at least 2 for the division.
        const double t = i + 1 == count ? end : start + (end - start) * i / (count - 1);
        const auto point = curve.point(t);
        if (!point || !point->allFinite()) {
            return std::nullopt;
        }
        points.push_back(*point);
    }
    return points;
}

// The window [start, end] of one curve, its parameter at a polyline position and its step.
struct Window {
    double start;
    double end;

    double step(int count) const { return (end - start) / (count - 1); }
    double parameter(double position, int count) const
    {
        return std::min(end, start + position * step(count));
    }
};

} // namespace

std::optional<CurvePair> closest_curve_points(const EvaluatedCurve& a, const EvaluatedCurve& b, int samples)
{
    samples = std::max(samples, 3);
    Window window_a{a.start, a.end};
    Window window_b{b.start, b.end};
    int count = samples;
    std::optional<CurvePair> best;
    // Each round keeps two steps either side of the closest pair and samples them nine times:
    // the windows shrink fourfold a round until they reach what the parameters can resolve.
    constexpr int window_points = 9;
    for (int round = 0; round < 60; ++round) {
        const auto polyline_a = curve_polyline(a, window_a.start, window_a.end, count);
        const auto polyline_b = curve_polyline(b, window_b.start, window_b.end, count);
        // A failure in the first round gives no value; in a later round the best pair so far is
        // still returned.
        if (!polyline_a || !polyline_b) {
            return best;
        }
        // Both polylines hold `count` points, so the pair is never empty here.
        const auto pair = closest_polyline_pair(*polyline_a, *polyline_b);
        const double t_a = window_a.parameter(pair->position_a, count);
        const double t_b = window_b.parameter(pair->position_b, count);
        const auto on_a = a.point(t_a);
        const auto on_b = b.point(t_b);
        // The distance is measured again on the curves, because the polyline pair may lie on
        // chords. A round that comes out worse does not replace the best pair.
        if (on_a && on_b) {
            const double distance = (*on_a - *on_b).norm();
            if (!best || distance < best->distance) {
                best = CurvePair{distance, t_a, t_b, *on_a, *on_b};
            }
        }
        const double half_a = 2.0 * window_a.step(count);
        const double half_b = 2.0 * window_b.step(count);
        const double resolution = 4.0 * std::numeric_limits<double>::epsilon();
        // The limit scales with the largest parameter of the range, and is about 8.9e-16 for
        // ranges within [-1, 1].
        const bool resolved_a = half_a <= resolution * std::max({std::abs(a.start), std::abs(a.end), 1.0});
        const bool resolved_b = half_b <= resolution * std::max({std::abs(b.start), std::abs(b.end), 1.0});
        if (resolved_a && resolved_b) {
            break;
        }
        // On [0, 1] with 101 samples the step is 0.01, so the next window reaches 0.02 either side
        // of the pair. Its nine points lie 0.005 apart, and the window after that reaches 0.01.
        window_a = {std::max(a.start, t_a - half_a), std::min(a.end, t_a + half_a)};
        window_b = {std::max(b.start, t_b - half_b), std::min(b.end, t_b + half_b)};
        count = window_points;
    }
    return best;
}

} // namespace measurement
