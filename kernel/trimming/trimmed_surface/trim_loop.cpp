#include "trimming/trimmed_surface/trim_loop.h"

#include "surfaces/curve_on_surface.h"
#include "foundation/tolerance_context.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace orn::geometry::trimmed_surface {

using foundation::Point3D;

namespace {

constexpr int kLengthChords = 100;

double parameterAt(const CurveOnSurface& curve, int step, int steps)
{
    const auto interval = curve.getParameterInterval();
    return interval.start + step * (interval.end - interval.start) / steps;
}

std::vector<Point2D> uvSamples(const CurveOnSurface& curve, int count)
{
    std::vector<Point2D> samples;
    samples.reserve(count);
    for (int k = 0; k < count; ++k)
        samples.push_back(curve.getUVCoordinates(parameterAt(curve, k, count - 1)));
    return samples;
}

double cross(const Point2D& o, const Point2D& a, const Point2D& b)
{
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

bool segmentsWithin(const Point2D& a, const Point2D& b, const Point2D& c, const Point2D& d, double tol)
{
    if (cross(a, b, c) * cross(a, b, d) < 0.0 && cross(c, d, a) * cross(c, d, b) < 0.0)
        return true;
    return std::min({pointSegmentDistance(a, c, d), pointSegmentDistance(b, c, d), pointSegmentDistance(c, a, b),
                     pointSegmentDistance(d, a, b)}) <= tol;
}

// The edges of a closed polygon in a grid of about as many cells as edges over the polygon's box,
// each edge in every cell its box, widened by a tolerance, covers: a segment need only be compared
// with the edges in the cells its own box covers, which keeps the comparisons near linear in the
// edges however they lie (thousands of them along one line of constant u, say).
class EdgeGrid {
public:
    EdgeGrid(const std::vector<Point2D>& polygon, double tol) : polygon_(polygon), tol_(tol)
    {
        lo_[0] = hi_[0] = polygon.front().x();
        lo_[1] = hi_[1] = polygon.front().y();
        for (const Point2D& p : polygon) {
            lo_[0] = std::min(lo_[0], p.x());
            lo_[1] = std::min(lo_[1], p.y());
            hi_[0] = std::max(hi_[0], p.x());
            hi_[1] = std::max(hi_[1], p.y());
        }
        side_ = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(polygon.size()))));
        for (int axis = 0; axis < 2; ++axis)
            width_[axis] = std::max(hi_[axis] - lo_[axis], 1e-300) / side_;
        cells_.resize(static_cast<std::size_t>(side_) * side_);
        for (std::size_t j = 0; j < polygon.size(); ++j) {
            const Point2D& p = polygon[j];
            const Point2D& q = polygon[(j + 1) % polygon.size()];
            for (int cu = cell(std::min(p.x(), q.x()) - tol, 0); cu <= cell(std::max(p.x(), q.x()) + tol, 0); ++cu)
                for (int cv = cell(std::min(p.y(), q.y()) - tol, 1); cv <= cell(std::max(p.y(), q.y()) + tol, 1); ++cv)
                    cells_[static_cast<std::size_t>(cu) * side_ + cv].push_back(j);
        }
    }

    // Whether `near(j)` holds for an edge j that shares a cell with the segment p-q (none does
    // when the segment's box misses the grid's, widened by the tolerance).
    template <typename Near>
    bool anyNear(const Point2D& p, const Point2D& q, Near near) const
    {
        if (std::max(p.x(), q.x()) < lo_[0] - tol_ || std::min(p.x(), q.x()) > hi_[0] + tol_ ||
            std::max(p.y(), q.y()) < lo_[1] - tol_ || std::min(p.y(), q.y()) > hi_[1] + tol_)
            return false;
        for (int cu = cell(std::min(p.x(), q.x()), 0); cu <= cell(std::max(p.x(), q.x()), 0); ++cu)
            for (int cv = cell(std::min(p.y(), q.y()), 1); cv <= cell(std::max(p.y(), q.y()), 1); ++cv)
                for (const std::size_t j : cells_[static_cast<std::size_t>(cu) * side_ + cv])
                    if (near(j))
                        return true;
        return false;
    }

private:
    int cell(double value, int axis) const
    {
        return std::clamp(static_cast<int>(std::floor((value - lo_[axis]) / width_[axis])), 0, side_ - 1);
    }

    const std::vector<Point2D>& polygon_;
    double tol_;
    double lo_[2] = {};
    double hi_[2] = {};
    double width_[2] = {};
    int side_ = 1;
    std::vector<std::vector<std::size_t>> cells_;
};

