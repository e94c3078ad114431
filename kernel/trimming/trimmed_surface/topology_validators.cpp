/*
 * Checks the trim loops of a surface for connectivity, crossings and winding direction, and
 * reports what it finds. The driver runs the checks its options switch on, and each check works in
 * two stages: an analysis gathers plain facts, then a detect method turns those facts into
 * findings with severity and suggestions. The driver sorts the findings into the result's lists
 * and only then derives flags and counts from them. Curve checks compare points in space, while
 * orientation checks work on each loop's polygon in the parameter plane. A standalone correction
 * can return a loop rewound to a given convention.
 */
#include "trimming/trimmed_surface/topology_validators.h"

#include "surfaces/curve_on_surface.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <sstream>

namespace orn::geometry::trimmed_surface {

namespace {

constexpr int kCurveSamples = 20;

Point3D startOf(const CurveOnSurface& c) { return c.evaluate(c.getParameterInterval().start); }
Point3D endOf(const CurveOnSurface& c) { return c.evaluate(c.getParameterInterval().end); }

// Evaluates 21 evenly spaced points, both ends included, since k runs from 0 to 20. An interval
// from 0 to 2 is sampled at 0, 0.1, 0.2 and so on up to 2.
std::vector<Point3D> samples(const CurveOnSurface& c)
{
    const auto interval = c.getParameterInterval();
    std::vector<Point3D> points;
    for (int k = 0; k <= kCurveSamples; ++k)
        points.push_back(c.evaluate(interval.start + k * (interval.end - interval.start) / kCurveSamples));
    return points;
}

Point2D parameterCentre(const TrimLoop& loop)
{
    // The bounds come as a box with 3D corners, of which only x and y carry the loop's parameters.
    const BoundingBox box = loop.getParameterBounds();
    return Point2D(box.center().x(), box.center().y());
}

// The polygon the loop adders orient, or for a loop of curves alone their domain images.
std::vector<Point2D> windingPolygon(const TrimLoop& loop)
{
    return loop.points.empty() ? TrimLoop::parameterPolygon(loop) : loop.points;
}

std::string joined(const std::vector<std::uint64_t>& indices)
{
    std::ostringstream out;
    // The separator goes before each entry but the first, so 2, 5 and 7 become "2, 5, 7" and an
    // empty list gives an empty string.
    for (std::size_t k = 0; k < indices.size(); ++k)
        out << (k > 0 ? ", " : "") << indices[k];
    return out.str();
}

// Fills the parts common to the findings; callers add location, numbers or text afterwards, when
// they have them.
ValidationError finding(ValidationErrorType type, ValidationSeverity severity, const std::string& message,
                        std::vector<std::string> suggestions, bool repairable)
{
    ValidationError e(type, severity, message);
    e.suggestions = std::move(suggestions);
    e.repairable = repairable;
    return e;
}

void sortInto(TopologyValidationResult& result, std::vector<ValidationError> findings)
{
    // Whatever is not a WARNING lands in errors. That fits the detect methods here, which create
    // only WARNING and ERROR findings; an INFO finding must be added to infos directly, as the
    // driver does.
    for (ValidationError& f : findings)
        (f.severity == ValidationSeverity::WARNING ? result.warnings : result.errors).push_back(std::move(f));
}

} // namespace

// ---- Manifold checks ----------------------------------------------------------------------------

ManifoldAnalysisResult ManifoldValidator::validateManifoldProperties(const TrimmedSurface& surface,
                                                                     const TopologyValidationOptions& options)
{
    ManifoldAnalysisResult result;
    const double tol = options.geometricTolerance;
    const auto& loops = surface.getTrimLoops();
    for (std::size_t i = 0; i < loops.size(); ++i) {
        const TrimLoop& loop = loops[i];
        // A failed test does not end the loop: the remaining tests still run, so a single pass
        // collects the issues of each loop.
        if (!loop.validate()) {
            result.isManifold = false;
            result.issues.push_back("Loop " + std::to_string(i) + " is not properly closed");
        }
        if (hasSelfIntersections(loop, tol)) {
            result.isManifold = false;
            result.issues.push_back("Loop " + std::to_string(i) + " has self-intersections");
        }
        const std::size_t n = loop.curves.size();
        // The modulo closes the ring: with 4 curves the pairs are 0-1, 1-2, 2-3 and 3-0. A single
        // curve is paired with itself, so its end must meet its own start. A loop without curves
        // skips the body, which also avoids a modulo by zero.
        for (std::size_t j = 0; j < n; ++j) {
            // The null tests must come first because the connectivity check takes references. A
            // null curve therefore counts as a break, once for each pair it belongs to.
            if (loop.curves[j] == nullptr || loop.curves[(j + 1) % n] == nullptr ||
                !checkCurveConnectivity(*loop.curves[j], *loop.curves[(j + 1) % n], tol)) {
                result.isManifold = false;
                result.issues.push_back("Non-manifold edge between curves " + std::to_string(j) + " and " +
                                        std::to_string((j + 1) % n) + " in loop " + std::to_string(i));
            }
        }
    }
    // Starting k at i + 1 looks at each pair of loops once and never compares a loop with itself.
    // Loops that meet are still accepted when one is a hole contained in the other, an outer
    // boundary.
    for (std::size_t i = 0; i < loops.size(); ++i)
        for (std::size_t k = i + 1; k < loops.size(); ++k)
            if (loops[i].intersectsWithLoop(loops[k], tol) && !isValidLoopIntersection(loops[i], loops[k], tol)) {
                result.isManifold = false;
                result.issues.push_back("Invalid intersection between loops " + std::to_string(i) + " and " +
                                        std::to_string(k));
            }
    result.eulerCharacteristic = computeEulerCharacteristic(surface);
    result.genus = computeGenus(surface);
    result.boundaryComponents = findBoundaryComponents(surface).size();
    result.isClosed = result.boundaryComponents == 0;
    return result;
}

ManifoldAnalysisResult ManifoldValidator::validateManifoldProperties(const std::vector<const TrimmedSurface*>& surfaces,
                                                                     const TopologyValidationOptions& options)
{
    ManifoldAnalysisResult combined;
    // Must start as true, because the loop below combines it with "and"; starting from false, it
    // could never become true. An empty list of surfaces thus reports closed.
    combined.isClosed = true;
    for (std::size_t k = 0; k < surfaces.size(); ++k) {
        // Each pointer in the list must be non-null, as it is dereferenced without a test.
        const ManifoldAnalysisResult one = validateManifoldProperties(*surfaces[k], options);
        combined.isManifold = combined.isManifold && one.isManifold;
        combined.isClosed = combined.isClosed && one.isClosed;
        combined.isOrientable = combined.isOrientable && one.isOrientable;
        combined.eulerCharacteristic += one.eulerCharacteristic;
        combined.genus += one.genus;
        combined.boundaryComponents += one.boundaryComponents;
        // The prefix is the position in the input list, so an issue can be traced to its surface
        // after merging.
        for (const std::string& issue : one.issues)
            combined.issues.push_back("Surface " + std::to_string(k) + ": " + issue);
        combined.nonManifoldVertices.insert(combined.nonManifoldVertices.end(), one.nonManifoldVertices.begin(),
                                            one.nonManifoldVertices.end());
        combined.nonManifoldEdges.insert(combined.nonManifoldEdges.end(), one.nonManifoldEdges.begin(),
                                         one.nonManifoldEdges.end());
    }
    return combined;
}

bool ManifoldValidator::isValidManifold(const TrimmedSurface& surface, const TopologyValidationOptions& options)
{
    // Runs the full analysis and keeps one flag; when the issues are needed as well, call the
    // analysis once instead of both.
    return validateManifoldProperties(surface, options).isManifold;
}

std::vector<ValidationError> ManifoldValidator::detectManifoldViolations(const TrimmedSurface& surface,
                                                                         const TopologyValidationOptions& options)
{
    const ManifoldAnalysisResult analysis = validateManifoldProperties(surface, options);
    std::vector<ValidationError> findings;
    if (!analysis.isManifold) {
        // All issues share this one finding, whatever their cause, so its type alone does not tell
        // a crossing from a gap. The separate causes are in the text stored under
        // "manifold_issues".
        ValidationError e = finding(ValidationErrorType::NON_MANIFOLD_VERTEX, ValidationSeverity::ERROR,
                                    "Surface contains non-manifold geometry",
                                    {"Check loop connectivity and remove self-intersections",
                                     "Verify curve endpoint tolerances"},
                                    false);
        std::string issues;
        for (const std::string& issue : analysis.issues)
            issues += issue + "; ";
        e.textData["manifold_issues"] = issues;
        findings.push_back(std::move(e));
    }
    if (!analysis.isOrientable)
        findings.push_back(finding(ValidationErrorType::MANIFOLD_BOUNDARY_INCONSISTENCY, ValidationSeverity::ERROR,
                                   "Surface is not orientable (non-orientable manifold)",
                                   {"Check loop orientations and curve directions"}, true));
    for (const Point3D& vertex : analysis.nonManifoldVertices) {
        ValidationError e = finding(ValidationErrorType::NON_MANIFOLD_VERTEX, ValidationSeverity::ERROR,
                                    "Non-manifold vertex detected", {"Split or merge adjacent curves at this vertex"},
                                    false);
        e.location = vertex;
        findings.push_back(std::move(e));
    }
    for (const auto& [first, second] : analysis.nonManifoldEdges) {
        ValidationError e = finding(ValidationErrorType::NON_MANIFOLD_EDGE, ValidationSeverity::ERROR,
                                    "Non-manifold edge detected", {"Resolve edge sharing between multiple faces"}, false);
        e.numericData["edge_index_1"] = static_cast<double>(first);
        e.numericData["edge_index_2"] = static_cast<double>(second);
        findings.push_back(std::move(e));
    }
    return findings;
}

bool ManifoldValidator::hasSelfIntersections(const TrimLoop& loop, double tolerance)
{
    const std::size_t n = loop.curves.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 2; j < n; ++j)
            if (!(i == 0 && j == n - 1) && loop.curves[i] != nullptr && loop.curves[j] != nullptr &&
                curvesIntersect(*loop.curves[i], *loop.curves[j], tolerance))
                return true;
    return false;
}

