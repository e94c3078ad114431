#pragma once

// Stitching one boundary of a spline surface to one boundary of another by moving their control
// rows in place: the G0 step makes the boundary rows one curve, the G1 step lines the moving
// surface's first inner row up with the other surface's legs across the seam, the G2 step sets
// its second inner row so the normal curvature across the seam agrees. Also the description of
// a boundary read from the surface, the compatibility of two descriptions and the measured quality
// of a stitch.
//
// Boundaries: 0 at the smallest v (running along u, control row P(i, 0)), 1 at the largest v,
// 2 at the smallest u (running along v, row P(0, j)), 3 at the largest u.

#include "foundation/point.h"
#include "surfaces/surface.h"

#include <string>
#include <utility>
#include <vector>

namespace orn::surface_stitching {

using orn::foundation::Point3D;

enum BoundaryType { U_MIN = 0, U_MAX = 1, V_MIN = 2, V_MAX = 3 };

enum StitchMode { TO_LEFT = 0, TO_RIGHT = 1, TO_MIDDLE = 2, BRIDGE = 3 };

struct StitchingParams {
    int mode = TO_RIGHT;
    int continuity = 0;
    double position_tolerance = 0.001;
    double angular_tolerance = 0.1; // radians
    double tangent_scale = 1.0;
    bool adaptive_width = true;
    double custom_width = 0.1;
};

// Read from the surface: the degree and the control-point count along the boundary and the
// parameter range it runs over. Valid only for a spline surface.
struct BoundaryInfo {
    BoundaryType boundary_type = U_MIN;
    int degree = 0;
    int num_control_points = 0;
    std::pair<double, double> parameter_range{0.0, 1.0};
    bool is_valid = false;
};

struct CompatibilityResult {
    bool compatible = false;
    int unified_degree = 0;
    std::pair<double, double> unified_parameter_range{0.0, 1.0};
    int unified_control_points = 0;
    std::string message;
    bool needs_degree_elevation_1 = false;
    bool needs_degree_elevation_2 = false;
    bool needs_reparameterization_1 = false;
    bool needs_reparameterization_2 = false;
};

// Measured along the whole boundary by the continuity analyser.
struct ContinuityMetrics {
    double max_position_gap = 0.0;
    double max_tangent_angle = 0.0;       // radians, between the surfaces' normals
    double max_curvature_deviation = 0.0; // jump of the normal curvature across the boundary
    bool position_ok = false;
    bool tangent_ok = false;
    int sample_count = 0;

    bool meets_requirements() const { return position_ok && tangent_ok; }
};

// Codes of the control-row corrections.
enum StitchCode {
    STITCH_OK = 0,
    STITCH_UNKNOWN_SURFACE = -2,
    STITCH_BAD_REQUEST = -3,
    STITCH_NOT_SPLINE = -8,
    STITCH_BOUNDARIES_NOT_PAIRED = -9,
    STITCH_ROWS_DIFFER = -10,
    STITCH_SEAM_OPEN = -15,
    STITCH_NOT_SMOOTH = -16,
    STITCH_FOLDS = -17,
};

// Surfaces are passed by address; a null surface counts as missing.
BoundaryInfo analyze_surface_boundary(const geometry::Surface* surface, BoundaryType type);
CompatibilityResult check_boundary_compatibility(const BoundaryInfo& first, const BoundaryInfo& second);
// Changes only the two records, never a surface.
bool make_boundaries_compatible(BoundaryInfo& first, BoundaryInfo& second);

// The boundary's control row in running order; empty for a missing surface, a surface without a
// control net or a boundary outside 0 to 3.
std::vector<Point3D> extract_boundary_control_points(const geometry::Surface* surface, BoundaryType type);
// Moves the boundary's control row onto `points` (one per row point); false, changing nothing,
// when the row cannot be found or the count differs.
bool replace_boundary_control_points(geometry::Surface* surface, BoundaryType type, const std::vector<Point3D>& points);
std::vector<Point3D> calculate_middle_boundary(const std::vector<Point3D>& first, const std::vector<Point3D>& second);

struct StitchOutcome {
    int code = STITCH_OK;
    std::string reason;     // why a stitch was refused
    double seam_gap = 0.0;  // measured densely along the seam
};

// What a stitch must meet: the seam's gap, and at G1 and G2 the angle (radians) between the normal
// lines across it; at G2 the jump of the normal curvature across it may be the angle times the
// larger of the two curvatures or of the seam's inverse length.
struct SeamTolerances {
    double position = 0.0;
    double angle = 0.0;
};

// Joins the two boundaries by moving control rows in place, at G0, G1 or G2. The mode names the
// surfaces that move, on every row: TO_LEFT the second, TO_RIGHT the first, TO_MIDDLE both (their
// boundary rows to the homogeneous mid row; across the seam the second follows), BRIDGE none, when
// the seam is only checked. Each point of one row is paired with the one it faces: the second row
// is read backwards when it runs the other way (closer end to start than start to start over all
// its points). G0 makes the boundary rows one curve, points and weights alike; a non-rational
// surface cannot take a rational row (STITCH_ROWS_DIFFER). The rows must be the boundary curves
// themselves: both surfaces clamped at the seam with the same degree and knots along it, read in
// pairing order. G1 (B-spline surfaces, boundaries of either end) then puts the moving surface's
// first inner row on the prolongation of the fixed surface's legs, keeping its own leg length; G2
// sets its second inner row so that its second cross derivative is the fixed one's scaled by the
// square of their cross derivatives' ratio: curvature continuous whatever the degrees (at least 2
// across the seam) and knot spans across it. The result is then measured from outside: the seam
// densely along its whole length (open beyond the tolerance, round-off aside: STITCH_SEAM_OPEN),
// every moved surface over its whole domain against itself before (neighbouring normals turned
// apart by more than a right angle where the surface turns over the seam's tangent plane are a
// fold; a crest that keeps its side is not: STITCH_FOLDS), and the continuity asked along the seam
// (STITCH_NOT_SMOOTH, which is also what a check in BRIDGE mode answers for a seam that misses
// it). Every refusal names the figure missed and leaves both surfaces as they were.
StitchOutcome stitch_boundaries(geometry::Surface* surface1, int boundary1, geometry::Surface* surface2, int boundary2,
                                int mode, int continuity, const SeamTolerances& tolerances);

bool stitch_surfaces_direct_manipulation(geometry::Surface* surface1, BoundaryType boundary1,
                                         geometry::Surface* surface2, BoundaryType boundary2,
                                         const StitchingParams& params);
// Measured at 50 matching samples along both boundaries, each against the point it faces (the
// second boundary read backwards when it runs the other way, as a stitch pairs them); all zero
// with sample_count 0 when the boundaries cannot be sampled.
ContinuityMetrics verify_stitching_quality(const geometry::Surface* surface1, BoundaryType boundary1,
                                           const geometry::Surface* surface2, BoundaryType boundary2,
                                           const StitchingParams& params);

} // namespace orn::surface_stitching
