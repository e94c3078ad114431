// Create-and-delete cycles per kind of object, with the heap's growth per cycle read from the
// allocator (counter "heap_bytes_per_cycle"): deleting an object must release everything the
// kernel kept for it, so the figure stays near 0 however many cycles run.

#include "interface/tolvane.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <functional>
#include <vector>

namespace {

std::vector<double> wavyPolyline()
{
    std::vector<double> points;
    for (int i = 0; i < 8; ++i)
        points.insert(points.end(), {double(i), 0.5 * (i % 2), 0.0});
    return points;
}

std::vector<double> bumpyNet()
{
    std::vector<double> net;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            net.insert(net.end(), {double(i), double(j), 0.1 * ((i * j) % 3)});
    return net;
}

enum class Made { Curve, Surface };

// One cycle: the inputs, the object under test made from them, then everything deleted. False
// when the object was not made, so that a cycle measuring nothing is not taken for one that
// releases everything.
bool cycle(Made kind, const std::function<int(int curve, int surface, const int sides[4])>& make)
{
    static const std::vector<double> polyline = wavyPolyline();
    static const std::vector<double> net = bumpyNet();
    const int sides[4] = {create_curve_line(0, 0, 0, 1, 0, 0), create_curve_line(1, 0, 0, 1, 1, 0.2),
                          create_curve_line(1, 1, 0.2, 0, 1, 0), create_curve_line(0, 1, 0, 0, 0, 0)};
    const int curve = create_curve_bspline_clamped(polyline.data(), 8, 3);
    const int surface = create_surface_bspline_clamped(net.data(), 5, 5, 3, 3);
    const int made = make(curve, surface, sides);
    if (made > 0 && kind == Made::Curve)
        delete_curve(made);
    if (made > 0 && kind == Made::Surface)
        delete_surface(made);
    delete_curve(curve);
    delete_surface(surface);
    for (const int side : sides)
        delete_curve(side);
    return made > 0;
}

void runCycles(benchmark::State& state, Made kind, const std::function<int(int, int, const int*)>& make)
{
    for (int warm = 0; warm < 50; ++warm)
        cycle(kind, make);
    const std::size_t before = mallinfo2().uordblks;
    std::int64_t cycles = 0;
    for (auto _ : state) {
        if (!cycle(kind, make)) {
            state.SkipWithError("the object was not made");
            return;
        }
        ++cycles;
    }
    const double grown = static_cast<double>(mallinfo2().uordblks) - static_cast<double>(before);
    state.counters["heap_bytes_per_cycle"] = grown / static_cast<double>(cycles);
}

void BM_G0CoonsPatch(benchmark::State& state)
{
    runCycles(state, Made::Surface,
              [](int, int, const int* s) { return create_g0_coons_patch(s[0], s[1], s[2], s[3]); });
}

void BM_G2CoonsPatch(benchmark::State& state)
{
    runCycles(state, Made::Surface,
              [](int, int, const int* s) { return create_g2_coons_patch(s[0], s[1], s[2], s[3]); });
}

void BM_RebuildCurve(benchmark::State& state)
{
    runCycles(state, Made::Curve, [](int curve, int, const int*) { return rebuild_curve(curve, 3, 6); });
}

void BM_FairCurve(benchmark::State& state)
{
    runCycles(state, Made::Curve, [](int curve, int, const int*) { return fair_curve(curve, 0.5, 20, 0, 1e-6); });
}

void BM_SimplifyCurve(benchmark::State& state)
{
    runCycles(state, Made::Curve, [](int curve, int, const int*) { return simplify_curve(curve, 0.1, 0, 1); });
}

void BM_FairSurface(benchmark::State& state)
{
    runCycles(state, Made::Surface,
              [](int, int surface, const int*) { return fair_surface(surface, 0.5, 0.5, 0, 10, 1e-6); });
}

void BM_RebuildSurface(benchmark::State& state)
{
    runCycles(state, Made::Surface,
              [](int, int surface, const int*) { return rebuild_surface_with_control_points(surface, 6, 6, 3, 3); });
}

} // namespace

BENCHMARK(BM_G0CoonsPatch)->Iterations(10000);
BENCHMARK(BM_G2CoonsPatch)->Iterations(10000);
BENCHMARK(BM_RebuildCurve)->Iterations(10000);
BENCHMARK(BM_FairCurve)->Iterations(10000);
BENCHMARK(BM_SimplifyCurve)->Iterations(10000);
BENCHMARK(BM_FairSurface)->Iterations(2000);
BENCHMARK(BM_RebuildSurface)->Iterations(2000);
