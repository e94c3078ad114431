/*
 * Turns the trim loops of a surface into polygons and triangulates the part of the parameter plane
 * they leave visible. regionOutlines traces the loops; triangulateVisibleRegion then refines the
 * polygons and adds interior grid points, while visibleParameterArea uses the bare polygons. Both
 * end in triangulateOutlines, which welds meeting points, runs the constrained triangulation and
 * keeps the triangles that MaterialTest accepts. Points are referred to by index, so a point list
 * may only grow while indices into it are in use.
 */
#include "trimming/trimmed_surface/trimmed_surface_mesh.h"

#include "surfaces/curve_on_surface.h"
#include "trimming/trimmed_surface/constrained_triangulation.h"
#include "trimming/trimmed_surface/touching_outlines.h"
#include "trimming/trimmed_surface/trimmed_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <stdexcept>
#include <utility>

namespace orn::geometry::trimmed_surface {

using foundation::Point2D;

namespace {

// Grid points nearer a loop than this fraction of the grid spacing would make slivers.
constexpr double kGridClearance = 0.3;
// An absolute distance in parameter units, unlike kWeld, which is scaled by the extent; it is
// squared where it is compared with squared distances.
constexpr double kSamePoint = 1e-12;

// The loop's curves chained end to start, each chord with the curve it follows; a piece whose end
// lies nearer the chain's end than its start is taken backwards, so that curves given in either
// direction make one polygon.
TracedOutline curveChain(const TrimLoop& loop, double chordTolerance)
{
    // On return chordCurves has one entry per point: entry k is the curve followed by the chord
    // from point k to the next, the last entry being the closing chord.
    TracedOutline chain;
    const ParametricCurve2D* last = nullptr;
    for (const auto& curve : loop.curves) {
        if (curve == nullptr || curve->getDomainCurve() == nullptr)
            continue;
        std::vector<Point2D> piece = curve->getDomainCurve()->adaptiveTessellate(chordTolerance);
        if (piece.empty())
            continue;
        auto& points = chain.points;
        // The first piece keeps its own direction, since there is no chain end yet to compare it
        // with.
        if (!points.empty() &&
            points.back().squaredDistanceTo(piece.back()) < points.back().squaredDistanceTo(piece.front()))
            std::reverse(piece.begin(), piece.end());
        last = curve->getDomainCurve().get();
        for (const Point2D& p : piece)
            if (points.empty() || points.back().squaredDistanceTo(p) > kSamePoint * kSamePoint) {
                if (!points.empty())
                    chain.chordCurves.push_back(last); // the chord ending at p
                points.push_back(p);
            }
    }
    // A closed curve repeats its start as its end. Five points round a square carry four chords;
    // dropping the repeat leaves four points, the chords are cut to three, and the closing chord
    // is added back as the fourth.
    while (chain.points.size() > 1 &&
           chain.points.back().squaredDistanceTo(chain.points.front()) <= kSamePoint * kSamePoint)
        chain.points.pop_back();
    chain.chordCurves.resize(chain.points.empty() ? 0 : chain.points.size() - 1);
    if (!chain.points.empty())
        chain.chordCurves.push_back(last); // the closing chord
    return chain;
}

// Splits every edge longer than spacing into equal pieces.
std::vector<Point2D> refined(const std::vector<Point2D>& polygon, double spacing)
{
    // An edge of length 2.5 with spacing 1 gets ceil(2.5) = 3 pieces, starting at 0, 1/3 and 2/3
    // of its length. Its end point is left to the next edge, which emits it as its own start, so
    // no point is doubled. The spacing must be positive.
    std::vector<Point2D> out;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point2D& a = polygon[i];
        const Point2D& b = polygon[(i + 1) % polygon.size()];
        const int pieces = std::max(1, static_cast<int>(std::ceil(a.distanceTo(b) / spacing)));
        for (int k = 0; k < pieces; ++k)
            out.push_back(a + (b - a) * (static_cast<double>(k) / pieces));
    }
    return out;
}

// The centroid lies strictly inside a triangle of non-zero area, so when no loop crosses the
// triangle, testing this one point settles the whole of it.
Point2D centroid(const std::vector<Point2D>& points, const std::array<int, 3>& t)
{
    return Point2D((points[t[0]].asVector() + points[t[1]].asVector() + points[t[2]].asVector()) / 3.0);
}

// Loops may touch, as a hole meeting its outer loop at a point does: their meeting points, equal
// only to rounding, become one point of the triangulation. Points nearer than kWeld of the
// outlines' extent are one.
constexpr double kWeld = 1e-10;

// Largest absolute coordinate, not the width of the point set: points between 100 and 101 give
// 101, which follows the size of rounding errors there. The extent passed in is carried on, so
// calls can be chained over several outlines.
double extentOf(const std::vector<Point2D>& points, double extent)
{
    for (const Point2D& p : points)
        extent = std::max({extent, std::abs(p.x()), std::abs(p.y())});
    return extent;
}

// Hands out one index for all points that meet within the weld distance, using a hash of square
// cells instead of comparing each pair. The first point stored stands for later ones, which are
// not averaged in.
class PointWelder {
public:
    PointWelder(const std::vector<RegionOutline>& outlines, std::vector<Point2D>& target) : points(target)
    {
        double extent = 0.0;
        for (const RegionOutline& outline : outlines)
            extent = extentOf(outline.points, extent);
        // With no outlines, or all points at the origin, the extent is 0; the lower bound keeps
        // indexOf from dividing by zero.
        cell = std::max(kWeld * extent, std::numeric_limits<double>::min());
    }

