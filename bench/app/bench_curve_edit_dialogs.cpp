// The curve editing dialogs at the sizes of a large model: opening each dialog with 1,000 curves
// listed, and the two previews that rerun on every change of the form: the fairness preview of a
// 200-control-point curve and the trim preview of that curve against 10 boundary curves. Runs on
// the offscreen platform; the dialogs reach the kernel the application way, so run it from the
// build root, where the kernel library is one of the working-directory candidates.

#include "bench_kernel.h"
#include "support/cad_entities.h"
#include "dialogs/curve_editing/blend_curves_dialog.h"
#include "dialogs/curve_editing/curve_info_dialog.h"
#include "dialogs/curve_editing/extend_curve_dialog.h"
#include "dialogs/curve_editing/fair_curve_dialog.h"
#include "dialogs/curve_editing/join_curves_dialog.h"
#include "dialogs/curve_editing/offset_curve_dialog.h"
#include "dialogs/curve_editing/rebuild_curve_dialog.h"
#include "dialogs/curve_editing/reverse_curve_dialog.h"
#include "dialogs/curve_editing/simplify_curve_dialog.h"
#include "dialogs/curve_editing/split_curve_dialog.h"
#include "dialogs/curve_editing/trim_curve_dialog.h"
#include "widget_bench_main.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QLabel>

#include <cmath>
#include <vector>

namespace {

// 1,000 curve records as the registry keeps them; the dialogs only list them.
const EntityTable& thousand_curves()
{
    static const EntityTable table = [] {
        EntityTable made;
        for (int i = 0; i < 1000; ++i) {
            const int handle = 21000 + i;
            made.emplace(handle, VellaroSafeEntity("bspline_curve", handle, "Curve " + std::to_string(handle)));
        }
        return made;
    }();
    return table;
}

template <typename Dialog>
void BM_OpenDialogWith1000Curves(benchmark::State& state)
{
    for (auto _ : state) {
        Dialog dialog(nullptr, &thousand_curves());
        benchmark::DoNotOptimize(dialog.minimumWidth());
    }
}

BENCHMARK_TEMPLATE(BM_OpenDialogWith1000Curves, OffsetCurveDialog)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OpenDialogWith1000Curves, ExtendCurveDialog)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OpenDialogWith1000Curves, RebuildCurveDialog)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OpenDialogWith1000Curves, SimplifyCurveDialog)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OpenDialogWith1000Curves, FairCurveDialog)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OpenDialogWith1000Curves, ReverseCurveDialog)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OpenDialogWith1000Curves, CurveInfoDialog)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OpenDialogWith1000Curves, SplitCurveDialog)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OpenDialogWith1000Curves, TrimCurveDialog)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OpenDialogWith1000Curves, JoinCurvesDialog)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OpenDialogWith1000Curves, BlendCurvesDialog)->Unit(benchmark::kMillisecond);

// A wavy cubic B-spline of 200 control points along X over [0, 20].
int wavy_curve()
{
    std::vector<double> points;
    for (int i = 0; i < 200; ++i) {
        const double x = 20.0 * i / 199.0;
        points.insert(points.end(), {x, std::sin(1.3 * x) + 0.05 * std::sin(17.0 * x), 0.0});
    }
    return bench_kernel().library()->api().create_curve_bspline_clamped(points.data(), 200, 3);
}

// The wavy curve and 10 vertical lines across it, listed as model curves.
struct PreviewModel {
    int curve = 0;
    std::vector<int> boundaries;
    EntityTable entities;
};

const PreviewModel& preview_model()
{
    static const PreviewModel model = [] {
        PreviewModel made;
        made.curve = wavy_curve();
        made.entities.emplace(made.curve, VellaroSafeEntity("bspline_curve", made.curve));
        for (int i = 0; i < 10; ++i) {
            const double x = 1.0 + 2.0 * i;
            const int line = bench_kernel().library()->api().create_curve_line(x, -3.0, 0.0, x, 3.0, 0.0);
            made.boundaries.push_back(line);
            made.entities.emplace(line, VellaroSafeEntity("line", line));
        }
        return made;
    }();
    return model;
}

bool kernel_ready(benchmark::State& state)
{
    if (!bench_kernel().is_kernel_ready()) {
        state.SkipWithError("the kernel library did not load");
        return false;
    }
    return true;
}

void BM_FairnessPreview200ControlPoints(benchmark::State& state)
{
    if (!kernel_ready(state)) {
        return;
    }
    const PreviewModel& model = preview_model();
    FairCurveDialog dialog(nullptr, &model.entities);
    dialog.curve_choice->choose(model.curve);
    for (auto _ : state) {
        dialog.update_fairness_preview();
    }
    if (dialog.current_fairness_label->text().startsWith("n/a")) {
        state.SkipWithError("the fairness preview measured nothing");
    }
}
BENCHMARK(BM_FairnessPreview200ControlPoints)->Unit(benchmark::kMillisecond);

void BM_TrimPreview200ControlPointsAgainst10Boundaries(benchmark::State& state)
{
    if (!kernel_ready(state)) {
        return;
    }
    const PreviewModel& model = preview_model();
    TrimCurveDialog dialog(nullptr, &model.entities);
    dialog.auto_preview_check->setChecked(false);
    dialog.curve_choice->choose(model.curve);
    for (const int boundary : model.boundaries) {
        dialog.boundary_choice->choose(boundary);
    }
    int crossings = 0;
    for (auto _ : state) {
        crossings = dialog.update_preview().intersection_count;
    }
    state.counters["crossings"] = crossings;
}
BENCHMARK(BM_TrimPreview200ControlPointsAgainst10Boundaries)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return run_widget_benchmarks(argc, argv);
}
