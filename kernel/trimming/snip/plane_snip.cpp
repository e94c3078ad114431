#include "trimming/snip/plane_snip.h"

#include "surfaces/surface.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_map>

namespace orn::geometry::snip {

using foundation::Point2D;
using foundation::Point3D;
using foundation::Vector3D;

namespace {

constexpr int kBisectionSteps = 60;
// The cut between neighbouring cut points follows the plane to this share of the surface's size
// (at least 1), in at most 2^kCutDepth chords.
constexpr double kCutTolerance = 1e-6;
constexpr int kCutDepth = 16;
constexpr int kNewtonSteps = 12;
constexpr double kSamePoint = 1e-13;

// Points of the construction: grid nodes and cut points on grid edges, each with one id so that
// neighbouring cells (and both sides) share them exactly.
class CutGrid {
public:
    CutGrid(const Surface& s, const Point3D& p, const Vector3D& n, int count)
        : surface(s), point(p), normal(n), resolution(count), domain(s.getParameterDomain())
    {
        const BoundingBox box = s.getBoundingBox();
        tolerance = kCutTolerance * (box.isEmpty() ? 1.0 : std::max(1.0, box.diagonal().magnitude()));
        front.resize(static_cast<std::size_t>(count) * count);
        for (int i = 0; i < count; ++i)
            for (int j = 0; j < count; ++j)
                front[node(i, j)] = distance(uAt(i), vAt(j)) >= 0.0;
    }

    // Boundary of one side's region as directed edges between point ids, material on the left.
    std::vector<std::vector<Point2D>> loops(bool frontSide)
    {
        std::map<std::int64_t, std::int64_t> next;
        for (int i = 0; i + 1 < resolution; ++i)
            for (int j = 0; j + 1 < resolution; ++j)
                addCell(i, j, frontSide, next);
        std::vector<std::vector<Point2D>> result;
        while (!next.empty()) {
            std::vector<Point2D> loop;
            std::int64_t id = next.begin()->first;
            while (next.count(id) != 0) {
                // A cut point on a node where the distance vanishes repeats that node.
                const Point2D p = position(id);
                if (loop.empty() || loop.back().squaredDistanceTo(p) > kSamePoint * kSamePoint)
                    loop.push_back(p);
                const std::int64_t following = next.at(id);
                if (id < 0 && following < 0 && !onDomainEdge(id, following))
                    for (const Point2D& q : cutBetweenPoints(id, following))
                        loop.push_back(q);
                next.erase(id);
                id = following;
            }
            if (loop.size() > 1 && loop.back().squaredDistanceTo(loop.front()) <= kSamePoint * kSamePoint)
                loop.pop_back();
            if (loop.size() >= 3)
                result.push_back(std::move(loop));
        }
        return result;
    }

private:
    double uAt(int i) const { return domain.uMin + domain.uLength() * i / (resolution - 1); }
    double vAt(int j) const { return domain.vMin + domain.vLength() * j / (resolution - 1); }
    std::size_t node(int i, int j) const { return static_cast<std::size_t>(i) * resolution + j; }
    double distance(double u, double v) const { return planeDistance(surface, point, normal, Point2D(u, v)); }
    bool isFront(int i, int j) const { return front[node(i, j)]; }

    // Node ids are non-negative; a cut point on the edge from node a to node b (a < b) is -(1 + a·N² + b).
    std::int64_t nodeId(int i, int j) const { return static_cast<std::int64_t>(node(i, j)); }
    std::int64_t cutId(std::int64_t a, std::int64_t b) const
    {
        const std::int64_t total = static_cast<std::int64_t>(resolution) * resolution;
        return -(1 + std::min(a, b) * total + std::max(a, b));
    }

    Point2D position(std::int64_t id)
    {
        if (id >= 0)
            return Point2D(uAt(static_cast<int>(id / resolution)), vAt(static_cast<int>(id % resolution)));
        const auto found = cuts.find(id);
        return found->second;
    }

