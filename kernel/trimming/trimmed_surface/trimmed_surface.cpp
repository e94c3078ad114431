/*
 * Implements the part of a trimmed surface that does not depend on its concrete kind: geometry
 * queries go to the shared base surface, while the trim loops, held in the (u, v) plane, decide
 * what is visible through the subclass's classifyPoint. Bounding box, area and loop boxes are
 * computed on first use, even from const methods, and kept behind validity flags. Methods that
 * change the loops or options therefore end in invalidateCache, which also drops the loop boxes.
 * Loop queries filter by parameter box first, and the pairwise checks then run the exact loop
 * tests on the survivors.
 */
#include "trimming/trimmed_surface/trimmed_surface.h"

#include "trimming/trimmed_surface/rectangular_trimmed_surface.h"
#include "trimming/trimmed_surface/spatial_index.h"
#include "trimming/trimmed_surface/trimmed_surface_mesh.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace orn::geometry::trimmed_surface {

namespace {

// Runs inside the member initialiser, so a null base throws before the object exists; every other
// method can then dereference baseSurface unchecked.
std::shared_ptr<Surface> requireBase(std::shared_ptr<Surface> base)
{
    if (base == nullptr)
        throw std::invalid_argument("Base surface cannot be null");
    return base;
}

// Loop parameter boxes are stored as (u, v, 0), so the query point is placed in the same z = 0
// plane.
bool boxHolds(const BoundingBox& box, double u, double v)
{
    return box.contains(Point3D(u, v, 0.0), ToleranceContext());
}

} // namespace

TrimmedSurface::TrimmedSurface(std::shared_ptr<Surface> base) : TrimmedSurface(std::move(base), TrimmedSurfaceOptions())
{
}

TrimmedSurface::TrimmedSurface(std::shared_ptr<Surface> base, const TrimmedSurfaceOptions& opts)
    : baseSurface(requireBase(std::move(base))), options(opts)
{
}

// Checks each loop on its own; whether loops meet one another is left to validateLoopHierarchy.
bool TrimmedSurface::isValid() const { return baseSurface->isValid() && validateTrimLoops(); }

Point3D TrimmedSurface::evaluate(double u, double v) const { return baseSurface->evaluate(u, v); }

SurfaceEvaluation TrimmedSurface::evaluateDerivatives(double u, double v, int order) const
{
    // Classifies the point on every call, so callers must check the returned record before using
    // it.
    if (!isPointVisible(u, v))
        return SurfaceEvaluation();
    return baseSurface->evaluateDerivatives(u, v, order);
}

BoundingBox TrimmedSurface::getBoundingBox() const
{
    if (!boundingBoxValid)
        computeBoundingBox();
    return cachedBoundingBox;
}

std::pair<double, double> TrimmedSurface::getClosestParameter(const Point3D& point) const
{
    return baseSurface->getClosestParameter(point);
}

std::unique_ptr<Surface> TrimmedSurface::trim(double a, double b, double c, double d) const
{
    // (a, b) and (c, d) are opposite corners in either order: min and max sort them before
    // clamping. With a u domain of 0 to 1, a = 0.8 and c = -0.2 give u0 = 0 and u1 = 0.8.
    const ParameterDomain domain = getParameterDomain();
    const double u0 = std::max(domain.uMin, std::min(a, c));
    const double u1 = std::min(domain.uMax, std::max(a, c));
    const double v0 = std::max(domain.vMin, std::min(b, d));
    const double v1 = std::min(domain.vMax, std::max(b, d));
    return std::make_unique<RectangularTrimmedSurface>(baseSurface, u0, u1, v0, v1, options, true, true);
}

void TrimmedSurface::applyTransformToGeometry(const Transform3D& transform)
{
    baseSurface->applyTransformToGeometry(transform);
    invalidateCache();
    invalidateSpatialIndex();
}

bool TrimmedSurface::isPointVisible(double u, double v) const
{
    // Points on a trim boundary count as visible, so the visible region includes its edges.
    const PointClassification c = classifyPoint(u, v);
    return c == PointClassification::INSIDE || c == PointClassification::ON_BOUNDARY;
}

