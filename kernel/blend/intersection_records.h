#pragma once

// Settings and results of the surface–surface intersection: one run's settings, one point on both
// surfaces with its parameters, one traced curve and the figures that judge a traced chain.

#include "curves/bspline_curve.h"
#include "foundation/point.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace orn::geometry::blend {

// Negative values are derived by the driver from `tolerance` (see SurfaceIntersectionGenerator).
struct SurfaceIntersectionConfig {
    // Largest distance of the fitted curve from the traced points, and the scale of every derived
    // distance. Traced points themselves lie on both surfaces far closer (kPointTolerance).
    double tolerance = 0.1;
    double tracing_tolerance = -1.0;
    double grouping_distance = -1.0;
    double connection_distance = -1.0;
    // Samples per parameter direction of each surface when seeding.
    std::int32_t grid_resolution = -1;
    std::int32_t max_grid_resolution = -1;
    std::int32_t max_iterations = 100;
    // Largest marching step as a fraction of the smaller surface's bounding-box diagonal; the
    // step is shortened further wherever the branch or either surface bends.
    double step_size = 0.01;
    // Largest distance of the branch from the chord between two neighbouring traced points; four
    // times `tolerance` when negative (the fitted curve is held to the tolerance on its own, at and
    // between the traced points).
    double chord_height = -1.0;
    // Length marched in each direction from a seed, counted in longest steps.
    std::int32_t max_steps = 1000;
    std::int32_t refinement_level = 1;
    bool debug_create_points = false;
    bool debug_save_points = false;
    bool coarse_auto_grid = true;
    bool use_spatial_index = true;
};

struct IntersectionPoint {
    IntersectionPoint() = default;
    IntersectionPoint(const foundation::Point3D& p, double u1Value, double v1Value, double u2Value, double v2Value,
                      double gap)
        : point(p), u1(u1Value), v1(v1Value), u2(u2Value), v2(v2Value), distance(gap), valid(true)
    {
    }

    foundation::Point3D point;
    double u1 = 0.0;
    double v1 = 0.0;
    double u2 = 0.0;
    double v2 = 0.0;
    // |S1(u1, v1) − S2(u2, v2)|.
    double distance = 0.0;
    bool valid = false;
};

struct CurveQualityMetrics {
    double arc_length = 0.0;
    double chord_length = 0.0;
    // Mean turning angle per unit length.
    double curvature_variation = 0.0;
    double point_density = 0.0;
    double chord_ratio = 0.0;
    std::int32_t point_count = 0;
    // Shorter than the tolerance: no branch worth reporting.
    bool is_redundant = false;
    double quality_score = 0.0;
};

struct IntersectionCurve {
    std::vector<IntersectionPoint> points;
    std::unique_ptr<BSplineCurve> curve;
    // Largest distance of `curve` from the branch, measured at the traced points and between them.
    double fit_error = 0.0;
    bool is_closed = false;
    std::int32_t group_index = -1;
    CurveQualityMetrics quality;
};

} // namespace orn::geometry::blend
