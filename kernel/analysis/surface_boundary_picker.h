#pragma once

// Finds the boundary of a surface nearest a 3-D point (picking a boundary under the cursor),
// samples all four boundaries of a surface and measures how close a boundary of one surface runs
// to a boundary of another. Boundaries are numbered and sampled as by the continuity analyser.

#include "analysis/continuity_analyzer.h"

#include <vector>

namespace orn::analysis {

class SurfaceBoundaryPicker {
public:
    struct SurfaceBoundaryInfo {
        std::vector<BoundaryEdge> edges;
        std::vector<std::vector<Point3D>> edge_points;
    };

    struct ProximityResult {
        bool within_tolerance = false;
        double min_distance = 0.0;
        double max_distance = 0.0;
        double average_distance = 0.0;
        std::vector<Point3D> points1;
        std::vector<Point3D> points2; // the nearest sample of the second boundary to each of points1
    };

    void set_pick_tolerance(double value); // stores at least 1e-6
    double get_pick_tolerance() const { return pick_tolerance_; }

    // The nearest boundary when its true distance (refined between samples) is within the pick
    // tolerance; ties keep the earlier of u minimum, u maximum, v minimum, v maximum. Otherwise, and
    // for a missing (null) surface, the edge with type -1.
    BoundaryEdge pick_surface_edge(const geometry::Surface* surface, const Point3D& point) const;
    // The four boundaries with 50 points each; empty lists for a missing surface.
    SurfaceBoundaryInfo get_surface_boundary_info(const geometry::Surface* surface) const;
    // 50 points on each boundary; each point of the first paired with the nearest of the second.
    // A default result when either boundary cannot be sampled.
    ProximityResult analyze_boundary_proximity(const geometry::Surface* surface1, const geometry::Surface* surface2,
                                               const BoundaryEdge& edge1, const BoundaryEdge& edge2) const;

    static BoundaryEdge create_u_min_edge(double start, double end);
    static BoundaryEdge create_u_max_edge(double start, double end);
    static BoundaryEdge create_v_min_edge(double start, double end);
    static BoundaryEdge create_v_max_edge(double start, double end);
    // count points evenly from start_param to end_param; empty for a missing surface or when any
    // cannot be evaluated.
    static std::vector<Point3D> extract_boundary_points(const geometry::Surface* surface, const BoundaryEdge& edge,
                                                        int count);

private:
    double pick_tolerance_ = 0.01;
};

SurfaceBoundaryPicker& sharedBoundaryPicker();

} // namespace orn::analysis
