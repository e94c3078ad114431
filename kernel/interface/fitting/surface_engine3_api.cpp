// Surface engine 3 through the flat interface: engines created from point arrays live under ids
// from the surface handle counter until cleaned up; fits, metrics, evaluation, G1 constraints and
// registered surfaces are reached by id.

#include "fitting/fitting_trace.h"
#include "fitting/surface_constrained_fitting_engine.h"
#include "interface/fitting/fitting_api_support.h"
#include "interface/tolvane.h"
#include "surfaces/bspline_surface.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::SurfaceConstrainedFittingEngine;
using orn::geometry::SurfaceConstraintSet;
using orn::geometry::SurfaceEngine3Options;
using orn_internal::fail;
using orn_internal::runGuarded;

namespace {

using Engine = SurfaceConstrainedFittingEngine;

// Keeps surface fitting engines in a process-wide map and exposes them to callers as integer ids.
// The create calls check raw arrays, turn points into constraint records with (u, v) parameters,
// attach the options and register the engine; except for the G1 variant, they don't ask for a fit.
// A fit is run by the calls that make a surface, apply constraints or, if there is no surface yet,
// validate them. The getters read what the last run left in the engine, and evaluation needs a
// surface to exist already. G1 constraints can be added to a registered engine and take part when
// a fit is next requested. Cleanup erases the map entry, which destroys the engine.
std::map<int, std::unique_ptr<Engine>>& engines()
{
    static std::map<int, std::unique_ptr<Engine>> registry;
    return registry;
}

// Null means the id is unknown or already cleaned up, and each caller has to test for it. The
// pointer is borrowed and ends with the map entry.
Engine* findEngine(int id)
{
    const auto found = engines().find(id);
    return found == engines().end() ? nullptr : found->second.get();
}

constexpr const char* kInvalidId = "Invalid Surface Engine3 ID";
// A G1 tangent pair counts as met when both measured tangents are within this angle (degrees).
constexpr double kG1AngleToleranceDegrees = 0.01;
// A G1 record's position is a hard constraint: met to rounding, relative to the coordinates' size.
constexpr double kG1PositionShare = 1e-9;

// Fit points as approximation records on the grid of their order: N points, s = sqrt(N),
// g = floor(s), point i at ((i mod g) / (s - 1), floor(i / g) / (s - 1)).
bool addFitRecords(SurfaceConstraintSet& set, const std::vector<Point3D>& points)
{
    const int n = static_cast<int>(points.size());
    for (int i = 0; i < n; ++i) {
        // The order of the input carries meaning, since parameters come from the index and not
        // from the coordinates. With N = 9, s and g are both 3, so point 5 sits at (2 / 2, 1 / 2)
        // = (1, 0.5).
        const auto [u, v] = orn::geometry::surfaceEngine3GridParameter(i, n);
        if (!set.add_approximation_point(points[static_cast<std::size_t>(i)], u, v, 1.0))
            return false;
    }
    return true;
}

// Interpolation points on a ceil(sqrt(M)) grid; a single point at the middle.
bool addInterpolationRecords(SurfaceConstraintSet& set, const std::vector<Point3D>& points)
{
    const int m = static_cast<int>(points.size());
    // Rounding up makes g * g at least m, so the row index j / g never exceeds g - 1. With 5
    // points g is 3, and point 4 lands at (1 / 2, 1 / 2).
    const int g = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(m))));
    for (int j = 0; j < m; ++j) {
        double u = 0.5;
        double v = 0.5;
        // A single point has g = 1, and dividing by g - 1 would be a division by zero, so it keeps
        // the middle (0.5, 0.5). Two points give g = 2 and land at (0, 0) and (1, 0).
        if (m > 1 && g > 1) {
            u = std::clamp(static_cast<double>(j % g) / (g - 1), 0.0, 1.0);
            v = std::clamp(static_cast<double>(j / g) / (g - 1), 0.0, 1.0);
        }
        // The last argument is 1e6 where fit records get 1.0, which sets these points far apart
        // from the approximated ones.
        if (!set.add_interpolation_point(points[static_cast<std::size_t>(j)], u, v, 1e6))
            return false;
    }
    return true;
}

