// A document of 2,500 bicubic patches (a 50 × 50 grid of 4 × 4 nets, as an OBJ quad mesh import
// makes them) saved and opened again through the whole application, with its window, its view,
// its model tree and its panels, then given back by File › New. Run under Xvfb from the build
// folder, next to the kernel library. Each reports seconds (the open also the part before the
// window's first frame of the model; the save also the making of the grid), the file's size, and
// the process's resident memory in megabytes before the open, after it and after New.
#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/process_memory.h"
#include "support/settings_manager.h"
#include "entities/entity_lifecycle_manager.h"
#include "files/file_manager.h"
#include "window_bench_main.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int grid = 50;

// Patch (i, j) of a gently waved sheet: its 4 × 4 net over the cell [i, i + 1] × [j, j + 1].
int patch(const KernelApi& api, int i, int j)
{
    std::vector<double> points;
    for (int a = 0; a < 4; ++a) {
        for (int b = 0; b < 4; ++b) {
            const double x = i + a / 3.0;
            const double y = j + b / 3.0;
            points.insert(points.end(), {x, y, 0.3 * std::sin(0.4 * x) * std::cos(0.3 * y)});
        }
    }
    return api.create_surface_bspline_clamped(points.data(), 4, 4, 3, 3);
}

class Model {
public:
    Model()
        : window_(&settings_)
    {
        window_.unsaved_changes_prompt = [] { return UnsavedChangesChoice::discard; };
        window_.clear_all_prompt = [](std::size_t) { return true; };
        CADFileManager& files = *window_.file_manager;
        files.path_prompt = [this](bool) -> std::optional<std::string> { return path(); };
        files.load_mode_prompt = [](const std::string&, std::size_t) { return CADFileManager::LoadMode::replace; };
        window_.show();
        QCoreApplication::processEvents();
    }

    VellaroApplication& window() { return window_; }
    std::string path() const { return folder_.filePath("patches.torvex").toStdString(); }

    // The grid as the import leaves it: every patch registered with the window.
    void fill()
    {
        window_.new_document();
        const KernelApi& api = window_.safe_kernel->library()->api();
        for (int i = 0; i < grid; ++i) {
            for (int j = 0; j < grid; ++j) {
                window_.entity_lifecycle_manager->on_entity_created(patch(api, i, j), std::string("bspline_surface"));
            }
        }
        QCoreApplication::processEvents();
    }

    std::size_t entities() const { return window_.entity_lifecycle_manager->entities.size(); }

private:
    SettingsManager settings_;
    VellaroApplication window_;
    QTemporaryDir folder_;
};

Model* model(benchmark::State& state)
{
    // Made once and never destroyed: the window must not outlive the Qt application at exit.
    static Model* shared = new Model;
    if (shared->window().safe_kernel->library() == nullptr) {
        state.SkipWithError("the kernel library did not load");
        return nullptr;
    }
    return shared;
}

double resident() { return resident_megabytes().value_or(0.0); }

void BM_save_2500_patches(benchmark::State& state)
{
    Model* m = model(state);
    if (m == nullptr) {
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    m->fill();
    // Making the grid, as the import does, is what its reopen is measured against.
    const double make_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (auto _ : state) {
        if (!m->window().save_document_as()) {
            state.SkipWithError("the document was not saved");
            return;
        }
    }
    state.counters["entities"] = static_cast<double>(m->entities());
    state.counters["seconds_to_make"] = make_seconds;
    state.counters["file_megabytes"] = static_cast<double>(std::filesystem::file_size(m->path())) / 1e6;
}
BENCHMARK(BM_save_2500_patches)->Unit(benchmark::kSecond)->Iterations(1);

// File › Open of the saved grid in place of the model, up to the window's next frame; then
// File › New gives the model back.
void BM_reopen_2500_patches(benchmark::State& state)
{
    Model* m = model(state);
    if (m == nullptr) {
        return;
    }
    if (!std::filesystem::exists(m->path())) {
        m->fill();
        m->window().save_document_as();
    }
    double before = 0.0;
    double opened = 0.0;
    double after_new = 0.0;
    double build_seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        m->window().new_document();
        QCoreApplication::processEvents();
        before = resident();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!m->window().open_document() || m->entities() != grid * grid) {
            state.SkipWithError(m->window().file_manager->last_open_summary.c_str());
            return;
        }
        build_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        QCoreApplication::processEvents();
        state.PauseTiming();
        opened = resident();
        m->window().new_document();
        QCoreApplication::processEvents();
        after_new = resident();
        state.ResumeTiming();
    }
    state.counters["entities"] = grid * grid;
    // The rest of each iteration is the window's first frame of the opened model.
    state.counters["seconds_to_build"] = build_seconds;
    state.counters["resident_megabytes_before"] = before;
    state.counters["resident_megabytes_opened"] = opened;
    state.counters["resident_megabytes_after_new"] = after_new;
}
BENCHMARK(BM_reopen_2500_patches)->Unit(benchmark::kSecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    return run_window_benchmarks(argc, argv);
}
