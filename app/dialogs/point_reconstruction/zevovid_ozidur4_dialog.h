#pragma once

#include "binding/kernel_results.h"
#include "support/json.h"
#include "dialogs/surface_curves/dialog_services.h"

#include <QDialog>

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;
class SafeTolvane;
class VellaroApplication;
class ZevovidOzidur4ReconstructionWorker;

// The point-cloud reconstruction dialog: a point cloud read from a file, point constraints, the
// reconstruction strategy and quality settings in five tabs; a run on a worker thread; the
// measured results with their recommendations, and the report and data exports. A run that makes
// no surface fails and registers nothing; a cancelled run leaves nothing in the kernel.
class ZevovidOzidur4Dialog : public QDialog {
    Q_OBJECT

public:
    explicit ZevovidOzidur4Dialog(VellaroApplication* cad_app = nullptr, QWidget* parent = nullptr);
    ~ZevovidOzidur4Dialog() override;

    // Point cloud tab.
    void import_points_from_file();
    // Replaces the cloud by points of the selected curves, each sampled through the kernel.
    void import_from_curves();
    void open_manual_entry();
    void clear_point_cloud();
    void detect_outliers();
    void analyze_data_quality();
    void update_point_cloud_display();
    // Replaces the cloud (as an import does) and refreshes the display.
    void set_point_cloud(PointList points);

    // Constraints tab.
    void update_constraint_ui();
    // Adds the fields' constraint, or while a constraint is edited writes them over it.
    void add_constraint();
    void update_constraints_display();
    // Loads the selected constraint into the fields; "Update Constraint" then changes it in place.
    void edit_selected_constraint();
    void remove_selected_constraint();
    void clear_all_constraints();
    void validate_constraints();

    // Strategy and grid.
    void update_strategy_description();
    void toggle_manual_grid();
    void preview_settings();

    // Run control.
    Json reconstruction_parameters() const;
    void start_reconstruction();
    void on_reconstruction_progress(int value, const QString& message);
    void on_reconstruction_completed(const Json& result);
    void on_reconstruction_failed(const QString& error_message);
    void cancel_operation();
    void close_dialog();
    bool is_running() const;

    // Results and exports.
    void update_results_display(const Json& result);
    Json reconstruction_data() const;
    void export_surface();
    void export_quality_report();
    void export_reconstruction_data();

signals:
    void surface_created(int surface_handle, const Json& result);
    void operation_completed(bool success, const QString& operation, const Json& result);
    void status_update(const QString& status);

public:
    VellaroApplication* cad_app;
    SafeTolvane* kernel;
    PointList point_cloud;
    Json constraints = Json::array();
    Json reconstruction_result;
    std::unique_ptr<ZevovidOzidur4ReconstructionWorker> reconstruction_worker;

    // Boxes, questions and file choices; tests replace them to answer without nested loops.
    surface_curve_dialogs::MessageSink show_message;
    surface_curve_dialogs::QuestionSink ask_question;
    // (caption, filter) -> a path, empty when cancelled.
    std::function<QString(const QString& filter)> choose_open_file;
    std::function<QString(const QString& filter)> choose_save_file;

    QTabWidget* tab_widget = nullptr;
    // Point cloud & data.
    QPushButton *import_file_btn, *import_curves_btn, *manual_entry_btn, *clear_points_btn;
    QSpinBox* curve_samples_spin;
    QTableWidget* points_table;
    QLabel *point_count_label, *bounding_box_label, *centroid_label;
    QCheckBox* outlier_detection;
    QDoubleSpinBox* outlier_threshold;
    QPushButton* detect_outliers_btn;
    QPlainTextEdit* data_quality_text;
    QPushButton* analyze_data_btn;
    // Constraints.
    QButtonGroup* constraint_type_group;
    QDoubleSpinBox *constraint_u, *constraint_v, *constraint_pos_x, *constraint_pos_y, *constraint_pos_z;
    QDoubleSpinBox *constraint_dir_x, *constraint_dir_y, *constraint_dir_z, *constraint_tolerance;
    QPushButton* add_constraint_btn;
    QListWidget* constraints_list;
    QPushButton *edit_constraint_btn, *remove_constraint_btn, *clear_constraints_btn, *validate_constraints_btn;
    QPlainTextEdit* constraint_validation_text;
    // Reconstruction.
    QComboBox* strategy_combo;
    QLabel* strategy_description;
    QCheckBox* use_engine1_checkbox;
    QComboBox* parameterization_combo;
    QSpinBox *grid_u_spin, *grid_v_spin;
    QCheckBox* auto_grid_checkbox;
    QDoubleSpinBox *fitting_tolerance, *smoothness_weight, *constraint_weight;
    QSpinBox* max_iterations;
    QComboBox* solver_combo;
    // Quality control.
    QDoubleSpinBox *target_accuracy, *min_smoothness, *constraint_satisfaction;
    QCheckBox *enable_detailed_analysis, *enable_statistical_tests, *enable_cross_validation;
    QDoubleSpinBox *accuracy_weight, *smoothness_weight_assess, *constraint_weight_assess, *stability_weight,
        *fairness_weight, *efficiency_weight;
    // Results & analysis.
    QLabel *result_status_label, *result_fitting_error_label, *result_quality_score_label,
        *result_reconstruction_time_label, *result_grid_resolution_label, *result_strategy_used_label;
    QTableWidget* metrics_table;
    QPlainTextEdit* recommendations_text;
    QPushButton *export_surface_btn, *export_report_btn, *export_data_btn;
    // Status and actions.
    QLabel* status_label;
    QProgressBar* progress_bar;
    QPushButton *preview_btn, *reconstruct_btn, *cancel_btn, *close_btn;

private:
    void setup_ui();
    void setup_header(QVBoxLayout* layout);
    void setup_data_tab();
    void setup_constraints_tab();
    void setup_reconstruction_tab();
    void setup_quality_tab();
    void setup_results_tab();
    void setup_status_area(QVBoxLayout* layout);
    void setup_action_buttons(QVBoxLayout* layout);
    void set_idle();
    // The constraint record the fields describe.
    Json constraint_from_fields() const;
    void end_constraint_edit();
    // Stops a running worker and deletes what it made; no signal of that run is handled after it.
    void stop_worker();
    // Writes through a temporary file; an error box names the failure. True when written.
    bool write_export(const QString& path, const std::string& content);

    // The worker whose reports are still wanted; null after a cancel.
    ZevovidOzidur4ReconstructionWorker* active_worker_ = nullptr;
    // The constraint row whose values the fields hold for an update; -1 when none is edited.
    int editing_row_ = -1;
};
