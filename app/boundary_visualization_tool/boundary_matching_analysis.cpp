// Tab 1: "Analyze Matching" — the V_MIN comparison, the detector's matches of every surface pair
// and the best-match summary.
#include "boundary_visualization_tool/boundary_visualization_dialog.h"

#include "support/guarded.h"
#include "support/text_format.h"

#include <QProgressDialog>

#include <algorithm>

// The progress of one matching analysis, one step per surface pair in each of its two passes. The
// box blocks the tool while it shows, so nothing can change the boundaries being measured.
class AnalysisProgress {
public:
    AnalysisProgress(QWidget* parent, int steps, int delay_ms)
        : dialog_("Analyzing boundary matching...", "Cancel", 0, steps, parent)
    {
        dialog_.setWindowTitle("Analyze Matching");
        dialog_.setWindowModality(Qt::WindowModal);
        // An analysis expected to finish within this delay does not bring up the box at all.
        dialog_.setMinimumDuration(delay_ms);
        // Auto-reset would reset the dialog when its value reaches the maximum. step() runs before
        // a pair is measured, so that happens while the last pair of the second pass is still to
        // be done.
        dialog_.setAutoReset(false);
        // QProgressDialog expects its minimum to be set first; its estimate of the running time
        // starts from there.
        dialog_.setValue(0);
    }

    // Advances by one step; false once the user cancelled.
    bool step()
    {
        // Cancellation is tested twice. The first test keeps a cancelled dialog from receiving
        // further values. For a modal dialog setValue() also processes pending events, which is
        // when a click on Cancel arrives, so the second test catches a cancel made during this
        // very step.
        if (!dialog_.wasCanceled()) {
            dialog_.setValue(++done_);
        }
        return !dialog_.wasCanceled();
    }

    // Asks without advancing, for loop conditions and for the checks after a pass, where a call to
    // step() would spoil the count.
    bool cancelled() const { return dialog_.wasCanceled(); }

private:
    QProgressDialog dialog_;
    // Runs on across both passes and is not reset between them; a full run ends at the step total
    // given to the constructor.
    int done_ = 0;
};

namespace {

using constraint_system::BoundaryMatch;
using constraint_system::BoundaryRecord;
using text_format::format_fixed;

// Shared by all three comparisons in this file, so their scores and pass results rest on the same
// tolerance. The wording bands below use fixed limits of their own and do not depend on it.
constexpr double comparison_tolerance = 0.5;
const std::string equals_rule(60, '=');
const std::string dash_rule(50, '-');

// Looks a side up by its boundary_id, not by its position in the list. Returns a pointer into the
// entry, or null when no side carries that id, so callers have to test it.
const BoundaryRecord* side_of(const SurfaceBoundaryEntry& entry, int boundary_id)
{
    const auto found = std::find_if(entry.boundaries.begin(), entry.boundaries.end(),
                                    [&](const BoundaryRecord& record) { return record.boundary_id == boundary_id; });
    return found != entry.boundaries.end() ? &*found : nullptr;
}

// Gives an untyped side a printable name from its zero-based position: the third side of a surface
// becomes "boundary_2".
std::string type_of(const BoundaryRecord& record, std::size_t position)
{
    return record.type.empty() ? "boundary_" + std::to_string(position) : record.type;
}

// The limits are tested in rising order and are exclusive, so 0.01 is already VERY GOOD and 0.3 is
// POOR. The band follows the unrounded value: 0.0099999 is EXCELLENT although it prints as
// 0.010000.
std::string matching_band(double d)
{
    const std::string value = format_fixed(d, 6);
    if (d < 0.01) {
        return "      ⭐ EXCELLENT MATCH: Average gap " + value;
    }
    if (d < 0.05) {
        return "      ✅ VERY GOOD MATCH: Average gap " + value;
    }
    if (d < 0.15) {
        return "      ✅ GOOD MATCH: Average gap " + value;
    }
    if (d < 0.3) {
        return "      ⚠️ FAIR MATCH: Average gap " + value;
    }
    return "      ❌ POOR MATCH: Large average gap " + value;
}

// Uses the first three limits of matching_band but has no split at 0.3: 0.2 and 2.0 both get the
// last wording.
std::string v_min_band(double d)
{
    const std::string value = format_fixed(d, 6);
    if (d < 0.01) {
        return "  ⭐ EXCELLENT V_MIN MATCH: Average distance " + value;
    }
    if (d < 0.05) {
        return "  ✅ VERY GOOD V_MIN MATCH: Average distance " + value;
    }
    if (d < 0.15) {
        return "  ✅ GOOD V_MIN MATCH: Average distance " + value;
    }
    return "  ⚠️ V_MIN FAIR MATCH: Average distance " + value;
}

// Has the same four limits as matching_band, so a pair gets the same grade in the detailed log and
// in the summary. Change both together. The leading newline sets the verdict off with a blank
// line.
std::string summary_verdict(double d)
{
    if (d < 0.01) {
        return "\n✅ EXCELLENT boundary match - Ideal for constraint computation!";
    }
    if (d < 0.05) {
        return "\n✅ VERY GOOD boundary match - Ideal for constraint computation!";
    }
    if (d < 0.15) {
        return "\n✅ GOOD boundary match - Suitable for constraint computation";
    }
    if (d < 0.3) {
        return "\n⚠️ FAIR boundary match - May need tolerance adjustment";
    }
    return "\n❌ POOR boundary match - Consider different boundaries or surfaces";
}

} // namespace

