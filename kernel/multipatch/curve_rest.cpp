#include "multipatch/curve_rest.h"

#include "curves/curve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace tolvane::g2_system {

namespace {

// A curve's speed below this fraction of its size and distance from the origin over its
// parameter's span is rounding: the curve rests there. Sides resting halfway read some 3.6e-15 of
// it there (4.9e-10 at 1e5, 5e-8 at 1e7, 5e-4 over a span of 1e-6), 0.8 to 2.7 rad off the way
// they run.
constexpr double kRestSpeed = 1e-9;
// ... and below this fraction of its size over its span, where it moves at all: a whole side
// 2.8e-6 long 4860 out, or 7.2e-12 long beside the origin, runs below the first everywhere, and
// taken for a rest it had no tangent at all.
constexpr double kRestShare = 1e-6;
// The highest derivative a curve's evaluation gives.
constexpr int kHighestOrder = 3;
// The share of the span over which the chord on one side of a parameter tells which way the
// curve runs there.
constexpr double kChordShare = 1e-3;

// The least change of `curve` over a unit span not taken for rounding.
double restReach(const orn::geometry::Curve& curve)
{
    const orn::foundation::BoundingBox box = curve.getBoundingBox();
    const double size = box.diagonal().magnitude();
    return std::min(kRestSpeed * (size + box.center().asVector().norm()), kRestShare * size);
}

// The chord of `curve` from `t` a share of its span along `side`, the way its parameter runs;
// nought at its end on that side.
Eigen::Vector3d sideChord(const orn::geometry::Curve& curve, double t, RestSide side)
{
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    const double low = std::min(interval.start, interval.end), high = std::max(interval.start, interval.end);
    const double step = kChordShare * (high - low);
    const double from = side == RestSide::Before ? std::max(t - step, low) : t;
    const double to = side == RestSide::Before ? t : std::min(t + step, high);
    return curve.evaluate(to).asVector() - curve.evaluate(from).asVector();
}

// The way `piece` runs from `t` along `side`, read off its chord there where every derivative
// read rests: its order past them all and its chord for its derivative; none at its end on that
// side, or where it never moves.
std::optional<RunningWay> chordWay(const orn::geometry::Curve& piece, double t, RestSide side, int highest)
{
    const orn::geometry::ParameterInterval interval = piece.getParameterInterval();
    const double reach = side == RestSide::Before ? std::min(interval.start, interval.end) - t
                                                  : std::max(interval.start, interval.end) - t;
    if (reach == 0.0)
        return std::nullopt;
    const std::optional<Eigen::Vector3d> way = restingChord(piece, t, reach);
    if (!way)
        return std::nullopt;
    return RunningWay{*way, highest + 1, *way};
}

// The first derivative of `piece` at `t` beyond rounding, its order at most `curve`'s degree,
// judged by the rounding of the whole `curve` over its span, and signed the way the curve runs on
// `side` of t. One of odd order points that way either side of a rest; one of even order points
// against it before a rest and along it after, but read beside a rest rather than at it (where
// the speed is rounding but not nought) it is the other way about, so the chord on that side
// tells which.
std::optional<RunningWay> leadingWay(const orn::geometry::Curve& curve, const orn::geometry::Curve& piece, double t,
                                     RestSide side)
{
    const auto* spline = dynamic_cast<const orn::geometry::SplineCurve*>(&curve);
    const int highest = spline != nullptr ? std::min(spline->getDegree(), kHighestOrder) : kHighestOrder;
    const orn::geometry::CurveEvaluation evaluation = piece.evaluateDerivatives(t, highest);
    if (!evaluation.valid)
        return std::nullopt;
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    const double span = std::abs(interval.end - interval.start);
    const double reach = restReach(curve);
    for (int order = 1; order <= highest; ++order) {
        const Eigen::Vector3d derivative = evaluation.derivatives[static_cast<std::size_t>(order - 1)].asVector();
        if (!(derivative.norm() > reach / std::pow(span, order)))
            continue;
        bool against = false;
        if (order % 2 == 0) {
            const double along = derivative.dot(sideChord(curve, t, side));
            against = along != 0.0 ? along < 0.0 : side == RestSide::Before;
        }
        return RunningWay{against ? Eigen::Vector3d(-derivative.normalized()) : Eigen::Vector3d(derivative.normalized()),
                          order, derivative};
    }
    return chordWay(piece, t, side, highest);
}

// Whether `t` is a knot strictly inside `curve`, a spline, where its pieces may part.
bool innerKnot(const orn::geometry::Curve& curve, double t)
{
    const auto* spline = dynamic_cast<const orn::geometry::SplineCurve*>(&curve);
    if (spline == nullptr)
        return false;
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    const std::vector<double> knots = spline->getKnotVector();
    return t > std::min(interval.start, interval.end) && t < std::max(interval.start, interval.end) &&
           std::find(knots.begin(), knots.end(), t) != knots.end();
}

} // namespace

