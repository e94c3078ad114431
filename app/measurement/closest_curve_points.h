#pragma once

#include <Eigen/Core>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The closest pair of points of two curves. Sampled distances miss by up to half a sample step
// where curves cross or touch between their samples, so the pair is found exactly on the
// polylines, over every pair of their segments, and on curves that can be evaluated it is then
// followed down to the curves themselves.
namespace measurement {

struct PolylinePair {
    double distance = 0.0;
    // Positions along each polyline in point indices: 2.5 lies halfway between points 2 and 3.
    double position_a = 0.0;
    double position_b = 0.0;
    Eigen::Vector3d point_a = Eigen::Vector3d::Zero();
    Eigen::Vector3d point_b = Eigen::Vector3d::Zero();
};

// The closest points of the segments p0–p1 and q0–q1: (s, t) in [0, 1] along each.
std::pair<double, double> closest_segment_parameters(const Eigen::Vector3d& p0, const Eigen::Vector3d& p1,
                                                     const Eigen::Vector3d& q0, const Eigen::Vector3d& q1);

// The closest pair of two polylines of at least one point each; a single point is a polyline
// without length. No value when either is empty.
std::optional<PolylinePair> closest_polyline_pair(const std::vector<Eigen::Vector3d>& a,
                                                  const std::vector<Eigen::Vector3d>& b);

// A curve to refine on: its point at a parameter (no value where it does not evaluate) over
// [start, end].
struct EvaluatedCurve {
    std::function<std::optional<Eigen::Vector3d>(double)> point;
    double start = 0.0;
    double end = 1.0;
};

struct CurvePair {
    double distance = 0.0;
    double parameter_a = 0.0;
    double parameter_b = 0.0;
    Eigen::Vector3d point_a = Eigen::Vector3d::Zero();
    Eigen::Vector3d point_b = Eigen::Vector3d::Zero();
};

// The closest pair of the two curves: the polylines of `samples` points each, then windows about
// the closest pair narrowed until they reach the parameters' resolution. No value when a curve
// does not evaluate.
std::optional<CurvePair> closest_curve_points(const EvaluatedCurve& a, const EvaluatedCurve& b, int samples = 101);

} // namespace measurement
