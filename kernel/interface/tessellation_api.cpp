// Display meshes of stored surfaces: the fixed-grid tessellation and the routed tessellation that
// hands trimmed and plate surfaces to their own modules.

#include "foundation/model_size.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"
#include "interface/trimming/trimmed_surface_display.h"
#include "surfaces/surface.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <vector>

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::ParameterDomain;
using orn::geometry::Surface;
using orn_internal::fail;
using orn_internal::findSurface;
using orn_internal::runGuarded;

namespace {

constexpr int kMinResolution = 3;
constexpr int kMaxResolution = 200;

std::int64_t gridIndexCount(int nu, int nv) { return 6LL * (nu - 1) * (nv - 1); }

enum class CellDiagonal {
    K3K2, // (k1, k3, k2), (k3, k4, k2): the fixed-grid tessellation
    K1K4, // (k1, k3, k4), (k1, k4, k2): the surface mesh's quads (k1, k3, k4, k2) split as a fan
};

// Four indices side by side, with the compiler's own element-wise operators.
using IndexQuad = int __attribute__((vector_size(16)));

// Six indices per grid cell, k = i · nv + j, wound counter-clockwise around Su x Sv so that the
// faces agree with the surface's normals. Each cell's corners are its first index plus the same
// six offsets, chosen once for the diagonal, so that two cells side by side are their first index
// plus three fixed quads of offsets: three additions and three stores, and no test.
void writeGridTriangles(int nu, int nv, int* out, CellDiagonal diagonal = CellDiagonal::K3K2)
{
    // k2 = k1 + 1, k3 = k1 + nv, k4 = k1 + nv + 1.
    const std::array<int, 6> o = diagonal == CellDiagonal::K3K2 ? std::array{0, nv, 1, nv, nv + 1, 1}
                                                                : std::array{0, nv, nv + 1, 0, nv + 1, 1};
    const IndexQuad pairA = {o[0], o[1], o[2], o[3]};
    const IndexQuad pairB = {o[4], o[5], o[0] + 1, o[1] + 1};
    const IndexQuad pairC = {o[2] + 1, o[3] + 1, o[4] + 1, o[5] + 1};
    const auto store = [&](const IndexQuad& corners) {
        std::memcpy(out, &corners, sizeof corners);
        out += 4;
    };
    for (int i = 0; i + 1 < nu; ++i) {
        const int rowEnd = (i + 1) * nv - 1; // the last index of the row starts no cell
        int k1 = i * nv;
        for (; k1 + 1 < rowEnd; k1 += 2) {
            const IndexQuad first = {k1, k1, k1, k1};
            store(first + pairA);
            store(first + pairB);
            store(first + pairC);
        }
        if (k1 < rowEnd) {
            for (int offset : o)
                *out++ = k1 + offset;
        }
    }
}

// A sample is drawn wherever the model may reach; only an undefined one (NaN, infinite, or past
// the model's size, as near a pole of a rational form) is not a point of the surface.
bool displayable(const Point3D& p) { return orn::foundation::withinModelSize(p); }

// Three coordinates stored in place: the grid writers run once per sample, where a call per point
// costs as much as the store.
inline void writeTriple(const Eigen::Vector3d& value, double* out)
{
    out[0] = value.x();
    out[1] = value.y();
    out[2] = value.z();
}

double gridParameter(double start, double end, int index, int count)
{
    return orn_internal::lerpParameter(start, end, static_cast<double>(index) / (count - 1));
}

std::vector<double> gridParameters(double start, double end, int count)
{
    std::vector<double> values(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        values[i] = gridParameter(start, end, i, count);
    return values;
}

bool isWireTrimmed(int handle)
{
    const Surface* surface = findSurface(handle);
    return surface != nullptr && surface->getTypeIdentifier() == "WireTrimmedSurface";
}

// Only the visible region of a wire-trimmed surface: its own mesh with the base surface's normals.
int tessellateTrimmed(const orn::geometry::trimmed_surface::TrimmedSurface& surface, double* vertices,
                      double* normals, int* indices, int vertexCapacity, int indexCapacity, int nu, int nv)
{
    orn_internal::TrimmedDisplayMesh mesh;
    if (const int code = orn_internal::trimmedDisplayMesh(surface, nu, nv, mesh); code != 0)
        return code;
    const std::size_t indexCount = 3 * mesh.triangles.size();
    if (mesh.points.size() > static_cast<std::size_t>(vertexCapacity))
        return fail(TOLVANE_TESSELLATION_BUFFER_TOO_SMALL, "Insufficient vertex buffer size");
    if (indexCount > static_cast<std::size_t>(indexCapacity))
        return fail(TOLVANE_TESSELLATION_BUFFER_TOO_SMALL, "Insufficient index buffer size");
    orn_internal::writeTrimmedMesh(mesh, vertices, normals, indices);
    return static_cast<int>(indexCount);
}

// The plate module's mesh over its own bounds: vertices with normals, then the grid triangles.
int tessellatePlate(int handle, const ParameterDomain& d, double* vertices, double* normals, int* indices,
                    int vertexCapacity, int indexCapacity, int nu, int nv)
{
    if (std::int64_t(nu) * nv > vertexCapacity)
        return fail(TOLVANE_TESSELLATION_BUFFER_TOO_SMALL, "Insufficient vertex buffer size");
    if (gridIndexCount(nu, nv) > indexCapacity)
        return fail(TOLVANE_TESSELLATION_BUFFER_TOO_SMALL, "Insufficient index buffer size");
    std::vector<double> points(3 * std::size_t(nu) * nv);
    std::vector<double> pointNormals(points.size());
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            const std::size_t k = 3 * (std::size_t(i) * nv + j);
            double du[3];
            double dv[3];
            if (evaluate_plate_surface(handle, gridParameter(d.uMin, d.uMax, i, nu), gridParameter(d.vMin, d.vMax, j, nv),
                                       &points[k], &pointNormals[k], du, dv) == 0)
                return fail(TOLVANE_ERROR_OPERATION_FAILED, "Plate surface evaluation failed");
        }
    }
    std::copy(points.begin(), points.end(), vertices);
    std::copy(pointNormals.begin(), pointNormals.end(), normals);
    writeGridTriangles(nu, nv, indices);
    return static_cast<int>(gridIndexCount(nu, nv));
}

} // namespace