bool ManifoldValidator::curvesIntersect(const CurveOnSurface& a, const CurveOnSurface& b, double tolerance)
{
    // Curves within tolerance of each other have boxes that meet once widened by it.
    BoundingBox widened = a.getBoundingBox();
    // Without widening, two curves running side by side within tolerance could have boxes that do
    // not touch, and the early exit would miss them.
    widened.expand(tolerance);
    if (!widened.intersects(b.getBoundingBox(), ToleranceContext()))
        return false;
    // The points of a are computed once, outside the loops, as they are compared with each point
    // of b: up to 21 x 21 = 441 distances. The box test above spares far-apart curves this cost.
    const auto pa = samples(a);
    for (const Point3D& q : samples(b))
        for (const Point3D& p : pa)
            if (p.distanceTo(q) <= tolerance)
                return true;
    return false;
}

bool ManifoldValidator::checkCurveConnectivity(const CurveOnSurface& a, const CurveOnSurface& b, double tolerance)
{
    // Direction matters: the end of a must meet the start of b. Two curves that share a point but
    // both start there are not connected in this sense.
    return endOf(a).distanceTo(startOf(b)) <= tolerance;
}

bool ManifoldValidator::isValidLoopIntersection(const TrimLoop& a, const TrimLoop& b, double tolerance)
{
    // The outer loop must be the one that contains, hence the two mirrored cases. Any other
    // pairing, such as two holes or two outer boundaries, is invalid whenever the loops meet.
    if (a.isOuterBoundary() && b.isInnerHole())
        return a.containsLoop(b, tolerance);
    if (b.isOuterBoundary() && a.isInnerHole())
        return b.containsLoop(a, tolerance);
    return false;
}

