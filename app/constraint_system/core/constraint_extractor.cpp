// The extraction driver: sample points along each match and the constraints built at each.
#include "constraint_system/core/constraint_extractor.h"

#include "constraint_system/core/constraint_extractor_log.h"
#include "support/guarded.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace constraint_system {

// Gathers the constraints match by match and post-processes the joined list once, so constraints
// from different matches are handled together. A match that fails yields an empty list from its
// own guard and the rest still count, whereas a failure in the joined step returns an empty result
// for all of them.
std::vector<G1G2Constraint> ConstraintExtractor::extract_constraints(const std::vector<BoundaryMatch>& boundary_matches,
                                                                     ConstraintLevel target_level,
                                                                     const ExtractionParameters& params) const
{
    return guarded::run_guarded<std::vector<G1G2Constraint>>(
        [&] {
            extractor_log.info("Extracting " + std::string(member_name(target_level)) + " constraints from " +
                               std::to_string(boundary_matches.size()) + " boundary matches");
            std::vector<G1G2Constraint> all_constraints;
            for (const BoundaryMatch& match : boundary_matches) {
                const auto match_constraints = _extract_constraints_for_match(match, target_level, params);
                all_constraints.insert(all_constraints.end(), match_constraints.begin(), match_constraints.end());
                extractor_log.debug("Extracted " + std::to_string(match_constraints.size()) +
                                    " constraints from boundary match " + std::to_string(match.target_boundary_id) +
                                    " <-> " + std::to_string(match.neighbor_boundary_id));
            }
            auto processed_constraints = _post_process_constraints(all_constraints, params);
            extractor_log.info("Extracted " + std::to_string(processed_constraints.size()) + " total constraints");
            return processed_constraints;
        },
        [](const std::string& error) { extractor_log.error("Error extracting constraints: " + error); }, {});
}

// Chooses sample indices, computes one neighbour frame per index and builds the constraints of
// each level from that same frame. The output follows sample order, with G1 before G2 at each
// sample.
std::vector<G1G2Constraint> ConstraintExtractor::_extract_constraints_for_match(const BoundaryMatch& boundary_match,
                                                                                ConstraintLevel target_level,
                                                                                const ExtractionParameters& params) const
{
    return guarded::run_guarded<std::vector<G1G2Constraint>>(
        [&] {
            std::vector<G1G2Constraint> constraints;
            // Levels are compared by their numeric values, so anything below G1 leaves with an
            // empty list before a surface is evaluated.
            if (member_value(target_level) < member_value(ConstraintLevel::G1)) {
                return constraints;
            }
            const auto indices = _constraint_sample_indices(boundary_match, params.samples_per_boundary);
            // The floor of 1.0 keeps a single sample from dividing 0 by 0; its parameter becomes
            // 0. Five samples give 4.0 and the parameters 0, 0.25, 0.5, 0.75 and 1.
            const double last = indices.size() > 1 ? static_cast<double>(indices.size() - 1) : 1.0;
            for (std::size_t i = 0; i < indices.size(); ++i) {
                // Counts the place among the chosen samples, not a distance along the curve. A
                // sample skipped below leaves a gap, and the others keep their values.
                const double boundary_parameter = static_cast<double>(i) / last;
                const Point3D& point = boundary_match.sample_points[indices[i]];
                const auto frame = _compute_neighbor_frame(boundary_match, indices[i]);
                if (!frame) {
                    continue;
                }
                if (auto g1 = _extract_g1_constraint_at_point(point, boundary_parameter, params, *frame)) {
                    constraints.push_back(std::move(*g1));
                }
                // A G2 target adds to the G1 constraint instead of replacing it, so one sample can
                // yield two entries. The G2 attempt runs even if the G1 one gave nothing.
                if (member_value(target_level) >= member_value(ConstraintLevel::G2)) {
                    if (auto g2 = _extract_g2_constraint_at_point(point, boundary_parameter, params, *frame)) {
                        constraints.push_back(std::move(*g2));
                    }
                }
            }
            return constraints;
        },
        [](const std::string& error) {
            extractor_log.error("Error extracting constraints for boundary match: " + error);
        },
        {});
}

// Returns indices, not points, because the caller also needs the surface parameters stored under
// the same index.
std::vector<std::size_t> ConstraintExtractor::_constraint_sample_indices(const BoundaryMatch& boundary_match,
                                                                        int num_samples) const
{
    const std::size_t base_count = boundary_match.sample_points.size();
    return guarded::run_guarded<std::vector<std::size_t>>(
        [&] {
            std::vector<std::size_t> indices;
            if (base_count == 0) {
                extractor_log.warning("No sample points available in boundary match");
                return indices;
            }
            // Must come before the conversion to an unsigned type: -1 would turn into a huge count
            // and select every sample.
            if (num_samples < 0) {
                return indices;
            }
            const auto wanted = static_cast<std::size_t>(num_samples);
            if (base_count < wanted) {
                extractor_log.debug("Using " + std::to_string(base_count) + " base points (requested " +
                                    std::to_string(wanted) + ")");
                for (std::size_t i = 0; i < base_count; ++i) {
                    indices.push_back(i);
                }
                return indices;
            }
            // Stops a division by zero in the step below. The throw is caught by the guard, so a
            // request for 0 samples is logged and gives an empty list, while a negative one gives
            // the same list silently.
            if (wanted == 0) {
                throw std::invalid_argument("no constraint points requested (samples per boundary 0)");
            }
            // The step is at least 1 here, so no index repeats. With 10 samples and 4 wanted it is
            // 2.5, and the products 0, 2.5, 5 and 7.5 truncate to 0, 2, 5 and 7. The upper limit
            // keeps a rounded product inside the list.
            const double step = static_cast<double>(base_count) / static_cast<double>(wanted);
            for (std::size_t i = 0; i < wanted; ++i) {
                indices.push_back(std::min(static_cast<std::size_t>(static_cast<double>(i) * step), base_count - 1));
            }
            return indices;
        },
        [](const std::string& error) { extractor_log.error("Error generating sample points: " + error); }, {});
}

// Uses the same index choice as the extraction, so equal counts give the same points in the same
// order.
std::vector<Point3D> ConstraintExtractor::_generate_constraint_sample_points(const BoundaryMatch& boundary_match,
                                                                             int num_samples,
                                                                             bool /*adaptive_sampling*/) const
{
    std::vector<Point3D> points;
    for (std::size_t index : _constraint_sample_indices(boundary_match, num_samples)) {
        points.push_back(boundary_match.sample_points[index]);
    }
    return points;
}

// Limits the falloff to the range, so 0.05 becomes 0.1, 0.4 stays and 3 becomes 1.0. A falloff
// that is not finite is logged and gives full weight; without that test, negative infinity would
// quietly end up as 0.1.
double ConstraintExtractor::_compute_constraint_weight(double /*boundary_parameter*/, double weight_falloff) const
{
    if (!std::isfinite(weight_falloff)) {
        extractor_log.error("Error computing constraint weight: the weight falloff is not a finite number");
        return 1.0;
    }
    return std::max(0.1, std::min(1.0, 1.0 * weight_falloff));
}

} // namespace constraint_system
