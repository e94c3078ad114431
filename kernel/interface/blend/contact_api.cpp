// Contact points of a rolling ball between two registered surfaces, and its free-centre variant.

#include "blend/contact_point_solver.h"
#include "blend/radius_profile.h"
#include "foundation/model_size.h"
#include "blend/variable_spine_solver.h"
#include "interface/blend/blend_api_support.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::Surface;
using orn::geometry::blend::ContactConstraintSystem;
using orn::geometry::blend::ContactPoint;
using orn::geometry::blend::ContactPointConfig;
using orn::geometry::blend::ContactPointSolver;
using orn::geometry::blend::RadiusProfile;
using orn::geometry::blend::VariableSpineConfig;
using orn::geometry::blend::VariableSpineContactSolver;
using orn::geometry::blend::VariableSpineResult;
using orn_internal::fail;
using orn_internal::runGuarded;
using orn_internal::writeIfGiven;

namespace {

// Each exported call runs its body as a lambda inside runGuarded, together with a fallback error
// code. The body checks its arguments, turns handles into surface pointers, runs a solver and
// copies the result out through caller pointers. The two compute calls demand every output pointer
// and write contacts only after convergence. The two spine-solving calls report convergence
// through their return value and write their figures either way, so those can describe an unsolved
// ball. The variable-radius call evaluates its radius law once and then hands over to
// compute_contact_points.
constexpr double kLargestRadius = 1000.0;
// Scales the limit with the ball, so a small radius gets a tight limit: a radius of 5 puts it at
// 0.5.
constexpr double kLargestToleranceShareOfRadius = 0.1;

// The spine solver's exported call passes its pointers here without a null test of its own, so an
// omitted coordinate is left to writeIfGiven, one coordinate at a time.
void writePoint(const Point3D& p, double* x, double* y, double* z)
{
    writeIfGiven(x, p.x());
    writeIfGiven(y, p.y());
    writeIfGiven(z, p.z());
}

// Solver settings from the optional arguments: a tolerance or iteration count of 0 or less takes
// the default.
VariableSpineConfig spineConfig(double residual_tolerance, int max_iterations)
{
    VariableSpineConfig config;
    // A NaN tolerance fails this comparison as well and leaves the default in place.
    if (residual_tolerance > 0.0)
        config.residual_tolerance = residual_tolerance;
    if (max_iterations > 0)
        config.max_iterations = max_iterations;
    return config;
}

// The residuals are lengths, the ball's gaps from its surfaces: a tolerance that is not finite,
// or not below a tenth of the radius, would pass a ball that touches neither (the unsolved start
// included). Its refusal names the figure; zero or less still takes the default.
std::optional<std::string> toleranceRefusal(double residual_tolerance, double radius)
{
    const double largest = kLargestToleranceShareOfRadius * radius;
    // The strict comparison refuses the limit itself: for a radius of 2 the limit is 0.2, so 0.05
    // passes while 0.2 and infinity are refused. NaN takes the first branch, which matches
    // spineConfig giving it the default.
    if (!(residual_tolerance > 0.0) || residual_tolerance < largest)
        return std::nullopt;
    std::ostringstream text;
    text << "The residual tolerance " << residual_tolerance
         << " cannot judge convergence: it must be finite and below a tenth of the radius, " << largest;
    return text.str();
}

// Both surfaces, or null when either handle names none.
std::pair<const Surface*, const Surface*> surfacePair(int surface1, int surface2)
{
    const Surface* first = orn_internal::findSurface(surface1);
    const Surface* second = orn_internal::findSurface(surface2);
    // The two halves go null together, which is why callers test only the first pointer before
    // dereferencing both. A caller that must say which handle was wrong has to check the handles
    // itself.
    if (first == nullptr || second == nullptr)
        return {nullptr, nullptr};
    return {first, second};
}

} // namespace

