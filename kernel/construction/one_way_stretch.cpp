#include "construction/one_way_stretch.h"

#include "curves/bezier_curve.h"
#include "curves/bspline_curve.h"
#include "curves/offset_curve.h"
#include "foundation/spline_core.h"

#include <algorithm>

namespace orn::geometry {

namespace {

namespace spline = foundation::spline;

// A step of a control polygon counts as forward only past this share of its length times the
// chord's: a lean under it may be the rounding of the trim that gave the step, and a step across
// the chord moves the curve sideways, where a step back across lets it retrace itself (a spike at
// right angles to the chord, out and back).
constexpr double kRoundingShare = 1e-12;
// Tangents read along a curve that has no control polygon, ends included.
constexpr int kTangentSamples = 5;

// The curve that the chain of directional offsets from `curve` moves, and how far it moves it.
const Curve& movedCurve(const Curve& curve, Eigen::Vector3d& shift)
{
    shift = Eigen::Vector3d::Zero();
    const Curve* drawn = &curve;
    // Type 0 is a normal offset, whose stretch is no stretch of its base moved.
    for (const auto* offset = dynamic_cast<const OffsetCurve*>(drawn);
         offset != nullptr && offset->getOffsetType() != 0 && offset->getBaseCurve();
         offset = dynamic_cast<const OffsetCurve*>(drawn)) {
        shift += offset->getOffsetDistance() * offset->getOffsetDirection().asVector();
        drawn = offset->getBaseCurve().get();
    }
    return *drawn;
}

std::optional<spline::HCurve> homogeneousForm(const Curve& curve)
{
    if (const auto* bezier = dynamic_cast<const BezierCurve*>(&curve))
        return bezier->toBSpline().toHomogeneous();
    const auto* spline = dynamic_cast<const SplineCurve*>(&curve);
    if (spline == nullptr || !spline->isValid())
        return std::nullopt;
    return spline->toHomogeneous();
}

bool polygonRunsOneWay(const std::vector<Eigen::Vector3d>& points)
{
    if (points.size() < 2)
        return false;
    const Eigen::Vector3d chord = points.back() - points.front();
    if (chord.squaredNorm() == 0.0)
        return false;
    // A step of no length moves the curve nowhere.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Eigen::Vector3d step = points[i + 1] - points[i];
        if (step != Eigen::Vector3d::Zero() && !(step.dot(chord) > kRoundingShare * step.norm() * chord.norm()))
            return false;
    }
    return true;
}

bool tangentsRunOneWay(const Curve& curve, double t0, double t1)
{
    const Eigen::Vector3d chord = curve.evaluate(t1).asVector() - curve.evaluate(t0).asVector();
    if (chord.squaredNorm() == 0.0)
        return false;
    for (int k = 0; k < kTangentSamples; ++k) {
        const CurveEvaluation e = curve.evaluateDerivatives(t0 + (t1 - t0) * k / (kTangentSamples - 1.0), 1);
        if (!e.valid || !(e.derivatives[0].asVector().dot(chord) > 0.0))
            return false;
    }
    return true;
}

} // namespace

std::optional<std::vector<Eigen::Vector3d>> stretchPolygon(const Curve& curve, double t0, double t1)
{
    Eigen::Vector3d shift;
    const std::optional<spline::HCurve> form = homogeneousForm(movedCurve(curve, shift));
    if (!form)
        return std::nullopt;
    const ParameterInterval domain = curve.getParameterInterval();
    const double from = std::max(std::min(t0, t1), domain.start);
    const double to = std::min(std::max(t0, t1), domain.end);
    if (!(to - from > spline::kKnotEpsilon))
        return std::nullopt;
    std::vector<Eigen::Vector3d> polygon;
    for (const spline::HPoint& h : spline::extractCurve(*form, from, to).points)
        polygon.emplace_back(h.head<3>() / h.w() + shift);
    return polygon;
}

bool runsOneWay(const Curve& curve, double t0, double t1)
{
    Eigen::Vector3d shift;
    const Curve& moved = movedCurve(curve, shift);
    if (dynamic_cast<const AnalyticCurve*>(&moved) != nullptr)
        return true;
    if (const auto polygon = stretchPolygon(curve, t0, t1))
        return polygonRunsOneWay(*polygon);
    return dynamic_cast<const ParametricCurve*>(&moved) == nullptr &&
           tangentsRunOneWay(curve, std::min(t0, t1), std::max(t0, t1));
}

} // namespace orn::geometry
