/*
 * Drives the boundary detection widget through its controls, signals and kernel runs. The first
 * tests need no kernel surfaces: they cover the parameter panel, the log, the settings dialog, the
 * quality bands and refused starts. The fixture tests hand over a target and its neighbours, start
 * a run and turn the event loop until it reports completion, cancellation or failure. Each spy has
 * to exist before the start, and the table and labels are read only after the run has ended.
 */
#include "message_recorder.h"

#include "constraint_system/boundary_fixtures.h"
#include "constraint_system/core/surface_constraint_system.h"
#include "constraint_system/frontend/ui_components/boundary_detection_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

using namespace constraint_system;
using namespace boundary_fixtures;

// The handle fills both leading fields. Nothing is looked up in the kernel, so a record can also
// be made for a handle such as 40001 or for a surface that has been deleted.
SurfaceRecord record_of(int handle, const std::string& name)
{
    return {handle, handle, "bspline_surface", name, "entities"};
}

TEST(BoundaryDetectionWidget, ParameterPanelKeepsItsRecord)
{
    BoundaryDetectionWidget widget;
    EXPECT_FALSE(widget.isEnabled());
    EXPECT_EQ(widget.distance_threshold_spin->text(), "0.010 units");
    EXPECT_EQ(widget.normal_threshold_spin->text(), "0.90");
    EXPECT_EQ(widget.sampling_density_spin->text(), "20 points");
    EXPECT_TRUE(widget.adaptive_sampling_check->isChecked());
    // isHidden() reads the state of the log itself. isVisible() would be false for every child
    // here, because the test never shows the window.
    EXPECT_TRUE(widget.detection_log->isHidden());

    // The widget is still disabled at this point. Setters called from code work all the same, so
    // the panel can be tested without surfaces.
    widget.distance_threshold_spin->setValue(0.05);
    widget.normal_threshold_spin->setValue(0.5);
    widget.sampling_density_spin->setValue(8);
    widget.adaptive_sampling_check->setChecked(false);
    const DetectionParameters changed = widget.get_detection_parameters();
    EXPECT_DOUBLE_EQ(changed.distance_threshold, 0.05);
    EXPECT_DOUBLE_EQ(changed.normal_alignment_threshold, 0.5);
    EXPECT_EQ(changed.sampling_density, 8);
    EXPECT_FALSE(changed.use_adaptive_sampling);

    widget.log_message("a line");
    // Capturing starts just before the reset, so the last captured line belongs to that call.
    LogCapture log;
    widget.reset_detection();
    // Comparing with a default-constructed record ties the reset to the defaults of the struct,
    // not only to the numbers shown in the panel.
    EXPECT_EQ(widget.get_detection_parameters(), DetectionParameters{});
    EXPECT_DOUBLE_EQ(widget.distance_threshold_spin->value(), 0.01);
    EXPECT_EQ(widget.sampling_density_spin->value(), 20);
    EXPECT_TRUE(widget.adaptive_sampling_check->isChecked());
    EXPECT_TRUE(widget.detection_log->toPlainText().isEmpty());
    EXPECT_EQ(widget.status_label->text(), "Ready for boundary detection");
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back().text, "Detection parameters reset to defaults");
}

TEST(BoundaryDetectionWidget, LogLinesAndToggle)
{
    BoundaryDetectionWidget widget;
    // The widget is disabled until it has surfaces, and click() does nothing on a disabled button.
    // A target with an empty neighbour list is enough to enable the log toggle.
    widget.set_surfaces(record_of(40001, "A"), {});
    widget.log_message("Starting");
    const QString line = widget.detection_log->toPlainText();
    EXPECT_TRUE(QRegularExpression("^\\[\\d\\d:\\d\\d:\\d\\d\\] Starting$").match(line).hasMatch())
        << line.toStdString();
    widget.show_log_btn->click();
    EXPECT_FALSE(widget.detection_log->isHidden());
    EXPECT_EQ(widget.show_log_btn->text(), "Hide Detection Log");
    widget.show_log_btn->click();
    EXPECT_TRUE(widget.detection_log->isHidden());
    EXPECT_EQ(widget.show_log_btn->text(), "Show Detection Log");
}

