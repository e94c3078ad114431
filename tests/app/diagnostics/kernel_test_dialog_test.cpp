// The kernel test window with the real test runner: the real kernel's tests, a stub kernel that
// lacks a self-test and hangs in another, closing during a run, and the model left alone.
#include "binding/safe_tolvane.h"
#include "diagnostics/kernel_test_dialog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <signal.h>

namespace {

// Drives the kernel test window through its buttons, fields and signals while a separate runner
// process does the testing. Each test fills a KernelTestSetup with a real, stub or missing
// library, starts a run and reads the outcome from test_finished, the output text and the status
// bar. Results arrive through the event loop, so the tests wait on a signal spy instead of looking
// right after the start. The fixture object is made anew for each test, and with it the baseline
// folder starts empty.
class KernelTestWindow : public ::testing::Test {
protected:
    // Only the library differs from test to test. The 20 s limit lies below the 30 s that run()
    // waits by default, so a hanging test is ended by the dialog itself before the helper gives
    // up.
    KernelTestSetup setup(const QString& library) const
    {
        KernelTestSetup s;
        s.runner_program = TEST_RUNNER_PATH;
        s.library_path = library;
        s.baseline_folder = baselines.path();
        s.test_time_limit_ms = 20000;
        return s;
    }
    static QString real_kernel() { return QDir(QCoreApplication::applicationDirPath()).filePath("libtolvane.so"); }

    // Runs one test and waits for its result line.
    static std::pair<bool, QString> run(KernelTestDialog& dialog, const QString& type, int wait_ms = 30000)
    {
        // Connected before the start, as a spy records only what is emitted after it exists. The
        // wait below counts only signals that come once it has begun, so the result has to arrive
        // through the event loop.
        QSignalSpy finished(&dialog, &KernelTestDialog::test_finished);
        dialog.run_test(type);
        if (!finished.wait(wait_ms)) {
            // A timeout becomes an ordinary failed result, which keeps at(0) below from indexing
            // an empty spy.
            return {false, "no result"};
        }
        return {finished.at(0).at(0).toBool(), finished.at(0).at(1).toString()};
    }

    QTemporaryDir baselines;
};

TEST_F(KernelTestWindow, TheBasicTestPassesWithTheRealKernelAndShowsTheRunnersReport)
{
    KernelTestDialog dialog(nullptr, setup(real_kernel()));
    EXPECT_EQ(dialog.status_bar->currentMessage(), "Native Library loaded - Ready for testing");
    EXPECT_TRUE(dialog.basic_btn->isEnabled());
    const auto [passed, message] = run(dialog, "basic");
    EXPECT_TRUE(passed);
    EXPECT_EQ(message, "Basic completed successfully");
    const QString output = dialog.output_text->toPlainText();
    EXPECT_TRUE(output.contains("Starting Basic Tests")) << output.toStdString();
    EXPECT_TRUE(output.contains("Running basic integration test..."));
    EXPECT_TRUE(output.contains("✅ Basic integration test passed (returned 42)"));
    EXPECT_TRUE(output.endsWith("✅ Basic completed successfully"));
    EXPECT_EQ(dialog.status_bar->currentMessage(), "✅ Basic completed successfully");
    EXPECT_TRUE(dialog.basic_btn->isEnabled());
    EXPECT_FALSE(dialog.is_running());
}

TEST_F(KernelTestWindow, DegreeElevationIsCheckedAgainstTheShapeBeforeElevation)
{
    KernelTestDialog dialog(nullptr, setup(real_kernel()));
    const auto [passed, message] = run(dialog, "nurbs_foundation");
    const QString output = dialog.output_text->toPlainText();
    EXPECT_TRUE(passed) << output.toStdString();
    EXPECT_TRUE(output.contains("✅ Curve degree elevation test PASSED"));
    EXPECT_TRUE(output.contains("✅ Surface degree elevation test PASSED"));
    EXPECT_TRUE(output.contains("TEST 2: DOUBLE INTERIOR KNOTS"));
}

TEST_F(KernelTestWindow, TheModelsKernelObjectsAreUntouchedByAFullRun)
{
    SafeTolvane model;
    ASSERT_TRUE(model.is_kernel_ready());
    const KernelApi& api = model.library()->api();
    // One curve is made first, so the model holds something whose loss or growth during the runs
    // would change the counts.
    ASSERT_GT(api.create_curve_line(0, 0, 0, 1, 1, 1), 0);
    const int curves = api.get_curves_count();
    const int surfaces = api.get_surfaces_count();
    KernelTestDialog dialog(nullptr, setup(real_kernel()));
    for (const QString type : {"comprehensive", "extended", "full_regression"}) {
        run(dialog, type);
    }
    EXPECT_EQ(api.get_curves_count(), curves);
    EXPECT_EQ(api.get_surfaces_count(), surfaces);
    // The kernel object is still there: a creation that needs it still works.
    const double net[] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0};
    EXPECT_GT(api.create_surface_bspline_clamped(net, 2, 2, 1, 1), 0);
}

TEST_F(KernelTestWindow, AStubWithoutTheSelfTestFailsItsGroupWithTheWarning)
{
    KernelTestDialog dialog(nullptr, setup(HANGING_KERNEL_PATH));
    ASSERT_TRUE(dialog.full_btn->isEnabled());
    const auto [passed, message] = run(dialog, "full");
    EXPECT_FALSE(passed);
    EXPECT_EQ(message, "Full failed");
    EXPECT_TRUE(dialog.output_text->toPlainText().contains("⚠️ run_all_kernel_tests function not available"));
}

