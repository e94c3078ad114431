// Surface engine 2 through the flat interface: grid interpolation engines under ids from 50000
// (never reused), created, run, queried and deleted by id.

#include "fitting/surface_engine2.h"
#include "interface/fitting/fitting_api_support.h"
#include "interface/tolvane.h"

#include <map>
#include <memory>
#include <string>

using orn::geometry::SurfaceEngine2;
using orn_internal::fail;
using orn_internal::runGuarded;

namespace {

// Keeps grid interpolation engines in a process-wide map and lets callers drive them with plain
// integer ids. A create call checks the arrays and sizes, takes the next id from a shared counter
// and moves the points into a new engine. Later calls look the engine up by id, forward one
// operation to it and turn the outcome into an int or a text. The usual path is create,
// initialize, build the interpolated surface, then clean up; the fitting call does the middle
// steps in one go and hands back a surface handle. Function-local statics hold the map and the
// counter, so both are built on first use.
std::map<int, std::unique_ptr<SurfaceEngine2>>& engines()
{
    static std::map<int, std::unique_ptr<SurfaceEngine2>> registry;
    return registry;
}

// Returned by reference because takeHandle is given the counter itself along with the map.
int& nextEngineId()
{
    static int next = 50000;
    return next;
}

// Gives a borrowed pointer that lasts until the id is erased, or null for an unknown id. The map
// keeps ownership.
SurfaceEngine2* findEngine(int id)
{
    // Uses find because operator[] would insert a null engine for every unknown id that is asked
    // about.
    const auto found = engines().find(id);
    return found == engines().end() ? nullptr : found->second.get();
}

std::string notFound(int id) { return "SurfaceEngine2 " + std::to_string(id) + " not found"; }

} // namespace

TOLVANE_API int create_surface_engine2_with_grid(const double* points, int rows, int cols, int degree_u, int degree_v)
{
    return runGuarded("create_surface_engine2_with_grid", TOLVANE_ERROR_EXCEPTION, [&] {
        if (points == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid points array");
        // The product is formed in 64 bits, so 50000 x 50000 gives 2500000000 and is refused. With
        // the cap of 100000000 passed, the plain int product rows * cols used below can't
        // overflow, so this check must stay ahead of the array reads.
        if (rows < 1 || cols < 1 || static_cast<long long>(rows) * cols > 100000000LL)
            return fail(TOLVANE_ENGINE2_BAD_GRID, "Invalid grid dimensions " + std::to_string(rows) + "x" + std::to_string(cols));
        if (degree_u < 1 || degree_v < 1 || degree_u > 31 || degree_v > 31)
            return fail(TOLVANE_ENGINE2_BAD_DEGREES, "Invalid degrees (" + std::to_string(degree_u) + "," + std::to_string(degree_v) + ")");
        if (!orn_internal::finitePointArray(points, rows * cols))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid points array: coordinates must be finite");
        auto grid = orn_internal::readPoints(points, rows * cols);
        if (!orn_internal::spansASurface(grid))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, orn_internal::kNoSurfaceSpanned);
        // The id is taken only after all the argument checks have passed, so refused input uses up
        // no number.
        const int id = orn_internal::takeHandle(nextEngineId(), engines());
        // The right side of the assignment is evaluated first, so an engine constructor that
        // throws leaves no null entry in the map.
        engines()[id] = std::make_unique<SurfaceEngine2>(std::move(grid), rows, cols, degree_u, degree_v);
        return id;
    });
}

TOLVANE_API int create_surface_engine2(const double* points, int point_count, int rows, int cols, int degree_u,
                                       int degree_v)
{
    return runGuarded("create_surface_engine2", TOLVANE_ERROR_EXCEPTION, [&] {
        // Compared in 64 bits so that a huge grid can't wrap round to a matching count. Signs are
        // not judged here: 6 points with -2 x -3 pass this test and are refused as a bad grid by
        // the call below.
        if (static_cast<long long>(point_count) != static_cast<long long>(rows) * cols)
            return fail(TOLVANE_ENGINE2_COUNT_MISMATCH, "Point count " + std::to_string(point_count) + " doesn't match grid " + std::to_string(rows) +
                                "x" + std::to_string(cols));
        // The remaining checks, null points included, are made by this call, and its id or error
        // code is passed on unchanged.
        return create_surface_engine2_with_grid(points, rows, cols, degree_u, degree_v);
    });
}

TOLVANE_API int is_surface_engine2_valid(int id)
{
    return runGuarded("is_surface_engine2_valid", 0, [&] {
        const SurfaceEngine2* engine = findEngine(id);
        // Gives 0 both for an unknown id and for an engine that isn't valid, so a caller can't
        // tell the two apart from the result.
        return engine != nullptr && engine->is_valid() ? 1 : 0;
    });
}