// Whether a knot vector is non-decreasing and its domain [U[p], U[n]] holds the grid parameters
// [0, 1] the points are given.
bool coversThePoints(const std::vector<double>& knots, int degree)
{
    // The vector must hold at least 2 * (degree + 1) knots; with fewer than degree + 1 the
    // unsigned index below would wrap. The knot variant checks the count before it calls this.
    const std::size_t p = static_cast<std::size_t>(degree);
    // For degree 3 and knots 0,0,0,0,1,1,1,1 the domain runs from knots[3] = 0 to knots[4] = 1,
    // which passes. With 0.1 as the fourth knot the domain would start after 0 and the vector is
    // refused.
    return std::is_sorted(knots.begin(), knots.end()) && knots[p] <= 0.0 && knots[knots.size() - p - 1] >= 1.0;
}

// The one place for the 1 to 5 range. The messages of the callers repeat that range as text and
// have to change with it.
bool degreesValid(int u_degree, int v_degree) { return u_degree >= 1 && u_degree <= 5 && v_degree >= 1 && v_degree <= 5; }

// Takes over the engine and returns the id it can be found under. Callers finish setting the
// engine up first, so an id never refers to one without its options.
int registerEngine(std::unique_ptr<Engine> engine)
{
    // The map is passed along with the request because the counter is shared with surface handles
    // while the engines live in a map of their own.
    const int id = orn_internal::takeSurfaceCounterId(engines());
    engines()[id] = std::move(engine);
    return id;
}

// Engine over fit points (and interpolation points), each given as a record the fit follows.
int createEngine(const std::vector<Point3D>& fit, const std::vector<Point3D>& interpolation,
                 const SurfaceEngine3Options& options)
{
    // Both arrays are tested as one cloud, so interpolation points can add the spread that the fit
    // points lack by themselves.
    std::vector<Point3D> all = fit;
    all.insert(all.end(), interpolation.begin(), interpolation.end());
    if (!orn_internal::spansASurface(all))
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, orn_internal::kNoSurfaceSpanned);
    SurfaceConstraintSet set;
    addFitRecords(set, fit);
    addInterpolationRecords(set, interpolation);
    // The engine gets the raw points as well as the records made from them. Options follow before
    // registration, and no fit is requested here, so a new id doesn't promise that the fit will
    // succeed.
    auto engine = std::make_unique<Engine>(fit, interpolation, set);
    engine->set_options(options);
    return registerEngine(std::move(engine));
}

// Fields not set here keep the defaults of the options type. Variants with control counts or knots
// start from this result and overwrite those fields.
SurfaceEngine3Options optionsWith(int u_degree, int v_degree, int method)
{
    SurfaceEngine3Options options;
    options.u_degree = u_degree;
    options.v_degree = v_degree;
    options.parameterization_method = int_to_param_method(method);
    return options;
}

// Reads the interpolation array of the variants that take one: null or a count <= 0 is none.
std::vector<Point3D> optionalPoints(const double* values, int count)
{
    // The pointer and count are tested before anything is read, so a null array with a positive
    // count is treated as absent.
    return values != nullptr && count > 0 ? orn_internal::readPoints(values, count) : std::vector<Point3D>();
}

// An absent array passes. The test for absence must stay the same as in optionalPoints, or points
// could be read that were never checked for finite values.
bool interpolationArrayFinite(const double* values, int count)
{
    return values == nullptr || count <= 0 || orn_internal::finitePointArray(values, count);
}

// Angles in degrees between the measured tangents and the targets of every G1 constraint.
struct G1Measurement {
    // Largest angle over all constraints, in degrees.
    double max_angle = 0.0;
    // Largest distance between a constraint's target position and the surface at its parameters,
    // in the units of the coordinates.
    double max_position = 0.0;
    // Constraints that meet both the angle and the position tolerance; it can't exceed total.
    int satisfied = 0;
    int total = 0;
};

double angleDegrees(const Eigen::Vector3d& a, const Eigen::Vector3d& b)
{
    // A zero-length vector makes this 0 / 0, which is not a number. The check below turns that
    // into 180 degrees, so a vanished derivative counts as the worst miss and not as a match.
    const double cosine = a.dot(b) / (a.norm() * b.norm());
    if (!std::isfinite(cosine))
        return 180.0;
    // Rounding can push the cosine of parallel vectors just past 1, where acos has no value; the
    // clamp brings it back to an angle of 0.
    return std::acos(std::clamp(cosine, -1.0, 1.0)) * 180.0 / std::numbers::pi;
}

