// Regions of wire-trimmed surfaces compared with each other: Boolean operations, the crossings of
// two surfaces' trim boundaries, and the loops that hold a parameter point.

#include "interface/registry.h"
#include "interface/tolvane.h"
#include "interface/trimming/trimmed_surface_display.h"
#include "trimming/trimmed_surface/boolean_operations.h"
#include "trimming/trimmed_surface/loop_intersections.h"
#include "trimming/trimmed_surface/spatial_query_engine.h"
#include "trimming/trimmed_surface/wire_trimmed_surface.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using orn_internal::fail;
using orn_internal::runGuarded;
namespace trimmed = orn::geometry::trimmed_surface;

namespace {

// A dynamic_cast of a null pointer gives null, so an unknown handle and a trimmed surface of
// another kind look alike here, and callers report one code for both.
const trimmed::WireTrimmedSurface* findWireTrimmed(int handle)
{
    return dynamic_cast<const trimmed::WireTrimmedSurface*>(orn_internal::findTrimmedSurface(handle));
}

// Matches the lower-case names exactly, so "Union" is refused. The output is written only when
// true is returned.
bool operationNamed(const char* name, trimmed::BooleanOperation& operation)
{
    static const std::map<std::string, trimmed::BooleanOperation> names = {
        {"union", trimmed::BooleanOperation::UNION},
        {"intersection", trimmed::BooleanOperation::INTERSECTION},
        {"difference", trimmed::BooleanOperation::DIFFERENCE},
    };
    // Must precede the lookup, because building a std::string key from a null pointer is undefined
    // behaviour.
    if (name == nullptr)
        return false;
    const auto found = names.find(name);
    if (found == names.end())
        return false;
    operation = found->second;
    return true;
}

} // namespace

TOLVANE_API int boolean_trimmed_surfaces(int first_handle, int second_handle, const char* operation,
                                         int* result_handles, int max_results, int* result_count)
{
    return runGuarded("Exception in boolean_trimmed_surfaces", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (result_handles == nullptr || result_count == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "result_handles and result_count cannot be NULL");
        if (max_results < 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "max_results must be at least 1");
        trimmed::BooleanOperation kind{};
        if (!operationNamed(operation, kind))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, std::string("Unknown Boolean operation '") + (operation != nullptr ? operation : "(null)") +
                                "': use union, intersection or difference");
        const trimmed::WireTrimmedSurface* first = findWireTrimmed(first_handle);
        const trimmed::WireTrimmedSurface* second = findWireTrimmed(second_handle);
        if (first == nullptr || second == nullptr)
            return fail(TOLVANE_TRIM_NOT_WIRE_TRIMMED, "Both handles must be wire-trimmed surfaces");
        trimmed::BooleanOptions options;
        // The remaining options keep their defaults.
        options.tolerance = 1e-10;
        const trimmed::BooleanResult result = trimmed::BooleanOperations::perform(kind, *first, *second, options);
        // No overlap counts as an answer, not an error: the result list is taken as it stands, and
        // an empty one gives a count of 0 with success.
        switch (result.status) {
        case trimmed::BooleanStatus::BOOLEAN_SUCCESS:
        case trimmed::BooleanStatus::BOOLEAN_NO_OVERLAP:
            break;
        case trimmed::BooleanStatus::BOOLEAN_NOT_SUPPORTED:
            return fail(TOLVANE_TRIM_DIFFERENT_BASES, result.errorMessage);
        default:
            return fail(TOLVANE_ERROR_OPERATION_FAILED, result.errorMessage);
        }
        const int count = static_cast<int>(result.results.size());
        // Checked before anything is stored, so a refusal registers no surfaces whose handles the
        // caller would never learn. With 3 results and room for 2, result_count becomes 3 and
        // result_handles stays untouched.
        if (count > max_results) {
            *result_count = count;
            return fail(TOLVANE_TRIM_BUFFERS_TOO_SMALL, "The result has " + std::to_string(count) + " surfaces; result_handles holds " +
                                std::to_string(max_results));
        }
        // Each surface gets its own handle, in the order the operation listed them.
        for (int i = 0; i < count; ++i)
            result_handles[i] = orn_internal::storeSurface(result.results[static_cast<std::size_t>(i)]);
        *result_count = count;
        return 0;
    });
}

