#include "curves/curve_utilities.h"

#include "curves/bspline_curve.h"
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

std::vector<double> sampleParameters(const Curve& curve, int count)
{
    std::vector<double> ts;
    if (count <= 0) {
        return ts;
    }
    const ParameterInterval interval = curve.getParameterInterval();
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
    const auto slope = [&](double t) {
        const CurveEvaluation e = curve.evaluateDerivatives(t, 1);
        return e.valid ? e.derivatives[0][k] : std::numeric_limits<double>::quiet_NaN();
    };
    double fLo = slope(lo);
    const double fHi = slope(hi);
    if (!(fLo * fHi < 0.0)) {
        return fallback;
    }
    for (int iteration = 0; iteration < 100 && hi - lo > 1e-15 * std::max(1.0, std::abs(hi)); ++iteration) {
        const double mid = 0.5 * (lo + hi);
        const double fMid = slope(mid);
        if (fMid == 0.0) {
            return mid;
        }
        if ((fMid < 0.0) == (fLo < 0.0)) {
            lo = mid;
            fLo = fMid;
        } else {
            hi = mid;
        }
    }
    return 0.5 * (lo + hi);
}

// The largest |a(t) - b(t)| over samples of a's interval: both curves share their parameter.
double parametricDeviation(const Curve& a, const Curve& b, int samples)
{
    double largest = 0.0;
    for (double t : sampleParameters(a, samples)) {
        largest = std::max(largest, a.evaluate(t).distanceTo(b.evaluate(t)));
    }
    return largest;
}

// Where removing a knot moved the curve: with the knot put back the two curves share their
// knots, and only the control points of [from, to] differ.
struct RemovalRange {
    bool valid = false;
    double from = 0.0;
    double to = 0.0;
};

RemovalRange removalRange(const SplineCurve& before, const SplineCurve& after, double knot)
{
    RemovalRange range;
    const auto back = after.insertKnot(knot, 1);
    if (!back) {
        return range;
    }
    const foundation::spline::HCurve a = before.toHomogeneous();
    const foundation::spline::HCurve b = back->toHomogeneous();
    if (a.points.size() != b.points.size() || a.knots.size() != b.knots.size()) {
        return range;
    }
    int first = -1;
    int last = -1;
    for (std::size_t i = 0; i < a.points.size(); ++i) {
        if (a.points[i] != b.points[i]) {
            first = first < 0 ? static_cast<int>(i) : first;
            last = static_cast<int>(i);
        }
    }
    range.valid = true;
    range.from = range.to = knot;
    if (first >= 0) {
        range.from = a.knots[static_cast<std::size_t>(first)];
        range.to = a.knots[static_cast<std::size_t>(last + a.degree + 1)];
    }
    return range;
}

// Whether two curves of one parameter stay within tolerance over [from, to], densely sampled (ten
// samples for each knot span of `a` there).
bool deviationWithin(const SplineCurve& a, const Curve& b, double from, double to, double tolerance)
{
    const std::vector<double> knots = a.getKnotVector();
    const auto spans = std::count_if(knots.begin(), knots.end(), [&](double k) { return k > from && k < to; }) + 1;
    const int samples = 10 * static_cast<int>(spans) + 10;
    for (int k = 0; k <= samples; ++k) {
        const double t = from + (to - from) * k / samples;
        if (a.evaluate(t).distanceTo(b.evaluate(t)) > tolerance) {
            return false;
        }
    }
    return true;
}

std::unique_ptr<SplineCurve> splineCopy(const SplineCurve& curve)
{
    return std::unique_ptr<SplineCurve>(dynamic_cast<SplineCurve*>(curve.clone().release()));
}

std::unique_ptr<NurbsCurve> asNurbs(const SplineCurve& curve)
{
    if (const auto* nurbs = dynamic_cast<const NurbsCurve*>(&curve)) {
        return std::make_unique<NurbsCurve>(*nurbs);
    }
    if (const auto* bspline = dynamic_cast<const BSplineCurve*>(&curve)) {
        return std::make_unique<NurbsCurve>(NurbsCurve::fromBSpline(*bspline));
    }
    return nullptr;
}