double TrimmedSurface::computeArea() const
{
    if (!areaValid)
        computeAreaCache();
    return cachedArea;
}

void TrimmedSurface::setOptions(const TrimmedSurfaceOptions& newOptions)
{
    options = newOptions;
    invalidateCache();
}

// The reference points into the loop vector, so adding or clearing loops can leave it dangling.
const TrimLoop& TrimmedSurface::getTrimLoop(std::size_t index) const
{
    if (index >= trimLoops.size())
        throw std::out_of_range("Trim loop index out of range");
    return trimLoops[index];
}

void TrimmedSurface::appendOriented(TrimLoop loop, bool counterClockwise)
{
    // The flag must be set first, because ensureCorrectOrientation reverses the points to agree
    // with it. The cache is not touched here; each caller invalidates it after appending.
    loop.isCounterClockwise = counterClockwise;
    loop.ensureCorrectOrientation();
    trimLoops.push_back(std::move(loop));
}

void TrimmedSurface::addOuterLoop(const TrimLoop& loop)
{
    // Only the orientation is imposed and loopType stays as given, so a loop typed INNER_HOLE
    // added here plays both the outer and the inner role.
    appendOriented(loop, true);
    invalidateCache();
}

void TrimmedSurface::addInnerLoop(const TrimLoop& loop)
{
    TrimLoop hole = loop;
    hole.loopType = TrimLoopType::INNER_HOLE;
    appendOriented(std::move(hole), false);
    invalidateCache();
}

void TrimmedSurface::addMultipleInnerLoops(const std::vector<TrimLoop>& loops)
{
    for (const TrimLoop& loop : loops)
        addInnerLoop(loop);
}

void TrimmedSurface::restoreTrimLoop(TrimLoop loop)
{
    trimLoops.push_back(std::move(loop));
    invalidateCache();
}

void TrimmedSurface::clearTrimLoops()
{
    trimLoops.clear();
    invalidateCache();
}

// The outer and inner counts may add up to more than the number of loops, since one loop can play
// both roles.
std::size_t TrimmedSurface::getNumOuterLoops() const
{
    return std::count_if(trimLoops.begin(), trimLoops.end(), [](const TrimLoop& l) { return l.playsOuterRole(); });
}

std::size_t TrimmedSurface::getNumInnerLoops() const
{
    return std::count_if(trimLoops.begin(), trimLoops.end(), [](const TrimLoop& l) { return l.playsInnerRole(); });
}

std::vector<TrimLoop> TrimmedSurface::getOuterLoops() const
{
    std::vector<TrimLoop> loops;
    std::copy_if(trimLoops.begin(), trimLoops.end(), std::back_inserter(loops),
                 [](const TrimLoop& l) { return l.playsOuterRole(); });
    return loops;
}

std::vector<TrimLoop> TrimmedSurface::getInnerLoops() const
{
    std::vector<TrimLoop> loops;
    std::copy_if(trimLoops.begin(), trimLoops.end(), std::back_inserter(loops),
                 [](const TrimLoop& l) { return l.playsInnerRole(); });
    return loops;
}

bool TrimmedSurface::validateTrimLoops() const
{
    // validate comes first, so crossesItself runs only on loops that passed it.
    return std::all_of(trimLoops.begin(), trimLoops.end(),
                       [](const TrimLoop& l) { return l.validate() && !l.crossesItself(); });
}

bool TrimmedSurface::validateLoopHierarchy() const
{
    // A surface without loops passes this check. The pairwise loop comparison comes last, after
    // the tests that look at single loops.
    if (!trimLoops.empty() && getNumOuterLoops() == 0)
        return false;
    if (std::any_of(trimLoops.begin(), trimLoops.end(), [](const TrimLoop& l) { return l.crossesItself(); }))
        return false;
    return !hasIntersectingLoops();
}

