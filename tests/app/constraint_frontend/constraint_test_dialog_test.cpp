/*
 * Drives the constraint test dialog against a live kernel and reads its outcome from the public
 * widgets and the text of its results log. The fixture builds three surfaces and a curve,
 * registers them with an entity registry, and gives each test the handles and a scratch folder.
 * The tests construct the dialog from kernel and registry, select neighbours, run a phase and then
 * compare log lines. The export test also needs a helper that dismisses modal boxes, since nobody
 * is there to click them.
 */
#include "constraint_system/boundary_fixtures.h"

#include "constraint_system/frontend/constraint_system_test_dialog.h"
#include "support/file_io.h"
#include "entities/entity_lifecycle_manager.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include <unistd.h>

namespace {

using namespace boundary_fixtures;
namespace fs = std::filesystem;

// Accepts every modal message box shown while it lives and keeps their titles.
class MessageBoxCloser {
public:
    MessageBoxCloser()
    {
        // A modal box runs its own event loop while the test's call waits inside it, so a timer is
        // the way in: its timeout is delivered by that inner loop. The cast leaves other modal
        // widgets alone, and a tick with no box open does nothing.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // The title is stored before accept() closes the box, so titles keeps the order in
                // which the boxes appeared.
                titles.push_back(box->windowTitle());
                box->accept();
            }
        });
        timer_.start(10);
    }

    std::vector<QString> titles;

private:
    QTimer timer_;
};

// A model of two halves of one smooth patch (meeting along a boundary), a far patch and a curve.
class ConstraintTestDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!kernel().is_kernel_ready()) {
            GTEST_SKIP() << "the kernel library did not load";
        }
        registry = std::make_unique<EntityLifecycleManager>(&kernel());
        const auto [left, right] = split_in_u(curved_net(), 0.5);
        first = make_surface(left);
        second = make_surface(right);
        far_away = make_surface(translated(curved_net(), {10.0, 10.0, 10.0}));
        curve = api().create_curve_line(0.0, 0.0, 0.0, 1.0, 0.0, 0.0);
        // Registration order matters to the tests: first, curve, second, far_away. With the curve
        // in between, finding second at index 1 of the surface list shows that the curve is passed
        // over without leaving a gap.
        ASSERT_TRUE(registry->on_entity_created(first, "bspline_surface"));
        ASSERT_TRUE(registry->on_entity_created(curve));
        ASSERT_TRUE(registry->on_entity_created(second, "coons_patch"));
        ASSERT_TRUE(registry->on_entity_created(far_away, "bspline_surface"));
        // The process id keeps test programs that run side by side out of each other's folders.
        folder = fs::temp_directory_path() / ("constraint_dialog_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even after SetUp has skipped or failed, and then folder may
        // still be empty. The check limits the removal to a folder that SetUp has named.
        if (!folder.empty()) {
            fs::remove_all(folder);
        }
    }

    QString log(const G1G2ConstraintTestDialog& dialog) const { return dialog.results_text->toPlainText(); }

    std::unique_ptr<EntityLifecycleManager> registry;
    int first = 0;
    int second = 0;
    int far_away = 0;
    int curve = 0;
    fs::path folder;
};

TEST_F(ConstraintTestDialog, ListsTheSurfacesAndRunsBoundaryDetection)
{
    G1G2ConstraintTestDialog dialog(nullptr, &kernel(), registry.get());
    ASSERT_EQ(dialog.available_surfaces.size(), 3u) << "the curve is not listed";
    EXPECT_EQ(dialog.available_surfaces[1].first, second);
    EXPECT_EQ(dialog.target_surface_combo->count(), 3);
    // Three surfaces are listed and the first is the target by default, so two remain as possible
    // neighbours. The count is asserted first because the loop below reads the rows, whose
    // UserRole data holds the surface handle.
    ASSERT_EQ(dialog.neighbor_listbox->count(), 2) << "the target is no neighbour of itself";
    for (int row = 0; row < dialog.neighbor_listbox->count(); ++row) {
        EXPECT_NE(dialog.neighbor_listbox->item(row)->data(Qt::UserRole).toInt(), first);
    }
    EXPECT_EQ(dialog.continuity_combo->currentText(), "G1");
    EXPECT_EQ(dialog.target_surface_handle, first);
    EXPECT_TRUE(log(dialog).endsWith("✅ Loaded 3 available surfaces"));

    dialog.select_all_neighbors();
    // Handles come back in list order, which is also the order of registration.
    EXPECT_EQ(dialog.get_selected_neighbor_handles(), (std::vector<int>{second, far_away}));
    // Emptying the log drops the loading messages, so the checks below see only what this run
    // wrote.
    dialog.clear_results();
    dialog.run_test();
    const QString text = log(dialog);
    EXPECT_TRUE(text.contains("🚀 Running Test: Phase 1: Boundary Detection")) << text.toStdString();
    EXPECT_TRUE(text.contains("Neighbor Surfaces: [" + QString::number(second) + ", " + QString::number(far_away) + "]"));
    EXPECT_TRUE(text.contains("📍 Match 1:"));
    // Both neighbours were handed to the run, but only the one sharing a boundary with the target
    // may show up in a match block. The far patch is there to prove that detection rejects
    // something.
    EXPECT_TRUE(text.contains("   Neighbor Surface: " + QString::number(second)));
    EXPECT_FALSE(text.contains("   Neighbor Surface: " + QString::number(far_away))) << "the far patch meets nothing";
    EXPECT_TRUE(text.contains("📊 Summary:"));
    EXPECT_TRUE(text.contains("   High Confidence: Yes"));
}

