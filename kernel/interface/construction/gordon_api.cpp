// Gordon surfaces through networks of registered curves.

#include "construction/advanced_gordon_surface.h"
#include "construction/g2_curvature_constraint.h"
#include "construction/gordon_neighbour_requests.h"
#include "construction/gordon_validation.h"
#include "construction/node_interpolation_basis.h"
#include "construction/constraint_optimization_solver.h"
#include "fitting/fitting_trace.h"
#include "interface/construction/curve_family.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using orn::geometry::AdvancedGordonSurface;
using orn::geometry::BasicGordonSurface;
using orn_internal::fail;
using orn_internal::runGuarded;
using Curves = std::vector<std::shared_ptr<orn::geometry::Curve>>;

namespace {

// The network of registered curves as copies, with the parameter values each family lies at (empty
// without an array: evenly spread); -1 / -3 with the reason reported. `parametersRequired` refuses
// missing arrays.
struct Network {
    // Clones made by copyRegisteredCurves, not the registry's own objects.
    Curves u, v;
    // One value per curve, in the order of the curves beside it. Either vector may be empty on its
    // own, when only the other family came with an array.
    std::vector<double> uParameters, vParameters;
};

// Checks run from cheap to costly: pointers, then parameter values, then the registry lookups with
// their clones. Both counts must already be known to be at least 2. A negative count would make an
// invalid range of `given + count`, and a count of 0 would give an empty family, which is read
// below as an unknown handle.
int networkCurves(int num_u_curves, int num_v_curves, const int* u_curves, const int* v_curves,
                  const double* u_parameters, const double* v_parameters, bool parametersRequired, Network& network)
{
    if (u_curves == nullptr || v_curves == nullptr ||
        (parametersRequired && (u_parameters == nullptr || v_parameters == nullptr)))
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Null pointer in Gordon surface parameters");
    // Copies one array into `out` and returns the complaint about it, or an empty string. A null
    // array is no complaint here, because the pointer test above has already refused it where
    // arrays are required; `out` then stays empty.
    const auto values = [](const double* given, int count, const char* family, std::vector<double>& out) {
        if (given == nullptr)
            return std::string();
        out.assign(given, given + count);
        const std::string problem = orn::geometry::NodeInterpolationBasis::checkNodes(out);
        return problem.empty() ? problem : std::string("Gordon surface ") + family + " curve parameters: " + problem;
    };
    // Both calls are made while the list is built, before the loop body runs. When both arrays are
    // bad, the U problem is therefore the one reported.
    for (const std::string& problem : {values(u_parameters, num_u_curves, "U", network.uParameters),
                                       values(v_parameters, num_v_curves, "V", network.vParameters)}) {
        if (!problem.empty())
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, problem);
    }
    // An empty result can only mean a refused handle here, since the callers ask for at least 2
    // curves. The copy has already reported which handle it was, so just the code is returned.
    network.u = orn_internal::copyRegisteredCurves(u_curves, num_u_curves, "U-curve");
    if (network.u.empty())
        return TOLVANE_ERROR_UNKNOWN_HANDLE;
    network.v = orn_internal::copyRegisteredCurves(v_curves, num_v_curves, "V-curve");
    return network.v.empty() ? TOLVANE_ERROR_UNKNOWN_HANDLE : 0;
}

// The Gordon surface of the given class over the network.
template <typename GordonSurface>
std::shared_ptr<GordonSurface> gordonOver(const Network& network, double tolerance)
{
    // Both surface classes are built from the same five arguments, which is what lets one template
    // serve them.
    return std::make_shared<GordonSurface>(network.u, network.v, tolerance, network.uParameters, network.vParameters);
}

// Serves twice: as the tolerance the surface is constructed with, and as the limit
// networkShortfall holds the finished surface to. Changing it moves both together.
constexpr double kNetworkTolerance = 1e-6;

