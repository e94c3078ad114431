/*
 * Shows the outcome of applying constraints, read from JSON records in which fields may be
 * missing. Success and failure both go through show_outcome, which stores the record, rewrites the
 * status area, fills the tables, timings and log, and offers export after a success or recovery
 * after a failure. show_continuity_report stores and shows a second record on its own. A few small
 * readers turn missing values into "n/a", which spares the display code most tests for keys.
 * Recovery and export are not carried out here: the buttons lead to signals that name the choice.
 */
#include "constraint_system/frontend/ui_components/results_display_widget.h"

#include "constraint_system/frontend/ui_components/step_widget_support.h"
#include "support/named_logger.h"
#include "support/text_format.h"
#include "gui/text_tones.h"

#include <QColor>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

using text_format::format_fixed;

namespace {

const NamedLogger log_("constraint_system.frontend.ui_components.results_display_widget");

const QString not_available = "n/a";

// These three styles replace a label's whole style sheet, which is why they repeat the bold weight
// that figure_label sets.
QString green_style()
{
    return "font-weight: bold; " + text_tones::style(TextTone::success);
}

QString orange_style()
{
    return "font-weight: bold; " + text_tones::style(TextTone::warning);
}

QString red_style()
{
    return "font-weight: bold; " + text_tones::style(TextTone::error);
}

// A number the record holds under the key; none for a missing key or a value of another kind.
std::optional<double> number_at(const Json& record, std::string_view key)
{
    const Json value = json_get(record, key);
    return value.is_number() ? std::optional(value.get<double>()) : std::nullopt;
}

// The value's ordinary text: counts as whole numbers, texts unchanged.
QString text_of(const Json& value)
{
    return QString::fromStdString(value.is_string() ? value.get<std::string>() : text_format::format_value(value));
}

// The text of the record's value, or "n/a" when the record does not hold it.
QString plain_at(const Json& record, std::string_view key)
{
    const Json value = json_get(record, key);
    return value.is_null() ? not_available : text_of(value);
}

// Meant for errors and norms, which can be too small for fixed decimals: 0.000012345 reads
// "1.234500e-05". Unlike plain_at it shows "n/a" for a text value, since it can format nothing but
// a number.
QString scientific_at(const Json& record, std::string_view key)
{
    const auto value = number_at(record, key);
    return value ? QString::number(*value, 'e', 6) : not_available;
}

QString fixed(double value, int decimals) { return QString::fromStdString(format_fixed(value, decimals)); }

QLabel* figure_label()
{
    auto* label = new QLabel("--");
    label->setStyleSheet("font-weight: bold;");
    return label;
}

// Starts without rows, as fill_rows sets their number. The first column fits its names and the
// second takes the remaining width.
QTableWidget* two_column_table(const QString& first, const QString& second)
{
    auto* table = new QTableWidget(0, 2);
    table->setHorizontalHeaderLabels({first, second});
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table->setMaximumHeight(200);
    return table;
}

void fill_rows(QTableWidget* table, const std::vector<std::pair<QString, QString>>& rows)
{
    // The row count must be set first, because setItem does not store an item for a row that does
    // not exist. No old text remains in a table filled before: setItem deletes the item it
    // replaces, and surplus rows are dropped.
    table->setRowCount(static_cast<int>(rows.size()));
    int row = 0;
    for (const auto& [name, value] : rows) {
        table->setItem(row, 0, new QTableWidgetItem(name));
        table->setItem(row, 1, new QTableWidgetItem(value));
        ++row;
    }
}

// "WARN" and "WARNING" are one level.
QString normalised_level(const QString& level)
{
    // Trimming and upper case let a record's " warn " match the combo box entry "Warning": both
    // become "WARNING".
    const QString upper = level.trimmed().toUpper();
    return upper == "WARN" ? "WARNING" : upper;
}

// Shared by the error cells and the status cells, so that a colour reads the same in both.
const QColor pass_colour(200, 255, 200);
const QColor warning_colour(255, 255, 200);
const QColor fail_colour(255, 200, 200);
// The pale verdict backgrounds stay pale in either theme: their text is dark in both.
const QColor text_on_pale(0x20, 0x20, 0x20);

} // namespace

