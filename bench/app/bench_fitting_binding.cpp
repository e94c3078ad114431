// The fitting engines through the binding and by bare kernel calls, side by side, so that the
// binding's own cost shows: point fitting on 10,000 and 100,000 points, grid interpolation of
// 50 x 50 points and point-cloud reconstruction of 20,000 points. Each made surface is deleted
// again, outside the timing.

#include "bench_kernel.h"
#include "binding/safe_tolvane.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

SafeTolvane& kernel() { return bench_kernel(); }
// Goes through library() without a test, so the benchmarks call kernel_ready first.
const KernelApi& api() { return kernel().library()->api(); }

bool kernel_ready(benchmark::State& state)
{
    if (!kernel().is_kernel_ready()) {
        state.SkipWithError("the kernel library did not load");
        return false;
    }
    return true;
}

// n x n points of z = sin x cos y over [0, 3]^2.
PointList wave(int n)
{
    PointList points;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // Dividing by n - 1 puts the first point at 0 and the last at exactly 3. It needs n of
            // at least 2: with n = 1 it would be zero divided by zero.
            const double x = 3.0 * i / (n - 1), y = 3.0 * j / (n - 1);
            points.emplace_back(x, y, std::sin(x) * std::cos(y));
        }
    }
    return points;
}

// Lays the points out as x, y, z in a row, three doubles a point, the form in which the bare calls
// take them.
std::vector<double> flat(const PointList& points)
{
    std::vector<double> values;
    for (const auto& p : points) {
        values.insert(values.end(), {p.x(), p.y(), p.z()});
    }
    return values;
}

// Ends each fit in the timed loops: the clock stands still while the surface is deleted, so
// neither the deletion nor a growing number of live surfaces enters the result. A handle of zero
// or less counts as a failed fit.
void drop(benchmark::State& state, int surface)
{
    state.PauseTiming();
    if (surface > 0) {
        api().delete_surface(surface);
    } else {
        state.SkipWithError("the kernel made no surface");
    }
    state.ResumeTiming();
}

void BM_Engine1Binding(benchmark::State& state)
{
    if (!kernel_ready(state)) {
        return;
    }
    // The argument is the side of the grid, not the number of points: 100 gives 10,000 points and
    // 317 gives 100,489.
    const PointList points = wave(int(state.range(0)));
    for (auto _ : state) {
        // The numbers 3, 3, 8, 8 are the same in the bare version; change them in both or the
        // difference no longer shows the binding's cost.
        drop(state, kernel().create_surface_engine1_pointfitting(points, 3, 3, 8, 8, "smart"));
    }
    // Points and not fits are counted, so the rates of the two sizes can be compared.
    state.SetItemsProcessed(state.iterations() * std::int64_t(points.size()));
}

void BM_Engine1Bare(benchmark::State& state)
{
    if (!kernel_ready(state)) {
        return;
    }
    const PointList points = wave(int(state.range(0)));
    for (auto _ : state) {
        // The bare road copies the points as a caller holding them one by one would.
        const std::vector<double> values = flat(points);
        const int engine =
            api().create_surface_engine1_with_fitting_mode(values.data(), int(points.size()), 3, 3, 8, 8, 1);
        // The engine is made, initialised, used and cleaned up within the timing. The surface
        // outlasts its engine: it is deleted by its own handle, after the cleanup.
        api().initialize_surface_engine1(engine);
        const int surface = api().test_surface_engine1_fitting(engine);
        api().cleanup_surface_engine1(engine);
        drop(state, surface);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(points.size()));
}

void BM_Engine2Binding(benchmark::State& state)
{
    if (!kernel_ready(state)) {
        return;
    }
    // The 2,500 points must match the 50 and 50 passed below.
    const PointList grid = wave(50);
    for (auto _ : state) {
        drop(state, kernel().create_surface_from_points_interpolate(grid, 50, 50, 3, 3));
    }
}

void BM_Engine2Bare(benchmark::State& state)
{
    if (!kernel_ready(state)) {
        return;
    }
    const PointList grid = wave(50);
    for (auto _ : state) {
        const std::vector<double> values = flat(grid);
        // This engine takes its grid when it is made and is fitted without a separate initialising
        // call, unlike engine 1.
        const int engine = api().create_surface_engine2_with_grid(values.data(), 50, 50, 3, 3);
        const int surface = api().test_surface_engine2_fitting(engine);
        api().cleanup_surface_engine2(engine);
        drop(state, surface);
    }
}

void BM_Engine4Binding(benchmark::State& state)
{
    if (!kernel_ready(state)) {
        return;
    }
    // 142 × 142 = 20,164 points, the nearest square above 20,000. They are passed as a plain
    // cloud, without the grid's two counts.
    const PointList cloud = wave(142);
    // One reconstructor serves all iterations, so its making and deletion stay outside the timing.
    const int reconstructor = *kernel().create_zevovid_ozidur4_reconstructor();
    for (auto _ : state) {
        const auto made = kernel().zevovid_ozidur4_reconstruct(reconstructor, cloud);
        // An empty result becomes handle 0, which drop reports as a failure.
        drop(state, made ? made->surface_handle : 0);
    }
    kernel().delete_zevovid_ozidur4_reconstructor(reconstructor);
}

void BM_Engine4Bare(benchmark::State& state)
{
    if (!kernel_ready(state)) {
        return;
    }
    const PointList cloud = wave(142);
    const int reconstructor = api().create_zevovid_ozidur4_reconstructor(1, 0, 4, 4, 1e-6, 0.1);
    for (auto _ : state) {
        std::vector<double> values = flat(cloud);
        // Starts at 0, so that a call that writes no handle is taken by drop for a failed one. The
        // quality and error are received but not used.
        int surface = 0;
        double quality = 0.0, error = 0.0;
        api().zevovid_ozidur4_reconstruct(reconstructor, values.data(), int(cloud.size()), nullptr, nullptr, 0,
                                          &surface, &quality, &error);
        drop(state, surface);
    }
    api().delete_zevovid_ozidur4_reconstructor(reconstructor);
}

} // namespace

// The bindings and their bare counterparts are registered with the same arguments and unit, so
// that their rows can be read against each other.
BENCHMARK(BM_Engine1Binding)->Arg(100)->Arg(317)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine1Bare)->Arg(100)->Arg(317)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine2Binding)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine2Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine4Binding)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine4Bare)->Unit(benchmark::kMillisecond);
