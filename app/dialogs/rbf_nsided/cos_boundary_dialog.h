#pragma once

#include "dialogs/rbf_nsided/rbf_patch_build.h"
#include "dialogs/surface_curves/dialog_services.h"

#include <QDialog>

#include <functional>
#include <optional>

class QButtonGroup;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QRadioButton;
class SafeTolvane;
class VellaroApplication;

// Makes one curve-on-surface boundary for the RBF N-sided patch: the iso curve of a model surface
// at a normalised parameter in U or V. The new curve is handed to the callback, then registered as
// a model curve.
class COSBoundarySelectionDialog : public QDialog {
    Q_OBJECT
public:
    using Callback = std::function<void(const CosBoundary&)>;

    COSBoundarySelectionDialog(QWidget* parent, Callback callback, SafeTolvane* tolvane,
                               VellaroApplication* cad_app = nullptr);

    // Lists the model's surfaces (registry entities only), in ascending handle order.
    void populate_surfaces();
    void update_preview_info();
    void preview_cos_boundary();
    void create_cos_boundary();

    // "COS-cos_iso_u-40000-0.500".
    static std::string display_name_of(const std::string& type, int surface_handle, double parameter);

    Callback callback;
    SafeTolvane* tolvane;
    VellaroApplication* cad_app;
    std::optional<CosBoundary> selected_cos_boundary;

    QListWidget* surface_list = nullptr;
    QButtonGroup* direction_group = nullptr;
    QRadioButton* u_radio = nullptr;
    QRadioButton* v_radio = nullptr;
    QDoubleSpinBox* parameter_spin = nullptr;
    QLabel* preview_label = nullptr;
    surface_curve_dialogs::MessageSink show_message;

private:
    void create_widgets();
    // The surface of the current row, or none (with the box that says why when `explain`).
    std::optional<int> chosen_surface(bool explain);
    bool surfaces_populated_ = false;
};
