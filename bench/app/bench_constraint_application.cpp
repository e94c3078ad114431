// The boundary tool's "🚀 Apply G1/G2 Constraints" on a 10 x 10 bicubic pair: the whole Apply,
// from reading the tabs through the kernel's constraint workflow on its worker to the continuity
// measured along the shared edge and the results shown. Tab 1 (extraction, matching) and Tab 2
// (the configuration widget's constraint extraction) are done outside the timing, on a fresh pair
// each time. Runs offscreen.

#include "bench_kernel.h"
#include "boundary_visualization_tool/boundary_visualization_dialog.h"
#include "constraint_system/frontend/ui_components/constraint_configuration_widget.h"
#include "widget_bench_main.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int net_size = 10;

// A 10 x 10 clamped bicubic over one unit of y: the plane z = 0 for x in [0, 1] (creased = false),
// or the plane z = 0 for x in [1, 2] with the inner points of its second row raised
// (creased = true): that creases against the first along x = 1, by 20 degrees where no corner
// point reaches, and lowering those points joins the two without moving an edge.
int patch(bool creased)
{
    // Away from the ends the second row's basis functions sum to 1 along the edge, and the first
    // two rows are 1/9 apart: the slope there is 9 · lift.
    const double lift = std::tan(20.0 * std::numbers::pi / 180.0) / 9.0;
    std::vector<double> net;
    for (int i = 0; i < net_size; ++i) {
        for (int j = 0; j < net_size; ++j) {
            const double s = double(i) / (net_size - 1);
            const double y = double(j) / (net_size - 1);
            const bool raised = creased && i == 1 && j > 0 && j + 1 < net_size;
            net.insert(net.end(), {creased ? 1.0 + s : s, y, raised ? lift : 0.0});
        }
    }
    return bench_kernel().library()->api().create_surface_bspline_clamped(net.data(), net_size, net_size, 3, 3);
}

void select(QListWidget* list, int handle)
{
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(Qt::UserRole).toInt() == handle) {
            list->item(row)->setSelected(true);
        }
    }
}

void BM_apply(benchmark::State& state, bool g2)
{
    if (!bench_kernel().is_kernel_ready()) {
        state.SkipWithError("the kernel library did not load");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const int constraint = patch(false);
        const int edit = patch(true);
        BoundaryVisualizationDialog dialog(bench_kernel());
        select(dialog.target_surface_list, edit);
        select(dialog.neighbor_surface_list, constraint);
        dialog.extract_button->click();
        dialog.analyze_button->click();
        // Tab 2 is the configuration step widget: the level chosen there, its constraints extracted.
        auto* configuration = qobject_cast<ConstraintConfigurationWidget*>(dialog.constraint_config_widget);
        configuration->continuity_combo->setCurrentIndex(g2 ? 1 : 0);
        configuration->extract_constraints_btn->click();
        state.ResumeTiming();

        dialog.apply_constraints_btn->click();

        state.PauseTiming();
        if (dialog.success_indicator->text() != "✅ Success") {
            state.SkipWithError("the application did not succeed");
        }
        bench_kernel().delete_surface(edit);
        bench_kernel().delete_surface(constraint);
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_apply, g1, false)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_apply, g2, true)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return run_widget_benchmarks(argc, argv);
}
