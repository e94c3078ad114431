#include "curves/normal_offset.h"

#include "curves/circle_curve.h"
#include "curves/curve_fitting.h"
#include "curves/ellipse_curve.h"
#include "curves/offset_curve.h"
#include "foundation/golden_section.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <utility>

namespace orn::geometry {

using foundation::Vector3D;

namespace {
constexpr double kDefaultTolerance = 1e-6;
constexpr int kOffsetControlPointsAtLeast = 4000;
constexpr int kOffsetSpansPerBaseSpan = 16;
// Samples of the fold measure per span of the base, and at least along the whole base.
constexpr int kFoldSamplesPerSpan = 64;
constexpr int kFoldSamplesAtLeast = 1025;
constexpr int kFoldSamplesAtMost = 16385;
constexpr int kFoldRefinements = 60;
// Neighbouring samples whose measures differ by more than this are split, at most this deep and
// up to this many samples in all.
constexpr double kFoldJump = 0.05;
constexpr int kFoldDepth = 14;
constexpr std::size_t kFoldSamplesInAll = 200000;
// A measure this close to zero is a cusp of the offset: counted as a fold.
constexpr double kFoldMargin = 1e-9;
// A break of the base whose offset directions on either side (this share of the shorter
// neighbouring span away) differ by more than this angle is a corner. Read against the span, not
// the interval: a smooth base of many spans turns by this angle within a fixed share of the
// interval when it has enough of them (some 70,000 cubic spans of a wave).
constexpr double kCornerProbe = 1e-9;
constexpr double kCornerAngle = 1e-5;

// The sample parameters: every span of a spline base (its distinct knots) evenly, else the
// interval evenly.
std::vector<double> foldSampleParameters(const Curve& base)
{
    const ParameterInterval interval = base.getParameterInterval();
    std::vector<double> cuts{interval.start};
    for (double knot : CurveUtils::splineBreakpoints(base, 0, 1))
        if (knot > cuts.back())
            cuts.push_back(knot);
    cuts.push_back(interval.end);
    const int spans = static_cast<int>(cuts.size()) - 1;
    const int perSpan =
        std::clamp(std::max(kFoldSamplesPerSpan, kFoldSamplesAtLeast / std::max(spans, 1)), 4,
                   std::max(4, kFoldSamplesAtMost / std::max(spans, 1)));
    std::vector<double> parameters;
    for (int s = 0; s < spans; ++s)
        for (int k = 0; k < perSpan; ++k)
            parameters.push_back(cuts[s] + (cuts[s + 1] - cuts[s]) * k / perSpan);
    parameters.push_back(interval.end);
    return parameters;
}
} // namespace

std::optional<OffsetFold> findOffsetFold(const Curve& base, double distance, const OffsetTurnRate& turnRate)
{
    if (distance == 0.0)
        return std::nullopt;
    const auto measure = [&](double t) -> std::optional<std::pair<double, double>> {
        const CurveEvaluation e = base.evaluateDerivatives(t, 2);
        if (!e.valid)
            return std::nullopt;
        const std::optional<double> rate = turnRate(e);
        if (!rate || !std::isfinite(*rate))
            return std::nullopt;
        return std::pair{1.0 + distance * *rate, *rate};
    };
    const auto valueOf = [&](double t) {
        const auto m = measure(t);
        return m ? m->first : std::numeric_limits<double>::infinity();
    };
    // Even samples, then halved wherever the measure jumps between neighbours: a large weight
    // packs a bend into a short stretch of parameter.
    std::vector<double> parameters;
    std::vector<double> values;
    {
        const std::vector<double> even = foldSampleParameters(base);
        parameters.push_back(even.front());
        values.push_back(valueOf(even.front()));
        for (std::size_t k = 1; k < even.size(); ++k) {
            struct Stretch {
                double a, fa, b, fb;
                int depth;
            };
            std::vector<Stretch> stack{{even[k - 1], values.back(), even[k], valueOf(even[k]), 0}};
            while (!stack.empty()) {
                const Stretch stretch = stack.back();
                stack.pop_back();
                const bool jumps = !(std::abs(stretch.fb - stretch.fa) <= kFoldJump);
                if (jumps && stretch.depth < kFoldDepth && parameters.size() < kFoldSamplesInAll) {
                    const double mid = 0.5 * (stretch.a + stretch.b);
                    const double fm = valueOf(mid);
                    stack.push_back({mid, fm, stretch.b, stretch.fb, stretch.depth + 1});
                    stack.push_back({stretch.a, stretch.fa, mid, fm, stretch.depth + 1});
                    continue;
                }
                parameters.push_back(stretch.b);
                values.push_back(stretch.fb);
            }
        }
    }
    std::optional<OffsetFold> worst;
    double worstValue = kFoldMargin;
    // Each local minimum of the samples, refined by golden sections between its neighbours.
    for (std::size_t k = 0; k < parameters.size(); ++k) {
        const bool leftHigher = k == 0 || values[k - 1] >= values[k];
        const bool rightHigher = k + 1 == parameters.size() || values[k + 1] >= values[k];
        if (!std::isfinite(values[k]) || !leftHigher || !rightHigher)
            continue;
        double a = parameters[k == 0 ? 0 : k - 1];
        double b = parameters[k + 1 == parameters.size() ? k : k + 1];
        // Every local minimum is refined: between samples a weight can hide a narrow bend.
        auto [bestT, best] = foundation::goldenSectionMinimum(valueOf, a, b, kFoldRefinements,
                                                              1e-15 * std::max(1.0, std::abs(a)));
        if (values[k] < best) {
            bestT = parameters[k];
            best = values[k];
        }
        if (best <= worstValue) {
            worstValue = best;
            const auto m = measure(bestT);
            const double rate = m ? std::abs(m->second) : 0.0;
            worst = OffsetFold{bestT, base.evaluate(bestT),
                               rate > 0.0 ? 1.0 / rate : std::numeric_limits<double>::infinity()};
        }
    }
    return worst;
}

std::optional<OffsetFold> findOffsetFold(const Curve& base, const OffsetDirectionRule& rule, double distance)
{
    // A corner of the base (a break where the direction jumps) is a radius of curvature of zero:
    // the offset overlaps itself on one side and tears on the other.
    if (distance != 0.0) {
        const ParameterInterval interval = base.getParameterInterval();
        const std::vector<double> knots = CurveUtils::splineBreakpoints(base, 0, 1);
        for (std::size_t k = 0; k < knots.size(); ++k) {
            const double knot = knots[k];
            const double previous = k == 0 ? interval.start : knots[k - 1];
            const double next = k + 1 == knots.size() ? interval.end : knots[k + 1];
            const double step = kCornerProbe * std::min(knot - previous, next - knot);
            const CurveEvaluation before = base.evaluateDerivatives(knot - step, 1);
            const CurveEvaluation after = base.evaluateDerivatives(knot + step, 1);
            if (!before.valid || !after.valid)
                continue;
            const Eigen::Vector3d a = rule.direction(before, 0)[0];
            const Eigen::Vector3d b = rule.direction(after, 0)[0];
            if (!a.isZero() && !b.isZero() && std::atan2(a.cross(b).norm(), a.dot(b)) > kCornerAngle)
                return OffsetFold{knot, base.evaluate(knot), 0.0};
        }
    }
    return findOffsetFold(base, distance, [&](const CurveEvaluation& e) -> std::optional<double> {
        const auto w = rule.direction(e, 1);
        const Eigen::Vector3d& d1 = e.derivatives[0].asVector();
        if (w[0].isZero())
            return std::nullopt;
        return w[1].dot(d1) / d1.squaredNorm();
    });
}

std::optional<OffsetFold> offsetFoldOf(const Curve& curve, double distance)
{
    if (distance == 0.0)
        return std::nullopt;
    if (const auto* circle = dynamic_cast<const CircleCurve*>(&curve)) {
        // Moved radially outward: folds onto its centre once the radius is used up.
        if (circle->getRadius() + distance > 0.0)
            return std::nullopt;
        const double t = circle->getParameterInterval().start;
        return OffsetFold{t, circle->evaluate(t), circle->getRadius()};
    }
    if (const auto* ellipse = dynamic_cast<const EllipseCurve*>(&curve)) {
        const Eigen::Vector3d n =
            ellipse->getMajorAxis().asVector().normalized().cross(ellipse->getMinorAxis().asVector().normalized());
        return findOffsetFold(curve, distance, [n](const CurveEvaluation& e) -> std::optional<double> {
            const Eigen::Vector3d& d1 = e.derivatives[0].asVector();
            const double side = d1.cross(n).norm();
            if (!(side > 0.0))
                return std::nullopt;
            return e.derivatives[1].asVector().cross(n).dot(d1) / side / d1.squaredNorm();
        });
    }
    if (const auto* offset = dynamic_cast<const OffsetCurve*>(&curve)) {
        if (offset->getOffsetType() != 0 || !offset->getBaseCurve())
            return std::nullopt;
        return findOffsetFold(*offset->getBaseCurve(), offset->getDirectionRule(),
                              offset->getOffsetDistance() + distance);
    }
    // Every free-form kind moves along n × T (approximateNormalOffset).
    if (dynamic_cast<const ParametricCurve*>(&curve) != nullptr)
        return findOffsetFold(curve, OffsetDirectionRule::forCurve(curve), -distance);
    return std::nullopt;
}

std::string describeOffsetFold(const OffsetFold& fold, double distance)
{
    std::ostringstream text;
    text.precision(6);
    text << "the offset folds: the radius of curvature falls to " << fold.radius << ", not above |d| = "
         << std::abs(distance) << ", at t = " << fold.parameter << ", point (" << fold.point.x() << ", "
         << fold.point.y() << ", " << fold.point.z() << ")";
    return text.str();
}

Vector3D normalOffsetDirection(const OffsetDirectionRule& rule, const CurveEvaluation& base)
{
    return Vector3D(-rule.direction(base, 0)[0]);
}

std::unique_ptr<BSplineCurve> approximateNormalOffset(const Curve& base, double distance, int degree, double tolerance)
{
    const OffsetDirectionRule rule = OffsetDirectionRule::forCurve(base);
    if (findOffsetFold(base, rule, -distance))
        return nullptr;
    bool directionMissing = false;
    const auto moved = [&](double t) {
        const CurveEvaluation e = base.evaluateDerivatives(t, 1);
        const Vector3D direction = e.valid ? normalOffsetDirection(rule, e) : Vector3D::zero();
        // A point left in place would make the fit a copy of the base there, not an offset.
        directionMissing = directionMissing || direction.magnitude() == 0.0;
        return e.point + direction * distance;
    };
    const ParameterInterval interval = base.getParameterInterval();
    const std::vector<double> breakpoints = CurveUtils::splineBreakpoints(base, 1, degree);
    // The offset needs a few spans for every span of its base, however many the base has.
    const int limit = std::max(kOffsetControlPointsAtLeast,
                               kOffsetSpansPerBaseSpan * (static_cast<int>(breakpoints.size()) + degree + 1));
    auto fitted = CurveUtils::approximateParametricShape(moved, interval.start, interval.end, degree,
                                                         tolerance > 0.0 ? tolerance : kDefaultTolerance,
                                                         breakpoints, limit);
    return directionMissing ? nullptr : std::move(fitted);
}

} // namespace orn::geometry
