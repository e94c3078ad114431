#pragma once

#include "support/json.h"
#include "dialogs/surface_curves/dialog_services.h"

#include <QDialog>

#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTextEdit;
class QTimer;
class SafeTolvane;
class VellaroApplication;
class ViewportPicking;

// Fills an n-sided hole: three or more boundary curves of the model, in loop order, taken from
// the selection or picked in the view, are checked to close and handed to the application's
// N-sided patch manager, whose patches are registered as entities.
class NSidedPatchDialog : public QDialog {
    Q_OBJECT
public:
    explicit NSidedPatchDialog(VellaroApplication* cad_app, QWidget* parent = nullptr);
    ~NSidedPatchDialog() override;

    // Adds the model's selected curves that are not boundaries yet, in selection order.
    void select_boundary_curves();
    void clear_boundary_selection();
    // Puts the boundaries into loop order through the kernel; a failed sort changes nothing.
    void auto_sort_boundaries();
    void start_curve_picking();
    void cancel_curve_picking();
    // Picks one curve after another until `max_picked_curves` are boundaries; the status line
    // counts what is still needed and the slots left.
    void on_curve_picked(int curve_handle);
    static constexpr int max_picked_curves = 20;
    // Negative when a selection brought in more curves than picking takes.
    int get_available_selection_slots() const;
    // Measures the loop's largest corner gap against the boundary tolerance.
    void validate_boundaries();
    void analyze_hole();
    // With three or more boundaries the hole is analysed again at once.
    void on_boundaries_changed();
    void create_nsided_patches();
    // Restarts the 500 ms validation debounce: a burst of changes is validated once.
    void on_parameters_changed();
    // The validation line and the Create button after the last change.
    void validate_inputs();
    void show_info_dialog();

    // The record the manager takes, from the boundaries and the widgets: "boundary_curves",
    // "strategy", "center_method", "boundary_continuity" and "internal_continuity" (indices, G0 = 0),
    // "quality_threshold", "boundary_tolerance", "smoothness_factor", "optimization_iterations",
    // "auto_optimize", "enable_fallback".
    Json parameters() const;
    // Adds the curve at the loop's end when the model holds it as a curve and it is no boundary
    // yet; whether it was added.
    bool add_boundary(int curve_handle);

    VellaroApplication* cad_app;
    SafeTolvane* kernel;
    std::vector<int> boundary_handles;

    QListWidget* boundary_list;
    QPushButton* select_button;
    QPushButton* pick_curve_button;
    QPushButton* clear_button;
    QPushButton* auto_sort_button;
    QPushButton* validate_button;
    QLabel* picking_status_label;
    QLabel* validation_label;
    QButtonGroup* strategy_group;
    QComboBox* center_method;
    QSpinBox* optimization_iterations;
    QDoubleSpinBox* boundary_tolerance;
    QComboBox* boundary_continuity;
    QComboBox* internal_continuity;
    QDoubleSpinBox* continuity_weight;
    QDoubleSpinBox* quality_threshold;
    QDoubleSpinBox* smoothness_factor;
    QCheckBox* enable_preview;
    QCheckBox* auto_optimize;
    QCheckBox* enable_fallback;
    QTextEdit* analysis_text;
    QPushButton* analyze_button;
    // Filled by each analysis: the quality (the kernel gives no estimate of its own), the
    // strategy the kernel recommends and the number of patches it makes ("n" triangles of an
    // n-sided hole, else from n / 2 quads up to n patches).
    QLabel* quality_indicator;
    QLabel* strategy_recommendation;
    QLabel* patch_count_label;
    QPushButton* info_button;
    QPushButton* cancel_button;
    QPushButton* create_button;
    QTimer* validation_timer;
    surface_curve_dialogs::MessageSink show_message;

signals:
    // After every change of `boundary_handles`.
    void boundaries_changed();
    // Restarts the validation debounce like a change of a parameter widget.
    void parameters_changed();
    // Offered to hosts; the dialog draws no preview of its own.
    void preview_requested();

private:
    QWidget* create_boundary_group();
    QWidget* create_strategy_group();
    QWidget* create_continuity_tab();
    QWidget* create_advanced_tab();
    QWidget* create_analysis_group();
    QLayout* create_button_bar();
    void update_boundary_list();
    std::unique_ptr<SafeTolvane> own_kernel_;
    ViewportPicking* picking_;
};
