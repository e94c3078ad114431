// Speed of curve trimming: curve-curve intersection of two cubic B-splines with 50 control points
// each (wavy curves crossing many times) and trimming a line with a circle.

#include "interface/tolvane.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// x from 0 to 10, y a sine wave of the given phase: two such curves cross about ten times.
int wave(double phase)
{
    std::vector<double> points;
    for (int i = 0; i < 50; ++i) {
        const double x = 10.0 * i / 49.0;
        points.insert(points.end(), {x, std::sin(2.0 * x + phase), 0.0});
    }
    return create_curve_bspline_clamped(points.data(), 50, 3);
}

void BM_CubicCubicIntersection50(benchmark::State& state)
{
    const int first = wave(0.0);
    const int second = wave(1.5);
    std::vector<double> results(5 * 64);
    int found = 0;
    for (auto _ : state) {
        found = get_curve_intersections_c(first, second, results.data(), 64, 0);
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["crossings"] = found;
    clear_all_curves();
}
BENCHMARK(BM_CubicCubicIntersection50)->Unit(benchmark::kMillisecond);

void BM_TrimLineWithCircle(benchmark::State& state)
{
    const int line = create_curve_line(-2, 0.3, 0, 2, 0.3, 0);
    const int circle = create_curve_circle(0, 0, 0, 1.0, 0, 0, 1);
    for (auto _ : state) {
        const int kept = trim_curve_with_boundaries_c(line, &circle, 1, 0, 1e-6);
        benchmark::DoNotOptimize(kept);
        delete_curve(kept);
    }
    clear_all_curves();
}
BENCHMARK(BM_TrimLineWithCircle)->Unit(benchmark::kMicrosecond);

} // namespace
