#pragma once

// Curve networks for the multi-patch tests, made through the flat interface: polyhedra whose
// vertices lie on a sphere of radius R and whose edges are great-circle arcs of it (the sphere is
// the independent truth), and a flat grid of straight lines.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace tolvane_test {

// The arrays create_g2_multi_patch_surface takes.
struct NetworkArrays {
    std::vector<int> curve_ids;
    std::vector<double> points;
    std::vector<int> point_counts;
    std::vector<int> endpoints;

    int create(int* surface) const
    {
        return create_g2_multi_patch_surface(curve_ids.data(), static_cast<int>(curve_ids.size()), points.data(),
                                             point_counts.data(), endpoints.data(), surface);
    }

    void add(int curve, const Eigen::Vector3d& from, const Eigen::Vector3d& to, int start_node, int end_node)
    {
        ASSERT_GT(curve, 0);
        curve_ids.push_back(curve);
        points.insert(points.end(), {from.x(), from.y(), from.z(), to.x(), to.y(), to.z()});
        point_counts.push_back(2);
        endpoints.insert(endpoints.end(), {start_node, end_node});
    }
};

// Great-circle arcs between the given vertices (scaled onto the sphere) for every pair of them at
// the polyhedron's edge length.
inline NetworkArrays sphericalPolyhedron(std::vector<Eigen::Vector3d> vertices, double radius)
{
    double edge = 1e300;
    for (std::size_t i = 0; i < vertices.size(); ++i)
        for (std::size_t j = i + 1; j < vertices.size(); ++j)
            edge = std::min(edge, (vertices[i] - vertices[j]).norm());
    NetworkArrays network;
    for (std::size_t i = 0; i < vertices.size(); ++i)
        for (std::size_t j = i + 1; j < vertices.size(); ++j)
            if ((vertices[i] - vertices[j]).norm() < edge * (1 + 1e-9)) {
                const Eigen::Vector3d a = radius * vertices[i].normalized();
                const Eigen::Vector3d b = radius * vertices[j].normalized();
                const Eigen::Vector3d normal = a.cross(b);
                network.add(create_curve_arc_from_points(0, 0, 0, a.x(), a.y(), a.z(), b.x(), b.y(), b.z(),
                                                         normal.x(), normal.y(), normal.z()),
                            a, b, static_cast<int>(i) + 1, static_cast<int>(j) + 1);
            }
    return network;
}

inline std::vector<Eigen::Vector3d> cubeVertices()
{
    std::vector<Eigen::Vector3d> vertices;
    for (int x : {-1, 1})
        for (int y : {-1, 1})
            for (int z : {-1, 1})
                vertices.emplace_back(x, y, z);
    return vertices;
}

inline std::vector<Eigen::Vector3d> octahedronVertices()
{
    std::vector<Eigen::Vector3d> vertices;
    for (int axis = 0; axis < 3; ++axis)
        for (int sign : {-1, 1})
            vertices.push_back(sign * Eigen::Vector3d::Unit(axis));
    return vertices;
}

inline std::vector<Eigen::Vector3d> dodecahedronVertices()
{
    const double phi = (1 + std::sqrt(5.0)) / 2;
    std::vector<Eigen::Vector3d> vertices = cubeVertices();
    for (int a : {-1, 1})
        for (int b : {-1, 1}) {
            vertices.emplace_back(0, a / phi, b * phi);
            vertices.emplace_back(a / phi, b * phi, 0);
            vertices.emplace_back(a * phi, 0, b / phi);
        }
    return vertices;
}

// A cube [-1, 1]³ with its edges rounded by quarter cylinders of radius r and its corners by
// sphere octants: the flat faces' boundary lines and the corners' quarter arcs, 48 curves closing
// 6 squares, 12 four-sided strips and 8 three-sided corners. Node 3c + k + 1 lies on corner c's
// octant where it meets the face across axis k.
struct RoundedCube {
    NetworkArrays network;
    double radius = 0.0;
    std::vector<std::pair<Eigen::Vector3d, Eigen::Vector3d>> lines; // end points
    std::vector<std::pair<Eigen::Vector3d, Eigen::Vector3d>> arcs;  // end points, about arc_centres
    std::vector<Eigen::Vector3d> arc_centres;

    // Distance of a point from the nearest of the 48 curves.
    double distanceFromCurves(const Eigen::Vector3d& p) const
    {
        double nearest = 1e300;
        for (const auto& [a, b] : lines) {
            const double t = std::clamp((p - a).dot(b - a) / (b - a).squaredNorm(), 0.0, 1.0);
            nearest = std::min(nearest, (p - (a + t * (b - a))).norm());
        }
        for (std::size_t k = 0; k < arcs.size(); ++k) {
            const Eigen::Vector3d a = arcs[k].first - arc_centres[k];
            const Eigen::Vector3d b = arcs[k].second - arc_centres[k];
            const Eigen::Vector3d q = p - arc_centres[k];
            const Eigen::Vector3d plane = a.cross(b).normalized();
            if (a.cross(q).dot(plane) >= -1e-9 && q.cross(b).dot(plane) >= -1e-9)
                nearest = std::min(nearest, std::hypot(q.dot(plane), q.norm() - radius));
        }
        return nearest;
    }
};