// Evaluates the surface at each constraint's parameters, so the engine must already have one. The
// validation call makes sure of that first.
G1Measurement measureG1(const Engine& engine)
{
    G1Measurement m;
    for (const auto& c : engine.get_constraints().get_g1_constraints()) {
        const auto [su, sv] = engine.evaluate_surface_derivatives(c.u, c.v);
        // Only the constrained directions count, and the worse one decides: 0.004 degrees in u and
        // 0.02 in v give 0.02, which misses the 0.01 tolerance. With neither direction constrained
        // the angle stays 0 and position alone decides.
        double angle = 0.0;
        if (c.constrain_tangent_u)
            angle = std::max(angle, angleDegrees(su.asVector(), c.tangent_u.asVector()));
        if (c.constrain_tangent_v)
            angle = std::max(angle, angleDegrees(sv.asVector(), c.tangent_v.asVector()));
        m.max_angle = std::max(m.max_angle, angle);
        const Eigen::Vector3d& target = c.position.asVector();
        const double gap = (engine.evaluate_surface(c.u, c.v).asVector() - target).norm();
        m.max_position = std::max(m.max_position, gap);
        // The allowed gap grows with the target's largest coordinate. At the origin it is 1e-9;
        // for a largest coordinate of 999 it is 1e-9 * 1000 = 1e-6. The added 1 keeps the
        // tolerance above zero near the origin.
        const bool placed = gap <= kG1PositionShare * (1.0 + target.cwiseAbs().maxCoeff());
        m.satisfied += angle <= kG1AngleToleranceDegrees && placed ? 1 : 0;
        ++m.total;
    }
    return m;
}

} // namespace

TOLVANE_API int create_surface_engine3(const double* points, int count, int method)
{
    return runGuarded("create_surface_engine3", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // Order matters here: the pointer and count are tested before finitePointArray reads the
        // values. The other create calls follow the same order.
        if (points == nullptr || count < 1 || !orn_internal::finitePointArray(points, count))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid points data");
        // Fixed at degree 3 in both directions, with no interpolation points and with control
        // counts left at the option defaults.
        return createEngine(orn_internal::readPoints(points, count), {}, optionsWith(3, 3, method));
    });
}

TOLVANE_API int create_surface_engine3_with_degrees(const double* points, int count, int u_degree, int v_degree,
                                                    int method)
{
    return runGuarded("create_surface_engine3_with_degrees", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (points == nullptr || count < 1 || !orn_internal::finitePointArray(points, count))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid points data");
        // Tested before the points are converted, so bad degrees are refused without building
        // anything.
        if (!degreesValid(u_degree, v_degree))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid degrees (must be 1-5)");
        return createEngine(orn_internal::readPoints(points, count), {}, optionsWith(u_degree, v_degree, method));
    });
}

TOLVANE_API int create_surface_engine3_with_constraints(const double* fit_points, int fit_count,
                                                        const double* interp_points, int interp_count, int u_degree,
                                                        int v_degree, int method)
{
    return runGuarded("create_surface_engine3_with_constraints", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // Fit points are required, while interpolation points may be absent. A non-finite value in
        // either array ends in this same error.
        if (fit_points == nullptr || fit_count < 1 || !orn_internal::finitePointArray(fit_points, fit_count) ||
            !interpolationArrayFinite(interp_points, interp_count))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid fit points data");
        if (!degreesValid(u_degree, v_degree))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid degrees (must be 1-5)");
        return createEngine(orn_internal::readPoints(fit_points, fit_count), optionalPoints(interp_points, interp_count),
                            optionsWith(u_degree, v_degree, method));
    });
}

TOLVANE_API int create_surface_engine3_with_control_counts(const double* fit_points, int fit_count,
                                                           const double* interp_points, int interp_count, int u_degree,
                                                           int v_degree, int u_control_points, int v_control_points,
                                                           int method)
{
    return runGuarded("create_surface_engine3_with_control_counts", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (fit_points == nullptr || fit_count < 1 || !orn_internal::finitePointArray(fit_points, fit_count) ||
            !interpolationArrayFinite(interp_points, interp_count))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid fit points data");
        if (!degreesValid(u_degree, v_degree))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid degrees (must be 1-5)");
        // A B-spline of degree p needs at least p + 1 control points, so degree 3 requires 4 or
        // more. A count of 0 is refused here, although the G1 variant lets it through.
        if (u_control_points <= u_degree || v_control_points <= v_degree)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid control point counts (each must exceed its degree)");
        SurfaceEngine3Options options = optionsWith(u_degree, v_degree, method);
        options.control_points_u = u_control_points;
        options.control_points_v = v_control_points;
        return createEngine(orn_internal::readPoints(fit_points, fit_count), optionalPoints(interp_points, interp_count),
                            options);
    });
}

