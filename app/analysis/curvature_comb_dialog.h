#pragma once

#include "analysis/curvature_comb_manager.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class QSpinBox;
class QTextEdit;
class QWidget;
class EnhancedVTKWidget;
class EntityLifecycleManager;
class SafeTolvane;
class vtkRenderer;

// The non-modal "Curvature Comb Analysis" window: the model's curves and surfaces, the sampling,
// curvature and display parameters, the list of active analyses with their statistics, and a
// comb scale that redraws every comb live after a 100 ms pause.
class CurvatureCombDialog : public QDialog {
    Q_OBJECT

public:
    // Analyses the entities of `registry` with `kernel` and draws the combs in `view`; any of them
    // may be missing, and the dialog then offers nothing to analyse or draws nothing.
    CurvatureCombDialog(SafeTolvane* kernel, EntityLifecycleManager* registry, EnhancedVTKWidget* view,
                        QWidget* parent = nullptr);
    ~CurvatureCombDialog() override;

    // Building (construction only, in this order).
    void setup_ui();
    void setup_connections();
    void populate_entities();
    QWidget* create_control_panel();
    QWidget* create_curve_analysis_tab();
    QWidget* create_surface_analysis_tab();
    QWidget* create_visualization_tab();
    QWidget* create_results_panel();

    // Analysis flow. analyze_curve and analyze_surface throw when the entity yields no curvature.
    void perform_analysis();
    void analyze_curve(int handle);
    void analyze_surface(int handle);
    void on_scale_slider_changed(int value);
    void on_scale_spinbox_changed(double value);
    void schedule_real_time_update();
    void apply_real_time_updates();
    void update_analyses_list();
    void update_statistics_display();
    void on_analysis_selected();
    void on_entity_selection_changed();
    void remove_selected_analysis();
    void clear_all_analyses();
    void update_visualization();
    // Writes the selected analysis (the first without a selection) as comma-separated text to a
    // file the user chooses; the outcome shows in `analysis_status`.
    void export_selected_analysis();

    void accept() override;
    void reject() override;

    SafeTolvane* const kernel;
    EntityLifecycleManager* const registry;
    EnhancedVTKWidget* const view;
    vtkRenderer* const renderer;
    const std::unique_ptr<CurvatureCombAnalysisManager> analysis_manager;
    // Asks where to export; an empty answer cancels. A file dialog unless replaced.
    std::function<QString(const QString& suggested_name)> choose_export_path;
    // In the order of first insertion; re-analysing an entity keeps its place.
    std::vector<std::pair<int, CurvatureAnalysisPtr>> active_analyses;
    QTimer update_timer;

    QListWidget* entity_list = nullptr;
    QSpinBox* curve_sample_count = nullptr;
    QComboBox* curve_sampling_method = nullptr;
    QCheckBox* show_inflections = nullptr;
    QCheckBox* show_radius_values = nullptr;
    QComboBox* surface_curvature_type = nullptr;
    QSpinBox* surface_u_samples = nullptr;
    QSpinBox* surface_v_samples = nullptr;
    QComboBox* display_mode = nullptr;
    QComboBox* color_scheme = nullptr;
    QDoubleSpinBox* scale_factor = nullptr;
    QSlider* scale_slider = nullptr;
    QCheckBox* real_time_update = nullptr;
    QDoubleSpinBox* line_width = nullptr;
    QListWidget* analyses_list = nullptr;
    QPushButton* remove_analysis_button = nullptr;
    QPushButton* export_data_button = nullptr;
    QTextEdit* statistics_display = nullptr;
    // Why the last "Analyze Selected" could not analyse an entity (empty after a clean run), or
    // the outcome of the last export.
    QLabel* analysis_status = nullptr;
    QPushButton* analyze_button = nullptr;
    QPushButton* update_button = nullptr;
    QPushButton* clear_button = nullptr;
    QPushButton* close_button = nullptr;

signals:
    void analysis_requested(int entity_handle, const QVariantMap& parameters);
    // Emitted for every entity redrawn at a new scale by the live update.
    void scale_changed(int entity_handle, double new_scale);
    // Emitted after every redraw of the view that the dialog asks for.
    void visualization_updated();
    // Emitted as the dialog is accepted, rejected or closed.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Analyses each (handle, "curve" or "surface") in order; an entity that fails is reported in
    // `analysis_status` and on the console, and the others go on.
    void analyze_entities(const std::vector<std::pair<int, std::string>>& entities);
    // "Show Inflection Points" and "Line Width" go to the visualizer before each drawing.
    void apply_display_options();
    void redraw_view();
    void store_analysis(int handle, CurvatureAnalysisPtr result);
    CurvatureAnalysisPtr find_analysis(int handle) const;
    // The handle of the selected analysis, or of the first one when none is selected; the table
    // must not be empty.
    int chosen_analysis() const;
};

CurvatureCombDialog* create_curvature_comb_dialog(SafeTolvane* kernel, EntityLifecycleManager* registry,
                                                  EnhancedVTKWidget* view, QWidget* parent = nullptr);
