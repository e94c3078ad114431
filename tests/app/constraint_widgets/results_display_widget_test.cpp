/*
 * Feeds JSON records to a results panel and compares the text, colours and visibility that come
 * out. A success or failure record fills the summary, the tables, the timing and resource labels
 * and the log, while a continuity report fills its own table and analysis text. Complete, partial
 * and empty records are used, because an absent figure must look different from a measured zero.
 * In the other direction, button clicks leave the panel as signals carrying a string, and the
 * export choice passes through a modal dialog that the test has to answer from inside its event
 * loop.
 */
#include "constraint_system/frontend/ui_components/results_display_widget.h"
#include "gui/text_tones.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <limits>

namespace {

// item() returns null for a cell that was never filled, so the row and column must already hold an
// item.
QString cell(const QTableWidget* table, int row, int column) { return table->item(row, column)->text(); }

// A complete record whose values are chosen for their edge cases: the zero objective and zero
// Hessian count must be printed as numbers and not as missing, 9 of 10 constraints gives a partial
// rate, and the log levels differ in letter case to test the filter.
Json full_statistics()
{
    return Json{{"recent_success_rate", 0.856},
                {"total_optimization_time", 0.25},
                {"constraint_solver_info",
                 {{"method", "lbfgs"},
                  {"total_constraints", 10},
                  {"constraints_satisfied", 9},
                  {"active_constraints", 10},
                  {"max_violation", 0.0015},
                  {"avg_error", 0.0002}}},
                {"final_objective_value", 0.0},
                {"iterations_used", 42},
                {"function_evaluations", 57},
                {"gradient_evaluations", 43},
                {"convergence_status", "converged"},
                {"final_gradient_norm", 1.5e-7},
                {"boundary_detection_time", 0.012},
                {"solver_execution_time", 1.5},
                {"peak_memory_mb", 12.25},
                {"hessian_evaluations", 0},
                {"thread_count", 4},
                {"optimization_log",
                 {{{"timestamp", "10:15:02"}, {"level", "INFO"}, {"message", "Solver started"}},
                  {{"timestamp", "10:15:03"}, {"level", "warning"}, {"message", "Step shortened"}},
                  {{"timestamp", "10:15:04"}, {"level", "ERROR"}, {"message", "Line search failed"}}}}};
}

TEST(ResultsDisplayWidget, StartsWaiting)
{
    ResultsDisplayWidget widget;
    EXPECT_EQ(widget.status_icon->text(), "⏳");
    EXPECT_EQ(widget.status_text->text(), "Waiting for constraint application...");
    EXPECT_EQ(widget.results_tabs->currentIndex(), 0);
    EXPECT_EQ(widget.results_tabs->count(), 4);
    EXPECT_EQ(widget.log_level_combo->currentText(), "All");
    // The widget is never shown, so isVisible() would be false for everything; isHidden() reads
    // the group's own state.
    EXPECT_TRUE(widget.recovery_group->isHidden());
    EXPECT_FALSE(widget.export_btn->isEnabled());
    // The log can be exported from the start, whereas exporting results waits for a success.
    EXPECT_TRUE(widget.export_log_btn->isEnabled());
    EXPECT_EQ(widget.continuity_validation_table->columnCount(), 5);
    EXPECT_EQ(widget.timing_labels.size(), 6u);
    EXPECT_EQ(widget.resource_labels.size(), 5u);
    EXPECT_FALSE(widget.is_valid());
}

TEST(ResultsDisplayWidget, SuccessShowsTheRecordsFigures)
{
    ResultsDisplayWidget widget;
    widget.show_success_results(full_statistics());
    EXPECT_EQ(widget.status_icon->text(), "✅");
    EXPECT_EQ(widget.status_text->text(), "Constraint application successful!");
    EXPECT_TRUE(widget.status_timestamp->text().startsWith("Completed at "));
    EXPECT_EQ(widget.success_rate_label->text(), "85.6%");
    // The style sheet may hold more than the colour, hence contains() and not equality.
    EXPECT_TRUE(widget.success_rate_label->styleSheet().contains(text_tones::style(TextTone::success)));
    EXPECT_EQ(widget.computation_time_label->text(), "250 ms");
    EXPECT_EQ(widget.constraints_satisfied_label->text(), "9/10 (90.0%)");
    // 90% gets the warning tone here while the 85.6% success rate above gets the success tone: the
    // two figures are judged by different bands.
    EXPECT_TRUE(widget.constraints_satisfied_label->styleSheet().contains(text_tones::style(TextTone::warning)));
    EXPECT_EQ(widget.continuity_achieved_label->text(), "Target Level");
    // A measured zero is formatted like any other value and must not turn into "n/a".
    EXPECT_EQ(cell(widget.convergence_table, 0, 1), "0.000000e+00");
    EXPECT_EQ(cell(widget.convergence_table, 1, 1), "42");
    EXPECT_EQ(cell(widget.convergence_table, 4, 1), "converged");
    EXPECT_EQ(cell(widget.convergence_table, 5, 1), "1.500000e-07");
    EXPECT_EQ(cell(widget.solver_stats_table, 0, 1), "lbfgs");
    EXPECT_EQ(cell(widget.solver_stats_table, 4, 1), "1.500000e-03");
    // Values under a second appear in milliseconds, so 0.012 becomes 12.0 ms, and 1.5 stays in
    // seconds. The total of 0.25 reads "250.0 ms" here but "250 ms" in the summary, because the
    // two places use different formats.
    EXPECT_EQ(widget.timing_labels.at("boundary_detection_time")->text(), "12.0 ms");
    EXPECT_EQ(widget.timing_labels.at("solver_execution_time")->text(), "1.500 s");
    EXPECT_EQ(widget.timing_labels.at("total_time")->text(), "250.0 ms");
    // 12.25 is exact in binary, so rounding to one decimal is a true tie; the expected text has it
    // go to the even digit.
    EXPECT_EQ(widget.resource_labels.at("peak_memory")->text(), "12.2 MB");
    EXPECT_EQ(widget.resource_labels.at("thread_count")->text(), "4");
    EXPECT_EQ(widget.resource_labels.at("hessian_evaluations")->text(), "0");
    EXPECT_TRUE(widget.export_btn->isEnabled());
    EXPECT_TRUE(widget.recovery_group->isHidden());
    EXPECT_TRUE(widget.is_valid());
    // The summary returns the raw seconds and fraction, not the formatted text, so callers can go
    // on calculating with them.
    const Json summary = widget.get_results_summary();
    EXPECT_EQ(summary["success"], true);
    EXPECT_EQ(summary["computation_time"], 0.25);
    EXPECT_EQ(summary["success_rate"], 0.856);
}

TEST(ResultsDisplayWidget, MissingFiguresShowNotAvailable)
{
    ResultsDisplayWidget widget;
    // An empty object lacks every key, so each lookup has to cope with a missing value, including
    // those nested in constraint_solver_info.
    widget.show_failure_results(Json::object());
    EXPECT_EQ(widget.status_text->text(), "Constraint application failed");
    EXPECT_TRUE(widget.status_timestamp->text().startsWith("Failed at "));
    EXPECT_EQ(widget.success_rate_label->text(), "n/a");
    EXPECT_EQ(widget.computation_time_label->text(), "n/a");
    EXPECT_EQ(widget.constraints_satisfied_label->text(), "n/a");
    EXPECT_EQ(widget.continuity_achieved_label->text(), "Failed");
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(cell(widget.convergence_table, row, 1), "n/a") << row;
        EXPECT_EQ(cell(widget.solver_stats_table, row, 1), "n/a") << row;
    }
    for (const auto& [key, label] : widget.timing_labels) {
        EXPECT_EQ(label->text(), "n/a") << key;
    }
    for (const auto& [key, label] : widget.resource_labels) {
        EXPECT_EQ(label->text(), "n/a") << key;
    }
    EXPECT_TRUE(widget.detailed_log->toPlainText().isEmpty());
    EXPECT_FALSE(widget.recovery_group->isHidden());
    EXPECT_FALSE(widget.export_btn->isEnabled());
    EXPECT_FALSE(widget.is_valid());
    const Json summary = widget.get_results_summary();
    EXPECT_EQ(summary["has_results"], false);
    // Null, not 0, keeps an unknown time apart from a run that took no measurable time.
    EXPECT_TRUE(summary["computation_time"].is_null());
    EXPECT_TRUE(summary["success_rate"].is_null());

