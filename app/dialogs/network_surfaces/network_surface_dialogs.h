#pragma once

#include "dialogs/surface_preview.h"

#include "dialogs/network_surfaces/curve_network_dialog.h"
#include "support/json.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;

// The surface through a network of curves that meet: u curve i at u = i / (u count - 1), running
// in v; the kernel checks that the curves meet within the intersection tolerance.
class ThroughCurveNetworkDialog : public CurveNetworkDialog {
    Q_OBJECT
public:
    explicit ThroughCurveNetworkDialog(VellaroApplication* cad_app,
                                       const QString& title = "Through Curve Network Surface");

    // The curves in their order, the intersection tolerance and the tessellation resolution.
    Json get_parameters() const;

    QDoubleSpinBox* tolerance_spinbox;

protected:
    int build_surface() override;
    QString surface_name() const override { return "the curve network surface"; }
};

// The Gordon surface of a network: U curve i runs in u and lies at v = v_i, V curve j runs in v and
// lies at u = u_j. The values are where the curves meet (U curve i meets V curve j at its own u_j):
// spread evenly, found where the curves cross (Chord Length and Centripetal alike), or typed; the
// kernel refuses values that do not increase or that the crossings contradict.
// Basic or advanced; the advanced form is the one boundary continuity requests can later shape.
class GordonSurfaceDialog : public CurveNetworkDialog {
    Q_OBJECT
public:
    // The items of the parameterisation box, in its order.
    enum Parameterization { equal_spacing = 0, chord_length = 1, centripetal = 2, custom_parameters = 3 };

    explicit GordonSurfaceDialog(VellaroApplication* cad_app, const QString& title = "Create Gordon Surface");

    QComboBox* surface_type_combo;
    QComboBox* parameterization_combo;
    QGroupBox* custom_parameters_group;
    // Comma-separated values, one per curve of the family; an empty edit spreads it evenly.
    QLineEdit* u_parameters_edit;
    QLineEdit* v_parameters_edit;
    // Shown for what the Gordon command cannot take, disabled with the reason.
    QCheckBox* optimize_lagrange;
    QDoubleSpinBox* tolerance_spin;
    QGroupBox* constraints_group;
    QPushButton* preview_button;

    void update_validation() override;
    // Builds the surface Create would make and draws it in the view until the lists change or the
    // dialog closes, and says what it is: its net and degrees and how far it strays from the
    // network's curves, or why none can be made.
    void preview_surface();
    void done(int result) override;

    // The surface the last preview built and drew; empty when no preview stands.
    SurfacePreview preview{cad_app, kernel};

protected:
    int build_surface() override;
    QString surface_name() const override { return "Gordon surface"; }
    // The kernel names no Gordon surface: the kind built is recorded here.
    std::optional<std::string> entity_type() const override;

private:
    // The values the family's curves lie at, as the parameterisation chooses; none spreads them
    // evenly. Throws std::invalid_argument with the reason when they cannot be had.
    std::optional<std::vector<double>> family_parameters(Family family) const;
};
