// Rebuild of stored curves through the curve refit, with a record per rebuilt curve.

#include "curves/bspline_curve.h"
#include "fitting/curve_evaluators.h"
#include "foundation/debug_output.h"
#include "foundation/spline_core.h"
#include "interface/reconstruction/curve_rebuild_records.h"
#include "interface/reconstruction/progress_support.h"
#include "interface/tolvane.h"
#include "reconstruction/curve_refit.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <sstream>

using orn::foundation::debugPrintf;
using orn::foundation::Point3D;
using orn::geometry::CurveRefit;
using orn::geometry::ExistingCurveEvaluator;
using orn_internal::fail;
using orn_internal::runGuarded;

// Refits stored curves as B-splines, either until two tolerances are met or with a set number of
// control points, and stores the outcome as a new curve. The exported functions check their
// arguments, wrap the source in an evaluator and pass a CurveRefit through runRefit and then
// storeRefit, which files the deviation and counts here under the new handle. Curve simplification
// writes to the same records, and the discontinuity functions attach their lists to them. The
// domain trial and the test curve do not go through storeRefit. Handles and failure codes share
// one int, so callers must tell them apart by value.
orn_internal::ObjectRecords<orn::geometry::Curve, orn_internal::CurveRebuildInfo> g_curve_rebuild_info;

