// Saving and opening native documents through the file manager: a model of 2,000 entities (points,
// lines, circles, arcs, B-spline curves, spheres, planes and twenty 100 × 100 B-spline nets),
// written whole from what the kernel holds and opened again in place of the model. Each reports
// seconds, the file's size and the process's peak memory. The kernel library is loaded through
// the binding, as the application loads it; the registry draws into an off-screen renderer.

#include "bench_kernel.h"
#include "entities/entity_lifecycle_manager.h"
#include "files/file_manager.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <vtkNew.h>
#include <vtkRenderer.h>

#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// One row of the model's recipe: the Model constructor calls make with k from 0 to count - 1 and
// registers the handle it returns under the name in type, so the two must describe the same sort
// of entity.
struct Kind {
    const char* type;
    std::function<int(const KernelApi&, int)> make;
    int count;
};

// Eight control points of a cubic curve. For k = 2, x runs from 2 to 3 and y stays between 3 and
// 5; k also shifts the sine, so that neighbouring curves differ in shape.
int bspline_curve(const KernelApi& api, int k)
{
    std::vector<double> points;
    for (int i = 0; i < 8; ++i) {
        points.insert(points.end(), {k + i / 7.0, 4 + std::sin(i + k), 0.0});
    }
    return api.create_curve_bspline_clamped(points.data(), 8, 3);
}

// Nets stand 10 apart in x and are 9.9 wide, so they do not overlap: k = 1 covers x from 10 to
// 19.9. One net is 10,000 points, or 30,000 doubles, which makes these twenty entities far heavier
// than the others.
int net(const KernelApi& api, int k)
{
    constexpr int n = 100;
    std::vector<double> points;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            points.insert(points.end(), {10.0 * k + i * 0.1, j * 0.1, 0.2 * std::sin(0.3 * i) * std::cos(0.2 * j)});
        }
    }
    return api.create_surface_bspline_clamped(points.data(), n, n, 3, 3);
}

// The counts add up to 2,000 (400 + 400 + 300 + 200 + 300 + 20 + 200 + 180), the number that the
// benchmark names carry; a changed count has to be balanced by another.
const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> all = {
        {"point", [](const KernelApi& api, int k) { return api.create_point(k, 0.5 * k, 1.0); }, 400},
        {"line", [](const KernelApi& api, int k) { return api.create_curve_line(k, 0, 0, k, 1, 0.5); }, 400},
        {"circle", [](const KernelApi& api, int k) { return api.create_curve_circle(k, 2, 0, 0.4, 0, 0, 1); }, 300},
        {"arc", [](const KernelApi& api, int k) { return api.create_arc(k, 3, 0, 0.4, 0, 0, 1, 0.0, 2.0); }, 200},
        {"bspline_curve", bspline_curve, 300},
        {"bspline_surface", net, 20},
        {"sphere", [](const KernelApi& api, int k) { return api.create_surface_sphere(k, -3, 0, 0.5); }, 200},
        {"plane", [](const KernelApi& api, int k) { return api.create_surface_plane(k, -5, 0, 1, 0, 0, 0, 1, 0); },
         180},
    };
    return all;
}

// Linux gives ru_maxrss in kilobytes, hence the 1024. It is the highest value since the process
// started and does not fall again, so a benchmark's figure also covers the building of the model
// and whatever ran before it.
double peak_megabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The model, its registry and a file manager that asks nothing, made once.
struct Model {
    Model()
    {
        // The renderer is handed over before the loop below registers the first entity.
        registry.setup_vtk_integration(renderer, nullptr);
        const KernelApi& api = bench_kernel().library()->api();
        for (const Kind& kind : kinds()) {
            for (int k = 0; k < kind.count; ++k) {
                registry.on_entity_created(kind.make(api, k), std::string(kind.type));
            }
        }
        files.set_model(&bench_kernel(), &registry);
        // Replacing keeps the registry at 2,000 entities however often the file is opened; adding
        // to the model would make the second iteration work on a larger one.
        files.load_mode_prompt = [](const std::string&, std::size_t) { return CADFileManager::LoadMode::replace; };
        files.partial_save_prompt = [](const std::vector<std::string>&) { return false; };
        files.partial_open_notice = [](const std::string&) {};
        files.progress_prompt = [](const std::string&) -> DocumentProgress { return {}; };
    }
    std::string path() const { return folder.filePath("model.torvex").toStdString(); }

    // Members are destroyed in reverse order: the file manager goes before the registry it points
    // to, and the registry before the renderer it was given.
    vtkNew<vtkRenderer> renderer;
    EntityLifecycleManager registry{&bench_kernel()};
    CADFileManager files;
    QTemporaryDir folder;
};

Model* model(benchmark::State& state)
{
    // This test must come before the static Model, whose constructor reaches through library() for
    // the kernel's functions.
    if (!bench_kernel().is_kernel_ready()) {
        state.SkipWithError("the kernel library did not load");
        return nullptr;
    }
    // QCoreApplication keeps references to argc and argv, so they are static like the application
    // itself. The application is constructed before the model and therefore destroyed after it.
    static int argc = 1;
    static char name[] = "bench_documents";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static Model made;
    return &made;
}

// Needs the document on disk, since file_size throws when the path does not exist; both benchmarks
// call it after their loops, outside the timing.
void report(benchmark::State& state, Model& m)
{
    state.counters["entities"] = static_cast<double>(m.registry.entities.size());
    state.counters["file_megabytes"] = static_cast<double>(std::filesystem::file_size(m.path())) / 1e6;
    state.counters["peak_megabytes"] = peak_megabytes();
}

void BM_Save2000EntityDocument(benchmark::State& state)
{
    Model* m = model(state);
    if (m == nullptr) {
        return;
    }
    for (auto _ : state) {
        // The second iteration writes over the file of the first. The last one stays in the
        // folder, where the open benchmark finds it.
        if (!m->files.write_document_copy(m->path())) {
            state.SkipWithError("the document was not written");
            return;
        }
    }
    report(state, *m);
}
BENCHMARK(BM_Save2000EntityDocument)->Unit(benchmark::kSecond)->Iterations(2);

void BM_Open2000EntityDocument(benchmark::State& state)
{
    Model* m = model(state);
    if (m == nullptr) {
        return;
    }
    // When a benchmark filter runs the opening alone, no save has left a file yet, so it is
    // written here, before the timed loop.
    if (!std::filesystem::exists(m->path()) && !m->files.write_document_copy(m->path())) {
        state.SkipWithError("the document was not written");
        return;
    }
    for (auto _ : state) {
        // Opened in place of the model: the same 2,000 entities under new handles.
        if (!m->files.open_file(m->path()) || m->files.model_differs_from_document) {
            state.SkipWithError(m->files.last_open_summary.c_str());
            return;
        }
    }
    report(state, *m);
}
BENCHMARK(BM_Open2000EntityDocument)->Unit(benchmark::kSecond)->Iterations(2);

} // namespace
