// The display meshes of the interface come from the batch grid evaluation: every vertex and normal
// is, to the last bit, the point and normal the single-point functions give at the same
// parameters, and the triangles keep their layout, for B-spline, rational, Bézier and closed-form
// surfaces; boundary samples likewise.

#include "interface/registry.h"
#include "surface_test_support.h"
#include "surfaces/nurbs_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tolvane_test;

// The points come back as flat x, y, z triples with j running fastest, so point (i, j) starts at 3
// * (i * nv + j). In a 5 × 4 grid, point (2, 1) starts at 27. storeRationalSurface and the Bézier
// case both rely on this layout.
std::vector<double> wavyGrid(int nu, int nv)
{
    std::vector<double> grid;
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j)
            grid.insert(grid.end(), {1.5 * i, j + 0.2 * std::sin(i), std::sin(0.7 * i) * std::cos(0.5 * j)});
    return grid;
}

// Degree 3 × 2 over [-1, 2.5] × [0, 4] with double interior knots and weights from 0.01 to 100.
int storeRationalSurface()
{
    // A clamped knot vector holds points + degree + 1 values: 8 + 3 + 1 = 12 here and 6 + 2 + 1 =
    // 9 for V. Changing the 8 × 6 net or a degree means changing these lists with it.
    const std::vector<double> U = {-1, -1, -1, -1, 0.2, 0.7, 0.7, 1.5, 2.5, 2.5, 2.5, 2.5};
    const std::vector<double> V = {0, 0, 0, 0.8, 2.4, 2.4, 4, 4, 4};
    const std::vector<double> grid = wavyGrid(8, 6);
    std::vector<std::vector<orn::foundation::Point3D>> net(8);
    std::vector<std::vector<double>> weights(8);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 6; ++j) {
            const double* p = &grid[3 * (i * 6 + j)];
            net[i].emplace_back(p[0], p[1], p[2]);
            // The exponent stays within ±2, so the weight is positive whatever i and j are;
            // neighbours can differ by orders of magnitude, which makes the rational division
            // matter in the comparison.
            weights[i].push_back(std::pow(10.0, 2.0 * std::sin(1.3 * i + 0.9 * j)));
        }
    // The lock is taken before the registry is reached directly and is held until storeSurface has
    // returned its handle.
    orn_internal::KernelLock lock;
    return orn_internal::storeSurface(std::make_shared<orn::geometry::NurbsSurface>(net, weights, U, V, 3, 2));
}

// The name labels failures through SCOPED_TRACE. make is a plain function pointer, so a lambda
// given here must capture nothing.
struct MeshCase {
    std::string name;
    int (*make)();
};

std::vector<MeshCase> meshCases()
{
    // Building the list stores no surface; a test does that when it calls make. For the saddle, 7
    // points of degree 3 and 6 of degree 2 each leave room for exactly three interior knots, and
    // the repeated 0.5 makes a double knot in u.
    return {
        {"NonUniformBSpline", [] { return createSaddle(7, 6, 3, 2, {0.2, 0.5, 0.5}, {0.3, 0.6, 0.9}); }},
        {"RationalWildWeights", storeRationalSurface},
        {"Bezier",
         [] {
             const std::vector<double> grid = wavyGrid(5, 4);
             return create_surface_bezier(grid.data(), 5, 4);
         }},
        {"Sphere", [] { return create_surface_sphere(1.0, -2.0, 0.5, 3.0); }},
    };
}

struct Domain {
    double uMin, uMax, vMin, vMax;
};

// Success is 1 here, unlike the 0 that tessellate_surface and sample_surface_boundary give. The
// zeroed Domain keeps the result defined when the call fails, as EXPECT_EQ does not stop the test.
Domain domainOf(int handle)
{
    Domain d{};
    EXPECT_EQ(get_surface_parameter_ranges(handle, &d.uMin, &d.uMax, &d.vMin, &d.vMax), 1);
    return d;
}

