#pragma once

// The triangles of a mesh handed out as flat arrays (x, y, z per vertex, three indices per
// triangle), each as its centre and area in the (x, y) plane, for tests that check a mesh covers
// a region.

#include <cmath>
#include <vector>

namespace tolvane_test {

struct MeshTriangle {
    double x, y; // the centre
    double area;
};

inline std::vector<MeshTriangle> meshTriangles(const std::vector<double>& vertices, const std::vector<int>& indices,
                                               int indexCount)
{
    std::vector<MeshTriangle> triangles;
    for (int t = 0; t + 2 < indexCount; t += 3) {
        const double* a = &vertices[3 * static_cast<std::size_t>(indices[t])];
        const double* b = &vertices[3 * static_cast<std::size_t>(indices[t + 1])];
        const double* c = &vertices[3 * static_cast<std::size_t>(indices[t + 2])];
        triangles.push_back({(a[0] + b[0] + c[0]) / 3.0, (a[1] + b[1] + c[1]) / 3.0,
                             0.5 * std::abs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]))});
    }
    return triangles;
}

} // namespace tolvane_test
