#pragma once

#include "binding/trimming_results.h"
#include "dialogs/surface_curves/dialog_services.h"
#include "dialogs/surface_curves/project_curve_dialog.h"
#include "dialogs/surface_curves/temporary_display.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ProjectionDirectionGroup;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class SafeTolvane;
class SurfacePickGroup;
class VellaroApplication;

// What one trim asks of the kernel, read from the widgets before the work leaves the GUI thread.
struct SurfaceTrimRequest {
    int base = 0;
    bool rectangular = true;
    double u_min = 0.0, u_max = 0.0, v_min = 0.0, v_max = 0.0;
    bool trim_u = true, trim_v = true;
    std::vector<int> boundary;
    std::vector<int> holes;
    bool keep_outside = false;
    TrimmedSurfaceOptions options;
    // How the boundary curves reach the surface: the kernel's trim takes the nearest surface
    // points; a view or custom direction first projects them along it.
    CurveProjectionParameters projection;
};

// Makes a trimmed surface from a base surface: either a rectangular window of its parameter
// domain, or the region bounded by closed curves projected onto it (inside the boundary less the
// holes, or outside it). The preview builds the same surface, shows its mesh as a temporary
// display and keeps nothing in the model; any change of the inputs and every way out of the dialog
// take it away.
class TrimSurfaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit TrimSurfaceDialog(VellaroApplication* cad_app);
    ~TrimSurfaceDialog() override;

    // Suggests a window inside the chosen surface's domain (unless the user has typed one) and
    // lets the bounds reach one domain width beyond it.
    void on_surface_selection_changed();
    void on_method_changed();
    // The status line and whether Create is enabled; true when the inputs are complete.
    bool validate_inputs();
    void add_curves_to(QListWidget* target);
    void remove_selected_from(QListWidget* list);
    void create_trimmed_surface();
    // Shows the trimmed surface the inputs make; true when it is shown.
    bool preview_trimming();
    void clear_preview();

    // The options record the advanced options give.
    TrimmedSurfaceOptions trimmed_surface_options() const;
    // The chosen projection of boundary curves; no value, with the reason in `error`, for a custom
    // vector that is not three numbers or is zero.
    std::optional<CurveProjectionParameters> projection_direction(QString& error) const;
    // The trim the widgets ask for; no value, with the reason in `error`, when they are incomplete.
    std::optional<SurfaceTrimRequest> read_request(QString& error);
    // The kernel's trimmed surface for the request (run off the GUI thread): its handle, or 0 with
    // the reason in `reason`. Nothing else it made is kept.
    static int build_trimmed_surface(SafeTolvane& kernel, const SurfaceTrimRequest& request, std::string& reason);

    static std::vector<int> list_handles(const QListWidget& list);
    // Why the chosen boundary or hole curves do not close into a loop on the surface, as the
    // kernel's trim would join them; empty when they close or when only the trim can tell.
    QString open_loop_finding() const;

    VellaroApplication* cad_app;
    SafeTolvane* kernel;
    SurfacePickGroup* surface_group;
    QRadioButton* rectangular_radio;
    QRadioButton* wire_radio;
    QStackedWidget* param_stack;
    QDoubleSpinBox* u_min_spin;
    QDoubleSpinBox* u_max_spin;
    QDoubleSpinBox* v_min_spin;
    QDoubleSpinBox* v_max_spin;
    QCheckBox* trim_u_check;
    QCheckBox* trim_v_check;
    QListWidget* available_curves_list;
    QListWidget* selected_outer_list;
    QListWidget* selected_holes_list;
    QRadioButton* keep_inside_radio;
    QRadioButton* keep_outside_radio;
    ProjectionDirectionGroup* projection_group;
    QDoubleSpinBox* tolerance_spin;
    QCheckBox* auto_heal_check;
    QCheckBox* validate_topology_check;
    QLabel* status_label;
    QPushButton* preview_button;
    QPushButton* create_button;
    TemporaryDisplay preview;
    // The trimmed surface the last creation made.
    int created_surface = 0;
    bool user_has_modified_params = false;
    surface_curve_dialogs::MessageSink show_message;

private:
    QWidget* create_rectangular_parameters_page();
    QWidget* create_wire_parameters_page();
    QWidget* create_projection_group();
    QWidget* create_advanced_options();
    // The request's trimmed surface made off the GUI thread with a progress window: its handle, 0
    // with the reason in `failure`, or no value when the user cancelled (nothing is kept then).
    std::optional<int> run_trim(const SurfaceTrimRequest& request, const QString& label, QString& failure);
    void populate_curve_list();
    // Writes the four bounds without counting the writes as the user's.
    void write_window(double u_min, double u_max, double v_min, double v_max);

    bool ignore_parameter_changes_ = true;
    std::unique_ptr<SafeTolvane> own_kernel_;
};
