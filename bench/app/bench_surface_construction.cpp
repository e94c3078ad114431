// Surface construction through the application's binding and through the bare kernel function side
// by side, on the real kernel library: the difference is what the binding costs per call (for the
// grids that includes reordering the U-outer grid into the kernel's u-fastest array).

#include "bench_kernel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const KernelApi& kernel()
{
    return bench_kernel().library()->api();
}

// Every created surface is deleted again in the loop, on both roads alike, so the registry stays small.
void drop(benchmark::State& state, int handle)
{
    if (handle <= 0) {
        state.SkipWithError("the kernel made no surface");
        return;
    }
    kernel().delete_surface(handle);
}

constexpr int grid_size = 50;

// A 50 x 50 grid of a wavy sheet, U-outer: point (i, j) in row i * 50 + j.
PointRows sheet()
{
    PointRows grid(grid_size * grid_size, 3);
    for (int i = 0; i < grid_size; ++i) {
        for (int j = 0; j < grid_size; ++j) {
            grid.row(i * grid_size + j) << i, j, std::sin(0.2 * i) * std::cos(0.15 * j);
        }
    }
    return grid;
}

std::vector<double> clamped_knots()
{
    std::vector<double> knots(grid_size + 4);
    for (int k = 0; k < grid_size + 4; ++k) {
        knots[std::size_t(k)] = std::clamp(double(k - 3) / (grid_size - 3), 0.0, 1.0);
    }
    return knots;
}

void BM_BsplineSurfaceWithKnots_Binding(benchmark::State& state)
{
    const PointRows grid = sheet();
    const std::vector<double> knots = clamped_knots();
    for (auto _ : state) {
        drop(state, bench_kernel().create_bspline_surface_with_knots(grid, grid_size, grid_size, knots, knots, 3, 3));
    }
}
BENCHMARK(BM_BsplineSurfaceWithKnots_Binding)->Unit(benchmark::kMicrosecond);

void BM_BsplineSurfaceWithKnots_Kernel(benchmark::State& state)
{
    // The same grid, already in the kernel's u-fastest order: point (i, j) at j * 50 + i.
    const PointRows held = sheet();
    PointRows grid(held.rows(), 3);
    for (int i = 0; i < grid_size; ++i) {
        for (int j = 0; j < grid_size; ++j) {
            grid.row(j * grid_size + i) = held.row(i * grid_size + j);
        }
    }
    const std::vector<double> knots = clamped_knots();
    const int count = int(knots.size());
    for (auto _ : state) {
        drop(state, kernel().create_surface_bspline(grid.data(), grid_size, grid_size, knots.data(), count,
                                                    knots.data(), count, 3, 3));
    }
}
BENCHMARK(BM_BsplineSurfaceWithKnots_Kernel)->Unit(benchmark::kMicrosecond);

void BM_BsplineSurfaceClamped_Binding(benchmark::State& state)
{
    const PointRows grid = sheet();
    for (auto _ : state) {
        drop(state, bench_kernel().create_bspline_surface(grid, grid_size, grid_size, 3, 3));
    }
}
BENCHMARK(BM_BsplineSurfaceClamped_Binding)->Unit(benchmark::kMicrosecond);

void BM_BsplineSurfaceClamped_Kernel(benchmark::State& state)
{
    const PointRows grid = sheet();
    for (auto _ : state) {
        drop(state, kernel().create_surface_bspline_clamped(grid.data(), grid_size, grid_size, 3, 3));
    }
}
BENCHMARK(BM_BsplineSurfaceClamped_Kernel)->Unit(benchmark::kMicrosecond);

int wave_curve()
{
    std::vector<double> points;
    for (int i = 0; i < 12; ++i) {
        points.insert(points.end(), {double(i), std::sin(0.6 * i), 0.1 * i});
    }
    return kernel().create_curve_bspline_clamped(points.data(), 12, 3);
}

void BM_CurveTessellation100_Binding(benchmark::State& state)
{
    const int curve = wave_curve();
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench_kernel().get_curve_tessellation(curve, 100));
    }
    kernel().delete_curve(curve);
}
BENCHMARK(BM_CurveTessellation100_Binding)->Unit(benchmark::kMicrosecond);

void BM_CurveTessellation100_Kernel(benchmark::State& state)
{
    const int curve = wave_curve();
    std::vector<double> buffer(300);
    for (auto _ : state) {
        benchmark::DoNotOptimize(kernel().get_curve_points(curve, buffer.data(), 100));
    }
    kernel().delete_curve(curve);
}
BENCHMARK(BM_CurveTessellation100_Kernel)->Unit(benchmark::kMicrosecond);

// Ten wavy sections one above the other.
std::vector<int> sections()
{
    std::vector<int> handles;
    for (int k = 0; k < 10; ++k) {
        std::vector<double> points;
        for (int i = 0; i < 8; ++i) {
            points.insert(points.end(), {double(i), std::sin(0.5 * i + 0.3 * k), double(k)});
        }
        handles.push_back(kernel().create_curve_bspline_clamped(points.data(), 8, 3));
    }
    return handles;
}

void BM_Loft10_Binding(benchmark::State& state)
{
    const std::vector<int> curves = sections();
    for (auto _ : state) {
        drop(state, bench_kernel().create_loft_surface(curves));
    }
}
BENCHMARK(BM_Loft10_Binding)->Unit(benchmark::kMicrosecond);

void BM_Loft10_Kernel(benchmark::State& state)
{
    std::vector<int> curves = sections();
    for (auto _ : state) {
        drop(state, kernel().create_loft_surface_c(curves.data(), int(curves.size()), 1, 1, 0, 0.0, 1.0));
    }
}
BENCHMARK(BM_Loft10_Kernel)->Unit(benchmark::kMicrosecond);

// The 6 x 6 network of the saddle z = x y: straight lines that meet exactly.
std::pair<std::vector<int>, std::vector<int>> network()
{
    std::vector<int> u_curves;
    std::vector<int> v_curves;
    for (int k = 0; k < 6; ++k) {
        const double c = k / 5.0;
        u_curves.push_back(kernel().create_curve_line(0.0, c, 0.0, 1.0, c, c));
        v_curves.push_back(kernel().create_curve_line(c, 0.0, 0.0, c, 1.0, c));
    }
    return {u_curves, v_curves};
}

void BM_Gordon6x6_Binding(benchmark::State& state)
{
    const auto [u_curves, v_curves] = network();
    for (auto _ : state) {
        drop(state, bench_kernel().create_basic_gordon_surface(u_curves, v_curves));
    }
}
BENCHMARK(BM_Gordon6x6_Binding)->Unit(benchmark::kMicrosecond);

void BM_Gordon6x6_Kernel(benchmark::State& state)
{
    auto [u_curves, v_curves] = network();
    std::vector<double> parameters = {0.0, 0.2, 0.4, 0.6, 0.8, 1.0};
    for (auto _ : state) {
        drop(state, kernel().create_basic_gordon_surface(6, 6, u_curves.data(), v_curves.data(), parameters.data(),
                                                         parameters.data()));
    }
}
BENCHMARK(BM_Gordon6x6_Kernel)->Unit(benchmark::kMicrosecond);

} // namespace
