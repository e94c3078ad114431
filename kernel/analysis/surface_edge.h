#pragma once

// The four boundary edges of a surface sampled into points, unit tangents and normals, the
// comparison of two sampled edges (largest gap, largest angle, a score in 0 to 1) and the matching
// of every edge of a set of surfaces against every edge of the others. Edges are numbered and
// sampled over the surface's parameter domain as by the continuity analyser: 0 the edge at the
// smallest u, 1 the largest u, 2 the smallest v, 3 the largest v.

#include "foundation/point.h"
#include "foundation/vector3d.h"

#include <memory>
#include <vector>

namespace orn::geometry {
class Surface;
}

namespace orn::surface_joining {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;

enum SurfaceEdgeType { U_MIN = 0, U_MAX = 1, V_MIN = 2, V_MAX = 3 };

class SurfaceEdge {
public:
    SurfaceEdge(std::shared_ptr<orn::geometry::Surface> surface, SurfaceEdgeType type, int num_samples);

    // Fills the four lists; false for an empty surface, an edge type outside 0 to 3, fewer than two
    // samples or a surface that cannot be evaluated there.
    bool sample_edge();
    // Mean gap and mean tangent angle against the tolerances, each giving 1 at zero and 0 at or past
    // the tolerance, averaged; 0 for lists of different length or none.
    double compatibility_score(const SurfaceEdge& other, double position_tolerance, double angle_tolerance) const;
    double max_gap_distance(const SurfaceEdge& other) const;
    // Radians between the tangent lines (opposite tangents count as parallel).
    double max_angle_difference(const SurfaceEdge& other) const;
    // The same samples walked from the edge's end to its start, parameters running 1 to 0.
    SurfaceEdge reversed() const;

    std::shared_ptr<orn::geometry::Surface> surface;
    SurfaceEdgeType edge_type;
    int num_samples;
    std::vector<Point3D> points;
    std::vector<Vector3D> tangents;
    std::vector<Vector3D> normals;
    std::vector<double> parameters; // fractions 0 to 1 along the edge
};

struct EdgeCompatibilityResult {
    bool is_compatible = false;
    double max_gap = 0.0;
    double max_angle = 0.0;
    double compatibility_score = 0.0;
};

struct EdgeMatch {
    int surface1_index = 0; // the smaller index
    int surface2_index = 0;
    SurfaceEdgeType edge1 = U_MIN;
    SurfaceEdgeType edge2 = U_MIN;
    double compatibility_score = 0.0;
    double max_gap = 0.0;
    double max_angle = 0.0;
    bool reversed = false; // edge2 runs against edge1: its start meets edge1's end
};

class EdgeAnalyzer {
public:
    static std::unique_ptr<SurfaceEdge> create_sampled_edge(std::shared_ptr<orn::geometry::Surface> surface,
                                                            SurfaceEdgeType type, int num_samples);
    // Compatible when both the largest gap and the largest angle are within their tolerances.
    static EdgeCompatibilityResult analyze_edge_compatibility(const SurfaceEdge& edge1, const SurfaceEdge& edge2,
                                                              double position_tolerance, double angle_tolerance);
    // Every compatible pair of edges of two different surfaces (10 samples each; a surface listed twice
    // is still one surface), best score first.
    // Two surfaces may be drawn either way round, so the second edge is paired in order and run
    // backwards, and the better pairing that is compatible is the match.
    static std::vector<EdgeMatch> find_compatible_edges(
        const std::vector<std::shared_ptr<orn::geometry::Surface>>& surfaces, double position_tolerance,
        double angle_tolerance);
};

} // namespace orn::surface_joining