// Distinct interior knot values of the curve, ascending, each once per occurrence.
std::vector<double> interiorKnots(const SplineCurve& curve)
{
    const std::vector<double> knots = curve.getKnotVector();
    const ParameterInterval interval = curve.getParameterInterval();
    std::vector<double> result;
    for (double k : knots) {
        if (k > interval.start + foundation::spline::kKnotEpsilon && k < interval.end - foundation::spline::kKnotEpsilon) {
            result.push_back(k);
        }
    }
    return result;
}

// What removing a knot from a polynomial curve moved, found on a window of the reduced curve
// around the knot: with the knot put back there the two share their knots, and their difference
// is the spline of the control points' moves, which lies in the hull of those moves.
struct RemovalChange {
    bool valid = false;
    double from = 0.0;
    double to = 0.0;
    double bound = 0.0;
};

RemovalChange polynomialRemovalChange(const foundation::spline::HCurve& before, const foundation::spline::HCurve& after,
                                      double knot)
{
    namespace spline = foundation::spline;
    RemovalChange change;
    const int p = after.degree;
    const int last = static_cast<int>(after.points.size()) - 1;
    const int k = spline::findSpan(p, knot, after.knots);
    const int lo = std::max(0, k - 2 * p);
    const int hi = std::min(last, k + p);
    spline::HCurve window;
    window.degree = p;
    window.points.assign(after.points.begin() + lo, after.points.begin() + hi + 1);
    window.knots.assign(after.knots.begin() + lo, after.knots.begin() + hi + p + 2);
    const spline::HCurve back = spline::insertKnot(window, knot, 1);
    if (back.points.size() != window.points.size() + 1 || lo + static_cast<int>(back.points.size()) > static_cast<int>(before.points.size())) {
        return change;
    }
    int first = -1;
    int end = -1;
    for (std::size_t i = 0; i < back.points.size(); ++i) {
        const Eigen::Vector4d move = back.points[i] - before.points[static_cast<std::size_t>(lo) + i];
        if (move.head<3>().norm() > 0.0) {
            first = first < 0 ? lo + static_cast<int>(i) : first;
            end = lo + static_cast<int>(i);
            change.bound = std::max(change.bound, move.head<3>().norm());
        }
    }
    change.valid = true;
    change.from = change.to = knot;
    if (first >= 0) {
        change.from = before.knots[static_cast<std::size_t>(first)];
        change.to = before.knots[static_cast<std::size_t>(end + p + 1)];
    }
    return change;
}

// Bounds on how far a curve has moved from the input, per knot span of the input: a change over
// some spans is taken while every one of them stays within the tolerance.
class SpanBudget {
public:
    SpanBudget(const SplineCurve& input, double tolerance_) : tolerance(tolerance_)
    {
        breaks = input.getKnotVector();
        breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
        used.assign(breaks.size(), 0.0);
    }

    // What a measure of the whole curve found: every span is within `amount` of the input.
    void reset(double amount) { std::fill(used.begin(), used.end(), amount); }

    bool take(double from, double to, double amount)
    {
        const auto first = static_cast<std::size_t>(std::upper_bound(breaks.begin(), breaks.end(), from) - breaks.begin());
        const auto last = static_cast<std::size_t>(std::lower_bound(breaks.begin(), breaks.end(), to) - breaks.begin());
        const std::size_t begin = first > 0 ? first - 1 : 0;
        for (std::size_t k = begin; k < last; ++k) {
            if (used[k] + amount > tolerance) {
                return false;
            }
        }
        for (std::size_t k = begin; k < last; ++k) {
            used[k] += amount;
        }
        return true;
    }

private:
    double tolerance;
    std::vector<double> breaks;
    std::vector<double> used; // span k runs from breaks[k] to breaks[k + 1]
};

