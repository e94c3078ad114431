// The surface-cutting and blend dialogs on a large model: opening each with 500 surfaces
// registered, a rolling-ball blend of two perpendicular planes (of constant radius, and of a radius
// bulging along the edge), a wire trim of a plane by a circle
// on it and a split of a bicubic patch, each from the button to the registered entity. Offscreen platform, run from the
// build folder, next to the kernel library.
#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/settings_manager.h"
#include "dialogs/surface_curves/surface_pick_group.h"
#include "dialogs/cut_and_blend/rolling_ball_blend_dialog.h"
#include "dialogs/cut_and_blend/snip_surface_dialog.h"
#include "dialogs/cut_and_blend/split_surface_dialog.h"
#include "dialogs/cut_and_blend/trim_surface_dialog.h"
#include "entities/entity_lifecycle_manager.h"
#include "window_bench_main.h"

#include "dialog_open_bench.h"
#include "registered_model.h"

#include <benchmark/benchmark.h>

#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// One window for the whole run: 500 flat patches, the planes y = 0 and z = 0, a bicubic patch and
// a circle on the plane z = 0.
class Model : public RegisteredModel {
public:
    // The 500 patches are registered only to fill the dialogs' lists, so their handles are
    // dropped. The four entities the benchmarks pick are kept by handle.
    Model()
    {
        const KernelApi& api = window().safe_kernel->library()->api();
        for (int index = 0; index < 500; ++index) {
            // Patches are 2 wide at a pitch of 3, 25 to a row, so none touch: index 26 starts at
            // (3, 3) and index 499 at (72, 57).
            const double x = 3.0 * (index % 25);
            const double y = 3.0 * (index / 25);
            double points[12] = {x, y, 0.0, x, y + 2.0, 0.0, x + 2.0, y, 0.0, x + 2.0, y + 2.0, 0.0};
            keep_registered(api.create_surface_bspline_clamped(points, 2, 2, 1, 1), "bspline_surface");
        }
        // This plane and the next meet along the x axis, the edge that the blends follow.
        floor_ = keep_registered(api.create_surface_plane(-2.0, 0.0, 0.0, 4.0, 0.0, 0.0, 0.0, 4.0, 0.0), "plane");
        wall_ = keep_registered(api.create_surface_plane(-2.0, 0.0, 0.0, 0.0, 0.0, 4.0, 4.0, 0.0, 0.0), "plane");
        std::vector<double> points;
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 4; ++j) {
                // The second index runs fastest, matching the counts 5 and 4 passed below. For i =
                // 1, j = 2 the point is (1, 2.4, 0.3 · sin 2.4), a height of about 0.203.
                points.insert(points.end(), {i * 1.0, j * 1.2, 0.3 * std::sin(i + 0.7 * j)});
            }
        }
        // A knot vector needs points + degree + 1 entries: 5 + 3 + 1 = 9 here and 4 + 3 + 1 = 8
        // for v. The fifth point is what gives u its one interior knot, 0.3.
        const double u_knots[] = {0.0, 0.0, 0.0, 0.0, 0.3, 1.0, 1.0, 1.0, 1.0};
        const double v_knots[] = {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0};
        bicubic_ = keep_registered(api.create_surface_bspline(points.data(), 5, 4, u_knots, 9, v_knots, 8, 3, 3),
                                   "bspline_surface");
        // Radius 1 about (0, 2, 0) keeps y between 1 and 3, clear of the edge shared with the
        // wall.
        circle_ = keep_registered(api.create_curve_circle(0.0, 2.0, 0.0, 1.0, 0.0, 0.0, 1.0), "circle");
    }

    int floor() const { return floor_; }
    int wall() const { return wall_; }
    int bicubic() const { return bicubic_; }
    int circle() const { return circle_; }

private:
    int floor_ = 0;
    int wall_ = 0;
    int bicubic_ = 0;
    int circle_ = 0;
};

// Built on first use, hence after main has set the platform, which an object at namespace scope
// would not be. Each benchmark calls this before its timing loop, so the build is not measured.
Model& model()
{
    static Model shared;
    return shared;
}

// Relies on the list's rows being in the order of surface_handles: with handles {7, 9, 12}, handle
// 9 selects row 1. An absent handle gives an index one past the last, so pass only registered
// ones.
void choose(SurfacePickGroup& group, int handle)
{
    const auto& handles = group.surface_handles;
    group.surface_list->setCurrentRow(static_cast<int>(std::find(handles.begin(), handles.end(), handle) - handles.begin()));
}

template <typename Dialog>
void BM_dialog_opens(benchmark::State& state)
{
    measure_dialog_opens<Dialog>(state, model().window());
}