    // The cut point between two neighbouring nodes of different sides, found once.
    std::int64_t cutBetween(int i0, int j0, int i1, int j1)
    {
        const std::int64_t id = cutId(nodeId(i0, j0), nodeId(i1, j1));
        if (cuts.count(id) != 0)
            return id;
        // Bisect from the node with the smaller id so that the point does not depend on the cell.
        if (nodeId(i1, j1) < nodeId(i0, j0)) {
            std::swap(i0, i1);
            std::swap(j0, j1);
        }
        cuts.emplace(id, planeCrossing(surface, point, normal, Point2D(uAt(i0), vAt(j0)), Point2D(uAt(i1), vAt(j1))));
        return id;
    }

    // The points of the cut between two neighbouring cut points, in order from the first: found
    // once for the pair, so that both sides share them.
    std::vector<Point2D> cutBetweenPoints(std::int64_t from, std::int64_t to)
    {
        const auto key = std::make_pair(std::min(from, to), std::max(from, to));
        auto found = refinedCuts.find(key);
        if (found == refinedCuts.end()) {
            std::vector<Point2D> inner;
            refineCut(position(key.first), position(key.second), 0, inner);
            found = refinedCuts.emplace(key, std::move(inner)).first;
        }
        std::vector<Point2D> points = found->second;
        if (from != key.first)
            std::reverse(points.begin(), points.end());
        return points;
    }

    // Splits the chord a-b where the surface at its middle strays from the plane by more than the
    // tolerance, at the point of the cut found from there by Newton steps along the distance's
    // gradient; a split point that cannot be found keeps the chord.
    void refineCut(const Point2D& a, const Point2D& b, int depth, std::vector<Point2D>& out) const
    {
        const Point2D middle((a.asVector() + b.asVector()) / 2.0);
        if (depth >= kCutDepth || std::abs(distance(middle.x(), middle.y())) <= tolerance)
            return;
        Point2D q = middle;
        double gap = 0.0;
        for (int step = 0; step < kNewtonSteps; ++step) {
            const SurfaceEvaluation e = surface.evaluateDerivatives(q.x(), q.y(), 1);
            if (!e.valid)
                return;
            gap = (e.point.asVector() - point.asVector()).dot(normal.asVector());
            if (std::abs(gap) <= 1e-3 * tolerance)
                break;
            const Eigen::Vector2d gradient(e.du.asVector().dot(normal.asVector()), e.dv.asVector().dot(normal.asVector()));
            if (!(gradient.squaredNorm() > 0.0))
                return;
            const Eigen::Vector2d moved = q.asVector() - gap * gradient / gradient.squaredNorm();
            q = Point2D(std::clamp(moved.x(), domain.uMin, domain.uMax), std::clamp(moved.y(), domain.vMin, domain.vMax));
        }
        if (std::abs(distance(q.x(), q.y())) > tolerance || q.distanceTo(middle) > a.distanceTo(b))
            return;
        refineCut(a, q, depth + 1, out);
        out.push_back(q);
        refineCut(q, b, depth + 1, out);
    }

    bool onDomainEdge(std::int64_t a, std::int64_t b) const
    {
        // Both ends on one domain side: grid nodes or cut points of that side's grid edges.
        const auto sides = [&](std::int64_t id) {
            int mask = 0;
            const auto nodeSides = [&](std::int64_t n) {
                const int i = static_cast<int>(n / resolution);
                const int j = static_cast<int>(n % resolution);
                return (i == 0 ? 1 : 0) | (i == resolution - 1 ? 2 : 0) | (j == 0 ? 4 : 0) | (j == resolution - 1 ? 8 : 0);
            };
            if (id >= 0)
                return nodeSides(id);
            const std::int64_t total = static_cast<std::int64_t>(resolution) * resolution;
            const std::int64_t code = -id - 1;
            mask = nodeSides(code / total) & nodeSides(code % total);
            return mask;
        };
        return (sides(a) & sides(b)) != 0;
    }

