#pragma once

#include "constraint_system/core/boundary_detector.h"
#include "constraint_system/core/detected_boundary_match.h"
#include "support/json.h"
#include "measurement/measurement.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AnalysisProgress;
class BoundaryPlotView;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QTextEdit;
class SafeTolvane;
class VellaroApplication;
struct ApplicationRun;
struct ApplicationRecord;

// The boundaries of one extracted surface, as the detector sampled them.
struct SurfaceBoundaryEntry {
    int handle = 0;
    std::vector<constraint_system::BoundaryRecord> boundaries;
    std::string extraction_method = "real";
};

// One sampled side, with the colour of its type in the extraction colour scheme.
struct BoundaryCurveEntry {
    std::string boundary_type;
    int surface_handle = 0;
    std::vector<constraint_system::Point3D> sample_points;
    std::string color;
};

struct SurfaceSelectionCheck {
    bool is_valid = true;
    std::vector<std::string> results;
    std::optional<int> target;
    std::vector<int> neighbors;
    int total_surfaces = 0;
};

// The boundary constraint tool, a four-step workflow on four tabs. "1. Select & Extract" lists the
// kernel's surfaces; the user picks an Edit Surface (to be modified) and Constrained Surfaces
// (references), samples their four sides on the surfaces themselves, plots them in a 3-D view
// beside the log, and measures every pair of sides to find the best-matching boundary pair.
// "2. Configure" chooses G1 or G2 and extracts the constraint targets of the matches from the
// surfaces; "3. Optimize" holds the solver settings of the constraint system's pipeline; "4. Apply &
// Results" applies the constraints to the edit surface and reports. An application changes the
// edit surface in the kernel and redraws it, or leaves it exactly as it was: its net is read
// before the run and written back when the run fails or is cancelled. Every step reports in the
// results area of Tab 1.
class BoundaryVisualizationDialog : public QDialog {
    Q_OBJECT

public:
    // Over the application's kernel binding: one binding, one kernel start, per application.
    explicit BoundaryVisualizationDialog(VellaroApplication& application);
    // Over a binding the caller keeps alive for the dialog's lifetime.
    explicit BoundaryVisualizationDialog(SafeTolvane& kernel);
    // Without an application: over a binding of its own, which loads the kernel library itself.
    BoundaryVisualizationDialog();
    ~BoundaryVisualizationDialog() override;

    VellaroApplication* cad_app = nullptr;
    SafeTolvane* tolvane = nullptr;
    // Called with the edit surface once an application changed it (or put it back); set only
    // when the dialog has an application, whose registry redraws the surface.
    std::function<void(int)> constraint_applied_callback;
    constraint_system::BoundaryDetector boundary_detector;
    measurement::CurveDistanceAnalyzer curve_analyzer;

    QTabWidget* tab_widget = nullptr;
    QListWidget* target_surface_list = nullptr;
    QListWidget* neighbor_surface_list = nullptr;
    QPushButton* pick_target_btn = nullptr;
    QPushButton* clear_target_btn = nullptr;
    QPushButton* pick_neighbor_btn = nullptr;
    QPushButton* clear_neighbors_btn = nullptr;
    QCheckBox* show_surface_labels = nullptr;
    QCheckBox* show_boundary_curves = nullptr;
    QCheckBox* show_sample_points = nullptr;
    QCheckBox* color_by_boundary_type = nullptr;
    QPushButton* extract_button = nullptr;
    QPushButton* visualize_button = nullptr;
    QPushButton* analyze_button = nullptr;
    QPushButton* enable_tabs_button = nullptr;
    QTextEdit* results_area = nullptr;
    BoundaryPlotView* canvas = nullptr;

    // Tab 2 in its advanced form (the configuration step widget); null in the built-in form.
    QWidget* constraint_config_widget = nullptr;
    // Tab 2 in its built-in form; all null in the advanced form.
    QRadioButton* g1_radio = nullptr;
    QRadioButton* g2_radio = nullptr;
    QLabel* boundary_matches_label = nullptr;
    QPushButton* refresh_constraints_btn = nullptr;
    QTabWidget* constraint_details_tabs = nullptr;
    QTableWidget* g1_tangents_table = nullptr;
    QTableWidget* g2_curvatures_table = nullptr;
    QTextEdit* constraint_summary_area = nullptr;
    QDoubleSpinBox* position_weight_spinbox = nullptr;
    QDoubleSpinBox* tangent_weight_spinbox = nullptr;
    QDoubleSpinBox* curvature_weight_spinbox = nullptr;
    QDoubleSpinBox* position_tolerance_spinbox = nullptr;
    QDoubleSpinBox* angle_tolerance_spinbox = nullptr;
    QPushButton* extract_constraints_btn = nullptr;
    QPushButton* validate_constraints_btn = nullptr;
    QPushButton* preview_constraints_btn = nullptr;