    int indexOf(const Point2D& p)
    {
        const long long i = static_cast<long long>(std::floor(p.x() / cell));
        const long long j = static_cast<long long>(std::floor(p.y() / cell));
        // The cell is as wide as the weld distance, so a match can lie across a cell border but
        // never beyond the eight neighbouring cells.
        for (long long di = -1; di <= 1; ++di)
            for (long long dj = -1; dj <= 1; ++dj) {
                const auto found = cells.find(key(i + di, j + dj));
                if (found == cells.end())
                    continue;
                for (const int index : found->second)
                    if (points[static_cast<std::size_t>(index)].distanceTo(p) <= cell)
                        return index;
            }
        points.push_back(p);
        cells[key(i, j)].push_back(static_cast<int>(points.size()) - 1);
        return static_cast<int>(points.size()) - 1;
    }

private:
    // Different cells may share a key. That costs only extra comparisons, because indexOf accepts
    // a point by its real distance.
    static std::uint64_t key(long long i, long long j)
    {
        return (static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull) ^ static_cast<std::uint64_t>(j);
    }

    // The caller's vector, which must outlive the welder; the indices held in cells are positions
    // in it.
    std::vector<Point2D>& points;
    double cell = 0.0;
    std::unordered_map<std::uint64_t, std::vector<int>> cells;
};

// The outlines' points first, each outline closed by its constraints, then the extra points; the
// triangles in the material, over a compact vertex list. `material` holds the same loops as
// `outlines` with fewer points (refining splits edges without moving them), so classifying
// against it gives the same answer for less work.
VisibleRegionMesh triangulateOutlines(const std::vector<RegionOutline>& outlines, std::vector<Point2D> extra,
                                      const std::vector<RegionOutline>& material)
{
    std::vector<Point2D> points;
    std::vector<std::pair<int, int>> constraints;
    PointWelder welder(outlines, points);
    for (const RegionOutline& outline : outlines) {
        const std::size_t n = outline.points.size();
        std::vector<int> ids(n);
        for (std::size_t k = 0; k < n; ++k)
            ids[k] = welder.indexOf(outline.points[k]);
        // Welding can give neighbouring points the same index, and an edge from a point to itself
        // is no constraint. Indices 0, 1, 1, 2 give the constraints 0-1, 1-2 and 2-0.
        for (std::size_t k = 0; k < n; ++k)
            if (ids[k] != ids[(k + 1) % n])
                constraints.emplace_back(ids[k], ids[(k + 1) % n]);
    }
    // These are appended without welding, so they must already be distinct and clear of the
    // outlines. They come after the loop points, which leaves the constraint indices valid.
    points.insert(points.end(), extra.begin(), extra.end());

    VisibleRegionMesh mesh;
    // Every loop was too small to form a polygon, so nothing is visible: a successful empty mesh,
    // not an error.
    if (outlines.empty()) {
        mesh.success = true;
        return mesh;
    }
    const ConstrainedTriangulation cdt = triangulateConstrained(points, constraints);
    if (!cdt.success) {
        mesh.error = cdt.error;
        return mesh;
    }
    const MaterialTest test(material);
    std::vector<std::array<int, 3>> kept;
    for (const auto& t : cdt.triangles)
        if (test.inMaterial(centroid(points, t)))
            kept.push_back(t);
    mesh = compactMesh(points, kept);
    mesh.success = true;
    return mesh;
}

} // namespace

