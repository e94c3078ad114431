#pragma once

#include "dialogs/curves/curve_dialog_base.h"

#include <map>
#include <vector>

class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QSpinBox;
class QTabWidget;
class VellaroSafeEntity;

// Curve From Points - Constrained Fit: one B-spline curve that passes exactly through the
// interpolation points and approximates the approximation points. Each set is made of ticked
// point entities of the model (listed twice, once per set) and points typed by hand.
class CurveConstraintsFitDialog : public CurveDialogBase {
    Q_OBJECT

public:
    using Point = Eigen::Vector3d;
    using PointList = std::vector<Point>;

    explicit CurveConstraintsFitDialog(VellaroApplication* cad_app = nullptr);

    void setup_ui();
    void setup_interp_points_tab(QTabWidget* tabs);
    void setup_approx_points_tab(QTabWidget* tabs);
    // Lists the model's point entities; with none, both lists stay empty and say so.
    void _populate_point_lists();
    Point _get_entity_coordinates(const VellaroSafeEntity& entity) const;

    void _select_all_interp_points();
    void _select_none_interp_points();
    void _select_all_approx_points();
    void _select_none_approx_points();
    void _update_interp_control_points();
    void _update_approx_control_points();
    void add_interp_point();
    void add_approx_point();
    void clear_manual_interp_points();
    void clear_manual_approx_points();
    void remove_selected_interp_points();
    void remove_selected_approx_points();
    void create_curve();

    // The point an entry shows: the text after the first ": (" read as three numbers; no value
    // for an entry that does not read so.
    static std::optional<Point> point_of_entry(const QString& text);

    PointList approximation_points;
    PointList interpolation_points;
    QListWidget* interp_point_list_widget = nullptr;
    QListWidget* approx_point_list_widget = nullptr;
    QLabel* interp_selected_count_label = nullptr;
    QLabel* approx_selected_count_label = nullptr;
    // Shown above both lists when the model has no point entities.
    QLabel* no_points_hint = nullptr;
    QDoubleSpinBox* interp_x_spinbox = nullptr;
    QDoubleSpinBox* interp_y_spinbox = nullptr;
    QDoubleSpinBox* interp_z_spinbox = nullptr;
    QDoubleSpinBox* approx_x_spinbox = nullptr;
    QDoubleSpinBox* approx_y_spinbox = nullptr;
    QDoubleSpinBox* approx_z_spinbox = nullptr;
    QListWidget* manual_interp_list = nullptr;
    QListWidget* manual_approx_list = nullptr;
    QSpinBox* degree_spinbox = nullptr;
    QPushButton* create_button = nullptr;

private:
    // One set's widgets, so that both sets run the same code.
    struct PointSet {
        QListWidget* model_list;
        QLabel* count_label;
        const char* count_prefix;
        PointList* model_part;
        QListWidget* manual_list;
        QDoubleSpinBox* x;
        QDoubleSpinBox* y;
        QDoubleSpinBox* z;
    };
    PointSet interp_set();
    PointSet approx_set();
    QWidget* model_points_tab(const QString& heading, QListWidget*& list, QLabel*& count_label,
                              const char* count_prefix, void (CurveConstraintsFitDialog::*select_all)(),
                              void (CurveConstraintsFitDialog::*select_none)());
    void setup_manual_tab(QTabWidget* tabs, const PointSet& set, const QString& title, const QString& add_text,
                          void (CurveConstraintsFitDialog::*add)(), void (CurveConstraintsFitDialog::*clear)(),
                          void (CurveConstraintsFitDialog::*remove)());
    static void set_all_checked(QListWidget* list, bool checked);
    static void rebuild_model_part(const PointSet& set);
    static void add_manual_point(const PointSet& set);
    static void remove_selected(QListWidget* list);
    static PointList manual_points(QListWidget* list);
};