// Solves for the two contacts of a ball of given radius, starting from the caller's centre and
// spine tangent. Returns 0 on success; every refusal and a failure to converge leave the outputs
// untouched, because nothing is written until both contacts are accepted.
TOLVANE_API int compute_contact_points(int surface1, int surface2, double radius, double center_x, double center_y,
                                       double center_z, double tangent_x, double tangent_y, double tangent_z,
                                       double* contact1_x, double* contact1_y, double* contact1_z, double* contact2_x,
                                       double* contact2_y, double* contact2_z, double* center_out_x,
                                       double* center_out_y, double* center_out_z)
{
    const std::string function = "compute_contact_points";
    return runGuarded(function.c_str(), TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // Written as a negated range so that NaN, which fails every comparison, is refused along
        // with zero, negative and oversized radii. The upper end of 1000 is itself allowed.
        if (!(radius > 0.0 && radius <= kLargestRadius))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Invalid sphere radius");
        // Collected as untyped pointers so that a single test covers all nine; one missing output
        // refuses the call before any surface is looked up.
        const void* outputs[] = {contact1_x, contact1_y, contact1_z, contact2_x,   contact2_y,
                                 contact2_z, center_out_x, center_out_y, center_out_z};
        if (std::any_of(std::begin(outputs), std::end(outputs), [](const void* p) { return p == nullptr; }))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Null output parameters");
        // Checked one handle at a time because surfacePair cannot tell which of the two was
        // unknown.
        if (!orn_internal::isValidSurfaceId(surface1))
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, function + ": Surface 1 not found");
        if (!orn_internal::isValidSurfaceId(surface2))
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, function + ": Surface 2 not found");
        const auto [first, second] = surfacePair(surface1, surface2);
        // A registered id is not taken as proof of a usable pointer: this test stands between the
        // lookup and the dereferences below.
        if (first == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, function + ": Invalid surface pointers");
        ContactPointConfig config;
        config.max_iterations = 50;
        const ContactConstraintSystem ball(radius, Point3D(center_x, center_y, center_z),
                                           Vector3D(tangent_x, tangent_y, tangent_z));
        const auto [c1, c2] = ContactPointSolver::computeContactPoints(*first, *second, ball, config);
        // One converged contact is not enough, since the ball has to touch both surfaces. This
        // test must stay ahead of the writes to keep failed calls from leaving half a result.
        if (!c1.converged || !c2.converged)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, function + ": Constraint solver failed to converge");
        writePoint(c1.position, contact1_x, contact1_y, contact1_z);
        writePoint(c2.position, contact2_x, contact2_y, contact2_z);
        // The centre is reported from the first contact alone; the second contact's copy is not
        // compared with it.
        writePoint(c1.center, center_out_x, center_out_y, center_out_z);
        return 0;
    });
}

// Reads the radius law at one spine parameter and solves the contacts for that radius. The centre
// and tangent come from the caller and are not derived from spine_parameter, so the two must
// describe the same place on the spine.
TOLVANE_API int compute_variable_contact_points(int surface1, int surface2, int control_count,
                                                const double* parameters, const double* radii, int /*reserved*/,
                                                double spine_parameter, double center_x, double center_y,
                                                double center_z, double tangent_x, double tangent_y, double tangent_z,
                                                double* contact1_x, double* contact1_y, double* contact1_z,
                                                double* contact2_x, double* contact2_y, double* contact2_z,
                                                double* center_out_x, double* center_out_y, double* center_out_z,
                                                double* radius_out)
{
    const std::string function = "compute_variable_contact_points";
    return runGuarded(function.c_str(), TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // The order of these checks decides which error is reported when several arguments are
        // bad: the arrays as a whole come first, their entries last.
        if (auto code = orn_internal::checkControlArrays(function, control_count, parameters, radii))
            return *code;
        // Both ends of the spine, 0 and 1, are accepted; NaN is refused by the negated form.
        if (!(spine_parameter >= 0.0 && spine_parameter <= 1.0))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Spine parameter out of range");
        const void* outputs[] = {contact1_x,   contact1_y,   contact1_z,   contact2_x, contact2_y,
                                 contact2_z,   center_out_x, center_out_y, center_out_z, radius_out};
        if (std::any_of(std::begin(outputs), std::end(outputs), [](const void* p) { return p == nullptr; }))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Null output parameters");
        if (auto code = orn_internal::checkControlEntries(function, control_count, parameters, radii, kLargestRadius))
            return *code;
        // The radius is written before the contacts are solved, so radius_out stays set even when
        // the call below fails. That call checks the radius again, so a law value outside its
        // range is refused there, and its messages carry the name compute_contact_points rather
        // than this function's.
        const double radius = RadiusProfile(parameters, radii, control_count).at(spine_parameter);
        *radius_out = radius;
        return compute_contact_points(surface1, surface2, radius, center_x, center_y, center_z, tangent_x, tangent_y,
                                      tangent_z, contact1_x, contact1_y, contact1_z, contact2_x, contact2_y,
                                      contact2_z, center_out_x, center_out_y, center_out_z);
    });
}

