#pragma once

#include "curves/curve.h"

#include <utility>
#include <vector>

namespace orn::geometry::CurveUtils {

struct CurveIntersection {
    double parameter1 = 0.0;
    double parameter2 = 0.0;
    foundation::Point3D point; // midpoint of the two curve points
    double distance = 0.0;     // between the two curve points
};

// The nearest points of the segments p0p1 and q0q1 (either may be a point): their distance and
// where they lie as fractions along each.
struct SegmentContact {
    double distance;
    double s; // fraction along the first segment
    double u; // fraction along the second segment
};
SegmentContact closestOnSegments(const Eigen::Vector3d& p0, const Eigen::Vector3d& p1, const Eigen::Vector3d& q0,
                                 const Eigen::Vector3d& q1);

// Points where the curves come closer than tolerance: candidates from pairs of close arcs of both
// curves (arcs that follow each curve's turning, so that no wave hides between two chord ends),
// found through a box hierarchy of each curve's arcs and refined to the locally closest pair of
// points; a pair that may hold several meetings, or whose closest pair is no meeting, is halved
// and searched again. Nearly parallel pairs are decided by the gap from one to the other, which
// bends far less than either: apart, along each other (one stretch), or halved. One entry per meeting (the curves part beyond the tolerance between two),
// ordered along the first curve.
std::vector<CurveIntersection> findIntersections(const Curve& first, const Curve& second, double tolerance);
// The ends of the arcs the meeting search starts from, first to last: along each arc the curve's
// tangent turns little, so the arcs' chords follow the curve however often it waves.
std::vector<double> turningSamples(const Curve& curve);
// The least tolerance two curves can be found to meet within: four units in the last place of the
// farthest coordinate either reaches. Below it the gap between the two points of a meeting is
// rounding, which no halving of arcs resolves.
double intersectionToleranceFloor(const Curve& first, const Curve& second);
// The locally closest pair of points near the parameters (s, t): Newton's method on the distance,
// kept inside both intervals, at most maxSteps steps (the best pair met on the way).
CurveIntersection closestPairNear(const Curve& first, const Curve& second, double s, double t, int maxSteps = 50);
// Pairs (t_i, t_j), t_i < t_j, of separate stretches of the curve that meet within tolerance;
// the joint of a closed curve does not count.
std::vector<std::pair<double, double>> findSelfIntersections(const Curve& curve, double tolerance);

} // namespace orn::geometry::CurveUtils
