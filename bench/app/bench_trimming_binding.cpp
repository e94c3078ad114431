// The trimming and mesh methods of the binding against the real kernel: the visible region of a
// holed surface meshed at 50 x 50 and 200 x 200, curvature at one point, and a generated OBJ file
// of 100,000 quads read whole.
#include "bench_kernel.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

SafeTolvane& kernel() { return bench_kernel(); }

// On false the skip is already recorded, and the caller must return before it makes any surface.
bool kernel_ready(benchmark::State& state)
{
    if (!kernel().is_kernel_ready()) {
        state.SkipWithError("the kernel library did not load");
        return false;
    }
    return true;
}

void BM_TrimmedVisibleRegion(benchmark::State& state)
{
    if (!kernel_ready(state)) {
        return;
    }
    // One value serves both directions, so going from 50 to 200 raises the grid from 2,500 to
    // 40,000 cells, sixteen times as many.
    const int resolution = static_cast<int>(state.range(0));
    const int base = make_wavy_bicubic_surface(8);
    // The base and its hole are made once before the loop, which leaves only the meshing in the
    // timing.
    const int holed = kernel().create_trimmed_surface_with_circular_hole(base, 0.5, 0.5, 0.2);
    std::int64_t triangles = 0;
    for (auto _ : state) {
        const auto mesh = kernel().tessellate_trimmed_surface_visible_region(holed, resolution, resolution);
        if (!mesh.success) {
            state.SkipWithError(mesh.error.c_str());
            break;
        }
        // Three indices make a triangle. The sum runs over all iterations, and kIsRate divides it
        // by the elapsed time.
        triangles += mesh.num_indices / 3;
    }
    state.counters["triangles_per_second"] = benchmark::Counter(double(triangles), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TrimmedVisibleRegion)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_CurvatureAtPoint(benchmark::State& state)
{
    if (!kernel_ready(state)) {
        return;
    }
    const int surface = make_wavy_bicubic_surface(8);
    double u = 0.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kernel().evaluate_surface_curvature_at_uv(surface, u, 0.4));
        // Walks u in steps of 0.01 and returns to 0.1 once it has passed 0.8, so consecutive calls
        // ask for different points and u stays inside 0 to 1.
        u = u > 0.8 ? 0.1 : u + 0.01;
    }
}
BENCHMARK(BM_CurvatureAtPoint)->Unit(benchmark::kMicrosecond);

void BM_ObjRead100kQuads(benchmark::State& state)
{
    if (!kernel_ready(state)) {
        return;
    }
    const int n = 317; // 316 x 316 quads, just under 100,000
    const auto path = std::filesystem::temp_directory_path() / "quorlin_bench_100k.obj";
    {
        // The inner scope closes the stream, which flushes the file before the first read.
        std::ofstream file(path);
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                // With i running fastest, vertex (i, j) is number j * n + i + 1 in the file.
                file << "v " << i << ' ' << j << ' ' << 0.01 * ((i * j) % 7) << '\n';
            }
        }
        for (int j = 0; j + 1 < n; ++j) {
            for (int i = 0; i + 1 < n; ++i) {
                // OBJ counts vertices from 1, hence the + 1. The first face is 1 2 319 318, going
                // round the cell; the last one reaches vertex 317 * 317 = 100,489, the final one
                // written.
                const int a = j * n + i + 1;
                file << "f " << a << ' ' << a + 1 << ' ' << a + n + 1 << ' ' << a + n << '\n';
            }
        }
    }
    for (auto _ : state) {
        const auto mesh = kernel().read_obj_mesh_data(path.string());
        if (!mesh.success) {
            state.SkipWithError(mesh.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(mesh.face_count);
    }
    // Also reached after a failed read, since the break leaves only the loop.
    std::filesystem::remove(path);
}
BENCHMARK(BM_ObjRead100kQuads)->Unit(benchmark::kMillisecond);

} // namespace
