#include "trimming/trimmed_surface/constrained_triangulation.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace orn::geometry::trimmed_surface {

using foundation::Point2D;

namespace {

// Coordinates are moved into the unit square before any predicate, so that the fixed thresholds
// below mean the same for every domain.
constexpr double kSamePoint = 1e-13;
constexpr double kSuperTriangleReach = 50.0;

double orient(const Point2D& a, const Point2D& b, const Point2D& c)
{
    return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
}

// Positive when d lies inside the circle through the counter-clockwise triangle a, b, c.
double inCircle(const Point2D& a, const Point2D& b, const Point2D& c, const Point2D& d)
{
    const double adx = a.x() - d.x(), ady = a.y() - d.y();
    const double bdx = b.x() - d.x(), bdy = b.y() - d.y();
    const double cdx = c.x() - d.x(), cdy = c.y() - d.y();
    const double ad = adx * adx + ady * ady;
    const double bd = bdx * bdx + bdy * bdy;
    const double cd = cdx * cdx + cdy * cdy;
    return adx * (bdy * cd - bd * cdy) - ady * (bdx * cd - bd * cdx) + ad * (bdx * cdy - bdy * cdx);
}

std::uint64_t edgeKey(int a, int b) { return (static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint32_t>(b); }

class Triangulator {
public:
    explicit Triangulator(const std::vector<Point2D>& input) : count(static_cast<int>(input.size()))
    {
        double minX = input.front().x(), minY = input.front().y(), maxX = minX, maxY = minY;
        for (const Point2D& p : input) {
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
        const double scale = std::max({maxX - minX, maxY - minY, 1e-300});
        for (const Point2D& p : input)
            points.emplace_back((p.x() - minX) / scale, (p.y() - minY) / scale);
        const double r = kSuperTriangleReach;
        points.emplace_back(-r, -r);
        points.emplace_back(3.0 * r, -r);
        points.emplace_back(-r, 3.0 * r);
        tris.push_back({{count, count + 1, count + 2}, {-1, -1, -1}, true});
    }

    bool insertAll(std::string& error)
    {
        for (const int k : localityOrder()) {
            if (!insert(k)) {
                error = "Repeated point in the triangulation";
                return false;
            }
        }
        edges.reserve(3 * tris.size());
        for (int t = 0; t < static_cast<int>(tris.size()); ++t)
            if (tris[t].alive)
                registerEdges(t);
        return true;
    }

    bool recover(int a, int b, std::string& error)
    {
        if (a == b) {
            error = "A constraint joins a point to itself";
            return false;
        }
        if (!hasEdge(a, b)) {
            std::deque<std::pair<int, int>> crossing;
            if (!crossingEdges(a, b, crossing) || !flipAway(a, b, crossing)) {
                error = "A trim loop edge crosses another loop or runs through a point";
                return false;
            }
        }
        constrained.insert(edgeKey(std::min(a, b), std::max(a, b)));
        return true;
    }

    std::vector<std::array<int, 3>> result() const
    {
        std::vector<std::array<int, 3>> out;
        for (const Tri& t : tris)
            if (t.alive && t.v[0] < count && t.v[1] < count && t.v[2] < count)
                out.push_back(t.v);
        return out;
    }

private:
    struct Tri {
        std::array<int, 3> v;
        std::array<int, 3> n; // n[i]: the neighbour across the edge opposite v[i]
        bool alive;
    };

    const Point2D& at(int i) const { return points[i]; }

    // The input points along a Z-order curve of the unit square they were scaled into. Points
    // inserted in given order (loop outlines first, then a grid row by row) build long thin
    // triangles whose cavities grow with every point; neighbours in space one after another keep
    // each cavity small and each walk short.
    std::vector<int> localityOrder() const
    {
        const auto spread = [](std::uint32_t v) {
            std::uint64_t x = v;
            x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
            x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
            x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0Full;
            x = (x | (x << 2)) & 0x3333333333333333ull;
            x = (x | (x << 1)) & 0x5555555555555555ull;
            return x;
        };
        const auto cell = [](double c) {
            return static_cast<std::uint32_t>(std::clamp(c, 0.0, 1.0) * 4294967295.0);
        };
        std::vector<std::pair<std::uint64_t, int>> keyed;
        keyed.reserve(static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k)
            keyed.emplace_back(spread(cell(at(k).x())) | (spread(cell(at(k).y())) << 1), k);
        std::sort(keyed.begin(), keyed.end());
        std::vector<int> order;
        order.reserve(keyed.size());
        for (const auto& entry : keyed)
            order.push_back(entry.second);
        return order;
    }

    int locate(const Point2D& p) const
    {
        int t = last;
        for (std::size_t steps = 0; steps <= tris.size(); ++steps) {
            const Tri& tri = tris[t];
            int next = -1;
            for (int i = 0; i < 3 && next < 0; ++i)
                if (orient(at(tri.v[(i + 1) % 3]), at(tri.v[(i + 2) % 3]), p) < 0.0)
                    next = tri.n[i];
            if (next < 0)
                return t;
            t = next;
        }
        // A walk that cycles on degenerate predicates: search every triangle instead.
        for (int i = 0; i < static_cast<int>(tris.size()); ++i) {
            const Tri& tri = tris[i];
            if (tri.alive && orient(at(tri.v[0]), at(tri.v[1]), p) >= 0.0 &&
                orient(at(tri.v[1]), at(tri.v[2]), p) >= 0.0 && orient(at(tri.v[2]), at(tri.v[0]), p) >= 0.0)
                return i;
        }
        return last;
    }

    bool insert(int k)
    {
        const Point2D& p = at(k);
        const int start = locate(p);
        for (int v : tris[start].v)
            if (at(v).squaredDistanceTo(p) < kSamePoint * kSamePoint)
                return false;
        // The cavity's triangles are marked with the point being inserted, so no set is needed.
        cavityOf.resize(tris.size(), -1);
        std::vector<int>& cavity = cavityScratch;
        cavity.assign(1, start);
        cavityOf[start] = k;
        for (std::size_t c = 0; c < cavity.size(); ++c) {
            for (int nb : tris[cavity[c]].n) {
                if (nb < 0 || cavityOf[nb] == k)
                    continue;
                const Tri& t = tris[nb];
                if (inCircle(at(t.v[0]), at(t.v[1]), at(t.v[2]), p) > 0.0) {
                    cavity.push_back(nb);
                    cavityOf[nb] = k;
                }
            }
        }
        // One new triangle (a, b, k) per boundary edge of the cavity. The boundary is a short
        // ring, so the new triangles find each other by a linear search over their own corners.
        std::vector<Fresh>& created = createdScratch;
        created.clear();
        for (int c : cavity) {
            for (int i = 0; i < 3; ++i) {
                const int nb = tris[c].n[i];
                if (nb >= 0 && cavityOf[nb] == k)
                    continue;
                const int a = tris[c].v[(i + 1) % 3];
                const int b = tris[c].v[(i + 2) % 3];
                const int fresh = static_cast<int>(tris.size());
                tris.push_back({{a, b, k}, {-1, -1, nb}, true});
                if (nb >= 0)
                    for (int& back : tris[nb].n)
                        if (back == c)
                            back = fresh;
                created.push_back({fresh, a, b});
            }
        }
        for (const Fresh& f : created) {
            for (const Fresh& g : created) {
                if (g.a == f.b)
                    tris[f.index].n[0] = g.index; // across (b, k): the triangle starting at b
                if (g.b == f.a)
                    tris[f.index].n[1] = g.index; // across (k, a): the triangle ending at a
            }
        }
        for (int c : cavity)
            tris[c].alive = false;
        last = created.front().index;
        return true;
    }

    void registerEdges(int t)
    {
        const auto& v = tris[t].v;
        for (int i = 0; i < 3; ++i)
            edges[edgeKey(v[i], v[(i + 1) % 3])] = t;
    }

    void unregisterEdges(int t)
    {
        const auto& v = tris[t].v;
        for (int i = 0; i < 3; ++i)
            edges.erase(edgeKey(v[i], v[(i + 1) % 3]));
    }

    bool hasEdge(int a, int b) const { return edges.count(edgeKey(a, b)) != 0 || edges.count(edgeKey(b, a)) != 0; }

    int thirdVertex(int t, int a, int b) const
    {
        for (int v : tris[t].v)
            if (v != a && v != b)
                return v;
        return -1;
    }

    // The edges the segment a-b crosses, from a to b; false when it runs through a point.
    bool crossingEdges(int a, int b, std::deque<std::pair<int, int>>& crossing) const
    {
        int right = -1;
        int left = -1;
        for (const Tri& t : tris) {
            if (!t.alive)
                continue;
            for (int i = 0; i < 3 && right < 0; ++i) {
                if (t.v[i] != a)
                    continue;
                const int c = t.v[(i + 1) % 3];
                const int d = t.v[(i + 2) % 3];
                const double oc = orient(at(a), at(b), at(c));
                const double od = orient(at(a), at(b), at(d));
                if ((oc == 0.0 && (at(c) - at(a)).dot(at(b) - at(a)) > 0.0) ||
                    (od == 0.0 && (at(d) - at(a)).dot(at(b) - at(a)) > 0.0))
                    return false;
                if (oc < 0.0 && od > 0.0) {
                    right = c;
                    left = d;
                }
            }
            if (right >= 0)
                break;
        }
        if (right < 0)
            return false;
        for (std::size_t steps = 0; steps <= tris.size(); ++steps) {
            crossing.emplace_back(right, left);
            const auto across = edges.find(edgeKey(left, right));
            if (across == edges.end())
                return false;
            const int e = thirdVertex(across->second, left, right);
            if (e == b)
                return true;
            const double oe = orient(at(a), at(b), at(e));
            if (oe == 0.0)
                return false;
            (oe < 0.0 ? right : left) = e;
        }
        return false;
    }

    bool properlyCrosses(int a, int b, int p, int q) const
    {
        if (p == a || p == b || q == a || q == b)
            return false;
        return orient(at(a), at(b), at(p)) * orient(at(a), at(b), at(q)) < 0.0 &&
               orient(at(p), at(q), at(a)) * orient(at(p), at(q), at(b)) < 0.0;
    }

    bool flipAway(int a, int b, std::deque<std::pair<int, int>>& crossing)
    {
        const std::size_t limit = 100 * (crossing.size() + 10);
        for (std::size_t round = 0; !crossing.empty(); ++round) {
            if (round > limit)
                return false;
            const auto [u, w] = crossing.front();
            crossing.pop_front();
            if (constrained.count(edgeKey(std::min(u, w), std::max(u, w))) != 0)
                return false;
            const auto first = edges.find(edgeKey(u, w));
            const auto second = edges.find(edgeKey(w, u));
            if (first == edges.end() || second == edges.end())
                return false;
            const int t1 = first->second;
            const int t2 = second->second;
            const int p = thirdVertex(t1, u, w);
            const int q = thirdVertex(t2, u, w);
            if (orient(at(q), at(p), at(u)) * orient(at(q), at(p), at(w)) >= 0.0) {
                crossing.emplace_back(u, w); // not convex yet: another flip may open it
                continue;
            }
            unregisterEdges(t1);
            unregisterEdges(t2);
            tris[t1].v = {u, q, p};
            tris[t2].v = {q, w, p};
            registerEdges(t1);
            registerEdges(t2);
            if (properlyCrosses(a, b, q, p))
                crossing.emplace_back(q, p);
        }
        return hasEdge(a, b);
    }

    int count;
    std::vector<Point2D> points;
    std::vector<Tri> tris;
    int last = 0;
    // Scratch of insert, kept between points so that inserting allocates nothing in the end.
    std::vector<int> cavityOf; // per triangle: the point whose cavity it last joined
    std::vector<int> cavityScratch;
    struct Fresh {
        int index;
        int a;
        int b;
    };
    std::vector<Fresh> createdScratch;
    std::unordered_map<std::uint64_t, int> edges; // directed edge -> the triangle holding it
    std::unordered_set<std::uint64_t> constrained;
};

} // namespace

ConstrainedTriangulation triangulateConstrained(const std::vector<Point2D>& points,
                                                const std::vector<std::pair<int, int>>& constraints)
{
    ConstrainedTriangulation out;
    if (points.size() < 3) {
        out.error = "At least three points are needed";
        return out;
    }
    Triangulator triangulator(points);
    if (!triangulator.insertAll(out.error))
        return out;
    for (const auto& [a, b] : constraints)
        if (!triangulator.recover(a, b, out.error))
            return out;
    out.triangles = triangulator.result();
    out.success = true;
    return out;
}

} // namespace orn::geometry::trimmed_surface
