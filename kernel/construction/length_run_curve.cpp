#include "construction/length_run_curve.h"

#include "curves/curve_factory.h"
#include "curves/nurbs_curve.h"
#include "foundation/spline_core.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace orn::geometry {

namespace spline = foundation::spline;

namespace {

// Speeds read across a piece to judge how evenly it runs.
constexpr int kSpeedSamples = 8;
// Halvings of a knot span at most: near a point where the curve stops (a repeated control point)
// the speed never evens out, and pieces a millionth of the span long are as even as it gets.
constexpr int kDeepestCut = 20;
// A piece that moves at most this share of the curve's length (by its fastest speed over its
// width) is not cut further: near a point at rest a piece's length falls as a power of its width
// (the cube of it where a cubic stops), and the speed over a sliver there is rounding alone, over
// which no length settles; its knots would lie over [0, 1] within rounding of one another.
constexpr double kShortestPiece = 1e-6;
// The least share of the new parameter a piece is given: well apart from the knots beside it (the
// knots of a spline within kKnotEpsilon are one), far below any share a piece of the curve's
// length takes.
constexpr double kThinnestShare = 1e3 * spline::kKnotEpsilon;

struct SpeedRange {
    double least = std::numeric_limits<double>::infinity();
    double most = 0.0;
    void add(const SpeedRange& other)
    {
        least = std::min(least, other.least);
        most = std::max(most, other.most);
    }
    bool even() const { return most <= kEvenSpeedRatio * least; }
};

SpeedRange speedsOver(const Curve& curve, double a, double b)
{
    SpeedRange range;
    for (int k = 0; k <= kSpeedSamples; ++k) {
        const double speed = curve.evaluateDerivatives(a + (b - a) * k / kSpeedSamples, 1).derivatives[0].magnitude();
        range.least = std::min(range.least, speed);
        range.most = std::max(range.most, speed);
    }
    return range;
}

// Cuts [a, b] in halves of its parameter until each half runs evenly or is no longer than
// `shortest`, appending the inner cuts in order.
void cutUntilEven(const Curve& curve, double a, double b, int depth, double shortest, std::vector<double>& cuts)
{
    const SpeedRange speeds = speedsOver(curve, a, b);
    if (depth == kDeepestCut || speeds.even() || speeds.most * (b - a) <= shortest)
        return;
    const double middle = 0.5 * (a + b);
    // Knots spanning little against their value run out of numbers between them before the
    // speed evens out: a cut at an end would repeat a break.
    if (!(a < middle && middle < b))
        return;
    cutUntilEven(curve, a, middle, depth + 1, shortest, cuts);
    cuts.push_back(middle);
    cutUntilEven(curve, middle, b, depth + 1, shortest, cuts);
}

} // namespace

std::unique_ptr<Curve> runByLength(const Curve& curve)
{
    const std::unique_ptr<NurbsCurve> form = CurveFactory::exactNurbsForm(curve);
    if (!form)
        return curve.clone();
    const spline::HCurve own = spline::clampedCurve(form->toHomogeneous());
    const int p = own.degree;
    const std::vector<double> distinct = [&] {
        std::vector<double> knots(own.knots.begin() + p, own.knots.end() - p);
        knots.erase(std::unique(knots.begin(), knots.end()), knots.end());
        return knots;
    }();
    SpeedRange whole;
    const double shortest = kShortestPiece * form->getArcLength(distinct.front(), distinct.back());
    std::vector<double> breaks{distinct.front()};
    for (std::size_t i = 0; i + 1 < distinct.size(); ++i) {
        whole.add(speedsOver(*form, distinct[i], distinct[i + 1]));
        cutUntilEven(*form, distinct[i], distinct[i + 1], 0, shortest, breaks);
        breaks.push_back(distinct[i + 1]);
    }
    if (whole.even())
        return curve.clone();
    // Each inner break a knot of full multiplicity, so that each piece is a Bezier segment of its
    // own, whose shape no longer depends on how long its parameter interval is.
    std::vector<double> inserted;
    for (std::size_t i = 1; i + 1 < breaks.size(); ++i) {
        const int has = spline::knotMultiplicity(breaks[i], own.knots);
        inserted.insert(inserted.end(), static_cast<std::size_t>(std::max(0, p - has)), breaks[i]);
    }
    const spline::HCurve pieces = inserted.empty() ? own : spline::refineKnots(own, inserted);
    std::vector<double> pieceLengths;
    for (std::size_t i = 1; i < breaks.size(); ++i) {
        const double piece = form->getArcLength(breaks[i - 1], breaks[i]);
        if (!std::isfinite(piece))
            throw std::invalid_argument("The length of a " + curve.getTypeIdentifier() + " between parameters " +
                                        std::to_string(breaks[i - 1]) + " and " + std::to_string(breaks[i]) +
                                        " does not settle, so it cannot be run by length");
        pieceLengths.push_back(piece);
    }
    // A curve trimmed a rounding away from a knot where it rests keeps a sliver of a span whose
    // length is nothing; given no share of the new parameter its knots would pile up past the
    // degree. Each piece keeps at least a sliver of the parameter, which moves no point.
    double wholeLength = 0.0;
    for (const double piece : pieceLengths)
        wholeLength += piece;
    std::vector<double> share(breaks.size(), 0.0);
    for (std::size_t i = 1; i < breaks.size(); ++i)
        share[i] = share[i - 1] + std::max(pieceLengths[i - 1], kThinnestShare * wholeLength);
    const double length = share.back();
    std::vector<double> knots;
    for (const double t : pieces.knots) {
        const std::size_t i = static_cast<std::size_t>(std::lower_bound(breaks.begin(), breaks.end(), t) - breaks.begin());
        knots.push_back(i == breaks.size() ? 1.0 : share[i] / length);
    }
    std::vector<foundation::Point3D> points;
    std::vector<double> weights;
    spline::fromHomogeneous(pieces.points, points, weights);
    return std::make_unique<NurbsCurve>(points, weights, knots, p);
}

} // namespace orn::geometry
