#pragma once

#include "support/json.h"

#include <QString>
#include <QWidget>

#include <map>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QVBoxLayout;

// "Step 5: Results" of the constraint workflow: shows the outcome of a constraint application from
// the optimisation's statistics record and a continuity report (maps whose every key is optional):
// a coloured status line with four summary figures, convergence and solver tables, timing and
// resource figures, the optimisation log (filtered by level) and a per-boundary continuity table
// with an error analysis. A figure the record does not hold shows "n/a", never a made-up value.
// After a failure it offers recovery requests; after a success, export requests. It writes no file
// itself: exports and recoveries are signals for the host. Runs on the GUI thread.
class ResultsDisplayWidget : public QWidget {
    Q_OBJECT

public:
    explicit ResultsDisplayWidget(QWidget* parent = nullptr);

    void show_success_results(const Json& optimization_stats);
    void show_failure_results(const Json& optimization_stats);
    void show_continuity_report(const Json& continuity_report);
    void update_summary_metrics(const Json& stats);
    void update_optimization_stats_display(const Json& stats);
    void update_continuity_display(const Json& continuity_report);
    // Shows the log lines of that level ("All", "Info", "Warning", "Error"), compared without case.
    void filter_log_display(const QString& level);

    void export_log();
    // The modal choice of export format; Export requests the chosen format.
    void show_export_options();
    // "PDF Report" "pdf", "Excel Spreadsheet" "excel", "JSON Data" "json", "CSV Statistics" "csv";
    // anything else "pdf".
    void do_export(const QString& format_name);

    // True once a non-empty statistics record was shown.
    bool is_valid() const;
    // {"success", "optimization_stats", "continuity_report", "timestamp"}.
    Json get_results() const;
    // {"success", "has_results", "computation_time", "success_rate", "is_valid"}; the two figures
    // are null when the record does not hold them.
    Json get_results_summary() const;

    QLabel* instructions_text = nullptr;
    QLabel* status_icon = nullptr;
    QLabel* status_text = nullptr;
    QLabel* status_timestamp = nullptr;
    QLabel* success_rate_label = nullptr;
    QLabel* computation_time_label = nullptr;
    QLabel* constraints_satisfied_label = nullptr;
    QLabel* continuity_achieved_label = nullptr;
    QTabWidget* results_tabs = nullptr;
    QTableWidget* convergence_table = nullptr;
    QTableWidget* solver_stats_table = nullptr;
    QTableWidget* continuity_validation_table = nullptr;
    QTextEdit* error_analysis_text = nullptr;
    std::map<std::string, QLabel*> timing_labels;
    std::map<std::string, QLabel*> resource_labels;
    QComboBox* log_level_combo = nullptr;
    QPushButton* export_log_btn = nullptr;
    QTextEdit* detailed_log = nullptr;
    QGroupBox* recovery_group = nullptr;
    QPushButton* retry_btn = nullptr;
    QPushButton* alternative_method_btn = nullptr;
    QPushButton* modify_selection_btn = nullptr;
    QPushButton* export_btn = nullptr;

signals:
    void results_analyzed(const Json& results);
    // "retry_relaxed", "alternative_method" or "modify_selection".
    void recovery_requested(const QString& method);
    // "pdf", "excel", "json", "csv" or "log".
    void export_requested(const QString& format);

private:
    void setup_ui();
    void create_instructions_section(QVBoxLayout* layout);
    void create_status_overview_section(QVBoxLayout* layout);
    void create_results_content(QVBoxLayout* layout);
    void create_optimization_stats_tab();
    void create_continuity_analysis_tab();
    void create_performance_metrics_tab();
    void create_detailed_log_tab();
    void create_action_buttons_section(QVBoxLayout* layout);
    // The status line, time stamp, figures and action row of a success or a failure.
    void show_outcome(bool success, const Json& optimization_stats);

    Json optimization_stats = Json::object();
    Json continuity_report = Json::object();
    bool application_success = false;
    // (level upper-cased, line) of the optimisation log last shown.
    std::vector<std::pair<QString, QString>> log_lines_;
};
