// The point dialogs on a large model: opening each with 1,000 point entities registered (every
// point's coordinates are read from the kernel); one interpolation of a 20 x 20 grid through the
// interpolation dialog; reading a 100,000-line point file; the outlier analysis of 100,000 points; and whole reconstruction runs of
// 10,000 and 100,000 points through the worker against the real kernel, with the process's
// peak resident memory after each run. Offscreen platform, run from the build folder.
#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/file_io.h"
#include "dialogs/point_interpolation/surface_constrained_dialog.h"
#include "dialogs/point_interpolation/surface_interpolate_dialog.h"
#include "dialogs/point_reconstruction/surface_engine1_dialog.h"
#include "dialogs/point_reconstruction/zevovid_ozidur4_dialog.h"
#include "dialog_open_bench.h"
#include "registered_model.h"
#include "window_bench_main.h"
#include "dialogs/point_reconstruction/point_cloud_analysis.h"
#include "dialogs/point_reconstruction/point_file_import.h"
#include "dialogs/point_reconstruction/reconstruction_worker.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSpinBox>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

namespace {

// One window for the whole run with 1,000 point entities on a 40 x 25 grid.
class Model : public RegisteredModel {
public:
    Model()
    {
        const KernelApi& api = window().safe_kernel->library()->api();
        for (int index = 0; index < 1000; ++index) {
            keep_registered(api.create_point(index % 40, index / 40, 0.01 * (index % 7)), "point");
        }
    }
};

Model& model() { return shared_model<Model>(); }

template <typename Dialog>
constexpr auto& BM_dialog_opens = dialog_opens_on_shared_model<Model, Dialog>;
BENCHMARK(BM_dialog_opens<SurfaceEngine1Dialog>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dialog_opens<ZevovidOzidur4Dialog>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dialog_opens<SurfaceFromPointsInterpolateDialog>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dialog_opens<SurfaceFromPointsConstrainedDialog>)->Unit(benchmark::kMillisecond);

void BM_Interpolate20By20(benchmark::State& state)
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
BENCHMARK(BM_Interpolate20By20)->Unit(benchmark::kMillisecond)->Iterations(5);

PointList wavy_cloud(int count)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<double> coordinate(0.0, 10.0);
    PointList points;
    for (int i = 0; i < count; ++i) {
        const double x = coordinate(random);
        const double y = coordinate(random);
        points.emplace_back(x, y, std::sin(0.4 * x) * std::cos(0.3 * y));
    }
    return points;
}

void BM_ImportPointFile(benchmark::State& state)
{
    std::string text = "# x y z\n";
    for (const Eigen::Vector3d& p : wavy_cloud(100000)) {
        text += std::to_string(p.x()) + ", " + std::to_string(p.y()) + ", " + std::to_string(p.z()) + "\n";
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(point_files::parse_point_text(text));
    }
}
BENCHMARK(BM_ImportPointFile)->Unit(benchmark::kMillisecond);

// The import as the dialog does it: the file read, then the point table and statistics refreshed.
void BM_ImportIntoDialog(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("cloud.xyz");
    std::string text;
    for (const Eigen::Vector3d& p : wavy_cloud(100000)) {
        text += std::to_string(p.x()) + " " + std::to_string(p.y()) + " " + std::to_string(p.z()) + "\n";
    }
    file_io::write_text_atomically(path.toStdString(), text);
    ZevovidOzidur4Dialog dialog(&model().window());
    dialog.choose_open_file = [&](const QString&) { return path; };
    for (auto _ : state) {
        dialog.import_points_from_file();
        QCoreApplication::processEvents();
    }
    state.counters["points"] = double(dialog.point_cloud.size());
}
BENCHMARK(BM_ImportIntoDialog)->Unit(benchmark::kMillisecond);

void BM_OutlierAnalysis(benchmark::State& state)
{
    const PointList points = wavy_cloud(100000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(point_cloud_analysis::find_outliers(points, 3.0));
    }
}
BENCHMARK(BM_OutlierAnalysis)->Unit(benchmark::kMillisecond);

void BM_Reconstruction(benchmark::State& state)
{
    Json cloud = Json::array();
    for (const Eigen::Vector3d& p : wavy_cloud(int(state.range(0)))) {
        cloud.push_back({p.x(), p.y(), p.z()});
    }
    Json params = Json::object();
    params["point_cloud"] = cloud;
    SafeTolvane& kernel = *model().window().safe_kernel;
    for (auto _ : state) {
        ZevovidOzidur4ReconstructionWorker worker(&kernel, params);
        worker.start();
        worker.wait();
        if (worker.delivered_surface() <= 0) {
            state.SkipWithError("the reconstruction made no surface");
            return;
        }
        kernel.delete_surface(worker.delivered_surface());
    }
    // The process's peak so far: the largest run of the program is the last one.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_resident_MB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_Reconstruction)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return run_window_benchmarks(argc, argv);
}