// The comparison is exact on purpose: a tolerance would hide a grid evaluation that rounds
// differently from the single-point one. A NaN on either side fails, since it equals nothing.
void expectSame(const double* actual, const HostPoint3D& expected, const std::string& where)
{
    EXPECT_EQ(actual[0], expected.x) << where;
    EXPECT_EQ(actual[1], expected.y) << where;
    EXPECT_EQ(actual[2], expected.z) << where;
}

// Every cell of an nu × nv grid holds its two triangles, six corners from k1 = i · nv + j as the
// cell's own offsets name them (k2 = k1 + 1, k3 = k1 + nv, k4 = k3 + 1), in row order.
void expectCells(const std::vector<int>& indices, int nu, int nv, const std::vector<std::string>& corners)
{
    // This has to be fatal because the loops below index without a bounds check. A 17 × 12 grid
    // has 16 · 11 = 176 cells and so 1056 indices.
    ASSERT_EQ(indices.size(), 6 * static_cast<std::size_t>(nu - 1) * (nv - 1));
    std::size_t at = 0;
    for (int i = 0; i + 1 < nu; ++i)
        for (int j = 0; j + 1 < nv; ++j) {
            // With nv = 12, cell (1, 2) has k1 = 14, k2 = 15, k3 = 26 and k4 = 27.
            const int k1 = i * nv + j;
            for (const std::string& corner : corners) {
                // A corner name other than k1, k2 or k3 counts as k4, so a misspelt name in a
                // caller's list would be taken for k4.
                const int expected = corner == "k1"   ? k1
                                     : corner == "k2" ? k1 + 1
                                     : corner == "k3" ? k1 + nv
                                                      : k1 + nv + 1;
                ASSERT_EQ(indices[at++], expected) << "cell " << i << ", " << j << " corner " << corner;
            }
        }
}

class SurfaceTessellation : public RegistryTest {};

TEST_F(SurfaceTessellation, FixedGridVerticesAreTheSurfacePointsAtTheGridParameters)
{
    for (const MeshCase& c : meshCases()) {
        SCOPED_TRACE(c.name);
        const int handle = c.make();
        ASSERT_GE(handle, orn_internal::kFirstSurfaceHandle);
        const Domain d = domainOf(handle);
        // The call is given no capacities, so the buffers must match n: 23 gives 529 vertices and
        // 968 triangles, hence 2904 indices.
        constexpr int n = 23;
        std::vector<double> vertices(3 * n * n);
        std::vector<int> indices(6 * (n - 1) * (n - 1));
        int vertexCount = 0;
        int triangleCount = 0;
        ASSERT_EQ(tessellate_surface(handle, n, vertices.data(), &vertexCount, indices.data(), &triangleCount), 0);
        EXPECT_EQ(vertexCount, n * n);
        EXPECT_EQ(triangleCount, 2 * (n - 1) * (n - 1));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                // The order of operations is part of the check. The fraction i / (n - 1) is formed
                // first and then scaled; the mesh test below multiplies by i before dividing. The
                // two forms can differ in the last bit, which would break the exact comparison.
                const double u = d.uMin + (static_cast<double>(i) / (n - 1)) * (d.uMax - d.uMin);
                const double v = d.vMin + (static_cast<double>(j) / (n - 1)) * (d.vMax - d.vMin);
                expectSame(&vertices[3 * (i * n + j)], evaluate_surface_at_parameter(handle, u, v),
                           "vertex " + std::to_string(i) + ", " + std::to_string(j));
            }
        // Each cell cut along k3–k2.
        expectCells(indices, n, n, {"k1", "k3", "k2", "k3", "k4", "k2"});
    }
}

