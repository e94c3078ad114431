#pragma once

// The host surface kernel: a small store of B-spline grid surfaces under ids of its own (from 1),
// separate from the object registries, that meshes them into plain records for the caller.

#include "foundation/point.h"
#include "interface/tolvane.h"

#include <map>
#include <memory>
#include <vector>

namespace orn_internal {

class HostNURBSSurface {
public:
    // Throws std::invalid_argument when the grid, degrees and knots do not form a B-spline.
    HostNURBSSurface(int id, std::vector<orn::foundation::Point3D> grid, int uCount, int vCount,
                     std::vector<double> uKnots, std::vector<double> vKnots, int uDegree, int vDegree);

    int id() const { return id_; }
    // u and v run over [0, 1], mapped onto the knot domain; values outside are clamped.
    orn::foundation::Point3D evaluate(double u, double v) const;
    // resolution x resolution vertices (resolution >= 2), two triangles per grid cell.
    HostSurfaceData* generateMesh(int resolution) const;

private:
    int id_;
    std::vector<orn::foundation::Point3D> grid_; // row i (along u), column j at i * vCount + j
    int uCount_;
    int vCount_;
    std::vector<double> uKnots_;
    std::vector<double> vKnots_;
    int uDegree_;
    int vDegree_;
};

class HostSurfaceKernel {
public:
    HostSurfaceKernel();
    ~HostSurfaceKernel();
    HostSurfaceKernel(const HostSurfaceKernel&) = delete;
    HostSurfaceKernel& operator=(const HostSurfaceKernel&) = delete;

    int createNURBSSurface(const HostPoint3D* points, int uCount, int vCount, const double* uKnots,
                           int uKnotCount, const double* vKnots, int vKnotCount, int uDegree, int vDegree);
    HostSurfaceData* getSurfaceMesh(int id, int resolution) const;
    static void freeSurfaceData(HostSurfaceData* data);
    int getSurfaceCount() const { return static_cast<int>(surfaces_.size()); }
    bool hasSurface(int id) const { return surfaces_.count(id) != 0; }

private:
    std::map<int, std::unique_ptr<HostNURBSSurface>> surfaces_;
    int nextId_ = 1;
};

extern std::unique_ptr<HostSurfaceKernel> g_kernel;

} // namespace orn_internal

// Conversions between the host kernel's point record and the kernel's value types.
namespace TypeConverters {
HostPoint3D toHostPoint3D(const orn::foundation::Point3D& point);
orn::foundation::Point3D fromHostPoint3D(const HostPoint3D& point);
HostPoint3D eigenToHostPoint3D(const Eigen::Vector3d& point);
Eigen::Vector3d hostPointToEigen(const HostPoint3D& point);
} // namespace TypeConverters
