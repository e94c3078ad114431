#pragma once

#include "binding/kernel_results.h"
#include "dialogs/curves/curve_dialog_base.h"

#include <QString>

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QWidget;

// The control-point input that the free-form curve dialogs share: default points generated from
// the degree, points typed as "x, y, z" lines, or points picked in the 3-D view (each click makes
// the application create a point entity there and hand its position to the dialog). The dialogs
// differ only in their minimum counts and texts, which they give through the virtual members.
class ControlPointInputDialog : public CurveDialogBase {
    Q_OBJECT

public:
    using PointList = std::vector<Eigen::Vector3d>;

    explicit ControlPointInputDialog(VellaroApplication* cad_app);

    void on_point_source_changed();
    // The typed points; throws point_text_parser::InputError for bad text or too few points.
    PointList parse_custom_points() const;
    void start_point_picking();
    void stop_point_picking();
    void on_point_picked(double x, double y, double z);
    void update_picked_points_display();
    void clear_picked_points();
    // A copy of the picked points; throws point_text_parser::InputError below the minimum.
    PointList get_interactive_points() const;
    void reject() override;

    QSpinBox* degree_spin = nullptr;
    QRadioButton* use_default_radio = nullptr;
    QRadioButton* use_custom_radio = nullptr;
    // Null in a dialog without picking.
    QRadioButton* use_interactive_radio = nullptr;
    QLabel* default_points_label = nullptr;
    PointList default_control_points;
    QWidget* custom_points_widget = nullptr;
    QPlainTextEdit* points_table = nullptr;
    QWidget* interactive_points_widget = nullptr;
    QListWidget* picked_points_list = nullptr;
    QPushButton* start_picking_button = nullptr;
    QPushButton* clear_points_button = nullptr;
    QLabel* picking_status_label = nullptr;
    QCheckBox* closed_checkbox = nullptr;
    QComboBox* color_combo = nullptr;
    QPushButton* create_button = nullptr;
    PointList picked_points;
    bool _picking_active = false;

protected:
    void closeEvent(QCloseEvent* event) override;

    // Minimum typed points and the message when there are fewer.
    virtual std::size_t minimum_typed_points() const = 0;
    virtual std::string too_few_points_message() const = 0;
    // Picking: the minimum, and the status texts after a pick.
    virtual int picking_minimum() const = 0;
    virtual QString ready_text(int picked) const = 0;
    virtual QString need_text(int picked) const = 0;
    // Whether leaving the picking source ends picking.
    virtual bool stops_picking_when_source_left() const { return false; }

    // Builders of the shared form parts; the dialog places them in its layout.
    QGroupBox* build_degree_group();
    QGroupBox* build_control_points_group(const QString& default_text, const QStringList& start_lines,
                                          int table_height, bool with_picking);
    // "Closed curve" and the colour choice; returns the group's grid for further rows.
    QGroupBox* build_properties_group(const QString& title, const QStringList& colors, QWidget* first_row_extra);
    // The label text of the default points: the header line, then one "Pi: (x, y, z)" line each.
    static QString points_label_text(const QString& header, const PointList& points);

    // The point list of the selected source (a copy), as the create step and the parameter
    // query read it. Throws point_text_parser::InputError.
    PointList gather_points() const;
    // Repeats the first point at the end when "Closed curve" is on and there are three or more.
    void close_points(PointList& points, const std::string& line_label) const;
    // The creation record: "closed", "color", "degree", "control_points".
    Json creation_record(const PointList& points, int degree) const;
    static PointRows point_rows(const PointList& points);
    // The parameter query: "type", "degree", "control_points", then `middle`'s entries for the
    // gathered points, "closed", "color", then `tail`'s; an empty object on bad input.
    Json parameters_of(const std::string& type, const std::function<Json(const PointList&)>& middle,
                       const std::function<Json()>& tail = {}) const;
    static Json points_json(const PointList& points);
    // After a kernel handle came back: stops picking, registers and accepts.
    void finish_creation(int handle, const std::string& entity_type, const Json& record, const std::string& what);

private:
    void set_picking_button(bool picking);
    QString picking_start_text() const;
    QString active_status_style() const;
};