    // A total of zero constraints is a measurement: nothing to rate.
    widget.show_success_results(Json{{"constraint_solver_info", {{"total_constraints", 0}, {"constraints_satisfied", 0}}}});
    // "--" differs from "n/a", which stands for absent figures. A percentage here would mean
    // dividing 0 by 0.
    EXPECT_EQ(widget.constraints_satisfied_label->text(), "--");
    // The failure shown earlier opened the recovery group, so a later success has to close it
    // again.
    EXPECT_TRUE(widget.recovery_group->isHidden());
}

TEST(ResultsDisplayWidget, SummaryBandsAndTimeForms)
{
    struct Case {
        double rate;
        const char* text;
        TextTone tone;
    };
    ResultsDisplayWidget widget;
    // The first two rates sit exactly on the limits and fall into the lower band: 0.8 is still a
    // warning and 0.5 already an error, so success needs more than 0.8 and a warning more than
    // 0.5.
    for (const Case& c : {Case{0.8, "80.0%", TextTone::warning}, Case{0.5, "50.0%", TextTone::error},
                          Case{0.81, "81.0%", TextTone::success}}) {
        widget.update_summary_metrics(Json{{"recent_success_rate", c.rate}});
        EXPECT_EQ(widget.success_rate_label->text(), c.text);
        EXPECT_TRUE(widget.success_rate_label->styleSheet().contains(text_tones::style(c.tone))) << c.rate;
    }
    struct Time {
        double seconds;
        const char* summary;
        const char* timing;
    };
    // 1.0 and 60.0 are the points where the unit changes. Only the summary switches to minutes:
    // 150 seconds reads "2.5 min" there, while the timing label keeps "150.000 s".
    for (const Time& t : {Time{1.0, "1.00 s", "1.000 s"}, Time{60.0, "1.0 min", "60.000 s"},
                          Time{150.0, "2.5 min", "150.000 s"}}) {
        const Json stats{{"total_optimization_time", t.seconds}};
        widget.update_summary_metrics(stats);
        widget.update_optimization_stats_display(stats);
        EXPECT_EQ(widget.computation_time_label->text(), t.summary);
        EXPECT_EQ(widget.timing_labels.at("total_time")->text(), t.timing);
    }
}

