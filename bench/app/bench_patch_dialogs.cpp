// The constrained Coons and plate Coons patch dialogs on a large model: opening each with 1,000
// curves registered, one constrained Coons preview update (what follows every parameter change:
// the kernel call, the old preview deleted, the new one tessellated and drawn), and a plate patch
// built through the plate factory. Offscreen platform, run from the build folder, next to the
// kernel library.
#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "dialogs/constrained_patches/boundary_constraint_widgets.h"
#include "dialogs/constrained_patches/enhanced_coons_dialog.h"
#include "dialogs/constrained_patches/plate_coons_patch_dialog.h"
#include "window_bench_main.h"
#include "dialog_open_bench.h"
#include "registered_model.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QGroupBox>
#include <QSlider>

#include <array>
#include <cstdlib>

namespace {

// One window for the whole run: 1,000 lines and the four cubic sides of a patch over [5, 7]^2.
class Model : public RegisteredModel {
public:
    Model()
    {
        const KernelApi& api = window().safe_kernel->library()->api();
        keep_registered_lines(1000);
        const auto cubic = [&](std::array<double, 12> points) {
            return keep_registered(api.create_curve_bspline_clamped(points.data(), 4, 3), "bspline");
        };
        sides_ = {cubic({5, 5, 0, 5.7, 5, 0.4, 6.3, 5, 0.3, 7, 5, 0}), cubic({5, 7, 0, 5.7, 7, 0.5, 6.3, 7, 0.2, 7, 7, 0.1}),
                  cubic({5, 5, 0, 5, 5.7, -0.3, 5, 6.3, 0.2, 5, 7, 0}), cubic({7, 5, 0, 7, 5.7, -0.2, 7, 6.3, 0.3, 7, 7, 0.1})};
    }

    const std::vector<int>& sides() const { return sides_; }
    // A bicubic surface over [3, 5] x [5, 7] whose edge x = 5 is the left side.
    int neighbour()
    {
        if (neighbour_ == 0) {
            const std::array<double, 4> y = {5, 5.7, 6.3, 7};
            const std::array<double, 4> z = {0, -0.3, 0.2, 0};
            std::vector<double> grid;
            for (int i = 0; i < 4; ++i) {
                for (int j = 0; j < 4; ++j) {
                    grid.insert(grid.end(), {3.0 + 2.0 * i / 3.0, y[std::size_t(j)],
                                             z[std::size_t(j)] + 0.15 * (3 - i) * (j % 2 == 0 ? 1.0 : -0.5)});
                }
            }
            neighbour_ = keep_registered(window().safe_kernel->library()->api().create_surface_bspline_clamped(
                                             grid.data(), 4, 4, 3, 3),
                                         "bspline_surface");
        }
        return neighbour_;
    }

private:
    std::vector<int> sides_;
    int neighbour_ = 0;
};

Model& model() { return shared_model<Model>(); }

template <typename Dialog>
constexpr auto& BM_dialog_opens = dialog_opens_on_shared_model<Model, Dialog>;

// The bottom held to a typed tangent and the right side to G2; each round replaces the preview.
void BM_constrained_coons_preview_update(benchmark::State& state)
{
    Model& m = model();
    EnhancedCoonsPatchDialog dialog(&m.window());
    dialog.show_message = [](QMessageBox::Icon, const QString&, const QString&) {};
    for (int slot = 0; slot < 4; ++slot) {
        dialog.boundary_handles[std::size_t(slot)] = m.sides()[std::size_t(slot)];
    }
    // A G2 side needs a G2 patch (the dialog refuses it otherwise).
    dialog.basic_continuity_combo->setCurrentIndex(2);
    for (const auto& [boundary, continuity] : {std::pair{0, 1}, std::pair{3, 2}}) {
        BoundaryConstraintWidget& editor = *dialog.boundary_constraint_widgets[std::size_t(boundary)];
        editor.group_box->setChecked(true);
        editor.continuity_combo->setCurrentIndex(continuity);
    }
    for (auto _ : state) {
        if (!dialog.preview_surface(false)) {
            state.SkipWithError("the constrained Coons preview failed");
            return;
        }
    }
    dialog.discard_preview();
}

// The left side held to G2 with its neighbouring surface: the patch reads the neighbour's normal
// and curvature at every point it evaluates along that side.
void BM_constrained_coons_preview_with_neighbour(benchmark::State& state)
{
    Model& m = model();
    const int neighbour = m.neighbour();
    EnhancedCoonsPatchDialog dialog(&m.window());
    dialog.show_message = [](QMessageBox::Icon, const QString&, const QString&) {};
    for (int slot = 0; slot < 4; ++slot) {
        dialog.boundary_handles[std::size_t(slot)] = m.sides()[std::size_t(slot)];
    }
    dialog.basic_continuity_combo->setCurrentIndex(2);
    BoundaryConstraintWidget& left = *dialog.boundary_constraint_widgets[2];
    left.group_box->setChecked(true);
    left.continuity_combo->setCurrentIndex(2);
    left.neighbor_combo->setCurrentIndex(BoundaryConstraintWidget::auto_detect_source);
    if (!left.set_neighbor_surface(neighbour)) {
        state.SkipWithError("the neighbour surface is not offered");
        return;
    }
    for (auto _ : state) {
        if (!dialog.preview_surface(false)) {
            state.SkipWithError("the constrained Coons preview failed");
            return;
        }
    }
    dialog.discard_preview();
}

void BM_plate_patch(benchmark::State& state)
{
    Model& m = model();
    SafeTolvane& kernel = *m.window().safe_kernel;
    plate_patches::PlateSurfaceFactory factory(kernel);
    for (auto _ : state) {
        const auto result = factory.create_coons_surface(m.sides(), {});
        if (result.handle <= 0 || result.method != plate_patches::PlateSurfaceFactory::plate_method_thin_plate) {
            state.SkipWithError("the plate solve did not make the patch");
            return;
        }
        kernel.delete_surface(result.handle);
    }
}

BENCHMARK(BM_dialog_opens<EnhancedCoonsPatchDialog>)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_dialog_opens<PlateCoonsPatchDialog>)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_constrained_coons_preview_update)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_constrained_coons_preview_with_neighbour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plate_patch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return run_window_benchmarks(argc, argv);
}