std::vector<std::pair<std::size_t, std::size_t>> TrimmedSurface::findIntersectingLoops() const
{
    // Only loops whose boxes, widened by the tolerance, overlap can meet: an R-tree over the
    // index's boxes finds them for each loop, so a region of many holes costs about its hole
    // count, not its square.
    buildSpatialIndex();
    const double tol = options.positionTolerance;
    // Both the stored and the query boxes are widened, so the filter may admit pairs slightly
    // farther apart than tol; intersectsWithLoop makes the final decision.
    const auto widened = [&](const BoundingBox& box) {
        return BoundingBox(Point3D(box.minPoint().x() - tol, box.minPoint().y() - tol, 0.0),
                           Point3D(box.maxPoint().x() + tol, box.maxPoint().y() + tol, 0.0));
    };
    RTreeSpatialIndex<std::size_t> boxes;
    for (const auto& [index, box] : loopBounds)
        if (!box.isEmpty())
            boxes.insert(std::make_shared<std::size_t>(index), widened(box));
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (const auto& [i, box] : loopBounds) {
        if (box.isEmpty())
            continue;
        std::vector<std::size_t> candidates;
        // The query also returns loop i itself and every pair from both ends; keeping only j > i
        // drops the self match and reports each pair once.
        for (const auto& j : boxes.query(widened(box)))
            if (*j > i)
                candidates.push_back(*j);
        // Sorting makes the result independent of the tree's order: three loops that all meet give
        // (0, 1), (0, 2), (1, 2).
        std::sort(candidates.begin(), candidates.end());
        for (std::size_t j : candidates)
            if (trimLoops[i].intersectsWithLoop(trimLoops[j], tol))
                pairs.emplace_back(i, j);
    }
    return pairs;
}

namespace {

// Points within tol of the other loop are ON_LOOP and count for neither side, which is why mere
// contact is not taken for a crossing.
bool hasPointsOnBothSides(const TrimLoop& loop, const TrimLoop& other, double tol)
{
    bool inside = false;
    bool outside = false;
    for (const Point2D& p : TrimLoop::parameterPolygon(loop)) {
        const LoopPosition position = other.locate(p, tol);
        inside = inside || position == LoopPosition::INSIDE;
        outside = outside || position == LoopPosition::OUTSIDE;
        if (inside && outside)
            return true;
    }
    return false;
}

} // namespace

bool TrimmedSurface::hasCrossingLoops() const
{
    const double tol = options.positionTolerance;
    const auto pairs = findIntersectingLoops();
    return std::any_of(pairs.begin(), pairs.end(), [&](const auto& pair) {
        const TrimLoop& a = trimLoops[pair.first];
        const TrimLoop& b = trimLoops[pair.second];
        // Both directions are needed. When a triangle's tip pokes through a square's edge, the
        // square's corners all lie outside the triangle, and only the triangle's points fall on
        // both sides.
        return hasPointsOnBothSides(a, b, tol) || hasPointsOnBothSides(b, a, tol);
    });
}

std::vector<std::string> TrimmedSurface::getValidationErrors() const
{
    std::vector<std::string> errors;
    if (!baseSurface->isValid())
        errors.emplace_back("Base surface is invalid");
    // Each loop yields at most one message, and the self-crossing test is reached only when
    // validate succeeds. Loops that meet each other are not reported here.
    for (std::size_t i = 0; i < trimLoops.size(); ++i)
        if (!trimLoops[i].validate())
            errors.push_back("Trim loop " + std::to_string(i) + " is invalid");
        else if (trimLoops[i].crossesItself())
            errors.push_back("Trim loop " + std::to_string(i) + " crosses itself");
    return errors;
}

bool TrimmedSurface::isPointVisibleWindingNumber(double u, double v) const
{
    if (trimLoops.empty())
        return true;
    // Orientation does the work: inside a counter-clockwise outer loop the sum is 1, and inside a
    // clockwise hole within it 1 - 1 = 0, so the point is hidden.
    int winding = 0;
    for (const TrimLoop& loop : trimLoops)
        winding += computeWindingNumberForLoop(loop, Point2D(u, v));
    return winding != 0;
}

int TrimmedSurface::computeWindingNumberForLoop(const TrimLoop& loop, const Point2D& p)
{
    // Reads only the loop's stored points; fewer than three enclose nothing and contribute 0.
    return loop.points.size() < 3 ? 0 : windingNumber(loop.points, p);
}