// Works on the boundaries already extracted, in three stages: the V_MIN comparison, the detector's
// matches for each pair, then the summary, which also stores the best match. A cancel in the
// second stage skips the third.
void BoundaryVisualizationDialog::analyze_boundary_matching()
{
    if (surface_boundaries.size() < 2) {
        log_result("⚠️ Need at least 2 surfaces to analyze boundary matching");
        return;
    }
    log_result("\n🔍 Analyzing Boundary Matching...");
    log_result(equals_rule);
    // The V_MIN stage takes handles and looks the entries up again through boundaries_of, so they
    // are collected here in storage order.
    std::vector<int> surface_handles;
    for (const SurfaceBoundaryEntry& entry : surface_boundaries) {
        surface_handles.push_back(entry.handle);
    }
    _analyze_vmin_vmin_specifically(surface_handles);
    boundary_detector.set_debug_mode(true);
    const std::size_t count = surface_boundaries.size();
    // Pairs are unordered, so n surfaces make n(n-1)/2 of them, and the two passes together take
    // n(n-1) steps: 4 surfaces give 6 pairs and 12 steps. The V_MIN stage has run before this and
    // counts no steps.
    AnalysisProgress progress(this, static_cast<int>(count * (count - 1)), progress_delay_ms);
    // Lends the local progress object to _display_best_match_summary, which advances it for the
    // second pass. The pointer must be reset before this function ends and the object is
    // destroyed.
    active_progress_ = &progress;
    for (std::size_t i = 0; i < count && !progress.cancelled(); ++i) {
        // The range test comes first, so a step is counted only for a pair that exists. When
        // step() reports a cancel the inner loop stops, and the outer condition then ends the
        // pass.
        for (std::size_t j = i + 1; j < count && progress.step(); ++j) {
            const SurfaceBoundaryEntry& target = surface_boundaries[i];
            const SurfaceBoundaryEntry& neighbor = surface_boundaries[j];
            log_result("\n🔗 Matching Analysis: Surface " + std::to_string(target.handle) + " ↔ Surface " +
                       std::to_string(neighbor.handle));
            // Guarded per pair: an error is logged for this pair and the loop moves on to the
            // next.
            guarded::run_guarded_void(
                [&] {
                    // The detector works on the sides this extraction sampled: nothing is sampled again.
                    const auto matches = boundary_detector.match_boundaries(
                        target.boundaries, {{neighbor.handle, neighbor.boundaries}}, {});
                    if (matches.empty()) {
                        log_result("  ❌ No boundary matches found");
                        return;
                    }
                    log_result("  ✅ Found " + std::to_string(matches.size()) + " potential boundary matches:");
                    for (std::size_t k = 0; k < matches.size(); ++k) {
                        const BoundaryMatch& match = matches[k];
                        log_result("    🔹 Match " + std::to_string(k + 1) + ":");
                        log_result("      Target boundary: " + std::to_string(match.target_boundary_id));
                        log_result("      Neighbor boundary: " + std::to_string(match.neighbor_boundary_id));
                        log_result("      Match score: " + format_fixed(match.match_score, 3));
                        log_result("      Average distance: " + format_fixed(match.average_distance, 6));
                        log_result("      Normal alignment: " + format_fixed(match.normal_alignment, 3));
                        const BoundaryRecord* target_side = side_of(target, match.target_boundary_id);
                        const BoundaryRecord* neighbor_side = side_of(neighbor, match.neighbor_boundary_id);
                        // The match carries ids, which must be traced back to the stored sides to
                        // be measured. If either id is not found, the match keeps the figures
                        // already logged and the detailed measurement is left out.
                        if (target_side == nullptr || neighbor_side == nullptr) {
                            continue;
                        }
                        log_result("      Boundary types: " + target_side->type + " ↔ " + neighbor_side->type);
                        // A second guard inside the pair's own one. A failed measurement costs
                        // this match its details, while the remaining matches of the pair are
                        // still listed.
                        guarded::run_guarded_void(
                            [&] {
                                log_result("      🔬 Detailed Distance Analysis:");
                                const auto comparison = curve_analyzer.compare_boundary_curves(
                                    *target_side, *neighbor_side, comparison_tolerance);
                                // The distance and gap results are optional and tested separately,
                                // so one can be logged without the other.
                                if (const auto& analysis = comparison.distance_analysis) {
                                    log_result("         Min distance: " + format_fixed(analysis->min_distance, 6));
                                    log_result("         Max distance: " + format_fixed(analysis->max_distance, 6));
                                    log_result("         Avg distance: " +
                                               format_fixed(analysis->average_distance, 6));
                                    log_result("         Std deviation: " + format_fixed(analysis->std_deviation, 6));
                                    log_result("         Sample count: " + std::to_string(analysis->sample_count));
                                    log_result("         Gap tolerance used: " + format_fixed(comparison_tolerance, 3));
                                    log_result("         Gap tolerance passed: " +
                                               text_format::format_bool(analysis->gap_tolerance_passed));
                                    log_result("         Measurement confidence: " + comparison.confidence);
                                    // The grade comes from the average distance alone, independent
                                    // of the tolerance result logged above it.
                                    log_result(matching_band(analysis->average_distance));
                                }
                                if (const auto& gaps = comparison.gap_analysis) {
                                    log_result(gaps->has_gap ? "         Gap detected: " +
                                                                   std::to_string(gaps->gap_count) + " locations, " +
                                                                   format_fixed(gaps->gap_percentage, 1) + "% of curve"
                                                             : "         No significant gaps detected");
                                }
                            },
                            [&](const std::string& error) {
                                log_result("      ❌ Measurement analysis error: " + error);
                            });
                    }
                },
                [&](const std::string& error) { log_result("  ❌ Error in matching analysis: " + error); });
        }
    }
    log_result("\n" + equals_rule);
    // After a cancel the summary is skipped, so best_boundary_match and detected_boundary_matches
    // keep the values of the previous analysis.
    if (!progress.cancelled()) {
        _display_best_match_summary();
    }
    active_progress_ = nullptr;
    // Asked again because the user may also cancel during the summary's own pass. That pass then
    // returns before it stores anything, so the message holds in both cases.
    log_result(progress.cancelled() ? "⚠️ Matching analysis cancelled - the earlier results are kept"
                                    : "🎯 Matching analysis complete");
}

