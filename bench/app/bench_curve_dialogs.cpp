// The curve creation dialogs: opening each with 1,000 point entities in the model (the
// constrained fit lists every point twice), reading 10,000 typed point lines, and creating and
// registering a 1,000-point NURBS curve through the dialog. The application object is made but
// never shown, so the offscreen platform serves; run from the build folder, next to the kernel.
#include "core/application.h"
#include "support/settings_manager.h"
#include "dialogs/curves/cone_dialog.h"
#include "dialogs/curves/constrained_curve_fit_dialog.h"
#include "dialogs/curves/cube_dialog.h"
#include "dialogs/curves/curve_creation_dialogs.h"
#include "dialogs/curves/ellipse_dialog.h"
#include "dialogs/curves/free_form_curve_dialogs.h"
#include "dialogs/curves/point_text_parser.h"
#include "entities/entity_lifecycle_manager.h"
#include "binding/safe_tolvane.h"
#include "widget_bench_main.h"

#include <benchmark/benchmark.h>

#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

// Writes one "x, y, z" line per point, each ended by a newline; the first line reads "0, 0, -0.5".
// Both the parser benchmark and the NURBS dialog benchmark take their input from here.
QString point_lines(int count)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        text += QString("%1, %2, %3\n").arg(0.01 * i).arg(std::sin(0.01 * i)).arg(-0.5 * std::cos(0.02 * i));
    }
    return text;
}

// The application with 1,000 point entities registered, made once.
class Model {
public:
    Model()
        : application_(&settings_)
    {
        // Nobody is there to answer a prompt during a benchmark, so a question about unsaved
        // changes gets the answer discard at once.
        application_.unsaved_changes_prompt = [] { return UnsavedChangesChoice::discard; };
        // Without a kernel the model stays empty instead of failing here; the benchmarks that need
        // it ask ready() first and report the error themselves.
        if (!application_.safe_kernel->is_kernel_ready()) {
            return;
        }
        for (int i = 0; i < 1000; ++i) {
            const int handle = application_.safe_kernel->create_point(i * 0.1, std::sin(i * 0.1), 0.0);
            application_.entity_lifecycle_manager->on_entity_created(handle, "point");
        }
    }

    VellaroApplication& get() { return application_; }
    bool ready() const { return application_.safe_kernel->is_kernel_ready(); }

private:
    // Must stay declared before application_, which receives its address on construction and is
    // destroyed first.
    SettingsManager settings_;
    VellaroApplication application_;
};

// Built on the first call rather than at program start, because the application object holds
// widgets and those need the Qt application that main sets up. All benchmarks that call this share
// the one instance, so each has to leave the registry as it found it.
Model& model()
{
    static Model shared;
    return shared;
}

using Opener = std::function<std::unique_ptr<QDialog>(VellaroApplication*)>;

// Wraps the construction of one dialog type in a common signature, so that open_dialog can serve
// every dialog. The result is owned through QDialog, whose virtual destructor removes the concrete
// dialog.
template <typename Dialog>
Opener opener()
{
    return [](VellaroApplication* app) { return std::unique_ptr<QDialog>(std::make_unique<Dialog>(app)); };
}

void open_dialog(benchmark::State& state, const Opener& open)
{
    // This first call to model() also builds the 1,000 points when no earlier benchmark has done
    // so, which keeps that cost out of the timed loop.
    if (!model().ready()) {
        state.SkipWithError("the kernel library did not load");
        return;
    }
    for (auto _ : state) {
        // The returned dialog is a temporary that dies at the end of this statement, so the
        // measured time covers both construction and destruction.
        benchmark::DoNotOptimize(open(&model().get()));
    }
}

void BM_parse_10000_point_lines(benchmark::State& state)
{
    // Generating the text and converting it from QString happen before the loop; only the parsing
    // is timed. No kernel is needed here, hence no ready() check.
    const std::string text = point_lines(10000).toStdString();
    for (auto _ : state) {
        benchmark::DoNotOptimize(point_text_parser::parse_points(text, 2, "too few"));
    }
}

void BM_create_and_register_1000_point_nurbs(benchmark::State& state)
{
    if (!model().ready()) {
        state.SkipWithError("the kernel library did not load");
        return;
    }
    VellaroApplication& app = model().get();
    CreateNURBSCurveDialog dialog(&app);
    // A failure inside create_curve is turned into a benchmark error, where a message box would
    // wait for a click.
    dialog.show_critical = [&state](const QString&, const QString& text) { state.SkipWithError(text.toUtf8()); };
    dialog.use_custom_radio->setChecked(true);
    dialog.points_table->setPlainText(point_lines(1000));
    for (auto _ : state) {
        const std::size_t before = app.entity_lifecycle_manager->entities.size();
        // The same dialog is used for every round, so its result is put back before each creation
        // and no outcome carries over from the round before.
        dialog.setResult(QDialog::Rejected);
        dialog.create_curve();
        state.PauseTiming();
        // Exactly one more entity than before must be listed; otherwise the round did not measure
        // a creation with registration.
        if (app.entity_lifecycle_manager->entities.size() != before + 1) {
            state.SkipWithError("the curve was not registered");
            break;
        }
        // The last key of the table is taken to be the new curve, which holds as long as the
        // newest entity sorts last. Removing it untimed keeps the registry at the same size for
        // each round.
        app.entity_lifecycle_manager->delete_entity(app.entity_lifecycle_manager->entities.rbegin()->first);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK_CAPTURE(open_dialog, line, opener<CreateLineDialog>())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open_dialog, circle, opener<CreateCircleDialog>())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open_dialog, arc, opener<CreateArcDialog>())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open_dialog, ellipse, opener<EllipseDialog>())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open_dialog, cone, opener<CreateConeDialog>())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open_dialog, cube, opener<CreateCubeDialog>())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open_dialog, bezier, opener<CreateBezierCurveDialog>())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open_dialog, bspline, opener<CreateBSplineCurveDialog>())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open_dialog, nurbs, opener<CreateNURBSCurveDialog>())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open_dialog, constrained_fit, opener<CurveConstraintsFitDialog>())->Unit(benchmark::kMillisecond);
BENCHMARK(BM_parse_10000_point_lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_create_and_register_1000_point_nurbs)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return run_widget_benchmarks(argc, argv);
}
