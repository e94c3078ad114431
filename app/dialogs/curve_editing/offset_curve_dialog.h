#pragma once

#include "dialogs/curve_editing/curve_edit_dialog.h"

class QComboBox;
class QDoubleSpinBox;

// Offsets one curve in its own plane by a distance to the positive side, the negative side or
// both; every new curve is registered as an "offset_curve".
class OffsetCurveDialog : public CurveEditDialog {
    Q_OBJECT

public:
    explicit OffsetCurveDialog(VellaroApplication* app = nullptr, const EntityTable* entities = nullptr,
                 const QString& title = QStringLiteral("Offset Curve"));

    void offset_curve();
    // One offset of the chosen curve; the new handle, or the kernel's code (or -1) with the reason.
    int _create_offset_curve(double signed_distance, std::string& reason);
    // "curve_handle", "distance" and "direction" (in lower case).
    Json get_parameters() const;

    CurveChoice* curve_choice = nullptr;
    QDoubleSpinBox* distance_spin = nullptr;
    QComboBox* direction_combo = nullptr;
    QPushButton* offset_button = nullptr;
};
