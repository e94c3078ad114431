// Surface editing on a rippled bicubic net of 8 x 60 control points: extension across its long
// v-max side by 2 (linear, natural, reflected), and the reduction of its columns by half with the
// deviation bounded against a tolerance.
#include "reconstruction/surface_simplification.h"
#include "surfaces/bspline_surface.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using orn::foundation::Point3D;
using orn::geometry::BSplineSurface;

BSplineSurface rippled()
{
    std::vector<std::vector<Point3D>> net(8, std::vector<Point3D>(60));
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 60; ++j)
            net[i][j] = Point3D(0.25 * j, i, 0.2 * std::sin(0.9 * j) * std::cos(0.6 * i));
    return BSplineSurface::createClamped(net, 3, 3);
}

void extension(benchmark::State& state)
{
    const BSplineSurface surface = rippled();
    const int type = static_cast<int>(state.range(0));
    int controlPoints = 0;
    for (auto _ : state) {
        auto extended = surface.extend(2.0, 1, type);
        if (!extended)
            state.SkipWithError("the extension was refused");
        else
            controlPoints = extended->getVControlPointCount();
        benchmark::DoNotOptimize(extended);
    }
    state.counters["along_edge"] = controlPoints;
}
BENCHMARK(extension)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void simplificationWithBound(benchmark::State& state)
{
    const BSplineSurface surface = rippled();
    orn_internal::DeviationCheck check;
    for (auto _ : state) {
        auto simplified = orn_internal::approximateWithFewerControlPoints(surface, 8, 30, 3, 3);
        check = orn_internal::checkParametricDeviation(surface, *simplified, 0.05);
        benchmark::DoNotOptimize(simplified);
    }
    state.counters["deviation"] = check.deviation;
    state.counters["within"] = check.within ? 1 : 0;
}
BENCHMARK(simplificationWithBound)->Unit(benchmark::kMillisecond);

} // namespace
