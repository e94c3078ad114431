#pragma once

#include "dialogs/surface_curves/dialog_services.h"

#include <QDialog>

#include <map>
#include <memory>

class SafeTolvane;
class VellaroApplication;

// What both surface-from-points dialogs hold: the model's entities, the application, the binding
// they compute with, and the boxes they report through. Modal, without a parent.
class PointDialogBase : public QDialog {
    // Declared first: `kernel` may point into it.
    std::unique_ptr<SafeTolvane> own_kernel_;

public:
    // `entities` defaults to the application's registry.
    PointDialogBase(VellaroApplication* cad_app, const std::map<int, VellaroSafeEntity>* entities,
                    const QString& title, int minimum_width, int minimum_height);
    ~PointDialogBase() override;

    const std::map<int, VellaroSafeEntity>& entities;
    VellaroApplication* cad_app;
    SafeTolvane* kernel;
    surface_curve_dialogs::MessageSink show_message;
};
