// Large models through the whole window: documents of 10³, 5·10³ and 10⁴ entities (half 4-point
// B-spline curves, half 4 × 4 bicubic patches) opened, all selected and all deleted, each timed
// on its own. Each size also reports how much longer it took than the size before it per entity,
// so that growth faster than the model shows as a ratio above 1, and the resident memory after
// the delete. Run under Xvfb from the build folder, next to the kernel library.
#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/process_memory.h"
#include "support/settings_manager.h"
#include "entities/entity_lifecycle_manager.h"
#include "files/file_manager.h"
#include "interaction/selection_manager.h"
#include "window_bench_main.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class LargeModel {
public:
    LargeModel()
        : window_(&settings_)
    {
        window_.unsaved_changes_prompt = [] { return UnsavedChangesChoice::discard; };
        // Clear All and a deletion of every entity ask the same question.
        window_.clear_all_prompt = [](std::size_t) { return true; };
        CADFileManager& files = *window_.file_manager;
        files.load_mode_prompt = [](const std::string&, std::size_t) { return CADFileManager::LoadMode::replace; };
        window_.show();
        QCoreApplication::processEvents();
    }

    VellaroApplication& window() { return window_; }

    // The document of `count` entities, made once and saved.
    std::string document(int count)
    {
        const std::string path = folder_.filePath(QString("model_%1.torvex").arg(count)).toStdString();
        if (saved_.insert(count).second) {
            window_.new_document();
            const KernelApi& api = window_.safe_kernel->library()->api();
            window_.entity_lifecycle_manager->begin_batch();
            for (int k = 0; k < count; ++k) {
                const double x = k % 100;
                const double y = static_cast<double>(k / 100);
                if (k % 2 == 0) {
                    const double points[] = {x, y, 0, x + 0.3, y + 0.2, 0.1, x + 0.6, y + 0.1, 0, x + 0.9, y, 0};
                    window_.entity_lifecycle_manager->on_entity_created(
                        api.create_curve_bspline_clamped(points, 4, 3), std::string("bspline_curve"));
                } else {
                    std::vector<double> net;
                    for (int a = 0; a < 4; ++a) {
                        for (int b = 0; b < 4; ++b) {
                            net.insert(net.end(), {x + a / 3.0, y + b / 3.0, 0.1 * std::sin(a + b + k)});
                        }
                    }
                    window_.entity_lifecycle_manager->on_entity_created(
                        api.create_surface_bspline_clamped(net.data(), 4, 4, 3, 3), std::string("bspline_surface"));
                }
            }
            window_.entity_lifecycle_manager->end_batch();
            window_.file_manager->path_prompt = [path](bool) -> std::optional<std::string> { return path; };
            window_.save_document_as();
            window_.new_document();
            QCoreApplication::processEvents();
        }
        window_.file_manager->path_prompt = [path](bool) -> std::optional<std::string> { return path; };
        return path;
    }

    std::size_t entities() const { return window_.entity_lifecycle_manager->entities.size(); }

private:
    SettingsManager settings_;
    VellaroApplication window_;
    QTemporaryDir folder_;
    std::set<int> saved_;
};

LargeModel* model(benchmark::State& state)
{
    // Made once and never destroyed: the window must not outlive the Qt application at exit.
    static LargeModel* shared = new LargeModel;
    if (shared->window().safe_kernel->library() == nullptr) {
        state.SkipWithError("the kernel library did not load");
        return nullptr;
    }
    return shared;
}

// Seconds per entity of each step at each size, for the growth from one size to the next.
std::map<std::string, std::map<int, double>> per_entity;

void report_growth(benchmark::State& state, const std::string& step, int count, double seconds)
{
    per_entity[step][count] = seconds / count;
    const auto& sizes = per_entity[step];
    const auto here = sizes.find(count);
    if (here != sizes.begin()) {
        state.counters["growth_per_entity"] = here->second / std::prev(here)->second;
    }
    state.counters["entities"] = count;
    state.counters["seconds"] = seconds;
}

void BM_open_select_delete(benchmark::State& state)
{
    LargeModel* m = model(state);
    if (m == nullptr) {
        return;
    }
    const int count = static_cast<int>(state.range(0));
    m->document(count);
    double open_seconds = 0.0;
    double select_seconds = 0.0;
    double delete_seconds = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!m->window().open_document() || m->entities() != static_cast<std::size_t>(count)) {
            state.SkipWithError("the document did not open whole");
            return;
        }
        QCoreApplication::processEvents();
        open_seconds = seconds_since(start);
        start = std::chrono::steady_clock::now();
        m->window().handle_action("selection.Select All");
        QCoreApplication::processEvents();
        select_seconds = seconds_since(start);
        start = std::chrono::steady_clock::now();
        m->window().handle_action("selection.Delete Selected");
        QCoreApplication::processEvents();
        delete_seconds = seconds_since(start);
        if (m->entities() != 0) {
            state.SkipWithError("not every entity was deleted");
            return;
        }
    }
    report_growth(state, "open", count, open_seconds);
    state.counters["open_seconds"] = open_seconds;
    state.counters["select_seconds"] = select_seconds;
    state.counters["delete_seconds"] = delete_seconds;
    per_entity["select"][count] = select_seconds / count;
    per_entity["delete"][count] = delete_seconds / count;
    const auto& selects = per_entity["select"];
    if (const auto here = selects.find(count); here != selects.begin()) {
        state.counters["select_growth_per_entity"] = here->second / std::prev(here)->second;
        const auto& deletes = per_entity["delete"];
        state.counters["delete_growth_per_entity"] = deletes.at(count) / std::prev(deletes.find(count))->second;
    }
    state.counters["resident_megabytes_after_delete"] = resident_megabytes().value_or(0.0);

}
BENCHMARK(BM_open_select_delete)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return run_window_benchmarks(argc, argv);
}
