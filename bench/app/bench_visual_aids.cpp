// Showing the control points of a whole model: ten B-spline surfaces of n x n control points (the
// argument) and 1,000 B-spline curves of 8 control points, registered through the real kernel. Each iteration
// shows all control points (timed), then draws one frame, timed apart as "frame_ms". The counters
// give the actors added. Run under Xvfb: the frame is drawn by a real render window. Each entity's
// control points are one actor (a shaded point sprite per point), so the actors added are two per
// entity (the points and their polygon or net).

#include "binding/safe_tolvane.h"
#include "entities/entity_lifecycle_manager.h"

#include <benchmark/benchmark.h>

#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

SafeTolvane& binding()
{
    static SafeTolvane loaded({TOLVANE_LIBRARY_PATH});
    return loaded;
}

const KernelApi& kernel()
{
    return binding().library()->api();
}

int surface_of(int index, int count)
{
    std::vector<double> grid;
    grid.reserve(3 * static_cast<std::size_t>(count) * count);
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < count; ++j) {
            grid.insert(grid.end(), {0.1 * i + 12.0 * index, 0.1 * j, 0.3 * std::sin(0.2 * i) * std::cos(0.15 * j)});
        }
    }
    return kernel().create_surface_bspline_clamped(grid.data(), count, count, 3, 3);
}

int curve_of(int index)
{
    std::vector<double> points;
    for (int k = 0; k < 8; ++k) {
        points.insert(points.end(), {0.2 * k, -2.0 - 0.05 * index, 0.1 * std::sin(k + index)});
    }
    return kernel().create_curve_bspline_clamped(points.data(), 8, 3);
}

std::size_t actor_count(vtkRenderer* renderer)
{
    return static_cast<std::size_t>(renderer->GetActors()->GetNumberOfItems());
}

void BM_show_all_control_points(benchmark::State& state)
{
    if (!binding().is_loaded() || !binding().initialize_c_kernel()) {
        state.SkipWithError("the kernel library did not load");
        return;
    }
    vtkNew<vtkRenderer> renderer;
    vtkNew<vtkRenderWindow> window;
    window->SetSize(800, 600);
    window->AddRenderer(renderer);
    EntityLifecycleManager registry(&binding());
    registry.setup_vtk_integration(renderer, nullptr);
    for (int s = 0; s < 10; ++s) {
        registry.on_entity_created(surface_of(s, static_cast<int>(state.range(0))));
    }
    for (int c = 0; c < 1000; ++c) {
        registry.on_entity_created(curve_of(c));
    }
    double frame_ms = 0.0;
    std::size_t added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        registry.hide_all_control_points();
        window->Render();
        const std::size_t before = actor_count(renderer);
        state.ResumeTiming();
        registry.show_all_control_points();
        state.PauseTiming();
        added = actor_count(renderer) - before;
        const auto start = std::chrono::steady_clock::now();
        window->Render();
        frame_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    state.counters["actors_added"] = static_cast<double>(added);
    state.counters["frame_ms"] = frame_ms / static_cast<double>(state.iterations());
    registry.clear_all_entities();
}
BENCHMARK(BM_show_all_control_points)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
