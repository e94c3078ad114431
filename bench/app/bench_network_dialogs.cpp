// The dialogs that fill boundaries and curve networks, on a large model: opening each with 1,000
// curves registered, the hole analysis and loop validation of a 12-sided loop, and a G² multi-patch
// surface over a 6-sided loop built and tessellated at resolution 20. Offscreen
// platform, run from the build folder, next to the kernel library.
#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "dialogs/network_surfaces/coons_patch_dialog.h"
#include "dialogs/network_surfaces/g2_multi_patch_dialog.h"
#include "dialogs/network_surfaces/network_surface_dialogs.h"
#include "dialogs/network_surfaces/nsided_patch_dialog.h"
#include "core/nsided_patch_manager.h"
#include "window_bench_main.h"
#include "dialog_open_bench.h"
#include "registered_model.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

// One window for the whole run: 1,000 lines, a closed loop of 12 arcs and one of 6 cubics.
class Model : public RegisteredModel {
public:
    Model()
    {
        const KernelApi& api = window().safe_kernel->library()->api();
        keep_registered_lines(1000);
        const double step = 2.0 * std::numbers::pi / 12.0;
        for (int k = 0; k < 12; ++k) {
            loop_.push_back(keep_registered(api.create_arc(20.0, 0.0, 0.0, 3.0, 0.0, 0.0, 1.0, k * step, (k + 1) * step), "arc"));
        }
        // The 6-sided loop of cubics, each bulging up between two corners of a hexagon: the
        // multi-patch network reads control points, which arcs do not give.
        const auto corner = [](int k) {
            const double angle = k * std::numbers::pi / 3.0;
            return std::array<double, 2>{30.0 + 3.0 * std::cos(angle), 3.0 * std::sin(angle)};
        };
        for (int k = 0; k < 6; ++k) {
            const auto [x0, y0] = corner(k);
            const auto [x1, y1] = corner(k + 1);
            const double points[] = {x0, y0, 0.0, (2 * x0 + x1) / 3, (2 * y0 + y1) / 3, 0.5,
                                     (x0 + 2 * x1) / 3, (y0 + 2 * y1) / 3, 0.5, x1, y1, 0.0};
            hexagon_.push_back(keep_registered(api.create_curve_bspline_clamped(points, 4, 3), "bspline"));
        }
    }

    const std::vector<int>& loop() const { return loop_; }
    const std::vector<int>& hexagon() const { return hexagon_; }

private:
    std::vector<int> loop_;
    std::vector<int> hexagon_;
};

Model& model() { return shared_model<Model>(); }

template <typename Dialog>
constexpr auto& BM_dialog_opens = dialog_opens_on_shared_model<Model, Dialog>;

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

// The dialog's own network numbering, then the kernel's build and tessellation; the surface is
// deleted again each round.
void BM_g2_multi_patch_6_sides_resolution_20(benchmark::State& state)
{
    Model& m = model();
    G2MultiPatchDialog dialog(&m.window());
    dialog.selected_curves = m.hexagon();
    SafeTolvane& kernel = *m.window().safe_kernel;
    for (auto _ : state) {
        const auto network = dialog.detect_connectivity();
        const int handle = network ? kernel.create_g2_multi_patch_surface(network->curves, network->connectivity) : 0;
        const auto mesh = handle > 0 ? kernel.tessellate_g2_multi_patch_surface(handle, 20) : std::nullopt;
        if (handle > 0) {
            kernel.delete_g2_multi_patch_surface(handle);
        }
        if (!mesh) {
            state.SkipWithError("the 6-sided loop gave no tessellated surface");
            return;
        }
        state.counters["triangles"] = static_cast<double>(mesh->triangles.rows());
    }
}

BENCHMARK(BM_dialog_opens<CoonsPatchDialog>)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_dialog_opens<NSidedPatchDialog>)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_dialog_opens<ThroughCurveNetworkDialog>)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_dialog_opens<GordonSurfaceDialog>)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_dialog_opens<G2MultiPatchDialog>)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_hole_analysis_and_validation_12_sides)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_g2_multi_patch_6_sides_resolution_20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return run_window_benchmarks(argc, argv);
}
