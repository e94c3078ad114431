#pragma once

// Iso-surface extraction on a regular grid of cubes inside an axis-aligned box. Every cube is cut
// into six tetrahedra around its diagonal from corner (i, j, k) to (i + 1, j + 1, k + 1); all
// cubes are cut the same way, so neighbouring cubes agree on their shared faces and every
// configuration of corner signs has its triangles. Each crossing of a grid edge (or a cube face or
// body diagonal) is one vertex shared by all triangles that meet there, so the mesh of a closed
// iso-surface inside the box is closed: every edge lies in exactly two triangles. Triangles face
// the side where the function exceeds the iso-value. The function is sampled once per grid point.

#include "foundation/point.h"
#include "foundation/vector3d.h"

#include <functional>
#include <utility>
#include <vector>

namespace orn::geometry {

class MarchingCubes {
public:
    struct Vertex {
        foundation::Point3D position;
        foundation::Vector3D normal; // the gradient there, unit length when longer than 1e-10
    };
    struct Triangle {
        int vertex0;
        int vertex1;
        int vertex2;
    };

    // resolution cubes per axis (at least 1). A grid point whose value equals the iso-value counts
    // as above it.
    static std::pair<std::vector<Vertex>, std::vector<Triangle>> ExtractMesh(
        const std::function<double(const foundation::Point3D&)>& value,
        const std::function<foundation::Vector3D(const foundation::Point3D&)>& gradient,
        const foundation::Point3D& minCorner, const foundation::Point3D& maxCorner, int resolution, double isoValue);
};

} // namespace orn::geometry
