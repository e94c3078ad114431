#pragma once

#include "support/constraint_types.h"
#include "constraint_system/frontend/ui_components/boundary_detection_worker.h"
#include "constraint_system/frontend/ui_components/step_widget_support.h"
#include "constraint_system/frontend/ui_components/surface_record.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTextEdit;
class QVBoxLayout;

namespace constraint_system {
class SurfaceConstraintSystem;
}

// What a finished detection found: no value for the counts and mean before any match was held.
struct DetectionSummary {
    bool detection_performed = false;
    int total_matches = 0;
    int high_quality_matches = 0;
    double average_score = 0.0;
    bool is_valid = false;
};

// "Step 2: Boundary Detection" of the constraint workflow. Given a target surface and its
// neighbours, it finds on a worker thread which of their boundaries meet, with the detection
// parameters of its own panel and the boundary detector of the constraint system it was given, and
// shows the matches with their quality, overall figures and a time-stamped detection log. A run
// shows its progress and can be cancelled, leaving no result; a start while a run is going is
// ignored; the widget stops and waits for its worker before it goes away. Disabled until surfaces
// arrive. Runs on the GUI thread; no error reaches the host.
class BoundaryDetectionWidget : public QWidget {
    Q_OBJECT

public:
    // The constraint system is borrowed; without one no detection can run.
    explicit BoundaryDetectionWidget(constraint_system::SurfaceConstraintSystem* constraint_system = nullptr,
                                     QWidget* parent = nullptr);
    ~BoundaryDetectionWidget() override;

    // --- Input and run -----------------------------------------------------------------------------
    void set_surfaces(std::optional<SurfaceRecord> target_surface, std::vector<SurfaceRecord> neighbor_surfaces);
    void clear_results();
    // The Auto-Detect button; ignored while a run is going.
    void start_boundary_detection();
    // Asks the running worker to stop; the run then ends without a result.
    void cancel_detection();
    bool is_running() const;

    // --- Results -------------------------------------------------------------------------------------
    bool is_valid() const { return !boundary_matches.empty(); }
    const std::vector<DetectionMatchRow>& get_boundary_matches() const { return boundary_matches; }
    DetectionSummary get_detection_summary() const;
    void update_results_display();
    void update_summary_statistics();

    // --- Parameters and log --------------------------------------------------------------------------
    const constraint_system::DetectionParameters& get_detection_parameters() const { return detection_params; }
    void on_detection_params_changed();
    // A small dialog for the settings the panel does not show (curvature similarity threshold,
    // sample limits); applied on OK.
    void show_detection_settings();
    void reset_detection();
    void log_message(const QString& message);
    static QString get_timestamp();
    void toggle_detection_log(bool visible);

    // The boxes the widget reports through; tests replace them.
    ui_components::MessageSink show_message;

    QPushButton* detect_boundaries_btn = nullptr;
    QPushButton* cancel_detection_btn = nullptr;
    QPushButton* detection_settings_btn = nullptr;
    QPushButton* reset_detection_btn = nullptr;
    QDoubleSpinBox* distance_threshold_spin = nullptr;
    QDoubleSpinBox* normal_threshold_spin = nullptr;
    QSpinBox* sampling_density_spin = nullptr;
    QCheckBox* adaptive_sampling_check = nullptr;
    QTableWidget* detection_results_table = nullptr;
    QProgressBar* quality_progress = nullptr;
    QLabel* distance_label = nullptr;
    QLabel* alignment_label = nullptr;
    QProgressBar* detection_progress = nullptr;
    QLabel* status_label = nullptr;
    QTextEdit* detection_log = nullptr;
    QPushButton* show_log_btn = nullptr;

signals:
    void detection_complete(const std::vector<DetectionMatchRow>& rows);
    void detection_failed(const QString& error);
    void detection_started();
    void detection_cancelled();

private:
    void setup_ui();
    void create_instructions_section(QVBoxLayout* layout);
    void create_detection_controls_section(QVBoxLayout* layout);
    void create_detection_parameters_section(QVBoxLayout* layout);
    void create_results_and_status_section(QVBoxLayout* layout);
    void show_parameters();
    // Button, progress bar and worker back to idle after a run ended.
    void finish_run();
    void on_detection_progress(int percentage);
    void on_detection_complete(const std::vector<DetectionMatchRow>& rows);
    void on_detection_failed(const QString& error_message);
    void on_detection_cancelled();
    void set_run_status(const QString& text, TextTone colour);

    constraint_system::SurfaceConstraintSystem* constraint_system_ = nullptr;
    std::optional<SurfaceRecord> target_surface;
    std::vector<SurfaceRecord> neighbor_surfaces;
    std::vector<DetectionMatchRow> boundary_matches;
    constraint_system::DetectionParameters detection_params;
    std::unique_ptr<BoundaryDetectionWorker> detection_worker;
    // Set while the controls are written from the record, so that their change handler keeps out.
    bool showing_parameters_ = false;
};
