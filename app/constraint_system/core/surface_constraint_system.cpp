/*
 * Joins a surface to its neighbours: finds shared boundaries, derives constraints from them,
 * solves for new control points and then measures the written surface in the kernel.
 * apply_constraints drives this chain and stops at the first step that yields nothing. When the
 * direct solve fails, other solver methods follow and finally a run with relaxed weights. A
 * solver's success is provisional: if the measured join misses the target, the old control net is
 * written back and the call fails. The steps share last_application, which tells how the latest
 * call ended, and the lists of matches and constraints kept for the statistics.
 */
#include "constraint_system/core/surface_constraint_system.h"

#include "binding/safe_tolvane.h"
#include "constraint_system/core/surface_constraint_system_log.h"
#include "support/guarded.h"
#include "support/text_format.h"

#include <algorithm>

namespace constraint_system {

// Full success is tested first, so a partial count is shown only for a solve that was not applied,
// for example "partial (3/8 constraints satisfied)".
std::string ApplicationResult::status_text() const
{
    if (applied) {
        return relaxed ? "applied (relaxed)" : "applied";
    }
    if (outcome.partial()) {
        return "partial (" + std::to_string(outcome.satisfied_count) + "/" +
               std::to_string(outcome.total_constraints) + " constraints satisfied)";
    }
    return "not applied";
}

// The pointer may be null: loading and availability checks then report failure. Otherwise it is
// kept and used by later calls, so the binding has to outlive this object.
SurfaceConstraintSystem::SurfaceConstraintSystem(SafeTolvane* tolvane)
    : tolvane(tolvane), constraint_extractor(tolvane), constraint_solver(tolvane)
{
    boundary_detector.tolvane = tolvane;
    system_log.info("SurfaceConstraintSystem initialized");
}

bool SurfaceConstraintSystem::apply_constraints(int surface_handle, SurfaceType surface_type,
                                                const std::vector<int>& neighbor_handles,
                                                ConstraintLevel target_continuity, bool auto_detect)
{
    // Cleared before anything can fail, so that an early return does not leave the outcome of a
    // previous call to be read as this one's.
    last_application = {};
    try {
        system_log.info("Applying " + std::string(member_name(target_continuity)) + " constraints to surface " +
                        std::to_string(surface_handle));
        system_log.info("Surface type: " + std::string(member_name(surface_type)) +
                        ", Neighbors: " + text_format::format_value(Json(neighbor_handles)));
        // Loading also proves the binding is there, since _load_surface returns nothing for a null
        // pointer; the dereferences further down rely on this early return.
        auto target = _load_surface(surface_handle);
        if (!target || !surfaces_available(surface_handle, neighbor_handles)) {
            system_log.error("Failed to load one or more surfaces");
            return false;
        }
        if (!auto_detect) {
            system_log.error("Manual boundary specification not yet implemented");
            return false;
        }
        const std::vector<BoundaryMatch> matches = detect_boundary_matches(surface_handle, neighbor_handles);
        if (matches.empty()) {
            system_log.warning("No boundary matches detected");
            return false;
        }
        system_log.info("Detected " + std::to_string(matches.size()) + " boundary matches");
        const std::vector<G1G2Constraint> constraints = extract_g1g2_constraints(matches, target_continuity);
        if (constraints.empty()) {
            system_log.error("No constraints extracted from boundary matches");
            return false;
        }
        system_log.info("Extracted " + std::to_string(constraints.size()) + " constraints");
        // Rebuilt on each call, or the sides of the previous surface would remain in the list. It
        // gets one entry per match, so a side shared with two neighbours appears twice.
        constraint_solver.matched_sides.clear();
        for (const BoundaryMatch& match : matches) {
            constraint_solver.matched_sides.push_back(match.target_boundary_id);
        }
        const ConstraintMask mask = generate_constraint_mask(surface_type, *target);
        // Both snapshots must be taken before the solve. The net is what gets written back if the
        // result is refused, and the side points are the reference from which the movement of the
        // edges is judged.
        const std::vector<Eigen::Vector3d> net_before = target->control_points;
        const std::vector<Eigen::Vector3d> sides_before = side_points(*tolvane, surface_handle, judged_side_samples);
        SolveOutcome outcome = apply_direct_constraints(*target, constraints, mask);
        // Recorded for the direct attempt; a fallback that succeeds replaces it with its own
        // method, and a failed call clears it.
        last_application.method = member_name(solver_params.method);
        if (!outcome) {
            system_log.info("Direct constraint solving failed, trying alternative methods");
            outcome = _try_alternative_optimization(*target, constraints, mask);
        }
        // The solver's word is not enough here: the join is measured on the surface now in the
        // kernel. A non-empty miss, whether from the judgement or from a measurement that threw,
        // turns the success into a failure.
        if (outcome) {
            std::string miss;
            try {
                const JoinJudgement judgement =
                    judge_written_join(*tolvane, surface_handle, matches, target_continuity, sides_before);
                last_application.measured_join = judgement.worst;
                last_application.edge_movement = judgement.edge_movement;
                system_log.info("Written surface: " + judgement.worst.to_text() + ", sides moved by " +
                                text_format::format_real(judgement.edge_movement));
                miss = judgement.miss;
            } catch (...) {
                miss = "The solved surface cannot be measured: " + guarded::current_exception_text();
            }
            if (!miss.empty()) {
                // An empty text means the write succeeded. Otherwise the message has to say that
                // the surface still differs from its old state, since the return value is false in
                // both cases.
                const std::string refusal = write_control_net(*tolvane, *target, net_before);
                outcome.applied = false;
                outcome.message = refusal.empty() ? miss + ": the old net is restored"
                                                  : miss + "; the old net could NOT be restored: " + refusal;
                // The relaxed attempt may have set this flag. Unlike the applied flag, it is not
                // overwritten below, so it has to be cleared here.
                last_application.relaxed = false;
                system_log.warning(outcome.message);
            }
        }
        last_application.applied = outcome.applied;
        // Must precede status_text, which reads the satisfied and total counts from the stored
        // outcome to tell a partial result from none.
        last_application.outcome = outcome;
        if (!outcome) {
            last_application.method.clear();
            system_log.error("Constraint solving failed: " + last_application.status_text());
            return false;
        }
        system_log.info(last_application.relaxed ? "Constraints applied with relaxed parameters"
                                                 : "Constraints applied successfully");
        return true;
    } catch (...) {
        system_log.error("Error applying constraints: " + guarded::current_exception_text());
        return false;
    }
}

// Keeps only high-confidence matches. The stored list is replaced when detection succeeds, even by
// an empty one; on an error it stays as it was and the caller gets an empty list, which
// apply_constraints treats like no match.
std::vector<BoundaryMatch> SurfaceConstraintSystem::detect_boundary_matches(int target_handle,
                                                                            const std::vector<int>& neighbor_handles)
{
    return guarded::run_guarded<std::vector<BoundaryMatch>>(
        [&] {
            std::vector<BoundaryMatch> kept;
            for (const BoundaryMatch& match :
                 boundary_detector.detect_matches_by_handles(target_handle, neighbor_handles, detection_params)) {
                if (match.is_high_confidence()) {
                    kept.push_back(match);
                }
            }
            last_boundary_matches = kept;
            system_log.info("Detected " + std::to_string(kept.size()) + " high-quality boundary matches");
            return kept;
        },
        [](const std::string& error) { system_log.error("Error detecting boundary matches: " + error); },
        std::vector<BoundaryMatch>{});
}

// Constraints that do not validate are dropped one by one and the rest are still used. As with the
// matches, an error returns an empty list and leaves last_constraints unchanged.
std::vector<G1G2Constraint> SurfaceConstraintSystem::extract_g1g2_constraints(
    const std::vector<BoundaryMatch>& boundary_matches, ConstraintLevel target_level)
{
    return guarded::run_guarded<std::vector<G1G2Constraint>>(
        [&] {
            std::vector<G1G2Constraint> kept;
            for (const G1G2Constraint& constraint :
                 constraint_extractor.extract_constraints(boundary_matches, target_level, extraction_params)) {
                if (constraint.validate()) {
                    kept.push_back(constraint);
                }
            }
            last_constraints = kept;
            system_log.info("Extracted " + std::to_string(kept.size()) + " valid constraints");
            return kept;
        },
        [](const std::string& error) { system_log.error("Error extracting constraints: " + error); },
        std::vector<G1G2Constraint>{});
}

// Has no guard of its own: an error from the generator reaches the caller, and within
// apply_constraints it ends the call with false.
ConstraintMask SurfaceConstraintSystem::generate_constraint_mask(SurfaceType surface_type,
                                                                 const LoadedSurface& surface)
{
    const ConstraintMask mask = mask_generator.generate_mask(surface_type, surface);
    system_log.info("Generated constraint mask for " + std::string(member_name(surface_type)) + " surface");
    return mask;
}

SolveOutcome SurfaceConstraintSystem::apply_direct_constraints(LoadedSurface& surface,
                                                               const std::vector<G1G2Constraint>& constraints,
                                                               const ConstraintMask& mask)
{
    const SolveOutcome outcome = constraint_solver.solve_constraints(surface, constraints, mask, solver_params);
    if (outcome) {
        system_log.info("Constraints solved and applied successfully");
    } else {
        system_log.error("Constraint solving failed");
    }
    return outcome;
}

// Tries the methods in the listed order and returns at the first success. If none succeeds, the
// outcome handed back is the failure that satisfied the most constraints, so that the status can
// still report a partial result.
SolveOutcome SurfaceConstraintSystem::_try_alternative_optimization(LoadedSurface& surface,
                                                                    const std::vector<G1G2Constraint>& constraints,
                                                                    const ConstraintMask& mask)
{
    SolveOutcome best;
    for (const SolverMethod method : {SolverMethod::DIFFERENTIAL_EVOLUTION, SolverMethod::CONJUGATE_GRADIENT,
                                      SolverMethod::LEVENBERG_MARQUARDT}) {
        const std::string name(member_name(method));
        system_log.info("Trying constraint solving with " + name);
        // Half the iterations by integer division and a tolerance ten times looser: 101 and 1e-6
        // become 50 and 1e-5. The weights are the defaults, not those given to
        // set_solver_parameters.
        const SolveOutcome outcome = constraint_solver.solve_constraints(
            surface, constraints, mask,
            derived_parameters(method, solver_params.max_iterations / 2, solver_params.convergence_tolerance * 10));
        if (outcome) {
            system_log.info("Constraint solving succeeded with " + name);
            last_application.applied = true;
            last_application.method = name;
            return outcome;
        }
        system_log.warning("Constraint solving failed with " + name);
        // Strictly greater, so the earlier method wins a tie, and failures that satisfied nothing
        // leave the default outcome in place.
        if (outcome.satisfied_count > best.satisfied_count) {
            best = outcome;
        }
    }
    system_log.info("All optimization methods failed, trying relaxed constraints");
    const SolveOutcome relaxed = _try_relaxed_constraints(surface, constraints, mask);
    // A relaxed success wins whatever its count. A relaxed failure wins only if it satisfied at
    // least as many constraints: against a best of 5, a failure with 5 is returned, one with 4 is
    // not.
    return relaxed || relaxed.satisfied_count >= best.satisfied_count ? relaxed : best;
}

// Last resort: halves each constraint's weight, 0.8 becoming 0.4, and sets the solver's weights 4
// to 1 in favour of smoothness. It works on a copy, so the caller's constraints and
// last_constraints keep their weights.
SolveOutcome SurfaceConstraintSystem::_try_relaxed_constraints(LoadedSurface& surface,
                                                               const std::vector<G1G2Constraint>& constraints,
                                                               const ConstraintMask& mask)
{
    std::vector<G1G2Constraint> relaxed = constraints;
    for (G1G2Constraint& constraint : relaxed) {
        constraint.weight *= 0.5;
    }
    SolverParameters params = derived_parameters(SolverMethod::DIFFERENTIAL_EVOLUTION, 200, 0.001);
    params.smoothness_weight = 0.8;
    params.constraint_weight = 0.2;
    const SolveOutcome outcome = constraint_solver.solve_constraints(surface, relaxed, mask, params);
    if (outcome) {
        system_log.info("Constraint solving succeeded with relaxed parameters");
        // Provisional: apply_constraints still measures the written surface and sets the applied
        // flag again from the final outcome.
        last_application.applied = true;
        last_application.relaxed = true;
        last_application.method = member_name(params.method);
    } else {
        system_log.error("Even relaxed constraint solving failed");
    }
    return outcome;
}

std::optional<LoadedSurface> SurfaceConstraintSystem::_load_surface(int surface_handle)
{
    if (tolvane == nullptr) {
        system_log.error("No kernel binding to load surface " + std::to_string(surface_handle));
        return std::nullopt;
    }
    SurfaceLoad load = load_surface(*tolvane, surface_handle);
    if (!load.surface) {
        system_log.error("Cannot load surface " + std::to_string(surface_handle) + ": " + load.error);
    }
    // The surface is a member of a local object, which a plain return would copy together with its
    // control points; the move avoids that. A failed load passes on the empty optional.
    return std::move(load.surface);
}

// Does not stop at the first missing neighbour, so that the log names them all. A missing target
// is not named here; the callers log a general message. With no neighbours the answer depends on
// the target alone.
bool SurfaceConstraintSystem::surfaces_available(int surface_handle, const std::vector<int>& neighbor_handles)
{
    if (tolvane == nullptr) {
        return false;
    }
    bool available = surface_domain(*tolvane, surface_handle).has_value();
    for (const int handle : neighbor_handles) {
        if (!surface_domain(*tolvane, handle)) {
            system_log.error("Surface " + std::to_string(handle) + " is not in the kernel");
            available = false;
        }
    }
    return available;
}

} // namespace constraint_system
