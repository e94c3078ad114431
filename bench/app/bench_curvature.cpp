// Curvature analysis through the application's binding and the real kernel library: a curve
// analysis of a 50-point cubic B-spline and a surface analysis of a 30 x 30 bicubic B-spline,
// each at several sample counts to show that the cost grows linearly with the samples.

#include "analysis/curvature_computation.h"
#include "bench_kernel.h"
#include "binding/safe_tolvane.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Puts the 50 control points on a wave with x running from 0 to 19.6 and returns the handle the
// kernel gives the clamped cubic. The benchmark calls it before its loop, so making the curve is
// not timed.
int wavy_curve()
{
    std::vector<double> points;
    for (int i = 0; i < 50; ++i) {
        points.insert(points.end(), {0.4 * i, std::sin(0.6 * i), 0.2 * std::cos(0.3 * i)});
    }
    return bench_kernel().library()->api().create_curve_bspline_clamped(points.data(), 50, 3);
}

// Lays out 30 x 30 = 900 control points with j running fastest, so the kernel gets the net as one
// flat list of coordinates.
int wavy_surface()
{
    constexpr int n = 30;
    std::vector<double> grid;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            grid.insert(grid.end(), {double(i), double(j), std::sin(0.7 * i) * std::cos(0.5 * j)});
        }
    }
    return bench_kernel().library()->api().create_surface_bspline_clamped(grid.data(), n, n, 3, 3);
}

void BM_CurveCurvatureAnalysis(benchmark::State& state)
{
    const int samples = static_cast<int>(state.range(0));
    const CurvatureComputationEngine engine(&bench_kernel());
    const int curve = wavy_curve();
    for (auto _ : state) {
        const auto result = engine.analyze_curve_curvature(curve, samples);
        // A result with fewer samples than requested would be cheaper to compute and would spoil
        // the growth fit, so a wrong count marks the run as failed.
        if (result->sample_count != samples) {
            state.SkipWithError("the curve analysis lost samples");
        }
        benchmark::DoNotOptimize(result->points.data());
    }
    state.SetComplexityN(samples);
}
// Complexity() without an argument lets the library pick the best fitting growth curve from the
// four timings.
BENCHMARK(BM_CurveCurvatureAnalysis)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_SurfaceCurvatureAnalysis(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const CurvatureComputationEngine engine(&bench_kernel());
    const int surface = wavy_surface();
    for (auto _ : state) {
        const auto result = engine.analyze_surface_curvature(surface, CurvatureType::SURFACE_GAUSSIAN, side, side);
        if (result->sample_count != side * side) {
            state.SkipWithError("the surface analysis lost samples");
        }
        benchmark::DoNotOptimize(result->points.data());
    }
    // The fit needs the total number of samples, not the side: side 100 counts as 10,000. Given
    // the side alone, a linear cost would show up as quadratic.
    state.SetComplexityN(side * side);
}
BENCHMARK(BM_SurfaceCurvatureAnalysis)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
