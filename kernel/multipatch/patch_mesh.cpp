#include "multipatch/patch_mesh.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace tolvane::g2_system::gregory_patch {

namespace {

using Triangle = std::array<int, 3>;

// How well a triangle follows the surface's way: its area vector along the sum of its corners'
// normals, over the sum of its sides' squares; negative where it turns over, zero where it has no
// area. Scaled so, a sliver reads as facing little whatever its size, and triangles of cells of
// different sizes compare. The sum, not each corner's normal, judges it: beside the tip of a thin
// piece far out, a corner's normal, read from differences at a fixed step, can stand turned over
// where the patch round it does not.
class Facing {
public:
    Facing(const std::vector<Eigen::Vector3d>& points, const std::vector<Eigen::Vector3d>& normals)
        : points_(points), normals_(normals)
    {
    }

    double operator()(const Triangle& t) const
    {
        const auto at = [&](int k) { return points_[static_cast<std::size_t>(t[static_cast<std::size_t>(k)])]; };
        const Eigen::Vector3d area = (at(1) - at(0)).cross(at(2) - at(0));
        const double sides = (at(1) - at(0)).squaredNorm() + (at(2) - at(1)).squaredNorm() + (at(0) - at(2)).squaredNorm();
        if (!(sides > 0.0))
            return 0.0;
        Eigen::Vector3d normal = Eigen::Vector3d::Zero();
        for (int k : t)
            normal += normals_[static_cast<std::size_t>(k)];
        return area.dot(normal) / sides;
    }

private:
    const std::vector<Eigen::Vector3d>& points_;
    const std::vector<Eigen::Vector3d>& normals_;
};

bool holds(const Triangle& t, int vertex)
{
    return std::find(t.begin(), t.end(), vertex) != t.end();
}

// Flips the edges of triangles that do not face the surface's way, each onto the other diagonal
// of the quadrilateral it shares with its neighbour, where that raises the worse facing of the
// two. Every flip raises the least facing of its pair, so the sorted facings rise at each one and
// the flipping ends; a triangle left turned has no such flip.
void flipTurnedTriangles(const Facing& facing, std::size_t vertex_count, std::vector<Triangle>& triangles)
{
    std::vector<int> turned;
    for (std::size_t t = 0; t < triangles.size(); ++t)
        if (!(facing(triangles[t]) > 0.0))
            turned.push_back(static_cast<int>(t));
    if (turned.empty())
        return;
    std::vector<std::vector<int>> around(vertex_count);
    for (std::size_t t = 0; t < triangles.size(); ++t)
        for (int k : triangles[t])
            around[static_cast<std::size_t>(k)].push_back(static_cast<int>(t));
    // The triangle other than `except` with both vertices, or -1.
    const auto sharing = [&](int a, int b, int except) {
        for (int t : around[static_cast<std::size_t>(a)])
            if (t != except && holds(triangles[static_cast<std::size_t>(t)], b))
                return t;
        return -1;
    };
    const auto drop = [&](int vertex, int t) { std::erase(around[static_cast<std::size_t>(vertex)], t); };
    const auto add = [&](int vertex, int t) { around[static_cast<std::size_t>(vertex)].push_back(t); };
    // The best flip of one of t's edges, and the neighbour it flips with.
    struct Flip {
        int neighbour = -1;
        Triangle first;
        Triangle second;
        double worse = 0.0;
    };
    const auto bestFlip = [&](int t) {
        const Triangle& own = triangles[static_cast<std::size_t>(t)];
        std::optional<Flip> best;
        for (std::size_t k = 0; k < 3; ++k) {
            // t runs a → b → c; its neighbour across a b runs b → a → d.
            const int a = own[k];
            const int b = own[(k + 1) % 3];
            const int c = own[(k + 2) % 3];
            const int neighbour = sharing(a, b, t);
            if (neighbour < 0)
                continue;
            const Triangle& other = triangles[static_cast<std::size_t>(neighbour)];
            const int d = other[0] + other[1] + other[2] - a - b;
            if (sharing(c, d, -1) >= 0)
                continue;
            const Flip flip{neighbour, {a, d, c}, {d, b, c}, std::min(facing({a, d, c}), facing({d, b, c}))};
            if (flip.worse > std::min(facing(own), facing(other)) && (!best || flip.worse > best->worse))
                best = flip;
        }
        return best;
    };
    for (bool flipped = true; flipped;) {
        flipped = false;
        std::vector<int> left;
        for (int t : turned) {
            if (facing(triangles[static_cast<std::size_t>(t)]) > 0.0)
                continue;
            const std::optional<Flip> flip = bestFlip(t);
            if (!flip) {
                left.push_back(t);
                continue;
            }
            // a leaves the neighbour, b leaves t, and c and d each join the other triangle.
            const int a = flip->first[0];
            const int b = flip->second[1];
            const int c = flip->first[2];
            const int d = flip->first[1];
            drop(a, flip->neighbour);
            drop(b, t);
            add(c, flip->neighbour);
            add(d, t);
            triangles[static_cast<std::size_t>(t)] = flip->first;
            triangles[static_cast<std::size_t>(flip->neighbour)] = flip->second;
            left.insert(left.end(), {t, flip->neighbour});
            flipped = true;
        }
        std::sort(left.begin(), left.end());
        left.erase(std::unique(left.begin(), left.end()), left.end());
        turned = std::move(left);
    }
}

} // namespace

void tessellate_patch(const GregoryPatch& patch, int n_u, int n_v, std::vector<Eigen::Vector3d>& points,
                      std::vector<Eigen::Vector3d>& normals, std::vector<std::array<int, 3>>& triangles)
{
    if (n_u < 2 || n_v < 2)
        throw std::invalid_argument("a tessellation needs at least two points each way");
    points.clear();
    normals.clear();
    triangles.clear();
    points.reserve(static_cast<std::size_t>(n_u) * static_cast<std::size_t>(n_v));
    normals.reserve(points.capacity());
    for (int j = 0; j < n_v; ++j)
        for (int i = 0; i < n_u; ++i) {
            const double u = static_cast<double>(i) / (n_u - 1);
            const double v = static_cast<double>(j) / (n_v - 1);
            points.push_back(patch.evaluate(u, v));
            normals.push_back(patch.evaluate_normal(u, v));
        }
    const Facing facing(points, normals);
    triangles.reserve(static_cast<std::size_t>(2 * (n_u - 1) * (n_v - 1)));
    for (int j = 0; j + 1 < n_v; ++j)
        for (int i = 0; i + 1 < n_u; ++i) {
            const int k00 = j * n_u + i;
            const int k10 = k00 + 1;
            const int k11 = (j + 1) * n_u + i + 1;
            const int k01 = (j + 1) * n_u + i;
            // The diagonal whose worse triangle faces the surface's way better: where a domain
            // mapping flattens a cell (the square's corners on a polygon's side), the other one
            // would give a triangle turned over or of no area.
            if (std::min(facing({k00, k10, k11}), facing({k00, k11, k01})) >=
                std::min(facing({k00, k10, k01}), facing({k10, k11, k01}))) {
                triangles.push_back({k00, k10, k11});
                triangles.push_back({k00, k11, k01});
            } else {
                triangles.push_back({k00, k10, k01});
                triangles.push_back({k10, k11, k01});
            }
        }
    flipTurnedTriangles(facing, points.size(), triangles);
}

} // namespace tolvane::g2_system::gregory_patch