TOLVANE_API int create_surface_engine3_with_knots(const double* points, int count, const double* u_knots,
                                                  int u_knot_count, const double* v_knots, int v_knot_count,
                                                  int u_degree, int v_degree, int method)
{
    return runGuarded("create_surface_engine3_with_knots", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (points == nullptr || count < 1 || !orn_internal::finitePointArray(points, count))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid points data");
        // Both counts must be positive before the casts, since a negative int turned into size_t
        // would become an enormous length.
        if (u_knots == nullptr || u_knot_count <= 0 || v_knots == nullptr || v_knot_count <= 0 ||
            !orn_internal::allFinite(u_knots, static_cast<std::size_t>(u_knot_count)) ||
            !orn_internal::allFinite(v_knots, static_cast<std::size_t>(v_knot_count)))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid knot vector data");
        if (!degreesValid(u_degree, v_degree))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid degrees (must be 1-5)");
        SurfaceEngine3Options options = optionsWith(u_degree, v_degree, method);
        // The knots are copied into the options, so this engine doesn't hold on to the caller's
        // arrays.
        options.u_knots.assign(u_knots, u_knots + u_knot_count);
        options.v_knots.assign(v_knots, v_knots + v_knot_count);
        // Control counts follow from the knots and aren't asked for: 10 knots at degree 3 give 10
        // - 3 - 1 = 6 control points.
        options.control_points_u = u_knot_count - u_degree - 1;
        options.control_points_v = v_knot_count - v_degree - 1;
        // Requires at least 2 * (degree + 1) knots per direction, which is 8 for degree 3. It has
        // to come before coversThePoints, which indexes into the vectors relying on that length.
        if (options.control_points_u < u_degree + 1 || options.control_points_v < v_degree + 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid knot vector data: too few knots for the degrees");
        // Fit points get parameters in [0, 1], so a knot domain of [0.2, 1] would leave some of
        // them outside the surface.
        if (!coversThePoints(options.u_knots, u_degree) || !coversThePoints(options.v_knots, v_degree))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid knot vector data: the knots must not decrease and their domain must hold the "
                            "points' parameters [0, 1]");
        return createEngine(orn_internal::readPoints(points, count), {}, options);
    });
}

TOLVANE_API int get_surface_engine3_point_count(int id)
{
    return runGuarded("get_surface_engine3_point_count", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        const Engine* engine = findEngine(id);
        return engine == nullptr ? fail(TOLVANE_ERROR_INVALID_ARGUMENT, kInvalidId) : engine->get_last_result().constraint_counts[1];
    });
}

TOLVANE_API int is_surface_engine3_valid(int id)
{
    return runGuarded("is_surface_engine3_valid", 0, [&] {
        const Engine* engine = findEngine(id);
        // Asks whether the engine has a surface, so 0 may mean an unknown id or an engine without
        // a usable fit.
        return engine != nullptr && engine->has_valid_surface() ? 1 : 0;
    });
}

TOLVANE_API int get_surface_engine3_validation_message(int id, char* buffer, int size)
{
    return runGuarded("get_surface_engine3_validation_message", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        const Engine* engine = findEngine(id);
        if (engine == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, kInvalidId);
        const std::string& error = engine->get_last_result().error_message;
        // The wording depends only on the last result's error text. Whether a surface exists is a
        // separate question, answered by is_surface_engine3_valid.
        const std::string message = error.empty() ? "Surface Engine3 is valid" : error;
        // Without a usable buffer the call reports the length needed and copies nothing. The count
        // leaves out the terminating zero: the valid message gives 24, so a caller should allocate
        // 25.
        if (buffer == nullptr || size <= 0)
            return static_cast<int>(message.size());
        return orn_internal::copyTextToBuffer(message, buffer, size);
    });
}

namespace {

// The two-int getters: id and output checks, then the pair.
int writePair(int id, int* first, int* second, std::array<int, 2> (*read)(const Engine&))
{
    const Engine* engine = findEngine(id);
    if (engine == nullptr)
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, kInvalidId);
    // Both outputs are checked before the read, so on an error neither of them is changed.
    if (first == nullptr || second == nullptr)
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output parameters");
    const auto values = read(*engine);
    *first = values[0];
    *second = values[1];
    return 0;
}

