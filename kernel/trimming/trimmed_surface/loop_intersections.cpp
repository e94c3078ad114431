/*
 * Finds where two trimming curves or loops, or the separate edges of one loop, meet in the
 * parameter plane. A loop is first turned into edge curves, and sampled bounding boxes discard
 * pairs that lie apart. Each remaining pair goes to computeCurveIntersection, which looks in a
 * process-wide cache, then starts damped Newton runs from a coarse grid and, if needed, a finer
 * one, merges equal points and stores the result. The loop operations collect these pair results
 * and merge them again. Exceptions raised on the way come back as a failed result with a message.
 */
#include "trimming/trimmed_surface/loop_intersections.h"

#include "curves/analytic_curves_2d.h"
#include "surfaces/curve_on_surface.h"
#include "foundation/tolerance_context.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace orn::geometry::trimmed_surface {

namespace {

using Clock = std::chrono::steady_clock;

// Twenty samples make 19 chords per curve. More samples tighten the box, because its margin is
// half the longest chord.
constexpr std::size_t kBoundSamples = 20;
// Gives start fractions 0, 1/3, 2/3 and 1 on each curve, so 16 runs at most. Must stay above 1,
// because the fractions are divided by this value minus one.
constexpr std::size_t kGuessesPerAxis = 4;
// On nearly straight curves a step of 0.7 leaves about 0.3 of the residual, so going from 1 to
// below 1e-6 takes some 12 steps. maxIterations has to leave room for that.
constexpr double kDamping = 0.7;
// Undamped steps after convergence: Newton's quadratic convergence takes the point to rounding
// level, so runs from different starts agree and merge as duplicates.
constexpr int kPolishSteps = 3;
// Depth 6 means 64 cells per axis and 4096 Newton runs per curve pair; each further level would
// multiply the runs by four.
constexpr std::uint64_t kMaxSubdivisionDepth = 6;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double parameterAt(const CurveOnSurface& curve, double fraction)
{
    const auto interval = curve.getParameterInterval();
    return interval.start + fraction * (interval.end - interval.start);
}

// The domain curve must not be null here; computeCurveIntersection checks that through
// requireDomainCurve before it starts any Newton run.
Eigen::Vector2d domainDerivative(const CurveOnSurface& curve, double t)
{
    return curve.getDomainCurve()->evaluateDerivative(t);
}

// Evaluates everything afresh, so points, tangents and residual in a state belong to the same two
// parameters. Plane points are stored as 3D points with z = 0.
NewtonRaphsonState stateAt(const CurveOnSurface& first, const CurveOnSurface& second, double t1, double t2)
{
    NewtonRaphsonState s;
    s.parameter1 = t1;
    s.parameter2 = t2;
    const Point2D a = first.getUVCoordinates(t1);
    const Point2D b = second.getUVCoordinates(t2);
    s.point1 = Point3D(a.x(), a.y(), 0.0);
    s.point2 = Point3D(b.x(), b.y(), 0.0);
    s.tangent1 = domainDerivative(first, t1);
    s.tangent2 = domainDerivative(second, t2);
    s.residual = a.distanceTo(b);
    return s;
}

// One step of t1, t2 toward C1(t1) = C2(t2), scaled by damping and kept in the intervals; false
// (state unchanged) when the tangents are parallel.
bool newtonStep(NewtonRaphsonState& s, const CurveOnSurface& first, const CurveOnSurface& second, double damping)
{
    // Linearizing both curves gives step1 * d1 - step2 * d2 = r, solved below by Cramer's rule.
    // With d1 = (1, 0), d2 = (0, 1) and r = (2, 3), det is -1, step1 is 2 and step2 is -3: both
    // curves then reach the same point.
    const Eigen::Vector2d r(s.point2.x() - s.point1.x(), s.point2.y() - s.point1.y());
    // These references point into s, so both steps have to be computed before s is assigned the
    // new state.
    const Eigen::Vector2d& d1 = s.tangent1;
    const Eigen::Vector2d& d2 = s.tangent2;
    const double det = -d1.x() * d2.y() + d2.x() * d1.y();
    const double scale = d1.norm() * d2.norm();
    // The determinant divided by scale is the sine of the angle between the tangents, so the limit
    // does not depend on how fast the curves are parametrized. The floor covers zero tangents, and
    // the negated comparison also rejects NaN.
    if (!(std::abs(det) > 1e-12 * std::max(scale, 1e-300)))
        return false;
    const double step1 = (-d2.y() * r.x() + d2.x() * r.y()) / det;
    const double step2 = (-d1.y() * r.x() + d1.x() * r.y()) / det;
    const auto i1 = first.getParameterInterval();
    const auto i2 = second.getParameterInterval();
    // Clamping keeps the evaluation on the curves: a run that heads past an end is held at that
    // end, and counts as a hit only if the residual there is small enough.
    s = stateAt(first, second, std::clamp(s.parameter1 + damping * step1, i1.start, i1.end),
                std::clamp(s.parameter2 + damping * step2, i2.start, i2.end));
    return true;
}

double crossingAngle(const Eigen::Vector2d& d1, const Eigen::Vector2d& d2)
{
    // A zero tangent has no direction. The angle 0 makes such a point count as tangent under any
    // positive angle tolerance.
    if (!(d1.norm() > 0.0 && d2.norm() > 0.0))
        return 0.0;
    // Rounding can push the cosine slightly past 1, where acos gives NaN. The absolute value
    // ignores the curves' directions, so 135 degrees is reported as 45 and the result stays within
    // 0 and pi/2.
    const double c = std::clamp(d1.dot(d2) / (d1.norm() * d2.norm()), -1.0, 1.0);
    return std::acos(std::abs(c));
}

// A single point passes on its own type. With several points the answer is CROSSING whatever their
// types, so tangencies must then be read from the points themselves.
IntersectionType overallType(const std::vector<DetailedIntersectionPoint>& points)
{
    if (points.empty())
        return IntersectionType::NO_INTERSECTION;
    return points.size() == 1 ? points.front().type : IntersectionType::CROSSING;
}

// The exception is caught in computeCurveIntersection and becomes its error message.
void requireDomainCurve(const std::shared_ptr<CurveOnSurface>& curve)
{
    if (curve == nullptr || curve->getDomainCurve() == nullptr)
        throw std::invalid_argument("a curve without a parameter-plane curve");
}

} // namespace