namespace {

// Upper limit on the passes of a tolerance-mode refit; runRefit gives a refit to a set count a
// single pass instead.
constexpr int kRebuildPasses = 200;
constexpr int kMaxControlPoints = CurveRefit::kMaxControlPoints;

// Why the arguments of a rebuild are refused, or nothing when they are usable.
std::optional<std::string> rebuildArgumentError(int curve_handle, double g0, double g1, int degree)
{
    // Tested first, so that once this function returns nothing a caller can fetch the curve by its
    // handle and build an evaluator on it without a null test of its own.
    if (orn_internal::getCurveAs<orn::geometry::Curve>(curve_handle) == nullptr)
        return "Curve handle " + std::to_string(curve_handle) + " not found";
    // The message spells out the upper limit, so it has to change together with kMaxDegree.
    if (degree < 1 || degree > orn::foundation::spline::kMaxDegree)
        return "Degree must be between 1 and 31";
    // Written as !(x > 0.0) rather than x <= 0.0 so that NaN is refused too: a comparison with NaN
    // is false and the negation turns it into a refusal. Infinity passes that half and is caught
    // by isfinite.
    if (!(g0 > 0.0) || !(g1 > 0.0) || !std::isfinite(g0) || !std::isfinite(g1))
        return std::string("Tolerances must be finite and positive");
    return std::nullopt;
}

// Checks the requested part of the curve against the interval the evaluator reports, and gives the
// reason for a refusal or nothing. It needs a built evaluator, so callers run it after
// rebuildArgumentError has accepted the handle.
std::optional<std::string> domainError(const ExistingCurveEvaluator& evaluator, double start, double end)
{
    const auto [low, high] = evaluator.getParameterRange();
    // An empty domain is refused like a reversed one, because start == end fails start < end.
    if (!std::isfinite(start) || !std::isfinite(end) || !(start < end))
        return std::string("Domain start must be below domain end");
    // The slack of 1e-12 admits ends that rounding has pushed just outside. On [0, 1] a start of
    // -5e-13 passes and one of -1e-9 is refused. An end within the slack goes on to the fit as
    // given, not clamped.
    if (start < low - 1e-12 || end > high + 1e-12)
        return "Domain lies outside the curve's interval [" + std::to_string(low) + ", " + std::to_string(high) + "]";
    return std::nullopt;
}

// Initialises and runs the refit; in tolerance mode a miss is reported with the deviations reached.
bool runRefit(CurveRefit& refit, bool toleranceMode, double g0, double g1, const orn::geometry::ProgressGate& gate = {})
{
    // Set before initialize, so the gate is already in place while the refit prepares itself.
    refit.setProgressGate(gate);
    refit.initialize();
    const bool met = refit.iterate(toleranceMode ? kRebuildPasses : 1);
    // A reason supplied by the refit takes precedence; the figures are written out when it gives
    // none.
    if (toleranceMode && !met) {
        std::ostringstream text;
        if (!refit.getShortfall().empty())
            text << "Curve rebuild refused: " << refit.getShortfall();
        else
            text << "Curve rebuild did not reach the G0 tolerance " << g0 << " and G1 tolerance " << g1
                 << " rad: largest deviation " << refit.getMaxDeviation()
                 << ", largest tangent angle or kink at a knot " << refit.getMaxAngle() << " rad with "
                 << refit.getControlPoints().size() << " control points";
        orn_internal::reportFailure(text.str());
    }
    // In count mode this is true whatever iterate answered. The accuracy reached then shows in the
    // stored record, not in the return code.
    return met || !toleranceMode;
}

// Stores the refit's curve and its record; the handle, or the code of create_curve_bspline.
int storeRefit(const CurveRefit& refit)
{
    const auto points = refit.getControlPoints();
    const auto knots = refit.getKnotVector();
    // create_curve_bspline takes plain coordinates, x, y, z for one point after another, so 4
    // control points become 12 doubles.
    std::vector<double> flat;
    for (const Point3D& point : points)
        flat.insert(flat.end(), {point.x(), point.y(), point.z()});
    const int handle = create_curve_bspline(flat.data(), static_cast<int>(points.size()), knots.data(),
                                            static_cast<int>(knots.size()), refit.getDegree());
    // A value below 1 is the store's own error code; it is returned unchanged and gets no record.
    // The null last member stands for no discontinuities yet: add_curve_discontinuity makes the
    // list when it is first needed.
    if (handle >= 1)
        g_curve_rebuild_info.put(handle, {refit.getMaxDeviation(), static_cast<int>(points.size()),
                                          static_cast<int>(knots.size()), nullptr});
    return handle;
}

// Presents the evaluator to the refit as a fit curve. Each caller declares its evaluator before
// the refit, so the evaluator is destroyed after it; keep that order, since the adapter is built
// from a reference.
std::shared_ptr<orn::geometry::ConcreteFitCurve> adapterFor(ExistingCurveEvaluator& evaluator)
{
    return std::make_shared<orn::geometry::ConcreteFitCurve>(evaluator);
}

// Tolerance mode over the curve's whole interval. A curve is stored when runRefit reports success;
// a miss returns TOLVANE_REBUILD_TOLERANCE_MISSED and leaves the store as it was. The operation
// name is passed in so that the variants with and without progress share this body.
int rebuildToTolerances(const char* operation, int curve_handle, double g0_tolerance, double g1_tolerance, int degree,
                        const orn::geometry::ProgressGate& gate)
{
    return runGuarded(operation, TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        debugPrintf("🔧 [Native] REBUILD_EXISTING_CURVE (TOLERANCE MODE):\n");
        debugPrintf("   📊 Input: handle=%d, G0_tol=%.2e, G1_tol=%.2e, degree=%d\n", curve_handle, g0_tolerance,
                    g1_tolerance, degree);
        if (const auto error = rebuildArgumentError(curve_handle, g0_tolerance, g1_tolerance, degree))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, *error);
        // The arguments are judged before this point, so a bad handle or tolerance is reported as
        // an invalid argument and not as a cancellation.
        return orn_internal::unlessCancelled("Curve rebuild", TOLVANE_REBUILD_CANCELLED, [&] {
            ExistingCurveEvaluator evaluator(orn_internal::getCurveShared<orn::geometry::Curve>(curve_handle));
            // The pair of tolerances in second place picks tolerance mode; rebuildToCount passes
            // an int there to get the other constructor.
            CurveRefit refit(degree, {g0_tolerance, g1_tolerance}, adapterFor(evaluator),
                             evaluator.getParameterRange(), nullptr);
            if (!runRefit(refit, true, g0_tolerance, g1_tolerance, gate))
                return TOLVANE_REBUILD_TOLERANCE_MISSED;
            debugPrintf("   ✅ Converged: %zu control points, %zu knots\n", refit.getControlPoints().size(),
                        refit.getKnotVector().size());
            // Last look at the gate before anything is stored, so a cancellation noticed here
            // leaves no new curve and no record behind.
            gate.check(1.0);
            return storeRefit(refit);
        });
    });
}

