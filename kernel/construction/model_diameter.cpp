/*
 * Samples a surface on an even 17 by 17 grid of its parameter ranges and measures the diameter of
 * those 289 points.
 */
#include "construction/model_diameter.h"

namespace orn::geometry {

namespace {

constexpr int kSamplesAcrossSurface = 17;

} // namespace

double surfaceDiameter(const Surface& surface)
{
    const auto [u0, u1] = surface.get_u_range();
    const auto [v0, v1] = surface.get_v_range();
    std::vector<foundation::Point3D> points;
    // 16 intervals, so i = 16 lands on u1.
    const int n = kSamplesAcrossSurface - 1;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j)
            points.push_back(surface.evaluate(u0 + (u1 - u0) * i / n, v0 + (v1 - v0) * j / n));
    }
    return diameter(points);
}

} // namespace orn::geometry