// Lets the solver move the ball's centre, with the hint as an optional starting point. Returns 1
// when converged and 0 when not, and fills the outputs in both cases, so the return value must be
// read before the figures are used. The error codes return before any output is written.
TOLVANE_API int solve_variable_spine_contact(int surface1, int surface2, double radius, double hint_x, double hint_y,
                                             double hint_z, double residual_tolerance, int max_iterations,
                                             double* u1, double* v1, double* u2, double* v2, double* center_x,
                                             double* center_y, double* center_z, double* contact1_x,
                                             double* contact1_y, double* contact1_z, double* contact2_x,
                                             double* contact2_y, double* contact2_z, double* residual0,
                                             double* residual1, double* max_residual, double* residual_norm,
                                             int* iterations)
{
    return runGuarded("solve_variable_spine_contact", TOLVANE_SPINE_EXCEPTION, [&] {
        const auto [first, second] = surfacePair(surface1, surface2);
        if (first == nullptr)
            return TOLVANE_SPINE_UNKNOWN_SURFACE;
        // Only a positive radius is required here; the cap of 1000 used by compute_contact_points
        // does not apply.
        if (!(radius > 0.0))
            return TOLVANE_SPINE_BAD_REQUEST;
        // Has to follow the radius check, because the limit is a share of the radius.
        if (const auto refusal = toleranceRefusal(residual_tolerance, radius))
            return fail(TOLVANE_SPINE_BAD_REQUEST, "solve_variable_spine_contact: " + *refusal);
        const Point3D hint(hint_x, hint_y, hint_z);
        // NaN is the caller's way to give no hint, and one NaN coordinate drops the whole point:
        // (1, NaN, 3) sends a null hint, not a partial one.
        const bool hasHint = !std::isnan(hint_x) && !std::isnan(hint_y) && !std::isnan(hint_z);
        const VariableSpineResult result = VariableSpineContactSolver::solveVariableSpineContact(
            *first, *second, radius, hasHint ? &hint : nullptr, spineConfig(residual_tolerance, max_iterations));
        writeIfGiven(u1, result.u1);
        writeIfGiven(v1, result.v1);
        writeIfGiven(u2, result.u2);
        writeIfGiven(v2, result.v2);
        writePoint(result.center, center_x, center_y, center_z);
        writePoint(result.contact_point1, contact1_x, contact1_y, contact1_z);
        writePoint(result.contact_point2, contact2_x, contact2_y, contact2_z);
        // Squared distances from the centre against r², as the dialog shows them (zeros for
        // input the solver refused).
        const bool refused = result.status == "Invalid inputs";
        // Positive means the contact lies farther from the centre than the radius, negative that
        // it lies inside the ball. With radius 2 and a contact 2.1 away the value is 4.41 - 4 =
        // 0.41. These are squared lengths, so they cannot be held against residual_tolerance,
        // which is a length.
        const auto squaredGap = [&](const Point3D& contact) {
            return refused ? 0.0 : (result.center - contact).squaredNorm() - radius * radius;
        };
        writeIfGiven(residual0, squaredGap(result.contact_point1));
        writeIfGiven(residual1, squaredGap(result.contact_point2));
        writeIfGiven(max_residual, result.max_residual);
        writeIfGiven(residual_norm, result.residual_norm);
        writeIfGiven(iterations, static_cast<int>(result.iterations));
        return result.converged ? 1 : 0;
    });
}