std::int64_t ManifoldValidator::computeEulerCharacteristic(const TrimmedSurface& surface)
{
    const auto& loops = surface.getTrimLoops();
    // Counts the trimmed region as a disc, which has characteristic 1, and takes away 1 per hole:
    // two holes give 1 - 2 = -1. The subtraction is done in signed numbers so that it can go below
    // zero.
    return 1 - static_cast<std::int64_t>(
                   std::count_if(loops.begin(), loops.end(), [](const TrimLoop& l) { return l.isInnerHole(); }));
}

std::int64_t ManifoldValidator::computeGenus(const TrimmedSurface& surface)
{
    const std::int64_t chi = computeEulerCharacteristic(surface);
    const auto b = static_cast<std::int64_t>(findBoundaryComponents(surface).size());
    return chi + b > 2 ? 0 : (2 - chi - b) / 2;
}

std::vector<Point3D> ManifoldValidator::findBoundaryComponents(const TrimmedSurface& surface)
{
    std::vector<Point3D> ends;
    for (const TrimLoop& loop : surface.getTrimLoops())
        if (loop.isOuterBoundary())
            for (const auto& curve : loop.curves)
                if (curve != nullptr) {
                    ends.push_back(startOf(*curve));
                    ends.push_back(endOf(*curve));
                }
    return ends;
}