TEST(BoundaryDetectionWidget, SettingsDialogSetsTheCurvatureThreshold)
{
    BoundaryDetectionWidget widget;
    // The settings call blocks in the dialog's own event loop, so the answer must be queued before
    // it. The zero timer then fires inside that loop, finds the active modal dialog and closes it;
    // without it the call would not return. The inner lambda copies its arguments because it runs
    // after this one has returned.
    const auto answer = [](double value, bool accept) {
        QTimer::singleShot(0, [value, accept] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Detection Settings");
            dialog->findChild<QDoubleSpinBox*>("curvature_threshold_spin")->setValue(value);
            accept ? dialog->accept() : dialog->reject();
        });
    };
    answer(0.25, true);
    widget.show_detection_settings();
    EXPECT_DOUBLE_EQ(widget.get_detection_parameters().curvature_similarity_threshold, 0.25);
    // The rejected dialog has already had 0.5 typed into it, so the 0.25 below shows that the
    // value is taken over only on acceptance.
    answer(0.5, false);
    widget.show_detection_settings();
    EXPECT_DOUBLE_EQ(widget.get_detection_parameters().curvature_similarity_threshold, 0.25);
}

TEST(BoundaryDetectionWidget, QualityBands)
{
    struct Band {
        double score;
        const char* icon;
        QColor colour;
    };
    // Both limits belong to the lower band: 0.81 is green but 0.8 is amber, and 0.51 is amber but
    // 0.5 is red. Changing a strict comparison to an inclusive one breaks this table.
    for (const Band& band : {Band{0.81, "🟢", QColor(76, 175, 80)}, Band{0.8, "🟡", QColor(255, 152, 0)},
                             Band{0.51, "🟡", QColor(255, 152, 0)}, Band{0.5, "🔴", QColor(244, 67, 54)}}) {
        EXPECT_EQ(BoundaryDetectionWorker::get_quality_icon(band.score), band.icon) << band.score;
        EXPECT_EQ(BoundaryDetectionWorker::get_quality_color(band.score), band.colour) << band.score;
    }
}

TEST(BoundaryDetectionWidget, RefusedStartsChangeNothing)
{
    MessageRecorder messages;
    BoundaryDetectionWidget without_system;
    without_system.show_message = messages.sink();
    without_system.set_surfaces(record_of(40001, "A"), {});
    // The status already says ready with no neighbours, yet the first start below is refused for
    // having no surfaces.
    EXPECT_EQ(without_system.status_label->text(), "Ready: Target surface + 0 neighbors");
    QSignalSpy started(&without_system, &BoundaryDetectionWidget::detection_started);
    without_system.start_boundary_detection();
    // With one neighbour the second start passes the surface check and reaches the one for the
    // constraint system. Both refusals come before detection_started and before the button changes
    // its text.
    without_system.set_surfaces(record_of(40001, "A"), {record_of(40002, "B")});
    without_system.start_boundary_detection();
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].title, "No Surfaces");
    EXPECT_EQ(messages.messages[1].title, "No Constraint System");
    EXPECT_EQ(started.count(), 0);
    EXPECT_TRUE(without_system.detect_boundaries_btn->isEnabled());
    EXPECT_EQ(without_system.detect_boundaries_btn->text(), "🔍 Auto-Detect Boundaries");
}

// Two halves of one doubly curved patch, sharing the edge x = 1.
class SharedEdgeDetection : public ::testing::Test {
protected:
    // The left half meets the right one with its u maximum, side 1, and the right half with its u
    // minimum, side 0. The right net is kept so that a test can build a displaced copy of the
    // neighbour.
    void SetUp() override
    {
        REQUIRE_KERNEL();
        const auto [left, right] = split_in_u(curved_net(), 0.5);
        target = make_surface(left);
        neighbor = make_surface(right);
        ASSERT_GT(target, 0);
        ASSERT_GT(neighbor, 0);
        right_net = right;
        widget->show_message = messages.sink();
    }