ResultsDisplayWidget::ResultsDisplayWidget(QWidget* parent) : QWidget(parent)
{
    setup_ui();
    log_.info("ResultsDisplayWidget initialized");
}

// --- Layout --------------------------------------------------------------------------------------

void ResultsDisplayWidget::setup_ui()
{
    // Creates the child widgets that the show and update functions use without null tests, so it
    // has to run before them; the constructor sees to that.
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(15);
    create_instructions_section(layout);
    create_status_overview_section(layout);
    create_results_content(layout);
    create_action_buttons_section(layout);
}

void ResultsDisplayWidget::create_instructions_section(QVBoxLayout* layout)
{
    // The frame's text line is rewritten by each outcome.
    instructions_text = ui_components::add_instructions_frame(layout, "Step 5: Results", {});
    instructions_text->setText("Constraint application results will be displayed here.");
}

void ResultsDisplayWidget::create_status_overview_section(QVBoxLayout* layout)
{
    auto* group = new QGroupBox("Application Status");
    auto* group_layout = new QVBoxLayout(group);
    auto* header = new QHBoxLayout;
    status_icon = new QLabel("⏳");
    status_icon->setStyleSheet("font-size: 24px;");
    status_text = new QLabel("Waiting for constraint application...");
    status_text->setStyleSheet("font-size: 16px; font-weight: bold;");
    // Stays blank until show_outcome writes the time. get_results returns this text as its
    // timestamp.
    status_timestamp = new QLabel;
    status_timestamp->setStyleSheet("color: palette(window-text); font-style: italic;");
    header->addWidget(status_icon);
    header->addWidget(status_text);
    header->addStretch();
    header->addWidget(status_timestamp);
    group_layout->addLayout(header);

    auto* metrics = new QGridLayout;
    success_rate_label = figure_label();
    computation_time_label = figure_label();
    constraints_satisfied_label = figure_label();
    continuity_achieved_label = figure_label();
    metrics->addWidget(new QLabel("Success Rate:"), 0, 0);
    metrics->addWidget(success_rate_label, 0, 1);
    metrics->addWidget(new QLabel("Computation Time:"), 0, 2);
    metrics->addWidget(computation_time_label, 0, 3);
    metrics->addWidget(new QLabel("Constraints Satisfied:"), 1, 0);
    metrics->addWidget(constraints_satisfied_label, 1, 1);
    metrics->addWidget(new QLabel("Continuity Achieved:"), 1, 2);
    metrics->addWidget(continuity_achieved_label, 1, 3);
    group_layout->addLayout(metrics);
    layout->addWidget(group);
}

void ResultsDisplayWidget::create_results_content(QVBoxLayout* layout)
{
    // Must exist before the four calls below, since each adds its own page to it. Their order is
    // the order of the tabs.
    results_tabs = new QTabWidget;
    create_optimization_stats_tab();
    create_continuity_analysis_tab();
    create_performance_metrics_tab();
    create_detailed_log_tab();
    layout->addWidget(results_tabs);
}

void ResultsDisplayWidget::create_optimization_stats_tab()
{
    auto* page = new QWidget;
    auto* page_layout = new QVBoxLayout(page);
    auto* convergence_group = new QGroupBox("Convergence Information");
    convergence_table = two_column_table("Metric", "Value");
    (new QVBoxLayout(convergence_group))->addWidget(convergence_table);
    auto* solver_group = new QGroupBox("Solver Statistics");
    solver_stats_table = two_column_table("Parameter", "Value");
    (new QVBoxLayout(solver_group))->addWidget(solver_stats_table);
    page_layout->addWidget(convergence_group);
    page_layout->addWidget(solver_group);
    results_tabs->addTab(page, "Optimization");
}

