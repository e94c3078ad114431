/*
 * Keeps NURBS surfaces for a host application under integer ids and turns them into triangle
 * meshes in plain arrays. Creation copies the host's points and knots into a HostNURBSSurface,
 * whose constructor validates them; a mesh request then finds the surface by id and samples it on
 * a regular grid. The surface class signals bad input by throwing, and the kernel catches standard
 * exceptions, reports them and returns -1 or null. Meshes belong to the receiver and have to be
 * handed back through freeSurfaceData.
 */
#include "interface/host_surface_kernel.h"

#include "foundation/debug_output.h"
#include "foundation/spline_core.h"
#include "interface/registry.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <stdexcept>
#include <string>

namespace spline = orn::foundation::spline;
using orn::foundation::Point3D;

namespace orn_internal {

// Starts out null, so it has to be filled before anything uses the kernel through it. Being a
// unique_ptr, it destroys the kernel and its surfaces when reset or replaced.
std::unique_ptr<HostSurfaceKernel> g_kernel;

namespace {

// The given knots, or clamped uniform ones when none are given; throws when they do not fit.
std::vector<double> checkedKnots(std::vector<double> knots, int degree, int count, const char* direction)
{
    if (knots.empty())
        return spline::clampedUniformKnots(degree, count);
    // Finiteness is tested first and short-circuits, so isValidKnotVector is never asked to judge
    // NaN or infinite knots.
    if (!std::all_of(knots.begin(), knots.end(), [](double k) { return std::isfinite(k); }) ||
        !spline::isValidKnotVector(degree, count, knots))
        throw std::invalid_argument(std::string(direction) + " knot vector does not fit degree " +
                                    std::to_string(degree) + " and " + std::to_string(count) +
                                    " control points");
    return knots;
}

// Maps s in [0, 1] onto the knot domain [U[p], U[n]].
double toKnotDomain(double s, const std::vector<double>& knots, int degree, int count)
{
    // With degree 2, 4 points and knots 0, 0, 0, 1, 2, 2, 2 the domain runs from U[2] = 0 to U[4]
    // = 2, so s = 0.5 maps to 1 and s = 1.5 is clamped and maps to 2. The indexing relies on knots
    // that checkedKnots has accepted.
    const double lo = knots[static_cast<std::size_t>(degree)];
    const double hi = knots[static_cast<std::size_t>(count)];
    return lo + std::clamp(s, 0.0, 1.0) * (hi - lo);
}

} // namespace

HostNURBSSurface::HostNURBSSurface(int id, std::vector<Point3D> grid, int uCount, int vCount,
                                   std::vector<double> uKnots, std::vector<double> vKnots, int uDegree,
                                   int vDegree)
    : id_(id), grid_(std::move(grid)), uCount_(uCount), vCount_(vCount), uDegree_(uDegree), vDegree_(vDegree)
{
    // The counts are compared before the casts, so a negative count is refused rather than wrapped
    // into a huge unsigned size.
    if (uCount < 2 || vCount < 2 || grid_.size() != static_cast<std::size_t>(uCount) * static_cast<std::size_t>(vCount))
        throw std::invalid_argument("the control grid needs at least 2 x 2 points");
    if (uDegree < 1 || vDegree < 1 || uDegree >= uCount || vDegree >= vCount ||
        uDegree > spline::kMaxDegree || vDegree > spline::kMaxDegree)
        throw std::invalid_argument("degrees must lie between 1 and the point count - 1");
    // Comes after the degree and count checks because checkedKnots builds or judges the knots from
    // those numbers. An empty vector is valid input and selects clamped uniform knots for that
    // direction.
    uKnots_ = checkedKnots(std::move(uKnots), uDegree, uCount, "U");
    vKnots_ = checkedKnots(std::move(vKnots), vDegree, vCount, "V");
}

// Takes u and v as fractions from 0 to 1, not as knot values; anything outside is clamped to the
// nearest edge of the surface.
Point3D HostNURBSSurface::evaluate(double u, double v) const
{
    spline::SurfaceView view;
    view.uDegree = uDegree_;
    view.vDegree = vDegree_;
    view.uKnots = uKnots_;
    view.vKnots = vKnots_;
    view.uCount = uCount_;
    view.vCount = vCount_;
    view.points = grid_;
    return Point3D(spline::surfacePoint(view, toKnotDomain(u, uKnots_, uDegree_, uCount_),
                                        toKnotDomain(v, vKnots_, vDegree_, vCount_)));
}

// Returns a structure and two arrays that the caller owns and must release through
// freeSurfaceData.
HostSurfaceData* HostNURBSSurface::generateMesh(int resolution) const
{
    // Sampling divides by n - 1, so a resolution of 1 would divide zero by zero.
    if (resolution < 2)
        throw std::invalid_argument("mesh resolution must be at least 2");
    const int n = resolution;
    std::vector<HostPoint3D> vertices;
    vertices.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    // Rows follow u and columns follow v, which puts sample (i, j) at index i * n + j. The last
    // sample is exactly 1, so the mesh reaches the far edges.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            vertices.push_back(TypeConverters::toHostPoint3D(evaluate(double(i) / (n - 1), double(j) / (n - 1))));
    std::vector<int> indices;
    indices.reserve(6 * static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(n - 1));
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = 0; j + 1 < n; ++j) {
            const int k = i * n + j;
            // Splits each cell along the diagonal from k + 1 to k + n, with both triangles turning
            // the same way. For n = 3 and i = j = 1, k is 4 and the triangles are 4, 5, 7 and 5,
            // 8, 7; the whole mesh has 9 vertices and 24 indices.
            indices.insert(indices.end(), {k, k + 1, k + n, k + 1, k + n + 1, k + n});
        }
    }
    // All three allocations stay in unique_ptrs until everything that can throw is done. Releasing
    // any of them earlier would leak it if a later allocation failed.
    auto data = std::make_unique<HostSurfaceData>();
    auto vertexArray = std::make_unique<HostPoint3D[]>(vertices.size());
    auto indexArray = std::make_unique<int[]>(indices.size());
    std::copy(vertices.begin(), vertices.end(), vertexArray.get());
    std::copy(indices.begin(), indices.end(), indexArray.get());
    data->vertex_count = static_cast<int>(vertices.size());
    data->index_count = static_cast<int>(indices.size());
    data->surface_id = id_;
    data->vertices = vertexArray.release();
    data->indices = indexArray.release();
    return data.release();
}