// A record as a sample of the neighbour: its position, with the first-order frame when g1_valid
// and the second derivatives when g2_valid too; nullopt without a position or with a value that
// is not finite among those read.
std::optional<orn::geometry::NeighbourSample> neighbourSample(const torvex::BoundaryConstraint& r)
{
    using orn::foundation::Vector3D;
    const auto vec = [](const double* d) { return Vector3D(d[0], d[1], d[2]); };
    // Tests the three components that `vec` would read, so a vector is checked before it is
    // converted.
    const auto finite = [](const double* d) { return orn_internal::finiteValues(d, 3); };
    // The flags count as set only when they equal 1. A record with g0_valid 0 is refused even if
    // its tangents are usable, because the frame and second derivatives have no meaning without a
    // place.
    if (r.g0_valid != 1 || !finite(r.position))
        return std::nullopt;
    orn::geometry::NeighbourSample s;
    s.position = orn::foundation::Point3D(r.position[0], r.position[1], r.position[2]);
    // The levels are nested: g2_valid is not looked at unless g1_valid is 1. With flags 1, 0, 1
    // the sample is a bare position, and the tangents and second derivatives are neither read nor
    // checked, so a NaN among them does no harm. With flags 1, 1, 1 a NaN in mixed_uv refuses the
    // whole record rather than lowering it to first order.
    if (r.g1_valid == 1) {
        if (!finite(r.tangent_u) || !finite(r.tangent_v) || !finite(r.normal))
            return std::nullopt;
        // Slot order is u tangent, v tangent, normal; a reader of the array has nothing but the
        // position to tell them apart.
        s.frame = std::array<Vector3D, 3>{vec(r.tangent_u), vec(r.tangent_v), vec(r.normal)};
        if (r.g2_valid == 1) {
            if (!finite(r.second_u) || !finite(r.second_v) || !finite(r.mixed_uv))
                return std::nullopt;
            // Slot order is uu, vv, then the mixed derivative, which comes last and not between
            // the other two.
            s.second = std::array<Vector3D, 3>{vec(r.second_u), vec(r.second_v), vec(r.mixed_uv)};
        }
    }
    return s;
}

// Why the network holds no surface through its curves, or empty: curves that miss each other at
// the nodes, or a miss within the tolerance that a blend swinging between uneven nodes carries
// farther off the curves than the tolerance.
std::string networkShortfall(const BasicGordonSurface& surface)
{
    using orn::geometry::figure;
    // The largest gap between the two families at the nodes. Beyond the tolerance it is reason
    // enough to refuse the network.
    const double miss = surface.computeMaxIntersectionError();
    // The passage error is computed only once the nodes agree; otherwise it stays 0 and is never
    // mentioned. A miss of 2e-3 is reported alone, while a miss of 4e-7 that the blend carries to
    // 3e-6 gets the longer text.
    const double off = miss <= kNetworkTolerance ? surface.computeMaxPassageError() : 0.0;
    // Both comparisons are false for NaN, so an error that could not be computed counts as a
    // shortfall and not as a pass.
    if (miss <= kNetworkTolerance && off <= kNetworkTolerance)
        return {};
    std::string text = "Failed to create valid Gordon surface: its curves miss each other at the network's nodes (the "
                       "parameter values where each family is placed) by up to " +
                       figure(miss) + " (tolerance " + figure(kNetworkTolerance) + ")";
    // Reached with a miss inside the tolerance only when `off` exceeded it, so this clause
    // explains why a network whose nodes agree is refused all the same.
    if (miss <= kNetworkTolerance)
        text += ", which the blend across the families, its cardinal functions summing to up to " +
                figure(surface.blendSwing()) + " between uneven nodes, carries to " + figure(off) +
                " off the curves (tolerance " + figure(kNetworkTolerance) + ")";
    return text;
}

// The Gordon surface of the given class over copies of the registered curves.
template <typename GordonSurface>
int createGordon(const char* operation, int num_u_curves, int num_v_curves, const int* u_curves, const int* v_curves,
                 const double* u_parameters, const double* v_parameters)
{
    return runGuarded(operation, TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // Must come before networkCurves, which relies on both counts being at least 2.
        if (num_u_curves < 2 || num_v_curves < 2)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Gordon surface requires at least 2 curves in each direction");
        Network network;
        // The `true` makes both parameter arrays mandatory for the basic and advanced entry
        // points; the COS-enhanced one passes false.
        if (const int code = networkCurves(num_u_curves, num_v_curves, u_curves, v_curves, u_parameters,
                                           v_parameters, true, network);
            code != 0)
            return code;
        auto surface = gordonOver<GordonSurface>(network, kNetworkTolerance);
        // Tested before storeSurface, so a refused surface never gets a handle and is released
        // when the lambda returns.
        if (const std::string shortfall = networkShortfall(*surface); !shortfall.empty())
            return fail(TOLVANE_ERROR_OPERATION_FAILED, shortfall);
        return orn_internal::storeSurface(std::move(surface));
    });
}

} // namespace

