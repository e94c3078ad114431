#include "construction/model_diameter.h"

#include "construction/boundary_constraint_extractor.h"

#include <algorithm>

namespace orn::geometry {

namespace {

// Enough samples that a curve's bulge between its ends counts; the ends are among them.
constexpr int kSamplesPerCurve = 32;
constexpr int kSamplesAcrossSurface = 17;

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
        for (double t : BoundaryConstraintExtractor::sampleParameters(*curve, kSamplesPerCurve))
            points.push_back(curve->evaluate(t));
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

double surfaceDiameter(const Surface& surface)
{
    const auto [u0, u1] = surface.get_u_range();
    const auto [v0, v1] = surface.get_v_range();
    std::vector<foundation::Point3D> points;
    const int n = kSamplesAcrossSurface - 1;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j)
            points.push_back(surface.evaluate(u0 + (u1 - u0) * i / n, v0 + (v1 - v0) * j / n));
    }
    return diameter(points);
}

} // namespace orn::geometry