// The remap table holds the new index of each old point, or -1 until it is first used. Triangles
// (5,2,7) and (7,2,9) become (0,1,2) and (2,1,3) over four vertices; corner order, and so
// orientation, is kept.
VisibleRegionMesh compactMesh(const std::vector<Point2D>& points, const std::vector<std::array<int, 3>>& triangles)
{
    VisibleRegionMesh mesh;
    std::vector<int> remap(points.size(), -1);
    for (const auto& t : triangles) {
        std::array<int, 3> kept{};
        for (int k = 0; k < 3; ++k) {
            if (remap[t[k]] < 0) {
                remap[t[k]] = static_cast<int>(mesh.parameters.size());
                mesh.parameters.push_back(points[t[k]]);
            }
            kept[k] = remap[t[k]];
        }
        mesh.triangles.push_back(kept);
    }
    mesh.success = true;
    return mesh;
}

std::vector<RegionOutline> regionOutlines(const TrimmedSurface& surface, double chordTolerance)
{
    std::vector<TracedOutline> traced;
    std::vector<const TrimLoop*> tracedLoops;
    bool anyGeometry = false;
    double extent = 0.0;
    for (const TrimLoop& loop : surface.getTrimLoops()) {
        // Set before short loops are skipped, so a surface whose only loop degenerates to fewer
        // than three points shows nothing rather than its whole domain.
        anyGeometry = anyGeometry || !loop.curves.empty() || !loop.points.empty();
        TracedOutline outline = loop.curves.empty() ? TracedOutline{loop.points, {}} : curveChain(loop, chordTolerance);
        // A loop given by points alone has no curves; resizing still gives it one entry per chord,
        // so the two lists match in length.
        outline.chordCurves.resize(outline.points.size());
        if (outline.points.size() < 3)
            continue;
        extent = extentOf(outline.points, extent);
        traced.push_back(std::move(outline));
        tracedLoops.push_back(&loop);
    }
    // Works on all outlines together, with the same relative tolerance as the welder. The roles
    // are looked up by position afterwards, so traced must keep its order and length.
    separateTouchingOutlines(traced, kWeld * extent);
    std::vector<RegionOutline> outlines;
    for (std::size_t k = 0; k < traced.size(); ++k)
        outlines.push_back(
            {std::move(traced[k].points), tracedLoops[k]->playsOuterRole(), tracedLoops[k]->playsInnerRole()});
    if (!anyGeometry) {
        const ParameterDomain d = surface.getParameterDomain();
        outlines.push_back(
            {{Point2D(d.uMin, d.vMin), Point2D(d.uMax, d.vMin), Point2D(d.uMax, d.vMax), Point2D(d.uMin, d.vMax)},
             true,
             false});
    }
    return outlines;
}

