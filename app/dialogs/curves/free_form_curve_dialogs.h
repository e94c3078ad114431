#pragma once

#include "dialogs/curves/control_point_input.h"

class QCheckBox;
class QPlainTextEdit;
class QRadioButton;

// Enhanced Bezier curve creation dialog with degree and control point selection. The kernel makes
// a Bezier curve of degree n - 1 from n points; a point count that does not fit the degree is
// offered as a new degree.
class CreateBezierCurveDialog : public ControlPointInputDialog {
    Q_OBJECT

public:
    explicit CreateBezierCurveDialog(VellaroApplication* cad_app = nullptr);

    void setup_ui();
    void update_default_control_points();
    void create_curve();
    // "type", "degree", "control_points", "closed", "color"; empty on bad input.
    Json get_parameters() const;

protected:
    std::size_t minimum_typed_points() const override { return 2; }
    std::string too_few_points_message() const override { return "At least 2 control points are required"; }
    int picking_minimum() const override { return 2; }
    QString ready_text(int picked) const override;
    QString need_text(int picked) const override;
};

// Enhanced B-spline curve creation dialog with degree and control point selection: clamped
// (through the first and last control points) or, unchecked, with a uniform unclamped knot vector.
class CreateBSplineCurveDialog : public ControlPointInputDialog {
    Q_OBJECT

public:
    explicit CreateBSplineCurveDialog(VellaroApplication* cad_app = nullptr);

    void setup_ui();
    void update_default_control_points();
    void create_curve();
    // "type", "degree", "control_points", "clamped", "closed", "color"; empty on bad input.
    Json get_parameters() const;

    QCheckBox* clamped_checkbox = nullptr;

protected:
    std::size_t minimum_typed_points() const override;
    std::string too_few_points_message() const override;
    int picking_minimum() const override;
    QString ready_text(int picked) const override;
    QString need_text(int picked) const override;
    bool stops_picking_when_source_left() const override { return true; }
};

// Enhanced NURBS curve creation dialog with weights, control points, and knots.
class CreateNURBSCurveDialog : public ControlPointInputDialog {
    Q_OBJECT

public:
    explicit CreateNURBSCurveDialog(VellaroApplication* cad_app = nullptr);

    void setup_ui();
    void update_default_parameters();
    std::vector<double> parse_custom_weights() const;
    std::vector<double> parse_custom_knots() const;
    void create_curve();
    // "type", "degree", "control_points", "weights", "knots" (null for uniform), "closed",
    // "color", "rational"; empty on bad input.
    Json get_parameters() const;

    QCheckBox* use_weights_checkbox = nullptr;
    QWidget* weights_widget = nullptr;
    QPlainTextEdit* weights_table = nullptr;
    QRadioButton* use_uniform_knots_radio = nullptr;
    QRadioButton* use_custom_knots_radio = nullptr;
    QWidget* custom_knots_widget = nullptr;
    QPlainTextEdit* knots_table = nullptr;

protected:
    std::size_t minimum_typed_points() const override { return 2; }
    std::string too_few_points_message() const override { return "At least 2 control points are required"; }
    // No picking in this dialog.
    int picking_minimum() const override { return 0; }
    QString ready_text(int) const override { return {}; }
    QString need_text(int) const override { return {}; }
};