// Signed crossing of the edge a-b with the horizontal through p (the rule of windingNumber).
int edgeWinding(const Point2D& a, const Point2D& b, const Point2D& p)
{
    if (a.y() <= p.y())
        return b.y() > p.y() && cross(a, b, p) > 0.0 ? 1 : 0;
    return b.y() <= p.y() && cross(a, b, p) < 0.0 ? -1 : 0;
}

// A stretch of a curve stands in for the curve as its chord while p lies farther from the chord
// than the stretch can stray from it: the chord and the curve then wind alike around p.
constexpr int kFirstPieces = 16;
constexpr int kShapeDepth = 8;
constexpr int kNearDepth = 48;
constexpr double kStrayMargin = 1.5;
constexpr double kResolvedShape = 0.1;

// The stretch [t0, t1] of a curve against its chord a-b: its middle point, and how far it may
// stray from the chord (three inner points measured, with a margin).
struct PieceShape {
    double middleParameter;
    Point2D middle;
    double stray;
    // The first pieces are split until their shape is resolved, so that three points tell it.
    bool unresolved(const Point2D& a, const Point2D& b, int depth) const
    {
        return depth < kShapeDepth && stray > kResolvedShape * a.distanceTo(b);
    }
};

PieceShape pieceShape(const CurveOnSurface& c, double t0, double t1, const Point2D& a, const Point2D& b)
{
    const double tm = 0.5 * (t0 + t1);
    const Point2D middle = c.getUVCoordinates(tm);
    const double stray = std::max({pointSegmentDistance(c.getUVCoordinates(0.5 * (t0 + tm)), a, b),
                                   pointSegmentDistance(middle, a, b),
                                   pointSegmentDistance(c.getUVCoordinates(0.5 * (tm + t1)), a, b)});
    return {tm, middle, kStrayMargin * stray};
}

// The stretch [t0, t1] as chords whose shape is resolved: their ends after a appended to the
// polygon, the farthest the curve strays from them kept in stray.
void flatten(const CurveOnSurface& c, double t0, double t1, const Point2D& a, const Point2D& b, int depth,
             std::vector<Point2D>& polygon, double& stray)
{
    const PieceShape shape = pieceShape(c, t0, t1, a, b);
    if (shape.unresolved(a, b, depth)) {
        flatten(c, t0, shape.middleParameter, a, shape.middle, depth + 1, polygon, stray);
        flatten(c, shape.middleParameter, t1, shape.middle, b, depth + 1, polygon, stray);
        return;
    }
    polygon.push_back(b);
    stray = std::max(stray, shape.stray);
}

// The stretch [t0, t1] as chords, split until their shape is resolved and they stray at most
// `tolerance` from the curve: their ends after a appended to the polygon.
void flattenWithin(const CurveOnSurface& c, double t0, double t1, const Point2D& a, const Point2D& b,
                   double tolerance, int depth, std::vector<Point2D>& polygon)
{
    const PieceShape shape = pieceShape(c, t0, t1, a, b);
    if (shape.unresolved(a, b, depth) || (shape.stray > tolerance && depth < kNearDepth)) {
        flattenWithin(c, t0, shape.middleParameter, a, shape.middle, tolerance, depth + 1, polygon);
        flattenWithin(c, shape.middleParameter, t1, shape.middle, b, tolerance, depth + 1, polygon);
        return;
    }
    polygon.push_back(b);
}

// The first pieces of a curve, in the order the loop walks it.
template <typename Visit>
void firstPieces(const CurveOnSurface& c, bool backwards, Visit visit)
{
    const auto interval = c.getParameterInterval();
    const double t0 = backwards ? interval.end : interval.start;
    const double tEnd = backwards ? interval.start : interval.end;
    const double step = (tEnd - t0) / kFirstPieces;
    Point2D a = c.getUVCoordinates(t0);
    for (int k = 1; k <= kFirstPieces; ++k) {
        // The last piece ends exactly where the curve does, so that the walk joins the next curve.
        const double t1 = k == kFirstPieces ? tEnd : t0 + k * step;
        const Point2D b = c.getUVCoordinates(t1);
        visit(t0 + (k - 1) * step, t1, a, b);
        a = b;
    }
}

class ExactLocator {
public:
    // Refinement stops where a chord strays less than a thousandth of the tolerance, or than
    // the rounding of the coordinates.
    ExactLocator(const Point2D& point, double tolerance)
        : p(point), tol(tolerance),
          settled(std::max(1e-3 * tolerance, 1e-14 * (1.0 + std::abs(point.x()) + std::abs(point.y()))))
    {
    }

