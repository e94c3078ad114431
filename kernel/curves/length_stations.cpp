#include "curves/length_stations.h"

#include "foundation/gauss_kronrod.h"
#include "foundation/spline_core.h"

#include <algorithm>

namespace orn::geometry {

namespace {

// Steps of the parameter per knot span (or over a curve with no knots) whose lengths are summed:
// within a span the speed is smooth, and over a thirty-second of it the 15-point Kronrod rule
// reads its length to rounding, with no halving that the rounding of a speed read a hundred
// million sizes out would keep from settling.
constexpr int kStepsPerSpan = 32;
// The share of the curve's length to which each station is placed: far below what moves a fit.
constexpr double kLengthShare = 1e-12;
constexpr int kNewtonIterations = 60;

double speedAt(const Curve& curve, double t)
{
    const CurveEvaluation e = curve.evaluateDerivatives(t, 1);
    return e.valid ? e.derivatives[0].magnitude() : 0.0;
}

// The length over [a, b], a piece of one smooth span, by the 15-point Kronrod rule.
double lengthBetween(const Curve& curve, double a, double b)
{
    using foundation::gauss_kronrod_detail::kKronrodWeights;
    using foundation::gauss_kronrod_detail::kNodes;
    const double centre = 0.5 * (a + b), half = 0.5 * (b - a);
    double sum = kKronrodWeights[7] * speedAt(curve, centre);
    for (std::size_t k = 0; k < 7; ++k)
        sum += kKronrodWeights[k] * (speedAt(curve, centre - half * kNodes[k]) + speedAt(curve, centre + half * kNodes[k]));
    return half * sum;
}

// The interval's ends and the curve's inner knots between them: where its speed may kink.
std::vector<double> spanBreaks(const Curve& curve)
{
    const ParameterInterval interval = curve.getParameterInterval();
    std::vector<double> breaks{interval.start};
    if (const auto* spline = dynamic_cast<const SplineCurve*>(&curve)) {
        for (const double knot : spline->getKnotVector()) {
            if (knot > breaks.back() + foundation::spline::kKnotEpsilon &&
                knot < interval.end - foundation::spline::kKnotEpsilon)
                breaks.push_back(knot);
        }
    }
    breaks.push_back(interval.end);
    return breaks;
}

} // namespace

std::vector<double> evenLengthParameters(const Curve& curve, int n)
{
    std::vector<double> parameters;
    if (n <= 0)
        return parameters;
    const ParameterInterval interval = curve.getParameterInterval();
    if (n == 1)
        return {interval.end};
    const std::vector<double> breaks = spanBreaks(curve);
    std::vector<double> steps{breaks.front()};
    for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
        for (int i = 1; i < kStepsPerSpan; ++i)
            steps.push_back(breaks[k] + (breaks[k + 1] - breaks[k]) * i / kStepsPerSpan);
        steps.push_back(breaks[k + 1]);
    }
    std::vector<double> along{0.0};
    for (std::size_t k = 0; k + 1 < steps.size(); ++k)
        along.push_back(along.back() + lengthBetween(curve, steps[k], steps[k + 1]));
    const double length = along.back();
    const double step = interval.length() / (n - 1);
    parameters.push_back(interval.start);
    for (int i = 1; i + 1 < n; ++i) {
        if (!(length > 0.0)) {
            parameters.push_back(interval.start + i * step);
            continue;
        }
        const double target = length * i / (n - 1);
        const std::size_t k = std::clamp<std::size_t>(
            static_cast<std::size_t>(std::upper_bound(along.begin(), along.end(), target) - along.begin()), 1,
            steps.size() - 1) - 1;
        // Newton's method on the length from the step's start, kept inside the bracket by halving
        // it wherever a step would leave it (near a stop of the curve the speed says little).
        const double wanted = target - along[k];
        double low = steps[k], high = steps[k + 1];
        const double width = along[k + 1] - along[k];
        double t = width > 0.0 ? low + (high - low) * std::clamp(wanted / width, 0.0, 1.0) : low;
        for (int iteration = 0; iteration < kNewtonIterations; ++iteration) {
            const double miss = lengthBetween(curve, steps[k], t) - wanted;
            if (std::abs(miss) <= kLengthShare * length)
                break;
            (miss < 0.0 ? low : high) = t;
            const double speed = speedAt(curve, t);
            const double next = speed > 0.0 ? t - miss / speed : 0.5 * (low + high);
            t = next > low && next < high ? next : 0.5 * (low + high);
            if (!(low < t && t < high))
                break;
        }
        parameters.push_back(t);
    }
    parameters.push_back(interval.end);
    return parameters;
}

} // namespace orn::geometry