TOLVANE_API int get_trimmed_surface_boundary_crossings(int first_handle, int second_handle, double* uv_points,
                                                       int max_points, int* point_count)
{
    return runGuarded("Exception in get_trimmed_surface_boundary_crossings", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (uv_points == nullptr || point_count == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "uv_points and point_count cannot be NULL");
        // Even a call made only to learn the count must offer one slot; uv_points needs two
        // doubles for each slot.
        if (max_points < 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "max_points must be at least 1");
        const trimmed::TrimmedSurface* first = orn_internal::findTrimmedSurface(first_handle);
        const trimmed::TrimmedSurface* second = orn_internal::findTrimmedSurface(second_handle);
        if (first == nullptr || second == nullptr)
            return fail(TOLVANE_TRIM_NOT_TRIMMED, "Both handles must be trimmed surfaces");
        // The crossings are sought in the parameter plane, and equal (u, v) values mean the same
        // place only when both surfaces share the base.
        if (first->getBaseSurface() != second->getBaseSurface())
            return fail(TOLVANE_TRIM_DIFFERENT_BASES, "Boundary crossings are found only between trimmings of one base surface");
        const trimmed::CurveIntersectionOptions options;
        std::vector<trimmed::DetailedIntersectionPoint> points;
        // Every loop of the first surface is tested against every loop of the second, so 2 loops
        // against 3 make 6 intersection runs. One failed run fails the whole call, since a partial
        // list would pass for a complete one.
        for (const trimmed::TrimLoop& a : first->getTrimLoops())
            for (const trimmed::TrimLoop& b : second->getTrimLoops()) {
                const auto found = trimmed::AdvancedCurveIntersections::computeLoopIntersection(a, b, options);
                if (!found.success)
                    return fail(TOLVANE_ERROR_OPERATION_FAILED, found.errorMessage);
                points.insert(points.end(), found.intersections.begin(), found.intersections.end());
            }
        // Duplicates are removed over the points of all pairs together, with the tolerance used to
        // find them. This has to come before counting, so that the room asked for matches what is
        // written.
        points = trimmed::AdvancedCurveIntersections::removeDuplicateIntersections(points, options.tolerance);
        const int count = static_cast<int>(points.size());
        if (count > max_points) {
            *point_count = count;
            return fail(TOLVANE_TRIM_BUFFERS_TOO_SMALL, "The boundaries cross at " + std::to_string(count) + " points; uv_points holds " +
                                std::to_string(max_points));
        }
        // Points are written as u, v pairs: point i sits at 2i and 2i + 1.
        for (int i = 0; i < count; ++i) {
            uv_points[2 * i] = points[static_cast<std::size_t>(i)].point.x();
            uv_points[2 * i + 1] = points[static_cast<std::size_t>(i)].point.y();
        }
        *point_count = count;
        return 0;
    });
}

TOLVANE_API int find_trim_loops_containing_point(int trimmed_surface_handle, double u, double v, int* loop_indices,
                                                 int max_loops, int* loop_count)
{
    return runGuarded("Exception in find_trim_loops_containing_point", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (loop_indices == nullptr || loop_count == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "loop_indices and loop_count cannot be NULL");
        if (max_loops < 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "max_loops must be at least 1");
        // NaN makes every ordered comparison false, so an inside test could return a meaningless
        // answer instead of an error.
        if (!std::isfinite(u) || !std::isfinite(v))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "The point must be finite");
        const trimmed::WireTrimmedSurface* surface = findWireTrimmed(trimmed_surface_handle);
        if (surface == nullptr)
            return fail(TOLVANE_TRIM_NOT_WIRE_TRIMMED, "Handle is not a wire-trimmed surface");
        trimmed::SpatialQueryEngine engine;
        // The engine answers with loop pointers while the caller needs loop numbers; this map
        // leads back from the pointer to the position in getTrimLoops.
        std::map<const trimmed::TrimLoop*, int> indexOf;
        const auto& loops = surface->getTrimLoops();
        for (std::size_t i = 0; i < loops.size(); ++i) {
            // The engine is handed shared pointers, so each loop is copied into one. The key is
            // the address of that copy, not of the surface's own loop, because the copy is what
            // the query returns.
            auto loop = std::make_shared<trimmed::TrimLoop>(loops[i]);
            indexOf[loop.get()] = static_cast<int>(i);
            engine.addGeometry(loop);
        }
        trimmed::SpatialQueryOptions options;
        // The surface's own position tolerance is used, so a point close to a boundary is judged
        // at the precision the surface was set up with.
        options.tolerance = surface->getOptions().positionTolerance;
        // The engine lives for this single query, so there would be nothing to reuse from a cache.
        options.useCache = false;
        const trimmed::SpatialQueryResult found = engine.findContainingGeometry({u, v}, options);
        // An error is told apart from "in no loop" by its message; an empty result without one is
        // a valid answer and gives a count of 0.
        if (!found.errorMessage.empty())
            return fail(TOLVANE_ERROR_OPERATION_FAILED, found.errorMessage);
        std::vector<int> indices;
        // A pointer missing from the map makes at() throw, whereas operator[] would insert 0 and
        // report the first loop by mistake.
        for (const auto& loop : found.loops)
            indices.push_back(indexOf.at(loop.get()));
        // Ascending order makes the output independent of the order in which the engine returns
        // its hits.
        std::sort(indices.begin(), indices.end());
        const int count = static_cast<int>(indices.size());
        // As in the functions above, the needed count is reported and the array left alone when
        // the room is too small: a point in 3 nested loops with room for 2 gives loop_count 3.
        if (count > max_loops) {
            *loop_count = count;
            return fail(TOLVANE_TRIM_BUFFERS_TOO_SMALL, "The point lies in " + std::to_string(count) + " loops; loop_indices holds " +
                                std::to_string(max_loops));
        }
        std::copy(indices.begin(), indices.end(), loop_indices);
        *loop_count = count;
        return 0;
    });
}