TOLVANE_API int tessellate_surface(int handle, int resolution, double* vertices, int* vertex_count, int* indices,
                                   int* triangle_count)
{
    return runGuarded("tessellate_surface", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const Surface* surface = findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid surface handle");
        if (vertices == nullptr || vertex_count == nullptr || indices == nullptr || triangle_count == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output parameters");
        if (resolution < kMinResolution || resolution > kMaxResolution)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Resolution must be between 3 and 200");
        const int n = resolution;
        const ParameterDomain d = surface->getParameterDomain();
        const auto writeRow = [&](std::size_t i, std::span<const Point3D> row, std::span<const Vector3D>) {
            double* out = vertices + 3 * i * row.size();
            for (const Point3D& point : row) {
                // An unusable sample repeats the one before so that the grid stays complete.
                if (displayable(point))
                    writeTriple(point.asVector(), out);
                else if (out == vertices)
                    writeTriple(Eigen::Vector3d::Zero(), out);
                else
                    writeTriple(Eigen::Vector3d(out[-3], out[-2], out[-1]), out);
                out += 3;
            }
        };
        try {
            surface->evaluateGrid(gridParameters(d.uMin, d.uMax, n), gridParameters(d.vMin, d.vMax, n), false,
                                  writeRow);
        } catch (const std::exception&) {
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "Surface evaluation failed");
        }
        writeGridTriangles(n, n, indices);
        *vertex_count = n * n;
        *triangle_count = 2 * (n - 1) * (n - 1);
        return 0;
    });
}