    // Tab 3 in its advanced form (the optimisation-settings step widget); null otherwise.
    QWidget* optimization_widget = nullptr;
    // Tab 3 in its built-in form; all null in the advanced form, except the best-match box and
    // the buttons below it, which both forms have.
    QRadioButton* lbfgs_radio = nullptr;
    QRadioButton* cg_radio = nullptr;
    QRadioButton* de_radio = nullptr;
    QRadioButton* lm_radio = nullptr;
    QCheckBox* enable_fallback = nullptr;
    QCheckBox* use_hybrid_optimization = nullptr;
    QCheckBox* enable_relaxed_constraints = nullptr;
    QDoubleSpinBox* tolerance_spinbox = nullptr;
    QSpinBox* max_iterations_spinbox = nullptr;
    QDoubleSpinBox* constraint_weight_spinbox = nullptr;
    QDoubleSpinBox* smoothness_weight_spinbox = nullptr;
    QCheckBox* auto_detect_surface_type = nullptr;
    QComboBox* surface_type_combo = nullptr;
    QLabel* best_match_status_label = nullptr;
    QPushButton* refresh_best_match_btn = nullptr;
    QPushButton* validate_setup_btn = nullptr;
    QPushButton* preview_optimization_btn = nullptr;
    QPushButton* proceed_to_application_btn = nullptr;

    // Tab 4.
    QLabel* constraint_status_label = nullptr;
    QGridLayout* readiness_indicators = nullptr;
    QLabel* phase1_indicator = nullptr;
    QLabel* phase2_indicator = nullptr;
    QLabel* surfaces_indicator = nullptr;
    QLabel* constraints_indicator = nullptr;
    QComboBox* application_strategy = nullptr;
    QCheckBox* dry_run_checkbox = nullptr;
    QPushButton* validate_before_apply_btn = nullptr;
    QPushButton* apply_constraints_btn = nullptr;
    QLabel* success_indicator = nullptr;
    QLabel* processing_time_label = nullptr;
    QTextEdit* constraint_results_area = nullptr;
    QPushButton* export_results_btn = nullptr;
    QPushButton* visualize_results_btn = nullptr;
    QPushButton* validate_continuity_btn = nullptr;
    QPushButton* close_button = nullptr;
    // Shown while an application that runs longer than `progress_delay_ms` is going.
    QProgressBar* application_progress = nullptr;
    QPushButton* cancel_application_btn = nullptr;
    // The results step widget embedded in Tab 4, when it could be made; null otherwise.
    QWidget* results_widget = nullptr;

    // Filled by extract_boundaries, in extraction order.
    std::vector<SurfaceBoundaryEntry> surface_boundaries;
    std::vector<BoundaryCurveEntry> boundary_curves;
    // Set by the best-match summary once it found a pair; never cleared.
    std::optional<std::vector<DetectedBoundaryMatch>> detected_boundary_matches;
    std::optional<DetectedBoundaryMatch> best_boundary_match;
    // The constraint records the last Tab 2 extraction made from the surfaces; the very records
    // the advanced widget handed over.
    std::optional<std::vector<constraint_system::G1G2Constraint>> extracted_constraints;
    // Asks where the export goes (the proposed name given); the save-file dialog when unset.
    std::function<QString(const QString& proposed)> save_path_prompt;
    // A matching analysis or an application that runs longer than this shows its progress and
    // can be cancelled.
    int progress_delay_ms = 1000;

    void setup_ui();
    void create_surface_boundary_tab();
    void create_constraint_config_tab();
    void create_fallback_constraint_tab();
    void create_optimization_tab();
    void _create_fallback_optimization_ui();
    void create_results_tab();
    void _create_fallback_results_ui();
    // Appends one paragraph to the results area and scrolls to it. From another thread the line
    // is handed to the dialog's thread and appended there, in order.
    void log_result(const std::string& text);
    // The surface's name as the model tree shows it; "Surface <handle>" for a kernel surface the
    // model does not hold, or without the application's model.
    std::string surface_name(int handle) const;
    // Logs why the running application fails ("❌ " and the reason) and keeps the reason for its
    // result.
    void note_run_failure(const std::string& reason);

    // --- Selection -------------------------------------------------------------------------------
    void pick_target_surface();
    void pick_neighbor_surfaces();
    void clear_target_surface();
    void clear_neighbor_surfaces();
    std::optional<int> get_selected_target_surface() const;
    std::vector<int> get_selected_neighbor_surfaces() const;
    std::vector<int> get_all_selected_surfaces() const;
    SurfaceSelectionCheck validate_surface_selection() const;

    // --- Tab 1 ------------------------------------------------------------------------------------
    void load_available_surfaces();
    void show_create_surfaces_help();
    void extract_boundaries();
    void create_visualization();
    void analyze_boundary_matching();
    void _analyze_vmin_vmin_specifically(const std::vector<int>& surface_handles);
    void _display_best_match_summary();

    // --- Workflow tab states and guidance --------------------------------------------------------
    void enable_constraint_workflow();
    void update_tab_states();
    void manually_enable_all_tabs();
    void on_tab_changed(int index);
    void provide_tab_guidance(int tab_index);

