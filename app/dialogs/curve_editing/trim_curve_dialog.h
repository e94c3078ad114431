#pragma once

#include "dialogs/curve_editing/curve_edit_dialog.h"

struct CurveIntersection;
struct TrimPreview;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QTableWidget;

// Cuts one curve where it crosses boundary curves and keeps the stretch inside the region the
// boundaries enclose ("Remove Outside"), outside it ("Remove Inside"), or only the stretches from
// the curve's ends to their nearest crossings ("Remove All": every stretch between two crossings
// goes). Crossings are the curves' real ones, or with extended intersections also those of the
// whole infinite lines through straight boundaries, or only the points where the curves touch. The
// preview lists every crossing with its parameter on the curve and follows each change of the
// choice.
class TrimCurveDialog : public CurveEditDialog {
    Q_OBJECT

public:
    explicit TrimCurveDialog(VellaroApplication* app = nullptr, const EntityTable* entities = nullptr,
                 const QString& title = QStringLiteral("Trim Curve"));

    // Recomputes the crossings and fills the preview table; returns what was found.
    TrimPreview update_preview();
    void trim_curve();
    // "curve_to_trim", "boundary_curves", "trim_mode", "tolerance", "intersection_mode" ("real",
    // "extended" or "tangent") and "auto_preview".
    Json get_parameters() const;

    CurveChoice* curve_choice = nullptr;
    CurveChoice* boundary_choice = nullptr;
    QComboBox* trim_mode_combo = nullptr;
    QComboBox* intersection_mode_combo = nullptr;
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
    // The chosen intersection mode: "real", "projected" (the kernel's extended mode) or "tangent".
    std::string intersection_mode() const;
    // Whether the curves touch at the crossing: their tangents there parallel.
    bool touches(int curve, int boundary, const CurveIntersection& crossing) const;
    // The stretches of the curve between the cut parameters (ascending, inside its interval), each
    // a new kernel curve, in order; none when a cut fails (nothing is left behind then).
    std::optional<std::vector<int>> split_at(int curve, const std::vector<double>& cuts);
    // The stretches between the cuts that `keep` marks (one flag per stretch), neighbours kept
    // alike joined into one curve; none when the kernel could not cut.
    std::optional<std::vector<int>> keep_stretches(int curve, const std::vector<double>& cuts,
                                                   const std::vector<bool>& keep);
    // Which stretches between the cuts lie on the kept side of the boundaries' region; none when
    // the kernel could not cut or classify one.
    std::optional<std::vector<bool>> kept_by_region(int curve, const std::vector<double>& cuts,
                                                    const std::vector<int>& boundaries, const std::string& mode);
};
