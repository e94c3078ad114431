/*
 * Measures and reworks curves through the Curve interface, taking them by const reference and
 * handing back new objects or plain values. The analyses sample parameters across the interval and
 * collect curvatures, direction changes or distances; the extrema search then narrows each hit by
 * bisection on the derivative. Arc-length reparameterization tabulates cumulative length, inverts
 * it and passes the resulting point function to the shape approximation. Simplification moves a
 * spline to its centre, tries knot removal, degree lowering and weight removal in that order, and
 * moves it back; the three steps draw on one running sum of deviation bounds.
 */
#include "curves/curve_utilities.h"

#include "curves/bspline_curve.h"
#include "curves/knot_reduction.h"
#include "curves/nurbs_curve.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace orn::geometry::CurveUtils {

using foundation::Point3D;
using foundation::ToleranceContext;
using foundation::Vector3D;

namespace {

// Both interval ends are among the samples once count is at least 2: over [0, 2] a count of 5
// gives 0, 0.5, 1, 1.5, 2. A count of zero or less gives an empty list, which callers must be
// ready for.
std::vector<double> sampleParameters(const Curve& curve, int count)
{
    std::vector<double> ts;
    if (count <= 0) {
        return ts;
    }
    const ParameterInterval interval = curve.getParameterInterval();
    // A single sample is handled apart because the step formula below would divide by count - 1 =
    // 0.
    if (count == 1) {
        return {interval.start};
    }
    for (int i = 0; i < count; ++i) {
        ts.push_back(interval.start + interval.length() * i / (count - 1));
    }
    return ts;
}

// Where the k-th coordinate's derivative changes sign between lo and hi (bisection); `fallback`
// when the derivative does not bracket a root there.
double stationaryParameter(const Curve& curve, int k, double lo, double hi, double fallback)
{
    // An evaluation that fails becomes NaN, so that the bracket test below rejects it instead of
    // reading a meaningless slope.
    const auto slope = [&](double t) {
        const CurveEvaluation e = curve.evaluateDerivatives(t, 1);
        return e.valid ? e.derivatives[0][k] : std::numeric_limits<double>::quiet_NaN();
    };
    double fLo = slope(lo);
    const double fHi = slope(hi);
    // Written as a negated comparison so that NaN also lands here. A slope of exactly zero at
    // either end gives a zero product and returns the fallback too.
    if (!(fLo * fHi < 0.0)) {
        return fallback;
    }
    // The stopping width is relative to the parameter's size above 1 and absolute below it; the
    // cap of 100 ends the loop where rounding keeps the bracket from shrinking that far.
    for (int iteration = 0; iteration < 100 && hi - lo > 1e-15 * std::max(1.0, std::abs(hi)); ++iteration) {
        const double mid = 0.5 * (lo + hi);
        const double fMid = slope(mid);
        if (fMid == 0.0) {
            return mid;
        }
        // The root stays bracketed because lo only moves to points whose slope has the sign of
        // fLo, and hi only to points of the other sign.
        if ((fMid < 0.0) == (fLo < 0.0)) {
            lo = mid;
            fLo = fMid;
        } else {
            hi = mid;
        }
    }
    return 0.5 * (lo + hi);
}

std::unique_ptr<SplineCurve> splineCopy(const SplineCurve& curve)
{
    return std::unique_ptr<SplineCurve>(dynamic_cast<SplineCurve*>(curve.clone().release()));
}

// Distinct interior knot values of the curve, ascending, each once per occurrence.
std::vector<double> interiorKnots(const SplineCurve& curve)
{
    const std::vector<double> knots = curve.getKnotVector();
    const ParameterInterval interval = curve.getParameterInterval();
    std::vector<double> result;
    for (double k : knots) {
        // The clamped end knots repeat the interval's bounds, so values within kKnotEpsilon of
        // either end are left out. Repeated interior knots stay repeated; a caller that wants each
        // value once has to remove the duplicates.
        if (k > interval.start + foundation::spline::kKnotEpsilon && k < interval.end - foundation::spline::kKnotEpsilon) {
            result.push_back(k);
        }
    }
    return result;
}

} // namespace