// Solves a run of up to count ball positions from one start point and returns how many converged,
// which can be 0 without being an error. Each point array given needs room for 3 * count doubles,
// the norms and flags for count entries; a null array is skipped.
TOLVANE_API int generate_constraint_based_spine(int surface1, int surface2, double radius, double start_x,
                                                double start_y, double start_z, int count, double residual_tolerance,
                                                int max_iterations, double* centers, double* contacts1,
                                                double* contacts2, double* residual_norms, int* converged_flags)
{
    return runGuarded("generate_constraint_based_spine", TOLVANE_SPINE_EXCEPTION, [&] {
        const auto [first, second] = surfacePair(surface1, surface2);
        if (first == nullptr)
            return TOLVANE_SPINE_UNKNOWN_SURFACE;
        if (!(radius > 0.0) || count < 1)
            return TOLVANE_SPINE_BAD_REQUEST;
        if (const auto refusal = toleranceRefusal(residual_tolerance, radius))
            return fail(TOLVANE_SPINE_BAD_REQUEST, "generate_constraint_based_spine: " + *refusal);
        const auto results = VariableSpineContactSolver::generateConstraintBasedSpine(
            *first, *second, radius, Point3D(start_x, start_y, start_z), count,
            spineConfig(residual_tolerance, max_iterations));
        int converged = 0;
        // Bounded by both sizes: extra results cannot run past the caller's arrays, and if fewer
        // come back the remaining entries keep their old contents.
        for (std::size_t i = 0; i < results.size() && static_cast<int>(i) < count; ++i) {
            const auto& r = results[i];
            // Points are packed as x, y, z, so point i starts at 3 * i; the third point (i = 2)
            // starts at element 6.
            if (centers != nullptr)
                orn_internal::pointToArray(r.center, centers + 3 * i);
            if (contacts1 != nullptr)
                orn_internal::pointToArray(r.contact_point1, contacts1 + 3 * i);
            if (contacts2 != nullptr)
                orn_internal::pointToArray(r.contact_point2, contacts2 + 3 * i);
            if (residual_norms != nullptr)
                residual_norms[i] = r.residual_norm;
            // Positions that did not converge are written like the others, so this flag is what
            // tells them apart.
            if (converged_flags != nullptr)
                converged_flags[i] = r.converged ? 1 : 0;
            converged += r.converged ? 1 : 0;
        }
        return converged;
    });
}

// Runs both solvers on the same ball and reports their errors side by side. The return value 1
// means that the comparison was made, not that either solver converged.
TOLVANE_API int compare_contact_solver_accuracy(int surface1, int surface2, double radius, double center_x,
                                                double center_y, double center_z, double* contact_solver_error,
                                                double* spine_solver_error, double* improvement_ratio,
                                                int* contact_solver_iterations, int* spine_solver_iterations)
{
    return runGuarded("compare_contact_solver_accuracy", TOLVANE_SPINE_COMPARISON_EXCEPTION, [&] {
        const auto [first, second] = surfacePair(surface1, surface2);
        if (first == nullptr)
            return TOLVANE_SPINE_UNKNOWN_SURFACE;
        if (!(radius > 0.0 && radius <= kLargestRadius))
            return fail(TOLVANE_SPINE_BAD_REQUEST, "compare_contact_solver_accuracy: Invalid sphere radius");
        const Point3D center(center_x, center_y, center_z);
        if (!orn::foundation::withinModelSize(center))
            return fail(TOLVANE_SPINE_BAD_REQUEST,
                        "compare_contact_solver_accuracy: " + orn::foundation::beyondModelSizeText("The centre"));
        // The call takes no spine tangent, so the x axis is used for every comparison and the
        // contact solver's figures hold for that direction.
        const ContactConstraintSystem ball(radius, center, Vector3D(1, 0, 0));
        const auto [c1, c2] = ContactPointSolver::computeContactPoints(*first, *second, ball, ContactPointConfig{});
        // Zero for both settings leaves the solver's defaults in place, and the given centre
        // serves as the hint.
        const VariableSpineResult spine = VariableSpineContactSolver::solveVariableSpineContact(
            *first, *second, radius, &center, spineConfig(0.0, 0));
        // Adds the worse distance error to the worse residual, which may come from different
        // contacts: errors 0.01 and 0.003 with residuals 0.002 and 0.004 give 0.01 + 0.004 =
        // 0.014.
        const double contactError =
            std::max(c1.distance_error, c2.distance_error) + std::max(c1.residual, c2.residual);
        const double spineError = spine.residual_norm;
        // Placed before the writes, so a refused comparison leaves all five outputs as they were.
        if (!std::isfinite(contactError) || !std::isfinite(spineError))
            return fail(TOLVANE_SPINE_BAD_REQUEST,
                        "compare_contact_solver_accuracy: The solvers' errors at this centre are not finite");
        writeIfGiven(contact_solver_error, contactError);
        writeIfGiven(spine_solver_error, spineError);
        // Above 1 the spine solver came closer: 0.02 against 0.005 gives 4. A spine error of
        // exactly zero yields 1.0 to avoid the division, so that value does not always mean a tie.
        writeIfGiven(improvement_ratio, spineError > 0.0 ? contactError / spineError : 1.0);
        writeIfGiven(contact_solver_iterations, static_cast<int>(std::max(c1.iterations, c2.iterations)));
        writeIfGiven(spine_solver_iterations, static_cast<int>(spine.iterations));
        return 1;
    });
}
