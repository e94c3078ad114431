#pragma once

// The joining workflow on one built surface network: phase 1 stitches every connection at a target
// continuity (blends made by the caller's blender), phase 2 (when asked) fills the gaps that need
// an N-sided patch; the result sums up what was joined and hands over the new surfaces. Before joining, a readiness report says whether the network can be joined.

#include "analysis/surface_stitcher.h"

#include <memory>
#include <string>
#include <vector>

namespace orn::surface_joining {

struct JoiningProgress {
    int total_connections = 0;
    int completed_connections = 0;
    int total_gaps = 0;
    int resolved_gaps = 0;
    double completion_percentage = 0.0;
};

struct JoiningResult {
    bool success = false;
    int connections_stitched = 0;
    int gaps_filled = 0;
    std::vector<std::shared_ptr<orn::geometry::Surface>> generated_surfaces;
    double total_stitched_area = 0.0;
    std::string summary;
};

struct ReadinessReport {
    bool is_ready = false;
    int compatible_connections = 0;
    // Connections scoring below 0.5: joinable only with loose tolerances.
    int problematic_connections = 0;
    int gaps_requiring_rbf = 0;
    std::vector<std::string> recommendations;
};

class NetworkStitchingCoordinator {
public:
    NetworkStitchingCoordinator(std::shared_ptr<SurfaceNetwork> network, BoundaryBlender blender)
        : network_(std::move(network)), blender_(std::move(blender))
    {
    }

    JoiningResult perform_complete_joining(ContinuityLevel target, bool enable_gap_filling,
                                           double position_tolerance, double angular_tolerance);
    ReadinessReport assess_joining_readiness() const;
    JoiningProgress get_joining_progress() const { return progress_; }

private:
    void update_progress();

    std::shared_ptr<SurfaceNetwork> network_;
    BoundaryBlender blender_;
    std::vector<StitchingResult> stitching_results_;
    std::vector<SurfaceGap> identified_gaps_;
    JoiningProgress progress_;
};

} // namespace orn::surface_joining
