/*
 * Turns a list of points into index triples: input points keep the indices 0 to n - 1 and the
 * three helper corners take n to n + 2. Each insertion tests the current triangles with inCircle
 * and rebuilds the list, so the next point sees the finished result of the last. Triangles using a
 * helper corner are dropped at the end.
 */
#include "construction/uv_delaunay.h"

#include <algorithm>
#include <map>
#include <utility>

namespace orn::geometry {

namespace {

// Positive when p lies strictly inside the circumcircle of the counter-clockwise triangle.
double inCircle(const Eigen::Vector2d& q1, const Eigen::Vector2d& q2, const Eigen::Vector2d& q3, const Eigen::Vector2d& p)
{
    const Eigen::Vector2d a = q1 - p;
    const Eigen::Vector2d b = q2 - p;
    const Eigen::Vector2d e = q3 - p;
    return a.squaredNorm() * (b.x() * e.y() - e.x() * b.y()) - b.squaredNorm() * (a.x() * e.y() - e.x() * a.y()) +
           e.squaredNorm() * (a.x() * b.y() - b.x() * a.y());
}

} // namespace

std::vector<std::array<int, 3>> delaunayTriangulation(const std::vector<foundation::Point2D>& input)
{
    const int n = static_cast<int>(input.size());
    if (n < 3) {
        return {};
    }
    std::vector<Eigen::Vector2d> p;
    Eigen::Vector2d lo = input[0].asVector();
    Eigen::Vector2d hi = lo;
    for (const auto& q : input) {
        p.push_back(q.asVector());
        lo = lo.cwiseMin(q.asVector());
        hi = hi.cwiseMax(q.asVector());
    }
    const Eigen::Vector2d centre = (lo + hi) / 2;
    // The floor of 1e-12 keeps the outer triangle from collapsing when the points coincide. A box
    // 2 wide and 1 high gives d = 6.
    const double d = 3.0 * std::max((hi - lo).maxCoeff(), 1e-12);
    p.emplace_back(centre.x() - d, centre.y() - d);
    p.emplace_back(centre.x() + d, centre.y() - d);
    p.emplace_back(centre.x(), centre.y() + d);
    // This corner order is counter-clockwise, which the sign of inCircle depends on.
    std::vector<std::array<int, 3>> triangles = {{n, n + 1, n + 2}};
    for (int i = 0; i < n; ++i) {
        std::map<std::pair<int, int>, std::pair<int, int>> boundary; // unordered pair → oriented edge
        std::vector<std::array<int, 3>> kept;
        for (const auto& t : triangles) {
            if (inCircle(p[t[0]], p[t[1]], p[t[2]], p[i]) > 0) {
                for (int k = 0; k < 3; ++k) {
                    const int s = t[k];
                    const int e = t[(k + 1) % 3];
                    const auto key = std::minmax(s, e);
                    // An edge shared by two removed triangles is met twice and cancels itself;
                    // what remains is the cavity's outline.
                    if (!boundary.erase(key)) {
                        boundary.emplace(key, std::pair{s, e});
                    }
                }
            } else {
                kept.push_back(t);
            }
        }
        for (const auto& [key, edge] : boundary) {
            // The stored direction keeps the cavity on the edge's left, so the new triangle stays
            // counter-clockwise.
            kept.push_back({edge.first, edge.second, i});
        }
        triangles = std::move(kept);
    }
    std::vector<std::array<int, 3>> result;
    for (const auto& t : triangles) {
        if (t[0] < n && t[1] < n && t[2] < n) {
            result.push_back(t);
        }
    }
    return result;
}

} // namespace orn::geometry