HostSurfaceKernel::HostSurfaceKernel()
{
    orn::foundation::debugLog() << "✅ Native Surface Kernel initialized with ORN curves" << std::endl;
}

HostSurfaceKernel::~HostSurfaceKernel()
{
    orn::foundation::debugLog() << "🧹 Native Surface Kernel cleaned up" << std::endl;
}

int HostSurfaceKernel::createNURBSSurface(const HostPoint3D* points, int uCount, int vCount,
                                          const double* uKnots, int uKnotCount, const double* vKnots,
                                          int vKnotCount, int uDegree, int vDegree)
{
    try {
        // A null knot pointer is allowed only with a count of 0, which yields an empty vector and
        // so the default knots.
        if (points == nullptr || uCount < 2 || vCount < 2 || uKnotCount < 0 || vKnotCount < 0 ||
            (uKnots == nullptr && uKnotCount > 0) || (vKnots == nullptr && vKnotCount > 0))
            throw std::invalid_argument("null arrays or counts out of range");
        const std::size_t total = static_cast<std::size_t>(uCount) * static_cast<std::size_t>(vCount);
        std::vector<Point3D> grid;
        grid.reserve(total);
        for (std::size_t k = 0; k < total; ++k) {
            if (!std::isfinite(points[k].x) || !std::isfinite(points[k].y) || !std::isfinite(points[k].z))
                throw std::invalid_argument("control point " + std::to_string(k) + " is not finite");
            grid.push_back(TypeConverters::fromHostPoint3D(points[k]));
        }
        std::vector<double> u(uKnots, uKnots + uKnotCount);
        std::vector<double> v(vKnots, vKnots + vKnotCount);
        // The id is used up only on success: if the constructor throws, nextId_ stays as it was
        // and no empty entry is left in surfaces_, because the right side of the assignment is
        // evaluated first.
        const int id = nextId_;
        surfaces_[id] = std::make_unique<HostNURBSSurface>(id, std::move(grid), uCount, vCount, std::move(u),
                                                           std::move(v), uDegree, vDegree);
        ++nextId_;
        orn::foundation::debugLog() << "✅ Created NURBS surface " << id << " (" << uCount << "x" << vCount
                                    << " control points)" << std::endl;
        return id;
    } catch (const std::exception& error) {
        reportFailure(std::string("Error creating NURBS surface: ") + error.what());
        return -1;
    }
}

HostSurfaceData* HostSurfaceKernel::getSurfaceMesh(int id, int resolution) const
{
    // Uses find because operator[] would insert an empty entry for an unknown id.
    const auto found = surfaces_.find(id);
    if (found == surfaces_.end()) {
        reportFailure("Surface " + std::to_string(id) + " not found");
        return nullptr;
    }
    try {
        return found->second->generateMesh(resolution);
    } catch (const std::exception& error) {
        reportFailure(std::string("Error generating mesh: ") + error.what());
        return nullptr;
    }
}

// Undoes the three allocations of generateMesh: the arrays need delete[] and must go before the
// structure that holds their pointers. Null is accepted, so a failed getSurfaceMesh result can be
// passed straight in.
void HostSurfaceKernel::freeSurfaceData(HostSurfaceData* data)
{
    if (data == nullptr)
        return;
    delete[] data->vertices;
    delete[] data->indices;
    delete data;
}

} // namespace orn_internal

namespace TypeConverters {

HostPoint3D toHostPoint3D(const orn::foundation::Point3D& point) { return {point.x(), point.y(), point.z()}; }

orn::foundation::Point3D fromHostPoint3D(const HostPoint3D& point)
{
    return orn::foundation::Point3D(point.x, point.y, point.z);
}

HostPoint3D eigenToHostPoint3D(const Eigen::Vector3d& point) { return {point.x(), point.y(), point.z()}; }

Eigen::Vector3d hostPointToEigen(const HostPoint3D& point) { return Eigen::Vector3d(point.x, point.y, point.z); }

} // namespace TypeConverters