// ---- Orientation checks -------------------------------------------------------------------------

double OrientationValidator::computeLoopWindingNumber(const TrimLoop& loop, const Point2D& p)
{
    const std::vector<Point2D> polygon = windingPolygon(loop);
    double angle = 0.0;
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        const auto a = polygon[k] - p;
        const auto b = polygon[(k + 1) % polygon.size()] - p;
        // The signed angle from a to b, taken from their cross and dot products, lies between -pi
        // and pi. Around a point inside a counterclockwise square, the four angles add up to 2 pi,
        // giving 1; clockwise gives -1, and a point outside gives 0. An empty polygon also gives
        // 0.
        angle += std::atan2(a.x() * b.y() - b.x() * a.y(), a.x() * b.x() + a.y() * b.y());
    }
    return angle / (2.0 * std::numbers::pi);
}

bool OrientationValidator::checkLoopOrientation(const TrimLoop& loop,
                                                TrimmedSurfaceOptions::OrientationConvention convention,
                                                double tolerance)
{
    using Convention = TrimmedSurfaceOptions::OrientationConvention;
    // Outer loops under the first convention and all other loops under the second should wind
    // counterclockwise. A hole under OUTER_CW_INNER_CCW, for instance, should wind positively.
    const bool shouldWindPositively = (convention == Convention::OUTER_CCW_INNER_CW && loop.isOuterBoundary()) ||
                                      (convention == Convention::OUTER_CW_INNER_CCW && !loop.isOuterBoundary());
    const bool windsPositively = computeLoopWindingNumber(loop, parameterCentre(loop)) > tolerance;
    // Anything not above the tolerance counts as not positive, so a winding of 0 is treated like
    // -1 and matches a loop that should run clockwise.
    return windsPositively == shouldWindPositively;
}

TrimmedSurfaceOptions::OrientationConvention OrientationValidator::detectOrientationConvention(
    const TrimmedSurface& surface)
{
    using Convention = TrimmedSurfaceOptions::OrientationConvention;
    const auto& loops = surface.getTrimLoops();
    // Without loops there is nothing to measure, so a fixed convention is returned and the
    // indexing further down is never reached.
    if (loops.empty())
        return Convention::OUTER_CCW_INNER_CW;
    std::size_t chosen = 0;
    double bestArea = 0.0;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        const double area = computeOrientationScore(loops[i]);
        // An outer boundary replaces the current choice whatever its score, and another loop does
        // so only with a higher score. Scores of 0.1 for a hole, 1.0 for the outer loop and 0.2
        // for a second hole leave the outer loop chosen. If nothing qualifies, loop 0 stays.
        if (area > bestArea || loops[i].isOuterBoundary()) {
            chosen = i;
            bestArea = area;
        }
    }
    // The chosen loop is read as the outer boundary, even when none is typed that way, and its
    // direction settles the convention for the whole surface.
    return computeLoopWindingNumber(loops[chosen], parameterCentre(loops[chosen])) > 0.0
               ? Convention::OUTER_CCW_INNER_CW
               : Convention::OUTER_CW_INNER_CCW;
}

double OrientationValidator::computeOrientationScore(const TrimLoop& loop)
{
    // A temporary loop holding only the polygon lets the same area routine serve loops given by
    // points and loops given by curves alone, without changing the input.
    TrimLoop polygon;
    polygon.points = windingPolygon(loop);
    return polygon.computePolygonArea();
}