TEST(ResultsDisplayWidget, LevelFilterHidesOtherLevels)
{
    ResultsDisplayWidget widget;
    widget.show_success_results(full_statistics());
    const QString all = widget.detailed_log->toPlainText();
    // The log prints each level as the record spells it, so "warning" stays in lower case.
    EXPECT_EQ(all, "[10:15:02] INFO: Solver started\n[10:15:03] warning: Step shortened\n"
                   "[10:15:04] ERROR: Line search failed");
    // The filter ignores letter case and matches one level exactly. It is not a threshold:
    // choosing Warning hides the ERROR line as well.
    widget.log_level_combo->setCurrentText("Warning");
    EXPECT_EQ(widget.detailed_log->toPlainText(), "[10:15:03] warning: Step shortened");
    widget.log_level_combo->setCurrentText("Error");
    EXPECT_EQ(widget.detailed_log->toPlainText(), "[10:15:04] ERROR: Line search failed");
    // A new result keeps the chosen level.
    widget.show_success_results(full_statistics());
    EXPECT_EQ(widget.detailed_log->toPlainText(), "[10:15:04] ERROR: Line search failed");
    widget.log_level_combo->setCurrentText("All");
    // Hidden lines must come back, so the filter has to work from kept entries and not from the
    // text currently displayed.
    EXPECT_EQ(widget.detailed_log->toPlainText(), all);
}

