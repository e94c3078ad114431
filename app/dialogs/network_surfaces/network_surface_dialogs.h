#pragma once

#include "dialogs/network_surfaces/curve_network_dialog.h"

class QComboBox;
class QDoubleSpinBox;

// The surface through a network of curves that meet: u curve i at u = i / (u count - 1), running
// in v; the kernel checks that the curves meet within the intersection tolerance.
class ThroughCurveNetworkDialog : public CurveNetworkDialog {
    Q_OBJECT
public:
    explicit ThroughCurveNetworkDialog(VellaroApplication* cad_app,
                                       const QString& title = "Through Curve Network Surface");

    QDoubleSpinBox* tolerance_spinbox;

protected:
    int build_surface() override;
    QString surface_name() const override { return "the curve network surface"; }
};

// The Gordon surface of a network: U curve i at v = i / (U count - 1), running in u. Basic or
// advanced; the advanced form is the one boundary continuity requests can later shape.
class GordonSurfaceDialog : public CurveNetworkDialog {
    Q_OBJECT
public:
    explicit GordonSurfaceDialog(VellaroApplication* cad_app, const QString& title = "Create Gordon Surface");

    QComboBox* surface_type_combo;

protected:
    int build_surface() override;
    QString surface_name() const override { return "Gordon surface"; }
};
