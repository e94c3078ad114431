#pragma once

#include "dialogs/curve_editing/curve_edit_dialog.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QTextEdit;

// Simplifies one B-spline or NURBS curve (fewer knots, a lower degree, no weights) wherever it
// stays within the tolerance; the estimate shows the counts before and after first.
class SimplifyCurveDialog : public CurveEditDialog {
    Q_OBJECT

public:
    explicit SimplifyCurveDialog(VellaroApplication* app = nullptr, const EntityTable* entities = nullptr,
                 const QString& title = QStringLiteral("Simplify Curve"));

    void preview_simplification();
    void simplify_curve();
    // Describes the current method under the preview.
    void update_method_info();

    CurveChoice* curve_choice = nullptr;
    QDoubleSpinBox* tolerance_spin = nullptr;
    // Both kept disabled: the kernel tries every method and keeps the ends, whatever they say.
    QComboBox* method_combo = nullptr;
    QCheckBox* preserve_endpoints_check = nullptr;
    QLabel* method_info = nullptr;
    QTextEdit* preview_text = nullptr;
    QPushButton* preview_button = nullptr;
    QPushButton* simplify_button = nullptr;
};
