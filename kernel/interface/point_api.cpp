// Free points: values under handles from 2000.

#include "foundation/debug_output.h"
#include "foundation/model_size.h"
#include "interface/registry.h"
#include "interface/tolvane.h"

#include <cmath>
#include <iostream>

using orn::foundation::Point3D;
using orn_internal::fail;
using orn_internal::runGuarded;

TOLVANE_API int create_point(double x, double y, double z)
{
    return runGuarded("create_point error", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // NaN and infinities are turned away before the size test, so they get their own message
        // and that test compares only finite numbers.
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Point coordinates must be finite");
        if (!orn::foundation::withinModelSize(Point3D(x, y, z)))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, orn::foundation::beyondModelSizeText("The point"));
        // The handle is taken only after both checks, so a refused point uses up no number.
        const int handle = orn_internal::takeHandle(g_next_point_id, g_points);
        g_points[handle] = Point3D(x, y, z);
        orn::foundation::debugLog() << "✅ Created point: (" << x << ", " << y << ", " << z << ") with handle " << handle
                                    << std::endl;
        return handle;
    });
}

TOLVANE_API int get_point_coordinates(int point_handle, double* x, double* y, double* z)
{
    return runGuarded("get_point_coordinates error", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (x == nullptr || y == nullptr || z == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Output pointers cannot be null");
        // The lookup uses find because operator[] would insert a new point under an unknown
        // handle. The outputs are written only after it succeeds.
        const auto found = g_points.find(point_handle);
        if (found == g_points.end())
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid point handle");
        *x = found->second.x();
        *y = found->second.y();
        *z = found->second.z();
        return 0;
    });
}

// Does the same lookup as get_point_coordinates, but success is 1 here and 0 there, so callers
// cannot share one success test.
TOLVANE_API int get_point_visualization_data(int point_handle, double* out)
{
    return runGuarded("Point visualization error", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (out == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output array");
        const auto found = g_points.find(point_handle);
        if (found == g_points.end())
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid point handle");
        // The array needs room for three doubles; the log line below reads them back from it.
        orn_internal::pointToArray(found->second, out);
        orn::foundation::debugLog() << "✅ Retrieved point " << point_handle << " coordinates: (" << out[0] << ", "
                                    << out[1] << ", " << out[2] << ")" << std::endl;
        return 1;
    });
}

TOLVANE_API int delete_point(int point_handle)
{
    return runGuarded("delete_point", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // erase returns the number of entries removed, so deleting the same handle twice reports
        // an unknown handle the second time. The handle counter is not moved back.
        if (g_points.erase(point_handle) == 0)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid point handle");
        orn::foundation::debugLog() << "✅ Deleted point " << point_handle << std::endl;
        return 0;
    });
}

TOLVANE_API int clear_all_points(void)
{
    return runGuarded("clear_all_points", 0, [] {
        // The count is read before the table is emptied, since it is the return value; an empty
        // table gives 0.
        const int removed = static_cast<int>(g_points.size());
        g_points.clear();
        // Numbering starts over, so a handle kept from before the call may later name a different
        // new point.
        g_next_point_id = orn_internal::kFirstPointHandle;
        orn::foundation::debugLog() << "✅ Cleared " << removed << " points" << std::endl;
        return removed;
    });
}