TOLVANE_API int get_surface_tessellation_data(int handle, double* vertices, double* normals, int* indices,
                                              int vertex_capacity, int index_capacity, int u_resolution,
                                              int v_resolution)
{
    return runGuarded("get_surface_tessellation_data", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (vertices == nullptr || normals == nullptr || indices == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output arrays");
        if (vertex_capacity < 1 || index_capacity < 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Buffer capacities must be positive");
        if (u_resolution < 2 || v_resolution < 2)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Resolutions must be at least 2");

        if (isWireTrimmed(handle))
            return tessellateTrimmed(*orn_internal::findTrimmedSurface(handle), vertices, normals, indices,
                                     vertex_capacity, index_capacity, u_resolution, v_resolution);
        ParameterDomain plateBounds{0.0, 1.0, 0.0, 1.0};
        if (handle >= orn_internal::kFirstSurfaceHandle &&
            get_plate_surface_bounds(handle, &plateBounds.uMin, &plateBounds.uMax, &plateBounds.vMin,
                                     &plateBounds.vMax) != 0)
            return tessellatePlate(handle, plateBounds, vertices, normals, indices, vertex_capacity, index_capacity,
                                   u_resolution, v_resolution);

        const Surface* surface = findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid surface handle");
        // The uniform grid has u × v vertices: refuse before computing a mesh that cannot fit.
        if (std::int64_t(u_resolution) * v_resolution > vertex_capacity)
            return fail(TOLVANE_TESSELLATION_BUFFER_TOO_SMALL, "Insufficient vertex buffer size");
        if (gridIndexCount(u_resolution, v_resolution) > index_capacity)
            return fail(TOLVANE_TESSELLATION_BUFFER_TOO_SMALL, "Insufficient index buffer size");
        // The surface's own uniform mesh, evaluated in one batch straight into the caller's arrays.
        const ParameterDomain d = surface->getParameterDomain();
        const auto writeRow = [&](std::size_t i, std::span<const Point3D> points,
                                  std::span<const Vector3D> rowNormals) {
            const std::size_t first = 3 * i * points.size();
            for (std::size_t j = 0; j < points.size(); ++j) {
                writeTriple(points[j].asVector(), vertices + first + 3 * j);
                writeTriple(rowNormals[j].asVector(), normals + first + 3 * j);
            }
        };
        surface->evaluateGrid(orn::geometry::uniformSamples(d.uMin, d.uMax, u_resolution),
                              orn::geometry::uniformSamples(d.vMin, d.vMax, v_resolution), true, writeRow);
        writeGridTriangles(u_resolution, v_resolution, indices, CellDiagonal::K1K4);
        return u_resolution * v_resolution;
    });
}

TOLVANE_API int tessellate_plate_surface(int surface_handle, double* vertices, double* normals, int* indices,
                                         int vertex_capacity, int index_capacity, int u_resolution, int v_resolution)
{
    return runGuarded("tessellate_plate_surface", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (vertices == nullptr || normals == nullptr || indices == nullptr || u_resolution < 2 || v_resolution < 2)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Plate tessellation needs output arrays and resolutions of at least 2");
        ParameterDomain bounds{0.0, 1.0, 0.0, 1.0};
        if (get_plate_surface_bounds(surface_handle, &bounds.uMin, &bounds.uMax, &bounds.vMin, &bounds.vMax) == 0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Surface " + std::to_string(surface_handle) + " is not a plate patch");
        return tessellatePlate(surface_handle, bounds, vertices, normals, indices, vertex_capacity, index_capacity,
                               u_resolution, v_resolution);
    });
}

TOLVANE_API int regenerate_surface_tessellation(int handle, int u_resolution, int v_resolution)
{
    return runGuarded("regenerate_surface_tessellation", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const Surface* surface = findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid surface handle");
        if (u_resolution < 2 || v_resolution < 2 || u_resolution > 1000 || v_resolution > 1000)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Resolutions must lie between 2 and 1000 in each direction");
        surface->tessellateUniform(u_resolution, v_resolution);
        return 0;
    });
}
