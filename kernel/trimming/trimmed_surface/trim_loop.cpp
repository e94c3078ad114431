#include "trimming/trimmed_surface/trim_loop.h"

#include "curves/curve_on_surface.h"
#include "foundation/tolerance_context.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orn::geometry::trimmed_surface {

using foundation::Point3D;

namespace {

constexpr int kLengthChords = 100;
constexpr int kWindingSteps = 50;
constexpr int kBoundarySteps = 100;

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
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            if (segmentsWithin(a[i], a[(i + 1) % a.size()], b[j], b[(j + 1) % b.size()], tol))
                return true;
    return false;
}

bool TrimLoop::containsLoop(const TrimLoop& other, double tol) const
{
    const BoundingBox mine = getBoundingBox();
    const BoundingBox theirs = other.getBoundingBox();
    for (int axis = 0; axis < 2; ++axis) {
        if (mine.minPoint()[axis] - tol > theirs.minPoint()[axis] || theirs.maxPoint()[axis] > mine.maxPoint()[axis] + tol)
            return false;
    }
    for (const Point2D& p : other.points)
        if (!isPointInPolygon(p))
            return false;
    return !intersectsWithLoop(other, tol);
}

bool TrimLoop::isPointInPolygon(const Point2D& p) const { return points.size() >= 3 && windingNumber(points, p) != 0; }

std::vector<Point2D> TrimLoop::windingPolygon() const
{
    if (curves.empty())
        return points;
    std::vector<Point2D> polygon;
    polygon.reserve(curves.size() * kWindingSteps);
    for (const auto& curve : curves)
        if (curve != nullptr)
            for (int k = 0; k < kWindingSteps; ++k)
                polygon.push_back(curve->getUVCoordinates(parameterAt(*curve, k, kWindingSteps)));
    return polygon;
}

bool TrimLoop::containsParameterPoint(const Point2D& p) const
{
    const std::vector<Point2D> polygon = windingPolygon();
    return polygon.size() >= 3 && windingNumber(polygon, p) != 0;
}

bool TrimLoop::passesNear(const Point2D& p, double tol) const
{
    const auto near = [&](const std::vector<Point2D>& chain, bool closed) {
        const std::size_t edges = closed ? chain.size() : chain.size() - 1;
        for (std::size_t i = 0; chain.size() >= 2 && i < edges; ++i)
            if (pointSegmentDistance(p, chain[i], chain[(i + 1) % chain.size()]) <= tol)
                return true;
        return false;
    };
    if (curves.empty())
        return near(points, true);
    return std::any_of(curves.begin(), curves.end(), [&](const auto& curve) {
        return curve != nullptr && near(uvSamples(*curve, kBoundarySteps + 1), false);
    });
}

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
