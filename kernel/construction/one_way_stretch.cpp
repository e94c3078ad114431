#include "construction/one_way_stretch.h"

#include <Eigen/Core>

#include <utility>
#include <vector>

namespace orn::geometry {

namespace {

// A step of a control polygon counts as forward down to this share of its length times the
// chord's, below which its backward lean is the rounding of the trim that gave it.
constexpr double kRoundingShare = 1e-12;
// Tangents read along a curve that has no control polygon, ends included.
constexpr int kTangentSamples = 5;

bool forward(const Eigen::Vector3d& step, const Eigen::Vector3d& chord)
{
    return step.dot(chord) >= -kRoundingShare * step.norm() * chord.norm();
}

bool polygonRunsOneWay(const ParametricCurve& stretch)
{
    const std::vector<foundation::Point3D> points = stretch.getControlPoints();
    if (points.size() < 2)
        return false;
    const Eigen::Vector3d chord = points.back().asVector() - points.front().asVector();
    if (chord.squaredNorm() == 0.0)
        return false;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        if (!forward(points[i + 1].asVector() - points[i].asVector(), chord))
            return false;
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

bool runsOneWay(const Curve& curve, double t0, double t1)
{
    if (dynamic_cast<const AnalyticCurve*>(&curve) != nullptr)
        return true;
    if (t1 < t0)
        std::swap(t0, t1);
    if (dynamic_cast<const ParametricCurve*>(&curve) == nullptr)
        return tangentsRunOneWay(curve, t0, t1);
    const std::unique_ptr<Curve> stretch = curve.trim(t0, t1);
    const auto* polygon = dynamic_cast<const ParametricCurve*>(stretch.get());
    return polygon != nullptr && polygonRunsOneWay(*polygon);
}

} // namespace orn::geometry
