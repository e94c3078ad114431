// The backend report over a model of 200 curves and 200 surfaces in the real kernel: every line
// is formatted and handed to a log that keeps nothing.
#include "bench_kernel.h"

#include "diagnostics/kernel_reports.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BackendReport200Curves200Surfaces(benchmark::State& state)
{
    SafeTolvane& kernel = bench_kernel();
    if (!kernel.is_kernel_ready()) {
        state.SkipWithError("the kernel library did not load");
        return;
    }
    const KernelApi& api = kernel.library()->api();
    api.clear_all_curves();
    api.cleanup_all_surfaces();
    std::vector<double> points;
    for (int i = 0; i < 12; ++i) {
        points.insert(points.end(), {double(i), std::sin(0.5 * i), 0.0});
    }
    for (int i = 0; i < 200; ++i) {
        (i % 2 == 0 ? api.create_curve_line(0, i, 0, 1, i, 1) : api.create_curve_bspline_clamped(points.data(), 12, 3));
        make_wavy_bicubic_surface(4 + i % 8);
    }
    std::size_t lines = 0;
    const diagnostics::LogLine log = [&](const std::string&) { ++lines; };
    for (auto _ : state) {
        diagnostics::write_backend_report(kernel, log);
    }
    state.counters["lines"] = double(lines) / double(state.iterations());
}
BENCHMARK(BM_BackendReport200Curves200Surfaces)->Unit(benchmark::kMillisecond);

} // namespace
