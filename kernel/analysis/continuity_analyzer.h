#pragma once

// Measures how well one boundary of a surface meets one boundary of another: the positional gap
// (G0), the angle between the two surfaces' normals (G1) and the jump of the normal curvature
// across the boundary (G2), sampled at matching parameters along both boundaries.

#include "foundation/point.h"
#include "foundation/vector3d.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orn::geometry {
class Surface;
}

namespace orn::analysis {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;

// One boundary to sample: 0 the boundary at the smallest u, 1 at the largest u, 2 at the smallest
// v, 3 at the largest v of the surface's parameter domain. start_param and end_param are fractions
// of the boundary's own parameter range (0 its start, 1 its end), so 1 to 0 runs it backwards.
struct BoundaryEdge {
    int edge_type = 0;
    double start_param = 0.0;
    double end_param = 1.0;
    int num_samples = 50;

    BoundaryEdge() = default;
    BoundaryEdge(int type, double start, double end, int samples)
        : edge_type(type), start_param(start), end_param(end), num_samples(samples)
    {
    }
};

struct G0Result {
    double max_gap = 0.0;
    double average_gap = 0.0;
    double rms_gap = 0.0;
    double tolerance = 0.001;
    std::vector<Point3D> sample_points; // the first boundary's samples
    std::vector<double> gap_distances;
    std::vector<double> parameters; // the first boundary's sample parameters
    bool is_continuous = false;
    std::string report;
};

// Angles are between the normal lines of the two surfaces (0 to pi/2), so two patches whose
// parameterisations give opposite normal orientations still meet G1 when their tangent planes agree.
struct G1Result {
    double max_angle = 0.0;
    double average_angle = 0.0;
    double tolerance = 0.017453;
    std::vector<double> angle_deviations; // radians
    std::vector<Point3D> sample_points;   // the first boundary's samples
    std::vector<Vector3D> tangents1;      // unit directions along the boundaries
    std::vector<Vector3D> tangents2;
    std::vector<Vector3D> normals1;
    std::vector<Vector3D> normals2;
    std::vector<double> parameters;
    bool is_continuous = false;
    std::string report;
};

// curvatures1 and curvatures2 are the normal curvatures across the boundary (in the tangent-plane
// direction perpendicular to it), the second signed against the first surface's normal. Gaussian
// curvature alone would call a plane tangent to a cylinder G2.
struct G2Result {
    double max_curvature_difference = 0.0;
    double average_curvature_difference = 0.0;
    double tolerance = 0.1;
    std::vector<Point3D> sample_points; // the first boundary's samples
    std::vector<double> curvatures1;
    std::vector<double> curvatures2;
    std::vector<double> parameters;
    bool is_continuous = false;
    std::string report;
};

// The state of the surface at one boundary sample.
struct BoundarySample {
    Point3D point;
    Vector3D tangent; // unit direction of increasing boundary parameter
    Vector3D normal;  // unit du × dv
    double crossCurvature = 0.0; // normal curvature perpendicular to the boundary, against `normal`
};

class ContinuityAnalyzer {
public:
    ContinuityAnalyzer() = default;

    void set_g0_tolerance(double value); // stores at least 1e-6
    void set_g1_tolerance(double value);
    void set_g2_tolerance(double value);
    double get_g0_tolerance() const { return g0_tolerance_; }
    double get_g1_tolerance() const { return g1_tolerance_; }
    double get_g2_tolerance() const { return g2_tolerance_; }

    // A missing (null) surface, an edge type outside 0 to 3, a degenerate sample or sample counts
    // that differ leave the result at its defaults with the reason as "Error: ..." in the report.
    G0Result analyze_g0_continuity(const orn::geometry::Surface* surface1, const orn::geometry::Surface* surface2,
                                   const BoundaryEdge& edge1, const BoundaryEdge& edge2) const;
    G1Result analyze_g1_continuity(const orn::geometry::Surface* surface1, const orn::geometry::Surface* surface2,
                                   const BoundaryEdge& edge1, const BoundaryEdge& edge2) const;
    G2Result analyze_g2_continuity(const orn::geometry::Surface* surface1, const orn::geometry::Surface* surface2,
                                   const BoundaryEdge& edge1, const BoundaryEdge& edge2) const;

    // True when both surfaces are given and the two boundaries, sampled alike, lie within the G0
    // tolerance of each other, run in the same direction or against it.
    bool validate_edge_adjacency(const orn::geometry::Surface* surface1, const orn::geometry::Surface* surface2,
                                 const BoundaryEdge& edge1, const BoundaryEdge& edge2) const;

    // num_samples evenly spaced boundary parameters from start_param to end_param; one sample is
    // start_param, none for a count of 0 or less.
    static std::vector<double> parameterize_boundary_edge(const BoundaryEdge& edge);

    // The boundary at parameter t; nothing for another edge type or a point where the surface has
    // no tangent plane.
    static std::optional<BoundarySample> evaluate_boundary(const orn::geometry::Surface& surface,
                                                           const BoundaryEdge& edge, double t);

private:
    double g0_tolerance_ = 0.001;
    double g1_tolerance_ = 0.017453; // about one degree
    double g2_tolerance_ = 0.1;
};

// Surface parameters (u, v) of the point at fraction t along boundary edge_type (0 to 3) of the
// surface's parameter domain.
std::pair<double, double> boundaryToSurfaceParameters(const orn::geometry::Surface& surface, int edge_type, double t);

// The process-wide analyser the flat functions use.
ContinuityAnalyzer& sharedContinuityAnalyzer();

} // namespace orn::analysis