TEST(ResultsDisplayWidget, ContinuityTableAndAnalysis)
{
    ResultsDisplayWidget widget;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each record covers different gaps. The first has one error per colour band, the second has a
    // numeric id, a huge error, a NaN and no g2_error, and the third has no id, a negative error
    // and one exactly at 1e6.
    widget.show_continuity_report(
        Json{{"boundary_validations",
              {{{"boundary_id", "U_MAX"}, {"g0_error", 1e-7}, {"g1_error", 1e-6}, {"g2_error", 0.001}, {"status", "Pass"}},
               {{"boundary_id", 7}, {"g0_error", 5e6}, {"g1_error", nan}, {"status", "pass"}},
               {{"g0_error", 0.0005}, {"g1_error", -0.5}, {"g2_error", 1e6}, {"status", "Warning"}}}},
             {"error_summary", "Two boundaries off"},
             {"recommendations", {"Raise the weight", "Use G1"}}});
    const QTableWidget* table = widget.continuity_validation_table;
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(cell(table, 0, 0), "U_MAX");
    EXPECT_EQ(cell(table, 0, 1), "0.000000");
    // The colour follows the value and not the printed text: 1e-7 prints as 0.000000 and is green.
    // 1e-6 is already yellow and 0.001 already red, so each limit belongs to the worse band.
    EXPECT_EQ(table->item(0, 1)->background().color(), QColor(200, 255, 200));
    EXPECT_EQ(cell(table, 0, 2), "0.000001");
    EXPECT_EQ(table->item(0, 2)->background().color(), QColor(255, 255, 200));
    EXPECT_EQ(table->item(0, 3)->background().color(), QColor(255, 200, 200));
    EXPECT_EQ(cell(table, 0, 4), "✅ Pass");
    EXPECT_EQ(cell(table, 1, 0), "7");
    // 5e6 and NaN are both shown as a word instead of a number. Row 2 has exactly 1e6 and reads
    // Failed too, so the limit is included.
    EXPECT_EQ(cell(table, 1, 1), "Failed");
    EXPECT_EQ(cell(table, 1, 2), "Failed");
    EXPECT_EQ(cell(table, 1, 3), "n/a");
    // Lower-case "pass" on a row with Failed cells is shown as Fail, whereas row 2 also has a
    // Failed cell and keeps its Warning.
    EXPECT_EQ(cell(table, 1, 4), "❌ Fail");
    // A record without an id is named by its position counted from one, so the row with index 2
    // becomes Boundary 3.
    EXPECT_EQ(cell(table, 2, 0), "Boundary 3");
    EXPECT_EQ(cell(table, 2, 2), "-0.500000");
    EXPECT_EQ(cell(table, 2, 3), "Failed");
    EXPECT_EQ(cell(table, 2, 4), "⚠️ Warning");
    EXPECT_EQ(widget.error_analysis_text->toPlainText(),
              "Error Summary:\nTwo boundaries off\n\nRecommendations:\n1. Raise the weight\n2. Use G1\n");

    // Json::array makes the one-element list explicit. The new report replaces the three old rows,
    // and a missing status reads "n/a" and not Fail.
    widget.show_continuity_report(Json{{"boundary_validations", Json::array({Json::object()})}});
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(cell(table, 0, 4), "n/a");
}

TEST(ResultsDisplayWidget, RecoveryAndExportRequests)
{
    ResultsDisplayWidget widget;
    QSignalSpy recovery(&widget, &ResultsDisplayWidget::recovery_requested);
    QSignalSpy exports(&widget, &ResultsDisplayWidget::export_requested);
    widget.show_failure_results(full_statistics());
    // click() does nothing on a disabled button, so the three recorded signals also show that the
    // recovery buttons are enabled after a failure.
    widget.retry_btn->click();
    widget.alternative_method_btn->click();
    widget.modify_selection_btn->click();
    ASSERT_EQ(recovery.count(), 3);
    // The first index of a spy is the emission and the second the argument. Whoever handles
    // recovery matches on these strings.
    EXPECT_EQ(recovery[0][0].toString(), "retry_relaxed");
    EXPECT_EQ(recovery[1][0].toString(), "alternative_method");
    EXPECT_EQ(recovery[2][0].toString(), "modify_selection");

    widget.export_log_btn->click();
    // Exporting the log emits at once, with no format dialog in between.
    ASSERT_EQ(exports.count(), 1);
    EXPECT_EQ(exports[0][0].toString(), "log");

    widget.show_success_results(full_statistics());
    // Clicking the export button does not return until the modal dialog closes, so the answer has
    // to be queued first; the zero timer then fires inside the dialog's own event loop. A button
    // text that matches nothing would leave the dialog open and the test waiting.
    const auto choose = [&](int row, const QString& button) {
        QTimer::singleShot(0, [row, button] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Export Results");
            // The format is chosen by row, so the order of the list matters: row 2 must give
            // "json" and row 0 "pdf".
            dialog->findChild<QListWidget*>("export_format_list")->setCurrentRow(row);
            for (QPushButton* candidate : dialog->findChildren<QPushButton*>()) {
                if (candidate->text() == button) {
                    candidate->click();
                }
            }
        });
        widget.export_btn->click();
    };
    choose(2, "Export");
    ASSERT_EQ(exports.count(), 2);
    EXPECT_EQ(exports[1][0].toString(), "json");
    // Cancelling closes the dialog without a signal, even though a format row was selected.
    choose(3, "Cancel");
    EXPECT_EQ(exports.count(), 2);
    choose(0, "Export");
    ASSERT_EQ(exports.count(), 3);
    EXPECT_EQ(exports[2][0].toString(), "pdf");
}

} // namespace
