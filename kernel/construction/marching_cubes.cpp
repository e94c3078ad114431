#include "construction/marching_cubes.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <unordered_map>

namespace orn::geometry {

using foundation::Point3D;
using foundation::Vector3D;

namespace {

// Corner c of a cube has offsets (c & 1, (c >> 1) & 1, (c >> 2) & 1); the six tetrahedra share the
// diagonal 0–7 and walk round it through the other corners.
constexpr std::array<std::array<int, 4>, 6> kTetrahedra = {{
    {0, 1, 3, 7}, {0, 3, 2, 7}, {0, 2, 6, 7}, {0, 6, 4, 7}, {0, 4, 5, 7}, {0, 5, 1, 7},
}};

// Where the function crosses the iso-value along the edge from p1 to p2, its values there f1 and
// f2 on either side. A straight line through the ends' values stands off the crossing by the
// function's bend across the cell, a sizeable share of a cell for any function but a distance (a
// fitted implicit function's zero set reads several hundredths of its size off at a 15-cell
// grid): the crossing is narrowed by regula falsi, halving the weight of an end kept twice
// (Illinois), until it is known to a millionth of the edge.
Point3D crossing(const std::function<double(const Point3D&)>& value, const Point3D& p1, const Point3D& p2, double f1,
                 double f2, double iso)
{
    const Eigen::Vector3d a = p1.asVector();
    const Eigen::Vector3d along = p2.asVector() - a;
    double t1 = 0.0;
    double t2 = 1.0;
    double g1 = f1 - iso;
    double g2 = f2 - iso;
    constexpr double kEdgeShare = 1e-6;
    constexpr int kMostSteps = 60;
    int moved = 0; // the end moved last: 1 or 2
    for (int step = 0; step < kMostSteps && t2 - t1 > kEdgeShare; ++step) {
        if (!(std::abs(g2 - g1) > 1e-300)) {
            break;
        }
        const double t = std::clamp(t1 - g1 * (t2 - t1) / (g2 - g1), t1, t2);
        const double g = value(Point3D(a + t * along)) - iso;
        if (g == 0.0) {
            return Point3D(a + t * along);
        }
        if ((g < 0.0) == (g1 < 0.0)) {
            t1 = t;
            g1 = g;
            if (moved == 1) {
                g2 /= 2;
            }
            moved = 1;
        } else {
            t2 = t;
            g2 = g;
            if (moved == 2) {
                g1 /= 2;
            }
            moved = 2;
        }
    }
    const double t = std::abs(g2 - g1) > 1e-300 ? std::clamp(t1 - g1 * (t2 - t1) / (g2 - g1), t1, t2) : t1;
    return Point3D(a + t * along);
}

} // namespace

std::pair<std::vector<MarchingCubes::Vertex>, std::vector<MarchingCubes::Triangle>> MarchingCubes::ExtractMesh(
    const std::function<double(const Point3D&)>& value, const std::function<Vector3D(const Point3D&)>& gradient,
    const Point3D& minCorner, const Point3D& maxCorner, int resolution, double isoValue)
{
    if (resolution < 1) {
        throw std::invalid_argument("Marching cubes needs at least one cube per axis");
    }
    const int n = resolution + 1; // grid points per axis
    const Eigen::Vector3d lo = minCorner.asVector();
    const Eigen::Vector3d step = (maxCorner.asVector() - lo) / resolution;
    const auto index = [n](int i, int j, int k) { return (static_cast<long long>(i) * n + j) * n + k; };
    const auto position = [&](long long g) {
        const int k = static_cast<int>(g % n);
        const int j = static_cast<int>((g / n) % n);
        const int i = static_cast<int>(g / (static_cast<long long>(n) * n));
        return Point3D(lo + Eigen::Vector3d(i * step.x(), j * step.y(), k * step.z()));
    };
    std::vector<double> values(static_cast<std::size_t>(n) * n * n);
    for (long long g = 0; g < static_cast<long long>(values.size()); ++g) {
        values[g] = value(position(g));
    }

    std::vector<Vertex> vertices;
    std::vector<Triangle> triangles;
    std::unordered_map<long long, int> edgeVertex; // key: lower grid index · count + higher
    const long long count = static_cast<long long>(values.size());
    const auto vertexOn = [&](long long a, long long b) {
        const long long key = std::min(a, b) * count + std::max(a, b);
        const auto found = edgeVertex.find(key);
        if (found != edgeVertex.end()) {
            return found->second;
        }
        const Point3D p = crossing(value, position(a), position(b), values[a], values[b], isoValue);
        Vector3D normal = gradient(p);
        if (normal.magnitude() > 1e-10) {
            normal = Vector3D(normal.asVector().normalized());
        }
        vertices.push_back({p, normal});
        edgeVertex.emplace(key, static_cast<int>(vertices.size()) - 1);
        return static_cast<int>(vertices.size()) - 1;
    };
    // Adds the triangle facing from the inside corners towards the outside ones.
    const auto addFacing = [&](int a, int b, int c, const Eigen::Vector3d& outward) {
        const Eigen::Vector3d pa = vertices[a].position.asVector();
        const Eigen::Vector3d normal = (vertices[b].position.asVector() - pa).cross(vertices[c].position.asVector() - pa);
        if (normal.dot(outward) < 0) {
            std::swap(b, c);
        }
        triangles.push_back({a, b, c});
    };

    for (int i = 0; i < resolution; ++i) {
        for (int j = 0; j < resolution; ++j) {
            for (int k = 0; k < resolution; ++k) {
                std::array<long long, 8> corner{};
                int below = 0;
                for (int c = 0; c < 8; ++c) {
                    corner[c] = index(i + (c & 1), j + ((c >> 1) & 1), k + ((c >> 2) & 1));
                    below += values[corner[c]] < isoValue ? 1 : 0;
                }
                if (below == 0 || below == 8) {
                    continue;
                }
                for (const auto& tet : kTetrahedra) {
                    std::vector<long long> in;
                    std::vector<long long> out;
                    for (int c : tet) {
                        (values[corner[c]] < isoValue ? in : out).push_back(corner[c]);
                    }
                    if (in.empty() || out.empty()) {
                        continue;
                    }
                    Eigen::Vector3d inCentre = Eigen::Vector3d::Zero();
                    Eigen::Vector3d outCentre = Eigen::Vector3d::Zero();
                    for (long long g : in) {
                        inCentre += position(g).asVector() / static_cast<double>(in.size());
                    }
                    for (long long g : out) {
                        outCentre += position(g).asVector() / static_cast<double>(out.size());
                    }
                    const Eigen::Vector3d outward = outCentre - inCentre;
                    if (in.size() == 1 || out.size() == 1) {
                        const long long apex = in.size() == 1 ? in[0] : out[0];
                        const auto& others = in.size() == 1 ? out : in;
                        addFacing(vertexOn(apex, others[0]), vertexOn(apex, others[1]), vertexOn(apex, others[2]), outward);
                    } else {
                        // Two inside, two outside: the quad in0-out0, in0-out1, in1-out1, in1-out0.
                        const int a = vertexOn(in[0], out[0]);
                        const int b = vertexOn(in[0], out[1]);
                        const int c = vertexOn(in[1], out[1]);
                        const int d = vertexOn(in[1], out[0]);
                        addFacing(a, b, c, outward);
                        addFacing(a, c, d, outward);
                    }
                }
            }
        }
    }
    return {std::move(vertices), std::move(triangles)};
}

} // namespace orn::geometry
