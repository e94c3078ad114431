#pragma once

// The display mesh of a stored trimmed surface, shared by the trimmed-surface tessellation and the
// registry's general surface tessellation.

#include "foundation/point.h"
#include "foundation/vector3d.h"

#include <array>
#include <vector>

namespace orn::geometry::trimmed_surface {
class TrimmedSurface;
}

namespace orn_internal {

// Beyond these the mesh is computed again at kReducedResolution in both directions.
inline constexpr std::size_t kMaxTrimmedMeshPoints = 50000;
inline constexpr std::size_t kMaxTrimmedMeshTriangles = 100000;
inline constexpr int kReducedResolution = 25;

struct TrimmedDisplayMesh {
    std::vector<orn::foundation::Point3D> points;
    std::vector<orn::foundation::Vector3D> normals;
    std::vector<std::array<int, 3>> triangles;
};

// The trimmed surface stored under the handle ("WireTrimmedSurface" or
// "RectangularTrimmedSurface"); null otherwise.
orn::geometry::trimmed_surface::TrimmedSurface* findTrimmedSurface(int handle);

// The visible region's mesh, or a negative code with the last error set: -3 a resolution below 2,
// -7 loops that cannot be triangulated.
int trimmedDisplayMesh(const orn::geometry::trimmed_surface::TrimmedSurface& surface, int uResolution,
                       int vResolution, TrimmedDisplayMesh& mesh);

// Copies the mesh into caller arrays that have room for it: x, y, z per vertex, the normals the
// same way (skipped when null), three indices per triangle.
void writeTrimmedMesh(const TrimmedDisplayMesh& mesh, double* vertices, double* normals, int* indices);

} // namespace orn_internal
