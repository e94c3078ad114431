#include "trimming/curve_trim_engine.h"

#include "curves/circle_curve.h"
#include "trimming/curve_intersection_engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace orn::geometry {

namespace {

constexpr int kBoundaryChords = 256;
// Halvings of one of those chords at most: a chord a thousandth as long.
constexpr int kMostHalvings = 10;

using Polygon = std::vector<foundation::Point3D>;

// Even-odd count of the crossings of the ray from the point towards +x with every boundary's
// chords in the XY plane.
bool insideBoundaries(const foundation::Point3D& point, const std::vector<Polygon>& polygons)
{
    bool inside = false;
    for (const auto& polygon : polygons) {
        for (std::size_t i = 0; i + 1 < polygon.size(); ++i) {
            const auto& a = polygon[i];
            const auto& b = polygon[i + 1];
            if ((a.y() > point.y()) != (b.y() > point.y()) &&
                point.x() < a.x() + (point.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y()))
                inside = !inside;
        }
    }
    return inside;
}

// The chord from (t0, p0) to (t1, p1), halved until its middle strays from the curve by at most
// half the tolerance; the chords' ends after p0 are appended.
void followWithin(const Curve& curve, double t0, const foundation::Point3D& p0, double t1,
                  const foundation::Point3D& p1, double tolerance, int depth, Polygon& out)
{
    const double tm = 0.5 * (t0 + t1);
    const foundation::Point3D pm = curve.evaluate(tm);
    if (depth < kMostHalvings && pm.distanceTo(p0.midpoint(p1)) > 0.5 * tolerance) {
        followWithin(curve, t0, p0, tm, pm, tolerance, depth + 1, out);
        followWithin(curve, tm, pm, t1, p1, tolerance, depth + 1, out);
        return;
    }
    out.push_back(p1);
}

// The boundary as a polygon that keeps within the tolerance of it, so that only a point within the
// tolerance of a boundary can be counted on the wrong side of it.
Polygon sampled(const Curve& curve, double tolerance)
{
    const ParameterInterval interval = curve.getParameterInterval();
    const auto at = [&](int i) { return interval.start + interval.length() * i / kBoundaryChords; };
    Polygon points{curve.evaluate(at(0))};
    for (int i = 0; i < kBoundaryChords; ++i)
        followWithin(curve, at(i), points.back(), at(i + 1), curve.evaluate(at(i + 1)), tolerance, 0, points);
    return points;
}

std::vector<double> cutsOf(const Curve& curve, const std::vector<const Curve*>& boundaries,
                           const TrimOptions& options, std::string& error)
{
    const ParameterInterval interval = curve.getParameterInterval();
    IntersectionOptions meetingOptions;
    meetingOptions.tolerance = options.tolerance;
    meetingOptions.parameterTolerance = options.parameterTolerance;
    std::vector<double> cuts;
    for (const Curve* boundary : boundaries) {
        const auto result =
            CurveIntersectionEngine::computeIntersections(curve, *boundary, options.intersectionMode, meetingOptions);
        if (!result.success) {
            error = result.errorMessage;
            return {};
        }
        for (const auto& point : result.points) {
            if (point.parameter1 > interval.start + options.parameterTolerance &&
                point.parameter1 < interval.end - options.parameterTolerance)
                cuts.push_back(point.parameter1);
        }
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end(),
                           [&](double a, double b) { return b - a <= options.parameterTolerance; }),
               cuts.end());
    return cuts;
}

// The kept stretch of a full circle that runs over its joint: from the start of the last piece,
// once round the joint, to the end of the first piece.
std::unique_ptr<Curve> arcOverJoint(const CircleCurve& circle, const ParameterInterval& last,
                                    const ParameterInterval& first)
{
    const double start = circle.getStartAngle();
    const double sweep = circle.getEndAngle() - start;
    return std::make_unique<CircleCurve>(circle.getCenter(), circle.getRadius(), circle.getNormal(),
                                         circle.getStartAxis(), start + last.start * sweep,
                                         start + (1.0 + first.end) * sweep);
}

std::vector<ParameterInterval> touchingMerged(const std::vector<ParameterInterval>& pieces)
{
    std::vector<ParameterInterval> merged;
    for (const auto& piece : pieces) {
        if (!merged.empty() && merged.back().end == piece.start)
            merged.back().end = piece.end;
        else
            merged.push_back(piece);
    }
    return merged;
}

TrimResult untimedTrim(const Curve& curve, const std::vector<const Curve*>& boundaries, const TrimOptions& options)
{
    TrimResult result;
    if (boundaries.empty() ||
        std::any_of(boundaries.begin(), boundaries.end(), [](const Curve* b) { return b == nullptr; })) {
        result.errorMessage = "No boundary curves provided";
        return result;
    }
    const auto cuts = cutsOf(curve, boundaries, options, result.errorMessage);
    if (!result.errorMessage.empty())
        return result;
    result.intersectionCount = static_cast<int>(cuts.size());

    std::vector<Polygon> polygons;
    for (const Curve* boundary : boundaries)
        polygons.push_back(sampled(*boundary, options.tolerance));
    const ParameterInterval interval = curve.getParameterInterval();
    std::vector<double> ends{interval.start};
    ends.insert(ends.end(), cuts.begin(), cuts.end());
    ends.push_back(interval.end);
    const bool keepInside = options.mode == TrimMode::KeepInside;
    std::vector<ParameterInterval> pieces;
    for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
        const double middle = 0.5 * (ends[i] + ends[i + 1]);
        if (insideBoundaries(curve.evaluate(middle), polygons) != keepInside)
            continue;
        pieces.emplace_back(ends[i], ends[i + 1]);
    }
    result.success = true;
    if (pieces.empty())
        return result;
    // The curve is made from the stretches the kept pieces form, whether or not they are reported merged.
    const std::vector<ParameterInterval> kept = touchingMerged(pieces);
    result.keptIntervals = options.mergeIntervals ? kept : pieces;
    const bool whole = kept.size() == 1 && kept.front().start == interval.start && kept.front().end == interval.end;
    if (whole) {
        result.curve = curve.clone();
        return result;
    }
    const auto* circle = dynamic_cast<const CircleCurve*>(&curve);
    if (kept.size() == 2 && circle != nullptr && circle->isFullCircle() && kept.front().start == interval.start &&
        kept.back().end == interval.end) {
        result.curve = arcOverJoint(*circle, kept.back(), kept.front());
        return result;
    }
    if (kept.size() > 1) {
        result.success = false;
        result.errorMessage = "The trim keeps " + std::to_string(kept.size()) +
                              " separate pieces of the curve; one curve cannot hold them";
        result.keptIntervals.clear();
        return result;
    }
    result.curve = curve.trim(kept.front().start, kept.front().end);
    if (!result.curve) {
        result.success = false;
        result.errorMessage = "The curve cannot be cut to the kept piece";
        result.keptIntervals.clear();
    }
    return result;
}

} // namespace

TrimResult CurveTrimEngine::trim(const Curve& curve, const std::vector<const Curve*>& boundaries,
                                 const TrimOptions& options)
{
    const auto start = std::chrono::steady_clock::now();
    TrimResult result = untimedTrim(curve, boundaries, options);
    result.computationTimeMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return result;
}

} // namespace orn::geometry