// Count mode: the number of control points is given and the deviation is whatever the refit
// reaches with it. The tolerances are still validated and handed to the refit, but missing them
// does not fail the call.
int rebuildToCount(const char* operation, int curve_handle, int target_control_points, double g0_tolerance,
                   double g1_tolerance, int degree, const orn::geometry::ProgressGate& gate)
{
    return runGuarded(operation, TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        debugPrintf("🔧 [Native] REBUILD_EXISTING_CURVE (CONTROL POINT MODE):\n");
        debugPrintf("   📊 Input: handle=%d, target_CPs=%d, G0_tol=%.2e, G1_tol=%.2e, degree=%d\n", curve_handle,
                    target_control_points, g0_tolerance, g1_tolerance, degree);
        if (const auto error = rebuildArgumentError(curve_handle, g0_tolerance, g1_tolerance, degree))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, *error);
        // A B-spline of degree p needs at least p + 1 control points, so degree 3 accepts 4 and
        // refuses 3. Tested after the degree itself, which keeps degree + 1 within a sensible
        // range.
        if (target_control_points < degree + 1 || target_control_points > kMaxControlPoints)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Control-point count must be between degree + 1 and " + std::to_string(kMaxControlPoints));
        return orn_internal::unlessCancelled("Curve rebuild", TOLVANE_REBUILD_CANCELLED, [&] {
            ExistingCurveEvaluator evaluator(orn_internal::getCurveShared<orn::geometry::Curve>(curve_handle));
            CurveRefit refit(degree, target_control_points, adapterFor(evaluator), evaluator.getParameterRange(),
                             {g0_tolerance, g1_tolerance});
            // The answer is dropped because runRefit returns true whenever toleranceMode is false.
            runRefit(refit, false, g0_tolerance, g1_tolerance, gate);
            debugPrintf("   ✅ Control point mode result: %zu control points, %zu knots\n",
                        refit.getControlPoints().size(), refit.getKnotVector().size());
            gate.check(1.0);
            return storeRefit(refit);
        });
    });
}

} // namespace

// The null callback and user pointer ask for the same rebuild without progress reports.
TOLVANE_API int rebuild_curve(int curve_handle, int degree, int control_points)
{
    return rebuild_curve_with_progress(curve_handle, degree, control_points, nullptr, nullptr);
}

