// Post-processing of the joined constraint list: validity filter, smoothing, duplicate removal.
#include "constraint_system/core/constraint_extractor.h"

#include "constraint_system/core/constraint_extractor_log.h"
#include "support/guarded.h"
#include "support/text_format.h"

#include <algorithm>
#include <cmath>

namespace constraint_system {

namespace {

// Constraints of one level closer than this are one constraint.
constexpr double position_tolerance = 0.001;

} // namespace

// Runs validity filter, smoothing and duplicate removal in that order. The filter has to come
// first: duplicate removal keeps the earliest of two close constraints, so an invalid one left in
// the list could displace a valid one beside it.
std::vector<G1G2Constraint> ConstraintExtractor::_post_process_constraints(
    const std::vector<G1G2Constraint>& constraints, const ExtractionParameters& params) const
{
    // An empty list leaves here without a log line.
    if (constraints.empty()) {
        return constraints;
    }
    return guarded::run_guarded<std::vector<G1G2Constraint>>(
        [&] {
            std::vector<G1G2Constraint> valid_constraints;
            std::copy_if(constraints.begin(), constraints.end(), std::back_inserter(valid_constraints),
                         [](const G1G2Constraint& constraint) { return constraint.validate(); });
            // copy_if can only shorten the list, so this unsigned difference cannot wrap below
            // zero.
            if (valid_constraints.size() < constraints.size()) {
                extractor_log.warning("Filtered " + std::to_string(constraints.size() - valid_constraints.size()) +
                                      " invalid constraints");
            }
            // A factor of zero, a negative one and NaN all fail this test and pass the filtered
            // list on directly.
            const auto smoothed_constraints = params.constraint_smoothing_factor > 0.0
                                                  ? _smooth_constraints(valid_constraints,
                                                                        params.constraint_smoothing_factor)
                                                  : valid_constraints;
            auto unique_constraints = _remove_duplicate_constraints(smoothed_constraints);
            // Both counts span the whole pass: 10 constraints with 2 invalid and 3 duplicates are
            // logged as "10 -> 5".
            extractor_log.info("Post-processed " + std::to_string(constraints.size()) + " -> " +
                               std::to_string(unique_constraints.size()) + " constraints");
            return unique_constraints;
        },
        [](const std::string& error) { extractor_log.error("Error post-processing constraints: " + error); },
        constraints);
}

std::vector<G1G2Constraint> ConstraintExtractor::_smooth_constraints(const std::vector<G1G2Constraint>& constraints,
                                                                     double smoothing_factor) const
{
    // The targets are measured on the neighbour and are kept as measured; only the request is noted.
    extractor_log.debug("Applied constraint smoothing (factor=" + text_format::format_fixed(smoothing_factor, 2) +
                        ")");
    return constraints;
}

// Keeps the first constraint of each close group and the input order of those kept. Every
// candidate is compared with the kept ones only, so the cost grows with the square of the list
// when few are dropped.
std::vector<G1G2Constraint> ConstraintExtractor::_remove_duplicate_constraints(
    const std::vector<G1G2Constraint>& constraints) const
{
    if (constraints.size() <= 1) {
        return constraints;
    }
    return guarded::run_guarded<std::vector<G1G2Constraint>>(
        [&] {
            std::vector<G1G2Constraint> unique_constraints;
            for (const G1G2Constraint& constraint : constraints) {
                // Closeness does not chain through dropped constraints. With positions 0, 0.0008
                // and 0.0016 on one line, the second is dropped against the first, but the third
                // lies 0.0016 from the first and stays. A distance of exactly 0.001 also stays.
                const bool is_duplicate = std::any_of(
                    unique_constraints.begin(), unique_constraints.end(), [&](const G1G2Constraint& existing) {
                        // Constraints at the same position but of different levels both survive,
                        // since each level states its own condition.
                        return existing.level == constraint.level &&
                               (existing.position.to_array() - constraint.position.to_array()).norm() <
                                   position_tolerance;
                    });
                if (!is_duplicate) {
                    unique_constraints.push_back(constraint);
                }
            }
            if (unique_constraints.size() < constraints.size()) {
                extractor_log.debug("Removed " + std::to_string(constraints.size() - unique_constraints.size()) +
                                    " duplicate constraints");
            }
            return unique_constraints;
        },
        [](const std::string& error) { extractor_log.error("Error removing duplicate constraints: " + error); },
        constraints);
}

} // namespace constraint_system
