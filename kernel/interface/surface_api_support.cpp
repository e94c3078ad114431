/*
 * Converts control grids between flat coordinate arrays and rows of points, and supplies the
 * argument checks and the debug dump that go with them. Grids are indexed grid[i][j] with i along
 * U. Reading a grid checks nothing, so gridFitsInterface has to approve the counts first. No
 * function here keeps state of its own.
 */
#include "interface/surface_api_support.h"

#include "foundation/debug_dump.h"
#include "foundation/debug_output.h"
#include "interface/registry.h"
#include "surfaces/surface.h"

#include <cmath>
#include <filesystem>
#include <limits>

namespace orn_internal {

orn::geometry::Surface* findSurface(int handle) { return lookupSurface(handle); }

ControlGrid readControlGrid(const double* values, int nu, int nv, GridLayout layout)
{
    ControlGrid grid(static_cast<std::size_t>(nu), std::vector<orn::foundation::Point3D>(static_cast<std::size_t>(nv)));
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            // For nu = 4 and nv = 3, point (1, 2) has index 2 × 4 + 1 = 9 with U fastest and 1 × 3
            // + 2 = 5 with V fastest.
            const std::int64_t index = layout == GridLayout::UIndexFastest ? std::int64_t(j) * nu + i
                                                                           : std::int64_t(i) * nv + j;
            grid[i][j] = arrayToPoint(values + 3 * index);
        }
    }
    return grid;
}

void writeControlGrid(const ControlGrid& grid, double* out)
{
    for (const auto& row : grid) {
        for (const auto& point : row) {
            pointToArray(point, out);
            out += 3;
        }
    }
}

std::int64_t gridPointCount(const ControlGrid& grid)
{
    return grid.empty() ? 0 : std::int64_t(grid.size()) * std::int64_t(grid.front().size());
}

bool gridFitsInterface(int nu, int nv)
{
    // The product is formed in 64 bits, so large counts cannot overflow before the comparison.
    return nu > 0 && nv > 0 && std::int64_t(nu) * nv <= std::numeric_limits<int>::max() / 3;
}

bool finiteValues(const double* values, std::int64_t count)
{
    // A negative count is refused before the cast, which would turn it into a huge size.
    return values != nullptr && count >= 0 && allFinite(values, static_cast<std::size_t>(count));
}

bool finite3(double x, double y, double z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

// s is not clamped, so values outside [0, 1] extrapolate.
double lerpParameter(double start, double end, double s) { return start + s * (end - start); }

bool dumpSurfaceForDebugging(const orn::geometry::BSplineSurface& surface, const std::string& path,
                             const std::string& name, const std::string& context)
{
    if (!orn::foundation::debugOutputEnabled())
        return false;
    try {
        const std::filesystem::path target(path);
        if (target.has_parent_path()) {
            std::error_code ignored;
            std::filesystem::create_directories(target.parent_path(), ignored);
        }
        return orn::foundation::dumpSurface(surface, path, name, context);
    } catch (...) {
        return false;
    }
}

} // namespace orn_internal