TOLVANE_API const char* get_surface_engine2_validation_message_simple(int id)
{
    // Static so that the returned pointer outlives the call. All ids share this one string, so the
    // caller must copy the text before asking again.
    static std::string text;
    return runGuarded("get_surface_engine2_validation_message_simple", static_cast<const char*>("Exception occurred"),
                      [&] {
                          const SurfaceEngine2* engine = findEngine(id);
                          text = engine == nullptr ? "Engine not found" : engine->get_validation_message();
                          return text.c_str();
                      });
}

TOLVANE_API int surface_engine2_has_surface(int id)
{
    return runGuarded("surface_engine2_has_surface", 0, [&] {
        const SurfaceEngine2* engine = findEngine(id);
        // An unknown id gives 0 here as well, the same answer as an engine without a surface.
        return engine != nullptr && engine->has_surface() ? 1 : 0;
    });
}

namespace {

// Serves both two-int getters: the flag picks degrees (u, v) or grid size (rows, columns). Success
// is 0, unlike the calls that run the engine, where 1 is success.
int writePair(int id, int* first, int* second, bool degrees)
{
    const SurfaceEngine2* engine = findEngine(id);
    if (engine == nullptr)
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, notFound(id));
    // Both pointers are checked before either is written, so a refused call leaves the outputs
    // untouched.
    if (first == nullptr || second == nullptr)
        return fail(TOLVANE_ENGINE2_NULL_OUTPUT, "Invalid output parameters");
    *first = degrees ? engine->get_degree_u() : engine->get_rows_count();
    *second = degrees ? engine->get_degree_v() : engine->get_cols_count();
    return 0;
}

} // namespace

TOLVANE_API int get_surface_engine2_grid_dimensions(int id, int* rows, int* cols)
{
    return runGuarded("get_surface_engine2_grid_dimensions", TOLVANE_ERROR_EXCEPTION, [&] { return writePair(id, rows, cols, false); });
}

TOLVANE_API int get_surface_engine2_degrees(int id, int* degree_u, int* degree_v)
{
    return runGuarded("get_surface_engine2_degrees", TOLVANE_ERROR_EXCEPTION, [&] { return writePair(id, degree_u, degree_v, true); });
}

TOLVANE_API int initialize_surface_engine2(int id)
{
    return runGuarded("initialize_surface_engine2", TOLVANE_ERROR_EXCEPTION, [&] {
        SurfaceEngine2* engine = findEngine(id);
        if (engine == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, notFound(id));
        // There are three outcomes: 1 when initialized, 0 with the engine's own message when it
        // refuses, and an error code for an unknown id.
        return engine->initialize() ? 1 : fail(0, "SurfaceEngine2 initialization failed: " + engine->get_validation_message());
    });
}

TOLVANE_API int create_surface_engine2_interpolated_surface(int id)
{
    return runGuarded("create_surface_engine2_interpolated_surface", TOLVANE_ERROR_EXCEPTION, [&] {
        SurfaceEngine2* engine = findEngine(id);
        if (engine == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, notFound(id));
        return engine->create_interpolated_surface()
                   ? 1
                   : fail(0, "SurfaceEngine2 surface creation failed: " + engine->get_validation_message());
    });
}

TOLVANE_API int test_surface_engine2_fitting(int id)
{
    return runGuarded("test_surface_engine2_fitting", TOLVANE_ERROR_EXCEPTION, [&] {
        SurfaceEngine2* engine = findEngine(id);
        if (engine == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, notFound(id));
        // An engine that is already valid isn't initialized again, so this works both straight
        // after creation and after an explicit initialize call.
        if (!engine->is_valid() && !engine->initialize())
            return fail(TOLVANE_ENGINE2_GRID_REFUSED, "Failed to initialize SurfaceEngine2 " + std::to_string(id) + ": " +
                                engine->get_validation_message());
        if (!engine->create_interpolated_surface())
            return fail(TOLVANE_ENGINE2_NOT_INTERPOLATED, "Failed to create interpolated surface for engine " + std::to_string(id) + ": " +
                                engine->get_validation_message());
        // The engine hands over a surface in a unique_ptr, and that ownership is passed on to the
        // surface store; the result of the call is what the store returns, not a plain yes or no.
        std::unique_ptr<orn::geometry::BSplineSurface> surface = engine->getBsplineSurface();
        if (!surface)
            return fail(TOLVANE_ENGINE2_NO_SURFACE, "Failed to get BSplineSurface from engine " + std::to_string(id));
        return orn_internal::storeSurface(std::move(surface));
    });
}

TOLVANE_API int cleanup_surface_engine2(int id)
{
    // Erasing destroys the engine and ends any pointer findEngine gave for it. A second cleanup of
    // the same id erases nothing and gives 0.
    return runGuarded("cleanup_surface_engine2", TOLVANE_ERROR_INVALID_ARGUMENT, [&] { return engines().erase(id) == 1 ? 1 : 0; });
}

TOLVANE_API void destroy_surface_engine2(int id) { cleanup_surface_engine2(id); }