    int target = 0;
    int neighbor = 0;
    Net right_net;
    MessageRecorder messages;
    SurfaceConstraintSystem system{&kernel()};
    // Members are destroyed in reverse order, so as the last one the widget goes before the system
    // it points to and the recorder that receives its messages.
    std::unique_ptr<BoundaryDetectionWidget> widget = std::make_unique<BoundaryDetectionWidget>(&system);
};

TEST_F(SharedEdgeDetection, WorkerFindsTheSharedEdge)
{
    widget->set_surfaces(record_of(target, "Left"), {record_of(neighbor, "Right")});
    QSignalSpy started(widget.get(), &BoundaryDetectionWidget::detection_started);
    QSignalSpy complete(widget.get(), &BoundaryDetectionWidget::detection_complete);
    QTest::mouseClick(widget->detect_boundaries_btn, Qt::LeftButton);
    // The event loop has not turned since the click, so these checks see the widget in its running
    // state.
    EXPECT_FALSE(widget->detect_boundaries_btn->isEnabled());
    EXPECT_EQ(widget->detect_boundaries_btn->text(), "🔄 Detecting...");
    // A second start during the run is ignored.
    widget->start_boundary_detection();
    EXPECT_EQ(started.count(), 1);
    // wait() turns the event loop, through which the result arrives, and gives up after ten
    // seconds.
    ASSERT_TRUE(complete.wait(10000));
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_FALSE(widget->is_running());

    const auto& rows = widget->get_boundary_matches();
    ASSERT_FALSE(rows.empty());
    // Further rows may follow, so only the first is tied to the shared edge. This makes the order
    // of the matches part of the test.
    EXPECT_EQ(rows[0].target_boundary_id, 1);
    EXPECT_EQ(rows[0].neighbor_surface_handle, neighbor);
    EXPECT_EQ(rows[0].neighbor_boundary_id, 0);
    EXPECT_NEAR(rows[0].average_distance, 0.0, 1e-9);
    EXPECT_EQ(rows[0].quality_icon, "🟢");
    EXPECT_TRUE(rows[0].is_high_confidence);
    ASSERT_EQ(widget->detection_results_table->rowCount(), static_cast<int>(rows.size()));
    EXPECT_EQ(widget->detection_results_table->item(0, 0)->text(), "🟢");
    EXPECT_EQ(widget->detection_results_table->item(0, 0)->background().color(), QColor(76, 175, 80));
    EXPECT_EQ(widget->detection_results_table->item(0, 2)->text(), QString::number(neighbor));
    EXPECT_TRUE(widget->status_label->text().startsWith("✅ Detection complete: "));
    EXPECT_TRUE(widget->detect_boundaries_btn->isEnabled());
    EXPECT_TRUE(widget->detection_progress->isHidden());
    EXPECT_TRUE(widget->detection_log->toPlainText().contains("Neighbor 1: Right"));
    const DetectionSummary summary = widget->get_detection_summary();
    EXPECT_TRUE(summary.detection_performed);
    EXPECT_EQ(summary.total_matches, static_cast<int>(rows.size()));
    EXPECT_TRUE(summary.is_valid);
}

TEST_F(SharedEdgeDetection, PanelValuesReachTheDetector)
{
    // The neighbour moved 0.05 away: beyond three default distance thresholds, well within one
    // threshold of 0.1.
    const int apart = make_surface(translated(right_net, {0.05, 0.0, 0.0}));
    // The gap is 0.05 / 0.01 = 5 default thresholds, but only half of the threshold 0.1 set later.
    ASSERT_GT(apart, 0);
    widget->set_surfaces(record_of(target, "Left"), {record_of(apart, "Apart")});
    // Each call runs a whole detection with the current panel values and a fresh spy. A run
    // without matches counts as score 0, so the strict run may find nothing and the comparison
    // still holds.
    const auto best_score = [&]() -> double {
        QSignalSpy complete(widget.get(), &BoundaryDetectionWidget::detection_complete);
        widget->start_boundary_detection();
        EXPECT_TRUE(complete.wait(10000));
        const auto& rows = widget->get_boundary_matches();
        return rows.empty() ? 0.0 : rows[0].match_score;
    };
    const double strict = best_score();
    widget->distance_threshold_spin->setValue(0.1);
    const double loose = best_score();
    EXPECT_GT(loose, strict + 0.1);
}