void ResultsDisplayWidget::create_continuity_analysis_tab()
{
    auto* page = new QWidget;
    auto* page_layout = new QVBoxLayout(page);
    auto* validation_group = new QGroupBox("Continuity Validation");
    // update_continuity_display addresses the five columns by number: 0 for the boundary, 1 to 3
    // for the errors and 4 for the status. A change to the columns here has to be made there too.
    continuity_validation_table = new QTableWidget(0, 5);
    continuity_validation_table->setHorizontalHeaderLabels(
        {"Boundary", "G0 (Position)", "G1 (Tangent)", "G2 (Curvature)", "Status"});
    QHeaderView* header = continuity_validation_table->horizontalHeader();
    for (int column = 0; column < 5; ++column) {
        header->setSectionResizeMode(column, column == 0 || column == 4 ? QHeaderView::ResizeToContents
                                                                        : QHeaderView::Stretch);
    }
    continuity_validation_table->setAlternatingRowColors(true);
    (new QVBoxLayout(validation_group))->addWidget(continuity_validation_table);
    auto* error_group = new QGroupBox("Error Analysis");
    error_analysis_text = new QTextEdit;
    error_analysis_text->setReadOnly(true);
    error_analysis_text->setMaximumHeight(150);
    (new QVBoxLayout(error_group))->addWidget(error_analysis_text);
    page_layout->addWidget(validation_group);
    page_layout->addWidget(error_group);
    results_tabs->addTab(page, "Continuity");
}

void ResultsDisplayWidget::create_performance_metrics_tab()
{
    auto* page = new QWidget;
    auto* page_layout = new QVBoxLayout(page);
    // Builds one group of captions and figures and records each figure label under its key, so
    // that update_optimization_stats_display can find it later. The map holds plain pointers; the
    // labels belong to the group box.
    const auto figure_grid = [&](const QString& title, const std::vector<std::pair<const char*, std::string>>& rows,
                                 std::map<std::string, QLabel*>& labels) {
        auto* group = new QGroupBox(title);
        auto* grid = new QGridLayout(group);
        labels.clear();
        int row = 0;
        for (const auto& [caption, key] : rows) {
            QLabel* value = figure_label();
            grid->addWidget(new QLabel(caption), row, 0);
            grid->addWidget(value, row, 1);
            labels[key] = value;
            ++row;
        }
        page_layout->addWidget(group);
    };
    // The keys must match those in the timings table of update_optimization_stats_display. A
    // mismatch raises no error: the row is skipped and keeps its dashes.
    figure_grid("Performance Timing",
                {{"Boundary Detection:", "boundary_detection_time"},
                 {"Constraint Extraction:", "constraint_extraction_time"},
                 {"Optimization Setup:", "optimization_setup_time"},
                 {"Solver Execution:", "solver_execution_time"},
                 {"Post-processing:", "post_processing_time"},
                 {"Total Time:", "total_time"}},
                timing_labels);
    // Four of these keys are also field names in the record. "peak_memory" is not: its value comes
    // from "peak_memory_mb".
    figure_grid("Resource Usage",
                {{"Peak Memory:", "peak_memory"},
                 {"Function Evaluations:", "function_evaluations"},
                 {"Gradient Evaluations:", "gradient_evaluations"},
                 {"Hessian Evaluations:", "hessian_evaluations"},
                 {"Thread Count:", "thread_count"}},
                resource_labels);
    results_tabs->addTab(page, "Performance");
}

void ResultsDisplayWidget::create_detailed_log_tab()
{
    auto* page = new QWidget;
    auto* page_layout = new QVBoxLayout(page);
    auto* controls = new QHBoxLayout;
    log_level_combo = new QComboBox;
    log_level_combo->addItems({"All", "Info", "Warning", "Error"});
    export_log_btn = new QPushButton("Export Log");
    controls->addWidget(new QLabel("Log Level:"));
    controls->addWidget(log_level_combo);
    controls->addStretch();
    controls->addWidget(export_log_btn);
    page_layout->addLayout(controls);
    detailed_log = new QTextEdit;
    detailed_log->setReadOnly(true);
    detailed_log->setStyleSheet(
        "QTextEdit { font-family: monospace; background-color: palette(base); border: 1px solid palette(light); }");
    page_layout->addWidget(detailed_log);
    results_tabs->addTab(page, "Detailed Log");

    // Connected last, because filling the combo box emits a change of text, and filter_log_display
    // would then write to a detailed_log that had not been created yet.
    connect(log_level_combo, &QComboBox::currentTextChanged, this,
            [this](const QString& level) { filter_log_display(level); });
    connect(export_log_btn, &QPushButton::clicked, this, [this] { export_log(); });
}

