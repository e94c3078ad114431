#pragma once

#include "dialogs/curve_editing/curve_edit_dialog.h"

class QLabel;

// What the kernel holds for one curve: its kind, degree, control points, knots, parameter
// interval, length and end points. Figures the kernel cannot give for the curve read "n/a".
class CurveInfoDialog : public CurveEditDialog {
    Q_OBJECT

public:
    explicit CurveInfoDialog(VellaroApplication* app = nullptr, const EntityTable* entities = nullptr,
                 const QString& title = QStringLiteral("Curve Information"));

    void update_information();
    // The shown value of a row ("Type", "Degree", "Control Points", "Knots", "Parameter Range",
    // "Length", "Start Point", "End Point").
    QString value_of(const QString& row) const;
    // "curve_handle": the chosen curve, or null.
    Json get_parameters() const;

    CurveChoice* curve_choice = nullptr;

private:
    std::map<QString, QLabel*> values_;
};
