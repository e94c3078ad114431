// Command handlers in the real window with the real kernel: run under Xvfb from the build folder,
// next to the kernel library. The cube is timed through kernel and registry up to its redraw; the
// dialog forms are timed against showing the same dialog by hand, so that their own cost shows.
#include "core/application.h"
#include "support/settings_manager.h"
#include "window_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>

#include <memory>

namespace {

class Window {
public:
    Window()
        : window_(&settings_)
    {
        window_.clear_all_prompt = [](std::size_t) { return true; };
        window_.unsaved_changes_prompt = [] { return UnsavedChangesChoice::discard; };
        window_.show();
        settle();
    }

    VellaroApplication& get() { return window_; }
    static void settle() { QCoreApplication::processEvents(); }

private:
    SettingsManager settings_;
    VellaroApplication window_;
};

Window& window()
{
    static Window shared;
    return shared;
}

void BM_create_cube_with_params(benchmark::State& state)
{
    VellaroApplication& application = window().get();
    application.clear_all();
    for (auto _ : state) {
        if (!application.create_cube_with_params(0.0, 0.0, 0.0, 2.0)) {
            state.SkipWithError("the cube was not created");
            break;
        }
        state.PauseTiming();
        application.clear_all();
        Window::settle();
        state.ResumeTiming();
    }
}

// Opening a dialog through the non-modal form, and, for comparison, showing it by hand.
void BM_non_modal_form(benchmark::State& state)
{
    VellaroApplication& application = window().get();
    const VellaroApplication::DialogTexts texts{"✅ Opened benchmark dialog", "❌ Benchmark dialog error: "};
    for (auto _ : state) {
        application.open_non_modal_dialog([] { return std::make_unique<QDialog>(); }, texts);
        state.PauseTiming();
        application._active_dialogs.back()->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void BM_dialog_shown_by_hand(benchmark::State& state)
{
    for (auto _ : state) {
        auto dialog = std::make_unique<QDialog>();
        dialog->show();
        state.PauseTiming();
        dialog->reject();
        dialog.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_create_cube_with_params)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_non_modal_form)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_dialog_shown_by_hand)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    return run_window_benchmarks(argc, argv);
}