// The largest move of a control point between a polynomial curve and one made from it by knot
// removals, put back onto its knots (the reduced knots are among them): a bound on their
// distance everywhere.
double distanceBound(const foundation::spline::HCurve& input, const foundation::spline::HCurve& reduced)
{
    std::vector<double> missing;
    std::set_difference(input.knots.begin(), input.knots.end(), reduced.knots.begin(), reduced.knots.end(),
                        std::back_inserter(missing));
    const foundation::spline::HCurve back = foundation::spline::refineKnots(reduced, missing);
    if (back.points.size() != input.points.size()) {
        return std::numeric_limits<double>::infinity();
    }
    double largest = 0.0;
    for (std::size_t i = 0; i < back.points.size(); ++i) {
        largest = std::max(largest, (back.points[i] - input.points[i]).head<3>().norm());
    }
    return largest;
}

// Every removal of a polynomial curve's knots whose moves, added up per span, keep it within
// tolerance of the input; worked on the homogeneous data in place, a removal costs a copy of the
// data and a window around its knot.
std::unique_ptr<SplineCurve> withoutPolynomialKnots(const NurbsCurve& input, double tolerance, bool& changed)
{
    const foundation::spline::HCurve source = input.toHomogeneous();
    foundation::spline::HCurve work = source;
    foundation::spline::HCurve reduced;
    SpanBudget budget(input, tolerance);
    for (double knot : interiorKnots(input)) {
        if (foundation::spline::removeKnot(work, knot, 1, tolerance, reduced) == 0) {
            continue;
        }
        const RemovalChange change = polynomialRemovalChange(work, reduced, knot);
        if (!change.valid) {
            continue;
        }
        bool kept = budget.take(change.from, change.to, change.bound);
        // Moves added up overstate the distance; where they would refuse a removal that alone
        // stays within the tolerance, the whole curve is measured against the input once, and
        // the budget starts again from that.
        if (!kept && change.bound <= tolerance) {
            const double exact = distanceBound(source, reduced);
            kept = exact <= tolerance;
            if (kept) {
                budget.reset(exact);
            }
        }
        if (kept) {
            std::swap(work, reduced);
            changed = true;
        }
    }
    std::vector<Point3D> points;
    std::vector<double> weights;
    foundation::spline::fromHomogeneous(work.points, points, weights);
    return std::make_unique<NurbsCurve>(points, weights, work.knots, work.degree);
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
    std::vector<double>* minima[3] = {&extrema.xMinParams, &extrema.yMinParams, &extrema.zMinParams};
    std::vector<double>* maxima[3] = {&extrema.xMaxParams, &extrema.yMaxParams, &extrema.zMaxParams};
    const ParameterInterval interval = curve.getParameterInterval();
    const double h = interval.length() / kSteps;
    std::vector<Point3D> points;
    for (int i = 0; i <= kSteps; ++i) {
        points.push_back(curve.evaluate(interval.start + i * h));
    }
    for (int i = 1; i < kSteps; ++i) {
        const double t = interval.start + i * h;
        for (int k = 0; k < 3; ++k) {
            const double before = points[static_cast<std::size_t>(i - 1)][k];
            const double value = points[static_cast<std::size_t>(i)][k];
            const double after = points[static_cast<std::size_t>(i + 1)][k];
            if ((value - before) * (after - value) < 0.0) {
                const double refined = stationaryParameter(curve, k, t - h, t + h, t);
                (value <= before ? minima[k] : maxima[k])->push_back(refined);
            }
        }
    }
    return extrema;
}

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
    if (!(total > 0.0)) {
        return nullptr;
    }
    const auto parameterAt = [&](double s) {
        const auto upper = std::upper_bound(lengths.begin(), lengths.end(), s);
        const std::size_t k = std::clamp<std::size_t>(static_cast<std::size_t>(upper - lengths.begin()), 1, kTable) - 1;
        const double stepLength = lengths[k + 1] - lengths[k];
        double t = ts[k] + (ts[k + 1] - ts[k]) * (stepLength > 0.0 ? (s - lengths[k]) / stepLength : 0.0);
        for (int iteration = 0; iteration < 8; ++iteration) {
            const double speed = curve.evaluateDerivatives(t, 1).derivatives[0].magnitude();
            if (!(speed > 0.0)) {
                break;
            }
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
    if (!moved || !centre.asVector().allFinite()) {
        return simplifyAboutOrigin(input, tolerance);
    }
    auto simplified = simplifyAboutOrigin(*moved, tolerance);
    return simplified ? splineCurveOf(simplified->transform(foundation::Transform3D::translation(centre))) : nullptr;
}

namespace {

std::unique_ptr<SplineCurve> simplifyAboutOrigin(const SplineCurve& input, double tolerance)
{
    const int p = input.getDegree();
    auto nurbsInput = asNurbs(input);
    if (!nurbsInput || !input.isValid() || input.getControlPointCount() <= p + 1 || !(tolerance >= 0.0)) {
        return splineCopy(input);
    }
    const int samples = 50 + 10 * input.getControlPointCount();
    const auto acceptable = [&](const Curve& candidate) {
        return candidate.isValid() && parametricDeviation(input, candidate, samples) <= tolerance;
    };

    // Fewer knots: every removal that keeps the curve within tolerance of the input, judged by a
    // bound (polynomial curves) or over the spans it changed (rational ones), not by sampling the
    // whole curve again.
    bool changed = false;
    std::unique_ptr<SplineCurve> work =
        nurbsInput->isRational() ? splineCopy(*nurbsInput) : withoutPolynomialKnots(*nurbsInput, tolerance, changed);
    for (double knot : nurbsInput->isRational() ? interiorKnots(input) : std::vector<double>{}) {
        auto reduced = work->removeKnot(knot, tolerance);
        if (!reduced || !reduced->isValid()) {
            continue;
        }
        const RemovalRange range = removalRange(*work, *reduced, knot);
        if (range.valid && deviationWithin(input, *reduced, range.from, range.to, tolerance)) {
            work = std::move(reduced);
            changed = true;
        }
    }

    // A lower degree, fitted in the same parameter within the tolerance still unused.
    if (p > 1) {
        const double budget = tolerance - parametricDeviation(input, *work, samples);
        std::vector<double> breakpoints = interiorKnots(*work);
        breakpoints.erase(std::unique(breakpoints.begin(), breakpoints.end()), breakpoints.end());
        const ParameterInterval interval = work->getParameterInterval();
        if (budget > 0.0) {
            const auto lower = approximateParametricShape([&](double t) { return work->evaluate(t); }, interval.start,
                                                          interval.end, p - 1, budget, breakpoints,
                                                          work->getControlPointCount());
            if (lower && acceptable(*lower)) {
                work = std::make_unique<NurbsCurve>(NurbsCurve::fromBSpline(*lower));
                changed = true;
            }
        }
    }

    // No weights when they are all equal within the tolerance (relative to their mean).
    if (const auto* rational = dynamic_cast<const NurbsCurve*>(work.get()); rational && rational->isRational()) {
        const std::vector<double> weights = rational->getWeights();
        double mean = 0.0;
        for (double w : weights) {
            mean += w / static_cast<double>(weights.size());
        }
        const bool uniform =
            std::all_of(weights.begin(), weights.end(), [&](double w) { return std::abs(w - mean) <= tolerance * mean; });
        if (uniform) {
            auto flat = std::make_unique<NurbsCurve>(rational->getControlPoints(), std::vector<double>(weights.size(), 1.0),
                                                     rational->getKnotVector(), rational->getDegree());
            if (acceptable(*flat)) {
                work = std::move(flat);
                changed = true;
            }
        }
    }
    if (!changed) {
        return splineCopy(input);
    }
    // The result is of the input's kind: a B-spline stays a B-spline (every step above keeps its
    // weights at one), a NURBS stays a NURBS.
    const auto* rational = dynamic_cast<const NurbsCurve*>(work.get());
    if (dynamic_cast<const BSplineCurve*>(&input) != nullptr && (rational == nullptr || !rational->isRational())) {
        return std::make_unique<BSplineCurve>(work->getControlPoints(), work->getKnotVector(), work->getDegree());
    }
    return asNurbs(*work);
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