    void straight(const Point2D& a, const Point2D& b)
    {
        winding += edgeWinding(a, b, p);
        onLoop = onLoop || pointSegmentDistance(p, a, b) <= tol;
    }

    void curve(const CurveOnSurface& c, bool backwards)
    {
        firstPieces(c, backwards,
                    [&](double t0, double t1, const Point2D& a, const Point2D& b) { piece(c, t0, t1, a, b, 0); });
    }

    bool on() const { return onLoop; }
    int windingNumber() const { return winding; }

private:
    void piece(const CurveOnSurface& c, double t0, double t1, const Point2D& a, const Point2D& b, int depth)
    {
        const PieceShape shape = pieceShape(c, t0, t1, a, b);
        const double gap = pointSegmentDistance(p, a, b);
        const bool near = gap <= shape.stray + tol && shape.stray > settled && depth < kNearDepth;
        if (shape.unresolved(a, b, depth) || near) {
            piece(c, t0, shape.middleParameter, a, shape.middle, depth + 1);
            piece(c, shape.middleParameter, t1, shape.middle, b, depth + 1);
            return;
        }
        winding += edgeWinding(a, b, p);
        onLoop = onLoop || gap <= tol;
    }

    Point2D p;
    double tol;
    double settled;
    int winding = 0;
    bool onLoop = false;
};

// The curves chained end to start: a curve whose end lies nearer the chain's end than its start
// is walked backwards, so that curves given in either direction make one loop.
std::vector<ChainedCurve> chainCurves(const std::vector<const CurveOnSurface*>& curves)
{
    std::vector<ChainedCurve> chain;
    for (const CurveOnSurface* curve : curves) {
        const auto interval = curve->getParameterInterval();
        const Point2D start = curve->getUVCoordinates(interval.start);
        const Point2D end = curve->getUVCoordinates(interval.end);
        const bool backwards = !chain.empty() &&
                               chain.back().last.squaredDistanceTo(end) < chain.back().last.squaredDistanceTo(start);
        chain.push_back({curve, backwards, backwards ? end : start, backwards ? start : end});
    }
    return chain;
}

} // namespace

double signedPolygonArea(const std::vector<Point2D>& polygon)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point2D& a = polygon[i];
        const Point2D& b = polygon[(i + 1) % polygon.size()];
        sum += a.x() * b.y() - b.x() * a.y();
    }
    return 0.5 * sum;
}

int windingNumber(const std::vector<Point2D>& polygon, const Point2D& p)
{
    int winding = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point2D& a = polygon[i];
        const Point2D& b = polygon[(i + 1) % polygon.size()];
        if (a.y() <= p.y()) {
            if (b.y() > p.y() && cross(a, b, p) > 0.0)
                ++winding;
        } else if (b.y() <= p.y() && cross(a, b, p) < 0.0) {
            --winding;
        }
    }
    return winding;
}

double pointSegmentDistance(const Point2D& p, const Point2D& a, const Point2D& b)
{
    const Eigen::Vector2d d = b - a;
    const double length2 = d.squaredNorm();
    const double s = length2 > 0.0 ? std::clamp((p - a).dot(d) / length2, 0.0, 1.0) : 0.0;
    return p.distanceTo(a + s * d);
}

// The polygon itself, or the curves' domain images at 100 steps each.
std::vector<Point2D> TrimLoop::parameterPolygon(const TrimLoop& loop)
{
    if (loop.curves.empty())
        return loop.points;
    std::vector<Point2D> polygon;
    for (const auto& curve : loop.curves)
        if (curve != nullptr && curve->getDomainCurve() != nullptr) {
            auto samples = uvSamples(*curve, kLengthChords + 1);
            polygon.insert(polygon.end(), samples.begin(), samples.end());
        }
    return polygon;
}

bool TrimLoop::validate() const
{
    if (curves.empty())
        return !points.empty();
    for (const auto& curve : curves)
        if (curve == nullptr || !curve->isValid())
            return false;
    const std::size_t n = curves.size();
    if (n == 1)
        return true;
    const auto endOf = [](const CurveOnSurface& c) { return c.evaluate(c.getParameterInterval().end); };
    const auto startOf = [](const CurveOnSurface& c) { return c.evaluate(c.getParameterInterval().start); };
    for (std::size_t i = 0; i < n; ++i)
        if (endOf(*curves[i]).distanceTo(startOf(*curves[(i + 1) % n])) > tolerance)
            return false;
    // With a closed chain the comparison of the last curve with the first above already covers it.
    return !isClosed || startOf(*curves.front()).distanceTo(endOf(*curves.back())) <= tolerance;
}