TEST_F(ConstraintTestDialog, PreconditionsAndPlaceholderPhases)
{
    G1G2ConstraintTestDialog dialog(nullptr, &kernel(), registry.get());
    // Nothing has been selected yet, so the run must stop at its precondition and leave that
    // message as the last line of the log.
    dialog.run_test();
    EXPECT_TRUE(log(dialog).endsWith("❌ Please select at least one neighbor surface"));

    dialog.select_all_neighbors();
    // Index 0 is the boundary detection phase that the previous test runs by default. Indices 1 to
    // 3 are placeholders, and each must answer with its own line instead of doing work.
    const std::vector<std::pair<int, QString>> phases{
        {1, "⏳ Constraint extraction not yet implemented"},
        {2, "⏳ Phase 2 coming soon - constraint application not yet implemented"},
        {3, "⏳ Phase 3 coming soon - quality validation not yet implemented"}};
    for (const auto& [index, expected] : phases) {
        dialog.phase_combo->setCurrentIndex(index);
        EXPECT_TRUE(dialog.phase_combo->currentText().endsWith("(Coming Soon)")) << "marked as not built yet";
        dialog.run_test();
        EXPECT_TRUE(log(dialog).contains(expected)) << expected.toStdString();
    }

    G1G2ConstraintTestDialog without_model(nullptr, nullptr, nullptr);
    // No neighbour is selected here either, yet the log ends with the manager message, so the
    // check for a manager comes before the check for a selection.
    without_model.run_test();
    EXPECT_TRUE(log(without_model).endsWith("❌ Constraint manager not initialized"));
    EXPECT_TRUE(log(without_model).contains("⚠️ No CAD application available"));
}

TEST_F(ConstraintTestDialog, ExportWritesTheLogWholeOrNotAtAll)
{
    G1G2ConstraintTestDialog dialog(nullptr, &kernel(), registry.get());
    dialog.clear_results();
    dialog.log_result("A ✅");
    dialog.log_result("B");

    const fs::path written = folder / "results.txt";
    // Must exist before the first export: both the success and the failure end in a modal box,
    // which would otherwise hold the test until someone closed it.
    MessageBoxCloser boxes;
    ASSERT_TRUE(dialog.export_results_to(written));
    // The expected file is a title, a rule of 80 equals signs, a blank line and then the log lines
    // joined by single newlines, with none after the last. The non-ASCII mark checks that the text
    // is written as UTF-8.
    EXPECT_EQ(file_io::read_text_file(written),
              "G1/G2 Constraint System Test Results\n" + std::string(80, '=') + "\n\nA ✅\nB");

    // The parent folder does not exist, so opening the file fails. The export must report that and
    // must not create the folder itself.
    const fs::path refused = folder / "absent" / "refused.txt";
    LogCapture capture;
    EXPECT_FALSE(dialog.export_results_to(refused));
    EXPECT_TRUE(capture.has(LogLevel::error, "Error exporting results: "));
    EXPECT_EQ(boxes.titles, (std::vector<QString>{"Export Complete", "Export Error"}));
    EXPECT_FALSE(fs::exists(refused.parent_path()));
    // Counting the entries also catches a temporary file left beside results.txt, which a check on
    // the refused path alone would miss.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "only the first file";
}

} // namespace
