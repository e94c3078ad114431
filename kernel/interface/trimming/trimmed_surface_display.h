#pragma once

// The display mesh of a stored trimmed surface, shared by the trimmed-surface tessellation and the
// registry's general surface tessellation.

#include "foundation/point.h"
#include "foundation/vector3d.h"

#include <array>
#include <cstdint>
#include <vector>

namespace orn::geometry::trimmed_surface {
class TrimmedSurface;
}

namespace orn_internal {

// The largest grid a visible-region mesh is built over (2000 × 2000): a larger request is refused
// with its reason, never answered with another resolution.
inline constexpr std::int64_t kMaxTrimmedMeshGridPoints = 4000000;

struct TrimmedDisplayMesh {
    std::vector<orn::foundation::Point3D> points;
    std::vector<orn::foundation::Vector3D> normals;
    std::vector<std::array<int, 3>> triangles;
};

// The trimmed surface stored under the handle ("WireTrimmedSurface" or
// "RectangularTrimmedSurface"); null otherwise.
orn::geometry::trimmed_surface::TrimmedSurface* findTrimmedSurface(int handle);

// The visible region's mesh at the resolution asked, or a negative code with the last error set:
// TOLVANE_TRIM_BAD_RESOLUTION a resolution below 2 or a grid beyond kMaxTrimmedMeshGridPoints,
// TOLVANE_TRIM_LOOPS_CROSS loops that cannot be triangulated.
int trimmedDisplayMesh(const orn::geometry::trimmed_surface::TrimmedSurface& surface, int uResolution,
                       int vResolution, TrimmedDisplayMesh& mesh);

// Copies the mesh into caller arrays that have room for it: x, y, z per vertex, the normals the
// same way (skipped when null), three indices per triangle.
void writeTrimmedMesh(const TrimmedDisplayMesh& mesh, double* vertices, double* normals, int* indices);

} // namespace orn_internal
