#pragma once

// What the surface interface functions share: lookups that tell an unknown handle from an empty
// entry, the two flat layouts of control grids, argument checks and the debug dump of a surface.

#include "foundation/point.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orn::geometry {
class BSplineSurface;
class Surface;
} // namespace orn::geometry

namespace orn_internal {

using ControlGrid = std::vector<std::vector<orn::foundation::Point3D>>;

// Writes value through out when the caller gave an output pointer.
template <typename T>
void writeIfGiven(T* out, T value)
{
    if (out != nullptr)
        *out = value;
}

// The surface stored under the handle; null for an unknown handle or an empty entry.
orn::geometry::Surface* findSurface(int handle);

// Where control point (i, j) (i the U index, j the V index) starts in a flat x, y, z array.
enum class GridLayout {
    UIndexFastest, // 3 × (j × nu + i)
    VIndexFastest, // 3 × (i × nv + j): row after row
};

// nu rows of nv points read from `values`; the caller has checked the counts.
ControlGrid readControlGrid(const double* values, int nu, int nv, GridLayout layout);
// The grid written row after row (V index fastest).
void writeControlGrid(const ControlGrid& grid, double* out);
// U count × V count of a grid (V count from the first row, 0 without rows).
std::int64_t gridPointCount(const ControlGrid& grid);

// Whether nu × nv points of three doubles each can be addressed in a caller array (both counts
// positive, the number of doubles within int range).
bool gridFitsInterface(int nu, int nv);

// Whether every double of the array is finite (`count` values; a null array is not).
bool finiteValues(const double* values, std::int64_t count);
bool finite3(double x, double y, double z);

// Parameter value at the fraction s of [start, end].
double lerpParameter(double start, double end, double s);

// Writes one surface as a native document, only while the kernel's debug output is on; returns
// whether a file was written. Never throws.
bool dumpSurfaceForDebugging(const orn::geometry::BSplineSurface& surface, const std::string& path,
                             const std::string& name, const std::string& context);

} // namespace orn_internal
