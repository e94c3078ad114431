// The dialogs joining surfaces on a large model: opening each with 500 surfaces registered, one G2
// blend preview (what one resting step of the tangent-scale slider costs), one stitch with its
// seam measured before and after, and one constraint application towards two neighbours at the
// default resolution, continuity measured. Offscreen platform, run from the build folder, next to the
// kernel library.
#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/settings_manager.h"
#include "dialogs/continuity/apply_constraints_dialog.h"
#include "dialogs/continuity/g2_blend_dialog.h"
#include "dialogs/continuity/surface_pair_selector.h"
#include "dialogs/continuity/stitching_dialog.h"
#include "dialogs/continuity/swap_uv_dialog.h"
#include "entities/entity_lifecycle_manager.h"
#include "dialog_open_bench.h"
#include "window_bench_main.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// A curved bicubic patch over x in [x0, x0 + 3], y in [y0, y0 + 3.6]; u runs along x.
int curved_patch(const KernelApi& api, double x0, double y0)
{
    std::vector<double> points;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            const double x = x0 + i;
            points.insert(points.end(), {x, y0 + 1.2 * j, 0.1 * (x - x0 - 1.5) * (x - x0 - 1.5) + 0.1 * (j % 2)});
        }
    }
    const double knots[] = {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0};
    return api.create_surface_bspline(points.data(), 4, 4, knots, 8, knots, 8, 3, 3);
}

// One window for the whole run: 500 patches in rows of 25, a gap of 1 between neighbours.
class Model {
public:
    Model()
        : window_(&settings_)
    {
        window_.unsaved_changes_prompt = [] { return UnsavedChangesChoice::discard; };
        const KernelApi& api = window_.safe_kernel->library()->api();
        for (int index = 0; index < 500; ++index) {
            const int handle = curved_patch(api, 4.0 * (index % 25), 5.0 * (index / 25));
            window_.entity_lifecycle_manager->on_entity_created(handle, std::string("bspline_surface"));
            patches_.push_back(handle);
        }
    }

    VellaroApplication& window() { return window_; }
    const std::vector<int>& patches() const { return patches_; }

private:
    SettingsManager settings_;
    VellaroApplication window_;
    std::vector<int> patches_;
};

Model& model()
{
    static Model shared;
    return shared;
}

void choose(QComboBox* list, int handle) { list->setCurrentIndex(list->findData(handle)); }

template <typename Dialog>
void BM_dialog_opens(benchmark::State& state)
{
    measure_dialog_opens<Dialog>(state, model().window());
}

void BM_g2_blend_preview(benchmark::State& state)
{
    Model& m = model();
    JoinSurfacesDialog dialog(&m.window());
    choose(dialog.selection->surface1_combo, m.patches()[0]);
    choose(dialog.selection->surface2_combo, m.patches()[1]);
    dialog.selection->boundary1_combo->setCurrentText("U Max");
    dialog.selection->boundary2_combo->setCurrentText("U Min");
    for (auto _ : state) {
        dialog.update_preview();
        if (!dialog.preview_surface_handle) {
            state.SkipWithError("the kernel made no preview");
            return;
        }
    }
    dialog.clear_preview();
}

void BM_stitch_with_checks(benchmark::State& state)
{
    Model& m = model();
    std::size_t pair = 0;
    for (auto _ : state) {
        // A fresh pair each time: patches 2k and 2k + 1 of the second row onward face each other.
        SurfaceStitchingDialog dialog(&m.window());
        dialog.show_message = [](QMessageBox::Icon, const QString&, const QString&) {};
        choose(dialog.selection->surface1_combo, m.patches()[25 + 2 * pair]);
        choose(dialog.selection->surface2_combo, m.patches()[26 + 2 * pair]);
        dialog.selection->boundary1_combo->setCurrentText("U Max");
        dialog.selection->boundary2_combo->setCurrentText("U Min");
        dialog.verify_quality->setChecked(true);
        dialog.stitch_surfaces();
        ++pair;
    }
}

void BM_constraint_application(benchmark::State& state)
{
    Model& m = model();
    ApplyConstraintsDialog dialog(&m.window());
    dialog.show_message = [](QMessageBox::Icon, const QString&, const QString&) {};
    // Patch 51 of the third row between its neighbours 50 and 52.
    choose(dialog.editing_surface_combo, m.patches()[51]);
    choose(dialog.constraint_slots[0].surface_combo, m.patches()[50]);
    choose(dialog.constraint_slots[1].surface_combo, m.patches()[52]);
    for (auto _ : state) {
        dialog.apply_constraints();
        if (!dialog.s2_handle) {
            state.SkipWithError("the constraint application made no surface");
            return;
        }
        state.PauseTiming();
        m.window().entity_lifecycle_manager->delete_entity(*dialog.s2_handle);
        m.window().safe_kernel->delete_surface(*dialog.s2_handle);
        dialog.s2_handle.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_dialog_opens<JoinSurfacesDialog>)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_dialog_opens<SurfaceStitchingDialog>)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_dialog_opens<SwapUVDialog>)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_dialog_opens<ApplyConstraintsDialog>)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_g2_blend_preview)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_stitch_with_checks)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_constraint_application)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return run_window_benchmarks(argc, argv);
}
