/*
 * Answers whether a parameter point (u, v) lies inside, outside or on the edge of a surface cut by
 * trim loops, builds loops of standard shapes, and puts the same loops on a copied, moved or
 * reparametrised base. A query enters at classifyPoint, which with the box index enabled and three
 * loops or more goes by that index and otherwise tests each loop; both ways end in classifyAgainst
 * and share one result cache. The cache, the index and the counters are mutable members filled
 * from const methods, so dropStaleCaches has to run before either of the first two is read.
 */
#include "trimming/trimmed_surface/wire_trimmed_surface.h"

#include "curves/analytic_curves_2d.h"
#include "surfaces/curve_on_surface.h"
#include "surfaces/parameter_keeping_image.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace orn::geometry::trimmed_surface {

namespace {

// 32 points put the polygon corners 11.25 degrees apart. For a circle of radius r the chords then
// run at most r * (1 - cos(pi / 32)), about 0.0048 r, inside the true curve.
constexpr int kShapeLoopPoints = 32;

} // namespace

WireTrimmedSurface::WireTrimmedSurface(std::shared_ptr<Surface> base)
    : WireTrimmedSurface(std::move(base), TrimmedSurfaceOptions())
{
}

WireTrimmedSurface::WireTrimmedSurface(std::shared_ptr<Surface> base, const TrimmedSurfaceOptions& opts, int baseId)
    : TrimmedSurface(std::move(base), opts), baseSurfaceId(baseId)
{
}

// Common route of clone, transform, the reversals and the swap. The result is a new surface with
// empty caches and zeroed counters; the loops are added to it one by one.
std::unique_ptr<WireTrimmedSurface> WireTrimmedSurface::withLoopsOn(std::shared_ptr<Surface> base, int baseId) const
{
    // A base operation that yields null thus gives its caller null instead of a surface without a
    // base.
    if (base == nullptr)
        return nullptr;
    auto copy = std::make_unique<WireTrimmedSurface>(std::move(base), getOptions(), baseId);
    for (const TrimLoop& loop : getTrimLoops()) {
        // The orientation flag, not loopType, picks the list a loop goes into. The hole methods
        // below set the flag to false before adding, which keeps their loops among the holes here.
        if (loop.isCounterClockwise)
            copy->addOuterLoop(loop);
        else
            copy->addInnerLoop(loop);
    }
    return copy;
}

// The copy shares this surface's base object, so the registry handle still names the right surface
// and is kept.
std::unique_ptr<Surface> WireTrimmedSurface::clone() const { return withLoopsOn(getBaseSurface(), baseSurfaceId); }

std::unique_ptr<Surface> WireTrimmedSurface::transform(const Transform3D& t) const
{
    // The image is a new surface that the old handle does not name, hence -1; the same holds for
    // the reversals and the swap below.
    return withLoopsOn(requireImageAtSameParameters(*getBaseSurface(), t, "A trimmed surface"), -1);
}

std::unique_ptr<Surface> WireTrimmedSurface::reverseU() const { return withLoopsOn(getBaseSurface()->reverseU(), -1); }
std::unique_ptr<Surface> WireTrimmedSurface::reverseV() const { return withLoopsOn(getBaseSurface()->reverseV(), -1); }
std::unique_ptr<Surface> WireTrimmedSurface::swapUV() const { return withLoopsOn(getBaseSurface()->swapUV(), -1); }

// ---- Classification ---------------------------------------------------------------------------

void WireTrimmedSurface::dropStaleCaches() const
{
    // Both counts start at zero, so a surface without loops has nothing to drop. The query and hit
    // counters are left running and cover the whole life of the object.
    if (cachedLoopCount == getNumTrimLoops())
        return;
    classificationCache.clear();
    spatialLoopIndex.clear();
    cachedLoopCount = getNumTrimLoops();
}

PointClassification WireTrimmedSurface::classifyPoint(double u, double v) const
{
    dropStaleCaches();
    // With one or two loops the index would save little, so they are tested directly.
    if (shouldUseSpatialOptimization())
        return classifyPointSpatiallyOptimized(u, v);
    const auto hit = classificationCache.find({u, v});
    if (hit != classificationCache.end())
        return hit->second;
    const PointClassification c = classifyPointWindingNumber(u, v);
    // Once the cache is full this path keeps the results it has and adds no more, whereas
    // addToClassificationCache empties a full cache and starts again.
    if (classificationCache.size() < maxCacheSize)
        classificationCache.emplace(std::make_pair(u, v), c);
    return c;
}

PointClassification WireTrimmedSurface::classifyPointSpatiallyOptimized(double u, double v) const
{
    dropStaleCaches();
    // Counted before the lookup, so hits cannot exceed queries. Queries answered by the plain path
    // of classifyPoint are not counted.
    ++totalQueries;
    const auto hit = classificationCache.find({u, v});
    if (hit != classificationCache.end()) {
        ++cacheHits;
        return hit->second;
    }
    // No loops means an untrimmed surface, inside everywhere. classifyAgainst would find no outer
    // loop in an empty list and answer OUTSIDE.
    if (getNumTrimLoops() == 0)
        return PointClassification::INSIDE;
    // An empty candidate list is a valid answer here: the point is in no loop's box, and
    // classifyAgainst makes that OUTSIDE.
    const PointClassification c = classifyAgainst(findCandidateLoops(u, v), u, v);
    addToClassificationCache(u, v, c);
    return c;
}

