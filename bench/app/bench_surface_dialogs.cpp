// The surface creation dialogs in the real window with the real kernel, 1,000 curves in the model:
// opening each dialog (its curve lists filled from the registry), rebuilding the B-spline dialog's
// 20 × 20 point grid, and creating and registering a 20 × 20 B-spline surface and a 10-section loft.
// Run under Xvfb from the build folder, next to the kernel library.
#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/settings_manager.h"
#include "dialogs/surfaces/control_net_dialogs.h"
#include "dialogs/surfaces/loft_ruled_dialogs.h"
#include "dialogs/surfaces/primitive_surface_dialogs.h"
#include "dialogs/surfaces/swept_surface_dialogs.h"
#include "entities/entity_lifecycle_manager.h"
#include "window_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QSpinBox>

#include <memory>
#include <vector>

namespace {

using namespace surface_dialogs;

// Everything in this program runs against one window that starts with 1,000 registered lines. The
// settings are declared before the window that takes their address, so they are built first and
// destroyed last; swapping the two members would hand the window an object that does not exist
// yet.
class Window {
public:
    Window() : window_(&settings_)
    {
        // Both prompts answer at once from code, since a run under Xvfb has nobody to click a
        // button. They are set before clear_all().
        window_.clear_all_prompt = [](std::size_t) { return true; };
        window_.unsaved_changes_prompt = [] { return UnsavedChangesChoice::discard; };
        window_.show();
        // Empties the model before the lines go in, so the benchmarks count from a known start.
        window_.clear_all();
        const KernelApi& api = window_.safe_kernel->library()->api();
        for (int k = 0; k < 1000; ++k) {
            const int line = api.create_curve_line(k, 0.0, 0.0, k, 1.0, 0.1 * (k % 10));
            window_.entity_lifecycle_manager->on_entity_created(line);
            // The first ten handles become the loft's sections. Their x runs from 0 to 9 and their
            // end heights climb from 0 to 0.9, so no two sections coincide.
            if (k < 10) {
                sections_.push_back(line);
            }
        }
        // Handles events still queued from showing and filling the window here, so that they do
        // not land in the first timed iteration.
        QCoreApplication::processEvents();
    }