void ResultsDisplayWidget::create_action_buttons_section(QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    recovery_group = new QGroupBox("Recovery Options");
    auto* recovery_layout = new QHBoxLayout(recovery_group);
    retry_btn = new QPushButton("🔄 Retry with Relaxed Settings");
    alternative_method_btn = new QPushButton("🔀 Try Alternative Method");
    modify_selection_btn = new QPushButton("📝 Modify Selection");
    const std::pair<QPushButton*, const char*> recoveries[] = {
        {retry_btn, "retry_relaxed"}, {alternative_method_btn, "alternative_method"},
        {modify_selection_btn, "modify_selection"}};
    for (const auto& [button, method] : recoveries) {
        recovery_layout->addWidget(button);
        // The method name is captured as a pointer by value. It refers to a string literal, which
        // outlives the local array, so the handler can use it long after this function has
        // returned; a reference to the array entry would dangle.
        connect(button, &QPushButton::clicked, this, [this, method] { emit recovery_requested(method); });
    }
    export_btn = new QPushButton("📄 Export Results");
    connect(export_btn, &QPushButton::clicked, this, [this] { show_export_options(); });
    row->addWidget(recovery_group);
    row->addStretch();
    row->addWidget(export_btn);
    // Neither recovery nor export applies before there is an outcome. show_outcome then turns on
    // one and turns off the other.
    recovery_group->setVisible(false);
    export_btn->setEnabled(false);
    layout->addLayout(row);
}

// --- Showing results -----------------------------------------------------------------------------

void ResultsDisplayWidget::show_success_results(const Json& stats)
{
    show_outcome(true, stats);
    log_.info("Success results displayed");
}

void ResultsDisplayWidget::show_failure_results(const Json& stats)
{
    show_outcome(false, stats);
    log_.info("Failure results displayed");
}

void ResultsDisplayWidget::show_outcome(bool success, const Json& stats)
{
    // The flag and the record are stored before the displays are refreshed, because
    // update_summary_metrics reads application_success to fill the continuity figure.
    application_success = success;
    // Anything but an object is replaced by an empty one, so its fields read as missing. The
    // status is still shown, with "n/a" for the figures, but is_valid then returns false.
    optimization_stats = stats.is_object() ? stats : Json::object();
    const QString colour = text_tones::style(success ? ui_components::success_colour : ui_components::failure_colour);
    status_icon->setText(success ? "✅" : "❌");
    status_icon->setStyleSheet("font-size: 24px; " + colour);
    status_text->setText(success ? "Constraint application successful!" : "Constraint application failed");
    status_text->setStyleSheet("font-size: 16px; font-weight: bold; " + colour);
    status_timestamp->setText((success ? "Completed at " : "Failed at ") +
                              QDateTime::currentDateTime().toString("HH:mm:ss"));
    instructions_text->setText(
        success ? "✅ G1/G2 constraints have been successfully applied to the target surface."
                : "❌ Constraint application failed. Review the details below and consider recovery options.");
    update_summary_metrics(optimization_stats);
    update_optimization_stats_display(optimization_stats);
    export_btn->setEnabled(success);
    recovery_group->setVisible(!success);
}

// Works on its own record, so it may be called before or after show_outcome without either
// disturbing the other.
void ResultsDisplayWidget::show_continuity_report(const Json& report)
{
    continuity_report = report.is_object() ? report : Json::object();
    update_continuity_display(continuity_report);
    log_.info("Continuity report displayed");
}

