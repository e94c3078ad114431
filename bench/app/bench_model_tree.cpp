// The Model Explorer: a whole rebuild of the model tree from a registry of 1,000 and 5,000 records
// (curves and surfaces alternating), and the pages of a selected 100 x 100 bicubic surface read
// from the real kernel library (degrees, the whole net and both knot vectors); and the tree's
// context menu opened. In milliseconds.
// Runs under Xvfb (the panel is a widget), next to the kernel library.
#include "binding/kernel_library.h"
#include "bench_kernel.h"
#include "binding/safe_tolvane.h"
#include "support/cad_entities.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/professional_right_panel.h"

#include "widget_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMenu>

#include <cmath>
#include <vector>

namespace {

void BM_ModelTreeRebuild(benchmark::State& state)
{
    EntityLifecycleManager registry(nullptr);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        const bool curve = i % 2 == 0;
        const int handle = (curve ? 20000 : 40000) + i;
        const std::string type = curve ? "bspline_curve" : "bspline_surface";
        registry.entities.emplace(handle, VellaroSafeEntity(type, handle, type + "_" + std::to_string(handle)));
    }
    ProfessionalRightPanel panel;
    panel.set_entity_manager(&registry);
    for (auto _ : state) {
        panel.populate_entities();
    }
    state.counters["rows"] = static_cast<double>(panel.entities_cache.size());
}
BENCHMARK(BM_ModelTreeRebuild)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_PropertiesOfLargeSurface(benchmark::State& state)
{
    const int handle = make_wavy_bicubic_surface(100);
    if (handle <= 0) {
        state.SkipWithError("the kernel did not make the surface");
        return;
    }
    EntityLifecycleManager registry(nullptr);
    registry.entities.emplace(handle, VellaroSafeEntity("bspline_surface", handle, "large"));
    ProfessionalRightPanel panel;
    panel.set_entity_manager(&registry);
    panel.set_safe_kernel(&bench_kernel());
    for (auto _ : state) {
        panel.update_properties_display(registry.get_entity(handle));
    }
}
BENCHMARK(BM_PropertiesOfLargeSurface)->Unit(benchmark::kMillisecond);

// The tree's context menu for a surface: built and opened, then closed.
void BM_ContextMenuOpens(benchmark::State& state)
{
    EntityLifecycleManager registry(nullptr);
    registry.entities.emplace(40000, VellaroSafeEntity("bspline_surface", 40000, "patch"));
    ProfessionalRightPanel panel;
    panel.set_entity_manager(&registry);
    panel.show();
    for (auto _ : state) {
        QMenu menu(&panel);
        panel.fill_context_menu(menu, 40000);
        menu.popup(panel.mapToGlobal(QPoint(20, 20)));
        QCoreApplication::processEvents();
        menu.close();
    }
}
BENCHMARK(BM_ContextMenuOpens)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return run_widget_benchmarks(argc, argv);
}