// Differs from create_advanced_gordon_surface only in the class it stores. The class matters
// later: the curvature request, quality and optimisation calls look their handle up as an
// AdvancedGordonSurface, whereas the step 4 tests ask for a BasicGordonSurface.
TOLVANE_API int create_basic_gordon_surface(int num_u_curves, int num_v_curves, int* u_curves, int* v_curves,
                                            double* u_parameters, double* v_parameters)
{
    return createGordon<BasicGordonSurface>("create_basic_gordon_surface", num_u_curves, num_v_curves, u_curves,
                                            v_curves, u_parameters, v_parameters);
}

TOLVANE_API int create_advanced_gordon_surface(int num_u_curves, int num_v_curves, int* u_curves, int* v_curves,
                                               double* u_parameters, double* v_parameters)
{
    return createGordon<AdvancedGordonSurface>("create_advanced_gordon_surface", num_u_curves, num_v_curves,
                                               u_curves, v_curves, u_parameters, v_parameters);
}

// Builds an advanced Gordon surface and then fits it to samples of neighbouring surfaces.
// Arguments and records are checked first, the plain network surface is built and measured next,
// and the samples are applied last. Nothing is stored until each stage has succeeded, so a failure
// leaves no surface in the registry.
TOLVANE_VISIBILITY int create_cos_enhanced_gordon_surface(int num_u_curves, int num_v_curves, int* u_curves,
                                                          int* v_curves, double* u_parameters, double* v_parameters,
                                                          torvex::BoundaryConstraint* constraints, int num_constraints,
                                                          int continuity_level, double cos_blend_factor)
{
    return runGuarded("create_cos_enhanced_gordon_surface", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (num_u_curves < 2 || num_v_curves < 2)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "COS-enhanced Gordon surface requires at least 2 curves in each direction");
        // A null array is accepted when the count is 0. The sample list is then empty, but
        // applyNeighbourSamples is still called with it.
        if (num_constraints < 0 || (num_constraints >= 1 && constraints == nullptr))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid boundary constraints array");
        if (continuity_level < 0 || continuity_level > 2)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Continuity level must be 0 (G0), 1 (G1), or 2 (G2)");
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // too. The ends 0.0 and 1.0 are allowed.
        if (!(cos_blend_factor >= 0.0 && cos_blend_factor <= 1.0))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "COS blend factor must be between 0.0 and 1.0");
        std::vector<orn::geometry::NeighbourSample> samples;
        // One unusable record refuses the whole call instead of being skipped. The number in the
        // message counts from 0, so a bad third record is reported as record 2.
        for (int k = 0; k < num_constraints; ++k) {
            const auto sample = neighbourSample(constraints[k]);
            if (!sample)
                return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Boundary constraint record " + std::to_string(k) +
                                    " has no position or holds values that are not finite");
            samples.push_back(*sample);
        }
        Network network;
        // With `false` a missing parameter array is allowed, for either family separately, and its
        // curves are spread evenly.
        if (const int code = networkCurves(num_u_curves, num_v_curves, u_curves, v_curves, u_parameters,
                                           v_parameters, false, network);
            code != 0)
            return code;
        auto surface = gordonOver<AdvancedGordonSurface>(network, kNetworkTolerance);
        if (const std::string shortfall = networkShortfall(*surface); !shortfall.empty())
            return fail(TOLVANE_ERROR_OPERATION_FAILED, shortfall);
        // Comes after the shortfall test, so a network that misses its own curves is reported as
        // such and is not blamed on the samples. The refusal text is passed on unchanged.
        if (const std::string refusal =
                orn::geometry::applyNeighbourSamples(*surface, samples, continuity_level, cos_blend_factor);
            !refusal.empty())
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, refusal);
        return orn_internal::storeSurface(std::move(surface));
    });
}

