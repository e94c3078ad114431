#pragma once

#include "support/json.h"
#include "dialogs/surface_curves/dialog_services.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class SafeTolvane;
class VellaroApplication;

// Makes a new surface from a chosen one with its U and V directions exchanged; the chosen
// surface stays as it is. The opener's callback receives {"handle", "type", "original_handle"}.
class SwapUVDialog : public QDialog {
    Q_OBJECT
public:
    using ResultCallback = std::function<bool(const Json& result)>;

    explicit SwapUVDialog(VellaroApplication* cad_app, const QString& title = "Swap UV",
                          ResultCallback callback = {});
    ~SwapUVDialog() override;

    void populate_surface_list();
    void swap_uv();

    VellaroApplication* cad_app;
    ResultCallback callback;
    SafeTolvane* kernel;
    QComboBox* surface_combo;
    surface_curve_dialogs::MessageSink show_message;

private:
    std::unique_ptr<SafeTolvane> own_kernel_;
};
