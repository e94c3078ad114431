// The surface-from-points dialogs on a large model: opening each with 1,000 point entities
// registered (every point's coordinates are read from the kernel), and one interpolation of a
// 20 x 20 grid through the interpolation dialog. Offscreen platform, run from the build folder,
// next to the kernel library.
#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "core/settings_manager.h"
#include "dialogs/point_interpolation/surface_constrained_dialog.h"
#include "dialogs/point_interpolation/surface_interpolate_dialog.h"
#include "entities/entity_lifecycle_manager.h"
#include "dialog_open_bench.h"
#include "window_bench_main.h"

#include <benchmark/benchmark.h>

#include <QSpinBox>

#include <cmath>
#include <cstdlib>

namespace {

// One window for the whole run with 1,000 points on a wavy 40 x 25 grid.
class Model {
public:
    Model()
        : window_(&settings_)
    {
        window_.unsaved_changes_prompt = [] { return UnsavedChangesChoice::discard; };
        const KernelApi& api = window_.safe_kernel->library()->api();
        for (int index = 0; index < 1000; ++index) {
            const double x = index % 40;
            const double y = index / 40;
            const int handle = api.create_point(x, y, 0.3 * std::sin(0.4 * x) * std::cos(0.3 * y));
            window_.entity_lifecycle_manager->on_entity_created(handle, std::string("point"));
        }
    }

    VellaroApplication& window() { return window_; }

private:
    SettingsManager settings_;
    VellaroApplication window_;
};

Model& model()
{
    static Model shared;
    return shared;
}

template <typename Dialog>
void BM_dialog_opens(benchmark::State& state)
{
    measure_dialog_opens<Dialog>(state, model().window());
}

void BM_interpolate_20_by_20(benchmark::State& state)
{
    PointList grid;
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 20; ++j) {
            grid.emplace_back(i, j, 0.3 * std::sin(0.4 * i) * std::cos(0.3 * j));
        }
    }
    std::map<int, VellaroSafeEntity> no_points;
    for (auto _ : state) {
        SurfaceFromPointsInterpolateDialog dialog(&model().window(), &no_points);
        dialog.show_message = [](QMessageBox::Icon, const QString&, const QString&) {};
        dialog.points.replace(grid);
        dialog.u_count_spinbox->setValue(20);
        dialog.v_count_spinbox->setValue(20);
        dialog.create_surface();
        if (dialog.created_surface <= 0) {
            state.SkipWithError("the kernel made no surface");
            return;
        }
    }
}

BENCHMARK(BM_dialog_opens<SurfaceFromPointsInterpolateDialog>)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_dialog_opens<SurfaceFromPointsConstrainedDialog>)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_interpolate_20_by_20)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return run_window_benchmarks(argc, argv);
}
