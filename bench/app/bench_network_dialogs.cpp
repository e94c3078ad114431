// The dialogs that fill boundaries and curve networks, on a large model: opening each with 1,000
// curves registered, and the hole analysis and loop validation of a 12-sided loop. Offscreen
// platform, run from the build folder, next to the kernel library.
#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "core/settings_manager.h"
#include "dialogs/network_surfaces/coons_patch_dialog.h"
#include "dialogs/network_surfaces/network_surface_dialogs.h"
#include "dialogs/network_surfaces/nsided_patch_dialog.h"
#include "dialogs/surfaces/nsided_patch_manager.h"
#include "entities/entity_lifecycle_manager.h"
#include "window_bench_main.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

// One window for the whole run: 1,000 lines and a closed loop of 12 arcs.
class Model {
public:
    Model()
        : window_(&settings_)
    {
        window_.unsaved_changes_prompt = [] { return UnsavedChangesChoice::discard; };
        const KernelApi& api = window_.safe_kernel->library()->api();
        for (int index = 0; index < 1000; ++index) {
            const double y = 0.01 * index;
            register_as(api.create_curve_line(-1.0, y, 5.0, 1.0, y, 5.0), "line");
        }
        const double step = 2.0 * std::numbers::pi / 12.0;
        for (int k = 0; k < 12; ++k) {
            loop_.push_back(register_as(api.create_arc(20.0, 0.0, 0.0, 3.0, 0.0, 0.0, 1.0, k * step, (k + 1) * step), "arc"));
        }
    }

    VellaroApplication& window() { return window_; }
    const std::vector<int>& loop() const { return loop_; }

private:
    int register_as(int handle, const char* type)
    {
        window_.entity_lifecycle_manager->on_entity_created(handle, std::string(type));
        return handle;
    }

    SettingsManager settings_;
    VellaroApplication window_;
    std::vector<int> loop_;
};

Model& model()
{
    static Model shared;
    return shared;
}

template <typename Dialog>
void BM_dialog_opens(benchmark::State& state)
{
    Model& m = model();
    for (auto _ : state) {
        Dialog dialog(&m.window());
        dialog.show();
        QCoreApplication::processEvents();
    }
    state.counters["entities"] = static_cast<double>(m.window().entity_lifecycle_manager->entities.size());
}

void BM_hole_analysis_and_validation_12_sides(benchmark::State& state)
{
    Model& m = model();
    NSidedPatchManager manager(m.window().safe_kernel.get(), &m.window());
    for (auto _ : state) {
        const auto analysis = manager.analyze_hole_geometry(m.loop());
        if (!analysis || !(*analysis)["boundary_validation"].value("valid", false)) {
            state.SkipWithError("the 12-sided loop did not validate");
            return;
        }
    }
}

BENCHMARK(BM_dialog_opens<CoonsPatchDialog>)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_dialog_opens<NSidedPatchDialog>)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_dialog_opens<ThroughCurveNetworkDialog>)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_dialog_opens<GordonSurfaceDialog>)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_hole_analysis_and_validation_12_sides)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return run_window_benchmarks(argc, argv);
}