// A blend of the two planes from the button to the registered entity, the dialog set up by
// `configure` beyond the two surfaces.
void blend_from_button(benchmark::State& state, const std::function<void(RollingBallBlendDialog&)>& configure)
{
    Model& m = model();
    for (auto _ : state) {
        // Construction, picks and showing are timed along with the click, unlike in the split
        // benchmark.
        RollingBallBlendDialog dialog(&m.window());
        // Messages sent through this hook are dropped, so none waits for an answer; the
        // surfaces_made counter is what shows the outcome.
        dialog.show_message = [](QMessageBox::Icon, const QString&, const QString&) {};
        choose(*dialog.first_surface_group, m.floor());
        choose(*dialog.second_surface_group, m.wall());
        configure(dialog);
        dialog.show();
        dialog.create_button->click();
        state.PauseTiming();
        // Assigned, not added up, so the report shows the last run's count rather than a total.
        state.counters["surfaces_made"] = static_cast<double>(m.forget_made());
        // The dialog is destroyed after this line, at the end of the loop body, so its destructor
        // is timed.
        state.ResumeTiming();
    }
}

void BM_rolling_ball_blend_of_planes(benchmark::State& state)
{
    // A ball of radius 0.5 resting on both planes touches each of them 0.5 away from their shared
    // edge.
    blend_from_button(state, [](RollingBallBlendDialog& dialog) { dialog.radius_spin->setValue(0.5); });
}

void BM_variable_radius_blend_of_planes(benchmark::State& state)
{
    blend_from_button(state, [](RollingBallBlendDialog& dialog) {
        dialog.variable_radius_enabled->setChecked(true);
        dialog.apply_preset("bulge");
        // Set after the preset, so this choice has the last word. In a combo box that is not
        // editable, the text must match an item exactly or the selection stays as it was.
        dialog.interpolation_combo->setCurrentText("Smooth");
    });
}

void BM_wire_trim_of_plane(benchmark::State& state)
{
    Model& m = model();
    for (auto _ : state) {
        TrimSurfaceDialog dialog(&m.window());
        dialog.show_message = [](QMessageBox::Icon, const QString&, const QString&) {};
        choose(*dialog.surface_group, m.floor());
        dialog.wire_radio->setChecked(true);
        for (int row = 0; row < dialog.available_curves_list->count(); ++row) {
            QListWidgetItem* item = dialog.available_curves_list->item(row);
            // Sets the state of each row, deselecting as well as selecting, so a selection left by
            // the dialog cannot add another curve to the circle.
            item->setSelected(item->data(Qt::UserRole).toInt() == m.circle());
        }
        // Must follow the loop, which makes the selection to be added as the outer boundary.
        dialog.add_curves_to(dialog.selected_outer_list);
        dialog.show();
        dialog.create_button->click();
        state.PauseTiming();
        state.counters["surfaces_made"] = static_cast<double>(m.forget_made());
        state.ResumeTiming();
    }
}

void BM_split_of_bicubic(benchmark::State& state)
{
    Model& m = model();
    for (auto _ : state) {
        // Setup is left out of the timing here, and the dialog is never shown: the figure covers
        // the click and the dialog's destruction.
        state.PauseTiming();
        SplitSurfaceDialog dialog(&m.window());
        dialog.show_message = [](QMessageBox::Icon, const QString&, const QString&) {};
        choose(*dialog.surface_group, m.bicubic());
        // The same value as the patch's interior u knot.
        dialog.parameter_spin->setValue(0.3);
        QPushButton* split = nullptr;
        // The button is found by its caption, so a change to that text in the dialog has to be
        // repeated here.
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            split = button->text() == "Split Surface" ? button : split;
        }
        state.ResumeTiming();
        split->click();
        state.PauseTiming();
        state.counters["surfaces_made"] = static_cast<double>(m.forget_made());
        state.ResumeTiming();
    }
}

// Fixed iteration counts keep the library from choosing its own, which could repeat these slow
// window operations many times.
BENCHMARK(BM_dialog_opens<SplitSurfaceDialog>)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_dialog_opens<SnipSurfaceDialog>)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_dialog_opens<TrimSurfaceDialog>)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_dialog_opens<RollingBallBlendDialog>)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_rolling_ball_blend_of_planes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_variable_radius_blend_of_planes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_wire_trim_of_plane)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_split_of_bicubic)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // The final 0 keeps a value already in the environment, so the run can be sent to another
    // platform from outside. Qt reads the variable when the application object is created, so this
    // has to come first.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return run_window_benchmarks(argc, argv);
}