// ---- Cache ------------------------------------------------------------------------------------

IntersectionCache& IntersectionCache::library()
{
    static IntersectionCache cache;
    return cache;
}

IntersectionCache::Key IntersectionCache::keyOf(const std::shared_ptr<CurveOnSurface>& first,
                                                const std::shared_ptr<CurveOnSurface>& second,
                                                const CurveIntersectionOptions& o)
{
    // Curves are matched by address, so an equal curve in another object is a miss. The order
    // counts too: swapping the curves would swap the parameters in the result. Any further option
    // that influences the computation has to join the key, or results for different settings would
    // be mixed up.
    return {first.get(), second.get(), o.tolerance, o.angleTolerance, o.maxIterations, o.maxSubdivisionDepth,
            o.findAllIntersections};
}

std::optional<CurveIntersectionResult> IntersectionCache::getCachedIntersection(
    const std::shared_ptr<CurveOnSurface>& first, const std::shared_ptr<CurveOnSurface>& second,
    const CurveIntersectionOptions& options)
{
    const auto hit = entries.find(keyOf(first, second, options));
    // An address reused by a new curve is not the cached curve: its weak reference has expired.
    if (hit == entries.end() || hit->second.first.lock() != first || hit->second.second.lock() != second) {
        // A stale entry is left in place; storing the new result under the same key overwrites it.
        ++cacheMisses;
        return std::nullopt;
    }
    ++cacheHits;
    return hit->second.result;
}

void IntersectionCache::cacheIntersectionResult(const std::shared_ptr<CurveOnSurface>& first,
                                                const std::shared_ptr<CurveOnSurface>& second,
                                                const CurveIntersectionOptions& options,
                                                const CurveIntersectionResult& result)
{
    // Bounds the cache by emptying it completely rather than evicting single entries.
    if (entries.size() >= kMaxEntries)
        entries.clear();
    // The entry refers to the curves weakly, so caching a result does not keep them alive.
    entries[keyOf(first, second, options)] = Entry{first, second, result};
}

// ---- Candidates and bounds --------------------------------------------------------------------

std::vector<std::shared_ptr<CurveOnSurface>> AdvancedCurveIntersections::loopEdges(const TrimLoop& loop)
{
    // Curves take precedence over points. The list may hold null entries, which callers have to
    // skip.
    if (!loop.curves.empty())
        return loop.curves;
    std::vector<std::shared_ptr<CurveOnSurface>> edges;
    const auto& p = loop.points;
    // The modulo closes the outline: three points give edges 0-1, 1-2 and 2-0. Fewer than two
    // points give no edges.
    for (std::size_t i = 0; p.size() >= 2 && i < p.size(); ++i) {
        const Point2D& a = p[i];
        const Point2D& b = p[(i + 1) % p.size()];
        // Skips repeated points, including a last point equal to the first: a square written with
        // five points yields four edges. A zero-length edge would have no tangent, and every
        // Newton step on it would fail. Edge indices can therefore differ from point indices.
        if (a.distanceTo(b) > 0.0)
            edges.push_back(std::make_shared<CurveOnSurface>(std::make_shared<LinearCurve2D>(a, b), -1, nullptr));
    }
    return edges;
}

