// The dialogs that make curves from surfaces on a large model: opening each with 500 surfaces and
// 1,000 curves registered, a 20-plane section family and a 10 x 10 projection (curves x surfaces),
// each from the button to the registered entities. Offscreen platform, run from the build folder,
// next to the kernel library.
#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/settings_manager.h"
#include "dialogs/surface_curves/intersection_curves_dialog.h"
#include "dialogs/surface_curves/iso_curves_dialog.h"
#include "dialogs/surface_curves/project_curve_dialog.h"
#include "dialogs/surface_curves/section_curves_dialog.h"
#include "dialogs/surface_curves/surface_pick_group.h"
#include "entities/entity_lifecycle_manager.h"
#include "dialog_open_bench.h"
#include "registered_model.h"
#include "window_bench_main.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// One window for the whole run: 500 flat patches and 1,000 lines, plus a sphere to cut.
class Model : public RegisteredModel {
public:
    Model()
    {
        const KernelApi& api = window().safe_kernel->library()->api();
        for (int index = 0; index < 500; ++index) {
            // Squares of side 2 at a pitch of 3, 25 to a row, so neighbours are 1 apart: index 26
            // starts at (3, 3).
            const double x = 3.0 * (index % 25);
            const double y = 3.0 * (index / 25);
            double points[12] = {x, y, 0.0, x, y + 2.0, 0.0, x + 2.0, y, 0.0, x + 2.0, y + 2.0, 0.0};
            patches_.push_back(keep_registered(api.create_surface_bspline_clamped(points, 2, 2, 1, 1), "bspline_surface"));
        }
        lines_ = keep_registered_lines(1000);
        // The sphere spans z = -25 to -15, well clear of the patches at z = 0.
        sphere_ = keep_registered(api.create_surface_sphere(0.0, 0.0, -20.0, 5.0), "sphere");
    }

    int sphere() const { return sphere_; }
    const std::vector<int>& patches() const { return patches_; }
    const std::vector<int>& lines() const { return lines_; }

private:
    std::vector<int> patches_;
    std::vector<int> lines_;
    int sphere_ = 0;
};

Model& model() { return shared_model<Model>(); }

// A reference to the shared template's instance, so that the BENCHMARK lines, and the names they
// report, carry just the dialog type.
template <typename Dialog>
constexpr auto& BM_dialog_opens = dialog_opens_on_shared_model<Model, Dialog>;

void BM_section_family_20_planes(benchmark::State& state)
{
    Model& m = model();
    for (auto _ : state) {
        // The dialog is built, filled in and shown with the timer running, so the figure covers
        // these steps as well as the click.
        SectionCurvesDialog dialog(&m.window());
        // Messages are swallowed, as a modal box would wait for an answer that never comes.
        dialog.show_message = [](QMessageBox::Icon, const QString&, const QString&) {};
        const auto& handles = dialog.surface_group->surface_handles;
        // The row is looked up through the handles because the list's rows follow their order.
        dialog.surface_group->surface_list->setCurrentRow(
            static_cast<int>(std::find(handles.begin(), handles.end(), m.sphere()) - handles.begin()));
        // The offset is the height of the sphere's centre. Twenty planes 0.45 apart span 19 × 0.45
        // = 8.55, less than the diameter of 10.
        dialog.offset_spin->setValue(-20.0);
        dialog.multiple_check->setChecked(true);
        dialog.count_spin->setValue(20);
        dialog.spacing_spin->setValue(0.45);
        dialog.show();
        // The button is found by its label, which must match exactly; with no match nothing is
        // clicked and the loop itself raises no error.
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == "Create Section Curves") {
                button->click();
            }
        }
        state.PauseTiming();
        // The counter is overwritten on each pass, so the report shows the last one.
        state.counters["curves_made"] = static_cast<double>(m.forget_made());
        state.ResumeTiming();
    }
}

void BM_projection_10_by_10(benchmark::State& state)
{
    Model& m = model();
    for (auto _ : state) {
        ProjectCurveDialog dialog(&m.window());
        dialog.show_message = [](QMessageBox::Icon, const QString&, const QString&) {};
        // The first ten rows of each list give 10 × 10 = 100 curve and surface pairs. Any
        // selection already present is cleared first, as it would add pairs. Both lists need at
        // least ten rows, since item() returns null past the end.
        for (QListWidget* list : {dialog.source_listbox, dialog.target_listbox}) {
            list->clearSelection();
            for (int row = 0; row < 10; ++row) {
                list->item(row)->setSelected(true);
            }
        }
        dialog.show();
        dialog.apply_button->click();
        // Counting and forgetting the new curves is not timed; the forgetting keeps one pass's
        // curves from being counted in the next.
        state.PauseTiming();
        state.counters["curves_made"] = static_cast<double>(m.forget_made());
        state.ResumeTiming();
    }
}

BENCHMARK(BM_dialog_opens<IsoCurvesDialog>)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_dialog_opens<SectionCurvesDialog>)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_dialog_opens<IntersectionCurvesDialog>)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_dialog_opens<ProjectCurveDialog>)->Unit(benchmark::kMillisecond)->Iterations(5);
// The iteration count is fixed, so the library does not choose one from the measured time.
BENCHMARK(BM_section_family_20_planes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_projection_10_by_10)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Must run before the application object is made, when Qt picks its platform. The final 0
    // keeps a value already set in the environment, so another platform can be chosen from
    // outside.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return run_window_benchmarks(argc, argv);
}
