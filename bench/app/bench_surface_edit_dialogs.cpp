// The surface-changing dialogs in the real window with the real kernel: run under Xvfb from the
// build folder, next to the kernel library. Opening is timed with 500 surfaces in the model; the
// fairness analysis, the simplification preview and a fairing run on a 30 x 30 bicubic net.
#include "binding/kernel_library.h"
#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/settings_manager.h"
#include "dialogs/surface_edit/boundary_curves_dialog.h"
#include "dialogs/surface_edit/fair_surface_dialog.h"
#include "dialogs/surface_edit/offset_surface_dialog.h"
#include "dialogs/surface_edit/rebuild_surface_dialog.h"
#include "dialogs/surface_edit/reverse_surface_dialog.h"
#include "dialogs/surface_edit/simplify_surface_dialog.h"
#include "dialogs/surface_edit/surface_choice.h"
#include "dialogs/surface_edit/surface_extension_dialog.h"
#include "entities/entity_lifecycle_manager.h"
#include "window_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QSpinBox>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The number of small patches; the fine surface is registered on top of them.
constexpr int model_surfaces = 500;
// Points in each direction of the fine surface: 30 × 30 gives 900 points, or 2,700 coordinates.
constexpr int net_size = 30;

// Holds the one model that the dialogs open on: many minimal patches to fill the surface lists,
// and one fine surface for the heavy calculations. The settings must stay declared before the
// window, which keeps their address.
class Window {
public:
    Window()
        : window_(&settings_)
    {
        window_.clear_all_prompt = [](std::size_t) { return true; };
        window_.unsaved_changes_prompt = [] { return UnsavedChangesChoice::discard; };
        window_.show();
        const KernelApi& api = window_.safe_kernel->library()->api();
        // Four corners of a unit square as x, y, z triples, with the second index running fastest:
        // (0,0,0), (0,1,0), (1,0,0), (1,1,0). Two points per direction at degree 1 is the smallest
        // clamped net there is.
        std::vector<double> patch = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0};
        for (int k = 0; k < model_surfaces; ++k) {
            // The patches all lie in the same place; only their handles differ, which is enough
            // for filling lists.
            window_.entity_lifecycle_manager->on_entity_created(
                api.create_surface_bspline_clamped(patch.data(), 2, 2, 1, 1), "bspline_surface");
        }
        std::vector<double> points;
        for (int i = 0; i < net_size; ++i) {
            for (int j = 0; j < net_size; ++j) {
                // Row i lies at x = i and j runs fastest, so point (2, 3) is number 2 * 30 + 3 =
                // 63 and its coordinates start at index 189. The sine and cosine give waves of at
                // most 0.2 in height, so the net is not flat when it is analysed or faired.
                points.insert(points.end(), {double(i), double(j), 0.2 * std::sin(0.7 * i) * std::cos(0.5 * j)});
            }
        }
        fine_surface = api.create_surface_bspline_clamped(points.data(), net_size, net_size, 3, 3);
        window_.entity_lifecycle_manager->on_entity_created(fine_surface, "bspline_surface");
        QCoreApplication::processEvents();
    }

    VellaroApplication& get() { return window_; }
    // The kernel handle of the 30 × 30 surface, set once by the constructor and then used by the
    // benchmarks as their unchanging input.
    int fine_surface = 0;

private:
    SettingsManager settings_;
    VellaroApplication window_;
};

Window& window()
{
    static Window shared;
    return shared;
}

// The arguments are held by value and copied into each new dialog, so a callback stays intact for
// the next iteration. Construction and show() are timed; no event loop turn follows.
template <typename Dialog, typename... Arguments>
void BM_open(benchmark::State& state, Arguments... arguments)
{
    VellaroApplication& application = window().get();
    for (auto _ : state) {
        auto dialog = std::make_unique<Dialog>(&application, arguments...);
        dialog->show();
        state.PauseTiming();
        // Destroys the dialog while the timer is stopped, so closing costs are left out and no
        // dialog is alive when the next one opens.
        dialog.reset();
        state.ResumeTiming();
    }
}

void BM_fairness_preview(benchmark::State& state)
{
    FairSurfaceDialog dialog(&window().get());
    // Choosing the surface before the loop keeps that work out of the measurement.
    dialog.surface_choice->choose(window().fine_surface);
    for (auto _ : state) {
        dialog.preview_fairness();
    }
    // Guards against timing a call that returned early: the label must carry a result. Once after
    // the loop is enough, as the input is the same in each iteration.
    if (!dialog.current_fairness_label->text().startsWith("Energy")) {
        state.SkipWithError("the analysis shows no energy");
    }
}

void BM_simplification_live_preview(benchmark::State& state)
{
    SimplifySurfaceDialog dialog(&window().get());
    dialog.surface_choice->choose(window().fine_surface);
    // The first iteration sets 20, then 30 up to 60, then back to 10. The value differs from the
    // previous one each time, which matters because setValue() emits no signal for an unchanged
    // value.
    int percent = 10;
    for (auto _ : state) {
        // Each step of the control updates the preview, as the user drags it.
        percent = percent == 60 ? 10 : percent + 10;
        dialog.u_reduction_spin->setValue(percent);
    }
    if (!dialog.preview_label->text().contains(" x ")) {
        state.SkipWithError("the preview shows no estimate");
    }
}

void BM_fairing_run(benchmark::State& state)
{
    const KernelApi& api = window().get().safe_kernel->library()->api();
    for (auto _ : state) {
        // Calls the kernel directly, with no dialog or registry involved. The same source handle
        // goes in each time, so the runs do not build on one another.
        const int faired = api.fair_surface_advanced(window().fine_surface, 0, 1.0, 1.0, 1.0, 100, 0, 1e-6, 0.1, 1, 0);
        state.PauseTiming();
        if (faired <= 0) {
            state.SkipWithError("the kernel did not fair the surface");
            break;
        }
        // The result was never registered, so it is deleted through the kernel itself; otherwise
        // one surface would pile up per iteration.
        api.delete_surface(faired);
        state.ResumeTiming();
    }
}

// This dialog needs a callback besides the window, which a plain BM_open registration does not
// supply. The callback accepts any result and does nothing with it.
void BM_open_reverse(benchmark::State& state)
{
    BM_open<ReverseSurfaceDialog>(state, ReverseSurfaceDialog::ResultCallback([](const Json&) { return true; }));
}

} // namespace

// The explicit names replace the template spelling, so one filter on "BM_open/" selects all the
// opening benchmarks.
BENCHMARK(BM_open<OffsetSurfaceDialog>)->Name("BM_open/offset")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open<SurfaceExtensionDialog>)->Name("BM_open/extension")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open<BoundaryCurvesDialog>)->Name("BM_open/boundary_curves")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open<RebuildSurfaceDialog>)->Name("BM_open/rebuild")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open<FairSurfaceDialog>)->Name("BM_open/fair")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open<SimplifySurfaceDialog>)->Name("BM_open/simplify")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open_reverse)->Name("BM_open/reverse")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fairness_preview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_simplification_live_preview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fairing_run)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return run_window_benchmarks(argc, argv);
}