    // The cell's part of the side, walked counter-clockwise; its edges that are cuts or lie on the
    // domain's boundary belong to the region's boundary (the others are shared with a neighbour).
    void addCell(int i, int j, bool frontSide, std::map<std::int64_t, std::int64_t>& next)
    {
        const int ci[4] = {i, i + 1, i + 1, i};
        const int cj[4] = {j, j, j + 1, j + 1};
        bool in[4];
        int inside = 0;
        for (int k = 0; k < 4; ++k) {
            in[k] = isFront(ci[k], cj[k]) == frontSide;
            inside += in[k];
        }
        if (inside == 0)
            return;
        const auto corner = [&](int k) { return nodeId(ci[k], cj[k]); };
        const auto cut = [&](int k) { return cutBetween(ci[k], cj[k], ci[(k + 1) % 4], cj[(k + 1) % 4]); };
        std::vector<std::vector<std::int64_t>> pieces(1);
        const bool saddle = inside == 2 && in[0] == in[2];
        if (saddle) {
            const double centre = distance((uAt(i) + uAt(i + 1)) / 2.0, (vAt(j) + vAt(j + 1)) / 2.0);
            const bool centreIn = (centre >= 0.0) == frontSide;
            if (!centreIn) {
                // Two separate corners of this side.
                pieces.clear();
                for (int k = 0; k < 4; ++k)
                    if (in[k])
                        pieces.push_back({cut((k + 3) % 4), corner(k), cut(k)});
            }
        }
        if (pieces.size() == 1 && pieces[0].empty()) {
            for (int k = 0; k < 4; ++k) {
                if (in[k])
                    pieces[0].push_back(corner(k));
                if (in[k] != in[(k + 1) % 4])
                    pieces[0].push_back(cut(k));
            }
        }
        for (const auto& piece : pieces) {
            for (std::size_t k = 0; k < piece.size(); ++k) {
                const std::int64_t a = piece[k];
                const std::int64_t b = piece[(k + 1) % piece.size()];
                const bool cutEdge = a < 0 && b < 0 && !onDomainEdge(a, b);
                if (cutEdge || onDomainEdge(a, b))
                    next[a] = b;
            }
        }
    }

    const Surface& surface;
    Point3D point;
    Vector3D normal;
    int resolution;
    ParameterDomain domain;
    std::vector<bool> front;
    std::unordered_map<std::int64_t, Point2D> cuts;
    std::map<std::pair<std::int64_t, std::int64_t>, std::vector<Point2D>> refinedCuts;
    double tolerance;
};

} // namespace

double planeDistance(const Surface& surface, const Point3D& point, const Vector3D& unitNormal, const Point2D& uv)
{
    const Point3D s = surface.evaluate(uv.x(), uv.y());
    return (s.asVector() - point.asVector()).dot(unitNormal.asVector());
}

Point2D planeCrossing(const Surface& surface, const Point3D& point, const Vector3D& unitNormal, Point2D a, Point2D b)
{
    const bool aFront = planeDistance(surface, point, unitNormal, a) >= 0.0;
    for (int k = 0; k < kBisectionSteps; ++k) {
        const Point2D m((a.asVector() + b.asVector()) / 2.0);
        ((planeDistance(surface, point, unitNormal, m) >= 0.0) == aFront ? a : b) = m;
    }
    return Point2D((a.asVector() + b.asVector()) / 2.0);
}

PlaneCut cutByPlane(const Surface& surface, const Point3D& point, const Vector3D& unitNormal, int resolution)
{
    CutGrid grid(surface, point, unitNormal, resolution);
    PlaneCut cut;
    cut.front.loops = grid.loops(true);
    cut.back.loops = grid.loops(false);
    return cut;
}

} // namespace orn::geometry::snip
