// Moving 50 surfaces of 30 x 30 control points with the transformation manager and the real
// kernel: one drag event (every actor and overlay follows the pointer) and one commit (kernel
// apply, re-read and redraw of every entity). Runs offscreen; the view is never shown.
#include "bench_kernel.h"

#include "entities/entity_lifecycle_manager.h"
#include "gui/enhanced_vtk_widget.h"
#include "interaction/entity_transformation_manager.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cmath>
#include <memory>

namespace {

constexpr int surface_count = 50;
constexpr int net_size = 30;
// Caller-chosen handles for the loaded surfaces, clear of the kernel's own numbering.
constexpr int first_handle = 64000;

class Selection {
public:
    Selection()
        : registry_(&bench_kernel())
    {
        registry_.setup_vtk_integration(view_.renderer(), &view_);
        manager_ = std::make_unique<EntityTransformationManager>(&view_, &bench_kernel(), &registry_);
        const KernelApi& api = bench_kernel().library()->api();
        std::vector<double> net;
        for (int s = 0; s < surface_count; ++s) {
            net.clear();
            for (int i = 0; i < net_size; ++i) {
                for (int j = 0; j < net_size; ++j) {
                    net.insert(net.end(), {i * 0.1, j * 0.1, 0.2 * std::sin(0.3 * i + 0.2 * j) + s});
                }
            }
            const int handle = first_handle + s;
            api.load_surface_from_control_points(handle, net.data(), net_size, net_size, 3, 3, nullptr, 0, nullptr, 0);
            registry_.on_entity_created(handle);
            manager_->add_entity_to_selection(handle);
        }
        manager_->set_transformation_mode("move");
    }

    EntityTransformationManager& manager() { return *manager_; }

private:
    EnhancedVTKWidget view_;
    EntityLifecycleManager registry_;
    std::unique_ptr<EntityTransformationManager> manager_;
};

// Made in main once Qt runs, and gone before Qt stops.
Selection* shared_selection = nullptr;

Selection& selection()
{
    return *shared_selection;
}

void BM_drag_event(benchmark::State& state)
{
    EntityTransformationManager& manager = selection().manager();
    manager.start_transformation({100, 100}, "free");
    int step = 0;
    for (auto _ : state) {
        manager.on_mouse_move(100 + step % 40, 100);
        ++step;
    }
    manager.cancel_transformation();
    state.counters["entities"] = surface_count;
}
BENCHMARK(BM_drag_event)->Unit(benchmark::kMillisecond);

void BM_commit(benchmark::State& state)
{
    EntityTransformationManager& manager = selection().manager();
    for (auto _ : state) {
        manager.start_transformation({100, 100}, "free");
        manager.on_mouse_move(101, 100);
        manager.end_transformation();
    }
    state.counters["entities"] = surface_count;
}
BENCHMARK(BM_commit)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const auto made = std::make_unique<Selection>();
    shared_selection = made.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