PointClassification WireTrimmedSurface::classifyPointWindingNumber(double u, double v) const
{
    if (getNumTrimLoops() == 0)
        return PointClassification::INSIDE;
    // Listing each index lets the plain path use the same rules as the indexed one.
    std::vector<std::size_t> all(getNumTrimLoops());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    return classifyAgainst(all, u, v);
}

PointClassification WireTrimmedSurface::classifyAgainst(const std::vector<std::size_t>& loops, double u,
                                                        double v) const
{
    const auto& trimLoops = getTrimLoops();
    const double tol = getOptions().positionTolerance;
    // positions runs parallel to loops, not to trimLoops: positions[k] belongs to
    // trimLoops[loops[k]].
    std::vector<LoopPosition> positions;
    positions.reserve(loops.size());
    for (std::size_t i : loops) {
        positions.push_back(trimLoops[i].locate(Point2D(u, v), tol));
        // Being on any loop settles the matter before roles are looked at, so the rim of a hole
        // counts as boundary and not as outside.
        if (positions.back() == LoopPosition::ON_LOOP)
            return PointClassification::ON_BOUNDARY;
    }
    const auto inside = [&](auto role) {
        for (std::size_t k = 0; k < loops.size(); ++k)
            if (role(trimLoops[loops[k]]) && positions[k] == LoopPosition::INSIDE)
                return true;
        return false;
    };
    // With an outer square [0, 10] x [0, 10] and a hole [4, 6] x [4, 6], the point (12, 2) fails
    // here, (5, 5) passes here but falls to the hole test below, and (2, 2) passes both and is
    // INSIDE.
    if (!inside([](const TrimLoop& l) { return l.playsOuterRole(); }))
        return PointClassification::OUTSIDE;
    if (inside([](const TrimLoop& l) { return l.playsInnerRole(); }))
        return PointClassification::OUTSIDE;
    // A material region adds material where it lies, which the point already has.
    return PointClassification::INSIDE;
}

// Exact: a point outside a loop's parameter box widened by the tolerance is neither inside that
// loop nor on it, so only the loops whose boxes hold the point need testing.
std::vector<std::size_t> WireTrimmedSurface::findCandidateLoops(double u, double v) const
{
    // An empty index stands for one not built yet, which is why dropStaleCaches clears it instead
    // of rebuilding it.
    if (spatialLoopIndex.empty())
        buildSpatialLoopIndex();
    const double tol = getOptions().positionTolerance;
    std::vector<std::size_t> candidates;
    for (const auto& [box, index] : spatialLoopIndex) {
        // The index is sorted by lowest v, so no later box can hold the point either. With a
        // tolerance of 0.01 and v = 2, a box starting at 2.02 ends the search.
        if (box.minPoint().y() - tol > v)
            break;
        if (box.minPoint().x() - tol <= u && u <= box.maxPoint().x() + tol && v <= box.maxPoint().y() + tol)
            candidates.push_back(index);
    }
    return candidates;
}