OrientationAnalysisResult OrientationValidator::validateOrientation(const TrimmedSurface& surface,
                                                                    const TopologyValidationOptions& options)
{
    OrientationAnalysisResult result;
    result.detectedConvention = detectOrientationConvention(surface);
    result.matchesConvention = result.detectedConvention == surface.getOptions().orientationConvention;
    const auto& loops = surface.getTrimLoops();
    for (std::size_t i = 0; i < loops.size(); ++i) {
        // Loops are measured against the detected convention, not the one in the surface options.
        // A surface whose loops all follow the opposite convention is therefore consistent and
        // differs only in matchesConvention.
        if (checkLoopOrientation(loops[i], result.detectedConvention, options.orientationTolerance)) {
            ++result.consistentLoopCount;
        } else {
            ++result.inconsistentLoopCount;
            result.reversedLoops.push_back(i);
        }
        const double score = computeOrientationScore(loops[i]);
        result.orientationScores[i] = score;
        // A nearly zero area gives no dependable direction. Such a loop is listed here in addition
        // to being counted as consistent or reversed above.
        if (std::abs(score) < options.orientationTolerance)
            result.ambiguousLoops.push_back(i);
    }
    result.isConsistent = result.inconsistentLoopCount == 0;
    return result;
}

std::vector<ValidationError> OrientationValidator::detectOrientationViolations(const TrimmedSurface& surface,
                                                                               const TopologyValidationOptions& options)
{
    const OrientationAnalysisResult analysis = validateOrientation(surface, options);
    std::vector<ValidationError> findings;
    if (!analysis.isConsistent) {
        // Of the three possible findings, this is the only one of ERROR severity, so it alone
        // makes the surface invalid; the other two are warnings.
        ValidationError e = finding(ValidationErrorType::INCONSISTENT_LOOP_ORIENTATION, ValidationSeverity::ERROR,
                                    "Surface contains inconsistently oriented loops",
                                    {"Reverse orientation of loops: " + joined(analysis.reversedLoops)}, true);
        e.numericData["inconsistent_loop_count"] = static_cast<double>(analysis.inconsistentLoopCount);
        e.numericData["consistent_loop_count"] = static_cast<double>(analysis.consistentLoopCount);
        e.textData["reversed_loops"] = joined(analysis.reversedLoops);
        findings.push_back(std::move(e));
    }
    if (!analysis.matchesConvention) {
        ValidationError e = finding(ValidationErrorType::INVERTED_SURFACE_NORMAL, ValidationSeverity::WARNING,
                                    "Surface orientation does not match expected convention",
                                    {"Update surface options to match detected convention"}, true);
        e.textData["detected_convention"] =
            analysis.detectedConvention == TrimmedSurfaceOptions::OrientationConvention::OUTER_CCW_INNER_CW
                ? "LEFT_HAND_RULE"
                : "RIGHT_HAND_RULE";
        findings.push_back(std::move(e));
    }
    if (!analysis.ambiguousLoops.empty()) {
        ValidationError e = finding(ValidationErrorType::MIXED_CURVE_DIRECTIONS, ValidationSeverity::WARNING,
                                    "Some loops have ambiguous orientation",
                                    {"Review and clarify orientation for ambiguous loops"}, false);
        e.textData["ambiguous_loops"] = joined(analysis.ambiguousLoops);
        findings.push_back(std::move(e));
    }
    return findings;
}

TrimLoop OrientationValidator::correctLoopOrientation(const TrimLoop& loop,
                                                      TrimmedSurfaceOptions::OrientationConvention convention)
{
    // Copying first keeps the loop's other data, so only points and curves need replacing below. A
    // loop that already winds correctly is returned unchanged.
    TrimLoop corrected = loop;
    if (checkLoopOrientation(loop, convention, 1e-6))
        return corrected;
    std::reverse(corrected.points.begin(), corrected.points.end());
    // The copy still holds the curves in their old order, so they are cleared before the reversed
    // ones are added.
    corrected.curves.clear();
    // Both the order of the curves and each curve itself must be turned around, or ends would no
    // longer meet starts. A to B, B to C, C to A becomes A to C, C to B, B to A. Null entries are
    // dropped.
    for (auto it = loop.curves.rbegin(); it != loop.curves.rend(); ++it)
        if (*it != nullptr)
            corrected.curves.push_back(std::shared_ptr<CurveOnSurface>(
                dynamic_cast<CurveOnSurface*>((*it)->reverse().release())));
    return corrected;
}