TEST_F(KernelTestWindow, AHangingTestIsStoppedAtItsTimeLimit)
{
    KernelTestSetup limited = setup(HANGING_KERNEL_PATH);
    // Far below the 10 s given to run(), so the dialog's own limit ends the run; 1500 ms is shown
    // as "1.5 s" in the message.
    limited.test_time_limit_ms = 1500;
    KernelTestDialog dialog(nullptr, limited);
    const auto [passed, message] = run(dialog, "comprehensive", 10000);
    EXPECT_FALSE(passed);
    EXPECT_EQ(message, "Comprehensive error: stopped after 1.5 s without a result");
    EXPECT_TRUE(dialog.comprehensive_btn->isEnabled());

    // The user's Stop ends a run at once.
    QSignalSpy finished(&dialog, &KernelTestDialog::test_finished);
    dialog.run_test("comprehensive");
    EXPECT_TRUE(dialog.stop_btn->isEnabled());
    dialog.stop_test();
    ASSERT_TRUE(finished.wait(5000));
    // The 1.5 s limit still applies to this second run, so the text is what proves that the stop
    // ended it and not the limit.
    EXPECT_EQ(finished.at(0).at(1).toString(), "Comprehensive stopped by the user");
    EXPECT_FALSE(dialog.is_running());
    EXPECT_FALSE(dialog.stop_btn->isEnabled());
}

TEST_F(KernelTestWindow, ClosingDuringARunStopsTheRunner)
{
    // Held by pointer so that the test can destroy the dialog, and the process object it owns,
    // before it looks for the pid.
    auto dialog = std::make_unique<KernelTestDialog>(nullptr, setup(HANGING_KERNEL_PATH));
    dialog->show();
    dialog->run_test("comprehensive");
    QProcess* runner = dialog->findChild<QProcess*>();
    ASSERT_NE(runner, nullptr);
    ASSERT_TRUE(runner->waitForStarted(5000));
    // Read while the runner is alive: QProcess gives 0 once the process has ended.
    const qint64 pid = runner->processId();
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(dialog->basic_btn->isEnabled());
    dialog->close();
    // Checked with no event loop turn in between, so close() has to end the run before it returns.
    EXPECT_FALSE(dialog->is_running());
    dialog.reset();
    // Signal 0 only asks whether the pid exists. A child that was killed but not yet waited for
    // would still be found, so this also needs the runner to be reaped.
    EXPECT_NE(::kill(pid_t(pid), 0), 0); // no such process any more
}

TEST_F(KernelTestWindow, ABaselineIsWrittenWholeIntoTheDataFolderAndNeverReplaced)
{
    KernelTestDialog dialog(nullptr, setup(PASSING_KERNEL_PATH));
    for (int run = 0; run < 2; ++run) {
        // The loop counter hides the helper of the same name, hence the qualified call.
        const auto [passed, message] = KernelTestWindow::run(dialog, "update_baseline");
        EXPECT_TRUE(passed) << dialog.output_text->toPlainText().toStdString();
    }
    const QStringList files = QDir(baselines.path()).entryList(QDir::Files);
    // Two runs right after each other must give two names, or the second would replace the first
    // file.
    ASSERT_EQ(files.size(), 2) << files.join(", ").toStdString();
    for (const QString& name : files) {
        EXPECT_TRUE(name.startsWith("test_baseline_") && name.endsWith(".txt")) << name.toStdString();
        QFile file(QDir(baselines.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        // Guards the index below; empty parts are skipped, so a closing newline adds no line.
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[2], "Full regression test suite passed");
    }
    // With the real kernel the full suite's export is missing, so no baseline is claimed.
    KernelTestDialog real(nullptr, setup(real_kernel()));
    const auto [passed, message] = KernelTestWindow::run(real, "update_baseline");
    EXPECT_FALSE(passed);
    EXPECT_TRUE(real.output_text->toPlainText().contains("❌ Cannot update baseline - tests failed"));
    // Both dialogs share one folder, so a third file would show up here.
    EXPECT_EQ(QDir(baselines.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(KernelTestWindow, WithoutALoadableLibraryTheTestButtonsStayOff)
{
    KernelTestDialog dialog(nullptr, setup("/nonexistent/libtolvane.so"));
    EXPECT_EQ(dialog.status_bar->currentMessage(), "Native Library not available");
    EXPECT_FALSE(dialog.basic_btn->isEnabled());
    EXPECT_FALSE(dialog.baseline_btn->isEnabled());
    EXPECT_TRUE(dialog.clear_btn->isEnabled());
    EXPECT_TRUE(dialog.save_btn->isEnabled());
    EXPECT_TRUE(dialog.output_text->toPlainText().contains("❌ Failed to load Native Library"));
}

TEST_F(KernelTestWindow, ResultsAreSavedWhereTheUserChoseAsUtf8)
{
    KernelTestDialog dialog(nullptr, setup(real_kernel()));
    QTemporaryDir folder;
    QString proposed;
    // Takes the place of the file chooser and keeps the proposed name for the checks below.
    dialog.save_path_prompt = [&](const QString& name) {
        proposed = name;
        // The check mark tests the encoding of the file name, as the emoji further down tests that
        // of the content.
        return QDir(folder.path()).filePath("results ✓.txt");
    };
    dialog.save_results();
    EXPECT_TRUE(QFileInfo(proposed).fileName().startsWith("kernel_test_results_"));
    EXPECT_TRUE(proposed.startsWith(QDir::homePath()));
    QFile saved(QDir(folder.path()).filePath("results ✓.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(saved.readAll());
    EXPECT_TRUE(text.startsWith("Native Kernel Test Results\nGenerated: "));
    EXPECT_TRUE(text.contains("✅ Native Library loaded successfully"));
    // A cancelled choice writes nothing.
    dialog.save_path_prompt = [](const QString&) { return QString(); };
    dialog.save_results();
    EXPECT_EQ(dialog.status_bar->currentMessage(), "Save cancelled");
}

} // namespace