BoundingBox AdvancedCurveIntersections::computeCurveBounds(const CurveOnSurface& curve, std::size_t sampleCount)
{
    BoundingBox box;
    // At least two samples, since the fractions below divide by n - 1.
    const std::size_t n = std::max<std::size_t>(sampleCount, 2);
    double longestChord = 0.0;
    Point2D previous = curve.getUVCoordinates(parameterAt(curve, 0.0));
    box.addPoint(Point3D(previous.x(), previous.y(), 0.0));
    for (std::size_t k = 1; k < n; ++k) {
        const Point2D p = curve.getUVCoordinates(parameterAt(curve, static_cast<double>(k) / static_cast<double>(n - 1)));
        box.addPoint(Point3D(p.x(), p.y(), 0.0));
        longestChord = std::max(longestChord, p.distanceTo(previous));
        previous = p;
    }
    // The curve can bulge beyond its samples, and half the longest chord allows for that. For a
    // unit circle with 20 samples the margin is about 0.165 while the arc rises only about 0.014
    // above its chord. It is an estimate from the samples, not a strict bound.
    box.expand(0.5 * longestChord);
    return box;
}

bool AdvancedCurveIntersections::boundsCouldIntersect(const BoundingBox& a, const BoundingBox& b, double)
{
    return a.intersects(b, foundation::ToleranceContext());
}

std::vector<std::pair<std::size_t, std::size_t>> LoopIntersectionAnalyzer::findIntersectionCandidates(
    const TrimLoop& first, const TrimLoop& second)
{
    const auto a = AdvancedCurveIntersections::loopEdges(first);
    const auto b = AdvancedCurveIntersections::loopEdges(second);
    // Boxes of the second loop are computed once and reused for every edge of the first. A null
    // edge still gets an empty box, so that box j belongs to edge j.
    std::vector<BoundingBox> boxesB;
    for (const auto& curve : b)
        boxesB.push_back(curve != nullptr ? AdvancedCurveIntersections::computeCurveBounds(*curve, kBoundSamples)
                                          : BoundingBox());
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == nullptr)
            continue;
        const BoundingBox boxA = AdvancedCurveIntersections::computeCurveBounds(*a[i], kBoundSamples);
        for (std::size_t j = 0; j < b.size(); ++j)
            if (b[j] != nullptr && AdvancedCurveIntersections::boundsCouldIntersect(boxA, boxesB[j], 0.0))
                pairs.emplace_back(i, j);
    }
    return pairs;
}

// ---- Newton and subdivision -------------------------------------------------------------------

std::optional<DetailedIntersectionPoint> AdvancedCurveIntersections::newtonRaphsonIntersection(
    const CurveOnSurface& first, const CurveOnSurface& second, double t1, double t2,
    const CurveIntersectionOptions& options, std::uint64_t* steps)
{
    // The starting residual is not tested, so even a start on the intersection takes one step, and
    // maxIterations = 0 finds nothing.
    NewtonRaphsonState s = stateAt(first, second, t1, t2);
    bool converged = false;
    for (std::uint64_t k = 0; k < options.maxIterations && !converged; ++k) {
        if (steps != nullptr)
            ++*steps;
        // Parallel tangents end this run without a point; the callers count on their other starts.
        if (!newtonStep(s, first, second, kDamping))
            return std::nullopt;
        converged = s.residual <= options.tolerance;
    }
    if (!converged)
        return std::nullopt;
    for (int k = 0; k < kPolishSteps; ++k) {
        // Works on a copy, so a step that fails or raises the residual leaves the converged state
        // untouched. Polishing steps are not added to the step count.
        NewtonRaphsonState polished = s;
        if (!newtonStep(polished, first, second, 1.0) || !(polished.residual <= s.residual))
            break;
        s = polished;
    }
    DetailedIntersectionPoint point;
    // Taken from the first curve, so it may lie off the second by the residual.
    point.point = s.point1;
    point.parameters = Point2D(s.parameter1, s.parameter2);
    point.parameterOnFirst = s.parameter1;
    point.parameterOnSecond = s.parameter2;
    point.distance = s.residual;
    point.withinTolerance = s.residual <= options.tolerance;
    point.angle = crossingAngle(s.tangent1, s.tangent2);
    point.type = point.angle < options.angleTolerance ? IntersectionType::TANGENT : IntersectionType::CROSSING;
    return point;
}