// Measures the V_MIN sides of each pair of surfaces directly against each other, without asking
// the detector for matches. A pair lacking either side, or its sample points, is passed over
// without a log line. The results are logged and not stored.
void BoundaryVisualizationDialog::_analyze_vmin_vmin_specifically(const std::vector<int>& surface_handles)
{
    if (surface_handles.size() < 2) {
        return;
    }
    log_result("\n🔍 SPECIAL ANALYSIS: V_MIN ↔ V_MIN Direct Comparison");
    log_result(dash_rule);
    // The side is chosen by this boundary_id through side_of; the record's type text is not
    // consulted.
    constexpr int v_min = 2;
    for (std::size_t i = 0; i < surface_handles.size(); ++i) {
        for (std::size_t j = i + 1; j < surface_handles.size(); ++j) {
            const SurfaceBoundaryEntry* target = boundaries_of(surface_handles[i]);
            const SurfaceBoundaryEntry* neighbor = boundaries_of(surface_handles[j]);
            // Null is carried along from a missing entry to a missing side, so the single test
            // below covers both.
            const BoundaryRecord* target_side = target != nullptr ? side_of(*target, v_min) : nullptr;
            const BoundaryRecord* neighbor_side = neighbor != nullptr ? side_of(*neighbor, v_min) : nullptr;
            // The emptiness tests protect the front() and back() calls in the ends lambda, which
            // are undefined on an empty vector. They come after the null tests because they
            // dereference the sides.
            if (target_side == nullptr || neighbor_side == nullptr || target_side->sample_points.empty() ||
                neighbor_side->sample_points.empty()) {
                continue;
            }
            log_result("🎯 Direct V_MIN ↔ V_MIN Analysis: Surface " + std::to_string(target->handle) + " ↔ Surface " +
                       std::to_string(neighbor->handle));
            guarded::run_guarded_void(
                [&] {
                    const auto comparison =
                        curve_analyzer.compare_boundary_curves(*target_side, *neighbor_side, comparison_tolerance);
                    // Without a distance result there is nothing to print, so the pair shows its
                    // heading alone.
                    if (!comparison.distance_analysis) {
                        return;
                    }
                    const auto& analysis = *comparison.distance_analysis;
                    const auto ends = [](const BoundaryRecord& side) {
                        const auto text = [](const constraint_system::Point3D& p) {
                            return format_fixed(p.x, 2) + ", " + format_fixed(p.y, 2) + ", " + format_fixed(p.z, 2);
                        };
                        return "(" + text(side.sample_points.front()) + ") → (" + text(side.sample_points.back()) +
                               ")";
                    };
                    log_result("  📊 V_MIN Boundary Coordinates:");
                    log_result("    Surface " + std::to_string(target->handle) + " V_MIN: " + ends(*target_side));
                    log_result("    Surface " + std::to_string(neighbor->handle) + " V_MIN: " + ends(*neighbor_side));
                    log_result("  📏 Direct Distance Analysis:");
                    log_result("    Min distance: " + format_fixed(analysis.min_distance, 6));
                    log_result("    Max distance: " + format_fixed(analysis.max_distance, 6));
                    log_result("    Avg distance: " + format_fixed(analysis.average_distance, 6));
                    log_result("    Tolerance used: " + format_fixed(comparison_tolerance, 3));
                    log_result("    Match score: " + format_fixed(comparison.match_score, 3));
                    log_result("    Is matching: " + text_format::format_bool(comparison.is_matching));
                    log_result("    Confidence: " + comparison.confidence);
                    log_result(v_min_band(analysis.average_distance));
                },
                [&](const std::string& error) { log_result("  ❌ Error in direct V_MIN analysis: " + error); });
        }
    }
    log_result(dash_rule);
}