double TrimLoop::computeLength() const
{
    double length = 0.0;
    if (!curves.empty()) {
        for (const auto& curve : curves) {
            if (curve == nullptr)
                continue;
            Point3D previous = curve->evaluate(parameterAt(*curve, 0, kLengthChords));
            for (int k = 1; k <= kLengthChords; ++k) {
                const Point3D next = curve->evaluate(parameterAt(*curve, k, kLengthChords));
                length += previous.distanceTo(next);
                previous = next;
            }
        }
        return length;
    }
    for (std::size_t i = 0; i < points.size(); ++i)
        length += points[i].distanceTo(points[(i + 1) % points.size()]);
    return length;
}

BoundingBox TrimLoop::getBoundingBox() const
{
    BoundingBox box;
    if (!curves.empty()) {
        for (const auto& curve : curves)
            if (curve != nullptr)
                box.addBoundingBox(curve->getBoundingBox());
        return box;
    }
    for (const Point2D& p : points)
        box.addPoint(Point3D(p.x(), p.y(), 0.0));
    return box;
}

BoundingBox TrimLoop::getParameterBounds() const
{
    BoundingBox box;
    for (const Point2D& p : points)
        box.addPoint(Point3D(p.x(), p.y(), 0.0));
    if (!curves.empty())
        for (const Point2D& p : parameterPolygon(*this))
            box.addPoint(Point3D(p.x(), p.y(), 0.0));
    return box;
}

const BoundingBox& TrimLoop::getCachedBounds()
{
    if (!boundsCacheValid)
        updateBoundsCache();
    return cachedBounds;
}

void TrimLoop::updateBoundsCache()
{
    cachedBounds = getBoundingBox();
    boundsCacheValid = true;
}

bool TrimLoop::intersectsWithLoop(const TrimLoop& other, double tol) const
{
    const BoundingBox mine = getParameterBounds();
    const BoundingBox theirs = other.getParameterBounds();
    if (mine.isEmpty() || theirs.isEmpty())
        return false;
    for (int axis = 0; axis < 2; ++axis)
        if (mine.minPoint()[axis] > theirs.maxPoint()[axis] + tol || theirs.minPoint()[axis] > mine.maxPoint()[axis] + tol)
            return false;
    const auto a = parameterPolygon(*this);
    const auto b = other.parameterPolygon(other);
    if (a.empty() || b.empty())
        return false;
    const EdgeGrid grid(b, tol);
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Point2D& p = a[i];
        const Point2D& q = a[(i + 1) % a.size()];
        if (grid.anyNear(p, q, [&](std::size_t j) { return segmentsWithin(p, q, b[j], b[(j + 1) % b.size()], tol); }))
            return true;
    }
    return false;
}

std::vector<const CurveOnSurface*> TrimLoop::usableCurves() const
{
    std::vector<const CurveOnSurface*> usable;
    for (const auto& curve : curves)
        if (curve != nullptr && curve->getDomainCurve() != nullptr)
            usable.push_back(curve.get());
    return usable;
}

bool TrimLoop::crossesItself() const
{
    std::vector<Point2D> walked = points;
    if (!curves.empty()) {
        walked.clear();
        for (const ChainedCurve& piece : chainCurves(usableCurves())) {
            std::vector<Point2D> samples = uvSamples(*piece.curve, kLengthChords + 1);
            if (piece.backwards)
                std::reverse(samples.begin(), samples.end());
            walked.insert(walked.end(), samples.begin(), samples.end());
        }
    }
    BoundingBox box;
    for (const Point2D& p : walked)
        box.addPoint(Point3D(p.x(), p.y(), 0.0));
    if (box.isEmpty())
        return false;
    // Where curves meet, their ends agree only to rounding: such points are one corner. Edges
    // that are not neighbours may then not even touch.
    const double blur = 1e-9 * box.diagonal().magnitude();
    std::vector<Point2D> polygon;
    for (const Point2D& p : walked)
        if (polygon.empty() || polygon.back().distanceTo(p) > blur)
            polygon.push_back(p);
    while (polygon.size() > 1 && polygon.back().distanceTo(polygon.front()) <= blur)
        polygon.pop_back();
    const std::size_t n = polygon.size();
    if (n < 4)
        return false;
    const EdgeGrid grid(polygon, blur);
    for (std::size_t i = 0; i < n; ++i) {
        const Point2D& a = polygon[i];
        const Point2D& b = polygon[(i + 1) % n];
        const auto crosses = [&](std::size_t j) {
            // Each pair once; neighbours share a corner.
            if (j <= i || (i + 1) % n == j || (j + 1) % n == i)
                return false;
            return segmentsWithin(a, b, polygon[j], polygon[(j + 1) % n], blur);
        };
        if (grid.anyNear(a, b, crosses))
            return true;
    }
    return false;
}

