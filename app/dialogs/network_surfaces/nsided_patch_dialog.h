#pragma once

#include "support/json.h"
#include "dialogs/surface_curves/dialog_services.h"

#include <QDialog>

#include <memory>
#include <vector>

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTextEdit;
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
    void on_curve_picked(int curve_handle);
    // Measures the loop's largest corner gap against the boundary tolerance.
    void validate_boundaries();
    void analyze_hole();
    void create_nsided_patches();

    // The record the manager takes, from the boundaries and the widgets.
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
    QTextEdit* analysis_text;
    QPushButton* analyze_button;
    // Filled by each analysis: the quality (the kernel gives no estimate of its own), the
    // strategy the kernel recommends and the number of patches it makes ("n" triangles of an
    // n-sided hole, else from n / 2 quads up to n patches).
    QLabel* quality_indicator;
    QLabel* strategy_recommendation;
    QLabel* patch_count_label;
    QPushButton* cancel_button;
    QPushButton* create_button;
    surface_curve_dialogs::MessageSink show_message;

private:
    QWidget* create_boundary_group();
    QWidget* create_strategy_group();
    QWidget* create_analysis_group();
    void boundaries_changed();
    std::unique_ptr<SafeTolvane> own_kernel_;
    ViewportPicking* picking_;
};
