#pragma once

// A small store of B-spline surfaces over control grids, under ids of its own (from 1) and apart
// from the object registries, that meshes them into plain vertex and index lists.

#include "foundation/point.h"

#include <map>
#include <memory>
#include <vector>

namespace orn::geometry {

// Vertices and three indices per triangle into them.
struct GridSurfaceMesh {
    std::vector<orn::foundation::Point3D> vertices;
    std::vector<int> indices;
};

class GridSurface {
public:
    // Empty knot vectors mean clamped uniform ones. Throws std::invalid_argument when the grid,
    // degrees and knots do not form a B-spline.
    GridSurface(std::vector<orn::foundation::Point3D> grid, int uCount, int vCount, std::vector<double> uKnots,
                std::vector<double> vKnots, int uDegree, int vDegree);

    int uCount() const { return uCount_; }
    int vCount() const { return vCount_; }
    // u and v run over [0, 1], mapped onto the knot domain; values outside are clamped.
    orn::foundation::Point3D evaluate(double u, double v) const;
    // resolution x resolution vertices (resolution >= 2, else std::invalid_argument), row i along u,
    // two triangles per grid cell.
    GridSurfaceMesh mesh(int resolution) const;

private:
    std::vector<orn::foundation::Point3D> grid_; // row i (along u), column j at i * vCount + j
    int uCount_;
    int vCount_;
    std::vector<double> uKnots_;
    std::vector<double> vKnots_;
    int uDegree_;
    int vDegree_;
};

class GridSurfaceStore {
public:
    GridSurfaceStore();
    ~GridSurfaceStore();
    GridSurfaceStore(const GridSurfaceStore&) = delete;
    GridSurfaceStore& operator=(const GridSurfaceStore&) = delete;

    // The new surface's id; ids are never reused within one store.
    int add(GridSurface surface);
    // Null for an id the store does not hold.
    const GridSurface* find(int id) const;
    int count() const { return static_cast<int>(surfaces_.size()); }

private:
    std::map<int, std::unique_ptr<GridSurface>> surfaces_;
    int nextId_ = 1;
};

} // namespace orn::geometry