// Loops that do not meet are nested or apart as a whole: one point of the other loop tells.
bool TrimLoop::containsLoop(const TrimLoop& other, double tol) const
{
    const std::vector<Point2D> polygon = other.outline().polygon;
    if (polygon.empty() || intersectsWithLoop(other, tol))
        return false;
    return locate(polygon.front(), tol) == LoopPosition::INSIDE;
}

bool TrimLoop::isPointInPolygon(const Point2D& p) const { return points.size() >= 3 && windingNumber(points, p) != 0; }

LoopOutline TrimLoop::outline() const
{
    const std::vector<const CurveOnSurface*> usable = usableCurves();
    if (usable.empty())
        return {points, 0.0};
    LoopOutline result;
    for (const ChainedCurve& piece : chainCurves(usable)) {
        result.polygon.push_back(piece.first);
        firstPieces(*piece.curve, piece.backwards, [&](double t0, double t1, const Point2D& a, const Point2D& b) {
            flatten(*piece.curve, t0, t1, a, b, 0, result.polygon, result.stray);
        });
    }
    return result;
}

std::vector<ChainedCurve> TrimLoop::chainedCurves() const { return chainCurves(usableCurves()); }

std::vector<Point2D> TrimLoop::polygonWithin(double tolerance) const
{
    const std::vector<const CurveOnSurface*> usable = usableCurves();
    if (usable.empty())
        return points;
    std::vector<Point2D> polygon;
    const auto append = [&](const Point2D& p) {
        if (polygon.empty() || polygon.back().distanceTo(p) > 0.0)
            polygon.push_back(p);
    };
    for (const ChainedCurve& piece : chainCurves(usable)) {
        append(piece.first);
        std::vector<Point2D> pieces;
        firstPieces(*piece.curve, piece.backwards, [&](double t0, double t1, const Point2D& a, const Point2D& b) {
            flattenWithin(*piece.curve, t0, t1, a, b, tolerance, 0, pieces);
        });
        for (const Point2D& p : pieces)
            append(p);
    }
    if (polygon.size() > 1 && polygon.back().distanceTo(polygon.front()) == 0.0)
        polygon.pop_back();
    return polygon;
}

LoopPosition TrimLoop::locate(const Point2D& p, double tol) const
{
    const std::vector<const CurveOnSurface*> chain = usableCurves();
    if (chain.empty()) {
        if (points.size() >= 2)
            for (std::size_t i = 0; i < points.size(); ++i)
                if (pointSegmentDistance(p, points[i], points[(i + 1) % points.size()]) <= tol)
                    return LoopPosition::ON_LOOP;
        return isPointInPolygon(p) ? LoopPosition::INSIDE : LoopPosition::OUTSIDE;
    }
    ExactLocator locator(p, tol);
    const std::vector<ChainedCurve> chained = chainCurves(chain);
    for (std::size_t k = 0; k < chained.size(); ++k) {
        if (k > 0)
            locator.straight(chained[k - 1].last, chained[k].first);
        locator.curve(*chained[k].curve, chained[k].backwards);
    }
    locator.straight(chained.back().last, chained.front().first);
    if (locator.on())
        return LoopPosition::ON_LOOP;
    return locator.windingNumber() != 0 ? LoopPosition::INSIDE : LoopPosition::OUTSIDE;
}

bool TrimLoop::containsParameterPoint(const Point2D& p) const { return locate(p, 0.0) == LoopPosition::INSIDE; }

bool TrimLoop::passesNear(const Point2D& p, double tol) const { return locate(p, tol) == LoopPosition::ON_LOOP; }

double TrimLoop::computeSignedPolygonArea() const
{
    return points.size() < 3 ? 0.0 : signedPolygonArea(points);
}

double TrimLoop::computePolygonArea() const { return std::abs(computeSignedPolygonArea()); }

void TrimLoop::ensureCorrectOrientation()
{
    if (points.size() < 3)
        return;
    const bool runsCounterClockwise = computeSignedPolygonArea() > 0.0;
    if (runsCounterClockwise != isCounterClockwise)
        std::reverse(points.begin(), points.end());
}

} // namespace orn::geometry::trimmed_surface
