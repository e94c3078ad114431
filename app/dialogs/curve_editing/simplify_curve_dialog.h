#pragma once

#include "dialogs/curve_editing/curve_edit_dialog.h"

class QDoubleSpinBox;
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

    CurveChoice* curve_choice = nullptr;
    QDoubleSpinBox* tolerance_spin = nullptr;
    QTextEdit* preview_text = nullptr;
    QPushButton* preview_button = nullptr;
    QPushButton* simplify_button = nullptr;
};
