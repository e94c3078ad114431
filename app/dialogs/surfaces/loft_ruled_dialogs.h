#pragma once

#include "dialogs/surfaces/curve_picking.h"
#include "dialogs/surfaces/dialog_form.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QListWidget;

namespace surface_dialogs {

// A loft through an ordered list of section curves.
class LoftSurfaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoftSurfaceDialog(VellaroApplication* cad_app = nullptr, const QString& title = "Create Loft Surface");
    void add_curve();
    void select_all_curves();
    void remove_curve();
    void move_up();
    void move_down();
    void create_surface();
    // The sections, first section first.
    std::vector<int> section_handles() const;

    VellaroApplication* cad_app;
    CurvePicking* picking;
    QListWidget* available_list;
    QListWidget* selected_list;
    QComboBox* continuity_combo;
    QCheckBox* closed_check;
    QDoubleSpinBox* twist_spin;
    QDoubleSpinBox* scale_spin;
    FailureDisplay failure;

private:
    void append_section(const CurveChoice& curve);
    void move_selected(int step);
};

// A ruled surface: straight lines between corresponding points of two curves.
class RuledSurfaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit RuledSurfaceDialog(VellaroApplication* cad_app = nullptr, const QString& title = "Create Ruled Surface");
    void create_surface();

    VellaroApplication* cad_app;
    CurvePicking* picking;
    QComboBox* first_combo;
    QComboBox* second_combo;
    QDoubleSpinBox* twist_spin;
    QCheckBox* uniform_scaling_check;
    QCheckBox* reverse_check;
    FailureDisplay failure;
};

} // namespace surface_dialogs
