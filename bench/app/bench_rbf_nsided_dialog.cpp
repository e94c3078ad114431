// The RBF N-sided patch dialog on a large model: opening it with 1,000 curves registered; from the
// button to the registered entity the patch over a five-sided loop of arcs, untrimmed and with the
// staged wire trim (the first stage trims); and the five stages all tried on a chain they refuse.
// Offscreen platform, run from the build folder, next to the kernel library.
#include "binding/safe_tolvane.h"
#include "dialogs/rbf_nsided/rbf_nsided_patch_dialog.h"
#include "window_bench_main.h"

#include "dialog_open_bench.h"
#include "registered_model.h"

#include <benchmark/benchmark.h>

#include <Eigen/Geometry>

#include <QCheckBox>
#include <QListWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

// One window for the whole run: 995 short lines and five great-circle arcs of the sphere of
// radius 3 joining the corners of a regular pentagon at height 2.
class Model : public RegisteredModel {
public:
    Model()
    {
        const KernelApi& api = window().safe_kernel->library()->api();
        for (int index = 0; index < 995; ++index) {
            const double x = 10.0 + 0.5 * (index % 40);
            const double y = 0.5 * (index / 40);
            keep_registered(api.create_curve_line(x, y, 0.0, x + 0.3, y, 0.0), "line");
        }
        const double r = std::sqrt(5.0);
        std::vector<Eigen::Vector3d> corners;
        for (int k = 0; k < 5; ++k) {
            const double a = std::numbers::pi / 2 + 2 * std::numbers::pi * k / 5;
            corners.emplace_back(r * std::cos(a), r * std::sin(a), 2.0);
        }
        for (int k = 0; k < 5; ++k) {
            const Eigen::Vector3d& p = corners[std::size_t(k)];
            const Eigen::Vector3d& q = corners[std::size_t((k + 1) % 5)];
            const Eigen::Vector3d n = p.cross(q);
            const double angle = std::acos(p.dot(q) / (p.norm() * q.norm()));
            arcs_.push_back(keep_registered(
                api.create_arc_enhanced(0, 0, 0, 3.0, n.x(), n.y(), n.z(), p.x(), p.y(), p.z(), 0.0, angle), "arc"));
        }
    }

    const std::vector<int>& arcs() const { return arcs_; }

private:
    std::vector<int> arcs_;
};

Model& model()
{
    static Model shared;
    return shared;
}

void BM_dialog_opens_with_1000_curves(benchmark::State& state)
{
    measure_dialog_opens<RBFNSidedPatchDialog>(state, model().window());
}

// From the button to the registered surface; `trimmed` adds the staged wire trim.
void measure_patch(benchmark::State& state, bool trimmed)
{
    Model& m = model();
    for (auto _ : state) {
        state.PauseTiming();
        RBFNSidedPatchDialog dialog(&m.window());
        dialog.show_message = [](QMessageBox::Icon, const QString&, const QString&) {};
        for (const int arc : m.arcs()) {
            const auto row = std::find(dialog.curve_handles.begin(), dialog.curve_handles.end(), arc) -
                             dialog.curve_handles.begin();
            dialog.available_list->setCurrentRow(static_cast<int>(row));
            dialog.add_curve();
        }
        dialog.trimmed_to_boundaries_cb->setChecked(trimmed);
        dialog.show();
        state.ResumeTiming();
        dialog.create_surface();
        state.PauseTiming();
        state.counters["surfaces_made"] = static_cast<double>(m.forget_made());
        state.ResumeTiming();
    }
}

void BM_rbf_patch_over_five_arcs(benchmark::State& state) { measure_patch(state, false); }
void BM_rbf_patch_with_five_stage_trim(benchmark::State& state) { measure_patch(state, true); }

// All five stages tried and refused: an open chain of two arcs on the untrimmed patch.
void BM_five_stage_trim_all_refused(benchmark::State& state)
{
    Model& m = model();
    SafeTolvane& kernel = *m.window().safe_kernel;
    RbfPatchRequest request;
    request.curves = m.arcs();
    request.tolerance = 0.0007;
    const RbfPatchResult patch = kernel.create_nsided_patch_rbf(request);
    if (!patch.success) {
        state.SkipWithError("the patch over the five arcs was not built");
        return;
    }
    for (auto _ : state) {
        const StagedTrim trim =
            staged_wire_trim(kernel, patch.surface_handle, {m.arcs()[0], m.arcs()[1]}, [] { return false; });
        benchmark::DoNotOptimize(trim.handle);
    }
    kernel.delete_surface(patch.surface_handle);
}

BENCHMARK(BM_dialog_opens_with_1000_curves)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_rbf_patch_over_five_arcs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_rbf_patch_with_five_stage_trim)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_five_stage_trim_all_refused)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return run_window_benchmarks(argc, argv);
}