// Takes the records as an untyped pointer. The cast checks nothing, so `constraints` must point to
// `num_constraints` consecutive torvex::BoundaryConstraint records, or may be null when the count
// is 0.
TOLVANE_API int create_cos_enhanced_gordon_surface_c(int num_u_curves, int num_v_curves, int* u_curves,
                                                     int* v_curves, double* u_parameters, double* v_parameters,
                                                     void* constraints, int num_constraints, int continuity_level,
                                                     double cos_blend_factor)
{
    return create_cos_enhanced_gordon_surface(num_u_curves, num_v_curves, u_curves, v_curves, u_parameters,
                                              v_parameters, static_cast<torvex::BoundaryConstraint*>(constraints),
                                              num_constraints, continuity_level, cos_blend_factor);
}

// Works as a trial: the request is added, the surface is asked whether it can meet it, and on
// refusal the earlier list of requests is put back. The return code tells a wrong surface, a bad
// argument and a refused request apart.
TOLVANE_API int add_g2_curvature_constraint(int surface_handle, int boundary, double parameter,
                                            double target_curvature, double weight)
{
    return runGuarded("add_g2_curvature_constraint", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        // Looked up without a type first, so that an unknown handle and a surface of another class
        // get different messages, though the same code.
        if (orn_internal::findSurface(surface_handle) == nullptr)
            return fail(TOLVANE_G2_REQUEST_NO_SURFACE, "Invalid surface handle");
        auto* surface = orn_internal::getSurfaceAs<AdvancedGordonSurface>(surface_handle);
        if (surface == nullptr)
            return fail(TOLVANE_G2_REQUEST_NO_SURFACE, "Surface is not an Advanced Gordon surface");
        if (boundary < 0 || boundary > 3)
            return fail(TOLVANE_G2_REQUEST_BAD, "Invalid boundary type");
        // Only finiteness is tested at this point; the surface itself judges whether the values
        // can be met, through curvatureRequestShortfall.
        if (!std::isfinite(target_curvature) || !std::isfinite(weight))
            return fail(TOLVANE_G2_REQUEST_BAD, "Curvature target and weight must be finite numbers");
        // The cast relies on the 0 to 3 check above.
        const auto side = static_cast<orn::geometry::BoundaryType>(boundary);
        // `auto` without a reference takes a copy. A reference into the surface could be emptied
        // by clearAllConstraints below, and there would be nothing left to restore.
        const auto before = surface->getContinuitySystem().getConstraints();
        surface->addG2Constraint(side, target_curvature, weight);
        // Asked after the request is added, because the answer concerns the surface with the
        // request in force.
        if (const std::string shortfall = surface->curvatureRequestShortfall(side); !shortfall.empty()) {
            // The whole list is rebuilt, whatever the addition did to it. With two earlier
            // requests and a refused third, the list goes to none and then back to the two, in
            // their old order.
            surface->clearAllConstraints();
            for (const auto& kept : before)
                surface->addBoundaryConstraint(kept);
            return fail(TOLVANE_G2_REQUEST_REFUSED, "G2 curvature request refused: " + shortfall);
        }
        return 0;
    });
}

TOLVANE_API int get_gordon_constraint_quality(int surface_handle, double* max_violation, double* average_violation,
                                              int* constraints_met)
{
    return runGuarded("get_gordon_constraint_quality", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        // One typed lookup stands for both tests here, so a null gives the same code and message
        // whatever its cause. The outputs are written only after the metrics are computed, so a
        // refused call leaves the caller's variables alone.
        const auto* surface = orn_internal::getSurfaceAs<AdvancedGordonSurface>(surface_handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Surface " + std::to_string(surface_handle) + " is not an Advanced Gordon surface");
        const auto m = surface->computeQualityMetrics();
        orn_internal::writeIfGiven(max_violation, m.max_constraint_violation);
        orn_internal::writeIfGiven(average_violation, m.average_constraint_violation);
        orn_internal::writeIfGiven(constraints_met, m.constraints_met ? 1 : 0);
        return 0;
    });
}

