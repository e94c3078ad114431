// Surface engine 1 through the flat interface: scattered-point fitting engines under ids from the
// surface handle counter, queried, fitted and stored as B-spline surfaces by id.

#include "fitting/surface_engine1.h"
#include "interface/fitting/fitting_api_support.h"
#include "interface/fitting/surface_engine1_access.h"
#include "interface/tolvane.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>

using orn::geometry::SurfaceEngine1;
using orn::geometry::SurfaceEngine1Options;
using orn::geometry::SurfaceParameterizationMethod;
using orn_internal::fail;
using orn_internal::runGuarded;

namespace {

// Owns the engines: erasing an entry destroys its engine. The map is built on first use, so it
// does not depend on the order in which static objects are set up.
std::map<int, std::unique_ptr<SurfaceEngine1>>& engines()
{
    static std::map<int, std::unique_ptr<SurfaceEngine1>> registry;
    return registry;
}

// The pointer survives other engines being added or removed, but ends with the entry of its own
// id, so it should not be kept beyond the call.
SurfaceEngine1* findEngine(int id)
{
    const auto found = engines().find(id);
    return found == engines().end() ? nullptr : found->second.get();
}

std::string notFound(int id) { return "Surface engine 1 " + std::to_string(id) + " not found"; }

// The pointer and count are tested before the array is read: 4 points mean 12 doubles.
bool pointsUsable(const double* points, int count)
{
    return points != nullptr && count >= 4 && orn_internal::finitePointArray(points, count);
}

// Checks the common arguments, builds the engine and registers it under the next id.
template <typename Build>
int createEngine(const char* operation, const double* points, int count, bool degreesValid, Build&& build)
{
    // Points are judged before degrees, so a call wrong in both reports the points. The caller
    // works out `degreesValid`, but the refusal happens here, which gives the create functions one
    // common message.
    return runGuarded(operation, TOLVANE_ERROR_UNKNOWN_HANDLE, [&] {
        if (!pointsUsable(points, count))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid points: need at least 4 points with finite coordinates");
        if (!degreesValid)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid degrees: must be between 1 and 22");
        // Built before an id is taken: if the constructor throws, no id is used up and nothing is
        // registered.
        std::unique_ptr<SurfaceEngine1> engine = build(orn_internal::readPoints(points, count));
        const int id = orn_internal::takeSurfaceCounterId(engines());
        // The id is not held by another engine, so this assignment adds an entry and replaces
        // none.
        engines()[id] = std::move(engine);
        return id;
    });
}

// The same limits are written out in the message of createEngine; the two have to change together.
bool degreesInRange(int u, int v) { return u >= 1 && u <= 22 && v >= 1 && v <= 22; }

// Options not set here keep their defaults. Create functions that take no control counts from the
// caller pass 0 for both.
SurfaceEngine1Options optionsWith(int degree_u, int degree_v, int control_u, int control_v)
{
    SurfaceEngine1Options options;
    options.degree_u = degree_u;
    options.degree_v = degree_v;
    options.control_points_u = control_u;
    options.control_points_v = control_v;
    return options;
}

// Runs a query on an existing engine; unknown ids give `absent` with a message.
template <typename Result, typename Body>
Result query(const char* operation, int id, Result absent, Result failure, Body&& body)
{
    // `absent` answers an unknown id and `failure` is the value handed to runGuarded; a function
    // that passes two different values lets its caller tell them apart. The body receives the
    // engine as const, so a query must get by with its const methods. The explicit return type
    // lets bodies return anything that converts to Result.
    return runGuarded(operation, failure, [&]() -> Result {
        const SurfaceEngine1* engine = findEngine(id);
        if (engine == nullptr) {
            orn_internal::reportFailure(notFound(id));
            return absent;
        }
        return body(*engine);
    });
}

// An unknown id, a null output and a failure all give 0; only the message tells them apart. `read`
// is a plain function pointer, so the lambdas passed in must capture nothing.
int writePair(int id, int* first, int* second, const char* operation, std::array<int, 2> (*read)(const SurfaceEngine1&))
{
    return query(operation, id, 0, 0, [&](const SurfaceEngine1& engine) {
        if (first == nullptr || second == nullptr)
            return fail(0, "Invalid output parameters");
        // Both values are read before either output is written, so a read that throws leaves the
        // outputs untouched.
        const auto values = read(engine);
        *first = values[0];
        *second = values[1];
        return 1;
    });
}

int copyParameters(int id, double* buffer, int capacity, bool uDirection, const char* operation)
{
    return query(operation, id, TOLVANE_ERROR_INVALID_ARGUMENT, TOLVANE_ENGINE1_EXCEPTION, [&](const SurfaceEngine1& engine) {
        if (buffer == nullptr || capacity < 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output parameters");
        const auto& values = uDirection ? engine.get_u_parameters() : engine.get_v_parameters();
        // Copies what fits: with 50 parameters and a capacity of 20, 20 are written and 20
        // returned, with no sign that more exist.
        const int count = std::min(static_cast<int>(values.size()), capacity);
        std::copy_n(values.begin(), count, buffer);
        return count;
    });
}

} // namespace

// There are no degrees to check, hence the fixed `true`; the engine's own constructor settles
// them.
TOLVANE_API int create_surface_engine1(const double* points, int count)
{
    return createEngine("create_surface_engine1", points, count, true,
                        [](const auto& list) { return std::make_unique<SurfaceEngine1>(list); });
}

TOLVANE_API int create_surface_engine1_with_degrees(const double* points, int count, int degree_u, int degree_v)
{
    return createEngine("create_surface_engine1_with_degrees", points, count, degreesInRange(degree_u, degree_v),
                        [&](const auto& list) { return std::make_unique<SurfaceEngine1>(list, degree_u, degree_v); });
}

TOLVANE_API int create_surface_engine1_with_advanced_options(const double* points, int count, int degree_u,
                                                             int degree_v, int condition_analysis,
                                                             int force_regularization)
{
    return createEngine("create_surface_engine1_with_advanced_options", points, count,
                        degreesInRange(degree_u, degree_v), [&](const auto& list) {
                            // Expert mode, so the two switches are the caller's and not a preset's.
                            SurfaceEngine1Options options = optionsWith(degree_u, degree_v, 0, 0);
                            options.fitting_mode = static_cast<int>(orn::geometry::SurfaceFittingMode::EXPERT);
                            // As usual for flags in a C interface, any nonzero value switches the
                            // option on.
                            options.enable_condition_analysis = condition_analysis != 0;
                            options.force_regularization = force_regularization != 0;
                            return std::make_unique<SurfaceEngine1>(list, options);
                        });
}

// Leaves the fitting mode at its default; the next function takes the same arguments and the mode
// as well.
TOLVANE_API int create_surface_engine1_with_control_points(const double* points, int count, int degree_u,
                                                           int degree_v, int control_u, int control_v)
{
    return createEngine("create_surface_engine1_with_control_points", points, count, degreesInRange(degree_u, degree_v),
                        [&](const auto& list) {
                            return std::make_unique<SurfaceEngine1>(list,
                                                                    optionsWith(degree_u, degree_v, control_u, control_v));
                        });
}

TOLVANE_API int create_surface_engine1_with_fitting_mode(const double* points, int count, int degree_u, int degree_v,
                                                         int control_u, int control_v, int fitting_mode)
{
    return createEngine("create_surface_engine1_with_fitting_mode", points, count, degreesInRange(degree_u, degree_v),
                        [&](const auto& list) {
                            SurfaceEngine1Options options = optionsWith(degree_u, degree_v, control_u, control_v);
                            // A mode outside 0 to 2 is replaced by 1, not refused: -1 and 7 both
                            // become 1.
                            options.fitting_mode = fitting_mode >= 0 && fitting_mode <= 2 ? fitting_mode : 1;
                            return std::make_unique<SurfaceEngine1>(list, options);
                        });
}

TOLVANE_API int create_surface_engine1_with_expert_options(const double* points, int count, int degree_u, int degree_v,
                                                           int control_u, int control_v, int parameterization,
                                                           int condition_analysis, int force_regularization,
                                                           double regularization_lambda, int adaptive_parameterization,
                                                           int shape_analysis, int boundary_analysis,
                                                           double fitting_tolerance, double condition_threshold)
{
    // The finiteness tests are needed beside the comparisons, because infinity would pass as large
    // enough. The regularisation may be 0, while the threshold must be above 0.
    const bool numbersValid = std::isfinite(regularization_lambda) && regularization_lambda >= 0.0 &&
                              std::isfinite(fitting_tolerance) && std::isfinite(condition_threshold) &&
                              condition_threshold > 0.0;
    // Refused before createEngine runs, so bad numbers are reported even when the points or
    // degrees are wrong too. The failure code handed to runGuarded is the same one createEngine
    // uses.
    if (!numbersValid) {
        return runGuarded("create_surface_engine1_with_expert_options", TOLVANE_ERROR_UNKNOWN_HANDLE,
                          [] { return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid tolerances: must be finite, threshold positive"); });
    }
    return createEngine("create_surface_engine1_with_expert_options", points, count, degreesInRange(degree_u, degree_v),
                        [&](const auto& list) {
                            SurfaceEngine1Options options = optionsWith(degree_u, degree_v, control_u, control_v);
                            // Expert mode again keeps the settings below the caller's own.
                            options.fitting_mode = static_cast<int>(orn::geometry::SurfaceFittingMode::EXPERT);
                            // 0 and 1 choose their methods; other values, negative ones included,
                            // give UNIVERSAL without an error.
                            options.parameterization_method =
                                parameterization == 0   ? SurfaceParameterizationMethod::LEAST_SQUARES_PLANE
                                : parameterization == 1 ? SurfaceParameterizationMethod::UNIFORM
                                                        : SurfaceParameterizationMethod::UNIVERSAL;
                            options.enable_condition_analysis = condition_analysis != 0;
                            options.force_regularization = force_regularization != 0;
                            options.regularization_lambda = regularization_lambda;
                            options.adaptive_parameterization = adaptive_parameterization != 0;
                            options.shape_analysis = shape_analysis != 0;
                            options.boundary_analysis = boundary_analysis != 0;
                            options.fitting_tolerance = fitting_tolerance;
                            options.condition_threshold = condition_threshold;
                            return std::make_unique<SurfaceEngine1>(list, options);
                        });
}

TOLVANE_API int create_surface_engine1_to_tolerance(const double* points, int count, int degree_u, int degree_v,
                                                    double tolerance)
{
    // isfinite is what catches NaN here, since NaN <= 0.0 is false.
    if (!std::isfinite(tolerance) || tolerance <= 0.0) {
        return runGuarded("create_surface_engine1_to_tolerance", TOLVANE_ERROR_UNKNOWN_HANDLE,
                          [] { return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid tolerance: must be positive and finite"); });
    }
    return createEngine("create_surface_engine1_to_tolerance", points, count, degreesInRange(degree_u, degree_v),
                        [&](const auto& list) {
                            // The caller states a largest deviation instead of a net size, so no
                            // control counts are passed.
                            SurfaceEngine1Options options = optionsWith(degree_u, degree_v, 0, 0);
                            options.fitting_mode = static_cast<int>(orn::geometry::SurfaceFittingMode::FAST);
                            options.target_deviation = tolerance;
                            return std::make_unique<SurfaceEngine1>(list, options);
                        });
}

TOLVANE_API int get_surface_engine1_point_count(int id)
{
    return query("get_surface_engine1_point_count", id, TOLVANE_ERROR_INVALID_ARGUMENT, TOLVANE_ENGINE1_EXCEPTION, [](const auto& e) { return e.get_point_count(); });
}

// Compare the result with 1 or 0 explicitly: an unknown id gives an error code, which is not an
// answer about validity.
TOLVANE_API int is_surface_engine1_valid(int id)
{
    return query("is_surface_engine1_valid", id, TOLVANE_ERROR_INVALID_ARGUMENT, TOLVANE_ENGINE1_EXCEPTION, [](const auto& e) { return e.is_valid() ? 1 : 0; });
}

TOLVANE_API int get_surface_engine1_validation_message(int id, char* buffer, int size)
{
    // Here 0 means that no message was written, whether the id, the buffer or the read was at
    // fault. It says nothing about the engine being valid.
    return query("get_surface_engine1_validation_message", id, 0, 0, [&](const auto& e) {
        if (buffer == nullptr || size <= 0)
            return fail(0, "Invalid output buffer");
        orn_internal::copyTextToBuffer(e.get_validation_message(), buffer, size);
        return 1;
    });
}

TOLVANE_API const char* get_surface_engine1_validation_message_simple(int id)
{
    // Static, so the text outlives the call, but one string serves all ids: the next successful
    // call replaces it, and a caller who needs the text longer must copy it first. An unknown id
    // gives null and leaves the old text alone.
    static std::string text;
    // The casts fix Result as const char*. A bare nullptr would make it nullptr_t, and the text
    // could not be returned.
    return query("get_surface_engine1_validation_message_simple", id, static_cast<const char*>(nullptr),
                 static_cast<const char*>(nullptr), [&](const auto& e) {
                     text = e.get_validation_message();
                     return text.c_str();
                 });
}

TOLVANE_API int get_surface_engine1_grid_dimensions(int id, int* u, int* v)
{
    return writePair(id, u, v, "get_surface_engine1_grid_dimensions", [](const SurfaceEngine1& e) { return e.get_grid_size(); });
}

TOLVANE_API int get_surface_engine1_degrees(int id, int* u, int* v)
{
    return writePair(id, u, v, "get_surface_engine1_degrees", [](const SurfaceEngine1& e) {
        return std::array<int, 2>{e.get_degree_u(), e.get_degree_v()};
    });
}

TOLVANE_API int get_surface_engine1_control_point_counts(int id, int* u, int* v)
{
    return writePair(id, u, v, "get_surface_engine1_control_point_counts", [](const SurfaceEngine1& e) {
        return std::array<int, 2>{e.get_control_point_count_u(), e.get_control_point_count_v()};
    });
}

TOLVANE_API int get_surface_engine1_degree_u(int id)
{
    return query("get_surface_engine1_degree_u", id, TOLVANE_ERROR_INVALID_ARGUMENT, TOLVANE_ENGINE1_EXCEPTION, [](const auto& e) { return e.get_degree_u(); });
}

TOLVANE_API int get_surface_engine1_degree_v(int id)
{
    return query("get_surface_engine1_degree_v", id, TOLVANE_ERROR_INVALID_ARGUMENT, TOLVANE_ENGINE1_EXCEPTION, [](const auto& e) { return e.get_degree_v(); });
}

TOLVANE_API int get_surface_engine1_control_count_u(int id)
{
    return query("get_surface_engine1_control_count_u", id, TOLVANE_ERROR_INVALID_ARGUMENT, TOLVANE_ENGINE1_EXCEPTION,
                 [](const auto& e) { return e.get_control_point_count_u(); });
}

TOLVANE_API int get_surface_engine1_control_count_v(int id)
{
    return query("get_surface_engine1_control_count_v", id, TOLVANE_ERROR_INVALID_ARGUMENT, TOLVANE_ENGINE1_EXCEPTION,
                 [](const auto& e) { return e.get_control_point_count_v(); });
}

TOLVANE_API int get_surface_engine1_u_parameters(int id, double* buffer, int capacity)
{
    return copyParameters(id, buffer, capacity, true, "get_surface_engine1_u_parameters");
}

TOLVANE_API int get_surface_engine1_v_parameters(int id, double* buffer, int capacity)
{
    return copyParameters(id, buffer, capacity, false, "get_surface_engine1_v_parameters");
}

// The other functions depend on this state: evaluation and registration both refuse an engine for
// which this gives 0.
TOLVANE_API int surface_engine1_has_surface(int id)
{
    return query("surface_engine1_has_surface", id, TOLVANE_ERROR_INVALID_ARGUMENT, TOLVANE_ENGINE1_EXCEPTION, [](const auto& e) { return e.has_surface() ? 1 : 0; });
}

// Does not fit by itself: the engine must already hold a surface. `out` is written only after all
// checks have passed.
TOLVANE_API int evaluate_surface_engine1(int id, double u, double v, double* out)
{
    return query("evaluate_surface_engine1", id, 0, 0, [&](const auto& e) {
        if (out == nullptr)
            return fail(0, "Invalid output parameter");
        if (!std::isfinite(u) || !std::isfinite(v))
            return fail(0, "Invalid parameters: u and v must be finite");
        if (!e.has_surface())
            return fail(0, "Surface not fitted yet");
        orn_internal::pointToArray(e.evaluate_surface(u, v), out);
        return 1;
    });
}

// Does no work on the engine, which the create functions have already built; it only reports
// validity. An invalid engine and an unknown id both give 0, but the unknown id also sets a
// message.
TOLVANE_API int initialize_surface_engine1(int id)
{
    return query("initialize_surface_engine1", id, 0, 0, [](const auto& e) { return e.is_valid() ? 1 : 0; });
}

// -1 means an unknown id, -2 a projection that is not valid, -3 a failure; otherwise the result is
// the quality of the projection. The projection is computed for this call and then dropped.
TOLVANE_API double test_surface_engine1_parameterization(int id)
{
    return query("test_surface_engine1_parameterization", id, -1.0, -3.0, [](const auto& e) {
        const auto projection = e.compute_least_squares_plane_projection();
        return projection.is_valid() ? projection.quality : -2.0;
    });
}

std::unique_ptr<orn::geometry::BSplineSurface> orn_internal::api_create_bspline_surface_from_engine(int id)
{
    // Looked up directly, not through `query`, because fitting changes the engine and `query`
    // hands out const ones.
    SurfaceEngine1* engine = findEngine(id);
    if (engine == nullptr) {
        // fail is called for its message only; its value is dropped, and the null pointer tells
        // the caller that there is no surface.
        fail(0, notFound(id));
        return nullptr;
    }
    const auto result = engine->fit_bspline_surface(SurfaceParameterizationMethod::LEAST_SQUARES_PLANE);
    if (!result.valid) {
        // The warnings are chained with colons: "too few rows" and "flat data" would give "Surface
        // fitting failed: too few rows: flat data".
        std::string reason = "Surface fitting failed";
        for (const auto& warning : result.warnings)
            reason += ": " + warning;
        fail(0, reason);
        return nullptr;
    }
    std::unique_ptr<orn::geometry::BSplineSurface> surface = engine->getBsplineSurface();
    // A fit reported as valid may still hand over no surface; the message is set here so that null
    // never comes back unexplained.
    if (!surface)
        fail(0, "Surface fitting produced no surface");
    return surface;
}

// Fits and stores in one step. Each successful call fits again and stores another surface. An
// unknown id and a failed fit share one code, and the message set by the function above tells them
// apart.
TOLVANE_API int test_surface_engine1_fitting(int id)
{
    return runGuarded("test_surface_engine1_fitting", TOLVANE_ENGINE1_EXCEPTION, [&] {
        std::unique_ptr<orn::geometry::BSplineSurface> surface = orn_internal::api_create_bspline_surface_from_engine(id);
        return surface ? orn_internal::storeSurface(std::move(surface)) : TOLVANE_ERROR_INVALID_ARGUMENT;
    });
}

// Stores a surface that is already fitted and never starts a fit, so one must have come first, for
// example through test_surface_engine1_fitting. The engine stays registered under its own id; the
// result is the handle of the stored surface.
TOLVANE_API int register_surface_engine1_in_main_system(int id)
{
    return runGuarded("register_surface_engine1_in_main_system", TOLVANE_ENGINE1_REGISTRATION_EXCEPTION, [&] {
        const SurfaceEngine1* engine = findEngine(id);
        if (engine == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, notFound(id));
        if (!engine->has_surface())
            return fail(TOLVANE_ENGINE1_NOT_FITTED, "Surface engine 1 " + std::to_string(id) + " holds no fitted surface yet");
        std::unique_ptr<orn::geometry::BSplineSurface> surface = engine->getBsplineSurface();
        if (!surface)
            return fail(TOLVANE_ENGINE1_NOT_FITTED, "Surface engine 1 " + std::to_string(id) + " gave no surface");
        return orn_internal::storeSurface(std::move(surface));
    });
}

// Erasing the entry destroys the engine. A second call with the same id finds nothing and gives 0.
// Surfaces stored from the engine earlier are objects of their own and stay.
TOLVANE_API int cleanup_surface_engine1(int id)
{
    return runGuarded("cleanup_surface_engine1", 0, [&] { return engines().erase(id) == 1 ? 1 : 0; });
}

// For callers who do not need to know whether the id existed.
TOLVANE_API void destroy_surface_engine1(int id) { cleanup_surface_engine1(id); }
