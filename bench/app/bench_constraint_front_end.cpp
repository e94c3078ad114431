// The constraint front end's boundary detection input: one bicubic target surface in the middle
// of a 3 x 3 grid of unit patches, against its 8 neighbours (4 share a side, 4 only a corner).
// Each run loads the surfaces, detects, rates and records the matches. Reports milliseconds and
// the number of matches accepted. Also the constraint test dialog opening on a model of 500
// registered surfaces.

#include "bench_kernel.h"
#include "binding/safe_tolvane.h"
#include "constraint_system/frontend/constraint_system_test_dialog.h"
#include "constraint_system/frontend/surface_constraint_input.h"
#include "entities/entity_lifecycle_manager.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A 4 x 4 bicubic net over [x0, x0 + 1] x [y0, y0 + 1] with a gentle bump, continuous across
// the grid because its height depends on the absolute position.
int grid_patch(double x0, double y0)
{
    std::vector<double> points;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double x = x0 + i / 3.0;
            const double y = y0 + j / 3.0;
            points.insert(points.end(), {x, y, 0.05 * x * y});
        }
    }
    return bench_kernel().library()->api().create_surface_bspline_clamped(points.data(), 4, 4, 3, 3);
}

void BM_DetectBoundariesAgainstEightNeighbours(benchmark::State& state)
{
    if (!bench_kernel().is_kernel_ready()) {
        state.SkipWithError("the kernel library did not load");
        return;
    }
    const int target = grid_patch(0.0, 0.0);
    std::vector<int> neighbors;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx != 0 || dy != 0) {
                neighbors.push_back(grid_patch(dx, dy));
            }
        }
    }
    std::size_t accepted = 0;
    for (auto _ : state) {
        constraint_system::frontend::SurfaceConstraintInput input(target, neighbors, &bench_kernel());
        accepted = input.auto_detect_boundaries().size();
        benchmark::DoNotOptimize(accepted);
    }
    state.counters["matches"] = static_cast<double>(accepted);
}

void BM_TestDialogOpensOn500Surfaces(benchmark::State& state)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    static int argc = 1;
    static char name[] = "bench_constraint_front_end";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    if (!bench_kernel().is_kernel_ready()) {
        state.SkipWithError("the kernel library did not load");
        return;
    }
    EntityLifecycleManager registry(&bench_kernel());
    for (int k = 0; k < 500; ++k) {
        registry.on_entity_created(grid_patch(2.0 * (k % 25), 2.0 * (k / 25)), "bspline_surface");
    }
    for (auto _ : state) {
        G1G2ConstraintTestDialog dialog(nullptr, &bench_kernel(), &registry);
        dialog.show();
        QApplication::processEvents();
    }
    state.counters["surfaces"] = static_cast<double>(registry.entities.size());
}

} // namespace

BENCHMARK(BM_DetectBoundariesAgainstEightNeighbours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestDialogOpensOn500Surfaces)->Unit(benchmark::kMillisecond);