namespace {

// The Gordon surface a self-test runs on; null with the reason reported (or only returned in
// `reason` when the test reports through its own text).
const BasicGordonSurface* gordonForTest(int surface_handle, std::string& reason)
{
    // Writes the reason without reporting it. The step 4 validation puts it in its own report,
    // while the caching and derivative tests hand it to `fail`.
    if (orn_internal::findSurface(surface_handle) == nullptr) {
        reason = "Invalid Gordon surface handle";
        return nullptr;
    }
    const auto* surface = orn_internal::getSurfaceAs<BasicGordonSurface>(surface_handle);
    if (surface == nullptr)
        reason = "Surface is not a Gordon surface";
    return surface;
}

// -1 unknown handle, -2 not an advanced Gordon surface, 0 with the surface.
int advancedGordon(int surface_handle, const AdvancedGordonSurface*& surface, std::string& reason)
{
    // An unknown handle leaves `surface` untouched and a wrong class sets it to null, so callers
    // must go by the code and not by the pointer.
    if (orn_internal::findSurface(surface_handle) == nullptr) {
        reason = "Invalid surface handle";
        return TOLVANE_GORDON_UNKNOWN_SURFACE;
    }
    surface = orn_internal::getSurfaceAs<AdvancedGordonSurface>(surface_handle);
    if (surface == nullptr) {
        reason = "Surface is not an Advanced Gordon surface";
        return TOLVANE_GORDON_NOT_ADVANCED;
    }
    return 0;
}

using orn::geometry::ConstraintOptimizationSolver;

// Solvers configured through the interface, by handle; handles are never reused.
std::map<int, ConstraintOptimizationSolver>& solverTable()
{
    // Created on first use and kept until the program ends. Map entries do not move when others
    // are added or erased, so a pointer to one solver holds until that solver is destroyed.
    static std::map<int, ConstraintOptimizationSolver> table;
    return table;
}

int& nextSolverHandle()
{
    // Starts at 1, so 0 and negative numbers are never solver handles and cannot be mistaken for
    // error codes. After handles 1 and 2, destroying 1 and creating another solver gives 3.
    static int next = 1;
    return next;
}

// The surface and solver of an optimisation call: -1 unknown surface, -2 not an advanced Gordon
// surface, -3 unknown solver, 0 with both.
int surfaceAndSolver(int surface_handle, int solver_handle, AdvancedGordonSurface*& surface,
                     ConstraintOptimizationSolver*& solver, std::string& reason)
{
    // advancedGordon hands out a const surface, so it is used here for its codes and reasons, and
    // the surface is then fetched again in a form that can be changed.
    const AdvancedGordonSurface* found = nullptr;
    if (const int code = advancedGordon(surface_handle, found, reason); code != 0)
        return code;
    surface = orn_internal::getSurfaceAs<AdvancedGordonSurface>(surface_handle);
    // The surface is settled before the solver, so when both handles are bad the surface is the
    // one reported. `surface` is already set when the solver turns out to be unknown.
    const auto entry = solverTable().find(solver_handle);
    if (entry == solverTable().end()) {
        reason = "Invalid solver handle";
        return TOLVANE_GORDON_UNKNOWN_SOLVER;
    }
    // Points into the table, so changes the caller makes to the solver persist into later calls
    // with the same handle.
    solver = &entry->second;
    return 0;
}

} // namespace

