#pragma once

// How two surface edges are joined and how the holes of a surface network are found. A G0 stitch
// is the ruled surface between the two edges' exact boundary curves; a G1 stitch is the G2 blend
// between the two boundaries at first order, made by the blender the caller hands in. Both are
// measured, and keeping them is the caller's: the deviation is the largest distance of the original edges' samples from the stitch, the area
// is integrated over the stitch (a G2 target uses the blend at second order). Network stitching runs one stitch per connection of a built
// network and marks the connections that succeeded; gap identification turns the holes of the
// network (closed loops of free edges around a missing patch) into gap records, and a gap is filled
// with the RBF N-sided patch through the loop's boundary curves, measured against the hole's edges.

#include "analysis/surface_network.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orn::surface_joining {

// Radians: the largest normal turn across a hole's edges accepted for a G1 fill.
constexpr double kGapFillAngleTolerance = 0.05;

enum class ContinuityLevel { G0 = 0, G1 = 1, G2 = 2 };

struct StitchingResult {
    bool success = false;
    std::shared_ptr<orn::geometry::Surface> stitching_surface; // the stitch or fill, for the caller to keep
    ContinuityLevel achieved_continuity = ContinuityLevel::G0;
    double max_deviation = 0.0;
    double surface_area = 0.0;
    // A gap fill's largest angle (radians) between its normal and a neighbour's along the hole's
    // edges; 0 for stitches.
    double max_normal_angle = 0.0;
    std::string error_message;
};

// One G2 blend between boundary `boundary1` of the first surface and `boundary2` of the second
// (numbered 0 v minimum, 1 v maximum, 2 u minimum, 3 u maximum), through `samples` bridge curves
// whose tangents are scaled to `span`, at order `continuity`.
struct BlendRequest {
    std::shared_ptr<orn::geometry::Surface> surface1;
    int boundary1 = 0;
    std::shared_ptr<orn::geometry::Surface> surface2;
    int boundary2 = 0;
    int samples = 0;
    double span = 0.0;
    int continuity = 0;
};

// Makes the blend surface of a request, or gives null and may say why in `error` (left empty when
// the blend itself failed).
using BoundaryBlender =
    std::function<std::shared_ptr<orn::geometry::Surface>(const BlendRequest& request, std::string& error)>;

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
                                            double angle_tolerance, const BoundaryBlender& blender);
    // One result per connection, in order of the connection's first surface.
    static std::vector<StitchingResult> stitch_network_connections(const std::shared_ptr<SurfaceNetwork>& network,
                                                                   ContinuityLevel target,
                                                                   double position_tolerance,
                                                                   double angle_tolerance,
                                                                   const BoundaryBlender& blender);
    // The network's holes (SurfaceNetwork::find_gaps), their edges chained within the tolerance.
    static std::vector<SurfaceGap> identify_surface_gaps(const std::shared_ptr<SurfaceNetwork>& network,
                                                         double tolerance);
    // The RBF N-sided patch through the hole's edges: at G0 through their points, at G1 and G2 also
    // along the neighbours' normals (curves on the neighbouring surfaces; curvature is not fitted,
    // so a G2 request achieves G1). The patch, fitted over the hole's box and a margin, is given
    // trimmed to the hole's edges (a trimmed surface over it), so that it overlaps no neighbour;
    // surface_area is the area inside them. Measured at the edges' samples: max_deviation is the largest
    // distance to the patch, max_normal_angle the largest angle between the normals. A patch that
    // misses the edges by more than the tolerance (or, at G1 and G2, whose normals turn by more than
    // kGapFillAngleTolerance) is not given and the fill fails.
    static StitchingResult fill_gap_with_rbf(const SurfaceGap& gap, ContinuityLevel target, double tolerance);

    // A stitch whose edges pass the comparison at the given tolerances (else a G0 stitch) is the
    // G2 blend of the two boundaries at the level's order.
    static StitchingResult create_blend_stitch(const std::shared_ptr<orn::geometry::Surface>& surface1,
                                               const std::shared_ptr<orn::geometry::Surface>& surface2,
                                               SurfaceEdgeType edge1, SurfaceEdgeType edge2,
                                               double position_tolerance, double angle_tolerance,
                                               ContinuityLevel level, const BoundaryBlender& blender);
    // Area of the bounding box of the boundary samples in x and y; 0 for fewer than three edges.
    static double estimate_gap_area(const SurfaceGap& gap);
};

} // namespace orn::surface_joining