void WireTrimmedSurface::buildSpatialLoopIndex() const
{
    spatialLoopIndex.clear();
    const auto& loops = getTrimLoops();
    for (std::size_t i = 0; i < loops.size(); ++i) {
        const BoundingBox box = loops[i].getParameterBounds();
        // The loop number is stored beside its box because sorting moves the entries. A loop with
        // an empty box is left out and is not tested on the indexed path.
        if (!box.isEmpty())
            spatialLoopIndex.emplace_back(box, i);
    }
    std::sort(spatialLoopIndex.begin(), spatialLoopIndex.end(), [](const auto& a, const auto& b) {
        const Point3D& pa = a.first.minPoint();
        const Point3D& pb = b.first.minPoint();
        // The early exit in findCandidateLoops depends on y coming first; x only breaks ties.
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
}

void WireTrimmedSurface::addToClassificationCache(double u, double v, PointClassification c) const
{
    // With 500 results held, the next new point empties the cache and becomes its only entry,
    // which bounds the memory used.
    if (classificationCache.size() >= maxCacheSize)
        classificationCache.clear();
    classificationCache[{u, v}] = c;
}

double WireTrimmedSurface::getCacheHitRatio() const
{
    // Zero before the first query avoids 0 / 0; three hits in four queries give 0.75.
    return totalQueries == 0 ? 0.0 : static_cast<double>(cacheHits) / static_cast<double>(totalQueries);
}

// ---- Loop builders and holes ------------------------------------------------------------------

std::shared_ptr<CurveOnSurface> WireTrimmedSurface::onBase(std::unique_ptr<ParametricCurve2D> domainCurve) const
{
    return std::make_shared<CurveOnSurface>(std::shared_ptr<ParametricCurve2D>(std::move(domainCurve)), baseSurfaceId,
                                            getBaseSurface());
}

TrimLoop WireTrimmedSurface::builtLoop() const
{
    TrimLoop loop;
    loop.tolerance = getOptions().positionTolerance;
    loop.isClosed = true;
    return loop;
}

TrimLoop WireTrimmedSurface::createRectangularLoop(double uLo, double uHi, double vLo, double vHi) const
{
    TrimLoop loop = builtLoop();
    loop.points = {Point2D(uLo, vLo), Point2D(uHi, vLo), Point2D(uHi, vHi), Point2D(uLo, vHi)};
    // The modulo joins the last corner back to the first, so four corners give four edges.
    for (std::size_t i = 0; i < loop.points.size(); ++i)
        loop.curves.push_back(onBase(std::make_unique<LinearCurve2D>(loop.points[i], loop.points[(i + 1) % 4])));
    loop.isCounterClockwise = true;
    return loop;
}

TrimLoop WireTrimmedSurface::createCircularLoop(const Point2D& center, double radius) const
{
    TrimLoop loop = builtLoop();
    loop.curves.push_back(onBase(std::make_unique<CircularCurve2D>(center, radius, 0.0, 2.0 * std::numbers::pi)));
    // The last point is at 348.75 degrees; the first is not repeated, since isClosed already says
    // that the loop closes. The curve above is the exact circle, the points only approximate it.
    for (int i = 0; i < kShapeLoopPoints; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / kShapeLoopPoints;
        loop.points.emplace_back(center.x() + radius * std::cos(angle), center.y() + radius * std::sin(angle));
    }
    // The hole and surface builders below overwrite this flag, so its value matters to callers
    // that add the loop themselves.
    loop.isCounterClockwise = false;
    return loop;
}

TrimLoop WireTrimmedSurface::createEllipticalLoop(const Point2D& center, double a, double b, double rotation) const
{
    TrimLoop loop = builtLoop();
    for (int i = 0; i < kShapeLoopPoints; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / kShapeLoopPoints;
        const double x = a * std::cos(angle);
        const double y = b * std::sin(angle);
        // The point is turned in the ellipse's own axes before it is moved to the center. With a =
        // 2 and a rotation of pi / 2, the first point (2, 0) lands at center + (0, 2).
        loop.points.emplace_back(center.x() + x * std::cos(rotation) - y * std::sin(rotation),
                                 center.y() + x * std::sin(rotation) + y * std::cos(rotation));
    }
    loop.isCounterClockwise = false;
    return loop;
}

void WireTrimmedSurface::addNamedHole(TrimLoop hole, const std::string& prefix)
{
    hole.loopType = TrimLoopType::INNER_HOLE;
    hole.isCounterClockwise = false;
    // The number is the count of holes before this one, whatever their prefix: a circle and then a
    // rectangle become circular_hole_0 and rectangular_hole_1.
    hole.name = prefix + std::to_string(getNumInnerLoops());
    addInnerLoop(hole);
}

void WireTrimmedSurface::addCircularHole(const Point2D& center, double radius)
{
    addNamedHole(createCircularLoop(center, radius), "circular_hole_");
}

void WireTrimmedSurface::addRectangularHole(double uLo, double uHi, double vLo, double vHi)
{
    addNamedHole(createRectangularLoop(uLo, uHi, vLo, vHi), "rectangular_hole_");
}

void WireTrimmedSurface::addMultipleCircularHoles(const std::vector<std::pair<Point2D, double>>& holes)
{
    for (const auto& [center, radius] : holes)
        addCircularHole(center, radius);
}

void WireTrimmedSurface::addComplexMultiHolePattern(const std::vector<TrimLoop>& holes)
{
    // Each hole is taken by value, so the caller's loops stay unchanged. Names are kept as given,
    // unlike in addNamedHole.
    for (TrimLoop hole : holes) {
        hole.loopType = TrimLoopType::INNER_HOLE;
        hole.isCounterClockwise = false;
        addInnerLoop(hole);
    }
}

std::unique_ptr<WireTrimmedSurface> WireTrimmedSurface::createSurfaceWithMultipleHoles(
    std::shared_ptr<Surface> base, const TrimLoop& outer, const std::vector<TrimLoop>& holes,
    const TrimmedSurfaceOptions& options)
{
    auto surface = std::make_unique<WireTrimmedSurface>(std::move(base), options);
    TrimLoop boundary = outer;
    boundary.loopType = TrimLoopType::OUTER_BOUNDARY;
    boundary.isCounterClockwise = true;
    boundary.name = "outer_boundary";
    surface->addOuterLoop(boundary);
    for (std::size_t i = 0; i < holes.size(); ++i) {
        TrimLoop hole = holes[i];
        hole.loopType = TrimLoopType::INNER_HOLE;
        hole.isCounterClockwise = false;
        hole.name = "hole_" + std::to_string(i);
        surface->addInnerLoop(hole);
    }
    // Checked only when all loops are in, because the check concerns how they lie relative to each
    // other. On a throw the unique_ptr frees the half-made surface.
    if (!surface->validateLoopHierarchy())
        throw std::runtime_error("Invalid loop hierarchy - loops may be intersecting or improperly nested");
    return surface;
}

} // namespace orn::geometry::trimmed_surface