std::vector<std::pair<Point3D, Vector3D>> computeCurvatureComb(const Curve& curve, int sampleCount, double scale)
{
    std::vector<std::pair<Point3D, Vector3D>> comb;
    for (double t : sampleParameters(curve, sampleCount)) {
        comb.emplace_back(curve.evaluate(t), curve.getNormal(t) * (curve.getCurvature(t) * scale));
    }
    return comb;
}

// Curvature is taken by magnitude, so a change of bending side does not count as variation in
// itself. Samples 1, 2, 3 give variation 2 and mean 2, and 2 < 4 is fair; samples 0, 0, 0, 0, 10
// give variation 10 and mean 2, and 10 < 4 fails.
FairnessAnalysis analyzeFairness(const Curve& curve, int sampleCount)
{
    FairnessAnalysis analysis;
    double smallest = std::numeric_limits<double>::max();
    double sum = 0.0;
    for (double t : sampleParameters(curve, sampleCount)) {
        const double k = std::abs(curve.getCurvature(t));
        analysis.parameters.push_back(t);
        analysis.curvatures.push_back(k);
        analysis.maxCurvature = std::max(analysis.maxCurvature, k);
        smallest = std::min(smallest, k);
        sum += k;
    }
    // Without samples, smallest still holds the largest double and the mean would be 0 / 0, so the
    // default result is returned before either is used.
    if (analysis.curvatures.empty()) {
        return analysis;
    }
    analysis.curvatureVariation = analysis.maxCurvature - smallest;
    const double mean = sum / static_cast<double>(analysis.curvatures.size());
    analysis.isFair = analysis.curvatureVariation < 2.0 * mean;
    return analysis;
}

CurveExtrema findExtrema(const Curve& curve)
{
    constexpr int kSteps = 1000;
    CurveExtrema extrema;
    // Indexed by coordinate, 0 to 2 for x, y and z, so that one loop body serves all three; the
    // order here must match the order of Point3D's components.
    std::vector<double>* minima[3] = {&extrema.xMinParams, &extrema.yMinParams, &extrema.zMinParams};
    std::vector<double>* maxima[3] = {&extrema.xMaxParams, &extrema.yMaxParams, &extrema.zMaxParams};
    const ParameterInterval interval = curve.getParameterInterval();
    const double h = interval.length() / kSteps;
    // All 1001 points are evaluated once up front, since each interior one is read as the middle
    // sample and as a neighbour of the next and previous ones.
    std::vector<Point3D> points;
    for (int i = 0; i <= kSteps; ++i) {
        points.push_back(curve.evaluate(interval.start + i * h));
    }
    // Only interior samples are tested, as each needs a neighbour on both sides; a largest or
    // smallest value at an end of the interval is therefore not reported.
    for (int i = 1; i < kSteps; ++i) {
        const double t = interval.start + i * h;
        for (int k = 0; k < 3; ++k) {
            const double before = points[static_cast<std::size_t>(i - 1)][k];
            const double value = points[static_cast<std::size_t>(i)][k];
            const double after = points[static_cast<std::size_t>(i + 1)][k];
            // The product is negative when the coordinate rises into the sample and falls out of
            // it, or the reverse. Values 1, 3, 2 give steps +2 and -1, and since 3 is above 1 the
            // parameter goes to the maxima.
            if ((value - before) * (after - value) < 0.0) {
                // The turning point may lie on either side of the sample, so the bracket spans
                // both steps; if the derivative does not change sign across it, the sample's own
                // parameter is kept.
                const double refined = stationaryParameter(curve, k, t - h, t + h, t);
                (value <= before ? minima[k] : maxima[k])->push_back(refined);
            }
        }
    }
    return extrema;
}

// Points are paired by their fraction of each interval, not by parameter value: over [0, 1] and
// [2, 6], i = 25 compares 0.25 with 3. The curves must therefore run in the same direction and at
// matching pace, not merely cover the same points.
bool areGeometricallyIdentical(const Curve& first, const Curve& second, double tolerance)
{
    const ParameterInterval a = first.getParameterInterval();
    const ParameterInterval b = second.getParameterInterval();
    for (int i = 0; i <= 100; ++i) {
        const Point3D p = first.evaluate(a.start + (i * a.length()) / 100.0);
        const Point3D q = second.evaluate(b.start + (i * b.length()) / 100.0);
        if (p.distanceTo(q) > tolerance) {
            return false;
        }
    }
    return true;
}