std::vector<DetailedIntersectionPoint> AdvancedCurveIntersections::subdivisionIntersection(
    const CurveOnSurface& first, const CurveOnSurface& second, const CurveIntersectionOptions& options,
    std::uint64_t* steps)
{
    // The uniform grid of cells that the subdivision to the given depth leaves (depth capped at
    // kMaxSubdivisionDepth), one Newton run from each cell's centre.
    const std::uint64_t cellsPerAxis = std::uint64_t{1} << std::min(options.maxSubdivisionDepth, kMaxSubdivisionDepth);
    const auto i1 = first.getParameterInterval();
    const auto i2 = second.getParameterInterval();
    std::vector<DetailedIntersectionPoint> points;
    for (std::uint64_t a = 0; a < cellsPerAxis; ++a)
        for (std::uint64_t b = 0; b < cellsPerAxis; ++b) {
            // Cell centres: depth 1 gives 0.25 and 0.75. They never coincide with the fractions 0,
            // 1/3, 2/3 and 1 tried by computeCurveIntersection, so each run has a new start.
            const double f1 = (static_cast<double>(a) + 0.5) / static_cast<double>(cellsPerAxis);
            const double f2 = (static_cast<double>(b) + 0.5) / static_cast<double>(cellsPerAxis);
            if (auto p = newtonRaphsonIntersection(first, second, i1.start + f1 * i1.length(),
                                                   i2.start + f2 * i2.length(), options, steps))
                points.push_back(*p);
        }
    // Many cells usually lead to the same intersection; the caller has to merge the repeats.
    return points;
}

std::vector<DetailedIntersectionPoint> AdvancedCurveIntersections::removeDuplicateIntersections(
    const std::vector<DetailedIntersectionPoint>& points, double tolerance)
{
    // The first point of a cluster wins, and later ones are compared with kept points only. With
    // tolerance 1, points at 0, 0.6 and 1.2 on a line leave 0 and 1.2. Parameters are ignored, so
    // a place that a curve passes twice is kept once.
    std::vector<DetailedIntersectionPoint> kept;
    for (const auto& p : points)
        if (std::none_of(kept.begin(), kept.end(),
                         [&](const DetailedIntersectionPoint& q) { return p.point.distanceTo(q.point) < tolerance; }))
            kept.push_back(p);
    return kept;
}

// ---- Operations -------------------------------------------------------------------------------

CurveIntersectionResult AdvancedCurveIntersections::computeCurveIntersection(
    const std::shared_ptr<CurveOnSurface>& first, const std::shared_ptr<CurveOnSurface>& second,
    const CurveIntersectionOptions& options)
{
    const auto started = Clock::now();
    CurveIntersectionResult result;
    try {
        // Null curves must be refused before the cache lookup, because an expired weak reference
        // locks to null and would match them.
        requireDomainCurve(first);
        requireDomainCurve(second);
        // The negated comparison also catches NaN, which as part of a cache key would not equal
        // itself.
        if (!(options.tolerance > 0.0) || !std::isfinite(options.tolerance))
            throw std::invalid_argument("the tolerance must be positive");
        auto& cache = IntersectionCache::library();
        if (auto cached = cache.getCachedIntersection(first, second, options)) {
            // Only the time is replaced; iterationCount still tells the work of the original
            // computation.
            cached->computationTime = millisecondsSince(started);
            return *cached;
        }
        std::vector<DetailedIntersectionPoint> points;
        if (boundsCouldIntersect(computeCurveBounds(*first, kBoundSamples), computeCurveBounds(*second, kBoundSamples),
                                 options.tolerance)) {
            const auto i1 = first->getParameterInterval();
            const auto i2 = second->getParameterInterval();
            // Unless all intersections are wanted, the search ends at the first hit. Both loops
            // test this, since the inner condition alone would not stop the outer loop.
            for (std::size_t i = 0; i < kGuessesPerAxis && (points.empty() || options.findAllIntersections); ++i)
                for (std::size_t j = 0; j < kGuessesPerAxis && (points.empty() || options.findAllIntersections); ++j) {
                    const double f1 = static_cast<double>(i) / (kGuessesPerAxis - 1);
                    const double f2 = static_cast<double>(j) / (kGuessesPerAxis - 1);
                    if (auto p = newtonRaphsonIntersection(*first, *second, i1.start + f1 * i1.length(),
                                                           i2.start + f2 * i2.length(), options, &result.iterationCount))
                        points.push_back(*p);
                }
            // When all intersections are wanted the finer grid runs even after hits, as the coarse
            // starts may have missed some.
            if (points.empty() || options.findAllIntersections) {
                const auto more = subdivisionIntersection(*first, *second, options, &result.iterationCount);
                points.insert(points.end(), more.begin(), more.end());
            }
        }
        result.intersections = removeDuplicateIntersections(points, options.tolerance);
        std::sort(result.intersections.begin(), result.intersections.end(),
                  [](const auto& a, const auto& b) { return a.parameterOnFirst < b.parameterOnFirst; });
        result.type = overallType(result.intersections);
        result.success = true;
        // Reached only on success, so failures are computed again on the next call.
        cache.cacheIntersectionResult(first, second, options, result);
    } catch (const std::exception& e) {
        // Needed because storing in the cache can throw after success was already set.
        result.success = false;
        result.errorMessage = std::string("Curve intersection failed: ") + e.what();
    }
    result.computationTime = millisecondsSince(started);
    return result;
}