MaterialTest::MaterialTest(const std::vector<RegionOutline>& outlines)
{
    double vHigh = 0.0;
    bool first = true;
    for (std::size_t k = 0; k < outlines.size(); ++k) {
        outerRole.push_back(outlines[k].outerRole ? 1 : 0);
        innerRole.push_back(outlines[k].innerRole ? 1 : 0);
        const auto& points = outlines[k].points;
        for (std::size_t i = 0; i < points.size(); ++i) {
            edges.push_back({points[i], points[(i + 1) % points.size()], static_cast<int>(k)});
            vLow = first ? points[i].y() : std::min(vLow, points[i].y());
            vHigh = first ? points[i].y() : std::max(vHigh, points[i].y());
            first = false;
        }
    }
    parity.assign(outlines.size(), 0);
    // About four edges per band, with at least one band and at most 65536: 40 edges make 10 bands.
    // Outlines of no height get a band height of 1, so that bandOf never divides by zero.
    const std::size_t count = std::clamp<std::size_t>(edges.size() / 4, 1, 1 << 16);
    bandHeight = vHigh > vLow ? (vHigh - vLow) / static_cast<double>(count) : 1.0;
    bands.resize(count);
    const auto bandOf = [&](double v) {
        return std::clamp<long>(static_cast<long>(std::floor((v - vLow) / bandHeight)), 0, static_cast<long>(count) - 1);
    };
    // An edge is entered in each band it spans, so looking in a point's own band is enough to find
    // every edge that its horizontal can cross.
    for (std::size_t e = 0; e < edges.size(); ++e) {
        const long from = bandOf(std::min(edges[e].a.y(), edges[e].b.y()));
        const long to = bandOf(std::max(edges[e].a.y(), edges[e].b.y()));
        for (long band = from; band <= to; ++band)
            bands[static_cast<std::size_t>(band)].push_back(static_cast<int>(e));
    }
}

