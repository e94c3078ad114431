#pragma once

#include "binding/curve_operation_results.h"
#include "binding/kernel_results.h"
#include "dialogs/surface_curves/dialog_services.h"
#include "dialogs/surface_curves/temporary_display.h"

#include <Eigen/Core>

#include <QDialog>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ProjectionDirectionGroup;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class SafeTolvane;
class ViewportPicking;
class VellaroApplication;

// The options of one projection, with their defaults, and whether the source curves go once projected.
struct CurveProjectionParameters : CurveProjectionSettings {
    bool delete_input = false;
};

// The kernel's curves for one source curve projected onto every surface (at most one per surface
// in each of the two result kinds); empty with the kernel's reason in `error`.
std::vector<int> project_curve_onto(SafeTolvane& kernel, int curve, const std::vector<int>& surfaces,
                                    const CurveProjectionParameters& parameters, QString& error);
// The unit vector from the camera of the application's view to its focal point; (0, 0, -1) when it
// cannot be read.
Eigen::Vector3d camera_view_direction(const VellaroApplication* cad_app);

// Projects the selected curves onto the selected surfaces; every curve the kernel returns becomes
// an entity, as a curve on its surface, a 3-D curve, or both. The preview shows where samples of
// the curves land, as a temporary display that any change of the choice and every way out of the
// dialog take away.
class ProjectCurveDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProjectCurveDialog(VellaroApplication* cad_app = nullptr);
    ~ProjectCurveDialog() override;

    void populate_geometry_lists();
    void validate_selection();
    void start_curve_picking();
    void cancel_curve_picking();
    void start_surface_picking();
    void cancel_surface_picking();
    void on_curve_picked(int curve_handle);
    void on_surface_picked(int surface_handle);

    // The selected rows' handles, in list order.
    std::vector<int> selected_curves() const;
    std::vector<int> selected_surfaces() const;

    // The options the form shows; no value, with the reason in `error`, for a custom vector that
    // is not three numbers or is zero.
    std::optional<CurveProjectionParameters> get_projection_parameters(QString& error) const;
    // The unit vector from the view's camera to its focal point; (0, 0, -1) when it cannot be read.
    Eigen::Vector3d get_current_view_direction() const;

    void apply_projection();
    // Shows the kernel's projected samples of the selected curves (at most 20 per curve and
    // surface) in the view; the points shown, or no value with the reason in the preview label.
    std::optional<PointRows> preview_projection();
    void clear_preview();

    // The kernel's projection, curve by curve with progress; the handles of the entities it
    // registered, or no value with the kernel's reason in `error` (also after a cancel, which
    // keeps nothing). Curves that projected onto no surface are listed in `not_projected`.
    std::optional<std::vector<int>> project_curves_backend(const std::vector<int>& curves,
                                                           const std::vector<int>& surfaces,
                                                           const CurveProjectionParameters& parameters,
                                                           QString& error);

    VellaroApplication* cad_app;
    SafeTolvane* kernel;
    QListWidget* source_listbox;
    QListWidget* target_listbox;
    QPushButton* pick_curves_button;
    QPushButton* pick_surfaces_button;
    QLabel* picking_status_label;
    ProjectionDirectionGroup* direction_group;
    QButtonGroup* result_button_group;
    QComboBox* fitting_combo;
    QDoubleSpinBox* tolerance_spin;
    QCheckBox* tangent_continuity_check;
    QCheckBox* delete_input_check;
    QPushButton* apply_button;
    QPushButton* preview_button;
    QLabel* preview_label;
    TemporaryDisplay preview;
    ViewportPicking* curve_picking;
    ViewportPicking* surface_picking;
    surface_curve_dialogs::MessageSink show_message;
    QStringList not_projected;

private:
    void build_selection_panel(QWidget* panel);
    void build_options_panel(QWidget* panel);
    void set_pick_button(bool curves, bool starts);
    void start_picking(bool curves);
    void cancel_picking(bool curves);
    void show_status(const QString& text);
    // Adds a picked object as a selected row, or selects the row that lists it already.
    void add_picked(QListWidget* list, int handle, const QString& label);

    std::unique_ptr<SafeTolvane> own_kernel_;
};
