// One drag step of control points on a 50 x 50 bicubic surface through the control-point manager
// and the real kernel: the whole step for one and for ten points (kernel writes, re-tessellation,
// re-read and redraw of the entity), and each of the three parts alone, so that their shares show.
// Runs offscreen; the view is never shown.
#include "bench_kernel.h"

#include "binding/safe_tolvane.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/enhanced_vtk_widget.h"
#include "interaction/control_point_interaction.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

namespace {

constexpr int net_size = 50;

class Scene {
public:
    Scene()
        : registry_(&bench_kernel())
    {
        registry_.setup_vtk_integration(view_.renderer(), &view_);
        manager_ = std::make_unique<ControlPointInteractionManager>(&view_, &bench_kernel(), &registry_);
        handle_ = make_wavy_bicubic_surface(net_size);
        registry_.on_entity_created(handle_);
    }

    // Moves of the first `count` points of the middle row, lifted by `lift`.
    ViewportControlPointDrag::Moves moves(int count, double lift) const
    {
        ViewportControlPointDrag::Moves result;
        for (int k = 0; k < count; ++k) {
            const int index = (net_size / 2) * net_size + k;
            result.emplace_back(ViewportControlPointDrag::Id{handle_, index},
                                Eigen::Vector3d(net_size / 2, k, lift));
        }
        return result;
    }

    EnhancedVTKWidget view_;
    EntityLifecycleManager registry_;
    std::unique_ptr<ControlPointInteractionManager> manager_;
    int handle_ = 0;
};

Scene* shared_scene = nullptr;

void BM_drag_step(benchmark::State& state)
{
    Scene& scene = *shared_scene;
    const int count = static_cast<int>(state.range(0));
    int step = 0;
    for (auto _ : state) {
        scene.view_.control_point_drag.drag_step(scene.moves(count, 0.01 * (step++ % 50)));
    }
    state.counters["points"] = count;
}
BENCHMARK(BM_drag_step)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_kernel_write(benchmark::State& state)
{
    Scene& scene = *shared_scene;
    const VellaroSafeEntity& entity = *scene.registry_.get_entity(scene.handle_);
    int step = 0;
    for (auto _ : state) {
        for (const auto& [id, position] : scene.moves(static_cast<int>(state.range(0)), 0.01 * (step++ % 50))) {
            benchmark::DoNotOptimize(scene.registry_.write_control_point(id.first, entity, id.second, position));
        }
    }
}
BENCHMARK(BM_kernel_write)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_retessellation(benchmark::State& state)
{
    Scene& scene = *shared_scene;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench_kernel().regenerate_surface_tessellation(scene.handle_));
    }
}
BENCHMARK(BM_retessellation)->Unit(benchmark::kMillisecond);

void BM_reread_and_redraw(benchmark::State& state)
{
    Scene& scene = *shared_scene;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.registry_.notify_entity_modified(scene.handle_, "control_point"));
    }
}
BENCHMARK(BM_reread_and_redraw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const auto made = std::make_unique<Scene>();
    shared_scene = made.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