double TrimmedSurface::isLeftOfEdge(const Point2D& a, const Point2D& b, const Point2D& p)
{
    // Cross product of the edge with the vector from a to p: positive left of the edge, negative
    // right, zero on its line. For a = (0, 0), b = (1, 0), p = (0, 1) it gives 1.
    return (b.x() - a.x()) * (p.y() - a.y()) - (p.x() - a.x()) * (b.y() - a.y());
}

void TrimmedSurface::buildSpatialIndex() const
{
    if (spatialIndexValid)
        return;
    sortedLoopIndices.clear();
    loopBounds.clear();
    for (std::size_t i = 0; i < trimLoops.size(); ++i) {
        loopBounds.emplace(i, trimLoops[i].getParameterBounds());
        sortedLoopIndices.push_back(i);
    }
    // Orders loops by the lower corner of their box, v first and then u. The comparator reads
    // loopBounds, so the map must be filled before sorting.
    std::sort(sortedLoopIndices.begin(), sortedLoopIndices.end(), [&](std::size_t a, std::size_t b) {
        const Point3D& pa = loopBounds.at(a).minPoint();
        const Point3D& pb = loopBounds.at(b).minPoint();
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    spatialIndexValid = true;
}

void TrimmedSurface::invalidateSpatialIndex() const
{
    spatialIndexValid = false;
    sortedLoopIndices.clear();
    loopBounds.clear();
}

// Both branches test every box; with three or more loops the stored boxes are reused instead of
// sampling the curves again. The order of the result differs too: by box corner with the index, by
// loop number without it, so callers should not rely on it.
template <typename Keep>
std::vector<std::size_t> TrimmedSurface::loopsWhoseBoxes(Keep keep) const
{
    std::vector<std::size_t> found;
    if (useSpatialOptimization()) {
        buildSpatialIndex();
        for (std::size_t i : sortedLoopIndices)
            if (keep(loopBounds.at(i)))
                found.push_back(i);
        return found;
    }
    for (std::size_t i = 0; i < trimLoops.size(); ++i)
        if (keep(trimLoops[i].getParameterBounds()))
            found.push_back(i);
    return found;
}

std::vector<std::size_t> TrimmedSurface::findLoopsContainingPoint(double u, double v) const
{
    return loopsWhoseBoxes([&](const BoundingBox& box) { return boxHolds(box, u, v); });
}

std::vector<std::size_t> TrimmedSurface::findLoopsInRegion(const BoundingBox& region) const
{
    return loopsWhoseBoxes([&](const BoundingBox& box) { return box.intersects(region, ToleranceContext()); });
}

double TrimmedSurface::computeDistanceToNearestBoundary(double u, double v) const
{
    std::vector<std::size_t> candidates = findLoopsContainingPoint(u, v);
    // When no box holds the point, all loops become candidates; otherwise only the loops whose
    // boxes hold it are measured, even if another centre is nearer.
    if (candidates.empty())
        for (std::size_t i = 0; i < trimLoops.size(); ++i)
            candidates.push_back(i);
    double nearest = std::numeric_limits<double>::max();
    for (std::size_t i : candidates)
        nearest = std::min(nearest, Point3D(u, v, 0.0).distanceTo(trimLoops[i].getParameterBounds().center()));
    return nearest;
}

void TrimmedSurface::invalidateCache()
{
    boundingBoxValid = false;
    areaValid = false;
    // The loop index holds the loops' boxes: a loop added, restored or cleared leaves it stale.
    invalidateSpatialIndex();
}

void TrimmedSurface::computeBoundingBox() const
{
    cachedBoundingBox = baseSurface->getBoundingBox();
    boundingBoxValid = true;
}

void TrimmedSurface::computeAreaCache() const
{
    // The flag is raised only after the area has been computed, so an exception leaves the cache
    // marked stale and the next call tries again.
    cachedArea = visibleParameterArea(*this);
    areaValid = true;
}

} // namespace orn::geometry::trimmed_surface