void ResultsDisplayWidget::update_summary_metrics(const Json& stats)
{
    // The rate is a fraction, so 0.85 becomes "85.0%". The limits are strict: 80.0 is orange and
    // 50.0 is red.
    if (const auto rate = number_at(stats, "recent_success_rate")) {
        const double percent = *rate * 100.0;
        success_rate_label->setText(fixed(percent, 1) + "%");
        success_rate_label->setStyleSheet(percent > 80.0 ? green_style() : percent > 50.0 ? orange_style() : red_style());
    } else {
        success_rate_label->setText(not_available);
        success_rate_label->setStyleSheet("font-weight: bold;");
    }

    // The unit follows the size: 0.25 reads "250 ms", 12.5 reads "12.50 s" and 90 reads "1.5 min".
    if (const auto time = number_at(stats, "total_optimization_time")) {
        const double t = *time;
        computation_time_label->setText(t < 1.0    ? fixed(t * 1000.0, 0) + " ms"
                                        : t < 60.0 ? fixed(t, 2) + " s"
                                                   : fixed(t / 60.0, 1) + " min");
    } else {
        computation_time_label->setText(not_available);
    }

    // The solver's figures sit in a nested object. An empty one takes its place when it is absent,
    // and the lookups below then find nothing.
    const Json solver = json_get(stats, "constraint_solver_info", Json::object());
    const auto total = number_at(solver, "total_constraints");
    const auto satisfied = number_at(solver, "constraints_satisfied");
    // Three cases are kept apart: a missing figure gives "n/a", a total of zero gives "--" and
    // avoids a division by zero, and 19 of 20 gives "19/20 (95.0%)" in green. The rate limits are
    // strict, so exactly 90 is orange.
    if (!total || !satisfied) {
        constraints_satisfied_label->setText(not_available);
    } else if (*total > 0.0) {
        const double rate = *satisfied / *total * 100.0;
        constraints_satisfied_label->setText(plain_at(solver, "constraints_satisfied") + "/" +
                                             plain_at(solver, "total_constraints") + " (" + fixed(rate, 1) + "%)");
        constraints_satisfied_label->setStyleSheet(rate > 90.0 ? green_style() : rate > 70.0 ? orange_style() : red_style());
    } else {
        constraints_satisfied_label->setText("--");
    }

    continuity_achieved_label->setText(application_success ? "Target Level" : "Failed");
    continuity_achieved_label->setStyleSheet(application_success ? green_style() : red_style());
}

// Refills the tables, timings, resource figures and log from one record, so a value missing from
// it shows "n/a" and not the figure of the previous outcome.
void ResultsDisplayWidget::update_optimization_stats_display(const Json& stats)
{
    fill_rows(convergence_table, {{"Final Objective Value", scientific_at(stats, "final_objective_value")},
                                  {"Iterations Used", plain_at(stats, "iterations_used")},
                                  {"Function Evaluations", plain_at(stats, "function_evaluations")},
                                  {"Gradient Evaluations", plain_at(stats, "gradient_evaluations")},
                                  {"Convergence Status", plain_at(stats, "convergence_status")},
                                  {"Final Gradient Norm", scientific_at(stats, "final_gradient_norm")}});
    const Json solver = json_get(stats, "constraint_solver_info", Json::object());
    fill_rows(solver_stats_table, {{"Solver Method", plain_at(solver, "method")},
                                   {"Total Constraints", plain_at(solver, "total_constraints")},
                                   {"Satisfied Constraints", plain_at(solver, "constraints_satisfied")},
                                   {"Active Constraints", plain_at(solver, "active_constraints")},
                                   {"Max Constraint Violation", scientific_at(solver, "max_violation")},
                                   {"Average Constraint Error", scientific_at(solver, "avg_error")}});

    // Pairs of label key and record key. They differ in the last row, where the label "total_time"
    // shows the record's "total_optimization_time".
    const std::pair<const char*, const char*> timings[] = {
        {"boundary_detection_time", "boundary_detection_time"},
        {"constraint_extraction_time", "constraint_extraction_time"},
        {"optimization_setup_time", "optimization_setup_time"},
        {"solver_execution_time", "solver_execution_time"},
        {"post_processing_time", "post_processing_time"},
        {"total_time", "total_optimization_time"}};
    for (const auto& [label_key, record_key] : timings) {
        const auto found = timing_labels.find(label_key);
        if (found == timing_labels.end()) {
            continue;
        }
        const auto seconds = number_at(stats, record_key);
        // Finer than the total in the status area, and without a step for minutes: 0.25 reads
        // "250.0 ms" and 90 reads "90.000 s".
        found->second->setText(!seconds           ? not_available
                               : *seconds < 1.0 ? fixed(*seconds * 1000.0, 1) + " ms"
                                                : fixed(*seconds, 3) + " s");
    }

    const auto set_resource = [this](const char* key, const QString& text) {
        if (const auto found = resource_labels.find(key); found != resource_labels.end()) {
            found->second->setText(text);
        }
    };
    const auto memory = number_at(stats, "peak_memory_mb");
    set_resource("peak_memory", memory ? fixed(*memory, 1) + " MB" : not_available);
    for (const char* key : {"function_evaluations", "gradient_evaluations", "hessian_evaluations", "thread_count"}) {
        set_resource(key, plain_at(stats, key));
    }

    // The lines are rebuilt for each outcome and kept in full, so that changing the filter needs
    // no second look at the record.
    log_lines_.clear();
    const Json entries = json_get(stats, "optimization_log", Json::array());
    // A value of another kind counts as no log. Without this test an object would be walked
    // through its values.
    if (entries.is_array()) {
        for (const Json& entry : entries) {
            const QString level = text_of(json_get(entry, "level", "INFO"));
            const QString line = "[" + text_of(json_get(entry, "timestamp", "")) + "] " + level + ": " +
                                 text_of(json_get(entry, "message", ""));
            // The normalised level is the key for filtering, while the line keeps the level as
            // written: level "warn", timestamp "10:00" and message "slow" are stored as "WARNING"
            // with "[10:00] warn: slow".
            log_lines_.emplace_back(normalised_level(level), line);
        }
    }
    filter_log_display(log_level_combo->currentText());
}

