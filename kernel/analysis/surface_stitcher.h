#pragma once

// How two surface edges are joined and how the holes of a surface network are found. A G0 stitch
// is the ruled surface between the two edges' exact boundary curves; a G1 stitch is the G2 blend
// between the two boundaries at first order. Both are stored in the surface registry and measured:
// the deviation is the largest distance of the original edges' samples from the stitch, the area
// is integrated over the stitch (a G2 target uses the blend at second order). Network stitching runs one stitch per connection of a built
// network and marks the connections that succeeded; gap identification turns the holes of the
// network (closed loops of free edges around a missing patch) into gap records, and a gap is filled
// with the RBF N-sided patch through the loop's boundary curves, stored and measured against the
// hole's edges.

#include "analysis/surface_network.h"

#include <memory>
#include <string>
#include <vector>

namespace orn::surface_joining {

// Radians: the largest normal turn across a hole's edges accepted for a G1 fill.
constexpr double kGapFillAngleTolerance = 0.05;

enum class ContinuityLevel { G0 = 0, G1 = 1, G2 = 2 };

struct StitchingResult {
    bool success = false;
    std::shared_ptr<orn::geometry::Surface> stitching_surface;
    int stitching_handle = 0; // the stored stitch
    ContinuityLevel achieved_continuity = ContinuityLevel::G0;
    double max_deviation = 0.0;
    double surface_area = 0.0;
    // A gap fill's largest angle (radians) between its normal and a neighbour's along the hole's
    // edges; 0 for stitches.
    double max_normal_angle = 0.0;
    std::string error_message;
};

struct SurfaceGap {
    FreeEdgeGroup boundary_edges;                           // in order round the hole
    std::vector<bool> edge_forward;                         // walked from the edge's start
    std::vector<std::shared_ptr<SurfaceEdge>> edge_samples; // 15 samples each
    double estimated_area = 0.0;
    int complexity = 0;
    bool requires_rbf = false;
};

class SurfaceStitcher {
public:
    static StitchingResult create_g0_stitch(const std::shared_ptr<orn::geometry::Surface>& surface1,
                                            const std::shared_ptr<orn::geometry::Surface>& surface2,
                                            SurfaceEdgeType edge1, SurfaceEdgeType edge2, double tolerance);
    // Edges that fail the G1 comparison fall back to a G0 stitch.
    static StitchingResult create_g1_stitch(const std::shared_ptr<orn::geometry::Surface>& surface1,
                                            const std::shared_ptr<orn::geometry::Surface>& surface2,
                                            SurfaceEdgeType edge1, SurfaceEdgeType edge2, double position_tolerance,
                                            double angle_tolerance);
    // One result per connection, in order of the connection's first surface.
    static std::vector<StitchingResult> stitch_network_connections(const std::shared_ptr<SurfaceNetwork>& network,
                                                                   ContinuityLevel target,
                                                                   double position_tolerance,
                                                                   double angle_tolerance);
    // The network's holes (SurfaceNetwork::find_gaps), their edges chained within the tolerance.
    static std::vector<SurfaceGap> identify_surface_gaps(const std::shared_ptr<SurfaceNetwork>& network,
                                                         double tolerance);
    // The RBF N-sided patch through the hole's edges: at G0 through their points, at G1 and G2 also
    // along the neighbours' normals (curves on the neighbouring surfaces; curvature is not fitted,
    // so a G2 request achieves G1). Measured at the edges' samples: max_deviation is the largest
    // distance to the patch, max_normal_angle the largest angle between the normals. A patch that
    // misses the edges by more than the tolerance (or, at G1 and G2, whose normals turn by more than
    // kGapFillAngleTolerance) is not stored and the fill fails.
    static StitchingResult fill_gap_with_rbf(const SurfaceGap& gap, ContinuityLevel target, double tolerance);

    // A stitch whose edges pass the comparison at the given tolerances (else a G0 stitch) is the
    // G2 blend of the two boundaries at the level's order.
    static StitchingResult create_blend_stitch(const std::shared_ptr<orn::geometry::Surface>& surface1,
                                               const std::shared_ptr<orn::geometry::Surface>& surface2,
                                               SurfaceEdgeType edge1, SurfaceEdgeType edge2,
                                               double position_tolerance, double angle_tolerance,
                                               ContinuityLevel level);
    // Area of the bounding box of the boundary samples in x and y; 0 for fewer than three edges.
    static double estimate_gap_area(const SurfaceGap& gap);
};

} // namespace orn::surface_joining
