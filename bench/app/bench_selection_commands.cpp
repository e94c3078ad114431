// Selection commands, Delete and Clear All on a model of many lines, in the real window with the
// real kernel: run under Xvfb from the build folder, next to the kernel library. Each command is
// timed up to the frame it asks for; the frame itself, the same for every command that changes
// the view, is timed on its own (BM_frame).
#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/settings_manager.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/dock_widget_manager.h"
#include "gui/enhanced_vtk_widget.h"
#include "window_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDockWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

// One window for the whole run; each benchmark fills the model it needs.
class Model {
public:
    Model()
        : window_(&settings_)
    {
        asking_prompt_ = window_.clear_all_prompt;
        window_.clear_all_prompt = [](std::size_t) { return true; };
        window_.unsaved_changes_prompt = [] { return UnsavedChangesChoice::discard; };
        window_.show();
        // A model tree like the right panel's, so that the selection commands write a real tree.
        auto* dock = new QDockWidget("Model", &window_);
        auto* holder = new QWidget;
        tree_ = new QTreeWidget(holder);
        tree_->setObjectName("entity_tree");
        tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
        dock->setWidget(holder);
        window_.addDockWidget(Qt::RightDockWidgetArea, dock);
        window_.dock_manager->dock_widgets["professional_panel"] = dock;
    }

    VellaroApplication& window() { return window_; }
    // The Clear All question as the window asks it.
    const std::function<bool(std::size_t)>& asking_prompt() const { return asking_prompt_; }

    // Exactly `count` lines, each with an item in the tree.
    void fill(int count)
    {
        window_.clear_all();
        tree_->clear();
        add_lines(count);
        settle();
    }

    std::vector<int> add_lines(int count)
    {
        const KernelApi& api = window_.safe_kernel->library()->api();
        auto* group = new QTreeWidgetItem(tree_, {"Curves"});
        std::vector<int> handles;
        for (int index = 0; index < count; ++index) {
            const double y = 0.01 * index;
            const int handle = api.create_curve_line(-1.0, y, 0.0, 1.0, y, 0.0);
            window_.entity_lifecycle_manager->on_entity_created(handle, "line");
            auto* item = new QTreeWidgetItem(group, {QString::number(handle)});
            item->setData(0, Qt::UserRole, handle);
            handles.push_back(handle);
        }
        return handles;
    }

    // Lets the view draw what is pending.
    static void settle() { QCoreApplication::processEvents(); }

private:
    SettingsManager settings_;
    VellaroApplication window_;
    QTreeWidget* tree_ = nullptr;
    std::function<bool(std::size_t)> asking_prompt_;
};

Model& model()
{
    static Model shared;
    return shared;
}

void BM_select_all(benchmark::State& state)
{
    Model& m = model();
    m.fill(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        m.window().select_all();
        state.PauseTiming();
        Model::settle();
        m.window().deselect_all();
        Model::settle();
        state.ResumeTiming();
    }
}

void BM_invert_selection(benchmark::State& state)
{
    Model& m = model();
    m.fill(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        m.window().selection_manager->invert_selection();
        state.PauseTiming();
        Model::settle();
        state.ResumeTiming();
    }
}

void BM_delete_selected_500(benchmark::State& state)
{
    Model& m = model();
    m.fill(static_cast<int>(state.range(0)) - 500);
    for (auto _ : state) {
        state.PauseTiming();
        m.window().vtk_widget->selected_handles = m.add_lines(500);
        m.window().vtk_widget->render();
        m.window().selection_manager->_sync_viewport_multi_selection(m.window().vtk_widget->selected_handles);
        Model::settle();
        state.ResumeTiming();
        m.window().delete_selected();
        state.PauseTiming();
        Model::settle();
        state.ResumeTiming();
    }
}

void BM_clear_all(benchmark::State& state)
{
    Model& m = model();
    for (auto _ : state) {
        state.PauseTiming();
        m.fill(static_cast<int>(state.range(0)));
        m.window().select_all();
        Model::settle();
        state.ResumeTiming();
        m.window().clear_all();
        state.PauseTiming();
        Model::settle();
        state.ResumeTiming();
    }
}

// One frame of the view with every line selected.
void BM_frame(benchmark::State& state)
{
    Model& m = model();
    m.fill(static_cast<int>(state.range(0)));
    m.window().select_all();
    for (auto _ : state) {
        m.window().vtk_widget->render();
        Model::settle();
    }
}

// From the command until its question is on screen; the question is then cancelled.
void BM_clear_all_question_opens(benchmark::State& state)
{
    Model& m = model();
    m.fill(static_cast<int>(state.range(0)));
    VellaroApplication& window = m.window();
    window.clear_all_prompt = m.asking_prompt();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        double seconds = 0.0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (box != nullptr) {
                box->button(QMessageBox::Cancel)->click();
            }
        });
        window.clear_all_command();
        state.SetIterationTime(seconds);
    }
    window.clear_all_prompt = [](std::size_t) { return true; };
}

BENCHMARK(BM_select_all)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_invert_selection)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_delete_selected_500)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_clear_all)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_frame)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_clear_all_question_opens)->Arg(5000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return run_window_benchmarks(argc, argv);
}
