#pragma once

#include "dialogs/curve_editing/curve_edit_dialog.h"

class QComboBox;
class QDoubleSpinBox;

// Lengthens one curve beyond its start, its end or both ends, linearly along the end tangent or
// naturally along its own shape; the longer curve is a new model curve beside the original.
class ExtendCurveDialog : public CurveEditDialog {
    Q_OBJECT

public:
    explicit ExtendCurveDialog(VellaroApplication* app = nullptr, const EntityTable* entities = nullptr,
                 const QString& title = QStringLiteral("Extend Curve"));

    void extend_curve();
    // "curve_handle", "extension_type" (the end, in lower case), "extension_method" ("linear" or
    // "natural") and "length".
    Json get_parameters() const;

    CurveChoice* curve_choice = nullptr;
    QComboBox* extension_method_combo = nullptr;
    QComboBox* extension_type_combo = nullptr;
    QDoubleSpinBox* length_spin = nullptr;
    QPushButton* extend_button = nullptr;

private:
    // One extension of `curve`; the new handle, or 0 or less with the reason set.
    int extend_once(int curve, bool at_start, std::string& reason);
};
