// The constraint workflow's step widgets: opening each of the five, and the Step 3 extraction along
// one matched edge (a quarter cylinder and its continuation) with 50 samples at G2, which asks the
// kernel for the point and the first and second derivatives of both surfaces at every sample and
// fills the preview table. The kernel library is loaded through the binding, as the application
// loads it.

#include "bench_kernel.h"
#include "widget_bench_main.h"

#include "boundary_visualization_tool/boundary_visualization_dialog.h"
#include "constraint_system/frontend/ui_components/ui_components.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSpinBox>

#include <numbers>

namespace {

using constraint_system::ConstraintLevel;

// A cylinder patch of radius 2.5 about the z axis, height 2, between two angles.
int cylinder_patch(double from, double to)
{
    const KernelApi& api = bench_kernel().library()->api();
    const int line = api.create_curve_line(2.5, 0.0, 0.0, 2.5, 0.0, 2.0);
    return api.create_surface_revolve(line, 0, 0, 0, 0, 0, 1, from, to);
}

void BM_Step3ExtractionG2FiftySamples(benchmark::State& state)
{
    if (!bench_kernel().is_kernel_ready()) {
        state.SkipWithError("the kernel library did not load");
        return;
    }
    DetectedBoundaryMatch match;
    match.target_surface = cylinder_patch(0.0, std::numbers::pi / 2.0);
    match.neighbor_surface = cylinder_patch(std::numbers::pi / 2.0, std::numbers::pi);
    match.target_boundary_id = 3;
    match.neighbor_boundary_id = 2;
    ConstraintConfigurationWidget widget(nullptr, &bench_kernel());
    widget.show_message = [](QMessageBox::Icon, const QString&, const QString&) {};
    widget.set_boundary_matches({match});
    widget.samples_per_boundary_spin->setValue(50);
    for (auto _ : state) {
        widget.extract_constraints();
        if (widget.get_extracted_constraints().size() != 50) {
            state.SkipWithError("the extraction did not yield one constraint per sample");
            return;
        }
    }
}
BENCHMARK(BM_Step3ExtractionG2FiftySamples)->Unit(benchmark::kMillisecond);

template <typename Widget, typename... Arguments>
void measure_opening(benchmark::State& state, Arguments... arguments)
{
    for (auto _ : state) {
        Widget widget(arguments...);
        widget.show();
        QCoreApplication::processEvents();
    }
}

void BM_OpenSurfaceSelection(benchmark::State& state)
{
    EntityDictionary entities;
    for (int key = 1; key <= 50; ++key) {
        entities.push_back({key, "bspline_surface", 40000 + key, std::nullopt});
    }
    measure_opening<SurfaceSelectionWidget>(state, static_cast<SurfacePickingHost*>(nullptr), &bench_kernel(),
                                            entities);
}
BENCHMARK(BM_OpenSurfaceSelection)->Unit(benchmark::kMillisecond);

void BM_OpenBoundaryDetection(benchmark::State& state)
{
    measure_opening<BoundaryDetectionWidget>(state);
}
BENCHMARK(BM_OpenBoundaryDetection)->Unit(benchmark::kMillisecond);

void BM_OpenConstraintConfiguration(benchmark::State& state)
{
    measure_opening<ConstraintConfigurationWidget>(state, static_cast<QWidget*>(nullptr), &bench_kernel());
}
BENCHMARK(BM_OpenConstraintConfiguration)->Unit(benchmark::kMillisecond);

void BM_OpenOptimizationSettings(benchmark::State& state)
{
    measure_opening<OptimizationSettingsWidget>(state);
}
BENCHMARK(BM_OpenOptimizationSettings)->Unit(benchmark::kMillisecond);

void BM_OpenResultsDisplay(benchmark::State& state)
{
    measure_opening<ResultsDisplayWidget>(state);
}
BENCHMARK(BM_OpenResultsDisplay)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return run_widget_benchmarks(argc, argv);
}