int copyKnots(int id, double* buffer, int capacity, bool uDirection)
{
    const Engine* engine = findEngine(id);
    if (engine == nullptr)
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, kInvalidId);
    if (buffer == nullptr || capacity <= 0)
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output parameters");
    const std::vector<double> knots = uDirection ? engine->get_u_knots() : engine->get_v_knots();
    // A short buffer is filled and not refused: 10 knots with a capacity of 6 copy the first 6 and
    // return 6. A result equal to the capacity may therefore mean that knots were left out.
    const int count = std::min(static_cast<int>(knots.size()), capacity);
    std::copy_n(knots.begin(), count, buffer);
    return count;
}

// Deviations are measured on the first request after a run; the other metrics are the run's own.
int writeMetric(int id, double* value, double orn::geometry::SurfaceEngine3Result::*field, bool deviation = false)
{
    Engine* engine = findEngine(id);
    // As in the other getters, the id is judged before the output pointer, so an unknown id with a
    // null output reports the id.
    if (engine == nullptr)
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, kInvalidId);
    if (value == nullptr)
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output parameter");
    *value = (deviation ? engine->measure_point_deviations() : engine->get_last_result()).*field;
    return 0;
}

} // namespace

TOLVANE_API int get_surface_engine3_degrees(int id, int* u_degree, int* v_degree)
{
    return runGuarded("get_surface_engine3_degrees", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        return writePair(id, u_degree, v_degree, [](const Engine& e) { return e.get_last_result().degrees; });
    });
}

TOLVANE_API int get_surface_engine3_control_point_counts(int id, int* u_count, int* v_count)
{
    return runGuarded("get_surface_engine3_control_point_counts", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        return writePair(id, u_count, v_count, [](const Engine& e) { return e.get_last_result().control_grid; });
    });
}

TOLVANE_API int get_surface_engine3_u_knots(int id, double* buffer, int capacity)
{
    return runGuarded("get_surface_engine3_u_knots", TOLVANE_ERROR_INVALID_ARGUMENT, [&] { return copyKnots(id, buffer, capacity, true); });
}

TOLVANE_API int get_surface_engine3_v_knots(int id, double* buffer, int capacity)
{
    return runGuarded("get_surface_engine3_v_knots", TOLVANE_ERROR_INVALID_ARGUMENT, [&] { return copyKnots(id, buffer, capacity, false); });
}

TOLVANE_API int get_surface_engine3_max_deviation(int id, double* value)
{
    return runGuarded("get_surface_engine3_max_deviation", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        // The trailing true is what requests the measurement; without it the field would be read
        // from the last result as it stands.
        return writeMetric(id, value, &orn::geometry::SurfaceEngine3Result::max_deviation, true);
    });
}

TOLVANE_API int get_surface_engine3_rms_deviation(int id, double* value)
{
    return runGuarded("get_surface_engine3_rms_deviation", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        return writeMetric(id, value, &orn::geometry::SurfaceEngine3Result::rms_deviation, true);
    });
}

TOLVANE_API int get_surface_engine3_condition_number(int id, double* value)
{
    return runGuarded("get_surface_engine3_condition_number", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        // The flag is left out, so reading the condition number doesn't trigger the deviation
        // measurement.
        return writeMetric(id, value, &orn::geometry::SurfaceEngine3Result::condition_number);
    });
}

namespace {

// Shared by the point and normal calls. The caller must supply room for three doubles, and they
// are written only after all the checks have passed.
int evaluateEngine(int id, double u, double v, double* out, bool normal)
{
    const Engine* engine = findEngine(id);
    if (engine == nullptr)
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, kInvalidId);
    if (out == nullptr)
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output parameter");
    // Only finite values are required here; the [0, 1] range isn't tested, unlike in addG1.
    if (!std::isfinite(u) || !std::isfinite(v))
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid parameters: u and v must be finite");
    // Evaluation doesn't start a fit. A caller has to run one first, for example through
    // surface_engine3_apply_g1_constraints.
    if (!engine->has_valid_surface())
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Surface not created yet");
    if (normal)
        orn_internal::vectorToArray(engine->evaluate_surface_normal(u, v), out);
    else
        orn_internal::pointToArray(engine->evaluate_surface(u, v), out);
    return 0;
}

} // namespace

TOLVANE_API int evaluate_surface_engine3(int id, double u, double v, double* point)
{
    return runGuarded("evaluate_surface_engine3", TOLVANE_ERROR_INVALID_ARGUMENT, [&] { return evaluateEngine(id, u, v, point, false); });
}

