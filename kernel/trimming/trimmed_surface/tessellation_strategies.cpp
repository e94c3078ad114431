/*
 * Turns the visible part of a trimmed surface's parameter domain into triangles by one of two
 * strategies. The standard one triangulates visible grid points and loop vertices without
 * constraints and then discards triangles that fail sampled visibility and edge-length tests; the
 * constrained one delegates to triangulateVisibleRegion. The enhanced tessellator owns both and
 * picks one per surface from the configured mode and the presence of inner loops, and the factory
 * hands it out as the general strategy.
 */
#include "trimming/trimmed_surface/tessellation_strategies.h"

#include "foundation/debug_output.h"
#include "trimming/trimmed_surface/constrained_triangulation.h"
#include "trimming/trimmed_surface/trimmed_surface.h"

#include <algorithm>
#include <cmath>

namespace orn::geometry::trimmed_surface {

using foundation::Point2D;

namespace {

// Edges are probed at steps 1 to 9 of 10, that is at fractions 0.1 to 0.9; the ends are corners
// and are tested already. A gap narrower than the probe spacing can go unnoticed.
constexpr int kEdgeSamples = 10;

bool visibleAt(const TrimmedSurface& surface, const Point2D& p) { return surface.isPointVisible(p.x(), p.y()); }

// Every corner, the centre and nine points inside each edge are visible, and no edge is long.
bool keepsStandardTriangle(const TrimmedSurface& surface, const std::vector<Point2D>& points,
                           const std::array<int, 3>& t, double longEdge)
{
    // Grid points were filtered for visibility when collected, but loop vertices were not, so the
    // corners still need this test.
    for (int k : t)
        if (!visibleAt(surface, points[k]))
            return false;
    const Point2D centre((points[t[0]].asVector() + points[t[1]].asVector() + points[t[2]].asVector()) / 3.0);
    if (!visibleAt(surface, centre))
        return false;
    for (int k = 0; k < 3; ++k) {
        const Point2D& a = points[t[k]];
        const Point2D& b = points[t[(k + 1) % 3]];
        // Comes before the nine probes because it is a single distance, which spares visibility
        // tests on edges that fail anyway.
        if (a.distanceTo(b) > longEdge)
            return false;
        for (int s = 1; s < kEdgeSamples; ++s)
            if (!visibleAt(surface, a + (b - a) * (static_cast<double>(s) / kEdgeSamples)))
                return false;
    }
    return true;
}

} // namespace

VisibleRegionMesh StandardDelaunayTessellator::tessellateTriangles(const TrimmedSurface& surface, int uResolution,
                                                                   int vResolution) const
{
    const ParameterDomain d = surface.getParameterDomain();
    // Both resolutions must be at least 2, since the step divides by one less than the count: 5
    // samples over 0 to 2 give a step of 0.5 and include both ends.
    const double du = (d.uMax - d.uMin) / (uResolution - 1);
    const double dv = (d.vMax - d.vMin) / (vResolution - 1);
    std::vector<Point2D> points;
    for (int i = 0; i < uResolution; ++i)
        for (int j = 0; j < vResolution; ++j)
            if (surface.isPointVisible(d.uMin + i * du, d.vMin + j * dv))
                points.emplace_back(d.uMin + i * du, d.vMin + j * dv);
    // A loop vertex closer than this to a point already taken is left out, which avoids sliver
    // triangles beside grid points. Added vertices are compared too, so one repeated within a loop
    // or shared by two loops enters once.
    const double merge = kBoundaryMergeFactor * std::min(du, dv);
    for (const TrimLoop& loop : surface.getTrimLoops())
        for (const Point2D& vertex : loop.points)
            if (std::none_of(points.begin(), points.end(),
                             [&](const Point2D& p) { return p.distanceTo(vertex) < merge; }))
                points.push_back(vertex);

    VisibleRegionMesh mesh;
    // Too few points for a triangle is not an error: the result is an empty mesh marked
    // successful.
    if (points.size() < 3) {
        mesh.success = true;
        return mesh;
    }
    // No constraint edges are passed, so triangles may span holes or cross the trim boundary; the
    // filter below has to remove them.
    const ConstrainedTriangulation delaunay = triangulateConstrained(points, {});
    if (!delaunay.success) {
        mesh.error = delaunay.error;
        return mesh;
    }
    // The domain diagonal divided by the square root of the sample count: a 3 by 4 domain at 5 by
    // 5 gives sqrt(25 / 25) = 1, so edges longer than kLongEdgeFactor are rejected there.
    const double typical = std::sqrt((std::pow(d.uMax - d.uMin, 2) + std::pow(d.vMax - d.vMin, 2)) /
                                     (static_cast<double>(uResolution) * vResolution));
    std::vector<std::array<int, 3>> kept;
    for (const auto& t : delaunay.triangles)
        if (keepsStandardTriangle(surface, points, t, kLongEdgeFactor * typical))
            kept.push_back(t);
    return compactMesh(points, kept);
}

VisibleRegionMesh ConstrainedDelaunayTessellator::tessellateTriangles(const TrimmedSurface& surface,
                                                                      int uResolution, int vResolution) const
{
    return triangulateVisibleRegion(surface, uResolution, vResolution);
}

// With enableCDT off, constrained stays null, and the methods below treat that as a reason to use
// the standard strategy.
EnhancedDelaunayTessellator::EnhancedDelaunayTessellator(const TessellationConfig& configuration)
    : config(configuration), standard(TessellationStrategyFactory::createStandardDelaunay()),
      constrained(configuration.enableCDT ? TessellationStrategyFactory::createConstrainedDelaunay() : nullptr)
{
}

VisibleRegionMesh EnhancedDelaunayTessellator::tessellateTriangles(const TrimmedSurface& surface, int uResolution,
                                                                   int vResolution) const
{
    // The pointer is borrowed from one of the two members and must not be deleted.
    const TessellationStrategy* strategy = selectStrategy(surface);
    VisibleRegionMesh mesh = strategy->tessellateTriangles(surface, uResolution, vResolution);
    if (config.verboseLogging)
        foundation::debugPrintf("[INFO] Tessellation strategy: %s, %zu triangles\n", strategy->getStrategyName().c_str(),
                                mesh.triangles.size());
    // Only logs; the mesh is returned unchanged.
    if (config.enableValidation && hasInnerLoops(surface) && !strategy->supportsConstraints())
        foundation::debugPrintf("[WARNING] Inner loops present but strategy doesn't support constraints\n");
    return mesh;
}

// Describes what is available, not what a given surface will get: it can be true while
// selectStrategy picks the standard strategy for a surface without holes.
bool EnhancedDelaunayTessellator::supportsConstraints() const
{
    return constrained != nullptr ? constrained->supportsConstraints() : standard->supportsConstraints();
}

std::string EnhancedDelaunayTessellator::getSelectedStrategyName(const TrimmedSurface& surface) const
{
    return selectStrategy(surface)->getStrategyName();
}

// Tests only that no loop is an inner hole, so it is also true for a surface with no loops or with
// several outer ones.
bool EnhancedDelaunayTessellator::hasOnlyOuterLoop(const TrimmedSurface& surface)
{
    const auto& loops = surface.getTrimLoops();
    return std::none_of(loops.begin(), loops.end(), [](const TrimLoop& l) { return l.isInnerHole(); });
}

const TessellationStrategy* EnhancedDelaunayTessellator::selectStrategy(const TrimmedSurface& surface) const
{
    switch (config.strategyMode) {
    case TessellationMode::FORCE_STANDARD:
    case TessellationMode::LEGACY_ONLY:
        return standard.get();
    case TessellationMode::FORCE_CDT:
        // Forcing the constrained strategy still falls back to the standard one when it was not
        // created, so the result is never null.
        return constrained != nullptr ? constrained.get() : standard.get();
    default:
        // In the remaining modes, a surface with a hole gets the constrained strategy if there is
        // one, and a surface without holes gets the standard one.
        if (hasOnlyOuterLoop(surface) || constrained == nullptr)
            return standard.get();
        return constrained.get();
    }
}

std::unique_ptr<TessellationStrategy> TessellationStrategyFactory::createStrategy(const TessellationConfig& config)
{
    // The constructor calls back into the two factory methods below, which build plain strategies,
    // so there is no recursion.
    return std::make_unique<EnhancedDelaunayTessellator>(config);
}

std::unique_ptr<TessellationStrategy> TessellationStrategyFactory::createStandardDelaunay()
{
    return std::make_unique<StandardDelaunayTessellator>();
}

std::unique_ptr<TessellationStrategy> TessellationStrategyFactory::createConstrainedDelaunay()
{
    return std::make_unique<ConstrainedDelaunayTessellator>();
}

} // namespace orn::geometry::trimmed_surface