// Flips a parity bit per outline for each edge crossed at a greater x than the point; an odd count
// means the point is inside that outline. The counts live in the shared parity buffer, so one
// MaterialTest must not be queried from two threads at once.
bool MaterialTest::inMaterial(const Point2D& p) const
{
    if (edges.empty() || p.y() < vLow || p.y() > vLow + bandHeight * static_cast<double>(bands.size()))
        return false;
    std::fill(parity.begin(), parity.end(), 0);
    const auto band = std::clamp<long>(static_cast<long>(std::floor((p.y() - vLow) / bandHeight)), 0,
                                       static_cast<long>(bands.size()) - 1);
    for (const int e : bands[static_cast<std::size_t>(band)]) {
        const Point2D& a = edges[e].a;
        const Point2D& b = edges[e].b;
        // The strict test on both ends counts a shared vertex once: at height 1, an edge from 0 to
        // 1 is not crossed but the next one from 1 to 2 is. It also rejects horizontal edges
        // before the division by b.y() - a.y().
        if ((a.y() > p.y()) != (b.y() > p.y()) && p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
            parity[edges[e].outline] ^= 1;
    }
    bool inOuter = false;
    for (std::size_t k = 0; k < parity.size(); ++k) {
        if (parity[k] == 0)
            continue;
        // A hole wins over any outer outline, whatever their order in the list.
        if (innerRole[k] != 0)
            return false;
        inOuter = inOuter || outerRole[k] != 0;
    }
    return inOuter;
}

VisibleRegionMesh triangulateVisibleRegion(const TrimmedSurface& surface, int uResolution, int vResolution)
{
    const ParameterDomain d = surface.getParameterDomain();
    // Resolutions count points, not intervals, hence the minus one and the need for at least 2. A
    // 1 by 2 domain at 11 × 11 has steps 0.1 and 0.2, so spacing 0.1, a chord tolerance of 0.005
    // and a clearance of 0.03.
    const double du = (d.uMax - d.uMin) / (uResolution - 1);
    const double dv = (d.vMax - d.vMin) / (vResolution - 1);
    const double spacing = std::min(du, dv);
    const std::vector<RegionOutline> material = regionOutlines(surface, 0.05 * spacing);
    std::vector<RegionOutline> outlines = material;
    for (RegionOutline& outline : outlines)
        outline.points = refined(outline.points, spacing);

    // Grid points in the material and clear of every loop edge.
    const double clearance = kGridClearance * spacing;
    std::vector<char> blocked(static_cast<std::size_t>(uResolution) * vResolution, 0);
    for (const RegionOutline& outline : outlines) {
        for (std::size_t k = 0; k < outline.points.size(); ++k) {
            const Point2D& a = outline.points[k];
            const Point2D& b = outline.points[(k + 1) % outline.points.size()];
            // Grid indices that may lie within the clearance of an edge's bounding box, so that
            // only those are measured. With origin 0, step 0.1, 11 points and clearance 0.03, an
            // edge from 0.42 to 0.58 gives 3 to 7. An edge far outside the domain gives first >
            // last, and the loops do not run.
            const auto cellRange = [&](double lo, double hi, double origin, double step, int count) {
                const int first = std::max(0, static_cast<int>(std::floor((lo - clearance - origin) / step)));
                const int last = std::min(count - 1, static_cast<int>(std::ceil((hi + clearance - origin) / step)));
                return std::make_pair(first, last);
            };
            const auto [i0, i1] = cellRange(std::min(a.x(), b.x()), std::max(a.x(), b.x()), d.uMin, du, uResolution);
            const auto [j0, j1] = cellRange(std::min(a.y(), b.y()), std::max(a.y(), b.y()), d.vMin, dv, vResolution);
            for (int i = i0; i <= i1; ++i)
                for (int j = j0; j <= j1; ++j)
                    if (pointSegmentDistance(Point2D(d.uMin + i * du, d.vMin + j * dv), a, b) < clearance)
                        blocked[static_cast<std::size_t>(i) * vResolution + j] = 1;
        }
    }
    // The unrefined polygons bound the same region with fewer edges to search.
    const MaterialTest test(material);
    std::vector<Point2D> grid;
    for (int i = 0; i < uResolution; ++i) {
        for (int j = 0; j < vResolution; ++j) {
            const Point2D p(d.uMin + i * du, d.vMin + j * dv);
            if (blocked[static_cast<std::size_t>(i) * vResolution + j] == 0 && test.inMaterial(p))
                grid.push_back(p);
        }
    }
    return triangulateOutlines(outlines, std::move(grid), material);
}

// No grid points are added, since they would only split triangles without changing the sum. The
// chord tolerance scales with the domain's diagonal, so curved loops are approximated equally well
// relative to the size of the domain.
double visibleParameterArea(const TrimmedSurface& surface)
{
    const ParameterDomain d = surface.getParameterDomain();
    const double diagonal = std::hypot(d.uMax - d.uMin, d.vMax - d.vMin);
    const std::vector<RegionOutline> outlines =
        regionOutlines(surface, TrimmedSurface::kAreaChordFraction * diagonal);
    const VisibleRegionMesh mesh = triangulateOutlines(outlines, {}, outlines);
    if (!mesh.success)
        throw std::runtime_error("The visible region cannot be triangulated: " + mesh.error);
    double area = 0.0;
    for (const auto& t : mesh.triangles) {
        const auto& a = mesh.parameters[t[0]];
        const auto& b = mesh.parameters[t[1]];
        const auto& c = mesh.parameters[t[2]];
        // Half the cross product of two sides; the absolute value makes the sum independent of
        // corner order.
        area += 0.5 * std::abs((b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x()));
    }
    return area;
}

} // namespace orn::geometry::trimmed_surface
