#pragma once

#include "dialogs/curve_editing/curve_edit_dialog.h"

#include <Eigen/Core>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;

// Which ends of two curves lie closest, and how far apart they are.
struct JoinGap {
    bool first_at_end = true;     // the first curve meets the second at its end
    bool second_at_start = true;  // the second curve meets the first at its start
    double distance = 0.0;
};

// Connects two curves at their nearest ends with a connector curve: a straight line or a short
// blend ("Simple"), or a blend of the chosen continuity ("Advanced"). Curves that meet the wrong
// way round are reversed first; the reversed copies are removed again.
class JoinCurvesDialog : public CurveEditDialog {
    Q_OBJECT

public:
    explicit JoinCurvesDialog(VellaroApplication* app = nullptr, const EntityTable* entities = nullptr,
                 const QString& title = QStringLiteral("Join Curves"));

    // The nearest pair of ends of the chosen curves, shown in the gap label; none without two curves.
    std::optional<JoinGap> analyze_gap();
    void join_curves();

    CurveChoice* first_curve_choice = nullptr;
    CurveChoice* second_curve_choice = nullptr;
    QComboBox* join_method_combo = nullptr;
    QComboBox* continuity_combo = nullptr;
    QDoubleSpinBox* tolerance_spin = nullptr;
    QCheckBox* auto_extend_check = nullptr;
    QLabel* gap_label = nullptr;
    QPushButton* join_button = nullptr;

private:
    void on_method_changed();
    // The curve turned so that it runs the way the join needs; `reversed` names a copy to delete.
    std::optional<int> oriented(int curve, bool reverse, std::vector<int>& reversed);
};

// The start and end points of a curve, from the kernel; none when it cannot evaluate the curve.
std::optional<std::pair<Eigen::Vector3d, Eigen::Vector3d>> curve_end_points(const SafeTolvane& kernel, int curve);