// The choice is one exact level and not a minimum: "Warning" hides errors as well as infos. An
// entry with some other level, such as DEBUG, appears under "All" alone.
void ResultsDisplayWidget::filter_log_display(const QString& level)
{
    const QString wanted = normalised_level(level);
    QStringList shown;
    for (const auto& [line_level, line] : log_lines_) {
        if (wanted == "ALL" || line_level == wanted) {
            shown << line;
        }
    }
    detailed_log->setPlainText(shown.join('\n'));
}

void ResultsDisplayWidget::update_continuity_display(const Json& report)
{
    const Json entries = json_get(report, "boundary_validations", Json::array());
    // Anything but an array counts as no boundaries, and a row count of 0 then clears the rows of
    // an earlier report.
    const int count = entries.is_array() ? static_cast<int>(entries.size()) : 0;
    continuity_validation_table->setRowCount(count);
    for (int row = 0; row < count; ++row) {
        const Json& entry = entries[static_cast<std::size_t>(row)];
        const Json id = json_get(entry, "boundary_id");
        // A boundary without an id is named by its position, counted from 1, so the first row
        // becomes "Boundary 1".
        const QString id_text =
            id.is_null() ? "Boundary " + QString::number(row + 1) : plain_at(entry, "boundary_id");
        continuity_validation_table->setItem(row, 0, new QTableWidgetItem(id_text));
        int column = 1;
        for (const char* key : {"g0_error", "g1_error", "g2_error"}) {
            auto* item = new QTableWidgetItem;
            const Json value = json_get(entry, key);
            if (value.is_null()) {
                item->setText(not_available);
            } else {
                // A value that is present but not a number becomes NaN. The comparisons below are
                // false for NaN, so it ends as "Failed" on the fail colour without a branch of its
                // own.
                const double error = value.is_number() ? value.get<double>() : std::nan("");
                const bool measured = error < 1e6;
                item->setText(measured ? fixed(error, 6) : "Failed");
                // 2.5e-7 is green, 4e-4 yellow and 0.02 red, and from 1e6 on the text is "Failed".
                // The limits are strict, so exactly 1e-3 is already red. With six decimals a green
                // cell can read 0.000000.
                item->setBackground(error < 1e-6 ? pass_colour : error < 1e-3 ? warning_colour : fail_colour);
                item->setForeground(text_on_pale);
            }
            continuity_validation_table->setItem(row, column++, item);
        }
        auto* status = new QTableWidgetItem;
        // The verdict is taken from the report and not derived from the three errors. The
        // comparison is exact: a text other than "Pass" or "Warning" counts as a failure, while a
        // missing verdict or one that is not a text gives "n/a".
        const Json verdict = json_get(entry, "status");
        if (!verdict.is_string()) {
            status->setText(not_available);
        } else if (verdict == "Pass") {
            status->setText("✅ Pass");
            status->setBackground(pass_colour);
        } else if (verdict == "Warning") {
            status->setText("⚠️ Warning");
            status->setBackground(warning_colour);
        } else {
            status->setText("❌ Fail");
            status->setBackground(fail_colour);
        }
        // The dark text belongs to the pale backgrounds. An "n/a" cell has no such background and
        // keeps the theme's text colour, which stays readable in a dark theme.
        if (verdict.is_string()) {
            status->setForeground(text_on_pale);
        }
        continuity_validation_table->setItem(row, 4, status);
    }

    // The summary heading appears even without a text; the recommendations heading is left out
    // when there are none.
    QString analysis = "Error Summary:\n" + text_of(json_get(report, "error_summary", "")) + "\n\n";
    const Json recommendations = json_get(report, "recommendations", Json::array());
    if (recommendations.is_array() && !recommendations.empty()) {
        analysis += "Recommendations:\n";
        int number = 1;
        for (const Json& recommendation : recommendations) {
            analysis += QString::number(number++) + ". " + text_of(recommendation) + "\n";
        }
    }
    error_analysis_text->setPlainText(analysis);
}

