// Joining: continuity analysis along one boundary of two bicubic patches with 1,000 samples at each
// order, and a G2 stitch of the two followed by its measured quality.
#include "interface/tolvane.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// A bicubic 8 × 8 patch over x ∈ [0, 1], y ∈ [y0, y0 + 1], a wave of the given height.
int wavyPatch(double y0, double height)
{
    std::vector<double> points;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            const double x = i / 7.0;
            const double y = y0 + j / 7.0;
            points.insert(points.end(), {x, y, height * std::sin(3 * x) * std::cos(2 * y)});
        }
    return create_surface_bspline_clamped(points.data(), 8, 8, 3, 3);
}

void continuityAlongOneBoundary(benchmark::State& state)
{
    const int order = static_cast<int>(state.range(0));
    const int a = wavyPatch(0.0, 0.3);
    const int b = wavyPatch(1.0, -0.2);
    std::vector<double> values(1000), parameters(1000);
    double max = 0, average = 0;
    int continuous = 0;
    using Analysis = int (*)(int, int, int, int, double, double, double, double, int, double, double*, double*,
                             double*, double*, int*);
    const Analysis analyses[] = {analyze_g0_continuity, analyze_g1_continuity, analyze_g2_continuity};
    for (auto _ : state) {
        benchmark::DoNotOptimize(analyses[order](a, b, 3, 2, 0, 1, 0, 1, 1000, 0.01, &max, &average, values.data(),
                                                 parameters.data(), &continuous));
    }
    cleanup_all_surfaces();
}
BENCHMARK(continuityAlongOneBoundary)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void stitchG2AndMeasure(benchmark::State& state)
{
    double gap = 0, angle = 0, curvature = 0;
    int meets = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int a = wavyPatch(0.0, 0.3);
        const int b = wavyPatch(1.2, -0.2);
        state.ResumeTiming();
        benchmark::DoNotOptimize(stitch_surfaces_c(a, 1, b, 0, 0, 2, 0.001, 0.01));
        benchmark::DoNotOptimize(verify_stitching_quality_c(a, 1, b, 0, 1e-6, 1e-6, &gap, &angle, &curvature, &meets));
        state.PauseTiming();
        cleanup_all_surfaces();
        state.ResumeTiming();
    }
}
BENCHMARK(stitchG2AndMeasure)->Unit(benchmark::kMillisecond);

} // namespace