    VellaroApplication& get() { return window_; }
    // The size is tested with >= because the registry may hold other entities besides the lines.
    bool ready()
    {
        return window_.safe_kernel->is_kernel_ready() && window_.entity_lifecycle_manager->entities.size() >= 1000;
    }
    const std::vector<int>& sections() const { return sections_; }

private:
    SettingsManager settings_;
    VellaroApplication window_;
    std::vector<int> sections_;
};

Window& window()
{
    // Built on the first call, which comes from a running benchmark and not from static
    // initialization, then shared by the later ones. Benchmarks must therefore leave the model as
    // they found it.
    static Window shared;
    return shared;
}

// The first call also builds the window, before the caller's loop and so outside its timing. On
// false the error is already recorded and the caller has to return without entering its loop.
bool ready(benchmark::State& state)
{
    if (!window().ready()) {
        state.SkipWithError("the kernel or the model of 1,000 curves is not there");
        return false;
    }
    return true;
}

// Construction and destruction both fall inside the timed iteration; the dialog is never shown, so
// no painting is measured.
template <typename Dialog>
void BM_open_dialog(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    for (auto _ : state) {
        Dialog dialog(&window().get());
        benchmark::DoNotOptimize(&dialog);
    }
}

// The grid from 2 × 2 to 20 × 20 points: 400 points, 1,200 coordinate boxes made.
void BM_bspline_grid_build_20x20(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    CreateBSplineDialog dialog(&window().get());
    // A clamped B-spline of degree p needs at least p + 1 control points in a direction, so degree
    // 1 is what allows the counts to drop to 2.
    dialog.u_degree_spin->setValue(1);
    dialog.v_degree_spin->setValue(1);
    for (auto _ : state) {
        state.PauseTiming();
        dialog.u_points_spin->setValue(2);
        dialog.v_points_spin->setValue(2);
        state.ResumeTiming();
        // The two counts change one after the other, so the timed part passes through 20 × 2
        // points (40) before it reaches 20 × 20 (400).
        dialog.u_points_spin->setValue(20);
        dialog.v_points_spin->setValue(20);
    }
}

void BM_bspline_grid_rebuild_20x20(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    CreateBSplineDialog dialog(&window().get());
    dialog.u_points_spin->setValue(20);
    dialog.v_points_spin->setValue(19);
    // Starts equal to the spin box, so the first iteration already moves it to 20. QSpinBox emits
    // no valueChanged when given the value it holds, so the count must alternate: 380 points, then
    // 400, and so on.
    int v_count = 19;
    for (auto _ : state) {
        // Each change of a count rebuilds the whole grid.
        v_count = v_count == 20 ? 19 : 20;
        dialog.v_points_spin->setValue(v_count);
    }
}

// Registers the new surface's removal outside the timing.
void remove_new_surfaces(const std::vector<int>& before)
{
    EntityLifecycleManager& registry = *window().get().entity_lifecycle_manager;
    // Handles are collected first and deleted in a second loop, because deleting while iterating
    // over the registry could invalidate the iterator. Each lookup scans the older handles
    // linearly, which is acceptable only because callers pause the timer.
    std::vector<int> added;
    for (const auto& [handle, entity] : registry.entities) {
        if (std::find(before.begin(), before.end(), handle) == before.end()) {
            added.push_back(handle);
        }
    }
    for (const int handle : added) {
        registry.delete_entity(handle);
    }
}

// A snapshot taken before a benchmark's loop; remove_new_surfaces() later treats any handle absent
// from it as made by the run.
std::vector<int> registered_handles()
{
    std::vector<int> handles;
    for (const auto& [handle, entity] : window().get().entity_lifecycle_manager->entities) {
        handles.push_back(handle);
    }
    return handles;
}

void BM_create_bspline_surface_20x20(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    const std::vector<int> before = registered_handles();
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration needs a new dialog, since result() keeps its value once a dialog is
        // accepted and would hide a later failure.
        auto dialog = std::make_unique<CreateBSplineDialog>(&window().get());
        dialog->u_points_spin->setValue(20);
        dialog->v_points_spin->setValue(20);
        dialog->failure.show_error = {};
        state.ResumeTiming();
        // Called directly instead of through a button click, so the outcome can be read from
        // result() on return. A new QDialog reports Rejected until it is accepted.
        dialog->create_surface();
        state.PauseTiming();
        if (dialog->result() != QDialog::Accepted) {
            state.SkipWithError("the surface was not created");
        }
        // Without this the registry would grow by a surface per iteration and later iterations
        // would work on a larger model than earlier ones.
        remove_new_surfaces(before);
        state.ResumeTiming();
    }
}

void BM_create_loft_10_sections(benchmark::State& state)
{
    if (!ready(state)) {
        return;
    }
    const std::vector<int> before = registered_handles();
    for (auto _ : state) {
        state.PauseTiming();
        auto dialog = std::make_unique<LoftSurfaceDialog>(&window().get());
        dialog->failure.show_error = {};
        for (int row = 0; row < dialog->available_list->count(); ++row) {
            // Rows are matched by the entity handle stored under Qt::UserRole, not by their text.
            // Every row is set explicitly, so just the section lines end up selected.
            QListWidgetItem* item = dialog->available_list->item(row);
            const int handle = item->data(Qt::UserRole).toInt();
            item->setSelected(std::find(window().sections().begin(), window().sections().end(), handle) !=
                              window().sections().end());
        }
        // Works on the selection made above, so it has to come after the loop and before
        // create_surface().
        dialog->add_curve();
        state.ResumeTiming();
        dialog->create_surface();
        state.PauseTiming();
        if (dialog->result() != QDialog::Accepted) {
            state.SkipWithError("the loft was not created");
        }
        remove_new_surfaces(before);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_open_dialog<CreatePlaneDialog>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open_dialog<CreateSphereDialog>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open_dialog<CreateCylinderDialog>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open_dialog<CreateTorusDialog>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open_dialog<CreateBezierDialog>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open_dialog<CreateBSplineDialog>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open_dialog<LoftSurfaceDialog>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open_dialog<RuledSurfaceDialog>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open_dialog<SweepSurfaceDialog>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open_dialog<ExtrudeSurfaceDialog>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open_dialog<RevolveSurfaceDialog>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open_dialog<PipeSurfaceDialog>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bspline_grid_build_20x20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bspline_grid_rebuild_20x20)->Unit(benchmark::kMillisecond);
// The count is fixed because the library otherwise picks it from measured time alone, which leaves
// out the paused setup and cleanup and could make the run very long.
BENCHMARK(BM_create_bspline_surface_20x20)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_create_loft_10_sections)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return run_window_benchmarks(argc, argv);
}