inline RoundedCube roundedCube(double radius)
{
    RoundedCube cube;
    cube.radius = radius;
    const double inner = 1.0 - radius;
    std::vector<Eigen::Vector3d> centres;
    for (int x : {-1, 1})
        for (int y : {-1, 1})
            for (int z : {-1, 1})
                centres.emplace_back(inner * x, inner * y, inner * z);
    const auto node = [](std::size_t corner, int axis) { return static_cast<int>(3 * corner) + axis + 1; };
    const auto at = [&](std::size_t corner, int axis) {
        const Eigen::Vector3d& c = centres[corner];
        return Eigen::Vector3d(c + radius * (c(axis) > 0 ? 1.0 : -1.0) * Eigen::Vector3d::Unit(axis));
    };
    for (std::size_t c = 0; c < centres.size(); ++c)
        for (int k = 0; k < 3; ++k) {
            const int l = (k + 1) % 3;
            const Eigen::Vector3d a = at(c, k);
            const Eigen::Vector3d b = at(c, l);
            const Eigen::Vector3d normal = (a - centres[c]).cross(b - centres[c]);
            cube.network.add(create_curve_arc_from_points(centres[c].x(), centres[c].y(), centres[c].z(), a.x(), a.y(),
                                                          a.z(), b.x(), b.y(), b.z(), normal.x(), normal.y(),
                                                          normal.z()),
                             a, b, node(c, k), node(c, l));
            cube.arcs.emplace_back(a, b);
            cube.arc_centres.push_back(centres[c]);
        }
    // Lines on the flat faces: between the nodes of two corners that differ across one axis only,
    // on the face of each of the other two axes.
    for (std::size_t c = 0; c < centres.size(); ++c)
        for (std::size_t d = c + 1; d < centres.size(); ++d) {
            const Eigen::Vector3d step = centres[d] - centres[c];
            if ((step.array().abs() > 1e-12).count() != 1)
                continue;
            for (int k = 0; k < 3; ++k) {
                if (std::abs(step(k)) > 1e-12)
                    continue;
                const Eigen::Vector3d a = at(c, k);
                const Eigen::Vector3d b = at(d, k);
                cube.network.add(create_curve_line(a.x(), a.y(), a.z(), b.x(), b.y(), b.z()), a, b, node(c, k),
                                 node(d, k));
                cube.lines.emplace_back(a, b);
            }
        }
    return cube;
}

// A rows × columns grid of unit squares in the plane z = 0, nodes numbered row by row from 1.
inline NetworkArrays flatGrid(int rows, int columns)
{
    NetworkArrays network;
    auto node = [&](int i, int j) { return i * (columns + 1) + j + 1; };
    auto at = [](int i, int j) { return Eigen::Vector3d(j, i, 0); };
    for (int i = 0; i <= rows; ++i)
        for (int j = 0; j <= columns; ++j) {
            if (j < columns)
                network.add(create_curve_line(j, i, 0, j + 1, i, 0), at(i, j), at(i, j + 1), node(i, j),
                            node(i, j + 1));
            if (i < rows)
                network.add(create_curve_line(j, i, 0, j, i + 1, 0), at(i, j), at(i + 1, j), node(i, j),
                            node(i + 1, j));
        }
    return network;
}

// A 2 × 2 grid on the saddle z = c (x² − y²) over [−1, 1]²: every grid line lies on the saddle
// and is a quadratic Bézier curve exactly. Nodes numbered row by row from 1.
inline NetworkArrays saddleGrid(double c)
{
    NetworkArrays network;
    auto node = [](int i, int j) { return (i + 1) * 3 + j + 2; };
    auto at = [c](double x, double y) { return Eigen::Vector3d(x, y, c * (x * x - y * y)); };
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) {
            const double x = j;
            const double y = i;
            if (j < 1) {
                const double points[] = {x, y, c * (x * x - y * y), x + 0.5, y, c * (x * (x + 1) - y * y),
                                         x + 1, y, c * ((x + 1) * (x + 1) - y * y)};
                network.add(create_curve_bezier(points, 3), at(x, y), at(x + 1, y), node(i, j), node(i, j + 1));
            }
            if (i < 1) {
                const double points[] = {x, y, c * (x * x - y * y), x, y + 0.5, c * (x * x - y * (y + 1)),
                                         x, y + 1, c * (x * x - (y + 1) * (y + 1))};
                network.add(create_curve_bezier(points, 3), at(x, y), at(x, y + 1), node(i, j), node(i + 1, j));
            }
        }
    return network;
}

// Deletes the multi-patch surfaces a test made; the kernel's general clean-up leaves them alone.
class MultiPatchTest : public RegistryTest {
protected:
    void TearDown() override
    {
        for (int handle : made_)
            delete_g2_multi_patch_surface(handle);
        RegistryTest::TearDown();
    }

    int make(const NetworkArrays& network)
    {
        int handle = 0;
        EXPECT_EQ(network.create(&handle), 0);
        made_.push_back(handle);
        return handle;
    }

private:
    std::vector<int> made_;
};

// A network made through the flat interface (anything with create(int*)): the code, the
// surface's handle and what the refusal said.
struct Made {
    int code = 0;
    int surface = 0;
    std::string reason;
};

template <class Network>
Made made(const Network& network)
{
    Made m;
    testing::internal::CaptureStderr();
    m.code = network.create(&m.surface);
    m.reason = testing::internal::GetCapturedStderr();
    return m;
}

} // namespace tolvane_test
