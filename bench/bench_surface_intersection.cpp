// Surface–surface intersection on a smooth and on a hard case: two wavy bicubic 20 × 20 patches
// crossing in several branches, and a corrugated bicubic sheet of twenty waves cut across them.
#include "blend/surface_intersection.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/plane_surface.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::BSplineSurface;
using orn::geometry::PlaneSurface;
using orn::geometry::blend::SurfaceIntersectionConfig;
using orn::geometry::blend::SurfaceIntersectionGenerator;

// Clamped uniform cubic knots for n control points.
std::vector<double> uniformKnots(int n)
{
    std::vector<double> knots = {0, 0, 0, 0};
    for (int k = 1; k < n - 3; ++k)
        knots.push_back(static_cast<double>(k) / (n - 3));
    knots.insert(knots.end(), {1, 1, 1, 1});
    return knots;
}

// A bicubic 20 × 20 patch over [0, 19]², a wave of the given phase and height along both directions.
BSplineSurface wavyPatch(double phase, double height, bool transposed)
{
    constexpr int n = 20;
    std::vector<std::vector<Point3D>> net(n, std::vector<Point3D>(n));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double z = height + 0.6 * std::sin(0.7 * i + phase) * std::cos(0.5 * j);
            net[i][j] = transposed ? Point3D(j, i, z) : Point3D(i, j, z);
        }
    }
    return BSplineSurface(net, uniformKnots(n), uniformKnots(n), 3, 3);
}

// A unit sheet with twenty waves of amplitude 0.02 along x, eight control rows per wave.
BSplineSurface corrugatedSheet()
{
    constexpr int waves = 20;
    constexpr int rows = 8 * waves + 1;
    std::vector<std::vector<Point3D>> net(rows, std::vector<Point3D>(4));
    for (int i = 0; i < rows; ++i) {
        const double x = static_cast<double>(i) / (rows - 1);
        for (int j = 0; j < 4; ++j)
            net[i][j] = Point3D(x, j / 3.0, 0.02 * std::sin(2.0 * std::numbers::pi * waves * x));
    }
    return BSplineSurface(net, uniformKnots(rows), uniformKnots(4), 3, 3);
}

void twoBicubicPatches(benchmark::State& state)
{
    const BSplineSurface a = wavyPatch(0.0, 0.0, false);
    const BSplineSurface b = wavyPatch(1.3, 0.1, true);
    SurfaceIntersectionConfig config;
    config.tolerance = 1e-4;
    std::size_t branches = 0;
    for (auto _ : state) {
        auto curves = SurfaceIntersectionGenerator::computeIntersectionCurves(a, b, config);
        branches = curves.size();
        benchmark::DoNotOptimize(curves.data());
    }
    state.counters["branches"] = static_cast<double>(branches);
}

void corrugatedSheetCut(benchmark::State& state)
{
    const BSplineSurface sheet = corrugatedSheet();
    const PlaneSurface plane(Point3D(-0.1, 0.5, -1.0), Vector3D(1, 0, 0), Vector3D(0, 0, 1), 1.2, 2.0);
    SurfaceIntersectionConfig config;
    config.tolerance = 1e-3;
    std::size_t points = 0;
    for (auto _ : state) {
        auto curves = SurfaceIntersectionGenerator::computeIntersectionCurves(sheet, plane, config);
        points = curves.empty() ? 0 : curves.front().points.size();
        benchmark::DoNotOptimize(curves.data());
    }
    state.counters["points"] = static_cast<double>(points);
}

} // namespace

BENCHMARK(twoBicubicPatches)->Unit(benchmark::kMillisecond);
BENCHMARK(corrugatedSheetCut)->Unit(benchmark::kMillisecond);