double computeArcLength(const Curve& curve, double t0, double t1, double tolerance)
{
    return curve.getArcLength(t0, t1);
}

// The tolerance is a width in parameter, not in length. An arcLength beyond the whole curve keeps
// raising lo and ends at the interval's end; a negative one ends at its start.
double parameterByArcLength(const Curve& curve, double arcLength, double tolerance)
{
    const ParameterInterval interval = curve.getParameterInterval();
    double lo = interval.start;
    double hi = interval.end;
    // The bisection halves the bracket each time: 200 steps exhaust any double interval.
    for (int iteration = 0; iteration < 200 && hi - lo > tolerance; ++iteration) {
        const double mid = 0.5 * (lo + hi);
        if (curve.getArcLength(interval.start, mid) < arcLength) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return 0.5 * (lo + hi);
}

std::unique_ptr<Curve> reparameterizeByArcLength(const Curve& curve)
{
    constexpr int kTable = 200;
    const ParameterInterval interval = curve.getParameterInterval();
    // Cumulative arc length at equal parameter steps, then Newton within a step (ds/dt = |C'|).
    std::vector<double> ts{interval.start};
    std::vector<double> lengths{0.0};
    for (int i = 1; i <= kTable; ++i) {
        ts.push_back(interval.start + interval.length() * i / kTable);
        lengths.push_back(lengths.back() + curve.getArcLength(ts[ts.size() - 2], ts.back()));
    }
    const double total = lengths.back();
    // The negated test also catches a NaN total. A curve of no length has no arc-length parameter
    // to invert.
    if (!(total > 0.0)) {
        return nullptr;
    }
    const auto parameterAt = [&](double s) {
        const auto upper = std::upper_bound(lengths.begin(), lengths.end(), s);
        // Picks the table step that holds s, with k from 0 to 199 so that k + 1 stays inside the
        // table. At s = 0 upper_bound points at index 1 or later; at s = total it is the end,
        // index 201, which clamps to 200 and gives k = 199.
        const std::size_t k = std::clamp<std::size_t>(static_cast<std::size_t>(upper - lengths.begin()), 1, kTable) - 1;
        const double stepLength = lengths[k + 1] - lengths[k];
        // The starting guess interpolates linearly within the step; a step of zero length would
        // divide by zero, so it starts at its left end.
        double t = ts[k] + (ts[k + 1] - ts[k]) * (stepLength > 0.0 ? (s - lengths[k]) / stepLength : 0.0);
        for (int iteration = 0; iteration < 8; ++iteration) {
            const double speed = curve.evaluateDerivatives(t, 1).derivatives[0].magnitude();
            // Where the speed vanishes Newton has no slope to divide by, and the current estimate
            // is returned.
            if (!(speed > 0.0)) {
                break;
            }
            // Length is integrated only from the start of the step, with the table supplying the
            // rest. Clamping to the step keeps an overshoot where the speed varies sharply from
            // leaving the part of the curve that holds s.
            const double next = std::clamp(t - (lengths[k] + curve.getArcLength(ts[k], t) - s) / speed, ts[k], ts[k + 1]);
            if (std::abs(next - t) < 1e-15 * std::max(1.0, std::abs(t))) {
                break;
            }
            t = next;
        }
        return t;
    };
    return approximateParametricShape([&](double s) { return curve.evaluate(parameterAt(s)); }, 0.0, total, 3,
                                      1e-6 * std::max(1.0, total), {});
}

namespace {

std::unique_ptr<SplineCurve> splineCurveOf(std::unique_ptr<Curve> curve)
{
    return std::unique_ptr<SplineCurve>(dynamic_cast<SplineCurve*>(curve.release()));
}

std::unique_ptr<SplineCurve> simplifyAboutOrigin(const SplineCurve& input, double tolerance);

} // namespace

std::unique_ptr<SplineCurve> simplifySplineCurve(const SplineCurve& input, double tolerance)
{
    // Knot removal weighs differences of control points against the tolerance: far from the
    // origin their rounding alone would exceed it, so the curve is simplified about its centre.
    const std::vector<Point3D> points = input.getControlPoints();
    if (points.empty()) {
        return splineCopy(input);
    }
    Eigen::Vector3d low = points.front().asVector();
    Eigen::Vector3d high = low;
    for (const auto& p : points) {
        low = low.cwiseMin(p.asVector());
        high = high.cwiseMax(p.asVector());
    }
    const Vector3D centre((low + high) / 2.0);
    auto moved = splineCurveOf(input.transform(foundation::Transform3D::translation(-centre)));
    // When the moved copy is not a spline, or the coordinates give no finite centre, the input is
    // simplified where it stands.
    if (!moved || !centre.asVector().allFinite()) {
        return simplifyAboutOrigin(input, tolerance);
    }
    auto simplified = simplifyAboutOrigin(*moved, tolerance);
    // A translation changes no distances, so the tolerance met about the origin still holds after
    // moving back.
    return simplified ? splineCurveOf(simplified->transform(foundation::Transform3D::translation(centre))) : nullptr;
}

namespace {

// A curve from homogeneous data, its weights kept.
std::unique_ptr<NurbsCurve> nurbsOf(const foundation::spline::HCurve& curve)
{
    std::vector<Point3D> points;
    std::vector<double> weights;
    foundation::spline::fromHomogeneous(curve.points, points, weights);
    return std::make_unique<NurbsCurve>(points, weights, curve.knots, curve.degree);
}

// A bound on the distance at every parameter between two curves of one degree and domain: both
// refined onto the union of their knots, where their control points compare.
double distanceBoundOnSharedKnots(const foundation::spline::HCurve& a, const foundation::spline::HCurve& b)
{
    // Works on sorted lists with repeats: the union keeps the larger count of each value and the
    // difference yields what is lacking. If a holds 0.5 once and b twice, intoA receives one 0.5
    // and intoB none, and both refined knot vectors agree. Values are matched exactly, not within
    // an epsilon.
    std::vector<double> shared;
    std::set_union(a.knots.begin(), a.knots.end(), b.knots.begin(), b.knots.end(), std::back_inserter(shared));
    std::vector<double> intoA;
    std::vector<double> intoB;
    std::set_difference(shared.begin(), shared.end(), a.knots.begin(), a.knots.end(), std::back_inserter(intoA));
    std::set_difference(shared.begin(), shared.end(), b.knots.begin(), b.knots.end(), std::back_inserter(intoB));
    return homogeneousDistanceBound(foundation::spline::refineKnots(a, intoA), foundation::spline::refineKnots(b, intoB));
}

std::unique_ptr<SplineCurve> simplifyAboutOrigin(const SplineCurve& input, double tolerance)
{
    const int p = input.getDegree();
    // With p + 1 control points there is a single span and no interior knot to remove. The negated
    // test refuses a NaN tolerance along with a negative one, while zero is allowed.
    if (!input.isValid() || input.getControlPointCount() <= p + 1 || !(tolerance >= 0.0)) {
        return splineCopy(input);
    }
    // Every step below is taken only while the bounds of the steps taken add up to no more than
    // the tolerance: the result is within it of the input at every parameter.
    KnotReduction reduction = removeKnotsWithin(input.toHomogeneous(), tolerance);
    foundation::spline::HCurve work = std::move(reduction.curve);
    double used = reduction.deviationBound;
    bool changed = reduction.removed > 0;

    // A lower degree, fitted in the same parameter within the tolerance still unused.
    if (p > 1 && used < tolerance) {
        const auto current = nurbsOf(work);
        std::vector<double> breakpoints = interiorKnots(*current);
        // std::unique drops only adjacent repeats, which suffices because the knots are ascending.
        breakpoints.erase(std::unique(breakpoints.begin(), breakpoints.end()), breakpoints.end());
        const ParameterInterval interval = current->getParameterInterval();
        const auto lower = approximateParametricShape([&](double t) { return current->evaluate(t); }, interval.start,
                                                      interval.end, p - 1, tolerance - used, breakpoints,
                                                      current->getControlPointCount());
        if (lower) {
            foundation::spline::HCurve candidate = lower->toHomogeneous();
            // Control points compare only at equal degree, so the candidate is raised by one for
            // the measurement; the unraised one is kept. With tolerance 0.01 and 0.004 used, a
            // bound of 0.005 is accepted at 0.009 and one of 0.007 refused at 0.011.
            const double bound = distanceBoundOnSharedKnots(work, foundation::spline::elevateDegree(candidate, 1));
            if (used + bound <= tolerance) {
                work = std::move(candidate);
                used += bound;
                changed = true;
            }
        }
    }

    // No weights when they are all equal within the tolerance (relative to their mean).
    double mean = 0.0;
    for (const auto& point : work.points) {
        mean += point.w() / static_cast<double>(work.points.size());
    }
    const bool uniform = std::all_of(work.points.begin(), work.points.end(), [&](const auto& point) {
        return std::abs(point.w() - mean) <= tolerance * mean;
    });
    // Weights that are all exactly one already need no work, and skipping them keeps changed from
    // being set for nothing.
    const bool rational = std::any_of(work.points.begin(), work.points.end(), [](const auto& point) { return point.w() != 1.0; });
    if (rational && uniform) {
        // The same points under the mean weight are the flat curve, on the homogeneous scale of
        // the weighted one.
        foundation::spline::HCurve flat = work;
        for (auto& point : flat.points) {
            point = foundation::spline::HPoint(point.x() / point.w(), point.y() / point.w(), point.z() / point.w(), 1.0);
        }
        // Multiplying all four coordinates by one number leaves the curve as it is but brings flat
        // to work's scale. With mean 2, the homogeneous point (6, 0, 0, 2) becomes (3, 0, 0, 1) in
        // flat and (6, 0, 0, 2) again in scaled, a difference of zero.
        foundation::spline::HCurve scaled = flat;
        for (auto& point : scaled.points) {
            point *= mean;
        }
        const double bound = homogeneousDistanceBound(work, scaled);
        if (used + bound <= tolerance) {
            work = std::move(flat);
            used += bound;
            changed = true;
        }
    }
    if (!changed) {
        return splineCopy(input);
    }
    // The result is of the input's kind: a B-spline stays a B-spline (every step above keeps its
    // weights at one), a NURBS stays a NURBS.
    auto result = nurbsOf(work);
    if (dynamic_cast<const BSplineCurve*>(&input) != nullptr && !result->isRational()) {
        return std::make_unique<BSplineCurve>(result->getControlPoints(), result->getKnotVector(), result->getDegree());
    }
    return result;
}

} // namespace

bool checkContinuity(const Curve& first, const Curve& second, ContinuityType type, const ToleranceContext& tol)
{
    switch (type) {
    case ContinuityType::G0:
    case ContinuityType::C0:
        return first.isG0ContinuousWith(second, tol);
    case ContinuityType::G1:
    case ContinuityType::C1:
        return first.isG1ContinuousWith(second, tol);
    case ContinuityType::G2:
    case ContinuityType::C2:
        return first.isG2ContinuousWith(second, tol);
    }
    return false;
}

// The joint measured is the end of first against the start of second, so the order of the
// arguments matters. The flags depend on tol; the gap, angle and curvature difference are raw
// values that do not.
ContinuityAnalysis analyzeContinuity(const Curve& first, const Curve& second, const ToleranceContext& tol)
{
    ContinuityAnalysis analysis;
    analysis.isG0 = analysis.isC0 = first.isG0ContinuousWith(second, tol);
    analysis.isG1 = analysis.isC1 = first.isG1ContinuousWith(second, tol);
    analysis.isG2 = analysis.isC2 = first.isG2ContinuousWith(second, tol);
    const double end = first.getParameterInterval().end;
    const double start = second.getParameterInterval().start;
    analysis.positionGap = first.evaluate(end).distanceTo(second.evaluate(start));
    analysis.tangentAngle = first.getTangent(end).angleTo(second.getTangent(start));
    analysis.curvatureDifference = std::abs(first.getCurvature(end) - second.getCurvature(start));
    return analysis;
}

} // namespace orn::geometry::CurveUtils