TEST_F(SharedEdgeDetection, ClosingTheHostDuringARunStopsTheWorker)
{
    auto host = std::make_unique<QWidget>();
    auto* embedded = new BoundaryDetectionWidget(&system, host.get());
    // The same neighbour 200 times makes the run long enough to be still going when the host is
    // destroyed.
    std::vector<SurfaceRecord> neighbors(200, record_of(neighbor, "Right"));
    embedded->set_surfaces(record_of(target, "Left"), neighbors);
    const int surfaces = kernel().get_surfaces_count();
    bool completed = false;
    QObject::connect(embedded, &BoundaryDetectionWidget::detection_complete, [&] { completed = true; });
    embedded->start_boundary_detection();
    ASSERT_TRUE(embedded->is_running());
    QElapsedTimer timer;
    timer.start();
    // The host owns the embedded widget and deletes it here, so the pointer must not be used
    // afterwards. The time limit shows that destruction does not sit through the whole run.
    host.reset();
    EXPECT_LT(timer.elapsed(), 2000);
    // Anything still queued is delivered now, so a late completion would set the flag. The equal
    // surface count shows that the stopped run left no extra surface in the kernel.
    QCoreApplication::processEvents();
    EXPECT_FALSE(completed);
    EXPECT_EQ(kernel().get_surfaces_count(), surfaces);
}

TEST_F(SharedEdgeDetection, CancelledRunLeavesNoResult)
{
    std::vector<SurfaceRecord> neighbors(200, record_of(neighbor, "Right"));
    widget->set_surfaces(record_of(target, "Left"), neighbors);
    QSignalSpy cancelled(widget.get(), &BoundaryDetectionWidget::detection_cancelled);
    QSignalSpy complete(widget.get(), &BoundaryDetectionWidget::detection_complete);
    widget->start_boundary_detection();
    // The click only asks for the end of the run; the cancelled signal follows once the event loop
    // turns. It excludes completion, and the widget must return to its idle state without any
    // rows.
    QTest::mouseClick(widget->cancel_detection_btn, Qt::LeftButton);
    ASSERT_TRUE(cancelled.wait(10000));
    EXPECT_EQ(complete.count(), 0);
    EXPECT_TRUE(widget->get_boundary_matches().empty());
    EXPECT_EQ(widget->detection_results_table->rowCount(), 0);
    EXPECT_TRUE(widget->detect_boundaries_btn->isEnabled());
    EXPECT_TRUE(widget->detection_progress->isHidden());
}

TEST_F(SharedEdgeDetection, MissingTargetFailsTheRun)
{
    // The record outlives its surface. Setting it and starting are both accepted, and the absence
    // shows up only during the run.
    kernel().delete_surface(target);
    widget->set_surfaces(record_of(target, "Left"), {record_of(neighbor, "Right")});
    QSignalSpy failed(widget.get(), &BoundaryDetectionWidget::detection_failed);
    widget->start_boundary_detection();
    // wait() counts only signals that arrive while it is waiting, so the failure has to come
    // through the event loop and not from within the start call.
    ASSERT_TRUE(failed.wait(10000));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, "Detection Failed");
    EXPECT_TRUE(widget->status_label->text().startsWith("❌ Detection failed: "));
    EXPECT_TRUE(widget->detection_log->toPlainText().contains("ERROR: "));
    EXPECT_TRUE(widget->get_boundary_matches().empty());
    EXPECT_TRUE(widget->detect_boundaries_btn->isEnabled());
}

} // namespace
