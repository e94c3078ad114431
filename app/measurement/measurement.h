#pragma once

// The measurement package: the one entry point through which the application reaches curve
// distance measurement. It offers the analyzer with its two records and two one-question helpers
// that run a fresh analyzer without a kernel binding.
#include "measurement/curve_distance_analyzer.h"

namespace measurement {

// The symmetric Hausdorff distance between the two lists; 0.0 when either is empty.
double measure_curve_gap(const std::vector<Point3D>& curve1_points, const std::vector<Point3D>& curve2_points,
                         double tolerance = 0.01);
// Whether that distance is at most the tolerance; false when either list is empty.
bool check_curves_within_tolerance(const std::vector<Point3D>& curve1_points,
                                   const std::vector<Point3D>& curve2_points, double tolerance = 0.01);

} // namespace measurement
