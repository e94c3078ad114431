#include "trimming/trimmed_surface/constrained_triangulation.h"

#include <algorithm>
#include <cstdint>
#include <deque>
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
        vertexTri.assign(points.size(), 0);
    }

    bool insertAll(std::string& error)
    {
        for (const int k : localityOrder()) {
            if (!insert(k)) {
                error = "Repeated point in the triangulation";
                return false;
            }
        }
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
        // One new triangle (a, b, k) per boundary edge of the cavity, in the slots the cavity
        // frees first. The outside neighbour's link back is noted (as a slot of its own list)
        // before any slot is reused.
        std::vector<Fresh>& created = createdScratch;
        created.clear();
        for (int c : cavity) {
            for (int i = 0; i < 3; ++i) {
                const int nb = tris[c].n[i];
                if (nb >= 0 && cavityOf[nb] == k)
                    continue;
                int back = -1;
                for (int j = 0; nb >= 0 && j < 3; ++j)
                    if (tris[nb].n[j] == c)
                        back = j;
                created.push_back({-1, tris[c].v[(i + 1) % 3], tris[c].v[(i + 2) % 3], nb, back});
            }
        }
        for (int c : cavity) {
            tris[c].alive = false;
            freeSlots.push_back(c);
        }
        for (Fresh& f : created) {
            if (freeSlots.empty()) {
                f.index = static_cast<int>(tris.size());
                tris.emplace_back();
            } else {
                f.index = freeSlots.back();
                freeSlots.pop_back();
            }
            tris[f.index] = {{f.a, f.b, k}, {-1, -1, f.outside}, true};
            if (f.outside >= 0)
                tris[f.outside].n[f.outsideBack] = f.index;
            vertexTri[f.a] = f.index;
            vertexTri[f.b] = f.index;
            vertexTri[k] = f.index;
        }
        startingAt.resize(points.size());
        endingAt.resize(points.size());
        for (const Fresh& f : created) {
            startingAt[f.a] = f.index;
            endingAt[f.b] = f.index;
        }
        for (const Fresh& f : created) {
            tris[f.index].n[0] = startingAt[f.b]; // across (b, k): the triangle starting at b
            tris[f.index].n[1] = endingAt[f.a];   // across (k, a): the triangle ending at a
        }
        last = created.front().index;
        return true;
    }

    int indexIn(int t, int vertex) const
    {
        for (int i = 0; i < 3; ++i)
            if (tris[t].v[i] == vertex)
                return i;
        return -1;
    }

    // Visits the triangles around vertex a through their neighbours, first one way and, should it
    // meet the outside, the other way; stops when visit returns true and gives that triangle.
    template <typename Visit>
    int aroundVertex(int a, Visit visit) const
    {
        const int start = vertexTri[a];
        int t = start;
        do {
            if (visit(t))
                return t;
            t = tris[t].n[(indexIn(t, a) + 1) % 3]; // across the edge from a to its second corner
        } while (t >= 0 && t != start);
        if (t == start)
            return -1;
        for (t = tris[start].n[(indexIn(start, a) + 2) % 3]; t >= 0; t = tris[t].n[(indexIn(t, a) + 2) % 3])
            if (visit(t))
                return t;
        return -1;
    }

    // The triangle holding the directed edge a-b, or -1.
    int triangleWithEdge(int a, int b) const
    {
        return aroundVertex(a, [&](int t) { return tris[t].v[(indexIn(t, a) + 1) % 3] == b; });
    }

    bool hasEdge(int a, int b) const { return triangleWithEdge(a, b) >= 0 || triangleWithEdge(b, a) >= 0; }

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
        bool throughPoint = false;
        const int first = aroundVertex(a, [&](int t) {
            const int i = indexIn(t, a);
            const int c = tris[t].v[(i + 1) % 3];
            const int d = tris[t].v[(i + 2) % 3];
            const double oc = orient(at(a), at(b), at(c));
            const double od = orient(at(a), at(b), at(d));
            if ((oc == 0.0 && (at(c) - at(a)).dot(at(b) - at(a)) > 0.0) ||
                (od == 0.0 && (at(d) - at(a)).dot(at(b) - at(a)) > 0.0)) {
                throughPoint = true;
                return true;
            }
            if (oc < 0.0 && od > 0.0) {
                right = c;
                left = d;
                return true;
            }
            return false;
        });
        if (first < 0 || throughPoint)
            return false;
        int across = tris[first].n[indexIn(first, a)];
        for (std::size_t steps = 0; steps <= tris.size(); ++steps) {
            crossing.emplace_back(right, left);
            if (across < 0)
                return false;
            const int e = thirdVertex(across, left, right);
            if (e == b)
                return true;
            const double oe = orient(at(a), at(b), at(e));
            if (oe == 0.0)
                return false;
            // Leave through the edge that keeps the segment between its ends: the one opposite the
            // corner being replaced.
            int& replaced = oe < 0.0 ? right : left;
            const int next = tris[across].n[indexIn(across, replaced)];
            replaced = e;
            across = next;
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

    void pointBack(int t, int from, int to)
    {
        if (t < 0)
            return;
        for (int& back : tris[t].n)
            if (back == from)
                back = to;
    }

    // Replaces the diagonal u-w of the quadrilateral of its two triangles by p-q.
    void flip(int t1, int t2, int u, int w, int p, int q)
    {
        // t1 = (u, w, p) and t2 = (w, u, q), both counter-clockwise.
        const int acrossWP = tris[t1].n[indexIn(t1, u)];
        const int acrossPU = tris[t1].n[indexIn(t1, w)];
        const int acrossUQ = tris[t2].n[indexIn(t2, w)];
        const int acrossQW = tris[t2].n[indexIn(t2, u)];
        tris[t1].v = {u, q, p};
        tris[t1].n = {t2, acrossPU, acrossUQ};
        tris[t2].v = {q, w, p};
        tris[t2].n = {acrossWP, t1, acrossQW};
        pointBack(acrossWP, t1, t2);
        pointBack(acrossUQ, t2, t1);
        vertexTri[u] = t1;
        vertexTri[p] = t1;
        vertexTri[q] = t1;
        vertexTri[w] = t2;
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
            const int t1 = triangleWithEdge(u, w);
            const int t2 = t1 < 0 ? -1 : tris[t1].n[indexIn(t1, thirdVertex(t1, u, w))];
            if (t1 < 0 || t2 < 0)
                return false;
            const int p = thirdVertex(t1, u, w);
            const int q = thirdVertex(t2, u, w);
            if (orient(at(q), at(p), at(u)) * orient(at(q), at(p), at(w)) >= 0.0) {
                crossing.emplace_back(u, w); // not convex yet: another flip may open it
                continue;
            }
            flip(t1, t2, u, w, p, q);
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
        int outside;     // the neighbour across (a, b), outside the cavity
        int outsideBack; // which of its links pointed into the cavity
    };
    std::vector<int> freeSlots; // slots of dead triangles, reused by the next cavity
    std::vector<Fresh> createdScratch;
    std::vector<int> startingAt; // per point: the new triangle whose cavity edge starts there
    std::vector<int> endingAt;
    std::vector<int> vertexTri; // per point: a live triangle with that corner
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
