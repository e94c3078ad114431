/*
 * Runs a joining pass over one surface network and keeps its results for progress reports. The
 * work itself is done by SurfaceStitcher; the code here decides what is attempted, counts the
 * successes and gathers the new surfaces. The stored stitch results and gaps feed the progress
 * figures, which are refreshed at the end of a joining run. The readiness check is separate: it
 * changes no stored state and can be called before any joining.
 */
#include "analysis/network_stitching_coordinator.h"

#include "foundation/debug_output.h"

#include <algorithm>

namespace orn::surface_joining {

namespace {

constexpr double kLowCompatibility = 0.5;

// Callers pass successful results only. A result without a surface still adds its area, but no
// null pointer enters the list handed to the caller.
void collect(JoiningResult& joined, const StitchingResult& result)
{
    joined.total_stitched_area += result.surface_area;
    if (result.stitching_surface)
        joined.generated_surfaces.push_back(result.stitching_surface);
}

} // namespace

// Without a built network this returns before touching the stored results, so the progress still
// describes the previous run. Individual failures do not stop the run; they are just not counted.
JoiningResult NetworkStitchingCoordinator::perform_complete_joining(ContinuityLevel target, bool enable_gap_filling,
                                                                    double position_tolerance,
                                                                    double angular_tolerance)
{
    JoiningResult joined;
    if (!network_ || !network_->is_topology_built()) {
        joined.summary = "Invalid network or topology not built";
        return joined;
    }
    foundation::debugLog() << "🚀 Starting complete surface joining workflow...\n";
    stitching_results_ =
        SurfaceStitcher::stitch_network_connections(network_, target, position_tolerance, angular_tolerance, blender_);
    for (const StitchingResult& result : stitching_results_)
        if (result.success) {
            ++joined.connections_stitched;
            collect(joined, result);
        }
    if (enable_gap_filling) {
        identified_gaps_ = SurfaceStitcher::identify_surface_gaps(network_, position_tolerance);
        for (const SurfaceGap& gap : identified_gaps_) {
            // Gaps that need no patch are passed over here, and update_progress counts them as
            // resolved.
            if (!gap.requires_rbf)
                continue;
            const StitchingResult fill = SurfaceStitcher::fill_gap_with_rbf(gap, target, position_tolerance);
            if (fill.success) {
                ++joined.gaps_filled;
                collect(joined, fill);
            }
        }
    }
    update_progress();
    // One joined connection or one filled gap is enough for success, so callers that need
    // everything joined must compare the counts.
    joined.success = joined.connections_stitched >= 1 || joined.gaps_filled >= 1;
    joined.summary = "Joined " + std::to_string(joined.connections_stitched) + " connections, filled " +
                     std::to_string(joined.gaps_filled) + " gaps";
    foundation::debugLog() << "🎯 Complete joining workflow finished: " << joined.summary << '\n';
    return joined;
}

// Reads network_ unchecked, so it may run only after the caller has tested the pointer.
void NetworkStitchingCoordinator::update_progress()
{
    progress_.total_connections = network_->analyze_network().total_connections;
    progress_.completed_connections = static_cast<int>(std::count_if(
        stitching_results_.begin(), stitching_results_.end(), [](const auto& r) { return r.success; }));
    progress_.total_gaps = static_cast<int>(identified_gaps_.size());
    progress_.resolved_gaps = static_cast<int>(std::count_if(
        identified_gaps_.begin(), identified_gaps_.end(), [](const auto& g) { return !g.requires_rbf; }));
    const int all = progress_.total_connections + progress_.total_gaps;
    // With 3 of 4 connections stitched and 1 of 2 gaps needing no patch, this gives 100.0 * 4 / 6,
    // about 66.7. The leading 100.0 keeps the division in floating point, and an empty network
    // yields 0 instead of dividing by zero.
    progress_.completion_percentage =
        all < 1 ? 0.0 : 100.0 * (progress_.completed_connections + progress_.resolved_gaps) / all;
}

ReadinessReport NetworkStitchingCoordinator::assess_joining_readiness() const
{
    ReadinessReport report;
    if (!network_ || !network_->is_topology_built()) {
        report.recommendations.emplace_back("Network topology must be built first");
        return report;
    }
    const NetworkAnalysisResult analysis = network_->analyze_network();
    // The two counts overlap: with 5 connections, 2 of them scoring below 0.5, the report says 5
    // compatible and 2 problematic.
    report.compatible_connections = analysis.total_connections;
    report.problematic_connections = static_cast<int>(
        std::count_if(network_->connections().begin(), network_->connections().end(),
                      [](const SurfaceConnection& c) { return c.compatibility_score < kLowCompatibility; }));
    if (analysis.total_connections == 0) {
        report.recommendations.emplace_back("No compatible connections found - surfaces may be too far apart");
    } else {
        // A single connection makes the network ready; the later recommendations are advice and
        // never withdraw this.
        report.is_ready = true;
        if (analysis.average_compatibility < kLowCompatibility)
            report.recommendations.emplace_back("Low compatibility scores - consider relaxing tolerances");
    }
    // Gaps are judged by the network's own position tolerance, so a joining run given another
    // tolerance may see a different set.
    const auto gaps = SurfaceStitcher::identify_surface_gaps(network_, network_->position_tolerance());
    report.gaps_requiring_rbf =
        static_cast<int>(std::count_if(gaps.begin(), gaps.end(), [](const auto& g) { return g.requires_rbf; }));
    if (analysis.has_gaps)
        report.recommendations.emplace_back("Network has gaps - consider enabling gap filling");
    if (analysis.max_gap > 0.1)
        report.recommendations.emplace_back("Large gaps detected - may require loose tolerances");
    return report;
}

} // namespace orn::surface_joining