TOLVANE_API int rebuild_curve_with_progress(int curve_handle, int degree, int control_points,
                                            tolvane_progress_callback progress, void* user)
{
    return runGuarded("rebuild_curve", TOLVANE_REBUILD_CURVE_EXCEPTION, [&] {
        // Looks in the registry itself before rebuildToCount repeats the handle test, so an
        // unknown handle is refused ahead of a bad degree or count.
        if (g_curves.count(curve_handle) == 0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Curve handle " + std::to_string(curve_handle) + " not found");
        // This entry point has no tolerance arguments, so 1e-6 and 1e-4 are supplied here. The
        // order changes on the way: degree comes before the count in this signature and last in
        // rebuildToCount, and as both are ints a swap would still compile.
        return rebuildToCount("rebuild_curve", curve_handle, control_points, 1e-6, 1e-4, degree,
                              orn_internal::gateOf(progress, user));
    });
}

TOLVANE_API int rebuild_existing_curve(int curve_handle, double g0_tolerance, double g1_tolerance, int degree,
                                       int /*use_derivatives*/)
{
    // The empty braces make a default gate, so this variant has no callback to report to.
    return rebuildToTolerances("rebuild_existing_curve", curve_handle, g0_tolerance, g1_tolerance, degree, {});
}

TOLVANE_API int rebuild_existing_curve_with_progress(int curve_handle, double g0_tolerance, double g1_tolerance,
                                                     int degree, tolvane_progress_callback progress, void* user)
{
    return rebuildToTolerances("rebuild_existing_curve_with_progress", curve_handle, g0_tolerance, g1_tolerance, degree,
                               orn_internal::gateOf(progress, user));
}

TOLVANE_API int rebuild_existing_curve_with_control_points(int curve_handle, int target_control_points,
                                                           double g0_tolerance, double g1_tolerance, int degree)
{
    return rebuildToCount("rebuild_existing_curve_with_control_points", curve_handle, target_control_points,
                          g0_tolerance, g1_tolerance, degree, {});
}

// Tolerance-mode rebuild of part of a curve. It follows the steps of rebuildToTolerances but fits
// over the given domain instead of the evaluator's full range, and runs with a default gate and no
// cancellation code.
TOLVANE_API int api_make_bcurve(int curve_handle, double domain_start, double domain_end, double g0_tolerance,
                                double g1_tolerance, int degree)
{
    return runGuarded("api_make_bcurve", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        debugPrintf("🔧 [Native] API_MAKE_BCURVE\n");
        debugPrintf("   📊 Input: handle=%d, domain=[%.6f, %.6f], G0_tol=%.2e, G1_tol=%.2e, degree=%d\n",
                    curve_handle, domain_start, domain_end, g0_tolerance, g1_tolerance, degree);
        if (const auto error = rebuildArgumentError(curve_handle, g0_tolerance, g1_tolerance, degree))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, *error);
        ExistingCurveEvaluator evaluator(orn_internal::getCurveShared<orn::geometry::Curve>(curve_handle));
        // Comes after the evaluator is built because the curve's interval is read from it.
        if (const auto error = domainError(evaluator, domain_start, domain_end))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, *error);
        CurveRefit refit(degree, {g0_tolerance, g1_tolerance}, adapterFor(evaluator), {domain_start, domain_end},
                         nullptr);
        if (!runRefit(refit, true, g0_tolerance, g1_tolerance))
            return TOLVANE_REBUILD_TOLERANCE_MISSED;
        return storeRefit(refit);
    });
}

// The trial rebuild's answer is passed on as the engine gives it, so its numbers must be the interface's.
static_assert(orn::geometry::kTrialRebuildCountBase == TOLVANE_TRIAL_REBUILD_COUNT_BASE);
// The asserts turn a mismatch between the two sets of numbers into a compile error; without them
// rebuild_curve_with_domain could hand callers a code with another meaning.
static_assert(orn::geometry::TRIAL_REBUILD_FAILED == TOLVANE_TRIAL_REBUILD_INVALID);
static_assert(orn::geometry::TRIAL_REBUILD_TOLERANCE_MISSED == TOLVANE_TRIAL_REBUILD_TOLERANCE_MISSED);
static_assert(orn::geometry::TRIAL_REBUILD_EMPTY == TOLVANE_TRIAL_REBUILD_EMPTY);

// Trial rebuild over part of a curve: the arguments are checked as in api_make_bcurve, but the
// answer of rebuildCurve is returned untranslated and this function stores no curve or record.
// Refusals therefore use TOLVANE_TRIAL_REBUILD_INVALID, from the trial's own set of codes.
TOLVANE_API int rebuild_curve_with_domain(int curve_handle, double domain_start, double domain_end,
                                          double g0_tolerance, double g1_tolerance, int degree, int /*flag*/)
{
    return runGuarded("rebuild_curve_with_domain", TOLVANE_TRIAL_REBUILD_INVALID, [&] {
        if (const auto error = rebuildArgumentError(curve_handle, g0_tolerance, g1_tolerance, degree))
            return fail(TOLVANE_TRIAL_REBUILD_INVALID, *error);
        ExistingCurveEvaluator evaluator(orn_internal::getCurveShared<orn::geometry::Curve>(curve_handle));
        if (const auto error = domainError(evaluator, domain_start, domain_end))
            return fail(TOLVANE_TRIAL_REBUILD_INVALID, *error);
        return orn::geometry::rebuildCurve(evaluator, {domain_start, domain_end}, {g0_tolerance, g1_tolerance},
                                           degree);
    });
}