// Does more than display: it compares the sides of each surface pair, ranks the results, logs the
// top three, and then stores the winner and the ranked list and opens the constraint workflow. The
// members are written at the very end, so an early return leaves the earlier results in place.
void BoundaryVisualizationDialog::_display_best_match_summary()
{
    if (surface_boundaries.size() < 2) {
        return;
    }
    log_result("\n🏆 BEST MATCH SUMMARY FOR CONSTRAINT SYSTEM:");
    log_result(equals_rule);
    std::vector<DetectedBoundaryMatch> candidates;
    for (std::size_t i = 0; i < surface_boundaries.size(); ++i) {
        for (std::size_t j = i + 1; j < surface_boundaries.size(); ++j) {
            // The pointer is set while analyze_boundary_matching runs; when it is null the summary
            // works without progress. One step covers a whole surface pair, so a cancel takes
            // effect between pairs.
            if (active_progress_ != nullptr && !active_progress_->step()) {
                return;
            }
            const SurfaceBoundaryEntry& target = surface_boundaries[i];
            const SurfaceBoundaryEntry& neighbor = surface_boundaries[j];
            // Each side of one surface is tried against each side of the other: two surfaces of
            // four sides mean 16 comparisons. The indices are kept because type_of needs a
            // position to name an untyped side.
            for (std::size_t t = 0; t < target.boundaries.size(); ++t) {
                for (std::size_t n = 0; n < neighbor.boundaries.size(); ++n) {
                    const BoundaryRecord& target_side = target.boundaries[t];
                    const BoundaryRecord& neighbor_side = neighbor.boundaries[n];
                    if (target_side.sample_points.empty() || neighbor_side.sample_points.empty()) {
                        continue;
                    }
                    const auto comparison =
                        curve_analyzer.compare_boundary_curves(target_side, neighbor_side, comparison_tolerance);
                    if (!comparison.distance_analysis) {
                        continue;
                    }
                    // The values are matched to the fields of DetectedBoundaryMatch by position.
                    // Neighbours share a type, such as the two handles, the two ids and the two
                    // distances, so swapping a pair would still compile and mix up target and
                    // neighbor or average and maximum.
                    candidates.push_back({target.handle, neighbor.handle, target_side.boundary_id,
                                          neighbor_side.boundary_id, type_of(target_side, t),
                                          type_of(neighbor_side, n), comparison.distance_analysis->average_distance,
                                          comparison.distance_analysis->max_distance, comparison.match_score,
                                          comparison.confidence, comparison.is_matching});
                }
            }
        }
    }
    // Beyond this point candidates.front() is used, so an empty list has to stop here.
    if (candidates.empty()) {
        log_result("❌ No valid boundary matches found");
        return;
    }
    // Smallest average distance first. The stable sort keeps equal distances in the order they
    // were found, so the result is repeatable and the earlier surface pair wins a tie. The match
    // score has no say in the ranking.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const DetectedBoundaryMatch& a, const DetectedBoundaryMatch& b) {
                         return a.average_distance < b.average_distance;
                     });
    log_result("📊 Top Boundary Match Candidates (sorted by average distance):");
    const char* medals[] = {"🥇", "🥈", "🥉"};
    // The limit protects the three-element medals array and also copes with fewer candidates.
    // std::min needs its type spelled out because 3 is an int and size() is not.
    for (std::size_t rank = 0; rank < std::min<std::size_t>(3, candidates.size()); ++rank) {
        const DetectedBoundaryMatch& candidate = candidates[rank];
        log_result("  " + std::string(medals[rank]) + " Surface " + std::to_string(candidate.target_surface) +
                   " ↔ Surface " + std::to_string(candidate.neighbor_surface));
        log_result("     Boundaries: " + candidate.target_type + " ↔ " + candidate.neighbor_type);
        log_result("     Average distance: " + format_fixed(candidate.average_distance, 6));
        log_result("     Match score: " + format_fixed(candidate.match_score, 3));
        log_result("     Confidence: " + candidate.confidence);
    }
    const DetectedBoundaryMatch& best = candidates.front();
    log_result("\n🎯 SELECTED BEST MATCH FOR CONSTRAINT COMPUTATION:");
    log_result(dash_rule);
    log_result("Target Surface: " + std::to_string(best.target_surface));
    log_result("Neighbor Surface: " + std::to_string(best.neighbor_surface));
    log_result("Boundary Pair: " + best.target_type + " ↔ " + best.neighbor_type);
    log_result("Average Distance: " + format_fixed(best.average_distance, 6));
    log_result("Maximum Distance: " + format_fixed(best.max_distance, 6));
    log_result("Match Score: " + format_fixed(best.match_score, 3));
    log_result("Confidence Level: " + best.confidence);
    // This line reports the analyzer's is_matching, while the verdict on the next line grades the
    // average distance, so the two are separate judgements.
    log_result(std::string("Ready for G1/G2 Constraint: ") + (best.is_matching ? "✅ Yes" : "⚠️ Review needed"));
    log_result(summary_verdict(best.average_distance));
    log_result(dash_rule);
    // best refers to an element of candidates, so it is copied before the list is handed over on
    // the next line.
    best_boundary_match = best;
    detected_boundary_matches = std::move(candidates);
    // Called after both results are stored, so that anything these two calls read already belongs
    // to this analysis.
    enable_constraint_workflow();
    update_tab_states();
}
