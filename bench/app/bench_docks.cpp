// The dock manager: the standard layout built in a main window, a dock built on request, and the
// Entity page's labels and kernel report of a 100 x 100 bicubic surface and of a curve with 60
// knots, read from the real kernel library. In milliseconds. Runs under Xvfb, next to the kernel.
#include "bench_kernel.h"
#include "binding/kernel_library.h"
#include "binding/safe_tolvane.h"
#include "support/cad_entities.h"
#include "support/settings_manager.h"
#include "gui/dock_widget_manager.h"

#include "widget_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>

#include <cmath>
#include <vector>

namespace {

// Builds the docks in a fresh window on every iteration.
template <typename Build>
void build_in_window(benchmark::State& state, Build build)
{
    SettingsManager settings;
    for (auto _ : state) {
        QMainWindow window;
        DockWidgetManager docks(&window, &settings);
        build(docks);
    }
}

void BM_StandardLayout(benchmark::State& state)
{
    build_in_window(state, [](DockWidgetManager& docks) { docks.create_dock_widgets(); });
}
BENCHMARK(BM_StandardLayout)->Unit(benchmark::kMillisecond);

void BM_PropertiesDockOnRequest(benchmark::State& state)
{
    build_in_window(state, [](DockWidgetManager& docks) { docks.create_consolidated_properties_dock(); });
}
BENCHMARK(BM_PropertiesDockOnRequest)->Unit(benchmark::kMillisecond);

// The labels and the report of one entity, shown again on every iteration.
void show_entity(benchmark::State& state, const VellaroSafeEntity& entity)
{
    if (entity.handle <= 0) {
        state.SkipWithError("the kernel did not make the object");
        return;
    }
    SettingsManager settings;
    QMainWindow window;
    DockWidgetManager docks(&window, &settings);
    docks.create_consolidated_properties_dock();
    docks.set_safe_kernel(&bench_kernel());
    for (auto _ : state) {
        docks.update_properties_tabs(&entity);
    }
}

void BM_ReportOfLargeSurface(benchmark::State& state)
{
    const int handle = make_wavy_bicubic_surface(100);
    show_entity(state, VellaroSafeEntity("bspline_surface", handle, "large"));
}
BENCHMARK(BM_ReportOfLargeSurface)->Unit(benchmark::kMillisecond);

void BM_ReportOfSixtyKnotCurve(benchmark::State& state)
{
    std::vector<double> points;
    for (int i = 0; i < 56; ++i) {
        points.insert(points.end(), {0.1 * i, std::sin(0.3 * i), 0.0});
    }
    const int handle = bench_kernel().library()->api().create_curve_bspline_clamped(points.data(), 56, 3);
    show_entity(state, VellaroSafeEntity("bspline_curve", handle, "long"));
}
BENCHMARK(BM_ReportOfSixtyKnotCurve)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return run_widget_benchmarks(argc, argv);
}
