#pragma once

#include "dialogs/surface_curves/dialog_services.h"

#include <QDialog>

#include <memory>

class QDoubleSpinBox;
class QPushButton;
class SafeTolvane;
class SurfacePickGroup;
class VellaroApplication;

// Rounds the edge where two surfaces meet with a ball of constant radius rolled along it: the
// blend is the canal surface through the arcs between the ball's contacts with both surfaces.
// The rolling-ball blend and the constant-radius fillet commands both open it, under their own
// titles.
class RollingBallBlendDialog : public QDialog {
    Q_OBJECT
public:
    explicit RollingBallBlendDialog(VellaroApplication* cad_app, const QString& title = "Rolling Ball Blend");
    ~RollingBallBlendDialog() override;

    void create_blend();

    VellaroApplication* cad_app;
    SafeTolvane* kernel;
    SurfacePickGroup* first_surface_group;
    SurfacePickGroup* second_surface_group;
    QDoubleSpinBox* radius_spin;
    QPushButton* create_button;
    // The blend the last creation made.
    int created_surface = 0;
    surface_curve_dialogs::MessageSink show_message;

private:
    std::unique_ptr<SafeTolvane> own_kernel_;
};

// The constant-radius fillet command's dialog: the rolling-ball blend under the fillet's title.
class ConstantRadiusFilletDialog : public RollingBallBlendDialog {
    Q_OBJECT
public:
    explicit ConstantRadiusFilletDialog(VellaroApplication* cad_app);
};