CurveIntersectionResult AdvancedCurveIntersections::computeLoopIntersection(const TrimLoop& first,
                                                                            const TrimLoop& second,
                                                                            const CurveIntersectionOptions& options)
{
    const auto started = Clock::now();
    CurveIntersectionResult result;
    try {
        // The candidate pairs index these lists, so loopEdges must give the same edges in the same
        // order here and in findIntersectionCandidates.
        const auto a = loopEdges(first);
        const auto b = loopEdges(second);
        std::vector<DetailedIntersectionPoint> points;
        for (const auto& [i, j] : LoopIntersectionAnalyzer::findIntersectionCandidates(first, second)) {
            const CurveIntersectionResult pair = computeCurveIntersection(a[i], b[j], options);
            // One failed pair fails the whole loop. The points gathered so far are local and are
            // dropped.
            if (!pair.success)
                throw std::runtime_error(pair.errorMessage);
            points.insert(points.end(), pair.intersections.begin(), pair.intersections.end());
            result.iterationCount += pair.iterationCount;
        }
        // A crossing at a vertex is found on both edges that meet there and is merged here. Points
        // stay in order of edge pairs, and their parameters refer to the edges, not to the loop.
        result.intersections = removeDuplicateIntersections(points, options.tolerance);
        result.type = overallType(result.intersections);
        result.success = true;
    } catch (const std::exception& e) {
        result.errorMessage = std::string("Loop intersection failed: ") + e.what();
    }
    result.computationTime = millisecondsSince(started);
    return result;
}

CurveIntersectionResult AdvancedCurveIntersections::detectSelfIntersection(const TrimLoop& loop,
                                                                           const CurveIntersectionOptions& options)
{
    const auto started = Clock::now();
    CurveIntersectionResult result;
    try {
        const auto edges = loopEdges(loop);
        const std::size_t n = edges.size();
        std::vector<DetailedIntersectionPoint> points;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 2; j < n; ++j) {
                // Neighbouring edges share an end point that would always be reported. Starting at
                // i + 2 skips most of them, and this test skips the pair closing the loop. Four
                // edges leave 0-2 and 1-3 to test; three leave none.
                if ((i == 0 && j == n - 1) || edges[i] == nullptr || edges[j] == nullptr)
                    continue;
                const CurveIntersectionResult pair = computeCurveIntersection(edges[i], edges[j], options);
                if (!pair.success)
                    throw std::runtime_error(pair.errorMessage);
                // Copied because the pair result is const; the angle survives the change of type,
                // so a tangency can still be recognized.
                for (auto p : pair.intersections) {
                    p.type = IntersectionType::SELF_INTERSECTION;
                    points.push_back(p);
                }
                result.iterationCount += pair.iterationCount;
            }
        result.intersections = removeDuplicateIntersections(points, options.tolerance);
        result.type = result.intersections.empty() ? IntersectionType::NO_INTERSECTION
                                                   : IntersectionType::SELF_INTERSECTION;
        result.success = true;
    } catch (const std::exception& e) {
        result.errorMessage = std::string("Self-intersection detection failed: ") + e.what();
    }
    result.computationTime = millisecondsSince(started);
    return result;
}

} // namespace orn::geometry::trimmed_surface