TOLVANE_API int evaluate_surface_engine3_normal(int id, double u, double v, double* normal)
{
    return runGuarded("evaluate_surface_engine3_normal", TOLVANE_ERROR_INVALID_ARGUMENT, [&] { return evaluateEngine(id, u, v, normal, true); });
}

TOLVANE_API int create_surface_from_engine3(int id)
{
    return runGuarded("create_surface_from_engine3", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        Engine* engine = findEngine(id);
        if (engine == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, kInvalidId);
        // The fit is requested on every call, even when the engine has a surface, so constraints
        // added since the last run are taken in.
        const auto result = engine->create_constrained_surface();
        if (!result.success)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Failed to create constrained surface: " + result.error_message);
        const auto net = engine->get_control_points();
        // An engine that reports success but has no control points or knots is turned away before
        // a surface is built from them.
        if (net.empty() || engine->get_u_knots().empty() || engine->get_v_knots().empty())
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid surface data from Surface Engine3");
        // The stored surface is a separate object built from the engine's net and knots, and each
        // successful call stores another one. Degrees come from the result of the run and not from
        // the requested options.
        return orn_internal::storeSurface(std::make_shared<orn::geometry::BSplineSurface>(
            net, engine->get_u_knots(), engine->get_v_knots(), result.degrees[0], result.degrees[1]));
    });
}

TOLVANE_API int cleanup_surface_engine3(int id)
{
    return runGuarded("cleanup_surface_engine3", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        // The number of erased entries is ignored, so an unknown or already cleaned id also gives
        // 0. The engine 2 cleanup differs: it gives 1 for a hit and 0 for a miss.
        engines().erase(id);
        return 0;
    });
}

// ---- G1 constraints -----------------------------------------------------------------------------

TOLVANE_API int create_surface_engine3_with_g1_constraints(const double* fit_points, int fit_count,
                                                           const double* g1_records, int g1_count, int u_degree,
                                                           int v_degree, int method, int u_control_points,
                                                           int v_control_points)
{
    // Unlike the other create calls, this one runs the fit before it returns and has its own error
    // code for each kind of bad input.
    return runGuarded("create_surface_engine3_with_g1_constraints", TOLVANE_G1_FIT_EXCEPTION, [&] {
        if (fit_points == nullptr || fit_count < 3 || !orn_internal::finitePointArray(fit_points, fit_count))
            return fail(TOLVANE_G1_FIT_BAD_POINTS, "Invalid fit points data");
        // Each record takes 12 doubles, so the array must hold 12 * g1_count values. The
        // multiplication is done in size_t because a large count could overflow an int.
        if (g1_records == nullptr || g1_count < 1 ||
            !orn_internal::allFinite(g1_records, 12 * static_cast<std::size_t>(g1_count)))
            return fail(TOLVANE_G1_FIT_BAD_RECORDS, "Invalid G1 constraints data");
        if (!degreesValid(u_degree, v_degree))
            return fail(TOLVANE_G1_FIT_BAD_SHAPE, "Invalid degrees (must be 1-5)");
        // Zero is accepted here and goes into the options as it is; only negative counts are
        // refused.
        if (u_control_points < 0 || v_control_points < 0)
            return fail(TOLVANE_G1_FIT_BAD_SHAPE, "Invalid control point counts (must be >= 0)");
        const std::vector<Point3D> fit = orn_internal::readPoints(fit_points, fit_count);
        SurfaceConstraintSet set;
        addFitRecords(set, fit);
        for (int k = 0; k < g1_count; ++k) {
            // Record layout: 0-2 position, 3 u, 4 v, 5-7 tangent along u, 8-10 tangent along v, 11
            // weight. The second record, k = 1, starts at double 12. The boundary extraction
            // writes this same layout.
            const double* r = g1_records + 12 * static_cast<std::size_t>(k);
            // The arguments don't follow the record's order: both tangents are passed before u, v
            // and the weight. The first refused record ends the whole call, and its zero-based
            // index is in the message.
            if (!set.add_g1_tangent_constraint(orn_internal::arrayToPoint(r), orn_internal::arrayToVector(r + 5),
                                               orn_internal::arrayToVector(r + 8), r[3], r[4], r[11]))
                return fail(TOLVANE_G1_FIT_BAD_RECORDS, "Invalid G1 constraint record " + std::to_string(k) +
                                    ": parameters must lie in [0,1], the weight be positive and both tangents non-zero");
        }
        SurfaceEngine3Options options = optionsWith(u_degree, v_degree, method);
        options.control_points_u = u_control_points;
        options.control_points_v = v_control_points;
        // The G1 records reach the engine through the set; the interpolation list stays empty.
        auto engine = std::make_unique<Engine>(fit, std::vector<Point3D>(), set);
        engine->set_options(options);
        // The fit comes before registration, so a failed one takes no id and the local unique_ptr
        // frees the engine.
        const auto result = engine->create_constrained_surface();
        if (!result.success)
            return fail(TOLVANE_G1_FIT_FAILED, "G1 constrained surface creation failed: " + result.error_message);
        return registerEngine(std::move(engine));
    });
}

