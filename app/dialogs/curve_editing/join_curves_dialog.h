#pragma once

#include "dialogs/curve_editing/curve_edit_dialog.h"

#include <Eigen/Core>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;

// The ends of two curves that a join connects, and how far apart they are.
struct JoinGap {
    bool first_at_end = true;     // the first curve meets the second at its end
    bool second_at_start = true;  // the second curve meets the first at its start
    double distance = 0.0;
};

// Connects two curves at the ends chosen for each (or the nearest ones): into one curve through a
// connector of position continuity ("Simple") or of the chosen continuity ("Advanced"), or by a
// separate blend curve of the chosen continuity between those ends ("Blend"). Curves that meet the
// wrong way round are reversed first; the reversed copies are removed again.
class JoinCurvesDialog : public CurveEditDialog {
    Q_OBJECT

public:
    explicit JoinCurvesDialog(VellaroApplication* app = nullptr, const EntityTable* entities = nullptr,
                 const QString& title = QStringLiteral("Join Curves"));

    // The ends of the chosen curves that the join connects (each as chosen, or of the choices left
    // the nearest), shown in the gap label; none without two curves.
    std::optional<JoinGap> analyze_gap();
    void join_curves();

    CurveChoice* first_curve_choice = nullptr;
    CurveChoice* second_curve_choice = nullptr;
    // "Nearest end", "Start (t=0)" or "End (t=1)" of each curve.
    QComboBox* endpoint1_combo = nullptr;
    QComboBox* endpoint2_combo = nullptr;
    // "Simple", "Blend" or "Advanced".
    QComboBox* join_method_combo = nullptr;
    QComboBox* continuity_combo = nullptr;
    QDoubleSpinBox* tolerance_spin = nullptr;
    // How far the end tangents (radians on the kernel's side) may turn where an Advanced join of
    // G1 or G2 meets without a connecting piece.
    QDoubleSpinBox* angular_spin = nullptr;
    // Kept disabled: the kernel sizes a blend from the gap.
    QDoubleSpinBox* blend_spin = nullptr;
    QCheckBox* auto_extend_check = nullptr;
    QLabel* gap_label = nullptr;
    QPushButton* analyze_button = nullptr;
    // Kept disabled: a join is shown only once it is made.
    QPushButton* preview_button = nullptr;
    QPushButton* join_button = nullptr;

private:
    void on_method_changed();
    // The curve turned so that it runs the way the join needs; `reversed` names a copy to delete.
    std::optional<int> oriented(int curve, bool reverse, std::vector<int>& reversed);
};

// The start and end points of a curve, from the kernel; none when it cannot evaluate the curve.
std::optional<std::pair<Eigen::Vector3d, Eigen::Vector3d>> curve_end_points(const SafeTolvane& kernel, int curve);