// --- Export --------------------------------------------------------------------------------------

void ResultsDisplayWidget::export_log() { emit export_requested("log"); }

void ResultsDisplayWidget::show_export_options()
{
    // The dialog lives on the stack, and exec() blocks until it is closed. That is why the Export
    // handler can capture locals by reference, and why the child widgets go away when the function
    // returns.
    QDialog dialog(this);
    dialog.setWindowTitle("Export Results");
    dialog.setMinimumSize(300, 200);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("Select export format:"));
    auto* formats = new QListWidget;
    formats->setObjectName("export_format_list");
    formats->addItems({"PDF Report", "Excel Spreadsheet", "JSON Data", "CSV Statistics"});
    // Preselecting a row gives Export a format even if the user never touches the list.
    formats->setCurrentRow(0);
    layout->addWidget(formats);
    auto* buttons = new QHBoxLayout;
    auto* export_button = new QPushButton("Export");
    auto* cancel_button = new QPushButton("Cancel");
    buttons->addWidget(export_button);
    buttons->addWidget(cancel_button);
    layout->addLayout(buttons);
    connect(export_button, &QPushButton::clicked, &dialog, [&] {
        // The request goes out while the dialog is still open; it closes once receivers connected
        // directly have returned.
        do_export(formats->currentItem() ? formats->currentItem()->text() : QString());
        dialog.accept();
    });
    connect(cancel_button, &QPushButton::clicked, &dialog, &QDialog::reject);
    dialog.exec();
}

void ResultsDisplayWidget::do_export(const QString& format_name)
{
    // The names must equal the list entries in show_export_options. Whatever matches none of the
    // three becomes "pdf", so a JSON entry renamed in one place alone would request a PDF without
    // any error.
    const QString key = format_name == "Excel Spreadsheet" ? "excel"
                        : format_name == "JSON Data"       ? "json"
                        : format_name == "CSV Statistics"  ? "csv"
                                                           : "pdf";
    emit export_requested(key);
    log_.info("Export requested: " + key.toStdString());
}

// --- Reading -------------------------------------------------------------------------------------

bool ResultsDisplayWidget::is_valid() const { return !optimization_stats.empty(); }

Json ResultsDisplayWidget::get_results() const
{
    // The timestamp is the text of the status label with its prefix, as in "Completed at
    // 14:05:09", and carries no date.
    return Json{{"success", application_success},
                {"optimization_stats", optimization_stats},
                {"continuity_report", continuity_report},
                {"timestamp", status_timestamp->text().toStdString()}};
}

Json ResultsDisplayWidget::get_results_summary() const
{
    const auto time = number_at(optimization_stats, "total_optimization_time");
    const auto rate = number_at(optimization_stats, "recent_success_rate");
    // The figures stay raw: the time in seconds, and the rate as a fraction, not a percentage. A
    // missing one is stored as null, so its key is present in either case.
    return Json{{"success", application_success},
                {"has_results", !optimization_stats.empty()},
                {"computation_time", time ? Json(*time) : Json(nullptr)},
                {"success_rate", rate ? Json(*rate) : Json(nullptr)},
                {"is_valid", is_valid()}};
}
