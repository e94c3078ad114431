#include "trimming/curve_intersection_engine.h"

#include "curves/bspline_curve.h"
#include "curves/circle_curve.h"
#include "curves/curve_intersection.h"
#include "curves/line_curve.h"

#include <Eigen/Dense>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <sstream>

namespace orn::geometry {

namespace {

using Eigen::Vector3d;

IntersectionPoint meetingOf(const Curve& curve1, double t1, const Curve& curve2, double t2, IntersectionMode mode)
{
    const foundation::Point3D q1 = curve1.evaluate(t1);
    const foundation::Point3D q2 = curve2.evaluate(t2);
    return {q1.midpoint(q2), t1, t2, mode, q1.distanceTo(q2)};
}

// The closest points of the two infinite lines; a meeting when they lie within tolerance.
std::vector<IntersectionPoint> extendedLines(const LineCurve& line1, const LineCurve& line2, IntersectionMode mode,
                                             double tolerance)
{
    const Vector3d p = line1.getStartPoint().asVector();
    const Vector3d q = line2.getStartPoint().asVector();
    const Vector3d d1 = line1.getEndPoint().asVector() - p;
    const Vector3d d2 = line2.getEndPoint().asVector() - q;
    const Vector3d r = p - q;
    const double a = d1.squaredNorm();
    const double b = d1.dot(d2);
    const double c = d2.squaredNorm();
    const double den = a * c - b * b;
    if (a <= 0.0 || c <= 0.0 || den <= 1e-14 * a * c)
        return {}; // parallel or degenerate: no single crossing
    const double t1 = (b * d2.dot(r) - c * d1.dot(r)) / den;
    const double t2 = (a * d2.dot(r) - b * d1.dot(r)) / den;
    const Vector3d x1 = p + t1 * d1;
    const Vector3d x2 = q + t2 * d2;
    const double gap = (x1 - x2).norm();
    if (gap > tolerance)
        return {};
    return {{foundation::Point3D(0.5 * (x1 + x2)), t1, t2, mode, gap}};
}

// The infinite line through the segment against the circle (or arc) in the circle's plane.
std::vector<IntersectionPoint> extendedLineCircle(const LineCurve& line, const CircleCurve& circle,
                                                  IntersectionMode mode, double tolerance)
{
    const Vector3d p = line.getStartPoint().asVector();
    const Vector3d d = line.getEndPoint().asVector() - p;
    const Vector3d n = circle.getNormal().asVector().normalized();
    const Vector3d centre = circle.getCenter().asVector();
    const double r = circle.getRadius();
    std::vector<double> lineParameters;
    const double along = d.dot(n);
    if (std::abs(along) > 1e-12 * d.norm()) {
        lineParameters.push_back((centre - p).dot(n) / along); // crosses the plane once
    } else if (std::abs((p - centre).dot(n)) <= tolerance) {
        const Vector3d f = p - centre;
        const double qa = d.squaredNorm();
        const double qb = 2.0 * d.dot(f);
        const double qc = f.squaredNorm() - r * r;
        const double disc = qb * qb - 4.0 * qa * qc;
        if (qa > 0.0 && disc >= 0.0) {
            const double s = std::sqrt(disc);
            lineParameters.push_back((-qb - s) / (2.0 * qa));
            if (s > 0.0)
                lineParameters.push_back((-qb + s) / (2.0 * qa));
        }
    }
    std::vector<IntersectionPoint> points;
    for (const double t : lineParameters) {
        const foundation::Point3D x(p + t * d);
        const double u = circle.getClosestParameter(x);
        const foundation::Point3D y = circle.evaluate(u);
        const double gap = x.distanceTo(y);
        if (gap <= tolerance)
            points.push_back({x.midpoint(y), t, u, mode, gap});
    }
    return points;
}

// The infinite line through the segment against any other curve: the segment stretched across
// the other curve's box, its meetings given in the segment's own parameter.
std::vector<IntersectionPoint> extendedLineAgainst(const LineCurve& line, const Curve& other, IntersectionMode mode,
                                                   double tolerance)
{
    const Vector3d p = line.getStartPoint().asVector();
    const Vector3d d = line.getEndPoint().asVector() - p;
    const foundation::BoundingBox box = other.getBoundingBox();
    if (!(d.squaredNorm() > 0.0) || box.isEmpty())
        return {};
    const Vector3d centre = 0.5 * (box.minPoint().asVector() + box.maxPoint().asVector());
    const double along = (centre - p).dot(d) / d.squaredNorm();
    const double reach = (0.5 * box.diagonal().magnitude() + tolerance) / d.norm() + 1.0;
    const double from = std::min(0.0, along - reach);
    const double to = std::max(1.0, along + reach);
    const LineCurve stretched(foundation::Point3D(p + from * d), foundation::Point3D(p + to * d));
    std::vector<IntersectionPoint> points;
    for (const auto& meeting : CurveUtils::findIntersections(stretched, other, tolerance))
        points.push_back({meeting.point, from + meeting.parameter1 * (to - from), meeting.parameter2, mode,
                          meeting.distance});
    return points;
}

std::vector<IntersectionPoint> withinBoth(const Curve& curve1, const Curve& curve2, IntersectionMode mode,
                                          double tolerance)
{
    std::vector<IntersectionPoint> points;
    for (const auto& meeting : CurveUtils::findIntersections(curve1, curve2, tolerance)) {
        points.push_back(meetingOf(curve1, meeting.parameter1, curve2, meeting.parameter2, mode));
    }
    return points;
}

// A closed curve's joint is one point with two parameters: meetings there are given the start
// parameter so that they count once.
void foldJoint(const Curve& curve, double& t, double tolerance, double parameterTolerance)
{
    const ParameterInterval interval = curve.getParameterInterval();
    const double near = std::max(parameterTolerance, 1e-9 * interval.length());
    if (interval.end - t <= near && curve.evaluate(interval.start).distanceTo(curve.evaluate(interval.end)) <= tolerance)
        t = interval.start;
}

std::vector<IntersectionPoint> swapped(std::vector<IntersectionPoint> points)
{
    for (auto& point : points)
        std::swap(point.parameter1, point.parameter2);
    return points;
}

std::vector<IntersectionPoint> meetings(const Curve& curve1, const Curve& curve2, IntersectionMode mode,
                                        double tolerance)
{
    if (mode != IntersectionMode::Real) {
        const auto* line1 = dynamic_cast<const LineCurve*>(&curve1);
        const auto* line2 = dynamic_cast<const LineCurve*>(&curve2);
        const auto* circle1 = dynamic_cast<const CircleCurve*>(&curve1);
        const auto* circle2 = dynamic_cast<const CircleCurve*>(&curve2);
        if (line1 != nullptr && line2 != nullptr)
            return extendedLines(*line1, *line2, mode, tolerance);
        if (line1 != nullptr && circle2 != nullptr)
            return extendedLineCircle(*line1, *circle2, mode, tolerance);
        if (circle1 != nullptr && line2 != nullptr)
            return swapped(extendedLineCircle(*line2, *circle1, mode, tolerance));
        if (line1 != nullptr)
            return extendedLineAgainst(*line1, curve2, mode, tolerance);
        if (line2 != nullptr)
            return swapped(extendedLineAgainst(*line2, curve1, mode, tolerance));
    }
    return withinBoth(curve1, curve2, mode, tolerance);
}

// Whether the pair is always searched whole, whatever the options say.
bool searchedWhole(const Curve& curve1, const Curve& curve2)
{
    const auto kind = [](const Curve& c) {
        return dynamic_cast<const LineCurve*>(&c) != nullptr     ? 'l'
               : dynamic_cast<const CircleCurve*>(&c) != nullptr ? 'c'
               : dynamic_cast<const BSplineCurve*>(&c) != nullptr ? 'b'
                                                                  : 'o';
    };
    const char first = kind(curve1), second = kind(curve2);
    if (first == 'o' || second == 'o')
        return false;
    return (first != 'b' && second != 'b') || (first != 'c' && second != 'c');
}

// Newton's method converges in a few steps or not at all; a cap keeps a huge request bounded.
constexpr int kMostSeedSteps = 1000;
// Interior points at which two meetings are checked for the curves staying together between them.
constexpr int kJoinChecks = 7;
// Newton steps to a point's foot on a curve near a given parameter.
constexpr int kFootSteps = 8;

struct Samples {
    std::vector<double> parameters;
    std::vector<Vector3d> points;
};

Samples seedSamples(const Curve& curve)
{
    Samples s;
    s.parameters = CurveUtils::turningSamples(curve);
    for (const double t : s.parameters)
        s.points.push_back(curve.evaluate(t).asVector());
    return s;
}

// The fractions along the segments p0p1 and q0q1 of their closest points.
std::pair<double, double> closestOnSegments(const Vector3d& p0, const Vector3d& p1, const Vector3d& q0,
                                            const Vector3d& q1)
{
    const Vector3d d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const double a = d1.squaredNorm(), e = d2.squaredNorm(), f = d2.dot(r), c = d1.dot(r);
    if (!(a > 0.0) && !(e > 0.0))
        return {0.0, 0.0};
    if (!(a > 0.0))
        return {0.0, std::clamp(f / e, 0.0, 1.0)};
    if (!(e > 0.0))
        return {std::clamp(-c / a, 0.0, 1.0), 0.0};
    const double b = d1.dot(d2), den = a * e - b * b;
    double alpha = den > 0.0 ? std::clamp((b * f - c * e) / den, 0.0, 1.0) : 0.0;
    const double beta = (b * alpha + f) / e;
    if (beta < 0.0)
        return {std::clamp(-c / a, 0.0, 1.0), 0.0};
    if (beta > 1.0)
        return {std::clamp((b - c) / a, 0.0, 1.0), 1.0};
    return {alpha, beta};
}

// The distance from the point to the curve near the parameter t: Newton's method on the foot's
// condition (C(t) − p) · C′(t) = 0, kept inside the curve's interval.
double distanceNear(const Curve& curve, const foundation::Point3D& point, double t)
{
    const ParameterInterval interval = curve.getParameterInterval();
    for (int step = 0; step < kFootSteps; ++step) {
        const CurveEvaluation e = curve.evaluateDerivatives(t, 2);
        if (!e.valid)
            break;
        const Vector3d gap = e.point.asVector() - point.asVector();
        const Vector3d d1 = e.derivatives[0].asVector(), d2 = e.derivatives[1].asVector();
        const double slope = d1.squaredNorm() + gap.dot(d2);
        if (!(slope > 0.0))
            break;
        t = std::clamp(t - gap.dot(d1) / slope, interval.start, interval.end);
    }
    return curve.evaluate(t).distanceTo(point);
}

// Whether the first curve stays within tolerance of the second between two meetings (one
// touching contact found from several seeds, or a stretch along which the curves lie together),
// the second followed from the parameters between the two meetings' own.
bool togetherBetween(const Curve& curve1, const Curve& curve2, const IntersectionPoint& from,
                     const IntersectionPoint& to, double tolerance)
{
    for (int k = 1; k <= kJoinChecks; ++k) {
        const double f = static_cast<double>(k) / (kJoinChecks + 1);
        const foundation::Point3D p = curve1.evaluate(from.parameter1 + (to.parameter1 - from.parameter1) * f);
        if (distanceNear(curve2, p, from.parameter2 + (to.parameter2 - from.parameter2) * f) > tolerance)
            return false;
    }
    return true;
}

// The meetings Newton's method reaches from the seeds, one per contact; nothing when there is no
// seed. A seed is a pair of chords, one of each curve's turning samples, that come closer than a
// quarter of their lengths: a curve strays from such a chord by far less.
std::optional<std::vector<IntersectionPoint>> seededMeetings(const Curve& curve1, const Curve& curve2,
                                                             const IntersectionOptions& options)
{
    const Samples a = seedSamples(curve1);
    const Samples b = seedSamples(curve2);
    std::vector<IntersectionPoint> points;
    bool seeded = false;
    for (std::size_t i = 0; i + 1 < a.points.size(); ++i) {
        const double lengthA = (a.points[i + 1] - a.points[i]).norm();
        for (std::size_t j = 0; j + 1 < b.points.size(); ++j) {
            const double lengthB = (b.points[j + 1] - b.points[j]).norm();
            const double reach = 0.25 * (lengthA + lengthB) + options.tolerance;
            // Chords whose middles are farther apart than their half-lengths and the reach cannot come that close.
            if ((a.points[i] + a.points[i + 1] - b.points[j] - b.points[j + 1]).norm() >
                lengthA + lengthB + 2.0 * reach)
                continue;
            const auto [alpha, beta] = closestOnSegments(a.points[i], a.points[i + 1], b.points[j], b.points[j + 1]);
            const Vector3d x = a.points[i] + alpha * (a.points[i + 1] - a.points[i]);
            const Vector3d y = b.points[j] + beta * (b.points[j + 1] - b.points[j]);
            if ((x - y).norm() > reach)
                continue;
            seeded = true;
            const double s = a.parameters[i] + alpha * (a.parameters[i + 1] - a.parameters[i]);
            const double t = b.parameters[j] + beta * (b.parameters[j + 1] - b.parameters[j]);
            const auto pair =
                CurveUtils::closestPairNear(curve1, curve2, s, t, std::clamp(options.maxIterations, 0, kMostSeedSteps));
            if (pair.distance <= options.tolerance)
                points.push_back({pair.point, pair.parameter1, pair.parameter2, IntersectionMode::Real, pair.distance});
        }
    }
    if (!seeded)
        return std::nullopt;
    std::sort(points.begin(), points.end(),
              [](const auto& p, const auto& q) { return p.parameter1 < q.parameter1; });
    std::vector<IntersectionPoint> contacts;
    for (const auto& point : points)
        if (contacts.empty() || !togetherBetween(curve1, curve2, contacts.back(), point, options.tolerance))
            contacts.push_back(point);
    return contacts;
}

} // namespace

std::optional<std::string> CurveIntersectionEngine::toleranceRefusal(double tolerance, const Curve& curve1,
                                                                     const Curve& curve2)
{
    if (!(tolerance > 0.0) || !std::isfinite(tolerance))
        return "Tolerances must be positive and finite";
    const double floor = CurveUtils::intersectionToleranceFloor(curve1, curve2);
    if (tolerance >= floor)
        return std::nullopt;
    std::ostringstream text;
    text << "Tolerance " << tolerance << " is below " << floor
         << ", the least two curves are found to meet within at this model's size (4 units in the last place of "
         << floor / (4.0 * std::numeric_limits<double>::epsilon()) << ")";
    return text.str();
}

namespace {

IntersectionResult untimedIntersections(const Curve& curve1, const Curve& curve2, IntersectionMode mode,
                                        const IntersectionOptions& options)
{
    IntersectionResult result;
    if (!(options.parameterTolerance >= 0.0)) {
        result.errorMessage = "Tolerances must be positive and finite";
        return result;
    }
    if (const auto refusal = CurveIntersectionEngine::toleranceRefusal(options.tolerance, curve1, curve2)) {
        result.errorMessage = *refusal;
        return result;
    }
    std::vector<IntersectionPoint> points;
    if (options.useSubdivision || searchedWhole(curve1, curve2)) {
        points = meetings(curve1, curve2, mode, options.tolerance);
    } else if (auto seeded = seededMeetings(curve1, curve2, options)) {
        points = std::move(*seeded);
    } else {
        result.errorMessage = "No intersection algorithm available for curve combination";
        return result;
    }
    for (auto& point : points) {
        foldJoint(curve1, point.parameter1, options.tolerance, options.parameterTolerance);
        foldJoint(curve2, point.parameter2, options.tolerance, options.parameterTolerance);
    }
    std::sort(points.begin(), points.end(),
              [](const auto& a, const auto& b) { return a.parameter1 < b.parameter1; });
    // Sorted along the first curve, a repeated point can only match one kept within the parameter
    // tolerance before it.
    for (const auto& point : points) {
        const auto repeated = std::find_if(result.points.rbegin(), result.points.rend(), [&](const auto& kept) {
            return point.parameter1 - kept.parameter1 > options.parameterTolerance ||
                   std::abs(kept.parameter2 - point.parameter2) <= options.parameterTolerance;
        });
        if (repeated == result.points.rend() || point.parameter1 - repeated->parameter1 > options.parameterTolerance)
            result.points.push_back(point);
    }
    result.success = true;
    return result;
}

} // namespace

IntersectionResult CurveIntersectionEngine::computeIntersections(const Curve& curve1, const Curve& curve2,
                                                                 IntersectionMode mode,
                                                                 const IntersectionOptions& options)
{
    const auto start = std::chrono::steady_clock::now();
    IntersectionResult result = untimedIntersections(curve1, curve2, mode, options);
    result.computationTimeMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return result;
}

} // namespace orn::geometry
