#pragma once

// What the fitting interface functions share: reading point arrays and the ids of the engines that
// live between calls.

#include "foundation/point.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "interface/registry.h"

namespace orn_internal {

// `count` points from x, y, z triples; the caller has checked the pointer and the count.
std::vector<orn::foundation::Point3D> readPoints(const double* values, int count);

// Whether 3 × count values can be read and are all finite (false for a null array).
bool finitePointArray(const double* values, int count);

// Whether points spread in two directions (neither all equal nor all on one line, to 1e-10 of
// their extent), so that a surface through or near them has an area.
bool spansASurface(const std::vector<orn::foundation::Point3D>& points);
inline constexpr const char* kNoSurfaceSpanned = "The points span no surface: they are identical or collinear";

// The next engine id from the surface handle counter (post-increment), skipping every number
// still held by an engine of `engines` or by a stored surface, so a counter that was reset never
// replaces a live object.
template <typename Engine>
int takeSurfaceCounterId(const std::map<int, std::unique_ptr<Engine>>& engines)
{
    for (;;) {
        const int id = takeHandle(g_next_surface_id, engines);
        if (g_surfaces.count(id) == 0) {
            return id;
        }
    }
}

} // namespace orn_internal