std::optional<Eigen::Vector3d> restingChord(const orn::geometry::Curve& curve, double knot, double reach)
{
    const Eigen::Vector3d at = curve.evaluate(knot).asVector();
    const double span = (curve.evaluate(knot + reach).asVector() - at).lpNorm<Eigen::Infinity>();
    const double least = 1e6 * std::numeric_limits<double>::epsilon() * (at.lpNorm<Eigen::Infinity>() + span);
    for (double share = 1e-6; share <= 1.0; share *= 10.0) {
        const Eigen::Vector3d chord = curve.evaluate(knot + share * reach).asVector() - at;
        if (chord.norm() > least)
            return Eigen::Vector3d(std::copysign(1.0, reach) * chord.normalized());
    }
    return std::nullopt;
}

double restSpeed(const orn::geometry::Curve& curve)
{
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    return restReach(curve) / std::abs(interval.end - interval.start);
}

std::optional<RunningWay> sideWay(const orn::geometry::Curve& curve, double t, RestSide side)
{
    // At a knot t's own side is read off the piece split there, whose end is that side's
    // polynomial alone; the curve read at a knot gives one of its pieces, either side's.
    if (innerKnot(curve, t)) {
        auto [before, after] = curve.split(t);
        const std::unique_ptr<orn::geometry::Curve>& piece = side == RestSide::Before ? before : after;
        if (piece)
            return leadingWay(curve, *piece, t, side);
    }
    return leadingWay(curve, curve, t, side);
}

std::optional<Eigen::Vector3d> restCurvature(const orn::geometry::Curve& curve, double t, RestSide side,
                                             const RunningWay& way)
{
    if (way.order != 2)
        return std::nullopt;
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    const double low = std::min(interval.start, interval.end), high = std::max(interval.start, interval.end);
    const double span = high - low;
    // The fourth derivative, which no evaluation gives, is the third's rate, read by a one-sided
    // difference of the third order over steps inside t's own span, where the third derivative
    // is one polynomial (one quotient of them); of the second order it read a circle's curvature
    // 1e-5 of it off.
    double room = side == RestSide::Before ? t - low : high - t;
    if (const auto* spline = dynamic_cast<const orn::geometry::SplineCurve*>(&curve))
        for (const double knot : spline->getKnotVector())
            if (side == RestSide::Before ? knot < t && knot > low : knot > t && knot < high)
                room = std::min(room, std::abs(knot - t));
    const double step = (side == RestSide::Before ? -1.0 : 1.0) * std::min(kChordShare * span, room / 6.0);
    if (step == 0.0)
        return std::nullopt;
    const auto third = [&](double at) { return curve.evaluateDerivatives(at, 3).derivatives[2].asVector(); };
    const Eigen::Vector3d& a = way.derivative;
    const Eigen::Vector3d along = a.normalized();
    const Eigen::Vector3d b = third(t);
    // Judged over the end's own piece, where the third derivative is one polynomial: its part
    // across turns the way by about |b⊥| room / 3|a| there. Over the whole curve's span, an end
    // piece a thousandth of it long read its points' rounding (4e-6 to 4e-5 of |a| / span) as
    // bending without bound where ellipses and cubics bend by their own curvature.
    if ((b - b.dot(along) * along).norm() > kRestShare * a.norm() / room)
        return std::nullopt;
    const Eigen::Vector3d d =
        (-11.0 * b + 18.0 * third(t + step) - 9.0 * third(t + 2.0 * step) + 2.0 * third(t + 3.0 * step)) / (6.0 * step);
    return Eigen::Vector3d((d - d.dot(along) * along) / (3.0 * a.squaredNorm()));
}

std::optional<Eigen::Vector3d> runningTangent(const orn::geometry::Curve& curve, double t)
{
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    const RestSide past = t >= std::max(interval.start, interval.end) ? RestSide::Before : RestSide::After;
    std::optional<RunningWay> way = leadingWay(curve, curve, t, past);
    // A derivative of odd order points the way the curve runs whichever piece at a knot it is.
    if (way && way->order % 2 == 0 && innerKnot(curve, t))
        way = sideWay(curve, t, past);
    return way ? std::optional<Eigen::Vector3d>(way->tangent) : std::nullopt;
}

} // namespace tolvane::g2_system
