#include "surfaces/twist_axis.h"

#include "curves/curve_fitting.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <vector>

namespace orn::geometry {

namespace {

// Area vector of a curve's sampled polygon, closed from its end back to its start.
Eigen::Vector3d areaVector(const Curve& c)
{
    const ParameterInterval interval = c.getParameterInterval();
    Eigen::Vector3d area = Eigen::Vector3d::Zero();
    constexpr int samples = 64;
    Eigen::Vector3d previous = c.evaluate(interval.end).asVector();
    for (int k = 0; k < samples; ++k) {
        const Eigen::Vector3d p = c.evaluate(interval.start + interval.length() * k / (samples - 1)).asVector();
        area += previous.cross(p);
        previous = p;
    }
    return area;
}

} // namespace

Eigen::Vector3d arcLengthCentroid(const Curve& c)
{
    static constexpr std::array<double, 5> nodes = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                                    0.9061798459386640};
    static constexpr std::array<double, 5> weights = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                                                      0.4786286704993665, 0.2369268850561891};
    // Panels end at the spline's knots: across a knot where the curve kinks, a Gauss panel would
    // integrate its speed's jump as if it were smooth, and the same loop started elsewhere (its
    // kinks elsewhere in its parameter) would get another centroid.
    constexpr int kPanels = 32;
    const ParameterInterval interval = c.getParameterInterval();
    std::vector<double> cuts{interval.start};
    for (const double knot : CurveUtils::splineBreakpoints(c, 0, 1)) {
        if (knot > cuts.back() && knot < interval.end) {
            cuts.push_back(knot);
        }
    }
    cuts.push_back(interval.end);
    const int perSpan = std::max(4, kPanels / static_cast<int>(cuts.size() - 1));
    Eigen::Vector3d moment = Eigen::Vector3d::Zero();
    double length = 0.0;
    Eigen::Vector3d mean = Eigen::Vector3d::Zero();
    int samples = 0;
    for (std::size_t span = 0; span + 1 < cuts.size(); ++span) {
        const double h = (cuts[span + 1] - cuts[span]) / perSpan;
        for (int k = 0; k < perSpan; ++k) {
            for (std::size_t g = 0; g < nodes.size(); ++g) {
                const double t = cuts[span] + h * (k + 0.5 * (nodes[g] + 1.0));
                const CurveEvaluation e = c.evaluateDerivatives(t, 1);
                const double speed = e.valid ? e.derivatives[0].magnitude() : 0.0;
                moment += e.point.asVector() * (weights[g] * h * speed);
                length += weights[g] * h * speed;
                mean += e.point.asVector();
                ++samples;
            }
        }
    }
    // A curve without length is its own point.
    return length > 0.0 ? Eigen::Vector3d(moment / length) : Eigen::Vector3d(mean / samples);
}

Eigen::Vector3d twistAxisDirection(const Curve& first, const Curve& last, const Eigen::Vector3d& firstCentroid,
                                   const Eigen::Vector3d& lastCentroid)
{
    const Eigen::Vector3d joining = lastCentroid - firstCentroid;
    const double size =
        std::max(first.getBoundingBox().diagonal().magnitude(), last.getBoundingBox().diagonal().magnitude());
    if (joining.norm() > 1e-12 * std::max(size, 1.0)) {
        return joining.normalized();
    }
    for (const Curve* c : {&first, &last}) {
        const Eigen::Vector3d area = areaVector(*c);
        if (area.norm() > 1e-12 * std::max(size * size, 1.0)) {
            return area.normalized();
        }
    }
    return Eigen::Vector3d::UnitZ();
}

} // namespace orn::geometry
