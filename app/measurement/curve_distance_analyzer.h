#pragma once

#include "support/constraint_types.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class SafeTolvane;

// How far apart two curves are, each given as an ordered list of points and read as an open
// polyline. Distances are in the model's length unit; +infinity stands for a distance that does
// not exist. The analyzer keeps only its optional kernel binding (used to sample curves given by
// handle) and its debug switch; every analysis starts from its arguments.
namespace measurement {

using constraint_system::BoundaryRecord;
using constraint_system::Point3D;
using PointPair = std::pair<Point3D, Point3D>;
// (parameter on curve 1, parameter on curve 2) of one per-sample distance: fractions of each
// polyline's point index, from 0 at its first point to 1 at its last.
using ParameterPair = std::pair<double, double>;

struct DistanceAnalysisResult {
    // The distance of the closest pair: of the polylines over every pair of their segments, and of
    // the curves themselves where they are given by handle.
    double min_distance = 0.0;
    // Symmetric Hausdorff distance between the two resampled lists (not the largest per-sample distance).
    double max_distance = 0.0;
    double average_distance = 0.0;
    // Population standard deviation of the per-sample distances.
    double std_deviation = 0.0;
    double median_distance = 0.0;
    int sample_count = 0;
    std::optional<PointPair> closest_point_pair;
    std::optional<PointPair> farthest_point_pair;
    std::optional<std::vector<double>> distance_samples;
    std::optional<std::vector<ParameterPair>> parameter_samples;
    bool gap_tolerance_passed = false;
    double gap_tolerance_value = 0.01;
};

struct CurveGapAnalysis {
    bool has_gap = false;
    // The parameter pairs of the samples farther apart than the tolerance.
    std::vector<ParameterPair> gap_locations;
    double max_gap_distance = 0.0;
    int gap_count = 0;
    double gap_percentage = 0.0;
    double recommended_tolerance = 0.0;
};

// What compare_boundary_curves found; the two types are set on complete comparisons, the error
// on failed ones.
struct BoundaryComparison {
    double match_score = 0.0;
    std::optional<DistanceAnalysisResult> distance_analysis;
    std::optional<CurveGapAnalysis> gap_analysis;
    bool is_matching = false;
    std::string confidence = "low";
    std::optional<std::string> target_boundary_type;
    std::optional<std::string> neighbor_boundary_type;
    std::optional<std::string> error;
};

// The nearest point of a polyline: its distance and its parameter on the polyline.
struct PolylinePoint {
    double distance = 0.0;
    double parameter = 0.0;
};

struct CorrespondenceDistances {
    std::vector<double> distances;
    std::vector<ParameterPair> parameters;
    double hausdorff_distance = 0.0;
};

class CurveDistanceAnalyzer {
public:
    explicit CurveDistanceAnalyzer(SafeTolvane* tolvane = nullptr) : tolvane(tolvane) {}

    SafeTolvane* tolvane = nullptr;
    bool debug_mode = false;

    void set_debug_mode(bool debug);

    // Resamples each list to at most `sample_density` of its own points, then measures from
    // sample points along curve 1 to the polyline of curve 2.
    DistanceAnalysisResult analyze_curve_distance(const std::vector<Point3D>& curve1_points,
                                                  const std::vector<Point3D>& curve2_points, double tolerance = 0.01,
                                                  int sample_density = 50) const;
    // Gaps measured both ways: from curve 1 to curve 2 and from curve 2 to curve 1, so that a
    // curve reaching beyond the other reports its overhang.
    CurveGapAnalysis analyze_boundary_gap(const std::vector<Point3D>& boundary1_points,
                                          const std::vector<Point3D>& boundary2_points,
                                          double tolerance = 0.01) const;
    // Samples both kernel curves over their whole parameter interval and analyses the samples.
    DistanceAnalysisResult measure_curve_to_curve_distance(int curve1_handle, int curve2_handle,
                                                           double tolerance = 0.01) const;
    // Never fails towards its caller.
    BoundaryComparison compare_boundary_curves(const BoundaryRecord& target_boundary,
                                               const BoundaryRecord& neighbor_boundary,
                                               double tolerance = 0.01) const;

    double _calculate_match_score(const std::optional<DistanceAnalysisResult>& distance_analysis,
                                  double tolerance) const;
    std::string _determine_confidence_level(const std::optional<DistanceAnalysisResult>& distance_analysis,
                                            double match_score) const;

    // --- Geometry of point lists ---------------------------------------------------------------
    static double _point_distance(const Point3D& p1, const Point3D& p2);
    // Projection onto the segment, clamped to its ends; a degenerate segment is its start point.
    static double _point_to_segment_distance(const Point3D& point, const Point3D& segment_start,
                                             const Point3D& segment_end);
    // +infinity for an empty polyline.
    static PolylinePoint _closest_point_on_curve(const Point3D& point, const std::vector<Point3D>& curve_points);
    static double _point_to_curve_distance(const Point3D& point, const std::vector<Point3D>& curve_points);
    // 0.0 from an empty list; +infinity from points to an empty list.
    static double _directed_hausdorff_distance(const std::vector<Point3D>& curve_from,
                                               const std::vector<Point3D>& curve_to);
    double _calculate_hausdorff_distance(const std::vector<Point3D>& curve_a,
                                         const std::vector<Point3D>& curve_b) const;
    // Picks points at evenly spread indices, first and last kept; std::invalid_argument for a negative count.
    static std::vector<Point3D> _resample_curve(const std::vector<Point3D>& points, int target_count);
    // The point at a fraction t of the point index, interpolated between neighbours.
    static std::optional<Point3D> _get_point_at_parameter(const std::vector<Point3D>& points, double t);
    // Between 20 and 50 samples along curve 1, each measured to the polyline of curve 2.
    CorrespondenceDistances _calculate_curve_correspondence_distances(const std::vector<Point3D>& curve1_points,
                                                                     const std::vector<Point3D>& curve2_points) const;
    // The kernel's uniform samples of a curve over its whole interval; empty when it has none.
    std::vector<Point3D> _sample_curve(int curve_handle, int sample_count) const;
};

} // namespace measurement
