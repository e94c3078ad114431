#pragma once

// The vocabulary every trimmed surface shares: where a parameter point lies, one closed trim loop
// of the (u, v) plane, and the options a trimmed surface is built with.

#include "foundation/bounding_box.h"
#include "foundation/point.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orn::geometry {
class CurveOnSurface;
}

namespace orn::geometry::trimmed_surface {

using foundation::BoundingBox;
using foundation::Point2D;

enum class PointClassification : std::int32_t {
    INSIDE = 0,
    OUTSIDE = 1,
    ON_BOUNDARY = 2,
};

// Where a parameter point lies against one loop.
enum class LoopPosition : std::int32_t {
    INSIDE = 0,
    OUTSIDE = 1,
    ON_LOOP = 2,
};

enum class TrimLoopType : std::int32_t {
    OUTER_BOUNDARY = 0,
    INNER_HOLE = 1,
    MATERIAL_REGION = 2,
};

struct TrimmedSurfaceOptions {
    enum class OrientationConvention : std::int32_t {
        OUTER_CCW_INNER_CW = 0,
        OUTER_CW_INNER_CCW = 1,
    };

    double positionTolerance = 1e-6;
    double angularTolerance = 0.001;
    bool autoHealGaps = true;
    bool generate3DCurves = true;
    bool validateTopology = true;
    OrientationConvention orientationConvention = OrientationConvention::OUTER_CCW_INNER_CW;
};

// Signed area of the closed polygon (last point joined to the first): positive counter-clockwise.
double signedPolygonArea(const std::vector<Point2D>& polygon);

// Winding number of the closed polygon (last point joined to the first) around p, by signed
// crossings of the horizontal through p: counter-clockwise turns count positive.
int windingNumber(const std::vector<Point2D>& polygon, const Point2D& p);

// Distance from p to the segment a-b (to a when the segment has no length).
double pointSegmentDistance(const Point2D& p, const Point2D& a, const Point2D& b);

// A polygon standing in for a loop, with the farthest the loop may lie from it: a point farther
// from the polygon than that lies on the same side of both.
struct LoopOutline {
    std::vector<Point2D> polygon;
    double stray = 0.0;
};

// One curve of a loop as the loop walks it.
struct ChainedCurve {
    const CurveOnSurface* curve;
    bool backwards;
    Point2D first; // where the walk enters the curve
    Point2D last;  // where it leaves
};

// One closed loop, held as a chain of curves on the base surface, as a polygon of parameter
// points, or both. A plain value: copies share the curve objects.
struct TrimLoop {
    std::vector<std::shared_ptr<CurveOnSurface>> curves;
    TrimLoopType loopType = TrimLoopType::OUTER_BOUNDARY;
    bool isCounterClockwise = true;
    bool isClosed = false;
    // Largest model-space gap allowed between consecutive curves.
    double tolerance = 1e-6;
    std::string name;
    std::int32_t tag = 0;
    BoundingBox cachedBounds;
    // The polygon, first point not repeated at the end.
    std::vector<Point2D> points;
    bool boundsCacheValid = false;

    bool validate() const;
    // Model-space length of the curves (100 chords each), else the polygon's perimeter.
    double computeLength() const;
    // Union of the curves' model-space boxes, else the box of the points as (u, v, 0).
    BoundingBox getBoundingBox() const;
    // The loop's extent in the parameter plane, as (u, v, 0): its points and 100 samples of each
    // curve's domain curve. Parameter points are tested against this box, never the model one.
    BoundingBox getParameterBounds() const;
    // The points, or for a loop with curves their domain images at 100 steps each, in order.
    static std::vector<Point2D> parameterPolygon(const TrimLoop& loop);
    const BoundingBox& getCachedBounds();
    void updateBoundsCache();
    // The loops' parameter polygons (parameterPolygon) come within tolerance of each other.
    bool intersectsWithLoop(const TrimLoop& other, double tolerance) const;
    // The other loop lies inside this one (against the exact loops) without coming within
    // tolerance of it.
    bool containsLoop(const TrimLoop& other, double tolerance) const;
    // Two edges that are not neighbours cross each other: the loop bounds no region (a bow-tie).
    // The curves are walked chained (as locate walks them) at 100 chords each.
    bool crossesItself() const;
    // Nonzero winding number of `points` around p; independent of the orientation.
    bool isPointInPolygon(const Point2D& p) const;
    // Against the exact loop: ON_LOOP within tol of a curve (or of a polygon edge for a loop
    // without curves), else INSIDE for a nonzero winding number, independent of the orientation.
    // The curves are followed as chords only where the point lies clear of what a chord may miss.
    LoopPosition locate(const Point2D& p, double tol) const;
    // The curves chained as locate walks them, each in pieces split until their shape is
    // resolved; the points themselves (straying 0) for a loop without curves.
    LoopOutline outline() const;
    // The loop as a polygon in its own direction, first point not repeated: the chained curves
    // split until no chord strays more than `tolerance` from them, or the points of a loop
    // without curves.
    std::vector<Point2D> polygonWithin(double tolerance) const;
    // locate with no tolerance band: strictly inside the exact loop.
    bool containsParameterPoint(const Point2D& p) const;
    // locate says ON_LOOP.
    bool passesNear(const Point2D& p, double tolerance) const;
    double computePolygonArea() const;
    double computeSignedPolygonArea() const;
    // Reverses `points` when their orientation disagrees with isCounterClockwise.
    void ensureCorrectOrientation();
    // The curves that have a domain curve, in order.
    std::vector<const CurveOnSurface*> usableCurves() const;
    // The usable curves chained end to start, as every walk of the loop takes them.
    std::vector<ChainedCurve> chainedCurves() const;
    bool isInnerHole() const { return loopType == TrimLoopType::INNER_HOLE; }
    bool isOuterBoundary() const { return loopType == TrimLoopType::OUTER_BOUNDARY; }

    // The role rules: which loops enclose material and which cut it away. A loop may play both.
    bool playsOuterRole() const { return loopType == TrimLoopType::OUTER_BOUNDARY || isCounterClockwise; }
    bool playsInnerRole() const
    {
        return loopType == TrimLoopType::INNER_HOLE ||
               (!isCounterClockwise && loopType != TrimLoopType::OUTER_BOUNDARY);
    }
};

} // namespace orn::geometry::trimmed_surface