// Reads the record left by a rebuild or by simplify_curve; null outputs are skipped. A record that
// came into being through the discontinuity functions holds the default zeros in these three
// figures.
TOLVANE_API int get_curve_rebuild_info(int curve_handle, double* max_deviation, int* control_point_count,
                                       int* knot_count)
{
    return runGuarded("get_curve_rebuild_info", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        const auto* record = g_curve_rebuild_info.find(curve_handle);
        if (record == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "No rebuild record for curve " + std::to_string(curve_handle));
        if (max_deviation != nullptr)
            *max_deviation = record->maxDeviation;
        if (control_point_count != nullptr)
            *control_point_count = record->controlPointCount;
        if (knot_count != nullptr)
            *knot_count = record->knotCount;
        return 0;
    });
}

TOLVANE_API int add_curve_discontinuity(int curve_handle, double parameter, int kind)
{
    return runGuarded("add_curve_discontinuity", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        if (!std::isfinite(parameter))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Discontinuity parameter must be finite");
        // Unlike find, this makes a record for a curve that was not rebuilt, so a discontinuity
        // can be noted on any stored curve. Null is reported as an unknown handle.
        auto* record = g_curve_rebuild_info.findOrCreate(curve_handle);
        if (record == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Curve handle " + std::to_string(curve_handle) + " not found");
        // Rebuilt and simplified curves start with a null list, so it is made on the first
        // addition and reused by later ones.
        if (!record->discontinuities)
            record->discontinuities = std::make_shared<orn::geometry::DiscontinuityInfo>();
        record->discontinuities->addDiscontinuity(parameter, kind);
        return 0;
    });
}

TOLVANE_API int clear_curve_discontinuities(int curve_handle)
{
    return runGuarded("clear_curve_discontinuities", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        auto* record = g_curve_rebuild_info.findOrCreate(curve_handle);
        if (record == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Curve handle " + std::to_string(curve_handle) + " not found");
        // The list is emptied but stays attached. A curve without one counts as cleared, and the
        // call still returns 0.
        if (record->discontinuities)
            record->discontinuities->clear();
        return 0;
    });
}

// Builds a small cubic curve from one of three sampled shapes and returns its handle. The chosen
// samples serve as control points directly, so the curve in general meets just the first and last
// of them.
TOLVANE_API int test_curve_rebuild(int shape, double tolerance)
{
    return runGuarded("test_curve_rebuild", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        if (shape < 0 || shape > 2)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Unknown test shape " + std::to_string(shape) + " (0 line, 1 circle, 2 sine wave)");
        if (!(tolerance > 0.0) || !std::isfinite(tolerance))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Tolerance must be finite and positive");
        std::vector<double> samples;
        for (int i = 0; i < 20; ++i) {
            // Dividing by 19.0 makes t run from exactly 0 to exactly 1 over the 20 samples, so
            // both ends of the shape are included.
            const double t = i / 19.0;
            const double angle = 2.0 * std::numbers::pi * t;
            if (shape == 0)
                samples.insert(samples.end(), {2.0 * t, 0.0, 0.0});
            else if (shape == 1)
                samples.insert(samples.end(), {std::cos(angle), std::sin(angle), 0.0});
            else
                samples.insert(samples.end(), {4.0 * t, std::sin(angle), 0.0});
        }
        std::vector<double> controls;
        for (int j = 0; j < 8; ++j) {
            // Integer division spreads 8 picks over samples 0 to 19: they are 0, 2, 5, 8, 10, 13,
            // 16 and 19. The factor 3 turns a sample number into its offset in the flat array, so
            // j = 3 picks sample 8 at offset 24.
            const auto index = static_cast<std::size_t>(3 * (j * 19 / 7));
            controls.insert(controls.end(), samples.begin() + static_cast<long>(index),
                            samples.begin() + static_cast<long>(index) + 3);
        }
        // Eight control points of degree 3 need 8 + 3 + 1 = 12 knots. The fourfold 0 and 1 clamp
        // the curve to its first and last control points.
        const double knots[] = {0, 0, 0, 0, 0.2, 0.4, 0.6, 0.8, 1, 1, 1, 1};
        // No rebuild record: the test curve was not refitted, so it has no deviation to report.
        return create_curve_bspline(controls.data(), 8, knots, 12, 3);
    });
}