TOLVANE_API int create_constraint_optimization_solver(int method, double tolerance, int max_iterations,
                                                      int use_line_search)
{
    return runGuarded("create_constraint_optimization_solver", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        // Testing only the two ends relies on the method values being consecutive, 0 to 3 as the
        // message lists them.
        if (method < ConstraintOptimizationSolver::NEWTON_RAPHSON ||
            method > ConstraintOptimizationSolver::LEVENBERG_MARQUARDT)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Optimisation method must be 0 (Newton), 1 (BFGS), 2 (gradient descent) or 3 "
                            "(Levenberg-Marquardt)");
        // The first test refuses zero, negatives and NaN; the second is needed for infinity, which
        // is greater than 0.
        if (!(tolerance > 0.0) || !std::isfinite(tolerance))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Tolerance must be a positive number");
        if (max_iterations < 1 || max_iterations > 10000)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Iteration limit must be between 1 and 10000");
        ConstraintOptimizationSolver solver;
        solver.method = method;
        solver.tolerance = tolerance;
        solver.max_iterations = max_iterations;
        solver.use_line_search = use_line_search != 0;
        // The number is used up before the solver is stored, so a failed insertion skips a handle
        // rather than giving it out twice.
        const int handle = nextSolverHandle()++;
        solverTable().emplace(handle, std::move(solver));
        return handle;
    });
}

TOLVANE_API int destroy_constraint_optimization_solver(int solver_handle)
{
    return runGuarded("destroy_constraint_optimization_solver", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        // Erasing by key returns how many entries went, 0 or 1, so destroying the same handle a
        // second time is an error.
        if (solverTable().erase(solver_handle) == 0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid solver handle");
        return 0;
    });
}

TOLVANE_API int optimize_gordon_constraints(int surface_handle, int solver_handle, int* converged, int* iterations,
                                            double* final_error)
{
    return runGuarded("optimize_gordon_constraints", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        AdvancedGordonSurface* surface = nullptr;
        ConstraintOptimizationSolver* solver = nullptr;
        std::string reason;
        if (const int code = surfaceAndSolver(surface_handle, solver_handle, surface, solver, reason); code != 0)
            return fail(code, reason);
        // The surface holds its requests with the factors of any earlier run folded into their
        // weights: each run starts from factor 1.
        const auto requests = surface->getContinuitySystem().getConstraints();
        // The solver stays in the table between calls, so without this it would bring the factors
        // of its last run, perhaps on another surface, into this one.
        solver->parameters.clear();
        const auto result = solver->optimizeConstraints(*surface, requests);
        // On convergence the surface keeps the state the solver left it in; only the other outcome
        // is undone.
        if (!result.converged) {
            // A run that did not meet the requests leaves the surface as it was.
            surface->clearAllConstraints();
            // Uses the copy taken before the run, which the solver's changes to the surface do not
            // reach.
            for (const auto& request : requests)
                surface->addBoundaryConstraint(request);
        }
        // A run that does not converge still returns 0: it is a result and not a failed call. A
        // run stopped after 50 iterations gives 0 in `converged` and 50 in `iterations`, and
        // `final_error` is the residual that run reached, not that of the restored surface.
        orn_internal::writeIfGiven(converged, result.converged ? 1 : 0);
        orn_internal::writeIfGiven(iterations, result.iterations);
        orn_internal::writeIfGiven(final_error, result.final_residual);
        return 0;
    });
}

// Returns 1 when all tests pass and 0 when one does not; invalid handles or arguments and a
// validation that could not finish return an error code. The report is filled in either way.
TOLVANE_API int validate_gordon_step5_comprehensive(int surface_handle, int solver_handle, double tolerance,
                                                    char* report)
{
    // Declared outside the lambda so that a reason written on an early return is still there when
    // the report is copied.
    std::string text;
    const int code = runGuarded("validate_gordon_step5_comprehensive", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        AdvancedGordonSurface* surface = nullptr;
        ConstraintOptimizationSolver* solver = nullptr;
        if (const int found = surfaceAndSolver(surface_handle, solver_handle, surface, solver, text); found != 0)
            return fail(found, text);
        if (!(tolerance > 0.0) || !std::isfinite(tolerance)) {
            text = "Tolerance must be a positive number";
            return fail(TOLVANE_ERROR_OPERATION_FAILED, text);
        }
        const auto results = orn::geometry::Step5ConstraintValidator::runCompleteValidation(*surface, *solver, tolerance);
        text = results.summary();
        // A validation that reports an error of its own is a failed call, not a failed test. The
        // full summary is still used as the text.
        if (!results.error_message.empty())
            return fail(TOLVANE_ERROR_OPERATION_FAILED, text);
        return results.allTestsPassed() ? 1 : 0;
    });
    // `report` must have room for 512 characters, the size passed here whatever the length of the
    // text.
    if (report != nullptr)
        orn_internal::copyTextToBuffer(text, report, 512);
    return code;
}