TEST_F(SurfaceTessellation, MeshVerticesAndNormalsAreTheSurfacePointsAndNormalsAtTheGridParameters)
{
    for (const MeshCase& c : meshCases()) {
        SCOPED_TRACE(c.name);
        const int handle = c.make();
        ASSERT_GE(handle, orn_internal::kFirstSurfaceHandle);
        const Domain d = domainOf(handle);
        // Unequal counts make a mix-up of the two directions show: with nv = 12, vertex (1, 0) is
        // number 12, while a swapped layout would put it at 1.
        constexpr int nu = 17;
        constexpr int nv = 12;
        std::vector<double> vertices(3 * nu * nv);
        std::vector<double> normals(vertices.size());
        std::vector<int> indices(6 * (nu - 1) * (nv - 1));
        // The capacities passed are the exact needs, 204 vertices and 1056 indices, so a buffer
        // that just fits must be accepted. On success the call returns the vertex count, not 0.
        ASSERT_EQ(get_surface_tessellation_data(handle, vertices.data(), normals.data(), indices.data(), nu * nv,
                                                static_cast<int>(indices.size()), nu, nv),
                  nu * nv);
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < nv; ++j) {
                const double u = d.uMin + ((d.uMax - d.uMin) * i) / (nu - 1);
                const double v = d.vMin + ((d.vMax - d.vMin) * j) / (nv - 1);
                const std::string where = "sample " + std::to_string(i) + ", " + std::to_string(j);
                // Points and normals share one layout, so the same offset serves both arrays.
                const int k = 3 * (i * nv + j);
                expectSame(&vertices[k], evaluate_surface_at_parameter(handle, u, v), where);
                expectSame(&normals[k], get_surface_normal_at_parameter(handle, u, v), where);
            }
        // Each cell the quad (k1, k3, k4, k2) split along k1–k4 (an odd count of cells a row).
        expectCells(indices, nu, nv, {"k1", "k3", "k4", "k1", "k4", "k2"});
    }
}

TEST_F(SurfaceTessellation, BoundarySamplesAreTheSurfacePointsOnTheBoundary)
{
    for (const MeshCase& c : meshCases()) {
        SCOPED_TRACE(c.name);
        const int handle = c.make();
        const Domain d = domainOf(handle);
        constexpr int n = 9;
        for (int boundary = 0; boundary < 4; ++boundary) {
            std::vector<double> points(3 * n);
            std::vector<double> parameters(n);
            ASSERT_EQ(sample_surface_boundary(handle, boundary, n, points.data(), parameters.data()), 0);
            for (int i = 0; i < n; ++i) {
                // The parameter is taken as the call reports it, which ties every point to its own
                // parameter without fixing the spacing. The two ends are pinned after the loop.
                const double t = parameters[i];
                // Boundaries 0 and 1 hold v at its minimum and maximum while t runs in u; 2 and 3
                // hold u and let t run in v.
                const double u = boundary == 2 ? d.uMin : boundary == 3 ? d.uMax : t;
                const double v = boundary == 0 ? d.vMin : boundary == 1 ? d.vMax : t;
                expectSame(&points[3 * i], evaluate_surface_at_parameter(handle, u, v),
                           "boundary " + std::to_string(boundary) + ", sample " + std::to_string(i));
            }
            EXPECT_EQ(parameters.front(), boundary < 2 ? d.uMin : d.vMin);
            EXPECT_EQ(parameters.back(), boundary < 2 ? d.uMax : d.vMax);
        }
    }
}

TEST_F(SurfaceTessellation, MeshRefusesBuffersTooSmallBeforeWritingAnything)
{
    const int handle = createSaddle(5, 5, 3, 3);
    std::vector<double> vertices(3 * 100, -7.0);
    std::vector<double> normals(vertices.size(), -7.0);
    // A 10 × 10 grid needs 100 vertices and 6 · 81 = 486 indices. Vertices and normals fit exactly
    // and the indices are one short, so the index check alone can refuse. The fill of -7 shows
    // whether anything was written before the refusal.
    std::vector<int> indices(6 * 81 - 1, -7);
    EXPECT_EQ(get_surface_tessellation_data(handle, vertices.data(), normals.data(), indices.data(), 100,
                                            static_cast<int>(indices.size()), 10, 10),
              -5);
    EXPECT_EQ(lastErrorText(), "Insufficient index buffer size");
    EXPECT_EQ(vertices[0], -7.0);
    EXPECT_EQ(indices[0], -7);
}

} // namespace
