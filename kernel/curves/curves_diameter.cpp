#include "curves/curves_diameter.h"

#include <algorithm>

namespace orn::geometry {

namespace {

// Enough samples that a curve's bulge between its ends counts; the ends are among them.
constexpr int kSamplesPerCurve = 32;

} // namespace

double diameter(std::span<const foundation::Point3D> points)
{
    double largest = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (std::size_t j = i + 1; j < points.size(); ++j)
            largest = std::max(largest, points[i].distanceTo(points[j]));
    }
    return largest;
}

double curvesDiameter(const std::vector<const Curve*>& curves)
{
    std::vector<foundation::Point3D> points;
    for (const Curve* curve : curves) {
        if (!curve)
            continue;
        const ParameterInterval interval = curve->getParameterInterval();
        const double step = interval.length() / (kSamplesPerCurve - 1);
        for (int i = 0; i + 1 < kSamplesPerCurve; ++i)
            points.push_back(curve->evaluate(interval.start + i * step));
        points.push_back(curve->evaluate(interval.end));
    }
    return diameter(points);
}

double curvesDiameter(const std::vector<std::shared_ptr<Curve>>& curves)
{
    std::vector<const Curve*> plain;
    for (const auto& curve : curves)
        plain.push_back(curve.get());
    return curvesDiameter(plain);
}

} // namespace orn::geometry
