/*
 * Answers two questions about a pair of point lists: each call runs a full distance analysis on a
 * temporary analyzer and keeps one field of the result, so nothing carries over between calls.
 */
#include "measurement/measurement.h"

namespace measurement {

double measure_curve_gap(const std::vector<Point3D>& curve1_points, const std::vector<Point3D>& curve2_points,
                         double tolerance)
{
    return CurveDistanceAnalyzer().analyze_curve_distance(curve1_points, curve2_points, tolerance).max_distance;
}

bool check_curves_within_tolerance(const std::vector<Point3D>& curve1_points,
                                   const std::vector<Point3D>& curve2_points, double tolerance)
{
    return CurveDistanceAnalyzer()
        .analyze_curve_distance(curve1_points, curve2_points, tolerance)
        .gap_tolerance_passed;
}

} // namespace measurement
