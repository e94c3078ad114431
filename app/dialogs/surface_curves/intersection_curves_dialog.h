#pragma once

#include "dialogs/surface_curves/dialog_services.h"
#include "gui/text_tones.h"

#include <QDialog>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTextEdit;
class SafeTolvane;
class ViewportPicking;
class VellaroApplication;

// The intersection curves of two surfaces: the pair is chosen in two lists or picked in the view,
// checked by the kernel, and intersected at the typed tolerance and quality.
class IntersectionCurvesDialog : public QDialog {
    Q_OBJECT
public:
    explicit IntersectionCurvesDialog(VellaroApplication* cad_app = nullptr);
    ~IntersectionCurvesDialog() override;

    // Axis-aligned box [xmin, xmax, ymin, ymax, zmin, zmax] of the surface's display tessellation.
    using Bounds = std::array<double, 6>;
    std::optional<Bounds> get_surface_bounds(int surface_handle) const;
    // The distance between the centres of the two surfaces' boxes; 0.0 when a box is missing.
    double estimate_surface_distance(int handle1, int handle2) const;

    void populate_surfaces();
    void on_surface_select(int which, QListWidgetItem* current);
    void update_validation_status();
    void validate_surfaces();
    void show_help();
    void start_surface_picking(int which);
    void cancel_surface_picking();
    void on_surface_picked(int surface_handle);
    void auto_estimate_tolerance();
    void create_intersection_curves();

    VellaroApplication* cad_app;
    SafeTolvane* kernel;
    std::optional<int> surface1_handle;
    std::optional<int> surface2_handle;
    std::optional<int> _picking_target;
    QListWidget* surface1_list;
    QListWidget* surface2_list;
    QPushButton* pick_surface1_button;
    QPushButton* pick_surface2_button;
    QLabel* picking_status_label;
    QDoubleSpinBox* tolerance_spin;
    QPushButton* auto_estimate_btn;
    QComboBox* quality_combo;
    QCheckBox* both_surfaces_checkbox;
    QLabel* validation_label;
    QPushButton* validate_button;
    QLabel* progress_label;
    QTextEdit* results_text;
    QPushButton* create_button;
    ViewportPicking* picking;
    surface_curve_dialogs::MessageSink show_message;
    surface_curve_dialogs::QuestionSink ask_question;

private:
    void set_progress(const QString& text, TextTone tone);
    void set_validation(const QString& text, TextTone tone);
    void reset_pick_buttons();
    void display_computation_results(const std::vector<int>& handles);

    std::unique_ptr<SafeTolvane> own_kernel_;
};