namespace {

// Adds to a copy of the engine's set and sets it back only when the constraint was kept.
int addG1(int id, const double* position, const double* first, const double* second, double u, double v,
          double weight, bool normal)
{
    // Errors here are reported with 0 and success with 1, so the result can be used as a yes or
    // no.
    Engine* engine = findEngine(id);
    if (engine == nullptr)
        return fail(0, kInvalidId);
    // A normal constraint has no second vector, so null is accepted for it only in that case.
    if (position == nullptr || first == nullptr || (!normal && second == nullptr))
        return fail(0, "Invalid constraint data");
    // Comparisons with NaN are false, so the range tests alone would let it through; the finite
    // tests are needed as well.
    if (!std::isfinite(u) || !std::isfinite(v) || u < 0.0 || u > 1.0 || v < 0.0 || v > 1.0)
        return fail(0, "Invalid parameter range (must be [0,1])");
    // Working on a copy means that a refused constraint leaves the engine's set as it was.
    SurfaceConstraintSet set = engine->get_constraints();
    const bool kept = normal ? set.add_g1_normal_constraint(orn_internal::arrayToPoint(position),
                                                            orn_internal::arrayToVector(first), u, v, weight)
                             : set.add_g1_tangent_constraint(orn_internal::arrayToPoint(position),
                                                             orn_internal::arrayToVector(first),
                                                             orn_internal::arrayToVector(second), u, v, weight);
    if (!kept)
        return fail(0, normal ? "G1 normal constraint rejected: the normal must be non-zero, the values finite and "
                                "the weight positive"
                              : "G1 tangent constraint rejected: both tangents must be non-zero, the values finite "
                                "and the weight positive");
    // The set is handed back whole, with the old records and the new one. No fit is requested
    // here; the caller does that once all constraints are added.
    engine->set_constraints(set);
    return 1;
}

} // namespace

TOLVANE_API int surface_engine3_add_g1_tangent_constraint(int id, const double* position, const double* tangent_u,
                                                          const double* tangent_v, double u, double v, double weight)
{
    return runGuarded("surface_engine3_add_g1_tangent_constraint", 0,
                      [&] { return addG1(id, position, tangent_u, tangent_v, u, v, weight, false); });
}

TOLVANE_API int surface_engine3_add_g1_normal_constraint(int id, const double* position, const double* normal,
                                                         double u, double v, double weight)
{
    // The normal travels in the place of the first tangent, and the final true tells addG1 to read
    // it as one.
    return runGuarded("surface_engine3_add_g1_normal_constraint", 0,
                      [&] { return addG1(id, position, normal, nullptr, u, v, weight, true); });
}

TOLVANE_API int surface_engine3_validate_g1_constraints(int id, double* max_tangent_angle_error,
                                                        double* constraint_satisfaction_rate)
{
    return runGuarded("surface_engine3_validate_g1_constraints", 0, [&] {
        Engine* engine = findEngine(id);
        if (engine == nullptr)
            return fail(0, kInvalidId);
        if (max_tangent_angle_error == nullptr || constraint_satisfaction_rate == nullptr)
            return fail(0, "Invalid output parameters");
        // No constraints counts as fully met. Returning here also keeps the rate below from
        // dividing by a total of zero.
        if (engine->get_constraints().get_g1_constraints().empty()) {
            *max_tangent_angle_error = 0.0;
            *constraint_satisfaction_rate = 100.0;
            return 1;
        }
        // A surface that exists is measured as it is; a fit is run only when there is none. To
        // measure after a fresh fit, call surface_engine3_apply_g1_constraints first.
        if (!engine->has_valid_surface()) {
            const auto result = engine->create_constrained_surface();
            if (!result.success)
                return fail(0, "G1 constraint validation failed: " + result.error_message);
        }
        // Both outputs are written before the verdict, so a caller gets the numbers even when the
        // result is 0. With 3 of 4 constraints met the rate is 100.0 * 3 / 4 = 75 and the call
        // still fails.
        const G1Measurement m = measureG1(*engine);
        *max_tangent_angle_error = m.max_angle;
        *constraint_satisfaction_rate = 100.0 * m.satisfied / m.total;
        // One missed constraint is enough to fail. The message includes the largest position gap,
        // which has no output parameter of its own.
        if (m.satisfied < m.total)
            return fail(0, "G1 constraints not satisfied: " + std::to_string(m.total - m.satisfied) + " of " +
                               std::to_string(m.total) + " exceed the tangent angle tolerance or lie off their "
                               "positions (largest gap " + std::to_string(m.max_position) + ")");
        return 1;
    });
}

