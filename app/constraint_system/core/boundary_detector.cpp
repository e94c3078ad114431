// Detector set-up and the detection pipeline: acquisition of every surface, scoring of every
// pair of sides, acceptance, ranking and the overlap filter.
#include "constraint_system/core/boundary_detector.h"

#include "constraint_system/core/boundary_detector_log.h"
#include "support/guarded.h"
#include "support/text_format.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <iostream>
#include <set>

namespace constraint_system {

using text_format::format_fixed;

// Turns a target surface and its neighbours into a ranked list of boundary matches. The two detect
// methods acquire sampled sides, one from surface records and one from plain handles, and both
// pass them to match_boundaries, which scores target sides against neighbour sides, drops weak
// pairs, sorts the rest and hands them to the overlap filter. The filter is greedy, so it relies
// on that sort having run. A failure inside either detect method is logged and becomes an empty
// list, while a direct call of match_boundaries lets its argument check throw. Detection reads
// use_simple_matching and debug_mode, so set them beforehand.
int surface_handle_of(const Json& surface)
{
    if (surface.is_object()) {
        const auto entry = surface.find("handle");
        // A "handle" entry that is not an integer counts as missing: 7 gives 7, while 7.0 or "7"
        // gives 0.
        return entry != surface.end() && entry->is_number_integer() ? entry->get<int>() : 0;
    }
    return surface.is_number_integer() ? surface.get<int>() : 0;
}

std::string BoundaryDetector::_get_boundary_type_name(int boundary_id)
{
    static const char* const names[] = {"U_MIN", "U_MAX", "V_MIN", "V_MAX"};
    // The range check guards the array index; an id such as -1 or 4 falls through to the numbered
    // name instead.
    if (boundary_id >= 0 && boundary_id < 4) {
        return names[boundary_id];
    }
    return "Boundary_" + std::to_string(boundary_id);
}

void BoundaryDetector::set_simple_matching(bool simple)
{
    // match_boundaries reads this flag for each pair, so a change applies to the next pair scored,
    // and scores from the two modes are not on the same scale.
    use_simple_matching = simple;
    detector_log.info(simple ? "Simple matching enabled" : "Simple matching disabled");
}

std::vector<BoundaryMatch> BoundaryDetector::detect_matches(const Json& target_surface,
                                                            const std::vector<Json>& neighbor_surfaces,
                                                            const DetectionParameters& params) const
{
    return guarded::run_guarded<std::vector<BoundaryMatch>>(
        [&] {
            detector_log.info("Detecting boundary matches for target surface");
            detector_log.info("Testing against " + std::to_string(neighbor_surfaces.size()) + " neighbor surfaces");
            const auto target_boundaries = _extract_surface_boundaries(target_surface, params.sampling_density);
            detector_log.info("Target surface has " + std::to_string(target_boundaries.size()) + " boundaries");
            std::vector<SurfaceBoundaries> neighbors;
            for (std::size_t i = 0; i < neighbor_surfaces.size(); ++i) {
                auto boundaries = _extract_surface_boundaries(neighbor_surfaces[i], params.sampling_density);
                // The count is logged before the list is moved into neighbors, because the
                // moved-from list can no longer be relied on for its size.
                detector_log.info("Neighbor " + std::to_string(i) + " has " + std::to_string(boundaries.size()) +
                                  " boundaries");
                // A neighbour with no boundaries is kept here; it adds no pairs, since the inner
                // loop over its sides does not run.
                neighbors.emplace_back(surface_handle_of(neighbor_surfaces[i]), std::move(boundaries));
            }
            return match_boundaries(target_boundaries, neighbors, params);
        },
        [](const std::string& error) { detector_log.error("Error detecting boundary matches: " + error); },
        {});
}

std::vector<BoundaryMatch> BoundaryDetector::detect_matches_by_handles(int target_surface_handle,
                                                                       const std::vector<int>& neighbor_surface_handles,
                                                                       const DetectionParameters& params) const
{
    return guarded::run_guarded<std::vector<BoundaryMatch>>(
        [&]() -> std::vector<BoundaryMatch> {
            std::string handles;
            for (int handle : neighbor_surface_handles) {
                handles += (handles.empty() ? "" : ", ") + std::to_string(handle);
            }
            detector_log.info("Detecting matches for surface " + std::to_string(target_surface_handle) +
                              " with neighbors [" + handles + "]");
            const auto target_boundaries =
                _extract_surface_boundaries_by_handle(target_surface_handle, params.sampling_density);
            // Without target sides no pair can be formed, so this leaves before any neighbour is
            // sampled.
            if (target_boundaries.empty()) {
                detector_log.warning("No boundaries extracted from target surface " +
                                     std::to_string(target_surface_handle));
                return {};
            }
            detector_log.debug("Target surface has " + std::to_string(target_boundaries.size()) + " boundaries");
            std::vector<SurfaceBoundaries> neighbors;
            for (int handle : neighbor_surface_handles) {
                auto boundaries = _extract_surface_boundaries_by_handle(handle, params.sampling_density);
                if (boundaries.empty()) {
                    detector_log.warning("No boundaries extracted from neighbor surface " + std::to_string(handle));
                    // One neighbour that yields nothing is skipped, and the others are still
                    // matched.
                    continue;
                }
                detector_log.debug("Neighbor surface " + std::to_string(handle) + " has " +
                                   std::to_string(boundaries.size()) + " boundaries");
                neighbors.emplace_back(handle, std::move(boundaries));
            }
            return match_boundaries(target_boundaries, neighbors, params);
        },
        [](const std::string& error) {
            detector_log.error("Error detecting boundary matches by handles: " + error);
            guarded::write_stack_trace(error);
        },
        {});
}

std::vector<BoundaryMatch> BoundaryDetector::match_boundaries(const std::vector<BoundaryRecord>& target_boundaries,
                                                            const std::vector<SurfaceBoundaries>& neighbors,
                                                            const DetectionParameters& params) const
{
    // The comparisons are negated so that NaN is rejected too; isfinite then rejects infinity. The
    // scoring divides by both thresholds, so zero must not get past this point. The detect methods
    // turn the exception into a logged error and an empty list.
    if (!(params.distance_threshold > 0.0) || !std::isfinite(params.distance_threshold) ||
        !(params.curvature_similarity_threshold > 0.0) || !std::isfinite(params.curvature_similarity_threshold)) {
        throw std::invalid_argument("the distance and curvature similarity thresholds must be positive numbers");
    }
    std::vector<BoundaryMatch> all_matches;
    for (const auto& [handle, neighbor_boundaries] : neighbors) {
        // The scoring methods take a surface record, so the handle is wrapped in one;
        // surface_handle_of reads it back when the match is filled in.
        const Json neighbor_surface = {{"handle", handle}};
        for (const BoundaryRecord& target : target_boundaries) {
            for (const BoundaryRecord& neighbor : neighbor_boundaries) {
                const auto match = use_simple_matching
                                       ? _evaluate_boundary_pair_simple(target.boundary_id, target, neighbor_surface,
                                                                        neighbor.boundary_id, neighbor, params)
                                       : _evaluate_boundary_pair(target.boundary_id, target, neighbor_surface,
                                                                 neighbor.boundary_id, neighbor, params);
                // An empty result means a side had no samples or the evaluation failed. The test
                // is strict: in full scoring, a pair out of range that agrees in length alone gets
                // 0.1 * 1 = 0.1 and is dropped. In simple scoring it keeps pairs closer than nine
                // distance thresholds.
                if (match && match->match_score > 0.1) {
                    all_matches.push_back(*match);
                }
            }
        }
    }
    // The smallest distance first; the score and the same-side bonus only part near-equal distances.
    const auto sort_key = [](const BoundaryMatch& match) {
        const double same_type_bonus = match.target_boundary_id == match.neighbor_boundary_id ? 0.0001 : 0.0;
        // Accepted scores lie above 0.1 and up to 1, so score and bonus together shift the key by
        // less than 0.001, and a larger gap in distance decides alone. Distance 0.0100 with score
        // 0.5 gives -0.0095; distance 0.0103 with score 0.9 gives -0.0094 and goes first.
        return -match.average_distance + match.match_score * 0.001 + same_type_bonus;
    };
    // Larger keys come first. The stable sort leaves equal keys in the order they were found: by
    // neighbour, then target side, then neighbour side, which keeps the filter's choice
    // repeatable.
    std::stable_sort(all_matches.begin(), all_matches.end(),
                     [&](const BoundaryMatch& a, const BoundaryMatch& b) { return sort_key(a) > sort_key(b); });
    if (debug_mode && !all_matches.empty()) {
        detector_log.debug("All " + std::to_string(all_matches.size()) + " boundary matches before filtering:");
        for (std::size_t k = 0; k < all_matches.size(); ++k) {
            const BoundaryMatch& match = all_matches[k];
            detector_log.debug("  Match " + std::to_string(k + 1) + ": " +
                               _get_boundary_type_name(match.target_boundary_id) + " ↔ " +
                               _get_boundary_type_name(match.neighbor_boundary_id) +
                               ", Score: " + format_fixed(match.match_score, 3) +
                               ", Distance: " + format_fixed(match.average_distance, 6));
        }
    }
    // This must follow the sort, because the filter keeps whichever match of an overlapping group
    // it meets first.
    auto filtered = _filter_overlapping_matches(all_matches);
    detector_log.info("Detected " + std::to_string(filtered.size()) + " boundary matches after filtering");
    return filtered;
}

std::vector<BoundaryMatch> BoundaryDetector::_filter_overlapping_matches(const std::vector<BoundaryMatch>& matches) const
{
    // If filtering fails, the fallback is the ranked input itself, so the result may then still
    // contain overlaps.
    return guarded::run_guarded<std::vector<BoundaryMatch>>(
        [&] {
            std::set<int> used_target_boundaries;
            std::set<std::pair<int, int>> used_neighbor_boundaries;
            std::vector<BoundaryMatch> filtered_matches;
            for (const BoundaryMatch& match : matches) {
                // Side ids repeat from surface to surface, so a neighbour side is identified by
                // handle and id together.
                const std::pair neighbor_key{match.neighbor_surface_handle, match.neighbor_boundary_id};
                // With 1–(7,0) accepted, 1–(8,2) is dropped for its target side and 2–(7,0) for
                // its neighbour side, while 2–(7,3) is kept.
                if (used_target_boundaries.contains(match.target_boundary_id) ||
                    used_neighbor_boundaries.contains(neighbor_key)) {
                    continue;
                }
                filtered_matches.push_back(match);
                // Sides are marked used on acceptance alone, so a dropped match does not block a
                // later one.
                used_target_boundaries.insert(match.target_boundary_id);
                used_neighbor_boundaries.insert(neighbor_key);
            }
            detector_log.info("Filtered " + std::to_string(matches.size()) + " matches to " +
                              std::to_string(filtered_matches.size()) + " non-overlapping matches");
            return filtered_matches;
        },
        [](const std::string& error) { detector_log.error("Error filtering overlapping matches: " + error); },
        matches);
}

} // namespace constraint_system