    // --- Tab 2 ------------------------------------------------------------------------------------
    void feed_boundary_data_to_constraints();
    void extract_detailed_constraints();
    // Rewrites the summary from Tab 1's boundary data; the tables keep the extracted records.
    void populate_constraint_tables();
    void populate_constraint_tables_with_real_data(const std::vector<constraint_system::G1G2Constraint>& constraints);
    void validate_extracted_constraints();
    void refresh_constraint_info();
    void preview_constraint_configuration();

    // --- Receivers of the step widgets' notifications ---------------------------------------------
    void on_constraint_config_changed(const Json& config_data);
    void on_constraints_extracted(const std::vector<constraint_system::G1G2Constraint>& extracted_data);
    void on_constraint_preview_requested(const Json& preview_data);
    void on_optimization_settings_changed(const Json& settings);
    void on_solver_method_changed(constraint_system::SolverMethod method);
    void on_results_analyzed(const Json& analysis);
    void on_recovery_requested(const std::string& recovery_method);
    void on_constraint_config_changed_basic(const Json& config);
    void on_constraint_config_changed_legacy(const Json& config);

    // --- Tab 3 ------------------------------------------------------------------------------------
    void refresh_best_match_status();
    void validate_constraint_setup();
    void preview_optimization();

    // --- Tab 4 ------------------------------------------------------------------------------------
    void update_readiness_indicators();
    void validate_before_application();
    void apply_constraints();
    // Whether the kernel library offers the constraint workflow (application and validation).
    bool constraint_system_available() const;
    // Asks a running application to stop; the edit surface is then put back as it was.
    void cancel_application();
    bool application_running() const { return active_run_ != nullptr; }
    void export_constraint_results();
    void visualize_constraint_results();
    void validate_final_continuity();

    // --- Kernel application path ------------------------------------------------------------------
    // The edit surface as the kernel describes it: "handle", "type", "real_surface"; no value
    // without a binding.
    std::optional<Json> _load_real_surface(int surface_handle);
    // One call of the kernel's constraint workflow: the constraints of the constraint surface's
    // side `constraint_side` ("u_min" ... "v_max") sampled `samples` times, applied to the edit
    // surface. True when the kernel applied them and reports at least 80 % satisfied.
    bool _apply_real_constraints_via_tolvane(int edit_surface_handle, int constraint_surface_handle,
                                             std::size_t tab2_constraint_count, const std::string& constraint_level,
                                             const std::string& constraint_side, int samples);
    void _handle_constraint_applied(int new_surface_handle);

signals:
    // The best match changed; the later tabs read best_boundary_match.
    void best_match_changed();

protected:
    // While an application runs, closing asks it to stop and waits for the surface to be put back.
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void build();
    const SurfaceBoundaryEntry* boundaries_of(int handle) const;
    void store_boundaries(SurfaceBoundaryEntry entry);
    // The continuity level Tab 2 asks for: "G1" or "G2".
    std::string chosen_constraint_level() const;
    // The samples along the boundary Tab 2 extracts with.
    int chosen_sample_count() const;
    // The samples the kernel takes along the matched side: as many as Tab 2 extracted (one G1
    // record a sample), else Tab 2's setting.
    int kernel_sample_count(const std::vector<constraint_system::G1G2Constraint>& constraints) const;
    // The solver settings of Tab 3, for the constraint system's pipeline.
    constraint_system::SolverParameters chosen_solver_parameters() const;
    std::string chosen_solver_text() const;
    // The constraint records of Tab 2, from the widget or the dialog's storage.
    std::vector<constraint_system::G1G2Constraint> tab2_constraints();
    void show_application_record(const ApplicationRecord& record);
    // Tab 3's box of the best match with its refresh button, in either form of the tab.
    QWidget* make_best_match_group();
    // The continuity measured along every side of the target that coincides with a side of a
    // neighbour (mean gap below the detection threshold), whatever the angle or curvature there;
    // a report without analysis points when no side is shared. Safe off the GUI thread.
    constraint_system::ContinuityReport shared_boundary_continuity(int target, const std::vector<int>& neighbors,
                                                                  constraint_system::ConstraintLevel level) const;
    // Whether the edit surface as the kernel now holds it meets its neighbours at the level along
    // every shared side, densely, with none of its sides moved from `sides_before`; logs the
    // measured figures either way. Safe off the GUI thread.
    bool written_join_holds(int edit, const std::vector<int>& neighbors, const std::string& level,
                            const std::vector<Eigen::Vector3d>& sides_before);
    void refresh_surface(int handle, const std::string& modification_type);

    // The progress of the running matching analysis, while one runs.
    AnalysisProgress* active_progress_ = nullptr;
    // The running application, while one runs.
    ApplicationRun* active_run_ = nullptr;
    std::unique_ptr<SafeTolvane> own_kernel_;
};
