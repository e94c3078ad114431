#pragma once

#include "dialogs/surface_curves/dialog_services.h"

#include <QDialog>

#include <memory>
#include <vector>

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

// Makes a trimmed surface from a base surface: either a rectangular window of its parameter
// domain, or the region bounded by closed curves projected onto it (inside the boundary less the
// holes, or outside it).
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

    static std::vector<int> list_handles(const QListWidget& list);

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
    QLabel* status_label;
    QPushButton* create_button;
    // The trimmed surface the last creation made.
    int created_surface = 0;
    bool user_has_modified_params = false;
    surface_curve_dialogs::MessageSink show_message;

private:
    QWidget* create_rectangular_parameters_page();
    QWidget* create_wire_parameters_page();
    void populate_curve_list();
    // Writes the four bounds without counting the writes as the user's.
    void write_window(double u_min, double u_max, double v_min, double v_max);

    bool ignore_parameter_changes_ = true;
    std::unique_ptr<SafeTolvane> own_kernel_;
};
