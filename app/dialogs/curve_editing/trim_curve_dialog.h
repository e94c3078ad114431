#pragma once

#include "dialogs/curve_editing/curve_edit_dialog.h"

struct TrimPreview;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QTableWidget;

// Cuts one curve where it crosses boundary curves and keeps the stretch inside the region the
// boundaries enclose ("Remove Outside") or outside it ("Remove Inside"). The preview lists every
// crossing with its parameter on the curve and follows each change of the choice.
class TrimCurveDialog : public CurveEditDialog {
    Q_OBJECT

public:
    explicit TrimCurveDialog(VellaroApplication* app = nullptr, const EntityTable* entities = nullptr,
                 const QString& title = QStringLiteral("Trim Curve"));

    // Recomputes the crossings and fills the preview table; returns what was found.
    TrimPreview update_preview();
    void trim_curve();

    CurveChoice* curve_choice = nullptr;
    CurveChoice* boundary_choice = nullptr;
    QComboBox* trim_mode_combo = nullptr;
    QDoubleSpinBox* tolerance_spin = nullptr;
    QCheckBox* auto_preview_check = nullptr;
    QCheckBox* keep_original_checkbox = nullptr;
    QTableWidget* preview_table = nullptr;
    QLabel* preview_label = nullptr;
    QPushButton* preview_button = nullptr;
    QPushButton* trim_button = nullptr;

private:
    void on_choice_changed();
    // Why the chosen curves cannot be trimmed, or empty when they can.
    QString refusal() const;
    // The kept stretches of a trim that keeps more than one, each a curve of its own; none when
    // the kernel could not cut or classify a piece (nothing is left behind then).
    std::optional<std::vector<int>> trim_piecewise(int curve, const std::vector<int>& boundaries,
                                                   const TrimPreview& preview, const std::string& mode);
};