// Returns 0 both for a failed test and for a refused handle or tolerance, so the report text is
// what tells them apart.
TOLVANE_API int validate_gordon_step4_comprehensive(int surface_handle, int test_count, double tolerance,
                                                    char** report)
{
    (void)test_count;
    std::string text;
    const int passed = runGuarded("validate_gordon_step4_comprehensive", 0, [&] {
        // Catches standard exceptions inside the guard to bring their message into the report;
        // anything else passes on to runGuarded.
        try {
            const BasicGordonSurface* surface = gordonForTest(surface_handle, text);
            if (surface == nullptr)
                return 0;
            if (!(tolerance > 0.0) || !std::isfinite(tolerance)) {
                text = "Tolerance must be a positive number";
                return 0;
            }
            const auto results = orn::geometry::Step4GordonValidator::runCompleteValidation(*surface, tolerance);
            text = results.error_message;
            return results.allTestsPassed() ? 1 : 0;
        } catch (const std::exception& error) {
            text = error.what();
            return 0;
        }
    });
    // The report is allocated with malloc, so the caller owns it and must release it with free.
    // One byte is added for the terminator: 20 characters take 21 bytes. If the allocation fails,
    // `*report` is null and the test result is still returned.
    if (report != nullptr) {
        *report = static_cast<char*>(std::malloc(text.size() + 1));
        if (*report != nullptr)
            std::memcpy(*report, text.c_str(), text.size() + 1);
    }
    return passed;
}

TOLVANE_API double test_gordon_optimized_caching(int surface_handle, int sample_count)
{
    // The lambda must have a single return type. The measurement is a double, so the int codes
    // from `fail` are cast to match.
    return runGuarded("test_gordon_optimized_caching", -1.0, [&] {
        std::string reason;
        const BasicGordonSurface* surface = gordonForTest(surface_handle, reason);
        if (surface == nullptr)
            return static_cast<double>(fail(TOLVANE_ERROR_INVALID_ARGUMENT, reason));
        // Refuses zero and negative counts before the validator is asked to measure anything.
        if (sample_count < 1)
            return static_cast<double>(fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Sample count must be at least 1"));
        return orn::geometry::Step4GordonValidator::testPerformanceImprovement(*surface, sample_count);
    });
}

TOLVANE_API double test_gordon_enhanced_derivatives(int surface_handle, int sample_count)
{
    // Follows the same steps as test_gordon_optimized_caching and differs only in the measurement
    // at the end.
    return runGuarded("test_gordon_enhanced_derivatives", -1.0, [&] {
        std::string reason;
        const BasicGordonSurface* surface = gordonForTest(surface_handle, reason);
        if (surface == nullptr)
            return static_cast<double>(fail(TOLVANE_ERROR_INVALID_ARGUMENT, reason));
        if (sample_count < 1)
            return static_cast<double>(fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Sample count must be at least 1"));
        return orn::geometry::Step4GordonValidator::testEnhancedDerivativeAccuracy(*surface, sample_count);
    });
}

TOLVANE_API double test_g2_constraint_accuracy(int surface_handle, int sample_count, double tolerance)
{
    (void)tolerance;
    // The fallback of -3.0 stays apart from the -1 and -2 that advancedGordon uses for an unknown
    // surface and one of the wrong class.
    return runGuarded("test_g2_constraint_accuracy", -3.0, [&] {
        const AdvancedGordonSurface* surface = nullptr;
        std::string reason;
        if (const int code = advancedGordon(surface_handle, surface, reason); code != 0)
            return static_cast<double>(fail(code, reason));
        if (sample_count < 1)
            return static_cast<double>(fail(TOLVANE_G2_ACCURACY_FAILED, "Sample count must be at least 1"));
        // The measured value is returned as it is, without a pass or fail verdict, so the caller
        // has to judge it.
        return orn::geometry::Step5ConstraintValidator::testG2ConstraintAccuracy(*surface, sample_count);
    });
}