TOLVANE_API int surface_engine3_get_g1_constraint_count(int id)
{
    return runGuarded("surface_engine3_get_g1_constraint_count", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        const Engine* engine = findEngine(id);
        // Counts the records in the engine's current set, so it goes up as soon as an add call
        // succeeds, without waiting for a fit.
        return engine == nullptr ? fail(TOLVANE_ERROR_INVALID_ARGUMENT, kInvalidId)
                                 : static_cast<int>(engine->get_constraints().get_g1_constraints().size());
    });
}

TOLVANE_API int surface_engine3_apply_g1_constraints(int id)
{
    return runGuarded("surface_engine3_apply_g1_constraints", 0, [&] {
        Engine* engine = findEngine(id);
        if (engine == nullptr)
            return fail(0, kInvalidId);
        // Requests a fit each time, whether or not a surface exists. It keeps the outcome inside
        // the engine; create_surface_from_engine3 is the call that gives a surface handle.
        const auto result = engine->create_constrained_surface();
        if (!result.success)
            return fail(0, "G1 constraint application failed: " + result.error_message);
        return 1;
    });
}

TOLVANE_API int surface_engine3_extract_boundary_g1_constraints(int id, int boundary, int sample_count, double* output,
                                                                int capacity)
{
    return runGuarded("surface_engine3_extract_boundary_g1_constraints", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        const Engine* engine = findEngine(id);
        if (engine == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, kInvalidId);
        if (output == nullptr || capacity < 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output parameters");
        if (boundary < 0 || boundary > 3)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid boundary type (must be 0-3)");
        // Two samples are the least that can hold both ends of an edge, and one would make the
        // division by sample_count - 1 below a division by zero.
        if (sample_count < 2)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid sample count (must be at least 2)");
        // Capacity is counted in records and not in doubles: 5 samples need a capacity of 5 and an
        // array of 60 doubles.
        if (capacity < sample_count)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Output capacity too small: " + std::to_string(sample_count) + " records needed");
        if (!engine->has_valid_surface())
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Surface not created yet");
        for (int k = 0; k < sample_count; ++k) {
            // Runs evenly from 0 to 1 with both ends included; 5 samples give 0, 0.25, 0.5, 0.75
            // and 1.
            const double s = static_cast<double>(k) / (sample_count - 1);
            // Boundaries 0 and 1 hold u at 0 and 1 while v follows s; boundaries 2 and 3 hold v at
            // 0 and 1 while u follows s. For boundary 3, s = 0.25 gives (0.25, 1).
            const double u = boundary == 0 ? 0.0 : (boundary == 1 ? 1.0 : s);
            const double v = boundary == 2 ? 0.0 : (boundary == 3 ? 1.0 : s);
            // The layout matches what create_surface_engine3_with_g1_constraints reads, so the
            // output can be passed on as its records.
            double* record = output + 12 * static_cast<std::size_t>(k);
            orn_internal::pointToArray(engine->evaluate_surface(u, v), record);
            record[3] = u;
            record[4] = v;
            // The derivatives are stored as the engine returns them, with no scaling to unit
            // length here. Angle checks don't depend on their length, but a zero-length one would
            // be refused as a tangent.
            const auto [su, sv] = engine->evaluate_surface_derivatives(u, v);
            orn_internal::vectorToArray(su, record + 5);
            orn_internal::vectorToArray(sv, record + 8);
            // Every extracted record carries the weight 1.0; a caller who wants another one
            // changes this slot before passing the records on.
            record[11] = 1.0;
        }
        return sample_count;
    });
}