// ---- Driver -------------------------------------------------------------------------------------

TopologyValidator::TopologyValidator(const TopologyValidationOptions& opts) : options(opts) {}

bool TopologyValidator::hasTopologyErrors(const TrimmedSurface& surface) const
{
    // This is a full validation, so it takes as long as one and is counted in the statistics.
    const TopologyValidationResult result = validateTrimmedSurface(surface);
    // Both flags are needed: when a validation ends in an exception, only hasFatalErrors is set.
    return result.hasErrors || result.hasFatalErrors;
}

TopologyValidationResult TopologyValidator::validateTrimmedSurface(const TrimmedSurface& surface) const
{
    const auto start = std::chrono::steady_clock::now();
    TopologyValidationResult result;
    // An exception in a check is turned into a FATAL finding, so the caller still gets a result.
    // Findings sorted in before the throw are kept, but flags and counts not yet derived stay at
    // their defaults.
    try {
        if (options.checkManifold)
            sortInto(result, ManifoldValidator::detectManifoldViolations(surface, options));
        if (options.checkOrientation)
            sortInto(result, OrientationValidator::detectOrientationViolations(surface, options));
        // These checks are not built: the result says so instead of passing them.
        if (options.checkContinuity)
            result.infos.emplace_back(ValidationErrorType::C0_DISCONTINUITY, ValidationSeverity::INFO,
                                      "Continuity validation not yet implemented");
        if (options.checkClosure)
            result.infos.emplace_back(ValidationErrorType::LOOP_NOT_CLOSED, ValidationSeverity::INFO,
                                      "Closure validation not yet implemented");
        if (options.checkWatertight)
            result.infos.emplace_back(ValidationErrorType::NON_WATERTIGHT_RESULT, ValidationSeverity::INFO,
                                      "Watertight validation not yet implemented");
        // These flags come from the finished lists, so a new check has to add its findings above
        // this point. Infos and warnings do not affect isValid.
        result.hasWarnings = !result.warnings.empty();
        result.hasErrors = !result.errors.empty();
        result.hasFatalErrors = std::any_of(result.errors.begin(), result.errors.end(), [](const ValidationError& e) {
            return e.severity == ValidationSeverity::FATAL;
        });
        result.isValid = !result.hasErrors && !result.hasFatalErrors;
        result.testsPerformed = options.checkManifold + options.checkOrientation + options.checkContinuity +
                                options.checkClosure + options.checkWatertight;
        result.testsPassed = result.isValid ? result.testsPerformed : result.testsPerformed - 1;
        result.testsFailed = result.testsPerformed - result.testsPassed;
        result.repairableErrors = std::count_if(result.errors.begin(), result.errors.end(),
                                                [](const ValidationError& e) { return e.repairable; });
    } catch (const std::exception& error) {
        result.errors.emplace_back(ValidationErrorType::UNKNOWN_ERROR, ValidationSeverity::FATAL,
                                   std::string("Validation failed with exception: ") + error.what());
        result.hasFatalErrors = true;
        result.isValid = false;
    }
    // Counting whole microseconds and dividing by 1000.0 keeps the fraction: 1234 microseconds
    // become 1.234 ms. A run that ended in an exception is timed and recorded too.
    result.validationTimeMs =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count() /
        1000.0;
    updateStatistics(result.validationTimeMs, result.isValid);
    return result;
}

void TopologyValidator::updateStatistics(double timeMs, bool valid) const
{
    // The count must go up first, because the average below divides by it, and on the first run it
    // would otherwise still be zero.
    ++statistics.totalValidations;
    // Updates the mean without storing earlier times. With an average of 4 ms after one run, a
    // second run of 10 ms gives 4 + (10 - 4) / 2 = 7 ms.
    statistics.averageValidationTimeMs +=
        (timeMs - statistics.averageValidationTimeMs) / static_cast<double>(statistics.totalValidations);
    // The conditional picks the counter itself, not a copy, which requires both counters to have
    // the same type.
    ++(valid ? statistics.validCount : statistics.invalidCount);
}

} // namespace orn::geometry::trimmed_surface
