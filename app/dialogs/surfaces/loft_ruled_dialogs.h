#pragma once

#include "dialogs/surfaces/curve_picking.h"
#include "dialogs/surfaces/dialog_form.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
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
    // Says how many sections there are and whether they make a loft.
    void update_status();
    void create_surface();
    // The sections, first section first.
    std::vector<int> section_handles() const;
    // How many more sections the loft takes; negative past the limit.
    int get_available_selection_slots() const;
    // At least two sections.
    bool is_selection_complete() const;
    // "curve_handles" (the sections in order) and "parameters": "continuity" (the shown text),
    // "closed", "twist_angle" (radians), "scale_factor" and "adaptive_tessellation".
    Json get_parameters() const;

    VellaroApplication* cad_app;
    CurvePicking* picking;
    QListWidget* available_list;
    QListWidget* selected_list;
    QComboBox* continuity_combo;
    QCheckBox* closed_check;
    QDoubleSpinBox* twist_spin;
    QDoubleSpinBox* scale_spin;
    // Both kept disabled: the view draws the loft as it draws every surface.
    QCheckBox* guide_check;
    QCheckBox* tessellation_check;
    QLabel* status_label;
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
    // Says whether two different curves are chosen.
    void update_status();
    // The chosen curves: the first, then the second, each when chosen.
    std::vector<int> selected_curves() const;
    // 2 less the chosen curves.
    int get_available_selection_slots() const;
    // Two different curves chosen.
    bool is_selection_complete() const;
    // "curve_handles" and "parameters": "alignment" ("Uniform" with uniform parameter scaling,
    // else "Automatic") and "adaptive_tessellation".
    Json get_parameters() const;

    VellaroApplication* cad_app;
    CurvePicking* picking;
    QComboBox* first_combo;
    QComboBox* second_combo;
    QDoubleSpinBox* twist_spin;
    QCheckBox* uniform_scaling_check;
    QCheckBox* reverse_check;
    // Kept disabled: the view draws the surface as it draws every surface.
    QCheckBox* tessellation_check;
    QLabel* status_label;
    FailureDisplay failure;
};

} // namespace surface_dialogs
