#pragma once

#include "dialogs/surface_curves/dialog_services.h"
#include "support/json.h"

#include <QDialog>

#include <memory>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class SafeTolvane;
class SurfacePickGroup;
class VellaroApplication;

// Splits one surface along an iso line at a normalised U or V value into two new surfaces; the
// surface itself stays in the model beside its pieces.
class SplitSurfaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit SplitSurfaceDialog(VellaroApplication* cad_app);
    ~SplitSurfaceDialog() override;

    void split_surface();
    // "surface_handle" (null when none is chosen), "parameter_type" ("U" or "V"),
    // "parameter_value" and "method" (the kernel's own split).
    Json get_parameters() const;

    VellaroApplication* cad_app;
    SafeTolvane* kernel;
    SurfacePickGroup* surface_group;
    QComboBox* parameter_type_combo;
    QDoubleSpinBox* parameter_spin;
    // The pieces of the last split, as registered.
    std::vector<int> created_surfaces;
    surface_curve_dialogs::MessageSink show_message;

private:
    std::unique_ptr<SafeTolvane> own_kernel_;
};
