#include "construction/unit_parameter_curve.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>
#include <utility>

namespace orn::geometry {

namespace {

// How often a step is halved at most where it runs long: a step of 2^-24 of the parameter is
// below what a turn of any curve a designer draws needs.
constexpr int kDeepestHalving = 24;
// Fractions (of at most 1) this close are one fraction read twice: a knot reached by arithmetic
// that rounds differently (a knot vector reversed twice, 1 - (1 - k) for k) lands a few ulps off.
constexpr double kFractionRounding = 16.0 * std::numeric_limits<double>::epsilon();
// How many units of rounding of the points' coordinates a step may be and still be only their
// rounding, not a run of the curve.
constexpr double kRoundingUnits = 16.0;

} // namespace

std::array<Eigen::Vector3d, 3> curveAtUnitParameter(const Curve& curve, double s, int order)
{
    const ParameterInterval interval = curve.getParameterInterval();
    const double length = interval.length();
    const double t = interval.start + std::clamp(s, 0.0, 1.0) * length;
    std::array<Eigen::Vector3d, 3> values{Eigen::Vector3d::Zero(), Eigen::Vector3d::Zero(), Eigen::Vector3d::Zero()};
    if (order <= 0) {
        values[0] = curve.evaluate(t).asVector();
        return values;
    }
    const CurveEvaluation e = curve.evaluateDerivatives(t, std::min(order, 2));
    if (!e.valid) {
        throw std::runtime_error("A " + curve.getTypeIdentifier() + " gives no derivatives at parameter " +
                                 std::to_string(t));
    }
    values[0] = e.point.asVector();
    values[1] = e.derivatives[0].asVector() * length;
    if (order >= 2) {
        values[2] = e.derivatives[1].asVector() * length * length;
    }
    return values;
}

std::vector<double> unitedFractions(std::vector<double> first, const std::vector<double>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    std::sort(first.begin(), first.end());
    first.erase(std::unique(first.begin(), first.end(),
                            [](double a, double b) { return b - a <= kFractionRounding; }),
                first.end());
    return first;
}

std::vector<double> followingFractions(const Curve& curve, int steps)
{
    const ParameterInterval interval = curve.getParameterInterval();
    std::vector<double> fractions;
    for (int i = 0; i <= steps; ++i)
        fractions.push_back(static_cast<double>(i) / steps);
    if (const auto* spline = dynamic_cast<const SplineCurve*>(&curve)) {
        const std::vector<double> knots = spline->getKnotVector();
        std::vector<double> spans;
        for (std::size_t i = 0; i + 1 < knots.size(); ++i) {
            if (!(knots[i + 1] > knots[i]))
                continue;
            for (const double at : {knots[i], 0.5 * (knots[i] + knots[i + 1])}) {
                const double fraction = (at - interval.start) / interval.length();
                if (fraction > 0.0 && fraction < 1.0)
                    spans.push_back(fraction);
            }
        }
        fractions = unitedFractions(std::move(fractions), spans);
    }
    const auto at = [&](double fraction) {
        return curve.evaluate(interval.start + interval.length() * fraction).asVector();
    };
    std::vector<Eigen::Vector3d> points;
    double length = 0.0;
    double magnitude = 0.0;
    for (const double fraction : fractions) {
        points.push_back(at(fraction));
        magnitude = std::max(magnitude, points.back().lpNorm<Eigen::Infinity>());
        if (points.size() > 1)
            length += (points.back() - points[points.size() - 2]).norm();
    }
    // Twice an even step's share of the length: steps of a curve that runs evenly stay whole. A
    // curve that stands still far out has for its length the rounding of its points, which
    // halving never shortens: steps within that rounding stay whole too, or its polyline would
    // take thousands of points of noise.
    const double longest =
        std::max(2.0 * length / steps, kRoundingUnits * std::numeric_limits<double>::epsilon() * magnitude);
    std::vector<double> following{fractions.front()};
    const std::function<void(double, const Eigen::Vector3d&, double, const Eigen::Vector3d&, int)> halve =
        [&](double a, const Eigen::Vector3d& pa, double b, const Eigen::Vector3d& pb, int depth) {
            if (!((pb - pa).norm() > longest) || depth == kDeepestHalving)
                return;
            const double middle = 0.5 * (a + b);
            const Eigen::Vector3d pm = at(middle);
            halve(a, pa, middle, pm, depth + 1);
            following.push_back(middle);
            halve(middle, pm, b, pb, depth + 1);
        };
    for (std::size_t i = 0; i + 1 < fractions.size(); ++i) {
        halve(fractions[i], points[i], fractions[i + 1], points[i + 1], 0);
        following.push_back(fractions[i + 1]);
    }
    return following;
}

} // namespace orn::geometry
